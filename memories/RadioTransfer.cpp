/*
 * Copies memory channels from the radio into records and from records into the radio. Both loops
 * first take a transfer scope, returning Busy without it, then open the progress window and check
 * before each channel whether to stop. Reading recalls a channel, gathers its values largely
 * through the panel state and hands over a record only when it is complete. Writing selects a
 * channel, lets the caller's function send the settings, and sends the write command only once
 * those frames have settled. An early end does not undo the channels already handled.
 */
#include "memories/RadioTransfer.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "memories/MemoryTransfer.h"
#include "memories/VfoSnapshot.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>

namespace talvoro {

namespace {

constexpr std::string_view kMemPrefix = "Mem.";

// The Abort button pressed and the question answered Yes, or a close asked.
std::optional<TransferEnd> Interrupted(MemoryRadio& radio, int position, unsigned question)
{
    radio.SetProgressPos(position);
    // Closing is tested first, so a close ends the transfer without a question. An abort answered
    // No falls through, and the transfer goes on.
    if (radio.State().m_bClosing || radio.CloseRequested())
        return TransferEnd::Closing;
    if (radio.IsProgressAborted() && radio.AskYesNo(question))
        return TransferEnd::Aborted;
    return std::nullopt;
}

// The attenuator, the function switches and the duplex offset read into the
// panel, each waited; false when one went unanswered (the panel then still
// shows what an earlier channel left).
bool ReadFunctionSwitches(MemoryRadio& radio)
{
    const std::uint8_t read = kCmdRead;
    bool answered = IsAnswer(SendWaited(radio, CIV_ATTENUATOR, kCmdRead));
    for (const VfoSwitch& sw : VfoSwitches(RadioModelOf(radio.State().m_nModel)))
        answered = IsAnswer(SendWaited(radio, CIV_FUNCTION, sw.sub, &read)) && answered;
    return IsAnswer(SendWaited(radio, CIV_READ_OFFSET)) && answered;
}

std::string FrequencyCell(std::int64_t hz)
{
    // A negative value would become a huge number in the unsigned cast, so it is shown as 0.
    return FrequencyText(static_cast<std::uint64_t>(hz < 0 ? 0 : hz));
}

} // namespace

// Takes at most two digits after the prefix and one optional blank: "Mem. 07" and "mem.7" give 7,
// "Mem. 123" gives 12, and "Mem. 00" or a second blank gives 0, meaning no channel.
int ChannelOfMemoryName(std::string_view description)
{
    if (!StartsWithNoCase(description, kMemPrefix))
        return 0;
    std::string_view rest = description.substr(kMemPrefix.size());
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    rest = rest.substr(0, 2);
    int n = 0;
    for (std::size_t i = 0; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        n = n * 10 + (rest[i] - '0');
    return n >= 1 && n <= 99 ? n : 0;
}

void StoreMemory(std::vector<MemoryRecord>& records, const MemoryRecord& record)
{
    // The description is the key: a record of that name is replaced where it stands, so reading
    // the radio again updates the list instead of adding duplicates.
    const int found = FindMemory(records, record[kMemDescription]);
    if (found >= 0)
        records[std::size_t(found)] = record;
    else
        records.push_back(record);
}

TransferEnd ReadChannelsFromRadio(MemoryRadio& radio, CVfoSnapshots& snapshots, const ReadRange& range,
                                  const std::string& caption, const std::function<void(const MemoryRecord&)>& store)
{
    CPanelState& s = radio.State();
    TransferScope scope(radio, snapshots);
    // Checked before any progress window or frame, so a refused transfer leaves the one in
    // progress undisturbed.
    if (!scope.Acquired())
        return TransferEnd::Busy;
    radio.OpenProgress(caption, radio.Text(kStrMem), range.first, range.last, true);
    s.ShowFrequency(0);
    // Each channel's reading ends with VFO A chosen again: the next one need not choose it.
    bool vfoAChosen = false;
    for (int n = range.first; n <= range.last; ++n) {
        MemoryRecord r{};
        // The panel state outlives a channel and the record is filled from it, so the flags are
        // cleared before each recall.
        radio.ClearFunctionStateFlags();
        s.m_bRxError = 0;
        // A channel to be repeated passes here again as well, so the operator can still stop a
        // reading that keeps returning to the same channel.
        if (auto end = Interrupted(radio, n, kStrAbortReading))
            return *end;
        const ChannelStep recall = RecallChannel(radio, n, vfoAChosen);
        if (recall == ChannelStep::Unanswered)
            return UnansweredEnd(radio);
        // Set for every answered recall, a blank or repeated channel included, not only after a
        // complete reading.
        vfoAChosen = true;
        if (recall == ChannelStep::Again) {
            --n;   // the channel again
            continue;
        }
        if (recall != ChannelStep::Done)
            continue;   // blank, or not chosen: nothing to store
        bool answered = true;
        const std::int64_t f = ReadFrequency(radio, answered);
        if (!answered)
            return UnansweredEnd(radio);
        // A frequency of 0 counts as an empty channel: no record is stored.
        if (f == 0)
            continue;
        // Has to come before the filter and mode cells below, which take their values from the
        // panel state. A missing answer is caught further down, before the record is stored.
        ReadMode(radio, answered);
        r[kMemVfoA] = FrequencyCell(f);
        r[kMemFilterA] = SwitchText(s.GetState(PanelButton::Filter));
        r[kMemModeA] = s.m_strModeText;
        r[kMemActiveVfo] = ActiveVfoText(false);
        MemoryDuplex duplex = MemoryDuplex::None;
        std::int64_t offset = 0;
        MemoryAttPre attPre = MemoryAttPre::Off;
        bool agc = false, nb = false, tone = false, tsql = false, vox = false, bkin = false, comp = false;
        if (s.m_bExtensions) {
            // The read stands first so that it runs even if the mode went unanswered.
            answered = ReadFunctionSwitches(radio) && answered;
            // The direction comes from the caller's range, not from the radio; plus wins if both
            // are set.
            duplex = range.dupPlus ? MemoryDuplex::Plus : range.dupMinus ? MemoryDuplex::Minus : MemoryDuplex::None;
            attPre = s.GetState(PanelButton::Pre)   ? MemoryAttPre::Pre
                     : s.GetState(PanelButton::Att) ? MemoryAttPre::Att
                                                    : MemoryAttPre::Off;
            agc = s.GetState(PanelButton::Agc);
            nb = s.GetState(PanelButton::Nb);
            tone = s.GetState(PanelButton::Tone);
            tsql = s.GetState(PanelButton::Tsql);
            vox = s.GetState(PanelButton::Vox);
            bkin = s.GetState(PanelButton::BkIn);
            comp = s.GetState(PanelButton::Comp);
            offset = s.m_editOffset.GetValue();
        }
        if (!answered)
            return UnansweredEnd(radio);
        ReadVfo b;
        const ChannelStep readB = ReadVfoB(radio, b);
        if (readB == ChannelStep::Unanswered)
            return UnansweredEnd(radio);
        if (readB == ChannelStep::Again) {
            --n;   // the channel again
            continue;
        }
        // A second VFO on the first's frequency is no split: VFO-B "0".
        const bool split = b.hz != 0 && b.hz != f;
        r[kMemVfoB] = split ? FrequencyCell(b.hz) : "0";
        r[kMemFilterB] = SwitchText(split && b.narrow);
        r[kMemModeB] = split ? b.modeText : std::string(ModeText(0));
        r[kMemSplit] = SplitText(split);
        // ChannelOfMemoryName finds the number in this name when the record is written back, which
        // needs the text before it to read "Mem.", in upper or lower case.
        r[kMemDescription] = fmt::format("{} {:02d}", radio.Text(kStrMem), n);
        // Measuring keys the radio, so it is done only with the caller's consent in usePtt, and
        // only for an FM channel without split.
        if (!split && EqualNoCase(r[kMemModeA], "FM") && range.usePtt) {
            bool closing = false;
            const std::int64_t d = MeasureDuplex(radio, f, closing);
            if (closing)
                return TransferEnd::Closing;
            if (s.m_bOffLine)
                return TransferEnd::NoAnswer;   // the link lost while keyed: nothing measured
            // A measured shift overrides the range's direction and the panel's offset: -600000 Hz
            // gives Minus and 600. A shift of 0 leaves both as they were.
            if (d != 0) {
                duplex = d < 0 ? MemoryDuplex::Minus : MemoryDuplex::Plus;
                offset = std::llabs(d) / 1000;
            }
        }
        r[kMemDuplex] = DuplexText(duplex);
        // The offset is written without its sign; the direction is held by the duplex cell alone.
        r[kMemOffset] = offset == 0 ? OffsetText(0) : OffsetText(static_cast<std::uint64_t>(std::llabs(offset)));
        r[kMemAttPre] = AttPreText(attPre);
        r[kMemAgc] = SwitchText(agc);
        r[kMemNb] = SwitchText(nb);
        r[kMemTone] = SwitchText(tone);
        r[kMemTsql] = SwitchText(tsql);
        r[kMemVox] = SwitchText(vox);
        r[kMemBkin] = SwitchText(bkin);
        r[kMemComp] = SwitchText(comp);
        r[kMemToneValue] = ToneText(0);
        // What was read while a close was asked is not trusted.
        if (radio.CloseRequested())
            return TransferEnd::Closing;
        // Called last, so the caller never receives a half-read channel, and what it has stored
        // stays when a later channel ends the transfer.
        store(r);
    }
    return TransferEnd::Done;
}

TransferEnd WriteChannelsToRadio(MemoryRadio& radio, CVfoSnapshots& snapshots, const std::vector<MemoryRecord>& records,
                                 const std::string& caption, const std::function<bool(int, SentFrames&)>& apply,
                                 UnwrittenChannels& unwritten, const std::function<void(int)>& focus)
{
    // Emptied before the scope is tried, so even a Busy result leaves no channels from an earlier
    // transfer in it.
    unwritten = {};
    TransferScope scope(radio, snapshots);
    if (!scope.Acquired())
        return TransferEnd::Busy;
    const int count = static_cast<int>(records.size());
    radio.OpenProgress(caption, radio.Text(kStrMem), 1, count, true);
    radio.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    radio.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    for (int i = 0; i < count; ++i) {
        if (auto end = Interrupted(radio, i + 1, kStrAbortWriting))
            return *end;
        // Receives the record's index, not its channel, and is called even for a record that is
        // then skipped.
        if (focus)
            focus(i);
        const int n = ChannelOfMemoryName(records[std::size_t(i)][kMemDescription]);
        if (n == 0)
            continue;
        const std::uint8_t byte = ChannelByte(n);
        SentFrames setup(radio);
        // The selection is sent through setup so that its refusal counts too; otherwise the write
        // could land in the channel selected before.
        setup.Send(kCmdSelectChannel, 0x00, &byte, false);
        // A memory its checks refuse leaves the channel as it was.
        if (!apply(i, setup))
            continue;
        // Here continue goes on with the next record, while break only leaves the switch and leads
        // to the write. Any result other than Done or Refused ends the transfer with this channel
        // noted as unanswered.
        switch (setup.Settle()) {
        case ChannelStep::Done: break;
        case ChannelStep::Refused: unwritten.refused.push_back(n); continue;
        default: unwritten.unanswered = n; return UnansweredEnd(radio);
        }
        const FrameOutcome written = SendWaited(radio, CIV_MEMORY_WRITE);
        // A refusal is also an answer: it is noted below and the loop goes on, whereas silence
        // ends the transfer.
        if (!IsAnswer(written))
            return UnansweredEnd(radio);
        if (written == FrameOutcome::Refused)
            unwritten.refused.push_back(n);
    }
    return TransferEnd::Done;
}

} // namespace talvoro
