#include "common/TempFolder.h"
#include "link/CivFrame.h"
#include "link/DriverApi.h"
#include "link/EngineTarget.h"
#include "link/FrameListener.h"
#include "link/GestCommand.h"
#include "link/LinkTestSupport.h"
#include "link/Serial.h"
#include "link/SerialOwner.h"
#include "link/SerialPort.h"
#include "link/TrafficLog.h"
#include "tools/SimPtyServer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace talvoro {
namespace {

using test::Bytes;
using test::WaitFor;

const Bytes kReadFreq = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
const Bytes kReadMode = {0xFE, 0xFE, 0x58, 0xE0, 0x04, 0xFD};

Bytes SetFreq(std::int64_t hz)
{
    Bytes f = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0, 0, 0, 0, 0, 0xFD};
    FrequencyToBcd(hz, 0, 9'999'999'999, f.data() + 5);
    return f;
}

struct Target : EngineTarget {
    CGestCommand* engine = nullptr;
    std::mutex mutex;
    std::vector<Bytes> frames;
    std::vector<std::uint64_t> stamps;
    std::atomic<int> idles{0};
    std::function<void()> onIdle;
    std::function<void()> onFrame;   // after the frame is taken

    void OnEngineFrame() override
    {
        std::uint8_t buffer[256];
        int length = 256;
        std::uint64_t stamp = 0;
        if (engine->PopDataFrame(buffer, length, &stamp)) {
            std::lock_guard lock(mutex);
            frames.emplace_back(buffer, buffer + length);
            stamps.push_back(stamp);
        }
        if (onFrame)
            onFrame();
    }
    void OnEngineIdle() override
    {
        ++idles;
        if (onIdle)
            onIdle();
    }
    std::vector<Bytes> Frames()
    {
        std::lock_guard lock(mutex);
        return frames;
    }
    int CountCommand(std::uint8_t command)
    {
        int n = 0;
        for (const auto& f : Frames())
            n += f.size() > 4 && f[4] == command;
        return n;
    }
};

// A radio behind a gate: each frame sent waits there until it opens, then is
// noted in the order it passed.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::vector<Bytes> sent;

    void Pass(const std::uint8_t* frame, int length)
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
        sent.emplace_back(frame, frame + length);
    }
    void Open()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    std::vector<Bytes> Sent()
    {
        std::lock_guard lock(mutex);
        return sent;
    }
};

struct CountingOwner : SerialOwner {
    std::atomic<int> buffers{0}, errors{0};
    void OnSerialBuffer(const Bytes&) override { ++buffers; }
    void OnSerialError(int, int) override { ++errors; }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountOf(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (auto pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1))
        ++n;
    return n;
}

std::string HexOf(const Bytes& bytes)
{
    std::string text;
    for (std::uint8_t b : bytes)
        text += fmt::format("{:02X}", b);
    return text;
}

// The engine over a real pseudo-terminal to the simulated radio, through
// either serial back-end (the parameter is "Setup"/"PortaModo").
class Engine : public ::testing::TestWithParam<int> {
protected:
    CountingOwner owner;
    Target target;
    test::TestBridge bridge;
    SimPtyServer sim{SimPtyOptions{0x58, 0, true, 2}};
    CTrafficLog log;
    test::TempFolder temp;
    std::string logPath = temp.file("engine.log");
    std::unique_ptr<CSerialEx> ex;
    std::unique_ptr<CSerialPort> port;
    CGestCommand engine;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        ASSERT_TRUE(log.Create(logPath));
        target.engine = &engine;
    }

    void TearDown() override
    {
        SetSerialFrameListener(nullptr);
        engine.Stop(true);
        ex.reset();
        port.reset();
        log.Close();
    }

    void StartLink(int replyWaitCount = 5000, int idlePeriod = 100000)
    {
        void* serial = nullptr;
        if (GetParam() == 0) {
            ex = std::make_unique<CSerialEx>();
            ASSERT_TRUE(ex->OpenDevice(&owner, &bridge, sim.SlavePath(), 3, 19200, 'N', 8, 1, 0, 0));
            ex->StartListener();
            serial = ex.get();
        } else {
            port = std::make_unique<CSerialPort>();
            ASSERT_TRUE(port->InitDevice(&owner, &bridge, sim.SlavePath(), 3, 19200, 'N', 8, 1, 0, 0));
            ASSERT_TRUE(port->StartMonitoring());
            serial = port.get();
        }
        engine.Configure(&target, &bridge, GetParam(), idlePeriod, replyWaitCount, 0x58, &log, false);
        ASSERT_TRUE(engine.Start(serial));
        SetSerialFrameListener(&engine);
    }

    std::uint64_t Queue(const Bytes& frame, std::uint8_t tag)
    {
        const std::uint64_t serial = engine.QueueCommand(frame.data(), static_cast<int>(frame.size()), tag);
        EXPECT_NE(serial, 0u);
        return serial;
    }
    bool WaitIdle()
    {
        return WaitFor([&] { return engine.IsIdle(); });
    }
    std::string Log() { return ReadFile(logPath); }
};

TEST_P(Engine, ReadIsAnsweredByTheFrameRepeatingTheCommand)
{
    sim.Radio().SetFrequency(14'250'000);
    StartLink();
    const std::uint64_t serial = Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == 1; }));
    ASSERT_TRUE(WaitIdle());
    const auto frames = target.Frames();
    ASSERT_EQ(frames.size(), 1u);   // the bus echo never reaches the window
    EXPECT_EQ(frames[0], (Bytes{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}));
    EXPECT_EQ(target.stamps[0], serial);   // the answer names the read it answers
    EXPECT_EQ(engine.Record(serial).outcome, FrameOutcome::Answered);
    EXPECT_EQ(engine.Record(serial).sendings, 1);
    EXPECT_EQ(Log(), "TX:FEFE58E003FD - flagFB=0\r\n");
}

TEST_P(Engine, TakingTheLastFrameLeavesTheEngineIdleAtOnce)
{
    // A window waiting for the engine sees it idle as soon as it has taken
    // the answer, not after the engine's next turn; a command it queues from
    // the frame's handler makes it busy again.
    std::mutex mutex;
    std::vector<bool> idle;
    target.onFrame = [&] {
        std::lock_guard lock(mutex);
        idle.push_back(engine.IsIdle());
        if (idle.size() == 1) {
            engine.QueueCommand(kReadFreq.data(), static_cast<int>(kReadFreq.size()), 0);
            idle.push_back(engine.IsIdle());
        }
    };
    StartLink();
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return idle.size() == 3;
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(idle, (std::vector<bool>{true, false, true}));
}

TEST_P(Engine, SettingEndsOnFbWhichStaysWithTheEngine)
{
    StartLink();
    Queue(SetFreq(7'074'000), 1);
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == 1; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(sim.Radio().Frequency(), 7'074'000u);
    EXPECT_EQ(target.CountCommand(0xFB), 0);
    EXPECT_EQ(Log(), "TX:FEFE58E0050040070700FD - flagFB=1\r\n"
                     "RX:FEFEE058FBFD - flagFB=1\r\n"
                     "TX:FEFE58E003FD - flagFB=0\r\n");
}

TEST_P(Engine, FbDoesNotEndTheWaitOfAFrameWithoutTag)
{
    StartLink(40);
    Queue(SetFreq(7'074'000), 0);
    ASSERT_TRUE(WaitFor([&] { return CountOf(Log(), "TX:FEFE58E00500") >= 2; }));   // sent again
    // The FB went to the data queue, handed to the window once the resending ends.
    ASSERT_TRUE(WaitFor([&] { return engine.Data().GetCount() >= 2; }));
    engine.Stop(true);
}

TEST_P(Engine, FaEndsTheWaitAndTheCommandIsNotSentAgain)
{
    SimFaults faults;
    faults.refuseAll = true;
    sim.SetFaults(faults);
    StartLink(3000);
    const std::uint64_t set = Queue(SetFreq(7'074'000), 1);
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return CountOf(Log(), "RX:FEFEE058FAFD") == 2; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(engine.Record(set).outcome, FrameOutcome::Refused);
    const auto received = sim.ReceivedFrames();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].bytes, SetFreq(7'074'000));
    EXPECT_EQ(received[1].bytes, kReadFreq);
    EXPECT_EQ(CountOf(Log(), "TX:"), 2);
}

