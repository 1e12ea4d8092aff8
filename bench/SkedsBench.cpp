// Schedules benchmark: with 10,000 schedules in Skeds.Dat, the page's loading
// (LoadSkeds) and the minute check (FindDueSked) for a minute without a
// schedule (the whole list searched) and for a due one (shown in the editor);
// the loading at 10,000, 100,000 and 300,000 schedules; and the schedules
// page itself (CSkeds in a window) opened on 100,000: its time and the
// process's resident memory it adds. A summary against the targets is
// printed after the benchmark table.
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/ScriptedPrompter.h"
#include "scanning/FakeSkedRecorder.h"
#include "scanning/SkedsModel.h"
#include "scanning/ui/Skeds.h"

#include <QApplication>
#include <QWidget>

#include "bench/BenchMain.h"
#include "bench/ResidentKb.h"
#include "bench/SkedsFile.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <sys/resource.h>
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
// The loading at scale: 10 x the schedules within 12 x the time, 100,000
// under 0.1 s, and the page on 100,000 adding at most twice the file's size.
constexpr int kScales[] = {10000, 100000, 300000};
constexpr double kScaleRatioTarget = 12;
constexpr double kLoad100kTarget = 0.1;
constexpr double kRssFileTimes = 2;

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
    bench::WriteSchedules(folder + "/Skeds.Dat", kSchedules);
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
    const std::string key =
        due ? SkedTimeToKey(bench::kFirstSked + (kSchedules - 1) * bench::kSkedStep) : "209901010000";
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

// The ways a loading is timed: on memory given back to the system, as at
// start-up; on the memory the last loading freed, with the processor's caches
// cleared first (as when the program has done other work since); and back to
// back, where a file under the caches' size is still in them.
enum Way { kStartUp, kCleared, kBackToBack, kWays };
constexpr const char* kWayNames[kWays] = {"as at start-up", "again, caches cleared", "again, back to back"};
// The targets hold for the ways a loading meets in the program, not back to back.
constexpr bool kWayHasTarget[kWays] = {true, true, false};

struct ScaleFigures {
    double seconds[kWays] = {1e9, 1e9, 1e9};
    long faults[kWays] = {}; // the page faults of the last loading each way
};

