/*
 * Tests the steps of program start against real files: paths from the executable, staged files
 * renamed over live ones, the window reset, the settings import, the language and the write test.
 * PrepareSettings joins several of them, putting staged files in place before it records the
 * program folder in the ini and the profile. Messages go to a scripted prompter, so a test can
 * check what a user would be shown.
 */
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ProfileImport.h"
#include "core/Startup.h"
#include "platform/ScriptedPrompter.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace talvoro;
using talvoro::test::TempFolder;

namespace {

struct StartupFixture : ::testing::Test {
    TempFolder dir;
    // The profile has a folder of its own, so tests that list or count the files in dir see no
    // trace of it.
    TempFolder config;
    CIni ini{dir.file("Talvoro.ini")};
    CProfile profile{config.file("profile.ini")};
    ScriptedPrompter prompter;
};

TEST_F(StartupFixture, PathsFromTheExecutable)
{
    auto paths = ProgramPathsFromExecutable(dir.file("Talvoro"));
    EXPECT_EQ(paths.folder, dir.path());
    EXPECT_EQ(paths.baseName, "Talvoro");
    EXPECT_EQ(paths.iniPath, dir.file("Talvoro.ini"));
    dir.write("Talvoro.INI", "[Setup]\n");
    // An existing ini in another case wins over the default spelling, and the extension of the
    // executable is dropped before the name is compared.
    EXPECT_EQ(ProgramPathsFromExecutable(dir.file("Talvoro.bin")).iniPath, dir.file("Talvoro.INI"));
}

TEST_F(StartupFixture, StagedFilesReplaceLiveFilesKeepingTheirSpelling)
{
    // A .bkp replaces the .ini of the same name; an extension ending in "_" gets its last letter
    // back, as in da_ to dat. The case of the staged extension does not matter.
    dir.write("Setup.bkp", "new ini");
    dir.write("Setup.ini", "old ini");
    dir.write("MemPC.da_", "new dat");
    dir.write("MemPC.Dat", "old dat");
    dir.write("Group.ME_", "new mem");
    dir.write("Phrase1.wa_", "new wav");
    dir.write("nodot", "x");
    PutStagedFilesInPlace(dir.path(), &prompter);
    EXPECT_EQ(dir.read("Setup.ini"), "new ini");
    EXPECT_EQ(dir.read("MemPC.Dat"), "new dat");
    // File names here can differ by case alone, so a rename that ignored the live spelling would
    // leave two files side by side.
    EXPECT_FALSE(dir.exists("MemPC.dat"));
    // With no live file whose spelling could be kept, the extension becomes lower case.
    EXPECT_EQ(dir.read("Group.mem"), "new mem");
    EXPECT_EQ(dir.read("Phrase1.wav"), "new wav");
    EXPECT_FALSE(dir.exists("Setup.bkp") || dir.exists("MemPC.da_") || dir.exists("Group.ME_"));
    EXPECT_TRUE(dir.exists("nodot"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StartupFixture, AFailedRenameIsReportedAndTheLoopGoesOn)
{
    mkdir(dir.file("Split.dat").c_str(), 0755); // a folder cannot be replaced by a file
    dir.write("Split.dat/inside", "x");
    dir.write("Split.da_", "presets");
    dir.write("Skeds.da_", "skeds");
    PutStagedFilesInPlace(dir.path(), &prompter);
    ASSERT_EQ(prompter.shown.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks a prefix. The prefix has 7
    // characters; a longer text means that a reason follows.
    EXPECT_EQ(prompter.shown[0].text.rfind("Error: ", 0), 0u);
    EXPECT_GT(prompter.shown[0].text.size(), 7u);
    EXPECT_EQ(prompter.shown[0].flags, MB_OK);
    // The staged file stays where it was after the failed rename, so its content is not lost.
    EXPECT_EQ(dir.read("Split.da_"), "presets");
    EXPECT_EQ(dir.read("Skeds.dat"), "skeds");
}

// Flag 1 deletes window rectangles and fonts, flag 2 the rectangles alone. A value with another
// name, such as Memorie/Other, stays in both cases.
TEST_F(StartupFixture, WindowResetDeletesRectanglesAndFontsByFlag)
{
    for (int flag : {1, 2}) {
        profile.WriteProfileInt("CurrentSet", "ResetPosition", flag);
        profile.WriteProfileString("CurrentSet", "FontMain", "Arial");
        profile.WriteProfileInt("CurrentSet", "MainTop", 10);
        profile.WriteProfileInt("Mini", "Left", 5);
        profile.WriteProfileInt("CustomKey", "Bottom", 5);
        profile.WriteProfileInt("Memorie", "Other", 5);
        ResetWindowPositions(profile);
        EXPECT_EQ(profile.GetProfileString("CurrentSet", "FontMain", "gone"), flag == 1 ? "gone" : "Arial");
        EXPECT_EQ(profile.GetProfileInt("CurrentSet", "MainTop", -1), -1);
        EXPECT_EQ(profile.GetProfileInt("Mini", "Left", -1), -1);
        EXPECT_EQ(profile.GetProfileInt("CustomKey", "Bottom", -1), -1);
        // The reset deletes its own flag, so it acts once per request and the loop must set the
        // flag anew in each round.
        EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), -1);
        EXPECT_EQ(profile.GetProfileInt("Memorie", "Other", -1), 5);
    }
    profile.WriteProfileInt("Mini", "Left", 5);
    // No flag is left at this point, so the call must not touch the rectangle.
    ResetWindowPositions(profile);
    EXPECT_EQ(profile.GetProfileInt("Mini", "Left", -1), 5);
}

TEST_F(StartupFixture, RegistryImportRunsOnce)
{
    // With an empty profile the import writes nothing, not even its done mark, so the import below
    // can still run.
    ImportRegistrySettings(ini, profile);
    EXPECT_FALSE(dir.exists("Talvoro.ini"));

    profile.WriteProfileInt("Setup", "Indirizzo", 88);
    profile.WriteProfileString("Setup", "Nominativo", "IK0XYZ");
    ImportRegistrySettings(ini, profile);
    EXPECT_EQ(ini.GetInt("Setup", "Indirizzo", 0), 88);
    EXPECT_EQ(ini.GetString("Setup", "Nominativo", ""), "IK0XYZ");
    EXPECT_EQ(ini.GetString("Setup", "Baud", "missing"), "0");
    EXPECT_EQ(ini.GetString("Setup", "Driver", "missing"), "");
    EXPECT_EQ(ini.GetString("S-Meter", "Refresh", "missing"), "0");
    EXPECT_EQ(ini.GetInt("Setup", "ImportEseguito", 0), 1);

    profile.WriteProfileInt("Setup", "Baud", 9600);
    // ImportEseguito is 1 by now, so the new 9600 is ignored and Baud keeps the 0 it got for being
    // absent.
    ImportRegistrySettings(ini, profile);
    EXPECT_EQ(ini.GetInt("Setup", "Baud", -1), 0);
}

TEST_F(StartupFixture, DeleteProfileValueOnlyTouchesTheProgramsKey)
{
    profile.WriteProfileInt("Mini", "Top", 1);
    // The path must begin with Software\\Quenbel\\Talvoro, and what follows is the section.
    // Another vendor, an unknown section or an absent value leave Mini/Top as it is.
    DeleteProfileValue(profile, "Software\\Other\\Talvoro\\Mini", "Top");
    DeleteProfileValue(profile, "Software\\Quenbel\\Talvoro\\Missing", "Top");
    DeleteProfileValue(profile, "Software\\Quenbel\\Talvoro\\Mini", "Absent");
    EXPECT_EQ(profile.GetProfileInt("Mini", "Top", -1), 1);
    DeleteProfileValue(profile, "Software\\Quenbel\\Talvoro\\Mini", "Top");
    EXPECT_EQ(profile.GetProfileInt("Mini", "Top", -1), -1);
}

TEST_F(StartupFixture, PrepareSettingsAndLanguage)
{
    dir.write("Setup.bkp", "[Setup]\nLanguage=italiano.lng\n");
    auto paths = ProgramPathsFromExecutable(dir.file("Setup"));
    CIni store;
    PrepareSettings(paths, store, profile, &prompter);
    EXPECT_EQ(store.GetPathName(), dir.file("Setup.ini"));
    // Setup.ini came from the staged file, so LastPath survives only if the staging is done before
    // this write.
    EXPECT_EQ(store.GetString("Setup", "LastPath", ""), dir.path());
    EXPECT_EQ(profile.GetProfileString("Setup", "LastPath"), dir.path());

    CLanguageTable table;
    EXPECT_FALSE(LoadStartupLanguage(paths, store, table));
    // The setting says "italiano.lng" and the file is "Italiano.lng": the lookup must ignore case.
    // The marker line comes first, ahead of the translations.
    dir.write("Italiano.lng", LanguageFileMarker() + "\n\"Split\"=\"Divisione\"\n");
    EXPECT_TRUE(LoadStartupLanguage(paths, store, table));
    EXPECT_EQ(table.Translate("Split"), "Divisione");
    store.WriteString("Setup", "Language", "");
    EXPECT_FALSE(LoadStartupLanguage(paths, store, table));
}

TEST_F(StartupFixture, WriteTestPassesHereAndReportsAFailure)
{
    EXPECT_TRUE(ProgramFolderIsWritable(dir.path(), ini));
    int first = ini.GetInt("Setup", "TestWrite", 0);
    EXPECT_GE(first, 1);
    EXPECT_TRUE(ProgramFolderIsWritable(dir.path(), ini));
    // Only the change counts, not the number itself: writing an equal value would leave the file
    // alone and so prove nothing about write access.
    EXPECT_NE(ini.GetInt("Setup", "TestWrite", 0), first);
    std::size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // The one file left is Talvoro.ini.
    EXPECT_EQ(files, 1u); // the probe file is gone

    CIni unwritable(dir.path()); // a folder: the ini write fails
    EXPECT_FALSE(ProgramFolderIsWritable(dir.path(), unwritable));
    // A read-only ini file fails the test, root or not, and stays as it was.
    const std::string before = dir.read("Talvoro.ini");
    chmod(dir.file("Talvoro.ini").c_str(), 0444);
    EXPECT_FALSE(ProgramFolderIsWritable(dir.path(), ini));
    EXPECT_EQ(dir.read("Talvoro.ini"), before);
    // Makes the ini writable again, so that the next failure is due to the absent folder alone and
    // the first CheckWriteAccess below can pass.
    chmod(dir.file("Talvoro.ini").c_str(), 0644);
    EXPECT_FALSE(ProgramFolderIsWritable(dir.file("missing/"), ini));

    CLanguageTable table;
    table.SetPrompter(&prompter);
    EXPECT_TRUE(CheckWriteAccess(dir.path(), ini, table));
    // The test function is passed in, which forces the failure branch even where the folder can be
    // written. The call before it succeeded and showed nothing, hence one message.
    EXPECT_FALSE(CheckWriteAccess(dir.path(), ini, table, [](const std::string&, CIni&) { return false; }));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("The program is installed to a folder without writing rights.", 0), 0u);
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
}

TEST_F(StartupFixture, FindFilesIgnoresCaseAndKeepsSpelling)
{
    dir.write("MemPC.Dat", "");
    dir.write("Split.dat", "");
    dir.write("Group.MEM", "");
    std::vector<std::string> found;
    EXPECT_EQ(FindFiles(dir.file("*.dat"), found), 2);
    // Reading a directory gives no fixed order, so this comparison relies on FindFiles returning
    // the names sorted.
    EXPECT_EQ(found, (std::vector<std::string>{"MemPC.Dat", "Split.dat"}));
    EXPECT_EQ(FindFiles(dir.file("*.wav"), found), 0);
    // An absent folder gives 0 matches, just like a pattern that fits nothing.
    EXPECT_EQ(FindFiles(dir.file("nowhere/*.dat"), found), 0);
}

} // namespace
