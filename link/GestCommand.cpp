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
// The longest wait learnt from answers.
constexpr long long kMaxLearnedWaitMs = 1000;
// The learnt wait is this many halves of the time an answer took.
constexpr long long kLearnedHalves = 3;
// An answer to a first sending brings the learnt wait down to this many quarters.
constexpr long long kDecayQuarters = 3;

// Whether frame is the answer of sent (sent with its acknowledge tag): FA,
// FB for a setting, or a well-formed frame repeating the sent command,
// sub-command and data.
bool Answers(const std::uint8_t* sent, int sentLength, std::uint8_t tag, const std::uint8_t* frame, int length)
{
    if (length < kShortestFrame || length > kCivMaxFrame || !IsCivFrame(frame, length))
        return false;
    const std::uint8_t command = frame[kCivPosCommand];
    if (command == kCivNg || (command == kCivOk && tag == 1))
        return true;
    // A frame without a command (the bare frame) is answered by FA or FB only.
    if (sentLength <= kShortestFrame || length < sentLength - 1)
        return false;
    return std::memcmp(frame + kCivPosCommand, sent + kCivPosCommand,
                       static_cast<std::size_t>(sentLength - kShortestFrame)) == 0 &&
           IsWellFormedReport(frame, length);
}

// A push that meets the other thread inside the queue is tried again at once
// (the push itself never waits); a full ring or a bad length is final.
bool PushFrame(CFrameQueue& queue, const std::uint8_t* frame, int length, std::uint8_t tag, std::uint64_t stamp)
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (queue.Push(frame, length, tag, stamp))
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

int CGestCommand::GetIdlePeriod() const
{
    return std::max(m_nIdlePeriod.load(), m_nLearnedWaitMs.load());
}

long long CGestCommand::DeliveryBoundMs() const
{
    // The frame's sendings, then the fence's: its read's, and the read after
    // one refused after more than one sending.
    const long long fenceWait = (kMaxSendings + 1) * BaseWaitMs();
    long long bound = DoubledWaitMs(fenceWait, kMaxSendings + 1);
    for (int n = 1; n <= kMaxSendings; ++n)
        bound += ReplyWaitMs(n) + DoubledWaitMs(fenceWait, n);
    return bound;
}

std::uint64_t CGestCommand::QueueCommand(const std::uint8_t* frame, int length, std::uint8_t tag, FrameKind kind)
{
    // Numbered before the push: the engine may take the frame at once.
    const std::uint64_t serial = NewSerial();
    if (!PushFrame(QueueOf(kind), frame, length, tag, serial)) {
        MarkDone(serial, FrameOutcome::Dropped, 0, 0);
        return 0;
    }
    m_bIdle.store(false);
    Wake();
    return serial;
}

int CGestCommand::QueuedCount(FrameKind kind) const
{
    return QueueOf(kind).GetCount();
}

bool CGestCommand::IsLineFull(FrameKind kind) const
{
    return QueueOf(kind).IsFull();
}

bool CGestCommand::RouteReceivedFrame(const std::uint8_t* bytes, int length)
{
    const int start = length > 0 ? CivFrameStart(bytes, length) : 0;
    const std::uint8_t* frame = bytes + start;
    length -= start;
    if (length <= kCivPosSource || frame[kCivPosSource] != m_nRadioAddress.load())
        return true;   // too short to have a source, or not from the radio: dropped
    if (frame[kCivPosDestination] != kCivController && frame[kCivPosDestination] != kCivBroadcast)
        return true;   // the radio answering another controller on the bus
    if (m_bBusy.load()) {
        if (!PushFrame(m_queueReplies, frame, length, 0, 0))
            return false;
    } else if (!PushData(frame, length, m_nOnWire.load())) {
        return false;
    }
    Wake();
    return true;
}

bool CGestCommand::PushData(const std::uint8_t* frame, int length, std::uint64_t stamp)
{
    return PushFrame(m_queueData, frame, length, 0, stamp);
}

