/*
 * Puts a SimRadio behind a pseudo-terminal and imitates the serial bus in front of it, including
 * echo, byte timing and chosen faults. One thread runs Serve: bytes from the program are gathered
 * into frames by OnBytes, OnFrame passes them to the radio, and Schedule queues the replies in
 * m_out with a due time for each byte, which FlushDue writes when that time comes. Tests on other
 * threads share this state under m_mutex and wait on m_changed for it to move. Start must succeed
 * before SlavePath has a path to open, and Stop joins the thread before the descriptors are
 * closed.
 */
#include "tools/SimPtyServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <fmt/format.h>

namespace talvoro {

namespace {

// While no program has the slave open, poll would report the hang-up at once every time. This
// pause keeps the thread from spinning.
constexpr auto kHangupBackoff = std::chrono::milliseconds(5);

// Rates not listed, 0 included, fall back to 19200. This is only the terminal's nominal setting;
// the real pacing comes from ByteTime.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B19200;
    }
}

// Keeps a frame in a list of the most recent ones.
void Keep(std::vector<SimReceivedFrame>& frames, const SimBytes& frame, SimPtyServer::Clock::time_point time)
{
    // Drops the older half in one go when the list is full, so the costly erase at the front is
    // rare. The list can therefore shrink, and totals are counted separately.
    if (frames.size() >= SimPtyServer::kKeptFrames)
        frames.erase(frames.begin(), frames.begin() + SimPtyServer::kKeptFrames / 2);
    frames.push_back({frame, time});
}

// A frame's command, sub-command and data.
SimBytes Body(const SimBytes& frame)
{
    // Skips the two FE and two addresses and leaves off the FD: FE FE 58 E0 16 02 FD gives 16 02.
    // Five bytes or fewer hold no command and give an empty body.
    return frame.size() > 5 ? SimBytes(frame.begin() + 4, frame.end() - 1) : SimBytes{};
}

// No answer at all is not a refusal, so frames taken silently, such as broadcasts, count as
// carried out.
bool IsRefusal(const std::vector<SimBytes>& answers)
{
    return answers.size() == 1 && answers[0].size() > 4 && answers[0][4] == 0xFA;
}

}  // namespace

// Both generators begin with the same seed but are drawn from separately, so switching a
// turnaround range on or off does not shift the sequence of random faults.
SimPtyServer::SimPtyServer(SimPtyOptions options)
    : m_radio(options.address), m_options(options), m_random(options.seed), m_turnaroundRandom(options.seed)
{
}

SimPtyServer::~SimPtyServer()
{
    Stop();
}

// Ten bit times per byte, start and stop bit included: at 19200 baud that is 10,000,000,000 /
// 19200 = 520,833 ns. A rate of 0 makes bytes due immediately.
SimPtyServer::Clock::duration SimPtyServer::ByteTime(int baud)
{
    if (baud <= 0)
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud));
}

bool SimPtyServer::Start(std::string* error)
{
    Stop();
    // The slave is raw from the beginning, so the terminal adds no echo of its own to the one
    // simulated here.
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    int baud;
    {
        std::lock_guard lock(m_mutex);
        baud = m_options.baud;
    }
    cfsetspeed(&raw, SpeedOf(baud));
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        if (error)
            *error = fmt::format("cannot open a pseudo-terminal: {}", std::strerror(errno));
        return false;
    }
    char name[128] = {};
    const bool named = ttyname_r(slave, name, sizeof name) == 0;
    close(slave);  // the program opens the slave by its path
    // Lets other threads interrupt the sleep in ppoll when they queue bytes or want the thread to
    // stop.
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The read loop in Serve relies on the non-blocking master: it reads until EAGAIN, and a
    // blocking read would hold the mutex forever.
    if (!named || wake < 0 || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0 ||
        fcntl(master, F_SETFD, FD_CLOEXEC) != 0) {
        if (error)
            *error = fmt::format("cannot set up the pseudo-terminal: {}", std::strerror(errno));
        close(master);
        if (wake >= 0)
            close(wake);
        return false;
    }
    // The new thread needs this mutex for its first round, so it sees the state only once it is
    // fully set. The radio and the recorded frames are kept from an earlier run.
    std::lock_guard lock(m_mutex);
    m_master = master;
    m_wake = wake;
    m_slavePath = name;
    m_collect.clear();
    m_out.clear();
    m_wireFree = Clock::now();
    m_blocked = false;
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void SimPtyServer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
    }
    // The flag is set before the wake-up; the other way round the thread could check it too early
    // and fall asleep again.
    m_stop = true;
    Wake();
    // Joined without holding the mutex, because Serve needs it to finish its round. The
    // descriptors are closed only after this, when the thread can no longer use them.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    close(m_master);
    close(m_wake);
    m_master = m_wake = -1;
    m_slavePath.clear();
    m_out.clear();
    m_collect.clear();
    m_running = false;
    // The queue is now empty, so a thread in WaitOutputIdle has to look again.
    m_changed.notify_all();
}

