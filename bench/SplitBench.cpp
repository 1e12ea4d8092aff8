// Split presets file benchmark: reading a Split.Dat of about 20 MB whose
// record lines come in no order, against a target of kLoadTarget. A summary
// against the target is printed after the benchmark table.
#include "panel/SplitPresets.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The shift gives 20 x 1,048,576 = 20,971,520 bytes, and Summary shifts back by the same 20 to
// print the size in MB.
constexpr std::size_t kFileBytes = 20u << 20;
constexpr double kLoadTarget = 1.0; // seconds for the read

struct Files {
    std::string folder;
    std::string split;
    int lines = 0;
};

const Files& TestFiles()
{
    static const Files files = [] {
        Files f;
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
        // mkdtemp writes the folder's real name over the six X's, so it needs the string's own
        // writable buffer.
        f.folder = ::mkdtemp(pattern.data());
        f.split = f.folder + "/Split.Dat";
        std::ofstream out(f.split, std::ios::binary);
        // The fixed seed repeats the same sequence of numbers on each run, so the results of two
        // runs can be compared.
        std::mt19937 random(1);
        // The loop counts bytes, not lines: it ends with the line that reaches kFileBytes, so the
        // file is larger than that by less than one line.
        for (std::size_t written = 0; written < kFileBytes; ++f.lines) {
            const std::string line = fmt::format("Preset {} ~ +{} ~ USB ~ OFF\r\n", random(), random() % 1000000);
            out << line;
            written += line.size();
        }
        return f;
    }();
    return files;
}

double Load()
{
    const auto start = Clock::now();
    SplitRecordList list;
    ReadSplitFile(TestFiles().split, list);
    // Using the count keeps the compiler from dropping the read as work without a result.
    benchmark::DoNotOptimize(list.Count());
    return Seconds(Clock::now() - start).count();
}

void BM_ReadAHugeSplitFile(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Load());
}
BENCHMARK(BM_ReadAHugeSplitFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void Summary()
{
    // The verdict rests on this further read, not on the time in the benchmark table.
    const double load = Load();
    std::printf("\nSplit.Dat of %zu MB, %d lines in no order: %.3f s (target under %.1f s) %s\n", kFileBytes >> 20,
                TestFiles().lines, load, kLoadTarget, load < kLoadTarget ? "ok" : "MISSED");
    // The folder goes last, since a Load after this would find no file.
    std::filesystem::remove_all(TestFiles().folder);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
