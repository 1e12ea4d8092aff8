// The scan pages in the real main window on the simulated radio served on a
// raw pseudo-terminal.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "scanning/ui/Scan.h"

#include "MainWindowRun.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

constexpr int kScannerTab = 2;

class ScanOnSimTest : public test::MainWindowTest {
protected:
    // The base fixture is set up first, because UseSimPty works on state that it owns. The window
    // itself starts later, in RunWindow.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }

    // Yields null when the id belongs to a control of another class. The callers dereference the
    // result unchecked, so W must match the control, and the page behind pScan must exist.
    template <class W>
    static W* Get(int id)
    {
        return qobject_cast<W*>(pScan->Control(id));
    }
};

TEST_F(ScanOnSimTest, TheRadioScansBetweenTheProgrammedEdgesAndStops)
{
    RunWindow([&](CTalvoroDlg& dlg) {
        // The shown frequency proves that the window has read the radio before the test touches
        // the page.
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        dlg.m_tabCtrl->ActivatePage(kScannerTab);
        ASSERT_TRUE(test::PumpUntil([] { return pScan->isVisible(); }));
        Get<CNumEdit>(IDC_SCAN_START)->SetValue(14'000'000);
        Get<CNumEdit>(IDC_SCAN_END)->SetValue(14'350'000);
        auto* mode = Get<QComboBox>(IDC_SCAN_MODE);
        mode->setCurrentIndex(mode->findText("USB"));
        Get<CButtonST>(IDC_SCAN_FILTER)->setChecked(true);
        Get<QComboBox>(IDC_SCAN_STEP)->setCurrentIndex(2); // "1 KHz"
        Get<QPushButton>(IDC_SCAN_SCANNING)->click();

        // The step at index 2 reaches the radio as 0x02. The edge channels below are read without
        // waiting, so they must have been programmed by the time scanning is seen.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.scanning && r.tuningStep == 0x02; }));
        // 0x01 is USB and 0x02 comes from the ticked filter; both edges carry the same pair.
        EXPECT_EQ(m_sim.Radio().Channel(SimRadio::kEdgeP1).a, (SimVfo{14'000'000, 0x01, 0x02}));
        EXPECT_EQ(m_sim.Radio().Channel(SimRadio::kEdgeP2).a, (SimVfo{14'350'000, 0x01, 0x02}));
        EXPECT_FALSE(Get<QPushButton>(IDC_SCAN_SCANNING)->isEnabled());
        EXPECT_TRUE(Get<QPushButton>(IDC_SCAN_STOP)->isEnabled());

        Get<QPushButton>(IDC_SCAN_STOP)->click();
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return !r.scanning; }));
        EXPECT_TRUE(Get<QPushButton>(IDC_SCAN_RESUME)->isEnabled());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;
    });
    // The start of the scan saved the page's settings.
    EXPECT_EQ(m_app.m_ini.GetInt("Scanner", "FrStop", 0), 14'350'000);
    EXPECT_EQ(m_app.m_ini.GetString("Scanner", "Step"), "1 KHz");
}

} // namespace
} // namespace talvoro
