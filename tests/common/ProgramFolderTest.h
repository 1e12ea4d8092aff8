#pragma once
// Fixture of the tests that start the program as a real process: a program
// folder of its own with the executable, its sound module and English.lng,
// private user folders (profile, restart lock), the panel dump file, and the
// simulated radio served on a pseudo-terminal by talvoro-sim. The test target
// defines TALVORO_EXE, TALVORO_AUDIO_MODULE and TALVORO_ENGLISH_LNG.

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "platform/LazyAudioSystem.h"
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
#include <vector>

namespace talvoro::test {

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_folder = m_root / "Program Files";   // a path with a blank
        fs::create_directories(m_folder);
        fs::create_directories(m_root / "config" / "Quenbel" / "Talvoro");
        fs::create_directories(m_root / "runtime");
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy_file(TALVORO_EXE, m_folder / "Talvoro");
        fs::copy_file(TALVORO_AUDIO_MODULE, m_folder / kAudioModuleFile);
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
        Kill(m_program);
        Kill(m_sim);
    }

    static void Kill(pid_t& pid)
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    void ChooseEnglish() { m_ini.WriteString("Setup", "Language", "English.lng"); }

    // A configured IC706MKII/G at 19200 baud, in English, the transceive
    // warning already shown, no recorder, the traffic log in traffic.log; the
    // port is the caller's.
    void ConfigureRadio()
    {
        ChooseEnglish();
        m_ini.WriteInt("Setup", "Indirizzo", 0x58);
        m_ini.WriteInt("Setup", "RTX", 2);
        m_ini.WriteInt("Setup", "Baud", 19200);
        m_ini.WriteInt("Setup", "36OFF", 1);
        m_ini.WriteString("Setup", "Log", (m_root / "traffic.log").c_str());
        m_ini.WriteInt("AudioRecorder", "Abilitato", 0);
    }

    // Starts the program of the folder with the arguments after its path.
    void Start(std::vector<std::string> args = {})
    {
        const std::string exe = (m_folder / "Talvoro").string();
        args.insert(args.begin(), exe);
        m_program = StartProcess(exe, args);
        ASSERT_GT(m_program, 0);
    }

    // Whether the program still runs; once it ended, its status is kept.
    bool Running()
    {
        if (m_program <= 0)
            return false;
        int status = 0;
        if (waitpid(m_program, &status, WNOHANG) == 0)
            return true;
        m_exitStatus = status;
        m_program = -1;
        return false;
    }

    // Sends the signal (SIGTERM by default); true when the program then ended
    // with status 0.
    bool Terminate(int signal = SIGTERM)
    {
        if (m_program > 0)
            kill(m_program, signal);
        return Until([&] { return !Running(); }) && WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 0;
    }

    // Polls until the condition holds or the program ends (generous deadline).
    template <class Cond>
    bool Until(Cond cond)
    {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!cond() && Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        return cond();
    }

    // Starts talvoro-sim (the program's path) and returns the slave path it prints.
    std::string StartSim(const char* program)
    {
        int out[2];
        if (pipe(out) != 0)
            return {};
        m_sim = fork();
        if (m_sim == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(program, "talvoro-sim", static_cast<char*>(nullptr));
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

    // The texts of the panel's controls, as the program last wrote them.
    std::string Panel() const { return ReadWholeFile(m_root / "panel.txt"); }
    bool PanelShows(const std::string& text) const { return Panel().find(text) != std::string::npos; }

    TempFolder m_temp;
    const std::filesystem::path& m_root = m_temp.root();
    std::filesystem::path m_folder;
    CIni m_ini;
    CProfile m_profile;
    pid_t m_program = -1;
    pid_t m_sim = -1;
    int m_exitStatus = -1;
};

} // namespace talvoro::test
