// Other programs drive the real main window over the session bus while it
// runs the simulated radio on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "common/StateListener.h"

#include "MainWindowRun.h"
#include "integration/CopyData.h"
#include "integration/ui/RemoteBus.h"
#include "link/FrameQueue.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMemRadio.h"
#include "panel/FrontPanel.h"
#include "panel/RemoteCode.h"
#include "panel/SMeterUnits.h"
#include "controls/ui/NumEdit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QApplication>
#include <QDBusPendingCall>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace talvoro {

namespace {

using test::CallRemote;
using test::CommandReply;
using test::StartCommand;

class RemoteBusOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateBus::Address().empty());
        MainWindowTest::SetUp();
        UseSimPty();
    }

    // A client connection of its own, named.
    static QDBusConnection Connect(const QString& name)
    {
        return QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), name);
    }
    // Whether the radio has heard a frame of these bytes from the command byte on.
    bool RadioHeard(std::vector<std::uint8_t> command) const
    {
        command.push_back(0xFD);
        const auto frames = m_sim.ReceivedFrames();
        return std::any_of(frames.begin(), frames.end(), [&](const SimReceivedFrame& f) {
            return f.bytes.size() == command.size() + 4 && std::equal(command.begin(), command.end(), f.bytes.begin() + 4);
        });
    }
    // Runs act once, as soon as cond holds, from the event loop: inside the
    // waits of a call being served too.
    static void Once(QTimer& timer, std::function<bool()> cond, std::function<void()> act)
    {
        QObject::connect(&timer, &QTimer::timeout, [&timer, cond, act] {
            if (cond()) {
                timer.stop();
                act();
            }
        });
        timer.start(1);
    }

    // A client on a connection of its own that registers for the broadcasts.
    QDBusConnection Register(test::StateListener& listener)
    {
        QDBusConnection c = Connect("client");
        listener.Listen(c);
        QDBusPendingCall call = StartCommand(c, kRcRegister, 0);
        EXPECT_TRUE(test::PumpUntil([&] { return call.isFinished(); }));
        EXPECT_FALSE(call.isError());
        return c;
    }
};

TEST_F(RemoteBusOnSimTest, OtherProgramsTuneReadAndFollowTheRadio)
{
    test::StateListener listener;
    RunWindow([&](CTalvoroDlg&) {
        QDBusConnection client = Register(listener);
        EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7050000; }));
        // A read answered before the tune may still show the old frequency
        // for a moment.
        EXPECT_TRUE(test::PumpUntil([&] { return CallRemote("Command", {"0", "0"}).out == "(7050000,)"; }));
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(0, 7050000); }));

        // The attenuator from the caller's state 0: on.
        EXPECT_EQ(CallRemote("Command", {"23", "0"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(22, 1); }));
        // Split takes the wanted state.
        EXPECT_EQ(CallRemote("Command", {"7", "1"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split; }));
        EXPECT_EQ(CallRemote("Command", {"7", "1"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split; }));

        // Copied data goes to the radio as it stands: 07 01 selects VFO B.
        EXPECT_EQ(CallRemote("CopyData", {"109", "'0701'"}).out, "(true,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_EQ(CallRemote("CopyData", {"109", "'070'"}).out, "(false,)");
        EXPECT_EQ(CallRemote("Command", {"113", "0"}).out, "(-1,)");
        QDBusConnection::disconnectFromBus("client");
    });
}

