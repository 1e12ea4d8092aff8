// One operation at a time, on the real main window and the simulated radio
// served on a raw pseudo-terminal: an input that acts (a click, a key,
// another program's Command, CopyData or DDE Execute) made while another
// operation waits for a slow radio runs after it, whole, and the panel ends
// on the radio's state; calls accepted run; a flood of another program's
// calls never keeps the operator's press waiting.
#include "panel/ui/TalvoroDlg.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"

#include "MainWindowRun.h"
#include "integration/ui/DdeBus.h"
#include "link/ui/TxRx.h"
#include "integration/ui/RemoteBus.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/LeggiMem.h"
#include "controls/ui/NumEdit.h"
#include "core/CellText.h"
#include "memories/MemoryRecord.h"
#include "link/CivFrame.h"
#include "panel/RemoteCode.h"
#include "platform/qt/TextCodec.h"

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
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using test::CommandReply;
using test::StartCommand;
using Clock = std::chrono::steady_clock;

bool Is(const SimReceivedFrame& f, std::vector<std::uint8_t> command)
{
    command.push_back(0xFD);
    return f.bytes.size() == command.size() + 4 && std::equal(command.begin(), command.end(), f.bytes.begin() + 4);
}

bool IsCommand(const SimReceivedFrame& f, std::uint8_t command)
{
    return f.bytes.size() > 5 && f.bytes[4] == command;
}

// The frequency a tune (05) sets; 0 for any other frame.
std::int64_t TuneOf(const SimReceivedFrame& f)
{
    return IsCommand(f, 0x05) && f.bytes.size() == 11 ? DecodeFrequency(f.bytes.data(), 11) : 0;
}

// Copied data that tunes the radio to hz.
QString TuneBody(std::int64_t hz)
{
    std::uint8_t bcd[5];
    FrequencyToBcd(hz, 0, 999'999'999, bcd);
    QString hex = "05";
    for (std::uint8_t b : bcd)
        hex += QString::asprintf("%02X", b);
    return hex;
}

QDBusPendingCall StartCopyData(QDBusConnection& client, const QString& hex)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kBusName, kRemotePath, kRemoteInterface, "CopyData");
    m << 109u << hex;
    return client.asyncCall(m);
}

QDBusPendingCall StartExecute(QDBusConnection& client, const QString& topic, const QString& command)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kBusName, kDdePath, kDdeInterface, "Execute");
    m << topic << command;
    return client.asyncCall(m);
}

// The operator's own hand: a press and release of the mouse on the control.
void Press(CTalvoroDlg& dlg, int id)
{
    QTest::mouseClick(dlg.Control(id), Qt::LeftButton);
}

class OneOperationOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateBus::Address().empty());
        MainWindowTest::SetUp();
        UseSimPty();
    }
    void TearDown() override
    {
        for (const QString& name : m_clients)
            QDBusConnection::disconnectFromBus(name);
        MainWindowTest::TearDown();
    }

    QDBusConnection Client(const QString& name)
    {
        m_clients.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), name);
    }
    bool RadioHeard(std::vector<std::uint8_t> command) const
    {
        const auto frames = m_sim.ReceivedFrames();
        return std::any_of(frames.begin(), frames.end(), [&](const SimReceivedFrame& f) { return Is(f, command); });
    }
    std::vector<QString> m_clients;
};

// What comes while VFO A is chosen (07 00, then the state read) on a radio
// answering in 400 ms, and how the radio and the panel end.
struct NestedCase {
    const char* name;
    bool outerIsClick;   // else another program's Command(9)
    std::function<void(CTalvoroDlg&, QDBusConnection&, std::optional<QDBusPendingCall>&)> inner;
    bool endsOnB;        // else the step: VFO A 100 kHz down
    bool panelKnowsVfo = true;   // a raw command's VFO choice is the radio's alone
};

void PrintTo(const NestedCase& c, std::ostream* os)
{
    *os << c.name;
}

