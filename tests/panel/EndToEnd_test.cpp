// The panel logic on the real engine and serial back-ends, talking to the
// simulated radio on a raw pseudo-terminal.
#include "PanelOnSimPty.h"

#include "panel/RemoteCode.h"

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

INSTANTIATE_TEST_SUITE_P(BothBackEnds, EndToEndTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

} // namespace
} // namespace talvoro::test
