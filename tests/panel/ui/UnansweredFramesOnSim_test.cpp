// The real main window on radios that ignore a frame or answer late, served on
// a raw pseudo-terminal: the link goes on, polling reaches the radio and other
// programs' commands go out.
#include "panel/ui/TalvoroDlg.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"

#include "MainWindowRun.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "link/CivFrame.h"
#include "panel/Tuning.h"
#include "panel/ui/CustomKey.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <sstream>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using test::CallRemote;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class UnansweredFramesOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::PrivateBus::Address().empty());
        MainWindowTest::SetUp();
        UseSimPty();
        m_app.m_ini.WriteInt("Setup", "DelayMemory", 100);
        m_app.m_ini.WriteString("Setup", "Log", m_folder.file(kLog));
    }

    // The main window once it shows the radio's frequency.
    void RunWindow(const std::function<void(CTalvoroDlg&)>& act)
    {
        MainWindowTest::RunWindow([&](CTalvoroDlg& dlg) {
            ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
            act(dlg);
        });
    }

    std::string Log() const { return m_folder.read(kLog); }

    // A remote tune, and how long it took to reach the radio.
    long long RemoteTune(int hz)
    {
        const auto start = Clock::now();
        EXPECT_EQ(CallRemote("Command", {"1", QString::number(hz)}).out, "(0,)");
        EXPECT_TRUE(RadioHas([hz](const SimRadioState& r) { return r.vfoA.frequency == static_cast<unsigned>(hz); }));
        return MsSince(start);
    }

    static constexpr const char* kLog = "traffic.log";
};

// The key with no command sends the bare frame, which this radio ignores.
TEST_F(UnansweredFramesOnSimTest, AFrameTheRadioIgnoresIsGivenUpAndPollingGoesOn)
{
    RunWindow([&](CTalvoroDlg&) {
        SimFaults faults;
        faults.ignoreShorterThan = 6;
        m_sim.SetFaults(faults);
        m_sim.ClearReceived();
        ASSERT_NE(pCustomKey, nullptr);
        const auto pressed = Clock::now();
        pCustomKey->KeyButton(1)->click();
        // Given up once the read sent after it showed the radio alive, then a
        // poll after that read: the link did not stop on it.
        ASSERT_TRUE(test::PumpUntil(
            [&] { return Log().find("No answer after 4 sendings: frame given up\r\n") != std::string::npos; }));
        const auto pollAfterBare = [&] {
            bool bare = false;
            int after = 0;
            for (const auto& f : m_sim.ReceivedFrames()) {
                bare = bare || f.bytes.size() == 5;
                after += bare && f.bytes.size() > 5;
            }
            return after >= 2;
        };
        ASSERT_TRUE(test::PumpUntil(pollAfterBare));
        const long long polled = MsSince(pressed);
        const long long tuned = RemoteTune(7'050'000);
        std::cout << "polling again " << polled << " ms after the key; remote tune out in " << tuned << " ms\n";
    });
}

// "Setup"/"Latency" fixes a reply wait of 20 ms; the radio answers 60 ms after
// each request: once twenty frames have been taken, they took at most twice
// as many sendings.
TEST_F(UnansweredFramesOnSimTest, ARadioSlowerThanTheWaitIsPolledWithEachReadSentAtMostTwiceOnAverage)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 20);
    m_sim.SetTurnaround(60);
    RunWindow([&](CTalvoroDlg&) {
        const std::size_t from = Log().size();
        int sendings = 0, answered = 0;
        const auto count = [&] {
            sendings = answered = 0;
            std::istringstream lines(Log().substr(from));
            for (std::string line; std::getline(lines, line);) {
                sendings += line.rfind("TX:", 0) == 0;
                // The window's own lines: the frames it took as answers and data.
                answered += line.rfind("RX:", 0) == 0 && line.find("flagFB") == std::string::npos;
            }
            return answered >= 20;
        };
        ASSERT_TRUE(test::PumpUntil(count));
        EXPECT_LE(sendings, 2 * answered);
        const long long tuned = RemoteTune(7'050'000);
        std::cout << sendings << " sendings for " << answered << " frames taken; remote tune out in " << tuned
                  << " ms\n";
    });
}

