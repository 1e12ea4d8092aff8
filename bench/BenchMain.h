#pragma once
// The main of every benchmark: Google Benchmark's run, then the benchmark's
// own summary of its figures against their targets.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace talvoro {

// Runs the benchmark's iterations, each an untimed setup and then the work,
// timed with the steady clock as the iteration's manual time; the mean
// seconds per iteration.
template <typename Setup, typename Work>
double MeanSeconds(benchmark::State& state, Setup setup, Work work)
{
    using Clock = std::chrono::steady_clock;
    double total = 0;
    for (auto _ : state) {
        setup();
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / double(state.iterations());
}

// Takes --<name>=N (a whole number from 1 to max) out of the arguments
// Google Benchmark sees; false, said on stderr, when N is not one.
inline bool TakeCountFlag(int& argc, char** argv, const char* program, const char* name, long max, int& value)
{
    const std::string flag = std::string("--") + name + "=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(argv[i] + flag.size(), &end, 10);
        if (*end != '\0' || n < 1 || n > max) {
            std::fprintf(stderr, "%s: --%s takes a whole number from 1 to %ld\n", program, name, max);
            return false;
        }
        value = static_cast<int>(n);
    }
    argc = kept;
    argv[argc] = nullptr;
    return true;
}

inline int RunBenchmarks(int& argc, char** argv, void (*summary)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}

} // namespace talvoro
