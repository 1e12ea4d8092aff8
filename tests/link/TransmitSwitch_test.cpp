// The transmit switch over fake serial devices (RTS and DTR cannot be seen on
// a pseudo-terminal) and a recording host; Tune and the keyed stretches over
// a timer the test fires; the transmit-time counters.

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/LinkTestSupport.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "link/TransmitSwitch.h"
#include "platform/ScriptedPrompter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <unistd.h>

namespace talvoro {
namespace {

using test::FakeSerialDevice;
using State = FakeSerialDevice::State;

// Test and device hold this through one shared_ptr, so a fault can be turned on after the device
// has been moved into a port and that port is already open.
struct Faults {
    bool failOpen = false;
    bool failLines = false;
};

// The recording fake, with an open or line setting that can be made to fail.
class FaultyDevice : public FakeSerialDevice {
public:
    FaultyDevice(std::shared_ptr<State> state, std::shared_ptr<Faults> faults)
        : FakeSerialDevice(std::move(state)), m_faults(std::move(faults))
    {
    }
    int Open(const std::string& path) override
    {
        // A refused open skips the base, so the shared State records no open and stays closed. The
        // result is an errno value.
        return m_faults->failOpen ? EACCES : FakeSerialDevice::Open(path);
    }
    int SetLine(SerialLine line, bool on) override
    {
        // When this fails the base is skipped and the State keeps its last levels: an RTS that was
        // up still reads true after a failed drop. Tests of a failed release therefore look at the
        // switch or at State's open flag, not at the line.
        return m_faults->failLines ? EIO : FakeSerialDevice::SetLine(line, on);
    }

private:
    std::shared_ptr<Faults> m_faults;
};

// Counts whole entries that are equal, so "mode 1" does not match "mode 12".
int Count(const std::vector<std::string>& ops, const std::string& op)
{
    return static_cast<int>(std::count(ops.begin(), ops.end(), op));
}

// Stands in for the program around the switch. Calls that change something outside go into log in
// the order they come, so a test can compare the whole sequence. StopTimer and the making of ports
// leave no entry; they show in timerOn and portsMade.
class Host : public TransmitHost {
public:
    // Handed out by value on each request, so a test can change it between two calls and the
    // switch sees the change when it next asks.
    PttRoute route;
    std::vector<std::string> log;
    int mode = 2;
    // The switch's timer: running, and the time it was started with.
    bool timerOn = false;
    // Keeps the last time even after the timer is stopped, so it has to be read together with
    // timerOn.
    int timerMs = -1;
    // The own PTT port's device (a fresh record for every port made).
    std::shared_ptr<State> own = std::make_shared<State>();
    // One record for all own ports, unlike own: a fault set before a port exists already holds for
    // it, and holds for the next ones until it is cleared.
    std::shared_ptr<Faults> ownFaults = std::make_shared<Faults>();
    // Counts both kinds of port. A value that stays the same proves that the switch used a port it
    // was given, or the one it already held.
    int portsMade = 0;

    PttRoute GetPttRoute() override { return route; }
    void DrvPTT(bool on) override { log.push_back(fmt::format("drv {}", on ? 1 : 0)); }
    void ShowTransmitState(bool on) override { log.push_back(fmt::format("show {}", on ? 1 : 0)); }
    void ShowRadioTransmitting(bool on) override { log.push_back(fmt::format("radio {}", on ? 1 : 0)); }
    void ShowTuneState(bool down) override { log.push_back(fmt::format("tune {}", down ? 1 : 0)); }
    int GetMode() override { return mode; }
    void SetMode(int m) override
    {
        log.push_back(fmt::format("mode {}", m));
        // Stored as well as logged, so that a later GetMode reads back what the switch set, as
        // Tune does when it saves and restores the mode.
        mode = m;
    }
    void StartTimer(int ms) override
    {
        log.push_back(fmt::format("timer {}", ms));
        timerOn = true;
        timerMs = ms;
    }
    void StopTimer() override { timerOn = false; }
    std::string PortDevice(int port) override { return fmt::format("/dev/fake{}", port); }
    std::unique_ptr<CSerialPort> NewSerialPort() override
    {
        ++portsMade;
        // The record is replaced before the device is built on it. A test that wants to look at an
        // earlier port afterwards must copy the own pointer first.
        own = std::make_shared<State>();
        return std::make_unique<CSerialPort>(std::make_unique<FaultyDevice>(own, ownFaults));
    }
    std::unique_ptr<CSerialEx> NewSerialEx() override
    {
        ++portsMade;
        own = std::make_shared<State>();
        return std::make_unique<CSerialEx>(std::make_unique<FaultyDevice>(own, ownFaults));
    }
    int Shown(bool on) const { return Count(log, fmt::format("show {}", on ? 1 : 0)); }
};

// The CI-V or auxiliary port of the link, open on a fake device.
struct LinkPort {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::shared_ptr<Faults> faults = std::make_shared<Faults>();
    // One of port and ex is set and the other stays null: a nonzero mode makes a CSerialPort, 0 a
    // CSerialEx. Tests pass both to the route and set m_nPortMode to the same mode.
    std::unique_ptr<CSerialPort> port;
    std::unique_ptr<CSerialEx> ex;

