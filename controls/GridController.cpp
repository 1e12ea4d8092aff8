/*
 * Turns mouse, keyboard and timer events into focus moves, selection, resizing, editing and
 * clipboard work on the grid. m_MouseMode ties the mouse handlers together: a press picks the
 * mode, moves act on it, and the release finishes the gesture and returns to MOUSE_NOTHING. Keys
 * borrow the same selection modes for the length of one call. The owner is told through
 * SendMessageToParent and can refuse an edit with a negative answer. Text from the editor, from
 * paste and from cut ends up in StoreEditedText, which writes, checks and if need be rolls back.
 * The host may be null, in which case host services are skipped.
 */
#include "controls/GridController.h"
#include "platform/Text.h"

#include <algorithm>
#include <sstream>

namespace talvoro {

int GridController::SendMessageToParent(int code, int nRow, int nCol)
{
    // Without a host the answer is 0, which the edit checks (< 0 refuses) read as consent.
    return m_pHost ? m_pHost->SendNotify(code, nRow, nCol) : 0;
}

void GridController::BeforeScroll()
{
    // Editor and tip were both placed from a cell rectangle, which scrolling makes stale, so they
    // go before the cells move.
    EndEditing();
    if (m_pHost)
        m_pHost->HideTitleTip();
}

void GridController::EndEditing()
{
    if (m_pHost)
        m_pHost->CloseEditor();
}

void GridController::StopAutoScroll()
{
    // The timer is touched only if auto-scroll was on, so repeated calls, as from release and then
    // capture loss, do nothing more.
    if (m_bAutoScroll && m_pHost)
        m_pHost->SetAutoScrollTimer(false);
    m_bAutoScroll = false;
}

bool GridController::InTextRect(int nRow, int nCol, Point point)
{
    Rect rect;
    const CGridCellBase* cell = GetCell(nRow, nCol);
    // The order matters: GetCellRect fills the rectangle and GetTextRect then narrows it in place.
    if (!cell || !GetCellRect(nRow, nCol, rect) || !cell->GetTextRect(rect))
        return false;
    // All four edges count as inside: with left 10 and right 50, both x = 10 and x = 50 hit.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

bool GridController::MouseOverColumnResizeArea(Point point)
{
    // Column dividers can be grabbed in the fixed rows only; if their height is 0, no column can
    // be resized with the mouse.
    if (point.y >= GetFixedRowHeight() || !m_bAllowColumnResize)
        return false;
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        // Past the last column: its right end is a divider too.
        Rect vis;
        GetVisibleNonFixedCellRange(&vis);
        // With the last column ending at 200 and a capture range of 3, x from 200 to 202 hits and
        // 203 does not.
        return GetColumnCount() > 0 && point.x >= vis.right && point.x - vis.right < m_nResizeCaptureRange;
    }
    Point start;
    if (!GetCellOrigin(cell.row, cell.col, start))
        return false;
    const int endX = start.x + GetColumnWidth(cell.col);
    // For a column from 100, 50 wide, and a range of 3, x = 100 to 102 hits the left divider and
    // 148 or 149 the right one. Column 0 has no left divider because no column precedes it.
    return (point.x - start.x < m_nResizeCaptureRange && cell.col != 0) || endX - point.x < m_nResizeCaptureRange;
}

bool GridController::MouseOverRowResizeArea(Point point)
{
    // The column test turned round: dividers lie in the fixed columns, and row 0 has no upper one.
    if (point.x >= GetFixedColumnWidth() || !m_bAllowRowResize)
        return false;
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        Rect vis;
        GetVisibleNonFixedCellRange(&vis);
        return GetRowCount() > 0 && point.y >= vis.bottom && point.y - vis.bottom < m_nResizeCaptureRange;
    }
    Point start;
    if (!GetCellOrigin(cell.row, cell.col, start))
        return false;
    const int endY = start.y + GetRowHeight(cell.row);
    return (point.y - start.y < m_nResizeCaptureRange && cell.row != 0) || endY - point.y < m_nResizeCaptureRange;
}

void GridController::TestDividers(Point point)
{
    // Overwrites the mode, so call it only while no gesture is running. Where both dividers are in
    // reach, the column wins.
    if (MouseOverColumnResizeArea(point))
        m_MouseMode = MOUSE_OVER_COL_DIVIDE;
    else if (MouseOverRowResizeArea(point))
        m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
    else
        m_MouseMode = MOUSE_NOTHING;
}

void GridController::OnSelecting(const CCellID& cell)
{
    switch (m_MouseMode) {
    // Selecting everything ignores the cell; modes not listed, such as sizing, select nothing.
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell); break;
    case MOUSE_SELECT_ROW: SelectRows(cell); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell); break;
    default: break;
    }
}

