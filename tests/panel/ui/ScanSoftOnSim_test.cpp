// The software scanner in the real main window on the simulated radio served
// on a raw pseudo-terminal, its squelch opening on a script, with scripted
// sound devices: the openings are logged and recorded, and the scan log plays
// a row's stretch of the recording.
#include "panel/ui/TalvoroDlg.h"

#include "audio/FakeAudioSystem.h"
#include "audio/WaveFile.h"
#include "audio/ui/AudioRecorder.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "scanning/ui/DlgLogSQL.h"
#include "scanning/ui/ScanSoft.h"

#include "MainWindowRun.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

constexpr int kSoftScannerTab = 3;
constexpr int kReplyWaitMs = 100;

class ScanSoftOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetAudioSystem(&m_audio);
        UseSimPty();
        m_app.m_ini.WriteInt("AudioRecorder", "Abilitato", 1);
        // A fixed reply wait instead of the measured one: the least pause a
        // scan takes is this plus the squelch time (50 ms), whatever the load.
        m_app.m_ini.WriteInt("Setup", "Latency", kReplyWaitMs);
    }
    void TearDown() override
    {
        SetAudioSystem(nullptr);
        MainWindowTest::TearDown();
    }

    template <class W>
    static W* Get(int id)
    {
        return qobject_cast<W*>(pScanSoft->Control(id));
    }

    // The page shown, set to scan 14.250 to 14.260 MHz in 5 kHz steps with
    // Log ticked, the squelch opening on 14.255 MHz.
    void ShowScanOfOneOpening(CTalvoroDlg& dlg)
    {
        m_sim.Radio().SetSquelchScript({{14'255'000}});
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        ASSERT_TRUE(test::PumpUntil([] { return pScanSoft->isVisible(); }));
        Get<CNumEdit>(IDC_SOFT_START)->SetValue(14'250'000);
        Get<CNumEdit>(IDC_SOFT_END)->SetValue(14'260'000);
        Get<QComboBox>(IDC_SOFT_STEP)->setCurrentIndex(3); // 5 KHz
        Get<CNumEdit>(IDC_SOFT_PAUSE)->SetValue(300);
        Get<CNumEdit>(IDC_SOFT_PAUSE1)->SetValue(200);
        Get<CButtonST>(IDC_SOFT_LOG)->setChecked(false);
        Get<CButtonST>(IDC_SOFT_LOG)->click(); // ticked: its handler enables Record
    }

    int LogLines() const
    {
        const std::string log = m_folder.read("LogSQL.Dat");
        return int(std::count(log.begin(), log.end(), '\n'));
    }

    FakeAudioSystem m_audio;
};

TEST_F(ScanSoftOnSimTest, OpeningsAreLoggedRecordedAndPlayedFromTheLog)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->Engine().IsInitialized(); }));
        ShowScanOfOneOpening(dlg);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Get<CButtonST>(IDC_SOFT_RECORD)->isEnabled());
        Get<CButtonST>(IDC_SOFT_RECORD)->setChecked(true);

        // While the scan runs (inside the click), the sound device captures
        // and a second press stops it after two logged openings.
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            m_audio.Input()->Capture(std::vector<std::uint8_t>(2000, 0x42));
            m_audio.DeliverPending();
            if (LogLines() >= 2 && pScanSoft->IsScanning())
                Get<QPushButton>(IDC_SOFT_SCANNING)->click();
        });
        feed.start(20);
        Get<QPushButton>(IDC_SOFT_SCANNING)->click();
        feed.stop();
        EXPECT_FALSE(pScanSoft->IsScanning());
        EXPECT_TRUE(dlg.m_state.m_bExitEnabled);
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;

        const std::string log = m_folder.read("LogSQL.Dat");
        ASSERT_GE(LogLines(), 2) << log;
        EXPECT_NE(log.find(" ~  14255000 ~ S "), std::string::npos) << log;
        EXPECT_EQ(log.find("14250000"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(m_folder.file("LogScan.Wav")));

        // The scan log lists the openings and plays the first one's stretch.
        bool played = false;
        test::OnModal<CDlgLogSQL>([&](CDlgLogSQL* log) {
            EXPECT_GE(log->Grid()->GetRowCount(), 3);
            EXPECT_EQ(log->Grid()->GetItemText(1, kLogValue), "14.255.000");
            ASSERT_TRUE(log->PlayButton()->isEnabled());
            log->PlayButton()->click();
            EXPECT_EQ(log->PlayButton()->text(), "Stop");
            ASSERT_TRUE(pAudioRecorder->IsPlayDown());
            m_audio.Output()->PlayAll();
            played = test::PumpUntil([&] {
                m_audio.DeliverPending();
                return log->PlayButton()->text() == "Play";
            });
            log->reject();
        });
        Get<QPushButton>(IDC_SOFT_VIEW_LOG)->click();
        EXPECT_TRUE(played);
        EXPECT_FALSE(m_audio.played.empty());
    });
}

