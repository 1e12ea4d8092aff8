/*
 * Keeps a list of memories in a grid, whose row 0 holds the headings and whose later rows hold one
 * record each, and copies the selected row to and from an editor. LoadMemories fills the grid from
 * the file, RowToEditor parses a row into m_editor, EditorToRow formats it back, and SaveMemories
 * writes the rows out. ApplyToRadio and StoreRadioState exchange the editor, not the grid, with
 * the radio. Sorting renumbers the rows, so a memory is found again by its description. While
 * m_bCapturePending is set, the grid may not overwrite the editor. SetupGrid must run before rows
 * are filled.
 */
#include "memories/PcMemories.h"

#include "controls/ColorRef.h"
#include "controls/GridCell.h"
#include "controls/GridGeometry.h"
#include "core/DataFile.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "link/CivFrame.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryMessage.h"
#include "memories/MemoryTransfer.h"
#include "memories/PickList.h"
#include "memories/ShownVfos.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <algorithm>
#include <limits>

namespace talvoro {

namespace {

constexpr COLORREF kDataCellBack = ColorRgb(255, 255, 224);
constexpr int kAutoSizeBoth = 3;

// A value above the signed maximum would turn negative when converted, so it is cut to that
// maximum first.
std::int64_t ToHz(std::uint64_t value)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(value, kMax));
}

// FrequencyText takes unsigned values, so the sign is put in front here: -600 is formatted as 600
// with a minus before it.
std::string GroupedText(std::int64_t value)
{
    return value < 0 ? "-" + FrequencyText(static_cast<std::uint64_t>(-value))
                     : FrequencyText(static_cast<std::uint64_t>(value));
}

// Each tilde becomes one space, so the length stays the same and a text made of tildes alone does
// not become empty.
std::string WithoutTilde(std::string text)
{
    std::replace(text.begin(), text.end(), '~', ' ');
    return text;
}

// The CI-V code of a mode text: its place among the seven names, 0 for any other.
std::uint8_t ModeCode(const std::string& text)
{
    const int code = ReadModeText(text);
    return static_cast<std::uint8_t>(code < 0 ? 0 : code);
}

} // namespace

CPcMemories::CPcMemories(GridGeometry& grid, CIni& ini, const CLanguageTable& language, Prompter& prompter)
    : m_grid(grid), m_ini(ini), m_language(language), m_prompter(prompter)
{
    // The general mode names serve until Activate brings a list for the model; the editor starts
    // on the first of them.
    m_modes.assign(kMemoryModeNames.begin(), kMemoryModeNames.end());
    m_editor.modeA = m_editor.modeB = m_modes.front();
}

int CPcMemories::Message(const std::string& text, unsigned flags) const
{
    return MemoryMessageBox(m_prompter, m_language, text, flags);
}

int CPcMemories::MessageId(unsigned id, unsigned flags) const
{
    return Message(m_language.LoadTranslatedString(id), flags);
}

void CPcMemories::WaitCursor(bool on) const
{
    // The three callbacks, m_waitCursor, m_turn and m_offThread, are optional, and the class works
    // without them. Cursor calls come in pairs but nest: EditorToRow turns it on, and SortGrid and
    // FindRow inside turn it on and off again.
    if (m_waitCursor)
        m_waitCursor(on);
}

namespace {
// Serves both as the number of rows between two turns and as the step by which FillRow enlarges
// the grid.
constexpr int kRowsPerTurn = 1024;
}

void CPcMemories::Turn(int row) const
{
    // Row 0 is a multiple too, so Turn(0) gives a turn at once wherever it is called.
    if (m_turn && row % kRowsPerTurn == 0)
        m_turn();
}

void CPcMemories::FillRow(int row, const MemoryRecord& record)
{
    // The grid grows in blocks rather than by a row at a time: row 1 in a grid with only its
    // heading makes 1025 rows, and row 1025 makes 2049. The caller must set the true count once
    // the last record is in, or empty rows stay at the end.
    if (row >= m_grid.GetRowCount())
        m_grid.SetRowCount(row + kRowsPerTurn);
    SetRowRecord(row, record);
    Turn(row);
}

void CPcMemories::OffThread(std::size_t bytes, const std::function<void()>& work) const
{
    constexpr std::size_t kOffThreadBytes = 1 << 20;
    // Work on less than 1 048 576 bytes is done in place. m_offThread must finish the work before
    // it returns, because callers pass references to their locals and use the results on the next
    // line.
    if (m_offThread && bytes >= kOffThreadBytes)
        m_offThread(work);
    else
        work();
}

int CPcMemories::TakeFocus()
{
    // A focus request is handed out once: the control's id is returned and the field goes back to
    // 0, which stands for none.
    const int focus = m_nFocus;
    m_nFocus = 0;
    return focus;
}

// Grid -----------------------------------------------------------------------------

