// The program itself, in a program folder of its own, on the simulated radio
// served on a pseudo-terminal: it reaches the front panel, shows the radio's
// frequency and closes in order on SIGTERM.
#include "core/Ini.h"
#include "core/Profile.h"
#include "platform/Process.h"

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
#include <unistd.h>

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

class ProgramOnSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "talvoro-panel-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        m_folder = m_root / "prog";
        fs::create_directories(m_folder);
        fs::create_directories(m_root / "config" / "Quenbel" / "Talvoro");
        fs::create_directories(m_root / "runtime");
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy_file(TALVORO_EXE, m_folder / "Talvoro");
        fs::copy_file(TALVORO_ENGLISH_LNG, m_folder / "English.lng");
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("TALVORO_PANEL_DUMP", (m_root / "panel.txt").c_str(), 1);
        m_ini.SetPathName((m_folder / "Talvoro.ini").string());
        m_profile.SetPath((m_root / "config" / "Quenbel" / "Talvoro" / "profile.ini").string());
    }

    void TearDown() override
    {
        unsetenv("TALVORO_PANEL_DUMP");
        Stop(m_program);
        Stop(m_sim);
        fs::remove_all(m_root);
    }

    static void Stop(pid_t& pid)
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // Starts talvoro-sim and returns the slave path it prints.
    std::string StartSim()
    {
        int out[2];
        if (pipe(out) != 0)
            return {};
        m_sim = fork();
        if (m_sim == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(TALVORO_SIM_PROGRAM, "talvoro-sim", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        return line;
    }

    // The settings of a configured IC706MKII/G on COM7 = the simulator.
    void Configure(const std::string& pty)
    {
        m_profile.WriteProfileString("Ports", "COM7", pty);
        m_ini.WriteString("Setup", "Language", "English.lng");
        m_ini.WriteInt("Setup", "Porta", 7);
        m_ini.WriteInt("Setup", "Indirizzo", 0x58);
        m_ini.WriteInt("Setup", "RTX", 2);
        m_ini.WriteInt("Setup", "Baud", 19200);
        m_ini.WriteInt("Setup", "36OFF", 1);
        m_ini.WriteString("Setup", "Log", (m_root / "traffic.log").c_str());
        m_ini.WriteInt("AudioRecorder", "Abilitato", 0);
    }

    bool Running()
    {
        int status = 0;
        if (m_program <= 0)
            return false;
        const pid_t r = waitpid(m_program, &status, WNOHANG);
        if (r == 0)
            return true;
        m_exitStatus = status;
        m_program = -1;
        return false;
    }

    // Polls until the condition holds or the program ends (generous bound).
    template <class Cond>
    bool Until(Cond cond)
    {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!cond() && Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        return cond();
    }

    std::string Panel() { return ReadFile(m_root / "panel.txt"); }

    fs::path m_root, m_folder;
    CIni m_ini;
    CProfile m_profile;
    pid_t m_sim = -1;
    pid_t m_program = -1;
    int m_exitStatus = -1;
};

TEST_F(ProgramOnSim, ReachesTheFrontPanelShowingTheRadiosFrequencyAndClosesInOrder)
{
    const std::string pty = StartSim();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    Configure(pty);

    const std::string exe = (m_folder / "Talvoro").string();
    m_program = StartProcess(exe, {exe});
    ASSERT_GT(m_program, 0);

    // The simulated radio starts on 14.250.000 Hz, USB.
    const auto shows = [&](const char* text) { return Panel().find(text) != std::string::npos; };
    ASSERT_TRUE(Until([&] { return shows("id1000=14.250.000\n") && shows("id1015=USB\n"); })) << Panel();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(shows("  -  RTX: IC706MKII/G"));

    // SIGTERM closes the window as its close box does: the settings are saved.
    kill(m_program, SIGTERM);
    ASSERT_TRUE(Until([&] { return !Running(); }));
    ASSERT_TRUE(WIFEXITED(m_exitStatus));
    EXPECT_EQ(WEXITSTATUS(m_exitStatus), 0);
    EXPECT_EQ(m_ini.GetInt("CurrentSet", "Child", -1), 10);
    EXPECT_GT(m_ini.GetInt("S-Meter", "Refresh", 0), 0);
    EXPECT_NE(m_profile.GetProfileInt("CurrentSet", "MainBottom", 0), 0);
    const std::string log = ReadFile(m_root / "traffic.log");
    EXPECT_NE(log.find("COM Port : COM7,19200,8,N,1"), std::string::npos);
    EXPECT_NE(log.find("RX:FEFEE058030000251400FD"), std::string::npos);
}

} // namespace
} // namespace talvoro