// A radio that answers nothing at all: the frame first in line goes out a
// few times, then the fence read, its waits doubling up to the longest wait;
// the frames behind it wait, and nothing is given up. Once the radio answers
// the read the frame gets its sendings anew.
TEST_P(Engine, SilentRadioKeepsTheFrameFirstInLine)
{
    SimFaults faults;
    faults.silent = true;
    sim.SetFaults(faults);
    StartLink(20);
    Queue(SetFreq(7'074'000), 1);
    Queue(kReadFreq, 0);   // waits behind the unanswered setting
    constexpr int kSendings = CGestCommand::kMaxSendings;
    // The fence read's waits: 100 ms (a reply wait for each sending of the
    // frame and one for its own), 200, 400, 800 ms, then a second each.
    constexpr int kFenceReads = 6;
    ASSERT_TRUE(sim.WaitForFrames(kSendings + kFenceReads, std::chrono::seconds(20)));
    const auto received = sim.ReceivedFrames();
    for (int i = 0; i < kSendings; ++i)
        EXPECT_EQ(received[i].bytes, SetFreq(7'074'000)) << i;
    for (int i = kSendings; i < kSendings + kFenceReads; ++i)
        EXPECT_EQ(received[i].bytes, kReadFreq) << i;
    // A second apart at last (the wire's delays aside).
    EXPECT_GE(received[kSendings + kFenceReads - 1].time - received[kSendings + kFenceReads - 2].time,
              std::chrono::milliseconds(CGestCommand::kSilentPaceMs * 9 / 10));
    EXPECT_EQ(engine.GetGivenUpCount(), 0);
    EXPECT_TRUE(engine.IsBusy());
    EXPECT_EQ(engine.QueuedCount(FrameKind::Command), 1);

    // The radio answers again: the setting reaches it, then the read.
    sim.SetFaults({});
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) >= 1 && engine.IsIdle(); }));
    EXPECT_EQ(sim.Radio().Frequency(), 7'074'000u);
    EXPECT_EQ(engine.GetGivenUpCount(), 0);
    EXPECT_EQ(CountOf(Log(), "frame given up"), 0);
}

// A radio that cannot parse a frame without a command answers nothing to the
// bare frame (FE FE, addresses, FD) while it answers the read sent after it:
// the bare frame is given up and the link goes on.
TEST_P(Engine, AFrameTheRadioIgnoresIsGivenUpAndTheNextIsAnswered)
{
    sim.Radio().SetFrequency(14'250'000);
    SimFaults faults;
    faults.ignoreShorterThan = 6;
    sim.SetFaults(faults);
    StartLink(100);
    const Bytes bare = {0xFE, 0xFE, 0x58, 0xE0, 0xFD};
    const std::uint64_t ignored = Queue(bare, 1);
    Queue(SetFreq(7'074'000), 1);
    ASSERT_TRUE(WaitFor([&] { return sim.Radio().Frequency() == 7'074'000u && engine.IsIdle(); }));
    EXPECT_EQ(engine.GetGivenUpCount(), 1);
    EXPECT_EQ(engine.Record(ignored).outcome, FrameOutcome::GivenUp);
    EXPECT_GE(CountOf(Log(), "TX:FEFE58E0FD - flagFB=1\r\n"), CGestCommand::kMaxSendings);
    EXPECT_EQ(CountOf(Log(), "frame given up\r\n"), 1);
    // The fence read that showed the radio alive reached the window as data.
    EXPECT_GE(target.CountCommand(0x03), 1);
}

TEST_P(Engine, BadInputOnTheLineLeavesTheLinkWorking)
{
    sim.Radio().SetFrequency(21'100'000);
    SimFaults faults;
    faults.noise = {0x00, 0x13, 0xFD, 0x11, 0x42};
    faults.overlongBytes = 300;
    sim.SetFaults(faults);
    StartLink();
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == 1; }));
    for (const auto& f : target.Frames())
        EXPECT_TRUE(IsCivFrame(f.data(), static_cast<int>(f.size())));

    // Answers from another address never count: the read is sent again until
    // the real radio answers.
    faults = {};
    faults.foreignSource = 0x5E;
    sim.SetFaults(faults);
    engine.SetReplyWaitCount(30);
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return CountOf(Log(), "TX:FEFE58E003FD") >= 3; }));
    EXPECT_EQ(target.CountCommand(0x03), 1);
    sim.SetFaults({});
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) >= 2; }));
}

TEST_P(Engine, IdleTicksDrivePolling)
{
    StartLink(5000, 30);
    target.onIdle = [&] {
        if (target.idles <= 3)
            engine.QueueCommand(kReadFreq.data(), static_cast<int>(kReadFreq.size()), 0);
    };
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) >= 3 && target.idles >= 4; }));
}

// At rest the engine sleeps until its idle tick (here 100 s away): a frame
// from the radio and a queued command still wake it at once.
TEST_P(Engine, ARestingEngineHandsOverAndSendsAtOnce)
{
    sim.Radio().SetFrequency(14'250'000);
    StartLink();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.SendUnsolicited(sim.Radio().FrequencyBroadcast());
    ASSERT_TRUE(WaitFor([&] { return target.Frames().size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == 1; }));
}

TEST_P(Engine, LateAnswerReachesTheWindow)
{
    SimFaults faults;
    faults.silentFrames = 0;
    faults.lateMs = 300;
    sim.SetFaults(faults);
    StartLink(5);   // gives up long before the answer comes
    Queue(kReadFreq, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) >= 1; }));
}

TEST_P(Engine, StopNeverDeadlocksWithABusyUiThread)
{
    StartLink();
    bridge.Block();   // the UI thread is busy (it is the one stopping the engine)
    sim.SendUnsolicited(sim.Radio().FrequencyBroadcast());
    ASSERT_TRUE(WaitFor([&] { return engine.Data().GetCount() > 0; }));
    engine.Stop(true);
    EXPECT_TRUE(WaitFor([&] { return !engine.IsRunning(); }));
    bridge.Release();
}

TEST_P(Engine, VanishingPortIsAnErrorNotACrash)
{
    SimFaults faults;
    faults.silent = true;
    sim.SetFaults(faults);
    StartLink(10);
    Queue(kReadFreq, 0);
    ASSERT_TRUE(sim.WaitForFrames(1, std::chrono::seconds(20)));
    sim.Stop();
    ASSERT_TRUE(WaitFor([&] { return owner.errors >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(owner.errors.load(), 1);
    EXPECT_TRUE(engine.IsRunning());   // still resending, until stopped
    engine.Stop(true);
    EXPECT_TRUE(WaitFor([&] { return !engine.IsRunning(); }));
}

// Without bus echo, a stray start cut short (FE FE E0 58) before every
// answer: each answer still ends its read's wait at its first sending.
TEST_P(Engine, AStrayStartCutShortLosesNoAnswer)
{
    sim.SetEcho(false);
    SimFaults faults;
    faults.stray = {0xFE, 0xFE, 0xE0, 0x58};
    faults.strayPercent = 100;
    sim.SetFaults(faults);
    StartLink(200);
    constexpr int kReads = 5;
    for (int i = 0; i < kReads; ++i) {
        const std::uint64_t serial = Queue(kReadFreq, 0);
        ASSERT_TRUE(WaitFor([&] { return engine.Record(serial).outcome != FrameOutcome::Pending; }));
        EXPECT_EQ(engine.Record(serial).outcome, FrameOutcome::Answered);
        EXPECT_EQ(engine.Record(serial).sendings, 1);
    }
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == kReads; }));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Engine, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "SerialPort" : "SerialEx"; });

// ---- Without a line ----

