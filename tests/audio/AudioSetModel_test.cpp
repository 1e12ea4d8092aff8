/*
 * Drives the audio settings dialog model without a window: a fake audio system supplies the device
 * names, a scripted prompter records messages and answers the folder picker, and an ini file and a
 * profile in a temporary folder hold the settings. A test opens the model through the fixture,
 * sets its public fields or calls its handlers, then checks the fields and what reached the two
 * stores. The switch, file name and Front go to the ini file; devices, folder and format go to the
 * profile. Opening again builds a new model over the same stores, which is how remembered choices
 * are tested.
 */
#include "audio/AudioSetModel.h"

#include "audio/FakeAudioSystem.h"
#include "audio/WaveDevice.h"
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace talvoro {
namespace {

// Answers the folder picker and keeps the folder each run started in.
class FolderPrompter : public ScriptedPrompter {
public:
    // Hands back the preset folder; nullopt, its state until a test sets it, plays a cancelled
    // picker.
    std::optional<std::string> chooseFolder(const std::string&, const std::string& start) override
    {
        starts.push_back(start);
        return folder;
    }
    std::optional<std::string> folder;
    std::vector<std::string> starts;
};

// Member order matters: the folder comes before the two stores whose paths lie in it, and the
// model comes last, so it is destroyed before the services passed to it.
struct AudioSetTest : ::testing::Test {
    AudioSetTest() : ini(folder.file("Talvoro.ini")), profile(folder.file("profile.ini"))
    {
        system.inputNames = {"Mic A", "Line In"};
        system.outputNames = {"Speakers"};
    }

    // Destroys the previous model, so a reference from an earlier call must not be used after the
    // next one. The flags are set before OnInitDialog so that they are in place when it works out
    // the enabled states and texts.
    CAudioSetModel& Open(bool fromRecorder = false, bool driverLink = false, bool driverAudio = false)
    {
        model = std::make_unique<CAudioSetModel>(&system, ini, profile, language, prompter);
        model->m_bFromRecorder = fromRecorder;
        model->m_bDriverLink = driverLink;
        model->m_bDriverAudio = driverAudio;
        model->OnInitDialog();
        return *model;
    }

    test::TempFolder folder;
    FakeAudioSystem system;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    FolderPrompter prompter;
    std::unique_ptr<CAudioSetModel> model;
};

TEST_F(AudioSetTest, OpensWithTheStoredChoicesAndWritesThemOnOk)
{
    CAudioSetModel& m = Open();
    EXPECT_EQ(m.m_nEnabled, 1);   // no "Abilitato" key: ticked
    // Entry 0 is the default device, spelled with two leading spaces, so real devices start at 1
    // and SelectInput(2) below picks "Line In".
    EXPECT_EQ(m.m_inputList, (std::vector<std::string>{"  Default", "Mic A", "Line In"}));
    EXPECT_EQ(m.m_strInput, "  Default");
    EXPECT_TRUE(m.m_bControlsEnabled);
    EXPECT_TRUE(m.m_bFormatEnabled);
    EXPECT_TRUE(m.m_bBoxesEnabled);
    EXPECT_EQ(m.m_strFormatText, "Audio : PCM 11.025 kHz, 8 Bit, Mono");
    // No folder is stored yet, and OnOK refuses an empty one while the recorder is ticked.
    m.m_strFolder = folder.path();
    m.OnFileKillFocus("cq");
    m.SelectInput(2);
    m.m_nFront = 1;
    ASSERT_TRUE(m.OnOK());
    EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato"), "1");
    EXPECT_EQ(ini.GetString("AudioRecorder", "AudioFile"), "cq.WAV");
    EXPECT_EQ(ini.GetString("AudioRecorder", "Front"), "1");
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioInput"), "Line In");
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioOutput"), "  Default");
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioFolder"), folder.path());
    std::vector<std::uint8_t> format;
    ASSERT_TRUE(profile.GetProfileBinary("AudioRecorder", "Format", format));
    EXPECT_EQ(format.size(), kFormatSize);
    EXPECT_EQ(ReadFormat(format.data()), WaveFormat());

    // Reopened: the choices come back; a device name is found by its start, any case.
    profile.WriteProfileString("AudioRecorder", "AudioInput", "line");
    CAudioSetModel& again = Open();
    EXPECT_EQ(again.m_strInput, "Line In");
    // Positions count the default entry: "  Default" is 0, "Mic A" 1 and "Line In" 2.
    EXPECT_EQ(again.m_nInputIndex, 2);
    EXPECT_EQ(again.m_strFile, "cq.WAV");
}

TEST_F(AudioSetTest, AStoredDeviceThatIsGoneShowsAndStoresDefault)
{
    // No listed device matches this name, so the selection falls back to entry 0. OK then
    // overwrites the stored name, so the old choice does not return by itself when the device
    // does.
    profile.WriteProfileString("AudioRecorder", "AudioInput", "USB Headset");
    CAudioSetModel& m = Open();
    EXPECT_EQ(m.m_strInput, "  Default");
    EXPECT_EQ(m.m_nInputIndex, 0);
    m.m_strFolder = "/tmp";
    ASSERT_TRUE(m.OnOK());
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioInput"), "  Default");
}

TEST_F(AudioSetTest, UntickedOkWritesOnlyTheSwitch)
{
    ini.WriteString("AudioRecorder", "AudioFile", "old.wav");
    CAudioSetModel& m = Open();
    m.OnEnableCheck(false);
    EXPECT_FALSE(m.m_bControlsEnabled);
    // An empty folder is refused when the switch is ticked; here OK succeeds, which shows that
    // unticking skips the folder check.
    m.m_strFolder = "";
    ASSERT_TRUE(m.OnOK());
    EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato"), "0");
    EXPECT_EQ(ini.GetString("AudioRecorder", "AudioFile"), "old.wav");
    std::vector<std::uint8_t> format;
    EXPECT_FALSE(profile.GetProfileBinary("AudioRecorder", "Format", format));
    // "none" comes back only if the key is absent, which tells "not written" from "written empty".
    EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioFolder", "none"), "none");
}

TEST_F(AudioSetTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    struct Case {
        const char* name;
        const char* folder;
        std::string message;
        int focus;
    } cases[] = {
        {"one-character folder", "\\", "Folder for audio files not valid", IDC_AUDIOSET_FOLDER},
        {"empty folder", "", "Folder for audio files not valid", IDC_AUDIOSET_FOLDER},
    };
    for (const Case& c : cases) {
        prompter.shown.clear();
        // Each pass gets a new model, but the ini file is shared, so "Abilitato" stays absent only
        // if no earlier refusal wrote it.
        CAudioSetModel& m = Open();
        m.m_strFolder = c.folder;
        EXPECT_FALSE(m.OnOK()) << c.name;
        EXPECT_EQ(m.m_nFocus, c.focus) << c.name;
        ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
        EXPECT_EQ(prompter.shown[0].text, c.message) << c.name;
        EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato", "none"), "none") << c.name;
    }

    // A format the chosen output device refuses.
    prompter.shown.clear();
    // With no output device left, the default cannot take the format. The expected message has
    // three spaces before "Default": one from the sentence and two from the device name.
    system.outputNames.clear();
    CAudioSetModel& m = Open();
    m.m_strFolder = "/tmp";
    EXPECT_FALSE(m.OnOK());
    EXPECT_EQ(m.m_nFocus, IDC_AUDIOSET_FORMAT);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "This audio format is not supported by   Default");
    EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato", "none"), "none");
}

TEST_F(AudioSetTest, OpenedFromTheRecorderOrWithDriverAudio)
{
    CAudioSetModel& fromRecorder = Open(true);
    EXPECT_FALSE(fromRecorder.m_bBoxesEnabled);
    EXPECT_TRUE(fromRecorder.m_bFormatEnabled);

    // This replaces the model behind fromRecorder, so its checks have to come first.
    CAudioSetModel& driver = Open(true, true, true);
    EXPECT_FALSE(driver.m_bFormatEnabled);
    EXPECT_TRUE(driver.m_bControlsEnabled);
    EXPECT_EQ(driver.m_strFormatText, "Audio compression is setting from external driver");
}

TEST_F(AudioSetTest, WithoutAnInputDeviceTheRecorderIsSwitchedOffAtOnce)
{
    system.inputNames.clear();
    CAudioSetModel& m = Open();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Error 1 in the initialization of the audio support.");
    EXPECT_EQ(m.m_nEnabled, 0);
    EXPECT_FALSE(m.m_bControlsEnabled);
    // The switch is stored while the dialog opens: OnOK is not called in this test.
    EXPECT_EQ(ini.GetString("AudioRecorder", "Abilitato"), "0");
}

TEST_F(AudioSetTest, TheFormatChooserChangesOnlyTheDialogsFormat)
{
    // Plays a chooser in which the user accepts 44100 Hz, 16 bit, mono; the model takes the format
    // when Choose returns 0.
    struct Chooser : FormatChooser {
        int Choose(const std::string& title, WaveFormat& format) override
        {
            seen = title;
            format = WaveFormat::Pcm(44100, 16, 1);
            return 0;
        }
        std::string seen;
    } chooser;
    CAudioSetModel& m = Open();
    m.OnFormatButton(chooser);
    EXPECT_EQ(chooser.seen, "Select audio format");
    EXPECT_EQ(m.m_strFormatText, "Audio : PCM 44.100 kHz, 16 Bit, Mono");
    std::vector<std::uint8_t> format;
    EXPECT_FALSE(profile.GetProfileBinary("AudioRecorder", "Format", format));   // Cancel would discard it
    m.m_strFolder = "/tmp";
    ASSERT_TRUE(m.OnOK());
    ASSERT_TRUE(profile.GetProfileBinary("AudioRecorder", "Format", format));
    EXPECT_EQ(ReadFormat(format.data()), WaveFormat::Pcm(44100, 16, 1));
}

TEST_F(AudioSetTest, TheFolderPickerStartsInTheFolderOfRecordingsElseInTheProgramFolder)
{
    CAudioSetModel& m = Open();
    m.m_strProgramFolder = folder.path();   // ends with "/", as the program folder does
    const std::string recordings = folder.file("recordings");
    std::filesystem::create_directory(recordings);

    // None chosen yet: the program folder.
    prompter.folder = recordings;
    m.OnFolderButton();
    EXPECT_EQ(m.m_strFolder, recordings);
    // Then the folder chosen; cancelled, it stays.
    prompter.folder.reset();
    m.OnFolderButton();
    EXPECT_EQ(m.m_strFolder, recordings);
    // A folder that is gone since: the program folder again.
    m.m_strFolder = folder.file("gone");
    m.OnFolderButton();
    // One start per run: no folder set gives the program folder, an existing one gives itself, and
    // "gone", which was never created, gives the program folder again.
    EXPECT_EQ(prompter.starts, (std::vector<std::string>{folder.path(), recordings, folder.path()}));
}

} // namespace
} // namespace talvoro
