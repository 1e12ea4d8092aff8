#include "PanelOnSimPty.h"
#include "PanelTestSupport.h"

#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "panel/RemoteCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace talvoro::test {
namespace {

using Casts = std::vector<std::pair<int, int>>;
using Commands = std::vector<std::string>;

// The panel on a running engine whose driver link is the simulated radio.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.PrepareDriverEngine();
        rig.state.m_bExtensions = 1;
        rig.Ui([&] { rig.link->StartEngine(); });
    }
    // Waits until everything queued has been sent and answered.
    void Settle()
    {
        ASSERT_TRUE(WaitFor([&] {
            bool idle = false;
            rig.Ui([&] { idle = rig.link->m_gestCommand.IsIdle(); });
            return idle;
        }));
    }
    // Command and sub-command (and data) of each frame sent, as hex.
    Commands Sent()
    {
        Commands out;
        for (const Bytes& f : rig.driver.Sent())
            out.push_back(CivHex(f.data() + 4, static_cast<int>(f.size()) - 5));
        rig.driver.ClearSent();
        return out;
    }
    PanelRig rig;
};

TEST_F(EngineTest, OffLineKeepsFramesOffTheEngineButNotTheirBroadcasts)
{
    const std::uint8_t on = 0x01;
    rig.state.m_bOffLine = 1;
    rig.Ui([&] { rig.link->SendCommand(0x16, 0x02, &on, false); });
    Settle();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcPre, 1}}));

    rig.state.m_bLatencyTest = 1;
    rig.Ui([&] { rig.link->SendCommand(0x03, 0, nullptr, false); });
    Settle();
    EXPECT_EQ(Sent(), (Commands{"03"}));

    // With no link at all nothing is sent and nothing told.
    rig.integration.ClearBroadcasts();
    rig.state.m_bDriverLink = 0;
    rig.Ui([&] { rig.link->SendCommand(0x16, 0x02, &on, false); });
    EXPECT_TRUE(rig.integration.Broadcasts().empty());
}

// A watch notes the frames that found no way to the radio while it lives:
// a full queue or no link, not off line; an inner watch keeps its own.
TEST_F(EngineTest, AWatchNotesTheFramesThatFoundNoWayToTheRadio)
{
    const std::uint8_t body[] = {0x0F, 0x00};
    bool full = false, afterFull = false, offLine = true, inner = false, outer = true, noLink = false;
    rig.Ui([&] {
        rig.link->StopEngine(true);   // nothing drains
        CFrameSender& sender = rig.link->m_sender;
        {
            CFrameSender::RefusalWatch watch(sender);
            for (int i = 0; i < CFrameQueue::kCapacity; ++i)
                rig.link->SendCommand(kCmdRaw, 2, body, false);
            full = watch.Refused();
            rig.link->SendCommand(kCmdRaw, 2, body, false);
            afterFull = watch.Refused();
        }
        {
            CFrameSender::RefusalWatch watch(sender);
            rig.state.m_bOffLine = 1;
            rig.link->SendCommand(kCmdRaw, 2, body, false);
            rig.link->SendCommand(CIV_VFO, kCivVfoA, nullptr, true);   // unanswered, not refused
            rig.state.m_bOffLine = 0;
            offLine = watch.Refused();
        }
        {
            CFrameSender::RefusalWatch outerWatch(sender);
            {
                CFrameSender::RefusalWatch innerWatch(sender);
                rig.link->SendCommand(kCmdRaw, 2, body, false);
                inner = innerWatch.Refused();
            }
            outer = outerWatch.Refused();
            rig.state.m_bDriverLink = 0;
            rig.link->SendCommand(CIV_READ_FREQ, 0, nullptr, false);
            noLink = outerWatch.Refused();
            rig.state.m_bDriverLink = 1;
        }
    });
    EXPECT_FALSE(full);
    EXPECT_TRUE(afterFull);
    EXPECT_FALSE(offLine);
    EXPECT_TRUE(inner);
    EXPECT_FALSE(outer);
    EXPECT_TRUE(noLink);
}

