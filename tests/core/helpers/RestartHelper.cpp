// Takes part in the restart handshake for the tests. The log file named by
// TALVORO_RESTART_LOG receives one line per step.
//   hold <ready-file>   : takes the lock (as RestartProgram does, without a
//                         start), creates ready-file, waits until killed or
//                         until ready-file is removed, then releases.
//   restart             : RestartProgram, logs "old released", releases.
//   --Restart           : waits for the lock, logs "new started".
//   try                 : RestartProgram while another holds it; logs the
//                         result and whether a lock is held.
//   twice <original>    : run from a copy of this helper: removes its own
//                         file, so the first RestartProgram cannot start it;
//                         then puts <original> where the system now says the
//                         executable is (its path plus " (deleted)") and
//                         restarts again; logs both results, then releases.
#include "core/Restart.h"
#include "platform/Files.h"
#include "platform/RestartLock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace talvoro;

static void Log(const std::string& line)
{
    const char* path = std::getenv("TALVORO_RESTART_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

int main(int argc, char** argv)
{
    if (IsRestartLaunch(argc, argv)) {
        WaitForRestartMutex();
        Log("new started");
        return 0;
    }
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold" && argc > 2) {
        int fd = OpenRestartLock(RestartLockPath());
        if (fd < 0 || !LockRestart(fd))
            return 2;
        if (FILE* f = std::fopen(argv[2], "w"))
            std::fclose(f);
        while (access(argv[2], F_OK) == 0)
            usleep(10000);
        Log("holder released");
        return 0;
    }
    if (mode == "restart") {
        bool started = RestartProgram();
        usleep(200000); // give the new instance time to block on the lock
        Log(started ? "old released" : "old not started");
        ReleaseRestartMutex();
        return 0;
    }
    if (mode == "try") {
        bool started = RestartProgram();
        Log(std::string("try ") + (started ? "started" : "refused") + (g_hRestartMutex < 0 ? " none" : " held"));
        return 0;
    }
    if (mode == "twice" && argc > 2) {
        std::filesystem::remove(ExecutablePath());
        const bool first = RestartProgram();
        Log(std::string("first ") + (first ? "started" : "not started") + (g_hRestartMutex < 0 ? " none" : " held"));
        std::filesystem::copy_file(argv[2], ExecutablePath());
        const bool second = RestartProgram();
        Log(std::string("second ") + (second ? "started" : "not started"));
        usleep(200000); // give the new instance time to block on the lock
        Log("old released");
        ReleaseRestartMutex();
        return 0;
    }
    return 1;
}
