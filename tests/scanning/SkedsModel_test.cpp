/*
 * Drives the schedule model from file to radio, with a temporary folder, scripted answers, a panel
 * that records frames and a fake recorder in place of the real surroundings. Load writes the file
 * and calls Init, which fills the list and shows the chosen schedule in the editor fields. OnSave
 * turns those fields back into a list entry and writes the file. At run time FindDueSked puts the
 * due schedule into the same fields, RunCountdown waits and then applies it, and ExecuteSked sends
 * the frames and starts a recording. Fields, chosen position and last checked minute carry over
 * between calls, so their order matters.
 */
#include "scanning/SkedsModel.h"

#include "common/RandomBytes.h"
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Operations.h"
#include "panel/PanelState.h"
#include "panel/RecordingPanelCommands.h"
#include "panel/Satellites.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/FakeSkedRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// 2026-07-04 12:30:00 UTC.
constexpr std::time_t kNow = 1783168200;

// With an empty rest the line has ten fields and no recording part. A schedule saved from the
// editor has all twelve, so a line meant to equal such a schedule needs "0 ~ 0 ~ " as its rest.
std::string Line(const std::string& key, const std::string& description, const std::string& rest = "")
{
    return key + " ~ " + description + " ~ 14.250.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ " + rest;
}

class SkedsModelTest : public ::testing::Test {
protected:
    SkedsModelTest() : ini(folder.file("Talvoro.ini")), model(ini, language, prompter)
    {
        model.SetFile(folder.file("Skeds.Dat"));
        // The clock is read through this at the time of the call, so a test can move it by
        // changing now after the model is built.
        model.m_now = [this] { return now; };
        model.m_pRecorder = &recorder;
        panel.state.m_nModel = 2;
        // The modes are set before FillModeLists, which is handed this state. The model's mode
        // fields are indexes into this list: 1 is USB, 3 is CW and -1 means no mode.
        panel.state.m_arrModelModes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
        model.FillModeLists(panel.state);
        panel.state.m_nLowerLimit = 30000;
        panel.state.m_nUpperLimit = 60000000;
    }

    void Load(const std::string& bytes)
    {
        // The file has to be in place before Init, which reads it at once. A test that prepares
        // ini values must write them before calling Load for the same reason.
        folder.write("Skeds.Dat", bytes);
        model.Init(panel.state);
    }

    Lines Keys() const
    {
        Lines out;
        for (int i = 0; i < model.m_list.Count(); ++i)
            out.emplace_back(model.m_list.At(i).key);
        return out;
    }

    Lines Texts() const
    {
        Lines out;
        for (const auto& s : prompter.shown)
            out.push_back(s.text);
        return out;
    }

    // The editor set to a new schedule at the key's minute.
    void Edit(const std::string& key, const std::string& description, std::int64_t freqA = 14250000)
    {
        // The date, the hour and the minute are separate editor fields, so all three are set from
        // the key. Recording, split, filters, VFO B's frequency and the VFO in use are not touched
        // and keep what the last shown schedule or the defaults left there.
        model.m_tDate = *SkedKeyToTime(key);
        model.m_nHour = std::stoi(key.substr(8, 2));
        model.m_nMinute = std::stoi(key.substr(10, 2));
        model.m_strDescription = description;
        model.m_nFreqA = freqA;
        model.m_nModeA = 1;
        model.m_nModeB = 0;
    }

    // The order of these members matters. They are built from top to bottom, so the folder exists
    // before the ini file's path is made from it, and the model, which is given ini, language and
    // prompter, comes after them and is destroyed before them.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    test::RecordingPanelCommands panel;
    test::FakeSkedRecorder recorder;
    CSkedsModel model;
    std::time_t now = kNow;
};

// File ----------------------------------------------------------------------------

TEST_F(SkedsModelTest, AnyLineEndsReadAlikeTheFileIsWrittenWithLfAndOtherLinesAreKept)
{
    const std::string b = Line("202607050900", "b", "0 ~ 0 ~ ");
    const std::string a = Line("202607041200", "a", "1 ~ 5 ~ ");
    for (const std::string& file : {b + "\r\na stray line\r\n\r\n" + a + "\r\n",    // CR LF
                                    b + "\ra stray line\r\r" + a + "\r",                // CR alone
                                    b + "\ra stray line\n\r\n" + a}) {                  // mixed
        prompter.shown.clear();
        Load(file);
        // The file holds b before a, so this order shows that the list is sorted by key and not
        // kept as read.
        EXPECT_EQ(Keys(), (Lines{"202607041200", "202607050900"}));
        // The first entry when "Corrente" is missing: the editor shows it.
        EXPECT_EQ(model.m_strDescription, "a");
        EXPECT_EQ(model.m_nRecord, kSkedRecord);
        EXPECT_EQ(model.m_nMinutes, 5);
        EXPECT_EQ(model.m_nModeA, 1);
        EXPECT_EQ(model.m_nHour, 12);
        ASSERT_TRUE(model.SaveSkeds());
        // Schedules come first in key order and the stray line follows them. Blank lines are
        // dropped.
        EXPECT_EQ(folder.read("Skeds.Dat"), a + "\n" + b + "\n" + "a stray line\n");
        EXPECT_EQ(ini.GetInt("Skeds", "Corrente", -1), 0);
        EXPECT_TRUE(prompter.shown.empty());
        // The save has just stored position 0. Without removing it the next round would no longer
        // test a missing entry.
        ini.DeleteKey("Skeds", "Corrente");
    }
}