    LinkPort(int mode, int number)
    {
        auto device = std::make_unique<FaultyDevice>(state, faults);
        if (mode) {
            port = std::make_unique<CSerialPort>(std::move(device));
            // An EXPECT, because gtest's fatal assertions cannot be used in a constructor. A
            // failed open is reported and the test runs on.
            EXPECT_TRUE(port->InitDevice(nullptr, nullptr, "/dev/link", number, 19200, 'N', 8, 1, 0, 0));
        } else {
            ex = std::make_unique<CSerialEx>(std::move(device));
            EXPECT_TRUE(ex->OpenDevice(nullptr, nullptr, "/dev/link", number, 19200, 'N', 8, 1, 0, 0));
        }
        // Forgets the link's own opening, so that any "open /dev/link" found later was caused by
        // the switch.
        state->ops.clear();
    }
};

// The switch is declared last and so destroyed first, while the host, the language table and the
// prompter it was built on still exist.
class TransmitSwitchTest : public ::testing::Test {
protected:
    CLanguageTable language;
    ScriptedPrompter prompter;
    Host host;
    // On the heap, so that a test can destroy it early and look at what its destructor did.
    std::unique_ptr<CTransmitSwitch> sw = std::make_unique<CTransmitSwitch>(host, language, prompter);

    // The switch's timer fires.
    void Fire()
    {
        // Leaves only Fire when it fails, not the calling test; the failure is still recorded.
        ASSERT_TRUE(host.timerOn);
        // Cleared before OnTimer, because OnTimer may start the timer for the next step. Cleared
        // afterwards, it would wipe out that new start and the next Fire would fail.
        host.timerOn = false;
        sw->OnTimer();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& s : prompter.shown)
            texts.push_back(s.text);
        return texts;
    }
};

using Texts = std::vector<std::string>;

// The route keeps its defaults here. The empty log shows that the host is told nothing at all, not
// even a transmit state to show.
TEST_F(TransmitSwitchTest, WithoutPttPortOnlyTheRequestIsRecorded)
{
    sw->SetPtt(true);
    EXPECT_TRUE(sw->m_bTx);
    EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::None);
    sw->SetPtt(false);
    EXPECT_FALSE(sw->m_bTx);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.portsMade, 0);
}

TEST_F(TransmitSwitchTest, DriverKeysOnceAndReleasesOnce)
{
    host.route.m_bDriverLink = host.route.m_bDriverPtt = true;
    host.route.m_nPttPort = 4;   // the driver wins over a PTT port
    sw->SetPtt(true);
    sw->SetPtt(true);
    EXPECT_EQ(Count(host.log, "drv 1"), 1);
    EXPECT_TRUE(sw->IsTxShown());
    sw->SetPtt(false);
    sw->SetPtt(false);
    // The two directions differ. A repeated press does not key the driver again but does show the
    // state again, hence two "show 1"; a repeated release finds nothing keyed and logs nothing.
    EXPECT_EQ(host.log, (std::vector<std::string>{"drv 1", "show 1", "show 1", "drv 0", "show 0"}));
    EXPECT_EQ(host.portsMade, 0);
}

// Driver keying needs both m_bDriverLink and m_bDriverPtt. With the first alone the switch opens
// port 4 as its own.
TEST_F(TransmitSwitchTest, DriverWithoutDriverPttUsesThePttPort)
{
    host.route.m_bDriverLink = true;
    host.route.m_nPttPort = 4;
    sw->SetPtt(true);
    EXPECT_EQ(Count(host.log, "drv 1"), 0);
    EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::Own);
    sw->SetPtt(false);
}

