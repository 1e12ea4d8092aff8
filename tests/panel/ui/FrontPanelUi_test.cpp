// The front panel's buttons in the main window, on the simulated radio served
// on a raw pseudo-terminal: clicks and keys change the radio, and the window
// shows what the front panel's logic decided.
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroDlgIds.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/ui/BandStacking.h"
#include "panel/ui/CustomKey.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDesktopServices>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Fixture whose RunWindow hides the base's, so that a test's act begins after the display has been
// given time to show the simulated radio's start frequency. Checks on the radio go through
// RadioHas, which can wait for a command to arrive; checks on the window read its controls.
class FrontPanelUiTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        // The base is set up first because UseSimPty and m_app come from it. All three steps
        // precede RunWindow, so the window starts with the simulated port and this setting in
        // place.
        MainWindowTest::SetUp();
        UseSimPty();
        m_app.m_ini.WriteInt("Setup", "DelayMemory", 100);
    }

    // The main window once it has read the radio.
    void RunWindow(const std::function<void(CTalvoroDlg&)>& act)
    {
        // The qualified name is needed: a plain RunWindow here would call this method again
        // without end.
        MainWindowTest::RunWindow([&](CTalvoroDlg& dlg) {
            // EXPECT, not ASSERT, so a wait that runs out is recorded and act still runs. The
            // first failure reported is then the one to look at, since later ones may follow from
            // it.
            EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
            act(dlg);
        });
    }

    // The cast is not checked at run time: id has to be that of a CMyBtnST, or the behaviour is
    // undefined.
    static bool Lit(CTalvoroDlg& dlg, int id) { return static_cast<CMyBtnST*>(dlg.Control(id))->GetState(); }
    // As with Lit, the cast is unchecked, so id has to belong to a CGCColorEdit.
    static QString Text(CTalvoroDlg& dlg, int id) { return static_cast<CGCColorEdit*>(dlg.Control(id))->text(); }
};

TEST_F(FrontPanelUiTest, AFreshStartShowsTheCustomKeysBelowThePanel)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // The wait below dereferences the pointer, so a null one has to end the lambda here.
        // ASSERT leaves the lambda alone, not the whole test.
        ASSERT_NE(pCustomKey, nullptr);
        ASSERT_TRUE(test::PumpUntil([&] { return pCustomKey->isVisible(); }));
        // Below the panel where it shows, right edges level; nothing kept yet.
        EXPECT_EQ(pCustomKey->frameGeometry().top(), dlg.frameGeometry().bottom() + 1);
        // QRect's bottom() and right() are the last row and column inside. A panel with top 100
        // and height 600 ends at row 699, so the +1 above puts the keys at row 700 without a gap,
        // while two right edges compare equal as they are.
        EXPECT_EQ(pCustomKey->frameGeometry().right(), dlg.frameGeometry().right());
        EXPECT_EQ(m_app.m_profile.GetProfileInt("CustomKey", "Top", -1), -1);
    });
}

TEST_F(FrontPanelUiTest, APlaceSavedOnAScreenGoneSinceStaysOnTheScreenThereIs)
{
    // Saved far right of the one screen there is now.
    CProfile& profile = m_app.m_profile;
    // The four edges describe a place 800 wide (5800 - 5000) and 600 high (700 - 100), off the
    // screen horizontally but not vertically.
    profile.WriteProfileInt("CurrentSet", "MainLeft", 5000);
    profile.WriteProfileInt("CurrentSet", "MainTop", 100);
    profile.WriteProfileInt("CurrentSet", "MainRight", 5800);
    profile.WriteProfileInt("CurrentSet", "MainBottom", 700);
    RunWindow([&](CTalvoroDlg& dlg) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dlg.frameGeometry())) << dlg.frameGeometry().x();
        // The saved top still fits the screen, so it has to survive: bringing the window back may
        // change its horizontal place but not this one.
        EXPECT_EQ(dlg.frameGeometry().top(), 100);
    });
}

// Several runs make a small error add up. If saving and restoring disagreed by, say, the height of
// the title bar, the second run would already start lower than 150.
TEST_F(FrontPanelUiTest, RestartsKeepTheMainWindowWhereItWas)
{
    CProfile& profile = m_app.m_profile;
    profile.WriteProfileInt("CurrentSet", "MainLeft", 200);
    profile.WriteProfileInt("CurrentSet", "MainTop", 150);
    profile.WriteProfileInt("CurrentSet", "MainRight", 1000);
    profile.WriteProfileInt("CurrentSet", "MainBottom", 750);
    // Each run saves its place at the end; the next one starts there.
    for (int run = 0; run < 3; ++run)
        RunWindow([&](CTalvoroDlg& dlg) { EXPECT_EQ(dlg.frameGeometry().topLeft(), QPoint(200, 150)) << run; });
    // No further run follows to show what the last one saved, so that save is checked in the
    // profile itself.
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "MainTop", 0), 150);
}

