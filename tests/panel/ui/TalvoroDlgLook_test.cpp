// The main window's look and the windows around it: the theme, the placement
// of the PTT, recorder and custom-key windows, minimise and restore, the mini
// panel switch, manual entry by right click, the sliders and the narrow layout.
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroDlgIds.h"

#include "audio/ui/AudioRecorder.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "panel/ui/BandStacking.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/SaveWindowRect.h"
#include "panel/ui/SceltaVFO.h"
#include "panel/ui/TalvoroMini.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <fstream>

namespace talvoro {
namespace {

// Drives a real main window and the satellite windows around it, which are reached through their
// global pointers. SetUp marks satellites as initialised; a test then sets the panel state, the
// stored rectangles or the ini switches, calls a placement or layout method or sends input, and
// compares geometry, visibility or shown text. Tests that measure against the main window call
// ShowPanel first, since expected positions come from its frame. Dialogs that block are answered
// by handlers set up before the call that opens them.
class TalvoroDlgLookTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_dlg = std::make_unique<CTalvoroDlg>(m_app);
        // The windows as their initialisation leaves them.
        pTxRx->m_bInitialised = true;
        pAudioRecorder->m_bInitialized = true;
        pCustomKey->m_bInitialized = true;
        pTalvoroMini->m_bInitialized = true;
        m_dlg->m_editFrequency->EnableRightButtonNotify();
        m_dlg->m_sliderBand->EnableMouseNotify();
    }

    // The main window shown at (0, 100); a PTT port, the recorder on and
    // every show switch set.
    void ShowPanel()
    {
        CPanelState& s = m_dlg->m_state;
        s.m_nPttPort = 3;
        s.m_nAudioRecorder = 1;
        s.m_bPttFront = 0;
        m_dlg->move(0, 100);
        m_dlg->show();
        // ASSERT_TRUE returns from this helper only, so after a failed exposure the calling test
        // still goes on to its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    // Makes another window active, then the main window.
    void Reactivate()
    {
        // The main window must lose the activation before it can gain it again, so another window
        // is shown and made active first. The events are run here so that callers can check
        // visibility at once.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(m_dlg.get());
        QCoreApplication::processEvents();
    }

    // The frame includes title bar and borders. QRect's right() and bottom() name the last pixel
    // inside, so the first free column is left() + width() and the first free row bottom() + 1.
    QRect Frame() const { return m_dlg->frameGeometry(); }

    // As a member of the derived fixture it is destroyed before the members of the base, so m_app
    // outlives the window that was built on it.
    std::unique_ptr<CTalvoroDlg> m_dlg;
};

TEST_F(TalvoroDlgLookTest, TheThemeColoursTheWindowsOwnControlsByClass)
{
    CPanelState& s = m_dlg->m_state;
    s.m_clrBackground = {20, 30, 200};
    s.m_clrText = {90, 230, 90};
    s.m_clrCheckOn = {255, 0, 0};
    // Split is switched on before the theme is applied, so that one lit and one unlit switch can
    // be compared below.
    s.SetState(PanelButton::Split, true);
    m_dlg->ApplyTheme();
    const PanelTheme& t = m_dlg->m_theme;
    // The light background is each channel plus 80, held at 255: 20 gives 100, 30 gives 110, and
    // 200 stops at 255 instead of reaching 280.
    EXPECT_EQ(t.m_clrBackLight, ColorRgb(100, 110, 255));
    // The light text adds 40 with the same ceiling: 90 gives 130, and 230 stops at 255 instead of
    // 270.
    EXPECT_EQ(t.m_clrTextLight, ColorRgb(130, 255, 130));

    EXPECT_EQ(m_dlg->m_editFrequency->GetTextColor(), t.m_clrTextLight);
    EXPECT_EQ(m_dlg->m_editOtherVfo->GetTextColor(), t.m_clrText);
    EXPECT_EQ(m_dlg->m_editOtherVfo->GetBackColor(), t.m_clrBack);
    EXPECT_EQ(static_cast<CColorStaticST*>(m_dlg->Control(IDC_SQL_LAMP))->GetBkColor(), t.m_clrBack);
    EXPECT_EQ(m_dlg->m_meter->Settings().background, t.m_clrBackLight);
    // The switches: the light background, the text in the colour of their state.
    CMyBtnST* split = m_dlg->Button(PanelButton::Split);
    CMyBtnST* filter = m_dlg->Button(PanelButton::Filter);
    EXPECT_EQ(split->GetColor(ButtonLook::BTNST_COLOR_BK_OUT), t.m_clrBackLight);
    EXPECT_EQ(split->GetColor(ButtonLook::BTNST_COLOR_BK_IN), t.m_clrBackLight);
    EXPECT_EQ(split->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), t.m_clrCheckOn);
    EXPECT_EQ(filter->GetColor(ButtonLook::BTNST_COLOR_FG_OUT), t.m_clrText);
    EXPECT_FALSE(split->IsFlat());

