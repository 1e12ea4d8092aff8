// A simulated IC-706-family transceiver on the CI-V bus: frames in, frames out.
// Written from the radio's point of view, independently of the program's link
// code, so that tests of the link meet a radio that does not share its faults.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace talvoro {

using SimBytes = std::vector<std::uint8_t>;

// One VFO (or the working copy of a memory channel).
struct SimVfo {
    std::uint32_t frequency = 14'250'000;  // Hz
    std::uint8_t mode = 0x01;              // 00 LSB .. 06 WFM
    std::uint8_t filter = 0x01;            // 01 normal, 02 narrow
    bool operator==(const SimVfo&) const = default;
};

// A memory channel as the radio stores it: both VFOs and the split state.
struct SimMemoryChannel {
    bool blank = true;
    SimVfo a;
    SimVfo b;
    bool split = false;
    bool operator==(const SimMemoryChannel&) const = default;
};

// How the radio meets a blank channel: memory to VFO (0A) refused with FA or
// taken with FB, and what its frequency reads then.
enum class SimBlankChannel {
    RefusedReadsFF,        // refused; in memory mode the channel reads FF FF FF FF FF (the default)
    RefusedReadsPrevious,  // refused; in memory mode it still reads the channel shown before it
    TakenReadsFF,          // taken: both VFOs hold it, their frequency reads FF FF FF FF FF
    TakenReadsZero,        // taken: both VFOs hold it, their frequency reads 0
};

// Everything a test may want to look at or preset.
struct SimRadioState {
    SimVfo vfoA;
    SimVfo vfoB{7'050'000, 0x00, 0x01};
    int vfo = 0;                  // 0 VFO A, 1 VFO B
    bool memoryMode = false;
    int channel = 1;              // selected channel, 1..99; 100 and 101 are the scan edges P1, P2
    SimVfo memoryWork;            // what memory mode shows (the selected channel, as tuned)
    bool split = false;
    int duplex = 0;               // 0 simplex, 1 minus, 2 plus
    std::uint32_t offset = 600'000;  // duplex offset, Hz (sent in units of 100 Hz)
    bool attenuator = false;
    bool scanning = false;
    std::uint8_t tuningStep = 0x00;
    // Command 16 switches by sub-command: 02 preamp, 12 AGC (01 fast, 02 slow),
    // 22 NB, 40 NR, 41 ANF, 42 tone, 43 TSQL, 44 comp, 46 VOX, 47 break-in.
    std::map<std::uint8_t, std::uint8_t> functions;
};

class SimRadio {
public:
    static constexpr std::uint8_t kController = 0xE0;
    static constexpr std::uint8_t kBroadcast = 0x00;
    static constexpr int kChannels = 99;
    static constexpr int kEdgeP1 = 100;
    static constexpr int kEdgeP2 = 101;
    static constexpr std::size_t kMaxFrame = 256;

    // address: 58 (IC-706MKII/G, with the G extensions: commands 15 and 16),
    // 4E (IC-706MKII), 48 (IC-706), 5E (IC-718). The transceiver ID (19 00)
    // is the model's address.
    explicit SimRadio(std::uint8_t address = 0x58);

    std::uint8_t Address() const { return m_address; }
    bool HasExtensions() const { return m_extensions; }

    // One whole frame from the bus (FE FE dest src ... FD). Returns the frames
    // the radio sends back: none for frames not meant for it, for broadcasts
    // (destination 00) and for the transfer commands 00 and 01; otherwise one
    // answer (the data, FB, or FA for an unknown command or bad data).
    std::vector<SimBytes> HandleFrame(const std::uint8_t* frame, std::size_t length);
    std::vector<SimBytes> HandleFrame(const SimBytes& frame) { return HandleFrame(frame.data(), frame.size()); }

    // True when a frame is addressed to this radio (or to all) by another station.
    bool IsForMe(const std::uint8_t* frame, std::size_t length) const;

