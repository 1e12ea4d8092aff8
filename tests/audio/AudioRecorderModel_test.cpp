/*
 * Tests the audio recorder model end to end, without sound hardware, a radio driver or dialogs on
 * screen. A test feeds bytes to the fake input, or hands them over as driver audio, lets the model
 * write them to a file in a temporary folder, then plays that file and compares what the fake
 * output received. The fake system holds its events until DeliverPending runs, so a test delivers
 * them before it checks how a recording or playback ended. The fixture and the model share one
 * host object, which lets a test change driver support or the clock between two steps. Buttons are
 * checked as well as files, because a refused request must also release the button that was
 * pressed.
 */
#include "audio/AudioRecorderModel.h"

#include "audio/FakeAudioSystem.h"
#include "audio/RecorderNames.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

// Answers the recorder's questions from plain fields that a test sets at any moment, and logs the
// requests for driver recording and audio pause in calls, so that their order and arguments can be
// compared as text.
class FakeHost : public RecorderHost {
public:
    bool DriverLink() const override { return driverLink; }
    bool DriverAudio() const override { return driverAudio; }
    bool DriverRecorder() const override { return driverRecorder; }
    bool Extensions() const override { return extensions; }
    std::string DataFolder() const override { return folder; }
    bool DrvSupportRecording() override { return supportRecording; }
    // Leaves file and dir as they came and ignores both flags. The start flag is logged as 1 or 0,
    // so a start of x.wav in /f/ reads "DrvRecording 1 x.wav /f/".
    bool DrvRecording(bool start, std::string& file, std::string& dir, bool, bool) override
    {
        calls.push_back("DrvRecording " + std::to_string(start) + " " + file + " " + dir);
        return driverRecords;
    }
    bool DrvSupportMainRecording() override { return supportMain; }
    void DrvAudioPause(bool pause) override { calls.push_back(pause ? "DrvAudioPause 1" : "DrvAudioPause 0"); }
    std::time_t Now() const override { return now; }
    // The automatic name of now.
    std::string AutoFileName() const { return MakeAutoFileName(LocalTime(now)); }
    static std::tm LocalTime(std::time_t t)
    {
        std::tm local{};
        localtime_r(&t, &local);
        return local;
    }

    bool driverLink = false;
    bool driverAudio = false;
    bool driverRecorder = false;
    bool extensions = true;
    bool supportRecording = false;
    bool driverRecords = true;
    bool supportMain = true;
    std::string folder;
    std::vector<std::string> calls;
    // Fixed at 24 March 2025, 14:05:09 local time: tm_year counts from 1900 and tm_mon from 0, and
    // tm_isdst of -1 lets mktime work out daylight saving. LocalTime converts back in the same
    // zone, so the expected file names do not depend on where the tests run.
    std::time_t now = [] {
        std::tm t{};
        t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 24, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 9, t.tm_isdst = -1;
        return std::mktime(&t);
    }();
};

// Gives each test a new folder, host and recorder. The recorder is declared after the objects it
// is built from, so it is constructed after them and destroyed before them; keep that order when
// adding members.
struct RecorderTest : ::testing::Test {
    RecorderTest()
        : ini(folder.file("Talvoro.ini")), profile(folder.file("profile.ini")),
          recorder(host, &system, ini, profile, language, prompter)
    {
        host.folder = folder.path();
        recorder.OnInitDialog("Talvoro - AudioRecorder");
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_EQ(recorder.m_engine.Init(), 0);
        recorder.LoadSettings();
    }

    // Records the bytes into the file (name in the data folder), then stops.
    void Record(const std::string& file, const std::vector<std::uint8_t>& bytes)
    {
        // A failure here leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(recorder.StartStopRecording(true, file, "", false, false), 0);
        system.Input()->Capture(bytes);
        system.DeliverPending();
        recorder.StartStopRecording(false, "AUTO", "", false, false);
        system.DeliverPending();
    }

    // Sets the button's state first and then calls the handler, as a push button that has already
    // toggled would. The handler may change the state back, so tests read m_record.down afterwards
    // to see whether the press was accepted.
    void PressRecord(bool down)
    {
        recorder.m_record.down = down;
        recorder.OnRecordButton();
        system.DeliverPending();
    }
    void PressPlay(bool down)
    {
        recorder.m_play.down = down;
        recorder.OnPlayButton();
        system.DeliverPending();
    }

