/*
 * Drives a tty through termios and the modem-line ioctls, around one descriptor, m_fd, which is -1
 * while the port is closed. Open prepares a local descriptor completely and stores it last.
 * Configure and SetHandshake then read the current termios, change their own bits and write it
 * back, so neither disturbs what the other has set. Write waits in poll for room, while Read
 * returns at once with whatever has arrived.
 */
#include "platform/TermiosPort.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace talvoro {

namespace {

struct BaudEntry {
    int baud;
    speed_t speed;
};
constexpr BaudEntry kBauds[] = {{300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},
                                {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
                                {57600, B57600}, {115200, B115200}};

// Gives -1 for a speed outside the table, which GetSettings passes on as the baud rate.
int SpeedToBaud(speed_t speed)
{
    for (const auto& e : kBauds)
        if (e.speed == speed)
            return e.baud;
    return -1;
}

// 0 means success to the callers, so a failure that left errno at 0 is reported as EIO.
int Errno()
{
    return errno ? errno : EIO;
}

// 0, or the error of a line change; a pseudo-terminal has no modem lines,
// which is nothing to drive and not a failure.
int ChangeLines(int fd, unsigned long request, int bits)
{
    if (::ioctl(fd, request, &bits) == 0)
        return 0;
    return errno == ENOTTY ? 0 : Errno();
}

} // namespace

// The table has no B0 entry, so 0 can stand for an unknown rate.
unsigned BaudToSpeed(int baud)
{
    for (const auto& e : kBauds)
        if (e.baud == baud)
            return e.speed;
    return 0;
}

TermiosPort::~TermiosPort()
{
    Close();
}

int TermiosPort::Open(const std::string& path)
{
    if (m_fd >= 0)
        return EALREADY;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the tty from
    // becoming this process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Errno();
    // The kernel raises RTS and DTR at open: they are dropped before anything
    // else, so a transmitter keyed by either line is not keyed by opening.
    if (const int error = ChangeLines(fd, TIOCMBIC, TIOCM_RTS | TIOCM_DTR)) {
        ::close(fd);
        return error;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The error is taken before close, which may overwrite errno.
        const int error = errno == EWOULDBLOCK ? EBUSY : Errno();
        ::close(fd);
        return error;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int error = Errno();
        ::close(fd);
        return error;
    }
    ::ioctl(fd, TIOCEXCL);
    cfmakeraw(&tio);
    // cfmakeraw clears IXON but not IXOFF, IXANY or CRTSCTS, so a handshake left by an earlier
    // user of the tty is removed here. The speed stays as found until Configure sets it.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // HUPCL: closing the port (or the program ending) drops both lines again.
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    // VMIN 1: with nothing to read, a non-blocking read fails with EAGAIN,
    // so a read of 0 bytes only ever means the line has hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = Errno();
        ::close(fd);
        return error;
    }
    // Stored only after every step that can fail the open, so a failed Open leaves the port closed
    // and can be tried again.
    m_fd = fd;
    return 0;
}

void TermiosPort::Close()
{
    // A closed port is left alone, so the destructor may follow an explicit Close.
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);   // also releases the flock
    m_fd = -1;
}

int ApplySerialSettings(termios& tio, const SerialSettings& s)
{
    const speed_t speed = BaudToSpeed(s.baud);
    if (speed == 0 || s.dataBits < 5 || s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2))
        return EINVAL;
    // Both checks, this switch included, come before the first change to tio; that order is what
    // leaves tio untouched on EINVAL. With CMSPAR the parity bit is constant: 1 (mark) with
    // PARODD, 0 (space) without.
    tcflag_t parity = 0;
    switch (s.parity) {
    case 'N': break;
    case 'O': parity = PARENB | PARODD; break;
    case 'E': parity = PARENB; break;
    case 'M': parity = PARENB | CMSPAR | PARODD; break;
    case 'S': parity = PARENB | CMSPAR; break;
    default: return EINVAL;
    }
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The old bits must go first: CSIZE is a field of several bits, and CS7 or-ed over a leftover
    // CS8 would still read as CS8. For 7 data bits, parity E and 2 stop bits the next line sets
    // kSizes[2], which is CS7, with PARENB and CSTOPB.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= kSizes[s.dataBits - 5] | parity | (s.stopBits == 2 ? CSTOPB : 0);
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (parity)
        tio.c_iflag |= INPCK;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    return 0;
}

