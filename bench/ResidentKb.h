#pragma once
// The process's resident memory, as the benchmarks print it.

#include <fstream>
#include <string>

namespace talvoro {

// The process's resident memory (VmRSS) in KB.
inline long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace talvoro