TEST(EngineRouting, FramesBySourceAndNothingBeforeConfigure)
{
    CGestCommand engine;
    const Bytes fromRadio = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
    EXPECT_TRUE(engine.RouteReceivedFrame(fromRadio.data(), 11));
    EXPECT_EQ(engine.Data().GetCount(), 0);   // address -1: nothing matches

    engine.Configure(nullptr, nullptr, 0, 200, 200, 0x58, nullptr, false);
    const Bytes echo = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
    const Bytes lone = {0xFD};
    EXPECT_TRUE(engine.RouteReceivedFrame(echo.data(), 6));
    EXPECT_TRUE(engine.RouteReceivedFrame(lone.data(), 1));
    EXPECT_EQ(engine.Data().GetCount(), 0);
    // The radio answering another controller on the bus is not ours.
    const Bytes toOther = {0xFE, 0xFE, 0xE1, 0x58, 0xFB, 0xFD};
    EXPECT_TRUE(engine.RouteReceivedFrame(toOther.data(), 6));
    EXPECT_EQ(engine.Data().GetCount(), 0);
    EXPECT_TRUE(engine.RouteReceivedFrame(fromRadio.data(), 11));
    EXPECT_EQ(engine.Data().GetCount(), 1);
    EXPECT_EQ(engine.Replies().GetCount(), 0);
    // A broadcast is, and so is a frame behind a stray start cut short (as
    // a driver library may hand it on).
    const Bytes broadcast = {0xFE, 0xFE, 0x00, 0x58, 0x01, 0x03, 0x01, 0xFD};
    Bytes joined = {0xFE, 0xFE, 0xE0, 0x58};
    joined.insert(joined.end(), fromRadio.begin(), fromRadio.end());
    EXPECT_TRUE(engine.RouteReceivedFrame(broadcast.data(), 8));
    EXPECT_TRUE(engine.RouteReceivedFrame(joined.data(), static_cast<int>(joined.size())));
    for (const Bytes& expected : {fromRadio, broadcast, fromRadio}) {
        std::uint8_t buffer[256];
        int length = 256;
        ASSERT_TRUE(engine.PopDataFrame(buffer, length));
        EXPECT_EQ(Bytes(buffer, buffer + length), expected);
    }
}

TEST(EngineRouting, WithoutALinkQueuedFramesAreDropped)
{
    CGestCommand engine;
    engine.Configure(nullptr, nullptr, 0, 200, 200, 0x58, nullptr, false);
    ASSERT_TRUE(engine.Start(nullptr));
    for (int i = 0; i < 3; ++i)
        engine.QueueCommand(kReadFreq.data(), 6, 0);
    EXPECT_TRUE(WaitFor([&] { return engine.QueuedCount(FrameKind::Command) == 0 && engine.IsIdle(); }));
    engine.Stop(true);
}

// With nothing to do the engine sleeps until its next idle tick: a new idle
// period and a stop reach it at once, and the ticks keep their period.
TEST(EngineRouting, RestingEngineTakesANewPeriodAndAStopAtOnce)
{
    using namespace std::chrono;
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    target.engine = &engine;
    std::mutex mutex;
    std::vector<steady_clock::time_point> ticks;
    target.onIdle = [&] {
        std::lock_guard lock(mutex);
        ticks.push_back(steady_clock::now());
    };
    engine.Configure(&target, &bridge, 0, 100000, 200, 0x58, nullptr, false);
    ASSERT_TRUE(engine.Start(nullptr));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(target.idles.load(), 0);
    constexpr int kPeriodMs = 40;
    engine.SetIdlePeriod(kPeriodMs);
    ASSERT_TRUE(WaitFor([&] { return target.idles >= 5; }, seconds(5)));
    engine.SetIdlePeriod(100000);
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            const auto gap = duration_cast<milliseconds>(ticks[i] - ticks[i - 1]);
            EXPECT_GE(gap, milliseconds(kPeriodMs)) << i;
            EXPECT_LT(gap, seconds(1)) << i;
        }
    }
    engine.Stop(true);
    EXPECT_FALSE(engine.IsRunning());
}

// A driver link: DrvSendCommand answers on the engine thread while the frame
// is in flight; a 4-byte frame among the answers is dropped.
TEST(EngineRouting, DriverLinkAndShortFrames)
{
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    target.engine = &engine;
    std::atomic<int> sends{0};
    engine.SetDriverSend([&](const std::uint8_t* frame, int length) {
        ++sends;
        const Bytes shortFrame = {0xFE, 0xFE, 0xE0, 0x58};
        engine.RouteReceivedFrame(shortFrame.data(), 4);
        if (length == 6 && frame[4] == 0x03) {
            const Bytes answer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
            engine.RouteReceivedFrame(answer.data(), 11);
        }
        return 0;
    });
    engine.Configure(&target, &bridge, 0, 100000, 5000, 0x58, nullptr, true);
    ASSERT_TRUE(engine.Start(nullptr));
    engine.QueueCommand(kReadFreq.data(), 6, 0);
    ASSERT_TRUE(WaitFor([&] { return target.CountCommand(0x03) == 1 && engine.IsIdle(); }));
    EXPECT_EQ(sends.load(), 1);
    EXPECT_EQ(target.Frames().size(), 1u);
    engine.Stop(true);
}

// ---- A radio scripted frame by frame ----

const Bytes kFb = {0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD};
const Bytes kFa = {0xFE, 0xFE, 0xE0, 0x58, 0xFA, 0xFD};
const Bytes kFrequency = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};

Bytes SetMode(std::uint8_t mode)
{
    return {0xFE, 0xFE, 0x58, 0xE0, 0x06, mode, 0x01, 0xFD};
}

// The engine on a driver link to a radio that answers each frame sent, at
// once, with what the script gives for it (times: how often the frame was
// sent before).
struct ScriptedLink {
    using Script = std::function<std::vector<Bytes>(const Bytes& frame, int times)>;
    test::TestBridge window;
    Target target;
    CGestCommand engine;
    std::mutex mutex;
    std::vector<Bytes> sent;

    explicit ScriptedLink(Script script, int replyWaitMs = 20)
    {
        target.engine = &engine;
        engine.SetDriverSend([this, script](const std::uint8_t* bytes, int length) {
            const Bytes frame(bytes, bytes + length);
            int times = 0;
            {
                std::lock_guard lock(mutex);
                times = static_cast<int>(std::count(sent.begin(), sent.end(), frame));
                sent.push_back(frame);
            }
            for (const Bytes& answer : script(frame, times))
                engine.RouteReceivedFrame(answer.data(), static_cast<int>(answer.size()));
            return 0;
        });
        engine.Configure(&target, &window, 0, 100000, replyWaitMs, 0x58, nullptr, true);
        engine.Start(nullptr);
    }
    ~ScriptedLink() { engine.Stop(true); }
    std::uint64_t Queue(const Bytes& frame, std::uint8_t tag)
    {
        return engine.QueueCommand(frame.data(), static_cast<int>(frame.size()), tag);
    }
    FrameRecord Done(std::uint64_t serial)
    {
        EXPECT_TRUE(WaitFor([&] { return engine.Record(serial).outcome != FrameOutcome::Pending; }));
        return engine.Record(serial);
    }
    std::vector<Bytes> Sent()
    {
        std::lock_guard lock(mutex);
        return sent;
    }
};

// Answers that are no answer to the frame on the wire: the radio answering
// another controller (FB to E1), and an S-meter answer cut short. The frame
// is sent again and answered by its own answer.
TEST(EngineAnswers, OnlyTheFramesOwnAnswerEndsItsWait)
{
    const Bytes readSMeter = {0xFE, 0xFE, 0x58, 0xE0, 0x15, 0x02, 0xFD};
    const Bytes sMeter = {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD};
    const Bytes cutSMeter = {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0xFD};
    const Bytes otherFb = {0xFE, 0xFE, 0xE1, 0x58, 0xFB, 0xFD};
    ScriptedLink link([&](const Bytes& frame, int times) -> std::vector<Bytes> {
        if (frame == readSMeter)
            return {times == 0 ? cutSMeter : sMeter};
        if (frame == kReadFreq)
            return {kFrequency};
        return {times == 0 ? otherFb : kFb};
    });
    const std::uint64_t tune = link.Queue(SetFreq(7'000'000), 1);
    const std::uint64_t read = link.Queue(readSMeter, 0);
    for (const std::uint64_t serial : {tune, read}) {
        const FrameRecord record = link.Done(serial);
        EXPECT_EQ(record.outcome, FrameOutcome::Answered);
        EXPECT_EQ(record.sendings, 2);
    }
}