TEST_F(FrontPanelUiTest, ClicksOnTheFrontPanelChangeTheRadio)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        EXPECT_FALSE(dlg.Control(IDC_REVERSE)->isEnabled());   // no duplex direction lit

        Click(dlg, IDC_VFO_B);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "7.050.000"; }));
        EXPECT_TRUE(Lit(dlg, IDC_VFO_B));
        EXPECT_FALSE(Lit(dlg, IDC_VFO_A));
        EXPECT_TRUE(dlg.Control(IDC_STORE_RADIO)->isEnabled());
        // The frequency read at the start was not yet known as VFO A's, so nothing can be shown
        // for the other VFO until the split click below reads it.
        EXPECT_EQ(Text(dlg, IDC_OTHER_VFO_LINE), "");

        Click(dlg, IDC_SPLIT);
        // The vfo test matters as much as the split one: turning split on visits VFO A, and the
        // radio has to end up on B again.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.split && r.vfo == 1; }));
        EXPECT_TRUE(test::PumpUntil([&] { return Text(dlg, IDC_STATUS_LINE) == "LSB VFO-B SPL"; }))
            << Text(dlg, IDC_STATUS_LINE).toStdString();
        // Split read VFO A on the way: it is the other VFO now.
        EXPECT_EQ(Text(dlg, IDC_OTHER_VFO_LINE), "VFO-A : 14.250.000  USB");

        // The three clicks go out without a wait between them; the single condition below holds
        // once all of them have been carried out.
        Click(dlg, IDC_ATT);
        Click(dlg, IDC_NB);
        Click(dlg, IDC_FILTER);
        // The state is const, so the map is searched with find, and a missing 0x22 entry counts as
        // not switched on yet. The filter is looked for in vfoB because B is the VFO in use.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            const auto nb = r.functions.find(0x22);
            return r.attenuator && nb != r.functions.end() && nb->second == 1 && r.vfoB.filter == 0x02;
        }));
        EXPECT_TRUE(Lit(dlg, IDC_ATT) && Lit(dlg, IDC_NB) && Lit(dlg, IDC_FILTER));

        Click(dlg, IDC_VFO_EQUAL);
        // B is in use at 7050000 and A held 14250000, so a copy in the wrong direction would leave
        // A unchanged and the wait would run out.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7050000; }));
    });
}

TEST_F(FrontPanelUiTest, DupSetSendsTheTypedOffsetAfterAskingAndRefusesOneOutOfRange)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        dlg.m_editOffset->setFocus();
        dlg.m_editOffset->selectAll();
        // With the old text selected the digits replace it. The edit counts in thousands of Hz:
        // 1600 typed becomes 1'600'000 at the radio.
        QTest::keyClicks(dlg.m_editOffset, QStringLiteral("1600"));
        // The answer has to be ready before the click, because the question is asked while the
        // click is being handled.
        m_prompter.answers = {IDYES};
        Click(dlg, IDC_DUP_SET);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.offset == 1'600'000; }));
        // ASSERT guards the index below: with no prompt shown, shown[0] would read outside the
        // vector.
        ASSERT_EQ(m_prompter.shown.size(), 1u);
        EXPECT_EQ(m_prompter.shown[0].text, "Setting 1.600 KHz as value of the duplex for the selected band?");

        dlg.m_editOffset->selectAll();
        QTest::keyClicks(dlg.m_editOffset, QStringLiteral("10000"));
        Click(dlg, IDC_DUP_SET);
        ASSERT_EQ(m_prompter.shown.size(), 2u);
        EXPECT_EQ(m_prompter.shown[1].text, "10.000 KHz :  Not valid value for duplex function");
        // 10000 would have meant 10'000'000 Hz; the offset set by the first click has to be still
        // there.
        EXPECT_EQ(m_sim.Radio().State().offset, 1'600'000u);
    });
}

TEST_F(FrontPanelUiTest, TheFrequencyDisplayHandsTheFocusOnAndEnterAppliesWhatItShows)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // Qt reports hasFocus() in the active window alone, so without this the wait for the Mode
        // button could not succeed.
        dlg.activateWindow();
        // Counted from here, so that frequency commands sent during start-up do not matter.
        const int sets = m_sim.Radio().CommandCount(0x05);
        // Changes the display while the radio stays on 14250000. Were the loss of focus taken for
        // an edit, this value would be sent and the count would rise.
        dlg.m_state.ShowFrequency(7100000);
        dlg.m_editFrequency->setFocus();
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.Control(IDC_MODE)->hasFocus(); }));
        // Passing the focus on is no edit: nothing is sent.
        EXPECT_EQ(m_sim.Radio().CommandCount(0x05), sets);

        // Enter reaching the window applies what the display shows, and never
        // closes the panel (on the focused mode button Enter clicks the button).
        dlg.m_state.ShowFrequency(7120000);
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7120000; }));
        EXPECT_TRUE(dlg.isVisible());
    });
}

