// The PTT window driven through the real main window: keying by the simulated
// radio's driver library, by a line of the CI-V port served on a
// pseudo-terminal, by a PTT port of its own, a serial error while keyed and
// the PTT Setup button.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "link/ui/PTTSet.h"
#include "link/CivFrame.h"
#include "link/ui/TxRx.h"
#include "panel/UtilityModel.h"
#include "panel/ui/TalvoroSetup.h"
#include "panel/ui/Utility.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

namespace talvoro {
namespace {

namespace fs = std::filesystem;
using Keyed = CTransmitSwitch::Keyed;

// How many descriptors of this process are open on the device.
int OpenCount(const std::string& device)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) == device)
            ++count;
    }
    return count;
}

class PttOnSimTest : public test::MainWindowTest {
protected:
    void TearDown() override
    {
        m_ptt.Stop();
        MainWindowTest::TearDown();
    }

    // The link on COM7 as UseSimPty sets it; COM9 is a second pseudo-terminal
    // nobody answers on.
    void UseSerial(int portMode)
    {
        UseSimPty();
        ASSERT_FALSE(HasFatalFailure());
        std::string error;
        ASSERT_TRUE(m_ptt.Start(&error)) << error;
        m_app.m_profile.WriteProfileString("Ports", "COM9", m_ptt.SlavePath());
        m_app.m_ini.WriteInt("Setup", "PortaModo", portMode);
    }

    static CTransmitSwitch& Switch() { return pTxRx->Switch(); }
    static bool TxShown() { return pTxRx->IsTxButtonDown(); }
    static void ClickTx() { pTxRx->TxButton()->click(); }

    int PortFailures(int port) const
    {
        const std::string text = "The serial port COM:" + std::to_string(port) + " does not work.";
        int count = 0;
        for (const auto& shown : m_prompter.shown)
            count += shown.text == text;
        return count;
    }

    SimPtyServer m_ptt;
};

// Watches the driver library's switches while it lives: was the link ever
// stopped while the transmitter was keyed?
class KeyedStopWatch {
public:
    explicit KeyedStopWatch(int (*query)(const char*))
        : m_thread([this, query] {
              while (m_watching) {
                  if (query("ptt") == 1 && query("started") == 0)
                      m_stoppedWhileKeyed = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~KeyedStopWatch() { Stop(); }
    // Ends the watch; true when the link was stopped while keyed.
    bool Stop()
    {
        m_watching = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_stoppedWhileKeyed;
    }

private:
    std::atomic<bool> m_watching{true};
    std::atomic<bool> m_stoppedWhileKeyed{false};
    std::thread m_thread;
};

TEST_F(PttOnSimTest, TheDriverKeysFromTheTxButtonAndExitReleasesBeforeTheLinkGoes)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    // The S-meter is read, and every reading is one of receive.
    m_app.m_ini.WriteInt("CurrentSet", "SMeterON", 1);
    m_app.m_ini.WriteInt("S-Meter", "Inferiore", 0);
    KeyedStopWatch watch(m_query);
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        // The driver keys the transmitter: the placement shows the window.
        ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));

        ClickTx();
        EXPECT_EQ(m_query("ptt"), 1);
        EXPECT_TRUE(TxShown());
        EXPECT_TRUE(pTxRx->m_bTx);
        EXPECT_EQ(Switch().GetKeyed(), Keyed::Driver);
        // A receive reading of the S-meter while keyed leaves the key standing.
        dlg.m_state.m_nSMeter = -1;
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.m_nSMeter >= 0; }));
        EXPECT_TRUE(TxShown());
        EXPECT_TRUE(pTxRx->m_bTx);

        ClickTx();
        EXPECT_EQ(m_query("ptt"), 0);
        EXPECT_FALSE(TxShown());
        EXPECT_FALSE(pTxRx->m_bTx);

        // Keyed again, then Exit.
        ClickTx();
        ASSERT_EQ(m_query("ptt"), 1);
        static_cast<QPushButton*>(dlg.Control(IDC_EXIT))->click();
    });
    const bool stoppedWhileKeyed = watch.Stop();
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    // The release reached the library before the link stopped it.
    EXPECT_EQ(m_query("ptt"), 0);
    EXPECT_EQ(m_query("started"), 0);
    EXPECT_FALSE(stoppedWhileKeyed);
    EXPECT_TRUE(m_prompter.shown.empty());
}

