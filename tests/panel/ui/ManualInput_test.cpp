// The manual entry dialog: its presets, its range label, Enter and Esc.
#include "panel/ui/ManualInput.h"

#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace talvoro {
namespace {

// One dialog object serves every run of a test, so its results and widgets can be read after Run
// returns, and a second run starts from what the first left behind.
class ManualInputTest : public ::testing::Test {
protected:
    ManualInputTest() { dialog.m_pTable = &language; }

    // Runs the dialog modally; act runs on it once it is up.
    int Run(const std::string& lower, const std::string& upper, std::function<void(CManualInput*)> act)
    {
        dialog.m_strLower = lower;
        dialog.m_strUpper = upper;
        // Arranged before DoModal, which blocks until the dialog closes. It is therefore up to act
        // to close it, by a preset, Enter, Esc or reject.
        test::OnModal<CManualInput>([act](CManualInput* dlg) {
            QApplication::setActiveWindow(dlg);
            test::PumpUntil([dlg] { return dlg->isActiveWindow(); });
            act(dlg);
        });
        return dialog.DoModal();
    }

    QStringList Captions() const
    {
        return {dialog.PresetButton(0)->text(), dialog.PresetButton(1)->text(), dialog.PresetButton(2)->text()};
    }

    // Declared before the dialog, which points to it, so that it is destroyed after it.
    CLanguageTable language;
    CManualInput dialog;
};

TEST_F(ManualInputTest, TheMiddlePresetOfPlainLimitsReturnsItsValue)
{
    dialog.m_dValue = 3500;
    QString shownAtStart;
    EXPECT_EQ(Run("100", "4000",
                  [&](CManualInput* dlg) {
                      shownAtStart = dlg->EntryEdit()->text();
                      dlg->PresetButton(1)->click();
                  }),
              IDOK);
    EXPECT_EQ(shownAtStart, QStringLiteral("3.500"));
    // The middle preset is (100 + 4000) / 2 = 2050, and the dot groups the thousands.
    EXPECT_EQ(Captions(), (QStringList{"100", "2.050", "4.000"}));
    EXPECT_EQ(dialog.LimitsLabel()->text(), QStringLiteral("Valid value from 100 to 4.000"));
    EXPECT_DOUBLE_EQ(dialog.m_dResult, 2050.0);
}

TEST_F(ManualInputTest, LimitsWithAUnitShowItOnEveryPreset)
{
    EXPECT_EQ(Run("100 Hz", "300 Hz", [](CManualInput* dlg) { dlg->PresetButton(2)->click(); }), IDOK);
    EXPECT_EQ(Captions(), (QStringList{"100 Hz", "200 Hz", "300 Hz"}));
    EXPECT_EQ(dialog.LimitsLabel()->text(), QStringLiteral("Valid value from 100 Hz to 300 Hz"));
    EXPECT_DOUBLE_EQ(dialog.m_dResult, 300.0);
}

TEST_F(ManualInputTest, AHalfHertzMiddleComesBackAsTheWholeNumberTheFieldShows)
{
    EXPECT_EQ(Run("100", "301", [](CManualInput* dlg) { dlg->PresetButton(1)->click(); }), IDOK);
    // (100 + 301) / 2 = 200.5: the half stays in m_dMiddle, while the result has to be whole.
    EXPECT_DOUBLE_EQ(dialog.m_dMiddle, 200.5);
    EXPECT_EQ(std::floor(dialog.m_dResult), dialog.m_dResult);
    // The direction of the rounding is left open: 200 or 201 would pass, as long as the caption
    // and the result agree.
    EXPECT_EQ(dialog.PresetButton(1)->text(), QString::number(dialog.m_dResult, 'f', 0));
}

TEST_F(ManualInputTest, EnterTakesTheTypedValueAndEscCancels)
{
    dialog.m_dValue = 14250000;
    EXPECT_EQ(Run("30000", "469999999",
                  [](CManualInput* dlg) {
                      // The field starts selected: typing replaces the value.
                      QTest::keyClicks(dlg->EntryEdit(), QStringLiteral("7100000"));
                      QTest::keyClick(dlg->EntryEdit(), Qt::Key_Return);
                  }),
              IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_dResult, 7100000.0);

    // The same dialog runs again, now with other limits, and has to report the cancel in spite of
    // the earlier IDOK.
    EXPECT_EQ(Run("100", "4000", [](CManualInput* dlg) { QTest::keyClick(dlg->EntryEdit(), Qt::Key_Escape); }),
              IDCANCEL);
}

TEST_F(ManualInputTest, CtrlASelectsTheValueForTheNextDigitsToReplace)
{
    dialog.m_dValue = 14250000;
    EXPECT_EQ(Run("30000", "469999999",
                  [](CManualInput* dlg) {
                      // End drops the selection the field starts with; otherwise the typing would
                      // replace the value even if Ctrl+A did nothing.
                      QTest::keyClick(dlg->EntryEdit(), Qt::Key_End);
                      QTest::keyClick(dlg->EntryEdit(), Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(dlg->EntryEdit(), QStringLiteral("3650000"));
                      QTest::keyClick(dlg->EntryEdit(), Qt::Key_Return);
                  }),
              IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_dResult, 3650000.0);
}

TEST_F(ManualInputTest, WithoutBothLimitsTheLabelAndPresetsStayEmpty)
{
    // Differs from the 0 expected at the end, so a result that was merely the starting value would
    // show.
    dialog.m_dValue = 7;
    // A run with limits first: the next run without them shows none.
    Run("100", "4000", [](CManualInput* dlg) { dlg->reject(); });
    EXPECT_EQ(Run("", "4000", [](CManualInput* dlg) { dlg->PresetButton(0)->click(); }), IDOK);
    EXPECT_EQ(Captions(), (QStringList{"", "", ""}));
    EXPECT_TRUE(dialog.LimitsLabel()->text().isEmpty());
    // The upper limit was given as 4000, yet it counts as 0 because the lower one is empty: one
    // limit alone is treated as none.
    EXPECT_DOUBLE_EQ(dialog.m_dUpper, 0.0);
    // The lower preset is 0.
    EXPECT_DOUBLE_EQ(dialog.m_dResult, 0.0);
}

} // namespace
} // namespace talvoro
