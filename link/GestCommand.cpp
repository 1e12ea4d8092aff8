#include "link/GestCommand.h"

#include "link/CivFrame.h"
#include "link/EngineTarget.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "link/TrafficLog.h"
#include "platform/Clock.h"
#include "platform/UiBridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace talvoro {

namespace {

// The length of one turn of the engine's waits.
constexpr long long kTurnMs = 1;
// The shortest frame sent: FE FE, the two addresses and FD.
constexpr int kShortestFrame = 5;
// The longest turnaround a reply wait learns from late answers, and the
// longest that a resending's doubled wait grows to (unless the wait count is
// longer still).
constexpr long long kMaxLearnedWaitMs = 1000;

// Whether frame answers sent (sent with its acknowledge tag): FA, FB for a
// setting, or a frame repeating the sent command, sub-command and data.
bool Answers(const std::uint8_t* sent, int sentLength, std::uint8_t tag, const std::uint8_t* frame, int length)
{
    if (length < 5 || length > kCivMaxFrame || !IsCivFrame(frame, length))
        return false;
    const std::uint8_t command = frame[kCivPosCommand];
    if (command == kCivNg || (command == kCivOk && tag == 1))
        return true;
    std::uint8_t received[kCivMaxFrame] = {};
    std::memcpy(received, frame, static_cast<std::size_t>(length));
    return std::memcmp(received + 4, sent + 4, static_cast<std::size_t>(sentLength - 5)) == 0;
}

// A push that meets the other thread inside the queue is tried again at once
// (the push itself never waits); a full ring or a bad length is final.
bool PushFrame(CFrameQueue& queue, const std::uint8_t* frame, int length, std::uint8_t tag)
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (queue.Push(frame, length, tag))
            return true;
        if (length < 0 || length > CFrameQueue::kMaxLength || queue.IsFull())
            return false;
        std::this_thread::yield();
    }
    return false;
}

} // namespace

CGestCommand::CGestCommand() : m_clock(NowMs) {}

CGestCommand::~CGestCommand()
{
    m_bStop.store(true);
    StopAndJoin();
    ClearQueues();
}

void CGestCommand::Configure(EngineTarget* target, UiBridge* bridge, int portKind, int idlePeriodMs,
                             int replyWaitCount, int radioAddress, CTrafficLog* log, bool driverSend)
{
    m_hWndTarget = target;
    m_pBridge = bridge;
    m_nPortKind = portKind;
    m_nIdlePeriod.store(idlePeriodMs);
    SetReplyWaitCount(replyWaitCount);
    m_nRadioAddress.store(radioAddress);
    m_pLogFile = log;
    m_bDriverSend = driverSend;
    m_nFrameMessage = WM_ENGINE_FRAME;
    m_nIdleMessage = WM_ENGINE_IDLE;
}

void CGestCommand::SetTimings(int replyWaitCount, int idlePeriodMs)
{
    SetReplyWaitCount(replyWaitCount);
    SetIdlePeriod(idlePeriodMs);
}

void CGestCommand::SetReplyWaitCount(int count)
{
    m_nReplyWaitCount.store(count);
    m_nLearnedWaitMs.store(0);
}

void CGestCommand::SetIdlePeriod(int ms)
{
    m_nIdlePeriod.store(ms);
    Wake();   // a sleeping loop takes the new period
}

bool CGestCommand::QueueCommand(const std::uint8_t* frame, int length, std::uint8_t tag, Origin origin)
{
    const bool own = origin == Origin::Own;
    if (!PushFrame(own ? m_queueCommands : m_queueRemote, frame, length, tag))
        return false;
    if (own)
        m_bIdle.store(false);
    Wake();
    return true;
}

bool CGestCommand::RouteReceivedFrame(const std::uint8_t* frame, int length)
{
    if (length <= kCivPosSource || frame[kCivPosSource] != m_nRadioAddress.load())
        return true;   // too short to have a source, or not from the radio: dropped
    if (TakeResentAnswer(frame, length)) {
        Wake();   // a new frame may be waiting for it (AwaitDueAnswers)
        return true;   // the answer to a resending of a frame answered already
    }
    if (!PushFrame(m_bBusy.load() ? m_queueReplies : m_queueData, frame, length, 0))
        return false;
    Wake();
    return true;
}

