#pragma once
// The names of the files matching a path with wildcards, without regard to case.

#include <string>
#include <vector>

namespace talvoro {

// Replaces names with the entries (names without folder, their own spelling)
// of the pattern's folder that match its last part ("/data/*.mem"); a pattern
// without a folder looks in the current one. Returns their count; 0 when
// nothing matched or the folder cannot be read (names then empty).
int ListFiles(const std::string& pattern, std::vector<std::string>& names);

} // namespace talvoro