TEST_F(RemoteBusOnSimTest, TheDdeServiceFollowsAndDrivesTheRadio)
{
    const auto dde = [](const QString& method, const QStringList& args) {
        QStringList a{"call", "--session", "--dest", "com.quenbel.Talvoro", "--object-path",
                      "/com/quenbel/Talvoro/Dde", "--method", "com.quenbel.Talvoro.Dde." + method};
        return test::RunBusClient("gdbus", a + args);
    };
    RunWindow([&](CTalvoroDlg&) {
        EXPECT_EQ(dde("Execute", {"DDEServer", "000setvfo b"}).exitCode, 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_EQ(dde("Request", {"DDEServer", "RadioVFO"}).out, "('1',)");
        EXPECT_EQ(dde("Execute", {"VOD_UravezaveUI", "000xcvrfreqmode<f:8>10.120,5<m:2>CW"}).exitCode, 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoB.frequency == 10120500 && r.vfoB.mode == 0x03; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dde("Request", {"VOD_UravezaveUI", "FreqDisplay"}).out == "('10120,500',)"; }));
        EXPECT_EQ(dde("Request", {"DDEServer", "RadioMode"}).out, "('CW',)");
        EXPECT_EQ(dde("Request", {"DDEServer", "Mode"}).out, "('CW',)");
    });
}

// With a PTT port set, S-meter readings below the floor (level 20, floor 38)
// read S 0: the radio is not taken for transmitting, and other programs hear
// "receive" while nothing is keyed.
TEST_F(RemoteBusOnSimTest, AReadingBelowTheFloorIsNoTransmission)
{
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 9);
    m_app.m_ini.WriteInt("CurrentSet", "SMeterON", 1);
    m_sim.Radio().SetSMeter(20);
    test::StateListener listener;
    RunWindow([&](CTalvoroDlg& dlg) {
        QDBusConnection client = Register(listener);
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(kRcSMeter, 0); }));
        EXPECT_FALSE(listener.Has(kRcSMeter, -1));
        EXPECT_EQ(dlg.m_state.m_strSMeterText, "S 0");
        EXPECT_EQ(CallRemote("Command", {"20", "0"}).out, "(0,)");
        const QStringList request{"call", "--session", "--dest", "com.quenbel.Talvoro", "--object-path",
                                  "/com/quenbel/Talvoro/Dde", "--method", "com.quenbel.Talvoro.Dde.Request",
                                  "DDEServer", "RadioState"};
        EXPECT_EQ(test::RunBusClient("gdbus", request).out, "('receive',)");
        EXPECT_FALSE(pTxRx->IsTxButtonDown());
        EXPECT_FALSE(pTxRx->m_bTx);
        QDBusConnection::disconnectFromBus("client");
    });
}

TEST_F(RemoteBusOnSimTest, CloseRepliesAndRegisteredClientsHearIt)
{
    test::StateListener listener;
    bool closed = false;
    RunWindow([&](CTalvoroDlg& dlg) {
        QDBusConnection client = Register(listener);
        EXPECT_EQ(CallRemote("Command", {"12", "0"}).out, "(0,)");
        closed = test::PumpUntil([&] { return !dlg.isVisible(); });
        EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(12, 0); }));
        QDBusConnection::disconnectFromBus("client");
    });
    EXPECT_TRUE(closed);
}

TEST_F(RemoteBusOnSimTest, RightAfterTheStartTheMemoryCodesReadTheRadioMemoryWindowsSettings)
{
    // Memory mode is lit by default ("RTM" 1); the window has never shown,
    // and its list's current row is channel 05's.
    m_folder.write("MemRTX.Dat", "05 ~ Beacon ~ 145.500.000 ~ FM ~ OFF ~\n");
    m_app.m_ini.WriteInt("MemorieRadio", "RigaCorrente", 5);
    RunWindow([&](CTalvoroDlg&) {
        EXPECT_EQ(CallRemote("Command", {"75", "0"}).out, "(4,)");
        EXPECT_EQ(CallRemote("Command", {"98", "0"}).out, "(5,)");
        EXPECT_EQ(CallRemote("Command", {"99", "45"}).out, "(0,)");
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.memoryMode && r.channel == 45; }));
    });
    // Memory mode off: neither VFO lit nor memory mode.
    m_app.m_ini.WriteInt("MemorieRadio", "RTM", 0);
    RunWindow([&](CTalvoroDlg&) { EXPECT_EQ(CallRemote("Command", {"75", "0"}).out, "(0,)"); });
}