std::vector<std::string> CPcMemories::Headings() const
{
    std::vector<std::string> headings;
    for (int c = 0; c < kMemoryColumns; ++c)
        headings.push_back(m_language.LoadTranslatedString(kStrMemoryHeading0 + static_cast<unsigned>(c)));
    const RadioModel& model = RadioModelOf(m_nModel);
    // A model whose tone switch has another code than kCivTone names the two tone columns itself;
    // the other headings stay as translated.
    if (model.tone.civCode != kCivTone) {
        headings[kMemTone] = model.tone.caption;
        headings[kMemTsql] = model.toneSquelch.caption;
    }
    return headings;
}

void CPcMemories::SetupGrid()
{
    m_grid.GetDefaultCell(false, false)->SetBackColor(kDataCellBack);
    m_grid.SetEditable(false);
    m_grid.SetListMode(true);
    m_grid.SetSingleRowSelection(true);
    m_grid.SetAutoSizeStyle(kAutoSizeBoth);
    m_grid.SetHeaderSort(false);
    m_grid.EnableDragAndDrop(false);
    m_grid.SetColumnCount(kMemoryColumns);
    m_grid.SetRowCount(1);
    // The heading row is fixed, so DeleteNonFixedRows leaves it standing when the memories are
    // replaced.
    m_grid.SetFixedRowCount(1);
    const std::vector<std::string> headings = Headings();
    for (int c = 0; c < kMemoryColumns; ++c)
        m_grid.SetItemText(0, c, headings[static_cast<std::size_t>(c)]);
    m_grid.SetEditable(true);
}

int CPcMemories::DataRows() const
{
    // A grid not yet set up has no rows at all, and the count must not become -1.
    return std::max(0, m_grid.GetRowCount() - 1);
}

bool CPcMemories::IsDataCell(int row, int col) const
{
    return row >= 1 && m_grid.IsValid(row, col);
}

MemoryRecord CPcMemories::RowRecord(int row) const
{
    MemoryRecord record;
    for (int c = 0; c < kMemoryColumns; ++c)
        record[static_cast<std::size_t>(c)] = m_grid.GetItemText(row, c);
    return record;
}

void CPcMemories::SetRowRecord(int row, const MemoryRecord& record)
{
    for (int c = 0; c < kMemoryColumns; ++c)
        m_grid.SetItemText(row, c, record[static_cast<std::size_t>(c)]);
}

std::vector<MemoryRecord> CPcMemories::Records() const
{
    std::vector<MemoryRecord> records;
    records.reserve(static_cast<std::size_t>(DataRows()));
    for (int r = 1; r < m_grid.GetRowCount(); ++r) {
        records.push_back(RowRecord(r));
        Turn(r);
    }
    return records;
}

void CPcMemories::SetRecords(const std::vector<MemoryRecord>& records)
{
    // The old rows go first, then the records are filled from row 1 on and the spare rows are
    // trimmed. An empty list leaves the heading row alone. Neither the order nor the selection is
    // restored here; the caller sees to them.
    m_grid.DeleteNonFixedRows();
    Turn(0);
    for (std::size_t i = 0; i < records.size(); ++i)
        FillRow(1 + static_cast<int>(i), records[i]);
    m_grid.SetRowCount(1 + static_cast<int>(records.size()));
}

void CPcMemories::StoreReadMemory(const MemoryRecord& record)
{
    // A memory of the same description is overwritten in its place, otherwise a row is inserted.
    // The list is neither sorted nor saved.
    int row = FindRow(record[kMemDescription]);
    if (row < 0)
        row = m_grid.InsertRow();
    SetRowRecord(row, record);
}

int CPcMemories::FindRow(const std::string& description) const
{
    WaitCursor(true);
    // The search goes row by row, skips the headings, ignores case and stops at the first match;
    // -1 means none. Of two rows with the same description, only the upper one is found.
    int found = -1;
    for (int r = 1; r < m_grid.GetRowCount() && found < 0; ++r)
        if (EqualNoCase(m_grid.GetItemText(r, kMemDescription), description))
            found = r;
    WaitCursor(false);
    return found;
}

void CPcMemories::ShowRow(int row)
{
    if (!IsDataCell(row, 0))
        return;
    // The column last used is kept when the grid still has it. m_nRow is not set here, so callers
    // that move to another row set it themselves.
    const int col = m_grid.IsValid(row, m_nCol) ? m_nCol : 0;
    m_grid.SetFocusCell(row, col);
    m_grid.SetSelectedRange(row, 0, row, m_grid.GetColumnCount() - 1);
    m_grid.EnsureVisible(row, col);
}

