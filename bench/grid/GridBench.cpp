// The grid against a QTableWidget holding the same data: fill, sort by each
// kind of column (numbers, text, integers with separators, decimals), and
// scroll a page with a repaint of the viewport.

#include "controls/MyGridCompare.h"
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
#include <vector>

namespace talvoro {
namespace {

constexpr int kColumns = 20;
// The sorted columns: numbers, text, integers grouped by '.', decimals with ','.
constexpr int kSortColumn = 3;
constexpr int kTextColumn = 4;
constexpr int kIntegerColumn = 5;
constexpr int kDecimalColumn = 6;
// PrintSummary pairs these with its sortNames by index, so both arrays need the same order and
// length.
constexpr int kSortColumns[] = {kSortColumn, kTextColumn, kIntegerColumn, kDecimalColumn};

// The grid's comparison for a sorted column.
GridCompareFunc CompareFor(int column)
{
    // The text column has no comparison function of its own and gets null; the default case serves
    // kSortColumn.
    switch (column) {
    case kTextColumn:
        return nullptr;
    case kIntegerColumn:
        return &CompareCellInteger;
    case kDecimalColumn:
        return &CompareCellDecimal;
    default:
        return &GridModel::CompareCellNumbers;
    }
}

// "14.250.000" becomes "14250000", so the separators are gone before the number is read. A minus
// sign would be lost too, but the column holds positive values only.
std::string Digits(const std::string& text)
{
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

// "14.250.000" for 14250000.
std::string Grouped(unsigned value)
{
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: in 30000 that is
        // at i = 2, giving "30.000". The test i > 0 keeps a six-digit number from starting with a
        // dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

// Mean seconds per iteration, by benchmark and row count.
std::map<std::pair<std::string, int>, double> g_mean;

// The text of a cell; the sorted columns hold random values.
std::string CellText(int row, int col, std::mt19937& rng)
{
    // Only the sorted columns draw from rng, so the values depend on the order of the calls.
    // FillGrid and FillTable both go row by row and column by column from the same seed, which
    // gives them the same data; changing one loop alone would break that.
    switch (col) {
    case kSortColumn:
        return std::to_string(rng() % 1000000);
    case kTextColumn:
        return "Memory " + std::to_string(rng() % 100000);
    case kIntegerColumn:
        // The range is 30.000 to 499.999.999, so texts with one dot and with two are mixed.
        return Grouped(30000 + rng() % 469970000);
    case kDecimalColumn:
        // One decimal from 67,0 to 253,9.
        return std::to_string(67 + rng() % 187) + "," + std::to_string(rng() % 10);
    default:
        return "R" + std::to_string(row) + "C" + std::to_string(col);
    }
}

void FillGrid(CGridCtrl& grid, int rows)
{
    // Seeding inside the function makes each call write the same unsorted data again, which the
    // sort benchmark needs between its iterations.
    std::mt19937 rng(7);
    // One row more than the data, for the header in row 0; the data takes rows 1 to `rows`.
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
            // The table holds the values as numbers where the grid reads them from texts.
            auto* item = new QTableWidgetItem;
            // The table's headers are not among its rows, so its row r matches row r + 1 of the
            // grid and asks for that text.
            const std::string text = CellText(r + 1, c, rng);
            // An item holding a number is compared as a number by QTableWidget; as texts, "10"
            // would come before "9".
            if (c == kSortColumn)
                item->setData(Qt::DisplayRole, std::stoi(text));
            else if (c == kIntegerColumn)
                item->setData(Qt::DisplayRole, ReadLeadingNumber(Digits(text)));
            else if (c == kDecimalColumn)
                item->setData(Qt::DisplayRole, DecimalSortKey(text));
            else
                item->setText(QString::fromStdString(text));
            table.setItem(r, c, item);
        }
}

// Times each iteration with the steady clock and keeps the mean.
template <typename Setup, typename Work>
void Measure(benchmark::State& state, const char* name, Setup setup, Work work)
{
    // The library may call a benchmark several times while it looks for a fitting number of
    // iterations; each call overwrites the entry, so the last mean stays.
    g_mean[{name, int(state.range(0))}] = MeanSeconds(state, setup, work);
}

void BM_FillGrid(benchmark::State& state)
{
    std::unique_ptr<CGridCtrl> grid;
    // The setup step puts a new grid in place, so the fill begins with no rows or cells.
    Measure(state, "fill grid", [&] { grid = std::make_unique<CGridCtrl>(); },
            [&] { FillGrid(*grid, int(state.range(0))); });
}

void BM_FillTable(benchmark::State& state)
{
    std::unique_ptr<QTableWidget> table;
    Measure(state, "fill table", [&] { table = std::make_unique<QTableWidget>(); },
            [&] { FillTable(*table, int(state.range(0))); });
}

// Arguments: the rows and the sorted column.
void BM_SortGrid(benchmark::State& state)
{
    CGridCtrl grid;
    const int column = int(state.range(1));
    grid.SetCompareFunction(CompareFor(column));
    // The column is part of the name because the key holds only name and row count: without it the
    // four sorts would overwrite each other. The setup refills the grid, as sorting rows already
    // in order would be different work.
    g_mean[{"sort grid " + std::to_string(column), int(state.range(0))}] = MeanSeconds(
        state, [&] { FillGrid(grid, int(state.range(0))); }, [&] { grid.SortItems(column, true); });
}

void BM_SortTable(benchmark::State& state)
{
    QTableWidget table;
    const int column = int(state.range(1));
    // sortItems sorts once and leaves the table's automatic sorting off, as it is by default, so
    // items set by the next fill stay in the row they are given.
    g_mean[{"sort table " + std::to_string(column), int(state.range(0))}] = MeanSeconds(
        state, [&] { FillTable(table, int(state.range(0))); },
        [&] { table.sortItems(column, Qt::AscendingOrder); });
}

// A shown widget of 800 x 600; each iteration scrolls a page (back to the top
// at the end) and renders the viewport into an image.
void BM_ScrollGrid(benchmark::State& state)
{
    CGridCtrl grid;
    FillGrid(grid, int(state.range(0)));
    grid.resize(800, 600);
    grid.show();
    // The pending show and resize events are handled first, so that the viewport has its final
    // size when the image is made from it.
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Measure(state, "scroll grid", [] {}, [&] {
        // A page down that leaves the position unchanged means the end was reached; the jump to
        // the top then gives the next iterations pages to scroll again.
        const int before = grid.GetScrollPos(true);
        grid.OnVScroll(SB_PAGEDOWN);
        if (grid.GetScrollPos(true) == before)
            grid.OnVScroll(SB_TOP);
        // Rendering paints at once, where an update would only queue a repaint that might fall
        // outside the measured work.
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
        // The bar tells the end before moving, so at the bottom this iteration makes just the jump
        // to the top.
        bar->triggerAction(bar->value() == bar->maximum() ? QAbstractSlider::SliderToMinimum
                                                          : QAbstractSlider::SliderPageStepAdd);
        table.viewport()->render(&image);
    });
}

constexpr int kRows = 10000;

BENCHMARK(BM_FillGrid)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTable)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
// Each pair arrives in the benchmark as range(0), the rows, and range(1), the column, so one
// registration gives a run for each sorted column.
void SortArgs(benchmark::internal::Benchmark* b)
{
    for (int column : kSortColumns)
        b->Args({kRows, column});
}
BENCHMARK(BM_SortGrid)->Apply(SortArgs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTable)->Apply(SortArgs)->UseManualTime()->Unit(benchmark::kMillisecond);
// PrintSummary looks up exactly these two row counts; without either grid result it leaves out the
// scroll line.
BENCHMARK(BM_ScrollGrid)->Arg(1000)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollTable)->Arg(1000)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintSummary()
{
    // Turns the stored seconds into milliseconds. A benchmark that did not run, for instance
    // because of a filter, gives 0, which the code below takes as no result.
    auto mean = [](const char* name, int rows) {
        const auto it = g_mean.find({name, rows});
        return it == g_mean.end() ? 0.0 : it->second * 1000.0;
    };
    auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("\nGrid of %d rows x %d columns against a QTableWidget with the same data\n", kRows, kColumns);
    const char* sortNames[] = {"numbers", "text", "integers with separators", "decimals"};
    // The first text is the key used to find the means, the second the label printed.
    std::vector<std::pair<std::string, std::string>> rows = {{"fill", "fill"}};
    for (std::size_t i = 0; i < std::size(kSortColumns); ++i)
        rows.push_back({"sort " + std::to_string(kSortColumns[i]), std::string("sort by ") + sortNames[i]});
    for (const auto& [what, label] : rows) {
        // Both "fill" and "sort" have four letters, so the widget's name is put in after them:
        // "sort 3" becomes "sort grid 3", the name stored by BM_SortGrid. For "fill" the rest is
        // empty and the name is "fill grid".
        const double grid = mean((what.substr(0, 4) + " grid" + what.substr(4)).c_str(), kRows);
        const double table = mean((what.substr(0, 4) + " table" + what.substr(4)).c_str(), kRows);
        if (grid == 0 || table == 0)
            continue;
        std::printf("%s: grid %.2f ms, table %.2f ms (target: grid faster): %s\n", label.c_str(), grid, table,
                    verdict(grid < table));
    }
    // The grid is compared with itself at ten times the rows, to show whether scrolling depends on
    // the list's length: 2.0 ms at 1000 rows allows up to 2.5 ms at 10000. The table's times are
    // printed for information only.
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
    // A platform set by the user is kept. The choice must come before the QApplication, which
    // loads its platform plugin when constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a living QApplication, so it is created before the benchmarks run and outlasts
    // them.
    QApplication app(argc, argv);
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