bool CGestCommand::PopDataFrame(std::uint8_t* buffer, int& length)
{
    if (!m_queueData.Pop(buffer, length))
        return false;
    ++m_nDataPops;
    // Taken inside the frame message while the engine waits for it, the last
    // frame leaves the engine idle: a waiting window sees it at once instead
    // of after the engine's next turn and a second thread switch.
    if (m_bInFrameMessage.load() && m_queueCommands.GetCount() == 0 && !m_bBusy.load() &&
        m_queueReplies.GetCount() == 0 && m_queueData.GetCount() == 0) {
        m_bIdle.store(true);
        if (m_queueCommands.GetCount() > 0)   // queued by another thread meanwhile
            m_bIdle.store(false);
    }
    return true;
}

void CGestCommand::Stop(bool wait)
{
    m_bStop.store(true);
    CThread::Stop(wait);
    if (!IsRunning())
        m_bBusy.store(false);   // also after a thread abandoned while sending
}

void CGestCommand::ClearQueues()
{
    m_queueCommands.Clear();
    m_queueRemote.Clear();
    m_queueReplies.Clear();
    m_queueData.Clear();
}

void CGestCommand::OnStarting()
{
    ClearQueues();
    m_bStop.store(false);
    m_bBusy.store(false);
    m_bIdle.store(true);
}

void CGestCommand::Run(void* serial)
{
    m_pSerialPort = nullptr;
    m_pSerial = nullptr;
    if (m_nPortKind != 0)
        m_pSerialPort = static_cast<CSerialPort*>(serial);
    else
        m_pSerial = static_cast<CSerial*>(serial);
    CommandLoop();
    m_bBusy.store(false);
}

bool CGestCommand::HasLink() const
{
    return m_pSerialPort || m_pSerial || m_bDriverSend;
}

void CGestCommand::SleepFor(long long ms)
{
    using namespace std::chrono;
    SleepUntil(steady_clock::now() + milliseconds(ms));
}

void CGestCommand::PauseLoop(long long lastIdle, bool frameTaken)
{
    if (m_queueCommands.GetCount() > 0 || m_queueRemote.GetCount() > 0 || m_queueReplies.GetCount() > 0)
        return;
    if (m_queueData.GetCount() > 0) {
        if (!frameTaken)
            SleepFor(kTurnMs);   // the window takes none: try again a turn later
        return;
    }
    // The loop's idle test passes once the clock reaches lastIdle + period + 1.
    const long long left = lastIdle + m_nIdlePeriod.load() + 1 - Now();
    if (left > 0)
        SleepFor(left);
}

void CGestCommand::Notify(bool frame)
{
    EngineTarget* target = m_hWndTarget;
    const int message = frame ? m_nFrameMessage : m_nIdleMessage;
    if (!target || !m_pBridge || message <= 0)
        return;
    m_pBridge->callBlocking([target, frame] { frame ? target->OnEngineFrame() : target->OnEngineIdle(); }, m_bStop);
}

void CGestCommand::UpdateIdle()
{
    if (m_queueCommands.GetCount() > 0 || m_bBusy.load() || m_queueData.GetCount() > 0) {
        m_bIdle.store(false);
        return;
    }
    const bool wasIdle = m_bIdle.exchange(true);
    // A command queued since the test above may have had its cleared flag
    // overwritten here: the queue is looked at again after the store.
    if (m_queueCommands.GetCount() > 0) {
        m_bIdle.store(false);
        return;
    }
    if (!wasIdle)
        WakeWaiters();
}

void CGestCommand::WakeWaiters()
{
    if (m_nIdleWaiters.load() > 0 && m_pBridge)
        m_pBridge->post([] {});
}

CGestCommand::IdleWait CGestCommand::WaitIdle(Micros timeout, const std::function<Micros(Micros)>& waitForMessage,
                                              const std::function<bool()>& cancelled, bool withRemote,
                                              long long sinceMs)
{
    // Registered before the idle flag is read: the engine reads the count
    // after setting the flag, so one of the two sees the other.
    ++m_nIdleWaiters;
    struct Leave {
        std::atomic<int>& waiters;
        ~Leave() { --waiters; }
    } leave{m_nIdleWaiters};
    for (Micros left = timeout;;) {
        if (cancelled())
            return IdleWait::Cancelled;
        if (withRemote ? IsIdleWithRemote() : IsIdle())
            return GaveUpSince(sinceMs) ? IdleWait::Unanswered : IdleWait::Idle;
        if (!IsRunning())
            return IdleWait::Stopped;
        if (left <= Micros::zero())
            return IdleWait::TimedOut;
        left -= std::max(waitForMessage(left), Micros::zero());
    }
}

