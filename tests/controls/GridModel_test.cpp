/*
 * Exercises the grid model through its public calls, checking row and column structure, focus and
 * selection, cell defaults, automatic sizing, sorting and system colours. Each test builds its own
 * grid, brings it into a known state and then reads back texts, sizes and state flags, so no test
 * depends on another. Most work on a plain GridModel, while the one about structure changes drives
 * a GridController attached to a recording host. Sizes can be predicted because FixedMeasurer
 * gives every character a width of 7 and a height of 13. The sorting tests carry row numbers in a
 * second column, which show where each row came from.
 */
#include "controls/GridController.h"
#include "controls/MyGridCompare.h"
#include "GridTestHost.h"

#include <gtest/gtest.h>

#include <random>

namespace talvoro {
namespace {

using test::FixedMeasurer;
using test::RecordingHost;
using test::SetUpGrid;

TEST(GridModel, FixedRowOnEmptyGridCreatesAHeadingRow)
{
    GridModel grid;
    grid.SetColumnCount(3);
    // The grid has three columns but no rows here, so asking for one fixed row has to create it.
    // The loop below compares with the full mask, because a cell with only one of the two bits set
    // would still be non-zero.
    EXPECT_TRUE(grid.SetFixedRowCount(1));
    ASSERT_EQ(grid.GetRowCount(), 1);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(grid.GetItemState(0, c) & 0x30u, 0x30u);
    // Un-fixing takes the flags away again.
    grid.SetFixedRowCount(0);
    EXPECT_EQ(grid.GetItemState(0, 1) & 0x30u, 0u);
}

TEST(GridModel, StructureChangesClearFocusAndSelection)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 3);
    // The changes run in this order on the same grid, each starting from the structure the
    // previous one left. InsertRow comes before DeleteRow, so the row count is back at its start
    // when the fixed counts change.
    const std::vector<std::function<void()>> changes = {
        [&] { grid.InsertRow(); },
        [&] { grid.DeleteRow(2); },
        [&] { grid.SetFixedColumnCount(1); },
        [&] { grid.SetFixedRowCount(2); },
    };
    for (const auto& change : changes) {
        // Focus and selection are set anew in every round because the change before has cleared
        // them. The assertion on the count keeps a round from passing merely because nothing was
        // selected.
        grid.SetFocusCell(2, 2);
        grid.SetSelectedRange(2, 1, 3, 2);
        ASSERT_GT(grid.GetSelectedCount(), 0);
        change();
        EXPECT_FALSE(grid.GetFocusCell().IsValid());
        EXPECT_EQ(grid.GetSelectedCount(), 0);
        // The flags live in the cells, apart from what GetFocusCell and GetSelectedCount report,
        // so each cell is read as well. A flag left behind on one cell would otherwise go
        // unnoticed.
        for (int r = 0; r < grid.GetRowCount(); r++)
            for (int c = 0; c < grid.GetColumnCount(); c++)
                EXPECT_EQ(grid.GetItemState(r, c) & (GVIS_SELECTED | GVIS_FOCUSED), 0u);
    }
}

TEST(GridModel, InsertRowAndDeleteRows)
{
    GridModel grid;
    // Inserting into an empty grid returns index 0 and also gives the grid its first column, as
    // the row needs a cell to hold.
    EXPECT_EQ(grid.InsertRow(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetItemText(0, 1, "Head");
    // Row 0 is the heading by now, so appended rows get the indexes 1 to 4.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(grid.InsertRow(), i + 1);
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 1), "Head");
    // Only row 0 is left, which makes index 1 the first one out of range. Deleting the heading
    // itself is allowed and has to lower the fixed row count too, or that count would exceed the
    // number of rows.
    EXPECT_FALSE(grid.DeleteRow(1));
    EXPECT_TRUE(grid.DeleteRow(0));
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
}