class NestedInputsOnSimTest : public OneOperationOnSimTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedInputsOnSimTest, TheInnerInputRunsAfterTheOuterOneAndThePanelEndsOnTheRadio)
{
    const NestedCase& c = GetParam();
    m_app.m_ini.WriteInt("Setup", "Latency", 500);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        QDBusConnection first = Client("first");
        QDBusConnection second = Client("second");
        m_sim.SetTurnaround(400);
        m_sim.ClearReceived();
        std::optional<QDBusPendingCall> outer, inner;
        bool innerMade = false;
        test::When([&] { return RadioHeard({0x07, 0x00}); }, [&] {
            c.inner(dlg, second, inner);
            innerMade = true;
        });
        if (c.outerIsClick)
            Press(dlg, IDC_VFO_A);
        else
            outer = StartCommand(first, kRcSelectVfoA, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return innerMade && (!outer || outer->isFinished()) && (!inner || inner->isFinished()); },
                                    std::chrono::seconds(120)));
        if (outer) {
            EXPECT_EQ(CommandReply(*outer), 0);
        }
        if (inner) {
            EXPECT_FALSE(inner->isError()) << inner->error().message().toStdString();
        }

        const auto endState = [&] {
            const SimRadioState r = m_sim.Radio().State();
            const bool lamps = !c.panelKnowsVfo
                               || (dlg.m_state.GetState(PanelButton::VfoB) == c.endsOnB
                                   && dlg.m_state.GetState(PanelButton::VfoA) == !c.endsOnB);
            if (c.endsOnB)
                return r.vfo == 1 && lamps && dlg.m_state.GetFrequency() == r.vfoB.frequency;
            return r.vfo == 0 && r.vfoA.frequency == 14'150'000 && lamps && dlg.m_state.GetFrequency() == 14'150'000;
        };
        EXPECT_TRUE(test::PumpUntil(endState, std::chrono::seconds(60))) << dlg.m_editFrequency->text().toStdString();

        if (c.panelKnowsVfo) {
            EXPECT_EQ(dlg.OnRemoteCommand(kRcVfo, 0), c.endsOnB ? 2 : 1);
        }

        // The inner input's first frame went out after the outer one's reads.
        const auto frames = m_sim.ReceivedFrames();
        const auto selectA = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return Is(f, {0x07, 0x00}); });
        const auto innerFirst = std::find_if(selectA, frames.end(), [&](const auto& f) {
            return c.endsOnB ? Is(f, {0x07, 0x01}) : IsCommand(f, 0x05);
        });
        ASSERT_NE(innerFirst, frames.end());
        EXPECT_TRUE(std::any_of(selectA, innerFirst, [](const auto& f) { return Is(f, {0x03}); }));
        EXPECT_TRUE(std::any_of(selectA, innerFirst, [](const auto& f) { return Is(f, {0x04}); }));
    });
}

const NestedCase kNestedCases[] = {
    {"ClickInsideACall", false, [](CTalvoroDlg& dlg, auto&, auto&) { Press(dlg, IDC_VFO_B); }, true},
    {"KeyInsideACall", false, [](CTalvoroDlg& dlg, auto&, auto&) { QTest::keyClick(&dlg, Qt::Key_F4); }, false},
    {"DdeExecuteInsideACall", false,
     [](auto&, QDBusConnection& c, auto& call) { call = StartExecute(c, "DDEServer", "000setvfob"); }, true},
    {"CommandInsideACall", false, [](auto&, QDBusConnection& c, auto& call) { call = StartCommand(c, kRcSelectVfoB, 0); },
     true},
    {"CopyDataInsideACall", false, [](auto&, QDBusConnection& c, auto& call) { call = StartCopyData(c, "0701"); }, true,
     false},
    {"ClickInsideAClick", true, [](CTalvoroDlg& dlg, auto&, auto&) { Press(dlg, IDC_VFO_B); }, true},
    {"CommandInsideAClick", true, [](auto&, QDBusConnection& c, auto& call) { call = StartCommand(c, kRcSelectVfoB, 0); },
     true},
};

INSTANTIATE_TEST_SUITE_P(Inputs, NestedInputsOnSimTest, ::testing::ValuesIn(kNestedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At 4800 baud on a radio that answers in 200 ms, one program calls tune,
// mode, VFO B, tune, A=B, VFO A, tune, split on, split off and tune, each
// 1.5 s after the reply to the one before: every call is accepted and runs,
// in order, and the radio ends in the state they command.
TEST_F(OneOperationOnSimTest, TenCallsEachAfterTheLastReplyAllRunInOrder)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 20);
    m_app.m_ini.WriteInt("Setup", "Baud", 4800);
    m_sim.SetBaud(4800);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        m_sim.SetTurnaround(200);
        m_sim.ClearReceived();
        QDBusConnection client = Client("client");
        const std::pair<int, int> calls[] = {{kRcSetFrequency, 7'050'000}, {kRcSetMode, 4},
                                             {kRcSelectVfoB, 0},           {kRcSetFrequency, 7'060'000},
                                             {kRcEqualizeVfos, 0},         {kRcSelectVfoA, 0},
                                             {kRcSetFrequency, 7'070'000}, {kRcSetSplit, 1},
                                             {kRcSetSplit, 0},             {kRcSetFrequency, 7'080'000}};
        for (const auto& [code, value] : calls) {
            QDBusPendingCall call = StartCommand(client, code, value);
            ASSERT_TRUE(test::PumpUntil([&] { return call.isFinished(); }));
            EXPECT_EQ(CommandReply(call), 0) << code;
            QTest::qWait(1500);
        }
        // The four tunes reached the radio, in order.
        const auto tunesHeard = [&] {
            std::vector<std::int64_t> tunes;
            for (const SimReceivedFrame& f : m_sim.ReceivedFrames())
                if (const std::int64_t hz = TuneOf(f))
                    tunes.push_back(hz);
            tunes.erase(std::unique(tunes.begin(), tunes.end()), tunes.end());
            return tunes;
        };
        EXPECT_TRUE(test::PumpUntil([&] { return tunesHeard().size() >= 4; }, std::chrono::seconds(60)));

        EXPECT_EQ(tunesHeard(), (std::vector<std::int64_t>{7'050'000, 7'060'000, 7'070'000, 7'080'000}));
        // A=B on VFO B copied B's 7.060.000 to A; VFO A then tuned on.
        EXPECT_TRUE(test::PumpUntil([&] {
            const SimRadioState r = m_sim.Radio().State();
            return r.vfo == 0 && r.vfoA.frequency == 7'080'000 && r.vfoB.frequency == 7'060'000 && !r.split;
        }, std::chrono::seconds(60)));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 7'080'000; }));
    });
}

