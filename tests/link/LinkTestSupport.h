#pragma once
// Helpers of the link tests: a UI bridge running on a thread of its own, a
// raw pseudo-terminal driven from the test, a fake serial device that records
// what is done to it, and polling for a condition.

#include "common/FakeSerialDevice.h"
#include "platform/SerialDevice.h"
#include "platform/UiBridge.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvoro::test {

using Bytes = std::vector<std::uint8_t>;

// Polls pred every few milliseconds until it holds or the (generous) deadline passes.
inline bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The "UI thread" of a test: runs queued calls in order on its own thread.
class TestBridge : public UiBridge {
public:
    TestBridge();
    ~TestBridge() override;
    bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag) override;
    void post(std::function<void()> fn) override;
    // Runs fn on the loop thread and waits for it.
    void RunAndWait(const std::function<void()>& fn);
    // Blocks the loop (a UI thread busy elsewhere) until Release.
    void Block();
    void Release();

private:
    void Loop();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_quit = false;
    bool m_blocked = false;
    std::thread m_thread;
};

// A raw pseudo-terminal: the test holds the master, the code under test opens the slave.
class RawPty {
public:
    RawPty();
    ~RawPty();
    const std::string& SlavePath() const { return m_slavePath; }
    void Write(const Bytes& bytes);
    // Reads what arrives within the timeout until at least `count` bytes are in.
    Bytes ReadAtLeast(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void CloseMaster();

private:
    int m_master = -1;
    int m_slaveKeep = -1;   // keeps the slave alive until the code under test opens it
    std::string m_slavePath;
};

} // namespace talvoro::test
