/*
 * Checks how a grid is divided into printed pages and where everything on a page is placed. Each
 * layout test fills a model with rows and columns of known size, builds a layout from it for one
 * fixed device, and asks for pages by number, starting at 1. The expected values follow from the
 * paper size, the character size of 7 x 13 and the sizes of the headings. Both page modes are
 * covered: fitting all columns across one page, and WYSIWYG, which spreads wide grids over
 * several. The last test covers the page text alone and needs no grid.
 */
#include "controls/GridPrintLayout.h"

#include "controls/GridTestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace talvoro {
namespace {

using test::FixedMeasurer;

// 300 dpi paper of 2400 x 3300 dots seen from a 96 dpi screen: a WYSIWYG page
// of 576 x 792 logical units. Characters are 7 x 13, so the margins take 56
// units across and the header, footer and gaps 78 down.
const GridPrintDevice kDevice{{2400, 3300}, {300, 300}, {96, 96}};

// Heading rows are always 20 high and heading columns 50 wide; the size arguments apply to the
// remaining rows and columns only. The expected numbers in the tests rely on this.
struct Grid {
    GridModel model;
    FixedMeasurer measurer;

    Grid(int rows, int cols, int fixedRows, int fixedCols, int rowHeight, int colWidth, bool wysiwyg)
        : model(rows, cols, fixedRows, fixedCols)
    {
        for (int r = 0; r < rows; r++)
            model.SetRowHeight(r, r < fixedRows ? 20 : rowHeight);
        for (int c = 0; c < cols; c++)
            model.SetColumnWidth(c, c < fixedCols ? 50 : colWidth);
        model.SetWysiwygPrinting(wysiwyg);
        model.SetPrintFooterFormat("Page %d of %d");
    }
    // A new layout is built from the model on each call, so tests change sizes, mode or grid lines
    // first and call this afterwards.
    GridPrintLayout Layout() { return GridPrintLayout(model, measurer, kDevice); }
};

TEST(GridPrintLayout, MeasuresThePrinterFontAndSizesTheWysiwygPage)
{
    Grid g(5, 4, 1, 1, 20, 100, true);
    const GridPrintLayout layout = g.Layout();
    EXPECT_EQ(layout.GetCharSize(), (GridSize{7, 13}));
    EXPECT_EQ(layout.GetLogicalPageSize(), (GridSize{576, 792}));
    // What remains for data is the page less the headings and margins: 694 high and 470 wide.
    // Later tests count rows and columns against these two numbers.
    EXPECT_EQ(layout.GetPageHeight(), 792 - 20 - 78);
    EXPECT_EQ(layout.GetPageWidth(), 576 - 50 - 56);
}

TEST(GridPrintLayout, DefaultModeFitsEveryColumnAcrossTheWidth)
{
    // 40 columns of 100 units: far wider than the paper, still one page across.
    Grid g(5, 41, 1, 1, 20, 100, false);
    const GridPrintLayout layout = g.Layout();
    EXPECT_EQ(layout.GetPageMultiplier(), 1);
    // The logical page grows to hold the heading column, all 40 data columns and the margins, 4106
    // units in total.
    EXPECT_EQ(layout.GetLogicalPageSize().cx, 50 + 40 * 100 + 56);
    // The height keeps the proportions of the paper. Adding 1200, half the divisor, rounds to the
    // nearest unit: 5645.75 becomes 5646, where plain integer division would give 5645.
    EXPECT_EQ(layout.GetLogicalPageSize().cy, (4106 * 3300 + 1200) / 2400);
    EXPECT_EQ(layout.GetPageWidth(), 4000);
    const GridPrintPage page = layout.LayOutPage(1);
    EXPECT_EQ(page.cells.cells.size(), 4u * 40u);
}

struct DownCase {
    int rowHeight;
    int rows;   // non-fixed
    int pagesDown;
};

TEST(GridPrintLayout, CountsPagesDownByTheRowsThatFit)
{
    // The page height is 694.
    const DownCase cases[] = {
        {347, 2, 1}, {347, 3, 2}, {348, 2, 2}, {100, 6, 1}, {100, 7, 2}, {100, 14, 3}, {0, 1, 1},
        {20, 0, 1},
        // A row taller than the page gets a page of its own, and no page stays empty.
        {800, 1, 1}, {800, 2, 2},
    };
    for (const DownCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowHeight << " x " << c.rows);
        Grid g(1 + c.rows, 3, 1, 1, c.rowHeight, 100, true);
        const GridPrintLayout layout = g.Layout();
        EXPECT_EQ(layout.GetPagesDown(), c.pagesDown);
        EXPECT_EQ(layout.GetPageCount(), c.pagesDown);
        // With no data rows or only hidden ones the single page has no body cells, so the check
        // for empty pages does not apply.
        if (c.rows == 0 || c.rowHeight == 0)
            continue;
        for (int p = 1; p <= layout.GetPageCount(); p++)
            EXPECT_FALSE(layout.LayOutPage(p).cells.cells.empty()) << "page " << p;
    }
}

