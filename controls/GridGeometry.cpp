/*
 * Maps between cells and client pixels and moves the view over the non-fixed cells. Scroll
 * positions are pixel offsets, but the view starts at a whole cell: the top-left non-fixed cell is
 * worked out from the positions, kept in m_idTopLeftCell and used by the origin, hit-test and
 * visible-range methods. SetScrollPos and ResetScrollBars drop that kept cell. Bars, wheel and
 * EnsureVisible all end in Scroll, which sets the position and refreshes. ResetScrollBars has to
 * run after a change of cell sizes or client area, since it recomputes the ranges and pages that
 * positions are clamped to.
 */
#include "controls/GridGeometry.h"

#include <algorithm>

namespace talvoro {

// The range counts from 0 to max inclusive, hence the + 1: max 999 with page 300 gives 700.
// Without a bar both values are 0, the page counts as 1 and the limit is 0.
int GridGeometry::GetScrollLimit(bool vert) const
{
    const int max = vert ? m_nVScrollMax : m_nHScrollMax;
    const int page = vert ? m_nVPage : m_nHPage;
    return std::max(0, max - std::max(page, 1) + 1);
}

// Returns whether the clamped position differs from the old one. The kept top-left cell is dropped
// even when it does not, so the next query works it out again.
bool GridGeometry::SetScrollPos(bool vert, int pos)
{
    pos = std::clamp(pos, 0, GetScrollLimit(vert));
    int& current = vert ? m_nVScroll : m_nHScroll;
    m_idTopLeftCell = CCellID();
    if (pos == current)
        return false;
    current = pos;
    SyncScrollBars();
    return true;
}

// With rows of 20, one of them fixed, and position 30, the search starts from 20 + 30 = 50 and
// yields row 3, whose top is at 60: the view goes on to the next whole row. In a grid without
// non-fixed rows the result is not a valid cell, so it is recomputed on each call.
CCellID GridGeometry::GetTopleftNonFixedCell(bool bForceRecalculation)
{
    if (IsValid(m_idTopLeftCell) && !bForceRecalculation)
        return m_idTopLeftCell;
    // The first row (column) scrolled past no further than its top: the rows
    // passed add up to the position at least; never past the last row.
    auto first = [](const GridSizes& sizes, int fixed, int pos) {
        return sizes.FirstFrom(sizes.Offset(fixed) + pos, fixed, std::max(fixed, sizes.Count() - 1));
    };
    m_idTopLeftCell = CCellID(first(m_arRowHeights, m_nFixedRows, m_nVScroll),
                              first(m_arColWidths, m_nFixedCols, m_nHScroll));
    return m_idTopLeftCell;
}

// Fails for a cell outside the grid or scrolled off at the top or left, but not for one past the
// right or bottom edge. With rows of 20, one fixed and row 3 on top, row 5 starts at 20 + 100 - 60
// = 60.
bool GridGeometry::GetCellOrigin(int nRow, int nCol, Point& p)
{
    if (!IsValid(nRow, nCol))
        return false;
    const CCellID topLeft = GetTopleftNonFixedCell();
    if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col))
        return false;
    // A fixed cell from the grid's edge, another from the fixed ones' end on
    // past the scrolled-off ones.
    auto origin = [](const GridSizes& sizes, int fixed, int first, int i) {
        return int(i < fixed ? sizes.Offset(i) : sizes.Offset(fixed) + sizes.Offset(i) - sizes.Offset(first));
    };
    p = {origin(m_arColWidths, m_nFixedCols, topLeft.col, nCol),
         origin(m_arRowHeights, m_nFixedRows, topLeft.row, nRow)};
    return true;
}

// The right and bottom edges are the cell's last pixels: a column 50 wide at x 100 spans 100 to
// 149.
bool GridGeometry::GetCellRect(int nRow, int nCol, Rect& rect)
{
    Point p;
    if (!GetCellOrigin(nRow, nCol, p))
        return false;
    rect = {p.x, p.y, p.x + GetColumnWidth(nCol) - 1, p.y + GetRowHeight(nRow) - 1};
    return true;
}

