// The audio recorder and the voice keyer in the real main window on the
// simulated radio's driver library, with scripted sound devices: a recording
// made and played back, a phrase recorded and transmitted with the
// transmitter keyed and released.
#include "panel/ui/TalvoroDlg.h"

#include "audio/FakeAudioSystem.h"
#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AudioSet.h"
#include "audio/ui/AutoCQ.h"
#include "controls/ui/ButtonST.h"
#include "panel/RemoteCode.h"

#include "MainWindowRun.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class AudioOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetAudioSystem(&m_audio);
    }
    void TearDown() override
    {
        SetAudioSystem(nullptr);
        MainWindowTest::TearDown();
    }

    // Runs the devices' events until pred holds.
    bool DeliverUntil(const std::function<bool()>& pred)
    {
        return test::PumpUntil([&] {
            m_audio.DeliverPending();
            return pred();
        });
    }

    static void Click(int id)
    {
        QWidget* w = pAudioRecorder->Control(id);
        if (!w)
            w = pAutoCQ->Control(id);
        ASSERT_NE(w, nullptr) << id;
        static_cast<QAbstractButton*>(w)->click();
    }

    // The recorder on, the transmitter keyed by the driver.
    void UseRecorderAndDriverPtt()
    {
        UseDriver();
        m_app.m_ini.WriteInt("AudioRecorder", "Abilitato", 1);
        m_app.m_ini.WriteInt("Setup", "PTTPorta", 1);
    }

    // Phrase 1 recorded through the recorder.
    void RecordPhraseOne(std::size_t bytes)
    {
        ASSERT_EQ(pAudioRecorder->StartStopRecording(1, "Frase1.wav", "", 0, 0), 0);
        m_audio.Input()->Capture(std::vector<std::uint8_t>(bytes, 0x19));
        pAudioRecorder->StartStopRecording(0, "AUTO", "", 0, 0);
        ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->Engine().IsDeviceOpen(); }));
    }

    std::vector<std::string> WaveFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.root()))
            if (entry.path().extension() == ".WAV" || entry.path().extension() == ".wav")
                names.push_back(entry.path().filename().string());
        return names;
    }

    FakeAudioSystem m_audio;
};

TEST_F(AudioOnSimTest, RecordPlayBackThenRecordAPhraseAndTransmitIt)
{
    UseRecorderAndDriverPtt();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::uint8_t> sound(20000, 0x5A);
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        ASSERT_TRUE(pAudioRecorder->Engine().IsInitialized());

        // Record with the automatic name, then play it back.
        Click(IDC_RECORDER_RECORD);
        ASSERT_TRUE(pAudioRecorder->IsRecordDown());
        m_audio.Input()->Capture(sound);
        Click(IDC_RECORDER_RECORD);
        ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->Engine().IsDeviceOpen(); }));
        const std::vector<std::string> files = WaveFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].substr(0, 3), "QEL");
        Click(IDC_RECORDER_PLAY);
        ASSERT_TRUE(pAudioRecorder->IsPlayDown());
        m_audio.Output()->PlayAll();
        ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->IsPlayDown(); }));
        EXPECT_EQ(m_audio.played, sound);

        // A keyer phrase: recorded, then transmitted.
        m_prompter.answers = {IDYES};
        Click(IDC_AUTOCQ_RECORD1);
        ASSERT_TRUE(pAudioRecorder->IsRecordDown());
        m_audio.Input()->Capture(std::vector<std::uint8_t>(8000, 0x21));
        Click(IDC_AUTOCQ_RECORD1);
        ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->Engine().IsDeviceOpen(); }));
        EXPECT_TRUE(fs::exists(m_folder.file("Frase1.wav")));

        m_audio.played.clear();
        Click(IDC_AUTOCQ_TRANSMIT1);
        EXPECT_EQ(m_query("ptt"), 1);
        ASSERT_TRUE(pAudioRecorder->IsPlayDown());
        m_audio.Output()->PlayAll();
        EXPECT_TRUE(DeliverUntil([&] { return m_query("ptt") == 0; }));
        EXPECT_EQ(m_audio.played, std::vector<std::uint8_t>(8000, 0x21));
        EXPECT_FALSE(pAutoCQ->Keyer()->m_bTransmitting);
        EXPECT_TRUE(pAutoCQ->Control(IDC_AUTOCQ_TRANSMIT1 + 1)->isEnabled());

        // The same through the remote commands: the phrase, then the Record button.
        dlg.Audio().TransmitPhrase(1);
        EXPECT_EQ(m_query("ptt"), 1);
        m_audio.Output()->PlayAll();
        EXPECT_TRUE(DeliverUntil([&] { return m_query("ptt") == 0; }));
        dlg.Audio().PressRecorderButton(AudioServices::RecorderButton::Record, true);
        EXPECT_TRUE(pAudioRecorder->IsRecordDown());
        dlg.Audio().PressRecorderButton(AudioServices::RecorderButton::Record, false);
        EXPECT_FALSE(pAudioRecorder->IsRecordDown());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_query("ptt"), 0);
}

