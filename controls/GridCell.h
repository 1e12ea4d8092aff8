/*
 * Gives the grid one abstract cell interface and concrete cells whose unset properties are marked
 * by special values. The base keeps the state flags and offers do-nothing hooks, so a caller can
 * use them without knowing the kind of cell. An ordinary cell stores its own text, image, data and
 * look, with all-ones, CLR_DEFAULT or a null font standing for "not set". The default cell returns
 * its own stored values, which ends the fall-back. An edit starts with Edit, has its text checked
 * by ValidateEdit and finishes with OnEndEdit, which clears the editing mark.
 */
#pragma once
// The cells of the grid: state flags, text and look with fall-back to the
// grid's default cells, measuring and the hooks of editing and the mouse.
// Drawing lives with the window (controls/ui/GridCellPainter).

#include "controls/ColorRef.h"
#include "controls/GridRect.h"
#include "controls/GridTextMeasurer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace talvoro {

// A plain COLORREF has a zero top byte, so this value cannot be mistaken for a real colour, black
// (0) included.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;   // use the default cell's colour

// Cell state flags.
inline constexpr unsigned GVIS_FOCUSED = 0x01;
inline constexpr unsigned GVIS_SELECTED = 0x02;
inline constexpr unsigned GVIS_DROPHILITED = 0x04;
inline constexpr unsigned GVIS_READONLY = 0x08;
inline constexpr unsigned GVIS_FIXED = 0x10;
inline constexpr unsigned GVIS_FIXEDROW = 0x20;
inline constexpr unsigned GVIS_FIXEDCOL = 0x40;
inline constexpr unsigned GVIS_MODIFIED = 0x80;

// Text format flags.
inline constexpr unsigned DT_LEFT = 0x0;
// DT_LEFT is zero and cannot be tested with &: text is left-aligned when neither this bit nor
// DT_RIGHT is set.
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Editor styles.
inline constexpr unsigned ES_LEFT = 0x0;
inline constexpr unsigned ES_CENTER = 0x1;
inline constexpr unsigned ES_RIGHT = 0x2;
inline constexpr unsigned ES_NUMBER = 0x2000;

class GridModel;
class CGridDefaultCell;

// The extent of a cell's text in its font, format and margin: the default
// cell's size for an empty text or without a measurer.
GridSize MeasureCellText(GridTextMeasurer* measurer, const CGridDefaultCell* def, const GridFont& font,
                         unsigned format, int margin, const std::string& text);
// Whether a text in the format is measured on one line.
inline bool IsSingleLineFormat(unsigned format)
{
    // DT_SINGLELINE wins over DT_WORDBREAK: 0x10 alone gives false, 0x30 gives true, and so does
    // 0.
    return !(format & DT_WORDBREAK) || (format & DT_SINGLELINE);
}
// What a cell's extent adds to its text's: its grid lines, two for a fixed cell.
inline int CellExtentExtra(unsigned state)
{
    return (state & GVIS_FIXED) ? 2 : 1;
}

class CGridCellBase {
public:
    virtual ~CGridCellBase() = default;

    virtual void SetText(const std::string& text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(std::intptr_t data) = 0;
    // Replaces the whole set of flags; to change one bit, read the state first, as the controller
    // does to clear GVIS_SELECTED.
    virtual void SetState(unsigned state) { m_nState = state; }
    virtual void SetFormat(unsigned format) = 0;
    virtual void SetTextColor(COLORREF clr) = 0;
    virtual void SetBackColor(COLORREF clr) = 0;
    virtual void SetFont(const GridFont* font) = 0;
    virtual void SetMargin(unsigned margin) = 0;
    virtual void SetGrid(GridModel* grid) = 0;
    // Ignored here, as the cell does not store its position; that is why Edit is handed row and
    // column.
    virtual void SetCoords(int, int) {}

    virtual std::string GetText() const = 0;
    virtual std::string GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual std::intptr_t GetData() const = 0;
    virtual unsigned GetState() const { return m_nState; }
    virtual unsigned GetFormat() const = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual COLORREF GetBackColor() const = 0;
    virtual const GridFont& GetFont() const = 0;
    virtual GridModel* GetGrid() const = 0;
    virtual unsigned GetMargin() const = 0;
    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;
    virtual const CGridDefaultCell* GetDefaultCell() const;

    // These queries go through the virtual GetState, so the default cell's forced GVIS_READONLY
    // shows up in IsReadOnly too.
    bool IsFocused() const { return GetState() & GVIS_FOCUSED; }
    bool IsFixed() const { return GetState() & GVIS_FIXED; }
    bool IsFixedCol() const { return GetState() & GVIS_FIXEDCOL; }
    bool IsFixedRow() const { return GetState() & GVIS_FIXEDROW; }
    bool IsSelected() const { return GetState() & GVIS_SELECTED; }
    bool IsReadOnly() const { return GetState() & GVIS_READONLY; }
    bool IsModified() const { return GetState() & GVIS_MODIFIED; }
    bool IsDropHighlighted() const { return GetState() & GVIS_DROPHILITED; }

    virtual void CopyFrom(const CGridCellBase& cell);
    virtual void Reset() { m_nState = 0; }

    // Narrows a cell rectangle to its text part (no images here: unchanged).
    virtual bool GetTextRect(Rect&) const { return true; }
    // The rectangle goes in as the whole cell and comes out narrowed; on false the controller
    // shows no tip.
    virtual bool GetTipTextRect(Rect& rect) const { return GetTextRect(rect); }
    virtual GridSize GetTextExtent(const std::string& text) const;
    virtual GridSize GetCellExtent() const;

    virtual bool Edit(int, int, const Rect&, Point, unsigned, unsigned) { return false; }
    // The controller calls this after SetText, so an override finds the new text already in the
    // cell; false makes the controller put the old text back.
    virtual bool ValidateEdit(const std::string&) { return true; }
    virtual void EndEdit() {}
    virtual void OnEndEdit() {}

    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(Point) {}
    virtual void OnClickDown(Point) {}
    virtual void OnRClick(Point) {}
    virtual void OnDblClick(Point) {}

protected:
    unsigned m_nState = 0;
};

class CGridCell : public CGridCellBase {
public:
    // A virtual call in a constructor stays in the class being built, so this runs
    // CGridCell::Reset for derived cells too.
    CGridCell() { Reset(); }
    void SetText(const std::string& text) override { m_strText = text; }
    void SetImage(int image) override { m_nImage = image; }
    void SetData(std::intptr_t data) override { m_lParam = data; }
    void SetFormat(unsigned format) override { m_nFormat = format; }
    void SetTextColor(COLORREF clr) override { m_crFgClr = clr; }
    void SetBackColor(COLORREF clr) override { m_crBkClr = clr; }
    void SetFont(const GridFont* font) override;
    void SetMargin(unsigned margin) override { m_nMargin = margin; }
    void SetGrid(GridModel* grid) override { m_pGrid = grid; }