// The PTT line on the CI-V port itself, on both back-ends and both lines.
TEST_F(TransmitSwitchTest, SharedCivPortSwitchesTheLineWithoutAnotherOpen)
{
    for (int mode : {0, 1}) {
        for (int pin : {0, 1}) {
            SCOPED_TRACE(fmt::format("mode {} pin {}", mode, pin));
            Host h;
            CTransmitSwitch s(h, language, prompter);
            LinkPort link(mode, 3);
            h.route = {};
            h.route.m_nPort = h.route.m_nPttPort = 3;
            h.route.m_nPortMode = mode;
            h.route.m_nPttPin = pin;
            h.route.m_pSerialPort = link.port.get();
            // The pointer for the back-end not under test is null here, so using the wrong one for
            // the mode would key nothing.
            h.route.m_pSerialEx = link.ex.get();
            s.SetPtt(true);
            // Pin 1 means DTR, pin 0 means RTS. These are references into the live record, so the
            // same names can be checked again after the release.
            bool& keyedLine = pin == 1 ? link.state->dtr : link.state->rts;
            bool& otherLine = pin == 1 ? link.state->rts : link.state->dtr;
            EXPECT_TRUE(keyedLine);
            EXPECT_FALSE(otherLine);
            EXPECT_EQ(h.portsMade, 0);
            EXPECT_EQ(Count(link.state->ops, "open /dev/link"), 0);
            EXPECT_TRUE(s.IsTxShown());
            s.SetPtt(false);
            EXPECT_FALSE(keyedLine);
            EXPECT_TRUE(link.state->open);   // the link's port stays open
            EXPECT_FALSE(s.IsTxShown());
        }
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TransmitSwitchTest, SharedCivPortMissingOrClosedReportsAndKeysNothing)
{
    LinkPort closed(0, 3);
    closed.ex->Close();
    // No object at all, and an object whose port is closed, must end the same way: one message,
    // and the request taken back.
    for (CSerialEx* ex : {static_cast<CSerialEx*>(nullptr), closed.ex.get()}) {
        prompter.shown.clear();
        host.route.m_nPort = host.route.m_nPttPort = 3;
        host.route.m_pSerialEx = ex;
        sw->OnTxButton(true);
        EXPECT_EQ(Messages(), (Texts{"The serial port COM:3 does not work."}));
        EXPECT_FALSE(sw->m_bTx);
        EXPECT_FALSE(sw->IsTxShown());
        EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::None);
    }
}

// Keying on a missing port is reported, but releasing on one is not: there is no line left to
// drop, so the switch only clears its state and shows no message.
TEST_F(TransmitSwitchTest, SharedCivPortClosedWhileKeyedCountsAsReleased)
{
    LinkPort link(1, 3);
    host.route.m_nPort = host.route.m_nPttPort = 3;
    host.route.m_nPortMode = 1;
    host.route.m_pSerialPort = link.port.get();
    sw->SetPtt(true);
    host.route.m_pSerialPort = nullptr;   // the link has closed its port
    sw->SetPtt(false);
    EXPECT_FALSE(sw->IsTxShown());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TransmitSwitchTest, AuxiliaryPortIsUsedOnlyWhenItsObjectExists)
{
    LinkPort aux(0, 6);
    // Differs from the PTT port, so the CI-V port cannot be the match and the auxiliary number
    // decides.
    host.route.m_nPort = 3;
    host.route.m_nPttPort = host.route.m_nAuxPort = 6;
    host.route.m_nPttPin = 1;
    host.route.m_pAuxSerialEx = aux.ex.get();
    sw->SetPtt(true);
    EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::Aux);
    EXPECT_TRUE(aux.state->dtr);
    EXPECT_EQ(host.portsMade, 0);
    sw->SetPtt(false);
    EXPECT_FALSE(aux.state->dtr);

    // The numbers still match, but without an object there is no open port to share, so the switch
    // opens port 6 itself.
    host.route.m_pAuxSerialEx = nullptr;
    sw->SetPtt(true);
    EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::Own);
    sw->SetPtt(false);
}