bool SimPtyServer::IsRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::string SimPtyServer::SlavePath() const
{
    std::lock_guard lock(m_mutex);
    return m_slavePath;
}

void SimPtyServer::Wake()
{
    // An eventfd takes exactly eight bytes and adds them to its counter, so several wake-ups
    // before the next read merge into one.
    std::uint64_t one = 1;
    int fd;
    {
        std::lock_guard lock(m_mutex);
        fd = m_wake;
    }
    if (fd >= 0)
        [[maybe_unused]] auto n = write(fd, &one, sizeof one);
}

void SimPtyServer::SetEcho(bool on)
{
    std::lock_guard lock(m_mutex);
    m_options.echo = on;
}

void SimPtyServer::SetBaud(int baud)
{
    std::lock_guard lock(m_mutex);
    // Zero turns the pacing off. Bytes already queued keep the times they were given.
    m_options.baud = std::max(baud, 0);
}

void SimPtyServer::SetTurnaround(int ms)
{
    std::lock_guard lock(m_mutex);
    m_options.turnaroundMs = std::max(ms, 0);
    // A maximum not above the minimum means a fixed delay, so 0 switches off any earlier range.
    m_options.turnaroundMaxMs = 0;
}

void SimPtyServer::SetTurnaround(int minMs, int maxMs)
{
    std::lock_guard lock(m_mutex);
    m_options.turnaroundMs = std::max(minMs, 0);
    m_options.turnaroundMaxMs = maxMs;
}

void SimPtyServer::SetFaults(const SimFaults& faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

SimFaults SimPtyServer::Faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void SimPtyServer::SetSeed(unsigned seed)
{
    std::lock_guard lock(m_mutex);
    m_options.seed = seed;
    // Restarts both sequences, so the same frames meet the same random faults and delays again.
    m_random.seed(seed);
    m_turnaroundRandom.seed(seed);
}

void SimPtyServer::SendUnsolicited(const SimBytes& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        // Queued behind whatever is still on the wire. The thread may be asleep without a time
        // limit, hence the Wake, which comes after the block because it takes the same mutex.
        Schedule(bytes, Clock::now(), true);
    }
    Wake();
}

std::vector<SimReceivedFrame> SimPtyServer::ReceivedFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool SimPtyServer::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Waits on the running total and not on the list's size, since the list is halved when it
    // fills up.
    return m_changed.wait_for(lock, timeout, [&] { return m_receivedCount >= count; });
}

void SimPtyServer::ClearReceived()
{
    std::lock_guard lock(m_mutex);
    // The answer total and the bus counts are left alone and run on, so a test that compares those
    // has to take a starting value.
    m_received.clear();
    m_receivedCount = 0;
    m_carriedOut.clear();
    m_carriedOutCounts.clear();
    m_exchanges.clear();
}

std::vector<SimReceivedFrame> SimPtyServer::CarriedOut() const
{
    std::lock_guard lock(m_mutex);
    return m_carriedOut;
}

std::size_t SimPtyServer::CarriedOutCountLocked(const SimBytes& bytes) const
{
    // Bytes that start with FE FE must match the whole frame, addresses included. Anything else is
    // compared with the body alone, so 16 12 02 counts the command from every sender. The caller
    // must hold m_mutex.
    const bool whole = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFE;
    std::size_t count = 0;
    for (const auto& [frame, times] : m_carriedOutCounts) {
        if (whole ? frame == bytes : Body(frame) == bytes)
            count += times;
    }
    return count;
}