TEST_F(FrontPanelUiTest, TheSMeterSwitchShowsAndHidesTheMeter)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        QWidget* text = dlg.Control(IDC_SMETER_TEXT);
        QWidget* bar = dlg.Control(IDC_SMETER_BAR);
        // S-meter reading is on in a fresh folder.
        EXPECT_TRUE(text->isVisible() && bar->isVisible() && bar->isEnabled());
        m_sim.Radio().SetSMeter(200);   // well over S9
        // The level is set at the radio, so the text changes only after a later reading has come
        // back; hence the wait.
        EXPECT_TRUE(test::PumpUntil([&] { return text->property("text").toString().startsWith("S 9+"); }))
            << text->property("text").toString().toStdString();
        Click(dlg, IDC_SMETER_SWITCH);
        EXPECT_FALSE(text->isVisible() || bar->isVisible());
        // The default of -1 tells an entry that was never written from a stored 0.
        EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "SMeterON", -1), 0);
        Click(dlg, IDC_SMETER_SWITCH);
        EXPECT_TRUE(text->isVisible() && bar->isVisible());
        EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "SMeterON", -1), 1);
    });
}

// Takes the help pages the desktop would open.
class HelpViewer : public QObject {
    Q_OBJECT
public:
    // In the order of opening, which the help test relies on to tell the button's page from the F1
    // page.
    QList<QUrl> pages;
public slots:
    // QDesktopServices finds this slot by its name at run time, so the name has to match the
    // "Open" passed to setUrlHandler. A rename in one place alone still compiles, but the pages no
    // longer arrive.
    void Open(const QUrl& url) { pages << url; }
};

TEST_F(FrontPanelUiTest, EscapeSynchronisesWithTheRadioAndNeverCloses)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // Switched at the radio itself: with Polling off only a full read of
        // its state shows them.
        SimRadioState changed = m_sim.Radio().State();
        changed.attenuator = true;
        changed.functions[0x22] = 1;
        m_sim.Radio().SetState(changed);
        // Taken after the change and before the key, so the difference below covers what Escape
        // caused.
        const int reads = m_sim.Radio().CommandCount(0x03);
        QTest::keyClick(dlg.Control(IDC_MODE), Qt::Key_Escape);
        // The speed test's reads, each answered before the next, went first.
        EXPECT_GE(m_sim.Radio().CommandCount(0x03) - reads, 5);
        // The count above is read as soon as the key press returns; the lamps may need further
        // events, so they are waited for.
        EXPECT_TRUE(test::PumpUntil([&] { return Lit(dlg, IDC_ATT) && Lit(dlg, IDC_NB); }));
        EXPECT_TRUE(dlg.isVisible());
    });
}

TEST_F(FrontPanelUiTest, SyncShowsAFrequencyTunedAtTheRadioAndNeverSendsTheOldOne)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // Copies the whole state and changes one field, so mode, VFO and the rest stay as the
        // radio has them.
        const auto tuneAtRadio = [&](int hz) {
            SimRadioState knob = m_sim.Radio().State();
            knob.vfoA.frequency = hz;
            m_sim.Radio().SetState(knob);
        };
        // The display holding the focus when the progress window disables the
        // panel, and again when the window comes back.
        const auto sync = [&](const std::function<void()>& press) {
            dlg.m_editFrequency->setFocus();
            QApplication::processEvents();
            press();
        };
        const int sets = m_sim.Radio().CommandCount(0x05);

        tuneAtRadio(7100000);
        sync([&] { Click(dlg, IDC_SYNC); });
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "7.100.000"; }));

        // A second, different frequency is needed: the display already shows 7.100.000, so
        // repeating it would prove no new reading.
        tuneAtRadio(10120000);
        sync([&] { QTest::keyClick(dlg.Control(IDC_MODE), Qt::Key_Escape); });
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "10.120.000"; }));

        // An old frequency sent back would raise this count, and would also replace 10120000 in
        // the check that follows.
        EXPECT_EQ(m_sim.Radio().CommandCount(0x05), sets);
        EXPECT_EQ(m_sim.Radio().State().vfoA.frequency, 10120000);
    });
}

TEST_F(FrontPanelUiTest, DigitsTypedIntoTheDisplayAreSentWhenItLosesTheFocus)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        dlg.m_editFrequency->setFocus();
        dlg.m_editFrequency->selectAll();
        // Typed before the display hands its focus on to the Mode button.
        QTest::keyClicks(dlg.m_editFrequency, "7080000");
        // Enter is never pressed, so the command can come only from the display losing the focus.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7080000; }));
        EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("7.080.000"));
    });
}

