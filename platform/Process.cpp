#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvoro {

namespace {

// The first descriptor after standard input, output and error.
constexpr int kFirstPrivateDescriptor = 3;

std::vector<char*> ArgvOf(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

// Runs in the started program's process before exec: only async-signal-safe
// calls. Reports errno on the pipe when the program cannot be started.
[[noreturn]] void ExecDetached(const char* path, char* const* argv, const char* folder, int report)
{
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &standard, nullptr);
    if (*folder == '\0' || ::chdir(folder) == 0) {
        if (report > kFirstPrivateDescriptor)
            ::close_range(kFirstPrivateDescriptor, static_cast<unsigned>(report - 1), 0);
        ::close_range(static_cast<unsigned>(report + 1), ~0U, 0);
        ::execv(path, argv);
    }
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

pid_t StartProcess(const std::string& path, const std::vector<std::string>& argv)
{
    auto args = ArgvOf(argv);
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

bool StartDetached(const std::string& path, const std::vector<std::string>& argv, const std::string& folder)
{
    if (path.empty() || argv.empty())
        return false;
    auto args = ArgvOf(argv);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // The middle process starts the program and ends at once, so the program
    // is adopted by init and this process has nothing left to reap.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        const pid_t program = ::fork();
        if (program == 0)
            ExecDetached(path.c_str(), args.data(), folder.c_str(), report[1]);
        ::_exit(program > 0 ? 0 : 1);
    }
    ::close(report[1]);
    int status = 0;
    bool ok = middle > 0;
    if (ok) {
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The pipe closes without a word when exec succeeds.
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return ok && got == 0;
}

std::vector<std::string> SplitCommandLine(std::string_view text)
{
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inArgument = true;
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                args.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        args.push_back(std::move(current));
    return args;
}

} // namespace talvoro