// Ten seconds of silence, the bus echoing or not: a remote tune, a mode
// change and a panel step made meanwhile reach the radio once it answers
// again, the step after the older tune, and code 0 then reads the tuned
// frequency.
class SilenceOnSimTest : public UnansweredFramesOnSimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SilenceOnSimTest, CommandsMadeDuringASilenceReachTheRadioInOrder)
{
    m_sim.SetEcho(GetParam());
    RunWindow([&](CTalvoroDlg& dlg) {
        SimFaults silent;
        silent.silent = true;
        m_sim.SetFaults(silent);
        const auto start = Clock::now();
        QTest::qWait(1000);
        EXPECT_EQ(CallRemote("Command", {"1", "7050000"}).out, "(0,)");
        QTest::qWait(1000);
        EXPECT_EQ(CallRemote("Command", {"3", "4"}).out, "(0,)");   // CW
        QTest::qWait(1000);
        Click(dlg, StepButtonId(100));
        while (MsSince(start) < 10000)
            QTest::qWait(100);
        const std::size_t before = m_sim.ReceivedFrames().size();
        m_sim.SetFaults({});
        const auto back = Clock::now();
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7'050'100u && r.vfoA.mode == 0x03; }));
        const long long tookMs = MsSince(back);
        // After the silence: the remote tune and mode in their order, the
        // operator's step after the older tune it starts from.
        const auto frames = m_sim.ReceivedFrames();
        const SimBytes tune = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD};
        const SimBytes mode = {0xFE, 0xFE, 0x58, 0xE0, 0x06, 0x03};
        const SimBytes step = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x01, 0x05, 0x07, 0x00, 0xFD};
        auto last = [&](const SimBytes& head) {
            for (std::size_t i = frames.size(); i-- > before;)
                if (frames[i].bytes.size() >= head.size() && std::equal(head.begin(), head.end(), frames[i].bytes.begin()))
                    return static_cast<long>(i);
            return -1L;
        };
        EXPECT_LT(last(tune), last(mode));
        EXPECT_LT(last(tune), last(step));
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "7.050.100"; }));
        EXPECT_EQ(CallRemote("Command", {"0", "0"}).out, "(7050100,)");
        std::cout << (GetParam() ? "echo" : "no echo") << ": the commands of the silence at the radio " << tookMs
                  << " ms after it answered again\n";
    });
}

