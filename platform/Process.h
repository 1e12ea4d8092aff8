#pragma once
// Starting a program directly (no shell): argv as given, the current
// environment and folder, no descriptors but the standard ones inherited.

#include <string>
#include <sys/types.h>
#include <vector>

namespace talvoro {

// Starts path with argv (argv[0] included); returns the child's id, or -1.
pid_t StartProcess(const std::string& path, const std::vector<std::string>& argv);

} // namespace talvoro
