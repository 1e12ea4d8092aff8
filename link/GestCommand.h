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
    // The turnaround learnt from answers that came after the wait had run out
    // (ms, 0 none); a reply wait never ends before it. Set again to 0 by every
    // new wait count.
    int GetLearnedWaitMs() const { return m_nLearnedWaitMs.load(); }
    // How often a frame is sent at most: each resending waits twice as long as
    // the sending before it; a frame still unanswered after the last is given up.
    static constexpr int kMaxSendings = 4;
    // Frames given up so far (sent kMaxSendings times without an answer).
    long GetGivenUpCount() const { return m_nGivenUp.load(); }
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
    // Waits up to waitMs for the answer to the frame just sent.
    bool WaitReply(const std::uint8_t* sent, int length, std::uint8_t tag, long long waitMs);
    // The reply wait after the given sending (1 the first): the wait count, or
    // the learnt turnaround when longer, doubled at each resending.
    long long ReplyWaitMs(int sending) const;
    // A frame sent several times was answered: the radio was slower than the
    // wait (the answer is taken as the first sending's). The wait learns the
    // turnaround, and the answers still due to the other sendings are
    // expected, to be dropped once as they come.
    void OnLateAnswer(const std::uint8_t* sent, int length, std::uint8_t tag, int sendings, long long firstSend);
    // Before a new frame goes out: the answers still due to the last frame's
    // other sendings come first (the radio is still sending them), until they
    // are in or their time is over (they are still dropped when they come
    // later).
    void AwaitDueAnswers();
    // Frames that came while a command was in flight and were not its answer
    // (nothing in flight now): dropped when due to a resent frame, else handed on.
    void TakeLateReplies();
    void GiveUp(int sendings, long long firstSend);
    // Any thread: the frame is one of the expected answers to a resent frame
    // (taken then: dropped).
    bool TakeResentAnswer(const std::uint8_t* frame, int length);
    void Send(const std::uint8_t* frame, int length);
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
    // The answers still expected to a resent frame: the next one by a time,
    // each one a spacing after the one before.
    struct ResentAnswers {
        std::uint8_t sent[kCivMaxFrame] = {};
        int length = 0;
        std::uint8_t tag = 0;
        int left = 0;
        long long spacing = 0;
        long long until = 0;
    };
    std::mutex m_resentMutex;
    ResentAnswers m_resent;
    std::atomic<int> m_nIdlePeriod{200};
    std::atomic<bool> m_bStop{false};
    bool m_bDriverSend = false;
    std::atomic<bool> m_bIdle{true};
    std::atomic<bool> m_bRemoteInFlight{false};
    std::atomic<int> m_nIdleWaiters{0};
    std::atomic<bool> m_bInFrameMessage{false};   // the engine waits for the window to take a frame
};

} // namespace talvoro
