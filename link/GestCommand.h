#pragma once
// The command engine: one worker thread that sends queued CI-V frames one at a
// time, waits for the radio's answer, sends again (a few times) when none
// comes, and hands every frame from the radio to the main window one at a time.
//
// An acknowledgement (FB, FA) names no frame, so the engine never has more
// than one frame's answers outstanding: after a frame that was sent more
// than once, or went unanswered, it fences the link with a frequency read,
// whose answer names itself; until that answer comes nothing the radio sends
// ends a wait. The radio answers in order, so by then every answer to the
// earlier sendings has come or never will.

#include "link/CivFrame.h"
#include "link/FrameListener.h"
#include "link/FrameQueue.h"
#include "link/Thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

namespace talvoro {

class CSerial;
class CSerialPort;
class CTrafficLog;
class EngineTarget;
class UiBridge;

// What became of a queued frame.
enum class FrameOutcome {
    Unknown,    // no such frame, or too long ago
    Pending,    // queued or in flight
    Answered,   // its answer came (a read's data, FB, or FA)
    Refused,    // the radio answered FA
    GivenUp,    // no answer: the radio may or may not have carried it out
    Dropped,    // taken off the queue (stop, drop) before it was done
};

struct FrameRecord {
    FrameOutcome outcome = FrameOutcome::Unknown;
    int sendings = 0;
    // From the first sending to the answer, when it was answered (ms).
    long long answerMs = 0;
};

class CGestCommand : public CThread, public FrameListener {
public:
    using DriverSend = std::function<int(const std::uint8_t* frame, int length)>;
    // Milliseconds of a steady clock; the engine's waits and idle ticks count them.
    using Clock = std::function<long long()>;

    CGestCommand();
    ~CGestCommand() override;

    // target and bridge: who receives WM_ENGINE_FRAME / WM_ENGINE_IDLE and how
    // they reach the UI thread (null: not sent). portKind non-zero: the object
    // given to Start is a CSerialPort, else a CSerial (null: driver link).
    void Configure(EngineTarget* target, UiBridge* bridge, int portKind, int idlePeriodMs, int replyWaitCount,
                   int radioAddress, CTrafficLog* log, bool driverSend);
    // How a driver link sends (DrvSendCommand). Set before Start.
    void SetDriverSend(DriverSend send) { m_driverSend = std::move(send); }
    // The clock the waits count (the steady clock unless replaced). Set before Start.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Told on the engine thread of each queued frame done with (benchmarks
    // compare it with what the radio did). Any thread, at any time.
    using DoneObserver = std::function<void(const std::uint8_t* frame, int length, FrameOutcome outcome)>;
    void SetDoneObserver(DoneObserver observer);
    void SetTimings(int replyWaitCount, int idlePeriodMs);
    void SetReplyWaitCount(int count);
    void SetIdlePeriod(int ms);
    int GetReplyWaitCount() const { return m_nReplyWaitCount.load(); }
    // The wait learnt from answers to first sendings (ms, 0 none): each brings
    // it to the larger of one and a half times that answer's time and three
    // quarters of what it was. A reply wait never ends before it, and the
    // idle period is never shorter. Set again to 0 by every new wait count.
    int GetLearnedWaitMs() const { return m_nLearnedWaitMs.load(); }
    // A frame is sent at most this many times in a row, each sending waiting
    // twice as long as the one before; a frame not safe to repeat only once.
    // Unanswered, it is given up when the fence read shows the radio alive;
    // while the radio answers nothing at all the fence read goes out about
    // once every kSilentPaceMs, and the frame gets its sendings anew once the
    // radio answers again.
    static constexpr int kMaxSendings = 4;
    static constexpr int kSilentPaceMs = 1000;
    // Frames given up so far.
    long GetGivenUpCount() const { return m_nGivenUp.load(); }
    // Sendings so far (resendings and fence reads included), the queued frames
    // they carried, and the answers dropped in a fence (answers to a frame
    // already answered, or to a sending of a frame given up).
    long GetSendingCount() const { return m_nSendings.load(); }
    long GetFrameCount() const { return m_nFrames.load(); }
    long GetDroppedAnswerCount() const { return m_nDroppedAnswers.load(); }
    // Fence reads of the frequency the radio answered, to tell them from polls.
    long GetFrequencyFenceCount() const { return m_nFrequencyFences.load(); }
    // The engine's clock (ms), and whether a frame first sent at or after
    // sinceMs of it has been given up.
    long long ClockMs() const { return m_clock(); }
    bool GaveUpSince(long long sinceMs) const { return m_nLastGivenUpSentAt.load() >= sinceMs; }
    // The idle period in force: the one set, or the learnt wait when longer.
    int GetIdlePeriod() const;

