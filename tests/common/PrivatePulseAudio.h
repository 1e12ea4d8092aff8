#pragma once
// A PulseAudio daemon of the test's own: a private runtime folder, a null sink
// "Talvoro Speaker" and its monitor remapped as an input "Talvoro Mic", so what
// is played can be recorded back. Build it before Qt Multimedia is first used:
// it points PULSE_SERVER of this process at the daemon. A daemon whose test
// died goes by itself once no client is left.

#include "common/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvoro::test {

class PrivatePulseAudio {
public:
    static constexpr const char* kSpeaker = "Talvoro Speaker";
    static constexpr const char* kMic = "Talvoro Mic";
    static constexpr const char* kRemapModule = "module-remap-source";

    PrivatePulseAudio()
    {
        const std::string dir = m_folder.path();
        m_server = "unix:" + dir + "/pa.sock";
        if (Run({"pulseaudio", "-D", "-n", "--exit-idle-time=30", "--use-pid-file=yes",
                 "--log-target=file:" + dir + "/pulse.log",
                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/pa.sock",
                 "--load=module-null-sink sink_name=talvoro_out sink_properties='device.description=\"" +
                     std::string(kSpeaker) + "\"'"}) != 0) {
            m_error = "pulseaudio did not start; see " + dir + "/pulse.log";
            return;
        }
        std::ifstream(dir + "/pulse/pid") >> m_pid;
        if (!LoadMic()) {
            m_error = "the remapped source was not made";
            return;
        }
        ::setenv("PULSE_SERVER", m_server.c_str(), 1);
    }
    ~PrivatePulseAudio()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }
    PrivatePulseAudio(const PrivatePulseAudio&) = delete;
    PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

    // Empty when the daemon runs with both devices.
    const std::string& Error() const { return m_error; }

    // The input device comes and goes.
    bool LoadMic()
    {
        return Pactl({"load-module", kRemapModule, "master=talvoro_out.monitor", "source_name=talvoro_mic",
                      "source_properties='device.description=\"" + std::string(kMic) + "\"'"});
    }
    bool UnloadMic() { return Pactl({"unload-module", kRemapModule}); }

    // A wave file played to the speaker by paplay, as another program of the
    // desktop plays it, from construction to the file's end or destruction.
    class Player {
    public:
        Player(const PrivatePulseAudio& pulse, const std::string& file)
            : m_pid(pulse.Spawn({"paplay", "--device=talvoro_out", file}))
        {
        }
        ~Player()
        {
            if (m_pid > 0) {
                ::kill(m_pid, SIGTERM);
                Wait(m_pid);
            }
        }
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;
        bool Playing()
        {
            if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0)
                m_pid = -1;   // ended (and reaped)
            return m_pid > 0;
        }

    private:
        pid_t m_pid;
    };

private:
    bool Pactl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "pactl");
        return Run(arguments) == 0;
    }

    // Runs a program of the PATH with the daemon's environment; its exit code, or -1.
    int Run(const std::vector<std::string>& argv) const
    {
        const pid_t child = Spawn(argv);
        return child < 0 ? -1 : Wait(child);
    }

    static int Wait(pid_t child)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0)
            if (errno != EINTR)
                return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts a program of the PATH with the daemon's environment; its process id, or -1.
    pid_t Spawn(const std::vector<std::string>& argv) const
    {
        // All the child needs is made before the fork: the child of a
        // process with threads must not allocate.
        const std::string dir = m_folder.path();
        std::vector<std::string> env = {"HOME=" + dir, "XDG_RUNTIME_DIR=" + dir, "PULSE_SERVER=" + m_server};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
                entry.rfind("PULSE_SERVER=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp, args;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execvpe(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        return child;
    }

    TempFolder m_folder;
    std::string m_server;
    std::string m_error;
    int m_pid = 0;
};

} // namespace talvoro::test
