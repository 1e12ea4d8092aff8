/*
 * Drives GridController without a window: mouse, key, wheel and scroll calls go in, and the
 * results are read from the grid and from a RecordingHost. The host keeps the notifications in
 * order, counts commands, redraws and scroll bar updates, holds the clipboard and the last editor
 * opened, and can answer for the owner through its reply function. SetUpGrid fills cells with
 * texts such as "r2c1" for row 2, column 1. Tests clear host.notes or reset host.editor between
 * steps, so that later checks see just the new events.
 */
#include "controls/GridController.h"
#include "GridTestHost.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

using test::Note;
using test::RecordingHost;
using test::SetUpGrid;

// Point inside a cell of the 50 x 20 test grid (no scrolling).
Point At(int row, int col) { return {col * 50 + 25, row * 20 + 10}; }

TEST(GridGeometry, OriginsHitTestsAndHiddenColumns)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 30, 20, 1, 1);
    Rect rect;
    ASSERT_TRUE(grid.GetCellRect(2, 3, rect));
    // Right and bottom are the last pixels inside the cell: 150 + 50 - 1 = 199 and 40 + 20 - 1 =
    // 59. So x = 149 still belongs to column 2.
    EXPECT_EQ(rect, Rect(150, 40, 199, 59));
    EXPECT_EQ(grid.GetCellFromPt({149, 40}), CCellID(2, 2));
    grid.SetColumnWidth(2, 0);
    EXPECT_EQ(grid.GetCellFromPt({100, 40}), CCellID(2, 3));
    EXPECT_EQ(grid.GetCellFromPt({-1, 5}), CCellID());
    // With one of the 20 columns hidden the cells end at 19 * 50 = 950, so 951 hits nothing.
    EXPECT_EQ(grid.GetCellFromPt({50 * 19 + 1, 5}), CCellID());

    // One step moves column 1 out of view. Fixed column 0 keeps pixels 0 to 49 and column 3
    // follows at 50, as column 2 has no width.
    grid.OnHScroll(SB_LINEDOWN);
    EXPECT_EQ(grid.GetCellFromPt({75, 40}), CCellID(2, 3));   // the hidden column takes no room
    EXPECT_FALSE(grid.GetCellRect(2, 1, rect));
    EXPECT_TRUE(grid.GetCellRect(2, 0, rect));   // fixed columns never scroll
    EXPECT_EQ(grid.GetCellFromPt({25, 40}), CCellID(2, 0));
}

TEST(GridGeometry, ScrollBarsTakeEachOthersSpace)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 7, 1, 0);   // 350 x 100 in a 400 x 200 client
    EXPECT_FALSE(grid.IsHScrollShown());
    EXPECT_FALSE(grid.IsVScrollShown());
    grid.SetClientSize({300, 100});
    grid.ResetScrollBars();
    EXPECT_TRUE(grid.IsHScrollShown());
    // 80 pixels of rows below the heading fit in 100 - 20, not in 100 - 20 - 16.
    EXPECT_TRUE(grid.IsVScrollShown());
    // The columns need 350 pixels and have 300, so the horizontal bar appears. Its 16 pixels make
    // the rows too tall, and the vertical bar then takes 16 from the width, which leaves 350 - 284
    // = 66 to scroll.
    EXPECT_EQ(grid.GetScrollLimit(false), 350 - (300 - 16));
}

TEST(GridGeometry, LineScrollStopsWhenEveryColumnIsHidden)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 20, 1, 1);
    for (int c = 1; c < 20; c++)
        grid.SetColumnWidth(c, 0);
    // The wide fixed column makes the content larger than the client, while no other column has a
    // width to scroll by. The step must end without finding one and leave the position at 0.
    grid.SetColumnWidth(0, 1000);
    grid.ResetScrollBars();
    grid.OnHScroll(SB_LINEDOWN);
    EXPECT_EQ(grid.GetScrollPos(false), 0);
}