    // Who asked for a frame: the program itself (operator, poller) or another
    // program. Each has its line; while both have frames waiting they take
    // turns. Within a line, settings (acknowledge tag 1) go before reads, each
    // in the order queued. Remote frames neither hold up the idle tick nor
    // count against the idle flag.
    enum class Origin { Own, Remote };
    // UI thread: queues a frame with its acknowledge tag (1: FB ends the
    // wait). Its serial (1, 2, ...), or 0 when its line refuses it (full). An
    // own frame clears the idle flag, so a wait that starts now sees it.
    std::uint64_t QueueCommand(const std::uint8_t* frame, int length, std::uint8_t tag, Origin origin = Origin::Own);
    // Frames waiting in a line, and whether the line a frame with this tag
    // would join is full.
    int QueuedCount(Origin origin) const;
    bool IsLineFull(Origin origin, std::uint8_t tag) const;
    // Any thread: a complete frame received from the link.
    bool RouteReceivedFrame(const std::uint8_t* frame, int length) override;
    // UI thread, inside OnEngineFrame: one frame from the data queue. stamp:
    // the serial of the frame on the wire when it came (the one it answers),
    // or of the last frame sent when none was.
    bool PopDataFrame(std::uint8_t* buffer, int& length, std::uint64_t* stamp = nullptr);
    bool IsIdle() const { return m_bIdle.load(); }
    // Idle, and no remote frame queued, in flight or answered and not yet taken.
    bool IsIdleWithRemote() const
    {
        return m_bIdle.load() && !m_bRemoteInFlight.load() && QueuedCount(Origin::Remote) == 0 &&
               m_queueData.GetCount() == 0;
    }
    // What became of the frame with that serial.
    FrameRecord Record(std::uint64_t serial) const;
    // Whether frame `later` went on the wire after frame `earlier` was done
    // with (first sent, or dropped unsent). False while `earlier` still waits
    // in its line; a serial long forgotten was done with long ago.
    bool SentAfter(std::uint64_t later, std::uint64_t earlier) const;

    // Unanswered: idle, but a frame first sent since the wait's start was given up.
    enum class IdleWait { Idle, Unanswered, Stopped, TimedOut, Cancelled };
    using Micros = std::chrono::microseconds;
    // UI thread: waits up to timeout for the engine to go idle, running the
    // window's messages meanwhile, as the engine's frames reach the window
    // through them. waitForMessage(left) runs the pending messages, or waits
    // up to left for one, and gives back the time it took; the engine posts a
    // message through the bridge as it goes idle, so the wait ends at once.
    // cancelled is asked before each turn. Stopped: the engine no longer runs.
    // withRemote: the remote frames too must be done. sinceMs: the wait's
    // start on the engine's clock (ClockMs), taken before its frame was queued.
    IdleWait WaitIdle(Micros timeout, const std::function<Micros(Micros)>& waitForMessage,
                      const std::function<bool()>& cancelled, bool withRemote, long long sinceMs);
    bool IsBusy() const { return m_bBusy.load(); }
    // Sets the stop flag, then stops the thread, waiting up to 1000 ms when asked.
    // A thread that a driver library keeps in DrvSendCommand past that wait is
    // abandoned: the engine is stopped and can start again.
    void Stop(bool wait);
    void ClearQueues();
    // Any thread: the frames queued are dropped and the one in flight is
    // neither waited for nor sent again (nor given up); frames queued after
    // this go out at once.
    void DropPending();

    int GetRadioAddress() const { return m_nRadioAddress.load(); }
    const CFrameQueue& Replies() const { return m_queueReplies; }
    const CFrameQueue& Data() const { return m_queueData; }

protected:
    void Run(void* serial) override;
    // The queues are cleared here, before the loop runs, so that a frame
    // queued right after Start is not lost.
    void OnStarting() override;

private:
    void CommandLoop();
    // A frame on its way to the radio.
    struct Outgoing {
        std::uint8_t bytes[kCivMaxFrame] = {};
        int length = 0;
        std::uint8_t tag = 0;
        std::uint64_t serial = 0;
    };
    // What a wait saw: the frame's answer (FA apart), FA, or nothing.
    enum class Reply { None, Answered, Refused };
    // A line: settings and reads of one origin. The settings queued are
    // also listed with their serials and the states each sets, so that a
    // setting never overtakes an older one of the other line that sets the
    // same state.
    struct Line {
        CFrameQueue settings;
        CFrameQueue reads;
        mutable std::mutex mutex;   // settings and pending change together
        std::deque<std::pair<std::uint64_t, std::uint32_t>> pending;
        int Count() const { return settings.GetCount() + reads.GetCount(); }
        const CFrameQueue& For(std::uint8_t tag) const { return tag == 1 ? settings : reads; }
        bool Push(const std::uint8_t* frame, int length, std::uint8_t tag, std::uint64_t serial);
        bool Pop(Outgoing& frame, int& length);
        // The serial and the states of the frame Pop takes next.
        std::pair<std::uint64_t, std::uint32_t> Next() const;
        // Whether an older setting than serial sets one of states.
        bool HoldsOlder(std::uint64_t serial, std::uint32_t states) const;
        void Clear();
    };
    // The line whose frame goes next: the one whose turn it is, unless its
    // next frame would overtake the other's older setting of the same state.
    Line* NextLine();