// Both coordinates must hit, else the invalid cell comes back, as it does for points past the last
// cell. With columns of 50, one fixed and column 3 leftmost, x 120 becomes 120 - 50 + 150 = 220,
// which falls in column 4 (200 to 249).
CCellID GridGeometry::GetCellFromPt(Point point, bool bAllowFixedCellCheck)
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    // The first cell whose far edge lies past pos: among the fixed ones, or
    // from the top-left one on, placed at the fixed ones' end.
    auto find = [&](int pos, int fixedCount, int first, const GridSizes& sizes) {
        const std::int64_t fixedSize = sizes.Offset(fixedCount);
        if (pos < 0 || (!bAllowFixedCellCheck && pos < fixedSize))
            return -1;
        const int i = pos < fixedSize
                          ? sizes.FirstEndingPast(pos, 0, fixedCount)
                          : sizes.FirstEndingPast(pos - fixedSize + sizes.Offset(first), first, sizes.Count());
        return i >= sizes.Count() ? -1 : i;
    };
    const int col = find(point.x, m_nFixedCols, topLeft.col, m_arColWidths);
    const int row = find(point.y, m_nFixedRows, topLeft.row, m_arRowHeights);
    if (col < 0 || row < 0)
        return {};
    return {row, col};
}

Point GridGeometry::GetPointRelativeToCell(int nRow, int nCol, Point point)
{
    Point origin;
    if (!GetCellOrigin(nRow, nCol, origin))
        return {0, 0};
    return {point.x - origin.x, point.y - origin.y};
}

// A cell counts as visible once its first pixel is inside the client area, even if the rest is cut
// off. RedrawCell relies on this through MayShow to skip cells out of view.
bool GridGeometry::IsCellVisible(int nRow, int nCol)
{
    Point origin;
    if (!GetCellOrigin(nRow, nCol, origin))
        return false;
    return origin.x < m_ClientSize.cx && origin.y < m_ClientSize.cy;
}

CCellRange GridGeometry::GetVisibleNonFixedCellRange(Rect* pRect)
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    // The last cell that starts inside the client area: the first from the
    // top-left one that reaches its edge, or the last one; and the edge the
    // cells end at, within the client area.
    auto last = [](const GridSizes& sizes, int fixed, int first, int client, int& end) {
        const std::int64_t start = sizes.Offset(fixed) - sizes.Offset(first);
        // For a client height of 200, rows of 20, one fixed and row 3 on top, start is -40 and the
        // search goes for 239, which is row 11, drawn at 180 to 199.
        const int i = sizes.FirstEndingPast(client - 1 - start, first, sizes.Count());
        end = i < sizes.Count() ? client : int(start + sizes.Total());
        return i;
    };
    int bottom = 0;
    int right = 0;
    const int row = last(m_arRowHeights, m_nFixedRows, topLeft.row, m_ClientSize.cy, bottom);
    const int col = last(m_arColWidths, m_nFixedCols, topLeft.col, m_ClientSize.cx, right);
    if (pRect)
        *pRect = {0, 0, right, bottom};
    return {topLeft.row, topLeft.col, std::min(row, GetRowCount() - 1), std::min(col, GetColumnCount() - 1)};
}

CCellRange GridGeometry::GetVisibleFixedCellRange(Rect* pRect)
{
    const CCellRange nonFixed = GetVisibleNonFixedCellRange(pRect);
    int right = 0;
    int col = 0;
    for (; col < m_nFixedCols; col++) {
        right += m_arColWidths[col];
        if (right >= m_ClientSize.cx)
            break;
    }
    return {nonFixed.minRow, 0, nonFixed.maxRow, std::min(col, m_nFixedCols - 1)};
}

