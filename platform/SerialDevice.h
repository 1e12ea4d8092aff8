#pragma once
// One serial device as the link's back-ends see it. TermiosPort is the real
// one; tests put a fake behind this interface to observe RTS and DTR, which a
// pseudo-terminal does not have.

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvoro {

struct SerialSettings {
    int baud = 9600;      // 300 .. 115200
    int dataBits = 8;     // 5 .. 8
    char parity = 'N';    // N, O, E, M, S
    int stopBits = 1;     // 1 or 2
};

enum class SerialLine { Rts, Dtr };

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Every operation returns 0 or an errno value.
    // Exclusive, raw, non-blocking; RTS and DTR are low when it returns (the
    // kernel raises both at open: they are dropped before anything else).
    virtual int Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // EINVAL for a setting the device cannot take; nothing is changed then.
    virtual int Configure(const SerialSettings& settings) = 0;
    virtual int GetSettings(SerialSettings& settings) const = 0;
    // 0 none, 1 hardware (RTS/CTS), 2 software (XON/XOFF).
    virtual int SetHandshake(int mode) = 0;
    virtual int GetHandshake(int& mode) const = 0;
    virtual int SetLine(SerialLine line, bool on) = 0;
    // Writes every byte, waiting up to timeoutMs for room; ETIMEDOUT otherwise.
    virtual int Write(const std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    // Reads what has arrived without waiting (got 0: nothing). EIO when the
    // device has gone.
    virtual int Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& got) = 0;
    // Discards unread input and unsent output.
    virtual int Flush() = 0;
    // The descriptor to poll for input, or -1.
    virtual int Fd() const = 0;
};

} // namespace talvoro