TEST_F(EngineTest, TheWaitEndsWhenAnsweredAndIsBoundedWhenNot)
{
    using std::chrono::milliseconds;
    // m_Delay 100: the wait lasts at most ten reply waits, or the engine's
    // bound for its frame when longer. The engine wakes the wait as it goes
    // idle: an acknowledged set ends it long before.
    rig.Ui([&] { rig.link->SendCommand(0x07, 0x01, nullptr, true); });
    EXPECT_LT(rig.host.engineWaits, milliseconds(1000));
    EXPECT_EQ(rig.driver.radio.State().vfo, 1);

    rig.state.m_strLogPath = rig.folder + "/traffic.log";
    rig.Ui([&] {
        rig.link->OpenLog();
        rig.link->StartEngine();
    });
    rig.driver.answering = false;
    rig.host.realTurns = false;   // the time is counted, not spent
    rig.host.engineWaits = {};
    rig.Ui([&] { rig.link->SendCommand(0x07, 0x00, nullptr, true); });
    EXPECT_EQ(rig.host.engineWaits, milliseconds(std::max(1000LL, rig.link->m_gestCommand.DeliveryBoundMs())));
    // The engine keeps sending the unanswered frame on its own.
    EXPECT_TRUE(WaitFor([&] { return rig.driver.Sent().size() >= 3; }));
    rig.Ui([&] {
        rig.link->StopEngine(true);
        rig.link->CloseLog();
    });
    EXPECT_NE(rig.ReadFile(rig.state.m_strLogPath).find("Timeout invio comando\r\n"), std::string::npos);
}

TEST_F(EngineTest, WaitingForTheIdleEngineGivesUpAfterItsBound)
{
    using std::chrono::milliseconds;
    rig.state.m_bInitialising = 0;
    bool idle = false;
    rig.Ui([&] {
        rig.link->SendCommand(0x03, 0, nullptr, false);
        idle = rig.link->WaitEngineIdle();
    });
    EXPECT_TRUE(idle);
    EXPECT_LT(rig.host.engineWaits, milliseconds(5000));
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);

    rig.state.m_strLogPath = rig.folder + "/traffic.log";
    rig.Ui([&] {
        rig.link->OpenLog();
        rig.link->StartEngine();
    });
    rig.driver.answering = false;
    rig.host.realTurns = false;   // the time is counted, not spent
    rig.host.engineWaits = {};
    rig.Ui([&] {
        rig.link->SendCommand(0x07, 0x00, nullptr, false);
        idle = rig.link->WaitEngineIdle();
    });
    EXPECT_FALSE(idle);
    // 5000 ms, or the engine's bound for the frame it holds when longer.
    const long long bound = std::max(5000LL, rig.link->m_gestCommand.DeliveryBoundMs());
    EXPECT_EQ(rig.host.engineWaits, milliseconds(bound));
    rig.Ui([&] {
        rig.link->StopEngine(true);
        rig.link->CloseLog();
    });
    EXPECT_NE(rig.ReadFile(rig.state.m_strLogPath).find("Timeout :" + std::to_string(bound) + "ms\r\n"),
              std::string::npos);
}

