/*
 * Holds the grid's contents and rules: rows of cells, row and column sizes, fixed counts,
 * selection, focus, sorting and auto-sizing. A row keeps a state and text for its cells, and
 * GetCell makes a cell object only when something needs one. m_RowData and m_arRowHeights run in
 * parallel, so changes to the rows must touch both. The selection lives twice, as GVIS_SELECTED in
 * the cell states and as positions in m_SelectedCellMap, and the two must change together.
 * Structural changes first clear whatever refers to cells that go or move, then change the arrays,
 * then recompute the scroll bars.
 */
#include "controls/GridModel.h"

#include "controls/MyGridCompare.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <numeric>
#include <optional>
#include <utility>

namespace talvoro {

namespace {

// Applies set to the cell; false when there is no cell.
template <class Set>
bool SetOnCell(CGridCellBase* cell, Set set)
{
    if (!cell)
        return false;
    set(*cell);
    return true;
}

} // namespace

GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols)
{
    for (CGridDefaultCell* def : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        def->SetTextColor(m_crWindowText);
        def->SetBackColor(def == &m_cellDefault ? m_crWindowColour : m_crBtnFace);
    }
    // The fixed counts come last, so that they turn existing cells into fixed ones instead of
    // growing the grid on the way. These calls mark the grid as modified, which is why the flag is
    // reset at the end.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
    m_bModified = false;
}

GridModel::~GridModel() = default;

void GridModel::SetMeasurer(GridTextMeasurer* measurer)
{
    m_pMeasurer = measurer;
    for (CGridDefaultCell* def : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        def->SetMeasurer(measurer);
        def->SetFont(nullptr);
    }
}

// Unlike Refresh and SyncScrollBars, this is not held back by HoldHost; it reaches the host at
// once if the cell may be in view.
void GridModel::RedrawCell(int nRow, int nCol)
{
    if (m_pHost && m_bAllowDraw && MayShow(nRow, nCol))
        m_pHost->RedrawCell(nRow, nCol);
}

void GridModel::Refresh() const
{
    if (!m_pHost || !m_bAllowDraw)
        return;
    // While the host is held, requests collapse into one flag, so many scroll steps cost a single
    // refresh in ReleaseHost.
    if (m_nHostHeld > 0)
        m_bRefreshHeld = true;
    else
        m_pHost->Refresh();
}

void GridModel::SyncScrollBars() const
{
    if (!m_pHost)
        return;
    if (m_nHostHeld > 0)
        m_bSyncHeld = true;
    else
        m_pHost->SyncScrollBars();
}

// Holds nest, and only the outermost release passes requests on. The count is already 0 by then,
// so the calls below go through to the host; the bars are brought in line before the redraw.
void GridModel::ReleaseHost()
{
    if (--m_nHostHeld > 0)
        return;
    if (std::exchange(m_bSyncHeld, false))
        SyncScrollBars();
    if (std::exchange(m_bRefreshHeld, false))
        Refresh();
}

void GridModel::SetRedraw(bool bAllowDraw)
{
    const bool was = m_bAllowDraw;
    m_bAllowDraw = bAllowDraw;
    // Only the change from off to on catches up on what was skipped meanwhile. Repeated calls with
    // the same value cost nothing.
    if (bAllowDraw && !was) {
        ResetScrollBars();
        Refresh();
    }
}

bool GridModel::IsValid(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
}

bool GridModel::IsValid(const CCellRange& range) const
{
    return range.IsValid() && range.maxRow < GetRowCount() && range.maxCol < GetColumnCount();
}

// Asking for a cell can create it, even from a const method, and the row then owns the object. Use
// the text and state methods where no object is needed, as they read the row directly. Null means
// a position outside the grid or that CreateCell made nothing.
CGridCellBase* GridModel::GetCell(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol))
        return nullptr;
    GridRow& row = m_RowData[size_t(nRow)];
    if (CGridCellBase* cell = row.Object(size_t(nCol)))
        return cell;
    std::unique_ptr<CGridCellBase> cell = const_cast<GridModel*>(this)->CreateCell(nRow, nCol);
    return cell ? row.Adopt(size_t(nCol), std::move(cell)) : nullptr;
}