// Another program floods the radio (at 30 ms) with copied-data tunes, each
// call made without waiting for the last, while the operator presses F4
// three times: each step reaches the radio behind at most a couple of the
// flood's frames, and every flood frame accepted reaches it, in order.
TEST_F(OneOperationOnSimTest, AFloodOfCallsNeverKeepsTheOperatorsPressWaiting)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 50);
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        m_sim.SetTurnaround(30);
        m_sim.ClearReceived();
        QDBusConnection client = Client("client");
        // The flood tunes 7.000.000 Hz and up, 10 Hz apart; the steps go 100
        // kHz down from wherever it has got to, below 7 MHz.
        constexpr int kFlood = 150;
        const auto floodHz = [](int i) { return std::int64_t{7'000'000} + 10 * i; };
        const auto isFlood = [](const SimReceivedFrame& f) { return TuneOf(f) >= 7'000'000 && TuneOf(f) < 7'010'000; };
        const auto isStep = [](const SimReceivedFrame& f) { return TuneOf(f) > 0 && TuneOf(f) < 7'000'000; };
        std::vector<QDBusPendingCall> flood;
        for (int i = 0; i < kFlood; ++i)
            flood.push_back(StartCopyData(client, TuneBody(floodHz(i))));
        // The presses come as the operator's would, while the flood runs.
        std::vector<Clock::time_point> presses;
        QTimer pressing;
        QObject::connect(&pressing, &QTimer::timeout, [&] {
            if (presses.size() == 3) {
                pressing.stop();
                return;
            }
            presses.push_back(Clock::now());
            QTest::keyClick(&dlg, Qt::Key_F4);
        });
        test::When([&] { return RadioHeard({0x05, 0x00, 0x00, 0x00, 0x07, 0x00}); }, [&] { pressing.start(300); });
        const auto steps = [&] {
            const auto frames = m_sim.ReceivedFrames();
            return std::count_if(frames.begin(), frames.end(), isStep);
        };
        ASSERT_TRUE(test::PumpUntil([&] {
            return steps() == 3 && std::all_of(flood.begin(), flood.end(), [](const auto& c) { return c.isFinished(); });
        }, std::chrono::seconds(120)));
        const auto frames = m_sim.ReceivedFrames();
        auto from = frames.begin();
        for (const Clock::time_point pressed : presses) {
            const auto step = std::find_if(from, frames.end(), isStep);
            ASSERT_NE(step, frames.end());
            const auto floodBefore = std::count_if(frames.begin(), step, [&](const SimReceivedFrame& f) {
                return f.time >= pressed && isFlood(f);
            });
            EXPECT_LE(floodBefore, 3) << "a press waited behind the flood";
            from = std::next(step);
        }
        EXPECT_GT(std::count_if(frames.begin(), frames.end(), isFlood), kFlood / 3) << "the presses came after the flood";

        std::vector<std::int64_t> accepted, heard;
        for (int i = 0; i < kFlood; ++i)
            if (flood[static_cast<std::size_t>(i)].reply().arguments().value(0).toBool())
                accepted.push_back(floodHz(i));
        EXPECT_GT(accepted.size(), 50u);
        ASSERT_TRUE(test::PumpUntil([&] {
            const auto now = m_sim.ReceivedFrames();
            return std::count_if(now.begin(), now.end(), isFlood) >= static_cast<long>(accepted.size());
        }));
        for (const SimReceivedFrame& f : m_sim.ReceivedFrames())
            if (isFlood(f))
                heard.push_back(TuneOf(f));
        heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
        EXPECT_EQ(heard, accepted);
    });
}

