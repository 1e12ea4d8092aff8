// The PC memory window's grid against a QTableWidget with the same texts: a
// group file of 10,000 memories loaded into the grid, sorted by each kind of
// comparison (text, integer, decimal) and saved. A load is the file read,
// the rows filled, sized to their texts and sorted by the saved column; its
// time is also given at 1,000 and 100,000 memories.

#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "memories/PcMemories.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QTableWidget>

#include "bench/BenchMain.h"
#include "bench/MemoryGroup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace talvoro {
namespace {

// Runs the memory window's load, sort and save beside the same work on a QTableWidget, both fed
// from the same generated memories. Each benchmark does its setup first and hands the repeated
// part to Measure, which keeps the mean in g_mean under a name and the benchmark's argument.
// PrintSummary finds the figures by those names afterwards, so a window and a table benchmark are
// compared when their names differ just in that last word and their arguments match. Group files,
// saved files and ini files share one temporary folder, which PrintSummary deletes as its last
// step.
constexpr int kRows = 10000;
// The window's load at 1,000, 10,000 and 100,000 memories; target for the largest.
constexpr int kLoadScales[] = {1000, kRows, 100000};
constexpr double kLoadLargestTarget = 1.0;   // seconds
// The columns sorted: text, integer (frequency) and decimal (tone value).
constexpr int kSortColumns[] = {kMemDescription, kMemVfoA, kMemToneValue};

// Mean seconds by name and first argument. The argument is a number of rows for loads and saves,
// but a column for sorts.
std::map<std::pair<std::string, int>, double> g_mean;

// Answers OK at once, so a message from the window's logic cannot stop a benchmark to wait for a
// user.
struct NoPrompter : Prompter {
    int messageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
};

std::string Folder()
{
    // The folder is made on the first call; later calls return the same path.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-bench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    return folder;
}

std::vector<MemoryRecord> Memories(int rows)
{
    return GeneratedMemories(rows);
}

std::string GroupFile(int rows)
{
    const std::string path = Folder() + "/Group" + std::to_string(rows) + ".MEM";
    // The file is written once for a count and reused. Callers fetch the path before measuring, so
    // this write stays out of the load times.
    if (!std::filesystem::exists(path))
        SaveMemoryFile(path, Memories(rows));
    return path;
}

// Times each iteration and keeps the mean.
template <typename Work>
void Measure(benchmark::State& state, const std::string& name, Work work)
{
    // Google Benchmark may call a benchmark function several times while it settles the number of
    // iterations; the assignment keeps the mean of the last call.
    g_mean[{name, int(state.range(0))}] = MeanSeconds(state, [] {}, work);
}

// The window's grid and logic on a private ini file.
struct Window {
    Window()
    {
        // The path is set before SetupGrid, so the grid is set up with the ini already on the
        // private file.
        ini.SetPathName((Folder() + "/Talvoro.ini").c_str());
        memories.SetupGrid();
    }
    CMyGridCtrl grid;
    CIni ini;
    CLanguageTable language;
    NoPrompter prompter;
    // Declared last because it is built from the four members above: they exist before it and
    // outlive it.
    CPcMemories memories{grid, ini, language, prompter};
};

void FillTable(QTableWidget& table, const std::vector<MemoryRecord>& records)
{
    // With sorting on, QTableWidget may move a row as soon as an item is set, and the following
    // cells would land in the wrong row. The table owns the items and deletes the old ones when a
    // repeated load replaces them.
    table.setSortingEnabled(false);
    table.setRowCount(int(records.size()));
    table.setColumnCount(kMemoryColumns);
    for (int r = 0; r < int(records.size()); ++r)
        for (int c = 0; c < kMemoryColumns; ++c)
            table.setItem(r, c, new QTableWidgetItem(QString::fromLatin1(records[std::size_t(r)][std::size_t(c)])));
}

void BM_LoadWindow(benchmark::State& state)
{
    const std::string path = GroupFile(int(state.range(0)));
    Window w;
    w.memories.m_strFilePath = path;
    Measure(state, "load window", [&] { w.memories.LoadMemories(); });
}

void BM_LoadTable(benchmark::State& state)
{
    const std::string path = GroupFile(int(state.range(0)));
    QTableWidget table;
    Measure(state, "load table", [&] {
        std::vector<MemoryRecord> records;
        LoadMemoryFile(path, records);
        FillTable(table, records);
        // The window sizes its columns and rows to their texts, and sorts by its saved column.
        table.resizeColumnsToContents();
        table.resizeRowsToContents();
        table.sortItems(kMemDescription, Qt::AscendingOrder);
    });
}

void BM_SortWindow(benchmark::State& state)
{
    Window w;
    w.memories.SetRecords(Memories(kRows));
    const int column = int(state.range(0));
    // The argument is the column; the number of rows stays at kRows.
    Measure(state, "sort window", [&] { w.memories.SortGrid(column, 1); });
}

void BM_SortTable(benchmark::State& state)
{
    QTableWidget table;
    FillTable(table, Memories(kRows));
    const int column = int(state.range(0));
    // Items holding texts compare as text, so "10" comes before "9" even in the columns the window
    // sorts as numbers. Later iterations start from rows the first one has already ordered.
    Measure(state, "sort table", [&] { table.sortItems(column, Qt::AscendingOrder); });
}

void BM_SaveWindow(benchmark::State& state)
{
    Window w;
    // A name of its own, so saving leaves the group files that the load benchmarks read unchanged.
    w.memories.m_strFilePath = Folder() + "/Saved.MEM";
    w.memories.SetRecords(Memories(int(state.range(0))));
    Measure(state, "save window", [&] { w.memories.SaveMemories(); });
}

void BM_SaveTable(benchmark::State& state)
{
    QTableWidget table;
    FillTable(table, Memories(int(state.range(0))));
    const std::string path = Folder() + "/Table.MEM";
    CIni ini((Folder() + "/Table.ini").c_str());
    Measure(state, "save table", [&] {
        // The table holds items, not records, so gathering the texts is part of its save.
        // FillTable has set an item in each cell, which is why item() is used without a null
        // check.
        std::vector<MemoryRecord> records(std::size_t(table.rowCount()));
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < kMemoryColumns; ++c)
                records[std::size_t(r)][std::size_t(c)] = table.item(r, c)->text().toLatin1().toStdString();
        SaveMemoryFile(path, records);
        // The window writes its position keys with the file.
        for (const char* key : {kMemKeyRow, kMemKeyColumn, kMemKeySortColumn, kMemKeySortAscending})
            ini.WriteInt(kMemSection, key, 1);
    });
}