TEST_F(RemoteBusOnSimTest, CodeNinetyEightAnswersTheChannelNinetyNineChoseWhileTheMemoryWindowNeverShowed)
{
    // Memory mode is lit by default ("RTM" 1); the radio memory window never shows.
    test::StateListener listener;
    RunWindow([&](CTalvoroDlg&) {
        QDBusConnection client = Register(listener);
        for (int channel : {5, 17, 99}) {
            SCOPED_TRACE(channel);
            const QString number = QString::number(channel);
            EXPECT_EQ(CallRemote("Command", {"99", number}).out, "(0,)");
            EXPECT_TRUE(RadioHas([&](const SimRadioState& r) { return r.memoryMode && r.channel == channel; }));
            EXPECT_TRUE(test::PumpUntil([&] { return listener.Has(98, channel); }));
            EXPECT_EQ(CallRemote("Command", {"98", "0"}).out, "(" + number + ",)");
        }
        ASSERT_NE(pDlgMemRadio, nullptr);
        EXPECT_FALSE(pDlgMemRadio->isVisible());
        QDBusConnection::disconnectFromBus("client");
    });
}

// The radio's serial device goes away while another program's call waits for
// the radio: the call is answered, and only then does the real message box
// tell that the port does not work; a call made while it is up is answered too.
TEST_F(RemoteBusOnSimTest, APortLostDuringACallIsToldOnceTheCallIsAnswered)
{
    m_app.SetPrompter(nullptr);   // the program's own message boxes
    m_app.m_ini.WriteInt("Setup", "Latency", 500);
    struct Box {
        QString text;
        bool callAnswered;
        int laterReply;
    };
    std::vector<Box> boxes;
    std::optional<QDBusPendingCall> call;
    QDBusConnection client = Connect("client");
    // Each box is read and answered as it shows, whether the call could be
    // answered meanwhile noted; a further call is made while the first one is up.
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxWatch.stop();
        // The answer reaches the client while the box is up, not once it is answered.
        Box seen{box->text(), test::PumpUntil([&] { return call && call->isFinished(); }, std::chrono::seconds(10)),
                 -999};
        if (boxes.empty()) {
            QDBusPendingCall later = StartCommand(client, kRcSetFrequency, 7'050'000);
            test::PumpUntil([&] { return later.isFinished(); });
            seen.laterReply = CommandReply(later);
        }
        boxes.push_back(seen);
        box->escapeButton()->click();   // OK, or the answer that acts on nothing
        boxWatch.start(1);
    });
    boxWatch.start(1);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        m_sim.SetTurnaround(400);
        m_sim.ClearReceived();
        QTimer hangUp;
        Once(hangUp, [&] { return RadioHeard({0x07, 0x01}); }, [&] { m_sim.HangUp(); });
        call = StartCommand(client, kRcSelectVfoB, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return call->isFinished() && !boxes.empty(); }));
        EXPECT_EQ(boxes[0].text, "The serial port COM:7 does not work.");
        EXPECT_TRUE(boxes[0].callAnswered) << "the call waited for the box";
        // 07 01 went out, and the radio may have carried it out: not -1.
        EXPECT_EQ(CommandReply(*call), 0);
        EXPECT_EQ(boxes[0].laterReply, -1);   // nothing reaches the radio any more
        EXPECT_EQ(dlg.m_editFrequency->text(), "OFF LINE");
    });
    boxWatch.stop();
    QDBusConnection::disconnectFromBus("client");
}