TEST(GridModel, OutOfRangeAccessIsRefused)
{
    GridModel grid(3, 3, 1, 1);
    // Valid indexes run from 0 to 2. The pairs step just outside on each side, one coordinate at a
    // time, and add one row number far beyond the end.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {70000, 2}}) {
        EXPECT_FALSE(grid.SetItemText(r, c, "x"));
        EXPECT_EQ(grid.GetItemText(r, c), "");
        EXPECT_EQ(grid.GetCell(r, c), nullptr);
        EXPECT_EQ(grid.GetItemState(r, c), 0u);
        EXPECT_FALSE(grid.SetItemState(r, c, GVIS_SELECTED));
        EXPECT_FALSE(grid.IsCellEditable(r, c));
    }
    // A missing row or column reports -1 and not 0, since 0 is a real size that marks a hidden
    // one.
    EXPECT_EQ(grid.GetRowHeight(3), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    EXPECT_FALSE(grid.SetRowHeight(5, 10));
    // Column 1 exists, so it is the negative width alone that gets refused.
    EXPECT_FALSE(grid.SetColumnWidth(1, -2));
    EXPECT_FALSE(grid.SetCellType(3));
    EXPECT_FALSE(grid.SetRowCount(-1));
    // The refused SetItemState calls above asked for GVIS_SELECTED, and none of them may have
    // entered the selection count.
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST(GridModel, SetRowCountShrinksFixedRowsAndFocus)
{
    GridModel grid(10, 3, 4, 0);
    grid.SetFocusCell(8, 1);
    ASSERT_EQ(grid.GetFocusCell(), CCellID(8, 1));
    // Shrinking from 10 rows to 2 leaves fewer rows than the 4 fixed ones, so the fixed count
    // drops to 2. The focus was on row 8, which is gone, and it becomes invalid instead of moving
    // to a remaining row.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
}

TEST(GridModel, SortColumnClearedOnlyWhenItsDataChanges)
{
    GridModel grid(4, 3, 1, 0);
    grid.SortItems(1, true);
    // The rows stay in order when a column other than the sorted one is edited, so the sort mark
    // on column 1 survives. Writing into column 1 itself may break the order and resets the mark
    // to -1.
    grid.SetItemText(2, 2, "other column");
    EXPECT_EQ(grid.GetSortColumn(), 1);
    grid.SetItemText(2, 1, "sorted column");
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_TRUE(grid.GetItemState(2, 1) & GVIS_MODIFIED);
    grid.SortItems(1, true);
    // Turning on list mode also drops the mark, although no text changes.
    grid.SetListMode(true);
    EXPECT_EQ(grid.GetSortColumn(), -1);
}

TEST(GridModel, SelectionIsExactAboveSixtyFiveThousandRows)
{
    GridModel grid(70000, 3, 1, 0);
    // Row 65537 is 65536 + 1, so an index cut to 16 bits would land on row 1. That is why cell (1,
    // 1) is checked to be unselected.
    grid.SetSelectedRange(65537, 1, 65537, 1);
    EXPECT_TRUE(grid.IsCellSelected(65537, 1));
    EXPECT_FALSE(grid.IsCellSelected(1, 1));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(65537, 1, 65537, 1));
}

TEST(GridModel, SelectedRangeIsRaisedOutOfTheHeadings)
{
    GridModel grid(5, 4, 1, 1);
    // With one fixed row and one fixed column the start (0, 0) is raised to (1, 1), which leaves
    // rows 1 and 2 of column 1, two cells.
    grid.SetSelectedRange(0, 0, 2, 1);
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 2, 1));
    // While selection is disabled a new range is ignored and the old one stays. The count remains
    // 2, where the new range would have given 4 x 3 = 12.
    grid.EnableSelection(false);
    grid.SetSelectedRange(1, 1, 4, 3);
    EXPECT_EQ(grid.GetSelectedCount(), 2);
}