// The flags follow from the current fixed counts alone. A cell in both a fixed row and a fixed
// column gets all three of them.
unsigned GridModel::NewCellState(int nRow, int nCol) const
{
    unsigned state = 0;
    if (nCol < m_nFixedCols)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (nRow < m_nFixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    return state;
}

GridRow GridModel::NewRow(int nRow) const
{
    std::vector<unsigned> states(static_cast<size_t>(GetColumnCount()));
    for (int c = 0; c < GetColumnCount(); c++)
        states[size_t(c)] = NewCellState(nRow, c);
    return GridRow(std::move(states));
}

// The new cell takes its format from the default cell for its position, so a heading cell starts
// out with the heading's format.
std::unique_ptr<CGridCellBase> GridModel::CreateCell(int nRow, int nCol)
{
    auto cell = std::make_unique<CGridCell>();
    cell->SetGrid(this);
    cell->SetCoords(nRow, nCol);
    cell->SetState(NewCellState(nRow, nCol));
    cell->SetFormat(GetDefaultCell(nRow < m_nFixedRows, nCol < m_nFixedCols)->GetFormat());
    return cell;
}

void GridModel::DestroyCell(int nRow, int nCol)
{
    if (!IsValid(nRow, nCol))
        return;
    // Clearing the state first also takes the cell out of the selection map, which would otherwise
    // keep a position whose cell is gone.
    SetItemState(nRow, nCol, 0);
    m_RowData[size_t(nRow)].Clear(size_t(nCol));
}

// The set flags are applied before the clear flags, so a flag in both ends up cleared. This does
// not touch the selection map: whoever changes GVIS_SELECTED here must update the map too, as
// Select does. Positions outside the grid are ignored, which SetModified relies on when no cell is
// given.
void GridModel::ChangeState(int nRow, int nCol, unsigned set, unsigned clear, bool defaultColours)
{
    if (!IsValid(nRow, nCol))
        return;
    GridRow& row = m_RowData[size_t(nRow)];
    row.SetState(size_t(nCol), (row.State(size_t(nCol)) | set) & ~clear);
    // Only an existing object can hold colours of its own, so none is created just to reset them.
    if (CGridCellBase* cell = row.Object(size_t(nCol)); cell && defaultColours) {
        cell->SetTextColor(CLR_DEFAULT);
        cell->SetBackColor(CLR_DEFAULT);
    }
}

// Returns false for a negative count or when memory runs out while growing. In the latter case the
// rows added so far stay, and the scroll bars are updated for them.
bool GridModel::SetRowCount(int nRows)
{
    if (nRows < 0)
        return false;
    if (nRows == GetRowCount())
        return true;
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    // The focus must leave while its row still exists, so that the old cell can lose its focus
    // flag.
    if (m_idCurrentCell.row >= nRows)
        SetFocusCell(-1, -1);
    bool ok = true;
    if (nRows < GetRowCount()) {
        // DestroyCell ignores positions outside the grid, so the cells must go before the arrays
        // shrink; this also removes them from the selection map.
        for (int r = nRows; r < GetRowCount(); r++)
            for (int c = 0; c < GetColumnCount(); c++)
                DestroyCell(r, c);
        m_RowData.resize(size_t(nRows));
        m_arRowHeights.Resize(nRows, 0);
    } else {
        try {
            // Grown a slice at a time, the arrays still move their rows only now and then.
            if (m_RowData.capacity() < size_t(nRows)) {
                // Capacity at least doubles: with room for 1000 rows, a request for 1001 reserves
                // 2000. Reserving just the requested number would move every row again at each
                // small step.
                m_RowData.reserve(std::max(size_t(nRows), 2 * m_RowData.capacity()));
                m_arRowHeights.Reserve(m_RowData.capacity());
            }
            for (int r = GetRowCount(); r < nRows; r++) {
                m_RowData.push_back(NewRow(r));
                m_arRowHeights.Append(m_cellDefault.GetHeight());
            }
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    SetModified();
    ResetScrollBars();
    Refresh();
    return ok;
}

// The column counterpart of SetRowCount: every row is resized as well as the widths. Asking for
// the present count returns true without marking the grid as modified.
bool GridModel::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return false;
    if (nCols == GetColumnCount())
        return true;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols)
        SetFocusCell(-1, -1);
    // The old count is kept because resizing the widths changes what GetColumnCount returns, while
    // the loops still need to know which columns are new or going.
    const int oldCols = GetColumnCount();
    bool ok = true;
    if (nCols < oldCols) {
        for (int r = 0; r < GetRowCount(); r++) {
            for (int c = nCols; c < oldCols; c++)
                DestroyCell(r, c);
            m_RowData[size_t(r)].Resize(size_t(nCols), 0);
        }
        m_arColWidths.Resize(nCols, 0);
    } else {
        try {
            m_arColWidths.Resize(nCols, m_cellDefault.GetWidth());
            for (int r = 0; r < GetRowCount(); r++) {
                m_RowData[size_t(r)].Resize(size_t(nCols), 0);
                // Resize fills the new states with 0, so columns added to a fixed row still need
                // their fixed flags.
                for (int c = oldCols; c < nCols; c++)
                    m_RowData[size_t(r)].SetState(size_t(c), NewCellState(r, c));
            }
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    SetModified();
    ResetScrollBars();
    Refresh();
    return ok;
}

void GridModel::ClearSelectionAndFocus()
{
    ResetSelectedRange();
}

// A cell released from a fixed row stays fixed if it also lies in a fixed column: it loses only
// GVIS_FIXEDROW and keeps its colours. Otherwise the colours go back to default, because heading
// colours no longer suit it.
void GridModel::MakeRowFixedState(int r, int nFirstCol, int nEndCol, bool fixed)
{
    for (int c = nFirstCol; c < nEndCol; c++) {
        if (fixed)
            ChangeState(r, c, GVIS_FIXED | GVIS_FIXEDROW, 0, true);
        else if (c < m_nFixedCols)
            ChangeState(r, c, 0, GVIS_FIXEDROW, false);
        else
            ChangeState(r, c, 0, GVIS_FIXED | GVIS_FIXEDROW, true);
    }
}

bool GridModel::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return false;
    if (nFixedRows == m_nFixedRows)
        return true;
    // Selection and focus are limited to non-fixed cells, so they are dropped before the boundary
    // moves across them.
    ClearSelectionAndFocus();
    // Rows added here still use the old fixed count and start as ordinary ones; the loop below
    // then makes them fixed.
    if (nFixedRows > GetRowCount() && !SetRowCount(nFixedRows))
        return false;
    const int old = m_nFixedRows;
    m_nFixedRows = nFixedRows;
    // Only rows between the two counts change. Going from 1 to 3 fixes rows 1 and 2, and going
    // from 3 to 1 releases the same two.
    for (int r = std::min(old, nFixedRows); r < std::max(old, nFixedRows); r++)
        MakeRowFixedState(r, 0, GetColumnCount(), r < nFixedRows);
    ResetScrollBars();
    Refresh();
    return true;
}

bool GridModel::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return false;
    if (nFixedCols == m_nFixedCols)
        return true;
    ClearSelectionAndFocus();
    if (nFixedCols > GetColumnCount() && !SetColumnCount(nFixedCols))
        return false;
    const int old = m_nFixedCols;
    m_nFixedCols = nFixedCols;
    for (int c = std::min(old, nFixedCols); c < std::max(old, nFixedCols); c++) {
        for (int r = 0; r < GetRowCount(); r++) {
            if (c < nFixedCols)
                ChangeState(r, c, GVIS_FIXED | GVIS_FIXEDCOL, 0, true);
            else if (r < m_nFixedRows)
                ChangeState(r, c, 0, GVIS_FIXEDCOL, false);
            else
                ChangeState(r, c, 0, GVIS_FIXED | GVIS_FIXEDCOL, true);
        }
    }
    ResetScrollBars();
    Refresh();
    return true;
}

// Appends a row at the end and returns its index, or -1 when memory runs out. A grid without
// columns is given one first, so the new row has a cell.
int GridModel::InsertRow()
{
    ClearSelectionAndFocus();
    try {
        if (GetColumnCount() == 0 && !SetColumnCount(1))
            return -1;
        const int row = GetRowCount();
        m_RowData.push_back(NewRow(row));
        m_arRowHeights.Append(m_cellDefault.GetHeight());
        SetModified();
        ResetScrollBars();
        return row;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

bool GridModel::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return false;
    ClearSelectionAndFocus();
    // The cells are cleared while nRow still names this row; after the erase the same index would
    // belong to the row that followed it.
    for (int c = 0; c < GetColumnCount(); c++)
        DestroyCell(nRow, c);
    m_RowData.erase(m_RowData.begin() + nRow);
    m_arRowHeights.Erase(nRow);
    // Deleting a heading row leaves one fewer fixed row, otherwise the first ordinary row would
    // count as fixed.
    if (nRow < m_nFixedRows)
        m_nFixedRows--;
    ResetScrollBars();
    SetModified();
    return true;
}

// As DeleteRow from the last row up, at once: with the selection empty, the
// rows' cells need no more than to go.
bool GridModel::DeleteNonFixedRows()
{
    ResetSelectedRange();
    if (GetRowCount() > m_nFixedRows) {
        m_RowData.resize(size_t(m_nFixedRows));
        m_arRowHeights.Resize(m_nFixedRows, 0);
        ResetScrollBars();
        SetModified();
    }
    return true;
}

// Turns the cell in column 0 of the row into a numeric one. The old cell is still held by the row
// until Replace, so its contents must be copied before that.
bool GridModel::SetCellType(int nRow)
{
    CGridCellBase* old = GetCell(nRow, 0);
    if (!old)
        return false;
    auto cell = std::make_unique<CGridCellNumeric>();
    cell->CopyFrom(*old);
    cell->SetGrid(this);
    m_RowData[size_t(nRow)].Replace(0, std::move(cell));
    return true;
}

// The text goes to the row, so filling a grid does not create an object for each cell. The change
// marks the cell as modified and can end the sort mark.
bool GridModel::SetItemText(int nRow, int nCol, const std::string& text)
{
    if (!IsValid(nRow, nCol))
        return false;
    m_RowData[size_t(nRow)].SetText(size_t(nCol), text);
    SetModified(true, nRow, nCol);
    return true;
}

std::string GridModel::GetItemText(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? m_RowData[size_t(nRow)].Text(size_t(nCol)) : std::string();
}

// Replaces the whole state, unlike ChangeState, so flags missing from the new value are lost, the
// fixed ones included. The selection map follows GVIS_SELECTED.
bool GridModel::SetItemState(int nRow, int nCol, unsigned state)
{
    if (!IsValid(nRow, nCol))
        return false;
    if (state & GVIS_SELECTED)
        m_SelectedCellMap.insert({nRow, nCol});
    else
        m_SelectedCellMap.erase({nRow, nCol});
    m_RowData[size_t(nRow)].SetState(size_t(nCol), state);
    return true;
}

unsigned GridModel::GetItemState(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? m_RowData[size_t(nRow)].State(size_t(nCol)) : 0;
}

// Needs a cell object and creates one on first use; false means there is no such cell.
bool GridModel::SetItemData(int nRow, int nCol, std::intptr_t data)
{
    return SetOnCell(GetCell(nRow, nCol), [&](CGridCellBase& cell) { cell.SetData(data); });
}

std::intptr_t GridModel::GetItemData(int nRow, int nCol) const
{
    const CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetData() : 0;
}

bool GridModel::SetItemFormat(int nRow, int nCol, unsigned format)
{
    return SetOnCell(GetCell(nRow, nCol), [&](CGridCellBase& cell) { cell.SetFormat(format); });
}

unsigned GridModel::GetItemFormat(int nRow, int nCol) const
{
    const CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetFormat() : 0;
}

bool GridModel::SetItemBkColour(int nRow, int nCol, COLORREF clr)
{
    return SetOnCell(GetCell(nRow, nCol), [&](CGridCellBase& cell) { cell.SetBackColor(clr); });
}

bool GridModel::SetItemFgColour(int nRow, int nCol, COLORREF clr)
{
    return SetOnCell(GetCell(nRow, nCol), [&](CGridCellBase& cell) { cell.SetTextColor(clr); });
}

COLORREF GridModel::GetItemBkColour(int nRow, int nCol) const
{
    const CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetBackColor() : CLR_DEFAULT;
}

COLORREF GridModel::GetItemFgColour(int nRow, int nCol) const
{
    const CGridCellBase* cell = GetCell(nRow, nCol);
    return cell ? cell->GetTextColor() : CLR_DEFAULT;
}

bool GridModel::SetItemFont(int nRow, int nCol, const GridFont* font)
{
    return SetOnCell(GetCell(nRow, nCol), [&](CGridCellBase& cell) { cell.SetFont(font); });
}

// Clearing affects only the grid's own flag, not the GVIS_MODIFIED flags of the cells. Setting
// without a column, or in the sorted one, drops the sort mark, because the rows may no longer be
// in order.
void GridModel::SetModified(bool bModified, int nRow, int nCol)
{
    if (!bModified) {
        m_bModified = false;
        return;
    }
    if (nCol < 0 || nCol == m_nSortColumn)
        SetSortColumn(-1);
    ChangeState(nRow, nCol, GVIS_MODIFIED, 0, false);
    m_bModified = true;
}

bool GridModel::IsCellEditable(int nRow, int nCol) const
{
    return m_bEditable && IsValid(nRow, nCol) && !(GetItemState(nRow, nCol) & GVIS_READONLY);
}

// Gives -1 outside the grid, while 0 is a hidden row, so callers that want a visible row test for
// a value above 0.
int GridModel::GetRowHeight(int nRow) const
{
    if (nRow < 0 || nRow >= GetRowCount())
        return -1;
    return m_arRowHeights[nRow];
}

int GridModel::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return -1;
    return m_arColWidths[nCol];
}

bool GridModel::SetRowHeight(int nRow, int height)
{
    if (nRow < 0 || nRow >= GetRowCount() || height < 0)
        return false;
    m_arRowHeights.Set(nRow, height);
    ResetScrollBars();
    return true;
}

bool GridModel::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= GetColumnCount() || width < 0)
        return false;
    m_arColWidths.Set(nCol, width);
    ResetScrollBars();
    return true;
}

