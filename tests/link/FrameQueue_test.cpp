/*
 * Checks a bounded first-in, first-out ring of tagged byte frames, then a worker thread base
 * class. The queue tests push frames and pop them back, comparing bytes, length, tag, order and
 * the ring's read and write indices, first on one thread and then with two producers against one
 * consumer. The thread tests hand a lambda to a small subclass and steer it with Start, Stop and
 * Wake, while the lambda reports back mainly through atomics, so the body must be set before
 * Start.
 */
#include "link/FrameQueue.h"
#include "link/LinkTestSupport.h"
#include "link/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

TEST(FrameQueue, LengthLimits)
{
    auto q = std::make_unique<CFrameQueue>();
    std::uint8_t bytes[300] = {};
    // 256 bytes is the longest frame taken; the two refused pushes use up no slot, so the count
    // stays at 1.
    EXPECT_TRUE(q->Push(bytes, 256, 0));
    EXPECT_FALSE(q->Push(bytes, 257, 0));
    EXPECT_FALSE(q->Push(bytes, -1, 0));
    EXPECT_EQ(q->GetCount(), 1);
}

TEST(FrameQueue, ShortBufferLeavesTheFrame)
{
    auto q = std::make_unique<CFrameQueue>();
    const std::uint8_t frame[11] = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0, 0, 0x25, 0x14, 0, 0xFD};
    ASSERT_TRUE(q->Push(frame, 11, 1));
    std::uint8_t buffer[256] = {};
    // length goes in as the room in the buffer and comes out as the frame's size. With room for 6
    // the 11-byte frame is refused and stays queued; with 256 it is popped and length becomes 11.
    int length = 6;
    EXPECT_FALSE(q->Pop(buffer, length));
    EXPECT_EQ(q->GetCount(), 1);
    length = 256;
    std::uint8_t tag = 0;
    ASSERT_TRUE(q->PopWithTag(buffer, length, tag));
    EXPECT_EQ(length, 11);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(std::memcmp(buffer, frame, 11), 0);
    EXPECT_FALSE(q->Pop(buffer, length));   // empty
}

TEST(FrameQueue, RingOrderWrapAndFullRefusal)
{
    auto q = std::make_unique<CFrameQueue>();
    for (int i = 0; i < CFrameQueue::kCapacity; ++i) {
        // The index goes in low byte first, which keeps frames distinct past 255: 300 is stored as
        // 0x2C, 0x01 and read back as 0x2C | (0x01 << 8) = 300.
        const std::uint8_t frame[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        ASSERT_TRUE(q->Push(frame, 2, static_cast<std::uint8_t>(i & 1)));
    }
    // Full: refused and counted, nothing overwritten.
    const std::uint8_t extra[2] = {0xAA, 0xBB};
    EXPECT_FALSE(q->Push(extra, 2, 0));
    EXPECT_EQ(q->GetFullRefusals(), 1);
    for (int i = 0; i < CFrameQueue::kCapacity; ++i) {
        std::uint8_t buffer[256];
        int length = 256;
        // 9 is a tag no frame here carries, so a pop that left the tag unwritten would fail the
        // comparison.
        std::uint8_t tag = 9;
        ASSERT_TRUE(q->PopWithTag(buffer, length, tag));
        ASSERT_EQ(length, 2);
        ASSERT_EQ(buffer[0] | (buffer[1] << 8), i);
        ASSERT_EQ(tag, i & 1);
    }
    EXPECT_EQ(q->GetReadIndex(), 0);
    EXPECT_EQ(q->GetWriteIndex(), 0);
    ASSERT_TRUE(q->Push(extra, 2, 0));   // frame 1001 reuses slot 0
    EXPECT_EQ(q->GetWriteIndex(), 1);
    q->Clear();
    EXPECT_EQ(q->GetCount(), 0);
}

// A queue that never holds more than two frames keeps to its first two slots,
// however many frames pass through it; what goes in still comes out in order.
TEST(FrameQueue, AnEmptiedRingStartsAgainAtItsFirstSlot)
{
    auto q = std::make_unique<CFrameQueue>();
    int next = 0;
    for (int i = 0; i < 3 * CFrameQueue::kCapacity; i += 2) {
        for (int k = i; k < i + 2; ++k) {
            const std::uint8_t frame[2] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8)};
            ASSERT_TRUE(q->Push(frame, 2, 0));
        }
        // A ring that merely wrapped would already have its write index at 4 after the second
        // round's pushes.
        ASSERT_LE(q->GetWriteIndex(), 2);
        for (int k = 0; k < 2; ++k) {
            std::uint8_t buffer[256];
            int length = 256;
            ASSERT_TRUE(q->Pop(buffer, length));
            // The assertion macro evaluates its arguments once, so next moves on by one for each
            // frame popped.
            ASSERT_EQ(buffer[0] | (buffer[1] << 8), next++);
        }
        ASSERT_EQ(q->GetReadIndex(), 0);
        ASSERT_EQ(q->GetWriteIndex(), 0);
    }
}

