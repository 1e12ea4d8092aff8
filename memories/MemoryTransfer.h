#pragma once
// The pieces every transfer between the program and the radio's channels
// shares: the one guard that lets a single transfer run at a time, the
// reading of a channel, the transmitter keyed for a duplex measurement
// (released on every way out), the measurement itself, and the channel byte.

#include <cstdint>
#include <functional>
#include <string>

namespace talvoro {

class CPanelState;
class MemoryRadio;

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

// How a step of reading a channel went.
enum class ChannelStep {
    Done,
    Blank,        // the radio holds nothing there: it refused to copy it into the VFOs
    NotChosen,    // the radio refused to choose the channel: its VFOs tell nothing of it
    Again,        // unusable data came meanwhile (the blank-reply mark): read the channel anew
    Unanswered,   // a waited command went unanswered
};

// Chooses the channel and copies it into the VFOs with VFO A in use, so that
// VFO A takes the channel's first VFO and VFO B its second: 07 00, 08,
// 08 00 nn, 0A.
ChannelStep RecallChannel(MemoryRadio& radio, int channel);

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