    // The dialog is painted in the background colour; the tab pages are not.
    m_dlg->show();
    const QImage image = m_dlg->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(20, 30, 200));
    // Four pixels in from the lower left corner of the tab control, so the sample falls on the
    // page itself and not on its edge.
    const QPoint page = m_dlg->m_tabCtrl->geometry().bottomLeft() + QPoint(4, -4);
    EXPECT_EQ(image.pixelColor(page), QApplication::palette().color(QPalette::Window));
}

TEST_F(TalvoroDlgLookTest, ThePttWindowGoesToTheRightOfAMainWindowAtTheScreenEdge)
{
    ShowPanel();
    m_dlg->PlacePttWindow();
    ASSERT_TRUE(pTxRx->isVisible());
    const QRect ptt = pTxRx->frameGeometry();
    // With the main window at x = 0 there is no room on its left. The PTT window starts in the
    // first column after the frame, so the two touch without overlapping.
    EXPECT_EQ(ptt.left(), Frame().left() + Frame().width());
    EXPECT_EQ(ptt.bottom(), Frame().bottom());

    // A stored rectangle with a negative x: the main window's right edge.
    m_app.m_profile.WriteProfileInt("TxRx", "Left", -20);
    m_app.m_profile.WriteProfileInt("TxRx", "Top", 50);
    m_app.m_profile.WriteProfileInt("TxRx", "Bottom", 120);
    m_dlg->PlacePttWindow();
    // Only the negative left edge is replaced. The stored top of 50 is kept, although the main
    // window itself stands at 100.
    EXPECT_EQ(pTxRx->frameGeometry().topLeft(), QPoint(Frame().left() + Frame().width(), 50));
}

TEST_F(TalvoroDlgLookTest, RecorderGoesBelowLeftEdgesLevelAndCustomKeysRightEdgesLevel)
{
    ShowPanel();
    m_dlg->PlaceRecorderWindow();
    m_dlg->PlaceCustomKeyWindow();
    ASSERT_TRUE(pAudioRecorder->isVisible());
    ASSERT_TRUE(pCustomKey->isVisible());
    EXPECT_EQ(pAudioRecorder->frameGeometry().topLeft(), QPoint(Frame().left(), Frame().bottom() + 1));
    EXPECT_EQ(pCustomKey->frameGeometry().top(), Frame().bottom() + 1);
    // The custom keys are aligned by their right edge, so their left edge depends on their own
    // width; the recorder above is aligned by its left.
    EXPECT_EQ(pCustomKey->frameGeometry().right(), Frame().right());

    // A recorder not yet initialised is left alone.
    pAudioRecorder->hide();
    pAudioRecorder->m_bInitialized = false;
    m_dlg->PlaceRecorderWindow();
    EXPECT_FALSE(pAudioRecorder->isVisible());
}

TEST_F(TalvoroDlgLookTest, ActivationPlacesOnlyWhatTheShowSwitchesAllow)
{
    ShowPanel();
    // The PTT port set by ShowPanel stays in place, so this switch alone decides. The recorder
    // showing up proves that the activation did place windows.
    m_dlg->m_state.m_bShowPtt = 0;
    Reactivate();
    EXPECT_FALSE(pTxRx->isVisible());
    EXPECT_TRUE(pAudioRecorder->isVisible());

    m_dlg->m_state.m_bShowPtt = 1;
    Reactivate();
    EXPECT_TRUE(pTxRx->isVisible());
}