    std::string GetText() const override { return m_strText; }
    int GetImage() const override { return m_nImage; }
    std::intptr_t GetData() const override { return m_lParam; }
    unsigned GetFormat() const override;
    // Returned as stored: a caller can get CLR_DEFAULT and then has to look up the default cell's
    // colour itself.
    COLORREF GetTextColor() const override { return m_crFgClr; }
    COLORREF GetBackColor() const override { return m_crBkClr; }
    const GridFont& GetFont() const override;
    GridModel* GetGrid() const override { return m_pGrid; }
    unsigned GetMargin() const override;
    bool IsDefaultFont() const override { return !m_plfFont; }
    bool IsEditing() const override { return m_bEditing; }

    void Reset() override;
    bool Edit(int row, int col, const Rect& rect, Point point, unsigned id, unsigned ch) override;
    void EndEdit() override;
    void OnEndEdit() override { m_bEditing = false; }

protected:
    bool OpenEditor(int row, int col, const Rect& rect, unsigned style, unsigned ch);

    std::string m_strText;
    std::intptr_t m_lParam = 0;
    int m_nImage = -1;
    // Zero is a valid format (DT_LEFT), so all ones marks "not set". Test flags on GetFormat,
    // since in this raw value every flag looks set.
    unsigned m_nFormat = unsigned(-1);
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    // Null while the cell has no font of its own. The unique_ptr also rules out plain copying of
    // cells.
    std::unique_ptr<GridFont> m_plfFont;
    // Zero is a real margin, hence all ones for "not set".
    unsigned m_nMargin = unsigned(-1);
    // While true, the controller shows no tip for the cell and sends a paste to the open editor.
    bool m_bEditing = false;
    GridModel* m_pGrid = nullptr;
};

class CGridCellNumeric : public CGridCell {
public:
    bool Edit(int row, int col, const Rect& rect, Point point, unsigned id, unsigned ch) override;
};

class CGridDefaultCell : public CGridCell {
public:
    // Measures with the given measurer; without one margin 3, width 40, height 16.
    explicit CGridDefaultCell(GridTextMeasurer* measurer = nullptr);

    void SetData(std::intptr_t) override {}
    // Ignored along with SetData, so selecting or focusing cannot leave marks on the cell that
    // others fall back to.
    void SetState(unsigned) override {}
    unsigned GetState() const override { return m_nState | GVIS_READONLY; }
    unsigned GetFormat() const override { return m_nFormat; }
    unsigned GetMargin() const override { return m_nMargin; }
    const GridFont& GetFont() const override { return m_Font; }
    void SetFont(const GridFont* font) override;
    // Stores the pointer only; size and margin are not measured again here.
    void SetMeasurer(GridTextMeasurer* measurer) { m_pMeasurer = measurer; }

    unsigned GetStyle() const { return m_dwStyle; }
    void SetStyle(unsigned style) { m_dwStyle = style; }
    int GetWidth() const { return m_Size.cx; }
    int GetHeight() const { return m_Size.cy; }
    void SetWidth(int w) { m_Size.cx = w; }
    void SetHeight(int h) { m_Size.cy = h; }

private:
    GridTextMeasurer* m_pMeasurer = nullptr;
    GridFont m_Font;
    GridSize m_Size{30, 10};
    unsigned m_dwStyle = 0;
};

} // namespace talvoro
