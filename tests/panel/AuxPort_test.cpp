// The auxiliary port of the remote commands (codes 60 to 63) on fake devices
// and on a driver link.
#include "panel/AuxPort.h"

#include "PanelTestSupport.h"
#include "common/FakeSerialDevice.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <deque>

namespace talvoro::test {
namespace {

// A line command packs two values into one number: the port in the low bits, 0 for the auxiliary
// and 1 for the CAT port, and this bit for on. Without it the line is switched off.
constexpr int kOn = 1 << 16;

class AuxPortTest : public ::testing::TestWithParam<int> {
protected:
    AuxPortTest()
    {
        rig.profile.WriteProfileString("Ports", "COM7", "/dev/fakecat");
        rig.profile.WriteProfileString("Ports", "COM9", "/dev/fakeaux");
        // Each new device takes the next queued state, so the queue must follow the order in which
        // ports are opened. An empty queue gives a state no test looks at.
        rig.link->m_newSerialDevice = [this] {
            auto next = states.empty() ? std::make_shared<FakeSerialDevice::State>() : states.front();
            if (!states.empty())
                states.pop_front();
            return std::make_unique<FakeSerialDevice>(next);
        };
        CPanelState& s = rig.state;
        s.m_nPortMode = GetParam();
        s.m_nPort = 7;
        s.m_nBaud = 19200;
        s.m_nRts = s.m_nDtr = 0;
    }

    // Sends one remote command on a CAuxPort made for that call alone. The open port must
    // therefore be remembered outside the object, or the next command would not find it. A result
    // of -99 shows that no reply was set.
    int Run(int code, int value)
    {
        int reply = -99;
        rig.Ui([&] {
            CAuxPort aux(rig.context, *rig.link);
            switch (code) {
            case 60: reply = aux.Open(value); break;
            case 61: reply = aux.Close(); break;
            case 62: reply = aux.SetDtr(value); break;
            default: reply = aux.SetRts(value); break;
            }
        });
        return reply;
    }

