#include "platform/BlockingCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace talvoro {
namespace {

// The "UI thread" here is a thread the post starts; the test's own thread is the worker.
TEST(BlockingCall, AStopDuringTheCallWaitsForItsEnd)
{
    std::atomic<bool> stop{false}, finished{false};
    std::thread ui;
    const bool result = BlockingCall::Run(
        [&](std::function<void()> call) { ui = std::thread(std::move(call)); },
        [&] {
            stop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
        },
        stop);
    EXPECT_TRUE(result);
    EXPECT_TRUE(finished.load()) << "the worker left while its call still ran";
    ui.join();
}

TEST(BlockingCall, ACallGivenUpNeverRuns)
{
    std::atomic<bool> stop{true};
    std::function<void()> queued;
    bool ran = false;
    EXPECT_FALSE(BlockingCall::Run([&](std::function<void()> call) { queued = std::move(call); },
                                   [&] { ran = true; }, stop));
    queued();   // the UI thread reaches it late
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace talvoro