// A NUL, CR or LF typed in a description is a blank in the line: the file
// keeps every schedule.
TEST_F(SkedsModelTest, ADescriptionsNulOrLineEndIsWrittenAsABlank)
{
    Load(Line("202607041300", "net", "0 ~ 0 ~ ") + "\n");
    // The length 9 is given because the text holds a NUL, at which a plain C string would end.
    Edit("202607041400", std::string("a\0b\rc\nd~e", 9));
    model.OnSave(panel.state);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(folder.exists("Skeds.Dat.stray"));
    model.LoadSkeds();
    // A line end written into the file would cut the schedule in two, so two whole schedules after
    // a reload show that it became a blank.
    ASSERT_EQ(model.m_list.Count(), 2);
    EXPECT_EQ(model.m_list.At(1).description, "a b c d e");
}

TEST_F(SkedsModelTest, TheStoredPositionIsChosenAndOneBeyondTheEndChoosesTheFirst)
{
    const std::string file = Line("202607041200", "a") + "\n" + Line("202607041300", "b") + "\n";
    ini.WriteInt("Skeds", "Corrente", 1);
    Load(file);
    EXPECT_EQ(model.m_list.Selected(), 1);
    EXPECT_EQ(model.m_strDescription, "b");
    // Positions count from 0, so with two schedules 2 is the first value beyond the end.
    ini.WriteInt("Skeds", "Corrente", 2);
    Load(file);
    EXPECT_EQ(model.m_list.Selected(), 0);
}

TEST_F(SkedsModelTest, OldSchedulesAreDroppedOnLoadingWhenAskedAndTheCurrentMinuteStays)
{
    // The comparison has to go by whole minutes: 12:30:00 is already 59 seconds past here, and a
    // comparison by seconds would drop the schedule of the running minute.
    now = kNow + 59;   // late in 12:30
    const std::string file = Line("202607041229", "previous") + "\n" + Line("202607041230", "current") + "\n"
                           + Line("2026x7041230", "no date") + "\n" + Line("202607041231", "next") + "\n";
    Load(file);
    EXPECT_EQ(model.m_list.Count(), 4);   // the box is not ticked
    ini.WriteInt("Skeds", "AutoDeleteOld", 1);
    Load(file);
    EXPECT_EQ(Keys(), (Lines{"202607041230", "202607041231"}));
    // The line whose key is no date is no schedule but is written back.
    ASSERT_TRUE(model.SaveSkeds());
    EXPECT_EQ(folder.read("Skeds.Dat"), Line("202607041230", "current") + "\n" + Line("202607041231", "next") + "\n"
                                            + Line("2026x7041230", "no date") + "\n");
}

TEST_F(SkedsModelTest, AnEmptyListLeavesTheFileEmptyAndTheSettingsAsTheyWere)
{
    ini.WriteInt("Skeds", "Corrente", 3);
    ini.WriteInt("Skeds", "AutoDeleteOld", 1);
    Load(Line("202001010000", "past") + "\n");
    EXPECT_EQ(model.m_list.Count(), 0);
    // The model now differs from the stored 1, so a save that wrote the setting despite the empty
    // list would be seen below.
    model.m_bAutoDeleteOld = false;
    ASSERT_TRUE(model.SaveSkeds());
    EXPECT_EQ(folder.read("Skeds.Dat"), "");
    EXPECT_EQ(ini.GetInt("Skeds", "Corrente", -1), 3);
    EXPECT_EQ(ini.GetInt("Skeds", "AutoDeleteOld", -1), 1);
}

TEST_F(SkedsModelTest, OldSchedulesDroppedLeaveTheOddLinesBesideABlankFileThatTheNextStartReads)
{
    ini.WriteInt("Skeds", "AutoDeleteOld", 1);
    Load(Line("202001010000", "past") + "\r\nnot a schedule\r\n");
    EXPECT_EQ(model.m_list.Count(), 0);
    ASSERT_TRUE(model.SaveSkeds());
    // With no schedule left, the odd lines move to a file of their own and Skeds.Dat becomes
    // blank. The model forgets them as well, so a second save has nothing to move.
    EXPECT_EQ(folder.read("Skeds.Dat"), "");
    EXPECT_EQ(folder.read("Skeds.Dat.stray"), "not a schedule\n");
    EXPECT_EQ(Texts(), Lines{"No record is left in the file " + folder.file("Skeds.Dat") + ": its other lines were kept in "
                             + folder.file("Skeds.Dat.stray") + "."});
    EXPECT_TRUE(model.m_list.StrayLines().empty());

    // The next start takes the file as it is; saving it again moves nothing.
    prompter.shown.clear();
    // Init has to accept the blank file without setting it aside, and the save after it must not
    // make another stray file.
    model.Init(panel.state);
    ASSERT_TRUE(model.SaveSkeds());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(folder.exists("Skeds.Dat.unreadable"));
    EXPECT_FALSE(folder.exists("Skeds.Dat.stray-2"));
    EXPECT_EQ(folder.read("Skeds.Dat"), "");
}

