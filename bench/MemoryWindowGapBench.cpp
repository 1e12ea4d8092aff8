// The longest gap between frames to the radio while the memory windows work:
// the real main window runs on the simulated radio (raw pseudo-terminal,
// 19200 baud) with its polling on; the PC memory window opens a group of
// 100,000 memories, sorts it, saves it, exports it to a CSV and imports that
// back (the operator's "Export" and "Import"), reads channels 1 to 10 of the
// radio into it ("Read mem."), and the radio memory window opens, sorts and
// saves its 99 channels. Each
// frame the program writes is timed by the simulated radio; a step's gap is
// the longest time without a frame over the step's span (the gap running when
// it starts and the one running when it ends included).
//   memory_window_gap_bench [--rows=N]   (N defaults to 100000)

#include "bench/MemoryGroup.h"
#include "common/TempFolder.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "memories/PcMemories.h"
#include "controls/ui/ControlId.h"
#include "memories/RadioMemories.h"
#include "memories/RadioMemoryFile.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/ImportExport.h"
#include "memories/ui/LeggiMem.h"
#include "controls/ui/NumEdit.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/ScriptedPrompter.h"
#include "tools/SimPtyServer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRows = 100000;
// "Read mem." of channels 1 to this.
constexpr int kReadChannels = 10;
// The radio memory window's sort: by description.
constexpr int kRadioSortColumn = 1;
constexpr double kGapTargetMs = 400;   // two poll periods
// How long the panel polls before and after each step, so that the gaps
// around a step are the poller's own.
constexpr auto kSettle = std::chrono::milliseconds(1500);

struct Step {
    std::string name;
    Clock::time_point start, end;
    double cpuMs = 0;   // the UI thread's own, whatever the machine's load
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The longest time without a frame that overlaps [from, to].
double LongestGap(const std::vector<Clock::time_point>& frames, Clock::time_point from, Clock::time_point to)
{
    double longest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i] >= from && frames[i - 1] <= to)
            longest = std::max(longest, Ms(frames[i] - frames[i - 1]));
    return longest;
}