std::size_t SimPtyServer::CarriedOutCount(const SimBytes& bytes) const
{
    std::lock_guard lock(m_mutex);
    return CarriedOutCountLocked(bytes);
}

bool SimPtyServer::WaitForCarriedOut(const SimBytes& bytes, std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return CarriedOutCountLocked(bytes) >= count; });
}

std::size_t SimPtyServer::AnswersSent() const
{
    std::lock_guard lock(m_mutex);
    // An answer is counted when it is queued; its bytes may still be waiting for their time.
    return m_answers;
}

SimPtyServer::BusCounts SimPtyServer::Counts() const
{
    std::lock_guard lock(m_mutex);
    return m_counts;
}

bool SimPtyServer::WaitOutputIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // An empty queue means the bytes were written or thrown away by a hang-up or Stop, not that
    // the program has read them.
    return m_changed.wait_for(lock, timeout, [&] { return m_out.empty(); });
}

std::vector<SimExchange> SimPtyServer::Exchanges() const
{
    std::lock_guard lock(m_mutex);
    return m_exchanges;
}

// Puts bytes on the wire after whatever is already there; invisible bytes only
// take their time (a request heard while the echo is off).
void SimPtyServer::Schedule(const SimBytes& bytes, Clock::time_point notBefore, bool visible)
{
    const auto byteTime = ByteTime(m_options.baud);
    // The wire carries one thing at a time, so sending starts at the latest of the three. Due
    // times therefore never run backwards in m_out, which FlushDue depends on.
    auto t = std::max({Clock::now(), m_wireFree, notBefore});
    for (std::uint8_t b : bytes) {
        // A byte is due when it has fully passed: at 19200 baud the last byte of an 11-byte answer
        // comes about 5.7 ms after the start.
        t += byteTime;
        if (visible)
            m_out.emplace_back(t, b);
    }
    m_wireFree = t;
}

void SimPtyServer::OnBytes(const std::uint8_t* data, std::size_t size, Clock::time_point now)
{
    // The echo goes on the wire before the frames are examined, so it comes ahead of their
    // answers. With echo off the time is still taken up, and answers wait just as long.
    Schedule(SimBytes(data, data + size), now, m_options.echo);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        // The size of m_collect is the state: 0 waits for the first FE, 1 for the second, and from
        // 2 on the bytes belong to a frame.
        if (m_collect.empty()) {
            if (b == 0xFE)
                m_collect.push_back(b);
            continue;
        }
        if (m_collect.size() == 1) {
            if (b == 0xFE)
                m_collect.push_back(b);
            else
                m_collect.clear();
            continue;
        }
        if (b == 0xFE) {  // a preamble never occurs inside a frame: start again
            // With just the preamble collected, a further FE is skipped. Later it counts as the
            // first FE of a new frame: after FE FE 58 E0 a following FE FE 58 E0 03 FD is still
            // read whole.
            if (m_collect.size() > 2)
                m_collect.assign(1, 0xFE);
            continue;
        }
        m_collect.push_back(b);
        if (b == 0xFD) {
            SimBytes frame;
            // The swap leaves m_collect empty, ready for the next frame.
            frame.swap(m_collect);
            OnFrame(frame, now);
        } else if (m_collect.size() >= SimRadio::kMaxFrame) {
            m_collect.clear();  // overlong: dropped
        }
    }
}

// Whether the radio hears a frame meant for it: not while silent or busy, nor
// when the bus loses the frame.
bool SimPtyServer::Hears(const SimBytes& frame, Clock::time_point now)
{
    // Frames missed for these reasons use up no counted fault, draw no random number and are not
    // counted as lost.
    if (m_faults.silent || frame.size() < static_cast<std::size_t>(m_faults.ignoreShorterThan) || now < m_busyUntil)
        return false;
    // Each frame that gets this far uses up one, so a value of 2 silences the next two.
    if (m_faults.silentFrames > 0) {
        --m_faults.silentFrames;
        return false;
    }
    const bool lost = (m_faults.lose && m_faults.lose(frame)) || Chance(m_faults.losePercent);
    if (lost)
        ++m_counts.lost;
    return !lost;
}