TEST(GridGeometry, WheelLinesPagesAndSmallDeltas)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 100, 3, 1, 0);
    grid.OnVScroll(SB_BOTTOM);
    const int bottom = grid.GetScrollPos(true);
    grid.OnMouseWheel(120);
    // One notch of 120 moves three lines of 20 pixels.
    EXPECT_EQ(grid.GetScrollPos(true), bottom - 3 * 20);
    for (int i = 0; i < 7; i++)
        grid.OnMouseWheel(15);   // a touchpad: 105 so far, nothing yet
    // At three lines a notch each line takes 40 units, so 7 * 15 = 105 units make two lines with
    // 25 left over.
    EXPECT_EQ(grid.GetScrollPos(true), bottom - 3 * 20 - 20 * 2);
    // From here a full notch scrolls by a page, and less than a notch must add up first.
    grid.SetWheelScrollLines(-1);
    grid.OnMouseWheel(-119);
    grid.OnMouseWheel(-0);
    const int before = grid.GetScrollPos(true);
    grid.OnMouseWheel(60);
    EXPECT_EQ(grid.GetScrollPos(true), before);
    // 60 + 60 completes a notch. The 119 units turned the other way must not count against it, or
    // -119 + 120 would leave just 1 and nothing would move.
    grid.OnMouseWheel(60);
    EXPECT_LT(grid.GetScrollPos(true), before);
}

TEST(GridGeometry, EnsureVisible)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 100, 20, 1, 1);
    // A cell already in full view must not move the grid.
    grid.EnsureVisible(3, 2);
    EXPECT_EQ(grid.GetScrollPos(false), 0);
    EXPECT_EQ(grid.GetScrollPos(true), 0);
    grid.EnsureVisible(60, 15);
    Rect rect;
    ASSERT_TRUE(grid.GetCellRect(60, 15, rect));
    EXPECT_LE(rect.right, 400);
    EXPECT_LE(rect.bottom, 200);
    grid.EnsureVisible(1, 1);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), CCellID(1, 1));
}

TEST(GridController, CellClickNotifiesInOrder)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.OnLButtonDown(At(2, 1), 0);
    // The press announces the change; the final selection and the click are reported on release.
    EXPECT_EQ(host.notes, (std::vector<Note>{{GVN_SELCHANGING, 2, 1}}));
    grid.OnLButtonUp(At(2, 1), 0);
    EXPECT_EQ(host.notes, (std::vector<Note>{{GVN_SELCHANGING, 2, 1}, {GVN_SELCHANGED, 2, 1}, {NM_CLICK, 2, 1}}));
    EXPECT_EQ(host.commands, 1);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    EXPECT_TRUE(grid.IsCellSelected(2, 1));
}

TEST(GridController, HeadingClickLeavesNoFocusAndKeysDoNothing)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.SetListMode(true);
    grid.SetSingleRowSelection(true);
    grid.SetFocusCell(2, 2);
    host.notes.clear();
    grid.OnLButtonDown(At(0, 2), 0);
    grid.OnLButtonUp(At(0, 2), 0);
    // The first note names the heading cell pressed, but the closing one carries -1, -1 because no
    // cell has the focus any more.
    EXPECT_EQ(host.notes, (std::vector<Note>{{GVN_SELCHANGING, 0, 2}, {GVN_SELCHANGED, -1, -1}, {NM_CLICK, 0, 2}}));
    EXPECT_EQ(host.commands, 1);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    host.notes.clear();
    // Without a focus cell there is nothing to move from, so the keys are returned as not handled.
    for (unsigned vk : {VK_DOWN, VK_RIGHT, VK_NEXT, VK_TAB})
        EXPECT_FALSE(grid.OnKeyDown(vk, 0));
    EXPECT_TRUE(host.notes.empty());
}

