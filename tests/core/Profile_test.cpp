/*
 * Exercises CProfile against a real file in a temporary folder: integers, texts and byte blocks
 * are written, read back and deleted, and the stored form of the bytes is looked up in the file
 * itself. Reads of absent or ill-formed values must give the caller's default or report failure.
 * The default path is tested through XDG_CONFIG_HOME, which the test changes for the whole process
 * and puts back at its end.
 */
#include "core/Profile.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvoro;
using talvoro::test::TempFolder;

TEST(Profile, TypedValuesRoundTripAndCreateTheFolder)
{
    TempFolder dir;
    // Neither parent folder exists yet, so the reads below run without a file and the first write
    // has to create both.
    CProfile profile(dir.file("Quenbel/Talvoro/profile.ini"));
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "MainTop", -7), -7);
    EXPECT_EQ(profile.GetProfileString("Setup", "LastPath", "def"), "def");
    // Filled beforehand, so that a failed read which clears the buffer would be noticed.
    std::vector<std::uint8_t> bytes{9};
    EXPECT_FALSE(profile.GetProfileBinary("AudioRecorder", "Format", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});

    ASSERT_TRUE(profile.WriteProfileInt("CurrentSet", "MainTop", -120));
    ASSERT_TRUE(profile.WriteProfileString("Setup", "LastPath", "/opt/Talvoro/"));
    ASSERT_TRUE(profile.WriteProfileBinary("AudioRecorder", "Format", {0x01, 0x00, 0xFF, 0x2B}));
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "MainTop", 0), -120);
    EXPECT_EQ(profile.GetProfileString("Setup", "LastPath"), "/opt/Talvoro/");
    ASSERT_TRUE(profile.GetProfileBinary("AudioRecorder", "Format", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x00, 0xFF, 0x2B}));
    // Two upper-case hex digits per byte without separators: 01, 00, FF, 2B become 0100FF2B.
    EXPECT_NE(dir.read("Quenbel/Talvoro/profile.ini").find("Format=0100FF2B"), std::string::npos);

    // A text value is not an integer, nor is odd hex a block of bytes.
    EXPECT_EQ(profile.GetProfileInt("Setup", "LastPath", 5), 5);
    ASSERT_TRUE(profile.WriteProfileString("X", "Odd", "ABC"));
    EXPECT_FALSE(profile.GetProfileBinary("X", "Odd", bytes));

    ASSERT_TRUE(profile.DeleteValue("CurrentSet", "MainTop"));
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "MainTop", 3), 3);
    // Deleting a value that is already gone, or one in an unknown section, counts as success.
    EXPECT_TRUE(profile.DeleteValue("CurrentSet", "MainTop"));
    EXPECT_TRUE(profile.DeleteValue("NoSection", "X"));
}

TEST(Profile, DefaultPathFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied now because setenv may invalidate the pointer from getenv; later on, old is only
    // tested for null.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(CProfile::DefaultPath("Talvoro"), "/cfg/Quenbel/Talvoro/profile.ini");
    // An empty variable counts as unset, so the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(CProfile::DefaultPath("Talvoro"), std::string(std::getenv("HOME")) + "/.config/Quenbel/Talvoro/profile.ini");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(Profile, TextsComeBackAsWrittenWithBlanksAndQuotes)
{
    TempFolder dir;
    CProfile profile(dir.file("profile.ini"));
    for (const std::string text : {"  Default", "name ", "\"quoted\"", "'x'", "a \"b\" c", "\"", ""}) {
        ASSERT_TRUE(profile.WriteProfileString("AudioRecorder", "AudioInput", text));
        EXPECT_EQ(profile.GetProfileString("AudioRecorder", "AudioInput", "missing"), text) << text;
    }
}