// Two programs overlap on a radio that answers in 400 ms: code 9, and code 10
// from another program while code 9 waits for the radio. The calls are served
// one after the other, each answered in time and each run: the panel ends on
// VFO B, where the radio is, showing its frequency.
TEST_F(RemoteBusOnSimTest, OverlappingCallsLeaveThePanelOnTheRadiosVfo)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 500);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        m_sim.SetTurnaround(400);
        m_sim.ClearReceived();
        QDBusConnection first = Connect("first");
        QDBusConnection second = Connect("second");
        std::optional<QDBusPendingCall> vfoB;
        QTimer overlap;
        Once(overlap, [&] { return RadioHeard({0x07, 0x00}); }, [&] { vfoB = StartCommand(second, kRcSelectVfoB, 0); });
        QDBusPendingCall vfoA = StartCommand(first, kRcSelectVfoA, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return vfoA.isFinished() && vfoB && vfoB->isFinished(); }, std::chrono::seconds(120)));
        EXPECT_EQ(CommandReply(vfoA), 0);
        EXPECT_EQ(CommandReply(*vfoB), 0);
        const auto agrees = [&] {
            const SimRadioState r = m_sim.Radio().State();
            return r.vfo == 1 && dlg.m_state.GetState(PanelButton::VfoB) && !dlg.m_state.GetState(PanelButton::VfoA)
                   && dlg.m_state.GetFrequency() == r.vfoB.frequency;
        };
        EXPECT_TRUE(test::PumpUntil(agrees, std::chrono::seconds(60)));
        EXPECT_EQ(CallRemote("Command", {"75", "0"}).out, "(2,)");
        QDBusConnection::disconnectFromBus("first");
        QDBusConnection::disconnectFromBus("second");
    });
}

// Split on from another program while the radio answers in 800 ms: the call
// is answered in time, the operation goes on, and once the radio has answered
// the other VFO's field shows VFO B's frequency, the panel VFO A's.
TEST_F(RemoteBusOnSimTest, SplitOnWithASlowRadioEndsShowingTheOtherVfo)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 1000);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        dlg.SelectVfoA();
        ASSERT_TRUE(dlg.m_state.GetState(PanelButton::VfoA));
        m_sim.SetTurnaround(800);
        QDBusConnection client = Connect("client");
        QDBusPendingCall split = StartCommand(client, kRcSetSplit, 1);
        ASSERT_TRUE(test::PumpUntil([&] { return split.isFinished(); }, std::chrono::seconds(120)));
        EXPECT_EQ(CommandReply(split), 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split && r.vfo == 0; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editOtherVfo->text() == "7.050.000"; }, std::chrono::seconds(60)))
            << dlg.m_editOtherVfo->text().toStdString();
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::VfoA));
        QDBusConnection::disconnectFromBus("client");
    });
}

// The operator clicks Split while another program's A=B waits for the
// radio: the click waits for the call to end, then runs whole, its pause
// between its two VFO selections the operator's full reply wait.
TEST_F(RemoteBusOnSimTest, AnOperatorsClickDuringACallRunsAfterItWithItsOwnPauses)
{
    constexpr int kLatencyMs = 1000, kTurnaroundMs = 300;
    m_app.m_ini.WriteInt("Setup", "Latency", kLatencyMs);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        dlg.SelectVfoA();
        m_sim.SetTurnaround(kTurnaroundMs);
        m_sim.ClearReceived();
        QTimer click;
        Once(click, [&] { return RadioHeard({0x07, 0xA0}); },
             [&] { QTest::mouseClick(dlg.Control(IDC_SPLIT), Qt::LeftButton); });
        QDBusConnection client = Connect("client");
        QDBusPendingCall equalize = StartCommand(client, kRcEqualizeVfos, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return equalize.isFinished(); }, std::chrono::seconds(120)));
        EXPECT_EQ(CommandReply(equalize), 0);
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.split && r.vfo == 0; }));
        const auto frames = m_sim.ReceivedFrames();
        const auto is = [](std::vector<std::uint8_t> cmd) {
            return [cmd](const SimReceivedFrame& f) {
                return f.bytes.size() == cmd.size() + 5 && std::equal(cmd.begin(), cmd.end(), f.bytes.begin() + 4);
            };
        };
        // The split's first frame came after the A=B's reads.
        const auto equal = std::find_if(frames.begin(), frames.end(), is({0x07, 0xA0}));
        const auto splitOn = std::find_if(equal, frames.end(), is({0x0F, 0x01}));
        ASSERT_NE(splitOn, frames.end());
        EXPECT_TRUE(std::any_of(equal, splitOn, is({0x03})));
        // VFO A again once VFO B has been read and the pause is over: the last
        // read is answered a turnaround after it came.
        const auto backToA = std::find_if(frames.rbegin(), frames.rend(), is({0x07, 0x00}));
        ASSERT_TRUE(backToA != frames.rend() && std::next(backToA) != frames.rend());
        EXPECT_GE(backToA->time - std::next(backToA)->time, std::chrono::milliseconds(kTurnaroundMs + kLatencyMs));
        QDBusConnection::disconnectFromBus("client");
    });
}