void GridController::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bSortOnClick) {
        // Descending only if this column is already sorted ascending: with column 2 in ascending
        // order, a click on 2 gives descending and a click on 3 ascending.
        const bool ascending = !(cell.col == m_nSortColumn && m_bAscending);
        SortItems(cell.col, ascending);
        Refresh();
    }
    if (m_bFixedRowSelection) {
        // A header cell over the fixed columns is the corner and selects the whole grid instead of
        // one column.
        m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
        OnSelecting(cell);
    }
}

void GridController::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !m_bFixedColumnSelection)
        return;
    m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    OnSelecting(cell);
}

void GridController::OnLButtonDown(Point point, unsigned flags)
{
    m_LeftClickDownPoint = point;
    m_LastMousePoint = point;
    m_bLMouseButtonDown = true;
    m_LeftClickDownCell = GetCellFromPt(point);
    // The divider after the last column or row lies outside the cells, so a press there must go on
    // without a valid cell.
    if (!IsValid(m_LeftClickDownCell) && m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE)
        return;
    const bool shift = flags & MK_SHIFT;
    const bool ctrl = flags & MK_CONTROL;
    // Without Shift the selection starts anew at the pressed cell. With Shift the earlier anchor
    // stays, or the focus cell stands in if there is none.
    if (!shift)
        m_SelectionStartCell = m_LeftClickDownCell;
    else if (!IsValid(m_SelectionStartCell))
        m_SelectionStartCell = m_idCurrentCell;

    EndEditing();
    const CCellID down = m_LeftClickDownCell;
    if (CGridCellBase* cell = GetCell(down.row, down.col))
        cell->OnClickDown(GetPointRelativeToCell(down.row, down.col, point));

    // A press on the text of the cell that already has the focus only prepares the edit. The
    // editor opens on release, so that a move in between can still cancel it.
    if (!ctrl && IsValid(down) && down == m_idCurrentCell && InTextRect(down.row, down.col, point) &&
        IsCellEditable(down.row, down.col)) {
        m_MouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    if (IsValid(down) && IsCellSelected(down.row, down.col)) {
        SetFocusCell(down);
        // Ctrl on a selected cell takes it out of the selection, in list mode with its whole row,
        // and no new selection is begun.
        if (ctrl) {
            if (m_bListMode)
                SetSelectedRange(down.row, m_nFixedCols, down.row, GetColumnCount() - 1, false, false);
            else
                SetItemState(down.row, down.col, GetItemState(down.row, down.col) & ~GVIS_SELECTED),
                    RedrawCell(down.row, down.col);
            return;
        }
        // Keeps the selection during the press; it is dropped in OnLButtonUp, so pressing on a
        // selected block does not break it up at once.
        if (m_bAllowDragAndDrop)
            m_MouseMode = MOUSE_PREPARE_DRAG;
    } else if (m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        // A press on a fixed cell passes -1, -1, so a header does not become the focus cell.
        if (IsCellFixed(down.row, down.col))
            SetFocusCell(-1, -1);
        else
            SetFocusCell(down);
    }

    // A press may come without a move before it, so the dividers are tested here if no mode is set
    // yet.
    if (m_MouseMode == MOUSE_NOTHING)
        TestDividers(point);

    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_COL;
        const CCellID cell = GetCellFromPt(point);
        Point start;
        if (!IsValid(cell)) {
            m_nSizingIndex = GetColumnCount() - 1;
        } else if (GetCellOrigin(cell.row, cell.col, start) && point.x - start.x < m_nResizeCaptureRange) {
            // Near a column's left edge the divider belongs to the column before it. With columns
            // 1 and 2 hidden, a press at the start of column 3 sizes column 0; with
            // m_bHiddenColUnhide it sizes column 2, which can bring that column back.
            int col = cell.col - 1;
            if (!m_bHiddenColUnhide)
                while (col > 0 && GetColumnWidth(col) == 0)
                    col--;
            m_nSizingIndex = col;
        } else {
            m_nSizingIndex = cell.col;
        }
        // A value of 0 or more means a sizing line is showing; OnCaptureLost relies on this to
        // know whether to repaint.
        m_nResizeLine = point.x;
        Refresh();
        return;
    }
    if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_ROW;
        const CCellID cell = GetCellFromPt(point);
        Point start;
        if (!IsValid(cell)) {
            m_nSizingIndex = GetRowCount() - 1;
        } else if (GetCellOrigin(cell.row, cell.col, start) && point.y - start.y < m_nResizeCaptureRange) {
            int row = cell.row - 1;
            // As for columns: hidden rows are passed over unless the setting lets a drag unhide
            // them.
            if (!m_bHiddenRowUnhide)
                while (row > 0 && GetRowHeight(row) == 0)
                    row--;
            m_nSizingIndex = row;
        } else {
            m_nSizingIndex = cell.row;
        }
        m_nResizeLine = point.y;
        Refresh();
        return;
    }
    // A prepared drag keeps the selection as it is, and without a valid cell there is nothing to
    // select.
    if (m_MouseMode == MOUSE_PREPARE_DRAG || !IsValid(down))
        return;

    SendMessageToParent(GVN_SELCHANGING, down.row, down.col);
    if (!m_bLMouseButtonDown)
        return;   // the owner's answer took the mouse (a dialog)
    m_PrevSelectedCellMap.clear();
    // With Ctrl the selection so far is saved before OnSelecting changes it; otherwise the saved
    // map stays empty.
    if (ctrl)
        m_PrevSelectedCellMap = m_SelectedCellMap;
    CCellID clicked = down;
    // Rows are tested before columns, so a press in the corner is handled as a click on a fixed
    // row and can sort.
    if (down.row < m_nFixedRows) {
        OnFixedRowClick(clicked);
    } else if (down.col < m_nFixedCols) {
        OnFixedColumnClick(clicked);
    } else {
        m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        OnSelecting(down);
        // Only a selection begun in the scrolling cells scrolls by itself; StopAutoScroll ends it
        // on release or when the capture is lost.
        m_bAutoScroll = true;
        if (m_pHost)
            m_pHost->SetAutoScrollTimer(true);
    }
}