// An own PTT port: opened released, keyed, and closed on release.
TEST_F(TransmitSwitchTest, OwnPortOpensReleasedKeysAndClosesOnRelease)
{
    for (int mode : {0, 1}) {
        for (int pin : {0, 1}) {
            SCOPED_TRACE(fmt::format("mode {} pin {}", mode, pin));
            Host h;
            CTransmitSwitch s(h, language, prompter);
            h.route.m_nPort = 3;
            h.route.m_nPttPort = 7;
            h.route.m_nPortMode = mode;
            h.route.m_nPttPin = pin;
            h.route.m_nBaud = 4800;
            s.SetPtt(true);
            const std::string keyOp = pin == 1 ? "dtr 1" : "rts 1";
            // Bound to the record of the first port. It stays the current one because the repeated
            // press below makes no second port.
            const auto& ops = h.own->ops;
            const auto open = std::find(ops.begin(), ops.end(), "open /dev/fake7");
            // The open and at least two more operations after it must be on record.
            ASSERT_LE(open + 3, ops.end());
            // The port opens with both lines low and nothing raises one before the key.
            const auto key = std::find(ops.begin(), ops.end(), keyOp);
            ASSERT_NE(key, ops.end());
            // The search stops at key and returns it when nothing matched, so equality means that
            // neither line went up between the open and the key. As key is the first raise of the
            // wanted line, this mainly catches the other one.
            EXPECT_EQ(std::find_if(open, key, [](const std::string& op) { return op == "rts 1" || op == "dtr 1"; }),
                      key);
            // Over the whole record one line is raised once, which also rules out a raise after
            // the key.
            EXPECT_EQ(Count(ops, "rts 1") + Count(ops, "dtr 1"), 1);
            EXPECT_EQ(Count(ops, "write"), 0);
            EXPECT_EQ(h.own->settings.baud, 4800);
            EXPECT_EQ(pin == 1 ? h.own->dtr : h.own->rts, true);
            EXPECT_EQ(pin == 1 ? h.own->rts : h.own->dtr, false);
            EXPECT_TRUE(s.HoldsOwnPort());
            EXPECT_TRUE(s.IsTxShown());

            s.SetPtt(true);   // keyed already: no second open
            EXPECT_EQ(h.portsMade, 1);
            EXPECT_EQ(Count(h.own->ops, "open /dev/fake7"), 1);

            s.SetPtt(false);
            EXPECT_FALSE(h.own->rts);
            EXPECT_FALSE(h.own->dtr);
            EXPECT_FALSE(h.own->open);
            EXPECT_FALSE(s.HoldsOwnPort());
            EXPECT_FALSE(s.IsTxShown());

            // The log size is compared because a release with nothing held must not even repeat
            // "show 0".
            const auto before = h.log.size();
            s.SetPtt(false);   // nothing held: nothing changes
            EXPECT_EQ(h.log.size(), before);
        }
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TransmitSwitchTest, OwnPortThatFailsReportsAndHoldsNothing)
{
    for (int mode : {0, 1}) {
        for (bool lines : {false, true}) {
            SCOPED_TRACE(fmt::format("mode {} lines {}", mode, lines));
            prompter.shown.clear();
            host.log.clear();
            host.route.m_nPttPort = 12;
            host.route.m_nPortMode = mode;
            // One fault in each pass. With failOpen the port never opens; with failLines it opens
            // and only then fails, so the switch has to close it again before it gives up.
            host.ownFaults->failOpen = !lines;
            host.ownFaults->failLines = lines;
            sw->OnTxButton(true);
            EXPECT_EQ(Messages(), (Texts{"The serial port COM:12 does not work."}));
            EXPECT_FALSE(sw->m_bTx);
            EXPECT_FALSE(sw->IsTxShown());
            ASSERT_FALSE(host.log.empty());
            EXPECT_EQ(host.log.back(), "show 0");   // the click's check is taken back
            EXPECT_FALSE(sw->HoldsOwnPort());
            // Matters most in the failLines pass, where the open itself succeeded. A port left
            // open there would be held with nobody to release it.
            EXPECT_FALSE(host.own->open);
        }
    }
}

TEST_F(TransmitSwitchTest, OwnPortIsClosedEvenWhenItsLineCannotBeDropped)
{
    host.route.m_nPttPort = 7;
    sw->SetPtt(true);
    // Set only after keying has worked, so the fault meets the release and not the press.
    host.ownFaults->failLines = true;
    sw->SetPtt(false);
    // Closing must not depend on the line being dropped first. The failed drop is still reported,
    // once, by the message checked below.
    EXPECT_FALSE(host.own->open);
    EXPECT_FALSE(sw->HoldsOwnPort());
    EXPECT_FALSE(sw->IsTxShown());
    EXPECT_EQ(Messages(), (Texts{"The serial port COM:7 does not work."}));
}

// A release drops what keyed the transmitter, whatever the settings say since.
TEST_F(TransmitSwitchTest, ReleaseFollowsWhatKeyedNotTheCurrentSettings)
{
    host.route.m_nPttPort = 7;
    sw->SetPtt(true);
    // Keeps the record of this port, since host.own is replaced as soon as another port is made.
    auto first = host.own;
    host.route.m_nPttPort = 0;   // PTT switched off in the settings meanwhile
    sw->SetPtt(false);
    EXPECT_FALSE(first->open);
    EXPECT_FALSE(first->rts);

    host.route.m_nPttPort = 7;
    sw->SetPtt(true);
    first = host.own;
    host.route.m_nPttPort = 8;   // another port: the first is dropped before the second keys
    // A press while already keyed, but with a route that has moved from port 7 to port 8. The
    // switch compares the route with what it holds, and does not stop at "already keyed".
    sw->SetPtt(true);
    EXPECT_FALSE(first->open);
    EXPECT_TRUE(host.own->open);
    EXPECT_TRUE(host.own->rts);
    // Port 7, port 7 again after the release, then port 8.
    EXPECT_EQ(host.portsMade, 3);
    sw->SetPtt(false);
}

TEST_F(TransmitSwitchTest, SerialErrorWhileKeyedReleasesAndReports)
{
    struct Case {
        int errorPort;
        bool released;
    };
    // 7 is the keyed PTT port, 3 the CI-V port and 9 belongs to neither. An error on the CI-V port
    // also ends the transmission although its line did not key it; an error on port 9 changes
    // nothing.
    for (const Case c : {Case{7, true}, Case{3, true}, Case{9, false}}) {
        SCOPED_TRACE(c.errorPort);
        prompter.shown.clear();
        host.route.m_nPort = 3;
        host.route.m_nPttPort = 7;
        sw->SetPtt(true);
        sw->OnSerialError(EIO, c.errorPort);
        EXPECT_EQ(sw->HoldsOwnPort(), !c.released);
        EXPECT_EQ(sw->m_bTx, !c.released);
        EXPECT_EQ(sw->IsTxShown(), !c.released);
        EXPECT_EQ(Messages().size(), c.released ? 1u : 0u);
        if (c.released) {
            // The message names the port that failed, not the PTT port: for the second case COM:3,
            // although COM:7 was keyed.
            EXPECT_EQ(Messages()[0], fmt::format("The serial port COM:{} does not work.", c.errorPort));
        }
        // Needed after the port 9 case, which is still keyed; in the other two nothing is held any
        // more.
        sw->SetPtt(false);
    }
    prompter.shown.clear();
    sw->OnSerialError(EIO, 3);   // nothing keyed: nothing to say
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(TransmitSwitchTest, SerialErrorOnTheSharedPortDoesNotLoop)
{
    LinkPort link(1, 3);
    host.route.m_nPort = host.route.m_nPttPort = 3;
    host.route.m_nPortMode = 1;
    host.route.m_pSerialPort = link.port.get();
    sw->SetPtt(true);
    // From here on the release that the error triggers fails too, as it would on a port that is
    // gone.
    link.faults->failLines = true;
    sw->OnSerialError(EIO, 3);
    sw->OnSerialError(EIO, 3);   // what the failing release posts again
    // Two errors give one message, because the first call gives up the key even though the line
    // could not be dropped. The second then finds nothing keyed and returns quietly.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::None);
    EXPECT_FALSE(sw->IsTxShown());
}

// A CI-V port that has gone: the release tries the line while the port is
// still open, and only its caller reports the port.
TEST_F(TransmitSwitchTest, AnUnreportedReleaseTriesTheLineAndTellsNothing)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        prompter.shown.clear();
        LinkPort link(mode, 3);
        host.route.m_nPort = host.route.m_nPttPort = 3;
        host.route.m_nPortMode = mode;
        // Both pointers are set again in every pass, as the ports they point to are destroyed with
        // link at the end of it.
        host.route.m_pSerialPort = link.port.get();
        host.route.m_pSerialEx = link.ex.get();
        sw->SetPtt(true);
        ASSERT_TRUE(link.state->rts);
        sw->ReleaseUnreported();
        EXPECT_FALSE(link.state->rts);
        EXPECT_FALSE(sw->m_bTx);
        EXPECT_FALSE(sw->IsTxShown());

        // Second round with a line that fails: the switch must still forget the key, and must stay
        // silent about it.
        sw->SetPtt(true);
        link.faults->failLines = true;
        sw->ReleaseUnreported();
        EXPECT_EQ(sw->GetKeyed(), CTransmitSwitch::Keyed::None);
        EXPECT_FALSE(sw->IsTxShown());
        EXPECT_TRUE(prompter.shown.empty());
    }
}