// Another program transmits phrase 1, then records with code 16: the phrase
// stays as it was and the recording gets a new name, the file field showing
// "AUTO" until Record names it. A missing phrase 2 is not made by Record.
TEST_F(AudioOnSimTest, RemoteRecordingsNeverReplaceAPhraseThatPlayed)
{
    UseRecorderAndDriverPtt();
    ASSERT_FALSE(HasFatalFailure());
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        RecordPhraseOne(11070);
        ASSERT_FALSE(HasFatalFailure());
        const std::string phrase = m_folder.read("Frase1.wav");
        const auto* edit = static_cast<QLineEdit*>(pAudioRecorder->Control(IDC_RECORDER_FILE));

        for (int phraseNumber : {1, 2}) {
            SCOPED_TRACE(phraseNumber);
            EXPECT_EQ(dlg.OnRemoteCommand(kRcPhrase, phraseNumber), 0);
            EXPECT_EQ(pAudioRecorder->IsPlayDown(), phraseNumber == 1);
            if (pAudioRecorder->IsPlayDown())
                m_audio.Output()->PlayAll();
            ASSERT_TRUE(DeliverUntil([&] { return m_query("ptt") == 0 && !pAudioRecorder->IsPlayDown(); }));
            EXPECT_EQ(edit->text(), "AUTO");
            EXPECT_EQ(dlg.OnRemoteCommand(kRcRecord, 1), 0);
            ASSERT_TRUE(pAudioRecorder->IsRecordDown());
            m_audio.Input()->Capture(std::vector<std::uint8_t>(2492, 0x42));
            EXPECT_EQ(dlg.OnRemoteCommand(kRcRecord, 0), 0);
            ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->Engine().IsDeviceOpen(); }));
            EXPECT_TRUE(edit->text().startsWith("QEL")) << edit->text().toStdString();
            EXPECT_TRUE(m_folder.exists(edit->text().toStdString()));
            EXPECT_EQ(m_folder.read("Frase1.wav"), phrase);
            EXPECT_FALSE(m_folder.exists("Frase2.wav"));
            // The field back to "AUTO", as typed.
            pAudioRecorder->Model().OnFileKillFocus("");
            pAudioRecorder->Refresh();
        }
    });
    EXPECT_TRUE(ran);
}

// A program that records each contact with code 16 keeps every recording:
// each Record on an automatic name makes a new file, which the field shows so
// that Play plays the newest (three within one second too).
TEST_F(AudioOnSimTest, EveryRemoteRecordingHasItsOwnFile)
{
    UseRecorderAndDriverPtt();
    ASSERT_FALSE(HasFatalFailure());
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        // About a second of sound; an even length, so no pad byte follows it.
        constexpr std::size_t kSecond = 11000;
        for (const std::uint8_t seconds : {2, 3, 4}) {
            EXPECT_EQ(dlg.OnRemoteCommand(kRcRecord, 1), 0);
            ASSERT_TRUE(pAudioRecorder->IsRecordDown());
            ASSERT_EQ(m_audio.Input()->Capture(std::vector<std::uint8_t>(seconds * kSecond, seconds)),
                      seconds * kSecond);
            EXPECT_EQ(dlg.OnRemoteCommand(kRcRecord, 0), 0);
            ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->Engine().IsDeviceOpen(); }));
        }
        std::multiset<int> kept;
        for (const std::string& name : WaveFiles()) {
            const std::string bytes = m_folder.read(name);
            const std::uint8_t seconds = static_cast<std::uint8_t>(bytes.back());
            kept.insert(seconds);
            EXPECT_EQ(bytes.substr(bytes.size() - seconds * kSecond), std::string(seconds * kSecond, char(seconds)))
                << name;
        }
        EXPECT_EQ(kept, (std::multiset<int>{2, 3, 4}));

        Click(IDC_RECORDER_PLAY);
        ASSERT_TRUE(pAudioRecorder->IsPlayDown());
        m_audio.Output()->PlayAll();
        ASSERT_TRUE(DeliverUntil([] { return !pAudioRecorder->IsPlayDown(); }));
        EXPECT_EQ(m_audio.played, std::vector<std::uint8_t>(4 * kSecond, 4));
    });
    EXPECT_TRUE(ran);
}

