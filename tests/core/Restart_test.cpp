/*
 * Tests the hand-over from an old program instance to a new one through a file lock. Several cases
 * start a helper program as a real process and compare the whole log it leaves, so the order of
 * the lines shows the order of the steps. The fixture points the runtime folder and the log at its
 * temporary folder before a process is started, since children take both from the environment. The
 * last case forks instead, to set up the lock state inside one process.
 */
#include "core/Restart.h"
#include "platform/Process.h"
#include "platform/RestartLock.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>

using namespace talvoro;
using talvoro::test::TempFolder;

namespace {

// Each test runs with its own runtime folder, so its lock file is private.
struct RestartFixture : ::testing::Test {
    TempFolder dir;
    std::string oldRuntime;
    // Keeps an unset variable apart from an empty one, as oldRuntime is "" in both cases; TearDown
    // needs this to restore the right state.
    bool hadRuntime = false;

    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        oldRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        setenv("TALVORO_RESTART_LOG", dir.file("log").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TALVORO_RESTART_LOG");
    }

    pid_t start(std::vector<std::string> args)
    {
        // The first argument is by convention the program itself, so the caller's own arguments
        // begin at index 1.
        args.insert(args.begin(), TEST_RESTART_HELPER);
        pid_t pid = StartProcess(TEST_RESTART_HELPER, args);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_GT(pid, 0);
        return pid;
    }
    // Reaps the child and returns the raw wait status, not the exit code. It is 0 only for a
    // normal exit with code 0; an end by a signal gives another value.
    static int finish(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Returns at the first true result without asking again, so a condition may have a side
        // effect that works only once, such as reaping a child.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Whether the process is blocked on a file lock (a "->" line of /proc/locks).
    static bool waitsForLock(pid_t pid)
    {
        std::ifstream locks("/proc/locks");
        std::string line;
        // The blanks around the number keep process 12 from matching a line about 123.
        while (std::getline(locks, line))
            if (line.find("->") != std::string::npos && line.find(" " + std::to_string(pid) + " ") != std::string::npos)
                return true;
        return false;
    }
    std::string log() const { return dir.read("log"); }
};

TEST_F(RestartFixture, CommandLineMarker)
{
    const char* args[] = {"Talvoro", "--Restart"};
    EXPECT_TRUE(IsRestartLaunch(2, args));
    // The same array with a count of 1: the marker lies past the end and must not be found.
    EXPECT_FALSE(IsRestartLaunch(1, args));
    EXPECT_FALSE(IsRestartLaunch({"Talvoro", "--restart"}));
    // The marker is matched with its case, but anywhere inside an argument.
    EXPECT_TRUE(IsRestartLaunch({"Talvoro", "x--Restartx"}));
    EXPECT_EQ(RestartLockPath(), dir.path() + "/Talvoro - RESTART.lock");
}

TEST_F(RestartFixture, WaitsWithoutAHolderAndReleaseWithoutLockDoesNothing)
{
    EXPECT_EQ(WaitForRestartMutex(), 1);
    EXPECT_EQ(g_hRestartMutex, -1);
    // The wait took no lock and left the handle at -1, so there is nothing to release.
    EXPECT_FALSE(ReleaseRestartMutex());
}

TEST_F(RestartFixture, NewInstanceStartsOnlyAfterTheOldOneReleased)
{
    finish(start({"restart"}));
    // The new instance is started by the old one and is not a child of this test, so it cannot be
    // reaped here; only the log tells that it ran.
    ASSERT_TRUE(waitFor([&] { return log().find("new started") != std::string::npos; })) << log();
    EXPECT_EQ(log(), "old released\nnew started\n");
}

TEST_F(RestartFixture, AnAbnormalEndOfTheHolderEndsTheWait)
{
    pid_t holder = start({"hold", dir.file("ready")});
    ASSERT_TRUE(waitFor([&] { return dir.exists("ready"); }));
    pid_t waiter = start({"--Restart"});
    // The kernel drops a file lock when its holder dies. The kill may come before or after the
    // waiter blocks; either way the holder logs no release and the waiter goes on.
    kill(holder, SIGKILL);
    finish(holder);
    EXPECT_EQ(finish(waiter), 0);
    EXPECT_EQ(log(), "new started\n");
}

TEST_F(RestartFixture, RestartWhileAnotherHoldsTheLockStartsNothing)
{
    pid_t holder = start({"hold", dir.file("ready")});
    ASSERT_TRUE(waitFor([&] { return dir.exists("ready"); }));
    pid_t trier = start({"try"});
    // Release only once the second instance waits for the lock.
    ASSERT_TRUE(waitFor([&] { return waitsForLock(trier); }));
    std::filesystem::remove(dir.file("ready")); // the holder releases
    finish(holder);
    finish(trier);
    // The second instance stays blocked until the release, so its line comes last, and even then
    // it starts nothing.
    EXPECT_EQ(log(), "holder released\ntry refused none\n");
}

TEST_F(RestartFixture, ASecondRestartAfterAFailedStartStartsTheProgram)
{
    const std::string copy = dir.file("Talvoro");
    std::filesystem::copy_file(TEST_RESTART_HELPER, copy);
    pid_t pid = StartProcess(copy, {copy, "twice", TEST_RESTART_HELPER});
    ASSERT_GT(pid, 0);
    int status = 0;
    // With WNOHANG the call gives 0 while the child runs, so the poll can time out. The call that
    // returns the pid also reaps the child and fills status.
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) { // waits on its own lock
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(ended) << log();
    ASSERT_TRUE(waitFor([&] { return log().find("new started") != std::string::npos; })) << log();
    EXPECT_EQ(log(), "first not started none\nsecond started\nold released\nnew started\n");
}

TEST_F(RestartFixture, ARestartUnderWayIsNotStartedAgainNorWaitedFor)
{
    // In a child, so that a wait on its own lock ends with the alarm.
    pid_t child = fork();
    if (child == 0) {
        // SIGALRM kills the child if it hangs, WIFEXITED is then false and the test fails.
        alarm(20);
        int fd = OpenRestartLock(RestartLockPath());
        // _exit leaves TearDown and the gtest reporting to the parent alone; codes 2 and 3 tell
        // which step failed.
        if (!TryLockRestart(fd))
            _exit(2);
        g_hRestartMutex = fd; // as after a restart that started its new instance
        // While this process holds the lock, a restart must be refused and the wait must return 1
        // at once with the handle unchanged. The release comes last because it ends that state.
        if (RestartProgram() || WaitForRestartMutex() != 1 || g_hRestartMutex != fd || !ReleaseRestartMutex())
            _exit(3);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    const int status = finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
