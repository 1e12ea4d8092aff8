/*
 * Drives the model behind the utility page with scripted message boxes, settings files in a
 * temporary folder and a recorder that logs host and lifecycle calls. The fixture wires these to
 * one model; a test sets the answers, calls the model, then reads the effects from the boxes
 * shown, the panel state, the ini, the profile and the log. Boxes and log entries pile up within a
 * test, so a test that acts twice must clear them or count the earlier ones too.
 */
#include "panel/UtilityModel.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/PanelState.h"
#include "panel/RecordingLifecycle.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using Calls = test::RecordingLifecycle;

class UtilityModelTest : public ::testing::Test {
protected:
    UtilityModelTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini"));
        profile.SetPath(folder.file("profile.ini"));
        model.m_pState = &state;
        // The same recorder serves as host and as lifecycle, so placing a window, restarting and
        // shutting down land in one log and their relative order can be compared.
        model.m_pHost = &calls;
        model.m_pLifecycle = &calls;
    }

    // Returns the jobs in the order the model called back. The callback holds a reference to the
    // local vector, so this relies on the jobs being run before OnPrint returns.
    std::vector<PrintJob> Print(std::array<bool, kPrintJobCount> ticked)
    {
        std::vector<PrintJob> ran;
        model.OnPrint(ticked, [&ran](PrintJob job) { ran.push_back(job); });
        return ran;
    }

    test::TempFolder folder;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CPanelState state;
    Calls calls;
    // Declared last so that the settings, language table and prompter handed to it are already
    // constructed, and so that it is destroyed before them.
    CUtilityModel model{ini, profile, language, prompter};
};

TEST_F(UtilityModelTest, NothingTickedSaysSoAndPrintsNothing)
{
    // The empty braces value-initialise the array, so all its flags are false.
    EXPECT_TRUE(Print({}).empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Select one or more printjobs");
    EXPECT_EQ(prompter.shown[0].flags, MB_OK | MB_ICONSTOP);
}

TEST_F(UtilityModelTest, TickedJobsRunInOrderEachAfterItsQuestion)
{
    prompter.answers = {IDYES, IDYES, IDYES, IDYES, IDYES};
    // The callback order must match the order of the questions checked below: first the Split,
    // last the band limits.
    EXPECT_EQ(Print({true, true, true, true, true}),
              (std::vector<PrintJob>{kPrintSplit, kPrintSkeds, kPrintPcMemories, kPrintRadioMemories, kPrintBandLimits}));
    std::vector<std::string> asked;
    for (const auto& s : prompter.shown) {
        asked.push_back(s.text);
        EXPECT_EQ(s.flags, MB_YESNO | MB_ICONQUESTION);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"Print the Split?", "Print the Skeds ?",
                                               "Print the list of programme memories?",
                                               "Print the list of transceiver memories?",
                                               "Print the band limit settings?"}));
}

TEST_F(UtilityModelTest, FirstNoEndsTheSequence)
{
    // No to the first question: nothing else is asked or printed.
    prompter.answers = {IDNO};
    EXPECT_TRUE(Print({true, true, true, true, true}).empty());
    EXPECT_EQ(prompter.shown.size(), 1u);

    // Only the ticked jobs are asked about; a No later keeps what ran.
    prompter.shown.clear();
    // Skeds gets the Yes and runs, the transceiver memories get the No and end the sequence. The
    // third answer stays unused because the band limits are never asked about, which leaves two
    // boxes.
    prompter.answers = {IDYES, IDNO, IDYES};
    EXPECT_EQ(Print({false, true, false, true, true}), (std::vector<PrintJob>{kPrintSkeds}));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "Print the list of transceiver memories?");
}

TEST_F(UtilityModelTest, WindowSwitchesSetTheStatePlaceTheWindowAndWriteTheKey)
{
    const struct {
        WindowSwitch w;
        const char* key;
        // A pointer to member lets one loop check a different state field for each switch.
        int CPanelState::*shown;
        const char* place;
    } cases[] = {{kSwitchAudioRec, "AudioRec", &CPanelState::m_bShowRecorder, "PlaceRecorder"},
                 {kSwitchPtt, "PTT", &CPanelState::m_bShowPtt, "PlacePtt"},
                 {kSwitchCustomKey, "CustomKey", &CPanelState::m_bShowCustomKeys, "PlaceCustomKey"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(model.IsWindowShown(c.w)) << c.key;   // default 1
        calls.log.clear();
        model.OnWindowSwitch(c.w, false);
        EXPECT_EQ(state.*c.shown, 0);
        EXPECT_EQ(ini.GetString("Setup", c.key), "0");
        // Comparing the whole log proves that switching off makes exactly one placing call, for
        // this window and no other.
        EXPECT_EQ(calls.log, std::vector<std::string>{c.place});
        EXPECT_FALSE(model.IsWindowShown(c.w));
        model.OnWindowSwitch(c.w, true);
        EXPECT_EQ(state.*c.shown, 1);
        EXPECT_EQ(ini.GetString("Setup", c.key), "1");
        // A stored value other than 0 or 1 still counts as shown.
        ini.WriteString("Setup", c.key, "7");
        EXPECT_TRUE(model.IsWindowShown(c.w));
    }
}

TEST_F(UtilityModelTest, ResetWindowPositionAsksMarksRestartsAndShutsDown)
{
    prompter.answers = {IDNO};
    model.OnResetWindowPosition();
    // The -1 is the default passed to the read, so getting it back means that a No wrote no key.
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), -1);
    EXPECT_TRUE(calls.log.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Reset the window default position ?");
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);

    prompter.answers = {IDYES};
    model.OnResetWindowPosition();
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), 2);
    // One question from the refused attempt, then the second question and the restart notice: 1 +
    // 2 = 3, which puts the notice at index 2.
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.shown[2].text, "To enable the new configuration, the program will be restarted");
    EXPECT_EQ(prompter.shown[2].flags, MB_OK | MB_ICONINFORMATION);
    // The new instance is started before this one shuts down, so a failed start can still leave
    // the program running.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Restart", "Shutdown"}));
}

TEST_F(UtilityModelTest, ResetKeepsRunningWhenTheNewInstanceCannotStart)
{
    calls.restarts = false;
    prompter.answers = {IDYES};
    model.OnResetWindowPosition();
    // The mark is written before the restart is tried and stays in the profile when that fails.
    // The log then ends at Restart, with no Shutdown.
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), 2);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Restart"}));
}

} // namespace
} // namespace talvoro
