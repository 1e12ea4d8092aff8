// talvoro-sim: serves the simulated radio on a raw pseudo-terminal, prints the
// slave path on one line and runs until SIGINT or SIGTERM.
#include "tools/SimPtyServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace {

void Usage(std::FILE* out)
{
    std::fputs("usage: talvoro-sim [--address HEX] [--baud N] [--echo on|off] [--turnaround MS] [--ignore-shorter N]\n"
               "  --address         CI-V address of the radio: 58 (default), 4E, 48 or 5E\n"
               "  --baud            pace the output at this baud (default 19200, 0 unpaced)\n"
               "  --echo            echo every received byte, as the bus does (default on)\n"
               "  --turnaround      ms from the end of a request to its answer (default 5)\n"
               "  --ignore-shorter  answer no frame shorter than N bytes (default 0: answer all)\n",
               out);
}

bool ParseInt(const char* text, int base, int low, int high, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, base);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    talvoro::SimPtyOptions options;
    talvoro::SimFaults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int number = 0;
        bool ok = value != nullptr;
        if (ok && arg == "--address") {
            ok = ParseInt(value, 16, 1, 0xDF, number);
            options.address = static_cast<std::uint8_t>(number);
        } else if (ok && arg == "--baud") {
            ok = ParseInt(value, 10, 0, 115200, number);
            options.baud = number;
        } else if (ok && arg == "--turnaround") {
            ok = ParseInt(value, 10, 0, 60000, number);
            options.turnaroundMs = number;
        } else if (ok && arg == "--ignore-shorter") {
            ok = ParseInt(value, 10, 0, 256, number);
            faults.ignoreShorterThan = number;
        } else if (ok && arg == "--echo") {
            ok = std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0;
            options.echo = std::strcmp(value, "on") == 0;
        } else {
            ok = false;
        }
        if (!ok) {
            fmt::print(stderr, "talvoro-sim: bad option or value: {}{}{}\n", arg, value ? " " : "",
                       value ? value : "");
            Usage(stderr);
            return 2;
        }
        ++i;
    }

    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    talvoro::SimPtyServer server(options);
    server.SetFaults(faults);
    std::string error;
    if (!server.Start(&error)) {
        fmt::print(stderr, "talvoro-sim: {}\n", error);
        return 1;
    }
    fmt::print("{}\n", server.SlavePath());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
