// A memory file of 9 MB, as another program can leave one: MemPC.Dat holding
// one memory whose description is 6 MB long and a stray line of 3 MB. The
// real main window polls the simulated radio (bench/MainWindowGap.h) with the
// PC memory window shown on another group; the operator picks "_base" in the
// memories page's group list with the Up key: the window saves the group it
// showed, loads MemPC.Dat and paints. Then the window is painted again and
// the group saved. Each step's time is printed against the target of 1 s in
// a release build, with the longest gap between frames to the radio.
//   big_memory_file_bench [--megabytes=N]   (N defaults to 9)

#include "bench/MainWindowGap.h"
#include "controls/ui/MyGridCtrl.h"
#include "memories/MemoryRecord.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/Mem.h"

#include <QComboBox>

namespace talvoro {
namespace {

constexpr int kDefaultMegabytes = 9;
constexpr double kStepTargetMs = 1000;
// The memories page among the main window's tab pages.
constexpr int kMemoriesPage = 1;

// One memory with a description of two thirds of the size, then a stray
// line of the rest.
std::string BigGroupFile(std::size_t bytes)
{
    MemoryRecord memory{std::string(bytes * 2 / 3, 'x'), "145.750.000", "FM", "OFF", "0", "LSB", "OFF",
                        "NOSPLIT", "VFO A", "DUP-", "600", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF",
                        "NO"};
    for (std::size_t i = 7; i < memory[kMemDescription].size(); i += 8)
        memory[kMemDescription][i] = ' ';
    return MemoryLineText(memory) + std::string(bytes / 3, 'y') + '\n';
}

int Run(int megabytes)
{
    bench::MainWindowGap gap;
    const std::size_t bytes = std::size_t(megabytes) << 20;
    gap.folder.write("MemPC.Dat", BigGroupFile(bytes));
    gap.folder.write("Small.MEM", MemoryLineText({"Rome rpt", "145.750.000", "FM", "OFF", "0", "LSB", "OFF",
                                                  "NOSPLIT", "VFO A", "DUP-", "600", "OFF", "OFF", "OFF", "OFF",
                                                  "OFF", "OFF", "OFF", "OFF", "NO"}));
    gap.app.m_ini.WriteString(kMemSection, kMemKeyGroup, "Small");

    struct Timing {
        const char* name;
        double ms;
    };
    std::vector<Timing> timings;
    const auto timed = [&](const char* name, const std::function<void()>& work) {
        gap.Timed(name, [&] {
            const auto start = bench::GapClock::now();
            work();
            timings.push_back({name, bench::GapMs(bench::GapClock::now() - start)});
        });
    };
    bool loaded = false;
    const bool ran = gap.Run([&](CTalvoroDlg& dlg) {
        dlg.ShowPcMemories(1);
        dlg.m_tabCtrl->ActivatePage(kMemoriesPage);
        pMem->m_comboGroup->setFocus();
        bench::IdleFor(bench::kGapSettle);
        // The key and what it sets going (the group's save and load, the
        // window's paint) all run on the UI thread before the step ends.
        timed("pick group", [&] {
            QTest::keyClick(pMem->m_comboGroup, Qt::Key_Up);
            pDlgMem->repaint();
        });
        loaded = pMem->GetSelectedGroup() == "_base" && pDlgMem->Grid()->GetRowCount() == 2
              && pDlgMem->Grid()->GetItemText(1, kMemDescription).size() == bytes * 2 / 3;
        timed("repaint", [&] { pDlgMem->repaint(); });
        timed("save", [&] { pDlgMem->SaveMemories(); });
    });
    if (!ran)
        return 1;
    if (!loaded) {
        std::fprintf(stderr, "the group was not loaded\n");
        return 1;
    }
    gap.Report("PC memory window, a group file of " + std::to_string(megabytes) + " MB (one description of "
               + std::to_string(megabytes * 2 / 3) + " MB, a stray line of the rest)");
    for (const Timing& t : timings)
        std::printf("%-12s %8.1f ms (target under %.0f ms in a release build): %s\n", t.name, t.ms, kStepTargetMs,
                    t.ms < kStepTargetMs ? "ok" : "MISSED");
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    int megabytes = talvoro::kDefaultMegabytes;
    if (!talvoro::bench::TakeCount(argc, argv, "megabytes", megabytes)) {
        std::fprintf(stderr, "usage: big_memory_file_bench [--megabytes=N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    return talvoro::Run(megabytes);
}
