// Settings and language file benchmark: the readers on huge inputs.
//   - a start-up's worth of settings reads (kStartupReads keys) from an ini of
//     about 20 MB, against a target of kReadTarget in all;
//   - a start-up's writes, each followed by reads (kStartupWrites writes and
//     kStartupReads reads in all) on the same ini, against kWriteTarget;
//   - loading a language file whose one line is 64 MB, and looking up a
//     text afterwards, against a target of kLoadTarget.
// A summary against the targets is printed after the benchmark table.
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kStartupReads = 1000;
constexpr std::size_t kIniBytes = 20u << 20;
constexpr std::size_t kLanguageLineBytes = 64u << 20;
constexpr double kReadTarget = 0.5;   // seconds for all the reads
constexpr double kLoadTarget = 0.5;   // seconds for the load and a lookup
constexpr int kStartupWrites = 10;
constexpr double kWriteTarget = 2.0;  // seconds for the writes and the reads between them

struct Files {
    std::string folder;
    std::string ini;
    std::string language;
};

const Files& TestFiles()
{
    static const Files files = [] {
        Files f;
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
        f.folder = ::mkdtemp(pattern.data());
        f.ini = f.folder + "/Talvoro.ini";
        f.language = f.folder + "/Huge.lng";
        {
            // The usual sections first, then one that grew to the size.
            std::ofstream out(f.ini, std::ios::binary);
            out << "[Setup]\r\n";
            for (int i = 0; i < 100; ++i)
                out << "Key" << i << "=" << i << "\r\n";
            out << "[Grown]\r\n";
            std::size_t written = 0;
            for (int i = 0; written < kIniBytes; ++i) {
                const std::string line = fmt::format("Entry{}=some text of a value {}\r\n", i, i);
                out << line;
                written += line.size();
            }
            out << "[Last]\r\nKey=last\r\n";
        }
        {
            std::ofstream out(f.language, std::ios::binary);
            out << LanguageFileMarker() << "\r\n\"OK\"=\"" << std::string(kLanguageLineBytes, 'x') << "\"\r\n"
                << "\"Cancel\"=\"Annulla\"\r\n";
        }
        return f;
    }();
    return files;
}

double StartupReads()
{
    const Files& f = TestFiles();
    const auto start = Clock::now();
    for (int i = 0; i < kStartupReads; ++i) {
        auto value = ReadProfileValue(f.ini, i % 2 ? "Setup" : "last", i % 2 ? fmt::format("Key{}", i % 100) : "key");
        benchmark::DoNotOptimize(value);
    }
    return Seconds(Clock::now() - start).count();
}

double StartupWritesAndReads()
{
    const Files& f = TestFiles();
    const auto start = Clock::now();
    for (int w = 0; w < kStartupWrites; ++w) {
        WriteProfileValue(f.ini, "Setup", "Written", std::string_view(std::to_string(w)));
        for (int i = 0; i < kStartupReads / kStartupWrites; ++i) {
            auto value = ReadProfileValue(f.ini, "Setup", fmt::format("Key{}", i % 100));
            benchmark::DoNotOptimize(value);
        }
    }
    return Seconds(Clock::now() - start).count();
}

double LanguageLoad()
{
    const Files& f = TestFiles();
    const auto start = Clock::now();
    CLanguageTable table;
    table.LoadFile(f.language, false);
    auto text = table.Translate("Cancel");
    benchmark::DoNotOptimize(text);
    return Seconds(Clock::now() - start).count();
}

void BM_StartupReadsOfAHugeIni(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StartupReads());
}
BENCHMARK(BM_StartupReadsOfAHugeIni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartupWritesAndReadsOfAHugeIni(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StartupWritesAndReads());
}
BENCHMARK(BM_StartupWritesAndReadsOfAHugeIni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadLanguageFileWithAHugeLine(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(LanguageLoad());
}
BENCHMARK(BM_LoadLanguageFileWithAHugeLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void Summary()
{
    const double reads = StartupReads();
    const double writes = StartupWritesAndReads();
    const double load = LanguageLoad();
    std::printf("\n%d reads from a %zu MB ini: %.3f s (target under %.1f s) %s\n", kStartupReads, kIniBytes >> 20,
                reads, kReadTarget, reads < kReadTarget ? "ok" : "MISSED");
    std::printf("%d writes and %d reads on a %zu MB ini: %.3f s (target under %.1f s) %s\n", kStartupWrites,
                kStartupReads, kIniBytes >> 20, writes, kWriteTarget, writes < kWriteTarget ? "ok" : "MISSED");
    std::printf("language file with a %zu MB line, load and lookup: %.3f s (target under %.1f s) %s\n",
                kLanguageLineBytes >> 20, load, kLoadTarget, load < kLoadTarget ? "ok" : "MISSED");
    std::filesystem::remove_all(TestFiles().folder);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
