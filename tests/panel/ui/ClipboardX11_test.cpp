// The clipboard hook of the program itself under a private X server, the
// clipboard set by another program (xclip).
#include "common/ProgramFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace talvoro {
namespace {

class ClipboardX11 : public test::ProgramFolderTest {
protected:
    void TearDown() override
    {
        ProgramFolderTest::TearDown();
        Kill(m_xvfb);   // the xclip processes end with their display
    }

    // A private X server; false when there is none to start.
    bool StartX()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_xvfb = ::fork();
        if (m_xvfb == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string display;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        ::close(fds[0]);
        if (display.empty())
            return false;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        return true;
    }

    static bool Copy(const std::string& text)
    {
        FILE* xclip = ::popen("xclip -selection clipboard", "w");
        if (!xclip)
            return false;
        std::fputs(text.c_str(), xclip);
        return ::pclose(xclip) == 0;
    }

    pid_t m_xvfb = -1;
};

TEST_F(ClipboardX11, TextsCopiedByAnotherProgramTuneTheRadio)
{
    ASSERT_TRUE(StartX());
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    m_profile.WriteProfileString("Ports", "COM7", pty);
    ConfigureRadio();
    m_ini.WriteInt("Setup", "Porta", 7);
    m_ini.WriteInt("CurrentSet", "Cluster", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus is started by an X display here.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (m_root / "no-bus").string()).c_str(), 1);
    Start();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();

    ASSERT_TRUE(Copy("14025.0"));
    EXPECT_TRUE(Until([&] { return PanelShows("id1000=14.025.000\n"); })) << Panel();
    // The next owner takes the clipboard; the first xclip exits and the
    // clipboard is briefly empty, which is no command.
    ASSERT_TRUE(Copy("7050"));
    EXPECT_TRUE(Until([&] { return PanelShows("id1000=7.050.000\n"); })) << Panel();
    ASSERT_TRUE(Copy("not a frequency"));
    ASSERT_TRUE(Copy("10120.5"));
    EXPECT_TRUE(Until([&] { return PanelShows("id1000=10.120.500\n"); })) << Panel();
}

} // namespace
} // namespace talvoro