void GridController::OnMouseMove(Point point, unsigned, bool leftDown)
{
    if (point.x < 0 || point.y < 0 || point.x >= m_ClientSize.cx || point.y >= m_ClientSize.cy) {
        // Moves outside the client area count only while sizing. For selections OnAutoScrollTimer
        // sends in points that lie inside it.
        if (!(leftDown && (m_MouseMode == MOUSE_SIZING_COL || m_MouseMode == MOUSE_SIZING_ROW)))
            return;
    }
    if (!leftDown || m_MouseMode == MOUSE_NOTHING) {
        // TestDividers sets the mode, so it is limited to the idle and hover modes and cannot
        // overwrite another one.
        if (m_MouseMode == MOUSE_NOTHING || m_MouseMode == MOUSE_OVER_COL_DIVIDE ||
            m_MouseMode == MOUSE_OVER_ROW_DIVIDE)
            TestDividers(point);
        if (m_MouseMode == MOUSE_NOTHING) {
            const CCellID id = GetCellFromPt(point);
            if (CGridCellBase* cell = GetCell(id.row, id.col)) {
                cell->OnMouseOver();
                Rect cellRect;
                Rect textRect;
                // An empty tip text or a cell being edited gets no tip, which would otherwise
                // cover the editor.
                if (m_bTitleTips && m_pHost && !cell->GetTipText().empty() && !cell->IsEditing() &&
                    GetCellRect(id.row, id.col, cellRect)) {
                    // Starts as a copy because GetTipTextRect narrows it in place, while the host
                    // also needs the whole cell.
                    textRect = cellRect;
                    if (cell->GetTipTextRect(textRect))
                        m_pHost->ShowTitleTip(id.row, id.col, textRect, cellRect);
                }
            }
        }
        m_LastMousePoint = point;
        return;
    }
    // A gesture begun outside the cells does nothing. Sizing is exempt, since the last divider is
    // pressed without a valid cell.
    if (!IsValid(m_LeftClickDownCell) && m_MouseMode != MOUSE_SIZING_COL && m_MouseMode != MOUSE_SIZING_ROW) {
        m_LastMousePoint = point;
        return;
    }
    switch (m_MouseMode) {
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
        const CCellID cell = GetCellFromPt(point);
        // Work is done only when the pointer reaches a cell other than the focus cell, not at each
        // pixel.
        if (IsValid(cell) && cell != m_idCurrentCell) {
            OnSelecting(cell);
            // A cell selection does not carry the focus into the fixed cells; row and column
            // selections may.
            if (!IsCellFixed(cell.row, cell.col) || m_MouseMode != MOUSE_SELECT_CELLS)
                SetFocusCell(cell);
        }
        break;
    }
    case MOUSE_SIZING_COL:
        m_nResizeLine = point.x;
        Refresh();
        break;
    case MOUSE_SIZING_ROW:
        m_nResizeLine = point.y;
        Refresh();
        break;
    case MOUSE_PREPARE_EDIT:
    case MOUSE_PREPARE_DRAG:
        // A move with the button down turns a prepared edit into a prepared drag, so the release
        // will not open the editor.
        m_MouseMode = MOUSE_PREPARE_DRAG;
        break;
    default:
        break;
    }
    m_LastMousePoint = point;
}

