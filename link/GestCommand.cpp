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
// The longest wait learnt from answers, and the longest that a resending's
// doubled wait grows to (unless the wait count is longer still).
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

void CGestCommand::SetDoneObserver(DoneObserver observer)
{
    std::lock_guard lock(m_doneMutex);
    m_onDone = std::move(observer);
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

std::uint64_t CGestCommand::QueueCommand(const std::uint8_t* frame, int length, std::uint8_t tag, Origin origin)
{
    const bool own = origin == Origin::Own;
    // Numbered before the push: the engine may take the frame at once.
    const std::uint64_t serial = NewSerial();
    if (!(own ? m_own : m_remote).Push(frame, length, tag, serial)) {
        MarkDone(serial, FrameOutcome::Dropped, 0, 0);
        return 0;
    }
    if (own)
        m_bIdle.store(false);
    Wake();
    return serial;
}

int CGestCommand::QueuedCount(Origin origin) const
{
    return (origin == Origin::Own ? m_own : m_remote).Count();
}

bool CGestCommand::IsLineFull(Origin origin, std::uint8_t tag) const
{
    return (origin == Origin::Own ? m_own : m_remote).For(tag).IsFull();
}

bool CGestCommand::RouteReceivedFrame(const std::uint8_t* frame, int length)
{
    if (length <= kCivPosSource || frame[kCivPosSource] != m_nRadioAddress.load())
        return true;   // too short to have a source, or not from the radio: dropped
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
    if (m_bInFrameMessage.load() && m_own.Count() == 0 && !m_bBusy.load() && m_queueReplies.GetCount() == 0 &&
        m_queueData.GetCount() == 0) {
        m_bIdle.store(true);
        if (m_own.Count() > 0)   // queued by another thread meanwhile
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

bool CGestCommand::Line::Push(const std::uint8_t* frame, int length, std::uint8_t tag, std::uint64_t serial)
{
    if (tag != 1)
        return PushFrame(reads, frame, length, tag, serial);
    std::lock_guard lock(mutex);
    if (!PushFrame(settings, frame, length, tag, serial))
        return false;
    pending.emplace_back(serial, CivStatesSet(frame, length));
    return true;
}

bool CGestCommand::Line::Pop(Outgoing& frame, int& length)
{
    std::lock_guard lock(mutex);
    if (settings.GetCount() == 0)
        return reads.PopWithTag(frame.bytes, length, frame.tag, &frame.serial);
    if (!settings.PopWithTag(frame.bytes, length, frame.tag, &frame.serial))
        return false;
    if (!pending.empty())
        pending.pop_front();
    return true;
}

std::pair<std::uint64_t, std::uint32_t> CGestCommand::Line::Next() const
{
    std::lock_guard lock(mutex);
    if (settings.GetCount() > 0 && !pending.empty())
        return pending.front();
    return {0, 0};   // a read: it sets nothing
}

bool CGestCommand::Line::HoldsOlder(std::uint64_t serial, std::uint32_t states) const
{
    std::lock_guard lock(mutex);
    for (const auto& [older, set] : pending) {
        if (older >= serial)
            break;
        if (set & states)
            return true;
    }
    return false;
}

void CGestCommand::Line::Clear()
{
    std::lock_guard lock(mutex);
    settings.Clear();
    reads.Clear();
    pending.clear();
}

CGestCommand::Line* CGestCommand::NextLine()
{
    const bool own = m_own.Count() > 0;
    const bool remote = m_remote.Count() > 0;
    if (own != remote)
        return own ? &m_own : &m_remote;
    if (!own)
        return nullptr;
    Line& turn = m_bOwnTurn ? m_own : m_remote;
    Line& other = m_bOwnTurn ? m_remote : m_own;
    const auto [serial, states] = turn.Next();
    return states != 0 && other.HoldsOlder(serial, states) ? &other : &turn;
}

void CGestCommand::ClearQueues()
{
    const std::uint64_t upTo = LastSerial();
    m_own.Clear();
    m_remote.Clear();
    m_queueReplies.Clear();
    m_queueData.Clear();
    MarkQueuedDropped(upTo);
}

void CGestCommand::DropPending()
{
    ++m_nDropGeneration;
    const std::uint64_t upTo = LastSerial();
    m_own.Clear();
    m_remote.Clear();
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
    if (m_own.Count() > 0 || m_remote.Count() > 0 || m_queueReplies.GetCount() > 0)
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
    if (m_own.Count() > 0 || m_bBusy.load() || m_queueData.GetCount() > 0) {
        m_bIdle.store(false);
        return;
    }
    const bool wasIdle = m_bIdle.exchange(true);
    // A command queued since the test above may have had its cleared flag
    // overwritten here: the queue is looked at again after the store.
    if (m_own.Count() > 0) {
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
        // While both lines have frames waiting they take turns.
        Line* line = NextLine();
        const bool remoteTurn = line == &m_remote;
        bool sent = true;
        if (line) {
            if (remoteTurn)
                m_bRemoteInFlight.store(true);   // set before the pop: a wait never sees neither
            else
                m_bIdle.store(false);
            m_bOwnTurn = remoteTurn;
            sent = SendQueued(*line);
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
        if (m_own.Count() == 0 && !m_bBusy.load() && Now() - lastIdle > GetIdlePeriod()) {
            Notify(false);
            lastIdle = Now();
        }
        UpdateIdle();
        PauseLoop(lastIdle, frameTaken);
        if (!ShouldRun())
            break;
    }
}

bool CGestCommand::SendQueued(Line& line)
{
    // Read before the pop: a drop asked for after it reaches this frame.
    const unsigned generation = m_nDropGeneration.load();
    Outgoing frame;
    int length = kCivMaxFrame;
    if (!line.Pop(frame, length))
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
    ++m_nFrames;
    Deliver(frame, generation);
    m_bBusy.store(false);
    return true;
}

bool CGestCommand::Ending(unsigned generation) const
{
    return m_bStop.load() || !ShouldRun() || m_nDropGeneration.load() != generation;
}

FrameOutcome CGestCommand::Deliver(const Outgoing& frame, unsigned generation)
{
    // A frame not safe to repeat goes out once: whether the radio carried
    // it out, when its answer is lost, cannot be known.
    const int most = IsRepeatSafe(frame.bytes, frame.length) ? kMaxSendings : 1;
    int sendings = 0;
    long long firstSend = 0;
    auto done = [&](FrameOutcome outcome) {
        MarkDone(frame.serial, outcome, sendings, outcome == FrameOutcome::Answered || outcome == FrameOutcome::Refused
                                                      ? Now() - firstSend
                                                      : 0);
        DoneObserver observer;
        {
            std::lock_guard lock(m_doneMutex);
            observer = m_onDone;
        }
        if (observer)
            observer(frame.bytes, frame.length, outcome);
        return outcome;
    };
    auto answered = [](Reply reply) { return reply == Reply::Refused ? FrameOutcome::Refused : FrameOutcome::Answered; };
    for (;;) {
        Reply reply = Reply::None;
        for (int n = 1; n <= most && reply == Reply::None && !Ending(generation); ++n) {
            if (sendings++ == 0) {
                firstSend = Now();
                MarkSent(frame.serial);
            }
            reply = SendAndWait(frame, ReplyWaitMs(n), generation);
        }
        if (Ending(generation))
            return done(FrameOutcome::Dropped);   // stopped or dropped: nothing is learnt or given up
        Fence fence;
        if (reply != Reply::None) {
            if (sendings == 1) {
                LearnFromAnswer(Now() - firstSend);
                return done(answered(reply));
            }
            const FrameOutcome outcome = done(answered(reply));
            SendFence(frame, false, fence, generation);
            return outcome;
        }
        if (!SendFence(frame, true, fence, generation))
            return done(FrameOutcome::Dropped);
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

bool CGestCommand::SendFence(const Outgoing& frame, bool watch, Fence& fence, unsigned generation)
{
    // A read whose answer names itself, other than the frame's own.
    const std::uint8_t command =
        frame.length > kCivPosCommand && frame.bytes[kCivPosCommand] == CIV_READ_FREQ ? CIV_READ_MODE : CIV_READ_FREQ;
    Outgoing read;
    const std::uint8_t bytes[] = {kCivPreamble, kCivPreamble, static_cast<std::uint8_t>(m_nRadioAddress.load()),
                                  kCivController, command, kCivEnd};
    std::memcpy(read.bytes, bytes, sizeof bytes);
    read.length = sizeof bytes;
    read.serial = NewSerial();
    // Its wait holds the answers still due to the frame's sendings.
    const long long waitMs = std::max<long long>(ReplyWaitMs(1), kSilentPaceMs);
    for (int n = 1;; ++n) {
        if (Ending(generation)) {
            MarkDone(read.serial, FrameOutcome::Dropped, n - 1, 0);
            return false;
        }
        if (n == 1)
            MarkSent(read.serial);
        const long long sentAt = Now();
        Send(read);
        if (WaitReply(read, waitMs, generation, &frame, watch ? &fence.answer : nullptr) != Reply::None) {
            if (n == 1)
                LearnFromAnswer(Now() - sentAt);
            MarkDone(read.serial, FrameOutcome::Answered, n, Now() - sentAt);
            m_nFrequencyFences += command == CIV_READ_FREQ;
            return true;
        }
        fence.silent = true;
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

void CGestCommand::LearnFromAnswer(long long turnaroundMs)
{
    const long long learned = std::min(turnaroundMs * kLearnedHalves / 2 + kTurnMs, kMaxLearnedWaitMs);
    const long long now = m_nLearnedWaitMs.load();
    m_nLearnedWaitMs.store(static_cast<int>(std::max(learned, now * kDecayQuarters / 4)));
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
    ++m_nSendings;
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
        const bool ack = command == kCivNg || command == kCivOk;
        if (watched) {
            // A fence: an acknowledgement, or a frame answering the frame
            // before it, belongs to that frame's sendings, never to the read.
            const bool itsAnswer = Answers(watched->bytes, watched->length, watched->tag, received, length);
            if (ack || itsAnswer) {
                if (late && *late == Reply::None && itsAnswer) {
                    *late = command == kCivNg ? Reply::Refused : Reply::Answered;
                    if (m_pLogFile && ack)
                        WriteFrameLog(m_pLogFile, received, length, "RX:", watched->tag);
                    if (!ack)
                        PushData(received, length, watched->serial);
                } else {
                    ++m_nDroppedAnswers;
                }
                continue;
            }
        } else if (command == kCivNg || (command == kCivOk && sent.tag == 1)) {
            if (m_pLogFile)
                WriteFrameLog(m_pLogFile, received, length, "RX:", sent.tag);
            return command == kCivNg ? Reply::Refused : Reply::Answered;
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
    std::lock_guard lock(m_recordsMutex);
    Slot& slot = m_records[serial % kRecords];
    if (slot.serial != serial)
        return;
    if (slot.doneSeq == 0)
        slot.doneSeq = ++m_nDoneSeq;
    slot.record = {outcome, sendings, answerMs};
}

void CGestCommand::MarkQueuedDropped(std::uint64_t upTo)
{
    std::lock_guard lock(m_recordsMutex);
    for (Slot& slot : m_records)
        if (slot.serial != 0 && slot.serial <= upTo && slot.doneSeq == 0 &&
            slot.record.outcome == FrameOutcome::Pending) {
            slot.doneSeq = ++m_nDoneSeq;
            slot.record.outcome = FrameOutcome::Dropped;
        }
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