    test::TempFolder folder;
    FakeAudioSystem system;
    FakeHost host;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CAudioRecorderModel recorder;
    // The length matters as well as the content: playback tests expect 5000 as the slider's
    // maximum and use it to work out the size of the file header.
    const std::vector<std::uint8_t> sound = std::vector<std::uint8_t>(5000, 0x55);
};

TEST_F(RecorderTest, RecordWithAutoNamesTheFilePlayPlaysItRecordAgainMakesANewOne)
{
    PressRecord(true);
    EXPECT_TRUE(recorder.IsRecording());
    // The digits are the host's time as year, month, day, hour, minute and second: 25 03 24 14 05
    // 09.
    EXPECT_EQ(recorder.m_strEdit, "QEL250324140509.WAV");
    EXPECT_EQ(recorder.m_strFile, "QEL250324140509.WAV");
    EXPECT_TRUE(recorder.m_record.down);
    EXPECT_EQ(recorder.m_pause.cursor, kCursorUsable);
    EXPECT_EQ(recorder.m_play.cursor, kCursorUnusable);
    EXPECT_EQ(recorder.m_settings.cursor, kCursorUnusable);
    // While recording, the slider has a fixed maximum, as the final length is not known; playback
    // below uses the length of the sound instead.
    EXPECT_EQ(recorder.m_nSliderMax, kRecordSliderMax);
    system.Input()->Capture(sound);
    PressRecord(false);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.m_record.down);
    EXPECT_EQ(recorder.m_play.cursor, kCursorUsable);
    EXPECT_EQ(recorder.m_pause.cursor, kCursorUnusable);
    ASSERT_TRUE(folder.exists("QEL250324140509.WAV"));

    PressPlay(true);
    EXPECT_TRUE(recorder.IsPlaying());
    EXPECT_TRUE(recorder.m_play.down);
    EXPECT_EQ(recorder.m_record.cursor, kCursorUnusable);
    EXPECT_EQ(recorder.m_nSliderMin, 0);
    EXPECT_EQ(recorder.m_nSliderMax, static_cast<long long>(sound.size()));
    system.Output()->PlayAll();
    system.DeliverPending();
    EXPECT_FALSE(recorder.IsPlaying());
    EXPECT_FALSE(recorder.m_play.down);
    EXPECT_EQ(recorder.m_strTime, "0:00:00");
    EXPECT_EQ(system.played, sound);

    // Record again, within the same second: a new file, which the field
    // shows and Play plays; the first keeps its sound. So does a third one,
    // the time gone on, and a fourth after a schedule recorded on "AUTO".
    const std::string first = folder.read("QEL250324140509.WAV");
    // Worked from 14:05:09. With no time passed that name is taken, so the next second, 140510, is
    // used. After 62 seconds it is 14:06:11, which is free. One second later the "AUTO" recording
    // takes 140612 first, so the button's recording moves on to 140613.
    const struct {
        std::time_t after;
        const char* name;
        bool otherRecordedFirst;
    } steps[] = {{0, "QEL250324140510.WAV", false},
                 {62, "QEL250324140611.WAV", false},
                 {1, "QEL250324140613.WAV", true}};
    // Raised before each use, giving 0x12, 0x13 and 0x14, so the bytes played show which recording
    // Play picked.
    std::uint8_t byte = 0x11;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        host.now += step.after;
        if (step.otherRecordedFirst) {
            Record("AUTO", sound);
            EXPECT_EQ(recorder.m_strEdit, "QEL250324140612.WAV");
            // The text is the one the program itself put there, so it must not count as a typed
            // name. If it did, the next press would write over 140612 instead of making 140613.
            recorder.OnFileKillFocus(recorder.m_strEdit);   // a focus left without typing
        }
        PressRecord(true);
        EXPECT_EQ(recorder.m_strEdit, step.name);
        system.Input()->Capture(std::vector<std::uint8_t>(100, ++byte));
        PressRecord(false);
        system.played.clear();
        PressPlay(true);
        system.Output()->PlayAll();
        system.DeliverPending();
        EXPECT_EQ(system.played, std::vector<std::uint8_t>(100, byte));
        EXPECT_EQ(folder.read("QEL250324140509.WAV"), first);
    }
    // Both recordings hold 5000 bytes of sound, so an equal size shows that the later press left
    // this file alone.
    EXPECT_EQ(folder.read("QEL250324140612.WAV").size(), first.size());
}

