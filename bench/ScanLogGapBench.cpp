// The longest gap between frames to the radio while the scan log window
// works on a big log: the real main window polls the simulated radio, and
// the software scanner page's View Log opens a LogSQL.Dat of 100,000
// openings; the window's grid is sorted by clicks on the headings of a
// number, the frequency and a text column, and the window is closed. Then the
// PC memory window opens a group of as many memories. The resident memory
// each window adds per row it holds is printed, the scan log window's against
// the PC memory window's.
//   scan_log_gap_bench [--rows=N]   (N defaults to 100000)

#include "bench/MainWindowGap.h"
#include "bench/MemoryGroup.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "memories/ui/DlgMem.h"
#include "scanning/ScanLog.h"
#include "scanning/ui/DlgLogSQL.h"
#include "scanning/ui/ScanSoft.h"

#include <QAbstractButton>

#include <fstream>
#include <random>

namespace talvoro {
namespace {

constexpr int kDefaultRows = 100000;
constexpr int kSoftScannerTab = 3;

// A log of rows openings, as long scans write it: the time stamps rising,
// frequencies of one band, signals and audio stretches end to end.
void WriteScanLog(const std::string& path, int rows)
{
    std::mt19937 rng(7);
    std::ofstream out(path, std::ios::binary);
    long long audio = 0;
    for (int i = 0; i < rows; ++i) {
        const int seconds = i * 37;
        ScanLogEntry e;
        e.day = 1 + seconds / 86400 % 28;
        e.month = 1 + seconds / (86400 * 28) % 12;
        e.year = 2026;
        e.hour = seconds / 3600 % 24;
        e.minute = seconds / 60 % 60;
        e.second = seconds % 60;
        e.value = 14000000 + 5000 * (rng() % 70);
        const unsigned s = rng() % 12;
        e.signal = s <= 9 ? "S " + std::to_string(s) : "S 9+" + std::to_string((s - 9) * 10);
        e.audioOffset = audio;
        e.audioLength = 2000 + rng() % 50000;
        audio += e.audioLength;
        out << ScanLogLine(e);
    }
}

int Run(int rows)
{
    bench::MainWindowGap gap;
    WriteScanLog(gap.folder.file(kScanLogFile), rows);
    const std::string group = gap.folder.file("Group.MEM");
    SaveMemoryFile(group, GeneratedMemories(rows));
    bool opened = false;
    // The resident memory before each window's rows, then what they added.
    long logKb = 0;
    long memoriesKb = 0;
    const bool ran = gap.Run([&](CTalvoroDlg& dlg) {
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        bench::IdleFor(bench::kGapSettle);
        auto* viewLog = qobject_cast<QAbstractButton*>(FindControl(pScanSoft, IDC_SOFT_VIEW_LOG));
        if (!viewLog)
            return;
        // The window's own run: its steps go on from a timer of the window's loop.
        test::When(
            [&] {
                auto* log = qobject_cast<CDlgLogSQL*>(QApplication::activeModalWidget());
                return log && log->isVisible() && !log->Loading() && log->Grid()->GetRowCount() == rows + 1;
            },
            [&] {
                opened = true;
                gap.End();
                logKb = bench::TrimmedResidentKb() - logKb;
                auto* log = qobject_cast<CDlgLogSQL*>(QApplication::activeModalWidget());
                for (const auto& [name, col] : {std::pair{"sort day", int(kLogDay)}, std::pair{"sort freq", int(kLogValue)},
                                                std::pair{"sort freq 2", int(kLogValue)},
                                                std::pair{"sort signal", int(kLogSignal)}})
                    gap.Timed(name, [&] { bench::ClickHeading(log->Grid(), col); });
                gap.Begin("close");
                log->reject();
            });
        logKb = bench::TrimmedResidentKb();
        gap.Begin("open");
        viewLog->click();
        if (opened)
            gap.End();

        dlg.ShowPcMemories(1);
        bench::IdleFor(bench::kGapSettle);
        memoriesKb = bench::TrimmedResidentKb();
        pDlgMem->m_strFilePath = group;
        gap.Timed("memories", [&] { pDlgMem->LoadMemories(); });
        memoriesKb = bench::TrimmedResidentKb() - memoriesKb;
    });
    if (!ran || !opened) {
        std::fprintf(stderr, "the scan log window did not open\n");
        return 1;
    }
    gap.Report("Scan log window, " + std::to_string(rows) + " openings, then the PC memory window, as many memories");
    const double logRow = double(logKb) / rows;
    const double memoriesRow = double(memoriesKb) / rows;
    std::printf("resident memory added per row: scan log window %.2f KB (%ld KB in all), PC memory window %.2f KB "
                "(%ld KB); target: the scan log window's at most the PC memory window's: %s\n",
                logRow, logKb, memoriesRow, memoriesKb, logRow <= memoriesRow ? "ok" : "MISSED");
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::bench::GapBenchMain(argc, argv, "scan_log_gap_bench", talvoro::kDefaultRows, talvoro::Run);
}
