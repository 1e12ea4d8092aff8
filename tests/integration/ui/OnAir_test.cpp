// The on-air page, driven through its controls, with the companion program
// stood in for in the program folder.
#include "integration/ui/OnAir.h"

#include "common/StubProgram.h"
#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class OnAirPage : public ::testing::Test {
protected:
    OnAirPage()
    {
        test::UseFolder(app, folder, &prompter);
        test::InstallStub(folder.root() / "OnAir");
        radio = {21074000, "USB", "IC706MKII/G", "K1ABC", folder.path()};
    }

    std::unique_ptr<COnAir> MakePage()
    {
        auto page = std::make_unique<COnAir>();
        // The page asks for the radio through this function, which copies the fixture's current
        // values. It captures the fixture, so the page must be destroyed first; the page's closing
        // message uses these values too.
        page->m_radioSource = [this] { return radio; };
        page->Initialise();
        page->show();
        return page;
    }

    template <class W>
    static W* Control(QWidget* page, int id)
    {
        return FindControl<W>(page, id);
    }

    test::TempFolder folder;
    CTalvoroApp app;
    ScriptedPrompter prompter;
    OnAirRadio radio;
};

TEST_F(OnAirPage, TickingTheBoxSendsTheStatusAndTheSettingsAreKept)
{
    {
        // The inner scope destroys the page, so the checks after it see only what was kept in the
        // settings.
        auto page = MakePage();
        // The timer waits for the end of the program's start-up.
        EXPECT_FALSE(page->Timer().isActive());
        page->StartTimer();
        EXPECT_TRUE(page->Timer().isActive());
        EXPECT_EQ(page->Timer().interval(), 5000);
        EXPECT_EQ(Control<QLineEdit>(page.get(), IDC_ONAIR_HRD_CALL)->text(), "K1ABC");
        EXPECT_EQ(Control<QComboBox>(page.get(), IDC_ONAIR_HRD_REFRESH)->currentText(), "30");
        auto* code = Control<QLineEdit>(page.get(), IDC_ONAIR_HRD_CODE);
        EXPECT_EQ(code->echoMode(), QLineEdit::Password);
        code->setFocus();
        // The semicolon separates the fields of the status line, so one inside the code would
        // shift the fields after it.
        QTest::keyClicks(code, "Zo;p");   // the separator cannot be typed
        EXPECT_EQ(code->text(), "Zop");
        // Typed keys alone do not finish the edit, so the signal is sent by hand.
        emit code->editingFinished();
        // The 4 is a position in the list, not a time: it is stored as 4 and shown as 50 by the
        // next page.
        emit Control<QComboBox>(page.get(), IDC_ONAIR_HRD_REFRESH)->activated(4);
        QTest::mouseClick(Control<QCheckBox>(page.get(), IDC_ONAIR_HRD_ENABLE), Qt::LeftButton);
        const auto run = test::WaitForStub(folder.root() / "OnAir");
        ASSERT_TRUE(run);
        EXPECT_EQ(run->argv.at(1), "HrdLog;21074000;USB;Icom IC706MKII/G;K1ABC;Zop;Talvoro");
        EXPECT_TRUE(prompter.shown.empty());
    }
    EXPECT_TRUE(app.m_ini.GetBool("HrdLog"));
    EXPECT_EQ(app.m_ini.GetInt("OnAir", "HrdRefresh", 0), 4);
    auto again = MakePage();
    EXPECT_EQ(Control<QLineEdit>(again.get(), IDC_ONAIR_HRD_CODE)->text(), "Zop");
    EXPECT_TRUE(Control<QCheckBox>(again.get(), IDC_ONAIR_HRD_ENABLE)->isChecked());
    EXPECT_EQ(Control<QComboBox>(again.get(), IDC_ONAIR_HRD_REFRESH)->currentText(), "50");
}

TEST_F(OnAirPage, AtCloseTheSecondServiceGetsItsOffLine)
{
    // The settings have to be in place before MakePage, because the page takes them up when it is
    // set up.
    app.m_ini.WriteBool("RavikLog", true);
    app.m_ini.WriteString("OnAir", "RavikCode", EncodeStoredCode("pw"));
    // Position 9 is not in the list, so the box is left with no selection instead of a nearby
    // value.
    app.m_ini.WriteInt("OnAir", "RavikRefresh", 9);
    auto page = MakePage();
    EXPECT_EQ(Control<QComboBox>(page.get(), IDC_ONAIR_RAVIK_REFRESH)->currentIndex(), -1);
    page.reset();
    const auto run = test::WaitForStub(folder.root() / "OnAir");
    ASSERT_TRUE(run);
    // Closing sends frequency 0 while the other fields keep their values. The stored code was
    // encoded, but the program receives it as plain pw.
    EXPECT_EQ(run->argv.at(1), "RavikLog;0;USB;Icom IC706MKII/G;K1ABC;pw;Talvoro");
}

TEST_F(OnAirPage, SendNowWithoutACallSignSaysSo)
{
    auto page = MakePage();
    Control<QLineEdit>(page.get(), IDC_ONAIR_RAVIK_CALL)->clear();
    QTest::mouseClick(Control<QPushButton>(page.get(), IDC_ONAIR_RAVIK_SEND), Qt::LeftButton);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The callsign can not be empty");
    // The missing call sign is caught before the program is started, so the stub has no run at
    // all.
    EXPECT_EQ(test::StubRunCount(folder.root() / "OnAir"), 0);
}

} // namespace
} // namespace talvoro