TEST(GridModel, FocusCellIsRaisedAndFlagged)
{
    GridModel grid(5, 4, 1, 1);
    // SetFocusCell returns the cell that had the focus before, not the new one. The first call
    // therefore yields an invalid id, though the focus has moved to (1, 1), the first cell outside
    // the headings.
    EXPECT_EQ(grid.SetFocusCell(0, 0), CCellID());
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
    EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
    EXPECT_EQ(grid.SetFocusCell(3, 2), CCellID(1, 1));
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
    // A target beyond the grid removes the focus altogether; it is not pulled back to the last
    // cell.
    grid.SetFocusCell(9, 9);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
}

TEST(GridModel, DefaultCellsMeasureTheirFont)
{
    // Without a measurer the default cells fall back to fixed sizes.
    GridModel plain;
    EXPECT_EQ(plain.GetDefaultCell(false, false)->GetMargin(), 3u);
    EXPECT_EQ(plain.GetDefaultCell(false, false)->GetWidth(), 40);
    EXPECT_EQ(plain.GetDefaultCell(false, false)->GetHeight(), 16);

    FixedMeasurer measurer;
    GridModel grid;
    // Setting the measurer sizes the default cells again from the character size of 7 x 13: the
    // margin is 7, the width 14 x 7 = 98 and the height 13 x 3 / 2 = 19, as integer division drops
    // the half.
    grid.SetMeasurer(&measurer);
    const CGridDefaultCell* def = grid.GetDefaultCell(true, false);
    EXPECT_EQ(def->GetMargin(), 7u);
    EXPECT_EQ(def->GetWidth(), 14 * 7);
    EXPECT_EQ(def->GetHeight(), 13 * 3 / 2);
    EXPECT_EQ(def->GetFormat(), 0x8824u);
    EXPECT_TRUE(def->GetState() & GVIS_READONLY);

    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetFixedRowCount(1);
    // Empty text: the default size; text: extent plus margins, plus one (two for headings).
    EXPECT_EQ(grid.GetCell(1, 0)->GetTextExtent(""), GridSize(98, 19));
    grid.SetItemText(1, 0, "abc");
    // Three characters take 21 units and the margin of 7 counts on both sides, so a data cell
    // needs 36 x 28 and the heading below 37 x 29.
    EXPECT_EQ(grid.GetCell(1, 0)->GetCellExtent(), GridSize(21 + 14 + 1, 13 + 14 + 1));
    grid.SetItemText(0, 0, "abc");
    EXPECT_EQ(grid.GetCell(0, 0)->GetCellExtent(), GridSize(21 + 14 + 2, 13 + 14 + 2));
}

TEST(GridModel, CellFallsBackToItsDefaultCell)
{
    GridModel grid(2, 2, 1, 1);
    CGridCellBase* corner = grid.GetCell(0, 0);
    CGridCellBase* cell = grid.GetCell(1, 1);
    // The two arguments of GetDefaultCell stand for fixed row and fixed column, so four kinds of
    // cell each have their own default: (1, 1) is neither, (0, 0) is both and (1, 0) lies in a
    // fixed column only.
    EXPECT_EQ(cell->GetDefaultCell(), grid.GetDefaultCell(false, false));
    EXPECT_EQ(corner->GetDefaultCell(), grid.GetDefaultCell(true, true));
    EXPECT_EQ(grid.GetCell(1, 0)->GetDefaultCell(), grid.GetDefaultCell(false, true));
    // An unset colour comes back as the marker CLR_DEFAULT and is not replaced by the default
    // cell's colour. The margin behaves differently: a later change to the default shows in the
    // cell until the cell gets a margin of its own.
    EXPECT_EQ(cell->GetTextColor(), CLR_DEFAULT);
    grid.GetDefaultCell(false, false)->SetMargin(9);
    EXPECT_EQ(cell->GetMargin(), 9u);
    cell->SetMargin(2);
    EXPECT_EQ(cell->GetMargin(), 2u);

    GridFont font{"Mono", 20, 700, false};
    cell->SetFont(&font);
    cell->SetText("copied");
    grid.SetCellType(1);
    CGridCellBase* numeric = grid.GetCell(1, 0);
    EXPECT_NE(dynamic_cast<CGridCellNumeric*>(numeric), nullptr);
    CGridCell other;
    other.CopyFrom(*cell);
    EXPECT_EQ(other.GetText(), "copied");
    EXPECT_EQ(other.GetFont(), font);
    EXPECT_FALSE(other.IsDefaultFont());
}

