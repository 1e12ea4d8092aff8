// The program started as a real process in a program folder of its own.
#include "common/ProgramFolderTest.h"
#include "platform/RestartLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace talvoro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps \r\n as written. The temporary stream closes at the end of the statement, so
// the bytes are in the file before a later Start.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ProgramFolder : public test::ProgramFolderTest {
protected:
    // The write test is start-up's last step before the main window opens.
    bool ReachedMainWindow()
    {
        // Running is asked last, so a program that passed the write test and then ended does not
        // count as having reached its window.
        return Until([&] { return !m_ini.GetString("Setup", "TestWrite", "").empty(); }) && Running();
    }

    // Empty until start-up has stored the program folder, which happens before the language
    // chooser. The tests use it as the sign that start-up has begun.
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
    // A short wait gives start-up the chance to run on past the chooser. Without it the two checks
    // below could pass merely because they came too early.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(Running());
    EXPECT_EQ(m_ini.GetString("Setup", "TestWrite", ""), "") << "the chooser is open";
}

TEST_F(ProgramFolder, StagedFilesArePutInPlace)
{
    ChooseEnglish();
    // Two staging forms are covered: Setup.bkp replaces Setup.ini, and MemPC.da_ replaces
    // MemPC.Dat. NoDot_ ends in an underscore too but has no extension, so it must stay.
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
    // Taken before Start, so the new process finds the lock already held.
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

// The start-up with scripted message boxes in place of the program: the log
// of its boxes and of the main window it made.
class ScriptedStartUp : public ProgramFolder {
protected:
    void SetUp() override
    {
        ProgramFolder::SetUp();
        fs::copy_file(TALVORO_SCRIPTED_STARTUP, m_folder / "Talvoro", fs::copy_options::overwrite_existing);
        // The started process inherits the environment, so this and any other variable must be set
        // before Start.
        setenv("TALVORO_STARTUP_LOG", (m_root / "startup.log").c_str(), 1);
        ChooseEnglish();
    }
    void TearDown() override
    {
        // Cleared again because the environment outlives the fixture and would reach programs
        // started by later tests.
        unsetenv("TALVORO_STARTUP_LOG");
        unsetenv("TALVORO_READ_ONLY_INI");
        ProgramFolder::TearDown();
    }

    // Runs the start-up to its end; its exit code, -1 when it did not end.
    int RunToTheEnd()
    {
        Start();
        // A process ended by a signal has no exit code and also gives -1.
        if (!Until([&] { return !Running(); }) || !WIFEXITED(m_exitStatus))
            return -1;
        return WEXITSTATUS(m_exitStatus);
    }
    std::string Log() const { return test::ReadWholeFile(m_root / "startup.log"); }
};

TEST_F(ScriptedStartUp, AReadOnlyIniFailsTheWriteTestShows194AndEnds)
{
    const std::string before = test::ReadWholeFile(m_folder / "Talvoro.ini");
    fs::permissions(m_folder / "Talvoro.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunToTheEnd(), 1);
    // The comparison covers the whole log, so it also proves that no main window was made.
    EXPECT_EQ(Log(), "box 16 The program is installed to a folder without writing rights.\\n\\nUninstall the program "
                     "and reinstall it in a folder with rights of writing (ex. C:\\Quenbel) or run the program in "
                     "administrator mode (see Windows Help for information).\\n\\n\n");
    EXPECT_EQ(test::ReadWholeFile(m_folder / "Talvoro.ini"), before);
}

TEST_F(ScriptedStartUp, ASettingsWriteThatFailsOnceRunningIsReportedOnce)
{
    // The scripted program makes the ini read-only only while making its main window, so the write
    // test passes first and the two later writes fail.
    setenv("TALVORO_READ_ONLY_INI", "1", 1);
    EXPECT_EQ(RunToTheEnd(), 0);
    const std::string told = "box 16 The settings could not be saved in " + (m_folder / "Talvoro.ini").string() +
                             ":\\nPermission denied\\n\\nThe file keeps what it held before;";
    // rfind with position 0 looks only at the start of the log, so this checks the prefix.
    EXPECT_EQ(Log().rfind("main window\n" + told, 0), 0u) << Log();
    // The matched prefix is 12 characters longer than told, so the search starts at its tail "held
    // before;". That holds no "box", and a hit would be a second message box.
    EXPECT_EQ(Log().find("box", told.size()), std::string::npos) << "once: " << Log();
    EXPECT_EQ(m_ini.GetString("Setup", "First", "none"), "none");
}

} // namespace
} // namespace talvoro