TEST_F(TalvoroDlgLookTest, AnActivationByAClickPlacesNothing)
{
    ShowPanel();
    pTxRx->hide();
    pAudioRecorder->hide();
    // The button is held while the activation arrives, which is what marks it as a click. Sending
    // the press to the QWindow takes it through Qt's window-system layer, so the application's
    // mouse button state knows of it.
    QTest::mousePress(m_dlg->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    Reactivate();
    QTest::mouseRelease(m_dlg->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(pTxRx->isVisible());
    EXPECT_FALSE(pAudioRecorder->isVisible());
    // The same activation with the button released places the PTT window, so the held button was
    // the reason for the difference.
    Reactivate();
    EXPECT_TRUE(pTxRx->isVisible());
}

TEST_F(TalvoroDlgLookTest, MinimiseKeepsTheFrontWindowsAndRestoreBringsBackTheShownOnes)
{
    // ShowPanel sets m_bPttFront to 0, so what keeps the PTT window up during the minimise is this
    // ini entry and not the state field.
    m_app.m_ini.WriteInt("Setup", "PTTFront", 1);
    ShowPanel();
    m_dlg->PlacePttWindow();
    m_dlg->PlaceRecorderWindow();
    m_dlg->PlaceCustomKeyWindow();

    // No events are run between the state change and the checks, so the satellites have to be
    // hidden or shown while the change itself is handled.
    m_dlg->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(pTxRx->isVisible());
    EXPECT_FALSE(pAudioRecorder->isVisible());
    EXPECT_FALSE(pCustomKey->isVisible());

    // Cleared while the window is minimised: the restore goes by the switch as it stands then, not
    // by what was visible before the minimise.
    m_dlg->m_state.m_bShowCustomKeys = 0;
    m_dlg->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(pAudioRecorder->isVisible());
    EXPECT_FALSE(pCustomKey->isVisible());

    // Without "PTTFront" the PTT window goes with the main window; with the
    // recorder off, a restore does not bring its window back.
    m_app.m_ini.WriteInt("Setup", "PTTFront", 0);
    m_dlg->m_state.m_nAudioRecorder = 0;
    m_dlg->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(pTxRx->isVisible());
    m_dlg->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(pTxRx->isVisible());
    EXPECT_FALSE(pAudioRecorder->isVisible());
}

TEST_F(TalvoroDlgLookTest, TheMiniPanelTakesThePlaceOfTheRunningWindowAndGivesItBack)
{
    ShowPanel();
    m_dlg->PlacePttWindow();
    m_dlg->ShowPcMemories(1);
    ASSERT_TRUE(pDlgMem->isVisible());
    m_dlg->setWindowTitle(QStringLiteral("Talvoro - test"));
    // Kept now, because the mini panel has to appear at the corner the main window had before it
    // was hidden.
    const QPoint corner = Frame().topLeft();

    bool hiddenWhileRunning = false;
    // A zero timer fires only from the event loop that exec() starts, so the click happens inside
    // the modal run. The nested timer lets the click's handling finish before the results are
    // checked.
    QTimer::singleShot(0, m_dlg.get(), [&] {
        static_cast<QPushButton*>(m_dlg->Control(IDC_MINI))->click();
        hiddenWhileRunning = !m_dlg->isVisible();
        QTimer::singleShot(0, m_dlg.get(), [&] {
            EXPECT_TRUE(pTalvoroMini->isVisible());
            EXPECT_EQ(pTalvoroMini->frameGeometry().topLeft(), corner);
            EXPECT_EQ(pTalvoroMini->windowTitle(), QStringLiteral("Talvoro - test"));
            EXPECT_FALSE(pTxRx->isVisible());
            EXPECT_FALSE(pDlgMem->isVisible());
            EXPECT_FALSE(pMem->m_btnPcMem->isChecked());
            EXPECT_EQ(m_dlg->m_state.m_bMiniMode, 1);
            m_dlg->ShowFromMiniPanel();
            // QDialog's own results are 0 for rejected and 1 for accepted, so a returned 5 shows
            // that the run ended at this call and not earlier, when the window was hidden.
            static_cast<QDialog*>(m_dlg.get())->done(5);
        });
    });
    // Hiding the window for the mini panel does not end its modal run.
    EXPECT_EQ(static_cast<QDialog*>(m_dlg.get())->exec(), 5);
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_EQ(m_dlg->m_state.m_bMiniMode, 0);
    EXPECT_TRUE(pTxRx->isVisible());
}

TEST_F(TalvoroDlgLookTest, TheRunEndsWhileTheWindowIsHiddenForTheMiniPanel)
{
    ShowPanel();
    auto* dialog = static_cast<QDialog*>(m_dlg.get());
    bool returned = false;
    bool stuck = false;
    QTimer::singleShot(0, m_dlg.get(), [&] {
        static_cast<QPushButton*>(m_dlg->Control(IDC_MINI))->click();
        // QDialog normally leaves exec() as it becomes hidden. Here the window is hidden already,
        // so the run has to end without any change of visibility.
        dialog->done(7);
        // Still running on the next turn: shown again, it can end.
        QTimer::singleShot(0, m_dlg.get(), [&] {
            if (returned)
                return;
            // A way out for the failing case, without which exec() would hang the whole test
            // program. It then returns 0, so the comparison with 7 fails too.
            stuck = true;
            dialog->show();
            dialog->done(0);
        });
    });
    EXPECT_EQ(dialog->exec(), 7);
    // Tells the second timer, should it fire after exec() has returned, to leave the window alone.
    returned = true;
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(TalvoroDlgLookTest, AMemoryWindowIsPlacedOnlyTheFirstTime)
{
    m_app.m_profile.WriteProfileInt("Memorie", "Left", 40);
    m_app.m_profile.WriteProfileInt("Memorie", "Top", 60);
    m_app.m_profile.WriteProfileInt("Memorie", "Right", 440);
    m_app.m_profile.WriteProfileInt("Memorie", "Bottom", 360);
    m_dlg->ShowPcMemories(1);
    EXPECT_TRUE(pDlgMem->isVisible());
    EXPECT_TRUE(pMem->m_btnPcMem->isChecked());
    // Right and Bottom are stored one past the last pixel: 440 - 40 gives a width of 400, and 360
    // - 60 a height of 300.
    EXPECT_EQ(pDlgMem->frameGeometry(), QRect(40, 60, 400, 300));
    EXPECT_EQ(m_dlg->m_state.m_bPcMemPlaced, 1);

    // Moved away from the stored corner (40, 60), so a second placement from the profile would
    // show up in the last check.
    pDlgMem->move(10, 10);
    m_dlg->ShowPcMemories(0);
    EXPECT_FALSE(pDlgMem->isVisible());
    EXPECT_FALSE(pMem->m_btnPcMem->isChecked());
    m_dlg->ShowPcMemories(1);
    EXPECT_EQ(pDlgMem->frameGeometry().topLeft(), QPoint(10, 10));
}

TEST_F(TalvoroDlgLookTest, AMemoryWindowShownAgainStaysWhereTheOperatorMovedIt)
{
    ShowPanel();
    // The casts give both pairs one type, which the braced list needs. Calling through the member
    // pointer runs the same steps for the PC and the radio memories.
    for (auto [show, window] : {std::pair{&CTalvoroDlg::ShowPcMemories, static_cast<QWidget*>(pDlgMem)},
                                std::pair{&CTalvoroDlg::ShowRadioMemories, static_cast<QWidget*>(pDlgMemRadio)}}) {
        SCOPED_TRACE(window->metaObject()->className());
        (m_dlg.get()->*show)(1);   // no stored rectangle
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Moved by the operator through the window system, not by the program.
        window->windowHandle()->setFramePosition(QPoint(610, 420));
        // A move made on the QWindow reaches the widget as an event, so the test waits until the
        // widget reports the new corner before hiding it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == QPoint(610, 420); }));
        for (int again = 0; again < 2; ++again) {   // hidden and shown, as a change of group does
            (m_dlg.get()->*show)(0);
            (m_dlg.get()->*show)(1);
            // Lets a late move from the window system arrive, so that a window jumping just after
            // being shown is caught as well.
            QCoreApplication::processEvents();
            EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(610, 420)) << again;
        }
    }
}

TEST_F(TalvoroDlgLookTest, WindowsPlacedFromStoredRectanglesStayOnTheScreen)
{
    ShowPanel();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Stored on a larger screen that is gone, or beyond its edges.
    const auto store = [this](const char* section, int left, int top, int right, int bottom) {
        m_app.m_profile.WriteProfileInt(section, "Left", left);
        m_app.m_profile.WriteProfileInt(section, "Top", top);
        m_app.m_profile.WriteProfileInt(section, "Right", right);
        m_app.m_profile.WriteProfileInt(section, "Bottom", bottom);
    };
    store("TxRx", 5000, 3000, 5200, 3100);
    // The window is 100 pixels high but its top lies only 10 rows above the last row of the
    // screen, so most of it would hang below.
    store("CustomKey", 100, screen.bottom() - 10, 300, screen.bottom() + 90);
    store("Memorie", -300, 40, 100, 340);
    store("Mini", 3000, 50, 3300, 90);
    m_dlg->PlacePttWindow();
    m_dlg->PlaceCustomKeyWindow();
    m_dlg->ShowPcMemories(1);
    // The list type is spelled out because the three pointers have different classes and no common
    // type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{pTxRx, pCustomKey, pDlgMem}) {
        ASSERT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->metaObject()->className();
    }
    // The size is kept and only the position changes: 100 - (-300) gives a width of 400, and the
    // left edge moves from -300 to 0.
    EXPECT_EQ(pDlgMem->frameGeometry(), QRect(0, 40, 400, 300));

    m_dlg->OnMiniButton();
    ASSERT_TRUE(pTalvoroMini->isVisible());
    EXPECT_TRUE(screen.contains(pTalvoroMini->frameGeometry()));
}

TEST_F(TalvoroDlgLookTest, RestartsKeepEveryWindowWhereItWas)
{
    ShowPanel();
    m_dlg->PlaceCustomKeyWindow();
    pCustomKey->move(120, 700);
    m_app.m_profile.WriteProfileInt("Memorie", "Left", 40);
    m_app.m_profile.WriteProfileInt("Memorie", "Top", 60);
    m_app.m_profile.WriteProfileInt("Memorie", "Right", 440);
    m_app.m_profile.WriteProfileInt("Memorie", "Bottom", 360);
    m_dlg->ShowPcMemories(1);
    const QRect keys = pCustomKey->frameGeometry();
    const QRect memories = pDlgMem->frameGeometry();
    // Each round is compared with the first rectangles, not with the round before, so an error of
    // a single pixel per save and placement would add up and show.
    for (int run = 0; run < 5; ++run) {
        // Saved at the end of a run, placed again at the next start.
        ASSERT_TRUE(SaveWindowRect(*pCustomKey, m_app.m_profile, "CustomKey"));
        ASSERT_TRUE(SaveWindowRect(*pDlgMem, m_app.m_profile, "Memorie"));
        pCustomKey->hide();
        m_dlg->ShowPcMemories(0);
        // A new start has placed nothing yet. Without this reset ShowPcMemories would leave the
        // window where it is and the saved rectangle would not be tested.
        m_dlg->m_state.m_bPcMemPlaced = 0;
        m_dlg->PlaceCustomKeyWindow();
        m_dlg->ShowPcMemories(1);
        EXPECT_EQ(pCustomKey->frameGeometry(), keys) << run;
        EXPECT_EQ(pDlgMem->frameGeometry(), memories) << run;
    }
}

TEST_F(TalvoroDlgLookTest, RightClickOnTheDisplayTakesOnlyAValueWithinTheLimits)
{
    m_dlg->m_state.ShowFrequency(14250000);
    QString label;
    const auto type = [&](const QString& digits) {
        // The handler is set up before the click, because the click opens a modal dialog and
        // returns only after that has closed.
        test::OnModal<CManualInput>([&, digits](CManualInput* dlg) {
            label = dlg->LimitsLabel()->text();
            dlg->EntryEdit()->SetWindowText(digits);
            dlg->accept();
        });
        QTest::mouseClick(m_dlg->m_editFrequency, Qt::RightButton);
    };
    // One above the upper limit of 469,999,999; 29999 further down is one below the lower limit of
    // 30,000. Both leave the frequency and the display at 14.250.000.
    type(QStringLiteral("470000000"));
    EXPECT_EQ(label, QStringLiteral("Valid value from 30.000 to 469.999.999"));
    EXPECT_EQ(m_dlg->m_state.GetFrequency(), 14250000);
    EXPECT_EQ(m_dlg->m_editFrequency->text(), QStringLiteral("14.250.000"));
    type(QStringLiteral("29999"));
    EXPECT_EQ(m_dlg->m_state.GetFrequency(), 14250000);
    type(QStringLiteral("7100000"));
    EXPECT_EQ(m_dlg->m_state.GetFrequency(), 7100000);
    EXPECT_EQ(m_dlg->m_editFrequency->text(), QStringLiteral("7.100.000"));
}

TEST_F(TalvoroDlgLookTest, SliderReleaseTakesItsPositionAndRightClickAsksInHertz)
{
    CZipSliderCtl* slider = m_dlg->m_sliderBand;
    slider->setRange(7000000, 7200000);
    slider->setValue(7050000);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(1, 1));
    // Compared with the slider's own value and not with 7050000, since handling the release may
    // itself move the slider.
    EXPECT_EQ(m_dlg->m_state.GetFrequency(), slider->value());

    // The right press's menu event (which the system sends with it) opens
    // no menu over the slider: the click is the manual entry's.
    bool menuShown = false;
    // Set before the event is sent: a menu would run its own event loop and block the test, and
    // there this timer would close it.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(1, 1), slider->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(slider, &menuEvent);
    EXPECT_FALSE(menuShown);

    QString label;
    test::OnModal<CManualInput>([&](CManualInput* dlg) {
        label = dlg->LimitsLabel()->text();
        // Escape leaves the entry without a value, so the frequency must still be the one taken
        // from the slider's release.
        QTest::keyClick(dlg->EntryEdit(), Qt::Key_Escape);
    });
    QTest::mouseClick(slider, Qt::RightButton);
    EXPECT_EQ(label, QStringLiteral("Valid value from 30.000 Hz to 469.999.999 Hz"));
    EXPECT_EQ(m_dlg->m_state.GetFrequency(), slider->value());
}