void GridGeometry::ResetScrollBars()
{
    m_idTopLeftCell = CCellID();
    // While drawing is off the old ranges stay; SetRedraw calls this again when drawing is turned
    // back on.
    if (!m_bAllowDraw || m_ClientSize.cx <= 0 || m_ClientSize.cy <= 0)
        return;
    // The decision starts from the full area, so the bars now shown are added back before the
    // fixed cells are taken off.
    Rect rect{0, 0, m_ClientSize.cx, m_ClientSize.cy};
    if (IsVScrollShown())
        rect.right += m_nVBarWidth;
    if (IsHScrollShown())
        rect.bottom += m_nHBarHeight;
    rect.left += GetFixedColumnWidth();
    rect.top += GetFixedRowHeight();
    if (rect.IsEmpty()) {
        m_nBarState = 0;
        m_nHScrollMax = m_nVScrollMax = m_nHPage = m_nVPage = 0;
        m_nHScroll = m_nVScroll = 0;
        SyncScrollBars();
        return;
    }
    const long virtWidth = GetVirtualWidth() - GetFixedColumnWidth();
    const long virtHeight = GetVirtualHeight() - GetFixedRowHeight();
    bool needV = rect.Height() < virtHeight;
    if (needV)
        rect.right -= m_nVBarWidth;
    const bool needH = rect.Width() < virtWidth;
    if (needH)
        rect.bottom -= m_nHBarHeight;
    // A horizontal bar takes height and can make a vertical one necessary. In 300 x 200 with bars
    // of 16, contents of 310 x 190 fit in height at first, then the horizontal bar leaves 184, so
    // both bars are shown.
    if (!needV && rect.Height() < virtHeight) {
        needV = true;
        rect.right -= m_nVBarWidth;
    }
    m_nVScrollMax = needV ? int(virtHeight - 1) : 0;
    m_nHScrollMax = needH ? int(virtWidth - 1) : 0;
    m_nBarState = (needH ? 1 : 0) | (needV ? 2 : 0);
    m_nHPage = m_nHScrollMax > 0 ? std::max(rect.Width(), 1) : 0;
    m_nVPage = m_nVScrollMax > 0 ? std::max(rect.Height(), 1) : 0;
    // Contents may have shrunk, so the old positions are brought within the new limits before the
    // bars are told.
    m_nHScroll = std::clamp(m_nHScroll, 0, GetScrollLimit(false));
    m_nVScroll = std::clamp(m_nVScroll, 0, GetScrollLimit(true));
    SyncScrollBars();
}

// Skips hidden rows or columns, whose size is 0, and gives -1 when the walk leaves the non-fixed
// ones.
int GridGeometry::NextVisible(bool vert, int index, int step) const
{
    const GridSizes& sizes = vert ? m_arRowHeights : m_arColWidths;
    const int first = vert ? m_nFixedRows : m_nFixedCols;
    for (; index >= first && index < sizes.Count(); index += step)
        if (sizes[index] > 0)
            return index;
    return -1;
}

void GridGeometry::Scroll(bool vert, int code, int trackPos)
{
    // Runs before anything is read, because an override may change the state the scroll depends
    // on.
    BeforeScroll();
    const int pos = GetScrollPos(vert);
    const int limit = GetScrollLimit(vert);
    const CCellID topLeft = GetTopleftNonFixedCell();
    const int first = vert ? topLeft.row : topLeft.col;
    const int fixedCount = vert ? m_nFixedRows : m_nFixedCols;
    const int pageSize = vert ? m_ClientSize.cy - GetFixedRowHeight() : m_ClientSize.cx - GetFixedColumnWidth();
    auto size = [&](int i) { return vert ? GetRowHeight(i) : GetColumnWidth(i); };
    bool changed = false;
    switch (code) {
    case SB_LINEDOWN:
        if (pos < limit) {
            const int next = NextVisible(vert, first, 1);
            if (next >= 0)
                changed = SetScrollPos(vert, pos + size(next));
        }
        break;
    case SB_LINEUP:
        if (pos > 0 && first > fixedCount) {
            const int prev = NextVisible(vert, first - 1, -1);
            // If all the cells before the top-left one are hidden, the position goes straight to
            // 0.
            changed = SetScrollPos(vert, std::max(0, pos - (prev >= 0 ? size(prev) : pos)));
        }
        break;
    case SB_PAGEDOWN:
        if (pos < limit)
            changed = SetScrollPos(vert, std::min(limit, pos + std::max(pageSize, 1)));
        break;
    case SB_PAGEUP:
        if (pos > 0)
            changed = SetScrollPos(vert, std::max(0, pos - std::max(pageSize, 1)));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPos(vert, trackPos);
        // Dragging within one cell moves the bar but not the view, which starts at whole cells, so
        // a refresh is needed only when the top-left cell changes.
        changed = GetTopleftNonFixedCell() != topLeft;
        break;
    case SB_TOP:
        changed = SetScrollPos(vert, 0);
        break;
    case SB_BOTTOM:
        changed = SetScrollPos(vert, limit);
        break;
    default:
        break;
    }
    if (changed)
        Refresh();
}