void CPcMemories::SortGrid(int column, int direction)
{
    if (column < 0 || column >= m_grid.GetColumnCount())
        return;
    WaitCursor(true);
    // A direction of -1, from a click on a heading, is settled by the column and order the grid is
    // sorted in now, so this must be worked out before SortItems changes them.
    const bool ascending = SortAscending(direction, column, m_grid.GetSortColumn(), m_grid.GetSortAscending());
    m_grid.SetCompareFunction(CellCompareOf(MemoryColumnOrder(column)));
    m_grid.SortItems(column, ascending);
    m_nSortColumn = column;
    // The order is read back from the grid after sorting, so a stored -1 never reaches the
    // settings. Row numbers held from before the sort are no longer valid.
    m_bSortAscending = m_grid.GetSortAscending() ? 1 : 0;
    WaitCursor(false);
}

// File -----------------------------------------------------------------------------

void CPcMemories::LoadMemories()
{
    m_grid.DeleteNonFixedRows();
    // What an earlier load left behind is cleared first; otherwise its error text would go on
    // blocking saves and its stray lines would be written into this file.
    m_strUnreadable.clear();
    m_strayLines.clear();
    if (m_strFilePath.empty())
        return;
    std::string bytes;
    std::string error;
    switch (ReadMemoryFileBytes(m_strFilePath, bytes, &error)) {
    case MemoryLoad::Missing:
        // A missing file gives an empty list with no error kept, so a later save may create it. An
        // unreadable one keeps its error text, which makes SaveMemories refuse.
        return;
    case MemoryLoad::Unreadable:
        m_strUnreadable = FileErrorText(m_strFilePath, error);
        return;
    case MemoryLoad::Loaded:
        break;
    }
    const DataFileCheck check = CheckDataFile(m_strFilePath, bytes, kTildeDataFile);
    if (const std::string text = check.Message(m_strFilePath, m_language); !text.empty())
        Message(text, MB_ICONSTOP);
    if (check.unreadable) {
        // Either way no rows are loaded, but saving is blocked only when the check says so.
        if (check.RefuseSave())
            m_strUnreadable = FileErrorText(m_strFilePath, check.error);
        return;
    }
    // The rows are filled as the file is read.
    Turn(0);
    // Starts at 1, past the headings, and ends one past the last row, which is the row count:
    // three records leave it at 4, for rows 0 to 3.
    int filled = 1;
    ForEachMemory(bytes, [&](const MemoryRecord& record) { FillRow(filled++, record); }, &m_strayLines);
    m_grid.SetRowCount(filled);
    m_grid.AutoSize();
    Turn(0);
    m_nRow = m_ini.GetInt(kMemSection, kMemKeyRow, 1);
    m_nCol = m_ini.GetInt(kMemSection, kMemKeyColumn, 0);
    m_nSortColumn = m_ini.GetInt(kMemSection, kMemKeySortColumn, 0);
    m_bSortAscending = m_ini.GetInt(kMemSection, kMemKeySortAscending, 1);
    Turn(0);
    // The stored row is a position in the sorted list, so the sort comes before the focus is set.
    SortGrid(m_nSortColumn, m_bSortAscending);
    // A stored place the grid no longer has falls back to the heading row: then nothing is
    // selected, and RowToEditor, which needs a row above 0, leaves the editor alone.
    if (!m_grid.IsValid(m_nRow, m_nCol))
        m_nRow = m_nCol = 0;
    m_grid.SetFocusCell(m_nRow, m_nCol);
    const int row = m_grid.GetFocusCell().row;
    if (IsDataCell(row, 0)) {
        m_grid.SetSelectedRange(row, 0, row, m_grid.GetColumnCount() - 1);
        m_grid.EnsureVisible(row, m_nCol);
    }
}

bool CPcMemories::SaveMemories()
{
    if (m_strFilePath.empty())
        return false;
    if (!m_strUnreadable.empty()) {
        // The file could not be read: writing the grid would lose it.
        Message(m_language.FormatString1(kStrSaveMemoriesFailed, m_strUnreadable), MB_ICONSTOP);
        return false;
    }
    WaitCursor(true);
    std::string bytes;
    for (int r = 1; r < m_grid.GetRowCount(); ++r) {
        bytes += MemoryLineText(RowRecord(r));
        Turn(r);
    }
    // Lines set aside at load are written after the rows, since rewriting the whole file would
    // otherwise drop them.
    bytes += StrayLinesText(m_strayLines);
    DataFileSave save;
    OffThread(bytes.size(), [&] { save = SaveMemoryFileBytes(m_strFilePath, bytes); });
    WaitCursor(false);
    if (!save.saved) {
        Message(m_language.FormatString1(kStrSaveMemoriesFailed, save.error), MB_ICONSTOP);
        return false;
    }
    if (!save.strayAs.empty()) {
        // These lines are now kept elsewhere; left in the list, they would be added again at the
        // next save.
        m_strayLines.clear();
        Message(save.Message(m_strFilePath, m_language), MB_ICONINFORMATION);
    }
    // The place and order are stored only after a successful write, and only with rows present, so
    // an emptied list leaves the former settings as they were.
    if (DataRows() > 0) {
        const SettingsBatch batch;
        m_ini.WriteInt(kMemSection, kMemKeyRow, m_nRow);
        m_ini.WriteInt(kMemSection, kMemKeyColumn, m_nCol);
        m_ini.WriteInt(kMemSection, kMemKeySortColumn, m_nSortColumn);
        m_ini.WriteInt(kMemSection, kMemKeySortAscending, m_bSortAscending);
    }
    return true;
}

