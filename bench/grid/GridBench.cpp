// The grid against a QTableWidget holding the same data: fill, sort by a
// numeric column, and scroll a page with a repaint of the viewport.

#include "controls/ui/GridCtrl.h"
#include "controls/ui/InPlaceEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace talvoro {
namespace {

constexpr int kColumns = 20;
constexpr int kSortColumn = 3;

// Mean seconds per iteration, by benchmark and row count.
std::map<std::pair<std::string, int>, double> g_mean;

// The text of a cell; the sort column holds numbers in random order.
std::string CellText(int row, int col, std::mt19937& rng)
{
    if (col == kSortColumn)
        return std::to_string(rng() % 1000000);
    return "R" + std::to_string(row) + "C" + std::to_string(col);
}

void FillGrid(CGridCtrl& grid, int rows)
{
    std::mt19937 rng(7);
    grid.SetRowCount(rows + 1);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = 0; c < kColumns; c++)
        grid.SetItemText(0, c, "Col" + std::to_string(c));
    for (int r = 1; r <= rows; r++)
        for (int c = 0; c < kColumns; c++)
            grid.SetItemText(r, c, CellText(r, c, rng));
}

void FillTable(QTableWidget& table, int rows)
{
    std::mt19937 rng(7);
    table.setRowCount(rows);
    table.setColumnCount(kColumns);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < kColumns; c++) {
            auto* item = new QTableWidgetItem;
            if (c == kSortColumn)
                item->setData(Qt::DisplayRole, int(rng() % 1000000));
            else
                item->setText(QString::fromStdString(CellText(r + 1, c, rng)));
            table.setItem(r, c, item);
        }
}

// Times each iteration with the steady clock and keeps the mean.
template <typename Setup, typename Work>
void Measure(benchmark::State& state, const char* name, Setup setup, Work work)
{
    g_mean[{name, int(state.range(0))}] = MeanSeconds(state, setup, work);
}

void BM_FillGrid(benchmark::State& state)
{
    std::unique_ptr<CGridCtrl> grid;
    Measure(state, "fill grid", [&] { grid = std::make_unique<CGridCtrl>(); },
            [&] { FillGrid(*grid, int(state.range(0))); });
}

void BM_FillTable(benchmark::State& state)
{
    std::unique_ptr<QTableWidget> table;
    Measure(state, "fill table", [&] { table = std::make_unique<QTableWidget>(); },
            [&] { FillTable(*table, int(state.range(0))); });
}

void BM_SortGrid(benchmark::State& state)
{
    CGridCtrl grid;
    grid.SetCompareFunction(GridModel::CompareCellNumbers);
    Measure(state, "sort grid", [&] { FillGrid(grid, int(state.range(0))); },
            [&] { grid.SortItems(kSortColumn, true); });
}

void BM_SortTable(benchmark::State& state)
{
    QTableWidget table;
    Measure(state, "sort table", [&] { FillTable(table, int(state.range(0))); },
            [&] { table.sortItems(kSortColumn, Qt::AscendingOrder); });
}

// A shown widget of 800 x 600; each iteration scrolls a page (back to the top
// at the end) and renders the viewport into an image.
void BM_ScrollGrid(benchmark::State& state)
{
    CGridCtrl grid;
    FillGrid(grid, int(state.range(0)));
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Measure(state, "scroll grid", [] {}, [&] {
        const int before = grid.GetScrollPos(true);
        grid.OnVScroll(SB_PAGEDOWN);
        if (grid.GetScrollPos(true) == before)
            grid.OnVScroll(SB_TOP);
        grid.viewport()->render(&image);
    });
}

void BM_ScrollTable(benchmark::State& state)
{
    QTableWidget table;
    FillTable(table, int(state.range(0)));
    table.resize(800, 600);
    table.show();
    QApplication::processEvents();
    QImage image(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = table.verticalScrollBar();
    Measure(state, "scroll table", [] {}, [&] {
        bar->triggerAction(bar->value() == bar->maximum() ? QAbstractSlider::SliderToMinimum
                                                          : QAbstractSlider::SliderPageStepAdd);
        table.viewport()->render(&image);
    });
}

constexpr int kRows = 10000;

BENCHMARK(BM_FillGrid)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTable)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGrid)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTable)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollGrid)->Arg(1000)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollTable)->Arg(1000)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintSummary()
{
    auto mean = [](const char* name, int rows) {
        const auto it = g_mean.find({name, rows});
        return it == g_mean.end() ? 0.0 : it->second * 1000.0;
    };
    auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("\nGrid of %d rows x %d columns against a QTableWidget with the same data\n", kRows, kColumns);
    for (const char* what : {"fill", "sort"}) {
        const double grid = mean((std::string(what) + " grid").c_str(), kRows);
        const double table = mean((std::string(what) + " table").c_str(), kRows);
        if (grid == 0 || table == 0)
            continue;
        std::printf("%s: grid %.2f ms, table %.2f ms (target: grid no slower): %s\n", what, grid, table,
                    verdict(grid <= table));
    }
    const double small = mean("scroll grid", 1000);
    const double large = mean("scroll grid", kRows);
    if (small > 0 && large > 0)
        std::printf("scroll and repaint: grid %.3f ms at 1000 rows, %.3f ms at %d rows, table %.3f / %.3f ms "
                    "(target: grid at %d rows within 1.25 x its time at 1000): %s\n",
                    small, large, kRows, mean("scroll table", 1000), mean("scroll table", kRows), kRows,
                    verdict(large <= 1.25 * small));
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