// The radio's reading moves the request and the shown state, never a line.
TEST_F(TransmitSwitchTest, RadioStateMovesTheShownStateButNotTheKey)
{
    host.route.m_nPttPort = 7;
    sw->SetFromRadio(true);   // keyed elsewhere (the radio's own PTT)
    EXPECT_TRUE(sw->m_bTx);
    EXPECT_TRUE(sw->IsTxShown());
    // A repeated reading is no change, so it adds no second "radio 1" to the log compared below.
    sw->SetFromRadio(true);
    sw->SetFromRadio(false);
    EXPECT_FALSE(sw->m_bTx);
    EXPECT_FALSE(sw->IsTxShown());
    EXPECT_EQ(host.portsMade, 0);
    // The TX button follows the radio; the transmit state told to other
    // programs is the key's, and nothing here keyed.
    EXPECT_EQ(host.log, (std::vector<std::string>{"radio 1", "radio 0"}));

    // A receive reading while keyed leaves the request standing, so a
    // release that asks "transmitting?" first still drops the line.
    sw->SetPtt(true);
    sw->SetFromRadio(false);
    EXPECT_TRUE(sw->m_bTx);
    EXPECT_TRUE(sw->IsTxShown());
    EXPECT_TRUE(host.own->rts);
    sw->SetPtt(false);
    EXPECT_FALSE(host.own->open);
    EXPECT_FALSE(sw->IsTxShown());
}