int GridModel::GetFixedRowHeight() const
{
    // The offset of the first non-fixed row is the sum of the heights before it.
    return int(m_arRowHeights.Offset(m_nFixedRows));
}

int GridModel::GetFixedColumnWidth() const
{
    return int(m_arColWidths.Offset(m_nFixedCols));
}

long GridModel::GetVirtualWidth() const
{
    return long(m_arColWidths.Total());
}

long GridModel::GetVirtualHeight() const
{
    return long(m_arRowHeights.Total());
}

GridSize GridModel::CellExtent(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol))
        return {};
    const GridRow& row = m_RowData[size_t(nRow)];
    if (const CGridCellBase* cell = row.Object(size_t(nCol)))
        return cell->GetCellExtent();
    // As the cell it would become: the default cell's font, format and margin.
    const unsigned state = row.State(size_t(nCol));
    const CGridDefaultCell* def = GetDefaultCell(state & GVIS_FIXEDROW, state & GVIS_FIXEDCOL);
    const GridSize size = MeasureCellText(m_pMeasurer, def, def->GetFont(), def->GetFormat(), int(def->GetMargin()),
                                          std::string(row.KeptText(size_t(nCol))));
    const int extra = CellExtentExtra(state);
    return {size.cx + extra, size.cy + extra};
}

