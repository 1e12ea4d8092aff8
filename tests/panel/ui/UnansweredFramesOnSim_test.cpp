// The real main window on radios that ignore a frame or answer late, served on
// a raw pseudo-terminal: the link goes on, polling reaches the radio and other
// programs' commands go out.
#include "panel/ui/TalvoroDlg.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"

#include "MainWindowRun.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "panel/ui/CustomKey.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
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
        // A poll after the bare frame: the link did not stop on it.
        const auto pollAfterBare = [&] {
            bool bare = false;
            for (const auto& f : m_sim.ReceivedFrames()) {
                bare = bare || f.bytes.size() == 5;
                if (bare && f.bytes.size() > 5)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(test::PumpUntil(pollAfterBare));
        const long long polled = MsSince(pressed);
        EXPECT_NE(Log().find("No answer after 4 sendings: frame given up\r\n"), std::string::npos);
        const long long tuned = RemoteTune(7'050'000);
        std::cout << "polling again " << polled << " ms after the key; remote tune out in " << tuned << " ms\n";
    });
}

// "Setup"/"Latency" fixes a reply wait of 20 ms; the radio answers 60 ms after
// each request.
TEST_F(UnansweredFramesOnSimTest, ARadioSlowerThanTheWaitIsPolledWithEachReadSentAtMostTwiceOnAverage)
{
    m_app.m_ini.WriteInt("Setup", "Latency", 20);
    m_sim.SetTurnaround(60);
    RunWindow([&](CTalvoroDlg&) {
        const std::size_t from = Log().size();
        QTest::qWait(5000);
        int sendings = 0, answered = 0;
        std::istringstream lines(Log().substr(from));
        for (std::string line; std::getline(lines, line);) {
            sendings += line.rfind("TX:", 0) == 0;
            // The window's own lines: the frames it took as answers and data.
            answered += line.rfind("RX:", 0) == 0 && line.find("flagFB") == std::string::npos;
        }
        EXPECT_GE(answered, 5);
        EXPECT_LE(sendings, 2 * answered);
        const long long tuned = RemoteTune(7'050'000);
        std::cout << sendings << " sendings, " << answered << " frames taken in 5 s; remote tune out in " << tuned
                  << " ms\n";
    });
}

} // namespace
} // namespace talvoro
