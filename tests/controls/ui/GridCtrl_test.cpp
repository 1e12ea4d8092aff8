/*
 * Drives a shown grid with synthesized mouse, key and wheel events and compares the results with
 * cell texts, notifications, painted pixels and scroll positions. Mouse events go to the viewport,
 * keys to the grid until an editor is open and then to that editor. The fixture's handler logs
 * each notification in a shared list and then lets the test answer it, so a test can refuse an
 * edit or open a dialog in the middle of a gesture. Some effects come only when the event loop
 * runs, and those are awaited before anything is checked. The last test needs no window: it
 * compares automatic sizes with a measurement of every cell.
 */
#include "controls/ui/GridCtrl.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/TitleTip.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace talvoro {
namespace {

// One logged notification. The defaulted comparison lets a test compare the whole list at once,
// which also catches a wrong order or an extra notification.
struct Note {
    int code, row, col;
    bool operator==(const Note&) const = default;
};

// A shown grid of 6 rows (one heading) and 4 columns, each cell 60 x 20.
struct GridFixture : ::testing::Test {
    std::unique_ptr<CMyGridCtrl> grid = std::make_unique<CMyGridCtrl>();
    std::vector<Note> notes;
    // The owner's answer to a notification. While it is empty the handler returns 0. It runs after
    // the note is stored, so even a refused or interrupted notification is found in the list.
    std::function<int(const GridNotification&)> reply;

    void SetUp() override
    {
        grid->SetControlId(1166);
        grid->SetNotifyHandler([this](const GridNotification& n) {
            notes.push_back({n.code, n.row, n.col});
            return reply ? reply(n) : 0;
        });
        grid->SetColumnCount(4);
        grid->SetRowCount(6);
        grid->SetFixedRowCount(1);
        for (int c = 0; c < 4; c++)
            grid->SetColumnWidth(c, 60);
        for (int r = 0; r < 6; r++) {
            grid->SetRowHeight(r, 20);
            for (int c = 0; c < 4; c++)
                grid->SetItemText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c).toStdString());
        }
        // The cells take up 240 x 120 pixels, so this size leaves a strip to the right and below
        // that belongs to no cell; tests use the point 290, 190 there.
        grid->resize(300, 200);
        grid->show();
        grid->activateWindow();
        QApplication::setActiveWindow(grid.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // Drops whatever the set-up itself caused, so that a test sees only the notifications of
        // its own actions.
        notes.clear();
    }
    QWidget* view() { return grid->viewport(); }
    // The centre of a cell in viewport pixels: row 2, column 1 gives x = 1 * 60 + 30 = 90 and y =
    // 2 * 20 + 10 = 50. It holds only while the grid is unscrolled and keeps the fixture's cell
    // sizes.
    QPoint At(int row, int col) { return {col * 60 + 30, row * 20 + 10}; }
    void Click(int row, int col) { QTest::mouseClick(view(), Qt::LeftButton, {}, At(row, col)); }
    // Waits (generously) until the condition holds.
    template <class F> bool Until(F f) { return QTest::qWaitFor(f, 10000); }
};

TEST_F(GridFixture, PaintsHeadingsCellsAndGridLines)
{
    grid->SetItemBkColour(2, 1, ColorRgb(255, 255, 224));
    const QImage img = view()->grab().toImage();
    EXPECT_EQ(img.pixelColor(119, 50), QColor(0xC0, 0xC0, 0xC0));   // vertical line at the column's last pixel
    EXPECT_EQ(img.pixelColor(90, 59), QColor(0xC0, 0xC0, 0xC0));    // horizontal line at the row's last pixel
    // Cell 2, 1 covers x 60 to 119 and y 40 to 59, so this pixel lies two inside its top left
    // corner, where the cell's own background must show.
    EXPECT_EQ(img.pixelColor(62, 42), QColor(255, 255, 224));
    // Near the right end of the corner heading, which is 60 pixels wide.
    EXPECT_EQ(img.pixelColor(56, 10).rgb(), grid->palette().color(QPalette::Button).rgb());
    EXPECT_EQ(img.pixelColor(290, 190).rgb(), grid->palette().color(QPalette::Dark).rgb());   // outside the cells
}