// What each code may answer, whatever its value. A code missing here is
// unknown: -1.
struct CodeReplies {
    std::vector<int> codes;
    std::vector<int> oneOf; // else low..high
    int low = 0;
    int high = 0;

    bool Allows(int reply) const
    {
        return oneOf.empty() ? reply >= low && reply <= high
                             : std::find(oneOf.begin(), oneOf.end(), reply) != oneOf.end();
    }
};

const std::vector<CodeReplies>& RepliesOfEveryCode()
{
    static const std::vector<CodeReplies> table{
        // Done, or refused (a frame found no way to the radio, a value or a
        // state it does not take).
        {{kRcSetFrequency, kRcSetMode, kRcSetFilter, kRcSetSplit, kRcSelectVfoA, kRcSelectVfoB, kRcEqualizeVfos,
          kRcSetPtt, kRcRecord, kRcPause, kRcPlay, kRcSetAtt, kRcSetPre, kRcSetAgc, kRcSetNb, kRcSetTone, kRcSetTsql,
          kRcSetVox, kRcSetBreakIn, kRcSetComp, kRcDupPlus, kRcDupMinus, kRcSetOffset, kRcSetDtr, kRcSetRts,
          kRcMemoryMode, kRcSelectChannel, kRcSetPolling, kRcCustomKey, kRcPhrase, kRcTuneAndMode},
         {0, -1}},
        // Nothing sent: always done.
        {{kRcCloseAuxPort, kRcRegister, kRcShowSMeter, kRcShowSql, kRcReserved96, kRcReserved100, kRcReserved101},
         {0}},
        {{kRcSplit, kRcHasPtt, kRcRecorderEnabled, kRcExtensions, kRcPolling}, {0, 1}},
        // -1 without the extensions.
        {{kRcAtt, kRcPre, kRcAgc, kRcNb, kRcTone, kRcTsql, kRcVox, kRcBreakIn, kRcComp, kRcSquelchClosed},
         {-1, 0, 1}},
        {{kRcMode}, {-1, 1, 2, 3, 4, 5, 6, 7}},
        {{kRcFilter}, {1, 2}},
        {{kRcVfo}, {0, 1, 2, 4}},
        {{kRcChannelCount, kRcLastChannel}, {99}},
        {{kRcReserved94}, {1}},
        {{kRcCatPort}, {7}},  // COM7
        {{kRcPttPort}, {0}},  // none set
        {{kRcOpenAuxPort}, {0, 1, 2, 3, 4}}, // opened, below 1, the CAT port, already open, did not open
        {{kRcFrequency}, {}, -1, INT_MAX},
        {{kRcSMeter}, {}, kSMeterUnitsLowest, kSMeterUnitsHighest},
        {{kRcOffset}, {}, -1, kMaxOffsetKHz},
        {{kRcChannel}, {}, 0, 99},
        {{kRcVersion}, {}, 0, INT_MAX},
        {{kRcCodeKnown}, {}, 0, 0x1FFFF}, // the value's low 16 bits, plus 65536 when known
    };
    return table;
}

CodeReplies RepliesOf(int code)
{
    for (const CodeReplies& r : RepliesOfEveryCode())
        if (std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end())
            return r;
    return {{code}, {-1}};
}

