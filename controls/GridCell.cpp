/*
 * Implements the grid's cells: their properties, their measured size and the opening of an editor.
 * A cell stores only what was set on it; a format, margin or font left unset is looked up in the
 * grid's default cell for its kind of row and column. Sizes come from the grid's text measurer,
 * and editing goes through the grid's host, so a cell without a grid falls back to plain values
 * and opens no editor. m_bEditing links the opening of an editor to later calls of Edit.
 */
#include "controls/GridCell.h"

#include "controls/GridModel.h"

#include <algorithm>
#include <sstream>

namespace talvoro {

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    // Null for a cell that belongs to no grid; the callers here test for it.
    const GridModel* grid = GetGrid();
    if (!grid)
        return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

void CGridCellBase::CopyFrom(const CGridCellBase& cell)
{
    if (&cell == this)
        return;
    SetGrid(cell.GetGrid());
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    // A CGridCell's getter returns the default's format when its own is unset, so the copy is
    // handed that value and not the mark for unset. The margin goes the same way.
    SetFormat(cell.GetFormat());
    SetTextColor(cell.GetTextColor());
    SetBackColor(cell.GetBackColor());
    // The font is passed as null when it is the default one, so the copy goes on following its
    // grid's default.
    SetFont(cell.IsDefaultFont() ? nullptr : &cell.GetFont());
    SetMargin(cell.GetMargin());
}

GridSize MeasureCellText(GridTextMeasurer* measurer, const CGridDefaultCell* def, const GridFont& font,
                         unsigned format, int margin, const std::string& text)
{
    // An empty cell takes the default cell's size, so it does not shrink to its margins.
    if (text.empty() || !measurer) {
        if (!def)
            return {};
        return {def->GetWidth(), def->GetHeight()};
    }
    GridSize size;
    if (!IsSingleLineFormat(format)) {
        // The width is that of the widest line as split at line breaks; the height is then
        // measured with one pixel more, to leave room for that line.
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
            size.cx = std::max(size.cx, measurer->TextExtent(font, line).cx);
        size.cy = measurer->WrappedHeight(font, text, size.cx + 1);
    } else {
        size = measurer->TextExtent(font, text);
    }
    // The margin counts on both sides: a text of 50 x 12 with a margin of 3 needs 56 x 18.
    size.cx += 2 * margin;
    size.cy += 2 * margin;
    return size;
}

GridSize CGridCellBase::GetTextExtent(const std::string& text) const
{
    const GridModel* grid = GetGrid();
    return MeasureCellText(grid ? grid->GetMeasurer() : nullptr, GetDefaultCell(), GetFont(), GetFormat(),
                           int(GetMargin()), text);
}

GridSize CGridCellBase::GetCellExtent() const
{
    const GridSize size = GetTextExtent(GetText());
    const int extra = CellExtentExtra(GetState());
    return {size.cx + extra, size.cy + extra};
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_strText.clear();
    m_nImage = -1;
    m_lParam = 0;
    m_nFormat = unsigned(-1);
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_plfFont.reset();
    m_nMargin = unsigned(-1);
    m_bEditing = false;
}

void CGridCell::SetFont(const GridFont* font)
{
    if (!font)
        m_plfFont.reset();
    else
        m_plfFont = std::make_unique<GridFont>(*font);
}

unsigned CGridCell::GetFormat() const
{
    // unsigned(-1) marks an unset format. The default is read at each call, so a later change to
    // it shows in the cells that follow it.
    if (m_nFormat == unsigned(-1)) {
        if (const CGridDefaultCell* def = GetDefaultCell())
            return def->GetFormat();
        return 0;
    }
    return m_nFormat;
}

const GridFont& CGridCell::GetFont() const
{
    if (m_plfFont)
        return *m_plfFont;
    if (const CGridDefaultCell* def = GetDefaultCell())
        return def->GetFont();
    // A reference is returned, so the fallback must outlive the call.
    static const GridFont none;
    return none;
}

unsigned CGridCell::GetMargin() const
{
    if (m_nMargin == unsigned(-1)) {
        if (const CGridDefaultCell* def = GetDefaultCell())
            return def->GetMargin();
        return 0;
    }
    return m_nMargin;
}

bool CGridCell::OpenEditor(int row, int col, const Rect& rect, unsigned style, unsigned ch)
{
    GridHost* host = m_pGrid ? m_pGrid->GetHost() : nullptr;
    if (!host)
        return false;
    // The flag is already up while the host opens the editor. It must come down on failure, or the
    // next Edit would forward its character to an editor that never opened.
    m_bEditing = true;
    if (!host->OpenEditor(row, col, rect, style, GetText(), ch)) {
        m_bEditing = false;
        return false;
    }
    return true;
}

bool CGridCell::Edit(int row, int col, const Rect& rect, Point, unsigned, unsigned ch)
{
    if (m_bEditing) {
        if (GridHost* host = m_pGrid ? m_pGrid->GetHost() : nullptr)
            host->ForwardCharToEditor(ch);
        return true;
    }
    const unsigned format = GetFormat();
    // Right alignment wins over centre if both bits are set; left is what remains.
    const unsigned style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    return OpenEditor(row, col, rect, style, ch);
}

void CGridCell::EndEdit()
{
    // This only asks the host to close the editor; m_bEditing is not cleared here.
    if (m_bEditing && m_pGrid && m_pGrid->GetHost())
        m_pGrid->GetHost()->CloseEditor();
}

// An open editor gets the character, as for an ordinary cell, so a second
// editor never opens over the first.
bool CGridCellNumeric::Edit(int row, int col, const Rect& rect, Point, unsigned, unsigned ch)
{
    if (m_bEditing) {
        if (GridHost* host = m_pGrid ? m_pGrid->GetHost() : nullptr)
            host->ForwardCharToEditor(ch);
        return true;
    }
    // ES_NUMBER is the whole style: the cell's alignment is not passed on.
    return OpenEditor(row, col, rect, ES_NUMBER, ch);
}

CGridDefaultCell::CGridDefaultCell(GridTextMeasurer* measurer) : m_pMeasurer(measurer)
{
    m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    // Passing its own font changes nothing in it but computes the margin and size, which need the
    // measurer set above.
    SetFont(&m_Font);
}

void CGridDefaultCell::SetFont(const GridFont* font)
{
    // Null keeps the current font, and the measures below are still computed again.
    if (font)
        m_Font = *font;
    if (!m_pMeasurer) {
        m_nMargin = 3;
        m_Size = {40, 16};
        return;
    }
    m_nMargin = unsigned(m_pMeasurer->TextExtent(m_Font, " ").cx);
    const GridSize size = m_pMeasurer->TextExtent(m_Font, " XXXXXXXXXXXX ");
    // The default height is one and a half times the text's, in whole pixels: 13 gives 19.
    m_Size = {size.cx, size.cy * 3 / 2};
}

} // namespace talvoro
