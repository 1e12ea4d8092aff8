// Settings writes that cannot land: a read-only file, a full disk, and the
// temporary files an interrupted write leaves behind.
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "core/Startup.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvoro;
using talvoro::test::FileSizeLimit;
using talvoro::test::TempFolder;

namespace {

// The mask drops the file type and keeps the permission, set-id and sticky bits, so the result
// compares directly with values such as 0444.
mode_t Mode(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is read in no fixed order. The sort goes by character code, so expected lists
    // must put "." before capitals and capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

struct SettingsWrite : ::testing::Test {
    // Members are initialised in this order, and each of the next two needs the one before: the
    // path comes from the folder, the ini from the path.
    TempFolder dir;
    std::string path = dir.file("Talvoro.ini");
    CIni ini{path};
    // One pair of file and reason for each call of the failure hook, in the order of the calls.
    std::vector<std::pair<std::string, std::string>> told;

    void SetUp() override
    {
        SetProfileWriteFailureHook(
            [this](const std::string& file, const std::string& reason) { told.emplace_back(file, reason); });
    }
    // The hook captures this, so it must be cleared before the fixture is destroyed, or a later
    // failing write would call into a dead object.
    void TearDown() override { SetProfileWriteFailureHook({}); }
};

TEST_F(SettingsWrite, AReadOnlyFileIsNotWrittenEvenByRoot)
{
    const std::string before = "[Setup]\r\nBaud=19200\r\n";
    dir.write("Talvoro.ini", before);
    chmod(path.c_str(), 0444);

    // The system lets root write a 0444 file, so the refusal has to come from the settings code
    // looking at the mode. A changed value, a new one and a deletion all return 0, with one report
    // between them.
    EXPECT_EQ(ini.WriteInt("Setup", "Baud", 1200), 0);
    EXPECT_EQ(ini.WriteString("Setup", "New", "x"), 0);
    EXPECT_EQ(ini.DeleteKey("Setup", "Baud"), 0);
    EXPECT_EQ(dir.read("Talvoro.ini"), before);
    EXPECT_EQ(Mode(path), 0444u);
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_EQ(told[0].first, path);
    EXPECT_EQ(told[0].second, SystemErrorText(EACCES));

    // Writable again: written, and its mode is kept through the rename.
    chmod(path.c_str(), 0640);
    EXPECT_NE(ini.WriteInt("Setup", "Baud", 1200), 0);
    EXPECT_EQ(ini.GetInt("Setup", "Baud", 0), 1200);
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Talvoro.ini"});
}

TEST_F(SettingsWrite, ARewrittenFileKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    dir.write("Talvoro.ini", "[Setup]\r\n");
    // The two numbers differ from each other and from root's 0, so a file created anew, or one
    // given only its user, fails the checks below.
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    EXPECT_NE(ini.WriteInt("Setup", "Baud", 1200), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

TEST_F(SettingsWrite, AFullDiskIsToldOnceAndTheOldFileStays)
{
    // The text comes to 246 bytes, so the limit below is 123. A rewrite of the whole file breaks
    // off halfway, which a shorter text might not show.
    std::string before = "[Setup]\r\n";
    for (int i = 0; i < 20; ++i)
        before += "Key" + std::to_string(i) + "=" + std::to_string(i * 1000) + "\r\n";
    dir.write("Talvoro.ini", before);
    {
        FileSizeLimit full(before.size() / 2);
        EXPECT_EQ(ini.WriteInt("Setup", "Baud", 1200), 0);
        // The second failure in a row for the same file must not add a report.
        EXPECT_EQ(ini.WriteInt("Setup", "Key3", 7), 0);
    }
    EXPECT_EQ(dir.read("Talvoro.ini"), before);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Talvoro.ini"}) << "no temporary file left";
    ASSERT_EQ(told.size(), 1u);
    // EFBIG is the error a write gets when it passes the size limit of the process, so the reason
    // told is that of the failed write itself.
    EXPECT_EQ(told[0].second, SystemErrorText(EFBIG));

    // A write that lands arms the report again.
    EXPECT_NE(ini.WriteInt("Setup", "Baud", 1200), 0);
    {
        FileSizeLimit full(before.size() / 2);
        EXPECT_EQ(ini.WriteInt("Setup", "Baud", 300), 0);
    }
    EXPECT_EQ(told.size(), 2u);
    // The value of the last write that landed, not the 300 that was refused.
    EXPECT_EQ(ini.GetInt("Setup", "Baud", 0), 1200);
}

TEST_F(SettingsWrite, EachFileIsToldOnItsOwnAndRefusedNamesAreNotFailures)
{
    CIni elsewhere(dir.file("no/such/Talvoro.ini"));
    // Fails because the folder is absent: an ini write does not create folders, unlike a first
    // write to a CProfile.
    EXPECT_EQ(elsewhere.WriteInt("Setup", "A", 1), 0);
    EXPECT_EQ(elsewhere.WriteInt("Setup", "A", 2), 0);
    dir.write("Talvoro.ini", "");
    chmod(path.c_str(), 0444);
    EXPECT_EQ(ini.WriteInt("Setup", "A", 1), 0);
    // Three failures but two reports: the once-only rule counts for each path by itself.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, dir.file("no/such/Talvoro.ini"));
    EXPECT_EQ(told[1].first, path);

    // A name that cannot be a line, or no path at all, is the caller's error.
    CIni noPath;
    EXPECT_EQ(noPath.WriteInt("Setup", "A", 1), 0);
    // With "=" in the key, the line "a=b=1" would read back as key "a" with the value "b=1".
    EXPECT_EQ(elsewhere.WriteString("Setup", "a=b", "1"), 0);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(SettingsWrite, TheReportShowsItsMessageThroughTheLanguageTable)
{
    // Declared before the table, which is given a pointer to it, so that it is destroyed after the
    // table.
    ScriptedPrompter prompter;
    CLanguageTable table;
    table.SetPrompter(&prompter);
    // From here on a failed write ends up as a message in the prompter.
    ReportSettingsWriteFailures(table);
    dir.write("Talvoro.ini", "[Setup]\r\n");
    chmod(path.c_str(), 0444);
    ini.WriteInt("Setup", "A", 1);
    ini.WriteInt("Setup", "B", 1);
    // Two failed writes to one file give a single message.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The settings could not be saved in " + path + ":\n" +
                                          SystemErrorText(EACCES) +
                                          "\n\nThe file keeps what it held before; changes are lost until it "
                                          "can be written again (free some disk space, or allow writing to the "
                                          "file).");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
}

// A leftover is the file's exact name, case included, then ".tmp-" and six letters or digits. So
// "Ab12Cd" and "zzzzzz" go, while "abc" is too short, "Ab.2Cd" has a dot and "Ab12Cd.bak" goes on
// too long.
TEST(LeftoverTempFiles, OnlyTheFilesOwnTemporaryFilesAreRemoved)
{
    TempFolder dir;
    for (const char* name : {"Talvoro.ini", "Talvoro.ini.tmp-Ab12Cd", "Talvoro.ini.tmp-zzzzzz", "Talvoro.ini.tmp-abc",
                             "Talvoro.ini.tmp-Ab12Cd.bak", "Talvoro.INI.tmp-Ab12Cd", "Other.ini.tmp-Ab12Cd",
                             "Talvoro.ini.tmp-Ab.2Cd", "MemPC.Dat"})
        dir.write(name, "x");
    // "Folder" has six letters and would fit the pattern; it stays because it is a directory.
    std::filesystem::create_directory(dir.file("Talvoro.ini.tmp-Folder"));
    // Fits the pattern for an empty file name, so it would vanish if the first call below matched
    // names without a file to go by.
    dir.write(".tmp-Ab12Cd", "x");
    RemoveLeftoverTempFiles(dir.path()); // no file named: nothing
    RemoveLeftoverTempFiles(dir.file("Talvoro.ini"));
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{".tmp-Ab12Cd", "MemPC.Dat", "Other.ini.tmp-Ab12Cd", "Talvoro.INI.tmp-Ab12Cd", "Talvoro.ini",
                                        "Talvoro.ini.tmp-Ab.2Cd", "Talvoro.ini.tmp-Ab12Cd.bak",
                                        "Talvoro.ini.tmp-Folder", "Talvoro.ini.tmp-abc"}));
}

TEST(LeftoverTempFiles, StartUpRemovesThoseOfTheIniFileTheProfileAndTheDataFiles)
{
    TempFolder dir, config;
    dir.write("Talvoro.ini", "[Setup]\r\n");
    dir.write("Talvoro.ini.tmp-q1W2e3", "[Setup]\r\nhalf");
    // A fitting tail is not enough: "Keep" is neither the ini file nor a data file, so this one
    // stays.
    dir.write("Keep.tmp-q1W2e3", "x");
    // Those of interrupted data-file saves too, and nothing else.
    for (const char* name : {"MemPC.Dat", "MemPC.Dat.tmp-a1B2c3", "Skeds.Dat.tmp-Zz9yY8", "Lista.MEM.tmp-000000",
                             "Startup.dat.tmp-x1y2z3", "MemRTX.Dat.tmp-abc", "Notes.txt.tmp-a1B2c3"})
        dir.write(name, "x");
    config.write("profile.ini", "");
    config.write("profile.ini.tmp-R4t5Y6", "half");
    // Has no path yet; PrepareSettings gives it the one found for the executable.
    CIni ini;
    CProfile profile(config.file("profile.ini"));
    PrepareSettings(ProgramPathsFromExecutable(dir.file("Talvoro")), ini, profile, nullptr);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Keep.tmp-q1W2e3", "MemPC.Dat", "MemRTX.Dat.tmp-abc",
                                                           "Notes.txt.tmp-a1B2c3", "Talvoro.ini"}));
    // The profile lies in another folder, so the clean-up has to follow the profile's own path as
    // well.
    EXPECT_EQ(Names(config.path()), std::vector<std::string>{"profile.ini"});
}

} // namespace
