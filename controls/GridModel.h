#pragma once
// The grid's cells, rows, columns, settings, focus cell, selection and sort
// state. No pixels of the screen here beyond the stored row heights and column
// widths (0 hides a row or column); GridGeometry adds the scrolling view.

#include "controls/CellID.h"
#include "controls/GridCell.h"
#include "controls/GridHost.h"
#include "controls/GridRow.h"
#include "controls/GridSizes.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace talvoro {

// Negative when the first cell sorts before the second, 0 equal, positive after.
using GridCompareFunc = std::function<int(const CGridCellBase*, const CGridCellBase*, std::intptr_t)>;

class GridModel {
public:
    GridModel(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    virtual ~GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    void SetHost(GridHost* host) { m_pHost = host; }
    GridHost* GetHost() const { return m_pHost; }
    void SetMeasurer(GridTextMeasurer* measurer);
    GridTextMeasurer* GetMeasurer() const { return m_pMeasurer; }

    // Counts.
    int GetRowCount() const { return m_arRowHeights.Count(); }
    int GetColumnCount() const { return m_arColWidths.Count(); }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool SetRowCount(int nRows);
    bool SetColumnCount(int nCols);
    bool SetFixedRowCount(int nFixedRows);
    bool SetFixedColumnCount(int nFixedCols);
    int InsertRow();
    bool DeleteRow(int nRow);
    bool DeleteNonFixedRows();
    bool SetCellType(int nRow);

    bool IsValid(int nRow, int nCol) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CCellRange& range) const;
    bool IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }

    // Cells and items.
    CGridCellBase* GetCell(int nRow, int nCol) const;
    virtual std::unique_ptr<CGridCellBase> CreateCell(int nRow, int nCol);
    virtual void DestroyCell(int nRow, int nCol);
    bool SetItemText(int nRow, int nCol, const std::string& text);
    std::string GetItemText(int nRow, int nCol) const;
    bool SetItemState(int nRow, int nCol, unsigned state);
    unsigned GetItemState(int nRow, int nCol) const;
    bool SetItemData(int nRow, int nCol, std::intptr_t data);
    std::intptr_t GetItemData(int nRow, int nCol) const;
    bool SetItemFormat(int nRow, int nCol, unsigned format);
    unsigned GetItemFormat(int nRow, int nCol) const;
    bool SetItemBkColour(int nRow, int nCol, COLORREF clr = CLR_DEFAULT);
    bool SetItemFgColour(int nRow, int nCol, COLORREF clr = CLR_DEFAULT);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    COLORREF GetItemFgColour(int nRow, int nCol) const;
    bool SetItemFont(int nRow, int nCol, const GridFont* font);
    void SetModified(bool bModified = true, int nRow = -1, int nCol = -1);
    bool GetModified() const { return m_bModified; }
    bool IsCellEditable(int nRow, int nCol) const;

    // Sizes.
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    bool SetRowHeight(int nRow, int height);
    bool SetColumnWidth(int nCol, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    long GetVirtualWidth() const;
    long GetVirtualHeight() const;

    // Automatic sizing.
    void AutoSize();
    // Rows added to a sized grid: sized to their texts, and the columns
    // widened to them (never narrowed), as AutoSize measures.
    void AutoSizeRows(int nFirstRow, int nLastRow);
    bool AutoSizeColumn(int nCol);
    bool AutoSizeRow(int nRow);
    void AutoSizeColumns();
    void SetAutoSizeStyle(int style) { m_nAutoSizeColumnStyle = style; }
    int GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }

    // Default cells and fonts.
    CGridDefaultCell* GetDefaultCell(bool bFixedRow, bool bFixedCol);
    const CGridDefaultCell* GetDefaultCell(bool bFixedRow, bool bFixedCol) const;
    void SetFont(const GridFont& font);
    const GridFont& GetFont() const { return m_cellDefault.GetFont(); }
    // System colours: the default cells that still had the old ones follow.
    void SetSystemColours(COLORREF windowText, COLORREF window, COLORREF btnFace, COLORREF btnShadow);

    // Focus and selection.
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    CCellID SetFocusCell(int nRow, int nCol);
    CCellID SetFocusCell(CCellID cell) { return SetFocusCell(cell.row, cell.col); }
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, bool bForceRepaint = false,
                          bool bSelectCells = true);
    void SetSelectedRange(const CCellRange& r, bool bForceRepaint = false, bool bSelectCells = true)
    {
        SetSelectedRange(r.minRow, r.minCol, r.maxRow, r.maxCol, bForceRepaint, bSelectCells);
    }
    CCellRange GetSelectedRange() const;
    int GetSelectedCount() const { return int(m_SelectedCellMap.size()); }
    bool IsCellSelected(int nRow, int nCol) const;
    void ResetSelectedRange();
    void SelectAllCells();
    void SelectRows(CCellID currentCell);
    void SelectColumns(CCellID currentCell);
    void SelectCells(CCellID currentCell);
    CCellRange GetCellRange() const;

    // Settings.
    void SetEditable(bool b = true) { m_bEditable = b; }
    bool IsEditable() const { return m_bEditable; }
    void SetListMode(bool b = true);
    bool GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(bool b = true) { m_bSingleRowSelection = b; }
    bool GetSingleRowSelection() const { return m_bSingleRowSelection; }
    void EnableSelection(bool b = true) { m_bEnableSelection = b; }
    bool IsSelectable() const { return m_bEnableSelection; }
    void SetHeaderSort(bool b = true) { m_bSortOnClick = b; }
    bool GetHeaderSort() const { return m_bSortOnClick; }
    void EnableDragAndDrop(bool b = true) { m_bAllowDragAndDrop = b; }
    void SetRedraw(bool bAllowDraw);
    bool IsDrawingAllowed() const { return m_bAllowDraw; }
    void SetGridLines(int mode) { m_nGridLines = mode; }
    int GetGridLines() const { return m_nGridLines; }
    void EnableTitleTips(bool b = true) { m_bTitleTips = b; }
    void SetTrackFocusCell(bool b) { m_bTrackFocusCell = b; }
    void SetFrameFocusCell(bool b) { m_bFrameFocus = b; }
    void SetWysiwygPrinting(bool b = true) { m_bWysiwygPrinting = b; }
    bool GetWysiwygPrinting() const { return m_bWysiwygPrinting; }
    void SetShadedPrintOut(bool b = true) { m_bShadedPrintOut = b; }
    bool GetShadedPrintOut() const { return m_bShadedPrintOut; }
    void SetHandleTabKey(bool b = true) { m_bHandleTabKey = b; }
    void SetTabLeavesGrid(bool b = true) { m_bTabLeavesGrid = b; }
    void SetFixedRowSelection(bool b) { m_bFixedRowSelection = b; }
    void SetFixedColumnSelection(bool b) { m_bFixedColumnSelection = b; }
    void SetRowResize(bool b) { m_bAllowRowResize = b; }
    void SetColumnResize(bool b) { m_bAllowColumnResize = b; }
    void SetGridBkColor(COLORREF clr) { m_crGridBkColour = clr; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    void SetPrintHeader(const std::string& text) { m_strPrintHeader = text; }
    const std::string& GetPrintHeader() const { return m_strPrintHeader; }
    void SetPrintFooterFormat(const std::string& fmt) { m_strPrintFooter = fmt; }
    const std::string& GetPrintFooterFormat() const { return m_strPrintFooter; }

    // Sorting.
    void SetCompareFunction(GridCompareFunc fn) { m_pfnCompare = std::move(fn); }
    bool SortItems(int nCol, bool bAscending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool GetSortAscending() const { return m_bAscending; }
    void SetSortColumn(int nCol);
    void SetSortAscending(bool b) { m_bAscending = b; }
    static int CompareCellText(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t);
    static int CompareCellNumbers(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t);

    // Settings read by the other layers.
    int m_nGridLines = 3;           // 0 none, 1 horizontal, 2 vertical, 3 both
    bool m_bEditable = true;
    bool m_bModified = false;
    bool m_bAllowDragAndDrop = false;
    bool m_bListMode = false;
    bool m_bSingleRowSelection = false;
    bool m_bSingleColSelection = false;
    bool m_bAllowDraw = true;
    bool m_bEnableSelection = true;
    bool m_bFixedColumnSelection = true;   // a click on a row heading selects the row
    bool m_bFixedRowSelection = true;      // a click on a column heading selects the column
    bool m_bSortOnClick = false;
    bool m_bHandleTabKey = true;
    bool m_bDoubleBuffer = true;
    bool m_bTitleTips = true;
    bool m_bWysiwygPrinting = false;
    bool m_bShadedPrintOut = true;
    bool m_bHiddenRowUnhide = true;
    bool m_bHiddenColUnhide = true;
    bool m_bAllowRowHide = true;
    bool m_bAllowColHide = true;
    bool m_bTrackFocusCell = true;
    bool m_bFrameFocus = true;
    int m_nAutoSizeColumnStyle = 3;       // bit 1: fixed rows, bit 2: the other rows
    bool m_bAllowRowResize = true;
    bool m_bAllowColumnResize = true;
    int m_nResizeCaptureRange = 3;
    bool m_bTabLeavesGrid = false;
    int m_nAutoScrollPeriod = 25;

    COLORREF m_crWindowText = ColorRgb(0, 0, 0);
    COLORREF m_crWindowColour = ColorRgb(255, 255, 255);
    COLORREF m_crBtnFace = ColorRgb(240, 240, 240);
    COLORREF m_crShadow = ColorRgb(160, 160, 160);
    COLORREF m_crGridBkColour = ColorRgb(160, 160, 160);
    COLORREF m_crGridLineColour = 0xC0C0C0;
    COLORREF m_crTTipBackClr = CLR_DEFAULT;
    COLORREF m_crTTipTextClr = CLR_DEFAULT;

protected:
    // Redraws the cell when it may show in the window.
    void RedrawCell(int nRow, int nCol);
    // Whether the cell may show in the window; a model without a view: all.
    virtual bool MayShow(int, int) { return true; }
    void Refresh() const;
    // While held, the host's repaints and scroll-bar syncs wait; the last
    // release makes each that was asked for once.
    void HoldHost() { m_nHostHeld++; }
    void ReleaseHost();
    void SyncScrollBars() const;
    virtual void ResetScrollBars() {}
    void RedrawFocusHeadings(CCellID cell, CCellID other);
    void ClearSelectionAndFocus();
    void MakeRowFixedState(int nRow, int nFirstCol, int nEndCol, bool fixed);
    // Sets or clears the selected flag, the selection kept in step.
    void Select(int nRow, int nCol, bool select);
    bool SortRows(int nCol, bool bAscending);

    GridRow NewRow(int nRow) const;
    unsigned NewCellState(int nRow, int nCol) const;
    // Sets and clears state flags; colours back to the default ones when asked.
    void ChangeState(int nRow, int nCol, unsigned set, unsigned clear, bool defaultColours);
    // The extent of one cell, measured without making its object.
    GridSize CellExtent(int nRow, int nCol) const;
    // The width of a column over the rows, growing those rows' heights to
    // their cells' (heights of 0 stay hidden).
    int AutoSizeColumnOver(int nCol, int firstRow, int lastRow, bool growRows);
    // The rows' heights and the shown columns' widths made again from their
    // texts; widenOnly: no column is narrowed.
    void SizeRowsAndColumns(int firstRow, int lastRow, bool widenOnly);

    GridHost* m_pHost = nullptr;
    GridTextMeasurer* m_pMeasurer = nullptr;
    mutable std::vector<GridRow> m_RowData;
    GridSizes m_arRowHeights;
    GridSizes m_arColWidths;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;

    CGridDefaultCell m_cellDefault;
    CGridDefaultCell m_cellFixedColDef;
    CGridDefaultCell m_cellFixedRowDef;
    CGridDefaultCell m_cellFixedRowColDef;

    CCellID m_idCurrentCell;
    std::set<CCellID> m_SelectedCellMap;
    std::set<CCellID> m_PrevSelectedCellMap;
    CCellID m_SelectionStartCell;

    int m_nSortColumn = -1;
    bool m_bAscending = true;
    GridCompareFunc m_pfnCompare;

    std::string m_strPrintHeader;
    std::string m_strPrintFooter;

private:
    int m_nHostHeld = 0;
    mutable bool m_bRefreshHeld = false;
    mutable bool m_bSyncHeld = false;
};

} // namespace talvoro
