// What the two memory windows share, run on each: hidden, a window keeps
// its place under its own profile section and clears its own switch on the
// memories page, leaving the other window's alone.
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "controls/ui/MyGridCtrl.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(MemoryWindowTest, HiddenEachWindowKeepsItsPlaceAndClearsItsOwnSwitch)
{
    test::TempFolder folder;
    CTalvoroApp app;
    app.m_profile.SetPath(folder.file("profile.ini"));
    app.m_ini.SetPathName(folder.file("Talvoro.ini"));
    CIni ini;
    ini.SetPathName(folder.file("Settings.ini").c_str());
    CLanguageTable language;
    ScriptedPrompter prompter;
    CMem page;
    pMem = &page;
    CDlgMem pc;
    pc.m_strFilePath = folder.file("MemPC.Dat");
    CDlgMemRadio radio;
    radio.m_strFile = folder.file("MemRTX.Dat");

    struct Case {
        CMemoryWindow* window;
        const char* section;
        QPushButton* own;
        QPushButton* other;
        QPoint at;
    };
    for (const Case& c : {Case{&pc, "Memorie", page.m_btnPcMem, page.m_btnRadioMem, {30, 40}},
                          Case{&radio, "MemorieRadio", page.m_btnRadioMem, page.m_btnPcMem, {70, 90}}}) {
        SCOPED_TRACE(c.section);
        c.window->m_pIni = &ini;
        c.window->m_pTable = &language;
        c.window->m_pPrompter = &prompter;
        c.window->move(c.at);
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        const QRect frame = c.window->frameGeometry();
        page.m_btnPcMem->setChecked(true);
        page.m_btnRadioMem->setChecked(true);

        c.window->close();   // the close button only hides the window
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_FALSE(c.own->isChecked());
        EXPECT_TRUE(c.other->isChecked());
        EXPECT_EQ(app.m_profile.GetProfileInt(c.section, "Left", -1), frame.left());
        EXPECT_EQ(app.m_profile.GetProfileInt(c.section, "Top", -1), frame.top());
        EXPECT_EQ(app.m_profile.GetProfileInt(c.section, "Right", -1), frame.right() + 1);
        EXPECT_EQ(app.m_profile.GetProfileInt(c.section, "Bottom", -1), frame.bottom() + 1);
    }
    EXPECT_NE(app.m_profile.GetProfileInt("Memorie", "Left", -1),
              app.m_profile.GetProfileInt("MemorieRadio", "Left", -1));
    pMem = nullptr;
}

// The tips of both windows are the program's: none shows while the
// application's tooltip switch is off.
TEST(MemoryWindowTest, EachWindowsTipsFollowTheTooltipSwitch)
{
    // The application's switch, texts and profile; no memories page.
    test::TempFolder folder;
    CTalvoroApp app;
    app.m_profile.SetPath(folder.file("profile.ini"));
    CDlgMem pc;
    CDlgMemRadio radio;
    pc.m_strFilePath = folder.file("MemPC.Dat");
    radio.m_strFile = folder.file("MemRTX.Dat");
    const auto askTip = [](CMemoryWindow* window) {
        QWidget* grid = window->Grid();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), grid->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(grid, &help);
    };
    const std::initializer_list<CMemoryWindow*> windows = {&pc, &radio};
    for (CMemoryWindow* window : windows) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // A tip once shown hides only later: every window is asked with the switch off first.
    app.m_bToolTips = false;
    for (CMemoryWindow* window : windows) {
        askTip(window);
        EXPECT_FALSE(QToolTip::isVisible()) << window->metaObject()->className();
    }
    app.m_bToolTips = true;
    for (CMemoryWindow* window : windows) {
        askTip(window);
        EXPECT_EQ(QToolTip::text(), "Double click to edit") << window->metaObject()->className();
    }
}

} // namespace
} // namespace talvoro