TEST_F(EngineTest, TheSpeedTestWritesItsLogTextsAs8BitLikeTheDataFiles)
{
    struct Case {
        bool busyBefore;   // a command without answer is on its way when the test starts
        std::string text;
    } cases[] = {
        {true, "Timeout attesa svuotamento buffer nel test di velocit\xE0\r\n"},
        {false, "Timeout invio comando nel test di velocit\xE0\r\n"},
    };
    rig.driver.answering = false;
    rig.host.realTurns = false;   // the turns are counted, not slept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rig.state.m_strLogPath = rig.folder + "/traffic.log";
        int latency = 0;
        rig.Ui([&] {
            rig.link->OpenLog();
            if (c.busyBefore)
                rig.link->SendCommand(0x07, 0x00, nullptr, false);
            latency = rig.link->MeasureLatency();
            rig.link->CloseLog();
            // The unanswered read is dropped with the engine's queues.
            rig.link->StopEngine(true);
            rig.link->StartEngine();
        });
        EXPECT_EQ(latency, -1);
        const std::string log = rig.ReadFile(rig.state.m_strLogPath);
        EXPECT_NE(log.find(c.text), std::string::npos);
        EXPECT_EQ(log.find("\xC3\xA0"), std::string::npos);   // never UTF-8
    }
}

struct PollCase {
    const char* name;
    bool ticked;
    bool sMeter;
    bool extensions;
    int mode;
    int skip;
    int steps;
    Commands expected;
};

TEST_F(EngineTest, PollStepsReadWhatThePhaseAndTheSwitchesSay)
{
    const Commands full = {"03", "11", "1602", "1622", "1642",     // phase 0
                           "03", "04", "04", "1612", "1647",       // phase 1
                           "03", "11", "1643", "0C",               // phase 2
                           "03", "1646", "1644",                   // phase 3
                           "03",                                   // phase 4
                           "03", "11", "1602", "1622", "1642"};    // phase 0 again
    const PollCase cases[] = {
        {"unticked: the frequency every second step", false, false, true, 1, 0, 4, {"03", "03"}},
        {"S-meter in USB", false, true, true, 1, 0, 2, {"1502", "1502", "03"}},
        {"S-meter and squelch in FM", false, true, true, 5, 0, 1, {"1501", "1502"}},
        {"S-meter needs the extensions", false, true, false, 5, 0, 2, {"03"}},
        {"skip after the wheel", true, true, true, 1, 3, 4, {"1502", "1502", "1502", "1502", "03", "11", "1602",
                                                              "1622", "1642"}},
        {"ticked without the extensions", true, false, false, 1, 0, 5, {"03", "03", "04", "04", "03", "03", "03"}},
        {"ticked with the extensions", true, false, true, 1, 0, 6, full},
    };
    for (const PollCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPanelState& s = rig.state;
        rig.link->m_poller.m_nPollPhase = 0;
        s.SetState(PanelButton::Polling, c.ticked);
        s.m_bSMeterOn = c.sMeter;
        s.m_bExtensions = c.extensions;
        s.m_nMode = static_cast<std::uint8_t>(c.mode);
        s.m_nPollSkip = c.skip;
        s.m_bPollingEnabled = 1;
        for (int i = 0; i < c.steps; ++i) {
            rig.Ui([&] { rig.link->PollStep(); });
            Settle();
        }
        EXPECT_EQ(Sent(), c.expected);
    }
}

