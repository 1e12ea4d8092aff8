// The audio settings dialog offscreen: the enable box switches the controls,
// a refused OK keeps the dialog open and writes nothing,
// and an accepted OK writes the settings and ends the dialog.
#include "audio/ui/AudioSet.h"

#include "audio/FakeAudioSystem.h"
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

namespace talvoro {
namespace {

// The checks inside the callback run while DoModal() holds the dialog open; those after it read
// what the accepted OK left in the two stores.
TEST(AudioSetWindow, EnableBoxRefusedOkAndAcceptedOk)
{
    test::TempFolder folder;
    // The settings are split: the enable flag is read back from the ini, the output device and the
    // folder from the profile.
    CIni ini(folder.file("Talvoro.ini"));
    CProfile profile(folder.file("profile.ini"));
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeAudioSystem system;
    // With the default entry in front, these two names make a list of three.
    system.outputNames = {"Speakers", "Headphones"};
    CAudioSet dialog(nullptr, &ini, &profile, &language, &prompter, &system);
    auto* enable = static_cast<QCheckBox*>(dialog.Control(IDC_AUDIOSET_ENABLE));
    auto* folderEdit = static_cast<QLineEdit*>(dialog.Control(IDC_AUDIOSET_FOLDER));
    auto* output = static_cast<QComboBox*>(dialog.Control(IDC_AUDIOSET_OUTPUT));
    // The button is found by its object name, and its number matches the 1 that DoModal() returns
    // on acceptance.
    auto* ok = dialog.findChild<QPushButton*>("id1");

    // Must be set up before DoModal(), which returns only once the dialog has ended.
    test::OnModal<CAudioSet>([&](CAudioSet*) {
        EXPECT_TRUE(enable->isChecked());
        EXPECT_EQ(output->count(), 3);
        EXPECT_EQ(output->currentText(), "  Default");
        EXPECT_EQ(static_cast<QPushButton*>(dialog.Control(IDC_AUDIOSET_FORMAT))->text(),
                  "Audio : PCM 11.025 kHz, 8 Bit, Mono");
        enable->click();
        EXPECT_FALSE(folderEdit->isEnabled());
        EXPECT_FALSE(output->isEnabled());
        enable->click();
        EXPECT_TRUE(folderEdit->isEnabled());

        // The root folder exists, yet it is refused, so existence alone does not make a folder
        // valid.
        folderEdit->setText("/");
        ok->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompter.shown.back().text, "Folder for audio files not valid");
        // Getting the fallback "none" back shows the key was never written, which a check against
        // "0" or "1" could not tell.
        EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato", "none"), "none");

        folderEdit->setText(QString::fromStdString(folder.path()));
        // Index 0 is the default, 1 is Speakers and 2 is Headphones; the profile then holds the
        // name, not the index.
        output->setCurrentIndex(2);
        ok->click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato"), "1");
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioOutput"), "Headphones");
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioFolder"), folder.path());
}

// A picker that keeps the folder it started in, and is cancelled.
class FolderPrompter : public ScriptedPrompter {
public:
    // Notes the start folder and returns nullopt, which stands for a cancelled picker, so the
    // dialog gets no new folder.
    std::optional<std::string> chooseFolder(const std::string&, const std::string& start) override
    {
        starts.push_back(start);
        return std::nullopt;
    }
    std::vector<std::string> starts;
};

TEST(AudioSetWindow, TheFolderButtonStartsThePickerInTheProgramFolder)
{
    test::TempFolder folder;
    // The dialog is not handed this object, so it must exist, with its folder set, before the
    // button is clicked.
    CTalvoroApp app;
    app.m_strAppFolder = folder.path();
    CIni ini(folder.file("Talvoro.ini"));
    CProfile profile(folder.file("profile.ini"));
    CLanguageTable language;
    FolderPrompter prompter;
    FakeAudioSystem system;
    CAudioSet dialog(nullptr, &ini, &profile, &language, &prompter, &system);
    test::OnModal<CAudioSet>([&](CAudioSet* d) {
        static_cast<QPushButton*>(d->Control(IDC_AUDIOSET_FOLDER_BUTTON))->click();
        // A cancelled picker leaves the dialog open, so it is rejected here to let DoModal()
        // return.
        d->reject();
    });
    dialog.DoModal();
    // Comparing the whole list also proves that one click opened the picker exactly once.
    EXPECT_EQ(prompter.starts, std::vector<std::string>{folder.path()});
}

} // namespace
} // namespace talvoro
