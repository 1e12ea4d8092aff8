#include "platform/Process.h"

#include <spawn.h>

extern char** environ;

namespace talvoro {

pid_t StartProcess(const std::string& path, const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace talvoro