TEST_F(EngineTest, NothingIsPolledWhileAFrequencyIsSetOrTuned)
{
    CPanelState& s = rig.state;
    s.m_bPollingEnabled = 1;
    s.m_bSMeterOn = 1;
    s.SetState(PanelButton::Polling, true);
    s.m_bSettingFrequency = 1;
    rig.Ui([&] { rig.link->PollStep(); });
    Settle();
    EXPECT_TRUE(Sent().empty());
    s.m_bSettingFrequency = 0;
    s.m_bTuningStep = 1;
    s.SetState(PanelButton::Polling, false);
    rig.link->m_poller.m_nPollPhase = 1;
    rig.Ui([&] { rig.link->PollStep(); });
    Settle();
    EXPECT_EQ(Sent(), (Commands{"1502"}));
    s.m_bPollingEnabled = 0;
    rig.Ui([&] { rig.link->PollStep(); });
    Settle();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EngineTest, ReadingTheSwitchesWaitsForEachAndRestoresPolling)
{
    SimRadioState radio = rig.driver.radio.State();
    radio.functions[kCivAgc] = 0x02;   // slow
    rig.driver.radio.SetState(radio);
    rig.state.m_bPollingEnabled = 1;
    rig.Ui([&] {
        rig.link->ClearFunctionStateFlags();
        rig.link->ReadFunctionStates(true);
    });
    EXPECT_EQ(Sent(), (Commands{"11", "1602", "1612", "1622", "1642", "1643", "1646", "1647", "1644", "0C"}));
    for (PanelButton button : {PanelButton::Pre, PanelButton::Agc, PanelButton::Nb, PanelButton::Tone,
                               PanelButton::Tsql, PanelButton::Vox, PanelButton::BkIn, PanelButton::Comp})
        EXPECT_TRUE(rig.link->m_dispatcher.IsFunctionStateReceived(button)) << PanelButtonId(button);
    EXPECT_EQ(rig.state.m_bPollingEnabled, 1);
    EXPECT_EQ(rig.state.m_bSettingFrequency, 0);
    EXPECT_EQ(rig.state.m_editOffset.GetValue(), 600);   // the answers reached the panel

    rig.state.m_bExtensions = 0;
    rig.Ui([&] { rig.link->ReadFunctionStates(true); });
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EngineTest, TheSpeedTestIsRunOnceAgainOnAFastLink)
{
    // Each read takes the time the test's clock gives it: five reads below
    // 105 ms make the test run once again, and the second run, whose figure
    // is the first one's again, is the last; it measures at once, without a
    // second second to settle.
    const struct {
        long long msPerRead;
        int reads;
    } cases[] = {{20, 10}, {21, 5}};
    rig.state.m_bPollingEnabled = 1;
    rig.state.m_bDriverAudio = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msPerRead);
        long long now = 0;
        rig.host.clock = [&] { return now += c.msPerRead; };
        rig.log.calls.clear();
        Sent();
        int latency = -2;
        rig.Ui([&] { latency = rig.link->MeasureLatency(1); });
        EXPECT_EQ(latency, 5 * c.msPerRead);
        EXPECT_EQ(Sent(), Commands(c.reads, "03"));
        EXPECT_EQ(rig.log.Count("Wait 1000"), 1);
        EXPECT_EQ(rig.state.m_bLatencyTest, 0);
        EXPECT_EQ(rig.state.m_bPollingEnabled, 1);
        EXPECT_EQ(rig.state.m_bSettingFrequency, 0);
        EXPECT_EQ(rig.state.m_strLatency, std::to_string(latency) + " ms");
        EXPECT_EQ(rig.log.Count("AudioStop"), 1);
        EXPECT_EQ(rig.log.Count("AudioStart"), 1);
        EXPECT_EQ(rig.log.Count("CloseProgress"), 1);
        EXPECT_EQ(rig.link->m_gestCommand.GetReplyWaitCount(), 1000);
        rig.host.clock = nullptr;
    }
}

TEST_F(EngineTest, TheSpeedTestStopsAtOnceOnAbortAndObeysTheFixedLatency)
{
    rig.host.abortProgress = true;
    int latency = 0;
    rig.Ui([&] { latency = rig.link->MeasureLatency(1); });
    EXPECT_EQ(latency, -1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rig.state.m_bLatencyTest, 0);

    rig.ini.WriteInt("Setup", "Latency", 250);
    rig.Ui([&] { latency = rig.link->MeasureLatency(1); });
    EXPECT_EQ(latency, 250);
    EXPECT_EQ(rig.state.m_strLatency, "250 ms");

    rig.state.m_bDummyDriver = 1;
    rig.Ui([&] { latency = rig.link->MeasureLatency(1); });
    EXPECT_EQ(latency, 100);
}