// The one decision on the answers of a frame the radio heard: lost or not,
// how long after the frame, and the stray bytes before each.
SimPtyServer::AnswerPlan SimPtyServer::PlanAnswer(const SimBytes& frame)
{
    AnswerPlan plan;
    const bool counted = m_faults.dropAnswers > 0;
    if (counted)
        --m_faults.dropAnswers;
    // The tests stop at the first that holds, so a counted drop or a match of the function draws
    // no random number.
    plan.drop = counted || (m_faults.dropAnswer && m_faults.dropAnswer(frame)) || Chance(m_faults.dropAnswerPercent);

    int turnaround = m_options.turnaroundMs;
    // Drawn even when the answer is dropped, so the sequence of delays depends on how many frames
    // were heard and not on the drops.
    if (m_options.turnaroundMaxMs > turnaround)
        turnaround = std::uniform_int_distribution<int>(turnaround, m_options.turnaroundMaxMs)(m_turnaroundRandom);
    // The delays add up: a turnaround of 5 ms, 20 ms late in general and 100 ms for a matching
    // frame make 125 ms.
    const int late = m_faults.lateMs + (m_faults.lateAnswer && m_faults.lateAnswer(frame) ? m_faults.lateAnswerMs : 0);
    plan.delay = std::chrono::milliseconds(turnaround + late);

    // A preamble followed by filler and no FD, so the reader sees a frame that does not end before
    // the real answer starts.
    if (m_faults.overlongBytes > 0) {
        plan.prefix = {0xFE, 0xFE};
        plan.prefix.resize(2 + static_cast<std::size_t>(m_faults.overlongBytes), 0x55);
    }
    plan.prefix.insert(plan.prefix.end(), m_faults.noise.begin(), m_faults.noise.end());
    if ((m_faults.strayBefore && m_faults.strayBefore(frame)) || Chance(m_faults.strayPercent))
        plan.prefix.insert(plan.prefix.end(), m_faults.stray.begin(), m_faults.stray.end());
    return plan;
}

bool SimPtyServer::Chance(int percent)
{
    // The draw runs from 0 to 99, so 25 is met by 0 to 24, and 100 by every draw. At 0 or below
    // nothing is drawn, and an unused fault leaves the sequence as it was.
    return percent > 0 && std::uniform_int_distribution<int>(0, 99)(m_random) < percent;
}

