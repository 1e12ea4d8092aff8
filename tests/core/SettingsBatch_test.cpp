// Settings writes in a batch: each file is replaced once, when the batch
// ends, with what the same writes one by one would give; reads inside see
// the writes; a change another program made meanwhile stays; a failure is
// told once.
#include "core/Ini.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "platform/Files.h"
#include "common/FileReplacements.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace talvoro;
using talvoro::test::FileReplacements;
using talvoro::test::FileSizeLimit;
using talvoro::test::TempFolder;

namespace {

// An ini with LF line ends, a key twice and a section twice, so that the
// batch must place every write as a write of its own would.
const char* const kIni = "; comment\n[Setup]\nBaud=19200\nbaud=300\nKeep=1\n\n[Other]\nA=1\n[setup]\nLate=2\n";

// Each writer once per file, a value with a line break, deletions of
// present and missing keys, and a key written twice.
void WriteAll(CIni& ini, CProfile& profile)
{
    for (int i = 0; i < 20; ++i)
        ini.WriteInt("Setup", "Key" + std::to_string(i), i);
    ini.WriteInt("setup", "BAUD", 1200);
    ini.WriteString("New", "Text", "two\r\nlines");
    ini.WriteBool("Flag", true);
    const std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 5, 6, 7, 0xAB};
    ini.WriteBinary("Bytes", &bytes);
    ini.DeleteKey("Other", "A");
    ini.DeleteKey("Other", "Missing");
    ini.WriteInt("Setup", "Key3", 33);
    profile.WriteProfileInt("CurrentSet", "Top", 5);
    profile.WriteProfileString("CurrentSet", "FontMain", "  Default");
    profile.WriteProfileBinary("AudioRecorder", "Format", {0x10, 0x20});
    profile.DeleteValue("CurrentSet", "Top");
    profile.WriteProfileInt("CurrentSet", "Bottom", 7);
}

struct SettingsBatchTest : ::testing::Test {
    TempFolder dir;
    std::string iniPath = dir.file("Talvoro.ini");
    std::string profilePath = dir.file("profile.ini");
    CIni ini{iniPath};
    CProfile profile{profilePath};
    std::vector<std::pair<std::string, std::string>> told;

    void SetUp() override
    {
        SetProfileWriteFailureHook(
            [this](const std::string& file, const std::string& reason) { told.emplace_back(file, reason); });
    }
    void TearDown() override { SetProfileWriteFailureHook({}); }
};

TEST_F(SettingsBatchTest, EachFileIsWrittenOnceWithWhatTheWritesOneByOneGive)
{
    // The same writes without a batch, in a folder of their own.
    TempFolder oneByOne;
    oneByOne.write("Talvoro.ini", kIni);
    CIni plainIni(oneByOne.file("Talvoro.ini"));
    CProfile plainProfile(oneByOne.file("profile.ini"));
    WriteAll(plainIni, plainProfile);

    dir.write("Talvoro.ini", kIni);
    FileReplacements renames(dir.path());
    {
        SettingsBatch batch;
        {
            SettingsBatch inner;
            WriteAll(ini, profile);
        }
        // The inner end writes nothing; reads see the writes.
        EXPECT_EQ(renames.Count("Talvoro.ini"), 0);
        EXPECT_EQ(dir.read("Talvoro.ini"), kIni);
        EXPECT_FALSE(dir.exists("profile.ini"));
        EXPECT_EQ(ini.GetInt("Setup", "Key3", 0), 33);
        EXPECT_EQ(ini.GetInt("Setup", "Baud", 0), 1200);
        EXPECT_EQ(ini.GetString("New", "Text"), "two  lines");
        EXPECT_TRUE(ini.GetBool("Flag"));
        EXPECT_EQ(ini.GetString("Other", "A", "gone"), "gone");
        EXPECT_EQ(profile.GetProfileString("CurrentSet", "FontMain"), "  Default");
        EXPECT_EQ(profile.GetProfileInt("CurrentSet", "Top", -1), -1);
        EXPECT_EQ(profile.GetSection("CurrentSet").size(), 2u);

        // A write after a read inside the batch is seen too.
        ini.WriteInt("Setup", "Key3", 34);
        plainIni.WriteInt("Setup", "Key3", 34);
        EXPECT_EQ(ini.GetInt("Setup", "Key3", 0), 34);
    }
    EXPECT_EQ(renames.Count("Talvoro.ini"), 1);
    EXPECT_EQ(renames.Count("profile.ini"), 1);
    EXPECT_EQ(dir.read("Talvoro.ini"), oneByOne.read("Talvoro.ini"));
    EXPECT_EQ(dir.read("profile.ini"), oneByOne.read("profile.ini"));
    EXPECT_EQ(dir.read("profile.ini"),
              "[CurrentSet]\r\nFontMain=\"  Default\"\r\nBottom=7\r\n[AudioRecorder]\r\nFormat=1020\r\n");
    EXPECT_EQ(ini.GetInt("Setup", "Key3", 0), 34);
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "Bottom", 0), 7);
    EXPECT_TRUE(told.empty());

    // A write that leaves the file as it is writes nothing, in a batch or
    // not; nor does a batch whose writes undo each other.
    ini.WriteInt("Setup", "Key3", 34);
    {
        SettingsBatch batch;
        ini.DeleteKey("Setup", "Missing");
        ini.WriteInt("Setup", "Key3", 35);
        ini.WriteInt("Setup", "Key3", 34);
    }
    EXPECT_EQ(renames.Count("Talvoro.ini"), 1);
}

