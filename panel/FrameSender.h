#pragma once
// The frame sender: builds the CI-V frame of a command, tells the state it
// sets to the mini panel and the registered windows, queues it on the command
// engine with its acknowledge tag and, when asked, waits for the engine.

#include "core/Operations.h"
#include "link/CivFrame.h"
#include "link/GestCommand.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace talvoro {

class CRadioLink;
struct PanelContext;

// A frame SendCommand builds: bytes, length and acknowledge tag, and the
// broadcasts (code, value) it makes before queuing.
struct CommandFrame {
    std::uint8_t bytes[kCivMaxFrame] = {};
    int length = 0;
    std::uint8_t tag = 0;   // 1: the radio's FB ends the engine's wait
    std::vector<std::pair<int, int>> broadcasts;
    bool updateFrequency = false;   // the DDE frequency items take the shown frequency
};

// Command argument 46 (VFO mode, sent as 07) and 51 (memory channel, sent as 08).
constexpr std::uint8_t kCmdVfoMode = 0x46;
constexpr std::uint8_t kCmdSelectChannel = 0x51;
constexpr std::uint8_t kCmdRaw = 0xFE;
// A raw command carries at most this many bytes (command byte onward).
constexpr int kMaxRawBytes = kCivMaxFrame - 5;

// Builds the frame of (command, sub-command, data) for the radio at address;
// shownHz and offsetKHz are what the panel shows (for the broadcasts of 05 and
// 0D). False (nothing to send) for a raw command longer than kMaxRawBytes or
// whose bytes are missing; a raw command of no bytes is the bare frame.
bool BuildCommandFrame(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, std::uint8_t address,
                       std::int64_t shownHz, std::int64_t offsetKHz, CommandFrame& out);

class CFrameSender : public COperations::Observer {
public:
    // link: its engine takes the frames, its log the timeouts.
    CFrameSender(PanelContext& context, CRadioLink& link) : m_ctx(context), m_link(link) {}

    // Does nothing without a port or driver link; off line (outside the speed
    // test) only the broadcasts are made. With wait, runs the window messages
    // until the engine is idle, at most ten reply waits (m_Delay, or the
    // engine's learnt wait when longer) or DeliveryWait when longer. A frame
    // that is not a poll is an act of the operation that runs. Without wait,
    // false when nothing could be sent (no link, no frame, the engine's queue
    // refused it); off line it is true. With wait, true only when the engine,
    // still running on a link that is on line, went idle after it: a command
    // that was never sent, or whose wait ran out, was stopped or was cut short
    // by the close, counts as unanswered.
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait);
    // Waits for the engine to be idle, up to 5000 ms or its bound for the
    // frames it holds when longer; false when it was not.
    bool WaitEngineIdle();
    // The engine's serial of the last frame queued (0: none yet).
    std::uint64_t LastSerial() const { return m_nLastSerial; }
    // Whether a setting sent now would find its way to the radio: a link,
    // and room in the engine's queue (off line nothing is refused).
    bool CanTake() const;

    // While it lives, notes whether a frame sent meanwhile found no way to
    // the radio: no link, no frame, or the engine's queue refused it. Off line
    // no frame is queued, as the link's rule has it, and none is noted. Only
    // the innermost watch notes: one opened inside a wait of another keeps
    // its frames to itself.
    class RefusalWatch {
    public:
        explicit RefusalWatch(CFrameSender& sender) : m_sender(sender), m_pOuter(sender.m_pWatch)
        {
            sender.m_pWatch = this;
        }
        ~RefusalWatch() { m_sender.m_pWatch = m_pOuter; }
        RefusalWatch(const RefusalWatch&) = delete;
        RefusalWatch& operator=(const RefusalWatch&) = delete;
        bool Refused() const { return m_bRefused; }
        // Whether a frame sent meanwhile went on its way to the radio.
        bool Queued() const { return m_bQueued; }

    private:
        friend class CFrameSender;
        CFrameSender& m_sender;
        RefusalWatch* m_pOuter;
        bool m_bRefused = false;
        bool m_bQueued = false;
    };

    // While it lives, the frames sent are polls: they go out only while no
    // operation's frame waits, and sending them is no act of an operation.
    class PollScope {
    public:
        explicit PollScope(CFrameSender& sender) : m_sender(sender), m_bWas(sender.m_bPolling)
        {
            sender.m_bPolling = true;
        }
        ~PollScope() { m_sender.m_bPolling = m_bWas; }
        PollScope(const PollScope&) = delete;
        PollScope& operator=(const PollScope&) = delete;

    private:
        CFrameSender& m_sender;
        bool m_bWas;
    };

    // An operation starts and ends: at its end it waits, still holding its
    // turn, until the radio is done with the frames it queued.
    std::uint64_t Started() override { return m_nLastSerial; }
    void Ending(std::uint64_t mark) override;

private:
    // Runs the window messages until the engine is idle, the time is up, the
    // engine stops or the program closes. sinceMs: on the engine's clock,
    // before the frames waited for were queued.
    CGestCommand::IdleWait WaitForEngine(std::chrono::milliseconds timeout, long long sinceMs);
    // How long the engine may take, on a radio that answers, to be done with
    // every command it holds.
    std::chrono::milliseconds DeliveryWait() const;
    // A frame that found no way to the radio: noted by the innermost watch; false.
    bool Refuse();

    PanelContext& m_ctx;
    CRadioLink& m_link;
    bool m_bPolling = false;
    RefusalWatch* m_pWatch = nullptr;
    std::uint64_t m_nLastSerial = 0;
};

} // namespace talvoro
