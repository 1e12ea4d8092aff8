// Small helpers of the simulator tests: hex frames and a raw pty client.
#pragma once

#include "tools/SimRadio.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <fmt/format.h>

namespace talvoro::test {

// "FE FE 58 E0 03 FD" -> bytes.
inline SimBytes Hex(const std::string& text)
{
    // Splits at white space, so extra blanks do no harm and an empty text gives no bytes. A token
    // that is not hex makes stoul throw.
    SimBytes out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        out.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return out;
}

// Upper case with single spaces and none at the end, so the result can be compared directly with
// literals written the same way.
inline std::string ToHex(const SimBytes& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += fmt::format("{}{:02X}", i ? " " : "", bytes[i]);
    return out;
}

// The program's side of the pseudo-terminal, opened raw as the serial layer does.
class PtyClient {
public:
    // Non-blocking, so that Read and Drain keep to their time limits. Raw mode stops the terminal
    // from echoing or translating bytes such as 0D. A failed open shows only in IsOpen.
    explicit PtyClient(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) {
            termios t{};
            tcgetattr(m_fd, &t);
            cfmakeraw(&t);
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~PtyClient() { Close(); }
    // A copy would close the same descriptor a second time.
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool Write(const SimBytes& bytes)
    {
        // A partial write counts as failure; the remainder is not sent again.
        return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Reads until `count` bytes have come or the deadline passes.
    SimBytes Read(std::size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        SimBytes out;
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (out.size() < count) {
            // The time left is worked out anew each round, so bytes trickling in cannot stretch
            // the deadline.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::uint8_t buffer[512];
            // Takes no more than is still wanted; later bytes stay in the terminal for the next
            // Read or Drain.
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - out.size()));
            if (n <= 0) {
                if (n < 0 && errno == EAGAIN)
                    continue;
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

    // Whatever arrives within `quiet`; used to show that nothing more comes.
    SimBytes Drain(std::chrono::milliseconds quiet)
    {
        SimBytes out;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            // The wait starts afresh after each piece, so the call returns once the line has been
            // still for that long.
            if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0)
                return out;
            std::uint8_t buffer[512];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return out;
            out.insert(out.end(), buffer, buffer + n);
        }
    }

private:
    int m_fd = -1;
};

}  // namespace talvoro::test
