// The longest gap between frames to the radio while the scan log window
// works on a big log: the real main window polls the simulated radio, and
// the software scanner page's View Log opens a LogSQL.Dat of 100,000
// openings; the window's grid is sorted by a number, the frequency and a
// text column, and the window is closed.
//   scan_log_gap_bench [--rows=N]   (N defaults to 100000)

#include "bench/MainWindowGap.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "scanning/ScanLog.h"
#include "scanning/ui/DlgLogSQL.h"
#include "scanning/ui/ScanSoft.h"

#include <QAbstractButton>
#include <QMouseEvent>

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

// A click on the grid's heading of the column.
void ClickHeading(CMyGridCtrl* grid, int col)
{
    Rect rect;
    if (!grid->GetCellRect(0, col, rect))
        return;
    const QPointF at((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    QWidget* view = grid->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
}

int Run(int rows)
{
    bench::MainWindowGap gap;
    WriteScanLog(gap.folder.file(kScanLogFile), rows);
    bool opened = false;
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
                auto* log = qobject_cast<CDlgLogSQL*>(QApplication::activeModalWidget());
                for (const auto& [name, col] : {std::pair{"sort day", int(kLogDay)}, std::pair{"sort freq", int(kLogValue)},
                                                std::pair{"sort freq 2", int(kLogValue)},
                                                std::pair{"sort signal", int(kLogSignal)}})
                    gap.Timed(name, [&] { ClickHeading(log->Grid(), col); });
                gap.Begin("close");
                log->reject();
            });
        gap.Begin("open");
        viewLog->click();
        if (opened)
            gap.End();
    });
    if (!ran || !opened) {
        std::fprintf(stderr, "the scan log window did not open\n");
        return 1;
    }
    gap.Report("Scan log window, " + std::to_string(rows) + " openings");
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::bench::GapBenchMain(argc, argv, "scan_log_gap_bench", talvoro::kDefaultRows, talvoro::Run);
}