bool CGestCommand::PopDataFrame(std::uint8_t* buffer, int& length, std::uint64_t* stamp)
{
    if (!m_queueData.Pop(buffer, length, stamp))
        return false;
    ++m_nDataPops;
    // Taken inside the frame message while the engine waits for it, the last
    // frame leaves the engine idle: a waiting window sees it at once instead
    // of after the engine's next turn and a second thread switch.
    if (m_bInFrameMessage.load() && QueuedTotal() == 0 && !m_bBusy.load() && m_queueReplies.GetCount() == 0 &&
        m_queueData.GetCount() == 0) {
        m_bIdle.store(true);
        if (QueuedTotal() > 0)   // queued by another thread meanwhile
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
    const std::uint64_t upTo = LastSerial();
    m_commands.Clear();
    m_polls.Clear();
    m_queueReplies.Clear();
    m_queueData.Clear();
    MarkQueuedDropped(upTo);
}

void CGestCommand::DropPending(bool fence)
{
    m_bFenceDrops.store(fence);
    ++m_nDropGeneration;
    const std::uint64_t upTo = LastSerial();
    m_commands.Clear();
    m_polls.Clear();
    MarkQueuedDropped(upTo);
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
    if (QueuedTotal() > 0 || m_queueReplies.GetCount() > 0)
        return;
    if (m_queueData.GetCount() > 0) {
        if (!frameTaken)
            SleepFor(kTurnMs);   // the window takes none: try again a turn later
        return;
    }
    // The loop's idle test passes once the clock reaches lastIdle + period + 1.
    const long long left = lastIdle + GetIdlePeriod() + 1 - Now();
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
    if (QueuedTotal() > 0 || m_bBusy.load() || m_queueData.GetCount() > 0) {
        m_bIdle.store(false);
        return;
    }
    const bool wasIdle = m_bIdle.exchange(true);
    // A command queued since the test above may have had its cleared flag
    // overwritten here: the queues are looked at again after the store.
    if (QueuedTotal() > 0) {
        m_bIdle.store(false);
        return;
    }
    if (!wasIdle)
        WakeWaiters();
}

void CGestCommand::WakeWaiters()
{
    if (m_nWaiters.load() > 0 && m_pBridge)
        m_pBridge->post([] {});
}

namespace {

// Counts a window's wait among the engine's waiters while it lives.
// Registered before the wait looks at what it waits for: the engine looks at
// the count after changing it, so one of the two sees the other.
struct Waiter {
    explicit Waiter(std::atomic<int>& count) : waiters(count) { ++waiters; }
    ~Waiter() { --waiters; }
    std::atomic<int>& waiters;
};

} // namespace

CGestCommand::IdleWait CGestCommand::WaitIdle(Micros timeout, const WaitForMessage& waitForMessage,
                                              const Cancelled& cancelled, long long sinceMs)
{
    const Waiter waiter(m_nWaiters);
    for (Micros left = timeout;;) {
        if (cancelled())
            return IdleWait::Cancelled;
        if (IsIdle())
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
        if (QueuedTotal() > 0) {
            m_bIdle.store(false);
            if (!SendQueued()) {
                if (!ShouldRun())
                    break;
                continue;   // dropped, no pause
            }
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
        if (QueuedTotal() == 0 && !m_bBusy.load() && Now() - lastIdle > GetIdlePeriod()) {
            Notify(false);
            lastIdle = Now();
        }
        UpdateIdle();
        PauseLoop(lastIdle, frameTaken);
        if (!ShouldRun())
            break;
    }
}

bool CGestCommand::PopNext(Outgoing& frame, int& length)
{
    // A command waiting is never passed by a poll, even while its queue is
    // busy with the other thread for a moment.
    CFrameQueue& queue = m_commands.GetCount() > 0 ? m_commands : m_polls;
    return queue.PopWithTag(frame.bytes, length, frame.tag, &frame.serial);
}

bool CGestCommand::SendQueued()
{
    // Read before the pop: a drop asked for after it reaches this frame.
    const unsigned generation = m_nDropGeneration.load();
    Outgoing frame;
    int length = kCivMaxFrame;
    if (!PopNext(frame, length))
        return true;
    if (length < kShortestFrame || !IsCivFrame(frame.bytes, length)) {
        MarkDone(frame.serial, FrameOutcome::Dropped, 0, 0);
        return true;
    }
    frame.length = length;
    if (!HasLink()) {
        MarkDone(frame.serial, FrameOutcome::Dropped, 0, 0);
        return false;
    }
    m_bBusy.store(true);
    Deliver(frame, generation);
    m_bBusy.store(false);
    return true;
}

bool CGestCommand::Stopping() const
{
    return m_bStop.load() || !ShouldRun();
}

bool CGestCommand::Ending(unsigned generation) const
{
    return Stopping() || m_nDropGeneration.load() != generation;
}

void CGestCommand::Deliver(const Outgoing& frame, unsigned generation)
{
    // A frame not safe to repeat goes out once: whether the radio carried
    // it out, when its answer is lost, cannot be known.
    const int most = IsRepeatSafe(frame.bytes, frame.length) ? kMaxSendings : 1;
    int sendings = 0;
    long long firstSend = 0;
    long long lastSend = 0;
    auto done = [&](FrameOutcome outcome) {
        const bool answered = outcome == FrameOutcome::Answered || outcome == FrameOutcome::Refused;
        MarkDone(frame.serial, outcome, sendings, answered ? Now() - firstSend : 0);
    };
    auto answered = [](Reply reply) {
        return reply == Reply::Refused ? FrameOutcome::Refused : FrameOutcome::Answered;
    };
    // Stopped, or dropped: nothing is learnt or given up; after a drop the
    // answers still due to the frame are fenced off.
    auto dropped = [&] {
        done(FrameOutcome::Dropped);
        if (sendings > 0 && m_bFenceDrops.load())
            FenceAfterDrop(frame, sendings);
    };
    for (;;) {
        Reply reply = Reply::None;
        int n = 0;
        while (n < most && reply == Reply::None && !Ending(generation)) {
            lastSend = Now();
            if (sendings++ == 0) {
                firstSend = lastSend;
                MarkSent(frame.serial);
            }
            reply = SendAndWait(frame, ReplyWaitMs(++n), generation);
        }
        if (Ending(generation))
            return dropped();
        if (reply != Reply::None) {
            done(answered(reply));
            LearnFromAnswer(Now() - lastSend, n == 1);
            if (sendings > 1 && !SendFence(frame, sendings, nullptr, generation))
                FenceAfterDrop(frame, sendings);
            return;
        }
        Fence fence;
        if (!SendFence(frame, sendings, &fence, generation))
            return dropped();
        if (fence.answer != Reply::None)
            return done(answered(fence.answer));   // answered late, before the fence read
        // The radio answered the fence but not the frame. Back after a
        // silence, it gets the frame anew; otherwise it ignores the frame.
        if (!(fence.silent && most > 1)) {
            GiveUp(sendings, firstSend);
            return done(FrameOutcome::GivenUp);
        }
    }
}

void CGestCommand::FenceAfterDrop(const Outgoing& frame, int sendings)
{
    while (!Stopping() && m_bFenceDrops.load() && !SendFence(frame, sendings, nullptr, m_nDropGeneration.load())) {
    }
}

bool CGestCommand::SendFence(const Outgoing& frame, int sendings, Fence* watch, unsigned generation)
{
    Outgoing watched = frame;
    // The answers to the frame's other sendings may come before the read's:
    // its first sending waits a reply wait for each sending of the frame and
    // one for its own; each sending after it, counted on from one read to
    // the next, twice as long as the one before.
    const long long firstWait = (sendings + 1) * BaseWaitMs();
    int sending = 0;
    for (;;) {
        // A read whose answer names itself, other than the watched frame's own.
        const std::uint8_t command = watched.length > kCivPosCommand && watched.bytes[kCivPosCommand] == CIV_READ_FREQ
                                         ? CIV_READ_MODE
                                         : CIV_READ_FREQ;
        Outgoing read;
        const std::uint8_t bytes[] = {kCivPreamble, kCivPreamble, static_cast<std::uint8_t>(m_nRadioAddress.load()),
                                      kCivController, command, kCivEnd};
        std::memcpy(read.bytes, bytes, sizeof bytes);
        read.length = sizeof bytes;
        read.serial = NewSerial();
        long long firstSend = 0;
        for (int n = 1;; ++n) {
            if (Ending(generation)) {
                MarkDone(read.serial, FrameOutcome::Dropped, n - 1, 0);
                return false;
            }
            const long long sentAt = Now();
            if (n == 1) {
                firstSend = sentAt;
                MarkSent(read.serial);
            }
            Send(read);
            // Unanswered at its first sendings, the read meets a radio that answers nothing.
            const long long waitMs = n > kMaxSendings ? std::max<long long>(BaseWaitMs(), kSilentPaceMs)
                                                      : DoubledWaitMs(firstWait, ++sending);
            const Reply reply = WaitReply(read, waitMs, generation, &watched, watch ? &watch->answer : nullptr);
            if (reply != Reply::None) {
                MarkDone(read.serial, reply == Reply::Refused ? FrameOutcome::Refused : FrameOutcome::Answered, n,
                         Now() - firstSend);
                LearnFromAnswer(Now() - sentAt, n == 1);
                // A late answer to another of its sendings, if one comes, is a
                // report the window may take; a late FA would end another wait.
                if (n == 1 || reply == Reply::Answered)
                    return true;
                break;
            }
            if (watch && n == kMaxSendings)
                watch->silent = true;
        }
        // Refused, the read may still be refused again: fenced off in turn.
        watched = read;
        watch = nullptr;
    }
}

long long CGestCommand::ReplyWaitMs(int sending) const
{
    return DoubledWaitMs(BaseWaitMs(), sending);
}

long long CGestCommand::BaseWaitMs() const
{
    return std::max<long long>(m_nReplyWaitCount.load() * kTurnMs, m_nLearnedWaitMs.load());
}

long long CGestCommand::DoubledWaitMs(long long first, int sending) const
{
    const long long most = std::max<long long>(BaseWaitMs(), kLongestWaitMs);
    long long wait = first;
    for (int i = 1; i < sending && wait < most; ++i)
        wait *= 2;
    return std::min(wait, most);
}

void CGestCommand::LearnFromAnswer(long long turnaroundMs, bool once)
{
    const long long learned = std::min(turnaroundMs * kLearnedHalves / 2 + kTurnMs, kMaxLearnedWaitMs);
    const long long now = m_nLearnedWaitMs.load();
    // After a resending the answer may be an earlier sending's, so the time
    // since the last one only lengthens the wait.
    m_nLearnedWaitMs.store(static_cast<int>(std::max(learned, once ? now * kDecayQuarters / 4 : now)));
}

void CGestCommand::GiveUp(int sendings, long long firstSend)
{
    ++m_nGivenUp;
    m_nLastGivenUpSentAt.store(firstSend);
    if (m_pLogFile)
        m_pLogFile->Write(fmt::format("No answer after {} sendings: frame given up\r\n", sendings));
}

void CGestCommand::TakeLateReplies()
{
    while (!m_bBusy.load() && m_queueReplies.GetCount() > 0) {
        std::uint8_t late[kCivMaxFrame] = {};
        int length = kCivMaxFrame;
        if (!m_queueReplies.Pop(late, length))
            return;
        PushData(late, length, m_nOnWire.load());
    }
}

void CGestCommand::Send(const Outgoing& frame)
{
    m_nOnWire.store(frame.serial);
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

CGestCommand::Reply CGestCommand::SendAndWait(const Outgoing& sent, long long waitMs, unsigned generation)
{
    Send(sent);
    return WaitReply(sent, waitMs, generation, nullptr, nullptr);
}

CGestCommand::Reply CGestCommand::WaitReply(const Outgoing& sent, long long waitMs, unsigned generation,
                                            const Outgoing* watched, Reply* late)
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
        const bool refusal = command == kCivNg;
        if (watched && !refusal) {
            // A fence: FB, or a frame answering the frame before it, belongs
            // to that frame's sendings, never to the read.
            const bool itsAnswer = Answers(watched->bytes, watched->length, watched->tag, received, length);
            if (command == kCivOk || itsAnswer) {
                if (late && *late == Reply::None && itsAnswer) {
                    *late = Reply::Answered;
                    if (m_pLogFile && command == kCivOk)
                        WriteFrameLog(m_pLogFile, received, length, "RX:", watched->tag);
                    if (command != kCivOk)
                        PushData(received, length, watched->serial);
                }
                continue;
            }
        } else if (refusal || (command == kCivOk && sent.tag == 1)) {
            // FA ends any wait, a fence's too: whichever sending it answers,
            // the radio is alive and answers in order.
            if (m_pLogFile)
                WriteFrameLog(m_pLogFile, received, length, "RX:", sent.tag);
            return refusal ? Reply::Refused : Reply::Answered;
        }
        PushData(received, length, sent.serial);
        if (Answers(sent.bytes, sent.length, sent.tag, received, length))
            return Reply::Answered;
    }
}

std::uint64_t CGestCommand::NewSerial()
{
    std::lock_guard lock(m_recordsMutex);
    const std::uint64_t serial = ++m_nSerial;
    Slot& slot = m_records[serial % kRecords];
    slot = Slot{};
    slot.serial = serial;
    slot.record.outcome = FrameOutcome::Pending;
    return serial;
}

std::uint64_t CGestCommand::LastSerial() const
{
    std::lock_guard lock(m_recordsMutex);
    return m_nSerial;
}

void CGestCommand::MarkSent(std::uint64_t serial)
{
    std::lock_guard lock(m_recordsMutex);
    Slot& slot = m_records[serial % kRecords];
    if (slot.serial == serial && slot.doneSeq == 0)
        slot.doneSeq = ++m_nDoneSeq;
}

void CGestCommand::MarkDone(std::uint64_t serial, FrameOutcome outcome, int sendings, long long answerMs)
{
    {
        std::lock_guard lock(m_recordsMutex);
        Slot& slot = m_records[serial % kRecords];
        if (slot.serial != serial)
            return;
        if (slot.doneSeq == 0)
            slot.doneSeq = ++m_nDoneSeq;
        slot.record = {outcome, sendings, answerMs};
    }
    WakeWaiters();
}

void CGestCommand::MarkQueuedDropped(std::uint64_t upTo)
{
    {
        std::lock_guard lock(m_recordsMutex);
        for (Slot& slot : m_records)
            if (slot.serial != 0 && slot.serial <= upTo && slot.doneSeq == 0 &&
                slot.record.outcome == FrameOutcome::Pending) {
                slot.doneSeq = ++m_nDoneSeq;
                slot.record.outcome = FrameOutcome::Dropped;
            }
    }
    WakeWaiters();
}

FrameRecord CGestCommand::Record(std::uint64_t serial) const
{
    std::lock_guard lock(m_recordsMutex);
    const Slot& slot = m_records[serial % kRecords];
    return slot.serial == serial ? slot.record : FrameRecord{};
}

bool CGestCommand::SentAfter(std::uint64_t later, std::uint64_t earlier) const
{
    std::lock_guard lock(m_recordsMutex);
    // A serial no longer kept was done with before every one kept.
    auto seq = [this](std::uint64_t serial) -> std::uint64_t {
        const Slot& slot = m_records[serial % kRecords];
        if (slot.serial == serial)
            return slot.doneSeq;
        return serial != 0 && serial < slot.serial ? 1 : 0;
    };
    const std::uint64_t before = seq(earlier);
    return before != 0 && seq(later) > before;
}

} // namespace talvoro
