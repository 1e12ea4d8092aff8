// PC memory file benchmark: a group file of 10,000 memories loaded, sorted by
// each column's comparison and saved; the save's time per memory at 10,000
// and at 40,000 memories shows it linear in the rows. A summary against the
// targets follows the benchmark table.
#include "memories/MemoryRecord.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Load, Sort and Save each prepare their rows or file first, then put a steady clock around the
// library call and return the seconds. The registered benchmarks hand those seconds to Google
// Benchmark as manual times, while Summary calls the same three functions again for its own
// figures. Rows come from Memories, whose fixed seed gives the same data in each run, and files
// live in one temporary folder that goes away at normal exit. GroupFile has to be called before
// the clock starts, since its first call for a count writes the file.
constexpr int kMemories = 10000;
constexpr double kLoadTarget = 0.2;   // seconds for the load
constexpr double kSortTarget = 0.1;   // seconds for the slowest column's sort
constexpr double kSaveTarget = 0.2;   // seconds for the save
constexpr double kLinearLimit = 2.0;  // per-row time at 4x the rows, at most this many times that at 1x

std::vector<MemoryRecord> Memories(int count)
{
    // With a fixed seed the rows for 10,000 are also the first 10,000 of the 40,000. Adding or
    // moving a draw changes the values after it, so timings from before and after such a change
    // come from different data.
    std::mt19937 random(1);
    std::vector<MemoryRecord> rows(static_cast<std::size_t>(count));
    for (MemoryRecord& r : rows) {
        r[kMemDescription] = fmt::format("Memory {}", random() % 100000);
        r[kMemVfoA] = FrequencyText(random() % 470000000);
        r[kMemModeA] = ModeText(int(random() % 7));
        r[kMemFilterA] = SwitchText(random() % 2);
        // A remainder of 1 or 2 gives 0 and a remainder of 0 draws again, so about a third of the
        // rows get a frequency here.
        r[kMemVfoB] = FrequencyText(random() % 3 ? 0 : random() % 470000000);
        r[kMemModeB] = ModeText(int(random() % 7));
        r[kMemFilterB] = SwitchText(random() % 2);
        r[kMemSplit] = SplitText(random() % 2);
        r[kMemActiveVfo] = ActiveVfoText(random() % 2);
        r[kMemDuplex] = DuplexText(MemoryDuplex(random() % 3));
        r[kMemOffset] = OffsetText(random() % 10000);
        r[kMemAttPre] = AttPreText(MemoryAttPre(random() % 3));
        for (int c = kMemAgc; c <= kMemComp; ++c)
            r[std::size_t(c)] = SwitchText(random() % 2);
        // An odd draw gives 0, an even one draws again for 670 to 2539. About half the rows thus
        // share one value, and this column's sort meets many equal keys.
        r[kMemToneValue] = ToneText(random() % 2 ? 0 : 670 + random() % 1870);
    }
    return rows;
}

struct Folder {
    std::string path;
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable string; path keeps a
        // copy after pattern is gone.
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

const Folder& BenchFolder()
{
    static const Folder folder;
    return folder;
}

std::string GroupFile(int count)
{
    const std::string path = BenchFolder().path + fmt::format("/Bench{}.MEM", count);
    if (!std::filesystem::exists(path))
        SaveMemoryFile(path, Memories(count));
    return path;
}

double Load(int count)
{
    const std::string path = GroupFile(count);
    const auto start = Clock::now();
    std::vector<MemoryRecord> rows;
    LoadMemoryFile(path, rows);
    benchmark::DoNotOptimize(rows.data());
    // The time is taken before rows is destroyed, so freeing the memories is not counted.
    return Seconds(Clock::now() - start).count();
}

double Sort(int column)
{
    std::vector<MemoryRecord> rows = Memories(kMemories);
    const auto start = Clock::now();
    SortMemories(rows, column, true);
    SortMemories(rows, column, false);
    // Half of the two calls' time: 0.12 s for both gives 0.06 s. The second call starts from the
    // order the first one left.
    return Seconds(Clock::now() - start).count() / 2;
}

double Save(int count)
{
    const std::vector<MemoryRecord> rows = Memories(count);
    const std::string path = BenchFolder().path + "/Save.MEM";
    const auto start = Clock::now();
    SaveMemoryFile(path, rows);
    return Seconds(Clock::now() - start).count();
}

void BM_LoadGroup(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Load(kMemories));
}
BENCHMARK(BM_LoadGroup)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Sort(int(state.range(0))));
}
// DenseRange includes both ends, hence the - 1 to stop at the last column.
BENCHMARK(BM_SortByColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->DenseRange(0, kMemoryColumns - 1);

void BM_SaveGroup(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Save(int(state.range(0))));
}
BENCHMARK(BM_SaveGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(kMemories)->Arg(4 * kMemories);

// The best of a few runs: the figures are wall times.
template <typename F>
double Best(F f)
{
    // One run here and four in the loop, five in all; the shortest is the one least disturbed by
    // other work on the machine.
    double best = f();
    for (int i = 0; i < 4; ++i)
        best = std::min(best, f());
    return best;
}

const char* Verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}

void Summary()
{
    const double load = Best([] { return Load(kMemories); });
    double slowestSort = 0;
    int slowestColumn = 0;
    for (int c = 0; c < kMemoryColumns; ++c) {
        const double t = Best([c] { return Sort(c); });
        if (t > slowestSort) {
            slowestSort = t;
            slowestColumn = c;
        }
    }
    const double save = Best([] { return Save(kMemories); });
    const double save4 = Best([] { return Save(4 * kMemories); });
    // Time per row at 40,000 over time per row at 10,000. Saves of 0.05 s and 0.24 s give 5 and 6
    // microseconds a row, a ratio of 1.2; a save quadratic in the rows would give about 4 and miss
    // the limit.
    const double ratio = (save4 / (4 * kMemories)) / (save / kMemories);
    std::printf("\n%d memories: load %.3f s (target under %.1f s) %s\n", kMemories, load, kLoadTarget,
                Verdict(load < kLoadTarget));
    std::printf("slowest sort: column %d, %.3f s (target under %.1f s) %s\n", slowestColumn, slowestSort, kSortTarget,
                Verdict(slowestSort < kSortTarget));
    std::printf("save %.3f s (target under %.1f s) %s\n", save, kSaveTarget, Verdict(save < kSaveTarget));
    std::printf("save per memory at %d rows / at %d rows: %.2f (target at most %.1f: linear) %s\n", 4 * kMemories,
                kMemories, ratio, kLinearLimit, Verdict(ratio <= kLinearLimit));
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
