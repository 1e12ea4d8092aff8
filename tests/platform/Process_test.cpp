#include "platform/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talvoro {
namespace {

int ExitStatusOf(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A descriptor opened without close-on-exec is not handed to a started program;
// the standard ones are.
TEST(StartProcess, TheProgramInheritsOnlyTheStandardDescriptors)
{
    const int leaked = ::open("/dev/null", O_RDONLY);   // no O_CLOEXEC
    ASSERT_GE(leaked, 3);
    const std::string fd = std::to_string(leaked);
    const std::string script = "test -e /proc/self/fd/" + fd + " && exit 3; test -e /proc/self/fd/2 || exit 4; exit 0";
    EXPECT_EQ(ExitStatusOf(StartProcess("/bin/sh", {"sh", "-c", script})), 0);
    ::close(leaked);
}

TEST(StartProcess, AProgramThatDoesNotExistIsNotStarted)
{
    EXPECT_EQ(StartProcess("/nonexistent/program", {"program"}), -1);
}

} // namespace
} // namespace talvoro
