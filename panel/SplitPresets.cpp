/*
 * Reads, edits and saves a sorted text file of split presets, and applies one of them to a radio's
 * second VFO. A line of the file travels through ParseSplitRecord into the page's fields and comes
 * back through FormatSplitRecord, so those two must agree on the layout. SplitRecordList holds the
 * lines with one selection index, which its insertions and removals keep on the same preset.
 * CSplitPresets works on that list and needs its mode list filled before a preset is shown,
 * because the preset's mode is looked up there. Saving depends on how the last load ended: a file
 * that could not be read blocks the write.
 */
#include "panel/SplitPresets.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/CivFrame.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>

namespace talvoro {

namespace {

constexpr const char* kSection = "Split";
constexpr const char* kSelectedKey = "Corrente";
// Limits the edit field and the parser alike, so text the field accepts is not rejected when a
// record is read back.
constexpr int kMaxSplitDigits = 9;

// The one order of the presets: description without regard to case, then
// its exact bytes, then the whole line.
bool RecordLess(const SplitRecordList::Record& a, const SplitRecordList::Record& b)
{
    // Sorting and insertion both rely on this being a strict order. Descriptions "20M" and "20m"
    // tie on the first test and are separated by their bytes, "20M" first.
    if (!EqualNoCase(a.description, b.description))
        return LessNoCase(a.description, b.description);
    if (a.description != b.description)
        return a.description < b.description;
    return a.line < b.line;
}

// line[from, to), empty when the range is empty or past the end.
std::string_view Between(std::string_view line, std::size_t from, std::size_t to)
{
    // substr throws when its start lies past the end, and a range that runs backwards would wrap
    // to a huge length. In "a~~~" the split field asks for [3, 1) and gets an empty text.
    if (from >= to || from > line.size())
        return {};
    return line.substr(from, to - from);
}

// The mode code of a mode name, else 0 (LSB).
std::uint8_t ModeCode(std::string_view mode)
{
    // The clamp has to come before the cast: a negative code would wrap in the unsigned byte, -1
    // becoming 255.
    return static_cast<std::uint8_t>(std::max(CivModeCode(mode), 0));
}

} // namespace

NumEditFormat SplitFieldFormat()
{
    NumEditFormat format;
    format.SetOptions(0, ',', '.', 0, kMaxSplitDigits, true, true, false);
    return format;
}

std::string FormatSplitOffset(std::int64_t hz)
{
    NumEditFormat format = SplitFieldFormat();
    // The conversion to double loses nothing here, since nine digits are far below the 2^53 up to
    // which a double holds every whole number.
    return format.SetValue(static_cast<double>(hz), {}).text;
}

std::int64_t ParseSplitOffset(std::string_view text)
{
    // The group marks go first, wherever they stand, so that "+1.500" is read as "+1500" and gives
    // 1500.
    std::string digits;
    for (char c : text)
        if (c != '.')
            digits.push_back(c);
    std::size_t i = 0;
    // The range from tab to CR also takes in LF, vertical tab and form feed.
    while (i < digits.size() && (digits[i] == ' ' || (digits[i] >= '\t' && digits[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-'))
        negative = digits[i++] == '-';
    // Leading zeros are skipped before the count starts, so "0000000001500" is 1500 and not a
    // number of too many digits.
    while (i < digits.size() && digits[i] == '0')
        ++i;
    std::int64_t value = 0;
    int count = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        // A number that is too long gives 0 rather than its first nine digits; saving and applying
        // both treat 0 as no split set. The limit also keeps the value at 999999999 or less, so it
        // cannot overflow.
        if (++count > kMaxSplitDigits)
            return 0;
        value = value * 10 + (digits[i] - '0');
    }
    // Text after the digits is ignored: "1500 Hz" gives 1500. A sign with no digits gives 0.
    return negative ? -value : value;
}

std::string FormatSplitRecord(const SplitPreset& preset)
{
    const std::string separator(kTildeSeparator);
    // Only the description is cleaned of "~" here; the mode is written as it stands, so a "~" in
    // it would shift the fields when the line is parsed.
    return DataFileText(preset.description) + separator + FormatSplitOffset(preset.split) + separator + preset.mode
         + separator + (preset.narrow ? "ON" : "OFF");
}

std::optional<SplitPreset> ParseSplitRecord(std::string_view line)
{
    const std::size_t p1 = line.find('~');
    if (p1 == std::string_view::npos)
        return std::nullopt;
    const std::size_t p2 = line.find('~', p1 + 1);
    if (p2 == std::string_view::npos)
        return std::nullopt;
    const std::size_t p3 = line.find('~', p2 + 1);
    if (p3 == std::string_view::npos)
        return std::nullopt;
    SplitPreset preset;
    preset.description = RecordDescription(line);
    // The +2 steps over the "~" and the blank after it, the -1 drops the blank before the next
    // "~". In "20m ~ +1.500 ~ USB ~ ON" the marks are at 4, 13 and 19, so the split is [6, 12),
    // the mode [15, 18) and the filter starts at 21.
    preset.split = ParseSplitOffset(Between(line, p1 + 2, p2 - 1));
    preset.mode = std::string(Between(line, p2 + 2, p3 - 1));
    // Any text other than "ON" in either case counts as not narrow, an empty one included.
    preset.narrow = EqualNoCase(Between(line, p3 + 2, line.size()), "ON");
    return preset;
}

std::string RecordDescription(std::string_view line)
{
    const std::size_t p1 = line.find('~');
    // With the "~" in first place there is no description, and p1 - 1 would wrap around to the
    // largest size.
    if (p1 == std::string_view::npos || p1 == 0)
        return {};
    return std::string(line.substr(0, p1 - 1));
}

int FindPrefixNoCase(int count, const std::function<std::string_view(int)>& entry, std::string_view text)
{
    for (int n = 0; n < count; ++n) {
        // For three entries the order is 1, 2, 0; a single entry is still tried, as 1 % 1 is 0.
        // With no entries the loop body never runs, so there is no division by zero.
        const int i = (n + 1) % count;
        if (StartsWithNoCase(entry(i), text))
            return i;
    }
    return -1;
}

std::string SplitFilePath(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string found = FindFileNoCase(nameAt ? file.substr(0, nameAt) : std::string("."), file.substr(nameAt));
    // Without a match the name is kept as given, which is the name a first save then uses.
    return found.empty() ? file : file.substr(0, nameAt) + found;
}

bool ReadSplitFile(const std::string& file, SplitRecordList& list, int* error, DataFileCheck* check)
{
    // Cleared before the read, so a failure leaves an empty list and not the previous presets.
    list.Clear();
    std::string bytes;
    const std::string path = SplitFilePath(file);
    if (!ReadWholeFile(path, bytes, error))
        return false;
    // The result is true even for a file that is not in the format; a caller that must tell this
    // from an empty file has to look at check.
    if (check)
        *check = CheckDataFile(path, bytes, kTildeDataFile);
    else
        TakeDataFile(bytes, kTildeDataFile);
    list.Parse(bytes);
    return true;
}

std::vector<std::string> ReadSplitRecordLines(const std::string& file)
{
    SplitRecordList list;
    ReadSplitFile(file, list);
    return list.Lines();
}

// SplitRecordList ---------------------------------------------------------------

void SplitRecordList::Parse(std::string_view bytes)
{
    Clear();
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        if (line.empty())
            continue;
        // A line that is not a record would pair no description with its
        // line; it is kept aside so that a rewrite loses nothing.
        if (ParseSplitRecord(line))
            m_records.push_back({RecordDescription(line), std::string(line)});
        else
            m_stray.emplace_back(line);
    }
    // One sort at the end: inserting each line at its place would take time
    // growing with the square of a large file's line count.
    std::stable_sort(m_records.begin(), m_records.end(), RecordLess);
}

std::string SplitRecordList::Serialise() const
{
    // Lines go out exactly as they were read or added, not rebuilt from their parsed fields, so
    // unusual spacing or digits in a record survive a save.
    std::string bytes;
    for (const Record& r : m_records)
        bytes += r.line + "\r\n";
    for (const std::string& line : m_stray)
        bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> SplitRecordList::Lines() const
{
    std::vector<std::string> lines;
    for (const Record& r : m_records)
        lines.push_back(r.line);
    return lines;
}

int SplitRecordList::Add(std::string line)
{
    // Members in braces are initialised from left to right, so the description is taken from the
    // line before the line is moved away.
    Record record{RecordDescription(line), std::move(line)};
    // An equal record goes after those already there, the same result the stable sort in Parse
    // gives.
    const auto at = std::upper_bound(m_records.begin(), m_records.end(), record, RecordLess);
    const int index = static_cast<int>(at - m_records.begin());
    m_records.insert(at, std::move(record));
    // Keeps the selection on its preset: with 2 selected, an insertion at 1 makes it 3. No
    // selection (-1) is below any index and stays.
    if (m_nSelected >= index)
        ++m_nSelected;
    return index;
}

void SplitRecordList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_records.erase(m_records.begin() + index);
    // Removing the selected record leaves no selection; removing one before it moves the index
    // down with its preset.
    if (m_nSelected == index)
        m_nSelected = -1;
    else if (m_nSelected > index)
        --m_nSelected;
}

void SplitRecordList::Clear()
{
    m_records.clear();
    m_stray.clear();
    m_nSelected = -1;
}

int SplitRecordList::FindDescription(std::string_view description) const
{
    for (int i = 0; i < Count(); ++i)
        if (EqualNoCase(m_records[static_cast<std::size_t>(i)].description, description))
            return i;
    return -1;
}

int SplitRecordList::FindLine(std::string_view line) const
{
    for (int i = 0; i < Count(); ++i)
        if (EqualNoCase(m_records[static_cast<std::size_t>(i)].line, line))
            return i;
    return -1;
}

int SplitRecordList::FindDescriptionPrefix(std::string_view text) const
{
    return FindPrefixNoCase(Count(), [this](int i) { return std::string_view(At(i).description); }, text);
}

void SplitRecordList::Select(int index)
{
    m_nSelected = index >= 0 && index < Count() ? index : -1;
}

void SplitRecordList::RemoveSelected()
{
    // Index and count are taken before Remove, which resets the selection. With three records,
    // removing index 2 selects 1 and removing index 1 selects the former index 2. Removing the
    // only record asks for -1, which selects nothing.
    const int k = m_nSelected;
    if (k < 0)
        return;
    const int n = Count();
    Remove(k);
    Select(k == n - 1 ? n - 2 : k);
}

// CSplitPresets -----------------------------------------------------------------

CSplitPresets::CSplitPresets(CIni& ini, const CLanguageTable& language, Prompter& prompter)
    : m_ini(ini)
    , m_language(language)
    , m_prompter(prompter)
{
}

int CSplitPresets::Message(unsigned id, unsigned flags) const
{
    return m_prompter.messageBox(m_language.LoadTranslatedString(id), flags, 0);
}

int CSplitPresets::TakeFocus()
{
    const int focus = m_nFocus;
    m_nFocus = 0;
    return focus;
}

std::vector<std::string> CSplitPresets::RecordLines() const
{
    return m_bLoaded ? m_records.Lines() : ReadSplitRecordLines(m_strFile);
}

std::string CSplitPresets::ModeText() const
{
    return m_nModeIndex >= 0 && m_nModeIndex < static_cast<int>(m_modes.size())
             ? m_modes[static_cast<std::size_t>(m_nModeIndex)]
             : std::string();
}

void CSplitPresets::FillModeList(const CPanelState& state)
{
    // For the same model the list and the chosen mode are left alone, so repeated calls do not
    // lose the user's choice.
    if (m_nModel == state.m_nModel)
        return;
    m_modes.clear();
    for (const std::string& mode : state.m_arrModelModes)
        if (!mode.empty())
            m_modes.push_back(mode);
    // An index into the old model's modes means nothing in the new list, so the mode has to be
    // chosen or loaded again.
    m_nModeIndex = -1;
    m_nModel = state.m_nModel;
}

void CSplitPresets::LoadPresets()
{
    m_strReadError.clear();
    m_bLoaded = false;
    const std::string path = SplitFilePath(m_strFile);
    int error = 0;
    DataFileCheck check;
    const bool read = ReadSplitFile(m_strFile, m_records, &error, &check);
    if (const std::string text = check.Message(path, m_language); !text.empty())
        m_prompter.messageBox(text, MB_ICONSTOP, 0);
    // A missing file counts as loaded with an empty list, which lets the first save create it.
    // Other failures leave m_bLoaded false and a reason in m_strReadError, and SavePresets then
    // reports that reason instead of writing.
    if (!read || check.unreadable) {
        // No file, or one set aside: no presets. A file that cannot be read
        // or set aside is never written over.
        if (check.RefuseSave())
            m_strReadError = check.error;
        else if (read || error == ENOENT)
            m_bLoaded = true;
        else
            m_strReadError = SystemErrorText(error);
        m_nModeIndex = m_modes.empty() ? -1 : 0;
        return;
    }
    m_bLoaded = true;
    const int stored = m_ini.GetInt(kSection, kSelectedKey, 0);
    // The stored index may no longer fit a file that was changed elsewhere, or may be -1 from a
    // save without a selection.
    if (stored >= 0 && stored < m_records.Count()) {
        m_records.Select(stored);
        ShowSelectedPreset();
    } else {
        // The first preset is only selected; the fields keep what they hold. On an empty list
        // Select turns this into no selection.
        m_records.Select(0);
    }
}

bool CSplitPresets::SavePresets()
{
    // Nothing was loaded and nothing went wrong, so there is nothing to save and that counts as
    // success.
    if (!m_bLoaded && m_strReadError.empty())
        return true;
    const std::string path = SplitFilePath(m_strFile);
    std::string error = m_strReadError;
    if (error.empty()) {
        const DataFileSave save = SaveDataFile(path, m_records.Serialise(), kTildeDataFile);
        if (save.saved) {
            if (!save.strayAs.empty()) {
                // The file holds nothing now, and so does the list.
                m_records.Clear();
                m_prompter.messageBox(save.Message(path, m_language), MB_ICONINFORMATION, 0);
            }
            // An index is enough to find the preset again, because Parse sorts the file into the
            // same order. With an empty list the old index stays stored, and the range check in
            // LoadPresets deals with it.
            if (m_records.Count() > 0)
                m_ini.WriteInt(kSection, kSelectedKey, m_records.Selected());
            return true;
        }
        error = save.error;
    }
    const std::string reason = FileErrorText(path, error);
    m_prompter.messageBox(m_language.FormatString1(IDS_SPLIT_SAVE_FAILED, reason), MB_ICONSTOP, 0);
    return false;
}

void CSplitPresets::ShowSelectedPreset()
{
    const int selected = m_records.Selected();
    if (selected < 0)
        return;
    const std::optional<SplitPreset> preset = ParseSplitRecord(m_records.At(selected).line);
    if (!preset)
        return;
    m_strDescription = preset->description;
    m_nSplit = preset->split;
    // A record without a mode selects none.
    m_nModeIndex = preset->mode.empty()
                     ? -1
                     : FindPrefixNoCase(static_cast<int>(m_modes.size()),
                                        [this](int i) { return std::string_view(m_modes[static_cast<std::size_t>(i)]); },
                                        preset->mode);
    m_bNarrow = preset->narrow;
}

void CSplitPresets::OnSelectPreset(int index)
{
    m_records.Select(index);
    ShowSelectedPreset();
}

void CSplitPresets::OnDescriptionChange(const std::string& text)
{
    m_strDescription = text;
    if (text.empty())
        return;
    // The typed text gets the same cleaning as a saved description, so a typed "~" matches the
    // blank that was stored for it.
    const int index = m_records.FindDescriptionPrefix(DataFileText(text));
    if (index >= 0)
        m_records.Select(index);
}

void CSplitPresets::OnNewSplit()
{
    // The mode, the filter and the list's selection are left as they were.
    m_strDescription.clear();
    m_nSplit = 0;
    m_nFocus = IDC_SPLIT_DESCRIPTION;
}

void CSplitPresets::OnSaveSplit()
{
    if (m_strDescription.empty()) {
        Message(IDS_SPLIT_NO_DESCRIPTION, MB_ICONSTOP);
        m_nFocus = IDC_SPLIT_DESCRIPTION;
        return;
    }
    if (m_nSplit == 0) {
        Message(IDS_SPLIT_NOT_SET, MB_ICONSTOP);
        m_nFocus = IDC_SPLIT_OFFSET;
        return;
    }
    const std::string line = FormatSplitRecord({m_strDescription, m_nSplit, ModeText(), m_bNarrow});
    // A line already in the list is only selected, with no question and no write.
    if (const int same = m_records.FindLine(line); same >= 0) {
        m_records.Select(same);
        return;
    }
    // The lookup matches beginnings: "AB" finds "ABC", which is replaced after the question.
    if (const int existing = m_records.FindDescriptionPrefix(RecordDescription(line)); existing >= 0) {
        if (Message(IDS_SPLIT_REPLACE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_nFocus = IDC_SPLIT_DESCRIPTION;
            return;
        }
        // The old record goes before the new one is added, because Add may shift the index just
        // found.
        m_records.Remove(existing);
    }
    m_records.Select(m_records.Add(line));
    SavePresets();
}

void CSplitPresets::OnDeleteSplit()
{
    if (m_records.Selected() < 0)
        return;
    if (Message(IDS_SPLIT_DELETE, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_records.RemoveSelected();
    SavePresets();
}

void CSplitPresets::OnActiveSplit(PanelCommands& panel)
{
    if (m_nSplit == 0) {
        Message(IDS_SPLIT_NOT_SET, MB_ICONSTOP);
        m_nFocus = IDC_SPLIT_OFFSET;
        return;
    }
    if (!panel.EnsureVfoKnown())
        return;
    CPanelState& state = panel.State();
    const int vfo = state.m_nVfo;
    if (vfo != 0 && vfo != 1)
        return;
    // The other VFO's frequency, checked before anything is sent.
    const std::int64_t target = state.GetFrequency() + m_nSplit;
    std::uint8_t bcd[5] = {};
    if (target < state.m_nLowerLimit || target > state.m_nUpperLimit
        || FrequencyToBcd(target, state.m_nLowerLimit, state.m_nUpperLimit, bcd) == 0) {
        // The message names the VFO that would have been tuned, so VFO 0 in use gives the text for
        // B.
        m_prompter.messageBox(m_language.FormatId(vfo == 0 ? IDS_VFOB_OUT_OF_LIMITS : IDS_VFOA_OUT_OF_LIMITS,
                                                  state.m_nLowerLimit, state.m_nUpperLimit),
                              MB_ICONSTOP, 0);
        m_nFocus = IDC_SPLIT_OFFSET;
        return;
    }
    if (m_waitCursor)
        m_waitCursor(true);
    const std::string mode = ModeText();
    const std::uint8_t code = ModeCode(mode);
    // The filter byte depends on the mode as well as on the preset, so the narrow flag shown later
    // is read back from this byte and not from m_bNarrow.
    const std::uint8_t filter = CivFilterByte(m_bNarrow, code);
    const bool narrow = filter == kCivFilterNarrow;
    const std::uint8_t inUse = vfo == 0 ? kCivVfoA : kCivVfoB;
    const std::uint8_t other = vfo == 0 ? kCivVfoB : kCivVfoA;

    // Frequency and mode commands act on the VFO the radio has selected, so the other one must be
    // selected before they are sent.
    panel.SendCommand(CIV_VFO, inUse, nullptr, false);
    panel.SendCommand(CIV_VFO, other, nullptr, false);
    state.ShowFrequency(target);
    state.m_editOtherVfo.value = target;
    state.m_editOtherVfo.text.clear();
    state.m_editOtherVfo.empty = false;
    state.Changed(IDC_OTHER_VFO);
    // The first BCD byte travels in the sub-command's place and the remaining four follow as data.
    panel.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
    panel.SendCommand(CIV_SET_MODE, code, &filter, false);

    // The other VFO holds the preset's mode; the Mode caption stays the
    // VFO in use's, which the reads below confirm.
    state.m_nVfo = vfo;
    state.m_strOtherVfoMode = mode;
    state.m_bOtherVfoNarrow = narrow ? 1 : 0;
    // The radio must be back on the VFO in use before the state is read, or the reads would return
    // the other VFO's frequency and mode.
    panel.SendCommand(CIV_VFO, inUse, nullptr, false);
    state.SetState(PanelButton::Split, true);
    panel.SendCommand(CIV_SPLIT, kCivSplitOn, nullptr, false);
    panel.ReadRadioState(false);
    // The early returns all come before the cursor is switched on, so each switch on reaches this
    // switch off.
    if (m_waitCursor)
        m_waitCursor(false);
}

} // namespace talvoro