// The texts of the ordinary cells that have no object and are measured on one
// line go to the measurer together; it measures only those that can be the
// widest. Every other cell is measured alone.
int GridModel::AutoSizeColumnOver(int nCol, int firstRow, int lastRow, bool growRows)
{
    const CGridDefaultCell& def = m_cellDefault;
    const bool batch = m_pMeasurer && IsSingleLineFormat(def.GetFormat());
    std::vector<std::string_view> texts;
    std::vector<int> textRows;
    int width = 0;
    for (int r = firstRow; r <= lastRow; r++) {
        // Hidden rows must stay at 0, so they are neither measured nor grown.
        if (growRows && m_arRowHeights[r] <= 0)
            continue;
        const GridRow& row = m_RowData[size_t(r)];
        const std::string_view text = row.KeptText(size_t(nCol));
        if (batch && !row.Object(size_t(nCol)) && !(row.State(size_t(nCol)) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL))
            && !text.empty()) {
            // The views refer to text held by the rows, so no row's text may change before
            // WidestExtent has run.
            texts.push_back(text);
            textRows.push_back(r);
            continue;
        }
        const GridSize size = CellExtent(r, nCol);
        width = std::max(width, size.cx);
        if (growRows)
            m_arRowHeights.Set(r, std::max(m_arRowHeights[r], size.cy));
    }
    if (!texts.empty()) {
        const GridSize widest = m_pMeasurer->WidestExtent(def.GetFont(), texts);
        const int margin = 2 * int(def.GetMargin());
        const int extra = CellExtentExtra(0);
        // With a margin of 3, a widest text of 60 needs 60 + 6 plus the extra of an ordinary cell.
        width = std::max(width, widest.cx + margin + extra);
        if (growRows)
            for (int r : textRows)
                m_arRowHeights.Set(r, std::max(m_arRowHeights[r], widest.cy + margin + extra));
    }
    return width;
}