// A heading click on a long list, as the memory window takes it: the press
// selects the column, the release sorts (the owner's answer to NM_CLICK) and
// the selected row is shown again at its new place, far down. The window is
// asked to redraw only cells on the screen, its scroll bars follow once, and
// placing cells adds up each row's height a few times at most: the click's
// work grows with the rows, not with their square.
TEST(GridController, AHeadingClickOnALongListGrowsWithTheRows)
{
    constexpr int kRows = 2000;
    // Opens the row heights to the test, which needs their count of sizes added up.
    struct Grid : GridController {
        using GridController::m_arRowHeights;
    } grid;
    RecordingHost host;
    SetUpGrid(grid, host, kRows + 1, 4);
    // Heights run from 18 to 22, so rows cannot be placed by a plain multiplication.
    for (int r = 1; r <= kRows; r++)
        grid.SetRowHeight(r, 18 + r % 5);   // the sort moves the heights too
    grid.SetListMode(true);
    grid.SetSingleRowSelection(true);
    grid.SetCompareFunction(&GridModel::CompareCellText);
    auto click = [&](int row, int col) {
        grid.OnLButtonDown(At(row, col), 0);
        grid.OnLButtonUp(At(row, col), 0);
    };
    click(1, 1);
    const std::string key = grid.GetItemText(1, 0);   // "r1c0" sorts after every "r1...c0"
    // Plays the owner: on a click in the heading it sorts by that column, then finds the
    // remembered row by its text, since its number has changed, and selects and shows it.
    host.reply = [&](const Note& n) {
        if (n.code != NM_CLICK || n.row != 0)
            return 0;
        grid.SortItems(n.col, true);
        for (int r = 1; r <= kRows; r++)
            if (grid.GetItemText(r, 0) == key) {
                grid.SetFocusCell(r, 0);
                grid.SetSelectedRange(r, 0, r, 3);
                grid.EnsureVisible(r, 0);
            }
        return 0;
    };
    // The smallest height is 18, so 200 / 18 = 11 whole rows fit; two more allow for partly shown
    // ones. That is 4 * 13 = 52 cells.
    const int visibleCells = 4 * (200 / 18 + 2);
    // Counting starts after the set-up and the first click, so the limits below apply to the
    // heading click alone.
    host.redraws = host.syncs = 0;
    const std::uint64_t added = grid.m_arRowHeights.SizesAdded();
    click(0, 1);

    const int row = grid.GetFocusCell().row;
    EXPECT_EQ(grid.GetItemText(row, 0), key);
    // By text, row 1 follows all others whose number starts with 1: 1 + 10 + 100 + 1000 = 1111
    // rows, which puts it at 1111, past the half of 2000.
    EXPECT_GT(row, kRows / 2);
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(row, 0, row, 3));
    EXPECT_TRUE(grid.IsCellVisible(row, 0));
    EXPECT_LE(host.redraws, 4 * visibleCells);
    EXPECT_LE(host.syncs, 2);
    // The limit is 8000 additions. Adding up all heights before each row would need about 2000 *
    // 2000 / 2, or two million.
    EXPECT_LE(grid.m_arRowHeights.SizesAdded() - added, std::uint64_t(4 * kRows));
}