void GridController::OnLButtonUp(Point point, unsigned)
{
    m_bLMouseButtonDown = false;
    StopAutoScroll();
    const CCellID down = m_LeftClickDownCell;
    const CCellID focus = m_idCurrentCell;
    switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT:
        // The mode is cleared first because OnEditCell calls out to the owner and the cell.
        m_MouseMode = MOUSE_NOTHING;
        OnEditCell(focus.row, focus.col, GetPointRelativeToCell(focus.row, focus.col, point), VK_LBUTTON);
        break;
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW: {
        const bool col = m_MouseMode == MOUSE_SIZING_COL;
        m_nResizeLine = -1;
        Point start;
        // A release at the press point leaves the size alone, and so does one at exactly 0, 0.
        const bool moved = !(point == m_LeftClickDownPoint) && !(point == Point{0, 0});
        // The start of the column or row is looked up along the first fixed line, then along the
        // first non-fixed one if that fails.
        if (moved && (col ? GetCellOrigin(0, m_nSizingIndex, start) || GetCellOrigin(m_nFixedRows, m_nSizingIndex, start)
                          : GetCellOrigin(m_nSizingIndex, 0, start) || GetCellOrigin(m_nSizingIndex, m_nFixedCols, start))) {
            // With the column starting at 100, a release at 160 gives width 60. A release at 90
            // gives -10, raised to 0 where hiding is allowed and to 1 otherwise.
            const int minimum = (col ? m_bAllowColHide : m_bAllowRowHide) ? 0 : 1;
            if (col)
                SetColumnWidth(m_nSizingIndex, std::max(minimum, point.x - start.x));
            else
                SetRowHeight(m_nSizingIndex, std::max(minimum, point.y - start.y));
            ResetScrollBars();
        }
        Refresh();
        break;
    }
    case MOUSE_PREPARE_DRAG:
        // No drag came of it, so this counts as a plain click: the selection kept since the press
        // is now dropped, between the two selection messages.
        if (CGridCellBase* cell = GetCell(focus.row, focus.col))
            cell->OnClick(GetPointRelativeToCell(focus.row, focus.col, point));
        SendMessageToParent(NM_CLICK, down.row, down.col);
        SendMessageToParent(GVN_SELCHANGING, down.row, down.col);
        ResetSelectedRange();
        SendMessageToParent(GVN_SELCHANGED, -1, -1);
        break;
    default:
        if (IsValid(down)) {
            SendMessageToParent(GVN_SELCHANGED, m_idCurrentCell.row, m_idCurrentCell.col);
            // Read after the message, during which the owner may have moved the focus.
            const CCellID now = m_idCurrentCell;
            if (CGridCellBase* cell = GetCell(now.row, now.col))
                cell->OnClick(GetPointRelativeToCell(now.row, now.col, point));
            SendMessageToParent(NM_CLICK, down.row, down.col);
        }
        break;
    }
    m_MouseMode = MOUSE_NOTHING;
    if (IsValid(down) && m_pHost)
        m_pHost->PostCommand();
}

void GridController::OnLButtonDblClk(Point point, unsigned)
{
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        const CCellID cell = GetCellFromPt(point);
        int col = IsValid(cell) ? cell.col : GetColumnCount() - 1;
        Point start;
        // Close to its start, the divider belongs to the column before, as in OnLButtonDown.
        if (IsValid(cell) && GetCellOrigin(cell.row, cell.col, start) && point.x - start.x < m_nResizeCaptureRange)
            col--;
        // Hidden columns are passed over whatever m_bHiddenColUnhide says: with 2 and 3 hidden, a
        // divider at 3 sizes column 1.
        while (col >= 0 && GetColumnWidth(col) == 0)
            col--;
        AutoSizeColumn(col);
        Refresh();
        return;
    }
    if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        const CCellID cell = GetCellFromPt(point);
        int row = IsValid(cell) ? cell.row : GetRowCount() - 1;
        Point start;
        if (IsValid(cell) && GetCellOrigin(cell.row, cell.col, start) && point.y - start.y < m_nResizeCaptureRange)
            row--;
        // Hidden rows are passed over in the same way, so a double click does not unhide one.
        while (row >= 0 && GetRowHeight(row) == 0)
            row--;
        AutoSizeRow(row);
        Refresh();
        return;
    }
    if (m_MouseMode != MOUSE_NOTHING)
        return;
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell))
        return;
    if (!IsCellFixed(cell.row, cell.col) && IsValid(m_LeftClickDownCell) && InTextRect(cell.row, cell.col, point))
        OnEditCell(cell.row, cell.col, GetPointRelativeToCell(cell.row, cell.col, point), VK_LBUTTON);
    // Fetched only now, since OnEditCell asks the owner, who may have changed the grid.
    if (CGridCellBase* c = GetCell(cell.row, cell.col))
        c->OnDblClick(GetPointRelativeToCell(cell.row, cell.col, point));
    SendMessageToParent(NM_DBLCLK, cell.row, cell.col);
}