// The terminal closed, Ctrl+C, Ctrl+\ or a kill while keyed: the program ends
// as its Exit button ends it, the transmitter released before the link goes.
TEST_F(PttOnSimTest, AnEndingSignalWhileKeyedReleasesBeforeTheLinkGoes)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        KeyedStopWatch watch(m_query);
        CTalvoroDlg dlg(m_app);
        const bool ran = test::RunMainWindow(m_app, dlg, [&] {
            ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));
            ClickTx();
            ASSERT_EQ(m_query("ptt"), 1);
            kill(getpid(), signal);
            test::PumpUntil([&] { return !dlg.isVisible(); });
        });
        const bool stoppedWhileKeyed = watch.Stop();
        EXPECT_TRUE(ran);
        EXPECT_EQ(dlg.result(), IDCANCEL);
        EXPECT_EQ(m_query("ptt"), 0);
        EXPECT_EQ(m_query("started"), 0);
        EXPECT_FALSE(stoppedWhileKeyed);
        EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "Child", -1), 10) << "the settings are saved";
        m_app.m_ini.DeleteKey("CurrentSet", "Child");
    }
}

TEST_F(PttOnSimTest, WithThePttWindowSwitchedOffActivationLeavesItHidden)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("Setup", "PTT", 0);
    RunWindow([&](CTalvoroDlg& dlg) {
        QWidget other;
        const auto reactivate = [&] {
            other.show();
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(&dlg);
            QCoreApplication::processEvents();
        };
        reactivate();
        EXPECT_FALSE(pTxRx->isVisible());
        // Hidden, it still keys through the driver.
        pTxRx->SetPtt(true);
        EXPECT_EQ(m_query("ptt"), 1);
        pTxRx->SetPtt(false);
        EXPECT_EQ(m_query("ptt"), 0);
        // The same activation with the switch on shows it.
        dlg.m_state.m_bShowPtt = 1;
        reactivate();
        EXPECT_TRUE(pTxRx->isVisible());
    });
}

TEST_F(PttOnSimTest, APttPortEqualToTheCivPortKeysTheLinksOwnPort)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        UseSerial(mode);
        ASSERT_FALSE(HasFatalFailure());
        m_app.m_ini.WriteInt("Setup", "PTTPorta", 7);
        RunWindow([&](CTalvoroDlg& dlg) {
            // The radio keeps its state from one run to the next.
            const int frequency = static_cast<int>(m_sim.Radio().State().vfoA.frequency);
            ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == frequency; }));
            EXPECT_TRUE(pTxRx->isVisible());
            const std::string device = m_sim.SlavePath();
            ASSERT_EQ(OpenCount(device), 1);

            ClickTx();
            EXPECT_EQ(Switch().GetKeyed(), Keyed::Link);
            EXPECT_TRUE(TxShown());
            EXPECT_FALSE(Switch().HoldsOwnPort());
            EXPECT_EQ(OpenCount(device), 1);   // no second open
            // The link goes on through the port that keys.
            const int moved = frequency + 1000;
            dlg.m_state.ShowFrequency(moved);
            dlg.accept();
            EXPECT_TRUE(
                test::PumpUntil([&] { return static_cast<int>(m_sim.Radio().State().vfoA.frequency) == moved; }));

            ClickTx();
            EXPECT_EQ(Switch().GetKeyed(), Keyed::None);
            EXPECT_FALSE(TxShown());
            EXPECT_EQ(OpenCount(device), 1);
        });
        EXPECT_TRUE(m_prompter.shown.empty());
        m_ptt.Stop();
        m_sim.Stop();
    }
}

TEST_F(PttOnSimTest, AnOwnPttPortIsHeldOnlyWhileKeyedAndAnUnmappedOneIsReported)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        m_prompter.shown.clear();
        UseSerial(mode);
        ASSERT_FALSE(HasFatalFailure());
        m_app.m_ini.WriteInt("Setup", "PTTPorta", 9);
        RunWindow([&](CTalvoroDlg&) {
            const std::string device = m_ptt.SlavePath();
            ClickTx();
            EXPECT_EQ(Switch().GetKeyed(), Keyed::Own);
            EXPECT_TRUE(Switch().HoldsOwnPort());
            EXPECT_TRUE(TxShown());
            EXPECT_EQ(OpenCount(device), 1);

            ClickTx();
            EXPECT_FALSE(Switch().HoldsOwnPort());
            EXPECT_FALSE(TxShown());
            EXPECT_EQ(OpenCount(device), 0);

            // COM9 maps to nothing now.
            m_app.m_profile.DeleteValue("Ports", "COM9");
            ClickTx();
            EXPECT_EQ(PortFailures(9), 1);
            EXPECT_FALSE(TxShown());
            EXPECT_FALSE(pTxRx->m_bTx);
            EXPECT_EQ(Switch().GetKeyed(), Keyed::None);
            EXPECT_FALSE(Switch().HoldsOwnPort());
        });
        EXPECT_EQ(m_prompter.shown.size(), 1u);
        m_ptt.Stop();
        m_sim.Stop();
    }
}