// A radio that refuses the frequency read (as on a blank memory channel)
// and ignores a frame: the FA to the fence read shows it alive, so the fence
// ends, the frame is given up, not refused, and the next frame goes out.
TEST(EngineFence, AnFaToTheFenceReadEndsTheFence)
{
    const Bytes bare = {0xFE, 0xFE, 0x58, 0xE0, 0xFD};
    ScriptedLink link([&](const Bytes& frame, int) -> std::vector<Bytes> {
        if (frame == bare)
            return {};
        return {frame == kReadFreq ? kFa : kFb};
    });
    const std::uint64_t ignored = link.Queue(bare, 1);
    const std::uint64_t next = link.Queue(SetMode(0x03), 1);
    EXPECT_EQ(link.Done(next).outcome, FrameOutcome::Answered);
    EXPECT_EQ(link.engine.Record(ignored).outcome, FrameOutcome::GivenUp);
    const std::vector<Bytes> sent = link.Sent();
    ASSERT_EQ(sent.size(), std::size_t(CGestCommand::kMaxSendings + 2));
    EXPECT_EQ(sent[CGestCommand::kMaxSendings], kReadFreq);
    EXPECT_EQ(sent.back(), SetMode(0x03));
}

// Commands go out in the order queued, settings and reads alike, so an
// operation's reads keep their place before its setting; a poll goes out
// only while no command waits, and polls keep their own order. Each queue
// refuses once full.
TEST(EngineOrder, CommandsGoInTheOrderQueuedAndPollsYieldToThem)
{
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    target.engine = &engine;
    Gate gate;
    engine.SetDriverSend([&](const std::uint8_t* frame, int length) {
        gate.Pass(frame, length);
        const Bytes ok = {0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD};
        const Bytes mode = {0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x01, 0x01, 0xFD};
        const Bytes frequency = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
        const Bytes& answer = frame[4] == 0x03 ? frequency : frame[4] == 0x04 ? mode : ok;
        engine.RouteReceivedFrame(answer.data(), static_cast<int>(answer.size()));
        return 0;
    });
    engine.Configure(&target, &bridge, 0, 100000, 5000, 0x58, nullptr, true);
    ASSERT_TRUE(engine.Start(nullptr));
    const Bytes split = {0xFE, 0xFE, 0x58, 0xE0, 0x0F, 0x01, 0xFD};
    const Bytes bare = {0xFE, 0xFE, 0x58, 0xE0, 0xFD};
    const Bytes memory = {0xFE, 0xFE, 0x58, 0xE0, 0x08, 0x00, 0x12, 0xFD};
    ASSERT_TRUE(engine.QueueCommand(split.data(), 7, 1));
    ASSERT_TRUE(WaitFor([&] { return engine.IsBusy(); }));   // on the wire, held at the gate
    ASSERT_TRUE(engine.QueueCommand(kReadFreq.data(), 6, 0, FrameKind::Poll));
    ASSERT_TRUE(engine.QueueCommand(kReadMode.data(), 6, 0, FrameKind::Poll));
    ASSERT_TRUE(engine.QueueCommand(kReadMode.data(), 6, 0));   // an operation's reads, then its setting
    ASSERT_TRUE(engine.QueueCommand(kReadFreq.data(), 6, 0));
    ASSERT_TRUE(engine.QueueCommand(memory.data(), 8, 1));
    ASSERT_TRUE(engine.QueueCommand(bare.data(), 5, 1));
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return engine.IsIdle() && gate.Sent().size() == 7; }));
    EXPECT_EQ(gate.Sent(), (std::vector<Bytes>{split, kReadMode, kReadFreq, memory, bare, kReadFreq, kReadMode}));
    engine.Stop(true);

    // Full queues refuse, each apart.
    int polls = 0;
    while (polls <= CFrameQueue::kCapacity && engine.QueueCommand(kReadFreq.data(), 6, 0, FrameKind::Poll))
        ++polls;
    EXPECT_EQ(polls, CFrameQueue::kCapacity);
    EXPECT_TRUE(engine.IsLineFull(FrameKind::Poll));
    EXPECT_FALSE(engine.IsLineFull(FrameKind::Command));
    EXPECT_NE(engine.QueueCommand(split.data(), 7, 1), 0u);
    EXPECT_EQ(engine.QueuedCount(FrameKind::Command), 1);
}

// Polls that take longer than their period: every idle tick finds the
// period over and queues the next poll at once. Commands still go out between
// two ticks.
TEST(EngineOrder, PollsSlowerThanTheirPeriodLetCommandsThrough)
{
    using namespace std::chrono;
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    target.engine = &engine;
    target.onIdle = [&] { engine.QueueCommand(kReadFreq.data(), 6, 0, FrameKind::Poll); };
    std::atomic<int> commandsSent{0};
    engine.SetDriverSend([&](const std::uint8_t* frame, int length) {
        std::this_thread::sleep_for(milliseconds(5));   // longer than the idle period
        commandsSent += length == 7 && frame[4] == 0x0F;
        const Bytes ok = {0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD};
        const Bytes frequency = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
        const Bytes& answer = frame[4] == 0x03 ? frequency : ok;
        engine.RouteReceivedFrame(answer.data(), static_cast<int>(answer.size()));
        return 0;
    });
    engine.Configure(&target, &bridge, 0, 1, 5000, 0x58, nullptr, true);
    ASSERT_TRUE(engine.Start(nullptr));
    ASSERT_TRUE(WaitFor([&] { return target.idles.load() >= 5; }));
    const Bytes command = {0xFE, 0xFE, 0x58, 0xE0, 0x0F, 0x00, 0xFD};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(engine.QueueCommand(command.data(), 7, 1));
    EXPECT_TRUE(WaitFor([&] { return commandsSent.load() == 3; }));
    const int ticks = target.idles.load();
    EXPECT_TRUE(WaitFor([&] { return target.idles.load() > ticks + 3; }));   // polling goes on
    engine.Stop(true);
}

// A clock the test moves by hand; each move wakes the engine so that it looks.
struct ManualClock {
    std::atomic<long long> now{0};
    CGestCommand::Clock Reader()
    {
        return [this] { return now.load(); };
    }
};

// A driver link on a hand-moved clock: a silent radio gets the frame again
// when the clock has moved by the wait count, counted from each sending, and
// not sooner however many frames wake the wait meanwhile.
TEST(EngineClock, ReplyWaitCountsMillisecondsNotWakeUps)
{
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    ManualClock clock;
    target.engine = &engine;
    std::atomic<int> sends{0};
    engine.SetDriverSend([&](const std::uint8_t*, int) { return ++sends, 0; });
    engine.SetClock(clock.Reader());
    engine.Configure(&target, &bridge, 0, 100000, 100, 0x58, nullptr, true);
    ASSERT_TRUE(engine.Start(nullptr));
    engine.QueueCommand(kReadFreq.data(), 6, 0);
    ASSERT_TRUE(WaitFor([&] { return sends == 1; }));

    const Bytes other = {0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x00, 0xFD};   // not the answer
    const Bytes shortFrame = {0xFE, 0xFE, 0xE0, 0x58};
    int routed = 0;
    // Moves the clock, then routes one frame that the wait takes after it has
    // read the clock: once the frame is through, the wait has seen the time.
    auto moveTo = [&](long long ms) {
        clock.now = ms;
        engine.RouteReceivedFrame(other.data(), 7);
        ++routed;
        return WaitFor([&] { return engine.Data().GetCount() == routed && engine.Replies().GetCount() == 0; });
    };
    for (int i = 0; i < 50; ++i) {
        engine.RouteReceivedFrame(shortFrame.data(), 4);
        engine.RouteReceivedFrame(kReadFreq.data(), 6);   // the echo
        engine.RouteReceivedFrame(other.data(), 7);
        ++routed;
    }
    ASSERT_TRUE(WaitFor([&] { return engine.Data().GetCount() == routed && engine.Replies().GetCount() == 0; }));
    EXPECT_EQ(sends.load(), 1);
    ASSERT_TRUE(moveTo(99));
    EXPECT_EQ(sends.load(), 1);
    clock.now = 100;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return sends == 2; }));

    // Each wait counts from its own sending and is twice the one before.
    ASSERT_TRUE(moveTo(299));
    EXPECT_EQ(sends.load(), 2);
    clock.now = 300;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return sends == 3; }));
    ASSERT_TRUE(moveTo(699));
    EXPECT_EQ(sends.load(), 3);
    clock.now = 700;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return sends == 4; }));

    engine.QueueCommand(kReadFreq.data(), 6, 0);
    ASSERT_TRUE(moveTo(1499));   // the last wait: then the fence read
    EXPECT_EQ(sends.load(), 4);
    clock.now = 1500;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return sends == 5; }));
    // Answered, the fence read shows the radio alive: the frame is given up
    // and the next goes out.
    EXPECT_EQ(engine.GetGivenUpCount(), 0);
    const Bytes mode = {0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x00, 0x01, 0xFD};
    engine.RouteReceivedFrame(mode.data(), 8);
    ASSERT_TRUE(WaitFor([&] { return sends == 6 && engine.GetGivenUpCount() == 1; }));

    engine.Stop(true);   // a stop ends the wait though the clock stands still
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(sends.load(), 6);
    EXPECT_EQ(engine.GetGivenUpCount(), 1);   // a stopped frame is not given up
}