TEST(GridPrintLayout, WysiwygSpreadsWideGridsAcrossPages)
{
    // 4 columns of 100 fit the page width of 470: 12 columns make 3 pages across;
    // 34 rows of 20 fit 694: 40 rows make 2 pages down.
    Grid g(41, 13, 1, 1, 20, 100, true);
    const GridPrintLayout layout = g.Layout();
    ASSERT_EQ(layout.GetPageMultiplier(), 3);
    ASSERT_EQ(layout.GetPagesDown(), 2);
    ASSERT_EQ(layout.GetPageCount(), 6);
    // Pages run across first and then down: pages 1 to 3 start at row 1 with columns 1, 5 and 9,
    // and page 4 goes back to column 1 at row 35.
    const std::pair<int, int> first[] = {{1, 1}, {1, 5}, {1, 9}, {35, 1}, {35, 5}, {35, 9}};
    for (int p = 1; p <= 6; p++) {
        const GridPrintPage page = layout.LayOutPage(p);
        EXPECT_EQ(std::make_pair(page.firstRow, page.firstCol), first[p - 1]) << "page " << p;
        EXPECT_EQ(page.pageText, "Page " + std::to_string(p) + " of 6");
    }
}

// Every page repeats the corner, the headings of its own columns and of its
// own rows, and every cell is printed exactly once.
TEST(GridPrintLayout, RepeatsHeadingsOnEveryPageAndPrintsEachCellOnce)
{
    for (bool wysiwyg : {false, true}) {
        SCOPED_TRACE(wysiwyg);
        Grid g(121, 15, 2, 2, 23, 90, true);
        // The same grid runs in both modes. Fitted to the width, a page holds 74 of the 119 data
        // rows, which makes 2 pages. In WYSIWYG mode 4 columns and 29 rows fit, which makes 4
        // pages across and 5 down.
        g.model.SetWysiwygPrinting(wysiwyg);
        const GridPrintLayout layout = g.Layout();
        EXPECT_GT(layout.GetPageCount(), 1);
        std::map<std::pair<int, int>, int> printed;
        for (int p = 1; p <= layout.GetPageCount(); p++) {
            SCOPED_TRACE(p);
            const GridPrintPage page = layout.LayOutPage(p);
            std::set<int> rows, cols;
            for (const GridPrintCell& c : page.cells.cells) {
                printed[{c.row, c.col}]++;
                rows.insert(c.row);
                cols.insert(c.col);
            }
            // Both heading blocks go into one set, so the test does not settle which block holds
            // the corner. Comparing for equality finds missing headings as well as those belonging
            // to rows or columns of another page.
            std::set<std::pair<int, int>> headings, expected;
            for (const GridPrintCell& c : page.columnHeadings.cells)
                headings.insert({c.row, c.col});
            for (const GridPrintCell& c : page.rowHeadings.cells)
                headings.insert({c.row, c.col});
            for (int r : {0, 1}) {
                for (int c : {0, 1})
                    expected.insert({r, c});
                for (int c : cols)
                    expected.insert({r, c});
            }
            for (int r : rows)
                for (int c : {0, 1})
                    expected.insert({r, c});
            EXPECT_EQ(headings, expected);
        }
        // The size proves that none of the 119 x 13 data cells is left out, and the loop after it
        // that none is printed twice.
        EXPECT_EQ(printed.size(), 119u * 13u);
        for (const auto& [cell, times] : printed)
            EXPECT_EQ(times, 1) << cell.first << "," << cell.second;
    }
}

