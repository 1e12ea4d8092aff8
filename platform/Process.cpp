#include "platform/Process.h"

#include <spawn.h>

extern char** environ;

namespace talvoro {

namespace {

// The first descriptor after standard input, output and error.
constexpr int kFirstPrivateDescriptor = 3;

} // namespace

pid_t StartProcess(const std::string& path, const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Descriptors opened without close-on-exec (by a library, say) stay here too.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t pid = -1;
    const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, kFirstPrivateDescriptor) == 0 &&
                         posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

} // namespace talvoro
