#include "link/LinkTestSupport.h"

#include "platform/BlockingCall.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace talvoro::test {

// The thread starts in the initialiser, which works because m_thread is declared last: the mutex,
// queue and flags exist before Loop uses them.
TestBridge::TestBridge() : m_thread(&TestBridge::Loop, this) {}

TestBridge::~TestBridge()
{
    {
        // Quitting wins over the queue in Loop, so calls still waiting here are dropped, while one
        // already running is finished before join returns.
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_blocked = false;
    }
    m_cv.notify_all();
    m_thread.join();
}

void TestBridge::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_quit || (!m_blocked && !m_queue.empty()); });
        if (m_quit)
            return;
        auto fn = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked so that the call may itself post, Block or Release without deadlocking.
        lock.unlock();
        fn();
        lock.lock();
    }
}

bool TestBridge::callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag)
{
    // Queueing from the loop thread and then waiting would deadlock, since the loop could not
    // reach the new call.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        fn();
        return true;
    }
    return BlockingCall::Run([this](std::function<void()> call) { post(std::move(call)); }, fn, stopFlag);
}

void TestBridge::post(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_cv.notify_all();
}

void TestBridge::RunAndWait(const std::function<void()>& fn)
{
    std::atomic<bool> never{false};
    callBlocking(fn, never);
}

void TestBridge::Block()
{
    std::lock_guard lock(m_mutex);
    m_blocked = true;
}

void TestBridge::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_blocked = false;
    }
    m_cv.notify_all();
}

RawPty::RawPty()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&m_master, &m_slaveKeep, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    m_slavePath = name;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

RawPty::~RawPty()
{
    CloseMaster();
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
}

void RawPty::CloseMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    m_slaveKeep = -1;
}

void RawPty::Write(const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("pty write failed");
        else {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

// On timeout the result is shorter than count, possibly empty; it can also be longer, as whole
// chunks are appended.
Bytes RawPty::ReadAtLeast(std::size_t count, std::chrono::milliseconds timeout)
{
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 20);
        std::uint8_t buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            out.insert(out.end(), buf, buf + n);
    }
    return out;
}

} // namespace talvoro::test
