// The program started as a real process in a program folder of its own.
#include "core/Ini.h"
#include "platform/Process.h"
#include "platform/RestartLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace talvoro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A program folder with the executable and English.lng, and private user folders.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "talvoro-app-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        m_folder = m_root / "Program Files";
        fs::create_directories(m_folder);
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "runtime");
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy_file(TALVORO_EXE, m_folder / "Talvoro");
        fs::copy_file(TALVORO_ENGLISH_LNG, m_folder / "English.lng");
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        m_ini.SetPathName((m_folder / "Talvoro.ini").string());
    }

    void TearDown() override
    {
        Stop();
        fs::remove_all(m_root);
    }

    void ChooseEnglish() { m_ini.WriteString("Setup", "Language", "English.lng"); }

    void Start(std::vector<std::string> args = {})
    {
        const std::string exe = (m_folder / "Talvoro").string();
        args.insert(args.begin(), exe);
        m_pid = StartProcess(exe, args);
        ASSERT_GT(m_pid, 0);
    }

    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0)
            return true;
        m_pid = -1;
        return false;
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Polls until the condition holds or the program ends (generous deadline).
    template <class Cond>
    bool Until(Cond cond)
    {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!cond() && Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        return cond();
    }

    // The write test is start-up's last step before the main window opens.
    bool ReachedMainWindow()
    {
        return Until([&] { return !m_ini.GetString("Setup", "TestWrite", "").empty(); }) && Running();
    }

    std::string LastPath() { return m_ini.GetString("Setup", "LastPath", ""); }

    fs::path m_root, m_folder;
    CIni m_ini;
    pid_t m_pid = -1;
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
    EXPECT_EQ(ReadFile(m_folder / "Setup.ini"), "[Setup]\r\nRestored=1\r\n");
    EXPECT_EQ(ReadFile(m_folder / "MemPC.Dat"), "restored memories");
    EXPECT_FALSE(fs::exists(m_folder / "Setup.bkp"));
    EXPECT_FALSE(fs::exists(m_folder / "MemPC.da_"));
    EXPECT_EQ(ReadFile(m_folder / "NoDot_"), "left alone");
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