// CSV ------------------------------------------------------------------------------

std::string CPcMemories::ExportCsv(char fieldSep, char decimalSep) const
{
    std::array<std::string, kMemoryColumns> headings;
    // The headings are taken from the grid, so the model's own tone captions go into the export
    // too.
    for (int c = 0; c < kMemoryColumns; ++c)
        headings[static_cast<std::size_t>(c)] = m_grid.GetItemText(0, c);
    return ExportMemoriesCsv(headings, Records(), fieldSep, decimalSep);
}

bool CPcMemories::ImportCsv(const std::string& bytes, char fieldSep, char decimalSep)
{
    // The import merges into a copy of the rows; when it fails, the grid, selection and editor
    // stay untouched.
    std::vector<MemoryRecord> records = Records();
    bool merged = false;
    OffThread(bytes.size(), [&] { merged = ImportMemoriesCsv(bytes, records, fieldSep, decimalSep); });
    if (!merged)
        return false;
    WaitCursor(true);
    SetRecords(records);
    Turn(0);
    m_grid.AutoSize();
    // The merged list may not have the selected row any more, so an invalid row or the heading row
    // becomes row 1. The list is neither sorted nor saved here.
    if (!m_grid.IsValid(m_nRow, 0) || m_nRow < 1)
        m_nRow = 1;
    if (!m_grid.IsValid(m_nRow, m_nCol))
        m_nCol = 1;
    ShowRow(m_nRow);
    WaitCursor(false);
    RowToEditor();
    return true;
}

// Grid notifications ---------------------------------------------------------------

void CPcMemories::OnGridClick(int row, int col)
{
    // Only a click on a heading is handled here, as it sorts by that column; clicks on memories
    // arrive through OnGridSelChanged.
    if (row != 0 || !m_grid.IsValid(row, col))
        return;
    SortGrid(col, -1);
    // The sort has moved the rows, so the selected memory is looked up by the description kept in
    // m_strRowKey; if it is gone, row 1 is taken.
    int found = FindRow(m_strRowKey);
    if (found < 0)
        found = 1;
    m_nRow = found;
    ShowRow(found);
}

void CPcMemories::OnGridSelChanged(int row, int col)
{
    // Selection changes while m_bReading is set are ignored, as are those on the headings, so that
    // they do not alter the current row or the editor.
    if (m_bReading || !IsDataCell(row, col))
        return;
    m_nRow = row;
    m_nCol = col;
    m_strRowKey = m_grid.GetItemText(row, kMemDescription);
    RowToEditor();
}

int CPcMemories::OnBeginLabelEdit(int row, int col)
{
    // The text before the edit is kept, so that the end of the edit can tell whether the cell
    // really changed.
    m_strEditOldText = m_grid.GetItemText(row, col);
    return PcMemoryPickList(col);
}

void CPcMemories::OnPickListChosen(int row, int col, const std::string& value)
{
    m_grid.SetItemText(row, col, value);
    // Case is ignored in the comparison: changing usb to USB alters the cell but does not reload
    // the editor.
    if (!EqualNoCase(value, m_strEditOldText))
        RowToEditor();
}

void CPcMemories::OnEndLabelEdit(int row, int col, const std::string& text)
{
    // The cleaned text is both stored and compared, so typing a tilde where a space stood counts
    // as no change.
    const std::string stored = WithoutTilde(text);
    m_grid.SetItemText(row, col, stored);
    if (!EqualNoCase(stored, m_strEditOldText))
        RowToEditor();
}

// Editor ---------------------------------------------------------------------------

std::string CPcMemories::ModeItem(const std::string& text) const
{
    // Returns the list's own spelling rather than the row's, so the editor holds an exact item of
    // the list. A mode the list lacks gives an empty text.
    for (const std::string& item : m_modes)
        if (EqualNoCase(item, text))
            return item;
    return {};
}

