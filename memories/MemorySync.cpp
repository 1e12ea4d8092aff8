/*
 * Runs a range of radio channels against the rows of m_table. Synchronize resets the results,
 * takes the transfer, loads the table, lets RunChannels walk the channels, and writes the file
 * once the transfer scope has ended. RunChannels recalls a channel, reads its frequency, asks
 * SyncDecision for a step and calls the method for it; the ChannelStep that comes back decides
 * whether the run goes on, repeats the channel or stops. LoadTable must come before WriteTable,
 * which relies on the file check it fills in.
 */
#include "memories/MemorySync.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "memories/MemoryRecord.h"
#include "memories/MemoryTransfer.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"
#include "platform/Files.h"
#include "panel/RadioModel.h"
#include "platform/Text.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

std::int64_t CellFrequency(const std::string& text)
{
    // The cap keeps a huge number in a cell from turning negative in the cast.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(ReadFrequencyText(text), INT64_MAX));
}

} // namespace

// The delete flags matter only when one side is blank, and action only when neither is. A blank
// radio channel with a filled row, for example, is written from the row unless deleteFromList asks
// to drop the row.
SyncStep SyncDecision(bool radioBlank, bool rowBlank, int action, bool deleteFromRadio, bool deleteFromList)
{
    if (radioBlank && rowBlank)
        return SyncStep::Drop;
    if (radioBlank)
        return deleteFromList ? SyncStep::Drop : SyncStep::WriteRow;
    if (rowBlank)
        return deleteFromRadio ? SyncStep::ClearRadio : SyncStep::ReadChannel;
    switch (action) {
    case kSyncOverwriteList: return SyncStep::ReadChannel;
    case kSyncOverwriteRadio: return SyncStep::WriteRow;
    default: return SyncStep::Nothing;   // "Nothing", or no entry chosen
    }
}

void CMemorySync::LoadTable()
{
    // Starts from an empty list, so no row of an earlier run remains. The file check is kept for
    // WriteTable.
    m_table = RadioMemoryList{};
    LoadRadioMemoryFile(m_strFilePath, m_table, nullptr, &m_fileCheck);
    m_table.Sort(kRmChannel, true);
}

bool CMemorySync::WriteTable(std::string* errorText)
{
    // When the check made at loading refuses, the file is not touched and the text says why.
    if (m_fileCheck.RefuseSave()) {
        if (errorText)
            *errorText = FileErrorText(m_strFilePath, m_fileCheck.error);
        return false;
    }
    return SaveRadioMemoryFile(m_strFilePath, m_table, kRadioMemorySyncExtraFields, errorText);
}

void CMemorySync::DropRow(int row)
{
    // The rows after the dropped one move up, so a row index held from before is stale;
    // RunChannels looks the row up anew for each channel.
    auto& rows = m_table.Rows();
    if (row >= 0 && row < static_cast<int>(rows.size()))
        rows.erase(rows.begin() + row);
}

ChannelStep CMemorySync::ReadChannelIntoRow(int row, int channel, std::int64_t radioFrequency)
{
    CPanelState& s = m_radio.State();
    // Works on a copy that goes back into the table only at the end, so an early return leaves the
    // old row whole.
    RadioMemoryRow r = m_table.Rows()[std::size_t(row)];
    // With another frequency, the old description and tones belong to a different memory, and this
    // method reads no tones to replace them: channel 7 becomes "Mem.07" with empty tone cells.
    // With the same frequency they stay.
    if (CellFrequency(r[kRmVfoA]) != radioFrequency) {
        r[kRmDescription] = fmt::format("Mem.{:02d}", channel);
        r[kRmTone].clear();
        r[kRmTsql].clear();
        r[kRmToneValue].clear();
    }
    r[kRmVfoA] = FrequencyText(static_cast<std::uint64_t>(radioFrequency));
    bool answered = true;
    ReadMode(m_radio, answered);
    if (!answered)
        return ChannelStep::Unanswered;
    r[kRmModeA] = s.m_strModeText;
    r[kRmFilterA] = SwitchText(s.GetState(PanelButton::Filter));
    ReadVfo b;
    if (const ChannelStep step = ReadVfoB(m_radio, b); step != ChannelStep::Done)
        return step;
    r[kRmVfoB] = FrequencyText(static_cast<std::uint64_t>(b.hz));
    // VFO B makes a split only when it holds a frequency of its own; 0 or the frequency of VFO A
    // gives "NOSPLIT".
    if (b.hz != 0 && b.hz != radioFrequency) {
        r[kRmModeB] = b.modeText;
        r[kRmFilterB] = SwitchText(b.narrow);
        r[kRmSplit] = SplitText(true);
    } else {
        r[kRmModeB].clear();
        r[kRmFilterB] = SwitchText(false);
        r[kRmSplit] = SplitText(false);
        r[kRmDuplex] = DuplexText(MemoryDuplex::None);
        // Without FM or m_bUsePtt, or when the measured difference is 0, the "NODUP" set above
        // stands.
        if (EqualNoCase(r[kRmModeA], "FM") && m_bUsePtt) {
            bool closing = false;
            const std::int64_t d = MeasureDuplex(m_radio, radioFrequency, closing);
            if (closing || s.m_bOffLine)
                return ChannelStep::Unanswered;
            if (d != 0)
                r[kRmDuplex] = DuplexText(d > 0 ? MemoryDuplex::Plus : MemoryDuplex::Minus);
        }
    }
    m_table.Rows()[std::size_t(row)] = std::move(r);
    return ChannelStep::Done;
}