    // FE FE <to> <radio> FA FD: the refusal of a frame from `to`.
    SimBytes Refusal(std::uint8_t to = kController) const;

    // The radio's own transceive broadcasts of the shown frequency (00) and mode (01).
    SimBytes FrequencyBroadcast() const;
    SimBytes ModeBroadcast() const;

    // Observed and preset state (thread-safe).
    SimRadioState State() const;
    void SetState(const SimRadioState& state);
    std::uint32_t Frequency() const;         // what the display shows (0 on a blank memory)
    void SetFrequency(std::uint32_t hz);     // the tuning knob: the active VFO or memory
    SimMemoryChannel Channel(int number) const;   // 1..101
    void SetChannel(int number, const SimMemoryChannel& channel);
    void SetBandEdges(std::uint32_t lower, std::uint32_t upper);
    // A VFO that holds a blank channel has frequency 0 until it is tuned; its
    // mode reads FF FF.
    void SetBlankChannelAnswer(SimBlankChannel answer);
    std::uint32_t LowerEdge() const;
    std::uint32_t UpperEdge() const;

    // S-meter level 0..255 and squelch. By default both change over time
    // (a slow sweep from the S0 level up; the squelch opens above level 100);
    // a fixed value pins them. While transmitting the level reads 0.
    static constexpr int kSMeterS0 = 38;
    void SetSMeter(int level);          // -1: sweep again
    void SetSquelchOpen(int open);      // -1: follow the S-meter, 0 closed, 1 open
    // A squelch script: the squelch is open while the working frequency (in
    // memory mode, the selected channel) is one of the openings and the time
    // since the script was set lies in [fromMs, toMs); closed otherwise. An
    // empty script ends it.
    struct SquelchOpening {
        std::uint32_t frequencyOrChannel = 0;
        long long fromMs = 0;
        long long toMs = std::numeric_limits<long long>::max();
    };
    void SetSquelchScript(std::vector<SquelchOpening> openings);
    void SetTransmit(bool on);
    int SMeter() const;
    bool SquelchOpen() const;

    // Frames handled that were meant for the radio, by command byte.
    int CommandCount(std::uint8_t command) const;

    // The mode key: the active VFO or memory takes the mode and filter.
    void SetMode(std::uint8_t mode, std::uint8_t filter);

private:
    using Clock = std::chrono::steady_clock;

    SimBytes Answer(std::uint8_t to, std::initializer_list<std::uint8_t> body) const;
    SimBytes AnswerData(std::uint8_t to, const SimBytes& body) const;
    SimBytes Ack(std::uint8_t to) const { return Answer(to, {0xFB}); }
    SimBytes Execute(std::uint8_t to, std::uint8_t command, const std::uint8_t* data, std::size_t size,
                     bool& answer);
    SimVfo& Working();
    const SimVfo& Working() const;
    bool WorkingBlank() const;
    // 0A takes a blank channel into the VFOs.
    bool TakesBlankChannels() const;
    // The VFO in use holds a blank channel (taken by 0A).
    bool VfoBlank() const;
    // The frequency and mode reads find nothing: a blank channel or VFO.
    bool ReadsBlank() const;
    void SelectChannel(int number);
    int SMeterLocked() const;
    bool SquelchOpenLocked() const;

    const std::uint8_t m_address;
    const bool m_extensions;
    const Clock::time_point m_start = Clock::now();

    mutable std::mutex m_mutex;
    SimRadioState m_state;
    std::array<SimMemoryChannel, kEdgeP2 + 1> m_channels{};  // index 0 unused
    std::uint32_t m_lower = 30'000;
    std::uint32_t m_upper = 470'000'000;
    SimBlankChannel m_blankChannel = SimBlankChannel::RefusedReadsFF;
    int m_sMeter = -1;
    int m_squelch = -1;
    std::vector<SquelchOpening> m_squelchScript;
    Clock::time_point m_scriptStart{};
    bool m_transmit = false;
    std::map<std::uint8_t, int> m_commandCounts;
};

}  // namespace talvoro