// A phrase keyed while a modal box is open ends with its playback, the box
// still open.
TEST_F(AudioOnSimTest, APhraseIsReleasedAtItsEndWhileAModalBoxIsOpen)
{
    UseRecorderAndDriverPtt();
    ASSERT_FALSE(HasFatalFailure());
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        RecordPhraseOne(3000);
        ASSERT_FALSE(HasFatalFailure());

        Click(IDC_AUTOCQ_TRANSMIT1);
        ASSERT_EQ(m_query("ptt"), 1);
        bool releasedWhileOpen = false;
        {
            QDialog box(&dlg);
            test::When([&] { return box.isVisible(); }, [&] { m_audio.Output()->PlayAll(); });
            test::When(
                [&] {
                    m_audio.DeliverPending();
                    return box.isVisible() && m_query("ptt") == 0;
                },
                [&] {
                    releasedWhileOpen = true;
                    box.reject();
                });
            QTimer::singleShot(20000, &box, &QDialog::reject);
            box.exec();
        }
        EXPECT_TRUE(releasedWhileOpen);
        EXPECT_FALSE(pAutoCQ->Keyer()->m_bTransmitting);
    });
    EXPECT_TRUE(ran);
}

// The recorder not yet set up: the start-up asks, the audio settings run
// and their OK switches the recorder on; the keyer's page follows the switch.
TEST_F(AudioOnSimTest, TheStartUpOffersTheAudioSettingsAndTheirOkSwitchesTheRecorderOn)
{
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.DeleteKey("AudioRecorder", "Abilitato");
    m_prompter.answers = {IDYES};
    bool settingsShown = false;
    test::OnModal<CAudioSet>([&](CAudioSet* set) {
        settingsShown = true;
        EXPECT_TRUE(set->Control(IDC_AUDIOSET_ENABLE)->isEnabled());
        static_cast<QLineEdit*>(set->Control(IDC_AUDIOSET_FOLDER))->setText(QString::fromStdString(m_folder.path()));
        static_cast<QPushButton*>(set->findChild<QWidget*>("id1"))->click();
    });
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        EXPECT_TRUE(settingsShown);
        ASSERT_FALSE(m_prompter.shown.empty());
        EXPECT_EQ(m_prompter.shown[0].text, "Change the audio parameters ?");
        EXPECT_EQ(m_app.m_ini.GetString("AudioRecorder", "Abilitato"), "1");
        EXPECT_EQ(m_app.m_profile.GetProfileString("AudioRecorder", "AudioInput"), "  Default");
        EXPECT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        EXPECT_TRUE(pAudioRecorder->Engine().IsInitialized());
        EXPECT_EQ(pAudioRecorder->windowTitle(), "Talvoro - AudioRecorder - PCM 11.025 kHz, 8 Bit, Mono");
        EXPECT_TRUE(pAutoCQ->Control(IDC_AUTOCQ_LOOP1)->isEnabled());
    });
    EXPECT_TRUE(ran);

    // Switched off: the page is inert.
    m_app.m_ini.WriteInt("AudioRecorder", "Abilitato", 0);
    CTalvoroDlg off(m_app);
    EXPECT_TRUE(test::RunMainWindow(m_app, off, [&] {
        EXPECT_FALSE(pAudioRecorder->isVisible());
        for (int id : {int(IDC_AUTOCQ_RECORD1), int(IDC_AUTOCQ_TRANSMIT1), IDC_AUTOCQ_LOOP1 + 3, IDC_AUTOCQ_PAUSE1 + 2})
            EXPECT_FALSE(pAutoCQ->Control(id)->isEnabled()) << id;
    }));
}

// A close of the program during a loop's pause: the loop ends released and
// the transmitter is not keyed again.
TEST_F(AudioOnSimTest, ClosingDuringALoopPauseKeysNothingAgain)
{
    UseRecorderAndDriverPtt();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("AutoCQ", "Pausa1", 3);
    // Watches the driver's switch from the close request on.
    std::atomic<bool> closing{false}, watching{true}, keyedAfterClose{false};
    std::thread watch([&] {
        while (watching) {
            if (closing && m_query("ptt") == 1)
                keyedAfterClose = true;
            std::this_thread::yield();
        }
    });
    CTalvoroDlg dlg(m_app);
    const bool ran = test::RunMainWindow(m_app, dlg, [&] {
        ASSERT_TRUE(test::PumpUntil([] { return pAudioRecorder->isVisible(); }));
        // A phrase to loop.
        RecordPhraseOne(3000);
        ASSERT_FALSE(HasFatalFailure());

        Click(IDC_AUTOCQ_LOOP1);
        ASSERT_EQ(m_query("ptt"), 1);
        bool closedInPause = false;
        QTimer::singleShot(300, &dlg, [&] {
            // In the pause: released, then the program is asked to close.
            closedInPause = pAutoCQ->Keyer()->m_bLooping && m_query("ptt") == 0;
            closing = true;
            dlg.close();
        });
        m_audio.Output()->PlayAll();
        DeliverUntil([&] { return closing && !pAutoCQ->Keyer()->m_bLooping; });
        EXPECT_TRUE(closedInPause);
        EXPECT_FALSE(pAutoCQ->Keyer()->m_bLooping);
        EXPECT_EQ(m_query("ptt"), 0);
    });
    watching = false;
    watch.join();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(keyedAfterClose);
    EXPECT_EQ(m_query("ptt"), 0);
}

} // namespace
} // namespace talvoro