TEST_F(SkedsModelTest, AFileNotInTheFormatIsSetAsideOnceAndTheSaveStartsANewOne)
{
    using namespace std::string_literals;
    // The literal is cut into pieces because an escape takes the digits that follow it: "\xfe2"
    // would be read as one hex number and "\00" as one octal one. The s suffix keeps the NULs,
    // which would otherwise end the text.
    const std::vector<std::string> files = test::WithRandomFiles({"\xff\xfe" "2\0" "0\0" "2\0" "6\0 \0~\0\r\0\n\0"s});
    for (const std::string& bytes : files) {
        prompter.shown.clear();
        // The file set aside in the previous round would still hold the plain name, and this round
        // expects to use that name too.
        std::filesystem::remove(folder.file("Skeds.Dat.unreadable"));
        Load(bytes);
        EXPECT_EQ(model.m_list.Count(), 0);
        EXPECT_TRUE(model.m_list.StrayLines().empty());
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_NE(prompter.shown[0].text.find(folder.file("Skeds.Dat.unreadable")), std::string::npos);
        // The old bytes are already in the other file, so this save may write an empty Skeds.Dat.
        // It adds no second message.
        EXPECT_TRUE(model.SaveSkeds());
        EXPECT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(folder.read("Skeds.Dat.unreadable"), bytes);
        EXPECT_EQ(folder.read("Skeds.Dat"), "");
    }
}

TEST_F(SkedsModelTest, AFileItWroteAndAnOlderOneWithOddLinesLoadWithoutAWord)
{
    Load("");
    // Bytes above 0x7F and a control byte belong to a valid description. They must neither make
    // the file look like another format nor be changed on the way to disk and back.
    Edit("202607041300", "Citt\xe0 \x93net\x94 \x01");
    model.OnSave(panel.state);
    ASSERT_TRUE(model.SaveSkeds());
    Load(folder.read("Skeds.Dat"));
    ASSERT_EQ(model.m_list.Count(), 1);
    EXPECT_EQ(model.m_strDescription, "Citt\xe0 \x93net\x94 \x01");

    const std::string older = "\r\nnot a schedule\r\n\x0c\r\n" + Line("202607041400", "dx") + "\r\n\x1a";
    // One proper schedule is enough for the file to be accepted, whatever control characters stand
    // in the lines around it.
    Load(older);
    EXPECT_EQ(Keys(), Lines{"202607041400"});
    EXPECT_TRUE(prompter.shown.empty());
    // Loading alone does not rewrite the file, so the old line ends and odd lines are still there
    // until a save.
    EXPECT_EQ(folder.read("Skeds.Dat"), older);
}

