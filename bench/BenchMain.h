#pragma once
// The main of every benchmark: Google Benchmark's run, then the benchmark's
// own summary of its figures against their targets.

#include <benchmark/benchmark.h>

#include <chrono>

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