void GridController::OnRButtonUp(Point point)
{
    EndEditing();
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        SendMessageToParent(NM_RCLICK, -1, -1);
        return;
    }
    // The focus is held to non-fixed cells while the hook and the message name the cell really
    // clicked: with one fixed row and column, a click at 0, 4 focuses 1, 4.
    SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
    if (CGridCellBase* c = GetCell(cell.row, cell.col))
        c->OnRClick(GetPointRelativeToCell(cell.row, cell.col, point));
    SendMessageToParent(NM_RCLICK, cell.row, cell.col);
}

void GridController::OnAutoScrollTimer(Point cursor)
{
    if (!m_bLMouseButtonDown)
        return;
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    // Keeps the points passed on inside the client area, or OnMouseMove would drop them. The inner
    // max is needed because std::clamp requires its upper bound not to be below the lower, even at
    // size 0.
    const int x = std::clamp(cursor.x, 0, std::max(m_ClientSize.cx - 1, 0));
    const int y = std::clamp(cursor.y, 0, std::max(m_ClientSize.cy - 1, 0));
    if (cursor.y >= m_ClientSize.cy) {
        // The arrow key moves the focus and scrolls; the made-up move then extends the selection
        // to the cell at the edge. OnKeyDown does not select by itself here, because the mouse
        // mode is still set. One direction is served per tick, vertical first.
        OnKeyDown(VK_DOWN, 0);
        OnMouseMove({x, m_ClientSize.cy - 1}, 0, true);
    } else if (cursor.y < fixedHeight) {
        OnKeyDown(VK_UP, 0);
        OnMouseMove({x, fixedHeight + 1}, 0, true);
    } else if (cursor.x >= m_ClientSize.cx) {
        OnKeyDown(VK_RIGHT, 0);
        OnMouseMove({m_ClientSize.cx - 1, y}, 0, true);
    } else if (cursor.x < fixedWidth) {
        OnKeyDown(VK_LEFT, 0);
        OnMouseMove({fixedWidth + 1, y}, 0, true);
    }
}

void GridController::OnCaptureLost()
{
    // Another window took the mouse: the gesture ends here, without its release.
    StopAutoScroll();
    m_bLMouseButtonDown = false;
    m_MouseMode = MOUSE_NOTHING;
    // Without this repaint the sizing line would stay on the screen after an interrupted resize.
    if (m_nResizeLine >= 0) {
        m_nResizeLine = -1;
        Refresh();
    }
}