TEST_F(TalvoroDlgLookTest, TheNarrowLayoutLosesTheExtensionPanelAndFivePixels)
{
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    // Room to narrow: the other rows set the narrowest width the window can have.
    m_dlg->resize(m_dlg->width() + 400, m_dlg->height());
    const QRect before = m_dlg->geometry();
    const int panel = m_dlg->Control(IDC_EXTENSION_PANEL)->width();
    m_dlg->SetCompactLayout(true);
    // The second call must change nothing; otherwise the panel's width and the five pixels would
    // be taken off twice. A panel 100 wide costs 105 pixels in all.
    m_dlg->SetCompactLayout(true);
    EXPECT_EQ(m_dlg->geometry(), QRect(before.x(), before.y(), before.width() - panel - 5, before.height()));
    EXPECT_FALSE(m_dlg->Control(IDC_EXTENSION_PANEL)->isVisible());
    m_dlg->SetCompactLayout(false);
    EXPECT_EQ(m_dlg->geometry(), before);
    EXPECT_TRUE(m_dlg->Control(IDC_EXTENSION_PANEL)->isVisible());

    // At its narrowest the other rows may keep the window wider; it gets
    // back only what it lost.
    m_dlg->resize(m_dlg->minimumSizeHint().width(), m_dlg->height());
    const QRect narrowest = m_dlg->geometry();
    m_dlg->SetCompactLayout(true);
    m_dlg->SetCompactLayout(false);
    EXPECT_EQ(m_dlg->geometry(), narrowest);
}