// The input device opens with the recorder's settings, not at the press (a
// device's start can take a second); what it hears before the press is
// dropped, and every recording takes the same device. Driver audio needs none.
TEST_F(RecorderTest, TheInputDeviceIsOpenBeforeRecordIsPressed)
{
    // Already open here, because the fixture's constructor has called LoadSettings.
    FakeAudioInput* input = system.Input();
    ASSERT_NE(input, nullptr);
    // The return value of 0 means that none of the 700 bytes were taken. Their value, 0x99,
    // differs from the 0x55 of the sound, so any that slipped into a recording would break the
    // comparison below.
    EXPECT_EQ(input->Capture(std::vector<std::uint8_t>(700, 0x99)), 0u);
    for (int i = 0; i < 2; ++i) {
        PressRecord(true);
        // Compares pointers: the same device object must serve both recordings, which the count of
        // opened inputs confirms after the loop.
        EXPECT_EQ(system.Input(), input);
        input->Capture(sound);
        PressRecord(false);
        system.played.clear();
        PressPlay(true);
        system.Output()->PlayAll();
        system.DeliverPending();
        EXPECT_EQ(system.played, sound);
    }
    EXPECT_EQ(system.inputsOpened, 1);

    // Loading the settings again is what applies the change: with audio coming from the driver,
    // the input that was open is given up.
    host.driverLink = host.driverAudio = true;
    recorder.LoadSettings();
    EXPECT_EQ(system.Input(), nullptr);
}

TEST_F(RecorderTest, PlayWithAutoAsksForTheFileAndCancelReleasesPlay)
{
    // Replaces the file dialog: notes the start folder and filter of each request, adding " save"
    // for a save dialog, and returns chosen. While chosen is empty it acts as a cancelled dialog.
    struct Chooser : ScriptedPrompter {
        std::optional<std::string> chooseFile(bool save, const std::string&, const std::string& start,
                                              const std::string&, const std::string& filter) override
        {
            asked.push_back(start + " " + filter + (save ? " save" : ""));
            return chosen;
        }
        std::vector<std::string> asked;
        std::optional<std::string> chosen;
    } chooser;
    // A second recorder on the same host and audio system, needed because the prompter is fixed at
    // construction. The fixture's own recorder makes a.wav below, so this one's file field still
    // stands at "AUTO" when Play is pressed.
    CAudioRecorderModel r(host, &system, ini, profile, language, chooser);
    r.OnInitDialog("Talvoro - AudioRecorder");
    ASSERT_EQ(r.m_engine.Init(), 0);
    Record("a.wav", sound);

    r.m_play.down = true;
    r.OnPlayButton();
    EXPECT_FALSE(r.m_play.down);
    // One request only, starting in the data folder, and for opening, as there is no " save" at
    // the end.
    EXPECT_EQ(chooser.asked, (std::vector<std::string>{folder.path() + " Wave Files (*.wav)|*.wav||"}));

    chooser.chosen = folder.file("a.wav");
    r.m_play.down = true;
    r.OnPlayButton();
    EXPECT_TRUE(r.IsPlaying());
    // The full path that the dialog returned is split: the edit shows the bare name and the folder
    // is kept apart.
    EXPECT_EQ(r.m_strEdit, "a.wav");
    EXPECT_EQ(r.m_strFolder, folder.root().string());

    // The name chosen to play is the operator's: Record writes it.
    const std::size_t header = folder.read("a.wav").size() - sound.size();
    // Play has to be released first, since a recording is refused while a file plays.
    r.m_play.down = false;
    r.OnPlayButton();
    system.DeliverPending();
    r.m_record.down = true;
    r.OnRecordButton();
    system.Input()->Capture(std::vector<std::uint8_t>(100, 0x11));
    r.m_record.down = false;
    r.OnRecordButton();
    system.DeliverPending();
    // The header plus 100 bytes, not 5100: the old sound is replaced, not extended.
    EXPECT_EQ(folder.read("a.wav").size(), header + 100);
    EXPECT_FALSE(folder.exists(host.AutoFileName()));

    // So is a name typed, even one the program made before.
    r.OnFileKillFocus("");
    // Leaving the field empty has put it back to "AUTO", so this press makes an automatic name.
    // Nothing is captured, which leaves a file without sound whose size is the baseline for the
    // last check.
    r.m_record.down = true;
    r.OnRecordButton();
    r.m_record.down = false;
    r.OnRecordButton();
    system.DeliverPending();
    ASSERT_EQ(r.m_strEdit, host.AutoFileName());
    // Passing through another text makes the automatic name count as typed when it is entered
    // again. Compare the earlier test, where leaving the field unchanged keeps the name automatic
    // and the next press picks a new one.
    r.OnFileKillFocus("x");
    r.OnFileKillFocus(host.AutoFileName());
    const std::size_t size = folder.read(host.AutoFileName()).size();
    r.m_record.down = true;
    r.OnRecordButton();
    // The name stays although the file exists; an automatic name would have moved on to the next
    // second.
    EXPECT_EQ(r.m_strEdit, host.AutoFileName());
    system.Input()->Capture(std::vector<std::uint8_t>(100, 0x11));
    r.m_record.down = false;
    r.OnRecordButton();
    system.DeliverPending();
    EXPECT_EQ(folder.read(host.AutoFileName()).size(), size + 100);
}

