// The audio recorder and the voice keyer in the real main window on the
// simulated radio's driver library, with scripted sound devices: a recording
// made and played back, a phrase recorded and transmitted with the
// transmitter keyed and released.
#include "panel/ui/TalvoroDlg.h"

#include "audio/FakeAudioSystem.h"
#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AutoCQ.h"
#include "controls/ui/ButtonST.h"

#include "MainWindowRun.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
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
    UseDriver();
    ASSERT_FALSE(HasFatalFailure());
    m_app.m_ini.WriteInt("AudioRecorder", "Abilitato", 1);
    m_app.m_ini.WriteInt("Setup", "PTTPorta", 1);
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
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_query("ptt"), 0);
}

} // namespace
} // namespace talvoro
