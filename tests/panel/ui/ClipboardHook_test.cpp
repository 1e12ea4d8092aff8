// The clipboard hook of the real main window on the simulated radio served on
// a raw pseudo-terminal, the clipboard set in this process.
#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"

#include "MainWindowRun.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class ClipboardHookTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }
};

TEST_F(ClipboardHookTest, CopiedFrequenciesTuneTheRadioOnlyWhileTheHookIsLit)
{
    m_app.m_ini.WriteInt("CurrentSet", "Cluster", 0);
    RunWindow([&](CTalvoroDlg& dlg) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Not lit: a copied frequency is not read.
        clipboard->setText(QStringLiteral("7050.0"));
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 14250000; }));

        Click(dlg, 1041);
        EXPECT_TRUE(dlg.m_state.GetState(PanelButton::HookClipboard));
        EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "Cluster", 0), 1);
        clipboard->setText(QStringLiteral("14025.0 CW"));
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 14025000; }));
        // The band plan's mode comes with it (AutoMode 1 by default): CW.
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.mode == 0x03; }));
        // Outside the radio's limits, and an emptied clipboard: nothing.
        clipboard->setText(QStringLiteral("7.0 MHz"));
        clipboard->clear();
        clipboard->setText(QStringLiteral("16773.995"));
        EXPECT_TRUE(RadioHas([](const SimRadioState& r) { return r.vfoA.frequency == 16773995; }));

        Click(dlg, 1041);
        EXPECT_EQ(m_app.m_ini.GetInt("CurrentSet", "Cluster", 1), 0);
        clipboard->setText(QStringLiteral("21100"));
        clipboard->setText(QStringLiteral("21200"));
        EXPECT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "16.773.995"; }));
    });
}

} // namespace
} // namespace talvoro