// Idle ticks on a hand-moved clock: one when more than the period has passed
// since the end of the previous tick's handler, none sooner.
TEST(EngineClock, IdleTickCountsFromTheEndOfThePreviousHandler)
{
    CGestCommand engine;
    Target target;
    test::TestBridge bridge;
    ManualClock clock;
    target.engine = &engine;
    std::atomic<int> handled{0};
    target.onIdle = [&] { clock.now += 50, ++handled; };   // a handler that takes 50 ms
    engine.SetClock(clock.Reader());
    engine.Configure(&target, &bridge, 0, 300, 200, 0x58, nullptr, false);
    ASSERT_TRUE(engine.Start(nullptr));

    const Bytes fromRadio = {0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x00, 0xFD};
    std::size_t handed = 0;
    // Moves the clock, then hands the window one frame: once it is taken, the
    // loop has made its idle test at that time.
    auto moveTo = [&](long long ms) {
        clock.now = ms;
        engine.RouteReceivedFrame(fromRadio.data(), 7);
        ++handed;
        return WaitFor([&] { return target.Frames().size() == handed && engine.IsIdle(); });
    };
    ASSERT_TRUE(moveTo(0));   // the loop has begun at 0
    ASSERT_TRUE(moveTo(300));
    EXPECT_EQ(target.idles.load(), 0);
    clock.now = 301;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return handled == 1; }));
    ASSERT_TRUE(moveTo(351));   // a frame taken after the tick: the loop has noted the handler's end
    ASSERT_TRUE(moveTo(651));   // the handler ended at 351
    EXPECT_EQ(target.idles.load(), 1);
    clock.now = 652;
    engine.Wake();
    ASSERT_TRUE(WaitFor([&] { return handled == 2; }));
    EXPECT_EQ(target.idles.load(), 2);
    engine.Stop(true);
}

// A driver send that hangs until released.
struct HangingSend {
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

// Releases what a failed test left hanging, so that the failure shows instead
// of a test run that never ends.
struct ReleaseOnFailure {
    std::function<void()> release;
    ~ReleaseOnFailure()
    {
        if (::testing::Test::HasFailure())
            release();
    }
};

TEST(EngineStop, ASendThatHangsIsAbandonedAfterTheWaitAndMayReturnAfterTheEngineIsGone)
{
    auto hang = std::make_shared<HangingSend>();
    std::weak_ptr<HangingSend> watch = hang;
    HangingSend* raw = hang.get();
    auto engine = std::make_unique<CGestCommand>();
    ReleaseOnFailure guard{[raw] { raw->released = true; }};
    engine->Configure(nullptr, nullptr, 0, 100000, 5000, 0x58, nullptr, true);
    engine->SetDriverSend([hang](const std::uint8_t*, int length) {
        hang->entered = true;
        while (!hang->released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return length;
    });
    hang.reset();
    ASSERT_TRUE(engine->Start(nullptr));
    engine->QueueCommand(kReadFreq.data(), 6, 0);
    ASSERT_TRUE(WaitFor([&] { return raw->entered.load(); }));

    engine->Stop(true);
    ASSERT_FALSE(engine->IsRunning()) << "the stop gives up on the hanging thread";
    EXPECT_FALSE(engine->IsBusy());

    // The engine starts again and sends while the old thread still hangs.
    std::atomic<int> sent{0};
    engine->SetDriverSend([&sent](const std::uint8_t*, int length) {
        ++sent;
        return length;
    });
    ASSERT_TRUE(engine->Start(nullptr));
    engine->QueueCommand(kReadFreq.data(), 6, 0);
    EXPECT_TRUE(WaitFor([&] { return sent.load() > 0; }));
    engine->Stop(true);
    EXPECT_FALSE(engine->IsRunning());

    // The hanging call returns once the engine is gone: its thread ends
    // without touching the engine (the sanitizer would report it).
    engine.reset();
    raw->released = true;
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); }));
}

TEST(EngineStop, ADriverLibraryThatNeverReturnsHoldsUpNeitherTheStopNorTheUnload)
{
    const std::string path = std::string(TALVORO_DRIVER_DIR) + "/StuckDriver.so";
    DriverApi api;
    api.SetPause([](int) {});
    ASSERT_TRUE(api.LoadDriverDll(path)) << api.GetLastError();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto calls = reinterpret_cast<int (*)()>(dlsym(handle, "StuckDriverCalls"));
    auto release = reinterpret_cast<void (*)()>(dlsym(handle, "StuckDriverRelease"));
    ASSERT_TRUE(calls && release);
    const int before = calls();
    ASSERT_EQ(api.DrvInit(nullptr), 1);

    CGestCommand engine;
    ReleaseOnFailure guard{release};
    engine.Configure(nullptr, nullptr, 0, 100000, 5000, 0x58, nullptr, true);
    engine.SetDriverSend([&api](const std::uint8_t* frame, int length) { return api.DrvSendCommand(frame, length); });
    ASSERT_TRUE(engine.Start(nullptr));
    engine.QueueCommand(kReadFreq.data(), 6, 0);
    ASSERT_TRUE(WaitFor([&] { return calls() > before; }));

    engine.Stop(true);
    ASSERT_FALSE(engine.IsRunning());
    api.UnloadDriverDll(); // a send is still running in the library
    EXPECT_FALSE(api.IsLoaded());
    // Another library loads and takes commands.
    ASSERT_TRUE(api.LoadDriverDll(std::string(TALVORO_DRIVER_DIR) + "/MinimalDriver.so"));
    EXPECT_GT(api.DrvSendCommand(kReadFreq.data(), 6), 0);
    dlclose(handle);
    // The stuck send is left running: the test program still ends.
}

// The engine on the first back-end to the simulated radio that answers each
// request a turnaround after it, at a baud rate.
struct SlowRadioLink {
    SimPtyServer sim;
    Target target;
    test::TestBridge bridge;
    CountingOwner owner;
    CGestCommand engine;
    CSerialEx ex;
    int baud;

    SlowRadioLink(int baud, int turnaroundMs) : sim(SimPtyOptions{0x58, baud, true, turnaroundMs}), baud(baud) {}
    ~SlowRadioLink()
    {
        SetSerialFrameListener(nullptr);
        engine.Stop(true);
    }
    void Start(int replyWaitMs)
    {
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        target.engine = &engine;
        ASSERT_TRUE(ex.OpenDevice(&owner, &bridge, sim.SlavePath(), 3, baud, 'N', 8, 1, 0, 0));
        ex.StartListener();
        engine.Configure(&target, &bridge, 0, 100000, replyWaitMs, 0x58, nullptr, false);
        ASSERT_TRUE(engine.Start(&ex));
        SetSerialFrameListener(&engine);
    }
    void Queue(const Bytes& frame, std::uint8_t tag)
    {
        ASSERT_TRUE(engine.QueueCommand(frame.data(), static_cast<int>(frame.size()), tag));
    }
    // Once any answer still on its way has come.
    void Stop(std::chrono::milliseconds after)
    {
        ASSERT_TRUE(sim.WaitOutputIdle(std::chrono::seconds(5)));
        std::this_thread::sleep_for(after);
        SetSerialFrameListener(nullptr);
        engine.Stop(true);
    }
};

