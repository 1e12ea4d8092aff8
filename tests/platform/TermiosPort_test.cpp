/*
 * Drives TermiosPort over a pseudo-terminal, so open, settings, transfer and hang-up are tested
 * without serial hardware. The port opens the slave side by its path, and the test plays the
 * remote device on the master side. What a pseudo-terminal does not keep, such as parity and data
 * bits, is checked by running ApplySerialSettings on a bare termios record instead. Errors come
 * back as errno values, with 0 for success.
 */
#include "platform/TermiosPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace talvoro {
namespace {

// Owns both ends of a pseudo-terminal and closes them at the end of the test. Declared before the
// port in each test, it is destroyed after it.
struct Pty {
    int master = -1, slave = -1;
    std::string path;
    Pty()
    {
        char name[256] = {};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);   // cooked, as a fresh tty is
        path = name;
    }
    ~Pty()
    {
        ::close(master);
        ::close(slave);
    }
};

TEST(TermiosPort, OpensInFullRawModeWithoutFlowControl)
{
    Pty pty;
    TermiosPort port;
    ASSERT_EQ(port.Open(pty.path), 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Fd(), &tio), 0);
    // A fresh terminal has line editing, echo and signal keys switched on, so these zeros show
    // that Open cleared them.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    // A second Open is refused while the port is open, even for the same path.
    EXPECT_EQ(port.Open(pty.path), EALREADY);
}

TEST(TermiosPort, SettingsAndRefusals)
{
    Pty pty;
    TermiosPort port;
    // Before Open there is no descriptor to configure.
    EXPECT_EQ(port.Configure({}), EBADF);
    ASSERT_EQ(port.Open(pty.path), 0);
    for (int baud : {300, 1200, 9600, 19200, 115200}) {
        ASSERT_EQ(port.Configure({baud, 7, 'N', 2}), 0) << baud;
        SerialSettings s;
        ASSERT_EQ(port.GetSettings(s), 0);
        EXPECT_EQ(s.baud, baud);
        EXPECT_EQ(s.stopBits, 2);   // a pty forces 8 data bits and no parity: not checked here
    }
    struct Bad {
        // Each record has one field out of range: baud twice, data bits twice, then parity and
        // stop bits.
        SerialSettings s;
    } bad[] = {{{250, 8, 'N', 1}}, {{230400, 8, 'N', 1}}, {{9600, 4, 'N', 1}}, {{9600, 9, 'N', 1}},
               {{9600, 8, 'X', 1}}, {{9600, 8, 'N', 3}}};
    for (const auto& b : bad)
        EXPECT_EQ(port.Configure(b.s), EINVAL);
    for (char parity : {'N', 'O', 'E', 'M', 'S'})
        EXPECT_EQ(port.Configure({9600, 8, parity, 1}), 0) << parity;
    EXPECT_EQ(port.SetHandshake(3), EINVAL);
    // Mode 2 is read back before 0 is set, so the final 0 must come from a real change.
    ASSERT_EQ(port.SetHandshake(2), 0);
    int mode = -1;
    ASSERT_EQ(port.GetHandshake(mode), 0);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(port.SetHandshake(0), 0);
    ASSERT_EQ(port.GetHandshake(mode), 0);
    EXPECT_EQ(mode, 0);
    // A pseudo-terminal has no modem lines: setting them is not an error.
    EXPECT_EQ(port.SetLine(SerialLine::Rts, true), 0);
}

TEST(TermiosPort, ReadWriteAndHangUp)
{
    Pty pty;
    TermiosPort port;
    ASSERT_EQ(port.Open(pty.path), 0);
    std::uint8_t buffer[16];
    // Starts at a value Read must overwrite, so the 0 below cannot be a leftover.
    std::size_t got = 99;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, got), 0);   // nothing yet, no waiting
    EXPECT_EQ(got, 0u);
    // 0x11 and 0x13 are XON and XOFF and 0x0D is a carriage return, bytes a terminal may treat
    // specially; they must arrive unchanged.
    const std::uint8_t bytes[] = {0xFE, 0x11, 0x13, 0x0D, 0xFD};
    ASSERT_EQ(port.Write(bytes, sizeof bytes, 1000), 0);
    std::uint8_t echo[16];
    ASSERT_EQ(::read(pty.master, echo, sizeof echo), static_cast<ssize_t>(sizeof bytes));
    EXPECT_EQ(std::memcmp(echo, bytes, sizeof bytes), 0);

    ::close(pty.master);
    pty.master = ::open("/dev/null", O_RDONLY);   // keeps the destructor simple
    // With the master closed the line is hung up, which must show as an error and not as the
    // "nothing yet" result of 0 above.
    EXPECT_NE(port.Read(buffer, sizeof buffer, got), 0);
}

// A pty drops parity and data bits, so the flags are checked on a termios record.
TEST(TermiosPort, LineSettingsAsTermiosFlags)
{
    struct Case {
        SerialSettings s;
        tcflag_t size, parity;
        bool twoStops;
    } cases[] = {
        {{19200, 8, 'N', 1}, CS8, 0, false},
        {{9600, 7, 'E', 2}, CS7, PARENB, true},
        {{1200, 8, 'O', 1}, CS8, PARENB | PARODD, false},
        {{4800, 6, 'M', 1}, CS6, PARENB | PARODD | CMSPAR, false},
        {{300, 5, 'S', 2}, CS5, PARENB | CMSPAR, true},
    };
    for (const auto& c : cases) {
        termios tio{};
        // For the 8N1 case, for example, CSTOPB, PARODD and CMSPAR must all be gone afterwards.
        tio.c_cflag = CSTOPB | PARODD | CMSPAR | CS5;   // leftovers that must be cleared
        ASSERT_EQ(ApplySerialSettings(tio, c.s), 0) << c.s.parity;
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size) << c.s.parity;
        // CMSPAR turns odd parity into mark and even parity into space, so 'M' carries PARODD and
        // 'S' does not.
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.s.parity;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops) << c.s.parity;
        // Input parity checking goes on only together with a parity setting.
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parity != 0) << c.s.parity;
        EXPECT_EQ(cfgetospeed(&tio), BaudToSpeed(c.s.baud));
    }
    // Size and speed are valid here and only the parity is not, so a c_cflag of 0 shows that
    // nothing was written before the refusal.
    termios untouched{};
    EXPECT_EQ(ApplySerialSettings(untouched, {9600, 8, 'Z', 1}), EINVAL);
    EXPECT_EQ(untouched.c_cflag, 0u);
}

TEST(TermiosPort, MissingDevice)
{
    TermiosPort port;
    EXPECT_EQ(port.Open("/nonexistent/ttyUSB0"), ENOENT);
    EXPECT_FALSE(port.IsOpen());
}

} // namespace
} // namespace talvoro