TEST_F(GridFixture, ClickNotifiesAndQueuesTheCommand)
{
    QSignalSpy commands(grid.get(), &CGridCtrl::gridCommand);
    Click(2, 1);
    // The selection is reported before and after it changes, and the click comes last; an owner
    // can rely on the new selection when it gets the click.
    EXPECT_EQ(notes, (std::vector<Note>{{GVN_SELCHANGING, 2, 1}, {GVN_SELCHANGED, 2, 1}, {NM_CLICK, 2, 1}}));
    EXPECT_EQ(commands.count(), 0);   // queued, not sent
    ASSERT_TRUE(Until([&] { return commands.count() == 1; }));
    EXPECT_EQ(commands.at(0).at(0).toInt(), 1166);
    // A click outside the cells is still reported, with -1 for both row and column.
    QTest::mouseClick(view(), Qt::RightButton, {}, {290, 190});
    EXPECT_EQ(notes.back(), (Note{NM_RCLICK, -1, -1}));
}

TEST_F(GridFixture, TypingEditsAndEnterStores)
{
    Click(2, 1);
    notes.clear();
    QTest::keyClick(grid.get(), Qt::Key_X);
    // A typed character opens the editor only after the event loop has run, hence the wait. The
    // character replaces the old text "r2c1" rather than being added to it.
    ASSERT_TRUE(Until([&] { return grid->GetEditor() && grid->GetEditor()->text() == "x"; }));
    QTest::keyClicks(grid->GetEditor(), "yz");
    QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(2, 1), "xyz");
    EXPECT_EQ(notes, (std::vector<Note>{{GVN_BEGINLABELEDIT, 2, 1}, {GVN_ENDLABELEDIT, 2, 1}}));
    EXPECT_FALSE(grid->GetEditor());
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 1));
}

TEST_F(GridFixture, BackspaceF2EscapeAndArrowContinuation)
{
    Click(2, 1);
    QTest::keyClick(grid.get(), Qt::Key_Backspace);
    // Backspace opens the editor on the old text less its last character: "r2c1" becomes "r2c".
    // Escape then has a real change to throw away.
    ASSERT_TRUE(Until([&] { return grid->GetEditor() && grid->GetEditor()->text() == "r2c"; }));
    QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid->GetItemText(2, 1), "r2c1");
    EXPECT_EQ(notes.back().code, GVN_BEGINLABELEDIT);   // unchanged: no end notification

    // F2 keeps the arrows for the caret.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    // Unlike typing, F2 has the editor open by the time the key event returns, so nothing is
    // awaited. The caret stands behind the four characters of "r2c1".
    ASSERT_TRUE(grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->cursorPosition(), 4);
    QTest::keyClick(grid->GetEditor(), Qt::Key_Left);
    ASSERT_TRUE(grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->cursorPosition(), 3);
    QTest::keyClick(grid->GetEditor(), Qt::Key_Return);

    // Typing ends on the first arrow and continues below.
    QTest::keyClick(grid.get(), Qt::Key_Q);
    ASSERT_TRUE(Until([&] { return grid->GetEditor() && grid->GetEditor()->text() == "q"; }));
    // Down stores "q", moves the focus one row down and opens an editor there with the whole text
    // selected, so the next typed character would replace it.
    QTest::keyClick(grid->GetEditor(), Qt::Key_Down);
    EXPECT_EQ(grid->GetItemText(2, 1), "q");
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 1));
    ASSERT_TRUE(grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->GetRow(), 3);
    EXPECT_EQ(grid->GetEditor()->selectedText(), "r3c1");
    QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
}

TEST_F(GridFixture, TabInTheLastColumnContinuesOnTheNextRow)
{
    // Column 3 is the last one. Tab has no cell to its right and must wrap to column 0 of row 3
    // with an editor open there.
    grid->SetFocusCell(2, 3);
    QTest::keyClick(grid.get(), Qt::Key_A);
    ASSERT_TRUE(Until([&] { return grid->GetEditor() != nullptr; }));
    QTest::keyClick(grid->GetEditor(), Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 0));
    ASSERT_TRUE(grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->GetRow(), 3);
    QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
}

TEST_F(GridFixture, OwnerMayOpenAModalDialogWhenAnEditBegins)
{
    reply = [this](const GridNotification& n) {
        if (n.code != GVN_BEGINLABELEDIT)
            return 0;
        QDialog dialog(grid.get());
        // The timer has to be started before exec, which blocks; it fires in the dialog's own
        // event loop and closes it. The grid is therefore still inside its notification while
        // other events are handled.
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        dialog.exec();
        grid->SetItemText(n.row, n.col, "picked");
        // Refuses the edit, so no editor opens over the text that the owner has just stored
        // itself.
        return -1;
    };
    // The first click only moves the focus to the cell. The second finds it already focused and
    // begins the edit.
    Click(2, 2);
    Click(2, 2);   // on the focus cell's text: opens on release
    EXPECT_EQ(grid->GetItemText(2, 2), "picked");
    EXPECT_FALSE(grid->GetEditor());
    EXPECT_EQ(notes.back().code, GVN_BEGINLABELEDIT);
}