// How often the radio heard each frame.
int Heard(const SimPtyServer& sim, const Bytes& frame)
{
    int n = 0;
    for (const auto& f : sim.ReceivedFrames())
        n += f.bytes == frame;
    return n;
}

// A reply wait below the radio's real turnaround (150 ms against about 200:
// 190 ms plus the wire time at 19200 baud): the late answer answers its frame,
// the answer to its resending never answers another (the fence read holds the
// link until it is in), and the fence read's answer teaches the wait, so the
// frames after it go out once.
TEST(EngineTurnaround, AWaitBelowTheTurnaroundLearnsItAndTakesALateAnswerOnce)
{
    constexpr int kReplyWaitMs = 150;
    constexpr int kTurnaroundMs = 190;
    SlowRadioLink link(19200, kTurnaroundMs);
    link.Start(kReplyWaitMs);
    // Scan steps: a frequency (answered by FB) and the squelch read.
    const Bytes readSquelch = {0xFE, 0xFE, 0x58, 0xE0, 0x15, 0x01, 0xFD};
    constexpr int kSteps = 8;
    for (int i = 0; i < kSteps; ++i) {
        link.Queue(SetFreq(14'000'000 + i * 1000), 1);
        link.Queue(readSquelch, 0);
        ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle(); }));
        EXPECT_EQ(link.sim.Radio().Frequency(), 14'000'000u + i * 1000);
    }
    ASSERT_TRUE(WaitFor([&] { return link.target.CountCommand(0x15) >= kSteps; }));
    link.Stop(std::chrono::milliseconds(2 * kTurnaroundMs));

    // Every step heard, each frame once but while the wait learns.
    for (int i = 1; i < kSteps; ++i)
        EXPECT_GE(Heard(link.sim, SetFreq(14'000'000 + i * 1000)), 1);
    EXPECT_LE(link.sim.ReceivedFrames().size(), std::size_t{2 * kSteps + 2 * CGestCommand::kMaxSendings});
    EXPECT_GT(link.engine.GetLearnedWaitMs(), kTurnaroundMs);
    EXPECT_GE(link.engine.GetIdlePeriod(), link.engine.GetLearnedWaitMs());
    // Every read answered once; no FB left over from a resent setting.
    EXPECT_EQ(link.target.CountCommand(0x15), kSteps);
    EXPECT_EQ(link.target.CountCommand(0xFB), 0);
    // A new wait count starts learning afresh.
    link.engine.SetReplyWaitCount(50);
    EXPECT_EQ(link.engine.GetLearnedWaitMs(), 0);
}

// A reply wait of 20 ms on radios that answer later: 60 ms after each request
// at 19200 baud, or 35 ms at 4800 baud, where the request, its echo and the
// answer take as long again on the wire. Polling reads, one after the other:
// whichever sending the first answer belongs to, it is the answer; the
// answers to the other sendings are dropped, so each read reaches the window
// once, and once the wait has learnt the turnaround every read goes out once.
struct SlowRadio {
    int baud;
    int turnaroundMs;
};

class EngineSlowRadio : public ::testing::TestWithParam<SlowRadio> {};

TEST_P(EngineSlowRadio, ReadsAreSentAtMostTwiceOnAverageAndAnsweredOnce)
{
    constexpr int kReplyWaitMs = 20;
    constexpr int kReads = 20;
    SlowRadioLink link(GetParam().baud, GetParam().turnaroundMs);
    link.Start(kReplyWaitMs);
    for (int i = 0; i < kReads; ++i) {
        link.Queue(kReadFreq, 0);
        ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.target.CountCommand(0x03) == i + 1; }));
    }
    link.Stop(std::chrono::milliseconds(100));

    EXPECT_LE(link.sim.ReceivedFrames().size(), std::size_t{2 * kReads});
    EXPECT_EQ(link.target.CountCommand(0x03), kReads);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
    EXPECT_GT(link.engine.GetLearnedWaitMs(), GetParam().turnaroundMs);
}

INSTANTIATE_TEST_SUITE_P(Turnarounds, EngineSlowRadio,
                         ::testing::Values(SlowRadio{19200, 60}, SlowRadio{4800, 35}),
                         [](const auto& info) { return "Baud" + std::to_string(info.param.baud); });

// ---- A bus that loses frames ----

// Loses the first sending of one frame only, as a collision on the bus does.
std::function<bool(const SimBytes&)> LoseFirst(const Bytes& frame)
{
    auto lost = std::make_shared<std::atomic<bool>>(false);
    return [frame, lost](const SimBytes& bytes) { return bytes == frame && !lost->exchange(true); };
}

// The frames sent after one that needed two sendings: settings and reads,
// some of them the same as the lost one.
struct Later {
    Bytes frame;
    std::uint8_t tag;
};
const std::vector<Later> kLater = {{SetFreq(7'010'000), 1}, {kReadFreq, 0}, {SetMode(0x03), 1},
                                   {kReadMode, 0},          {SetFreq(7'020'000), 1}, {kReadFreq, 0},
                                   {SetFreq(7'030'000), 1}, {kReadMode, 0},     {SetMode(0x00), 1}};

// The fence read sent after frame: the frequency read, or the mode read after a frequency read.
const Bytes& FenceAfter(const Bytes& frame)
{
    return frame == kReadFreq ? kReadMode : kReadFreq;
}

struct LostSending {
    const char* name;
    bool setting;   // the lost frame: a setting, else a read
    int gapMs;      // between the later frames (0: all queued at once)
};

class EngineLostSending : public ::testing::TestWithParam<LostSending> {};

// After one lost sending, the frame goes again, one fence read follows, and
// every later frame goes out once and is answered once.
TEST_P(EngineLostSending, EveryLaterFrameGoesOutOnce)
{
    constexpr int kReplyWaitMs = 600;
    SlowRadioLink link(19200, 5);
    const Bytes lost = GetParam().setting ? SetFreq(7'000'000) : kReadFreq;
    SimFaults faults;
    faults.lose = LoseFirst(lost);
    link.sim.SetFaults(faults);
    link.Start(kReplyWaitMs);
    link.Queue(lost, GetParam().setting ? 1 : 0);
    for (const Later& later : kLater) {
        if (GetParam().gapMs > 0) {
            ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().gapMs));
        }
        link.Queue(later.frame, later.tag);
    }
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().State().vfoA.mode == 0x00; }));
    link.Stop(std::chrono::milliseconds(100));

    const Bytes& fence = FenceAfter(lost);
    for (const Later& later : kLater) {
        const auto queued = std::count_if(kLater.begin(), kLater.end(), [&](const Later& l) { return l.frame == later.frame; });
        EXPECT_EQ(Heard(link.sim, later.frame), queued + (later.frame == lost ? 2 : 0) + (later.frame == fence))
            << HexOf(later.frame);
    }
    EXPECT_EQ(link.sim.Radio().Frequency(), 7'030'000u);
    // The reads' answers, the lost one's and the fence read's among them, each once.
    EXPECT_EQ(link.target.CountCommand(0x03), 3);
    EXPECT_EQ(link.target.CountCommand(0x04), 2 + (fence == kReadMode));
    EXPECT_EQ(link.target.CountCommand(0xFB), 0);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
    EXPECT_LT(link.engine.GetLearnedWaitMs(), kReplyWaitMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineLostSending,
                         ::testing::Values(LostSending{"SettingThenFramesAtOnce", true, 0},
                                           LostSending{"SettingThenFramesApart", true, 500},
                                           LostSending{"ReadThenFramesAtOnce", false, 0},
                                           LostSending{"ReadThenFramesApart", false, 500}),
                         [](const auto& info) { return info.param.name; });