// Runs events for a while, as the idle program does.
void Idle(Clock::duration d)
{
    const auto end = Clock::now() + d;
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int Run(int rows)
{
    test::TempFolder folder;
    ScriptedPrompter prompter;
    CTalvoroApp app;
    test::UseFolder(app, folder, &prompter);
    app.m_strAppFolder = folder.path();
    SimPtyServer sim;
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "no simulated radio: %s\n", error.c_str());
        return 1;
    }
    app.m_profile.WriteProfileString("Ports", "COM7", sim.SlavePath());
    CIni& ini = app.m_ini;
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    ini.WriteInt("Setup", "RTX", 2);
    ini.WriteInt("Setup", "36OFF", 1);
    ini.WriteInt("AudioRecorder", "Abilitato", 0);
    ini.WriteInt("Setup", "Porta", 7);
    ini.WriteInt("Setup", "Baud", 19200);
    ini.WriteInt("CurrentSet", "Polling", 1);

    const std::string group = folder.file("Group.MEM");
    SaveMemoryFile(group, GeneratedMemories(rows));
    const std::string radioFile = folder.file("MemRTX.Dat");
    SaveRadioMemoryFile(radioFile, GeneratedRadioMemories());

    // The frames' times, gathered as the simulated radio keeps only its latest.
    std::vector<Clock::time_point> frames;
    std::mutex framesMutex;
    std::atomic<bool> stop{false};
    std::thread gather([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::vector<SimReceivedFrame> received = sim.ReceivedFrames();
            sim.ClearReceived();
            std::lock_guard lock(framesMutex);
            for (const SimReceivedFrame& f : received)
                frames.push_back(f.time);
        }
    });

    std::vector<Step> steps;
    bool ran = false;
    {
        CTalvoroDlg dlg(app);
        app.m_pMainDlg = &dlg;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &dlg, [&] {
            if (ran || QApplication::activeModalWidget() != &dlg || !dlg.isVisible())
                return;
            ran = true;
            timer.stop();
            Idle(kSettle);   // the start-up's last wait and first poll come before the idle span
            dlg.ShowPcMemories(1);
            Idle(kSettle);
            auto timed = [&](const char* name, auto work) {
                const double cpu = ThreadCpuMs();
                Step step{name, Clock::now(), {}};
                work();
                step.end = Clock::now();
                step.cpuMs = ThreadCpuMs() - cpu;
                steps.push_back(step);
                Idle(kSettle);
            };
            pDlgMem->m_strFilePath = group;
            timed("open", [&] { pDlgMem->LoadMemories(); });
            timed("sort", [&] { pDlgMem->Logic().SortGrid(kMemVfoA, 1); });
            pDlgMem->m_strFilePath = folder.file("Saved.MEM");
            timed("save", [&] { pDlgMem->SaveMemories(); });
            // The operator's "Export" of the group to a CSV and its "Import"
            // back: every memory found and overwritten, then the group saved.
            const std::string csv = folder.file("Group.csv");
            pDlgMem->m_csvOptions = [&](CImportExport& options) {
                options.m_strPath = csv;
                options.m_strFieldSep = ";";
                options.m_strDecimalSep = ",";
                return IDOK;
            };
            auto* exportCsv = FindControl<QPushButton>(pDlgMem, IDC_MEM_EXPORT);
            timed("export", [&] { exportCsv->click(); });
            prompter.answers.push_back(IDYES);
            auto* import = FindControl<QPushButton>(pDlgMem, IDC_MEM_IMPORT);
            timed("import", [&] { import->click(); });
            // "Read mem." of a few channels into the group: each memory read
            // is stored in the grid as the channels come (the radio's own
            // frames are the read's then).
            dlg.SelectVfoA();   // the VFO in use known: no question before the snapshot
            QTimer answerRange;
            QObject::connect(&answerRange, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* range = qobject_cast<CLeggiMem*>(w); range && range->isVisible()) {
                        range->FirstEdit()->SetValue(1);
                        range->LastEdit()->SetValue(kReadChannels);
                        answerRange.stop();
                        FindControl<QPushButton>(range, IDOK)->click();
                    }
            });
            answerRange.start(5);
            prompter.answers.push_back(IDYES);
            auto* read = FindControl<QPushButton>(pDlgMem, IDC_MEM_READ);
            timed("read mem.", [&] { read->click(); });
            // The radio memory window on a file of its 99 channels.
            pDlgMemRadio->m_strFile = radioFile;
            timed("radio open", [&] { pDlgMemRadio->LoadMemories(); });
            timed("radio sort", [&] {
                pDlgMemRadio->Logic().OnGridClick(kRadioSortColumn);
                pDlgMemRadio->Refresh();
            });
            pDlgMemRadio->m_strFile = folder.file("SavedRTX.Dat");
            timed("radio save", [&] { pDlgMemRadio->SaveMemories(); });
            dlg.close();
        });
        timer.start(20);
        dlg.DoModalWithFont("Arial", 9);
        app.m_pMainDlg = nullptr;
    }
    stop = true;
    gather.join();
    sim.Stop();
    if (!ran || steps.empty()) {
        std::fprintf(stderr, "the main window did not run\n");
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    const Clock::time_point first = steps.front().start - kSettle;
    const double idle = LongestGap(frames, first, steps.front().start - std::chrono::milliseconds(200));
    std::printf("PC memory window, %d memories (exported to a CSV, imported back, channels read into it), and the radio memory window, 99 channels; "
                "real main window polling the simulated radio at 19200 baud\n",
                rows);
    std::printf("%zu frames to the radio; longest gap while idle before the steps: %.0f ms\n", frames.size(), idle);
    bool ok = true;
    for (const Step& step : steps) {
        const double gap = LongestGap(frames, step.start, step.end);
        const bool met = gap <= kGapTargetMs;
        ok = ok && met;
        std::printf("%-10s %8.1f ms on the UI thread (%.1f ms of its CPU), longest gap between frames %7.1f ms "
                    "(target at most %.0f ms): %s\n",
                    step.name.c_str(), Ms(step.end - step.start), step.cpuMs, gap, kGapTargetMs,
                    met ? "ok" : "MISSED");
    }
    return 0;
}

// Takes --rows=N.
bool TakeRows(int argc, char** argv, int& rows)
{
    constexpr const char kFlag[] = "--rows=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0)
            return false;
        rows = std::atoi(argv[i] + sizeof kFlag - 1);
        if (rows < 1)
            return false;
    }
    return true;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    // The main window needs a desktop screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TALVORO_SOURCE_DIR "/tests/panel/ui/screen.json");
    int rows = talvoro::kDefaultRows;
    if (!talvoro::TakeRows(argc, argv, rows)) {
        std::fprintf(stderr, "usage: memory_window_gap_bench [--rows=N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    return talvoro::Run(rows);
}