    PanelRig rig;
    std::deque<std::shared_ptr<FakeSerialDevice::State>> states;
    std::shared_ptr<FakeSerialDevice::State> cat = std::make_shared<FakeSerialDevice::State>();
    std::shared_ptr<FakeSerialDevice::State> aux = std::make_shared<FakeSerialDevice::State>();
};

TEST_P(AuxPortTest, ClientsOpenDriveAndCloseASecondPort)
{
    states = {cat, aux};
    bool catOpen = false;
    rig.Ui([&] { catOpen = rig.link->OpenPort(); });
    ASSERT_TRUE(catOpen);

    EXPECT_EQ(Run(60, 0), CAuxPort::kBelowOne);
    EXPECT_EQ(Run(60, -3), CAuxPort::kBelowOne);
    EXPECT_EQ(Run(60, 7), CAuxPort::kIsCatPort);
    EXPECT_EQ(Run(63, 0 | kOn), -1);   // no auxiliary port yet
    EXPECT_EQ(Run(62, 0 | kOn), -1);
    EXPECT_EQ(Run(60, 9), CAuxPort::kOpened);
    EXPECT_EQ(rig.state.m_nAuxPort, 9);
    EXPECT_EQ(std::count(aux->ops.begin(), aux->ops.end(), "open /dev/fakeaux"), 1);
    EXPECT_EQ(aux->settings.baud, 19200);   // the CAT port's line settings
    EXPECT_FALSE(aux->rts);
    EXPECT_FALSE(aux->dtr);
    EXPECT_EQ(Run(60, 9), CAuxPort::kAlreadyOpen);
    // One auxiliary port at a time: another number is refused as well until the first is closed.
    EXPECT_EQ(Run(60, 10), CAuxPort::kAlreadyOpen);

    // DTR on either port, RTS on the CAT port only.
    EXPECT_EQ(Run(62, 0 | kOn), 0);
    EXPECT_TRUE(aux->dtr);
    EXPECT_EQ(Run(62, 0), 0);
    EXPECT_FALSE(aux->dtr);
    EXPECT_EQ(Run(62, 1 | kOn), 0);
    EXPECT_TRUE(cat->dtr);
    EXPECT_EQ(Run(63, 1 | kOn), 0);
    EXPECT_TRUE(cat->rts);
    EXPECT_EQ(Run(63, 0 | kOn), -1);
    // The refused RTS command must leave the auxiliary device's line alone, not just return -1.
    EXPECT_FALSE(aux->rts);
    EXPECT_EQ(Run(62, 2 | kOn), -1);
    EXPECT_EQ(Run(63, 2 | kOn), -1);

    EXPECT_EQ(Run(61, 0), 0);
    EXPECT_EQ(rig.state.m_nAuxPort, 0);
    EXPECT_FALSE(aux->open);
    EXPECT_EQ(Run(61, 0), 0);   // nothing open: still 0
    EXPECT_EQ(Run(62, 0 | kOn), -1);

    // A port without a device does not open and leaves nothing behind.
    EXPECT_EQ(Run(60, 5), CAuxPort::kDidNotOpen);
    EXPECT_EQ(rig.state.m_nAuxPort, 0);
    EXPECT_EQ(Run(62, 0 | kOn), -1);

    // Closing the link closes the auxiliary port too.
    states = {aux};
    // The auxiliary state had to be queued again, since the first opening used it up.
    EXPECT_EQ(Run(60, 9), CAuxPort::kOpened);
    rig.Ui([&] { rig.link->ClosePorts(); });
    EXPECT_EQ(rig.state.m_nAuxPort, 0);
    EXPECT_FALSE(aux->open);
    EXPECT_FALSE(cat->open);
}

// The parameter goes into m_nPortMode, so every check above runs for both serial classes.
INSTANTIATE_TEST_SUITE_P(BothSerialClasses, AuxPortTest, ::testing::Values(0, 1));

// A driver that writes down the auxiliary port calls.
class AuxDriver : public SimDriver {
public:
    using SimDriver::SimDriver;
    void OpenCom(int port) override { calls.push_back(fmt::format("OpenCom {}", port)); }
    void CloseCom() override { calls.push_back("CloseCom"); }
    void SetDtr(int port, int v) override { calls.push_back(fmt::format("SetDTR {} {}", port, v)); }
    void SetRts(int port, int v) override { calls.push_back(fmt::format("SetRTS {} {}", port, v)); }
    std::vector<std::string> calls;
};

TEST(AuxPortOnADriver, TheLibraryRunsThePortAndEveryCallSucceeds)
{
    PanelRig rig;
    AuxDriver driver(rig.log, rig.bridge);
    // Kept to be put back at the end: driver is declared after rig and is destroyed first, so the
    // rig must not be left pointing at it.
    DriverLink* const rigDriver = rig.context.driver;
    rig.context.driver = &driver;
    rig.state.m_bDriverLink = 1;
    rig.state.m_nPort = 7;
    int again = -1, dtr = -1, rts = -1, close = -1, below = -1, cat = -1;
    rig.Ui([&] {
        CAuxPort aux(rig.context, *rig.link);
        below = aux.Open(0);
        cat = aux.Open(7);   // the driver is asked, whatever the number
        again = aux.Open(8);
        dtr = aux.SetDtr(2 | kOn);
        rts = aux.SetRts(0 | kOn);
        close = aux.Close();
    });
    EXPECT_EQ(below, CAuxPort::kBelowOne);
    EXPECT_EQ(cat, 0);
    EXPECT_EQ(again, CAuxPort::kAlreadyOpen);
    EXPECT_EQ(dtr, 0);
    EXPECT_EQ(rts, 0);
    EXPECT_EQ(close, 0);
    // Neither the open below 1 nor the second open reached the driver. The command 2 | kOn arrives
    // as port 2 and value 1; a port number that the serial side refuses is passed on here.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"OpenCom 7", "SetDTR 2 1", "SetRTS 0 1", "CloseCom"}));
    EXPECT_EQ(rig.state.m_nAuxPort, 0);
    rig.state.m_bDriverLink = 0;
    rig.context.driver = rigDriver;
}

} // namespace
} // namespace talvoro::test
