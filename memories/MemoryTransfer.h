#pragma once
// The pieces every transfer between the program and the radio's channels
// shares: the one guard that lets a single transfer run at a time, the VFOs
// saved and restored around it, the frames judged by what the engine made of
// them, the reading of a channel, the transmitter keyed for a duplex
// measurement (released on every way out), the measurement itself, and the
// channel byte.

#include "link/GestCommand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvoro {

class CPanelState;
class CVfoSnapshots;
class MemoryRadio;

// How a transfer ended.
enum class TransferEnd {
    Done,
    Aborted,     // the operator's Yes to the abort question
    Closing,     // a close of the program was asked meanwhile
    NoAnswer,    // the radio stopped answering
    Busy,        // another transfer holds the mark: nothing done
    Refused,     // the link is off line: nothing done
};
// A transfer stopped by a frame left unanswered: Closing when a close of the
// program cut its wait short, else NoAnswer.
TransferEnd UnansweredEnd(MemoryRadio& radio);

// Holds the panel's transfer mark for its life when it was free; while a
// read, write, synchronisation or snapshot runs, other memory operations,
// remote memory codes and a schedule's retuning are refused.
class MemoryTransferGuard {
public:
    explicit MemoryTransferGuard(CPanelState& state);
    ~MemoryTransferGuard();
    MemoryTransferGuard(const MemoryTransferGuard&) = delete;
    MemoryTransferGuard& operator=(const MemoryTransferGuard&) = delete;

    // False when another transfer holds the mark: do nothing.
    bool Acquired() const { return m_acquired; }
    static bool Busy(const CPanelState& state);

private:
    CPanelState& m_state;
    bool m_acquired;
};

// The transmitter keyed for at most ms: released at its time by the transmit
// switch's timer (atEnd runs first), by Release, or when this goes.
class KeyedTransmitter {
public:
    explicit KeyedTransmitter(MemoryRadio& radio) : m_radio(radio) {}
    ~KeyedTransmitter() { Release(); }
    KeyedTransmitter(const KeyedTransmitter&) = delete;
    KeyedTransmitter& operator=(const KeyedTransmitter&) = delete;

    void Key(int ms, std::function<void()> atEnd);
    void Release();

private:
    MemoryRadio& m_radio;
    int m_nStretch = 0;
};

// The transfer mark held, the VFOs saved (SaveVfoSnapshot) and polling off
// for its life when the mark was free; at its end, whatever way the transfer
// ends, the progress window closes, the VFOs are restored and polling is on.
class TransferScope {
public:
    TransferScope(MemoryRadio& radio, CVfoSnapshots& snapshots);
    ~TransferScope();
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;
    bool Acquired() const { return m_guard.Acquired(); }

private:
    MemoryRadio& m_radio;
    CVfoSnapshots& m_snapshots;
    MemoryTransferGuard m_guard;
};

// How a step of a transfer on a channel went.
enum class ChannelStep {
    Done,
    Blank,        // the radio holds nothing there: it refused to copy it into the VFOs
    NotChosen,    // the radio refused to choose the channel: its VFOs tell nothing of it
    Refused,      // the radio refused a frame that set it up for the channel's write: not written
    Again,        // unusable data came meanwhile (the blank-reply mark): read the channel anew
    Unanswered,   // a frame went unanswered (given up, dropped, or cut short by a close)
};

// Whether the radio answered a frame: its data, FB or FA.
bool IsAnswer(FrameOutcome outcome);

// A waited command, judged by what the engine made of its frame, not by the
// wait's bound: Answered or Refused when the radio answered it; anything else
// (given up, still pending, dropped, never queued, or a wait a close of the
// program cut short) is no answer.
FrameOutcome SendWaited(MemoryRadio& radio, std::uint8_t command, std::uint8_t sub = 0,
                        const std::uint8_t* data = nullptr);

