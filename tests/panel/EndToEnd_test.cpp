// The panel logic on the real engine and serial back-ends, talking to the
// simulated radio on a raw pseudo-terminal.
#include "PanelOnSimPty.h"

#include "link/CivFrame.h"
#include "panel/RemoteCode.h"

#include <atomic>
#include <memory>

namespace talvoro::test {
namespace {

class EndToEndTest : public PanelOnSimPty {
protected:
    void SetUp() override
    {
        StartSim();
        ASSERT_FALSE(HasFatalFailure());
        rig.WriteSerialConfig(7, sim->SlavePath(), GetParam());
        rig.ini.WriteString("Setup", "Log", rig.folder + "/traffic.log");
    }
};

TEST_P(EndToEndTest, StartMeasureReadPollSyncAndClose)
{
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(rig.link->IsEngineRunning());
    EXPECT_GE(rig.state.m_Delay, 105);
    EXPECT_EQ(rig.state.m_nPollPeriod, 2 * rig.state.m_Delay);
    EXPECT_EQ(rig.ini.GetInt("S-Meter", "Refresh", -1), rig.state.m_nPollPeriod);
    EXPECT_EQ(rig.state.m_bOffLine, 0);

    ASSERT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));
    ASSERT_TRUE(PanelShows([&] { return rig.state.m_strModeText == "USB"; }));
    EXPECT_EQ(rig.state.m_bExtensions, 1);
    EXPECT_TRUE(PanelShows([&] { return rig.state.m_editOffset.GetValue() == 600; }));

    // Turning the radio's knob reaches the panel through polling alone.
    sim->Radio().SetFrequency(7100000);
    EXPECT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 7100000; }));
    const auto casts = rig.integration.Broadcasts();
    EXPECT_GE(std::count(casts.begin(), casts.end(), std::pair<int, int>{kRcFrequency, 7100000}), 1);

    sim->Radio().SetFrequency(7150000);
    rig.Ui([&] { rig.lifecycle->OnSync(); });
    EXPECT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 7150000; }));
    EXPECT_EQ(rig.host.noPortPorts.size(), 0u);
    EXPECT_TRUE(rig.link->IsEngineRunning());

    rig.Ui([&] { rig.lifecycle->Shutdown(); });
    EXPECT_FALSE(rig.link->IsEngineRunning());
    EXPECT_FALSE(rig.link->HasLink());
    const std::string log = rig.ReadFile(rig.folder + "/traffic.log");
    EXPECT_NE(log.find("COM Port : COM7,19200,8,N,1 RTS=1 DTR=1\r\n"
                       "PTT Port : COM0  PTTPin : 0\r\n"
                       "m_Delay : 100ms m_DelayMemory:500ms\r\n"
                       "Timeout : 200ms\r\n"),
              std::string::npos)
        << log.substr(0, 300);
    EXPECT_NE(log.find("TX:FEFE58E003FD - flagFB=0\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nTimeout calcolato:"), std::string::npos);
}

TEST_P(EndToEndTest, ARadioThatNeverAnswersGoesOffLineAndSyncBringsItBack)
{
    SimFaults faults;
    faults.silent = true;
    sim->SetFaults(faults);
    rig.host.noPortAnswer = kNoPortOffLine;
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(rig.host.noPortPorts, (std::vector<int>{7}));
    EXPECT_EQ(rig.state.m_bOffLine, 1);
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_EQ(rig.state.m_Delay, 100);   // the timings stay as loaded

    // While off line nothing is queued; the broadcasts still go out.
    rig.integration.ClearBroadcasts();
    sim->ClearReceived();
    const std::uint8_t narrow = 0x02;
    rig.Ui([&] { rig.link->SendCommand(0x06, 0x01, &narrow, true); });
    EXPECT_EQ(rig.integration.Broadcasts(), (std::vector<std::pair<int, int>>{{kRcMode, 2}, {kRcFilter, 1}}));

    sim->SetFaults({});
    rig.Ui([&] { rig.lifecycle->OnSync(); });
    EXPECT_EQ(rig.state.m_bOffLine, 0);
    EXPECT_GE(rig.state.m_Delay, 105);
    EXPECT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));
    for (const SimReceivedFrame& f : sim->ReceivedFrames())
        EXPECT_NE(f.bytes.size() > 4 ? f.bytes[4] : 0, 0x06) << "queued while off line";
}