void GridModel::AutoSize()
{
    // Bit 1 of the style takes in the fixed rows and bit 2 the others: with 2 fixed rows out of
    // 10, style 1 measures rows 0 to 1, style 2 rows 2 to 9 and style 3 all of them.
    const int firstRow = (m_nAutoSizeColumnStyle & 1) ? 0 : m_nFixedRows;
    const int lastRow = (m_nAutoSizeColumnStyle & 2) ? GetRowCount() - 1 : m_nFixedRows - 1;
    SizeRowsAndColumns(firstRow, lastRow, false);
}

void GridModel::AutoSizeRows(int nFirstRow, int nLastRow)
{
    // Only part of the rows is measured here, so columns may grow but not shrink; a narrower
    // column could cut off text in the rows left out.
    SizeRowsAndColumns(std::max(nFirstRow, 0), std::min(nLastRow, GetRowCount() - 1), true);
}

void GridModel::SizeRowsAndColumns(int firstRow, int lastRow, bool widenOnly)
{
    if (!m_pMeasurer)
        return;
    // AutoSizeColumnOver only raises heights, so visible rows start from 1 to be able to shrink.
    // They are not set to 0, since that would make them count as hidden.
    for (int r = firstRow; r <= lastRow; r++)
        if (m_arRowHeights[r] > 0)
            m_arRowHeights.Set(r, 1);
    for (int c = 0; c < GetColumnCount(); c++) {
        if (m_arColWidths[c] <= 0)
            continue;
        const int width = AutoSizeColumnOver(c, firstRow, lastRow, true);
        m_arColWidths.Set(c, widenOnly ? std::max(m_arColWidths[c], width) : width);
    }
    ResetScrollBars();
    Refresh();
}