TEST_F(FrontPanelUiTest, AtTheDefaultSizeTheLinesAndThePagesShowWhole)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // No VFO known yet: the other VFO's box is empty.
        EXPECT_EQ(dlg.m_editOtherVfo->text(), QString());

        // Visiting A and then B makes A's contents known and then makes A the other VFO, which
        // fills the line measured below.
        Click(dlg, IDC_VFO_A);
        Click(dlg, IDC_VFO_B);
        auto* line = static_cast<QLineEdit*>(dlg.Control(IDC_OTHER_VFO_LINE));
        ASSERT_TRUE(test::PumpUntil([&] { return line->text() == "VFO-A : 14.250.000  USB"; })) << line->text().toStdString();
        // The text must fit with 8 pixels to spare: one 150 wide needs contents of at least 158.
        EXPECT_GE(line->contentsRect().width() - 8, line->fontMetrics().horizontalAdvance(line->text()));
        // QLineEdit scrolls to keep its cursor in view, so a cursor at 0 means that the start of
        // the text shows.
        EXPECT_EQ(line->cursorPosition(), 0);

        // Every button of the utility and band pages at least at its size.
        auto* tabs = static_cast<CTabCtrlSSL*>(dlg.Control(IDC_TAB));
        for (int index : {5, 8}) {
            tabs->ActivatePage(index);
            // Lets the layout of the page just activated run before sizes are read.
            QApplication::processEvents();
            for (QAbstractButton* b : tabs->GetPage(index)->findChildren<QAbstractButton*>()) {
                if (!b->isVisible())
                    continue;
                // Height is held to the preferred size, width to the smaller minimum: a button may
                // be narrower than it would like, but no lower.
                EXPECT_GE(b->height(), b->sizeHint().height()) << index << " " << b->text().toStdString();
                EXPECT_GE(b->width(), b->minimumSizeHint().width()) << index << " " << b->text().toStdString();
            }
        }
    });
}

TEST_F(FrontPanelUiTest, TheHelpButtonAndF1OpenTheirTopics)
{
    test::WriteFile(m_folder.file("Help.lng"), LanguageFileMarker() + "\nHELP=Talvoro.chm\n");
    test::WriteFile(m_folder.file("Talvoro.chm"), "help");
    m_app.m_languageTable.SetHelpFile(m_folder.file("Talvoro.chm"));
    ASSERT_EQ(m_app.m_languageTable.LoadFile(m_folder.file("Help.lng"), true), 0);
    HelpViewer viewer;
    QDesktopServices::setUrlHandler("file", &viewer, "Open");
    RunWindow([&](CTalvoroDlg& dlg) {
        Click(dlg, IDC_HELP);
        QTest::keyClick(dlg.Control(IDC_MODE), Qt::Key_F1);
    });
    // Done before the ASSERTs, which could leave the test early: the handler points at viewer, a
    // local that must not be destroyed while still registered.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(viewer.pages.size(), 2);
    for (const QUrl& page : viewer.pages)
        EXPECT_EQ(page.toLocalFile().toStdString(), m_folder.file("Talvoro.chm"));
    EXPECT_EQ(viewer.pages[0].fragment(), "100");
    EXPECT_EQ(viewer.pages[1].fragment(), "102");
}

TEST_F(FrontPanelUiTest, ABandStackingKeySavesThenRecallsTheRadiosFrequencyAndMode)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // Armed before the click, since the click opens a modal dialog and the test cannot act on
        // it from here until it has closed.
        test::OnModal<CBandStacking>([](CBandStacking* d) { d->SaveButton()->click(); });
        Click(dlg, IDC_BAND_STACK_1);
        EXPECT_EQ(m_app.m_ini.GetInt("Banda", "20_C1_freq", -1), 14250000);
        EXPECT_EQ(m_app.m_ini.GetInt("Banda", "20_C1_modo", -1), 1);

        // Away from it: a step on the panel, CW at the radio.
        Click(dlg, StepButtonId(10000));
        // Waiting here protects the copy below: a state taken before the step arrived would hold
        // 14250000, and SetState would undo the step.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 14260000; }));
        SimRadioState cw = m_sim.Radio().State();
        cw.vfoA.mode = 0x03;
        m_sim.Radio().SetState(cw);

        test::OnModal<CBandStacking>([](CBandStacking* d) { d->RecallButton()->click(); });
        Click(dlg, IDC_BAND_STACK_1);
        // Frequency and mode are tested together, so the wait goes on until both are back,
        // whichever the radio receives first.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            return r.vfoA.frequency == 14250000 && r.vfoA.mode == 0x01;
        }));
        EXPECT_EQ(dlg.m_editFrequency->text(), QStringLiteral("14.250.000"));
    });
}

} // namespace
} // namespace talvoro

#include "FrontPanelUi_test.moc"
