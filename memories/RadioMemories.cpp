/*
 * Keeps a list of radio memory channels, the editor for one of them and the radio in step.
 * Selecting a row loads it into the editor and announces its channel; in memory mode the radio may
 * be switched to it as well. Writing goes the other way: the editor fills the row, the file is
 * saved, and only then are frames sent to the radio. m_bCapturePending ties these paths together:
 * while it is set, the editor's contents are not replaced from a row and ChannelChanged does not
 * switch the radio.
 */
#include "memories/RadioMemories.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "memories/MemoryRecord.h"
#include "memories/MemoryTransfer.h"
#include "memories/PickList.h"
#include "memories/ShownVfos.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "panel/RemoteCode.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

namespace {

std::string WithoutTildes(std::string text)
{
    std::replace(text.begin(), text.end(), '~', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// The search starts after start, wraps round and tests start itself last. With three entries,
// start -1 tries 0, 1, 2 and start 1 tries 2, 0, 1. A start below -1 would give a negative index.
int FindListEntry(const std::vector<std::string>& entries, std::string_view text, int start)
{
    if (text.empty())
        return -1;   // an empty cell names no entry
    const int n = static_cast<int>(entries.size());
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        if (StartsWithNoCase(entries[std::size_t(i)], text))
            return i;
    }
    return -1;
}

int RadioMemoryPickList(int column)
{
    switch (column) {
    case kRmModeA:
    case kRmModeB: return kPickModes;
    case kRmFilterA:
    case kRmFilterB:
    case kRmTone:
    case kRmTsql: return kPickSwitch;
    case kRmSplit: return kPickSplit;
    case kRmDuplex: return kPickDuplex;
    default: return kPickNone;
    }
}

RadioMemories::RadioMemories(MemoryRadio& radio) : m_radio(radio) {}

int RadioMemories::FindRowOfChannel(int channel) const
{
    const int index = m_list.FindRowOfChannel(channel);
    // The list counts its rows from 0 and the grid from 1, so list index 0 becomes row 1 while -1
    // stays "not found".
    return index < 0 ? -1 : index + 1;
}

RadioMemoryLoad RadioMemories::LoadMemories(const std::string& path, int row, int column, int sortColumn,
                                            int sortAscending)
{
    // Reset first so that the result of an earlier load does not decide whether SaveMemories may
    // write.
    m_fileCheck = {};
    const RadioMemoryLoad result = LoadRadioMemoryFile(path, m_list, nullptr, &m_fileCheck);
    if (result != RadioMemoryLoad::Loaded)
        return result;
    m_nRow = row;
    m_nCol = column;
    m_nSortColumn = sortColumn;
    m_bSortAscending = sortAscending;
    SortGrid(m_nSortColumn, m_bSortAscending);
    // Tested after the sort because the saved position refers to the sorted grid. If either the
    // row or the column is out of range, both go back to the start.
    if (!IsDataRow(m_nRow) || m_nCol < 0 || m_nCol >= kRadioMemoryColumns) {
        m_nRow = 1;
        m_nCol = 0;
    }
    RowToEditor();
    ChannelChanged();
    return result;
}

bool RadioMemories::SaveMemories(const std::string& path, std::string* errorText) const
{
    // The check made at load time can forbid writing; the caller then gets the error recorded at
    // that load and the file is left alone.
    if (m_fileCheck.RefuseSave()) {
        if (errorText)
            *errorText = FileErrorText(path, m_fileCheck.error);
        return false;
    }
    return SaveRadioMemoryFile(path, m_list, 0, errorText);
}

void RadioMemories::SortGrid(int column, int direction)
{
    if (column < 0 || column >= kRadioMemoryColumns)
        return;
    // Direction -1 toggles only on the column already sorted: if column 3 is ascending, a second
    // click makes it descending, while a click on column 4 starts ascending. Other nonzero values
    // mean ascending, 0 descending.
    const bool ascending = direction == -1 ? !(column == m_nSortColumn && m_bSortAscending) : direction != 0;
    m_list.Sort(column, ascending);
    m_nSortColumn = column;
    m_bSortAscending = ascending ? 1 : 0;
}

void RadioMemories::SelectRow(int row)
{
    m_nRow = row;
    // For a row without data the number is still stored, but the remembered channel text keeps its
    // former value.
    if (IsDataRow(row))
        m_strRowChannel = Row(row)[kRmChannel];
}

void RadioMemories::OnGridClick(int column)
{
    SortGrid(column, -1);
    // Sorting moves the rows, so the selection follows the current channel rather than the old row
    // number; row 1 is the fallback.
    const int row = FindRowOfChannel(m_nChannel);
    SelectRow(row < 0 ? 1 : row);
}

void RadioMemories::OnGridSelChanged(int row, int column)
{
    if (!IsDataRow(row) || column < 1 || column >= kRadioMemoryColumns)
        return;
    m_nCol = column;
    SelectRow(row);
    RowToEditor();
    ChannelChanged();
}

// Moves the selection and the editor to the channel without sending anything to the radio; the
// callers do that when this returns true. Nothing changes when the channel is out of range or has
// no row.
bool RadioMemories::MakeChannelCurrent(int channel)
{
    if (channel < 1 || channel > kRadioChannels)
        return false;
    const int row = FindRowOfChannel(channel);
    if (row < 0)
        return false;
    m_editor.channelIndex = channel - 1;
    SelectRow(row);
    // RowToEditor fills no fields while the column is out of range, so the column is put right
    // before that call.
    if (m_nCol < 1 || m_nCol >= kRadioMemoryColumns)
        m_nCol = 1;
    m_nChannel = ReadChannelText(Row(row)[kRmChannel]);
    RowToEditor();
    return true;
}

void RadioMemories::OnChannelSelChange(int position)
{
    if (MakeChannelCurrent(position + 1))
        ChannelChanged();
}

void RadioMemories::SelectChannelFromList(int channel)
{
    // The list keeps the channel: the radio's choice below reads its row
    // into the editor, which would otherwise put the old row's channel back.
    if (!MakeChannelCurrent(channel))
        return;
    // Sent directly rather than through ChannelChanged, whose tests for m_isActive and a pending
    // capture would hold back a choice made from the list.
    m_radio.BroadcastState(kRcChannel, channel);
    if (m_bMemoryMode)
        SelectChannel(channel, false);
}

void RadioMemories::RowToEditor()
{
    if (!IsDataRow(m_nRow))
        return;
    const RadioMemoryRow& row = Row(m_nRow);
    const int channel = ReadChannelText(row[kRmChannel]);
    if (channel > 0) {
        m_editor.channelIndex = channel - 1;
        m_nChannel = channel;
    }
    // The channel has already followed the row at this point, but a pending capture keeps its
    // other fields. That lets a captured state be written to a different channel from the one
    // selected when it was taken.
    if (m_bCapturePending || m_nCol < 0 || m_nCol >= kRadioMemoryColumns)
        return;
    RadioMemoryEditor& e = m_editor;
    e.description = row[kRmDescription];
    // Capped before the cast, because a larger unsigned value would turn negative in the signed
    // field.
    e.vfoA = static_cast<std::int64_t>(std::min<std::uint64_t>(ReadFrequencyText(row[kRmVfoA]), INT64_MAX));
    e.vfoB = static_cast<std::int64_t>(std::min<std::uint64_t>(ReadFrequencyText(row[kRmVfoB]), INT64_MAX));
    // A mode text that begins no list entry gives -1, which ModeText later turns into an empty
    // cell.
    e.modeA = FindListEntry(m_modeNames, row[kRmModeA]);
    e.modeB = FindListEntry(m_modeNames, row[kRmModeB]);
    e.filterA = EqualNoCase(row[kRmFilterA], "ON");
    e.filterB = EqualNoCase(row[kRmFilterB], "ON");
    e.split = EqualNoCase(row[kRmSplit], "SPLIT");
    e.dupPlus = EqualNoCase(row[kRmDuplex], "DUP+");
    e.dupMinus = EqualNoCase(row[kRmDuplex], "DUP-");
    e.tone = EqualNoCase(row[kRmTone], "ON");
    e.tsql = EqualNoCase(row[kRmTsql], "ON");
    e.toneTenths = ReadToneText(row[kRmToneValue]);
    m_bCapturePending = false;
}

// Empties all fields except the channel and marks a capture as pending, so selecting another row
// does not overwrite what is put into the editor next.
void RadioMemories::ClearEditor()
{
    const int channelIndex = m_editor.channelIndex;
    m_editor = RadioMemoryEditor{};
    m_editor.channelIndex = channelIndex;
    m_bCapturePending = true;
}

void RadioMemories::SetCell(int row, int column, std::string text)
{
    if (IsDataRow(row) && column >= 1 && column < kRadioMemoryColumns)
        Row(row)[std::size_t(column)] = WithoutTildes(std::move(text));
}

void RadioMemories::OnMemoryMode(bool lit)
{
    // Must be set before ChannelChanged, which reads it: switching on may select the channel on
    // the radio, switching off only broadcasts it.
    m_bMemoryMode = lit;
    m_radio.BroadcastState(kRcVfo, lit ? 4 : 0);
    ChannelChanged();
}

void RadioMemories::ChannelChanged()
{
    m_radio.BroadcastState(kRcChannel, EditorChannel());
    if (m_bMemoryMode && m_isActive() && !m_bCapturePending)
        SelectChannel(EditorChannel(), false);
}

bool RadioMemories::SelectChannel(int channel, bool copy)
{
    CPanelState& s = m_radio.State();
    const std::uint8_t byte = ChannelByte(channel);
    // A zero channel byte or a running transfer refuses the selection before any frame is sent, so
    // the caller can rely on false meaning that the radio was not touched.
    if (byte == 0 || MemoryTransferGuard::Busy(s))
        return false;
    // The order matters: memory mode first, then the channel, and the copy to the VFO last,
    // because that command carries no channel number and acts on the selected one.
    m_radio.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    if (!copy) {
        s.SetState(PanelButton::VfoA, false);
        s.SetState(PanelButton::VfoB, false);
    }
    m_radio.SendCommand(kCmdSelectChannel, 0x00, &byte, false);
    if (copy)
        m_radio.SendCommand(CIV_MEMORY_TO_VFO, 0, nullptr, false);
    m_radio.ReadRadioState(false);
    // Runs after the radio's state is read and before the lines below, which copy duplex and split
    // from the editor to the panel.
    RowToEditor();
    // The radio cannot report duplex and split: the panel takes the editor's.
    s.m_bDupMinus = m_editor.dupMinus ? 1 : 0;
    s.SetState(PanelButton::DupMinus, m_editor.dupMinus);
    s.m_bDupPlus = m_editor.dupPlus ? 1 : 0;
    s.SetState(PanelButton::DupPlus, m_editor.dupPlus);
    s.SetState(PanelButton::Split, m_editor.split);
    return true;
}

std::string RadioMemories::ModeText(int position) const
{
    return position >= 0 && position < static_cast<int>(m_modeNames.size()) ? m_modeNames[std::size_t(position)]
                                                                            : std::string();
}

std::string RadioMemories::ToneValueText(std::uint32_t tenths)
{
    // Integer division makes 0 to 9 tenths, anything below 1 Hz, a single space; 885 goes on to
    // ToneText.
    return tenths / 10 == 0 ? std::string(" ") : ToneText(tenths);
}

RadioWrite RadioMemories::WriteMemory()
{
    // Has to be off again before ChannelChanged at the end, which otherwise would not select the
    // channel on the radio.
    m_bCapturePending = true;
    const int channel = EditorChannel();
    const int row = FindRowOfChannel(channel);
    std::string description = WithoutTildes(m_editor.description);
    // Trailing spaces go after the tildes became spaces, so a description of only tildes ends up
    // empty and is refused like a missing one.
    description.erase(TrimRight(description, " ").size());
    if (description.empty() || row < 0) {
        m_bCapturePending = false;
        return RadioWrite::NoDescription;
    }
    const CPanelState& s = m_radio.State();
    const std::int64_t a = m_editor.vfoA, b = m_editor.vfoB, L = s.m_nLowerLimit, U = s.m_nUpperLimit;
    auto inside = [&](std::int64_t f) { return f >= L && f <= U; };
    // Without split, one VFO inside the limits is enough. With a lower limit of 30000, A at
    // 14200000 and B at 0 is accepted, but the same pair with split on is refused below because B
    // lies under the limit.
    if (!inside(a) && !inside(b)) {
        m_bCapturePending = false;
        return RadioWrite::OutOfLimits;
    }
    if (a < L && m_editor.split)
        return RadioWrite::OutOfLimits;   // the capture stays for the next attempt
    if (b < L && m_editor.split) {
        m_bCapturePending = false;
        return RadioWrite::OutOfLimits;
    }
    const RadioMemoryEditor& e = m_editor;
    RadioMemoryRow& r = Row(row);
    r[kRmDescription] = description;
    // A negative value is stored as 0; cast directly to unsigned it would become a huge frequency.
    r[kRmVfoA] = FrequencyText(static_cast<std::uint64_t>(std::max<std::int64_t>(a, 0)));
    r[kRmModeA] = ModeText(e.modeA);
    r[kRmFilterA] = SwitchText(e.filterA);
    r[kRmVfoB] = FrequencyText(static_cast<std::uint64_t>(std::max<std::int64_t>(b, 0)));
    r[kRmModeB] = ModeText(e.modeB);
    r[kRmFilterB] = SwitchText(e.filterB);
    r[kRmSplit] = SplitText(e.split);
    r[kRmDuplex] = DuplexText(e.dupMinus ? MemoryDuplex::Minus : e.dupPlus ? MemoryDuplex::Plus : MemoryDuplex::None);
    r[kRmTone] = SwitchText(e.tone);
    r[kRmTsql] = SwitchText(e.tsql);
    r[kRmToneValue] = ToneValueText(e.toneTenths);
    m_bCapturePending = false;
    m_editor.description = description;
    // The stored direction is passed, so the order is not toggled. The row may move, so it is
    // looked up again by channel, and r must not be used after this because its place may hold
    // another memory.
    SortGrid(m_nSortColumn, m_bSortAscending);
    const int again = FindRowOfChannel(channel);
    if (again >= 0)
        SelectRow(again);
    // The file first: the radio never holds a channel the file does not.
    if (!m_saveFile())
        return RadioWrite::NotSaved;
    // The row and the file are already up to date here; these conditions only decide whether the
    // radio is written too.
    if (again < 0 || !m_bMemoryMode || s.m_bOffLine || MemoryTransferGuard::Busy(s))
        return RadioWrite::RowOnly;
    SentFrames setup(m_radio);
    // The VFOs are set up before the channel is selected, because the memory write stores the
    // current VFO contents in the selected channel.
    ApplyEditorToRadio(setup);
    const std::uint8_t byte = ChannelByte(channel);
    setup.Send(kCmdSelectChannel, 0x00, &byte, false);
    m_radio.WaitWithMessages(s.m_DelayMemory);
    // The write is sent only when the whole setup settled as Done; otherwise the channel could
    // receive a half-applied state. Unanswered returns at once without sending more, while a
    // refusal still goes through ChannelChanged.
    const ChannelStep step = setup.Settle();
    if (step == ChannelStep::Unanswered)
        return RadioWrite::RadioUnanswered;
    if (step == ChannelStep::Done) {
        m_radio.SendCommand(CIV_MEMORY_WRITE, 0, nullptr, false);
        m_radio.WaitWithMessages(s.m_DelayMemory);
    }
    ChannelChanged();
    return step == ChannelStep::Done ? RadioWrite::RowAndRadio : RadioWrite::RadioRefused;
}

void RadioMemories::ApplyEditorToRadio(SentFrames& setup)
{
    CPanelState& s = m_radio.State();
    const RadioMemoryEditor& e = m_editor;
    const std::int64_t L = s.m_nLowerLimit, U = s.m_nUpperLimit;
    auto inside = [&](std::int64_t f) { return f >= L && f <= U; };
    setup.Send(CIV_VFO, kCivVfoA, nullptr, false);
    // Tunes the VFO (0 A, 1 B) to f in the mode of the text; the mode sent.
    auto tune = [&](int index, std::int64_t f, int modeText, bool narrow, int fallbackMode) {
        setup.Send(CIV_VFO, index == 0 ? kCivVfoA : kCivVfoB, nullptr, false);
        FollowTunedVfo(s, index, f);
        std::uint8_t bcd[5];
        // A zero result means the frequency could not be encoded, and then only the mode is sent.
        // The first of the five BCD bytes travels in the sub-command place, the other four as
        // data.
        if (FrequencyToBcd(f, L, U, bcd) != 0)
            setup.Send(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const int mode = modeText >= 0 ? modeText : fallbackMode;
        const std::uint8_t filter = CivFilterByte(narrow, mode);
        setup.Send(CIV_SET_MODE, static_cast<std::uint8_t>(mode), &filter, false);
        return mode;
    };
    int modeB = 0;
    // B is tuned before A, so when both are inside the limits A is left selected. It also makes
    // B's mode available as the fallback for an A whose mode text is not recognised; B itself
    // falls back to 0.
    if (inside(e.vfoB))
        modeB = tune(1, e.vfoB, ReadModeText(ModeText(e.modeB)), e.filterB, 0);
    if (inside(e.vfoA))
        tune(0, e.vfoA, ReadModeText(ModeText(e.modeA)), e.filterA, modeB);
    setup.Send(CIV_SPLIT, e.split ? kCivSplitOn : kCivSplitOff, nullptr, false);
    if (s.m_bExtensions) {
        const RadioModel& model = RadioModelOf(s.m_nModel);
        if (model.duplex) {
            const std::uint8_t duplex = e.dupPlus ? kCivDuplexPlus : e.dupMinus ? kCivDuplexMinus : kCivSimplex;
            setup.Send(CIV_SPLIT, duplex, nullptr, false);
            // The panel's flags are set here from what was sent, as the radio does not report
            // duplex back.
            s.m_bDupPlus = duplex == kCivDuplexPlus ? 1 : 0;
            s.m_bDupMinus = duplex == kCivDuplexMinus ? 1 : 0;
        }
        const std::uint8_t tone = e.tone ? 1 : 0, tsql = e.tsql ? 1 : 0;
        setup.Send(CIV_FUNCTION, model.tone.civCode, &tone, false);
        setup.Send(CIV_FUNCTION, model.toneSquelch.civCode, &tsql, false);
    }
    m_radio.ReadRadioState(false);
}

bool RadioMemories::DeleteMemory()
{
    // With no data row selected there is nothing to delete, which counts as success; false is
    // returned only when the save fails.
    if (!IsDataRow(m_nRow))
        return true;
    // Starts at 1 so that the row stays in the grid and can be filled again later.
    for (int column = 1; column < kRadioMemoryColumns; ++column)
        Row(m_nRow)[std::size_t(column)].clear();
    RowToEditor();
    // The file first: the radio's channel is cleared only once the file says so.
    if (!m_saveFile())
        return false;
    // The clear command carries no channel number, so it is sent only after the selection
    // succeeded; otherwise it would hit whatever channel the radio was on.
    if (m_bMemoryMode && SelectChannel(m_nChannel, false)) {
        m_radio.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
        m_radio.SendCommand(CIV_MEMORY_CLEAR, 0, nullptr, false);
    }
    return true;
}

bool RadioMemories::OnToVfo()
{
    // An unknown VFO stops this before the channel is selected. The copy leaves the memory's
    // contents in the VFO, and VFO A is then chosen.
    if (m_radio.EnsureVfoKnown() == 0 || !SelectChannel(m_nChannel, true))
        return false;
    m_radio.SendCommand(CIV_VFO, kCivVfoA, nullptr, false);
    return true;
}

void RadioMemories::StoreRadioState()
{
    CPanelState& s = m_radio.State();
    m_radio.EnsureVfoKnown();
    // Leaves the capture pending, so the state gathered below survives row changes until
    // WriteMemory stores it.
    ClearEditor();
    RadioMemoryEditor& e = m_editor;
    e.split = s.GetState(PanelButton::Split);
    e.dupPlus = s.GetState(PanelButton::DupPlus);
    e.dupMinus = s.GetState(PanelButton::DupMinus);
    e.tone = s.GetState(PanelButton::Tone);
    e.tsql = s.GetState(PanelButton::Tsql);
    const ShownVfos vfos = ReadShownVfos(m_radio);
    e.vfoA = vfos.a.hz;
    e.filterA = vfos.a.narrow;
    e.modeA = FindListEntry(m_modeNames, vfos.a.modeText);
    e.vfoB = vfos.b.hz;
    e.filterB = vfos.b.narrow;
    e.modeB = FindListEntry(m_modeNames, vfos.b.modeText);
    e.description.clear();
}

void RadioMemories::BlinkMemoryMode()
{
    if (!m_bMemoryMode)
        return;
    // Each call shows one icon and flips the phase, so repeated calls alternate the two. Outside
    // memory mode neither the icon nor the phase changes.
    m_nMemoryModeIcon = m_bBlinkPhase ? kIconBlink : kIconLit;
    m_bBlinkPhase = !m_bBlinkPhase;
}

} // namespace talvoro