// Another program keys the transmitter through DDE while the PTT port does
// not open: the execute is answered first, and the message box that tells
// of the port shows once no call is served.
TEST_F(OneOperationOnSimTest, ADdeExecuteIsAnsweredBeforeTheBoxItsWorkBringsUp)
{
    m_app.SetPrompter(nullptr);   // the program's own message boxes
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 9);   // COM9 has no device
    m_app.m_ini.WriteInt("Setup", "PTTPin", 1);
    std::optional<QDBusPendingCall> transmit;
    std::vector<std::pair<QString, bool>> boxes;   // text, and whether the execute was answered by then
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The answer reaches the client while the box is up, not once it is closed.
        boxWatch.stop();
        boxes.emplace_back(box->text(), test::PumpUntil([&] { return transmit && transmit->isFinished(); },
                                                        std::chrono::seconds(10)));
        box->escapeButton()->click();
        boxWatch.start(1);
    });
    boxWatch.start(1);
    RunOnVfoA([&](CTalvoroDlg&) {
        QDBusConnection client = Client("client");
        transmit = StartExecute(client, "DDEServer", "000transmit");
        ASSERT_TRUE(test::PumpUntil([&] { return transmit->isFinished() && !boxes.empty(); }));
        EXPECT_FALSE(transmit->isError());
        EXPECT_EQ(boxes[0].first, "The serial port COM:9 does not work.");
        EXPECT_TRUE(boxes[0].second) << "the execute waited for the box";
        EXPECT_FALSE(pTxRx->IsTxButtonDown());
    });
    boxWatch.stop();
}

// Another program tunes the radio while "Read mem." reads channels 1 to 3:
// the call is accepted and waits for the transfer's end, so no tune lands
// between a channel's recall and its reads: each channel is stored as the
// radio holds it, and the radio ends on the frequency the call asked for.
TEST_F(OneOperationOnSimTest, ACallDuringAMemoryReadWaitsForItsEnd)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 200);
    SimRadio& radio = m_sim.Radio();
    for (int n = 1; n <= SimRadio::kChannels; ++n)
        radio.SetChannel(n, SimMemoryChannel{});
    const std::int64_t held[] = {3'550'000, 10'120'000, 21'200'000};
    for (int n = 1; n <= 3; ++n)
        radio.SetChannel(n, SimMemoryChannel{.blank = false,
                                             .a = {static_cast<std::uint32_t>(held[n - 1]), 0x01, 0x01},
                                             .b = {static_cast<std::uint32_t>(held[n - 1]), 0x01, 0x01},
                                             .split = false});
    RunOnVfoA([&](CTalvoroDlg& dlg) {
        dlg.ShowPcMemories(1);
        ASSERT_TRUE(test::PumpUntil([] { return pDlgMem->isVisible(); }));
        QDBusConnection client = Client("client");
        std::optional<QDBusPendingCall> tune;
        test::When([&] { return RadioHeard({0x08, 0x00, 0x02}); },
                   [&] { tune = StartCommand(client, kRcSetFrequency, 7'123'000); });
        test::OnModal<CLeggiMem>([](CLeggiMem* range) {
            range->FirstEdit()->SetValue(1);
            range->LastEdit()->SetValue(3);
            range->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_prompter.answers = {IDYES};
        m_sim.ClearReceived();
        QTest::mouseClick(pDlgMem->Control(1045), Qt::LeftButton);
        ASSERT_TRUE(test::PumpUntil([&] { return tune && tune->isFinished(); }, std::chrono::seconds(120)));
        EXPECT_EQ(CommandReply(*tune), 0);
        ASSERT_TRUE(test::PumpUntil([&] { return m_sim.Radio().State().vfoA.frequency == 7'123'000; },
                                    std::chrono::seconds(120)));
        for (int n = 1; n <= 3; ++n) {
            const int row = pDlgMem->Logic().FindRow("Mem. 0" + std::to_string(n));
            ASSERT_GT(row, 0) << n;
            EXPECT_EQ(pDlgMem->Logic().RowRecord(row)[kMemVfoA], FrequencyText(static_cast<std::uint64_t>(held[n - 1]))) << n;
        }
        // The tune went out once the transfer had put the VFOs back.
        const auto frames = m_sim.ReceivedFrames();
        const auto tuneFrame =
            std::find_if(frames.begin(), frames.end(), [](const auto& f) { return TuneOf(f) == 7'123'000; });
        ASSERT_NE(tuneFrame, frames.end());
        EXPECT_FALSE(std::any_of(tuneFrame, frames.end(), [](const auto& f) { return IsCommand(f, 0x0A); }));
    });
}

} // namespace
} // namespace talvoro
