#pragma once
// Restart of the program: the old instance holds the restart lock from the
// moment it starts the new one until it exits; the new one, started with
// "--Restart", waits for the lock first thing.

#include <string>
#include <vector>

namespace talvoro {

// The descriptor of the restart lock while this instance holds it; -1 when none.
extern int g_hRestartMutex;

// True when an argument contains "--Restart" (case-sensitive).
bool IsRestartLaunch(int argc, const char* const* argv);
bool IsRestartLaunch(const std::vector<std::string>& args);

// Waits until no other instance holds the restart lock; never waits for the
// lock this instance holds. Returns 1.
int WaitForRestartMutex();

// Takes the restart lock and starts the running executable with "--Restart".
// When another instance holds the lock: waits for it, starts nothing and
// returns false. When this instance holds it already (a restart under way):
// starts nothing and returns false. Otherwise returns whether the new process
// started; the lock stays held only when it did.
bool RestartProgram();

// Releases the lock when this instance holds it. False when it held none.
bool ReleaseRestartMutex();

} // namespace talvoro