bool GridModel::AutoSizeColumn(int nCol)
{
    // A hidden column, a column outside the grid or a missing measurer leaves everything as it is.
    if (!m_pMeasurer || GetColumnWidth(nCol) <= 0)
        return false;
    const int firstRow = (m_nAutoSizeColumnStyle & 1) ? 0 : m_nFixedRows;
    const int lastRow = (m_nAutoSizeColumnStyle & 2) ? GetRowCount() - 1 : m_nFixedRows - 1;
    m_arColWidths.Set(nCol, AutoSizeColumnOver(nCol, firstRow, lastRow, false));
    ResetScrollBars();
    return true;
}

bool GridModel::AutoSizeRow(int nRow)
{
    if (!m_pMeasurer || GetRowHeight(nRow) <= 0)
        return false;
    int height = 0;
    for (int c = 0; c < GetColumnCount(); c++)
        height = std::max(height, CellExtent(nRow, c).cy);
    m_arRowHeights.Set(nRow, height);
    ResetScrollBars();
    return true;
}

void GridModel::AutoSizeColumns()
{
    for (int c = 0; c < GetColumnCount(); c++)
        AutoSizeColumn(c);
}

CGridDefaultCell* GridModel::GetDefaultCell(bool bFixedRow, bool bFixedCol)
{
    if (bFixedRow && bFixedCol)
        return &m_cellFixedRowColDef;
    if (bFixedCol)
        return &m_cellFixedColDef;
    if (bFixedRow)
        return &m_cellFixedRowDef;
    return &m_cellDefault;
}

const CGridDefaultCell* GridModel::GetDefaultCell(bool bFixedRow, bool bFixedCol) const
{
    return const_cast<GridModel*>(this)->GetDefaultCell(bFixedRow, bFixedCol);
}

void GridModel::SetFont(const GridFont& font)
{
    for (CGridDefaultCell* def : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        def->SetFont(&font);
    ResetScrollBars();
    Refresh();
}

// Only colours still equal to the old system colours are replaced, so colours chosen by the owner
// survive a theme change. The stored colours serve as the reference for that and must be updated
// after the comparisons.
void GridModel::SetSystemColours(COLORREF windowText, COLORREF window, COLORREF btnFace, COLORREF btnShadow)
{
    for (CGridDefaultCell* def : {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        if (def->GetTextColor() == m_crWindowText)
            def->SetTextColor(windowText);
        if (def->GetBackColor() == m_crWindowColour)
            def->SetBackColor(window);
        else if (def != &m_cellDefault && def->GetBackColor() == m_crBtnFace)
            def->SetBackColor(btnFace);
    }
    if (m_crGridBkColour == m_crShadow)
        m_crGridBkColour = btnShadow;
    m_crWindowText = windowText;
    m_crWindowColour = window;
    m_crBtnFace = btnFace;
    m_crShadow = btnShadow;
    Refresh();
}

// Redraws the headings of one cell only where the other cell's differ. When the focus goes from
// (2,3) to (5,3), the column heading stays untouched and just the row headings are redrawn.
void GridModel::RedrawFocusHeadings(CCellID cell, CCellID other)
{
    if (!m_bTrackFocusCell || !IsValid(cell))
        return;
    if (cell.col != other.col)
        for (int r = 0; r < m_nFixedRows; r++)
            RedrawCell(r, cell.col);
    if (cell.row != other.row)
        for (int c = 0; c < m_nFixedCols; c++)
            RedrawCell(cell.row, c);
}

// Returns the previous focus cell. A fixed position moves to the first non-fixed one, so with one
// fixed row (0,2) becomes (1,2). A -1 is not moved, and a position outside the grid means no focus
// at all.
CCellID GridModel::SetFocusCell(int nRow, int nCol)
{
    const CCellID prev = m_idCurrentCell;
    if (nRow != -1 && nRow < m_nFixedRows)
        nRow = m_nFixedRows;
    if (nCol != -1 && nCol < m_nFixedCols)
        nCol = m_nFixedCols;
    CCellID cell(nRow, nCol);
    if (!IsValid(cell))
        cell = CCellID();
    if (cell == prev)
        return prev;
    m_idCurrentCell = cell;
    if (IsValid(prev)) {
        ChangeState(prev.row, prev.col, 0, GVIS_FOCUSED, false);
        RedrawCell(prev.row, prev.col);
        RedrawFocusHeadings(prev, cell);
    }
    if (IsValid(cell)) {
        ChangeState(cell.row, cell.col, GVIS_FOCUSED, 0, false);
        RedrawCell(cell.row, cell.col);
        RedrawFocusHeadings(cell, prev);
    }
    return prev;
}

// With bSelectCells the range replaces the selection, except that the cells in
// m_PrevSelectedCellMap are selected again beside it. Without it, the range is taken out and the
// rest stays. Bounds inside the fixed area move to the first non-fixed row or column, while -1
// stays and makes the range empty.
void GridModel::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, bool, bool bSelectCells)
{
    if (!m_bEnableSelection)
        return;
    if (nMinRow >= 0 && nMinRow < m_nFixedRows)
        nMinRow = m_nFixedRows;
    if (nMaxRow >= 0 && nMaxRow < m_nFixedRows)
        nMaxRow = m_nFixedRows;
    if (nMinCol >= 0 && nMinCol < m_nFixedCols)
        nMinCol = m_nFixedCols;
    if (nMaxCol >= 0 && nMaxCol < m_nFixedCols)
        nMaxCol = m_nFixedCols;
    const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);

    if (bSelectCells) {
        // The whole selection leaves the map at once; each cell loses its flag.
        const std::set<CCellID> current = std::exchange(m_SelectedCellMap, {});
        for (const CCellID& id : current) {
            if (!IsValid(id))
                continue;
            ChangeState(id.row, id.col, 0, GVIS_SELECTED, false);
            // Cells inside the new range are redrawn when they are selected again further down, so
            // only those that drop out are redrawn here.
            if (!range.InRange(id.row, id.col))
                RedrawCell(id.row, id.col);
        }
        if (!(m_bSingleRowSelection && m_bListMode)) {
            // A range of -1 only clears; the earlier cells must not come back in that case.
            if (nMinRow == -1)
                return;
            for (const CCellID& id : m_PrevSelectedCellMap) {
                if (!IsValid(id))
                    continue;
                Select(id.row, id.col, true);
                RedrawCell(id.row, id.col);
            }
        }
    }
    if (!IsValid(range))
        return;
    for (int r = nMinRow; r <= nMaxRow; r++) {
        for (int c = nMinCol; c <= nMaxCol; c++) {
            // Cells already in the wanted state are skipped, which saves redraws when a dragged
            // range grows by a row at a time.
            if (bool(GetItemState(r, c) & GVIS_SELECTED) == bSelectCells)
                continue;
            Select(r, c, bSelectCells);
            RedrawCell(r, c);
        }
    }
}

