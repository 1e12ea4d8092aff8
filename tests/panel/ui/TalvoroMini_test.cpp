// The mini panel: it follows the main window's broadcasts and sends its
// commands back as remote commands.
#include "panel/ui/TalvoroMini.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/FakePanelCommands.h"
#include "panel/RemoteCode.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/MiniPanelLink.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace talvoro {

// A main window that records the remote commands and the Exit it is sent.
class FakeMiniMain : public QWidget, public test::FakePanelCommands {
    Q_OBJECT
public:
    // Q_INVOKABLE makes this callable by name through Qt's meta-object system. It only records and
    // broadcasts nothing back, so a lamp that lights after a click can only have been lit by the
    // panel itself.
    Q_INVOKABLE int OnRemoteCommand(int code, int value)
    {
        remotes.emplace_back(code, value);
        return 0;
    }
    Q_INVOKABLE void OnExit() { ++exits; }

    std::vector<std::pair<int, int>> remotes;
    int exits = 0;
};

namespace {

using Remotes = std::vector<std::pair<int, int>>;

// Joins a real panel to a fake main window. The link is given no pointer to the panel; the global
// pTalvoroMini is set for the life of each test instead.
class TalvoroMiniTest : public ::testing::Test {
protected:
    TalvoroMiniTest()
    {
        test::UseFolder(app, folder, &prompter);
        main.state.m_nLowerLimit = 30000;
        main.state.m_nUpperLimit = 60000000;
        mini.m_pMainDlg = &main;
        pTalvoroMini = &mini;
    }
    // Runs before the members are destroyed, so the global never points at a dead panel.
    ~TalvoroMiniTest() override { pTalvoroMini = nullptr; }

    // A failed ASSERT leaves only this function, not the test that called it.
    void Show()
    {
        mini.show();
        ASSERT_TRUE(mini.m_bInitialized);
    }

    CMyBtnST* Button(int id) const { return mini.Button(id); }

    // Lit buttons, in the table's order.
    std::string Lit() const
    {
        std::string lit;
        for (int id : {CTalvoroMini::IDC_VFO_A, CTalvoroMini::IDC_VFO_B, CTalvoroMini::IDC_ATT, CTalvoroMini::IDC_PRE,
                       CTalvoroMini::IDC_FILTER, CTalvoroMini::IDC_TOP})
            if (Button(id)->GetState())
                lit += (lit.empty() ? "" : " ") + Button(id)->text().toStdString();
        return lit;
    }

