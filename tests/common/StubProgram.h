#pragma once
// Stand-ins for outside programs: copies of the talvoro-record-args program
// (the test target defines TALVORO_RECORD_ARGS) that record their current
// folder, open descriptors and arguments when started.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace talvoro::test {

struct StubRun {
    std::string cwd;
    std::string fds;                 // the open descriptors, "0 1 2"
    std::vector<std::string> argv;   // from argv[0]
};

// Copies the recording program to path, executable.
inline void InstallStub(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    fs::copy_file(TALVORO_RECORD_ARGS, path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// The stub's last record, when it has run.
inline std::optional<StubRun> StubRecord(const std::filesystem::path& stub)
{
    std::ifstream in(stub.string() + ".run", std::ios::binary);
    if (!in)
        return std::nullopt;
    StubRun run;
    std::getline(in, run.cwd);
    std::getline(in, run.fds);
    for (std::string line; std::getline(in, line);)
        run.argv.push_back(line);
    return run;
}

// How many times the stub has run.
inline int StubRunCount(const std::filesystem::path& stub)
{
    std::ifstream in(stub.string() + ".count");
    int count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

// Waits (generously) until the stub has run count times; its last record.
inline std::optional<StubRun> WaitForStub(const std::filesystem::path& stub, int count = 1)
{
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        if (StubRunCount(stub) >= count)
            if (auto run = StubRecord(stub))
                return run;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

} // namespace talvoro::test