TEST(GridController, ListModeWithSingleRowSelection)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 6, 4);
    grid.SetListMode(true);
    grid.SetSingleRowSelection(true);
    auto click = [&](int row, int col, unsigned flags) {
        grid.OnLButtonDown(At(row, col), flags);
        grid.OnLButtonUp(At(row, col), flags);
    };
    click(2, 1, 0);
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(2, 0, 2, 3));
    // With single row selection Shift does not extend the range from row 2; row 4 replaces it.
    click(4, 1, MK_SHIFT);
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(4, 0, 4, 3));
    // Control on the selected row takes the selection away.
    click(4, 2, MK_CONTROL);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST(GridController, FocusTextClickEditsOnReleaseAndMoveCancels)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    // The first click gives the cell the focus; a later click on the focus cell can then start an
    // edit.
    grid.OnLButtonDown(At(2, 1), 0);
    grid.OnLButtonUp(At(2, 1), 0);
    host.notes.clear();
    grid.OnLButtonDown(At(2, 1), 0);
    // The press must stay silent, because it may still turn into a drag.
    EXPECT_FALSE(host.editor);
    EXPECT_TRUE(host.notes.empty());
    grid.OnLButtonUp(At(2, 1), 0);
    ASSERT_TRUE(host.editor);
    EXPECT_EQ(host.editor->key, VK_LBUTTON);
    EXPECT_EQ(host.editor->text, "r2c1");
    EXPECT_EQ(host.notes, (std::vector<Note>{{GVN_BEGINLABELEDIT, 2, 1}}));
    // Ends the edit inside the grid; resetting host.editor below clears just the host's record of
    // it.
    grid.OnEndInPlaceEdit(2, 1, "r2c1", VK_RETURN, 0);

    host.editor.reset();
    host.notes.clear();
    grid.OnLButtonDown(At(2, 1), 0);
    // One pixel with the button down is enough to give up the edit. The release then counts as a
    // click that drops focus and selection.
    grid.OnMouseMove({At(2, 1).x + 1, At(2, 1).y}, 0, true);
    grid.OnLButtonUp({At(2, 1).x + 1, At(2, 1).y}, 0);
    EXPECT_FALSE(host.editor);
    EXPECT_EQ(host.notes, (std::vector<Note>{{NM_CLICK, 2, 1}, {GVN_SELCHANGING, 2, 1}, {GVN_SELCHANGED, -1, -1}}));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST(GridController, KeyboardMoves)
{
    struct Case {
        const char* name;
        CCellID from;
        unsigned vk;
        unsigned flags;
        CCellID to;
    };
    const std::vector<Case> cases = {
        {"tab on the last cell stays", {29, 5}, VK_TAB, 0, {29, 5}},
        {"shift+tab on the first cell stays", {1, 1}, VK_TAB, MK_SHIFT, {1, 1}},
        {"tab wraps to the next row", {3, 5}, VK_TAB, 0, {4, 1}},
        {"shift+tab wraps to the previous row", {3, 1}, VK_TAB, MK_SHIFT, {2, 5}},
        {"up stays out of the heading", {1, 3}, VK_UP, 0, {1, 3}},
        {"left stays out of the fixed column", {2, 1}, VK_LEFT, 0, {2, 1}},
        {"right passes over the hidden column", {2, 2}, VK_RIGHT, 0, {2, 4}},
        {"left passes over the hidden column", {2, 4}, VK_LEFT, 0, {2, 2}},
        {"page up at the top", {5, 2}, VK_PRIOR, 0, {1, 2}},
        {"ctrl+end", {2, 2}, VK_END, MK_CONTROL, {29, 5}},
        {"ctrl+home", {20, 4}, VK_HOME, MK_CONTROL, {1, 1}},
    };
    for (const Case& c : cases) {
        GridController grid;
        RecordingHost host;
        SetUpGrid(grid, host, 30, 6, 1, 1);
        // Column 3 is hidden in all cases, so moves between columns 2 and 4 have to step over it.
        grid.SetColumnWidth(3, 0);
        grid.SetFocusCell(c.from);
        host.notes.clear();
        grid.OnKeyDown(c.vk, c.flags);
        EXPECT_EQ(grid.GetFocusCell(), c.to) << c.name;
        // A move that happens reports the target cell in both notes. Cases that stay put check the
        // focus alone.
        if (c.from != c.to) {
            EXPECT_EQ(host.notes, (std::vector<Note>{{GVN_SELCHANGING, c.to.row, c.to.col},
                                                     {GVN_SELCHANGED, c.to.row, c.to.col}}))
                << c.name;
        }
    }
}