TEST_F(TalvoroDlgLookTest, TheQuestionsOfTheFrontPanel)
{
    test::OnModal<CSceltaVFO>([](CSceltaVFO* d) { d->VfoBButton()->click(); });
    // The answers come back as numbers: 0 for VFO B, -1 for a dialog that was dismissed, and 2 for
    // saving in the band-stacking question.
    EXPECT_EQ(m_dlg->AskVfo(), 0);
    test::OnModal<CSceltaVFO>([](CSceltaVFO* d) { d->reject(); });
    EXPECT_EQ(m_dlg->AskVfo(), -1);
    test::OnModal<CBandStacking>([](CBandStacking* d) { d->SaveButton()->click(); });
    EXPECT_EQ(m_dlg->AskBandStacking(), 2);
}

TEST_F(TalvoroDlgLookTest, ListFilesFillsTheNamesWithoutRegardToCase)
{
    std::ofstream(m_folder.file("Group.MEM")) << "x";
    EXPECT_EQ(m_dlg->ListFiles(m_folder.file("*.mem")), 1);
    // The lower-case pattern finds the file, but the name is kept as it is spelled on disk and
    // without its folder.
    EXPECT_EQ(m_dlg->m_arrFileNames, std::vector<std::string>{"Group.MEM"});
    EXPECT_EQ(m_dlg->ListFiles(m_folder.file("*.dat")), 0);
    // Each search starts a new list, so a search without a match leaves no names from the one
    // before.
    EXPECT_TRUE(m_dlg->m_arrFileNames.empty());
}

} // namespace
} // namespace talvoro
