#pragma once
// Starting a program directly (no shell): argv as given, the current
// environment, no descriptors but the standard ones inherited.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace talvoro {

// Starts path with argv (argv[0] included); returns the child's id, or -1.
// The caller waits for the child.
pid_t StartProcess(const std::string& path, const std::vector<std::string>& argv);

// Starts path with argv (argv[0] included, which may be any text) and does not
// wait for it: the program runs in a session of its own, in folder when one
// is given (a relative path is then taken inside it), with default signal
// handling, and is never left a zombie. The current folder of this process is
// not touched. True when the program is running.
bool StartDetached(const std::string& path, const std::vector<std::string>& argv, const std::string& folder = {});

// The arguments of a command-line text: blanks and tabs separate them; a
// double quote starts or ends a quoted run in which blanks are kept; two
// double quotes in a quoted run give one double quote. No other escapes.
std::vector<std::string> SplitCommandLine(std::string_view text);

} // namespace talvoro