TEST(GridController, PageDownWithTheLastRowShownGoesToIt)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 6, 3);
    grid.SetFocusCell(1, 1);
    // Six rows take 120 of the 200 pixels, so there is no page to scroll and the focus goes
    // straight to row 5.
    grid.OnKeyDown(VK_NEXT, 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 1));
}

TEST(GridController, RightClick)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.SetSelectedRange(1, 1, 1, 1);
    // The cells cover 200 x 100 pixels; this point lies outside them and is reported as -1, -1.
    grid.OnRButtonUp({390, 190});
    EXPECT_EQ(host.notes, (std::vector<Note>{{NM_RCLICK, -1, -1}}));
    grid.OnRButtonUp(At(3, 2));
    EXPECT_EQ(host.notes.back(), (Note{NM_RCLICK, 3, 2}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    // A right click moves the focus but leaves the selection as it was.
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 1, 1));
}

TEST(GridController, DividerDragHidesAndDoubleClickSizesLeftNeighbour)
{
    test::FixedMeasurer measurer;
    GridController grid;
    RecordingHost host;
    grid.SetMeasurer(&measurer);
    SetUpGrid(grid, host, 4, 4);
    // Drag the divider between columns 1 and 2 to the far left.
    grid.OnMouseMove({99, 5}, 0, false);
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
    grid.OnLButtonDown({99, 5}, 0);
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_SIZING_COL);
    // x = 10 lies left of the column's start at 50; the width stops at 0 rather than going
    // negative.
    grid.OnMouseMove({10, 5}, 0, true);
    grid.OnLButtonUp({10, 5}, 0);
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_TRUE(host.notes.empty());
    // Double click on the divider where the hidden column lies.
    grid.OnMouseMove({49, 5}, 0, false);
    ASSERT_EQ(grid.GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
    grid.OnLButtonDblClk({49, 5}, 0);
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(grid.GetColumnWidth(0), 4 * 7 + 14 + 2);   // "r0c0" in the heading
}

TEST(GridController, TypingStartsAnEditAndOwnerRepliesCount)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.SetFocusCell(2, 2);
    // The owner's -1 to the begin note refuses the edit, so no editor opens.
    host.reply = [](const Note& n) { return n.code == GVN_BEGINLABELEDIT ? -1 : 0; };
    grid.OnChar('a', 0);
    EXPECT_FALSE(host.editor);

    host.reply = nullptr;
    grid.OnChar('a', 0);
    ASSERT_TRUE(host.editor);
    EXPECT_EQ(host.editor->key, unsigned('a'));
    // Here -1 comes at the end: the new text is thrown away, yet the cell must leave its editing
    // state.
    host.reply = [](const Note& n) { return n.code == GVN_ENDLABELEDIT ? -1 : 0; };
    grid.OnEndInPlaceEdit(2, 2, "new", VK_RETURN, 0);
    EXPECT_EQ(grid.GetItemText(2, 2), "r2c2");
    EXPECT_FALSE(grid.GetCell(2, 2)->IsEditing());

    // Unchanged text: no end notification. An arrow continues in the next cell.
    host.reply = nullptr;
    grid.OnChar('b', 0);
    host.notes.clear();
    host.editor.reset();
    grid.OnEndInPlaceEdit(2, 2, "r2c2", VK_DOWN, 0);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    ASSERT_TRUE(host.editor);
    EXPECT_EQ(host.editor->row, 3);
    EXPECT_EQ(host.editor->key, VK_DOWN);
    // The move is the first note, which shows that no end notification came before it.
    EXPECT_EQ(host.notes.front(), (Note{GVN_SELCHANGING, 3, 2}));
    grid.OnEndInPlaceEdit(3, 2, "stored", VK_RETURN, 0);
    EXPECT_EQ(grid.GetItemText(3, 2), "stored");
    EXPECT_TRUE(grid.GetItemState(3, 2) & GVIS_MODIFIED);

    // Read-only cells and a grid with editing off ignore every start.
    host.editor.reset();
    // The flag is added to the present state so that the other bits survive.
    grid.SetItemState(3, 2, grid.GetItemState(3, 2) | GVIS_READONLY);
    grid.OnKeyDown(VK_F2, 0);
    grid.SetEditable(false);
    grid.SetFocusCell(1, 1);
    grid.OnChar('x', 0);
    EXPECT_FALSE(host.editor);
}