// Runs on the server thread with m_mutex held from Serve, so the exchange added here stays the
// last one until the method returns.
void SimPtyServer::OnFrame(const SimBytes& frame, Clock::time_point now)
{
    Keep(m_received, frame, now);
    ++m_receivedCount;
    m_changed.notify_all();  // the waiters look once the frame is wholly handled
    // A frame for another address is kept as received but starts no exchange.
    if (!m_radio.IsForMe(frame.data(), frame.size()))
        return;
    ++m_counts.heard;
    if (m_exchanges.size() >= kKeptFrames)
        m_exchanges.erase(m_exchanges.begin(), m_exchanges.begin() + kKeptFrames / 2);
    // Entered as missed; the mark is taken back once Hears lets the frame through.
    m_exchanges.push_back({frame, now, true, {}, {}});
    if (!Hears(frame, now))
        return;
    m_exchanges.back().missed = false;
    const AnswerPlan plan = PlanAnswer(frame);
    // Counted from the end of the request on the wire, which Schedule has already worked out, and
    // not from when its bytes were read.
    auto answerAt = std::max(now, m_wireFree) + plan.delay;
    if (frame.size() > 4 && frame[4] == m_faults.busyCommand) {
        answerAt += std::chrono::milliseconds(m_faults.busyMs);
        // Frames that come before this answer is due are missed, as Hears compares with this time.
        m_busyUntil = answerAt;
    }
    std::vector<SimBytes> answers;
    // The radio's broadcasts of what changed between two looks at it.
    using Shown = std::array<SimBytes, 2>;
    const auto shown = [this] { return Shown{m_radio.FrequencyBroadcast(), m_radio.ModeBroadcast()}; };
    std::vector<SimBytes> changes;
    const auto changed = [&](const Shown& before) {
        const Shown after = shown();
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changes.push_back(after[i]);
    };
    // Has to be taken before HandleFrame changes the radio, or there would be nothing to compare
    // with.
    const Shown before = m_broadcastCommandChanges ? shown() : Shown{};
    if (m_faults.refuseAll) {
        // The radio never sees the frame, so nothing changes and nothing counts as carried out. A
        // broadcast gets no refusal because it gets no answer either.
        if (frame[2] != SimRadio::kBroadcast)
            answers.push_back(m_radio.Refusal(frame[3]));
    } else {
        answers = m_radio.HandleFrame(frame);
        if (!IsRefusal(answers)) {
            Keep(m_carriedOut, frame, now);
            ++m_carriedOutCounts[frame];
            ++m_counts.carriedOut;
            if (m_broadcastCommandChanges)
                changed(before);
            // Runs once, after the command took effect but before its answer is queued. What it
            // alters is announced even when broadcasts for commands are off.
            if (m_hand && m_handAfter(frame)) {
                const Shown untouched = shown();
                m_hand(m_radio);
                m_hand = nullptr;
                changed(untouched);
            }
        }
    }
    // Only the answer is lost: the radio has already done what was asked, and broadcasts of the
    // change still go out.
    if (plan.drop)
        answers.clear();
    for (SimBytes& answer : answers) {
        if (m_faults.foreignSource >= 0)
            answer[3] = static_cast<std::uint8_t>(m_faults.foreignSource);
        int cut = m_faults.truncateBytes;
        if (m_faults.cutAnswers > 0) {
            --m_faults.cutAnswers;
            // A counted cut takes at least one byte, and a larger truncateBytes still applies.
            cut = std::max(cut, 1);
        }
        if (cut > 0)
            answer.resize(answer.size() - std::min<std::size_t>(answer.size() - 1, cut));
        auto at = answerAt;
        if (!plan.prefix.empty()) {
            Schedule(plan.prefix, at, true);
            // The answer follows directly on the stray bytes, with no second delay.
            at = m_wireFree;
        }
        // A pause of 0 still sends two pieces, only without a gap. An 11-byte answer is split into
        // 5 and 6.
        if (m_faults.splitPauseMs >= 0 && answer.size() > 1) {
            const auto half = static_cast<std::ptrdiff_t>(answer.size() / 2);
            Schedule(SimBytes(answer.begin(), answer.begin() + half), at, true);
            Schedule(SimBytes(answer.begin() + half, answer.end()),
                     m_wireFree + std::chrono::milliseconds(m_faults.splitPauseMs), true);
        } else {
            Schedule(answer, at, true);
        }
        // Records the first answer only, in the form it was sent after any cut, with the time at
        // which its last byte is due.
        if (m_exchanges.back().answer.empty()) {
            m_exchanges.back().answer = answer;
            m_exchanges.back().answered = m_wireFree;
        }
        ++m_answers;
    }
    // Queued last, so the announcements follow the answer on the wire.
    for (const SimBytes& change : changes)
        Schedule(change, answerAt, true);
}

void SimPtyServer::TurnKnob(std::uint32_t hz)
{
    {
        std::lock_guard lock(m_mutex);
        // The radio is set even while the server is stopped; only the announcement needs it
        // running.
        m_radio.SetFrequency(hz);
        if (m_running)
            Schedule(m_radio.FrequencyBroadcast(), Clock::now(), true);
    }
    Wake();
}

void SimPtyServer::PressModeKey(std::uint8_t mode, std::uint8_t filter)
{
    {
        std::lock_guard lock(m_mutex);
        m_radio.SetMode(mode, filter);
        if (m_running)
            Schedule(m_radio.ModeBroadcast(), Clock::now(), true);
    }
    Wake();
}

void SimPtyServer::SetBroadcastCommandChanges(bool on)
{
    std::lock_guard lock(m_mutex);
    m_broadcastCommandChanges = on;
}