// A file another part of the program played (a keyer phrase, the scan log, a
// phrase that is missing) is never recorded over: the file field and its
// edit stay "AUTO" and Record makes a new file. A name the operator typed is
// recorded, whatever played last.
TEST_F(RecorderTest, AFileAnotherPartPlayedIsNeverRecordedOver)
{
    Record("Frase1.wav", std::vector<std::uint8_t>(11070, 0x31));
    Record("LogScan.Wav", std::vector<std::uint8_t>(9000, 0x32));
    const std::string phrase = folder.read("Frase1.wav");
    const std::string log = folder.read("LogScan.Wav");
    // A log entry: a byte position in the file, and a length.
    const unsigned entry = static_cast<unsigned>(log.size() - 9000 + 1000);
    struct Case {
        const char* file;
        unsigned offset, length;
        bool plays;
    };
    // A whole phrase, a log entry that starts 1000 bytes into the sound and lasts 3000 of its 9000
    // bytes, and a phrase that has no file. An offset and length of 0 play the whole file.
    for (const Case& c : {Case{"Frase1.wav", 0, 0, true}, Case{"LogScan.Wav", entry, 3000, true},
                          Case{"Frase2.wav", 0, 0, false}}) {
        SCOPED_TRACE(c.file);
        // The clock stands still in this test, so the file from the previous round must go;
        // otherwise the recorder would step to the next second and the name would not match.
        std::filesystem::remove(folder.file(host.AutoFileName()));
        int ended = 0;
        EXPECT_EQ(recorder.StartStopPlayback(true, c.file, host.folder, c.offset, c.length, [&] { ++ended; }) == 0,
                  c.plays);
        if (c.plays)
            system.Output()->PlayAll();
        system.DeliverPending();
        // A playback that never started must not call its notify, so the missing phrase leaves the
        // count at 0.
        EXPECT_EQ(ended, c.plays ? 1 : 0);
        EXPECT_EQ(recorder.m_strEdit, "AUTO");

        PressRecord(true);
        EXPECT_EQ(recorder.m_strEdit, host.AutoFileName());
        system.Input()->Capture(std::vector<std::uint8_t>(2492, 0x44));
        PressRecord(false);
        EXPECT_TRUE(folder.exists(host.AutoFileName()));
        EXPECT_EQ(folder.read("Frase1.wav"), phrase);
        EXPECT_EQ(folder.read("LogScan.Wav"), log);
        // Record must not create the missing phrase under its own name either.
        EXPECT_FALSE(folder.exists("Frase2.wav"));
        // Puts the field back to "AUTO" for the next round, as it now shows the name of the file
        // just recorded.
        recorder.OnFileKillFocus("");
    }

    recorder.OnFileKillFocus("Frase1.wav");
    PressRecord(true);
    system.Input()->Capture(std::vector<std::uint8_t>(2492, 0x44));
    PressRecord(false);
    EXPECT_NE(folder.read("Frase1.wav"), phrase);
}

