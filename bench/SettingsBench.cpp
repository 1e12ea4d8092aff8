// Settings and language file benchmark: the readers on huge inputs.
//   - a start-up's worth of settings reads (kStartupReads keys) from an ini of
//     about 20 MB, against a target of kReadTarget in all;
//   - a start-up's writes, each followed by reads (kStartupWrites writes and
//     kStartupReads reads in all) on the same ini, against kWriteTarget;
//   - loading a language file whose one line is 64 MB, and looking up a
//     text afterwards, against a target of kLoadTarget;
//   - the settings writes of the program's end (kEndIniWrites to an ini of
//     a usual size, kEndProfileWrites to the profile), one by one and in a
//     SettingsBatch, against kEndTarget for the batch.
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
#include <optional>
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
constexpr int kEndIniWrites = 76;
constexpr int kEndProfileWrites = 8;
constexpr int kUsualIniKeys = 300;
constexpr double kEndTarget = 0.1;    // seconds for an end's writes in a batch

struct Files {
    std::string folder;
    std::string ini;
    std::string language;
    std::string usualIni; // of kUsualIniKeys keys
    std::string profile;
};

const Files& TestFiles()
{
    static const Files files = [] {
        Files f;
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
        f.folder = ::mkdtemp(pattern.data());
        f.ini = f.folder + "/Talvoro.ini";
        f.language = f.folder + "/Huge.lng";
        f.usualIni = f.folder + "/Usual.ini";
        f.profile = f.folder + "/profile.ini";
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
        {
            std::ofstream out(f.usualIni, std::ios::binary);
            for (int i = 0; i < kUsualIniKeys; ++i)
                out << (i % 30 == 0 ? fmt::format("[Section{}]\r\n", i / 30) : "")
                    << fmt::format("Key{}={}\r\n", i, i * 7);
        }
        return f;
    }();
    return files;
}

// The writes of an end: the same keys each time, with new values.
double EndWrites(bool batched)
{
    static int round = 0;
    ++round;
    const Files& f = TestFiles();
    const auto start = Clock::now();
    {
        std::optional<SettingsBatch> batch;
        if (batched)
            batch.emplace();
        for (int i = 0; i < kEndIniWrites; ++i)
            WriteProfileValue(f.usualIni, fmt::format("Section{}", i % 10), fmt::format("Key{}", i * 3),
                              std::string_view(std::to_string(round * 1000 + i)));
        for (int i = 0; i < kEndProfileWrites; ++i)
            WriteProfileValue(f.profile, "CurrentSet", fmt::format("Key{}", i),
                              std::string_view(std::to_string(round * 1000 + i)));
    }
    return Seconds(Clock::now() - start).count();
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

void BM_EndWritesOneByOne(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(EndWrites(false));
}
BENCHMARK(BM_EndWritesOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EndWritesInABatch(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(EndWrites(true));
}
BENCHMARK(BM_EndWritesInABatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Summary()
{
    const double reads = StartupReads();
    const double writes = StartupWritesAndReads();
    const double load = LanguageLoad();
    const double oneByOne = EndWrites(false);
    const double batched = EndWrites(true);
    std::printf("\n%d reads from a %zu MB ini: %.3f s (target under %.1f s) %s\n", kStartupReads, kIniBytes >> 20,
                reads, kReadTarget, reads < kReadTarget ? "ok" : "MISSED");
    std::printf("%d writes and %d reads on a %zu MB ini: %.3f s (target under %.1f s) %s\n", kStartupWrites,
                kStartupReads, kIniBytes >> 20, writes, kWriteTarget, writes < kWriteTarget ? "ok" : "MISSED");
    std::printf("language file with a %zu MB line, load and lookup: %.3f s (target under %.1f s) %s\n",
                kLanguageLineBytes >> 20, load, kLoadTarget, load < kLoadTarget ? "ok" : "MISSED");
    std::printf("an end's settings writes (%d to a %d-key ini, %d to the profile): one by one %.3f s, in a batch "
                "%.3f s (target under %.1f s) %s\n",
                kEndIniWrites, kUsualIniKeys, kEndProfileWrites, oneByOne, batched, kEndTarget,
                batched < kEndTarget ? "ok" : "MISSED");
    std::filesystem::remove_all(TestFiles().folder);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