// A fence read lost on a radio that answers goes again as a read does, not
// after a second (its first wait: a reply wait for each of the frame's two
// sendings and one for its own, 150 ms here); answered, it ends the fence.
TEST(EngineLostSending, ALostFenceReadGoesAgainAfterItsReplyWait)
{
    SlowRadioLink link(19200, 5);
    SimFaults faults;
    auto settingLost = LoseFirst(SetFreq(7'000'000));
    auto readLost = LoseFirst(kReadFreq);
    faults.lose = [=](const SimBytes& frame) { return settingLost(frame) || readLost(frame); };
    link.sim.SetFaults(faults);
    link.Start(50);
    const std::uint64_t tune = link.engine.QueueCommand(SetFreq(7'000'000).data(), 11, 1);
    link.Queue(SetMode(0x03), 1);
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().State().vfoA.mode == 0x03; }));
    link.Stop(std::chrono::milliseconds(50));
    const auto frames = link.sim.ReceivedFrames();
    std::vector<Bytes> heard;
    for (const auto& f : frames)
        heard.push_back(f.bytes);
    EXPECT_EQ(heard, (std::vector<Bytes>{SetFreq(7'000'000), SetFreq(7'000'000), kReadFreq, kReadFreq, SetMode(0x03)}));
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_LT(frames[3].time - frames[2].time, std::chrono::milliseconds(CGestCommand::kSilentPaceMs / 2));
    EXPECT_EQ(link.engine.Record(tune).outcome, FrameOutcome::Answered);
    EXPECT_EQ(link.engine.Record(tune).sendings, 2);
}

// On a bus that loses frames the engine is done with each frame within its
// delivery bound, counted from its first sending: the worst case first (a
// setting lost at each of its sendings, then the fence read lost three
// times), then frames on a bus losing one frame in five and one answer in ten.
TEST(EngineDeliveryBound, CoversTheSendingsAndTheFenceOnALossyBus)
{
    using namespace std::chrono;
    SlowRadioLink link(19200, 5);
    const Bytes tune = SetFreq(7'000'000);
    auto tuneLost = std::make_shared<std::atomic<int>>(0);
    auto readLost = std::make_shared<std::atomic<int>>(0);
    SimFaults faults;
    faults.lose = [=](const SimBytes& frame) {
        if (frame == tune)
            return ++*tuneLost <= CGestCommand::kMaxSendings;
        return frame == kReadFreq && ++*readLost < CGestCommand::kMaxSendings;
    };
    link.sim.SetFaults(faults);
    constexpr int kReplyWaitMs = 50;
    link.Start(kReplyWaitMs);
    const auto deliver = [&](const Bytes& frame, std::uint8_t tag) {
        const long long bound = link.engine.DeliveryBoundMs();
        const auto start = steady_clock::now();
        const std::uint64_t serial = link.engine.QueueCommand(frame.data(), static_cast<int>(frame.size()), tag);
        EXPECT_TRUE(WaitFor([&] { return link.engine.Record(serial).outcome != FrameOutcome::Pending; }));
        const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
        EXPECT_LE(took, bound) << HexOf(frame);
        return took;
    };
    // 50 + 100 + 200 + 400 for the setting, 250 + 500 + 800 for the fence
    // read (its first wait five reply waits, after four sendings).
    EXPECT_EQ(link.engine.DeliveryBoundMs(), (50 + 100 + 200 + 400) + (250 + 500 + 800 + 800) + 800);
    EXPECT_GE(deliver(tune, 1), 750 + 1550);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 1);

    faults = {};
    faults.losePercent = 20;
    faults.dropAnswerPercent = 10;
    link.sim.SetFaults(faults);
    for (int i = 0; i < 30; ++i) {
        deliver(SetFreq(7'000'000 + i * 100), 1);
        deliver(kReadMode, 0);
    }
}

// A radio answering in 60 ms slows down while a setting is on its way, so
// that the setting goes out twice and the answer to its second sending comes
// long after the first; the first sending of the setting behind it is lost.
// No acknowledgement of the first ever answers the second: the second is
// sent again and the radio ends in every state commanded.
struct SlowDown {
    int slowMs;
};

class EngineSlowDown : public ::testing::TestWithParam<SlowDown> {};

TEST_P(EngineSlowDown, ALateAcknowledgementNeverAnswersTheNextSetting)
{
    constexpr int kTurnaroundMs = 60;
    SlowRadioLink link(19200, kTurnaroundMs);
    link.Start(20);
    // The wait learns the radio's usual time.
    constexpr int kReads = 8;
    for (int i = 0; i < kReads; ++i)
        link.Queue(kReadMode, 0);
    ASSERT_TRUE(WaitFor([&] { return link.target.CountCommand(0x04) == kReads && link.engine.IsIdle(); }));
    ASSERT_GT(link.engine.GetLearnedWaitMs(), kTurnaroundMs);
    ASSERT_LT(link.engine.GetLearnedWaitMs(), GetParam().slowMs);

    const Bytes x = SetFreq(7'040'000);
    const Bytes y = SetMode(0x03);
    SimFaults faults;
    faults.lose = LoseFirst(y);
    link.sim.SetFaults(faults);
    link.sim.SetTurnaround(GetParam().slowMs);
    link.Queue(x, 1);
    link.Queue(y, 1);
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && Heard(link.sim, y) >= 2; }));
    link.sim.SetTurnaround(kTurnaroundMs);
    link.Queue(SetFreq(7'050'000), 1);
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().Frequency() == 7'050'000u; }));
    link.Stop(std::chrono::milliseconds(100));

    EXPECT_EQ(link.sim.Radio().State().vfoA.mode, 0x03);
    EXPECT_GE(Heard(link.sim, y), 2);   // its lost sending, and one at least it was answered for
    EXPECT_GE(Heard(link.sim, x), 2);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turnarounds, EngineSlowDown, ::testing::Values(SlowDown{150}, SlowDown{200}, SlowDown{300}),
                         [](const auto& info) { return "To" + std::to_string(info.param.slowMs) + "ms"; });

// An answer lost or cut off: the setting is sent again (the engine cannot
// know that the radio took it), then the fence read, and nothing after it.
TEST(EngineLostAnswer, OneAnswerLostOrCutOffChangesNothingAfterIt)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut off" : "lost");
        SlowRadioLink link(19200, 5);
        SimFaults faults;
        (cut ? faults.cutAnswers : faults.dropAnswers) = 1;
        link.sim.SetFaults(faults);
        link.Start(600);
        link.Queue(SetFreq(7'000'000), 1);
        for (const Later& later : kLater)
            link.Queue(later.frame, later.tag);
        ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().State().vfoA.mode == 0x00; }));
        link.Stop(std::chrono::milliseconds(100));
        EXPECT_EQ(Heard(link.sim, SetFreq(7'000'000)), 2);
        for (const Later& later : kLater) {
            const auto queued = std::count_if(kLater.begin(), kLater.end(), [&](const Later& l) { return l.frame == later.frame; });
            EXPECT_EQ(Heard(link.sim, later.frame), queued + (later.frame == kReadFreq)) << HexOf(later.frame);
        }
        EXPECT_EQ(link.target.CountCommand(0x03), 3);
        EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
    }
}

// The exchange of the VFOs is not safe to repeat: it goes out once, whether
// its answer is lost, late or comes in time, and the radio carries it out
// once. An answer that came during the fence answers it; a lost one leaves it
// unanswered (given up), never sent again.
TEST(EngineToggle, TheExchangeOfTheVfosGoesOutOnce)
{
    const Bytes exchange = {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD};
    struct Case {
        const char* name;
        int turnaroundMs;
        int replyWaitMs;
        bool answerLost;
        FrameOutcome outcome;
    };
    for (const Case& c : {Case{"answer lost", 5, 100, true, FrameOutcome::GivenUp},
                          Case{"answer late", 120, 20, false, FrameOutcome::Answered},
                          Case{"in time", 5, 600, false, FrameOutcome::Answered}}) {
        SCOPED_TRACE(c.name);
        SlowRadioLink link(19200, c.turnaroundMs);
        link.sim.Radio().SetFrequency(14'250'000);
        SimFaults faults;
        faults.dropAnswers = c.answerLost ? 1 : 0;
        link.sim.SetFaults(faults);
        link.Start(c.replyWaitMs);
        const std::uint64_t serial = link.engine.QueueCommand(exchange.data(), 7, 1);
        link.Queue(kReadFreq, 0);
        ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.target.CountCommand(0x03) >= 1; }));
        link.Stop(std::chrono::milliseconds(2 * c.turnaroundMs));
        EXPECT_EQ(Heard(link.sim, exchange), 1);
        EXPECT_EQ(link.sim.Radio().CommandCount(0x07), 1);
        EXPECT_EQ(link.engine.Record(serial).outcome, c.outcome);
    }
}