void CGestCommand::CommandLoop()
{
    long long lastIdle = Now();
    if (!ShouldRun())
        return;
    while (!m_bStop.load()) {
        // The program's own frames first; another program's only when none waits.
        bool sent = true;
        bool remoteTurn = false;
        if (m_queueCommands.GetCount() > 0) {
            m_bIdle.store(false);
            sent = SendQueued(m_queueCommands);
        } else if (m_queueRemote.GetCount() > 0) {
            // Set before the pop, cleared once its answer is handed over: a
            // wait for the remote frames never sees neither.
            m_bRemoteInFlight.store(true);
            remoteTurn = true;
            sent = SendQueued(m_queueRemote);
        }
        if (!sent) {
            m_bRemoteInFlight.store(false);
            if (!ShouldRun())
                break;
            continue;   // dropped, no pause
        }
        TakeLateReplies();
        bool frameTaken = false;
        if (m_queueData.GetCount() > 0) {
            m_bIdle.store(false);
            const long pops = m_nDataPops.load();
            m_bInFrameMessage.store(true);
            Notify(true);
            m_bInFrameMessage.store(false);
            frameTaken = m_nDataPops.load() != pops;
        }
        if (remoteTurn) {
            m_bRemoteInFlight.store(false);
            WakeWaiters();
        }
        // Another program's frame waiting gets its turn before the next tick,
        // so that polls slower than their period never hold it back for good.
        const bool remoteWaits = !remoteTurn && m_queueRemote.GetCount() > 0;
        if (m_queueCommands.GetCount() == 0 && !m_bBusy.load() && !remoteWaits &&
            Now() - lastIdle > m_nIdlePeriod.load()) {
            Notify(false);
            lastIdle = Now();
        }
        UpdateIdle();
        PauseLoop(lastIdle, frameTaken);
        if (!ShouldRun())
            break;
    }
}

bool CGestCommand::SendQueued(CFrameQueue& queue)
{
    std::uint8_t frame[kCivMaxFrame] = {};
    int length = kCivMaxFrame;
    std::uint8_t tag = 0;
    if (!queue.PopWithTag(frame, length, tag) || length < kShortestFrame || !IsCivFrame(frame, length))
        return true;
    if (!HasLink())
        return false;
    AwaitDueAnswers();
    m_bBusy.store(true);
    int sendings = 0;
    long long firstSend = 0;
    bool answered = false;
    while (!answered && sendings < kMaxSendings && !m_bStop.load() && ShouldRun()) {
        if (sendings++ == 0)
            firstSend = Now();
        Send(frame, length);
        answered = WaitReply(frame, length, tag, ReplyWaitMs(sendings));
    }
    if (m_bStop.load() || !ShouldRun()) {
        // Stopped: nothing is learnt or given up.
    } else if (!answered) {
        GiveUp(sendings, firstSend);
    } else if (sendings > 1) {
        OnLateAnswer(frame, length, tag, sendings, firstSend);
    }
    m_bBusy.store(false);
    return true;
}

long long CGestCommand::ReplyWaitMs(int sending) const
{
    const long long base = std::max<long long>(m_nReplyWaitCount.load() * kTurnMs, m_nLearnedWaitMs.load());
    const long long most = std::max(base, kMaxLearnedWaitMs);
    long long wait = base;
    for (int i = 1; i < sending && wait < most; ++i)
        wait *= 2;
    return std::min(wait, most);
}

void CGestCommand::GiveUp(int sendings, long long firstSend)
{
    ++m_nGivenUp;
    m_nLastGivenUpSentAt.store(firstSend);
    if (m_pLogFile)
        m_pLogFile->Write(fmt::format("No answer after {} sendings: frame given up\r\n", sendings));
}