bool GridController::OnKeyDown(unsigned vk, unsigned flags)
{
    if (!IsValid(m_idCurrentCell))
        return false;
    const bool shift = flags & MK_SHIFT;
    const bool ctrl = flags & MK_CONTROL;
    // These commands do not return, so Ctrl with Home or End still reaches the navigation below.
    if (ctrl) {
        switch (vk) {
        case 'C': case VK_INSERT: OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        case 'A': OnEditSelectAll(); break;
        case VK_ADD: AutoSizeColumns(); Refresh(); break;
        default: break;
        }
    }
    if (shift && vk == VK_INSERT) {
        OnEditPaste();
        return true;
    }
    // Checked again because the commands above can change the grid and its focus cell.
    if (!IsValid(m_idCurrentCell))
        return true;
    if (vk == VK_DELETE)
        CutSelectedText();
    else if (vk == VK_F2)
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, {-1, -1}, VK_LBUTTON);

    const CCellID focus = m_idCurrentCell;
    CCellID next = focus;
    bool handled = true;
    bool tabWrapDown = false;
    bool tabWrapUp = false;
    unsigned key = vk;
    if (vk == VK_TAB) {
        if (!shift && m_bTabLeavesGrid) {
            if (m_pHost)
                m_pHost->FocusNextControl();
            return true;
        }
        // Tab moves like Right and Shift+Tab like Left; the flag kept in tab adds the wrap to
        // another row.
        key = shift ? VK_LEFT : VK_RIGHT;
    }
    const bool tab = vk == VK_TAB;
    switch (key) {
    case VK_LEFT: {
        // A negative result means no visible column is left on that side.
        const int col = NextVisible(false, focus.col - 1, -1);
        if (col >= 0) {
            next.col = col;
        } else if (tab && focus.row > m_nFixedRows) {
            // Shift+Tab in the first visible column of row 5 goes to the last visible column of
            // the visible row above; plain Left stays put.
            const int row = NextVisible(true, focus.row - 1, -1);
            const int last = NextVisible(false, GetColumnCount() - 1, -1);
            if (row >= 0 && last >= 0) {
                next = {row, last};
                tabWrapUp = true;
            }
        }
        break;
    }
    case VK_RIGHT: {
        const int col = NextVisible(false, focus.col + 1, 1);
        if (col >= 0) {
            next.col = col;
        } else if (tab && focus.row < GetRowCount() - 1) {
            // Tab at the end of row 2 goes on at the first visible non-fixed column of the next
            // visible row.
            const int row = NextVisible(true, focus.row + 1, 1);
            const int first = NextVisible(false, m_nFixedCols, 1);
            if (row >= 0 && first >= 0) {
                next = {row, first};
                tabWrapDown = true;
            }
        }
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const int row = NextVisible(true, focus.row + (key == VK_UP ? -1 : 1), key == VK_UP ? -1 : 1);
        if (row >= 0)
            next.row = row;
        break;
    }
    case VK_NEXT:
    case VK_PRIOR: {
        const bool down = key == VK_NEXT;
        // Has to be read before scrolling, as the focus moves by as many rows as the top row
        // really did. With the top going from 10 to 25, a focus on 12 lands on 27.
        const int before = GetTopleftNonFixedCell().row;
        OnVScroll(down ? SB_PAGEDOWN : SB_PAGEUP);
        const int moved = GetTopleftNonFixedCell(true).row - before;
        // The view could not scroll any further, so the focus jumps to the last row, or to the
        // first non-fixed one.
        if (moved == 0)
            next.row = down ? GetRowCount() - 1 : m_nFixedRows;
        else
            next.row = std::clamp(focus.row + moved, m_nFixedRows, GetRowCount() - 1);
        break;
    }
    case VK_HOME: {
        // Scrolls first, so that the top-left cell asked for next is the leftmost column.
        OnHScroll(SB_TOP);
        const int col = NextVisible(false, GetTopleftNonFixedCell(true).col, 1);
        if (col >= 0)
            next.col = col;
        if (ctrl) {
            OnVScroll(SB_TOP);
            const int row = NextVisible(true, GetTopleftNonFixedCell(true).row, 1);
            if (row >= 0)
                next.row = row;
        }
        break;
    }
    case VK_END: {
        OnHScroll(SB_BOTTOM);
        const CCellRange vis = GetVisibleNonFixedCellRange();
        // The outer min keeps the column inside the grid: with two columns, one of them fixed, max
        // gives 2 and min brings it back to 1.
        next.col = std::min(std::max(vis.maxCol, m_nFixedCols + 1), GetColumnCount() - 1);
        if (ctrl) {
            OnVScroll(SB_BOTTOM);
            // Asked for again, because the vertical scroll has changed the visible rows.
            const CCellRange visRows = GetVisibleNonFixedCellRange();
            next.row = std::min(std::max(visRows.maxRow, m_nFixedRows + 1), GetRowCount() - 1);
        }
        break;
    }
    default:
        // Keys that do not navigate count as handled only if they are Delete, F2 or pressed with
        // Ctrl.
        handled = vk == VK_DELETE || vk == VK_F2 || ctrl;
        break;
    }

    if (next != focus && IsValid(next)) {
        // During a mouse gesture, as when auto-scroll sends keys, only the focus moves and the
        // gesture's own mode goes on selecting.
        if (m_MouseMode == MOUSE_NOTHING) {
            m_PrevSelectedCellMap.clear();
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            // Shift keeps the anchor and so extends the selection; Shift+Tab is excepted, because
            // there Shift only means backwards.
            if (!shift || tab)
                m_SelectionStartCell = next;
            SendMessageToParent(GVN_SELCHANGING, next.row, next.col);
            OnSelecting(next);
            SendMessageToParent(GVN_SELCHANGED, next.row, next.col);
            m_MouseMode = MOUSE_NOTHING;
        }
        SetFocusCell(next);
        if (!IsCellVisible(next.row, next.col)) {
            // A wrap changes both row and column, so it scrolls one row and to the far side. Other
            // steps scroll one line their own way, and EnsureVisible sees to what remains.
            if (tabWrapUp) {
                OnVScroll(SB_LINEUP);
                OnHScroll(SB_BOTTOM);
            } else if (tabWrapDown) {
                OnVScroll(SB_LINEDOWN);
                OnHScroll(SB_TOP);
            } else if (key == VK_LEFT || key == VK_RIGHT) {
                OnHScroll(key == VK_LEFT ? SB_LINEUP : SB_LINEDOWN);
            } else if (key == VK_UP || key == VK_DOWN) {
                OnVScroll(key == VK_UP ? SB_LINEUP : SB_LINEDOWN);
            }
            Refresh();
        }
        EnsureVisible(next);
    }
    return handled;
}

