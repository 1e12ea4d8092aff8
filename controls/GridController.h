#pragma once
// How the user works the grid: mouse modes, keys, selection gestures, the
// notifications to the owner, in-place edit start and end, and the clipboard
// operations. The window turns its events into these calls.

#include "controls/GridGeometry.h"
#include "controls/GridNotification.h"

#include <optional>
#include <string>

namespace talvoro {

// Virtual-key codes the grid reacts to.
inline constexpr unsigned VK_LBUTTON = 1;
inline constexpr unsigned VK_BACK = 8;
inline constexpr unsigned VK_TAB = 9;
inline constexpr unsigned VK_RETURN = 13;
inline constexpr unsigned VK_ESCAPE = 27;
inline constexpr unsigned VK_SPACE = 32;
inline constexpr unsigned VK_PRIOR = 33;
inline constexpr unsigned VK_NEXT = 34;
inline constexpr unsigned VK_END = 35;
inline constexpr unsigned VK_HOME = 36;
inline constexpr unsigned VK_LEFT = 37;
inline constexpr unsigned VK_UP = 38;
inline constexpr unsigned VK_RIGHT = 39;
inline constexpr unsigned VK_DOWN = 40;
inline constexpr unsigned VK_INSERT = 45;
inline constexpr unsigned VK_DELETE = 46;
inline constexpr unsigned VK_ADD = 107;
inline constexpr unsigned VK_F2 = 113;

// Modifier flags of mouse and key calls.
inline constexpr unsigned MK_SHIFT = 0x04;
inline constexpr unsigned MK_CONTROL = 0x08;

inline constexpr unsigned IDC_INPLACE_CONTROL = 8;

enum GridMouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL = 1,
    MOUSE_SELECT_COL = 2,
    MOUSE_SELECT_ROW = 3,
    MOUSE_SELECT_CELLS = 4,
    MOUSE_OVER_ROW_DIVIDE = 6,
    MOUSE_SIZING_ROW = 7,
    MOUSE_OVER_COL_DIVIDE = 8,
    MOUSE_SIZING_COL = 9,
    MOUSE_PREPARE_EDIT = 10,
    MOUSE_PREPARE_DRAG = 11,
    MOUSE_DRAGGING = 12,
};

class GridController : public GridGeometry {
public:
    using GridGeometry::GridGeometry;

    int SendMessageToParent(int code, int nRow, int nCol);

    // Mouse, in client pixels.
    void OnLButtonDown(Point point, unsigned flags);
    void OnMouseMove(Point point, unsigned flags, bool leftDown);
    void OnLButtonUp(Point point, unsigned flags);
    void OnLButtonDblClk(Point point, unsigned flags);
    void OnRButtonUp(Point point);
    // The auto-scroll tick while selecting, with the last mouse position.
    void OnAutoScrollTimer(Point cursor);
    void OnCaptureLost();
    int GetMouseMode() const { return m_MouseMode; }
    bool IsAutoScrolling() const { return m_bAutoScroll; }
    // While sizing: the sized row or column and the line position.
    int GetResizeLine() const { return m_nResizeLine; }

    // Keys: true when the grid used the key.
    bool OnKeyDown(unsigned vk, unsigned flags);
    void OnChar(unsigned ch, unsigned flags);

    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnFixedColumnClick(CCellID& cell);
    void OnSelecting(const CCellID& cell);

    // Editing.
    virtual void OnEditCell(int nRow, int nCol, Point point, unsigned nChar);
    virtual void OnEndEditCell(int nRow, int nCol, const std::string& text);
    virtual bool ValidateEdit(int nRow, int nCol, const std::string& text);
    // The editor closed with this text and last key; continues after Tab,
    // arrows and paging keys.
    void OnEndInPlaceEdit(int nRow, int nCol, const std::string& text, unsigned lastKey, unsigned flags);
    void EndEditing();

    // Clipboard.
    std::optional<std::string> CopyTextFromGrid();
    virtual void CutSelectedText();
    virtual bool PasteTextToGrid(CCellID cell, const std::string& text, bool bSelectPastedCells = true);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    virtual void OnEditSelectAll();

    // Command-state rules of the Edit commands.
    bool CanCopy() const { return GetSelectedCount() > 0; }
    bool CanCut() const { return m_bEditable && GetSelectedCount() > 0; }
    bool CanPaste();
    bool CanSelectAll() const { return m_bEnableSelection; }

protected:
    void BeforeScroll() override;
    bool MouseOverColumnResizeArea(Point point);
    bool MouseOverRowResizeArea(Point point);
    void TestDividers(Point point);
    // Sets a cell's text with the owner's approval (editing, paste, cut).
    void GuardedChange(int nRow, int nCol, const std::string& text);
    bool StoreEditedText(int nRow, int nCol, const std::string& text);
    bool InTextRect(int nRow, int nCol, Point point);
    void StopAutoScroll();

    int m_MouseMode = MOUSE_NOTHING;
    bool m_bLMouseButtonDown = false;
    bool m_bAutoScroll = false;
    CCellID m_LeftClickDownCell;
    Point m_LeftClickDownPoint;
    Point m_LastMousePoint;
    int m_nSizingIndex = -1;
    int m_nResizeLine = -1;
};

} // namespace talvoro