    // The order of declaration matters: members are destroyed in reverse, so the panel goes before
    // the main window it points to, and both go before the app, the prompter and the folder.
    test::TempFolder folder;
    ScriptedPrompter prompter;
    CTalvoroApp app;
    FakeMiniMain main;
    CTalvoroMini mini;
    CMiniPanelLink link;
};

TEST_F(TalvoroMiniTest, FollowsTheBroadcastsFromItsCreationShownOrNot)
{
    // Ready from its creation, before it is ever shown.
    EXPECT_TRUE(mini.m_bInitialized);
    // Mode numbers select the button's text: 2 gives USB and 7 gives WFM.
    EXPECT_EQ(link.BroadcastState(kRcMode, 2), -1);
    EXPECT_EQ(Button(CTalvoroMini::IDC_MODE)->text(), "USB");
    link.BroadcastState(kRcSelectVfoA, 1);
    EXPECT_EQ(Lit(), "VFO A");
    Show();
    EXPECT_EQ(link.BroadcastState(kRcFrequency, 7050000), -1);
    EXPECT_EQ(mini.FrequencyEdit()->text(), "7.050.000");
    link.BroadcastState(kRcMode, 7);
    EXPECT_EQ(Button(CTalvoroMini::IDC_MODE)->text(), "WFM");
    link.BroadcastState(kRcMode, 9);   // out of range: ignored
    EXPECT_EQ(Button(CTalvoroMini::IDC_MODE)->text(), "WFM");
    link.BroadcastState(kRcSMeter, 9);
    EXPECT_EQ(mini.SMeterStatic()->text(), "S 9");
    // Past 9 the reading is written as S 9 plus an excess, so 10 gives "S 9+10" and not "S 10".
    link.BroadcastState(kRcSMeter, 10);
    EXPECT_EQ(mini.SMeterStatic()->text(), "S 9+10");
    // Att and Pre exclude each other, and so do the two VFOs. Pre is lit first and goes out when
    // Att arrives; further down Pre puts Att out in the same way. Filter is independent and needs
    // its own 0 to go dark.
    link.BroadcastState(kRcPre, 1);
    link.BroadcastState(kRcAtt, 1);
    link.BroadcastState(kRcSelectVfoB, 1);
    link.BroadcastState(kRcFilter, 1);
    EXPECT_EQ(Lit(), "VFO B Att Filter");
    link.BroadcastState(kRcPre, 1);
    link.BroadcastState(kRcSelectVfoA, 1);
    link.BroadcastState(kRcFilter, 0);
    EXPECT_EQ(Lit(), "VFO A Pre");
    // A broadcast while hidden still reaches the panel.
    mini.hide();
    link.BroadcastState(kRcFrequency, 3500000);
    EXPECT_EQ(mini.FrequencyEdit()->text(), "3.500.000");
}

TEST_F(TalvoroMiniTest, ShowsTheMainWindowsThemeWithLitButtonsInTheOnColour)
{
    main.state.m_clrBackground = {0, 0, 40};
    main.state.m_clrText = {90, 230, 90};
    main.state.m_clrCheckOn = {255, 0, 0};
    link.BroadcastState(kRcAtt, 1);
    Show();
    CMyBtnST* att = Button(CTalvoroMini::IDC_ATT);
    CMyBtnST* pre = Button(CTalvoroMini::IDC_PRE);
    EXPECT_EQ(att->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), ColorRgb(255, 0, 0));
    EXPECT_EQ(pre->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), ColorRgb(90, 230, 90));
    // Each channel of the background is raised by 80: (0, 0, 40) becomes (80, 80, 120).
    EXPECT_EQ(pre->GetColor(ButtonLook::BTNST_COLOR_BK_OUT), ColorRgb(80, 80, 120));   // background lightened
    EXPECT_EQ(mini.SMeterStatic()->GetBkColor(), ColorRgb(0, 0, 40));
    link.BroadcastState(kRcPre, 1);   // the lamps change colour with their state
    EXPECT_EQ(att->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), ColorRgb(90, 230, 90));
    EXPECT_EQ(pre->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), ColorRgb(255, 0, 0));
}

TEST_F(TalvoroMiniTest, ButtonsSendRemoteCommandsAndChangeNothingThemselves)
{
    Show();
    Button(CTalvoroMini::IDC_VFO_A)->click();
    Button(CTalvoroMini::IDC_VFO_B)->click();
    Button(CTalvoroMini::IDC_ATT)->click();
    Button(CTalvoroMini::IDC_PRE)->click();
    Button(CTalvoroMini::IDC_FILTER)->click();
    // Att and Pre send the state their lamp has at the click, 0 while dark. Filter sends one more
    // than its lamp's state, so 1 while dark.
    EXPECT_EQ(main.remotes, (Remotes{{kRcSelectVfoA, 1}, {kRcSelectVfoB, 1}, {kRcSetAtt, 0}, {kRcSetPre, 0}, {kRcSetFilter, 1}}));
    // No broadcast answered the clicks, so every lamp is still dark.
    EXPECT_EQ(Lit(), "");

    main.remotes.clear();
    link.BroadcastState(kRcAtt, 1);
    link.BroadcastState(kRcFilter, 1);
    Button(CTalvoroMini::IDC_ATT)->click();
    Button(CTalvoroMini::IDC_PRE)->click();
    Button(CTalvoroMini::IDC_FILTER)->click();
    // A mode chosen from the Mode menu.
    emit Button(CTalvoroMini::IDC_MODE)->menuCommand(32778);
    // With Att and Filter lit the same clicks send 1 and 2, while the dark Pre still sends 0. Menu
    // command 32778 goes out as mode 4.
    EXPECT_EQ(main.remotes, (Remotes{{kRcSetAtt, 1}, {kRcSetPre, 0}, {kRcSetFilter, 2}, {kRcSetMode, 4}}));
    EXPECT_EQ(Lit(), "Att Filter");
}