// The cells of a range come in the map's order: each goes in at its end.
void GridModel::Select(int nRow, int nCol, bool select)
{
    if (select) {
        m_SelectedCellMap.emplace_hint(m_SelectedCellMap.end(), nRow, nCol);
        ChangeState(nRow, nCol, GVIS_SELECTED, 0, false);
    } else {
        m_SelectedCellMap.erase({nRow, nCol});
        ChangeState(nRow, nCol, 0, GVIS_SELECTED, false);
    }
}

// Gives the smallest box around the selected cells, which may include unselected ones: (2,5) and
// (4,1) give rows 2 to 4 and columns 1 to 5. With nothing selected, the maxima are -1 and loops
// over the range do not run.
CCellRange GridModel::GetSelectedRange() const
{
    if (m_SelectedCellMap.empty())
        return {GetRowCount(), GetColumnCount(), -1, -1};
    CCellRange r(INT_MAX, INT_MAX, -1, -1);
    for (const CCellID& id : m_SelectedCellMap) {
        r.minRow = std::min(r.minRow, id.row);
        r.minCol = std::min(r.minCol, id.col);
        r.maxRow = std::max(r.maxRow, id.row);
        r.maxCol = std::max(r.maxCol, id.col);
    }
    return r;
}

bool GridModel::IsCellSelected(int nRow, int nCol) const
{
    return m_bEnableSelection && (GetItemState(nRow, nCol) & GVIS_SELECTED);
}

// The remembered cells are forgotten too, or the next selected range would bring them back.
void GridModel::ResetSelectedRange()
{
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

CCellRange GridModel::GetCellRange() const
{
    return {0, 0, GetRowCount() - 1, GetColumnCount() - 1};
}

void GridModel::SelectAllCells()
{
    if (!m_bEnableSelection)
        return;
    SetSelectedRange(m_nFixedRows, m_nFixedCols, GetRowCount() - 1, GetColumnCount() - 1);
}

// Selects whole rows between the start cell and this one, in either direction: a start in row 6
// and a cell in row 3 give rows 3 to 6. A list with single row selection takes just the row of the
// cell. Fixed columns are left out.
void GridModel::SelectRows(CCellID cell)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows)
        return;
    int first = cell.row;
    int last = cell.row;
    if (!(m_bSingleRowSelection && m_bListMode) && IsValid(m_SelectionStartCell)) {
        first = std::min(m_SelectionStartCell.row, cell.row);
        last = std::max(m_SelectionStartCell.row, cell.row);
    }
    SetSelectedRange(first, m_nFixedCols, last, GetColumnCount() - 1);
}