// A log whose last line has no line end (another editor's), resumed with Log
// ticked: the first new line stands on its own, the old one kept whole.
TEST_F(ScanSoftOnSimTest, AResumedLogNeverJoinsItsFirstNewLineToAnUnendedLastOne)
{
    const std::string old = "10 ~ 12 ~ 2026 ~ 10:59:50 ~  14255000 ~ S 5 ~ -1 ~ 0 ~ \n"
                            "10 ~ 12 ~ 2026 ~ 10:59:51 ~  14255000 ~ S 7 ~ -1 ~ 0 ~ ";
    m_folder.write("LogSQL.Dat", old);
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ShowScanOfOneOpening(dlg);
        ASSERT_FALSE(HasFatalFailure());
        Get<CButtonST>(IDC_SOFT_RECORD)->setChecked(false);

        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (LogLines() >= 3 && pScanSoft->IsScanning())
                Get<QPushButton>(IDC_SOFT_SCANNING)->click();
        });
        stop.start(20);
        Get<QPushButton>(IDC_SOFT_RESUME)->click();
        stop.stop();
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;

        const std::string log = m_folder.read("LogSQL.Dat");
        EXPECT_EQ(log.substr(0, old.size() + 1), old + "\n") << log;
        EXPECT_EQ(int(ParseScanLog(log).size()), LogLines()) << log;
        EXPECT_EQ(log.back(), '\n') << log;
    });
}

// Record follows Log: switching to another tab and back leaves it off while
// Log is unticked.
TEST_F(ScanSoftOnSimTest, ShowingThePageAgainKeepsRecordToLog)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        ASSERT_TRUE(test::PumpUntil([] { return pScanSoft->isVisible(); }));
        auto* log = Get<CButtonST>(IDC_SOFT_LOG);
        auto* record = Get<CButtonST>(IDC_SOFT_RECORD);
        for (const bool ticked : {false, true}) {
            if (log->isChecked() != ticked)
                log->click();
            ASSERT_EQ(record->isEnabled(), ticked);
            dlg.m_tabCtrl->ActivatePage(0);
            ASSERT_TRUE(test::PumpUntil([] { return !pScanSoft->isVisible(); }));
            dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
            ASSERT_TRUE(test::PumpUntil([] { return pScanSoft->isVisible(); }));
            EXPECT_EQ(record->isEnabled(), ticked) << "Log " << ticked;
        }
    });
}

// A row whose stretch cannot be played: a negative offset keeps Play off; an
// offset beyond the recording is refused by the player, which is said, and
// Play is Play again.
TEST_F(ScanSoftOnSimTest, PlayOfAStretchThatCannotBePlayed)
{
    WaveFileWriter wave;
    ASSERT_EQ(wave.Create(m_folder.file("LogScan.Wav"), MakeFormatRecord(WaveFormat{})), 0);
    ASSERT_TRUE(wave.Write(std::vector<std::uint8_t>(2000, 0x80).data(), 2000));
    ASSERT_TRUE(wave.Close());
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->Engine().IsInitialized(); }));
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        ASSERT_TRUE(test::PumpUntil([] { return pScanSoft->isVisible(); }));
        for (const char* offset : {"-2", "100000"}) {
            m_folder.write("LogSQL.Dat",
                           std::string("10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ ") + offset + " ~ 700 ~ \n");
            m_prompter.shown.clear();
            bool checked = false;
            test::OnModal<CDlgLogSQL>([&](CDlgLogSQL* log) {
                if (std::string(offset) == "-2") {
                    EXPECT_FALSE(log->PlayButton()->isEnabled());
                } else {
                    EXPECT_TRUE(log->PlayButton()->isEnabled());
                    log->PlayButton()->click();
                    EXPECT_EQ(log->PlayButton()->text(), "Play");
                    EXPECT_FALSE(pAudioRecorder->IsPlayDown());
                    EXPECT_EQ(m_prompter.shown.size(), 1u);
                    EXPECT_EQ(m_prompter.shown.empty() ? "" : m_prompter.shown[0].text, "Error 8 from audio device");
                }
                checked = true;
                log->reject(); // also after a failed check: a modal left open would hang the run
            });
            Get<QPushButton>(IDC_SOFT_VIEW_LOG)->click();
            EXPECT_TRUE(checked) << offset;
        }
    });
}

} // namespace
} // namespace talvoro
