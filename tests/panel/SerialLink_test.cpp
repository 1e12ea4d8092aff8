// The CI-V port as the link start opens it (line rules, on a fake device), and
// a radio that vanishes and comes back on the same device path (real
// pseudo-terminals served by the simulated radio).
#include "PanelOnSimPty.h"

#include "common/FakeSerialDevice.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace talvoro::test {
namespace {

// Whether a line was raised and then dropped again among the operations.
bool Pulsed(const std::vector<std::string>& ops, const std::string& line)
{
    bool raised = false;
    for (const std::string& op : ops) {
        if (op == line + " 1")
            raised = true;
        else if (op == line + " 0" && raised)
            return true;
    }
    return false;
}

TEST(CatPortLines, OpeningNeverRaisesThePttLineNorPulsesALineAndSetsUpBeforeWriting)
{
    PanelRig rig;
    rig.profile.WriteProfileString("Ports", "COM7", "/dev/fake");
    auto state = std::make_shared<FakeSerialDevice::State>();
    rig.link->m_newSerialDevice = [&] { return std::make_unique<FakeSerialDevice>(state); };
    CPanelState& s = rig.state;
    s.m_nPort = 7;
    s.m_nBaud = 9600;
    const std::uint8_t frame[] = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
    for (int mode : {0, 1})
        for (int pttPort : {0, 7, 9})
            for (int pin : {0, 1})
                for (int rts : {0, 1})
                    for (int dtr : {0, 1}) {
                        SCOPED_TRACE(fmt::format("mode {} PTT COM{} pin {} RTS={} DTR={}", mode, pttPort, pin, rts, dtr));
                        *state = {};
                        s.m_nPortMode = mode;
                        s.m_nPttPort = pttPort;
                        s.m_nPttPin = pin;
                        s.m_nRts = rts;
                        s.m_nDtr = dtr;
                        bool opened = false, written = false;
                        rig.Ui([&] {
                            opened = rig.link->OpenPort();
                            if (opened)
                                written = mode ? rig.link->m_pSerialPort->WriteToPort(frame, sizeof frame)
                                               : rig.link->m_pSerialEx->Write(frame, sizeof frame) == 0;
                        });
                        const bool rtsNow = state->rts, dtrNow = state->dtr;
                        rig.Ui([&] { rig.link->ClosePorts(); });
                        ASSERT_TRUE(opened);
                        ASSERT_TRUE(written);
                        const auto& ops = state->ops;
                        ASSERT_EQ(std::count(ops.begin(), ops.end(), "open /dev/fake"), 1);
                        const std::string pttLine = pin == 1 ? "dtr" : "rts";
                        if (pttPort == 7) {
                            EXPECT_EQ(std::count(ops.begin(), ops.end(), pttLine + " 1"), 0);
                        }
                        EXPECT_FALSE(Pulsed(ops, "rts"));
                        EXPECT_FALSE(Pulsed(ops, "dtr"));
                        // The first back-end always opens with both lines low; the
                        // second keeps the settings, except a PTT line of its own.
                        const bool pttHere = pttPort == 7;
                        EXPECT_EQ(rtsNow, mode && rts && !(pttHere && pin != 1));
                        EXPECT_EQ(dtrNow, mode && dtr && !(pttHere && pin == 1));
                        const auto configure = std::find(ops.begin(), ops.end(), "configure");
                        EXPECT_LT(configure, std::find(ops.begin(), ops.end(), "write"));
                        EXPECT_EQ(state->settings.baud, 9600);
                    }
}

// The radio sits behind a stable name, as /dev/serial/by-id gives a USB
// interface: the name points at the pseudo-terminal of the moment.
class VanishingRadio : public PanelOnSimPty {
protected:
    void SetUp() override
    {
        StartSim();
        ASSERT_FALSE(HasFatalFailure());
        byId = rig.folder + "/usb-Radio_CI-V-if00-port0";
        PointByIdAtRadio();
        rig.WriteSerialConfig(7, byId, GetParam());
    }
    void PointByIdAtRadio()
    {
        std::remove(byId.c_str());
        ASSERT_EQ(::symlink(sim->SlavePath().c_str(), byId.c_str()), 0);
    }
    int PortReports()
    {
        int n = 0;
        rig.Ui([&] {
            for (const auto& shown : rig.prompter.shown)
                n += shown.text == "The serial port COM:7 does not work.";
        });
        return n;
    }
    std::string byId;
};

TEST_P(VanishingRadio, IsReportedOnceShownOffLineLeftAloneAndFoundAgainBySync)
{
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));
    bool portOpenAtRelease = false;
    rig.Ui([&] {
        rig.hooks.sMeter.push_back(5);   // a reading on show
        rig.ptt.tx = true;               // and the transmitter keyed
        rig.ptt.onRelease = [&] { portOpenAtRelease = rig.link->HasLink(); };
    });

    sim->HangUp();
    ASSERT_TRUE(PanelShows([&] { return rig.state.m_bOffLine == 1; }));
    rig.Ui([&] {
        EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
        ASSERT_FALSE(rig.hooks.sMeter.empty());
        EXPECT_EQ(rig.hooks.sMeter.back(), 0);
        EXPECT_FALSE(rig.ptt.tx);   // released: a lost link never leaves it keyed
        EXPECT_TRUE(portOpenAtRelease) << "released before the port closed, not left to the hang-up";
        rig.ptt.onRelease = nullptr;
        // Nothing is left that could write to the dead device.
        EXPECT_FALSE(rig.link->IsEngineRunning());
        EXPECT_FALSE(rig.link->HasLink());
    });
    EXPECT_EQ(PortReports(), 1);

    // Sync while the radio is still away: the port does not open (No to
    // setting it up now), the no-answer dialog offers to work off line.
    rig.prompter.answers.push_back(IDNO);
    rig.Ui([&] { rig.lifecycle->OnSync(); });
    EXPECT_EQ(rig.host.noPortPorts, (std::vector<int>{7}));
    EXPECT_EQ(rig.state.m_bOffLine, 1);
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_FALSE(rig.link->HasLink());
    rig.host.noPortPorts.clear();

    // Plugged back: a new device behind the same name; Sync opens it.
    ASSERT_TRUE(sim->Reopen());
    PointByIdAtRadio();
    sim->Radio().SetFrequency(7100000);
    rig.Ui([&] { rig.lifecycle->OnSync(); });
    EXPECT_EQ(rig.state.m_bOffLine, 0);
    EXPECT_TRUE(rig.link->IsEngineRunning());
    EXPECT_TRUE(PanelShows([&] { return rig.state.GetFrequency() == 7100000; }));
    EXPECT_TRUE(rig.host.noPortPorts.empty());
    EXPECT_EQ(PortReports(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, VanishingRadio, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

} // namespace
} // namespace talvoro::test