void CPcMemories::RowToEditor()
{
    // Does nothing on the headings, outside the grid, or while the editor holds input not yet
    // stored, which a reload would wipe out.
    if (m_nRow <= 0 || m_bCapturePending || !m_grid.IsValid(m_nRow, m_nCol))
        return;
    const MemoryRecord r = RowRecord(m_nRow);
    MemoryEditor& e = m_editor;
    e.description = r[kMemDescription];
    e.vfoA = ToHz(ReadFrequencyText(r[kMemVfoA]));
    e.modeA = ModeItem(r[kMemModeA]);
    e.filterA = ReadSwitchText(r[kMemFilterA]);
    e.vfoB = ToHz(ReadFrequencyText(r[kMemVfoB]));
    e.modeB = ModeItem(r[kMemModeB]);
    e.filterB = ReadSwitchText(r[kMemFilterB]);
    e.split = ReadSplitText(r[kMemSplit]);
    e.activeVfoB = ReadActiveVfoIsB(r[kMemActiveVfo]);
    // The row holds one duplex word, so the two editor switches taken from it are never both on;
    // attenuator and preamplifier come from one word in the same way.
    const MemoryDuplex duplex = ReadDuplexText(r[kMemDuplex]);
    e.dupPlus = duplex == MemoryDuplex::Plus;
    e.dupMinus = duplex == MemoryDuplex::Minus;
    e.offset = ToHz(ReadOffsetText(r[kMemOffset]));
    const MemoryAttPre attPre = ReadAttPreText(r[kMemAttPre]);
    e.att = attPre == MemoryAttPre::Att;
    e.pre = attPre == MemoryAttPre::Pre;
    e.agc = ReadSwitchText(r[kMemAgc]);
    e.nb = ReadSwitchText(r[kMemNb]);
    e.tone = ReadSwitchText(r[kMemTone]);
    e.tsql = ReadSwitchText(r[kMemTsql]);
    e.vox = ReadSwitchText(r[kMemVox]);
    e.bkin = ReadSwitchText(r[kMemBkin]);
    e.comp = ReadSwitchText(r[kMemComp]);
    e.toneValue = ReadToneText(r[kMemToneValue]);
}