TEST_F(TransmitSwitchTest, RadioStateIsIgnoredWithoutPttPortOrDriverPtt)
{
    struct Case {
        bool driverLink, driverPtt;
        int pttPort;
        bool follows;
    };
    // The radio is followed when the switch has a way to key: the driver link together with driver
    // PTT, or a PTT port other than 0. Either driver flag alone is not enough.
    for (const Case c : {Case{false, false, 0, false}, Case{true, false, 0, false}, Case{false, true, 0, false},
                         Case{true, true, 0, true}, Case{false, false, 5, true}}) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.driverLink, c.driverPtt, c.pttPort));
        Host h;
        CTransmitSwitch s(h, language, prompter);
        h.route.m_bDriverLink = c.driverLink;
        h.route.m_bDriverPtt = c.driverPtt;
        h.route.m_nPttPort = c.pttPort;
        s.SetFromRadio(true);
        EXPECT_EQ(s.m_bTx, c.follows);
        EXPECT_EQ(s.IsTxShown(), c.follows);
        EXPECT_EQ(h.portsMade, 0);
        EXPECT_EQ(Count(h.log, "drv 1"), 0);
    }
}

TEST_F(TransmitSwitchTest, DestructionDropsAnOwnPortStillHeld)
{
    host.route.m_nPttPort = 7;
    host.route.m_nPttPin = 1;
    sw->SetPtt(true);
    ASSERT_TRUE(host.own->dtr);
    // The host shares the State, so the lines can still be read after the switch, its port and the
    // device are gone.
    sw.reset();
    EXPECT_FALSE(host.own->dtr);
    EXPECT_FALSE(host.own->open);
}

// ---- Tune ----

TEST_F(TransmitSwitchTest, TuneKeysInAmForTheSetTimeAndRestoresTheMode)
{
    host.route.m_nPttPort = 7;
    host.route.m_Delay = 120;
    host.route.m_nTuneSec = 5;
    host.mode = 2;
    // Nothing waits: each step comes with the switch's timer.
    sw->OnTune(true);
    // The mode changes first and the key waits for the delay, so the radio has 120 ms to change
    // over before it transmits.
    EXPECT_EQ(host.log, (std::vector<std::string>{"mode 3", "timer 120"}));
    EXPECT_FALSE(host.own->rts);
    Fire();
    EXPECT_TRUE(host.own->rts);
    EXPECT_TRUE(sw->IsTuneDown());
    // Seconds become milliseconds: 5 gives 5000.
    EXPECT_EQ(host.log.back(), "timer 5000");
    Fire();
    // On the way out the order is reversed: first the key is released, then mode 2 comes back, so
    // the mode does not change while transmitting. The button is reset last.
    EXPECT_EQ(host.log, (std::vector<std::string>{"mode 3", "timer 120", "show 1", "timer 5000", "show 0", "mode 2",
                                                  "tune 0"}));
    EXPECT_FALSE(host.own->open);
    EXPECT_FALSE(sw->IsTuneDown());
    EXPECT_FALSE(host.timerOn);
}