void GridController::OnChar(unsigned ch, unsigned flags)
{
    // Typing starts an edit only while no mouse gesture runs; Ctrl combinations and Escape are not
    // text.
    if ((flags & MK_CONTROL) || m_MouseMode != MOUSE_NOTHING || ch == VK_ESCAPE)
        return;
    if (ch == VK_TAB && m_bHandleTabKey)
        return;
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, {-1, -1}, ch);
}

void GridController::OnEditCell(int nRow, int nCol, Point point, unsigned nChar)
{
    if (m_pHost)
        m_pHost->HideTitleTip();
    if (!IsCellEditable(nRow, nCol))
        return;
    // Scrolling comes before GetCellRect, because it moves the cell's rectangle.
    EnsureVisible(nRow, nCol);
    Rect rect;
    if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, rect))
        return;
    if (SendMessageToParent(GVN_BEGINLABELEDIT, nRow, nCol) < 0)
        return;
    // The owner may have changed the grid while it was asked.
    CGridCellBase* cell = GetCell(nRow, nCol);
    // The rectangle is fetched again too, so the editor opens where the cell is now.
    if (!cell || !IsCellEditable(nRow, nCol) || !GetCellRect(nRow, nCol, rect))
        return;
    cell->Edit(nRow, nCol, rect, point, IDC_INPLACE_CONTROL, nChar);
}

bool GridController::ValidateEdit(int nRow, int nCol, const std::string& text)
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    // Without a cell there is nothing to object, so the text passes.
    return !cell || cell->ValidateEdit(text);
}

bool GridController::StoreEditedText(int nRow, int nCol, const std::string& text)
{
    CGridCellBase* cell = GetCell(nRow, nCol);
    if (!cell)
        return false;
    const std::string old = cell->GetText();
    // Unchanged text sends no message and does not mark the cell as modified.
    if (text == old)
        return false;
    // Written before the checks, so that the cell and the owner both see the new text in place
    // while they decide.
    cell->SetText(text);
    // The owner is asked only if the cell itself accepts the text.
    if (ValidateEdit(nRow, nCol, text) && SendMessageToParent(GVN_ENDLABELEDIT, nRow, nCol) >= 0) {
        SetModified(true, nRow, nCol);
        RedrawCell(nRow, nCol);
        return true;
    }
    // The pointer is fetched anew, since the owner may have removed or replaced the cell while it
    // was asked.
    if ((cell = GetCell(nRow, nCol)) != nullptr)
        cell->SetText(old);
    RedrawCell(nRow, nCol);
    return false;
}

void GridController::OnEndEditCell(int nRow, int nCol, const std::string& text)
{
    StoreEditedText(nRow, nCol, text);
    // Runs even if the text was refused, or the cell would go on reporting that it is being
    // edited.
    if (CGridCellBase* cell = GetCell(nRow, nCol))
        cell->OnEndEdit();
}

void GridController::OnEndInPlaceEdit(int nRow, int nCol, const std::string& text, unsigned lastKey,
                                      unsigned flags)
{
    OnEndEditCell(nRow, nCol, text);
    // The key codes from VK_PRIOR to VK_DOWN are consecutive and cover paging, End, Home and the
    // arrows. These keys move on and open the editor in the new cell.
    if (lastKey == VK_TAB || (lastKey >= VK_PRIOR && lastKey <= VK_DOWN)) {
        // Ctrl is filtered out, so a key that ended an edit cannot set off a Ctrl command.
        OnKeyDown(lastKey, flags & MK_SHIFT);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, {-1, -1}, lastKey);
    }
}

void GridController::GuardedChange(int nRow, int nCol, const std::string& text)
{
    // Gives cut and paste the same begin and end questions to the owner as a typed edit, without
    // opening an editor.
    if (!IsCellEditable(nRow, nCol))
        return;
    if (SendMessageToParent(GVN_BEGINLABELEDIT, nRow, nCol) < 0)
        return;
    StoreEditedText(nRow, nCol, text);
}

std::optional<std::string> GridController::CopyTextFromGrid()
{
    // No value, unlike an empty text, tells OnEditCopy to leave the clipboard as it is.
    if (GetSelectedCount() == 0)
        return std::nullopt;
    const CCellRange range = GetSelectedRange();
    std::string text;
    bool firstLine = true;
    for (int r = range.minRow; r <= range.maxRow; r++) {
        if (GetRowHeight(r) <= 0)
            continue;
        if (!firstLine)
            text += "\r\n";
        firstLine = false;
        bool firstField = true;
        for (int c = range.minCol; c <= range.maxCol; c++) {
            if (GetColumnWidth(c) <= 0)
                continue;
            if (!firstField)
                text += '\t';
            firstField = false;
            // The range is a rectangle around the selection, so unselected cells in it become
            // empty fields that keep the columns aligned: "a" and "c" with a gap give "a", tab,
            // tab, "c".
            if (IsCellSelected(r, c))
                text += m_pHost ? m_pHost->ToClipboardField(GetItemText(r, c)) : GetItemText(r, c);
        }
    }
    return text;
}

