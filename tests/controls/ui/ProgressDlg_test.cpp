/*
 * Tests the progress dialog as a long-running job uses it: Create under an owner, SetRange,
 * repeated SetPos, PollCancel and finally DestroyWindow. The dialog blocks its owner while it is
 * up, and a request to stop is just a flag that the job reads and thereby clears. Closing is left
 * to the program, so the user's actions are checked for leaving the window visible.
 */
#include "controls/ui/ProgressDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(ProgressDlg, StatusLineFollowsTextAndPositionDisplay)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.SetRange(0, 99, "Reading");
    dlg.SetPos(5);
    EXPECT_EQ(dlg.StatusLine(), "Reading : 5");
    EXPECT_EQ(dlg.Bar()->value(), 5);
    dlg.TogglePositionDisplay();
    dlg.SetPos(6);
    EXPECT_EQ(dlg.StatusLine(), "Reading");
    dlg.SetRange(0, 99, "");
    dlg.TogglePositionDisplay();
    // SetPos returns the position it replaces, here the 6 set above.
    EXPECT_EQ(dlg.SetPos(7), 6);
    EXPECT_EQ(dlg.StatusLine(), "7");
    // The literal is split because A is a hex digit and would be read as part of the \x93 escape.
    // In Windows-1252 the bytes 93 and 94 are the curly quotes.
    dlg.SetCaption("Memorie \x93" "A\x94");   // 8-bit texts of a data file
    dlg.SetRange(0, 99, "Citt\xe0");
    dlg.SetPos(8);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Memorie “A”"));
    EXPECT_EQ(dlg.StatusLine(), QString::fromUtf8("Città : 8"));
    dlg.DestroyWindow();
}

TEST(ProgressDlg, APositionOutsideTheRangeMovesTheBarToTheNearestEnd)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.SetRange(10, 20, "");
    dlg.SetPos(15);
    EXPECT_EQ(dlg.SetPos(25), 15);
    EXPECT_EQ(dlg.Bar()->value(), 20);
    // The previous position comes back as 20, not 25, so the value kept is the limited one.
    EXPECT_EQ(dlg.SetPos(3), 20);
    EXPECT_EQ(dlg.Bar()->value(), 10);
    dlg.DestroyWindow();
}

TEST(ProgressDlg, DisablesItsOwnerButNotItself)
{
    QWidget owner;
    owner.show();
    {
        // The inner scope ends the dialog without DestroyWindow, so the destructor alone has to
        // enable the owner again.
        CProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.AbortButton()->isEnabled());
        EXPECT_TRUE(dlg.isVisible());
    } // the destructor gives the owner back
    EXPECT_TRUE(owner.isEnabled());

    // An owner already disabled (by a modal dialog) stays disabled.
    owner.setEnabled(false);
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.DestroyWindow();
    EXPECT_FALSE(owner.isEnabled());
}

TEST(ProgressDlg, AbortSetsTheFlagOnceAndNeverCloses)
{
    QWidget owner;
    owner.show();
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    QTest::mouseClick(dlg.AbortButton(), Qt::LeftButton);
    QTest::mouseClick(dlg.AbortButton(), Qt::LeftButton);
    // Two clicks give one request: the first poll reads the flag and clears it.
    EXPECT_TRUE(dlg.PollCancel());
    EXPECT_FALSE(dlg.PollCancel());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.PollCancel());
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.PollCancel());
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.PollCancel());

    // With the button hidden, Escape and closing the window no longer raise the flag either.
    dlg.HideCancelButton();
    EXPECT_FALSE(dlg.AbortButton()->isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    dlg.close();
    EXPECT_FALSE(dlg.PollCancel());
    EXPECT_TRUE(dlg.isVisible());
    dlg.DestroyWindow();
}

} // namespace
} // namespace talvoro