// A command that keeps the radio busy for a second, deaf meanwhile: its late
// FB answers it, never the setting sent after it, which reaches the radio.
TEST(EngineBusyRadio, ASettingAfterACommandThatTakesASecondReachesTheRadio)
{
    SlowRadioLink link(19200, 5);
    SimFaults faults;
    faults.busyCommand = 0x05;
    faults.busyMs = 1000;
    link.sim.SetFaults(faults);
    link.Start(20);
    link.Queue(SetFreq(7'000'000), 1);
    link.Queue(SetMode(0x03), 1);
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().State().vfoA.mode == 0x03; }));
    EXPECT_EQ(link.sim.Radio().Frequency(), 7'000'000u);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
}

// Ten seconds of silence, the bus echoing or not: the commands made meanwhile
// wait in order, the fence read goes out about once a second, and once the
// radio answers again each command reaches it, the later ones once.
TEST(EngineSilentRadio, CommandsMadeDuringASilenceReachTheRadioInOrder)
{
    for (const bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        SlowRadioLink link(19200, 5);
        link.sim.SetEcho(echo);
        SimFaults faults;
        faults.silent = true;
        link.sim.SetFaults(faults);
        link.Start(600);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Bytes> commands = {SetFreq(7'050'000), SetMode(0x03), SetFreq(7'050'100)};
        for (const Bytes& command : commands)
            link.Queue(command, 1);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const auto silentFor = std::chrono::steady_clock::now() - start;
        const auto heardInSilence = link.sim.ReceivedFrames().size();
        link.sim.SetFaults({});
        ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.sim.Radio().Frequency() == 7'050'100u; }));
        link.Stop(std::chrono::milliseconds(100));

        // The fast sendings, then a fence read a second at most.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(silentFor).count();
        EXPECT_LE(heardInSilence, std::size_t(CGestCommand::kMaxSendings + seconds + 1));
        EXPECT_EQ(Heard(link.sim, commands[1]), 1);
        EXPECT_EQ(Heard(link.sim, commands[2]), 1);
        const auto frames = link.sim.ReceivedFrames();
        auto at = [&](const Bytes& b) { return std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == b; }); };
        EXPECT_LT(at(commands[1]), at(commands[2]));
        EXPECT_EQ(frames.back().bytes, commands[2]);
        EXPECT_EQ(link.sim.Radio().State().vfoA.mode, 0x03);
        EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
    }
}

// Dropped, the frame in flight on a silent radio is neither waited for nor
// sent again; the link is fenced after it, so a frame queued after the drop
// goes out once the radio answers the fence read, and once.
TEST(EngineSilentRadio, DroppedFramesAreFencedOff)
{
    SlowRadioLink link(19200, 5);
    SimFaults faults;
    faults.silent = true;
    link.sim.SetFaults(faults);
    link.Start(20);
    const std::uint64_t first = link.engine.QueueCommand(SetFreq(7'000'000).data(), 11, 1);
    const std::uint64_t second = link.engine.QueueCommand(SetFreq(7'010'000).data(), 11, 1);
    ASSERT_TRUE(link.sim.WaitForFrames(CGestCommand::kMaxSendings + 1, std::chrono::seconds(20)));
    link.engine.DropPending();
    link.Queue(SetMode(0x03), 1);
    const std::size_t heard = link.sim.ReceivedFrames().size();
    ASSERT_TRUE(link.sim.WaitForFrames(heard + 2, std::chrono::seconds(20)));
    EXPECT_EQ(Heard(link.sim, SetMode(0x03)), 0);   // behind the fence
    link.sim.SetFaults({});
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && Heard(link.sim, SetMode(0x03)) == 1; }));
    link.Stop(std::chrono::milliseconds(100));
    const auto frames = link.sim.ReceivedFrames();
    EXPECT_EQ(frames.back().bytes, SetMode(0x03));
    EXPECT_EQ(frames[frames.size() - 2].bytes, kReadFreq);
    EXPECT_EQ(link.sim.Radio().State().vfoA.mode, 0x03);
    EXPECT_EQ(Heard(link.sim, SetFreq(7'010'000)), 0);
    EXPECT_EQ(link.engine.GetGivenUpCount(), 0);
    EXPECT_EQ(link.engine.Record(first).outcome, FrameOutcome::Dropped);
    EXPECT_EQ(link.engine.Record(second).outcome, FrameOutcome::Dropped);
    // Done with in order: the first when sent, the second when dropped.
    EXPECT_TRUE(link.engine.SentAfter(second, first));
}

// The program's end drops without a fence: its last frame goes out at once
// to a silent radio, and once.
TEST(EngineSilentRadio, AnEndingDropSendsTheNextFrameAtOnce)
{
    SlowRadioLink link(19200, 5);
    SimFaults faults;
    faults.silent = true;
    link.sim.SetFaults(faults);
    link.Start(20);
    link.Queue(SetFreq(7'000'000), 1);
    ASSERT_TRUE(link.sim.WaitForFrames(2, std::chrono::seconds(20)));
    link.engine.DropPending(false);
    link.Queue(SetMode(0x03), 1);
    // Behind a fence it would wait for as long as the radio is silent.
    EXPECT_TRUE(WaitFor([&] { return Heard(link.sim, SetMode(0x03)) == 1; }));
    link.Stop(std::chrono::milliseconds(100));
}

// A setting dropped on the wire of a radio that answers in 200 ms: its late
// FB never answers the setting queued after the drop, whose first sending
// is lost; that one is sent again and the radio ends in its state.
TEST(EngineDrop, ALateAnswerToADroppedFrameNeverAnswersTheNext)
{
    SlowRadioLink link(19200, 200);
    link.Start(300);
    link.Queue(SetFreq(7'000'000), 1);
    ASSERT_TRUE(link.sim.WaitForFrames(1, std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    link.engine.DropPending();
    SimFaults faults;
    faults.lose = LoseFirst(SetMode(0x03));
    link.sim.SetFaults(faults);
    const std::uint64_t mode = link.engine.QueueCommand(SetMode(0x03).data(), 8, 1);
    ASSERT_TRUE(WaitFor([&] { return link.engine.IsIdle() && link.engine.Record(mode).outcome != FrameOutcome::Pending; }));
    link.Stop(std::chrono::milliseconds(300));
    EXPECT_EQ(link.engine.Record(mode).outcome, FrameOutcome::Answered);
    EXPECT_EQ(Heard(link.sim, SetMode(0x03)), 2);
    EXPECT_EQ(link.sim.Radio().State().vfoA.mode, 0x03);
    EXPECT_EQ(link.sim.Radio().Frequency(), 7'000'000u);
}

// The order of frames on the wire: a frame sent after another was done with
// (sent, or dropped unsent) is later; one still waiting is later than none.
TEST(EngineRecords, SerialsTellTheOrderOnTheWire)
{
    CGestCommand engine;
    engine.Configure(nullptr, nullptr, 0, 100000, 200, 0x58, nullptr, false);
    const std::uint64_t a = engine.QueueCommand(kReadFreq.data(), 6, 0);
    const std::uint64_t b = engine.QueueCommand(SetFreq(7'000'000).data(), 11, 1);
    EXPECT_GT(b, a);
    EXPECT_EQ(engine.Record(a).outcome, FrameOutcome::Pending);
    EXPECT_FALSE(engine.SentAfter(b, a));   // neither done with
    engine.DropPending();
    EXPECT_EQ(engine.Record(b).outcome, FrameOutcome::Dropped);
    const std::uint64_t c = engine.QueueCommand(kReadFreq.data(), 6, 0);
    EXPECT_FALSE(engine.SentAfter(c, b));   // c still waits
    EXPECT_FALSE(engine.SentAfter(a, c));
    EXPECT_EQ(engine.Record(c + 100).outcome, FrameOutcome::Unknown);
}

} // namespace
} // namespace talvoro