TEST_F(GridFixture, NumericCellRefusesLettersAndEditorWidensToTheEdge)
{
    grid->SetCellType(3);
    grid->SetFocusCell(3, 0);
    grid->OnEditCell(3, 0, {-1, -1}, VK_LBUTTON);
    ASSERT_TRUE(grid->GetEditor());
    grid->GetEditor()->clear();
    // Letters are dropped one by one while the digits around them pass, so "a1b2" leaves "12".
    QTest::keyClicks(grid->GetEditor(), "a1b2");
    EXPECT_EQ(grid->GetEditor()->text(), "12");
    QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);

    grid->SetFocusCell(2, 1);
    grid->OnEditCell(2, 1, {-1, -1}, VK_LBUTTON);
    ASSERT_TRUE(grid->GetEditor());
    QTest::keyClicks(grid->GetEditor(), QString(80, QLatin1Char('w')));
    // Eighty letters need far more than the cell's 60 pixels, so the editor grows to the right,
    // but no further than the viewport. QRect::right() is the last pixel inside, one less than
    // left plus width, hence the + 1.
    EXPECT_EQ(grid->GetEditor()->geometry().right() + 1, view()->width());
    // A key pressed with Alt is no text input. The typed text ends in "w", so a trailing "a" would
    // show that the key got through.
    QTest::keyClick(grid->GetEditor(), Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(grid->GetEditor()->text().endsWith('a'));
    QTest::keyClick(grid->GetEditor(), Qt::Key_Escape);
}

TEST_F(GridFixture, ClipboardRoundTripKeepsDecimalCommas)
{
    // The comma must survive as part of the text: on pasting, only tabs may separate cells.
    grid->SetItemText(1, 1, "88,5");
    grid->SetFocusCell(1, 0);
    grid->SetSelectedRange(1, 0, 1, 3);
    QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "r1c0\t88,5\tr1c2\tr1c3");
    grid->SetFocusCell(4, 0);
    // A single selected cell serves as the top left corner of the paste; the four copied fields
    // spread to the right from it, so the second one lands in column 1.
    grid->SetSelectedRange(4, 0, 4, 0);
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetItemText(4, 1), "88,5");
    EXPECT_EQ(grid->GetItemText(4, 2), "r1c2");
}

TEST_F(GridFixture, TitleTipOnlyForClippedText)
{
    grid->SetItemText(2, 1, "a text far too long for sixty pixels");
    QTest::mouseMove(view(), At(1, 1));
    EXPECT_FALSE(grid->GetTitleTip()->isVisible());
    QTest::mouseMove(view(), At(2, 1));
    ASSERT_TRUE(grid->GetTitleTip()->isVisible());
    // The tip covers the cell from its top left corner, x = 1 * 60 and y = 2 * 20, turned into
    // screen coordinates because the tip is a window of its own.
    EXPECT_EQ(grid->GetTitleTip()->geometry().topLeft(), view()->mapToGlobal(QPoint(60, 40)));
    QTest::mouseMove(view(), At(4, 3));
    EXPECT_FALSE(grid->GetTitleTip()->isVisible());
}

// 8-bit bytes of a data file (Windows-1252) and the same text in UTF-8.
const std::string kCity8Bit = "Citt\xe0 di Castello, Umbria";
// The accented letter is the single byte E0 in Windows-1252 and the pair C3 A0 in UTF-8. The space
// after the escape ends it; a hex digit there would be read as part of it.
const std::string kCityUtf8 = "Citt\xc3\xa0 di Castello, Umbria";

