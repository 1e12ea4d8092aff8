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
// The learnt turnaround is this many halves of the time an answer took.
constexpr long long kLearnedHalves = 3;
// An answer in time brings the learnt turnaround down to this many quarters.
constexpr long long kDecayQuarters = 3;

// Whether frame answers sent (sent with its acknowledge tag): FA, FB for a
// setting, or a frame repeating the sent command, sub-command and data.
bool Answers(const std::uint8_t* sent, int sentLength, std::uint8_t tag, const std::uint8_t* frame, int length)
{
    if (length < 5 || length > kCivMaxFrame || !IsCivFrame(frame, length))
        return false;
    const std::uint8_t command = frame[kCivPosCommand];
    if (command == kCivNg || (command == kCivOk && tag == 1))
        return true;
    // A frame without a command (the bare frame) is answered by FA or FB only.
    if (sentLength <= kShortestFrame)
        return false;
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
    m_nLastHeardAt.store(Now());
    if (TakeQuietAnswer(frame, length))
        return true;   // the answer to a resending of a frame done with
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

void CGestCommand::DropPending()
{
    ++m_nDropGeneration;
    m_queueCommands.Clear();
    m_queueRemote.Clear();
    {
        std::lock_guard lock(m_quietMutex);
        m_quiet.until = std::numeric_limits<long long>::min();
    }
    Wake();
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
    // Read before the pop: a drop asked for after it reaches this frame.
    const unsigned generation = m_nDropGeneration.load();
    Outgoing frame;
    int length = kCivMaxFrame;
    if (!queue.PopWithTag(frame.bytes, length, frame.tag) || length < kShortestFrame ||
        !IsCivFrame(frame.bytes, length))
        return true;
    frame.length = length;
    if (!HasLink())
        return false;
    AwaitQuiet(generation);
    m_bBusy.store(true);
    ++m_nFrames;
    Deliver(frame, generation);
    m_bBusy.store(false);
    return true;
}

bool CGestCommand::Ending(unsigned generation) const
{
    return m_bStop.load() || !ShouldRun() || m_nDropGeneration.load() != generation;
}

void CGestCommand::Deliver(const Outgoing& frame, unsigned generation)
{
    // The read that shows whether the radio is alive: its frequency.
    Outgoing probe;
    const std::uint8_t read[] = {kCivPreamble, kCivPreamble, static_cast<std::uint8_t>(m_nRadioAddress.load()),
                                 kCivController, CIV_READ_FREQ, kCivEnd};
    std::memcpy(probe.bytes, read, sizeof read);
    probe.length = sizeof read;
    const bool frameIsProbe =
        frame.length == probe.length && std::memcmp(frame.bytes, probe.bytes, sizeof read) == 0;

    int sendings = 0;
    long long firstSend = 0;
    long long lastSend = 0;       // of the frame
    long long lastAnySend = 0;    // of the frame or the probe
    bool probed = false;
    auto sendFrame = [&](long long waitMs) {
        lastSend = lastAnySend = Now();
        if (sendings++ == 0)
            firstSend = lastSend;
        return SendAndWait(frame, frame, nullptr, waitMs, generation);
    };
    // Alive: the radio sent something since the frame's last sending, or
    // answers the probe (a frame's own answer that comes meanwhile answers it).
    auto showAlive = [&](long long waitMs) {
        if (m_nLastHeardAt.load() > lastSend)
            return Reply::Alive;
        if (frameIsProbe)
            return Reply::None;
        probed = true;
        lastAnySend = Now();
        return SendAndWait(probe, frame, &probe, waitMs, generation);
    };
    const long long paceWaitMs = std::max<long long>(ReplyWaitMs(1), kSilentPaceMs / (frameIsProbe ? 1 : 2));
    Reply reply = Reply::None;
    while (reply != Reply::Answered && !Ending(generation)) {
        // A few sendings, each waiting twice as long as the one before.
        for (int n = 0; n < kMaxSendings && reply != Reply::Answered && !Ending(generation); ++n)
            reply = sendFrame(ReplyWaitMs(n + 1));
        if (reply == Reply::Answered || Ending(generation))
            break;
        // Unanswered by a radio alive: it ignores the frame, which is given up.
        reply = showAlive(ReplyWaitMs(1));
        if (reply != Reply::None)
            break;
        // Silent: the frame waits first in line, sent about once a second,
        // until the radio answers; alive again, it gets its sendings anew.
        while (reply == Reply::None && !Ending(generation)) {
            reply = sendFrame(paceWaitMs);
            if (reply == Reply::None)
                reply = showAlive(paceWaitMs);
        }
        if (reply == Reply::Alive)
            reply = Reply::None;
    }
    if (Ending(generation))
        return;   // stopped or dropped: nothing is learnt or given up
    const long long now = Now();
    // The answers that may still come: one for each sending but the one answered.
    const int due = reply == Reply::Answered ? sendings - 1 : sendings;
    if (reply != Reply::Answered) {
        GiveUp(sendings, firstSend);
        StartQuiet(frame, lastAnySend + ReplyWaitMs(1), due, 0);
    } else if (probed || sendings > kMaxSendings) {
        // After a silence the answer tells nothing of the turnaround.
        StartQuiet(frame, lastAnySend + ReplyWaitMs(1), due, 0);
    } else if (sendings == 1) {
        LearnFromAnswer(now - firstSend, false);
    } else if (const long long learned = m_nLearnedWaitMs.load(); learned > 0 && now - lastSend <= learned) {
        // In the radio's usual time after the last sending: an earlier one
        // was most likely lost. Were it late instead, its answer came first
        // and the last sending's follows in the usual time.
        StartQuiet(frame, now + learned, due, now - firstSend);
    } else {
        // A radio slower than the wait: the answer is taken as the first sending's.
        LearnFromAnswer(now - firstSend, true);
        StartQuiet(frame, lastAnySend + ReplyWaitMs(1), due, 0);
    }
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

void CGestCommand::LearnFromAnswer(long long turnaroundMs, bool resent)
{
    // Taken as the answer to the first sending: the turnaround, with a margin.
    const long long learned = std::min(turnaroundMs * kLearnedHalves / 2 + kTurnMs, kMaxLearnedWaitMs);
    const long long now = m_nLearnedWaitMs.load();
    if (resent)
        m_nLearnedWaitMs.store(static_cast<int>(std::max(now, learned)));
    else
        m_nLearnedWaitMs.store(static_cast<int>(std::max(learned, now * kDecayQuarters / 4)));
}

void CGestCommand::GiveUp(int sendings, long long firstSend)
{
    ++m_nGivenUp;
    m_nLastGivenUpSentAt.store(firstSend);
    if (m_pLogFile)
        m_pLogFile->Write(fmt::format("No answer after {} sendings: frame given up\r\n", sendings));
}

void CGestCommand::StartQuiet(const Outgoing& frame, long long until, int due, long long lateTurnaroundMs)
{
    std::lock_guard lock(m_quietMutex);
    m_quiet.frame = frame;
    m_quiet.due = due;
    m_quiet.until = until;
    m_quiet.lateTurnaround = lateTurnaroundMs;
}

void CGestCommand::TakeLateReplies()
{
    while (!m_bBusy.load() && m_queueReplies.GetCount() > 0) {
        std::uint8_t late[kCivMaxFrame] = {};
        int length = kCivMaxFrame;
        if (!m_queueReplies.Pop(late, length))
            return;
        if (!TakeQuietAnswer(late, length))
            PushFrame(m_queueData, late, length, 0);
    }
}

void CGestCommand::AwaitQuiet(unsigned generation)
{
    for (;;) {
        TakeLateReplies();
        long long until = 0;
        {
            std::lock_guard lock(m_quietMutex);
            until = m_quiet.until;
        }
        const long long now = Now();
        if (now >= until || Ending(generation))
            return;
        SleepFor(until - now);
    }
}

bool CGestCommand::TakeQuietAnswer(const std::uint8_t* frame, int length)
{
    std::lock_guard lock(m_quietMutex);
    const long long now = Now();
    if (now >= m_quiet.until || length <= kCivPosCommand)
        return false;
    // Nothing else is in flight: any FA or FB is the quiet frame's.
    const std::uint8_t command = frame[kCivPosCommand];
    if (command != kCivNg && command != kCivOk &&
        !Answers(m_quiet.frame.bytes, m_quiet.frame.length, m_quiet.frame.tag, frame, length))
        return false;
    ++m_nLateAnswers;
    // A late answer after all: the radio took that long for the first sending.
    if (m_quiet.lateTurnaround > 0) {
        LearnFromAnswer(m_quiet.lateTurnaround, true);
        m_quiet.lateTurnaround = 0;
    }
    // The radio answers one sending after the other: the next answer may
    // come a reply wait after this one; once all are in, the time is over.
    if (--m_quiet.due > 0)
        m_quiet.until = std::max(m_quiet.until, now + ReplyWaitMs(1));
    else
        m_quiet.until = now;
    Wake();   // the next frame may be waiting for it (AwaitQuiet)
    return true;
}

void CGestCommand::Send(const Outgoing& frame)
{
    ++m_nSendings;
    if (m_pLogFile)
        WriteFrameLog(m_pLogFile, frame.bytes, frame.length, "TX:", frame.tag);
    if (!m_pSerialPort && !m_pSerial) {
        if (m_driverSend) {
            // The library may never return: the call uses only this copy.
            DriverSend send = m_driverSend;
            const std::uint8_t* bytes = frame.bytes;
            const int length = frame.length;
            CallOutside([&send, bytes, length] { return send(bytes, length); });
        }
    } else if (m_nPortKind != 0) {
        m_pSerialPort->WriteToPort(frame.bytes, frame.length);
    } else {
        m_pSerial->Write(frame.bytes, frame.length);
    }
}

CGestCommand::Reply CGestCommand::SendAndWait(const Outgoing& sent, const Outgoing& frame, const Outgoing* probe,
                                             long long waitMs, unsigned generation)
{
    Send(sent);
    return WaitReply(sent, frame, probe, waitMs, generation);
}

CGestCommand::Reply CGestCommand::WaitReply(const Outgoing& sent, const Outgoing& frame, const Outgoing* probe,
                                            long long waitMs, unsigned generation)
{
    // The wait counts milliseconds from the sending, however often a frame wakes it.
    const long long deadline = Now() + waitMs;
    for (;;) {
        if (Now() >= deadline || Ending(generation))
            return Reply::None;
        if (m_queueReplies.GetCount() == 0) {
            SleepFor(deadline - Now());
            continue;
        }
        std::uint8_t received[kCivMaxFrame] = {};
        int length = kCivMaxFrame;
        if (!m_queueReplies.Pop(received, length)) {
            std::this_thread::yield();   // the reader is inside the queue
            continue;
        }
        if (length < kShortestFrame)
            continue;
        const bool echo =
            std::memcmp(received + 4, sent.bytes + 4, static_cast<std::size_t>(length - 4)) == 0;
        if (echo || !IsCivFrame(received, length))
            continue;
        const std::uint8_t command = received[kCivPosCommand];
        if (command == kCivNg || (command == kCivOk && frame.tag == 1)) {
            if (m_pLogFile)
                WriteFrameLog(m_pLogFile, received, length, "RX:", frame.tag);
            return Reply::Answered;
        }
        PushFrame(m_queueData, received, length, 0);
        if (Answers(frame.bytes, frame.length, frame.tag, received, length))
            return Reply::Answered;
        if (probe && Answers(probe->bytes, probe->length, probe->tag, received, length))
            return Reply::Alive;
    }
}

} // namespace talvoro