// Recording and playback exclude each other, and each also refuses a second start of its own kind.
// The code returned names what is running, not what was asked for, and a refused recording must
// not create its file.
TEST_F(RecorderTest, OneDirectionAtATime)
{
    Record("a.wav", sound);
    ASSERT_EQ(recorder.StartStopRecording(true, "b.wav", "", false, false), 0);
    // Set without calling the handler, to show that even a refused start releases the pause
    // button.
    recorder.m_pause.down = true;
    EXPECT_EQ(recorder.StartStopRecording(true, "c.wav", "", false, false), kRecorderAlreadyRecording);
    EXPECT_FALSE(recorder.m_pause.down);
    EXPECT_FALSE(folder.exists("c.wav"));
    EXPECT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), kRecorderAlreadyRecording);
    PressPlay(true);   // refused: the button springs back
    EXPECT_FALSE(recorder.m_play.down);
    EXPECT_TRUE(recorder.IsRecording());
    recorder.StartStopRecording(false, "AUTO", "", false, false);
    system.DeliverPending();

    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), 0);
    EXPECT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), kRecorderAlreadyPlaying);
    EXPECT_EQ(recorder.StartStopRecording(true, "d.wav", "", false, false), kRecorderAlreadyPlaying);
    PressRecord(true);
    EXPECT_FALSE(recorder.m_record.down);
    EXPECT_FALSE(folder.exists("d.wav"));
    EXPECT_TRUE(recorder.IsPlaying());
}

// The notify belongs to the playback that was started with it and runs once, whether the sound
// runs out or another caller stops it. Code that waits for the end of a playback can therefore
// rely on one call for each successful start.
TEST_F(RecorderTest, APlaybackTellsItsNotifyOnceWhetherItEndsOrIsStopped)
{
    Record("a.wav", sound);
    int told = 0;
    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, [&] { ++told; }), 0);
    system.Output()->PlayAll();
    system.DeliverPending();
    EXPECT_EQ(told, 1);

    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", folder.path(), 0, 0, [&] { ++told; }), 0);
    // The stop call brings no notify of its own; the one given at the start is still told.
    recorder.StartStopPlayback(false, "AUTO", "", 0, 0, nullptr);
    system.DeliverPending();
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(recorder.m_play.down);

    // A playback that does not start tells nobody, and nothing stays open.
    EXPECT_NE(recorder.StartStopPlayback(true, "missing.wav", "", 0, 0, [&] { ++told; }), 0);
    system.DeliverPending();
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(recorder.m_engine.IsDeviceOpen());
    // Succeeds only if the failed start has not left the recorder marked as playing.
    EXPECT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), 0);
}

// The squelch acts on a recording only when the extensions are present and the box is ticked; if
// either is missing, its reports must leave the pause button alone.
TEST_F(RecorderTest, TheSquelchPausesAndResumesAGatedRecordingOnly)
{
    struct Case {
        const char* name;
        bool extensions;
        bool box;
        bool gated;
    } cases[] = {{"gated", true, true, true}, {"box off", true, false, false}, {"no extensions", false, true, false}};
    for (const Case& c : cases) {
        host.extensions = c.extensions;
        // The setting is written before OnInitDialog, which reads it again in each round. Whether
        // the box can be used depends on the extensions alone, so "box off" still expects it
        // enabled.
        ini.WriteInt("AudioRecorder", "RecSQL", c.box ? 1 : 0);
        recorder.OnInitDialog("Talvoro - AudioRecorder");
        EXPECT_EQ(recorder.m_bSquelchEnabled, c.extensions) << c.name;
        ASSERT_EQ(recorder.StartStopRecording(true, "g.wav", "", false, false), 0) << c.name;
        recorder.OnSquelchClosed();
        system.DeliverPending();
        EXPECT_EQ(recorder.m_pause.down, c.gated) << c.name;
        recorder.OnSquelchClosed();   // repeated with every poll
        EXPECT_EQ(recorder.m_pause.down, c.gated) << c.name;
        recorder.OnSquelchOpen();
        system.DeliverPending();
        EXPECT_FALSE(recorder.m_pause.down) << c.name;
        if (c.gated) {
            // A pause by hand is lifted by the next report of an open squelch.
            recorder.m_pause.down = true;
            recorder.OnPauseButton();
            EXPECT_TRUE(recorder.m_pause.down);
            recorder.OnSquelchOpen();
            EXPECT_FALSE(recorder.m_pause.down);
        }
        recorder.StartStopRecording(false, "AUTO", "", false, false);
        system.DeliverPending();
    }
}

