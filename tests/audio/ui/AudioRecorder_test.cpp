// The recorder window over its logic, offscreen: the buttons, cursors and
// texts follow the recorder's state, a refused button springs back, Esc does
// nothing and the close box hides the window and stops what runs.
#include "audio/ui/AudioRecorder.h"

#include "audio/FakeAudioSystem.h"
#include "common/TempFolder.h"
#include "controls/ui/ButtonST.h"
#include "core/ui/UiTestSupport.h"
#include "panel/RecordingPanelCommands.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// It has to be a real widget and hold the panel's state at once, since the fixture sets the data
// folder through State() and then hands the same object to the recorder.
class FakeMainWindow : public QWidget, public test::RecordingPanelCommands {};

struct AudioRecorderWindowTest : ::testing::Test {
    AudioRecorderWindowTest()
    {
        // The fake is installed before the recorder is built and its engine initialised, so both
        // steps find it in place.
        SetAudioSystem(&system);
        // Recordings land in the temporary folder, where the first test looks for the file by
        // name.
        main.State().m_strDataFolder = folder.path();
        recorder = std::make_unique<CAudioRecorder>();
        recorder->SetMainWindow(&main);
        EXPECT_EQ(recorder->Engine().Init(), 0);
        recorder->show();
    }
    // This body runs before any member is destroyed, so the global pointer to the fake is dropped
    // while the fake still exists.
    ~AudioRecorderWindowTest() override { SetAudioSystem(nullptr); }

    // Gives null for a control that is not a CButtonST, and the tests use the result unchecked, so
    // pass only ids of such buttons.
    CButtonST* Button(int id) const { return qobject_cast<CButtonST*>(recorder->Control(id)); }
    Qt::CursorShape CursorOf(int id) const { return recorder->Control(id)->cursor().shape(); }

    // Members are destroyed in reverse order: the recorder goes first, while the window, the audio
    // system and the folder it was given still live.
    test::TempFolder folder;
    FakeAudioSystem system;
    FakeMainWindow main;
    std::unique_ptr<CAudioRecorder> recorder;
};

TEST_F(AudioRecorderWindowTest, TheButtonsFollowTheRecordingAndTheCloseBoxStopsIt)
{
    EXPECT_EQ(CursorOf(IDC_RECORDER_PAUSE), Qt::ForbiddenCursor);
    EXPECT_EQ(CursorOf(IDC_RECORDER_PLAY), Qt::PointingHandCursor);
    Button(IDC_RECORDER_RECORD)->click();
    // An ASSERT, because every later check needs a running recording.
    ASSERT_TRUE(recorder->IsRecordDown());
    EXPECT_TRUE(Button(IDC_RECORDER_RECORD)->isChecked());
    EXPECT_EQ(CursorOf(IDC_RECORDER_PAUSE), Qt::PointingHandCursor);
    EXPECT_EQ(CursorOf(IDC_RECORDER_PLAY), Qt::ForbiddenCursor);
    EXPECT_EQ(CursorOf(IDC_RECORDER_SETTINGS), Qt::ForbiddenCursor);
    // Read while recording, because the size check after the window has closed needs this name.
    const QString name = static_cast<QLineEdit*>(recorder->Control(IDC_RECORDER_FILE))->text();
    EXPECT_TRUE(name.startsWith("QEL") && name.endsWith(".WAV")) << name.toStdString();

    // Play while recording springs back.
    Button(IDC_RECORDER_PLAY)->click();
    EXPECT_FALSE(Button(IDC_RECORDER_PLAY)->isChecked());
    EXPECT_TRUE(recorder->IsRecordDown());

    // Esc does nothing; the close box hides the window and stops the recording.
    system.Input()->Capture(std::vector<std::uint8_t>(1000, 0x42));
    QTest::keyClick(recorder.get(), Qt::Key_Escape);
    EXPECT_TRUE(recorder->isVisible());
    recorder->close();
    EXPECT_FALSE(recorder->isVisible());
    EXPECT_FALSE(recorder->IsRecordDown());
    EXPECT_FALSE(Button(IDC_RECORDER_RECORD)->isChecked());
    // The record state drops within close() itself, while the device and the file are checked only
    // after the fake has delivered what was pending.
    system.DeliverPending();
    EXPECT_FALSE(recorder->Engine().IsDeviceOpen());
    EXPECT_GE(std::filesystem::file_size(folder.file(name.toStdString())), 1000u);
}

TEST_F(AudioRecorderWindowTest, AFileNameTypedGetsItsExtension)
{
    auto* edit = static_cast<QLineEdit*>(recorder->Control(IDC_RECORDER_FILE));
    edit->setText("cq");
    // setText() does not emit editingFinished by itself, so the test emits it as the end of typing
    // would.
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "cq.WAV");
    edit->setText("");
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "AUTO");
}

} // namespace
} // namespace talvoro