void CGestCommand::OnLateAnswer(const std::uint8_t* sent, int length, std::uint8_t tag, int sendings,
                                long long firstSend)
{
    // Taken as the answer to the first sending: the turnaround, with a margin.
    const long long turnaround = Now() - firstSend;
    const long long learned = std::min(turnaround + turnaround / 2 + kTurnMs, kMaxLearnedWaitMs);
    if (learned > m_nLearnedWaitMs.load())
        m_nLearnedWaitMs.store(static_cast<int>(learned));
    std::lock_guard lock(m_resentMutex);
    m_resent = ResentAnswers{};
    std::memcpy(m_resent.sent, sent, static_cast<std::size_t>(length));
    m_resent.length = length;
    m_resent.tag = tag;
    m_resent.left = sendings - 1;
    m_resent.spacing = std::max(learned, turnaround + kTurnMs);
    m_resent.until = Now() + m_resent.spacing;
}

void CGestCommand::TakeLateReplies()
{
    while (!m_bBusy.load() && m_queueReplies.GetCount() > 0) {
        std::uint8_t late[kCivMaxFrame] = {};
        int length = kCivMaxFrame;
        if (!m_queueReplies.Pop(late, length))
            return;
        if (!TakeResentAnswer(late, length))
            PushFrame(m_queueData, late, length, 0);
    }
}

void CGestCommand::AwaitDueAnswers()
{
    for (;;) {
        TakeLateReplies();
        long long left = 0;
        {
            std::lock_guard lock(m_resentMutex);
            if (m_resent.left > 0)
                left = m_resent.until - Now();
        }
        if (left <= 0 || m_bStop.load() || !ShouldRun())
            return;
        SleepFor(left);
    }
}

bool CGestCommand::TakeResentAnswer(const std::uint8_t* frame, int length)
{
    std::lock_guard lock(m_resentMutex);
    // Expected however late it comes: the radio answers in order, so a frame
    // repeating the resent command is one of them, though a new frame is out.
    if (m_resent.left <= 0)
        return false;
    if (!Answers(m_resent.sent, m_resent.length, m_resent.tag, frame, length))
        return false;
    --m_resent.left;
    // A radio that answers one request after the other: the next comes a
    // turnaround after this one.
    m_resent.until = Now() + m_resent.spacing;
    return true;
}

void CGestCommand::Send(const std::uint8_t* frame, int length)
{
    if (!m_pSerialPort && !m_pSerial) {
        if (m_driverSend) {
            // The library may never return: the call uses only this copy.
            DriverSend send = m_driverSend;
            CallOutside([&send, frame, length] { return send(frame, length); });
        }
    } else if (m_nPortKind != 0) {
        m_pSerialPort->WriteToPort(frame, length);
    } else {
        m_pSerial->Write(frame, length);
    }
}

bool CGestCommand::WaitReply(const std::uint8_t* sent, int length, std::uint8_t tag, long long waitMs)
{
    if (m_pLogFile)
        WriteFrameLog(m_pLogFile, sent, length, "TX:", tag);
    // The wait counts milliseconds from the sending, however often a frame wakes it.
    const long long deadline = Now() + waitMs;
    if (!ShouldRun())
        return deadline > Now();
    std::uint8_t sentFrame[kCivMaxFrame] = {};
    std::memcpy(sentFrame, sent, static_cast<std::size_t>(length));
    for (;;) {
        const long long left = deadline - Now();
        if (left <= 0)
            return false;
        if (m_bStop.load())
            return true;
        if (m_queueReplies.GetCount() == 0) {
            SleepFor(left);
            if (!ShouldRun())
                return deadline > Now();
            continue;
        }
        std::uint8_t frame[kCivMaxFrame] = {};
        int received = kCivMaxFrame;
        if (!m_queueReplies.Pop(frame, received)) {
            std::this_thread::yield();   // the reader is inside the queue
            continue;
        }
        if (received < 5)
            continue;
        const bool echo = std::memcmp(frame + 4, sentFrame + 4, static_cast<std::size_t>(received - 4)) == 0;
        if (echo || !IsCivFrame(frame, received))
            continue;
        const std::uint8_t command = frame[kCivPosCommand];
        if (command == kCivNg || (command == kCivOk && tag == 1)) {
            if (m_pLogFile)
                WriteFrameLog(m_pLogFile, frame, received, "RX:", tag);
            return true;
        }
        PushFrame(m_queueData, frame, received, 0);
        if (Answers(sentFrame, length, tag, frame, received))
            return true;
    }
}

} // namespace talvoro