// During playback the slider covers the part being played. Pressing it pauses the sound, and
// releasing it stops and restarts playback at the new position, which the caller must not notice
// as an end.
TEST_F(RecorderTest, TheSliderShowsTheRangeAndSeeksWhereReleased)
{
    Record("a.wav", std::vector<std::uint8_t>(40000, 0x22));
    // Offset 5000 and length 2000 give a slider from 5000 to 7000. The later start with length 0
    // runs to the end of the sound, so its maximum is 40000.
    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 5000, 2000, nullptr), 0);
    EXPECT_EQ(recorder.m_nSliderMin, 5000);
    EXPECT_EQ(recorder.m_nSliderMax, 7000);
    recorder.StartStopPlayback(false, "AUTO", "", 0, 0, nullptr);
    system.DeliverPending();

    int told = 0;
    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, [&] { ++told; }), 0);
    EXPECT_EQ(recorder.m_nSliderMax, 40000);
    recorder.OnSliderPressed();
    EXPECT_TRUE(recorder.m_pause.down);
    recorder.OnSliderReleased(20000);
    system.DeliverPending();
    EXPECT_TRUE(recorder.IsPlaying());
    EXPECT_TRUE(recorder.m_play.down);
    EXPECT_FALSE(recorder.m_pause.down);
    EXPECT_EQ(told, 0);   // the seek's own stop tells nobody
    system.Output()->PlayAll();
    system.DeliverPending();
    EXPECT_EQ(told, 1);
    // Fewer bytes than the whole sound, because the jump to 20000 skipped some of them.
    EXPECT_LT(system.played.size(), 40000u);
}

// The bitmap alternates with each timer tick, beginning with the plain one, and lifting the pause
// leaves the plain one showing.
TEST_F(RecorderTest, ThePauseButtonBlinksWhileDown)
{
    ASSERT_EQ(recorder.StartStopRecording(true, "p.wav", "", false, false), 0);
    recorder.m_pause.down = true;
    recorder.OnPauseButton();
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        recorder.TimerTick();
        shown.push_back(recorder.m_nPauseBitmap);
    }
    EXPECT_EQ(shown, (std::vector<int>{kPauseBitmap, kPauseBitmapBlink, kPauseBitmap}));
    recorder.m_pause.down = false;
    recorder.OnPauseButton();
    EXPECT_EQ(recorder.m_nPauseBitmap, kPauseBitmap);
}

// With driver audio no sound device is recorded; the bytes arrive through WriteDriverAudio. The
// three blocks hold different values, so the file shows which were kept: the 300 of a and the 100
// of c, but not the 200 of b, sent once during the pause and once after the stop.
TEST_F(RecorderTest, DriverAudioIsWrittenOnlyWhileRecordingUnpaused)
{
    host.driverLink = host.driverAudio = true;
    PressRecord(true);
    ASSERT_TRUE(recorder.IsRecording());
    const std::vector<std::uint8_t> a(300, 0x31), b(200, 0x32), c(100, 0x33);
    recorder.WriteDriverAudio(a.data(), 300);
    recorder.Pause(true);
    EXPECT_TRUE(recorder.m_pause.down);   // no device: the button follows the request
    recorder.WriteDriverAudio(b.data(), 200);
    recorder.Pause(false);
    recorder.WriteDriverAudio(c.data(), 100);
    PressRecord(false);
    recorder.WriteDriverAudio(b.data(), 200);

    host.driverLink = host.driverAudio = false;
    PressPlay(true);
    system.Output()->PlayAll();
    system.DeliverPending();
    std::vector<std::uint8_t> expected(a);
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(system.played, expected);
}

// The driver is told to pause as soon as playback starts, before any sound has gone out, and to
// resume when the end has been delivered. The two calls must stay paired, or the driver's audio
// would remain paused.
TEST_F(RecorderTest, DriverAudioIsPausedWhileAFilePlays)
{
    Record("a.wav", sound);
    host.driverLink = host.driverAudio = true;
    ASSERT_EQ(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"DrvAudioPause 1"}));
    system.Output()->PlayAll();
    system.DeliverPending();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"DrvAudioPause 1", "DrvAudioPause 0"}));
}

