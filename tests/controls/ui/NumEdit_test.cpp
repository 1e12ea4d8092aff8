/*
 * Types, pastes and sets numbers in a numeric edit field and checks the grouped text, the caret,
 * the value and the signals sent to its owner. Each test builds its own field with the same basic
 * options and changes them where it needs a decimal, a sign or the notification on Enter. The
 * display form with separators, the value and the clipboard form are checked apart, since they
 * differ: 14.250.000 on screen is copied as 14250000.
 */
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// The edit is a child of the parent widget and is deleted with it, so the plain pointer stays
// valid as long as this object lives.
struct Field {
    QWidget parent;
    CNumEdit* edit = new CNumEdit(&parent);
    Field()
    {
        SetControlId(edit, 1020);
        // No decimals, a comma as the decimal sign, a dot between groups and at most nine digits;
        // the last flag, off here, turns on the notification on Enter.
        edit->SetOptions(0, ',', '.', 0, 9, false, false, false);
        parent.show();
        edit->setFocus();
    }
};

TEST(NumEdit, TypingGroupsDigitsAndRefusesTheTenth)
{
    Field f;
    EXPECT_EQ(f.edit->text(), "0");
    f.edit->selectAll();
    QTest::keyClicks(f.edit, "14250000");
    EXPECT_EQ(f.edit->text(), "14.250.000");
    EXPECT_EQ(f.edit->cursorPosition(), 10);
    QTest::keyClicks(f.edit, "9");
    // The ninth digit regroups the whole number: 14.250.000 becomes 142.500.009.
    EXPECT_EQ(f.edit->text(), "142.500.009");
    // Position 4 lies right behind the first dot. A refused digit must leave the caret there as
    // well as the text.
    f.edit->setCursorPosition(4);
    QTest::keyClicks(f.edit, "1");
    EXPECT_EQ(f.edit->text(), "142.500.009"); // a tenth digit is refused
    EXPECT_EQ(f.edit->cursorPosition(), 4);
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 142500009.0);
}

TEST(NumEdit, LettersSeparatorsAndControlKeysDoNothing)
{
    Field f;
    f.edit->SetValue(7100);
    QTest::keyClicks(f.edit, "a.,x ");
    // The shortcuts for paste and undo are ignored like the letters, so the field stays at 7.100.
    QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.edit->text(), "7.100");
}

TEST(NumEdit, MinusWithoutSignDisplayIsKeptButNotShown)
{
    Field f;
    f.edit->SetValue(1500);
    QTest::keyClicks(f.edit, "-");
    EXPECT_EQ(f.edit->text(), "1.500");
    // The sign is stored in the format, yet neither the text nor the value shows it until the sign
    // options are turned on below.
    EXPECT_EQ(f.edit->Format().m_chSign, '-');
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), 1500.0);

    f.edit->SetOptions(0, ',', '.', 0, 9, true, true, false);
    f.edit->SetValue(-1500);
    EXPECT_EQ(f.edit->text(), "-1.500");
    EXPECT_DOUBLE_EQ(f.edit->GetValue(), -1500.0);
}

TEST(NumEdit, DeletingAllDigitsLeavesZeros)
{
    Field f;
    f.edit->SetValue(345);
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_Delete);
    EXPECT_EQ(f.edit->text(), "0");
    f.edit->SetOptions(1, ',', '.', 0, 9, false, false, false);
    f.edit->SetValue(88.5);
    EXPECT_EQ(f.edit->text(), "88,5");
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    // The number of decimals is kept even when no digit is left, so the field shows "0,0" and not
    // "0".
    EXPECT_EQ(f.edit->text(), "0,0");
}

TEST(NumEdit, SetWindowTextFormatsOrKeepsTheOldText)
{
    Field f;
    EXPECT_TRUE(f.edit->SetWindowText("7100000"));
    EXPECT_EQ(f.edit->text(), "7.100.000");
    EXPECT_TRUE(f.edit->SetWindowText("1234567890"));
    // Ten digits exceed the limit and the old text stays, although the call returned true. The
    // result therefore does not tell whether the text was changed.
    EXPECT_EQ(f.edit->text(), "7.100.000");
    EXPECT_FALSE(f.edit->SetWindowText("7.100.000"));
}

TEST(NumEdit, ClipboardCopyCutAndFilteredPaste)
{
    Field f;
    QClipboard* cb = QApplication::clipboard();
    f.edit->SetValue(14250000);
    f.edit->selectAll();
    f.edit->Copy();
    EXPECT_EQ(cb->text(), "14250000");
    f.edit->deselect();
    f.edit->Copy();
    EXPECT_TRUE(cb->text().isEmpty()); // an empty selection empties the clipboard

    // The selection takes in a dot, which is left out of the clipboard; the remaining 250000 is
    // grouped anew.
    f.edit->setSelection(0, 3);        // "14."
    f.edit->Cut();
    EXPECT_EQ(cb->text(), "14");
    EXPECT_EQ(f.edit->text(), "250.000");

    // Only the digit is taken from the pasted text. Put in front of 250.000 it gives 3.250.000.
    cb->setText("3 MHz");
    f.edit->setCursorPosition(0);
    f.edit->Paste();
    EXPECT_EQ(f.edit->text(), "3.250.000");
    cb->setText("Shift+Insert: 9");
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.edit->text(), "9");
}

TEST(NumEdit, DropsAndMiddleClickPasteAreClosed)
{
    Field f;
    EXPECT_FALSE(f.edit->acceptDrops());
    QApplication::clipboard()->setText("abc", QClipboard::Clipboard);
    f.edit->SetValue(5);
    QTest::mouseClick(f.edit, Qt::MiddleButton);
    EXPECT_EQ(f.edit->text(), "5");
}

TEST(NumEdit, EnterReleaseAndRightButtonNotifyTheParent)
{
    Field f;
    QSignalSpy spy(f.edit, &CNumEdit::mouseNotify);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 0);
    // The last option turns on the notification on Enter; the same key sent no signal before.
    f.edit->SetOptions(0, ',', '.', 0, 9, false, false, true);
    QTest::keyPress(f.edit, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 0); // on release, not on press
    QTest::keyRelease(f.edit, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the control's id first and the event's code second.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1020);
    EXPECT_EQ(spy.at(0).at(1).toInt(), NUMEDIT_ENTER);

    spy.clear();
    f.edit->EnableRightButtonNotify();
    QTest::mouseClick(f.edit, Qt::RightButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(1).toInt(), WM_RBUTTONDOWN);
    EXPECT_EQ(spy.at(1).at(1).toInt(), WM_RBUTTONUP);
}

TEST(NumEdit, ColoursAndBoldFont)
{
    Field f;
    // A COLORREF holds red in its lowest byte, then green, then blue, so 0xFF is pure red and
    // 0xFF00 pure green.
    f.edit->SetBackColor(0x000000FF);
    COLORREF old = f.edit->SetTextColor(0x0000FF00);
    EXPECT_NE(old, 0x0000FF00u);
    EXPECT_EQ(f.edit->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(f.edit->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_TRUE(f.edit->SetPointFont(20, "Arial"));
    // Making the font bold must keep the size set just before; the weight becomes Black, which is
    // heavier than Qt's Bold.
    f.edit->SetFontBold();
    EXPECT_EQ(f.edit->font().pointSize(), 20);
    EXPECT_EQ(f.edit->font().weight(), QFont::Black);
}

} // namespace
} // namespace talvoro
