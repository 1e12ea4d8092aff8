// The modem lines of a real port at open, traced at the system-call boundary:
// ioctl and tcsetattr are wrapped at link time (see CMakeLists.txt). A
// pseudo-terminal has no modem lines, so the trace answers the line requests
// itself and keeps the lines as a tty would, raised by the open.
#include "platform/TermiosPort.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __real_tcsetattr(int fd, int action, const termios* tio);

namespace {

struct LineTrace {
    bool on = false;
    bool rts = true;   // raised by the kernel at open
    bool dtr = true;
    std::vector<std::string> calls;
};
LineTrace g_trace;

} // namespace

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (g_trace.on && (request == TIOCMBIS || request == TIOCMBIC)) {
        const int bits = *static_cast<int*>(arg);
        const bool raise = request == TIOCMBIS;
        if (bits & TIOCM_RTS) {
            g_trace.rts = raise;
            g_trace.calls.push_back(raise ? "rts 1" : "rts 0");
        }
        if (bits & TIOCM_DTR) {
            g_trace.dtr = raise;
            g_trace.calls.push_back(raise ? "dtr 1" : "dtr 0");
        }
        return 0;
    }
    if (g_trace.on && request == TIOCEXCL)
        g_trace.calls.push_back("exclusive");
    return __real_ioctl(fd, request, arg);
}

extern "C" int __wrap_tcsetattr(int fd, int action, const termios* tio)
{
    if (g_trace.on)
        g_trace.calls.push_back("tcsetattr");
    return __real_tcsetattr(fd, action, tio);
}

namespace talvoro {
namespace {

TEST(TermiosLines, BothLinesAreDroppedBeforeAnythingElseAndCloseDropsThemAgain)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    g_trace = {};
    g_trace.on = true;
    TermiosPort port;
    const int opened = port.Open(name);
    g_trace.on = false;
    ASSERT_EQ(opened, 0);
    ASSERT_GE(g_trace.calls.size(), 3u);
    EXPECT_EQ(g_trace.calls[0], "rts 0");
    EXPECT_EQ(g_trace.calls[1], "dtr 0");
    EXPECT_FALSE(g_trace.rts);
    EXPECT_FALSE(g_trace.dtr);
    for (const std::string& call : g_trace.calls)
        EXPECT_TRUE(call != "rts 1" && call != "dtr 1") << call;
    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Fd(), &tio), 0);
    EXPECT_TRUE(tio.c_cflag & HUPCL);   // the lines drop when the port closes
    port.Close();
    ::close(master);
    ::close(slave);
}

} // namespace
} // namespace talvoro
