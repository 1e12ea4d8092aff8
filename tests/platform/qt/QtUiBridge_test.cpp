/*
 * Checks how calls from worker threads reach the UI thread, which here is the thread running the
 * tests. Queued calls run only while that thread processes events, so the tests pump events
 * themselves. callBlocking waits for its call to finish or for the stop flag, and its result tells
 * which; post does not wait.
 */
#include "platform/qt/QtUiBridge.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

// Runs events until the condition holds (generous deadline for loaded machines).
template <class Cond>
bool PumpUntil(Cond cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the deadline, so one that already holds gives true without
    // running any event.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(QtUiBridge, BlockingCallRunsOnUiThreadAndReturnsAfterIt)
{
    QtUiBridge bridge;
    std::atomic<bool> stop{false}, workerDone{false};
    QThread* ranOn = nullptr;
    bool result = false;
    int value = 0;
    std::thread worker([&] {
        result = bridge.callBlocking([&] { ranOn = QThread::currentThread(); value = 42; }, stop);
        EXPECT_EQ(value, 42); // the call has finished when callBlocking returns
        workerDone = true;
    });
    // Events must be pumped before the join: joining first would block the UI thread while the
    // worker waits for it.
    EXPECT_TRUE(PumpUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(QtUiBridge, StopFlagEndsTheWaitWhileTheUiThreadJoinsTheWorker)
{
    QtUiBridge bridge;
    std::atomic<bool> stop{false}, started{false};
    bool ran = false;
    bool result = true;
    std::thread worker([&] {
        started = true;
        result = bridge.callBlocking([&] { ran = true; }, stop);
    });
    while (!started)
        std::this_thread::yield();
    // The UI thread stops the worker and joins it without running events.
    stop = true;
    worker.join();
    EXPECT_FALSE(result);
    // Gives a call left in the queue its chance to run, without which the next check would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "an abandoned call must not run later";
}

TEST(QtUiBridge, CallOnUiThreadRunsAtOnce)
{
    QtUiBridge bridge;
    // Already set, yet the call must run: on the UI thread there is no wait for the flag to end.
    std::atomic<bool> stop{true};
    bool ran = false;
    EXPECT_TRUE(bridge.callBlocking([&] { ran = true; }, stop));
    EXPECT_TRUE(ran);
}

TEST(QtUiBridge, PostedCallsRunLaterInOrderOnUiThread)
{
    QtUiBridge bridge;
    std::vector<int> seen;
    std::vector<QThread*> threads;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            bridge.post([&, i] { seen.push_back(i); threads.push_back(QThread::currentThread()); });
    });
    // The join succeeds without pumping because post does not wait. The vectors need no lock, as
    // the posted calls touch them on this thread only.
    worker.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(PumpUntil([&] { return seen.size() == 5; }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto* t : threads)
        EXPECT_EQ(t, QThread::currentThread());
}

} // namespace
} // namespace talvoro