INSTANTIATE_TEST_SUITE_P(Bus, SilenceOnSimTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Echo" : "NoEcho"; });

// "Setup"/"Latency" of 800 ms and a silent radio: the remote codes that wait
// for the radio are answered in time, not after ten reply waits each, made
// one after the other as each answer comes. The first is still under way
// when the others come: they are accepted, wait their turn and reach the
// radio once it answers again.
TEST_F(UnansweredFramesOnSimTest, RemoteCallsOnASilentRadioReplyInTime)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 800);
    RunWindow([&](CTalvoroDlg&) {
        SimFaults silent;
        silent.silent = true;
        m_sim.SetFaults(silent);
        const std::pair<int, int> calls[] = {{9, 0}, {10, 0}, {11, 0}, {7, 1}, {7, 0}, {1, 7'050'000}, {3, 4}};
        QDBusConnection client =
            QDBusConnection::connectToBus(QString::fromStdString(test::PrivateBus::Address()), "client");
        std::vector<long long> took;
        std::vector<int> replies;
        // Each call made once the one before is answered, from inside the
        // waits of the call under way; then the radio answers again.
        std::function<void(std::size_t)> make = [&](std::size_t i) {
            if (i == std::size(calls)) {
                m_sim.SetFaults({});
                return;
            }
            const auto start = Clock::now();
            auto* answer = new QDBusPendingCallWatcher(test::StartCommand(client, calls[i].first, calls[i].second));
            QObject::connect(answer, &QDBusPendingCallWatcher::finished, [&, i, start](QDBusPendingCallWatcher* w) {
                took.push_back(MsSince(start));
                replies.push_back(test::CommandReply(*w));
                w->deleteLater();
                make(i + 1);
            });
        };
        make(0);
        ASSERT_TRUE(test::PumpUntil([&] { return took.size() == std::size(calls); }, std::chrono::seconds(300)));
        // Each is accepted: it runs in its turn.
        for (std::size_t i = 0; i < took.size(); ++i) {
            std::cout << "code " << calls[i].first << " replied " << replies[i] << " in " << took[i] << " ms\n";
            EXPECT_EQ(replies[i], 0) << calls[i].first;
        }
        // Two seconds and a loaded machine's delays.
        EXPECT_LT(*std::max_element(took.begin(), took.end()), 4000);
        // Once the radio answers again, the calls accepted reach it, in order:
        // VFO B takes A's frequency, then 7.050.000 in CW, split off.
        EXPECT_TRUE(test::PumpUntil([&] {
            const SimRadioState r = m_sim.Radio().State();
            return r.vfo == 1 && r.vfoB.frequency == 7'050'000 && r.vfoB.mode == 0x03 && !r.split;
        }, std::chrono::seconds(300)));
        QDBusConnection::disconnectFromBus("client");
    });
}

// At 4800 baud, "Setup"/"Latency" of 20 ms and a radio that answers 200 ms
// after each request: remote tunes made among VFO, A=B and split calls
// reach the radio in order, each behind the frames queued before it, and no
// waited command runs out of time while the radio answers.
TEST_F(UnansweredFramesOnSimTest, ARadioSlowerThanTheLatencyStarvesNoCommand)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 20);
    m_app.m_ini.WriteInt("Setup", "Baud", 4800);
    m_sim.SetBaud(4800);
    m_sim.SetTurnaround(200);
    RunWindow([&](CTalvoroDlg&) {
        const std::pair<int, int> calls[] = {{1, 7'050'000}, {10, 0}, {11, 0}, {1, 7'060'000}, {7, 1},
                                             {9, 0},         {1, 7'070'000}, {7, 0}, {1, 7'080'000}};
        std::vector<std::pair<int, Clock::time_point>> tunes;
        for (const auto& [code, value] : calls) {
            const auto start = Clock::now();
            EXPECT_EQ(CallRemote("Command", {QString::number(code), QString::number(value)}).exitCode, 0) << code;
            if (code == 1)
                tunes.emplace_back(value, start);
            while (MsSince(start) < 1500)
                QTest::qWait(50);
        }
        ASSERT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7'080'000u; }));
        const auto frames = m_sim.ReceivedFrames();
        long previous = -1;
        for (const auto& [hz, called] : tunes) {
            SimBytes tune = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0, 0, 0, 0, 0, 0xFD};
            FrequencyToBcd(hz, 0, 99'999'999, tune.data() + 5);
            const auto at = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.bytes == tune; });
            ASSERT_NE(at, frames.end()) << hz;
            const auto ahead = std::count_if(frames.begin(), at, [&](const auto& f) { return f.time > called; });
            EXPECT_GT(at - frames.begin(), previous) << hz << " out of order";
            previous = at - frames.begin();
            std::cout << hz << " Hz at the radio "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(at->time - called).count()
                      << " ms after its call, behind " << ahead << " frames\n";
        }
        const std::string log = Log();
        const auto timeout = log.find("Timeout invio comando");
        EXPECT_EQ(timeout, std::string::npos) << log.substr(timeout == std::string::npos ? 0 : (timeout > 1500 ? timeout - 1500 : 0), 1700);
    });
}

} // namespace
} // namespace talvoro