TEST(GridModel, AutoSizeFollowsStyleAndKeepsHiddenColumns)
{
    FixedMeasurer measurer;
    GridModel grid(3, 3, 1, 0);
    grid.SetMeasurer(&measurer);
    grid.SetItemText(0, 0, "Heading text");   // 12 characters
    grid.SetItemText(2, 0, "abc");
    grid.SetItemText(1, 2, "long data text");   // 14 characters
    grid.SetColumnWidth(1, 0);
    // Under style 2 the heading text has no say, so column 0 takes its width from the empty cell
    // in row 1, as that is wider than the 36 units of "abc".
    grid.SetAutoSizeStyle(2);   // data rows only
    grid.AutoSize();
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(grid.GetColumnWidth(0), 98 + 1);   // empty cell of row 1 measures as the default width
    EXPECT_EQ(grid.GetColumnWidth(2), 14 * 7 + 14 + 1);
    // Style 3 counts headings as well. The 12 characters need 84 + 14 + 2 = 100 units, one more
    // than the 99 from before, so column 0 grows.
    grid.SetAutoSizeStyle(3);
    grid.AutoSize();
    EXPECT_EQ(grid.GetColumnWidth(0), 12 * 7 + 14 + 2);
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 13 + 14 + 2);
}

// Rows added to a sized grid in steps end sized as one sizing of every row
// sizes them, and their cells stay texts: no cell is made to measure them.
TEST(GridModel, RowsAddedInStepsAreSizedAsAllAtOnceWithoutMakingTheirCells)
{
    // Deriving from the model gives the test access to m_RowData, so it can look for cell objects
    // without calling GetCell.
    struct Grid : GridModel {
        using GridModel::GridModel;
        bool AnyCellMade() const
        {
            for (const GridRow& row : m_RowData)
                for (std::size_t c = 0; c < row.Columns(); c++)
                    if (row.Object(c))
                        return true;
            return false;
        }
    };
    FixedMeasurer measurer;
    Grid grid(1, 3, 1, 0);
    grid.SetMeasurer(&measurer);
    grid.SetItemText(0, 0, "Day");
    grid.SetColumnWidth(2, 0);   // hidden: stays so
    grid.AutoSize();
    // The column number is appended to each text, so even the empty one becomes "0", "1" or "2".
    // The second step brings a text longer than those of the first, which forces the columns to
    // widen after they were sized once.
    const std::vector<std::vector<std::string>> steps = {{"a", "four"}, {"", "much longer text", "x"}};
    for (const std::vector<std::string>& step : steps) {
        const int first = grid.GetRowCount();
        grid.SetRowCount(first + int(step.size()));
        for (std::size_t i = 0; i < step.size(); i++)
            for (int c = 0; c < 3; c++)
                grid.SetItemText(first + int(i), c, step[i] + std::to_string(c));
        // Only the rows just added are passed. The column widths must still come out as if the
        // earlier rows had been measured with them.
        grid.AutoSizeRows(first, grid.GetRowCount() - 1);
    }
    // This has to run before the full AutoSize below, so that it speaks for the stepwise sizing
    // alone.
    EXPECT_FALSE(grid.AnyCellMade());
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
    // The first three entries hold the column widths and the row heights follow, so row r is found
    // at index 3 + r.
    std::vector<int> sizes;
    for (int c = 0; c < 3; c++)
        sizes.push_back(grid.GetColumnWidth(c));
    for (int r = 0; r < grid.GetRowCount(); r++)
        sizes.push_back(grid.GetRowHeight(r));
    grid.AutoSize();
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(grid.GetColumnWidth(c), sizes[std::size_t(c)]) << "column " << c;
    for (int r = 0; r < grid.GetRowCount(); r++)
        EXPECT_EQ(grid.GetRowHeight(r), sizes[std::size_t(3 + r)]) << "row " << r;
}