TEST_F(TalvoroMiniTest, TopSwitchesStayingOnTopAndStoresIt)
{
    Show();
    EXPECT_FALSE(mini.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Button(CTalvoroMini::IDC_TOP)->click();
    EXPECT_TRUE(mini.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so the panel has to be shown again after the
    // switch.
    EXPECT_TRUE(mini.isVisible());
    EXPECT_EQ(Lit(), "Top");
    EXPECT_EQ(app.m_ini.GetInt("CurrentSet", "MiniOnTop", -1), 1);
    Button(CTalvoroMini::IDC_TOP)->click();
    EXPECT_FALSE(mini.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(mini.isVisible());
    EXPECT_EQ(Lit(), "");
    EXPECT_EQ(app.m_ini.GetInt("CurrentSet", "MiniOnTop", -1), 0);
    // Staying on top is the panel's own affair: the main window is told nothing.
    EXPECT_TRUE(main.remotes.empty());
}

TEST_F(TalvoroMiniTest, TheTopButtonShowsTheStackingTheMainWindowChose)
{
    // The flag is set from outside, without the Top button, so the lamp has to be read from the
    // window's flags.
    mini.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Show();
    EXPECT_EQ(Lit(), "Top");
    mini.hide();
    // Changed while hidden; the lamp must be right again once the panel is next shown.
    mini.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    mini.show();
    EXPECT_EQ(Lit(), "");
}

TEST_F(TalvoroMiniTest, FullShowsTheMainWindowAndExitEndsTheProgramBothSavingThePosition)
{
    Show();
    mini.move(200, 150);
    // The window system may carry out a move later, so the test waits for the frame to arrive
    // before it reads the rectangle to compare.
    test::PumpUntil([&] { return mini.frameGeometry().topLeft() == QPoint(200, 150); });
    const QRect r = mini.frameGeometry();
    Button(CTalvoroMini::IDC_FULL)->click();
    EXPECT_EQ(main.calls, std::vector<std::string>{"ShowFromMiniPanel"});
    EXPECT_FALSE(mini.isVisible());
    EXPECT_EQ(app.m_profile.GetProfileInt("Mini", "Top", -1), r.top());
    EXPECT_EQ(app.m_profile.GetProfileInt("Mini", "Left", -1), r.left());
    // QRect::right() is the last column inside the rectangle, while the stored Right is one past
    // it. A frame 300 wide at 200 has right() 499 and is stored as 500.
    EXPECT_EQ(app.m_profile.GetProfileInt("Mini", "Right", -1), r.right() + 1);

    mini.show();
    mini.move(260, 170);
    test::PumpUntil([&] { return mini.frameGeometry().topLeft() == QPoint(260, 170); });
    Button(CTalvoroMini::IDC_EXIT)->click();
    EXPECT_EQ(main.exits, 1);
    // Exit saves the position too, though the panel is not hidden by it.
    EXPECT_EQ(app.m_profile.GetProfileInt("Mini", "Left", -1), 260);
    EXPECT_TRUE(main.remotes.empty());

    // Escape does nothing; closing is Full.
    QTest::keyClick(&mini, Qt::Key_Escape);
    EXPECT_TRUE(mini.isVisible());
    // The call from the Full button is still recorded; without clearing it the comparison below
    // would find two entries.
    main.calls.clear();
    mini.close();
    EXPECT_EQ(main.calls, std::vector<std::string>{"ShowFromMiniPanel"});
    EXPECT_FALSE(mini.isVisible());
}

TEST_F(TalvoroMiniTest, HidingWhileMinimisedKeepsTheStoredRectangle)
{
    Show();
    mini.hide();   // saves the shown rectangle
    const int top = app.m_profile.GetProfileInt("Mini", "Top", -1);
    // Without a stored value the last check could compare -1 with -1 and prove nothing.
    ASSERT_NE(top, -1);
    mini.show();
    // Takes the window away from the saved place; otherwise the last check might pass even if the
    // rectangle had been saved again.
    mini.move(300, 300);
    test::PumpUntil([&] { return mini.frameGeometry().topLeft() == QPoint(300, 300); });
    mini.setWindowState(Qt::WindowMinimized);
    mini.hide();
    EXPECT_EQ(app.m_profile.GetProfileInt("Mini", "Top", -1), top);
}

TEST_F(TalvoroMiniTest, ManualEntryWithinTheLimitsTunesOutsideChangesNothing)
{
    Show();
    link.BroadcastState(kRcFrequency, 7000000);
    // One row for each attempt. The rows run in order on one panel, so the text expected after a
    // refused entry is the one left by the last accepted entry.
    struct Entry {
        double typed;
        bool ok;
        Remotes sent;
        const char* shown;
    };
    // The upper limit itself is accepted: 60000000 is sent, 60000001 is not. An accepted value
    // appears in the field at once, with no broadcast coming back.
    const Entry entries[] = {
        {7050000, true, {{kRcSetFrequency, 7050000}}, "7.050.000"},
        {60000001, true, {}, "7.050.000"},   // one hertz above the upper limit
        {29999, true, {}, "7.050.000"},
        {60000000, true, {{kRcSetFrequency, 60000000}}, "60.000.000"},
        {14000000, false, {}, "60.000.000"},   // Esc
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.typed);
        main.remotes.clear();
        // Stays negative if the dialog never opens, which the check on offered below then reports.
        double offered = -1;
        std::string limits;
        // Must be set up before the right click, because the modal dialog opens inside that click
        // and has to be answered there.
        test::OnModal<CManualInput>([&](CManualInput* dlg) {
            offered = dlg->m_dValue;
            limits = dlg->m_strLower + "/" + dlg->m_strUpper;
            dlg->EntryEdit()->SetValue(e.typed);
            if (e.ok)
                dlg->accept();
            else
                dlg->reject();
        });
        QTest::mouseClick(mini.FrequencyEdit(), Qt::RightButton);
        EXPECT_EQ(limits, "30000/60000000");
        EXPECT_GT(offered, 0);
        EXPECT_EQ(main.remotes, e.sent);
        EXPECT_EQ(mini.FrequencyEdit()->text(), e.shown);
    }
}

TEST_F(TalvoroMiniTest, TheBodyDragsTheWindow)
{
    Show();
    mini.move(100, 100);
    test::PumpUntil([&] { return mini.pos() == QPoint(100, 100); });
    const QPoint body(1, 1);   // the margin around the row
    // The point must lie on the panel itself, since a child widget there would mean that the drag
    // does not start on the body.
    ASSERT_EQ(mini.childAt(body), nullptr);
    const QPoint global = mini.mapToGlobal(body);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(body), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&mini, &press);
    // Button is NoButton, as for any mouse move, while the held buttons still include the left
    // one. The global position moves by (40, 25), which is the distance of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(body + QPoint(40, 25)), QPointF(global + QPoint(40, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&mini, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(body + QPoint(40, 25)),
                        QPointF(global + QPoint(40, 25)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&mini, &release);
    // The start (100, 100) plus the drag (40, 25) gives (140, 125). PumpUntil lets the window
    // system finish the move first.
    EXPECT_TRUE(test::PumpUntil([&] { return mini.pos() == QPoint(140, 125); })) << mini.pos().x() << ","
                                                                                  << mini.pos().y();
}

} // namespace
} // namespace talvoro

#include "TalvoroMini_test.moc"