TEST_F(PttOnSimTest, ALostCivPortReleasesTheTransmitterKeyedThroughIt)
{
    UseSerial(0);
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 7);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_state.GetFrequency() == 14250000; }));
        ClickTx();
        ASSERT_EQ(Switch().GetKeyed(), Keyed::Link);

        // The radio's side of the pseudo-terminal goes: the reader reports the
        // hang-up and the main window hands it to the PTT window.
        m_sim.Stop();
        EXPECT_TRUE(test::PumpUntil([] { return Switch().GetKeyed() == Keyed::None; }));
        EXPECT_FALSE(TxShown());
        EXPECT_FALSE(pTxRx->m_bTx);
        EXPECT_EQ(PortFailures(7), 1);
    });
}

TEST_F(PttOnSimTest, ThePttSetupButtonGivesTheNextKeyingTheNewPort)
{
    UseSerial(0);
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 7);
    RunWindow([&](CTalvoroDlg& dlg) {
        ClickTx();
        ASSERT_EQ(Switch().GetKeyed(), Keyed::Link);
        ClickTx();

        bool portEnabled = false;
        int com9Line = -1;
        test::OnModal<CPTTSet>([&](CPTTSet* set) {
            portEnabled = set->PortCombo()->isEnabled();
            // COM9's line shows its device.
            com9Line = set->PortCombo()->findText(QString::fromStdString("COM9 - " + m_ptt.SlavePath() + " "));
            set->PortCombo()->setCurrentIndex(com9Line);
            set->PinCombo()->setCurrentIndex(1);   // DTR
            FindControl<QPushButton>(set, IDOK)->click();
        });
        FindControl<QPushButton>(pTxRx, CTxRx::IDC_SETUP)->click();
        EXPECT_TRUE(portEnabled);
        EXPECT_EQ(com9Line, 9);
        EXPECT_EQ(m_app.m_ini.GetInt("Setup", "PTTPorta", 0), 9);
        EXPECT_EQ(dlg.m_state.m_nPttPort, 9);
        EXPECT_EQ(dlg.m_state.m_nPttPin, 1);

        ClickTx();
        EXPECT_EQ(Switch().GetKeyed(), Keyed::Own);
        EXPECT_EQ(OpenCount(m_ptt.SlavePath()), 1);
        ClickTx();
        EXPECT_EQ(OpenCount(m_ptt.SlavePath()), 0);
    });
    EXPECT_TRUE(m_prompter.shown.empty());
}

// A message box opened while Tune waits with the transmitter keyed closes when
// answered, and Tune then ends as usual, releasing the transmitter.
TEST_F(PttOnSimTest, AMessageBoxAnsweredDuringTuneClosesAndTuneStillReleases)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("TxRx", "TuneSec", 2);
    m_app.SetPrompter(nullptr); // the real message boxes
    RunWindow([&](CTalvoroDlg&) {
        ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));
        bool boxEnded = false, stuck = false, keyedMeanwhile = false;
        test::OnModal<QMessageBox>([&](QMessageBox* box) {
            keyedMeanwhile = m_query("ptt") == 1;
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(3000, box, [&stuck, box] { // a box that cannot close
                stuck = box->isVisible();
                box->hide();
            });
        });
        QTimer::singleShot(300, pUtility, [&] {
            pUtility->findChild<QPushButton*>(QString("id%1").arg(IDC_UTILITY_RESET_POSITION))->click();
            boxEnded = true;
        });
        pTxRx->TuneButton()->click(); // runs the tune, the box opens inside it
        EXPECT_TRUE(test::PumpUntil([&] { return boxEnded; }));
        EXPECT_TRUE(keyedMeanwhile);
        EXPECT_FALSE(stuck) << "the message box did not close";
        EXPECT_TRUE(test::PumpUntil([&] { return m_query("ptt") == 0; }));
    });
    m_app.SetPrompter(&m_prompter);
}