TEST_F(GridFixture, EightBitTextIsShownAndAnUnchangedEditKeepsItsBytes)
{
    grid->SetItemText(2, 1, kCity8Bit);
    grid->SetItemText(3, 1, kCityUtf8);
    // Both spellings must come out as this text wherever the grid shows or edits them.
    const QString city = QString::fromUtf8(kCityUtf8.c_str());
    Click(2, 1);
    notes.clear();
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditor());
    EXPECT_EQ(grid->GetEditor()->text(), city);
    QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(2, 1), kCity8Bit);
    EXPECT_EQ(notes, (std::vector<Note>{{GVN_BEGINLABELEDIT, 2, 1}}));   // unchanged: no end notification

    // A changed text goes back as Windows-1252, the data files' (the
    // editable grids are the memory lists).
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditor());
    // F2 leaves the caret at the end, so the character is appended and the rest of the text has to
    // survive the way to the editor and back.
    QTest::keyClicks(grid->GetEditor(), "!");
    QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->GetItemText(2, 1), kCity8Bit + "!");

    // Both spellings paint alike, and the tip shows the text itself.
    grid->SetItemText(2, 1, kCity8Bit);
    // Selection and focus would be painted on one of the two cells and make them differ, so both
    // are cleared before the picture is taken.
    grid->SetSelectedRange(-1, -1, -1, -1);
    grid->SetFocusCell(-1, -1);
    const QImage img = view()->grab().toImage();
    // Column 1 of row 2 against the same column of row 3: the two areas start at y = 40 and y =
    // 60.
    EXPECT_EQ(img.copy(60, 40, 60, 20), img.copy(60, 60, 60, 20));
    QTest::mouseMove(view(), At(2, 1));
    ASSERT_TRUE(grid->GetTitleTip()->isVisible());
    EXPECT_EQ(grid->GetTitleTip()->Text(), " " + city + " ");
}

TEST_F(GridFixture, EightBitTextTravelsThroughTheClipboard)
{
    grid->SetItemText(2, 1, "Citt\xe0 di Castello");
    grid->SetItemText(2, 2, "\xc3\xa9t\xc3\xa9");   // a UTF-8 cell beside it
    grid->SetFocusCell(2, 1);
    grid->SetSelectedRange(2, 1, 2, 2);
    QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Città di Castello\tété"));

    // Pasted over the same texts nothing changes; elsewhere the text arrives as Windows-1252.
    notes.clear();
    // The range is still selected, so each text goes back onto its own cell. The UTF-8 cell keeps
    // its bytes, which shows that a paste of equal text is not written.
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetItemText(2, 1), "Citt\xe0 di Castello");
    EXPECT_EQ(grid->GetItemText(2, 2), "\xc3\xa9t\xc3\xa9");
    for (const Note& n : notes)
        EXPECT_NE(n.code, GVN_ENDLABELEDIT);
    grid->SetFocusCell(4, 1);
    grid->SetSelectedRange(4, 1, 4, 1);
    QTest::keyClick(grid.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetItemText(4, 1), "Citt\xe0 di Castello");
    // The letter that was C3 A9 in the copied cell arrives as the single byte E9, so the copy has
    // other bytes than its source but the same text.
    EXPECT_EQ(grid->GetItemText(4, 2), "\xe9t\xe9");
}

TEST_F(GridFixture, DragSelectingPastTheBottomEdgeScrolls)
{
    // Forty rows of 20 pixels make 800, far more than the view holds, so there is something to
    // scroll. The new rows need their height set, as the fixture did so for the first six only.
    grid->SetRowCount(40);
    for (int r = 6; r < 40; r++)
        grid->SetRowHeight(r, 20);
    QTest::mousePress(view(), Qt::LeftButton, {}, At(2, 1));
    ASSERT_TRUE(grid->IsAutoScrolling());
    const QPoint below(90, view()->height() + 30);
    QCursor::setPos(view()->mapToGlobal(below));
    QTest::mouseMove(view(), below);
    // No further mouse move is sent; the scrolling has to go on by itself while the event loop
    // runs.
    ASSERT_TRUE(Until([&] { return grid->GetScrollPos(true) > 0; }));
    // Unscrolled, a view of 200 pixels shows rows 0 to 9 at most. A focus row above 8 means that
    // the selection has followed the drag down to the edge.
    EXPECT_GT(grid->GetFocusCell().row, 8);
    EXPECT_TRUE(grid->IsCellSelected(grid->GetFocusCell().row, 1));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, below);
    EXPECT_FALSE(grid->IsAutoScrolling());
}

