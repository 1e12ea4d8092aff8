#pragma once
// The program-wide restart lock: an flock on a lock file that every instance
// of the same user shares. Descriptors are opened close-on-exec, so a started
// program never inherits one; the lock goes when its holder ends.

#include <string>

namespace talvoro {

// $XDG_RUNTIME_DIR/Talvoro - RESTART.lock, or /tmp/Talvoro - RESTART-<uid>.lock.
std::string RestartLockPath();

// Opens (creating) the lock file; -1 on failure.
int OpenRestartLock(const std::string& path);
// Takes the lock without waiting; false when another holder has it.
bool TryLockRestart(int fd);
// Waits without limit for the lock and takes it.
bool LockRestart(int fd);
void UnlockRestart(int fd);
void CloseRestartLock(int fd);

} // namespace talvoro
