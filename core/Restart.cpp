#include "core/Restart.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/RestartLock.h"

#include <cstring>

namespace talvoro {

int g_hRestartMutex = -1;

bool IsRestartLaunch(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i)
        if (argv[i] && std::strstr(argv[i], "--Restart"))
            return true;
    return false;
}

bool IsRestartLaunch(const std::vector<std::string>& args)
{
    for (const auto& arg : args)
        if (arg.find("--Restart") != std::string::npos)
            return true;
    return false;
}

int WaitForRestartMutex()
{
    if (g_hRestartMutex >= 0)
        return 1; // this instance holds it: waiting would never end
    int fd = OpenRestartLock(RestartLockPath());
    if (fd >= 0) {
        LockRestart(fd); // returns when the old instance has released it or ended
        UnlockRestart(fd);
        CloseRestartLock(fd);
    }
    return 1;
}

bool RestartProgram()
{
    if (g_hRestartMutex >= 0)
        return false; // a restart of this instance is under way already
    int fd = OpenRestartLock(RestartLockPath());
    if (fd < 0)
        return false;
    if (!TryLockRestart(fd)) {
        // Another instance is restarting: let it finish, start nothing.
        LockRestart(fd);
        UnlockRestart(fd);
        CloseRestartLock(fd);
        return false;
    }
    g_hRestartMutex = fd;
    const std::string exe = ExecutablePath();
    if (!exe.empty() && StartProcess(exe, {exe, "--Restart"}) > 0)
        return true;
    ReleaseRestartMutex(); // nothing waits for this instance
    return false;
}

bool ReleaseRestartMutex()
{
    if (g_hRestartMutex < 0)
        return false;
    UnlockRestart(g_hRestartMutex);
    CloseRestartLock(g_hRestartMutex);
    g_hRestartMutex = -1;
    return true;
}

} // namespace talvoro
