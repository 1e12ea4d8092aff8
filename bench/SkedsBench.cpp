// Schedules benchmark: with 10,000 schedules in Skeds.Dat, the page's loading
// (LoadSkeds) and the minute check (FindDueSked) for a minute without a
// schedule (the whole list searched) and for a due one (shown in the editor).
// A summary against the targets is printed after the benchmark table.
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/SkedsModel.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kSchedules = 10000;
constexpr double kCheckTarget = 0.001;   // seconds for one minute check
constexpr double kLoadTarget = 0.2;      // seconds for the page's loading
constexpr std::time_t kFirst = 1783168200;   // 2026-07-04 12:30 UTC
constexpr std::time_t kStep = 600;

struct Page {
    std::string folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CSkedsModel model;
    int minute = 0;

    explicit Page(const std::string& f) : folder(f), ini(f + "/Talvoro.ini"), model(ini, language, prompter)
    {
        model.SetFile(f + "/Skeds.Dat");
        model.m_modes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
    }
};

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    std::vector<int> order(kSchedules);
    for (int i = 0; i < kSchedules; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    std::ofstream out(folder + "/Skeds.Dat", std::ios::binary);
    for (int i : order) {
        SkedRecord r;
        r.key = SkedTimeToKey(kFirst + i * kStep);
        r.description = fmt::format("Schedule {}", i);
        r.freqA = 14000000 + i;
        r.modeA = "USB";
        out << FormatSkedRecord(r) << '\n';
    }
    return folder;
}

Page& ThePage()
{
    static Page page(MakeFolder());
    return page;
}

double Load()
{
    Page& page = ThePage();
    const auto start = Clock::now();
    page.model.LoadSkeds();
    benchmark::DoNotOptimize(page.model.m_list.Count());
    return Seconds(Clock::now() - start).count();
}

// One minute check; due picks a key of the list, else a minute without one.
double Check(bool due)
{
    Page& page = ThePage();
    if (page.model.m_list.Count() == 0)
        page.model.LoadSkeds();
    page.minute = (page.minute + 1) % 60;
    const std::string key = due ? SkedTimeToKey(kFirst + (kSchedules - 1) * kStep) : "209901010000";
    const auto start = Clock::now();
    benchmark::DoNotOptimize(page.model.FindDueSked(page.minute, key));
    return Seconds(Clock::now() - start).count();
}

void BM_LoadTenThousandSchedules(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Load());
}
BENCHMARK(BM_LoadTenThousandSchedules)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MinuteCheckWithoutADueSchedule(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Check(false));
}
BENCHMARK(BM_MinuteCheckWithoutADueSchedule)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MinuteCheckWithTheLastScheduleDue(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Check(true));
}
BENCHMARK(BM_MinuteCheckWithTheLastScheduleDue)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Summary()
{
    constexpr int kRuns = 200;
    double load = 1e9, idle = 0, due = 0;
    for (int i = 0; i < 5; ++i)
        load = std::min(load, Load());
    for (int i = 0; i < kRuns; ++i) {
        idle = std::max(idle, Check(false));
        due = std::max(due, Check(true));
    }
    const auto verdict = [](double v, double target) { return v < target ? "ok" : "MISSED"; };
    std::printf("\n%d schedules: loading %.1f ms (target under %.0f ms) %s\n", kSchedules, load * 1e3,
                kLoadTarget * 1e3, verdict(load, kLoadTarget));
    std::printf("minute check, none due: slowest of %d %.3f ms (target under %.0f ms) %s\n", kRuns, idle * 1e3,
                kCheckTarget * 1e3, verdict(idle, kCheckTarget));
    std::printf("minute check, the last one due: slowest of %d %.3f ms (target under %.0f ms) %s\n", kRuns,
                due * 1e3, kCheckTarget * 1e3, verdict(due, kCheckTarget));
    std::filesystem::remove_all(ThePage().folder);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