void SimPtyServer::OnceAfter(std::function<bool(const SimBytes&)> which, std::function<void(SimRadio&)> act)
{
    std::lock_guard lock(m_mutex);
    // One action can be pending, and a new call replaces it. Both functions are called on the
    // server thread with the mutex held, so they should work on the SimRadio they are given and
    // not call the server, whose methods lock the same mutex.
    m_handAfter = std::move(which);
    m_hand = std::move(act);
}

// Writes every byte whose time has come, in one write.
void SimPtyServer::FlushDue(Clock::time_point now)
{
    SimBytes due;
    std::size_t count = 0;
    // The queue is in order of time, so the first byte not yet due ends the search.
    while (count < m_out.size() && m_out[count].first <= now) {
        due.push_back(m_out[count].second);
        ++count;
    }
    if (count == 0)
        return;
    const ssize_t written = write(m_master, due.data(), due.size());
    if (written < 0) {
        if (errno == EAGAIN)
            m_blocked = true;  // the program is not reading: wait for room
        else
            DropPeer();
        return;
    }
    // After a partial write the remainder stays at the front: if 200 of 300 bytes were taken, 100
    // are kept until poll reports room.
    m_blocked = static_cast<std::size_t>(written) < due.size();
    m_out.erase(m_out.begin(), m_out.begin() + written);
    if (m_out.empty())
        m_changed.notify_all();
}

// Nobody has the slave open: what was on its way is lost, as on a bus nobody hears.
void SimPtyServer::DropPeer()
{
    m_blocked = false;
    m_out.clear();
    // Half a frame left by one program must not be joined to the first bytes of the next.
    m_collect.clear();
    m_changed.notify_all();
}

void SimPtyServer::Serve()
{
    bool hungUp = false;
    while (!m_stop) {
        // Wait for input, for the next byte's time, or (blocked) for room to write.
        timespec timeout{};
        timespec* wait = nullptr;
        short masterEvents = POLLIN;
        {
            std::lock_guard lock(m_mutex);
            // No time limit here: the bytes at the front are already due, so a limit of zero would
            // make the loop spin until the program reads.
            if (m_blocked) {
                masterEvents |= POLLOUT;
            } else if (!m_out.empty()) {
                // A byte already overdue gives a negative time, which ppoll would reject, so it is
                // raised to zero.
                const auto left = std::max(m_out.front().first - Clock::now(), Clock::duration::zero());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
                wait = &timeout;
            }
        }
        if (hungUp) {
            timeout = {0, static_cast<long>(std::chrono::nanoseconds(kHangupBackoff).count())};
            wait = &timeout;
        }
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_master, masterEvents, 0}};
        // During a back-off only the wake-up descriptor is polled. The master's revents then stay
        // 0 as set above, so the checks further down see nothing.
        const int ready = ppoll(fds, hungUp ? 1 : 2, wait, nullptr);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            // Reading sets the counter back to zero; otherwise every later ppoll would return at
            // once.
            [[maybe_unused]] auto n = read(m_wake, &count, sizeof count);
        }
        // Taken only after the sleep, so other threads can use the server while this one waits.
        std::lock_guard lock(m_mutex);
        if (hungUp) {
            hungUp = false;  // look again after the back-off
        } else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t buffer[4096];
            for (;;) {
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n > 0) {
                    // Frames are handled and their answers queued right here, under the lock, but
                    // written only by FlushDue.
                    OnBytes(buffer, static_cast<std::size_t>(n), Clock::now());
                    continue;
                }
                if (n < 0 && errno == EAGAIN) {
                    // A program has the slave open (a hang-up reported just
                    // before it opened is stale): look again after the back-off.
                    hungUp = (fds[1].revents & (POLLHUP | POLLERR)) != 0;
                    break;
                }
                // EIO: no program on the other side.
                DropPeer();
                hungUp = true;
                break;
            }
        }
        if (fds[1].revents & POLLOUT)
            m_blocked = false;
        // Nothing is written during a back-off; bytes queued meanwhile wait for a later round.
        if (!hungUp)
            FlushDue(Clock::now());
    }
}

}  // namespace talvoro