TEST_F(EngineTest, ASerialErrorRereadsTheFrequencyOnce)
{
    // With the engine held, the reads stay queued: one is enough.
    rig.Ui([&] {
        rig.link->StopEngine(true);
        rig.link->OnSerialError(5, 3);
        rig.link->OnSerialError(5, 3);
        rig.link->OnSerialError(5, 3);
    });
    EXPECT_EQ(rig.link->m_gestCommand.QueuedCount(FrameKind::Command), 1);
    rig.state.m_bExiting = 1;
    rig.Ui([&] {
        rig.link->m_gestCommand.ClearQueues();
        rig.link->OnSerialError(5, 3);
    });
    EXPECT_EQ(rig.link->m_gestCommand.QueuedCount(FrameKind::Command), 0);
}

// The set commands of the memory operations on the wire: each is tagged for
// the radio's FB, so a waited one ends on the acknowledge and reaches the
// radio once; an untagged one would be sent again after every reply wait.
class SenderOnTheWire : public PanelOnSimPty {
protected:
    void SetUp() override
    {
        StartSim();
        ASSERT_FALSE(HasFatalFailure());
        rig.WriteSerialConfig(7, sim->SlavePath(), GetParam());
    }
};

TEST_P(SenderOnTheWire, MemoryClearAndVfoModeEndTheirWaitOnTheAcknowledge)
{
    SimMemoryChannel stored;
    stored.blank = false;
    sim->Radio().SetChannel(7, stored);
    ASSERT_TRUE(StartUp());
    const std::uint8_t channel = 0x07;
    struct Step {
        const char* name;
        std::uint8_t command;
        std::uint8_t sub;
        const std::uint8_t* data;
        std::uint8_t onWire;   // the command byte the radio receives
    };
    const Step steps[] = {
        {"memory mode", CIV_MEMORY_MODE, 0, nullptr, CIV_MEMORY_MODE},
        {"select channel 7", kCmdSelectChannel, 0x00, &channel, CIV_MEMORY_MODE},
        {"memory clear", CIV_MEMORY_CLEAR, 0, nullptr, CIV_MEMORY_CLEAR},
        {"VFO mode", kCmdVfoMode, 0, nullptr, CIV_VFO},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = sim->Radio().CommandCount(step.onWire);
        rig.Ui([&] { rig.link->SendCommand(step.command, step.sub, step.data, true); });
        EXPECT_EQ(sim->Radio().CommandCount(step.onWire), before + 1);
    }
    EXPECT_TRUE(sim->Radio().Channel(7).blank);
    EXPECT_FALSE(sim->Radio().State().memoryMode);
}

TEST_P(SenderOnTheWire, AWaitedCommandIsAnsweredOnlyByTheRadioOnALinkOnLine)
{
    ASSERT_TRUE(StartUp());
    auto read = [&] {
        bool answered = false;
        rig.Ui([&] { answered = rig.link->SendCommand(CIV_READ_FREQ, 0, nullptr, true); });
        return answered;
    };
    EXPECT_TRUE(read());

    SimFaults silent;
    silent.silent = true;
    sim->SetFaults(silent);
    EXPECT_FALSE(read());   // the wait runs out
    sim->SetFaults({});
    EXPECT_TRUE(read());

    // Off line nothing is queued, so nothing is answered.
    rig.state.m_bOffLine = 1;
    EXPECT_FALSE(read());
    rig.state.m_bOffLine = 0;

    // The link lost while the wait runs: the engine stops idle, the panel goes off line.
    sim->SetFaults(silent);
    rig.state.m_Delay = 1000;   // a wait of 10 s, which the loss ends long before
    rig.host.engineWaits = {};
    sim->ClearReceived();
    std::thread hangUp([&] {
        sim->WaitForFrames(1, std::chrono::seconds(5));
        sim->HangUp();
    });
    EXPECT_FALSE(read());
    hangUp.join();
    EXPECT_LT(rig.host.engineWaits, std::chrono::seconds(10));
    EXPECT_EQ(rig.state.m_bOffLine, 1);
    EXPECT_FALSE(read());   // and no link: nothing sent
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, SenderOnTheWire, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

} // namespace
} // namespace talvoro::test