TEST_F(SkedsModelTest, AFileThatCannotBeReadIsNeverWrittenOverAndAFailedSaveIsReported)
{
    // A folder in the file's place: said at the start and at every save.
    std::filesystem::create_directory(folder.file("Skeds.Dat"));
    model.Init(panel.state);
    EXPECT_EQ(model.m_list.Count(), 0);
    EXPECT_EQ(model.m_nModeA, 0);   // the defaults
    const std::string refused =
        "Impossible to save the skeds : " + folder.file("Skeds.Dat") + ": " + SystemErrorText(EISDIR);
    EXPECT_EQ(Texts(), Lines{refused});
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
    Edit("202607041300", "x");
    model.OnSave(panel.state);
    EXPECT_FALSE(model.SaveSkeds());
    // One message comes from Init, one from OnSave and one from SaveSkeds. The failed read is
    // remembered, so a later save does not replace contents that were never loaded.
    EXPECT_EQ(Texts(), (Lines{refused, refused, refused}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Skeds.Dat")));

    // A missing file loads an empty list; a folder that vanished fails the save.
    prompter.shown.clear();
    // The new path starts afresh: the refusal for the old one no longer holds, and a missing file
    // counts as an empty list.
    model.SetFile(folder.file("gone/Skeds.Dat"));
    model.LoadSkeds();
    EXPECT_TRUE(prompter.shown.empty());
    Edit("202607041300", "x");
    model.OnSave(panel.state);
    const std::string failed =
        "Impossible to save the skeds : " + folder.file("gone/Skeds.Dat") + ": " + SystemErrorText(ENOENT);
    EXPECT_EQ(Texts(), Lines{failed});
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
    EXPECT_FALSE(model.SaveSkeds());
    EXPECT_EQ(Texts(), (Lines{failed, failed}));
    // The failed write does not take the schedule out of the list, so it can still be saved later.
    EXPECT_EQ(model.m_list.Count(), 1);
}

// A schedule saved or deleted is in the file at once: a program killed later
// loses nothing.
TEST_F(SkedsModelTest, SaveDeleteAndTheDeletionByDatesWriteTheFileAtOnce)
{
    Load(Line("202607041300", "net", "0 ~ 0 ~ ") + "\n");
    Edit("202607041400", "dx");
    model.OnSave(panel.state);
    // A second model reads the file back, so the check sees what is on disk and not what the first
    // model holds in memory. It calls LoadSkeds and not Init, as the list alone is needed.
    const auto onDisk = [this] {
        CSkedsModel again(ini, language, prompter);
        again.SetFile(folder.file("Skeds.Dat"));
        again.LoadSkeds();
        Lines keys;
        for (int i = 0; i < again.m_list.Count(); ++i)
            keys.emplace_back(again.m_list.At(i).key);
        return keys;
    };
    EXPECT_EQ(onDisk(), (Lines{"202607041300", "202607041400"}));
    // OnSave stores the chosen position together with the file, here the second entry.
    EXPECT_EQ(ini.GetInt("Skeds", "Corrente", -1), 1);

    prompter.answers = {IDYES};
    model.OnListSelect(0);
    model.OnDelete();
    EXPECT_EQ(onDisk(), Lines{"202607041400"});

    Edit("202607051400", "later");
    model.OnSave(panel.state);
    // This changes the list in memory and nothing else. OnSkedsDeleted has to follow, as it writes
    // the file and leaves a valid position chosen.
    ASSERT_EQ(DeleteSkedsBetween(model.m_list, *SkedKeyToTime("202607050000"), *SkedKeyToTime("202607052359")), 1);
    model.OnSkedsDeleted();
    EXPECT_EQ(onDisk(), Lines{"202607041400"});
    EXPECT_EQ(model.m_list.Selected(), 0);
    // The single question belongs to OnDelete. Neither the saves nor the deletion by dates showed
    // anything.
    EXPECT_TRUE(prompter.shown.size() == 1u && prompter.shown[0].flags == (MB_YESNO | MB_ICONEXCLAMATION));
}

TEST_F(SkedsModelTest, ThousandsOfSchedulesLoadInOrderAndSaveBackUnchanged)
{
    std::string file;
    // The lines are written from the latest to the earliest, ten minutes apart, so that loading
    // has to reverse the whole order.
    for (int i = 9999; i >= 0; --i)
        file += Line(SkedTimeToKey(kNow + i * 600), "s" + std::to_string(i)) + "\n";
    Load(file);
    ASSERT_EQ(model.m_list.Count(), 10000);
    EXPECT_EQ(model.m_list.At(0).key, SkedTimeToKey(kNow));
    EXPECT_EQ(model.m_list.At(9999).key, SkedTimeToKey(kNow + 9999 * 600));
    ASSERT_TRUE(model.SaveSkeds());
    model.LoadSkeds();
    // The list was just reloaded from the saved file, so equal bytes mean that reading and writing
    // again would change nothing.
    EXPECT_EQ(model.m_list.Serialise(), folder.read("Skeds.Dat"));
}

// Editor and save rules -----------------------------------------------------------

TEST_F(SkedsModelTest, SaveRulesAskBeforeReplacingAndAnIdenticalScheduleIsOnlyChosen)
{
    Load(Line("202607041300", "net", "0 ~ 0 ~ ") + "\n" + Line("202607041400", "dx", "0 ~ 0 ~ ") + "\n");
    // Identical to a stored one (case aside): chosen, nothing asked.
    Edit("202607041400", "DX");
    // The editor holds the same values in its other fields as the stored schedule, so the two
    // differ in case alone. The test for an identical schedule has to come before the questions,
    // since this one matches in both minute and description.
    model.OnSave(panel.state);
    EXPECT_EQ(model.m_list.Selected(), 1);
    EXPECT_EQ(model.m_list.Count(), 2);
    EXPECT_TRUE(prompter.shown.empty());

    // Same minute, No: both stay.
    Edit("202607041300", "other");
    prompter.answers = {IDNO};
    model.OnSave(panel.state);
    EXPECT_EQ(Texts(), (Lines{"A sked with this date and time already exists, replace ?"}));
    // After No the focus goes to the field that caused the clash: the time here, the description
    // further down.
    EXPECT_EQ(model.TakeFocus(), IDC_SKEDS_TIME);
    EXPECT_EQ(model.m_list.Count(), 2);
    // Yes: replaced.
    prompter.answers = {IDYES};
    // The editor was not changed by the No, so the same save can be tried again with another
    // answer.
    model.OnSave(panel.state);
    EXPECT_EQ(model.m_list.At(0).ListText(), "202607041300 ~ other");
    EXPECT_EQ(model.m_list.Selected(), 0);

    // Same description at another minute.
    prompter.shown.clear();
    // Descriptions are compared without regard to case, so "Other" clashes with the stored "other"
    // although the minutes differ.
    Edit("202607041500", "Other");
    prompter.answers = {IDNO};
    model.OnSave(panel.state);
    EXPECT_EQ(Texts(), (Lines{"A sked with this description already exists, replace ?"}));
    EXPECT_EQ(model.TakeFocus(), IDC_SKEDS_DESCRIPTION);
    prompter.answers = {IDYES};
    model.OnSave(panel.state);
    // Replacing by description moves the schedule: the one at 13:00 is gone and the new one stands
    // at 15:00, behind the one at 14:00.
    EXPECT_EQ(Keys(), (Lines{"202607041400", "202607041500"}));
    EXPECT_EQ(model.m_list.Selected(), 1);

    // A "~" becomes a blank; an empty description is refused.
    Edit("202607041600", "a~b");
    model.OnSave(panel.state);
    EXPECT_EQ(model.m_list.At(2).line.substr(0, 20), "202607041600 ~ a b ~");
    prompter.shown.clear();
    Edit("202607041700", "");
    model.OnSave(panel.state);
    EXPECT_EQ(Texts(), (Lines{"Add a description to the selected sked"}));
    // An incomplete time is refused.
    Edit("202607041700", "t");
    // An hour of -1 stands for a time control that is not filled in.
    model.m_nHour = -1;
    model.OnSave(panel.state);
    EXPECT_EQ(model.TakeFocus(), IDC_SKEDS_TIME);
    EXPECT_EQ(model.m_list.Count(), 3);
}

TEST_F(SkedsModelTest, TheFrequencyCheckTestsBothVfosAndOnlyTheLowerLimitWithSplit)
{
    struct Case {
        std::int64_t a, b;
        bool split;
        const char* message;   // null: passes
        int focus;
    };
    // Without split one VFO inside both limits is enough, so 0 and 7000000 pass. With split both
    // VFOs are tested, but against the lower limit alone: 90000000 passes there, while 100 in VFO
    // B is refused. The messages name both VFOs or the one at fault, and the focus follows VFO A
    // when both fail.
    const Case cases[] = {
        {14000000, 0, false, nullptr, 0},
        {0, 7000000, false, nullptr, 0},
        {30000, 60000000, true, nullptr, 0},            // the limits themselves
        {90000000, 7000000, true, nullptr, 0},          // above the upper limit passes
        {0, 0, false, "The values of VFO-A and VFO-B are out of limits : 30000Hz - 60000000Hz", IDC_SKEDS_FREQ_A},
        {90000000, 29999, false, "The values of VFO-A and VFO-B are out of limits : 30000Hz - 60000000Hz",
         IDC_SKEDS_FREQ_A},
        {0, 7000000, true, "Frequency of VFO-A out of limits : 30000Hz - 60000000Hz", IDC_SKEDS_FREQ_A},
        {7000000, 100, true, "Frequency of VFO-B out of limits : 30000Hz - 60000000Hz", IDC_SKEDS_FREQ_B},
    };
    for (const Case& c : cases) {
        prompter.shown.clear();
        model.m_nFreqA = c.a;
        model.m_nFreqB = c.b;
        model.m_bSplit = c.split;
        EXPECT_EQ(model.CheckFrequencies(panel.state), c.message == nullptr) << c.a << " " << c.b;
        EXPECT_EQ(Texts(), c.message ? Lines{c.message} : Lines{});
        EXPECT_EQ(model.TakeFocus(), c.focus);
    }
}

TEST_F(SkedsModelTest, DeletingChoosesTheSamePositionOrTheOneBefore)
{
    Load(Line("202607041300", "a") + "\n" + Line("202607041400", "b") + "\n");
    model.OnListSelect(1);
    prompter.answers = {IDNO};
    model.OnDelete();
    EXPECT_EQ(model.m_list.Count(), 2);
    prompter.answers = {IDYES};
    model.OnDelete();
    EXPECT_EQ(Keys(), (Lines{"202607041300"}));
    // Position 1 no longer exists after the last entry is deleted, so the choice falls back to 0
    // and the editor shows that schedule.
    EXPECT_EQ(model.m_list.Selected(), 0);
    EXPECT_EQ(model.m_strDescription, "a");
    prompter.answers = {IDYES};
    model.OnDelete();
    EXPECT_EQ(model.m_list.Count(), 0);
    EXPECT_EQ(model.m_list.Selected(), -1);
    EXPECT_EQ(model.m_strDescription, "a");   // the editor stays
    EXPECT_EQ(prompter.shown.back().flags, MB_YESNO | MB_ICONEXCLAMATION);
}

TEST_F(SkedsModelTest, AShortLineIsListedButLeavesTheEditorAsItWas)
{
    // Three fields are enough for an entry with a date and description in the list, but not for a
    // record that could fill the editor.
    Load("202607041300 ~ short ~ 7.000.000 ~ \n" + Line("202607041400", "full") + "\n");
    EXPECT_EQ(model.m_list.At(0).ListText(), "202607041300 ~ short");
    // The full schedule is shown first, so that the editor has a known content which choosing the
    // short one must leave alone.
    model.OnListSelect(1);
    model.OnListSelect(0);
    EXPECT_EQ(model.m_strDescription, "full");
}

TEST_F(SkedsModelTest, NewClearsTheFieldsAndPutsTheProgramsUtcIntoTheEditor)
{
    // The offset is set to a value other than 0 to show that it does not shift the time: the key
    // is still the clock's 12:30 in UTC.
    panel.state.m_nUtcOffset = 127;
    model.m_strDescription = "x";
    model.m_nFreqA = model.m_nFreqB = 5;
    model.m_nRecord = kSkedRecord;
    model.m_bSplit = true;
    model.OnNew(panel.state);
    EXPECT_EQ(model.m_strDescription, "");
    EXPECT_EQ(model.m_nFreqA, 0);
    EXPECT_EQ(model.m_nRecord, kSkedNoRecord);
    // The split flag is not among the fields that OnNew clears.
    EXPECT_TRUE(model.m_bSplit);
    EXPECT_EQ(model.EditorKey(), "202607041230");
    EXPECT_EQ(model.TakeFocus(), IDC_SKEDS_DESCRIPTION);
}

// Minute check, countdown and execution -------------------------------------------

class ScriptedCountdown : public SkedCountdown {
public:
    // Returning true lets the countdown go on. The events record the order in which the window is
    // created, sounds and is destroyed.
    bool Create() override { events.push_back("create"); return true; }
    void SetText(const std::string& t) override { texts.push_back(t); }
    void Beep() override { events.push_back("beep"); }
    // The countdown sets one text per step, so the number of texts so far is the number of the
    // current step. With abortAt at -1 no step ever matches.
    bool PumpAndTestAbort() override
    {
        const bool abort = abortAt == static_cast<int>(texts.size());
        return abort;
    }
    // The time is added up and not really waited for. A false result means that the window was
    // closed during this wait.
    bool Wait(unsigned ms) override
    {
        waited += ms;
        if (onWait)
            onWait();
        return closeAt != static_cast<int>(texts.size());
    }
    void Destroy() override { events.push_back("destroy"); }

    Lines events;
    Lines texts;
    int abortAt = -1;   // the countdown step (1 = 30 s) whose test finds Abort
    int closeAt = -1;   // the step whose wait a close ends
    unsigned waited = 0;
    std::function<void()> onWait;
};

TEST_F(SkedsModelTest, TheMinuteCheckRunsOncePerMinuteAndNotAtMinuteZeroFirst)
{
    // Init chooses the first of these entries, and the search for a due schedule starts behind the
    // chosen one. That is why the second of the two at 13:00 is found.
    Load(Line("202607041300", "first") + "\n" + Line("202607041300", "second") + "\n"
         + Line("202607041301", "next") + "\n");
    // The last minute starts at 0: a first check at minute 0 finds nothing.
    EXPECT_FALSE(model.FindDueSked(0, "202607041300"));
    EXPECT_FALSE(model.FindDueSked(59, "202607041259"));
    EXPECT_TRUE(model.FindDueSked(0, "202607041300"));
    // Two of one minute: the search starts at the second entry.
    EXPECT_EQ(model.m_strDescription, "second");
    // The minute number equals that of the call before, so the check returns without a search.
    // This keeps a schedule from being applied again within its minute.
    EXPECT_FALSE(model.FindDueSked(0, "202607041300"));
    // While a countdown runs the next minute's schedule is not applied.
    EXPECT_FALSE(model.FindDueSked(1, "202607041301", true));
    // The call made during the countdown has already used up minute 1. The schedule of that key is
    // found only when the minute number changes again.
    EXPECT_FALSE(model.FindDueSked(1, "202607041301"));
    EXPECT_TRUE(model.FindDueSked(2, "202607041301"));
    EXPECT_EQ(model.m_strDescription, "next");
}

TEST_F(SkedsModelTest, TheCountdownCountsFromThirtyAndAbortAsksBeforeCancelling)
{
    Load(Line("202607041300", "net") + "\n");
    // The check has to find the schedule first, because it chooses it and fills the fields that
    // are sent later. Minute 1 is used since the last minute starts at 0, and a check at 0 would
    // find nothing.
    ASSERT_TRUE(model.FindDueSked(0 + 1, "202607041300") || model.FindDueSked(2, "202607041300"));
    ScriptedCountdown window;
    // Abort is pressed at the third step, with 28 seconds left. After the answer No the countdown
    // goes on, so all 30 texts still appear.
    window.abortAt = 3;
    prompter.answers = {IDNO};
    EXPECT_TRUE(model.RunCountdown(window, panel));
    EXPECT_EQ(window.texts.size(), 30u);
    EXPECT_EQ(window.texts.front(), "\nIn 30 seconds the sked:\n<net>\nwill be activated.\n\nPress Abort to cancel.");
    EXPECT_EQ(window.texts.back(), "\nIn 1 seconds the sked:\n<net>\nwill be activated.\n\nPress Abort to cancel.");
    // Thirty steps of 1000 ms add up to this.
    EXPECT_EQ(window.waited, 30000u);
    EXPECT_EQ(Texts(), (Lines{"Cancel the activation of the sked <net> ?"}));
    // The second button is No, so pressing Enter by habit does not cancel the schedule.
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(window.events, (Lines{"create", "beep", "destroy"}));
    EXPECT_FALSE(panel.frames.empty());

    struct Case {
        int abortAt, closeAt;
        std::size_t steps;
    };
    // Abort confirmed at step 5 and a close during step 7 both end the countdown there. The window
    // is destroyed in either case and no frame is sent.
    for (const Case c : {Case{5, -1, 5}, Case{-1, 7, 7}}) {
        panel.frames.clear();
        ScriptedCountdown cancelled;
        cancelled.abortAt = c.abortAt;
        cancelled.closeAt = c.closeAt;
        prompter.answers = {IDYES};
        EXPECT_FALSE(model.RunCountdown(cancelled, panel));
        EXPECT_EQ(cancelled.texts.size(), c.steps);
        EXPECT_EQ(cancelled.events.back(), "destroy");
        EXPECT_TRUE(panel.frames.empty());
    }
    EXPECT_EQ(model.m_list.Count(), 1);   // the schedule stays

    // What waits for its turn meanwhile (another program's call, a memory
    // transfer) runs between two steps, before the schedule is applied.
    Operations().Reset();
    panel.frames.clear();
    ScriptedCountdown yielding;
    int waits = 0, ranAt = 0;
    // The call is submitted from inside the tenth wait, the way another caller would arrive while
    // the countdown is running.
    yielding.onWait = [&] {
        if (++waits == 10)
            Operations().Submit(COperations::Line::Remote, [&] {
                ranAt = waits;
                EXPECT_TRUE(panel.frames.empty());
            });
    };
    {
        // The scope has to be open around the whole countdown, as it is the running operation
        // between whose steps the submitted call takes its turn.
        const COperations::Scope countdown(Operations(), true);
        EXPECT_TRUE(model.RunCountdown(yielding, panel));
    }
    // A call put off until the countdown had ended would have seen 30 waits here.
    EXPECT_EQ(ranAt, 10);
    EXPECT_EQ(waits, 30);
    EXPECT_FALSE(panel.frames.empty());
}

TEST_F(SkedsModelTest, ExecutionSendsTheFramesInOrderAndSetsThePanel)
{
    struct Case {
        const char* name;
        std::int64_t a, b;
        int modeA, modeB;   // indexes of the model's mode list (-1: none)
        bool narrowA, narrowB, split, vfoA;
        Lines frames;
    };
    // VFO B is tuned before A, and the last frame selects the VFO to leave in use. A frequency
    // goes out as two digits a byte, lowest pair first: 14300000 becomes "00 00 30 14 00". The
    // frame starting with 06 holds the mode and the filter, 02 for narrow and 01 otherwise, and 0F
    // holds the split. In the last case the limits pass the check but are not tuned, so just the
    // split and the final selection are sent.
    const Case cases[] = {
        {"both VFOs, split, B left in use", 14250000, 14300000, 3, 1, true, false, true, false,
         {"07 01", "05 00 00 30 14 00", "06 01 01", "07 00", "05 00 00 25 14 00", "06 03 02", "0F 01", "07 01"}},
        {"VFO B at 0 without split", 7050000, 0, 0, 0, false, false, false, true,
         {"07 00", "05 00 00 05 07 00", "06 00 01", "0F 00", "07 00"}},
        {"WFM narrow sends filter 01", 50000000, 0, 6, 0, true, false, false, true,
         {"07 00", "05 00 00 00 50 00", "06 06 01", "0F 00", "07 00"}},
        {"VFO A without a mode takes VFO B's", 7000000, 7100000, -1, 5, false, true, false, true,
         {"07 01", "05 00 00 10 07 00", "06 05 02", "07 00", "05 00 00 00 07 00", "06 05 01", "0F 00", "07 00"}},
        {"a frequency equal to a limit is not tuned", 30000, 60000000, 1, 1, false, false, false, true,
         {"0F 00", "07 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingPanelCommands radio;
        // The copy brings the limits and the mode list along. A new panel for each case starts
        // with no recorded frames and a known frequency on display.
        radio.state = panel.state;
        radio.state.m_nVfo = 0;
        radio.state.ShowFrequency(3500000);
        model.m_nFreqA = c.a;
        model.m_nFreqB = c.b;
        model.m_nModeA = c.modeA;
        model.m_nModeB = c.modeB;
        model.m_bNarrowA = c.narrowA;
        model.m_bNarrowB = c.narrowB;
        model.m_bSplit = c.split;
        model.m_nVfoInUse = c.vfoA ? 0 : 1;
        model.ExecuteSked(radio);
        EXPECT_EQ(radio.frames, c.frames);
        // The radio is read back after the last frame.
        EXPECT_EQ(radio.calls.back(), "ReadRadioState");
        EXPECT_EQ(radio.state.GetState(PanelButton::Split), c.split);
        EXPECT_EQ(radio.state.GetState(PanelButton::VfoA), c.vfoA);
        EXPECT_EQ(radio.state.GetState(PanelButton::VfoB), !c.vfoA);
    }
    // The displays: VFO B tuned first, then A; the other VFO shows what was shown before.
    test::RecordingPanelCommands radio;
    radio.state = panel.state;
    radio.state.m_nVfo = 0;
    radio.state.ShowFrequency(3500000);
    model.m_nFreqA = 14250000;
    model.m_nFreqB = 14300000;
    model.ExecuteSked(radio);
    // Tuning B first shows 14300000, and the change to VFO A then moves that value to the other
    // display before 14250000 takes its place.
    EXPECT_EQ(radio.state.GetFrequency(), 14250000);
    EXPECT_EQ(radio.state.m_editOtherVfo.GetValue(), 14300000);
    EXPECT_EQ(radio.state.m_nVfo, 0);
    // A failing check sends nothing.
    test::RecordingPanelCommands refused;
    refused.state = panel.state;
    model.m_nFreqA = model.m_nFreqB = 0;
    model.ExecuteSked(refused);
    // The check comes before anything else, so not even the final reading of the radio takes
    // place.
    EXPECT_TRUE(refused.calls.empty());
}

TEST_F(SkedsModelTest, ARecordingStopsAtTheLastOfItsMinutes)
{
    Load(Line("202607041300", "rec", "1 ~ 5 ~ ") + "\n" + Line("202607041302", "none", "0 ~ 0 ~ ") + "\n"
         + Line("202607041310", "endless", "2 ~ 0 ~ ") + "\n");
    ASSERT_TRUE(model.FindDueSked(1, "202607041300") || model.FindDueSked(2, "202607041300"));
    // The check just above put the schedule's recording option and minutes into the fields, from
    // which the recording is started here.
    model.ExecuteSked(panel);
    EXPECT_EQ(recorder.calls, (Lines{"start"}));
    // The recording's time is counted by changes of the minute number passed to FindDueSked. After
    // the start, the checks at 3, 4, 5 and 6 are the first four of the five minutes, and the one
    // at 7 stops it.
    int minute = 2;
    model.FindDueSked(++minute, "202607041301");
    model.FindDueSked(++minute, "202607041301");
    model.FindDueSked(++minute, "202607041301");
    model.FindDueSked(++minute, "202607041301");
    EXPECT_EQ(recorder.calls, (Lines{"start"}));
    model.FindDueSked(++minute, "202607041301");
    EXPECT_EQ(recorder.calls, (Lines{"start", "stop"}));

    // Without a limit the recording does not stop by itself.
    ASSERT_TRUE(model.FindDueSked(10, "202607041310"));
    // The schedule has option 2 and 0 minutes: the recording starts with squelch, and 0 means that
    // no end is set, so the nine later minutes bring no stop.
    model.ExecuteSked(panel);
    for (int m = 11; m < 20; ++m)
        model.FindDueSked(m, "202607041311");
    EXPECT_EQ(recorder.calls, (Lines{"start", "stop", "start sql"}));

    // "No Record" during a timed recording leaves it running without a stop.
    model.m_nRecord = kSkedRecord;
    model.m_nMinutes = 2;
    // The fields are set by hand to a recording of two minutes, which gives the following schedule
    // a running limit to cancel.
    model.ExecuteSked(panel);
    ASSERT_TRUE(model.FindDueSked(2, "202607041302"));
    // One of the two minutes has passed by now. Executing a schedule without a recording drops the
    // limit, so the next change of minute does not stop what is running.
    model.ExecuteSked(panel);
    for (int m = 3; m < 9; ++m)
        model.FindDueSked(m, "202607041303");
    EXPECT_EQ(recorder.calls, (Lines{"start", "stop", "start sql", "start"}));

    // A recording the recorder refused (another one runs) is not stopped later.
    recorder.refuse = true;
    model.m_nRecord = kSkedRecord;
    model.m_nMinutes = 2;
    model.ExecuteSked(panel);
    // Ten changes of minute are far more than the two minutes asked for. A limit kept after the
    // refusal would stop the other recording.
    for (int m = 10; m < 20; ++m)
        model.FindDueSked(m, "202607041303");
    EXPECT_EQ(recorder.calls, (Lines{"start", "stop", "start sql", "start", "start"}));
}

// The recorder as the panel's audio services offer it.
class FakeAudio : public AudioServices {
public:
    int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                           bool appendOnlyIfPresent) override
    {
        // The two digits are the append flags in the order of the parameters, so "01" means append
        // off and append only if present on. The ending " sql" shows that the squelch setting was
        // made before this call.
        calls.push_back((start ? "start " : "stop ") + file + " [" + folder + "] " + std::to_string(append)
                        + std::to_string(appendOnlyIfPresent) + (squelch ? " sql" : ""));
        // A start that returns an error leaves the recorder up, as a refused one would.
        if (start && result == 0)
            down = true;
        if (!start)
            down = false;
        return start ? result : 0;
    }
    bool IsRecordDown() const override { return down; }
    void SetRecordOnSquelch(bool on) override { squelch = on; }
    Lines calls;
    int result = 0;
    bool down = false;
    bool squelch = false;
};

TEST(AudioSkedRecorderTest, StartsAnAutomaticRecordingInTheRecordersFolderAndStopsOnlyARunningOne)
{
    FakeAudio audio;
    // The folder comes from a function and not as a fixed text, so the recorder can ask for it
    // when a recording starts.
    AudioSkedRecorder recorder(audio, [] { return std::string("/rec"); });
    EXPECT_TRUE(recorder.StartRecording(true));
    recorder.StopRecording();
    // IsRecordDown is false after the first stop, so this call does not reach the audio services
    // and leaves no entry in the log.
    recorder.StopRecording();   // nothing runs any more
    audio.result = 52;          // already recording
    EXPECT_FALSE(recorder.StartRecording(false));
    // The stop passes no folder and still shows " sql", as stopping does not reset the squelch
    // setting. The next start sets it to off before it is refused.
    EXPECT_EQ(audio.calls, (Lines{"start AUTO [/rec] 01 sql", "stop AUTO [] 00 sql", "start AUTO [/rec] 01"}));
}

} // namespace
} // namespace talvoro
