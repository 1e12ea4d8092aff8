#include "memories/MemoryTransfer.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"

#include <utility>

namespace talvoro {

MemoryTransferGuard::MemoryTransferGuard(CPanelState& state)
    : m_state(state), m_acquired(state.m_bMemoryTransfer == 0)
{
    if (m_acquired)
        m_state.m_bMemoryTransfer = 1;
}

MemoryTransferGuard::~MemoryTransferGuard()
{
    if (m_acquired)
        m_state.m_bMemoryTransfer = 0;
}

bool MemoryTransferGuard::Busy(const CPanelState& state)
{
    return state.m_bMemoryTransfer != 0;
}

void KeyedTransmitter::Key(int ms, std::function<void()> atEnd)
{
    Release();
    m_nStretch = m_radio.KeyFor(ms, std::move(atEnd));
}

void KeyedTransmitter::Release()
{
    if (m_nStretch == 0)
        return;
    m_radio.EndKeyedStretch(std::exchange(m_nStretch, 0));
}

ChannelStep RecallChannel(MemoryRadio& radio, int channel)
{
    const std::uint8_t byte = ChannelByte(channel);
    if (!radio.SendCommand(CIV_VFO, kCivVfoA, nullptr, true))
        return ChannelStep::Unanswered;
    radio.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    if (!radio.SendCommand(kCmdSelectChannel, 0x00, &byte, true))
        return ChannelStep::Unanswered;
    if (radio.LastCommandRefused())
        return ChannelStep::NotChosen;
    if (!radio.SendCommand(CIV_MEMORY_TO_VFO, 0, nullptr, true))
        return ChannelStep::Unanswered;
    if (radio.LastCommandRefused())
        return ChannelStep::Blank;
    return radio.State().m_bRxError ? ChannelStep::Again : ChannelStep::Done;
}

std::int64_t ReadFrequency(MemoryRadio& radio, bool& answered)
{
    CPanelState& s = radio.State();
    s.ShowFrequency(0);
    answered = radio.SendCommand(CIV_READ_FREQ, 0, nullptr, true) && answered;
    answered = radio.SendCommand(CIV_READ_FREQ, 0, nullptr, true) && answered;
    return s.GetFrequency();
}

void ReadMode(MemoryRadio& radio, bool& answered)
{
    answered = radio.SendCommand(CIV_READ_MODE, 0, nullptr, true) && answered;
    answered = radio.SendCommand(CIV_READ_MODE, 0, nullptr, true) && answered;
}

ChannelStep ReadVfoB(MemoryRadio& radio, ReadVfo& b)
{
    const CPanelState& s = radio.State();
    b = ReadVfo{};
    if (!radio.SendCommand(CIV_VFO, kCivVfoB, nullptr, true))
        return ChannelStep::Unanswered;
    bool answered = true;
    b.hz = ReadFrequency(radio, answered);
    if (b.hz != 0) {
        ReadMode(radio, answered);
        b.modeText = s.m_strModeText;
        b.narrow = s.GetState(PanelButton::Filter);
    }
    answered = radio.SendCommand(CIV_VFO, kCivVfoA, nullptr, true) && answered;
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
    waitForFrequency(false);
    if (txHz < s.m_nLowerLimit || txHz > s.m_nUpperLimit)
        return 0;
    const std::int64_t d = txHz - rxHz;
    return d != 0 && d >= -kMaxMeasuredDuplex && d <= kMaxMeasuredDuplex ? d : 0;
}

std::uint8_t ChannelByte(int channel)
{
    std::uint8_t bcd[2];
    return channel >= 1 && channel <= 99 && ChannelToBcd(channel, bcd) ? bcd[1] : 0;
}

void FollowTunedVfo(CPanelState& state, int index, std::int64_t hz)
{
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