// A speed-test read that had to be sent again is not a measurement: the
// test reads again in its place, so one lost read never sets the pace.
TEST_P(EndToEndTest, ALostSpeedTestReadIsNotMeasured)
{
    ASSERT_TRUE(StartUp());
    rig.Ui([&] { rig.link->EnablePolling(false); });
    ASSERT_TRUE(PanelShows([&] { return rig.link->m_gestCommand.IsIdle(); }));
    for (const int lostRead : {1, 3, 5}) {
        SCOPED_TRACE(lostRead);
        auto reads = std::make_shared<std::atomic<int>>(0);
        SimFaults faults;
        faults.lose = [reads, lostRead](const SimBytes& f) { return f.size() == 6 && f[4] == 0x03 && ++*reads == lostRead; };
        sim->SetFaults(faults);
        int latency = 0;
        rig.Ui([&] { latency = rig.link->MeasureLatency(1); });
        // The lost read's resending waits a second: counted, it alone would
        // make the figure longer than that.
        EXPECT_GT(latency, 0);
        EXPECT_LT(latency, 1000);
        EXPECT_GE(*reads, 6);
        sim->SetFaults({});
    }
}

// An answer to a read sent before a command never undoes the command: the
// panel keeps what the radio was last told, and tells nobody the old value.
TEST_P(EndToEndTest, AnAnswerToAnOlderReadNeverUndoesACommand)
{
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 14250000 && rig.state.m_strModeText == "USB"; }));
    rig.Ui([&] { rig.link->EnablePolling(false); });
    ASSERT_TRUE(PanelShows([&] { return rig.link->m_gestCommand.IsIdle(); }));
    sim->SetTurnaround(300);   // the reads are on the wire while the commands are made
    sim->ClearReceived();
    rig.integration.ClearBroadcasts();
    rig.Ui([&] {
        rig.link->SendCommand(CIV_READ_FREQ, 0, nullptr, false);
        rig.link->SendCommand(CIV_READ_MODE, 0, nullptr, false);
    });
    ASSERT_TRUE(sim->WaitForFrames(1, std::chrono::seconds(20)));
    rig.Ui([&] {
        std::uint8_t bcd[5] = {};
        ASSERT_EQ(FrequencyToBcd(7050000, 0, 99999999, bcd), 7050000);
        rig.state.ShowFrequency(7050000);
        rig.link->SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const std::uint8_t filter = kCivFilterNormal;
        rig.state.m_nMode = 3;
        rig.state.m_strModeText = "CW";
        rig.link->SendCommand(CIV_SET_MODE, 3, &filter, false);
    });
    ASSERT_TRUE(PanelShows([&] {
        return rig.link->m_gestCommand.IsIdle() && sim->Radio().Frequency() == 7050000u &&
               sim->Radio().State().vfoA.mode == 3;
    }));
    EXPECT_EQ(rig.state.GetFrequency(), 7050000);
    EXPECT_EQ(rig.state.m_strModeText, "CW");
    for (const auto& [code, value] : rig.integration.Broadcasts()) {
        EXPECT_FALSE(code == kRcFrequency && value == 14250000);
        EXPECT_FALSE(code == kRcMode && value == 2);   // USB
    }
    // A read sent after the commands shows the radio's state.
    sim->Radio().SetFrequency(7060000);
    rig.Ui([&] { rig.link->SendCommand(CIV_READ_FREQ, 0, nullptr, true); });
    EXPECT_EQ(rig.state.GetFrequency(), 7060000);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EndToEndTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

} // namespace
} // namespace talvoro::test
