// talvoro-sim: serves the simulated radio on a raw pseudo-terminal, prints the
// slave path on one line and runs until SIGINT, SIGTERM or SIGHUP. With
// --link, a symbolic link at a lasting path leads to the terminal while it runs.
#include "tools/SimPtyServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace {

// One text serves two ends: stdout with exit status 0 for --help, stderr with status 2 after a bad
// option.
void Usage(std::FILE* out)
{
    std::fputs("usage: talvoro-sim [--address HEX] [--baud N] [--echo on|off] [--turnaround MS[-MAX]]\n"
               "                   [--ignore-shorter N] [--link PATH]\n"
               "  --address         CI-V address of the radio: 58 (default), 4E, 48 or 5E\n"
               "  --baud            pace the output at this baud (default 19200, 0 unpaced)\n"
               "  --echo            echo every received byte, as the bus does (default on)\n"
               "  --turnaround      ms from the end of a request to its answer (default 5);\n"
               "                    MS-MAX: drawn at random in that range for each answer\n"
               "  --ignore-shorter  answer no frame shorter than N bytes (default 0: answer all)\n"
               "  --link            keep a symbolic link at PATH to the terminal while running\n"
               "                    (one left by an earlier run is replaced; removed at exit)\n",
               out);
}

// Takes the text only when all of it is one number in [low, high]; on refusal value keeps what it
// held. In base 16 strtol also accepts a 0x prefix, so 58 and 0x58 both give 88.
bool ParseInt(const char* text, int base, int low, int high, int& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an error left from before
    // would refuse a good number.
    errno = 0;
    const long v = std::strtol(text, &end, base);
    // end == text catches text without digits, *end a tail such as the k in 5k. The range is
    // checked on the long, before the cast to int could lose bits.
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// "MS" or "MS-MAX", in milliseconds.
bool ParseTurnaround(const char* text, talvoro::SimPtyOptions& options)
{
    constexpr int kMaxMs = 60000;
    const std::string value = text;
    // The search starts at the second character, so a leading minus is no separator: -5 goes whole
    // to ParseInt and fails the lower bound 0, while 5-20 splits into 5 and 20.
    const std::size_t dash = value.find('-', 1);
    int low = 0, high = 0;
    if (!ParseInt(value.substr(0, dash).c_str(), 10, 0, kMaxMs, low))
        return false;
    // low is the lower bound of the second number, so 20-5 is refused, as is 5- with nothing after
    // the dash. Without a dash high stays 0.
    if (dash != std::string::npos && !ParseInt(value.c_str() + dash + 1, 10, low, kMaxMs, high))
        return false;
    options.turnaroundMs = low;
    options.turnaroundMaxMs = high;
    return true;
}

// A symbolic link at `path` to the terminal, made whole before it takes the
// name; only a symbolic link already there (left by an earlier run) is replaced.
bool MakeLink(const std::string& path, const std::string& target, std::string& error)
{
    struct stat st {};
    // lstat looks at the link itself, so one whose terminal is gone still counts as a link. When
    // nothing has the name, lstat fails and the way is free.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = fmt::format("{} exists and is not a symbolic link", path);
        return false;
    }
    // Lies beside path because rename cannot cross file systems; the process number keeps two
    // running simulators apart.
    const std::string temporary = fmt::format("{}.{}.new", path, getpid());
    if (symlink(target.c_str(), temporary.c_str()) != 0) {
        error = fmt::format("cannot make the link {}: {}", path, std::strerror(errno));
        return false;
    }
    // rename replaces an old link in one step, so path does not go missing in between; symlink
    // straight onto path would fail while the old link is there.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = fmt::format("cannot make the link {}: {}", path, std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Removes the link at `path` while it still leads to `target` (a later run may own it).
void RemoveLink(const std::string& path, const std::string& target)
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from n; -1, when there is no link,
    // fails the test on n.
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target)
        unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    talvoro::SimPtyOptions options;
    talvoro::SimFaults faults;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        // Each option except --help needs a value. After the last argument there is none, so ok
        // starts false and the chain below ends in its else.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int number = 0;
        bool ok = value != nullptr;
        if (ok && arg == "--address") {
            // The range leaves out 0 (broadcast) and E0 (the controller), which SimRadio keeps for
            // those uses.
            ok = ParseInt(value, 16, 1, 0xDF, number);
            options.address = static_cast<std::uint8_t>(number);
        } else if (ok && arg == "--baud") {
            ok = ParseInt(value, 10, 0, 115200, number);
            options.baud = number;
        } else if (ok && arg == "--turnaround") {
            ok = ParseTurnaround(value, options);
        } else if (ok && arg == "--link") {
            link = value;
            // An empty link means further down that none was asked for, so an empty path is
            // refused here.
            ok = !link.empty();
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
    sigaddset(&signals, SIGHUP);
    // Threads started later inherit this mask. Unblocked, a stop signal would end the process at
    // once and leave the link behind; blocked, it stays pending until sigwait takes it, even if it
    // comes during Start.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    talvoro::SimPtyServer server(options);
    server.SetFaults(faults);
    std::string error;
    if (!server.Start(&error)) {
        fmt::print(stderr, "talvoro-sim: {}\n", error);
        return 1;
    }
    const std::string terminal = server.SlavePath();
    if (!link.empty() && !MakeLink(link, terminal, error)) {
        fmt::print(stderr, "talvoro-sim: {}\n", error);
        return 1;
    }
    fmt::print("{}\n", terminal);
    // Output to a pipe is held in a buffer, and sigwait may block for long, so a reader would not
    // get the path without this flush. The link is already in place by then.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    // The link goes first, so that it does not lead to a terminal whose server has stopped.
    if (!link.empty())
        RemoveLink(link, terminal);
    server.Stop();
    return 0;
}
