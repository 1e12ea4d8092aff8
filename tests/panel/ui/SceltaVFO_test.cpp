// The VFO choice and the band-stacking choice.
#include "panel/ui/SceltaVFO.h"

#include "controls/ui/ButtonST.h"
#include "core/LanguageTable.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/UiTestSupport.h"
#include "panel/ui/BandStacking.h"
#include "platform/Prompter.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Runs the dialog modally; act runs on it once it is up and active.
template <class D>
int RunModal(D& dialog, std::function<void(D*)> act)
{
    // The action is registered before DoModal, which blocks until the dialog closes. It must
    // therefore close the dialog itself, or the run never returns.
    test::OnModal<D>([act](D* dlg) {
        QApplication::setActiveWindow(dlg);
        test::PumpUntil([dlg] { return dlg->isActiveWindow(); });
        act(dlg);
    });
    return dialog.DoModal();
}

TEST(SceltaVFO, VfoAIsOneVfoBIsZeroAndEscChoosesNothing)
{
    CLanguageTable language;
    CSceltaVFO dlg;
    dlg.m_pTable = &language;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Talvoro"));

    // One dialog object serves all the runs. The choice of 1 left here makes the 0 expected after
    // VFO B a real change and not a default.
    EXPECT_EQ(RunModal<CSceltaVFO>(dlg, [](CSceltaVFO* d) { d->VfoAButton()->click(); }), IDOK);
    EXPECT_EQ(dlg.m_nChoice, 1);
    EXPECT_EQ(RunModal<CSceltaVFO>(dlg, [](CSceltaVFO* d) { d->VfoBButton()->click(); }), IDOK);
    EXPECT_EQ(dlg.m_nChoice, 0);
    EXPECT_EQ(RunModal<CSceltaVFO>(dlg, [](CSceltaVFO* d) { QTest::keyClick(d, Qt::Key_Escape); }), IDCANCEL);
    // An OK without a button does not choose.
    EXPECT_EQ(RunModal<CSceltaVFO>(dlg,
                              [](CSceltaVFO* d) {
                                  // accept() must leave the dialog open here; reject() then ends
                                  // the run with IDCANCEL. If accept() closed it, DoModal would
                                  // return IDOK.
                                  d->accept();
                                  d->reject();
                              }),
              IDCANCEL);
}

TEST(BandStacking, RecallSaveAndEscAndEnterRecalls)
{
    CLanguageTable language;
    CBandStacking dlg;
    dlg.m_pTable = &language;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Band Stacking"));

    // Save comes first so that it leaves 2 behind. The 0 after Esc then shows that the choice is
    // cleared, and the 1 after Enter that Recall is the default button.
    EXPECT_EQ(RunModal<CBandStacking>(dlg, [](CBandStacking* d) { d->SaveButton()->click(); }), IDOK);
    EXPECT_EQ(dlg.m_nChoice, 2);
    EXPECT_EQ(RunModal<CBandStacking>(dlg, [](CBandStacking* d) { QTest::keyClick(d, Qt::Key_Escape); }), IDCANCEL);
    EXPECT_EQ(dlg.m_nChoice, 0);
    EXPECT_EQ(RunModal<CBandStacking>(dlg, [](CBandStacking* d) { QTest::keyClick(d, Qt::Key_Return); }), IDOK);
    EXPECT_EQ(dlg.m_nChoice, 1);

    // The tool tips are looked up as a child of the dialog, after the runs above have set it up.
    const auto* tips = dlg.findChild<CToolTipLoc*>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->GetToolText(dlg.RecallButton()), QStringLiteral("Recall frequency and operating mode."));
    EXPECT_EQ(tips->GetToolText(dlg.SaveButton()), QStringLiteral("Save frequency and operating mode."));
}

} // namespace
} // namespace talvoro