int TermiosPort::Configure(const SerialSettings& s)
{
    if (m_fd < 0)
        return EBADF;
    // Starting from the current termios keeps the raw mode and the handshake. TCSANOW below
    // applies the change without waiting for queued output to drain.
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return Errno();
    if (const int error = ApplySerialSettings(tio, s))
        return error;
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? 0 : Errno();
}

int TermiosPort::GetSettings(SerialSettings& s) const
{
    termios tio{};
    if (m_fd < 0)
        return EBADF;
    if (::tcgetattr(m_fd, &tio) != 0)
        return Errno();
    s.baud = SpeedToBaud(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    s.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    // PARODD counts only when PARENB is set, and CMSPAR decides whether it tells mark from space
    // or odd from even.
    const bool odd = tio.c_cflag & PARODD;
    if (!(tio.c_cflag & PARENB))
        s.parity = 'N';
    else if (tio.c_cflag & CMSPAR)
        s.parity = odd ? 'M' : 'S';
    else
        s.parity = odd ? 'O' : 'E';
    return 0;
}

int TermiosPort::SetHandshake(int mode)
{
    if (m_fd < 0)
        return EBADF;
    if (mode < 0 || mode > 2)
        return EINVAL;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return Errno();
    // Both kinds of flow control are cleared before one is set, so changing from mode 1 to 2
    // leaves no CRTSCTS behind. In mode 2 the tty takes the XON and XOFF bytes for itself, and
    // they no longer reach Read.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    if (mode == 1)
        tio.c_cflag |= CRTSCTS;
    else if (mode == 2)
        tio.c_iflag |= IXON | IXOFF;
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? 0 : Errno();
}

int TermiosPort::GetHandshake(int& mode) const
{
    termios tio{};
    if (m_fd < 0)
        return EBADF;
    if (::tcgetattr(m_fd, &tio) != 0)
        return Errno();
    // Hardware wins when both kinds are set; IXOFF without IXON reads as 0.
    mode = (tio.c_cflag & CRTSCTS) ? 1 : (tio.c_iflag & IXON) ? 2 : 0;
    return 0;
}

int TermiosPort::SetLine(SerialLine line, bool on)
{
    if (m_fd < 0)
        return EBADF;
    // The set and clear requests touch only the named bit, so RTS and DTR change independently.
    return ChangeLines(m_fd, on ? TIOCMBIS : TIOCMBIC, line == SerialLine::Rts ? TIOCM_RTS : TIOCM_DTR);
}

int TermiosPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    if (m_fd < 0)
        return EBADF;
    // One deadline covers the whole call, however many pieces it takes. If 10 bytes are given and
    // the first write accepts 6, the next one offers the remaining 4. On an error some bytes may
    // already have gone out, and their number is not reported.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_fd, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return Errno();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        // The time left is cut to whole milliseconds, so less than 1 ms counts as expired. The
        // check follows a write attempt, so even a timeoutMs of 0 tries once.
        if (left <= 0)
            return ETIMEDOUT;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return Errno();
        // After an interrupted or timed-out poll revents is 0, and the loop goes back to write.
        if (p.revents & (POLLERR | POLLNVAL))
            return EIO;
    }
    return 0;
}

int TermiosPort::Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got)
{
    // Set before any return, so the count is valid on errors too.
    got = 0;
    if (m_fd < 0)
        return EBADF;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, capacity);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (n == 0)
            return capacity == 0 ? 0 : EIO;   // end of file: the other side is gone
        if (errno == EINTR)
            continue;
        // EAGAIN means nothing has arrived: success with got at 0.
        return errno == EAGAIN ? 0 : Errno();
    }
}

int TermiosPort::Flush()
{
    if (m_fd < 0)
        return EBADF;
    // This also drops bytes that Write has reported as written but the tty has not yet sent.
    return ::tcflush(m_fd, TCIOFLUSH) == 0 ? 0 : Errno();
}

} // namespace talvoro