TEST_F(TransmitSwitchTest, TuneWithZeroSecondsOnlySavesTheMode)
{
    host.route.m_nPttPort = 7;
    host.route.m_nTuneSec = 0;
    host.mode = 4;
    // Zero seconds starts no timer and keys nothing. The button just stays down until it is
    // clicked again.
    sw->OnTune(true);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(sw->m_nSavedMode, 4);
    EXPECT_TRUE(sw->IsTuneDown());
    // Changed by hand in between. The second click still puts back the saved 4, not this 1.
    host.mode = 1;
    sw->OnTune(false);
    EXPECT_EQ(host.log, (std::vector<std::string>{"mode 4", "tune 0"}));
    EXPECT_EQ(host.portsMade, 0);
}

TEST_F(TransmitSwitchTest, ClickDuringTuneEndsItAtOnceAndForGood)
{
    host.route.m_nPttPort = 7;
    host.route.m_nTuneSec = 5;
    // The click comes once while the delay is running, with no port made yet, and once while the
    // carrier is on.
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "in the delay");
        host.log.clear();
        host.mode = 1;
        sw->OnTune(true);
        if (keyed)
            Fire();
        ASSERT_EQ(host.own->rts, keyed);
        sw->OnTune(false);
        EXPECT_FALSE(host.own->open);
        EXPECT_FALSE(sw->m_bTx);
        EXPECT_EQ(host.mode, 1);
        EXPECT_FALSE(sw->IsTuneDown());
        // The tune's timer is stopped: nothing happens at the former end.
        EXPECT_FALSE(host.timerOn);
        // Restored once, by the click. A second entry would mean that the stopped tune had run its
        // end as well.
        EXPECT_EQ(Count(host.log, "mode 1"), 1);
        // In the delay nothing had been shown as transmitting, so there is nothing to take back.
        EXPECT_EQ(Count(host.log, "show 0"), keyed ? 1 : 0);
    }
}

TEST_F(TransmitSwitchTest, TuneTimesStayInRangeAndAnUnknownModeIsNotRestored)
{
    struct Case {
        int tuneSec;
        int delay;
        std::string delayTimer;
        std::string tuneTimer;
    };
    // INT_MAX seconds would overflow when multiplied by 1000, so the time is held at INT_MAX
    // milliseconds. Negative values become 0: a delay of -5 gives "timer 0", and so do -3 seconds,
    // which unlike 0 seconds still run through both steps.
    for (const Case& c : {Case{INT_MAX, -5, "timer 0", fmt::format("timer {}", INT_MAX)},
                          Case{-3, 50, "timer 50", "timer 0"}}) {
        host.log.clear();
        host.route.m_nTuneSec = c.tuneSec;
        host.route.m_Delay = c.delay;
        // Set again in each pass, because the tune leaves mode 3 behind: -1 is not put back, and
        // the expected log has no "mode -1". There is no "show" entry either, as the route has no
        // PTT port.
        host.mode = -1;
        sw->OnTune(true);
        Fire();
        Fire();
        EXPECT_EQ(host.log, (std::vector<std::string>{"mode 3", c.delayTimer, c.tuneTimer, "tune 0"}));
    }
}

TEST_F(TransmitSwitchTest, AKeyedStretchEndsAtItsTimeOrByItsOwner)
{
    host.route.m_nPttPort = 7;
    // At its time: the end runs while still keyed, then the release.
    bool keyedAtEnd = false;
    // KeyFor keys at once and returns a number for the stretch. The callback reads the line when
    // it is called, which proves that it runs before the release.
    const int first = sw->KeyFor(1000, [&] { keyedAtEnd = host.own->rts; });
    EXPECT_EQ(host.timerMs, 1000);
    EXPECT_TRUE(sw->IsStretchRunning(first));
    Fire();
    EXPECT_TRUE(keyedAtEnd);
    EXPECT_FALSE(host.own->open);
    EXPECT_FALSE(sw->IsStretchRunning(first));

    // Ended by its owner: the end is dropped, the timer stopped.
    bool ended = false;
    const int second = sw->KeyFor(1000, [&] { ended = true; });
    // Numbers are not reused from one stretch to the next, so an owner holding an old one cannot
    // mean the new stretch by mistake.
    EXPECT_NE(second, first);
    sw->EndStretch(second);
    EXPECT_FALSE(host.own->open);
    EXPECT_FALSE(host.timerOn);
    EXPECT_FALSE(ended);

    // The owner of a stretch that has ended releases nothing keyed since.
    sw->SetPtt(true);
    // The number is stale by now, so the call must leave the key pressed by hand alone.
    sw->EndStretch(first);
    EXPECT_TRUE(host.own->rts);
    sw->SetPtt(false);

    // A new stretch ends the running one first; a tune in its delay too.
    const int third = sw->KeyFor(1000, [&] { ended = true; });
    sw->KeyFor(500);
    // A stretch pushed out by a new one does run its callback, in contrast to EndStretch above,
    // which drops it. Its owner learns that way that it is over.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(sw->IsStretchRunning(third));
    EXPECT_TRUE(host.own->rts);
    EXPECT_EQ(host.timerMs, 500);
    Fire();
    EXPECT_FALSE(host.own->open);
}

