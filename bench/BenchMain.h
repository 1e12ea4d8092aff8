#pragma once
// The main of every benchmark: Google Benchmark's run, then the benchmark's
// own summary of its figures against their targets.

#include <benchmark/benchmark.h>

namespace talvoro {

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
