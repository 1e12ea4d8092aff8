// The mini panel and the custom keys with the real main window on the
// simulated radio served on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroDlgIds.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "panel/CustomKeys.h"
#include "panel/RemoteCode.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/ManualInput.h"
#include "panel/ui/TalvoroMini.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class MiniPanelOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }
};

// Each change is checked on the simulated radio's own state as well as on the panels, so a display
// that changes without the radio, or the reverse, fails the test.
TEST_F(MiniPanelOnSimTest, TheMiniPanelFollowsTheMainPanelAndTunesTheRadio)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // A failed ASSERT returns from this lambda only, which is enough to keep the reference
        // below from being bound to a null pointer.
        ASSERT_NE(pTalvoroMini, nullptr);
        CTalvoroMini& mini = *pTalvoroMini;
        // Polls while events are pumped, because the display may follow a change only some
        // messages later. The text has dots between groups of three digits: 7100000 Hz is awaited
        // as "7.100.000".
        const auto miniShows = [&](const char* text) {
            return test::PumpUntil([&] { return mini.FrequencyEdit()->text() == text; });
        };
        EXPECT_TRUE(miniShows("14.250.000")) << mini.FrequencyEdit()->text().toStdString();

        // A frequency applied on the main panel.
        dlg.m_state.ShowFrequency(7100000);
        dlg.accept();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 7100000; }));
        EXPECT_TRUE(miniShows("7.100.000"));

        // The mini panel's own entry tunes the radio and the main panel follows.
        test::OnModal<CManualInput>([](CManualInput* input) {
            input->EntryEdit()->SetValue(10120000);
            input->accept();
        });
        // The right click opens the modal entry, so the handler that fills it in and accepts it
        // has to be in place before this line.
        QTest::mouseClick(mini.FrequencyEdit(), Qt::RightButton);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 10120000; }));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "10.120.000"; }));
        EXPECT_TRUE(miniShows("10.120.000"));

        // Att and VFO B from the mini panel: the radio switches, the lamps follow.
        CMyBtnST* att = mini.Button(CTalvoroMini::IDC_ATT);
        att->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return att->GetState(); }));
        // The lamp was seen lit before this second click, so the click starts from a known state
        // and has to switch the attenuator off again.
        att->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return !r.attenuator; }));
        EXPECT_TRUE(test::PumpUntil([&] { return !att->GetState(); }));
        mini.Button(CTalvoroMini::IDC_VFO_B)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        EXPECT_TRUE(test::PumpUntil([&] { return mini.Button(CTalvoroMini::IDC_VFO_B)->GetState(); }));
        // Checked without waiting: once B's lamp is lit, A's must already be out.
        EXPECT_FALSE(mini.Button(CTalvoroMini::IDC_VFO_A)->GetState());

        // "Mini" on the main window puts the panel in its place; "Full" brings it back.
        static_cast<QPushButton*>(dlg.Control(IDC_MINI))->click();
        EXPECT_TRUE(test::PumpUntil([&] { return mini.isVisible() && !dlg.isVisible(); }));
        mini.Button(CTalvoroMini::IDC_FULL)->click();
        EXPECT_TRUE(test::PumpUntil([&] { return !mini.isVisible() && dlg.isVisible(); }));
    });
}

TEST_F(MiniPanelOnSimTest, ExitOnTheMiniPanelClosesTheProgram)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        static_cast<QPushButton*>(dlg.Control(IDC_MINI))->click();
        ASSERT_TRUE(test::PumpUntil([&] { return pTalvoroMini->isVisible(); }));
        pTalvoroMini->Button(CTalvoroMini::IDC_EXIT)->click();
        // The main window runs as a modal dialog, so its result is read only after it has stopped
        // being the active modal widget.
        EXPECT_TRUE(test::PumpUntil([&] { return QApplication::activeModalWidget() != &dlg; }));
        EXPECT_EQ(dlg.result(), IDCANCEL);
    });
}

TEST_F(MiniPanelOnSimTest, CustomKeysReachTheRadioByClickAndByRemoteCommand)
{
    // The bodies are the command bytes in hex: 07 01 chooses VFO B and 07 00 VFO A. The two keys
    // undo each other, so each one's effect shows in the radio's VFO.
    CCustomKeys::Write(m_app.m_ini, 1, {"VFO B", "0701"});
    CCustomKeys::Write(m_app.m_ini, 6, {"VFO A", "0700"});
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_NE(pCustomKey, nullptr);
        pCustomKey->LoadKeys();
        pCustomKey->KeyButton(1)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 1; }));
        // The remote value counts keys from 0 while Write counts from 1: value 5 runs key 6,
        // "0700", and takes the radio from VFO B back to A.
        EXPECT_EQ(dlg.OnRemoteCommand(kRcCustomKey, 5), 0);
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfo == 0; }));
        // Value 6 would be key 7, which this test never writes: the code answers -1, and no
        // message box may come up.
        EXPECT_EQ(dlg.OnRemoteCommand(kRcCustomKey, 6), -1);
        EXPECT_TRUE(m_prompter.shown.empty());
    });
}

} // namespace
} // namespace talvoro