// A window closed while Tune waits keyed (the PTT window's own close box, or a
// box answered by its close box) ends the waits: Tune releases the transmitter
// and puts the mode back long before its 60 s.
TEST_F(PttOnSimTest, AWindowClosedDuringTuneEndsItReleasedWithTheModeBack)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("TxRx", "TuneSec", 60);
    m_app.SetPrompter(nullptr); // the real message boxes
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"the PTT window's close box", [] { pTxRx->windowHandle()->close(); }},
        {"a message box's close box", [] {
             test::OnModal<QMessageBox>([](QMessageBox* box) { box->windowHandle()->close(); });
             pUtility->findChild<QPushButton*>(QString("id%1").arg(IDC_UTILITY_RESET_POSITION))->click();
         }},
    };
    using Clock = std::chrono::steady_clock;
    for (const auto& [what, close] : closes) {
        SCOPED_TRACE(what);
        RunWindow([&](CTalvoroDlg& dlg) {
            ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));
            ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
            const auto mode = dlg.m_state.m_nMode;
            std::optional<Clock::time_point> closedAt;
            QTimer closeWhenKeyed;
            QObject::connect(&closeWhenKeyed, &QTimer::timeout, [&] {
                if (m_query("ptt") == 1) {
                    closeWhenKeyed.stop();
                    closedAt = Clock::now();
                    close();
                }
            });
            closeWhenKeyed.start(10);
            pTxRx->TuneButton()->click(); // the tune runs on its timers
            ASSERT_TRUE(test::PumpUntil([&] { return closedAt.has_value() && !pTxRx->TuneButton()->isChecked(); }));
            EXPECT_LT(Clock::now() - *closedAt, std::chrono::seconds(30)) << "Tune ran on to its end";
            EXPECT_EQ(m_query("ptt"), 0);
            EXPECT_FALSE(pTxRx->TuneButton()->isChecked());
            EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_state.m_nMode == mode; })) << "the mode is back";
        });
    }
    EXPECT_EQ(m_app.m_profile.GetProfileInt("CurrentSet", "ResetPosition", 0), 0) << "the box answered No";
    m_app.SetPrompter(&m_prompter);
}

// The configuration run during a tune ends the tune before the link stops:
// while the dialog shows, the radio is released and back in its mode.
TEST_F(PttOnSimTest, TheConfigurationRunEndsATuneWithTheModeBackBeforeTheLinkStops)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("TxRx", "TuneSec", 60);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        const int mode = m_query("mode");
        ASSERT_NE(mode, kCivModeAm);
        pTxRx->TuneButton()->click();
        ASSERT_TRUE(test::PumpUntil([&] { return m_query("ptt") == 1 && m_query("mode") == kCivModeAm; }));
        int started = -1, ptt = -1, modeMeanwhile = -1;
        test::OnModal<CTalvoroSetup>([&](CTalvoroSetup* setup) {
            started = m_query("started");
            ptt = m_query("ptt");
            modeMeanwhile = m_query("mode");
            setup->reject();
        });
        pUtility->findChild<QPushButton*>(QString("id%1").arg(IDC_UTILITY_CONFIGURATION))->click();
        EXPECT_EQ(started, 0) << "the link is stopped while the dialog shows";
        EXPECT_EQ(ptt, 0);
        EXPECT_EQ(modeMeanwhile, mode) << "the mode is back";
        EXPECT_FALSE(pTxRx->TuneButton()->isChecked());
        EXPECT_EQ(m_query("mode"), mode);
    });
}

// A closing signal during a tune, with a dialog open and the radio still busy
// with an earlier frame: the transmitter is released at once, and the mode put
// back reaches the radio before the link stops.
TEST_F(PttOnSimTest, AnEndingSignalDuringATuneWithADialogOpenPutsTheModeBackBeforeTheLinkGoes)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("TxRx", "TuneSec", 60);
    m_app.m_ini.WriteInt("Setup", "Latency", 100);   // a reply wait of 100 ms
    const auto control = reinterpret_cast<int (*)(const char*, int)>(m_library.Symbol("SimDriverControl"));
    ASSERT_NE(control, nullptr);
    int mode = -1;
    bool releasedAtOnce = false;
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pTxRx->isVisible(); }));
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        mode = m_query("mode");
        pTxRx->TuneButton()->click();
        ASSERT_TRUE(test::PumpUntil([&] { return m_query("ptt") == 1 && m_query("mode") == kCivModeAm; }));
        test::OnModal<CPTTSet>([&](CPTTSet*) {
            // The radio holds its answers: the engine is sending a poll's
            // frame again and again when the signal comes.
            control("hold", 1);
            const int received = m_query("received");
            ASSERT_TRUE(test::PumpUntil([&] { return m_query("received") >= received + 2; }));
            QTimer::singleShot(200, [control] { control("hold", 0); });
            kill(getpid(), SIGTERM);
            releasedAtOnce = test::PumpUntil([&] { return m_query("ptt") == 0; }) && m_query("hold") != 0;
        });
        FindControl<QPushButton>(pTxRx, CTxRx::IDC_SETUP)->click();
        test::PumpUntil([&] { return !dlg.isVisible(); });
    });
    control("hold", 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_TRUE(releasedAtOnce);
    EXPECT_EQ(m_query("ptt"), 0);
    EXPECT_EQ(m_query("started"), 0);
    EXPECT_EQ(m_query("mode"), mode) << "the mode is back";
}

} // namespace
} // namespace talvoro