bool CPcMemories::EditorToRow(bool overwrite)
{
    // While this is set RowToEditor returns at once, so nothing that happens while the row is
    // shown or the question is open can replace the input. Each way out clears it again.
    m_bCapturePending = 1;
    const MemoryEditor& e = m_editor;
    const std::string description = WithoutTilde(e.description);
    if (description.empty()) {
        m_bCapturePending = 0;
        return false;
    }
    int row = FindRow(description);
    // The row in question is shown before the operator is asked. Any answer but Yes stores nothing
    // and sends the focus back to the description; with overwrite set, no question is asked.
    if (row >= 0 && !overwrite) {
        ShowRow(row);
        if (MessageId(IDS_MEM_REPLACE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_nFocus = IDC_MEM_DESCRIPTION;
            m_bCapturePending = 0;
            return false;
        }
    }
    const auto within = [this](std::int64_t hz) { return hz >= m_nLowerLimit && hz <= m_nUpperLimit; };
    const bool inA = within(e.vfoA);
    const bool inB = within(e.vfoB);
    // One VFO within the limits is enough without split; split needs both, as it receives on one
    // and transmits on the other. A memory with only VFO A in range is stored with split off and
    // rejected with split on.
    if ((!inA && !inB) || (e.split && (!inA || !inB))) {
        m_bCapturePending = 0;
        return false;
    }
    WaitCursor(true);
    if (row < 0)
        row = m_grid.InsertRow();
    MemoryRecord r;
    r[kMemDescription] = description;
    // A negative frequency is stored as 0, whereas one outside the limits is kept as it is as long
    // as the other VFO made the memory valid.
    r[kMemVfoA] = GroupedText(std::max<std::int64_t>(0, e.vfoA));
    r[kMemModeA] = e.modeA;
    r[kMemFilterA] = SwitchText(e.filterA);
    r[kMemVfoB] = GroupedText(std::max<std::int64_t>(0, e.vfoB));
    r[kMemModeB] = e.modeB;
    r[kMemFilterB] = SwitchText(e.filterB);
    r[kMemSplit] = SplitText(e.split);
    r[kMemActiveVfo] = ActiveVfoText(e.activeVfoB);
    // The row has room for one direction only, so with both switches on Minus is written; likewise
    // the preamplifier goes before the attenuator below.
    r[kMemDuplex] = DuplexText(e.dupMinus ? MemoryDuplex::Minus : e.dupPlus ? MemoryDuplex::Plus : MemoryDuplex::None);
    r[kMemOffset] = e.offset == 0 ? OffsetText(0) : GroupedText(e.offset);
    r[kMemAttPre] = AttPreText(e.pre ? MemoryAttPre::Pre : e.att ? MemoryAttPre::Att : MemoryAttPre::Off);
    r[kMemAgc] = SwitchText(e.agc);
    r[kMemNb] = SwitchText(e.nb);
    r[kMemTone] = SwitchText(e.tone);
    r[kMemTsql] = SwitchText(e.tsql);
    r[kMemVox] = SwitchText(e.vox);
    r[kMemBkin] = SwitchText(e.bkin);
    r[kMemComp] = SwitchText(e.comp);
    // Integer division makes any value from -9 to 9 count as no tone: 9 is written as 0, while 670
    // is kept.
    r[kMemToneValue] = e.toneValue / 10 == 0 ? ToneText(0) : ToneText(e.toneValue);
    SetRowRecord(row, r);
    // The input is in the row now, so the grid may load the editor again from here on.
    m_bCapturePending = 0;
    m_nRow = row;
    m_grid.AutoSize();
    SortGrid(m_nSortColumn, m_bSortAscending);
    // Sorting has moved the row, so its number from before is replaced by a search for the
    // description.
    m_nRow = FindRow(description);
    m_strRowKey = description;
    ShowRow(m_nRow);
    WaitCursor(false);
    return true;
}

void CPcMemories::OnSave()
{
    // The file is written only once the editor has become a row; a rejected or declined entry
    // leaves the file alone.
    if (EditorToRow(false))
        SaveMemories();
}

void CPcMemories::ClearEditor()
{
    // Everything goes back to its default except the two modes, which must remain items of the
    // mode list.
    MemoryEditor cleared;
    cleared.modeA = m_editor.modeA;
    cleared.modeB = m_editor.modeB;
    m_editor = cleared;
    m_nFocus = IDC_MEM_DESCRIPTION;
    // Protects the empty editor, and what is then typed into it, from being refilled by the grid.
    // EditorToRow, DeleteMemory and ApplyToRadio lift it.
    m_bCapturePending = 1;
}

void CPcMemories::DeleteMemory()
{
    // Lifted even when nothing is deleted afterwards, so the grid may fill the editor again.
    m_bCapturePending = 0;
    if (!IsDataCell(m_nRow, 0))
        return;
    if (MessageId(IDS_MEM_DELETE, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    m_grid.DeleteRow(m_nRow);
    // The row above becomes current: deleting row 5 leaves row 4. Deleting row 1 stays on row 1,
    // where the former row 2 now stands.
    m_nRow = m_nRow > 1 ? m_nRow - 1 : 1;
    // When the last memory is gone there is no row to load, and the editor keeps its values; the
    // emptied list is saved all the same.
    if (IsDataCell(m_nRow, 0)) {
        m_strRowKey = m_grid.GetItemText(m_nRow, kMemDescription);
        ShowRow(m_nRow);
        RowToEditor();
    }
    SaveMemories();
}

void CPcMemories::OnDescriptionKillFocus()
{
    // A new entry being typed is left alone. Otherwise, leaving the field with the description of
    // a stored memory loads that memory, replacing the editor's other values.
    if (m_bCapturePending)
        return;
    const int row = FindRow(m_editor.description);
    if (row < 0)
        return;
    ShowRow(row);
    m_nRow = row;
    m_strRowKey = m_grid.GetItemText(row, kMemDescription);
    RowToEditor();
}

void CPcMemories::OnDupValueKillFocus()
{
    if (m_editor.offset >= 0 && m_editor.offset <= kMaxDuplexOffset)
        return;
    Message(m_language.FormatString1(IDS_MEM_BAD_OFFSET, GroupedText(m_editor.offset)), MB_ICONSTOP);
    // The value is left as typed and the focus is sent back to it for correction; 0 and the
    // maximum itself are both accepted.
    m_nFocus = IDC_MEM_OFFSET;
}

void CPcMemories::OnDupPlus()
{
    // Plus, minus and split exclude one another. Switching one on clears the other two, while
    // switching it off leaves them alone, so all three may be off.
    if (m_editor.dupPlus)
        m_editor.dupMinus = m_editor.split = false;
}

void CPcMemories::OnDupMinus()
{
    if (m_editor.dupMinus)
        m_editor.dupPlus = m_editor.split = false;
}

void CPcMemories::OnSplit()
{
    if (m_editor.split)
        m_editor.dupPlus = m_editor.dupMinus = false;
}

void CPcMemories::OnAtt()
{
    // Attenuator and preamplifier exclude each other in the same manner, and both may be off.
    if (m_editor.att)
        m_editor.pre = false;
}

void CPcMemories::OnPre()
{
    if (m_editor.pre)
        m_editor.att = false;
}

// Radio ----------------------------------------------------------------------------

bool CPcMemories::ApplyToRadio(PanelCommands& panel, SentFrames* setup)
{
    m_bCapturePending = 0;
    CPanelState& state = panel.State();
    const MemoryEditor& e = m_editor;
    const int lower = state.m_nLowerLimit;
    const int upper = state.m_nUpperLimit;
    const auto within = [&](std::int64_t hz) { return hz >= lower && hz <= upper; };
    const bool inA = within(e.vfoA);
    const bool inB = within(e.vfoB);
    const auto refuse = [&](unsigned id, int focus) {
        Message(m_language.FormatId(id, lower, upper), MB_ICONSTOP);
        m_nFocus = focus;
        return false;
    };
    // All limits are checked before the first frame goes out, so a refused memory leaves the radio
    // and the panel unchanged.
    if (!inA && !inB)
        return refuse(IDS_BOTH_OUT_OF_LIMITS, IDC_MEM_VFOA);
    if (e.split && !inA)
        return refuse(IDS_VFOA_OUT_OF_LIMITS, IDC_MEM_VFOA);
    if (e.split && !inB)
        return refuse(IDS_VFOB_OUT_OF_LIMITS, IDC_MEM_VFOB);

    // Every frame through the setup when there is one, so that it is noted.
    const auto send = [&](std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) {
        if (setup)
            setup->Send(command, sub, data, wait);
        else
            panel.SendCommand(command, sub, data, wait);
    };
    send(CIV_VFO, kCivVfoA, nullptr, false);
    // One VFO: selected (waited), the panel follows, frequency and mode sent.
    const auto setVfo = [&](bool vfoB, std::int64_t hz, const std::string& mode, bool narrow) {
        const PanelButton lit = vfoB ? PanelButton::VfoB : PanelButton::VfoA;
        const PanelButton unlit = vfoB ? PanelButton::VfoA : PanelButton::VfoB;
        const int index = vfoB ? 1 : 0;
        // The frequency and mode frames carry no VFO of their own and act on the one selected, so
        // this selection goes first and is waited for.
        send(CIV_VFO, vfoB ? kCivVfoB : kCivVfoA, nullptr, true);
        state.SetState(unlit, false);
        state.SetState(lit, true);
        // Comes after the selection, so the panel's display and other-VFO box change places
        // together with the radio.
        FollowTunedVfo(state, index, hz);
        std::uint8_t bcd[5] = {};
        // A result of 0 means the frequency could not be coded, and no frame is sent for it. The
        // first BCD byte travels in the sub-command's place, the other four as data.
        if (FrequencyToBcd(hz, lower, upper, bcd) != 0)
            send(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const std::uint8_t code = ModeCode(mode);
        const std::uint8_t filter = CivFilterByte(narrow, code);
        send(CIV_SET_MODE, code, &filter, false);
    };
    // VFO B is set before VFO A, so with both in range the radio and the panel stand on A when
    // split is sent.
    if (inB)
        setVfo(true, e.vfoB, e.modeB, e.filterB);
    else
        state.SetState(PanelButton::VfoB, false);
    if (inA)
        setVfo(false, e.vfoA, e.modeA, e.filterA);
    else
        state.SetState(PanelButton::VfoA, false);

    state.SetState(PanelButton::Split, e.split);
    send(CIV_SPLIT, e.split ? kCivSplitOn : kCivSplitOff, nullptr, false);

    // Setting the VFOs left the last one tuned in use, so the memory's own active VFO is selected
    // now, after both have their values.
    send(CIV_VFO, e.activeVfoB ? kCivVfoB : kCivVfoA, nullptr, true);
    state.SetState(PanelButton::VfoA, !e.activeVfoB);
    state.SetState(PanelButton::VfoB, e.activeVfoB);
    const int active = e.activeVfoB ? 1 : 0;
    // With A on 7 000 000 and B on 14 000 000, the display shows A at this point. If the memory's
    // active VFO is B, the display takes 14 000 000 and the other box 7 000 000.
    if (state.m_nVfo != active) {
        // The radio is on the other VFO now: the displays change places.
        const std::int64_t shown = state.GetFrequency();
        state.ShowFrequency(state.m_editOtherVfo.GetValue());
        state.m_editOtherVfo.value = shown;
        state.m_editOtherVfo.text.clear();
        state.m_editOtherVfo.empty = false;
        state.Changed(IDC_OTHER_VFO);
        state.m_nVfo = active;
    }

    if (state.m_bExtensions) {
        const RadioModel& model = RadioModelOf(state.m_nModel);
        if (model.duplex) {
            // An offset of 0 or one beyond the maximum is not sent, so the radio keeps the offset
            // it had.
            if (e.offset >= 1 && e.offset <= kMaxDuplexOffset)
                setup ? setup->SetDuplexOffset(static_cast<int>(e.offset))
                      : panel.SetDuplexOffset(static_cast<int>(e.offset));
            const std::uint8_t duplex = e.dupPlus ? kCivDuplexPlus : e.dupMinus ? kCivDuplexMinus : kCivSimplex;
            send(CIV_SPLIT, duplex, nullptr, false);
            state.m_bDupPlus = e.dupPlus ? 1 : 0;
            // The panel's marks follow the code just sent, in which plus goes before minus, so
            // they are never both set.
            state.m_bDupMinus = !e.dupPlus && e.dupMinus ? 1 : 0;
        }
        send(CIV_ATTENUATOR, e.att ? kCivAttOn : kCivAttOff, nullptr, false);
        const auto sendSwitch = [&](std::uint8_t sub, std::uint8_t value) {
            send(CIV_FUNCTION, sub, &value, false);
        };
        constexpr std::uint8_t kAgcFast = 1, kAgcSlow = 2;
        sendSwitch(kCivPreamp, e.pre ? 1 : 0);
        sendSwitch(kCivAgc, e.agc ? kAgcFast : kAgcSlow);
        sendSwitch(kCivNoiseBlanker, e.nb ? 1 : 0);
        // The codes for tone and tone squelch come from the model, as its switches may differ from
        // the usual ones; the headings follow the same table.
        sendSwitch(model.tone.civCode, e.tone ? 1 : 0);
        sendSwitch(model.toneSquelch.civCode, e.tsql ? 1 : 0);
        sendSwitch(kCivVox, e.vox ? 1 : 0);
        sendSwitch(kCivBreakIn, e.bkin ? 1 : 0);
        sendSwitch(kCivCompressor, e.comp ? 1 : 0);
    }
    // The function switches above were sent without touching their buttons on the panel, so the
    // radio's state is read once they are all on their way.
    panel.ReadRadioState(false);
    // True means that the memory was sent, not that the radio accepted it; a caller that passed
    // setup learns that from its Settle.
    return true;
}

void CPcMemories::StoreRadioState(PanelCommands& panel)
{
    WaitCursor(true);
    CPanelState& state = panel.State();
    panel.EnsureVfoKnown();
    // Also sets m_bCapturePending, so a selection in the grid cannot overwrite the values taken
    // from the radio before they are stored.
    ClearEditor();
    MemoryEditor& e = m_editor;
    e.split = state.GetState(PanelButton::Split);
    e.dupPlus = state.GetState(PanelButton::DupPlus);
    e.dupMinus = state.GetState(PanelButton::DupMinus);
    e.att = state.GetState(PanelButton::Att);
    e.pre = state.GetState(PanelButton::Pre);
    e.agc = state.GetState(PanelButton::Agc);
    e.nb = state.GetState(PanelButton::Nb);
    e.tone = state.GetState(PanelButton::Tone);
    e.tsql = state.GetState(PanelButton::Tsql);
    e.vox = state.GetState(PanelButton::Vox);
    e.bkin = state.GetState(PanelButton::BkIn);
    e.comp = state.GetState(PanelButton::Comp);
    e.offset = state.m_editOffset.GetValue();
    const ShownVfos vfos = ReadShownVfos(panel);
    e.vfoA = vfos.a.hz;
    e.filterA = vfos.a.narrow;
    // The mode shown is matched to the editor's list; one the list lacks leaves the mode empty.
    e.modeA = ModeItem(vfos.a.modeText);
    e.vfoB = vfos.b.hz;
    e.filterB = vfos.b.narrow;
    e.modeB = ModeItem(vfos.b.modeText);
    e.activeVfoB = vfos.activeB;
    WaitCursor(false);
    MessageId(IDS_MEM_STORE_DESCRIPTION, MB_ICONINFORMATION);
    // Nothing is stored yet: the operator still has to give a description, and OnSave then makes
    // the row and writes the file.
    e.description.clear();
    m_nFocus = IDC_MEM_DESCRIPTION;
}

// Window adaptation and printing ----------------------------------------------------

bool CPcMemories::Activate(int model, bool extensions, const std::vector<std::string>& modelModes)
{
    bool changed = false;
    // The first activation always counts as a change, since there is no earlier state to compare
    // with.
    if (!m_bActivated || (extensions ? 1 : 0) != m_bLastExtensions) {
        m_bLastExtensions = extensions ? 1 : 0;
        changed = true;
    }
    if (model != m_nLastModel) {
        m_nModel = model;
        m_nLastModel = model;
        // Without a list for the model the former one stays, so there is always something for
        // ModeItem to search.
        if (!modelModes.empty())
            m_modes = modelModes;
        // The editor's modes are looked up in the new list; one the new model lacks becomes empty.
        m_editor.modeA = ModeItem(m_editor.modeA);
        m_editor.modeB = ModeItem(m_editor.modeB);
        const std::vector<std::string> headings = Headings();
        // Only these two headings depend on the model, so the others are not written again.
        m_grid.SetItemText(0, kMemTone, headings[kMemTone]);
        m_grid.SetItemText(0, kMemTsql, headings[kMemTsql]);
        changed = true;
    }
    // Reloads the current row, so that its modes are matched to the list now in force, unless
    // unsaved input is pending.
    RowToEditor();
    m_bActivated = 1;
    return changed;
}

std::string CPcMemories::PrintTitle(const std::string& mainCaption) const
{
    return m_language.FormatId(IDS_MEM_PRINT_TITLE, mainCaption);
}

} // namespace talvoro
