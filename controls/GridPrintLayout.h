#pragma once
// Where a printed grid goes on paper: the page size in the grid's own screen
// pixels (logical units), the pages down and across, and for one page the
// header, the repeated column and row headings, the cells, the grid lines and
// the footer. The window scales logical units to the paper and draws.

#include "controls/GridModel.h"

#include <ctime>
#include <string>
#include <vector>

namespace talvoro {

// The printer as the layout needs it.
struct GridPrintDevice {
    GridSize paper;        // printable area in printer dots
    GridSize printerDpi;
    GridSize screenDpi;
};

struct GridPrintCell {
    int row = 0;
    int col = 0;
    Rect rect;         // last pixel as right and bottom
    bool operator==(const GridPrintCell&) const = default;
};

struct GridPrintLine {
    Point from;
    Point to;
    bool operator==(const GridPrintLine&) const = default;
};

// Cells printed together, with their grid lines.
struct GridPrintBlock {
    std::vector<GridPrintCell> cells;
    std::vector<GridPrintLine> lines;
};

// One page, in logical units with the left margin included.
struct GridPrintPage {
    int number = 0;
    int firstRow = 0;      // the page's first non-fixed row and column
    int firstCol = 0;
    Rect header;       // right and bottom exclusive
    Rect footer;
    Rect table;        // headings and cells; drawing stays inside
    std::string pageText;  // the footer format with page and count
    GridPrintBlock rowHeadings;
    GridPrintBlock columnHeadings;
    GridPrintBlock cells;
};

class GridPrintLayout {
public:
    // Margins in lines of the printer font's height or its average character widths.
    static constexpr int HEADER_HEIGHT = 2;
    static constexpr int FOOTER_HEIGHT = 2;
    static constexpr int GAP = 1;
    static constexpr int LEFT_MARGIN = 4;
    static constexpr int RIGHT_MARGIN = 4;

    // The printer font: Arial, 10 logical units high, normal weight.
    static GridFont PrinterFont();

    // Measures, sizes the page and counts the pages of the grid as it is now.
    GridPrintLayout(const GridModel& grid, GridTextMeasurer& measurer, const GridPrintDevice& device);

    int GetPageCount() const { return m_nPagesDown * m_nPageMultiplier; }
    int GetPagesDown() const { return m_nPagesDown; }
    int GetPageMultiplier() const { return m_nPageMultiplier; }
    GridSize GetCharSize() const { return m_CharSize; }
    GridSize GetLogicalPageSize() const { return m_LogicalPageSize; }
    GridSize GetPaperSize() const { return m_PaperSize; }
    int GetPageHeight() const { return m_nPageHeight; }
    int GetPageWidth() const { return m_nPageWidth; }

    // Page 1 to GetPageCount().
    GridPrintPage LayOutPage(int page) const;

    // The footer format with its first two %d replaced by page and count and
    // %% by %; no other conversion is read.
    static std::string FormatPageText(const std::string& format, int page, int count);
    // The local date and time as "%c" gives it.
    static std::string FormatPrintDate(std::time_t when);

private:
    // Index of the first item of each page when the sizes from first onwards
    // are filled into pages of the given extent.
    std::vector<int> PageStarts(bool rows) const;
    int Size(bool rows, int index) const;
    int Count(bool rows) const;
    int Fixed(bool rows) const;
    // The items of the page that starts at first, up to the extent.
    int PageEnd(bool rows, int first) const;
    void AddCells(GridPrintBlock& block, const std::vector<int>& rows, const std::vector<int>& cols, int x0,
                  int y0) const;

    const GridModel& m_grid;
    GridSize m_CharSize;
    GridSize m_PaperSize;
    GridSize m_LogicalPageSize;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    int m_nPagesDown = 1;
    int m_nPageMultiplier = 1;
    std::vector<int> m_RowStarts;
    std::vector<int> m_ColStarts;
};

} // namespace talvoro