// Sorting: the grid's texts are sorted by a key column; equal keys keep their order.
struct SortCase {
    const char* name;
    GridCompareFunc compare;
    bool ascending;
    std::vector<std::string> keys;
    std::vector<std::string> expected;   // the second column, which numbers the rows
};

TEST(GridModel, SortItemsWithEachComparison)
{
    // For the integer comparison a dot groups digits, so "1.250" is 1250 and sorts after 999,
    // while a text without a number comes before all numbers, even -5. The decimal comparison
    // reads the comma as the decimal point: "7,050" is about 7 and "7.050" is 7050, giving the
    // order x, "7,050", "88,5", "7.050". Texts that are no numbers are equal to each other and
    // keep their order, as "b", "a", "c" show.
    const std::vector<SortCase> cases = {
        {"text", nullptr, true, {"9", "10", "b", "A"}, {"1", "0", "3", "2"}},
        {"numbers", &GridModel::CompareCellNumbers, true, {"9", "10", " -3", "x"}, {"2", "3", "0", "1"}},
        {"numbers, descending", &GridModel::CompareCellNumbers, false, {"9", "10", "9", "1"}, {"1", "0", "2", "3"}},
        {"integer", &CompareCellInteger, true, {"1.250", "-5", "999", "ab"}, {"3", "1", "2", "0"}},
        {"decimal", &CompareCellDecimal, true, {"7.050", "7,050", "88,5", "x"}, {"3", "1", "2", "0"}},
        {"stable on equal keys", &CompareCellInteger, true, {"b", "a", "2", "c"}, {"0", "1", "3", "2"}},
        {"long digit strings", &CompareCellInteger, true,
         {"99999999999999999999999", "1", "100000000000000000000000", "5"}, {"1", "3", "0", "2"}},
        // Up to 19 digits compare as values, more as digit strings: both orders agree.
        {"leading zeros, 19 digits", &CompareCellInteger, false,
         {"0001", "9.999.999.999.999.999.999", "1", "x"}, {"1", "0", "2", "3"}},
        {"leading zeros, 20 digits", &CompareCellInteger, false,
         {"0001", "10.000.000.000.000.000.000", "1", "x"}, {"1", "0", "2", "3"}},
    };
    for (const SortCase& c : cases) {
        GridModel grid(5, 2, 1, 0);
        for (int i = 0; i < 4; i++) {
            grid.SetItemText(i + 1, 0, c.keys[size_t(i)]);
            grid.SetItemText(i + 1, 1, std::to_string(i));
            // The height 10 + i ties each row to its original index, so a sort that moved the
            // texts alone would be caught.
            grid.SetRowHeight(i + 1, 10 + i);
        }
        grid.SetCompareFunction(c.compare);
        EXPECT_TRUE(grid.SortItems(0, c.ascending)) << c.name;
        std::vector<std::string> order;
        for (int r = 1; r <= 4; r++) {
            order.push_back(grid.GetItemText(r, 1));
            // Heights travel with their rows.
            EXPECT_EQ(grid.GetRowHeight(r), 10 + std::stoi(order.back())) << c.name;
        }
        EXPECT_EQ(order, c.expected) << c.name;
        EXPECT_EQ(grid.GetSortColumn(), 0);
        EXPECT_EQ(grid.GetSortAscending(), c.ascending);
    }
}