// Writes and reads a buffer larger than the processor's caches.
void ClearCaches()
{
    constexpr std::size_t kBytes = std::size_t{128} << 20;
    static std::vector<unsigned char> buffer(kBytes);
    for (std::size_t i = 0; i < kBytes; i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The loading of count schedules: the best of three each way.
ScaleFigures LoadAtScale(int count)
{
    Page& page = ThePage();
    const std::string file = page.folder + "/Scale.Dat";
    bench::WriteSchedules(file, count);
    page.model.SetFile(file);
    ScaleFigures f;
    for (int way = 0; way < kWays; ++way) {
        for (int i = 0; i < 3; ++i) {
            if (way == kStartUp) {
                page.model.m_list = SkedList();
                malloc_trim(0);
            } else if (way == kCleared) {
                ClearCaches();
            }
            const long faults = MinorFaults();
            const auto start = Clock::now();
            page.model.LoadSkeds();
            f.faults[way] = MinorFaults() - faults;
            f.seconds[way] = std::min(f.seconds[way], Seconds(Clock::now() - start).count());
        }
    }
    page.model.SetFile(page.folder + "/Skeds.Dat");
    page.model.LoadSkeds();
    return f;
}

// The main window as the page sees it: a widget with the panel's commands.
class MainWindow : public QWidget, public test::RecordingPanelCommands {};

struct PageFigures {
    double openSeconds = 0;
    long addedKb = 0;
    long fileKb = 0;
};

// The schedules page opened in a window on a file, as the program opens it:
// the time to the page shown with its list, and the memory it keeps.
PageFigures OpenPage(int count)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    CIni ini(folder + "/Talvoro.ini");
    CLanguageTable language;
    ScriptedPrompter prompter;
    test::FakeSkedRecorder recorder;
    auto open = [&](const std::string& file) {
        auto main = std::make_unique<MainWindow>();
        main->state.m_nModel = 2;
        main->state.m_arrModelModes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
        auto* page = new CSkeds;
        page->setParent(main.get(), Qt::Widget);
        page->m_pMainDlg = main.get();
        page->m_strFile = file;
        page->m_pIni = &ini;
        page->m_pTable = &language;
        page->m_pPrompter = &prompter;
        page->m_pRecorder = &recorder;
        page->m_now = [] { return bench::kFirstSked; };
        main->show();
        QApplication::processEvents();
        return main;
    };
    // The same page on no file first: what any page costs is the baseline.
    open(folder + "/None.Dat").reset();
    malloc_trim(0);
    const std::string file = folder + "/Skeds.Dat";
    bench::WriteSchedules(file, count);
    PageFigures f;
    f.fileKb = long(std::filesystem::file_size(file) / 1024);
    const long before = ResidentKb();
    const auto start = Clock::now();
    auto main = open(file);
    f.openSeconds = Seconds(Clock::now() - start).count();
    malloc_trim(0);
    f.addedKb = ResidentKb() - before;
    main.reset();
    std::filesystem::remove_all(folder);
    return f;
}

PageFigures g_page;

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
    const auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("\n%d schedules: loading %.1f ms (target under %.0f ms) %s\n", kSchedules, load * 1e3,
                kLoadTarget * 1e3, verdict(load < kLoadTarget));
    std::printf("minute check, none due: slowest of %d %.3f ms (target under %.0f ms) %s\n", kRuns, idle * 1e3,
                kCheckTarget * 1e3, verdict(idle < kCheckTarget));
    std::printf("minute check, the last one due: slowest of %d %.3f ms (target under %.0f ms) %s\n", kRuns,
                due * 1e3, kCheckTarget * 1e3, verdict(due < kCheckTarget));
    ScaleFigures scale[std::size(kScales)];
    for (std::size_t i = 0; i < std::size(kScales); ++i) {
        scale[i] = LoadAtScale(kScales[i]);
        std::printf("loading %d schedules:", kScales[i]);
        for (int way = 0; way < kWays; ++way)
            std::printf("%s %.1f ms %s (%ld page faults)", way ? "," : "", scale[i].seconds[way] * 1e3,
                        kWayNames[way], scale[i].faults[way]);
        std::printf("\n");
    }
    for (int way = 0; way < kWays; ++way) {
        const auto at = [&](std::size_t i) { return scale[i].seconds[way]; };
        const char* how = kWayNames[way];
        if (!kWayHasTarget[way]) {
            std::printf("100000 against 10000, %s: %.1f x the time (the 10000 in the caches)\n", how, at(1) / at(0));
            continue;
        }
        std::printf("100000 against 10000, %s: %.1f x the time (target at most %.0f x) %s\n", how, at(1) / at(0),
                    kScaleRatioTarget, verdict(at(1) / at(0) <= kScaleRatioTarget));
        std::printf("300000 against 100000, %s: %.1f x the time for 3 x the schedules\n", how, at(2) / at(1));
        std::printf("100000 schedules, %s: loading %.1f ms (target under %.0f ms) %s\n", how, at(1) * 1e3,
                    kLoad100kTarget * 1e3, verdict(at(1) < kLoad100kTarget));
    }
    std::printf("the page opened on %d schedules: %.1f ms; resident memory added %ld kB for a file of %ld kB "
                "(target at most %.0f x the file) %s\n",
                kScales[1], g_page.openSeconds * 1e3, g_page.addedKb, g_page.fileKb, kRssFileTimes,
                verdict(double(g_page.addedKb) <= kRssFileTimes * double(g_page.fileKb)));
    std::filesystem::remove_all(ThePage().folder);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The page's memory first, before the benchmarks' own allocations.
    talvoro::g_page = talvoro::OpenPage(talvoro::kScales[1]);
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
