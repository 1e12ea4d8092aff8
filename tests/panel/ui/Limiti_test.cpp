/*
 * Drives the band limits dialog modally over its real model, band plan and ini file, with scripted
 * answers and a radio stub. Run queues a callback and then blocks in DoModal; the callback edits
 * values, clicks buttons and has to close the dialog for Run to return. Outcomes are checked in
 * the dialog's own edits and focus, the prompts shown, the ini file, the band plan in memory and
 * the stub's count. An answer must be in the prompter before the click that asks for it.
 */
#include "panel/ui/Limiti.h"

#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "panel/BandPlan.h"
#include "panel/LimitiModel.h"
#include "panel/PanelState.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class NoRadio : public LimitiRadio {
public:
    // Does nothing, so the band plan keeps the values it was constructed with, which the tests
    // expect.
    void ReadBandEdges() override {}
    void ReadRadioState() override { ++stateReads; }
    int stateReads = 0;
};

class LimitiDialogTest : public ::testing::Test {
protected:
    LimitiDialogTest()
        : ini(folder.file("Talvoro.ini").c_str())
        , model(bands, state, ini, language, prompter, radio)
        , dialog(model, language)
    {
    }

    // Runs the dialog modally; act runs on it once it is up and active.
    int Run(std::function<void(CLimiti*)> act)
    {
        // Queued first, because DoModal below does not return until the dialog closes.
        test::OnModal<CLimiti>([act](CLimiti* dlg) {
            QApplication::setActiveWindow(dlg);
            // Focus checks need an active window: QApplication::focusWidget() is null without one.
            test::PumpUntil([dlg] { return dlg->isActiveWindow(); });
            act(dlg);
        });
        return dialog.DoModal();
    }

    static QPushButton* Button(CLimiti* dlg, int id)
    {
        // Buttons are found by object name, IDOK (1) as "id1". An unknown id gives null, which
        // callers do not check.
        return dlg->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    }

    // Members are built in this order, whatever the initialiser list says: ini needs the folder's
    // path, model refers to the six members before it, and dialog refers to model. Keep the order
    // when adding one.
    test::TempFolder folder;
    CIni ini;
    CBandPlan bands;
    CPanelState state;
    CLanguageTable language;
    ScriptedPrompter prompter;
    NoRadio radio;
    CLimitiModel model;
    CLimiti dialog;
};

TEST_F(LimitiDialogTest, OpensOnRowZeroAndGeneralDisablesTheBandEdits)
{
    bool checked = false;
    const int result = Run([&](CLimiti* dlg) {
        EXPECT_EQ(dlg->BandList()->currentIndex(), 0);
        EXPECT_EQ(dlg->BandList()->currentText(), "160 mt 1.8MHz");
        EXPECT_EQ(dlg->Edit(IDC_LIMITI_BAND_LOWER)->text(), "1.800.000");
        EXPECT_EQ(dlg->Edit(IDC_LIMITI_GENERAL_UPPER)->text(), "469.999.999");
        EXPECT_TRUE(dlg->Edit(IDC_LIMITI_BAND_LOWER)->isEnabled());
        dlg->BandList()->setCurrentIndex(kGeneralBand);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it.
        emit dlg->BandList()->activated(kGeneralBand);
        EXPECT_FALSE(dlg->Edit(IDC_LIMITI_BAND_LOWER)->isEnabled());
        EXPECT_FALSE(dlg->Edit(IDC_LIMITI_BAND_UPPER)->isEnabled());
        EXPECT_EQ(dlg->Edit(IDC_LIMITI_BAND_UPPER)->text(), "470.000.000");
        checked = true;
        Button(dlg, IDCANCEL)->click();
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LimitiDialogTest, AFailingRowPutsTheListBackAndFocusesTheEdit)
{
    Run([&](CLimiti* dlg) {
        dlg->Edit(IDC_LIMITI_CW_LOWER)->SetValue(1900000);
        dlg->BandList()->setCurrentIndex(3);
        emit dlg->BandList()->activated(3);
        EXPECT_EQ(dlg->BandList()->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), dlg->Edit(IDC_LIMITI_CW_UPPER));
        EXPECT_EQ(dlg->Edit(IDC_LIMITI_CW_LOWER)->text(), "1.900.000");
        // The failing value is not stored: Cancel asks nothing.
        Button(dlg, IDCANCEL)->click();
    });
    // One prompt in all: the refusal of the row, and none from Cancel.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The new value is not valid");
}

TEST_F(LimitiDialogTest, SaveWritesTheTypedValueAndCloses)
{
    prompter.answers = {IDYES};
    const int result = Run([&](CLimiti* dlg) {
        dlg->Edit(IDC_LIMITI_FM_UPPER)->SetValue(1999999);
        dlg->Edit(IDC_LIMITI_FM_LOWER)->SetValue(1990000);
        Button(dlg, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ini.GetInt("Banda", "160_limite_upFM", 0), 1999999);
    EXPECT_EQ(bands.m_bandPlan[0].fmLower, 1990000);
    // A successful save reads the radio's state again, once.
    EXPECT_EQ(radio.stateReads, 1);
}

TEST_F(LimitiDialogTest, SaveWithTheCoverageReversedFocusesTheLowerLimit)
{
    prompter.answers = {IDYES};
    Run([&](CLimiti* dlg) {
        // Above the general upper limit of 469.999.999, so the range is reversed.
        dlg->Edit(IDC_LIMITI_GENERAL_LOWER)->SetValue(500000000);
        Button(dlg, IDOK)->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dlg->Edit(IDC_LIMITI_GENERAL_LOWER));
        // Set anew for the question that Cancel asks about the unsaved change.
        prompter.answers = {IDYES};
        Button(dlg, IDCANCEL)->click();   // changed: 1093 answered Yes
    });
    EXPECT_EQ(prompter.shown.back().text, "Close the window loosing the changes?");
    // The refused save must not have created the file, not even with the valid rows.
    EXPECT_FALSE(std::filesystem::exists(folder.file("Talvoro.ini")));
}

} // namespace
} // namespace talvoro