void GridGeometry::OnHScroll(int code, int trackPos)
{
    Scroll(false, code, trackPos);
}

void GridGeometry::OnVScroll(int code, int trackPos)
{
    Scroll(true, code, trackPos);
}

void GridGeometry::OnMouseWheel(int delta)
{
    const bool pages = m_nRowsPerWheelNotch == -1;
    const int step = pages ? delta : delta * m_nRowsPerWheelNotch;
    // A turn in the other direction drops the remainder, so the view answers at once.
    if ((step > 0 && m_nWheelAccum < 0) || (step < 0 && m_nWheelAccum > 0))
        m_nWheelAccum = 0;
    m_nWheelAccum += step;
    // At 3 lines a notch, a delta of 30 adds 90 and scrolls nothing; the next 30 makes 180,
    // scrolls one line and leaves 60. Division rounds toward zero, so the remainder keeps its
    // sign.
    const int n = m_nWheelAccum / 120;
    m_nWheelAccum -= n * 120;
    for (int i = 0; i < std::abs(n); i++) {
        if (pages)
            OnVScroll(n > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        else
            OnVScroll(n > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
}

void GridGeometry::EnsureVisible(int nRow, int nCol)
{
    if (!m_bAllowDraw || !IsValid(nRow, nCol))
        return;
    // One line at a time, as the scroll bars would go; the window follows once.
    HoldHost();
    // The range is read once, before any scrolling, and the loops count one line step for each
    // cell of non-zero size between it and the target. A fixed row or column is replaced by the
    // first non-fixed one.
    const CCellRange vis = GetVisibleNonFixedCellRange();
    const int row = std::max(nRow, m_nFixedRows);
    const int col = std::max(nCol, m_nFixedCols);
    for (int c = vis.maxCol + 1; c <= col && c < GetColumnCount(); c++)
        if (m_arColWidths[c] > 0)
            OnHScroll(SB_LINEDOWN);
    for (int c = col; c < vis.minCol; c++)
        if (m_arColWidths[c] > 0)
            OnHScroll(SB_LINEUP);
    for (int r = vis.maxRow + 1; r <= row && r < GetRowCount(); r++)
        if (m_arRowHeights[r] > 0)
            OnVScroll(SB_LINEDOWN);
    for (int r = row; r < vis.minRow; r++)
        if (m_arRowHeights[r] > 0)
            OnVScroll(SB_LINEUP);

    // Cells wider or taller than what the first pass reached; bounded.
    Rect rect;
    for (int i = 0; i < GetColumnCount() && GetCellRect(nRow, nCol, rect); i++) {
        // The visible range includes cells that are cut off, so the target may still stick out.
        // Scrolling stops when it fits or already starts at the fixed cells' edge, where another
        // step would push its beginning out of view.
        if (!(rect.right > m_ClientSize.cx && rect.left > GetFixedColumnWidth() && IsHScrollShown()))
            break;
        const int before = m_nHScroll;
        OnHScroll(SB_LINEDOWN);
        // At the scroll limit the position no longer moves, and further steps would be useless.
        if (before == m_nHScroll)
            break;
    }
    for (int i = 0; i < GetRowCount() && GetCellRect(nRow, nCol, rect); i++) {
        if (!(rect.bottom > m_ClientSize.cy && rect.top > GetFixedRowHeight() && IsVScrollShown()))
            break;
        const int before = m_nVScroll;
        OnVScroll(SB_LINEDOWN);
        if (before == m_nVScroll)
            break;
    }
    ReleaseHost();
}

} // namespace talvoro