TEST(GridController, NumericCellOpensANumberEditor)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.SetCellType(2);
    grid.SetItemFormat(2, 1, DT_RIGHT);
    grid.OnEditCell(2, 0, {-1, -1}, '5');
    ASSERT_TRUE(host.editor);
    EXPECT_EQ(host.editor->style, ES_NUMBER);
    grid.OnEditCell(2, 1, {-1, -1}, '5');
    // The whole style is compared: with DT_RIGHT the editor gets ES_RIGHT and no other bit.
    EXPECT_EQ(host.editor->style, ES_RIGHT);
}

TEST(GridController, CopyText)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    EXPECT_FALSE(grid.CopyTextFromGrid());
    grid.SetSelectedRange(2, 2, 2, 2);
    EXPECT_EQ(grid.CopyTextFromGrid(), "r2c2");
    grid.SetSelectedRange(1, 0, 2, 2);
    // A deselected cell inside the range leaves an empty field, so the columns after it keep their
    // place.
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) & ~GVIS_SELECTED);
    EXPECT_EQ(grid.CopyTextFromGrid(), "r1c0\t\tr1c2\r\nr2c0\tr2c1\tr2c2");
    // Hidden columns and rows, by contrast, are left out together with their separators.
    grid.SetColumnWidth(1, 0);
    grid.SetRowHeight(2, 0);
    grid.SetSelectedRange(1, 0, 3, 2);
    EXPECT_EQ(grid.CopyTextFromGrid(), "r1c0\tr1c2\r\nr3c0\tr3c2");
}

TEST(GridController, PasteText)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> row1;   // columns 0 to 3 after pasting at (1, 0)
        std::vector<std::string> row2;
    };
    const std::vector<Case> cases = {
        {"commas split a line without tabs", "7,050", {"7", "050", "r1c2", "r1c3"}, {"r2c0", "r2c1", "r2c2", "r2c3"}},
        {"tabs keep decimal commas", "88,5\tx\r\n y \t", {"88,5", "x", "r1c2", "r1c3"}, {"y", "r2c1", "r2c2", "r2c3"}},
        {"trailing separator adds no field", "a,b,", {"a", "b", "r1c2", "r1c3"}, {"r2c0", "r2c1", "r2c2", "r2c3"}},
        {"leading separator empties the first cell", ",a", {"", "a", "r1c2", "r1c3"}, {"r2c0", "r2c1", "r2c2", "r2c3"}},
        {"two trailing tabs empty one cell", "a\t\t\r\nb\t\t", {"a", "", "r1c2", "r1c3"}, {"b", "", "r2c2", "r2c3"}},
        {"two trailing commas empty one cell", "a,,", {"a", "", "r1c2", "r1c3"}, {"r2c0", "r2c1", "r2c2", "r2c3"}},
        {"overflow is dropped", "1\t2\t3\t4\t5\t6\n7\n8\n9\n10\n11\n12", {"1", "2", "3", "4"}, {"7", "r2c1", "r2c2", "r2c3"}},
    };
    for (const Case& c : cases) {
        GridController grid;
        RecordingHost host;
        SetUpGrid(grid, host, 5, 4);
        host.clipboard = c.text;
        grid.SetFocusCell(1, 0);
        grid.OnEditPaste();
        for (int col = 0; col < 4; col++) {
            EXPECT_EQ(grid.GetItemText(1, col), c.row1[size_t(col)]) << c.name;
            EXPECT_EQ(grid.GetItemText(2, col), c.row2[size_t(col)]) << c.name;
        }
    }
}