// Every code with the edges of a 32-bit value: each reply is one its code may
// give, no code counts past the edges (the sanitizer build stops the program
// at an overflow), and the panel still answers after them.
TEST_F(RemoteBusOnSimTest, EveryCodeTakesAnyValue)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        std::vector<int> codes{INT_MIN, -1, INT_MAX};
        for (int code = 0; code <= 113; ++code)
            if (code != kRcClose)
                codes.push_back(code);
        for (int code : codes) {
            const CodeReplies replies = RepliesOf(code);
            for (int value : {INT_MIN, -1, 0, 1, 2, 99, INT_MAX}) {
                const int reply = dlg.OnRemoteCommand(code, value);
                EXPECT_TRUE(replies.Allows(reply)) << "code " << code << " value " << value << " reply " << reply;
            }
        }
        dlg.OnRemoteCommand(kRcSetPtt, 0);
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSelectVfoA, 0), 0);
        EXPECT_EQ(dlg.OnRemoteCommand(kRcSetFrequency, 7050000), 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return !r.memoryMode && r.vfoA.frequency == 7050000; }));
        EXPECT_EQ(dlg.OnRemoteCommand(kRcClose, INT_MIN), 0);
    });
}

// The bodies a full queue of another program's frames took, at most, to a
// silent radio: one may be in flight already, and a frame given up meanwhile
// frees a slot.
constexpr int kMostAccepted = CFrameQueue::kCapacity + 3;

// A radio that answers nothing: the engine's queue fills with copied data
// made in the program (the mini panel's way), and a body it refuses is
// answered false.
TEST_F(RemoteBusOnSimTest, AFullQueueAnswersCopiedDataFalse)
{
    RunWindow([&](CTalvoroDlg&) {
        auto* bus = qobject_cast<CRemoteBus*>(QDBusConnection::sessionBus().objectRegisteredAt(kRemotePath));
        ASSERT_NE(bus, nullptr);
        SimFaults silent;
        silent.silent = true;
        m_sim.SetFaults(silent);
        int accepted = 0;
        while (accepted <= kMostAccepted && bus->CopyData(kCopyDataCommand, "0F00"))
            ++accepted;
        EXPECT_GE(accepted, CFrameQueue::kCapacity);
        EXPECT_LE(accepted, kMostAccepted);
        m_sim.SetFaults(SimFaults{});
    });
}

// Another program's frames wait in a queue of 1000: once it is full, a code
// that sends is answered -1, not 0, and its frame is not queued.
TEST_F(RemoteBusOnSimTest, ACodeWhoseFrameTheFullQueueRefusesIsAnsweredMinusOne)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        auto* bus = qobject_cast<CRemoteBus*>(QDBusConnection::sessionBus().objectRegisteredAt(kRemotePath));
        ASSERT_NE(bus, nullptr);
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        SimFaults silent;
        silent.silent = true;
        m_sim.SetFaults(silent);
        m_sim.ClearReceived();
        // The engine gives up an unanswered frame now and then, which frees a
        // slot: each code runs right after the queue is filled up again.
        const auto fillQueue = [&] {
            int bodies = 0;
            while (bodies < 1200 && bus->CopyData(kCopyDataCommand, "0F00"))
                ++bodies;
            return bodies;
        };
        ASSERT_LE(fillQueue(), kMostAccepted);
        const auto onFullQueue = [&](int code, int value) {
            fillQueue();
            return bus->Command(code, value);
        };

        EXPECT_EQ(onFullQueue(1, 7070000), -1);
        // The other codes that send are answered the same; a query still answers.
        EXPECT_EQ(onFullQueue(3, 3), -1);
        EXPECT_EQ(onFullQueue(23, 0), -1);
        EXPECT_EQ(onFullQueue(110, 0), -1);
        EXPECT_EQ(CallRemote("Command", {"19", "0"}).out, "(1,)");

        // The radio answers again: the panel's reads, which go before the
        // flood, show the radio's frequency back, and the tune never went out.
        m_sim.SetFaults(SimFaults{});
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        const auto frames = m_sim.ReceivedFrames();
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [](const SimReceivedFrame& f) {
                                    return f.bytes.size() == 11 && f.bytes[4] == 0x05 && f.bytes[7] == 0x07
                                           && f.bytes[8] == 0x07;
                                }),
                  0);
    });
}

} // namespace
} // namespace talvoro
