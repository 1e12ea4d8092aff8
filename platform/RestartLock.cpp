/*
 * Turns flock on a per-user file into a lock that callers handle by descriptor: path, open, lock,
 * unlock, close, with the caller owning the descriptor throughout.
 */
#include "platform/RestartLock.h"

#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace talvoro {

std::string RestartLockPath()
{
    std::string dir = RuntimeDir();
    if (!dir.empty())
        return dir + "/Talvoro - RESTART.lock";
    // /tmp is shared between users, so the uid keeps their lock files apart.
    return "/tmp/Talvoro - RESTART-" + std::to_string(getuid()) + ".lock";
}

int OpenRestartLock(const std::string& path)
{
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool TryLockRestart(int fd)
{
    int r;
    // Only a signal's EINTR is retried; a lock held elsewhere ends the loop at once.
    do
        r = flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool LockRestart(int fd)
{
    int r;
    do
        r = flock(fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

void UnlockRestart(int fd)
{
    if (fd >= 0)
        flock(fd, LOCK_UN);
}

void CloseRestartLock(int fd)
{
    if (fd >= 0)
        close(fd);
}

} // namespace talvoro