    // Sends the frame until answered, refused, given up or stopped.
    FrameOutcome Deliver(const Outgoing& frame, unsigned generation);
    // The fence after the frame: a read whose answer names itself (03, or 04
    // after a 03) sent until answered, or until the engine stops. Answers to the frame that come meanwhile are
    // dropped; watched, the first of them is noted (`answer`). silent: the
    // read was not answered at its first sending. False when stopped.
    struct Fence {
        Reply answer = Reply::None;
        bool silent = false;
    };
    bool SendFence(const Outgoing& frame, bool watch, Fence& fence, unsigned generation);
    Reply SendAndWait(const Outgoing& sent, long long waitMs, unsigned generation);
    // Waits up to waitMs for the answer of `sent`. With `watched` (a fence),
    // answers to that frame are dropped and the first is noted in `late`.
    Reply WaitReply(const Outgoing& sent, long long waitMs, unsigned generation, const Outgoing* watched,
                    Reply* late);
    bool Ending(unsigned generation) const;
    // The reply wait after the given sending (1 the first): the wait count, or
    // the learnt wait when longer, doubled at each resending.
    long long ReplyWaitMs(int sending) const;
    // An answer to a first sending came turnaroundMs after it.
    void LearnFromAnswer(long long turnaroundMs);
    // Frames that came while a command was in flight and were not its answer
    // (nothing in flight now): handed on.
    void TakeLateReplies();
    void GiveUp(int sendings, long long firstSend);
    void Send(const Outgoing& frame);
    bool HasLink() const;
    void Notify(bool frame);
    // End of a turn: the idle flag from the queues, and a message to a waiting
    // window as the engine goes idle.
    void UpdateIdle();
    long long Now() const { return m_clock(); }
    // Sleeps up to ms of real time, less when woken (a frame queued or
    // received, a new idle period, a stop).
    void SleepFor(long long ms);
    // Ends a turn of the loop: no pause while the engine has work of its own
    // or the window took the last frame handed to it; with nothing to do, it
    // sleeps until the next idle tick is due or it is woken.
    void PauseLoop(long long lastIdle, bool frameTaken);
    // Sends the next frame of the line and waits for its answer; false when
    // the frame was dropped for want of a link.
    bool SendQueued(Line& line);
    // Wakes a window waiting for the engine (WaitIdle).
    void WakeWaiters();
    bool PushData(const std::uint8_t* frame, int length, std::uint64_t stamp);

    // The records of the last frames, by serial.
    static constexpr std::size_t kRecords = 8192;
    struct Slot {
        std::uint64_t serial = 0;
        std::uint64_t doneSeq = 0;   // order in which frames went on the wire (or were dropped)
        FrameRecord record;
    };
    std::uint64_t NewSerial();
    void MarkSent(std::uint64_t serial);
    void MarkDone(std::uint64_t serial, FrameOutcome outcome, int sendings, long long answerMs);
    // Every frame up to that serial still pending and never sent is dropped.
    void MarkQueuedDropped(std::uint64_t upTo);
    std::uint64_t LastSerial() const;

    Line m_own;
    Line m_remote;
    CFrameQueue m_queueReplies;
    CFrameQueue m_queueData;
    bool m_bOwnTurn = true;   // engine thread: the line whose turn it is when both wait

    EngineTarget* m_hWndTarget = nullptr;
    UiBridge* m_pBridge = nullptr;
    int m_nFrameMessage = 0;
    int m_nIdleMessage = 0;
    int m_nPortKind = 0;
    CSerialPort* m_pSerialPort = nullptr;
    CSerial* m_pSerial = nullptr;
    DriverSend m_driverSend;
    Clock m_clock;
    std::mutex m_doneMutex;
    DoneObserver m_onDone;
    std::atomic<long> m_nDataPops{0};
    CTrafficLog* m_pLogFile = nullptr;
    std::atomic<int> m_nRadioAddress{-1};
    std::atomic<bool> m_bBusy{false};
    std::atomic<int> m_nReplyWaitCount{200};
    std::atomic<int> m_nLearnedWaitMs{0};
    std::atomic<long> m_nGivenUp{0};
    std::atomic<long long> m_nLastGivenUpSentAt{std::numeric_limits<long long>::min()};
    std::atomic<long> m_nSendings{0};
    std::atomic<long> m_nFrames{0};
    std::atomic<long> m_nDroppedAnswers{0};
    std::atomic<long> m_nFrequencyFences{0};
    std::atomic<unsigned> m_nDropGeneration{0};
    std::atomic<int> m_nIdlePeriod{200};
    std::atomic<bool> m_bStop{false};
    bool m_bDriverSend = false;
    std::atomic<bool> m_bIdle{true};
    std::atomic<bool> m_bRemoteInFlight{false};
    std::atomic<int> m_nIdleWaiters{0};
    std::atomic<bool> m_bInFrameMessage{false};   // the engine waits for the window to take a frame
    // The serial of the frame on the wire, or of the last one sent.
    std::atomic<std::uint64_t> m_nOnWire{0};

    mutable std::mutex m_recordsMutex;
    std::uint64_t m_nSerial = 0;
    std::uint64_t m_nDoneSeq = 0;
    std::array<Slot, kRecords> m_records{};
};

} // namespace talvoro
