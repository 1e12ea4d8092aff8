// The program started as a real process in a program folder of its own.
#include "common/ProgramFolderTest.h"
#include "platform/RestartLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace talvoro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProgramFolder : public test::ProgramFolderTest {
protected:
    // The write test is start-up's last step before the main window opens.
    bool ReachedMainWindow()
    {
        return Until([&] { return !m_ini.GetString("Setup", "TestWrite", "").empty(); }) && Running();
    }

    std::string LastPath() { return m_ini.GetString("Setup", "LastPath", ""); }
};

TEST_F(ProgramFolder, FreshStartReachesTheMainWindow)
{
    ChooseEnglish();
    Start();
    EXPECT_TRUE(ReachedMainWindow());
    EXPECT_EQ(LastPath(), m_folder.string() + "/");
    CIni profile((m_root / "config/Quenbel/Talvoro/profile.ini").string());
    EXPECT_NE(profile.GetString("Setup", "LastPath", ""), "");
}

TEST_F(ProgramFolder, WithoutALanguageTheChooserHoldsStartUp)
{
    Start();
    ASSERT_TRUE(Until([&] { return !LastPath().empty(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Running());
    EXPECT_EQ(m_ini.GetString("Setup", "TestWrite", ""), "") << "the chooser is open";
}

TEST_F(ProgramFolder, StagedFilesArePutInPlace)
{
    ChooseEnglish();
    WriteFile(m_folder / "Setup.bkp", "[Setup]\r\nRestored=1\r\n");
    WriteFile(m_folder / "Setup.ini", "[Setup]\r\nOld=1\r\n");
    WriteFile(m_folder / "MemPC.Dat", "old memories");
    WriteFile(m_folder / "MemPC.da_", "restored memories");
    WriteFile(m_folder / "NoDot_", "left alone");
    Start();
    EXPECT_TRUE(ReachedMainWindow());
    EXPECT_EQ(test::ReadWholeFile(m_folder / "Setup.ini"), "[Setup]\r\nRestored=1\r\n");
    EXPECT_EQ(test::ReadWholeFile(m_folder / "MemPC.Dat"), "restored memories");
    EXPECT_FALSE(fs::exists(m_folder / "Setup.bkp"));
    EXPECT_FALSE(fs::exists(m_folder / "MemPC.da_"));
    EXPECT_EQ(test::ReadWholeFile(m_folder / "NoDot_"), "left alone");
}

TEST_F(ProgramFolder, RestartLaunchWaitsForTheOldInstance)
{
    ChooseEnglish();
    const int lock = OpenRestartLock(RestartLockPath());
    ASSERT_GE(lock, 0);
    ASSERT_TRUE(TryLockRestart(lock)); // the old instance, shutting down
    Start({"--Restart"});
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(Running());
    EXPECT_EQ(LastPath(), "") << "start-up must wait for the old instance";
    UnlockRestart(lock);
    CloseRestartLock(lock);
    EXPECT_TRUE(ReachedMainWindow());
    EXPECT_EQ(LastPath(), m_folder.string() + "/");
}

} // namespace
} // namespace talvoro
