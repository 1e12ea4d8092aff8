// The split presets page in the real main window on the simulated radio
// served on a raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "panel/SplitPresets.h"
#include "panel/ui/Split.h"

#include "MainWindowRun.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace talvoro {
namespace {

class SplitOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        // Written before RunWindow, so the window finds the value when it starts.
        m_app.m_ini.WriteInt("CurrentSet", "Child", 0);
    }

    // A control of another class gives null, which the callers do not check. pSplit is valid only
    // once the main window has been built.
    template <class W>
    static W* Get(int id)
    {
        return qobject_cast<W*>(pSplit->Control(id));
    }
};

TEST_F(SplitOnSimTest, APresetSavedAndAppliedChangesTheOtherVfoModeAndSplitAndIsKept)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        // With VFO A selected, VFO B is the other one, which the preset will tune.
        dlg.SelectVfoA();
        dlg.m_tabCtrl->ActivatePage(0);
        // Visibility alone is not enough: Presets() is null until the page has loaded its file,
        // and saving needs the loaded list.
        ASSERT_TRUE(test::PumpUntil([] { return pSplit->isVisible() && pSplit->Presets(); }));

        Get<QLineEdit>(IDC_SPLIT_DESCRIPTION)->setText(QStringLiteral("dx"));
        // The offset is added to VFO A's frequency: 14250000 + 5000 gives the 14255000 expected on
        // VFO B.
        Get<CNumEdit>(IDC_SPLIT_OFFSET)->SetValue(5000);
        Get<QComboBox>(IDC_SPLIT_MODE)->setCurrentIndex(Get<QComboBox>(IDC_SPLIT_MODE)->findText("CW"));
        Get<CButtonST>(IDC_SPLIT_FILTER)->setChecked(true);
        Get<QPushButton>(IDC_SPLIT_SAVE)->click();
        EXPECT_EQ(Get<QComboBox>(IDC_SPLIT_LIST)->currentText(), "dx");
        Get<QPushButton>(IDC_SPLIT_ACTIVE)->click();

        // Tuning VFO B must end with VFO A selected again, hence vfo 0 together with split on. CW
        // is 0x03 and the ticked filter 0x02.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) {
            return r.split && r.vfo == 0 && r.vfoB == SimVfo{14255000, 0x03, 0x02};
        }));
        EXPECT_EQ(m_sim.Radio().State().vfoA, (SimVfo{14250000, 0x01, 0x01}));
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::Split));
        // Once the state is read again, the Mode caption is VFO A's; the
        // other VFO's memo holds the preset's mode.
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.Engine().IsIdle(); }));
        EXPECT_EQ(static_cast<QPushButton*>(dlg.Control(IDC_MODE))->text(), "USB");
        EXPECT_EQ(dlg.m_state.m_strOtherVfoMode, "CW");
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;
    });
    // The shutdown wrote the presets file.
    std::ifstream in(m_folder.file("Split.Dat"), std::ios::binary);
    // Opened in binary so that the CR LF line end is compared too. The offset is stored with its
    // sign and dotted thousands.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dx ~ +5.000 ~ CW ~ ON\r\n");
    // The new preset is the only one, so its index is 0; the default of -1 would show that nothing
    // was stored.
    EXPECT_EQ(m_app.m_ini.GetInt("Split", "Corrente", -1), 0);
}

} // namespace
} // namespace talvoro
