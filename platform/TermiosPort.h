#pragma once
// A serial device on a POSIX tty: opened O_RDWR|O_NOCTTY|O_NONBLOCK, exclusive
// (TIOCEXCL and flock), in full raw mode without any flow control, so that
// CI-V bytes 11 and 13 (XON, XOFF) pass untouched.

#include "platform/SerialDevice.h"

#include <termios.h>

namespace talvoro {

class TermiosPort : public SerialDevice {
public:
    TermiosPort() = default;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;
    ~TermiosPort() override;

    int Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    int Configure(const SerialSettings& settings) override;
    int GetSettings(SerialSettings& settings) const override;
    int SetHandshake(int mode) override;
    int GetHandshake(int& mode) const override;
    int SetLine(SerialLine line, bool on) override;
    int Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    int Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) override;
    int Flush() override;
    int Fd() const override { return m_fd; }

private:
    int m_fd = -1;
};

// Writes baud, data bits, parity (CMSPAR for mark and space) and stop bits into
// tio. EINVAL, and tio untouched, for a setting that cannot be taken.
int ApplySerialSettings(termios& tio, const SerialSettings& settings);

// The termios speed constant of a baud rate, or 0 when it is not supported.
unsigned BaudToSpeed(int baud);

} // namespace talvoro