// The frames of one step (the setting up of a channel's memory write: the
// channel's choice, both VFOs, split, duplex, switches), each noted as it is
// queued. The write goes out only once Settle says the radio acknowledged
// every one.
class SentFrames {
public:
    explicit SentFrames(MemoryRadio& radio) : m_radio(radio) {}
    // The frame queued (and, with wait, waited for) and noted; its outcome so far.
    FrameOutcome Send(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait);
    // The duplex offset (0D), noted when one is sent.
    void SetDuplexOffset(int kHz);
    // Waits until the engine is done with the frames noted: Done when the radio
    // acknowledged every one, Refused when it refused one and answered the
    // rest, Unanswered otherwise.
    ChannelStep Settle();

private:
    // Notes the frame SendCommand queued since before (sent: its word); its
    // serial, 0 when none was queued or the radio cannot tell.
    std::uint64_t Note(std::uint64_t before, bool sent);

    MemoryRadio& m_radio;
    std::vector<std::uint64_t> m_serials;
    bool m_bLost = false;   // a frame found no way to the radio, or its wait was cut short
};

// The channels a write of memories left as they were: those whose setting up
// the radio refused, and the one whose setting up went unanswered, which
// stopped the transfer (0 none).
struct UnwrittenChannels {
    std::vector<int> refused;
    int unanswered = 0;
};

// Chooses the channel and copies it into the VFOs with VFO A in use, so that
// VFO A takes the channel's first VFO and VFO B its second: 07 00, 08,
// 08 00 nn, 0A. vfoAChosen: the step before left VFO A chosen and answered (the
// reading of the channel before ended on it), so its 07 00 is not sent again.
ChannelStep RecallChannel(MemoryRadio& radio, int channel, bool vfoAChosen = false);

// The frequency shown after reading it twice, the display set to 0 first;
// answered is cleared when a read went unanswered.
std::int64_t ReadFrequency(MemoryRadio& radio, bool& answered);
// The mode read twice.
void ReadMode(MemoryRadio& radio, bool& answered);

// One VFO as the panel showed it once read.
struct ReadVfo {
    std::int64_t hz = 0;
    std::string modeText;   // empty when it holds no frequency
    bool narrow = false;
};

// VFO B of the channel recalled, VFO A in use: selects VFO B (07 01), reads
// its frequency and, when it holds one, its mode, then selects VFO A again
// (07 00). Choosing a VFO twice does what once does (exchanging them twice
// undoes it), so a frame sent again because its answer was lost changes
// nothing.
ChannelStep ReadVfoB(MemoryRadio& radio, ReadVfo& b);

// Greatest duplex offset a measurement accepts, in Hz.
inline constexpr std::int64_t kMaxMeasuredDuplex = 9'999'000;
// One wait of the measurement and how many of them.
inline constexpr int kMeasureWaitMs = 250;
inline constexpr int kMeasureWaits = 4;

// Measures the duplex of the channel on the VFO, received on rxHz: reads the
// frequency twice, keys the transmitter for at most one second (four waits),
// reads what the radio shows while transmitting, releases it and waits for the
// receive frequency to come back. A transmit frequency not shown by the end of
// the keyed second counts as none, however long a window opened meanwhile
// holds the waits.
// Each wait reads the frequency, since polling is off. The difference in Hz,
// 0 when none was seen, it lies beyond the limits or beyond 9 999 kHz.
// aborted is set when a close of the program was asked meanwhile.
std::int64_t MeasureDuplex(MemoryRadio& radio, std::int64_t rxHz, bool& aborted);

// The panel follows a VFO (0 A, 1 B) tuned to hz: when the other one was
// shown, the other-VFO box takes the frequency it leaves.
void FollowTunedVfo(CPanelState& state, int index, std::int64_t hz);

// The channel 1 to 99 as two BCD digits (45 is 0x45); 0 outside the range.
std::uint8_t ChannelByte(int channel);

} // namespace talvoro
