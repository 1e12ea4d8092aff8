#pragma once
// The gap benchmarks' machinery: the real main window (CTalvoroDlg, run
// modally as the program runs it) polls the simulated radio on a raw
// pseudo-terminal at 19200 baud with "Polling" on, while a window works on
// the UI thread in timed steps. The simulated radio times every frame the
// program writes; a step's gap is the longest time without a frame over the
// step's span (the gap running when it starts and the one running when it
// ends included).

#include "common/TempFolder.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "controls/ui/GridCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "panel/ui/MainWindowRun.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/ScriptedPrompter.h"
#include "tools/SimPtyServer.h"

#include "bench/ResidentKb.h"

#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvoro::bench {

using GapClock = std::chrono::steady_clock;

inline constexpr double kGapTargetMs = 400;   // two poll periods
// How long the panel polls before and after each step, so that the gaps
// around a step are the poller's own.
inline constexpr auto kGapSettle = std::chrono::milliseconds(1500);

inline double GapMs(GapClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's CPU time: the UI thread's own, whatever the machine's load.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The longest time without a frame that overlaps [from, to].
inline double LongestGap(const std::vector<GapClock::time_point>& frames, GapClock::time_point from,
                         GapClock::time_point to)
{
    double longest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i] >= from && frames[i - 1] <= to)
            longest = std::max(longest, GapMs(frames[i] - frames[i - 1]));
    return longest;
}