ChannelStep CMemorySync::WriteRowToRadio(int row)
{
    CPanelState& s = m_radio.State();
    const RadioMemoryRow& r = m_table.Rows()[std::size_t(row)];
    const int channel = ReadChannelText(r[kRmChannel]);
    const std::int64_t vfoA = CellFrequency(r[kRmVfoA]), vfoB = CellFrequency(r[kRmVfoB]);
    auto inside = [&](std::int64_t f) { return f >= s.m_nLowerLimit && f <= s.m_nUpperLimit; };
    // Shared by both tune calls: an unknown mode text keeps the mode set last. With "CW" (3) for
    // VFO B and an empty mode for VFO A, both get 3; with neither known, 0 is sent.
    int mode = 0;
    SentFrames setup(m_radio);
    setup.Send(CIV_VFO, kCivVfoA, nullptr, false);
    auto tune = [&](int index, std::int64_t hz, const std::string& modeText, const std::string& filterText) {
        const PanelButton on = index == 0 ? PanelButton::VfoA : PanelButton::VfoB;
        const PanelButton off = index == 0 ? PanelButton::VfoB : PanelButton::VfoA;
        if (!inside(hz)) {
            s.SetState(on, false);
            return false;
        }
        setup.Send(CIV_VFO, index == 0 ? kCivVfoA : kCivVfoB, nullptr, true);
        s.SetState(off, false);
        s.SetState(on, true);
        FollowTunedVfo(s, index, hz);
        std::uint8_t bcd[5];
        // The first BCD byte travels in the place of the sub-command and the other four as data.
        if (FrequencyToBcd(hz, s.m_nLowerLimit, s.m_nUpperLimit, bcd) != 0)
            setup.Send(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        if (const int m = ReadModeText(modeText); m >= 0)
            mode = m;
        const std::uint8_t filter = CivFilterByte(EqualNoCase(filterText, "ON"), mode);
        setup.Send(CIV_SET_MODE, static_cast<std::uint8_t>(mode), &filter, false);
        return true;
    };
    const bool setB = tune(1, vfoB, r[kRmModeB], r[kRmFilterB]);
    const bool setA = tune(0, vfoA, r[kRmModeA], r[kRmFilterA]);
    const bool split = EqualNoCase(r[kRmSplit], "SPLIT");
    s.SetState(PanelButton::Split, split);
    setup.Send(CIV_SPLIT, split ? kCivSplitOn : kCivSplitOff, nullptr, false);
    // Needed even after tuning VFO A: when its frequency lies outside the limits, that call sends
    // nothing and VFO B may still be chosen.
    setup.Send(CIV_VFO, kCivVfoA, nullptr, true);
    s.SetState(PanelButton::VfoB, false);
    s.SetState(PanelButton::VfoA, true);
    if (s.m_bExtensions) {
        const RadioModel& model = RadioModelOf(s.m_nModel);
        if (model.duplex) {
            const MemoryDuplex duplex = ReadDuplexText(r[kRmDuplex]);
            const std::uint8_t sub = duplex == MemoryDuplex::Plus    ? kCivDuplexPlus
                                     : duplex == MemoryDuplex::Minus ? kCivDuplexMinus
                                                                     : kCivSimplex;
            setup.Send(CIV_SPLIT, sub, nullptr, false);
            s.m_bDupPlus = sub == kCivDuplexPlus ? 1 : 0;
            s.m_bDupMinus = sub == kCivDuplexMinus ? 1 : 0;
        }
        const std::uint8_t tone = EqualNoCase(r[kRmTone], "ON") ? 1 : 0;
        const std::uint8_t tsql = EqualNoCase(r[kRmTsql], "ON") ? 1 : 0;
        setup.Send(CIV_FUNCTION, model.tone.civCode, &tone, false);
        setup.Send(CIV_FUNCTION, model.toneSquelch.civCode, &tsql, false);
    }
    // The store command takes what the VFOs hold, so the answers to the setup are settled first. A
    // refused or unanswered frame stops the store, or the channel could keep a half-set memory.
    ChannelStep step = setup.Settle();
    if (step == ChannelStep::Unanswered)
        m_unwritten.unanswered = channel;
    // A row that sets no VFO would store what the VFO still holds.
    if (step == ChannelStep::Done && (setA || setB)) {
        const FrameOutcome written = SendWaited(m_radio, CIV_MEMORY_WRITE);
        step = !IsAnswer(written)                    ? ChannelStep::Unanswered
               : written == FrameOutcome::Refused ? ChannelStep::Refused
                                                  : ChannelStep::Done;
    }
    // Covers a refused setup as well as a refused store.
    if (step == ChannelStep::Refused)
        m_unwritten.refused.push_back(channel);
    return step;
}

bool CMemorySync::ClearRadioChannel(int channel)
{
    const std::uint8_t byte = ChannelByte(channel);
    SentFrames clear(m_radio);
    // The order matters: the clear command names no channel and acts on the one selected just
    // before it.
    clear.Send(CIV_MEMORY_MODE, 0, nullptr, true);
    clear.Send(kCmdSelectChannel, 0x00, &byte, false);
    clear.Send(CIV_MEMORY_CLEAR, 0, nullptr, false);
    // A refusal also gives true, since only a missing answer has to stop the run.
    return clear.Settle() != ChannelStep::Unanswered;
}

std::optional<TransferEnd> CMemorySync::Refusal() const
{
    const CPanelState& s = m_radio.State();
    if (s.m_bOffLine)
        return TransferEnd::Refused;
    if (MemoryTransferGuard::Busy(s))
        return TransferEnd::Busy;
    return std::nullopt;
}

TransferEnd CMemorySync::Synchronize(int action, bool deleteFromRadio, bool deleteFromList)
{
    // Reset before the refusal test, so that a run that cannot start does not show the failures of
    // the one before.
    m_unwritten = {};
    m_strWriteError.clear();
    if (const auto refusal = Refusal())
        return *refusal;
    TransferEnd end = TransferEnd::Busy;
    {
        TransferScope scope(m_radio, m_snapshots);
        // Leaving here skips WriteTable, so a table from an earlier run is not written to the
        // file.
        if (!scope.Acquired())
            return end;
        LoadTable();
        m_radio.OpenProgress(m_strCaption, m_radio.Text(kStrMem), m_nFirst, m_nLast, true);
        end = RunChannels(action, deleteFromRadio, deleteFromList);
    }
    // The file after the restore: a close of the program held back during the
    // run may come in the restore's waits, and its save of the radio memory
    // window's list must not stand over the run's.
    if (end != TransferEnd::NoAnswer)
        WriteTable(&m_strWriteError);
    return end;
}

TransferEnd CMemorySync::RunChannels(int action, bool deleteFromRadio, bool deleteFromList)
{
    CPanelState& s = m_radio.State();
    TransferEnd end = TransferEnd::Done;
    // The step before left VFO A chosen and answered: the next channel need not choose it.
    bool vfoAChosen = false;
    for (int n = m_nFirst; n <= m_nLast; ++n) {
        if (s.m_bClosing || m_radio.CloseRequested()) {
            end = TransferEnd::Closing;
            break;
        }
        m_radio.SetProgressPos(n);
        // When the operator answers no, the run goes on with this channel.
        if (m_radio.IsProgressAborted() && m_radio.AskYesNo(kStrAbortReading)) {
            end = TransferEnd::Aborted;
            break;
        }
        s.m_bRxError = 0;
        ChannelStep step = RecallChannel(m_radio, n, vfoAChosen);
        if (step == ChannelStep::Unanswered) {
            // Of the endings, NoAnswer is the one that keeps Synchronize from writing the file.
            end = UnansweredEnd(m_radio);
            break;
        }
        vfoAChosen = true;
        // A repeat passes the close and abort checks at the top of the loop again, so a channel
        // whose data stay unusable cannot hold the run for good.
        if (step == ChannelStep::Again) {
            --n;   // the channel again
            continue;
        }
        const int row = FindRowOfChannel(n);
        // A channel the radio would not choose is left as it is, row and channel.
        if (step == ChannelStep::NotChosen || row < 0)
            continue;
        // Stays 0 when the recall ended in a step other than Done, and 0 makes SyncDecision treat
        // the channel as blank.
        std::int64_t radioFrequency = 0;
        if (step == ChannelStep::Done) {
            bool answered = true;
            radioFrequency = ReadFrequency(m_radio, answered);
            if (!answered) {
                end = UnansweredEnd(m_radio);
                break;
            }
        }
        const bool rowBlank = RadioMemoryList::IsBlank(m_table.Rows()[std::size_t(row)], s.m_nLowerLimit);
        switch (SyncDecision(radioFrequency == 0, rowBlank, action, deleteFromRadio, deleteFromList)) {
        case SyncStep::Drop: DropRow(row); break;
        case SyncStep::WriteRow:
            // A refused write does not end the run, but the next channel then chooses VFO A anew,
            // as the refused frame may have been the one that chose it.
            step = WriteRowToRadio(row);
            // Its setting up chose VFO B and then VFO A again.
            vfoAChosen = step == ChannelStep::Done;
            break;
        case SyncStep::ClearRadio: step = ClearRadioChannel(n) ? ChannelStep::Done : ChannelStep::Unanswered; break;
        case SyncStep::ReadChannel: step = ReadChannelIntoRow(row, n, radioFrequency); break;
        case SyncStep::Nothing: break;
        }
        if (step == ChannelStep::Unanswered) {
            end = UnansweredEnd(m_radio);
            break;
        }
        if (step == ChannelStep::Again)
            --n;   // the channel again
    }
    return end;
}

} // namespace talvoro