TEST(GridController, PasteAsksTheOwnerPerCellAndSkipsRefusals)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 5);
    grid.SetColumnWidth(2, 0);
    // Refuses column 1 alone. Its field "b" is used up all the same, while the hidden column 2
    // uses none, so "c" lands in column 3.
    host.reply = [](const Note& n) { return n.code == GVN_BEGINLABELEDIT && n.col == 1 ? -1 : 0; };
    host.clipboard = "a\tb\tc";
    grid.SetSelectedRange(1, 0, 1, 0);
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    EXPECT_EQ(grid.GetItemText(1, 1), "r1c1");   // refused
    EXPECT_EQ(grid.GetItemText(1, 2), "r1c2");   // hidden, passed over
    EXPECT_EQ(grid.GetItemText(1, 3), "c");
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 0, 1, 3));
}

TEST(GridController, CutAndDelete)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 5, 4);
    grid.SetFocusCell(1, 1);
    grid.SetSelectedRange(1, 1, 2, 2);
    grid.SetEditable(false);
    // With editing off, a cut touches neither the clipboard nor the cells.
    grid.OnEditCut();
    EXPECT_FALSE(host.clipboard);
    EXPECT_EQ(grid.GetItemText(1, 1), "r1c1");

    grid.SetEditable(true);
    host.notes.clear();
    grid.OnKeyDown(VK_DELETE, 0);
    // The owner is asked once for each of the 2 x 2 selected cells.
    int asked = 0;
    for (const Note& n : host.notes)
        asked += n.code == GVN_BEGINLABELEDIT;
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(grid.GetItemText(2, 2), "");

    grid.SetItemText(1, 1, "x");
    grid.SetSelectedRange(1, 1, 1, 1);
    grid.OnEditCut();
    EXPECT_EQ(host.clipboard, "x");
    EXPECT_EQ(grid.GetItemText(1, 1), "");
}

TEST(GridController, SelectAllNotifiesAroundTheChange)
{
    GridController grid;
    RecordingHost host;
    SetUpGrid(grid, host, 4, 3, 1, 1);
    grid.SetFocusCell(2, 2);
    host.notes.clear();
    grid.OnKeyDown('A', MK_CONTROL);
    // The fixed row and column stay out of the selection.
    EXPECT_EQ(grid.GetSelectedRange(), CCellRange(1, 1, 3, 2));
    ASSERT_EQ(host.notes.size(), 2u);
    EXPECT_EQ(host.notes[0].code, GVN_SELCHANGING);
    // The closing note carries the focus cell (2, 2), which selecting all does not move.
    EXPECT_EQ(host.notes[1], (Note{GVN_SELCHANGED, 2, 2}));
}

TEST(GridController, EmptyGridIgnoresEverything)
{
    GridController grid;
    RecordingHost host;
    // SetUpGrid is left out on purpose: the grid has a host and a size but no rows or columns, and
    // no call may reach for a cell.
    grid.SetHost(&host);
    grid.SetClientSize({100, 100});
    grid.ResetScrollBars();
    grid.OnLButtonDown({10, 10}, 0);
    grid.OnMouseMove({12, 12}, 0, true);
    grid.OnLButtonUp({12, 12}, 0);
    grid.OnLButtonDblClk({10, 10}, 0);
    grid.OnRButtonUp({10, 10});
    grid.OnKeyDown(VK_DOWN, 0);
    grid.OnChar('a', 0);
    grid.OnEditPaste();
    grid.OnMouseWheel(-120);
    grid.OnHScroll(SB_PAGEDOWN);
    EXPECT_EQ(host.notes, (std::vector<Note>{{NM_RCLICK, -1, -1}}));
    EXPECT_EQ(host.commands, 0);
}

} // namespace
} // namespace talvoro
