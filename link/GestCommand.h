#pragma once
// The command engine: one worker thread that sends queued CI-V frames one at a
// time, waits for the radio's answer, sends again (a few times) when none
// comes, and hands every frame from the radio to the main window one at a time.

#include "link/CivFrame.h"
#include "link/FrameListener.h"
#include "link/FrameQueue.h"
#include "link/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

namespace talvoro {

class CSerial;
class CSerialPort;
class CTrafficLog;
class EngineTarget;
class UiBridge;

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
    void SetTimings(int replyWaitCount, int idlePeriodMs);
    void SetReplyWaitCount(int count);
    void SetIdlePeriod(int ms);
    int GetReplyWaitCount() const { return m_nReplyWaitCount.load(); }
    // The turnaround learnt from the answers (ms, 0 none): one and a half times
    // the time an answer took, raised by an answer that came after a resending,
    // brought back down by answers to first sendings. A reply wait never ends
    // before it. Set again to 0 by every new wait count.
    int GetLearnedWaitMs() const { return m_nLearnedWaitMs.load(); }
    // How often a frame is sent at first: each resending waits twice as long
    // as the sending before it. A frame still unanswered is given up when the
    // radio is shown to be alive (it answers a read sent after the frame, or
    // anything else); while the radio answers nothing at all the frame stays
    // first in line and goes out again about once every kSilentPaceMs.
    static constexpr int kMaxSendings = 4;
    static constexpr int kSilentPaceMs = 1000;
    // Frames given up so far.
    long GetGivenUpCount() const { return m_nGivenUp.load(); }
    // Sendings so far (resendings and the reads that show the radio alive
    // included), the frames they carried, and the answers that came after
    // their frame had been sent again (dropped in its quiet time): frames
    // sent again although the radio had answered them.
    long GetSendingCount() const { return m_nSendings.load(); }
    long GetFrameCount() const { return m_nFrames.load(); }
    long GetLateAnswerCount() const { return m_nLateAnswers.load(); }
    // The engine's clock (ms), and whether a frame first sent at or after
    // sinceMs of it has been given up.
    long long ClockMs() const { return m_clock(); }
    bool GaveUpSince(long long sinceMs) const { return m_nLastGivenUpSentAt.load() >= sinceMs; }
    int GetIdlePeriod() const { return m_nIdlePeriod.load(); }

    // Who asked for a frame: the program itself (operator, poller) or another
    // program. Remote frames wait in a queue of their own, sent only while no
    // own frame waits; they neither hold up the idle tick nor count against
    // the idle flag.
    enum class Origin { Own, Remote };
    // UI thread: queues a frame with its acknowledge tag (1: FB ends the wait);
    // false when its queue refuses it (full). An own frame clears the idle
    // flag, so a wait that starts now sees the new command.
    bool QueueCommand(const std::uint8_t* frame, int length, std::uint8_t tag, Origin origin = Origin::Own);
    // Any thread: a complete frame received from the link.
    bool RouteReceivedFrame(const std::uint8_t* frame, int length) override;
    // UI thread, inside OnEngineFrame: one frame from the data queue.
    bool PopDataFrame(std::uint8_t* buffer, int& length);
    bool IsIdle() const { return m_bIdle.load(); }
    // Idle, and no remote frame queued, in flight or answered and not yet taken.
    bool IsIdleWithRemote() const
    {
        return m_bIdle.load() && !m_bRemoteInFlight.load() && m_queueRemote.GetCount() == 0
               && m_queueData.GetCount() == 0;
    }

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
    const CFrameQueue& Commands() const { return m_queueCommands; }
    const CFrameQueue& RemoteCommands() const { return m_queueRemote; }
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
    };
    enum class Reply { None, Answered, Alive };
    // Sends frame and waits up to waitMs for its answer. With probe (a read
    // sent to see whether the radio is alive), waits for either: the frame's
    // answer is Answered, the probe's Alive.
    Reply SendAndWait(const Outgoing& sent, const Outgoing& frame, const Outgoing* probe, long long waitMs,
                      unsigned generation);
    Reply WaitReply(const Outgoing& sent, const Outgoing& frame, const Outgoing* probe, long long waitMs,
                    unsigned generation);
    // The frame popped: sent until answered, given up or dropped.
    void Deliver(const Outgoing& frame, unsigned generation);
    bool Ending(unsigned generation) const;
    // The reply wait after the given sending (1 the first): the wait count, or
    // the learnt turnaround when longer, doubled at each resending.
    long long ReplyWaitMs(int sending) const;
    // An answer to a first sending came turnaroundMs after it; a resent frame
    // was answered turnaroundMs after its first sending.
    void LearnFromAnswer(long long turnaroundMs, bool resent);
    // After a frame sent more than once: until `until` (the reply wait after
    // its last sending, or the radio's usual time after an answer that fits
    // the last sending), what answers it (FA and FB included) is dropped, and
    // the next frame waits for that time (AwaitQuiet). Each answer dropped
    // moves the end to a reply wait after it while more of the `due` answers
    // may come, and ends it when all are in; the first one dropped teaches the
    // wait lateTurnaroundMs (the answer taken was the first sending's after
    // all). No answer is expected after it.
    void StartQuiet(const Outgoing& frame, long long until, int due, long long lateTurnaroundMs);
    void AwaitQuiet(unsigned generation);
    // Frames that came while a command was in flight and were not its answer
    // (nothing in flight now): dropped when they answer a frame in its quiet
    // time, else handed on.
    void TakeLateReplies();
    void GiveUp(int sendings, long long firstSend);
    // Any thread: the frame answers the last resent frame within its quiet time
    // (taken then: dropped).
    bool TakeQuietAnswer(const std::uint8_t* frame, int length);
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

    // Sends one frame popped from queue and waits for its answer; false when
    // the frame was dropped for want of a link.
    bool SendQueued(CFrameQueue& queue);
    // Wakes a window waiting for the engine (WaitIdle).
    void WakeWaiters();

    CFrameQueue m_queueCommands;
    CFrameQueue m_queueRemote;
    CFrameQueue m_queueReplies;
    CFrameQueue m_queueData;

    EngineTarget* m_hWndTarget = nullptr;
    UiBridge* m_pBridge = nullptr;
    int m_nFrameMessage = 0;
    int m_nIdleMessage = 0;
    int m_nPortKind = 0;
    CSerialPort* m_pSerialPort = nullptr;
    CSerial* m_pSerial = nullptr;
    DriverSend m_driverSend;
    Clock m_clock;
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
    std::atomic<long> m_nLateAnswers{0};
    // When the radio last sent a frame (engine clock).
    std::atomic<long long> m_nLastHeardAt{std::numeric_limits<long long>::min()};
    std::atomic<unsigned> m_nDropGeneration{0};
    // The last frame sent more than once, and until when its answers are dropped.
    struct Quiet {
        Outgoing frame;
        int due = 0;
        long long lateTurnaround = 0;
        long long until = std::numeric_limits<long long>::min();
    };
    std::mutex m_quietMutex;
    Quiet m_quiet;
    std::atomic<int> m_nIdlePeriod{200};
    std::atomic<bool> m_bStop{false};
    bool m_bDriverSend = false;
    std::atomic<bool> m_bIdle{true};
    std::atomic<bool> m_bRemoteInFlight{false};
    std::atomic<int> m_nIdleWaiters{0};
    std::atomic<bool> m_bInFrameMessage{false};   // the engine waits for the window to take a frame
};

} // namespace talvoro
