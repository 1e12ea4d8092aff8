#pragma once
// A private D-Bus session bus for the tests of one process: the first call
// starts a dbus-daemon of its own and points DBUS_SESSION_BUS_ADDRESS at it,
// before anything opens the session bus; the daemon ends with the process.

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace talvoro::test {

class PrivateBus {
public:
    // The bus address; empty when no daemon could be started.
    static const std::string& Address()
    {
        static PrivateBus bus;
        return bus.m_address;
    }

private:
    PrivateBus()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char c;
        while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(fds[0]);
        if (!m_address.empty())
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~PrivateBus()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t m_pid = -1;
    std::string m_address;
};

} // namespace talvoro::test