void GridController::OnEditCopy()
{
    if (const std::optional<std::string> text = CopyTextFromGrid(); text && m_pHost)
        m_pHost->SetClipboardText(*text);
}

void GridController::OnEditCut()
{
    if (!m_bEditable)
        return;
    // Copies before the cells are emptied.
    OnEditCopy();
    CutSelectedText();
}

void GridController::CutSelectedText()
{
    if (!m_bEditable)
        return;
    // Walks a copy, since each change calls the owner, who may alter the selection and so
    // invalidate an iterator into it.
    const std::set<CCellID> cells = m_SelectedCellMap;
    for (const CCellID& id : cells)
        GuardedChange(id.row, id.col, {});
}

bool GridController::CanPaste()
{
    return IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col) && m_pHost &&
           m_pHost->GetClipboardText().has_value();
}

void GridController::OnEditPaste()
{
    if (!m_bEditable)
        return;
    // Pastes at the selection's top left corner, then falls back to the focus cell and last to the
    // first non-fixed cell in view.
    CCellID target = GetSelectedRange().GetTopLeft();
    if (GetSelectedCount() == 0 || !IsValid(target))
        target = m_idCurrentCell;
    if (!IsValid(target))
        target = GetTopleftNonFixedCell();
    if (!IsValid(target))
        return;
    if (const CGridCellBase* cell = GetCell(target.row, target.col); cell && cell->IsEditing()) {
        // A cell being edited receives the text in its editor, not as rows and fields.
        if (m_pHost)
            m_pHost->PasteIntoEditor();
        return;
    }
    const std::optional<std::string> text = m_pHost ? m_pHost->GetClipboardText() : std::nullopt;
    if (text)
        PasteTextToGrid(target, *text, true);
}

// Fields end at a tab; a line without tabs splits at commas. Rows the grid
// copied itself (tab-separated) keep their decimal commas.
bool GridController::PasteTextToGrid(CCellID target, const std::string& text, bool bSelectPastedCells)
{
    if (!IsValid(target) || !IsCellEditable(target.row, target.col))
        return false;
    // The maxima start at -1 and grow with each cell reached.
    CCellRange pasted(target.row, target.col, -1, -1);
    std::istringstream lines(text);
    std::string line;
    for (int lineNo = 0; std::getline(lines, line); lineNo++) {
        int row = target.row + lineNo;
        while (row < GetRowCount() && GetRowHeight(row) == 0) {
            row++;
            // Counting the hidden row as a line shifts the later lines too: from row 2 with row 3
            // hidden, the second line goes to row 4 and the third to row 5.
            lineNo++;
        }
        if (row >= GetRowCount())
            break;
        // The line end goes with the blanks beside it; a trailing tab stays a separator.
        std::string remaining(TrimRight(line, " \r"));
        const char* separators = remaining.find('\t') != std::string::npos ? "\t" : ",";
        // An empty line leaves its row untouched, whereas an empty field between two separators
        // clears its cell. Nothing follows a last separator, so "a" and a tab make one field.
        for (int field = 0; !remaining.empty(); field++) {
            const size_t sep = remaining.find_first_of(separators);
            const std::string value(Trim(remaining.substr(0, sep), kWhiteSpace));
            int col = target.col + field;
            while (col < GetColumnCount() && GetColumnWidth(col) == 0) {
                col++;
                // Moves the later fields along with this one past the hidden column.
                field++;
            }
            // Fields beyond the last column are dropped.
            if (IsValid(row, col)) {
                GuardedChange(row, col, m_pHost ? m_pHost->FromClipboardField(value, GetItemText(row, col)) : value);
                SetItemState(row, col, GetItemState(row, col) & ~GVIS_SELECTED);
                // The cell joins the pasted range even if its change was refused.
                pasted.maxRow = std::max(pasted.maxRow, row);
                pasted.maxCol = std::max(pasted.maxCol, col);
            }
            remaining = sep == std::string::npos ? std::string() : remaining.substr(sep + 1);
        }
    }
    if (bSelectPastedCells) {
        SetSelectedRange(pasted, true);
    } else {
        ResetSelectedRange();
        Refresh();
    }
    // True means that the target cell was editable, not that each field was accepted.
    return true;
}

void GridController::OnEditSelectAll()
{
    SendMessageToParent(GVN_SELCHANGING, m_LeftClickDownCell.row, m_LeftClickDownCell.col);
    SelectAllCells();
    SendMessageToParent(GVN_SELCHANGED, m_idCurrentCell.row, m_idCurrentCell.col);
}

} // namespace talvoro