// Each comparison read into keys orders rows as the comparison itself does,
// and equal keys keep their order both ways.
TEST(GridModel, SortingByKeysAgreesWithTheComparison)
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    // The characters mix digits, both separators, minus, letters and a space, and the texts have
    // at most four of them. That yields many malformed numbers and many equal keys, the cases
    // where a key and its comparison could differ.
    const char chars[] = "0123456789,.-ab ";
    const std::vector<std::pair<const char*, GridCompareFunc>> compares = {
        {"text", &GridModel::CompareCellText},
        {"numbers", &GridModel::CompareCellNumbers},
        {"integer", &CompareCellInteger},
        {"decimal", &CompareCellDecimal},
        {"own function", [](const CGridCellBase* a, const CGridCellBase* b, std::intptr_t) {
             return -GridModel::CompareCellText(a, b, 0);
         }},
    };
    constexpr int kRows = 400;
    for (const auto& [name, compare] : compares) {
        for (const bool ascending : {true, false}) {
            GridModel grid(kRows + 1, 2, 1, 0);
            for (int r = 1; r <= kRows; r++) {
                std::string text;
                for (unsigned n = rng() % 5; n > 0; --n)
                    text += chars[rng() % (sizeof chars - 1)];
                grid.SetItemText(r, 0, text);
                grid.SetItemText(r, 1, std::to_string(r));
            }
            grid.SetCompareFunction(compare);
            grid.SortItems(0, ascending);
            for (int r = 1; r < kRows; r++) {
                // Checking neighbours is enough, because an order that holds between each pair of
                // adjacent rows holds for the whole column. For a descending sort the sign is
                // turned round.
                const int order = compare(grid.GetCell(r, 0), grid.GetCell(r + 1, 0), 0);
                ASSERT_LE(ascending ? order : -order, 0) << name << " row " << r;
                // Equal rows must keep rising numbers in both directions, so a descending sort
                // cannot simply be an ascending one reversed.
                if (order == 0) {
                    ASSERT_LT(std::stoi(grid.GetItemText(r, 1)), std::stoi(grid.GetItemText(r + 1, 1)))
                        << name << " row " << r;
                }
            }
        }
    }
}

TEST(GridModel, SortingOneRowChangesNothing)
{
    // Below the heading there is a single data row, so SortItems has nothing to order and returns
    // false, as it does for column 5, which does not exist.
    GridModel grid(2, 2, 1, 0);
    grid.SetItemText(1, 0, "only");
    EXPECT_FALSE(grid.SortItems(0, true));
    EXPECT_FALSE(grid.SortItems(5, true));
    EXPECT_EQ(grid.GetItemText(1, 0), "only");
    // Comparisons treat a null cell on either side as equal and return 0.
    EXPECT_EQ(GridModel::CompareCellText(nullptr, grid.GetCell(1, 0), 0), 0);
    EXPECT_EQ(CompareCellDecimal(grid.GetCell(1, 0), nullptr), 0);
}

TEST(GridModel, SystemColoursReachOnlyUntouchedDefaults)
{
    GridModel grid;
    // This default gets its own colour before the system colours arrive, and so it must keep it
    // while the other defaults follow.
    grid.GetDefaultCell(false, true)->SetBackColor(ColorRgb(1, 2, 3));
    grid.SetSystemColours(ColorRgb(10, 10, 10), ColorRgb(250, 250, 250), ColorRgb(200, 200, 200),
                          ColorRgb(100, 100, 100));
    EXPECT_EQ(grid.GetDefaultCell(false, false)->GetBackColor(), ColorRgb(250, 250, 250));
    EXPECT_EQ(grid.GetDefaultCell(true, false)->GetBackColor(), ColorRgb(200, 200, 200));
    EXPECT_EQ(grid.GetDefaultCell(false, true)->GetBackColor(), ColorRgb(1, 2, 3));
    EXPECT_EQ(grid.GetDefaultCell(true, true)->GetTextColor(), ColorRgb(10, 10, 10));
    EXPECT_EQ(grid.GetGridBkColor(), ColorRgb(100, 100, 100));
}

} // namespace
} // namespace talvoro
