#pragma once
// The grid's view: scroll positions, the top-left non-fixed cell, cell
// rectangles in client pixels, hit testing, scroll-bar decisions, line and
// page scrolling, the wheel and scrolling a cell into view.

#include "controls/GridModel.h"

namespace talvoro {

// Scroll actions.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

class GridGeometry : public GridModel {
public:
    using GridModel::GridModel;

    // The client area as the window has it now (without the shown bars) and
    // the thickness of the bars.
    void SetClientSize(GridSize size) { m_ClientSize = size; }
    GridSize GetClientSize() const { return m_ClientSize; }
    void SetScrollBarExtents(int vertWidth, int horzHeight) { m_nVBarWidth = vertWidth; m_nHBarHeight = horzHeight; }

    int GetScrollPos(bool vert) const { return vert ? m_nVScroll : m_nHScroll; }
    // The highest position a bar can take (range less page).
    int GetScrollLimit(bool vert) const;
    int GetScrollPage(bool vert) const { return vert ? m_nVPage : m_nHPage; }
    bool IsHScrollShown() const { return m_nBarState & 1; }
    bool IsVScrollShown() const { return m_nBarState & 2; }
    bool IsVScrollEnabled() const { return m_nVScrollMax > 0; }
    bool SetScrollPos(bool vert, int pos);

    CCellID GetTopleftNonFixedCell(bool bForceRecalculation = false);
    bool GetCellOrigin(int nRow, int nCol, Point& p);
    bool GetCellRect(int nRow, int nCol, Rect& rect);
    CCellID GetCellFromPt(Point point, bool bAllowFixedCellCheck = true);
    Point GetPointRelativeToCell(int nRow, int nCol, Point point);
    bool IsCellVisible(int nRow, int nCol);
    CCellRange GetVisibleNonFixedCellRange(Rect* pRect = nullptr);
    CCellRange GetVisibleFixedCellRange(Rect* pRect = nullptr);

    void ResetScrollBars() override;
    void OnHScroll(int code, int trackPos = 0);
    void OnVScroll(int code, int trackPos = 0);
    // Wheel delta (120 a notch); small deltas add up between calls.
    void OnMouseWheel(int delta);
    void SetWheelScrollLines(int lines) { m_nRowsPerWheelNotch = lines; }
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(CCellID cell) { EnsureVisible(cell.row, cell.col); }

protected:
    bool MayShow(int nRow, int nCol) override { return IsCellVisible(nRow, nCol); }
    // Scrolling ends an open edit and hides the title tip first.
    virtual void BeforeScroll() {}
    void Scroll(bool vert, int code, int trackPos);
    int NextVisible(bool vert, int index, int step) const;

    GridSize m_ClientSize;
    int m_nVBarWidth = 16;
    int m_nHBarHeight = 16;
    int m_nHScroll = 0;
    int m_nVScroll = 0;
    int m_nHScrollMax = 0;
    int m_nVScrollMax = 0;
    int m_nHPage = 0;
    int m_nVPage = 0;
    int m_nBarState = 0;
    CCellID m_idTopLeftCell;
    int m_nRowsPerWheelNotch = 3;   // -1: a notch scrolls a page
    int m_nWheelAccum = 0;
};

} // namespace talvoro
