/*
 * Starts real programs and checks what they receive and what stays behind in the test process.
 * StartProcess hands back a pid that ExitStatusOf reaps, while StartDetached returns only success
 * or failure, so its tests wait for a stub program's record of its arguments, folder and
 * descriptors. Since the detached tests demand that this process has no child at all, a child
 * started elsewhere in the same process must be reaped before they run. SplitCommandLine is
 * checked on text alone.
 */
#include "platform/Process.h"

#include "common/StubProgram.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <vector>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talvoro {
namespace {

// Waits for the child and gives its exit code, or -1 when it was not started, could not be waited
// for or was ended by a signal.
int ExitStatusOf(pid_t pid)
{
    int status = 0;
    // The pid is tested first because waitpid takes 0 and negative values as a request for a group
    // of children or any child.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A descriptor opened without close-on-exec is not handed to a started program;
// the standard ones are.
TEST(StartProcess, TheProgramInheritsOnlyTheStandardDescriptors)
{
    const int leaked = ::open("/dev/null", O_RDONLY);   // no O_CLOEXEC
    // A number below 3 would be a standard descriptor, which the program is meant to inherit.
    ASSERT_GE(leaked, 3);
    const std::string fd = std::to_string(leaked);
    // The exit code names the failure: 3 when the extra descriptor came through, 4 when standard
    // error is missing.
    const std::string script = "test -e /proc/self/fd/" + fd + " && exit 3; test -e /proc/self/fd/2 || exit 4; exit 0";
    EXPECT_EQ(ExitStatusOf(StartProcess("/bin/sh", {"sh", "-c", script})), 0);
    ::close(leaked);
}

TEST(StartProcess, AProgramThatDoesNotExistIsNotStarted)
{
    EXPECT_EQ(StartProcess("/nonexistent/program", {"program"}), -1);
}

// A detached start runs the program in its folder with argv as given (argv[0]
// too), hands it no private descriptor, leaves no child behind and keeps this
// process's current folder.
TEST(StartDetached, RunsInItsFolderWithItsArgumentsAndLeavesNothingBehind)
{
    test::TempFolder folder;
    std::filesystem::create_directories(folder.root() / "my folder");
    const auto stub = folder.root() / "my folder" / "prog";
    test::InstallStub(stub);
    const int leaked = ::open("/dev/null", O_RDONLY);   // no O_CLOEXEC
    ASSERT_GE(leaked, 3);
    const auto before = std::filesystem::current_path();

    // The blanks and the empty last argument show that arguments are neither joined and split
    // again nor dropped.
    ASSERT_TRUE(StartDetached(stub.string(), {"first token", "b c", ""}, folder.path() + "my folder/"));
    const auto run = test::WaitForStub(stub);
    ::close(leaked);

    ASSERT_TRUE(run);
    EXPECT_EQ(run->cwd, (folder.root() / "my folder").string());
    EXPECT_EQ(run->argv, (std::vector<std::string>{"first token", "b c", ""}));
    EXPECT_EQ(run->fds, "0 1 2");
    EXPECT_EQ(std::filesystem::current_path(), before);
    int status = 0;
    // With WNOHANG a running child would give 0 and an unreaped one its pid; only -1 with ECHILD
    // proves there is no child.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A relative path is taken inside the folder.
TEST(StartDetached, ARelativePathIsTakenInsideTheFolder)
{
    test::TempFolder folder;
    std::filesystem::create_directories(folder.root() / "sub" / "sub");
    // From inside the outer sub, "sub/prog" leads to sub/sub/prog. Taken from the temporary root
    // it would name sub/prog, which does not exist.
    const auto stub = folder.root() / "sub" / "sub" / "prog";
    test::InstallStub(stub);
    ASSERT_TRUE(StartDetached("sub/prog", {"x"}, folder.path() + "sub/"));
    ASSERT_TRUE(test::WaitForStub(stub));
}

TEST(StartDetached, WhatCannotStartIsReportedAndLeavesNoChild)
{
    test::TempFolder folder;
    folder.write("plain", "not a program");
    struct Case {
        std::string path;
        std::string folder;
    } cases[] = {
        {"/nonexistent/program", ""},
        {folder.file("plain"), ""},                  // not executable
        {folder.path(), ""},                          // a folder
        {"/bin/true", folder.file("no such folder")}, // the folder is missing
        {"", ""},
    };
    // Each failure has to reach the caller as false, and the attempt must already be reaped when
    // the call returns.
    for (const auto& c : cases) {
        EXPECT_FALSE(StartDetached(c.path, {"x"}, c.folder)) << c.path << " in " << c.folder;
        int status = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    }
}

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup)
{
    // A quoted stretch joins the text touching it, and an empty pair still makes an argument.
    // Inside quotes a doubled quote stands for one, so the three at the end of the "say" case are
    // a literal quote and then the closing one. An unclosed quote runs to the end.
    const struct {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {" ", {}},
        {"-a b", {"-a", "b"}},
        {"  -a \t b  ", {"-a", "b"}},
        {"-a \"b c\" d", {"-a", "b c", "d"}},
        {"\"\"", {""}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open end", {"open end"}},
        {"back\\slash", {"back\\slash"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

} // namespace
} // namespace talvoro