// ---- Counters ----

TEST(TxTime, CarriesSecondsAndMinutesOnBothTimes)
{
    struct Case {
        int h, m, s;
        const char* after;
    };
    // One tick is added to each start value. 59 s carries into the minutes and 59:59 into the
    // hours; 75 s, out of range, becomes 76 and is split into 1:16. Hours have no upper limit, so
    // 99:59:59 goes on to 100.
    for (const Case& c : {Case{0, 0, 59, "0:01:00"}, Case{0, 59, 59, "1:00:00"}, Case{12, 5, 9, "12:05:10"},
                          Case{0, 0, 75, "0:01:16"}, Case{99, 59, 59, "100:00:00"}}) {
        CTxTime t;
        t.m_nTotalHours = c.h;
        t.m_nTotalMinutes = c.m;
        t.m_nTotalSeconds = c.s;
        t.TickTxTime();
        EXPECT_EQ(t.TotalText(), c.after);
        // The partial time counts from zero on its own, whatever the total was.
        EXPECT_EQ(t.PartialText(), "0:00:01");
    }
}

TEST(TxTime, TotalKeptInTheIniFileAndResetByQuestion)
{
    test::TempFolder temp;
    CIni ini(temp.file("txtime.ini"));
    ini.WriteInt("TxRx", "TotalTimeS", 30);
    ini.WriteInt("TxRx", "TotalTimeM", 2);
    // A negative value in the file counts as 0, which is also what SaveTotal writes back.
    ini.WriteInt("TxRx", "TotalTimeO", -4);
    CTxTime t;
    t.LoadTotal(ini);
    EXPECT_EQ(t.TotalText(), "0:02:30");
    // 30 + 31 = 61 seconds, so one minute is carried: 0:02:30 becomes 0:03:01.
    for (int i = 0; i < 31; ++i)
        t.TickTxTime();
    t.SaveTotal(ini);
    // The default of -1 tells a key that is missing from one that holds 0.
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeS", -1), 1);
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeM", -1), 3);
    EXPECT_EQ(ini.GetInt("TxRx", "TotalTimeO", -1), 0);

    CLanguageTable language;
    ScriptedPrompter prompter;
    // One answer for each question, in the order they are asked: the partial time first, then the
    // total.
    prompter.answers = {IDNO, IDNO};
    t.OnResetTimes(language, prompter);
    EXPECT_EQ(t.PartialText(), "0:00:31");
    EXPECT_EQ(t.TotalText(), "0:03:01");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Reset partial transmission time ?");
    EXPECT_EQ(prompter.shown[1].text, "Reset total trasmission time ?");
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    // No to the first and Yes to the second: each question resets its own time only.
    prompter.answers = {IDNO, IDYES};
    t.OnResetTimes(language, prompter);
    EXPECT_EQ(t.PartialText(), "0:00:31");
    EXPECT_EQ(t.TotalText(), "0:00:00");
}

TEST(TxTime, BlinkAlternatesTheActiveImage)
{
    // The object remembers which image came last. The first call gives 254, and from then on the
    // two take turns.
    CTxTime t;
    EXPECT_EQ(t.NextBlinkBitmap(), 254);
    EXPECT_EQ(t.NextBlinkBitmap(), 253);
    EXPECT_EQ(t.NextBlinkBitmap(), 254);
}

TEST(PttKeyText, NamesOfferedKeysAndABlankOtherwise)
{
    CLanguageTable language;
    // A code that is not offered gives a single space, not an empty text; this covers 0, a
    // negative code and 16, which lies right beside the offered 17.
    const std::pair<int, const char*> cases[] = {
        {0, " "}, {17, "PTT Key : CTRL"}, {18, "PTT Key : ALT GR"}, {122, "PTT Key : F11"},
        {123, "PTT Key : F12"}, {16, " "}, {-1, " "},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(PttKeyText(language, code), text) << code;
}

} // namespace
} // namespace talvoro