// Two producers and one consumer at full speed: every frame arrives intact,
// once, and in each producer's order.
TEST(FrameQueue, ConcurrentUseNeverCorruptsAFrame)
{
    auto q = std::make_unique<CFrameQueue>();
    constexpr int kPerProducer = 20000;
    auto produce = [&](std::uint8_t id) {
        for (int i = 0; i < kPerProducer;) {
            std::uint8_t frame[64];
            // The filler repeats the low byte of i, so a frame mixed from two pushes shows up. For
            // i = 258 the frame is the id, 0x01, 0x02, then 61 bytes of 0x02.
            std::memset(frame, static_cast<int>(i & 0xFF), sizeof frame);
            frame[0] = id;
            frame[1] = static_cast<std::uint8_t>(i >> 8);
            frame[2] = static_cast<std::uint8_t>(i);
            // i moves on only when the push was taken; a refusal by a full queue repeats the same
            // frame, so the consumer can demand numbers without gaps.
            if (q->Push(frame, 64, id))
                ++i;
            else
                std::this_thread::yield();
        }
    };
    std::thread a(produce, 1), b(produce, 2);
    // Indexed by producer id, 1 or 2. Order is checked per producer, since the two may interleave
    // in any way.
    int next[3] = {0, 0, 0};
    int received = 0;
    while (received < 2 * kPerProducer) {
        std::uint8_t buffer[256];
        int length = 256;
        std::uint8_t tag = 0;
        if (q->GetCount() == 0 || !q->PopWithTag(buffer, length, tag)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(length, 64);
        const int id = buffer[0];
        ASSERT_TRUE(id == 1 || id == 2);
        ASSERT_EQ(tag, id);
        const int i = (buffer[1] << 8) | buffer[2];
        ASSERT_EQ(i, next[id]);
        for (int k = 3; k < 64; ++k)
            ASSERT_EQ(buffer[k], static_cast<std::uint8_t>(i & 0xFF));
        ++next[id];
        ++received;
    }
    // The producers use q and the lambda's captures by reference, so both must end before this
    // scope does.
    a.join();
    b.join();
}

// Runs the function a test stores in body and makes ShouldRun and SleepUntil callable from that
// function. The destructor stops and joins here, not later, because body is destroyed right after
// it and Run would no longer reach this class's override.
class BodyThread : public CThread {
public:
    ~BodyThread() override { StopAndJoin(); }
    std::function<void(BodyThread&)> body;
    using CThread::ShouldRun;
    using CThread::SleepUntil;

protected:
    void Run(void*) override { body(*this); }
};

TEST(Thread, StopOnAStoppedThreadReturnsAtOnce)
{
    BodyThread t;
    t.Stop(true);
    EXPECT_FALSE(t.IsRunning());
}

TEST(Thread, EndsByItselfAndSwallowsExceptions)
{
    BodyThread t;
    std::atomic<int> runs{0};
    t.body = [&](BodyThread&) {
        ++runs;
        // An exception leaving a thread's function would end the whole program, so getting past
        // this point shows that the base class catches it.
        throw std::runtime_error("body failed");
    };
    ASSERT_TRUE(t.Start(nullptr));
    ASSERT_TRUE(t.WaitForExit() || !t.IsRunning());
    while (t.IsRunning())
        std::this_thread::yield();
    // It can be started again after it has ended.
    ASSERT_TRUE(t.Start(nullptr));
    while (t.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(runs.load(), 2);
}

TEST(Thread, StopBeforeTheBodyBeginsStillStopsIt)
{
    BodyThread t;
    // sawRun starts true, so the final check passes only if the body really stored a false from
    // ShouldRun.
    std::atomic<bool> sawRun{true}, stopped{false};
    t.body = [&](BodyThread& self) {
        while (!stopped)   // the body begins only after the stop
            std::this_thread::yield();
        sawRun = self.ShouldRun();
        while (self.ShouldRun())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_TRUE(t.Start(nullptr));
    // Stop(false) must return while the body still spins on stopped, as that flag is set only
    // afterwards. The body's first look at ShouldRun therefore comes after the stop.
    t.Stop(false);
    stopped = true;
    t.Stop(true);
    while (t.IsRunning())
        std::this_thread::yield();
    EXPECT_FALSE(sawRun.load());
}

// The body's long sleep ends at its deadline, on a Wake (also one given
// before the sleep began, which is never lost) and on a stop.
TEST(Thread, SleepEndsAtTheDeadlineOnAWakeAndOnAStop)
{
    using namespace std::chrono;
    BodyThread t;
    std::atomic<int> step{0};
    std::vector<milliseconds> slept;
    // step counts the sleeps finished and also serves as a gate: 1 after the deadline, 2 after the
    // first Wake, set to 3 by the test, 4 after the remembered Wake.
    t.body = [&](BodyThread& self) {
        const auto sleep = [&](milliseconds ms) {
            const auto start = steady_clock::now();
            self.SleepUntil(start + ms);
            slept.push_back(duration_cast<milliseconds>(steady_clock::now() - start));
            ++step;
        };
        sleep(milliseconds(50));   // ends by itself
        sleep(seconds(60));        // ended by Wake
        while (step < 3)           // the test wakes before the next sleep
            std::this_thread::sleep_for(milliseconds(1));
        sleep(seconds(60));
        sleep(seconds(60));        // ended by Stop
    };
    ASSERT_TRUE(t.Start(nullptr));
    ASSERT_TRUE(test::WaitFor([&] { return step == 1; }));
    // Gives the body time to enter its second sleep, so that this Wake normally interrupts a sleep
    // already under way.
    std::this_thread::sleep_for(milliseconds(20));
    t.Wake();
    ASSERT_TRUE(test::WaitFor([&] { return step == 2; }));
    // The body is now polling step, outside SleepUntil, so this Wake has to be kept for the sleep
    // that follows.
    t.Wake();
    step = 3;
    ASSERT_TRUE(test::WaitFor([&] { return step == 4; }));
    std::this_thread::sleep_for(milliseconds(20));
    t.Stop(true);
    ASSERT_FALSE(t.IsRunning());
    // slept is a plain vector written by the body; it is read only now that the thread has ended.
    ASSERT_EQ(slept.size(), 4u);
    EXPECT_GE(slept[0], milliseconds(50));
    for (std::size_t i = 1; i < slept.size(); ++i)
        EXPECT_LT(slept[i], seconds(10)) << i;
}

TEST(Thread, RestartAfterAStopThatGaveUpWaitsForTheOldBody)
{
    BodyThread t;
    std::atomic<bool> release{false};
    std::atomic<int> inside{0}, maxInside{0};
    t.body = [&](BodyThread&) {
        // Counts the bodies running at the same moment; an overlap of the old and the new one
        // would raise maxInside to 2.
        const int now = ++inside;
        maxInside = std::max(maxInside.load(), now);
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --inside;
    };
    ASSERT_TRUE(t.Start(nullptr));
    EXPECT_FALSE(t.Start(nullptr));   // already running
    t.Stop(false);                     // the body ignores the flag
    // The release must come from another thread: the second Start blocks this one until the old
    // body ends, and that body waits for release. The 50 ms keep it running while Start is called.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    ASSERT_TRUE(t.Start(nullptr));     // joins the old body first
    releaser.join();
    while (t.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(maxInside.load(), 1);
}

} // namespace
} // namespace talvoro