TEST_F(SettingsBatchTest, AChangeAnotherProgramMadeMeanwhileStays)
{
    const std::string before = "[Setup]\r\nA=1\r\nB=2\r\nZ=0\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> theirs; // nothing: they deleted the file
        std::string expected;
    } cases[] = {
        {"grown", "[Setup]\r\nA=1\r\nB=2\r\nZ=0\r\nOther=x\r\n[Theirs]\r\nK=v\r\n",
         "[Setup]\r\nA=10\r\nZ=0\r\nOther=x\r\n[Theirs]\r\nK=v\r\n[New]\r\nC=3\r\n"},
        // Same size, written in place at once: no time stamp tells it.
        {"same size", "[Setup]\r\nA=1\r\nB=2\r\nZ=9\r\n", "[Setup]\r\nA=10\r\nZ=9\r\n[New]\r\nC=3\r\n"},
        {"their line ends", "[Setup]\nA=5\nZ=0\n", "[Setup]\nA=10\nZ=0\n[New]\nC=3\n"},
        {"deleted", std::nullopt, "[New]\r\nC=3\r\n[Setup]\r\nA=10\r\n"},
        // A write that changed nothing in the batch's copy changes theirs.
        {"key the batch deleted", "[Setup]\r\nGone=1\r\nA=1\r\nB=2\r\nZ=0\r\n",
         "[Setup]\r\nA=10\r\nZ=0\r\n[New]\r\nC=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("Talvoro.ini", before);
        {
            SettingsBatch batch;
            ini.DeleteKey("Setup", "Gone");
            ini.DeleteKey("Setup", "B");
            ini.WriteInt("New", "C", 3);
            ini.WriteInt("Setup", "A", 10);
            if (c.theirs)
                dir.write("Talvoro.ini", *c.theirs);
            else
                std::filesystem::remove(iniPath);
        }
        EXPECT_EQ(dir.read("Talvoro.ini"), c.expected);
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(SettingsBatchTest, AFileThatCannotBeWrittenIsToldOnceAndKeepsItsContent)
{
    std::string before = "[Setup]\r\n";
    for (int i = 0; i < 20; ++i)
        before += "Key" + std::to_string(i) + "=" + std::to_string(i * 1000) + "\r\n";
    dir.write("Talvoro.ini", before);
    dir.write("profile.ini", "[CurrentSet]\r\nTop=1\r\n");
    chmod(profilePath.c_str(), 0444);
    FileReplacements renames(dir.path());
    {
        // The disk fills before the batch ends; the read-only profile is
        // refused at its first write.
        FileSizeLimit full(before.size() / 2);
        SettingsBatch batch;
        EXPECT_NE(ini.WriteInt("Setup", "Baud", 1200), 0);
        EXPECT_NE(ini.WriteInt("Setup", "Key3", 7), 0);
        EXPECT_FALSE(profile.WriteProfileInt("CurrentSet", "Top", 2));
        EXPECT_FALSE(profile.WriteProfileInt("CurrentSet", "Left", 3));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, profilePath);
        EXPECT_EQ(told[0].second, SystemErrorText(EACCES));
    }
    ASSERT_EQ(told.size(), 2u) << "each file told once";
    EXPECT_EQ(told[1].first, iniPath);
    EXPECT_EQ(told[1].second, SystemErrorText(EFBIG));
    EXPECT_EQ(renames.Count("Talvoro.ini"), 0);
    EXPECT_EQ(dir.read("Talvoro.ini"), before);
    EXPECT_EQ(dir.read("profile.ini"), "[CurrentSet]\r\nTop=1\r\n");
    EXPECT_EQ(ini.GetInt("Setup", "Key3", 0), 3000) << "the lost writes are not read";
    for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // Still failing: not told again; written again: armed again.
    {
        FileSizeLimit full(before.size() / 2);
        SettingsBatch batch;
        ini.WriteInt("Setup", "Baud", 1200);
    }
    EXPECT_EQ(told.size(), 2u);
    {
        SettingsBatch batch;
        ini.WriteInt("Setup", "Baud", 1200);
    }
    EXPECT_EQ(ini.GetInt("Setup", "Baud", 0), 1200);
    {
        FileSizeLimit full(before.size() / 2);
        SettingsBatch batch;
        ini.WriteInt("Setup", "Baud", 300);
    }
    EXPECT_EQ(told.size(), 3u);
}

} // namespace