TEST_F(GridFixture, ADialogTakingTheMouseEndsTheSelectingGesture)
{
    const auto openDialog = [this] {
        QDialog dialog(grid.get());
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        dialog.exec();
    };
    // Opened while dragging.
    QTest::mousePress(view(), Qt::LeftButton, {}, At(2, 1));
    ASSERT_TRUE(grid->IsAutoScrolling());
    // The button is still down and no release follows, so the opening of the dialog alone must end
    // the gesture.
    openDialog();
    EXPECT_FALSE(grid->IsAutoScrolling());
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING);

    // Opened by the owner's answer to the press.
    reply = [&](const GridNotification& n) {
        if (n.code == GVN_SELCHANGING)
            openDialog();
        return 0;
    };
    QTest::mousePress(view(), Qt::LeftButton, {}, At(3, 2));
    EXPECT_FALSE(grid->IsAutoScrolling());
    EXPECT_EQ(grid->GetMouseMode(), MOUSE_NOTHING);
    // The answer holds the local openDialog by reference, and the fixture outlives this test body,
    // so it is taken back before those locals go.
    reply = nullptr;
    QTest::mouseMove(view(), At(5, 3));   // no longer selecting
    EXPECT_FALSE(grid->IsCellSelected(5, 3));
}

TEST_F(GridFixture, WheelScrollsAndEnsureVisible)
{
    grid->SetRowCount(100);
    for (int r = 0; r < 100; r++)
        grid->SetRowHeight(r, 20);
    grid->ResetScrollBars();
    grid->EnsureVisible(90, 1);
    Rect rect;
    ASSERT_TRUE(grid->GetCellRect(90, 1, rect));
    EXPECT_LE(rect.bottom, view()->height());
    // 400 pixels are 20 rows, enough room above for a step of the wheel. The position is then read
    // back, so the expectation starts from what the grid really took.
    grid->SetScrollPos(true, 400);
    const int pos = grid->GetScrollPos(true);
    // An angle of 120 is one notch, and a positive one turns the wheel away from the user, which
    // scrolls up. With three lines a notch the position falls by 60, say from 400 to 340.
    QWheelEvent wheel(QPointF(30, 30), view()->mapToGlobal(QPointF(30, 30)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    EXPECT_EQ(grid->GetScrollPos(true), pos - QApplication::wheelScrollLines() * 20);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->GetScrollPos(true));
}

} // namespace
} // namespace talvoro

namespace talvoro {
namespace {

// The auto-size lays out only the texts whose characters' advances add up to
// the most; in the real fonts each column still gets the width of its widest
// cell and each row the height of its tallest, as measuring every cell gives.
TEST(GridAutoSize, RealFontsGiveTheWidestCellOfEachColumn)
{
    CMyGridCtrl grid;
    grid.setFont(QFont(QStringLiteral("Sans Serif"), 9));
    constexpr int kRows = 400;
    grid.SetColumnCount(4);
    grid.SetRowCount(kRows);
    grid.SetFixedRowCount(1);
    // The last two characters are Windows-1252 bytes above 127, so the measuring also meets text
    // that is not plain ASCII.
    const std::string letters = "iIlWMmw.,1089 ~AVTo\xe9\xc4";
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int r = 0; r < kRows; r++) {
        for (int c = 0; c < 4; c++) {
            std::string text;
            // Lengths run from 0 to c * 5 + 2: at most 2 characters in column 0 and 17 in column
            // 3, with empty cells among them. The shift takes the upper bits, since the low bits
            // of such a generator repeat quickly.
            for (int n = int((seed = seed * 1103515245 + 12345) >> 16) % (c * 5 + 3); n > 0; n--)
                text += letters[((seed = seed * 1103515245 + 12345) >> 16) % letters.size()];
            grid.SetItemText(r, c, text);
        }
    }
    grid.SetItemText(kRows - 1, 2, "");
    grid.SetItemFont(5, 3, nullptr);   // a cell with its own object is measured alone
    grid.AutoSize();
    for (int c = 0; c < 4; c++) {
        int widest = 0;
        // The reference value: each cell is asked for its own extent, without the shortcut that
        // the auto-size takes.
        for (int r = 0; r < kRows; r++)
            widest = std::max(widest, grid.GetCell(r, c)->GetCellExtent().cx);
        EXPECT_EQ(grid.GetColumnWidth(c), widest) << "column " << c;
    }
    // The heading row, the first row below it and the last row, which holds the cell emptied
    // above.
    for (int r : {0, 1, kRows - 1}) {
        int tallest = 0;
        for (int c = 0; c < 4; c++)
            tallest = std::max(tallest, grid.GetCell(r, c)->GetCellExtent().cy);
        EXPECT_EQ(grid.GetRowHeight(r), tallest) << "row " << r;
    }
}

} // namespace
} // namespace talvoro