// The window is loaded at three sizes, the table just at kRows, the size at which the two are
// compared.
BENCHMARK(BM_LoadWindow)->Arg(kLoadScales[0])->Arg(kLoadScales[1])->Arg(kLoadScales[2])->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTable)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWindow)->Arg(kSortColumns[0])->Arg(kSortColumns[1])->Arg(kSortColumns[2])->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTable)->Arg(kSortColumns[0])->Arg(kSortColumns[1])->Arg(kSortColumns[2])->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The smaller size serves the check that the save grows in line with the rows.
BENCHMARK(BM_SaveWindow)->Arg(kRows / 10)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTable)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    auto mean = [](const std::string& name, int arg) {
        const auto it = g_mean.find({name, arg});
        // In milliseconds; 0 stands for a benchmark that did not run, for instance when a filter
        // left it out.
        return it == g_mean.end() ? 0.0 : it->second * 1000.0;
    };
    auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("\nPC memory window with %d memories against a QTableWidget with the same texts\n", kRows);
    const auto line = [&](const std::string& what, int arg, const std::string& label) {
        const double window = mean(what + " window", arg);
        const double table = mean(what + " table", arg);
        // A comparison needs both figures, so a pair with one side missing prints nothing.
        if (window > 0 && table > 0)
            std::printf("%s: window %.2f ms, table %.2f ms (target: window no slower): %s\n", label.c_str(), window,
                        table, verdict(window <= table));
    };
    line("load", kRows, "load");
    for (int rows : kLoadScales)
        std::printf("load of %d memories: window %.1f ms\n", rows, mean("load window", rows));
    const double largest = mean("load window", kLoadScales[2]);
    if (largest > 0)
        std::printf("load of %d memories: %.1f ms (target under %.0f ms): %s\n", kLoadScales[2], largest,
                    kLoadLargestTarget * 1000, verdict(largest < kLoadLargestTarget * 1000));
    for (int column : kSortColumns)
        line("sort", column, "sort by column " + std::to_string(column));
    line("save", kRows, "save");
    const double small = mean("save window", kRows / 10);
    const double large = mean("save window", kRows);
    // With 2 ms at 1,000 rows the limit at 10,000 is 30 ms: 26 ms passes, while a quadratic save
    // would take about 200 ms.
    if (small > 0 && large > 0)
        std::printf("save: %.2f ms at %d rows, %.2f ms at %d rows (target: linear, within 15 x for 10 x the rows): "
                    "%s\n",
                    small, kRows / 10, large, kRows, verdict(large <= 15 * small));
    // Comes last because Folder() would go on returning the deleted path and not make a new
    // folder.
    std::filesystem::remove_all(Folder());
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    // Set before QApplication is built, which is when Qt picks its platform. A platform already
    // named in the environment is kept, so the benchmark can also run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