TEST(GridPrintLayout, PlacesHeaderTableAndFooterOnThePage)
{
    Grid g(41, 13, 1, 1, 20, 100, true);
    // Page 5 is the middle one of the lower three and starts at row 35 and column 5. The page is
    // kept by value, so it outlives the temporary layout that made it.
    const GridPrintPage page = g.Layout().LayOutPage(5);
    EXPECT_EQ(page.header, (Rect{28, 0, 28 + 520, 26}));
    EXPECT_EQ(page.footer, (Rect{28, 792 - 26, 28 + 520, 792}));
    // The table starts at 28, half of the 56 units of side margins, and at 39, below a header of
    // 26 and a gap of 13. It spans the full 470 units of page width even though the four columns
    // use only 400.
    EXPECT_EQ(page.table, (Rect{28, 39, 28 + 50 + 470, 39 + 20 + 694}));
    ASSERT_FALSE(page.columnHeadings.cells.empty());
    // Cell rectangles include their last unit, so a column 50 wide runs from 28 to 77 and the next
    // begins at 78. Column 5 follows the heading column directly, as positions start over on each
    // page.
    EXPECT_EQ(page.columnHeadings.cells.front(), (GridPrintCell{0, 0, {28, 39, 77, 58}}));
    EXPECT_EQ(page.columnHeadings.cells[1], (GridPrintCell{0, 5, {78, 39, 177, 58}}));
    EXPECT_EQ(page.rowHeadings.cells.front(), (GridPrintCell{35, 0, {28, 59, 77, 78}}));
    EXPECT_EQ(page.cells.cells.front(), (GridPrintCell{35, 5, {78, 59, 177, 78}}));
    EXPECT_EQ(page.cells.cells.back().row, 40);
}

TEST(GridPrintLayout, DrawsGridLinesAsTheModeSays)
{
    struct Case {
        int mode;
        std::vector<GridPrintLine> corner;   // cell (0, 0): top-left of the table
        std::vector<GridPrintLine> inner;    // cell (2, 1): second row of the body
    };
    // Corner cell 28..77 x 39..58; cell (2, 1) 78..177 x 79..98.
    const Case cases[] = {
        {0, {}, {}},
        {1, {{{28, 58}, {77, 58}}, {{28, 39}, {77, 39}}}, {{{77, 98}, {177, 98}}}},
        {2, {{{77, 39}, {77, 58}}, {{28, 39}, {28, 58}}}, {{{177, 78}, {177, 98}}}},
        {3,
         {{{28, 58}, {77, 58}}, {{28, 39}, {77, 39}}, {{77, 39}, {77, 58}}, {{28, 39}, {28, 58}}},
         {{{77, 98}, {177, 98}}, {{177, 78}, {177, 98}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Grid g(4, 2, 1, 1, 20, 100, true);
        g.model.SetGridLines(c.mode);
        const GridPrintPage page = g.Layout().LayOutPage(1);
        const auto& corner = page.columnHeadings;
        ASSERT_EQ(corner.cells[0].row, 0);
        // The corner is the first cell of its block, so its lines come first and a prefix of the
        // expected length is compared.
        std::vector<GridPrintLine> cornerLines(corner.lines.begin(), corner.lines.begin() + c.corner.size());
        EXPECT_EQ(cornerLines, c.corner);
        const auto& body = page.cells;
        ASSERT_EQ(body.cells.size(), 3u);
        // The three body cells have equally many lines, stored cell after cell, so the second cell
        // owns the range from per to 2 * per. In mode 3 there are six lines, and entries 2 and 3
        // belong to cell (2, 1).
        const std::size_t per = body.lines.size() / 3;
        std::vector<GridPrintLine> inner(body.lines.begin() + per, body.lines.begin() + 2 * per);
        EXPECT_EQ(inner, c.inner);
    }
}

TEST(GridPrintLayout, LeavesHiddenRowsAndColumnsOut)
{
    Grid g(5, 4, 1, 1, 20, 100, false);
    // A size of 0 hides a column or row. It must vanish from the headings too, not just from the
    // body, where 3 of 4 rows and 2 of 3 columns remain.
    g.model.SetColumnWidth(2, 0);
    g.model.SetRowHeight(3, 0);
    const GridPrintPage page = g.Layout().LayOutPage(1);
    for (const GridPrintBlock* b : {&page.cells, &page.rowHeadings, &page.columnHeadings})
        for (const GridPrintCell& c : b->cells) {
            EXPECT_NE(c.col, 2);
            EXPECT_NE(c.row, 3);
        }
    EXPECT_EQ(page.cells.cells.size(), 3u * 2u);
}

TEST(GridPrintLayout, FormatsThePageText)
{
    // The first %d takes the page number and the second the page count; a third stays as it is. A
    // doubled percent sign gives a single one, and other sequences, or a lone sign at the end,
    // pass through unchanged. The values 2 and 7 differ, so swapped arguments would show.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"Page %d of %d", "Page 2 of 7"},
        {"%d/%d", "2/7"},
        {"%d%% of %d", "2% of 7"},
        {"%d %d %d", "2 7 %d"},
        {"%s %n %d", "%s %n 2"},
        {"Page", "Page"},
        {"", ""},
        {"end %", "end %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridPrintLayout::FormatPageText(c.format, 2, 7), c.text) << c.format;
}

} // namespace
} // namespace talvoro
