// The longest gap between frames to the radio while the operator sorts the
// PC memory window by clicks on a heading (bench/MainWindowGap.h): the real
// main window polls the simulated radio; the window opens groups of 10,000,
// 100,000 and 300,000 memories in turn, and each is sorted by two clicks on
// its VFO-A heading (a press and a release of the left button, through the
// window system to the grid under the point): ascending, then descending.
//   memory_sort_gap_bench [--rows=N]   (one group of N memories)

#include "bench/MainWindowGap.h"
#include "bench/MemoryGroup.h"
#include "controls/ui/MyGridCtrl.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"

#include <vector>

namespace talvoro {
namespace {

constexpr int kScales[] = {10000, 100000, 300000};
constexpr int kClicks = 2;

std::string ScaleName(int rows)
{
    return rows % 1000 == 0 ? std::to_string(rows / 1000) + "k" : std::to_string(rows);
}

int Run(const std::vector<int>& scales)
{
    bench::MainWindowGap gap;
    std::vector<std::string> groups;
    for (int rows : scales) {
        groups.push_back(gap.folder.file("Group" + std::to_string(rows) + ".MEM"));
        SaveMemoryFile(groups.back(), GeneratedMemories(rows));
    }
    bool sorted = true;
    const bool ran = gap.Run([&](CTalvoroDlg& dlg) {
        dlg.ShowPcMemories(1);
        bench::IdleFor(bench::kGapSettle);
        CMyGridCtrl* grid = pDlgMem->Grid();
        for (std::size_t i = 0; i < scales.size(); ++i) {
            const std::string scale = ScaleName(scales[i]);
            pDlgMem->m_strFilePath = groups[i];
            gap.Timed((scale + " open").c_str(), [&] { pDlgMem->LoadMemories(); });
            for (int click = 1; click <= kClicks; ++click) {
                gap.Timed((scale + " click " + std::to_string(click)).c_str(),
                          [&] { bench::ClickHeading(grid, kMemVfoA); });
                // Ascending after the first click, descending after the second.
                sorted = sorted && grid->GetSortColumn() == kMemVfoA && grid->GetSortAscending() == (click == 1);
            }
        }
    });
    if (!ran)
        return 1;
    gap.Report("PC memory window sorted by two clicks on its VFO-A heading");
    if (!sorted) {
        std::fprintf(stderr, "the clicks did not sort the memories by VFO-A\n");
        return 1;
    }
    return 0;
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    int rows = 0;
    if (!talvoro::bench::TakeCount(argc, argv, "rows", rows)) {
        std::fprintf(stderr, "usage: memory_sort_gap_bench [--rows=N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    std::vector<int> scales(std::begin(talvoro::kScales), std::end(talvoro::kScales));
    if (rows > 0)
        scales = {rows};
    return talvoro::Run(scales);
}
