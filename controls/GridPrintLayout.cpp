/*
 * Divides a grid into printed pages and places the headings, cells and lines of one page. The
 * constructor sizes the logical page, takes off margins, header, footer and fixed cells to get the
 * room for the body, then fills that room through PageEnd to find where pages start. LayOutPage
 * looks up the starts for a page number and calls PageEnd again with the same extent, so both
 * agree on where a page stops. The grid is held by reference and read again for each page, so it
 * must outlive the layout and keep its sizes meanwhile.
 */
#include "controls/GridPrintLayout.h"

#include <algorithm>
#include <cstdint>

namespace talvoro {

namespace {

constexpr const char* kCharSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kCharSampleLength = 52;

// a * b / c rounded to the nearest whole number.
int MulDiv(int a, int b, int c)
{
    // A paper width of 0 ends here and gives a height of 0, which the constructor then raises to
    // 1.
    if (c == 0)
        return 0;
    // The 64-bit product can't overflow. Half of c is added before the division cuts off: 7 * 3 /
    // 2 gives (21 + 1) / 2 = 11.
    const std::int64_t p = std::int64_t(a) * b;
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

} // namespace

GridFont GridPrintLayout::PrinterFont()
{
    return GridFont{"Arial", 10, 400, false};
}

GridPrintLayout::GridPrintLayout(const GridModel& grid, GridTextMeasurer& measurer, const GridPrintDevice& device)
    : m_grid(grid)
{
    const GridSize sample = measurer.TextExtent(PrinterFont(), kCharSample);
    m_CharSize = {sample.cx / kCharSampleLength, sample.cy};
    const int margins = (LEFT_MARGIN + RIGHT_MARGIN) * m_CharSize.cx;
    m_PaperSize = device.paper;

    if (grid.GetWysiwygPrinting() && device.printerDpi.cx > 0 && device.printerDpi.cy > 0) {
        // Printer dots become screen pixels, then three quarters of them: 4800 dots at 600 dpi on
        // a 96 dpi screen are 768 pixels, so the page is 576 wide.
        m_LogicalPageSize.cx = m_PaperSize.cx * device.screenDpi.cx / device.printerDpi.cx * 3 / 4;
        m_LogicalPageSize.cy = m_PaperSize.cy * device.screenDpi.cy / device.printerDpi.cy * 3 / 4;
    } else {
        // Here the page takes its width from the grid and its height from the paper's proportions:
        // 1000 units on paper of 4800 x 6400 dots give a height of 1333.
        m_LogicalPageSize.cx = int(grid.GetVirtualWidth()) + margins;
        m_LogicalPageSize.cy = MulDiv(m_LogicalPageSize.cx, m_PaperSize.cy, m_PaperSize.cx);
    }
    // A page of no size would divide by zero when scaled to the paper.
    m_LogicalPageSize.cx = std::max(m_LogicalPageSize.cx, 1);
    m_LogicalPageSize.cy = std::max(m_LogicalPageSize.cy, 1);

    // What is left for non-fixed rows. The result can be zero or negative on a small page; PageEnd
    // still puts an item on it.
    m_nPageHeight = m_LogicalPageSize.cy - grid.GetFixedRowHeight() -
                    (HEADER_HEIGHT + FOOTER_HEIGHT + 2 * GAP) * m_CharSize.cy;
    m_nPageWidth = m_LogicalPageSize.cx - grid.GetFixedColumnWidth() - margins;

    // PageStarts reads m_nPageHeight and m_nPageWidth, so both must be set before this.
    m_RowStarts = PageStarts(true);
    m_nPagesDown = int(m_RowStarts.size());
    if (grid.GetWysiwygPrinting())
        m_ColStarts = PageStarts(false);
    else
        m_ColStarts = {Fixed(false)};
    m_nPageMultiplier = int(m_ColStarts.size());
}

int GridPrintLayout::Size(bool rows, int index) const
{
    return std::max(rows ? m_grid.GetRowHeight(index) : m_grid.GetColumnWidth(index), 0);
}

int GridPrintLayout::Count(bool rows) const
{
    return rows ? m_grid.GetRowCount() : m_grid.GetColumnCount();
}

int GridPrintLayout::Fixed(bool rows) const
{
    // Capped at the count, so that a first page start never lies past the end of the grid.
    return std::min(rows ? m_grid.GetFixedRowCount() : m_grid.GetFixedColumnCount(), Count(rows));
}

std::vector<int> GridPrintLayout::PageStarts(bool rows) const
{
    // The first start is there even without any items, so a grid has at least one page. PageEnd
    // moves on by at least one item while some are left, which ends the loop.
    std::vector<int> starts{Fixed(rows)};
    for (int end = PageEnd(rows, starts.back()); end < Count(rows); end = PageEnd(rows, starts.back()))
        starts.push_back(end);
    return starts;
}

int GridPrintLayout::PageEnd(bool rows, int first) const
{
    const int extent = rows ? m_nPageHeight : m_nPageWidth;
    int sum = 0;
    int i = first;
    // The item that overflows starts the next page; a page never stays empty.
    for (; i < Count(rows); i++) {
        const int size = Size(rows, i);
        // An exact fit stays on the page. With an extent of 100 and sizes 40, 40, 40 the third
        // would make 120, so the next page starts at index 2. Hidden items of size 0 don't count
        // as filling a page.
        if (sum > 0 && sum + size > extent)
            break;
        sum += size;
    }
    return i;
}

GridPrintPage GridPrintLayout::LayOutPage(int page) const
{
    GridPrintPage out;
    out.number = page;
    const int count = GetPageCount();
    out.pageText = FormatPageText(m_grid.GetPrintFooterFormat(), page, count);
    // Keeps the indexes into the start vectors in range; the number and the footer text above hold
    // the page as it was asked for.
    page = std::clamp(page, 1, count);
    // Pages run across first, then down. With 3 across, page 3 is row 0, column 2 and page 4 is
    // row (4 + 2) / 3 - 1 = 1, column 0.
    const int pageRow = (page + m_nPageMultiplier - 1) / m_nPageMultiplier - 1;
    const int pageCol = (page - 1) % m_nPageMultiplier;
    out.firstRow = m_RowStarts[pageRow];
    out.firstCol = m_ColStarts[pageCol];

    const int left = LEFT_MARGIN * m_CharSize.cx;
    const int width = m_LogicalPageSize.cx - (LEFT_MARGIN + RIGHT_MARGIN) * m_CharSize.cx;
    out.header = {left, 0, left + width, HEADER_HEIGHT * m_CharSize.cy};
    out.footer = {left, m_LogicalPageSize.cy - FOOTER_HEIGHT * m_CharSize.cy, left + width, m_LogicalPageSize.cy};

    std::vector<int> fixedCols, pageCols, fixedRows, pageRows;
    for (int c = 0; c < Fixed(false); c++)
        fixedCols.push_back(c);
    for (int c = out.firstCol; c < PageEnd(false, out.firstCol); c++)
        pageCols.push_back(c);
    for (int r = 0; r < Fixed(true); r++)
        fixedRows.push_back(r);
    for (int r = out.firstRow; r < PageEnd(true, out.firstRow); r++)
        pageRows.push_back(r);

    const int top = out.header.bottom + GAP * m_CharSize.cy;
    const int bodyLeft = left + m_grid.GetFixedColumnWidth();
    const int bodyTop = top + m_grid.GetFixedRowHeight();
    // The page height had both gaps taken off, so this bottom lies one gap above the footer.
    out.table = {left, top, bodyLeft + m_nPageWidth, bodyTop + m_nPageHeight};

    // The column headings also take the fixed columns, so the corner cells are in that block and
    // the row headings start below them.
    std::vector<int> headingCols = fixedCols;
    headingCols.insert(headingCols.end(), pageCols.begin(), pageCols.end());
    AddCells(out.rowHeadings, pageRows, fixedCols, left, bodyTop);
    AddCells(out.columnHeadings, fixedRows, headingCols, left, top);
    AddCells(out.cells, pageRows, pageCols, bodyLeft, bodyTop);
    return out;
}

void GridPrintLayout::AddCells(GridPrintBlock& block, const std::vector<int>& rows, const std::vector<int>& cols,
                               int x0, int y0) const
{
    const bool horz = m_grid.GetGridLines() & 1;
    const bool vert = m_grid.GetGridLines() & 2;
    int y = y0;
    for (int row : rows) {
        const int h = Size(true, row);
        int x = x0;
        for (int col : cols) {
            const int w = Size(false, col);
            // A hidden row or column gives no cell or line; its size of 0 leaves the position
            // unchanged.
            if (w > 0 && h > 0) {
                const Rect r{x, y, x + w - 1, y + h - 1};
                block.cells.push_back({row, col, r});
                // Lines start one pixel early to meet the neighbour's line: a cell 50 wide at x =
                // 100 covers 100 to 149 and its bottom line runs from 99. Neighbours share a line
                // because a cell draws its bottom and right, and only row 0 and column 0 add a top
                // or left.
                const int lineLeft = col == 0 ? r.left : r.left - 1;
                const int lineTop = y == y0 ? r.top : r.top - 1;
                if (horz) {
                    block.lines.push_back({{lineLeft, r.bottom}, {r.right, r.bottom}});
                    if (row == 0)
                        block.lines.push_back({{lineLeft, r.top}, {r.right, r.top}});
                }
                if (vert) {
                    block.lines.push_back({{r.right, lineTop}, {r.right, r.bottom}});
                    if (col == 0)
                        block.lines.push_back({{r.left, lineTop}, {r.left, r.bottom}});
                }
            }
            x += w;
        }
        y += h;
    }
}

std::string GridPrintLayout::FormatPageText(const std::string& format, int page, int count)
{
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); i++) {
        // A % at the very end, or before any other character, is copied as it stands, and so is a
        // third %d.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                i++;
                continue;
            }
            if (format[i + 1] == 'd' && used < 2) {
                out += std::to_string(used++ == 0 ? page : count);
                i++;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string GridPrintLayout::FormatPrintDate(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char buf[128];
    // strftime returns 0 when the text doesn't fit the buffer, which gives an empty string.
    const std::size_t n = std::strftime(buf, sizeof buf, "%c", &local);
    return std::string(buf, n);
}

} // namespace talvoro