// Runs events for a while, as the idle program does.
inline void IdleFor(GapClock::duration d)
{
    const auto end = GapClock::now() + d;
    while (GapClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs events until done holds (at most a minute); false when it never did.
inline bool RunEventsUntil(const std::function<bool()>& done)
{
    const auto end = GapClock::now() + std::chrono::minutes(1);
    while (!done() && GapClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Takes --<name>=N (N at least 1) as the only kind of argument.
inline bool TakeCount(int argc, char** argv, const char* name, int& value)
{
    const std::string flag = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) != 0)
            return false;
        value = std::atoi(argv[i] + flag.size());
        if (value < 1)
            return false;
    }
    return true;
}

// The process's resident memory in KB once the heap has given back the
// memory it holds free, so that what was freed does not count.
inline long TrimmedResidentKb()
{
    malloc_trim(0);
    return ResidentKb();
}

// The operator's click on the grid's heading of the column: a press and a
// release of the left button at the heading's middle, handed to the window
// system of its window, which gives them to the widget under the point. The
// release follows the press at once, so a step holds both.
inline void ClickHeading(CGridCtrl* grid, int col)
{
    Rect rect;
    QWindow* window = grid->window()->windowHandle();
    if (!window || !grid->GetCellRect(0, col, rect)) {
        std::fprintf(stderr, "no heading %d to click\n", col);
        return;
    }
    const QPoint at = grid->viewport()->mapTo(grid->window(), QPoint((rect.left + rect.right) / 2,
                                                                     (rect.top + rect.bottom) / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

// The application in a folder of its own, set up for the simulated radio,
// the radio itself and the steps timed while the main window runs.
class MainWindowGap {
public:
    MainWindowGap()
    {
        test::UseFolder(app, folder, &prompter);
        app.m_strAppFolder = folder.path();
        CIni& ini = app.m_ini;
        ini.WriteInt("Setup", "Indirizzo", 0x58);
        ini.WriteInt("Setup", "RTX", 2);
        ini.WriteInt("Setup", "36OFF", 1);
        ini.WriteInt("AudioRecorder", "Abilitato", 0);
        ini.WriteInt("Setup", "Porta", 7);
        ini.WriteInt("Setup", "Baud", 19200);
        ini.WriteInt("CurrentSet", "Polling", 1);
    }

    // Runs the main window on the simulated radio; act runs once the window
    // shows and has polled for a while, and the window closes after it.
    // False (with a message) when the radio or the window did not run.
    bool Run(const std::function<void(CTalvoroDlg&)>& act)
    {
        std::string error;
        if (!m_sim.Start(&error)) {
            std::fprintf(stderr, "no simulated radio: %s\n", error.c_str());
            return false;
        }
        app.m_profile.WriteProfileString("Ports", "COM7", m_sim.SlavePath());
        // The frames' times, gathered as the simulated radio keeps only its latest.
        std::mutex framesMutex;
        std::atomic<bool> stop{false};
        std::thread gather([&] {
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::vector<SimReceivedFrame> received = m_sim.ReceivedFrames();
                m_sim.ClearReceived();
                std::lock_guard lock(framesMutex);
                for (const SimReceivedFrame& f : received)
                    m_frames.push_back(f.time);
            }
        });
        bool ran = false;
        {
            CTalvoroDlg dlg(app);
            ran = test::RunMainWindow(app, dlg, [&] {
                IdleFor(2 * kGapSettle);   // the start-up's last wait and first poll come before the idle span
                act(dlg);
            });
        }
        stop = true;
        gather.join();
        m_sim.Stop();
        std::sort(m_frames.begin(), m_frames.end());
        if (!ran || m_steps.empty()) {
            std::fprintf(stderr, "the main window did not run\n");
            return false;
        }
        return true;
    }

    // A step begins now; End closes the last one begun and lets the panel
    // poll on for a while. A step may end inside a window's modal run.
    void Begin(const char* name)
    {
        m_steps.push_back({name, GapClock::now(), {}, ThreadCpuMs()});
    }
    void End()
    {
        Step& step = m_steps.back();
        step.end = GapClock::now();
        step.cpuMs = ThreadCpuMs() - step.cpuMs;
        IdleFor(kGapSettle);
    }
    // A step of work on the UI thread, over when done holds (at once without
    // done): work may leave the rest to the event loop.
    void Timed(const char* name, const std::function<void()>& work, const std::function<bool()>& done = {})
    {
        Begin(name);
        work();
        if (done && !RunEventsUntil(done))
            std::fprintf(stderr, "%s did not end\n", name);
        End();
    }

    // Each step's time and longest gap against the target.
    void Report(const std::string& title) const
    {
        const GapClock::time_point first = m_steps.front().start;
        const double idle = LongestGap(m_frames, first - kGapSettle, first - std::chrono::milliseconds(200));
        std::printf("%s, real main window polling the simulated radio at 19200 baud\n", title.c_str());
        std::printf("%zu frames to the radio; longest gap while idle before the steps: %.0f ms\n", m_frames.size(),
                    idle);
        if (idle > kGapTargetMs)
            std::printf("the poller's own gaps are above the target (its period follows the speed test, slow on a "
                        "busy machine): the steps' gaps judge nothing in this run\n");
        for (const Step& step : m_steps) {
            const double gap = LongestGap(m_frames, step.start, step.end);
            std::printf("%-12s %8.1f ms on the UI thread (%.1f ms of its CPU), longest gap between frames %7.1f ms "
                        "(target at most %.0f ms): %s\n",
                        step.name.c_str(), GapMs(step.end - step.start), step.cpuMs, gap, kGapTargetMs,
                        gap <= kGapTargetMs ? "ok" : "MISSED");
        }
    }

    test::TempFolder folder;
    ScriptedPrompter prompter;
    CTalvoroApp app;

private:
    struct Step {
        std::string name;
        GapClock::time_point start, end;
        double cpuMs;   // at the start, the thread's CPU time; then the step's
    };

    SimPtyServer m_sim;
    std::vector<GapClock::time_point> m_frames;
    std::vector<Step> m_steps;
};

// A gap benchmark's main: run(rows), rows taken from --rows=N (N at least
// 1) or defaultRows. The test helper gives the main window its desktop screen.
inline int GapBenchMain(int argc, char** argv, const char* name, int defaultRows, int (*run)(int rows))
{
    int rows = defaultRows;
    if (!TakeCount(argc, argv, "rows", rows)) {
        std::fprintf(stderr, "usage: %s [--rows=N]\n", name);
        return 2;
    }
    talvoro::CQtApplication app(argc, argv);
    return run(rows);
}

} // namespace talvoro::bench
