/*
 * Stands in for a serial port by keeping all it is told in a State shared with the test. Calls
 * that change the device add an entry to one ordered list and update the matching field, so a test
 * can check both the sequence and the final values. Queries answer from the same State and leave
 * no entry. Every operation succeeds with 0, and none checks that the device is open.
 */
#pragma once
// A serial device for tests: records every operation in order and reads
// nothing. It keeps the device's promise that both lines are low after Open.

#include "platform/SerialDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvoro::test {

class FakeSerialDevice : public SerialDevice {
public:
    struct State {
        std::vector<std::string> ops;   // "open <path>", "rts 1", "dtr 0", "configure", "write", ...
        bool open = false;
        bool rts = false;
        bool dtr = false;
        int handshake = 0;
        SerialSettings settings;
        std::vector<std::uint8_t> written;
    };
    // Shared ownership lets the test read the State after the device itself is destroyed; the
    // pointer must not be null, as no method checks it.
    explicit FakeSerialDevice(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    int Open(const std::string& path) override
    {
        m_state->ops.push_back("open " + path);
        m_state->open = true;
        // Both lines drop without "rts 0" or "dtr 0" entries, so line entries come only from
        // SetLine.
        m_state->rts = m_state->dtr = false;
        return 0;
    }
    void Close() override
    {
        m_state->open = false;
        m_state->ops.push_back("close");
    }
    bool IsOpen() const override { return m_state->open; }
    int Configure(const SerialSettings& s) override
    {
        m_state->ops.push_back("configure");
        m_state->settings = s;
        return 0;
    }
    int GetSettings(SerialSettings& s) const override
    {
        s = m_state->settings;
        return 0;
    }
    int SetHandshake(int mode) override
    {
        m_state->ops.push_back("handshake");
        m_state->handshake = mode;
        return 0;
    }
    int GetHandshake(int& mode) const override
    {
        mode = m_state->handshake;
        return 0;
    }
    int SetLine(SerialLine line, bool on) override
    {
        // SetLine(SerialLine::Rts, true) logs "rts 1" and sets rts; any line other than Rts counts
        // as dtr.
        m_state->ops.push_back(std::string(line == SerialLine::Rts ? "rts " : "dtr ") + (on ? "1" : "0"));
        (line == SerialLine::Rts ? m_state->rts : m_state->dtr) = on;
        return 0;
    }
    int Write(const std::uint8_t* data, std::size_t length, int) override
    {
        m_state->ops.push_back("write");
        // Bytes pile up across calls: writes of 3 and 2 bytes leave 5 here and two "write"
        // entries.
        m_state->written.insert(m_state->written.end(), data, data + length);
        return 0;
    }
    int Read(std::uint8_t*, std::size_t, std::size_t& got) override
    {
        // Success with zero bytes, so a caller sees a silent line rather than an error.
        got = 0;
        return 0;
    }
    int Flush() override
    {
        m_state->ops.push_back("flush");
        return 0;
    }
    // No descriptor stands behind the fake, so there is nothing to poll.
    int Fd() const override { return -1; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace talvoro::test
