/*
 * Moves channels between the program and the radio one frame at a time and judges each step by
 * what became of its frames. TransferScope brackets a whole transfer. Inside it, RecallChannel
 * copies a channel into the VFOs, and ReadFrequency, ReadMode and ReadVfoB take the replies from
 * the shared CPanelState, where the radio's answers show. SentFrames notes the serial of each
 * queued frame, so that Settle can later ask for their outcomes. A step that goes unanswered is
 * handed back to the caller.
 */
#include "memories/MemoryTransfer.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "memories/VfoSnapshot.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"

#include <algorithm>
#include <utility>

namespace talvoro {

// The mark is tested in the initialiser, before the body sets it. A second guard built while the
// first lives finds it at 1, gets m_acquired false and changes nothing.
MemoryTransferGuard::MemoryTransferGuard(CPanelState& state)
    : m_state(state), m_acquired(state.m_bMemoryTransfer == 0)
{
    if (m_acquired)
        m_state.m_bMemoryTransfer = 1;
}

MemoryTransferGuard::~MemoryTransferGuard()
{
    // Only the guard that set the mark clears it; otherwise a refused guard going out of scope
    // would free the mark under the transfer still running.
    if (m_acquired)
        m_state.m_bMemoryTransfer = 0;
}

bool MemoryTransferGuard::Busy(const CPanelState& state)
{
    return state.m_bMemoryTransfer != 0;
}

void KeyedTransmitter::Key(int ms, std::function<void()> atEnd)
{
    // m_nStretch holds one number, so an earlier stretch is ended before a new one overwrites it.
    Release();
    m_nStretch = m_radio.KeyFor(ms, std::move(atEnd));
}

void KeyedTransmitter::Release()
{
    if (m_nStretch == 0)
        return;
    // The number is set to 0 before the call goes out, so a later Release, such as the
    // destructor's, finds nothing to end.
    m_radio.EndKeyedStretch(std::exchange(m_nStretch, 0));
}

TransferEnd UnansweredEnd(MemoryRadio& radio)
{
    return radio.State().m_bClosing || radio.CloseRequested() ? TransferEnd::Closing : TransferEnd::NoAnswer;
}

TransferScope::TransferScope(MemoryRadio& radio, CVfoSnapshots& snapshots)
    : m_radio(radio), m_snapshots(snapshots), m_guard(radio.State())
{
    if (!m_guard.Acquired())
        return;
    m_snapshots.SaveVfoSnapshot(m_radio);
    m_radio.EnablePolling(false);
}

TransferScope::~TransferScope()
{
    // The mark is still held throughout this body, because m_guard is a member and is destroyed
    // after it. No other transfer can start until the VFOs are back.
    if (!m_guard.Acquired())
        return;
    m_radio.CloseProgress();
    m_snapshots.RestoreVfoSnapshot(m_radio);
    m_radio.EnablePolling(true);
}

bool IsAnswer(FrameOutcome outcome)
{
    return outcome == FrameOutcome::Answered || outcome == FrameOutcome::Refused;
}

FrameOutcome SendWaited(MemoryRadio& radio, std::uint8_t command, std::uint8_t sub, const std::uint8_t* data)
{
    // The temporary SentFrames lives for this call alone: its notes go with it, and only the
    // outcome is kept.
    return SentFrames(radio).Send(command, sub, data, true);
}

FrameOutcome SentFrames::Send(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    // The serial before the call shows whether a frame was queued: with 7 before and 8 after,
    // frame 8 is noted; with 7 both times, nothing was queued and the step counts as lost.
    const std::uint64_t before = m_radio.LastSerial();
    const bool sent = m_radio.SendCommand(command, sub, data, wait);
    const std::uint64_t serial = Note(before, sent);
    // A wait a close of the program cut short answers nothing.
    if (wait && m_radio.CloseRequested()) {
        m_bLost = true;
        return FrameOutcome::Dropped;
    }
    if (serial != 0)
        return m_radio.Outcome(serial);
    if (m_radio.LastSerial() != 0)
        return FrameOutcome::Dropped;   // never queued
    // A radio that cannot tell its frames apart: the sender's word.
    return !sent ? FrameOutcome::GivenUp : wait ? FrameOutcome::Answered : FrameOutcome::Pending;
}

void SentFrames::SetDuplexOffset(int kHz)
{
    // The call gives no result, so the serials alone tell whether a frame went out. An unchanged
    // serial is not counted as a loss here, unlike in Send.
    const std::uint64_t before = m_radio.LastSerial();
    m_radio.SetDuplexOffset(kHz);
    if (m_radio.LastSerial() != before)
        Note(before, true);
}

std::uint64_t SentFrames::Note(std::uint64_t before, bool sent)
{
    const std::uint64_t serial = m_radio.LastSerial();
    if (serial == 0) {
        m_bLost |= !sent;   // a radio that cannot tell its frames apart: the sender's word
        return 0;
    }
    if (serial == before) {
        m_bLost = true;     // never queued: no link, a full line, or off line
        return 0;
    }
    m_serials.push_back(serial);
    return serial;
}

ChannelStep SentFrames::Settle()
{
    const auto pending = [this](std::uint64_t serial) { return m_radio.Outcome(serial) == FrameOutcome::Pending; };
    // The wait is skipped when a loss already decides the result or when no frame is pending.
    if (!m_bLost && std::any_of(m_serials.begin(), m_serials.end(), pending))
        m_radio.WaitEngineIdle();
    if (m_bLost || m_radio.CloseRequested())
        return ChannelStep::Unanswered;
    bool refused = false;
    // Outcomes are asked again after the wait, and a missing answer outweighs a refusal: Refused
    // then GivenUp gives Unanswered, Answered then Refused gives Refused. With no frames noted the
    // result is Done.
    for (const std::uint64_t serial : m_serials) {
        const FrameOutcome outcome = m_radio.Outcome(serial);
        if (!IsAnswer(outcome))
            return ChannelStep::Unanswered;
        refused |= outcome == FrameOutcome::Refused;
    }
    return refused ? ChannelStep::Refused : ChannelStep::Done;
}

ChannelStep RecallChannel(MemoryRadio& radio, int channel, bool vfoAChosen)
{
    const std::uint8_t byte = ChannelByte(channel);
    if (!vfoAChosen && !IsAnswer(SendWaited(radio, CIV_VFO, kCivVfoA)))
        return ChannelStep::Unanswered;
    SentFrames memoryMode(radio);
    memoryMode.Send(CIV_MEMORY_MODE, 0, nullptr, false);
    const FrameOutcome chosen = SendWaited(radio, kCmdSelectChannel, 0x00, &byte);
    // The memory mode frame was not waited for, so it is settled here, after the channel's choice.
    // Its refusal does not stop the recall; only a missing answer does.
    if (!IsAnswer(chosen) || memoryMode.Settle() == ChannelStep::Unanswered)
        return ChannelStep::Unanswered;
    if (chosen == FrameOutcome::Refused)
        return ChannelStep::NotChosen;
    const FrameOutcome copied = SendWaited(radio, CIV_MEMORY_TO_VFO);
    if (!IsAnswer(copied))
        return ChannelStep::Unanswered;
    if (copied == FrameOutcome::Refused)
        return ChannelStep::Blank;
    return radio.State().m_bRxError ? ChannelStep::Again : ChannelStep::Done;
}

std::int64_t ReadFrequency(MemoryRadio& radio, bool& answered)
{
    CPanelState& s = radio.State();
    // With the display at 0 first, a result of 0 means that no frequency was shown, not that an
    // old one was left standing.
    s.ShowFrequency(0);
    // The send stands left of the &&, so both reads go out even when answered is already false,
    // and an earlier failure is never overwritten.
    answered = IsAnswer(SendWaited(radio, CIV_READ_FREQ)) && answered;
    answered = IsAnswer(SendWaited(radio, CIV_READ_FREQ)) && answered;
    return s.GetFrequency();
}

void ReadMode(MemoryRadio& radio, bool& answered)
{
    answered = IsAnswer(SendWaited(radio, CIV_READ_MODE)) && answered;
    answered = IsAnswer(SendWaited(radio, CIV_READ_MODE)) && answered;
}

ChannelStep ReadVfoB(MemoryRadio& radio, ReadVfo& b)
{
    const CPanelState& s = radio.State();
    b = ReadVfo{};
    if (!IsAnswer(SendWaited(radio, CIV_VFO, kCivVfoB)))
        return ChannelStep::Unanswered;
    bool answered = true;
    b.hz = ReadFrequency(radio, answered);
    if (b.hz != 0) {
        ReadMode(radio, answered);
        b.modeText = s.m_strModeText;
        b.narrow = s.GetState(PanelButton::Filter);
    }
    // VFO A is selected again even when a read failed, since the next RecallChannel may rely on it
    // being in use.
    answered = IsAnswer(SendWaited(radio, CIV_VFO, kCivVfoA)) && answered;
    if (!answered)
        return ChannelStep::Unanswered;
    return s.m_bRxError ? ChannelStep::Again : ChannelStep::Done;
}

std::int64_t MeasureDuplex(MemoryRadio& radio, std::int64_t rxHz, bool& aborted)
{
    CPanelState& s = radio.State();
    aborted = false;
    radio.SendCommand(CIV_READ_FREQ, 0, nullptr, true);
    radio.SendCommand(CIV_READ_FREQ, 0, nullptr, true);
    // Set when the keyed second ends by the switch's timer, with what the
    // display showed then.
    bool timeUp = false;
    // These locals stand outside the inner block because the timer's callback writes to them by
    // reference; the transmitter is released before they go.
    bool seenAtEnd = false;
    std::int64_t hzAtEnd = 0;
    // Waits for a new frequency on the display; false when a close was asked
    // or, while keyed, the keyed second ran out.
    auto waitForFrequency = [&](bool keyed) {
        for (int i = 0; i < kMeasureWaits; ++i) {
            if (!radio.WaitWithMessages(kMeasureWaitMs)) {
                aborted = true;
                return false;
            }
            // Tested after the wait and again after the read, as the time can run out in either.
            // From then on the radio receives, and a frequency shown is no longer the transmit
            // one.
            if (keyed && timeUp)
                return false;
            radio.SendCommand(CIV_READ_FREQ, 0, nullptr, true);
            if (keyed && timeUp)
                return false;
            if (s.m_bFrequencyTyped)
                return true;
        }
        return false;
    };
    std::int64_t txHz = 0;
    {
        KeyedTransmitter transmitter(radio);
        // Cleared before keying, so that a frequency from the two reads above is not taken for the
        // transmit one.
        s.m_bFrequencyTyped = 0;
        transmitter.Key(kMeasureWaits * kMeasureWaitMs, [&] {
            timeUp = true;
            seenAtEnd = s.m_bFrequencyTyped != 0;
            hzAtEnd = s.GetFrequency();
        });
        if (waitForFrequency(true))
            txHz = s.GetFrequency();
        else if (timeUp && seenAtEnd)
            txHz = hzAtEnd;
    }
    if (aborted)
        return 0;
    s.m_bFrequencyTyped = 0;
    // A close asked during this wait also sets aborted, so the caller must look at it whatever
    // value is returned.
    waitForFrequency(false);
    if (txHz < s.m_nLowerLimit || txHz > s.m_nUpperLimit)
        return 0;
    // Transmit minus receive: 51 310 000 against 51 810 000 gives -500 000, a minus duplex.
    const std::int64_t d = txHz - rxHz;
    return d != 0 && d >= -kMaxMeasuredDuplex && d <= kMaxMeasuredDuplex ? d : 0;
}

std::uint8_t ChannelByte(int channel)
{
    std::uint8_t bcd[2];
    // The range is tested first, so bcd is read only after ChannelToBcd has filled it.
    return channel >= 1 && channel <= 99 && ChannelToBcd(channel, bcd) ? bcd[1] : 0;
}

void FollowTunedVfo(CPanelState& state, int index, std::int64_t hz)
{
    // The old frequency goes to the other box before ShowFrequency replaces it. With no VFO known
    // yet (-1), the same VFO, or nothing shown, the box stays as it is.
    if (state.m_nVfo != -1 && state.m_nVfo != index && state.HasFrequency()) {
        state.m_editOtherVfo.value = state.GetFrequency();
        state.m_editOtherVfo.text.clear();
        state.m_editOtherVfo.empty = false;
        state.Changed(IDC_OTHER_VFO);
    }
    state.m_nVfo = index;
    state.ShowFrequency(hz);
}

} // namespace talvoro