void GridModel::SelectColumns(CCellID cell)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.col < m_nFixedCols)
        return;
    int first = cell.col;
    int last = cell.col;
    if (!m_bSingleColSelection && IsValid(m_SelectionStartCell)) {
        first = std::min(m_SelectionStartCell.col, cell.col);
        last = std::max(m_SelectionStartCell.col, cell.col);
    }
    SetSelectedRange(m_nFixedRows, first, GetRowCount() - 1, last);
}

void GridModel::SelectCells(CCellID cell)
{
    if (!m_bEnableSelection || !IsValid(cell) || IsCellFixed(cell.row, cell.col))
        return;
    // Without a valid start cell the range is this one cell. The start may lie on any side of it,
    // so each bound takes the smaller or larger value.
    const CCellID start = IsValid(m_SelectionStartCell) ? m_SelectionStartCell : cell;
    SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
                     std::max(start.col, cell.col));
}

// Turning list mode on switches off selection by fixed column, and turning it off does not bring
// that back.
void GridModel::SetListMode(bool b)
{
    ResetSelectedRange();
    SetSortColumn(-1);
    m_bListMode = b;
    if (b)
        m_bFixedColumnSelection = false;
    Refresh();
}

// Redraws row 0 of both the old and the new column; -1 means that no column is marked as sorted.
void GridModel::SetSortColumn(int nCol)
{
    if (m_nSortColumn >= 0)
        RedrawCell(0, m_nSortColumn);
    m_nSortColumn = nCol;
    if (nCol >= 0)
        RedrawCell(0, nCol);
}

bool GridModel::SortItems(int nCol, bool bAscending)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    SetSortColumn(nCol);
    m_bAscending = bAscending;
    // The selection map and the focus hold positions, not rows. After the move they would point at
    // other rows, so they must be cleared before sorting.
    ResetSelectedRange();
    return SortRows(nCol, bAscending);
}

// A stable sort: rows whose keys compare equal keep their order. The grid's
// own comparisons of texts read each cell once per sort, into a key.
bool GridModel::SortRows(int nCol, bool bAscending)
{
    const int low = m_nFixedRows;
    const int high = GetRowCount() - 1;
    if (low >= high)
        return false;
    const int count = high - low + 1;
    // target gives the plain function behind m_pfnCompare, or null if it holds something else such
    // as a lambda. A function that TextOrderOf recognises can be sorted by keys; anything else is
    // called for each comparison. With no function set, texts are ordered by their bytes.
    const CellCompare* fn = m_pfnCompare ? m_pfnCompare.target<CellCompare>() : nullptr;
    std::optional<TextOrder> textOrder = TextOrder::Bytes;
    if (m_pfnCompare)
        textOrder = fn ? TextOrderOf(*fn) : std::nullopt;
    // Place i takes the row at low + order[i].
    std::vector<int> order;
    if (textOrder) {
        order = SortedTextOrder(count, *textOrder, bAscending, [&](int i) { return GetItemText(low + i, nCol); });
    }
    else {
        const GridCompareFunc compare = m_pfnCompare ? m_pfnCompare : GridCompareFunc(&GridModel::CompareCellText);
        order.resize(size_t(count));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int result = compare(GetCell(low + a, nCol), GetCell(low + b, nCol), 0);
            // Descending order tests for greater instead of reversing the result, so equal rows
            // keep their order both ways.
            return bAscending ? result < 0 : result > 0;
        });
    }
    // Heights are read out first, because writing them in place would overwrite values still to be
    // read. With low 1 and order {2, 0, 1}, row 1 takes the height of row 3, row 2 that of row 1
    // and row 3 that of row 2.
    std::vector<int> heights(order.size());
    for (size_t i = 0; i < order.size(); i++)
        heights[i] = m_arRowHeights[low + order[i]];
    MoveRowsToOrder(m_RowData, size_t(low), std::move(order));
    for (int i = 0; i < count; i++) {
        m_arRowHeights.Set(low + i, heights[size_t(i)]);
        for (int c = 0; c < GetColumnCount(); c++)
            if (CGridCellBase* cell = m_RowData[size_t(low + i)].Object(size_t(c)))
                cell->SetCoords(low + i, c);
    }
    return true;
}

// Compares by bytes, so "10" comes before "9", and reduces the result to -1, 0 or 1. A missing
// cell counts as equal to any other.
int GridModel::CompareCellText(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    const int result = a->GetText().compare(b->GetText());
    return (result > 0) - (result < 0);
}

int GridModel::CompareCellNumbers(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    return CompareNumberText(a->GetText(), b->GetText());
}

} // namespace talvoro