// When the driver can record by itself, the request goes to it and its answer becomes the result:
// 0 for success, 1 for refusal. The model's own recording does not start in either case.
TEST_F(RecorderTest, ADriverWithItsOwnRecorderIsAskedFirst)
{
    host.driverLink = host.driverRecorder = true;
    host.supportRecording = true;
    EXPECT_EQ(recorder.StartStopRecording(true, "x.wav", "/f/", false, false), 0);
    host.driverRecords = false;
    EXPECT_EQ(recorder.StartStopRecording(true, "x.wav", "/f/", false, false), 1);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_FALSE(recorder.IsRecording());

    // Without a recorder in the driver, the choice falls to DrvSupportMainRecording: false gives
    // the message and 1, true starts the model's own recording. driverRecords is still false at
    // that point, so the final 0 cannot have come from the driver.
    host.supportRecording = false;
    host.supportMain = false;
    EXPECT_EQ(recorder.StartStopRecording(true, "x.wav", "", false, false), 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "The driver used for communication with the RTX does not support the audio recording.");
    host.supportMain = true;
    EXPECT_EQ(recorder.StartStopRecording(true, "x.wav", "", false, false), 0);
    EXPECT_TRUE(recorder.IsRecording());
}

// Releasing the engine makes every start fail. The handler must then undo the press, or the button
// would show a recording that does not exist.
TEST_F(RecorderTest, AnEngineNotInitialisedRefusesAndTheButtonsSpringBack)
{
    recorder.m_engine.Release();
    PressRecord(true);
    EXPECT_FALSE(recorder.m_record.down);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_NE(recorder.StartStopPlayback(true, "a.wav", "", 0, 0, nullptr), 0);
}

// Losing the device ends the recording but leaves a file that can be played. At least 32000 of the
// 40000 bytes must come back, so the check allows up to 8000 to be missing.
TEST_F(RecorderTest, AVanishedInputDeviceKeepsWhatWasRecorded)
{
    ASSERT_EQ(recorder.StartStopRecording(true, "v.wav", "", false, false), 0);
    system.Input()->Capture(std::vector<std::uint8_t>(40000, 0x44));
    system.Input()->Fail(kDeviceError);
    system.DeliverPending();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.m_record.down);
    EXPECT_TRUE(prompter.shown.empty()) << "not a write error";
    system.played.clear();
    ASSERT_EQ(recorder.StartStopPlayback(true, "v.wav", "", 0, 0, nullptr), 0);
    system.Output()->PlayAll();
    system.DeliverPending();
    EXPECT_GE(system.played.size(), 32000u);
}

// Both routes to the file, sound device and driver audio, must handle a failed write alike: stop,
// release the button and show a single message.
TEST_F(RecorderTest, ARecordingThatCannotBeWrittenStopsWithOneMessageNamingItsFile)
{
    const std::vector<std::uint8_t> audio(40000, 0x44);
    for (const bool driver : {false, true}) {
        SCOPED_TRACE(driver ? "driver audio" : "sound device");
        // The prompter is shared by both rounds, so it is emptied to let each round count its own
        // message.
        prompter.shown.clear();
        host.driverLink = host.driverAudio = driver;
        ASSERT_EQ(recorder.StartStopRecording(true, "full.wav", "", false, false), 0);
        {
            // Set after the recording has started, so that writing fails rather than opening. The
            // inner block ends the limit before the results are checked.
            test::FileSizeLimit disk(8000);
            if (driver) {
                // Each block alone exceeds the 8000 bytes allowed. The second arrives after the
                // first has already failed, and it must not bring up another message.
                recorder.WriteDriverAudio(audio.data(), 20000);
                recorder.WriteDriverAudio(audio.data(), 20000);
            } else {
                system.Input()->Capture(audio);
            }
            system.DeliverPending();
        }
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_FALSE(recorder.m_record.down);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text,
                  "The recording has stopped: impossible to write the file " + folder.file("full.wav"));
        EXPECT_EQ(prompter.shown[0].flags, unsigned(MB_ICONSTOP));
    }
}

} // namespace
} // namespace talvoro
