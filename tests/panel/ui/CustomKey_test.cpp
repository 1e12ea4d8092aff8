// The custom command keys window and its editor.
#include "panel/ui/CustomKey.h"

#include "controls/ui/ButtonST.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/FakePanelCommands.h"
#include "panel/ui/CustomKeyEdit.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FakeMainWindow : public QWidget, public test::FakePanelCommands {};

class CustomKeyTest : public ::testing::Test {
protected:
    CustomKeyTest()
    {
        test::UseFolder(app, folder, &prompter);
        keys.SetMainWindow(&main);
    }

    // Writes the ini only, with none of the editor's checks, so malformed commands can be stored
    // too. The buttons follow at the next LoadKeys.
    void Define(int n, const char* description, const char* command)
    {
        CCustomKeys::Write(app.m_ini, n, {description, command});
    }

    // Runs the editor of key n through a right click on its button; act
    // runs on the editor once it is up and active.
    void EditThroughRightClick(int n, std::function<void(CCustomKeyEdit*)> act)
    {
        // The handler has to be registered before the click, because the editor is modal and runs
        // inside it. The flag catches an editor that never opened, in which case act and its
        // checks would be skipped silently.
        bool ran = false;
        test::OnModal<CCustomKeyEdit>([&](CCustomKeyEdit* dlg) {
            QApplication::setActiveWindow(dlg);
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // focus checks in act depend on this wait.
            test::PumpUntil([dlg] { return dlg->isActiveWindow(); });
            act(dlg);
            ran = true;
        });
        QTest::mouseClick(keys.KeyButton(n), Qt::RightButton);
        EXPECT_TRUE(ran);
    }

    static QPushButton* EditorButton(CCustomKeyEdit* dlg, int id)
    {
        return dlg->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    }

    test::TempFolder folder;
    ScriptedPrompter prompter;
    CTalvoroApp app;
    // Declared before keys, which is given its address, so it is destroyed after keys.
    FakeMainWindow main;
    CCustomKey keys;
};

TEST_F(CustomKeyTest, ClickingAKeySendsItsCommandAsARawFrame)
{
    Define(1, "", "07B0");
    Define(2, "Lock", "1A0501");
    Define(4, "Hand edited", "07B");
    Define(5, "Not hex", "07ZZ");
    keys.LoadKeys();
    EXPECT_EQ(keys.KeyButton(2)->text(), "Lock");
    EXPECT_EQ(keys.KeyButton(2)->objectName(), "id1184");
    EXPECT_EQ(keys.KeyButton(1)->text(), "");
    // A long caption wraps onto a second line, at a blank.
    Define(6, "Antenna tuner start and stop", "1C0102");
    keys.LoadKeys();
    const QString wrapped = keys.KeyButton(6)->text();
    EXPECT_EQ(wrapped.count('\n'), 1) << wrapped.toStdString();
    // Putting a blank back for the line break restores the whole caption, so no word was cut and
    // no character lost.
    EXPECT_EQ(QString(wrapped).replace('\n', ' '), "Antenna tuner start and stop");

    keys.KeyButton(2)->click();
    keys.KeyButton(1)->click();   // a blank key still sends
    keys.KeyButton(3)->click();   // never defined: the bare frame
    ASSERT_EQ(main.frames.size(), 3u);
    // The command's digits pair up into bytes between the fixed head and the closing FD: "1A0501"
    // becomes 1A 05 01.
    EXPECT_EQ(main.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x1A, 0x05, 0x01, 0xFD}));
    EXPECT_EQ(main.frames[1], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD}));
    EXPECT_EQ(main.frames[2], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0xFD}));
    EXPECT_TRUE(prompter.shown.empty());

    // A hand-edited command that is not whole hexadecimal bytes says why and sends nothing.
    keys.KeyButton(4)->click();
    keys.KeyButton(5)->click();
    EXPECT_EQ(main.frames.size(), 3u);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Command not valid");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);

    // Keys pressed by number, as the remote command does.
    keys.SendKey(2);
    // Numbers without a key are ignored: of the three calls only key 2 adds a frame, taking the
    // count from 3 to 4.
    keys.SendKey(0);
    keys.SendKey(7);
    EXPECT_EQ(main.frames.size(), 4u);
}

TEST_F(CustomKeyTest, TheEditorStoresACapitalisedCommandAndTheKeyShowsIt)
{
    Define(3, "Old", "0700");
    keys.LoadKeys();
    EditThroughRightClick(3, [&](CCustomKeyEdit* dlg) {
        EXPECT_EQ(dlg->DescriptionEdit()->text(), "Old");
        EXPECT_EQ(dlg->CommandEdit()->text(), "0700");
        dlg->DescriptionEdit()->setText("Tuner");
        dlg->CommandEdit()->clear();
        // Typed key by key, so that the field's own input handling runs and raises the letters to
        // capitals.
        QTest::keyClicks(dlg->CommandEdit(), "1c01");
        EXPECT_EQ(dlg->CommandEdit()->text(), "1C01");
        EditorButton(dlg, IDOK)->click();
    });
    EXPECT_EQ(app.m_ini.GetString("CustomKey", "Key3Descr"), "Tuner");
    EXPECT_EQ(app.m_ini.GetString("CustomKey", "Key3Cmd"), "1C01");
    // LoadKeys is not called here after the edit; the caption is renewed by the right click's own
    // path.
    EXPECT_EQ(keys.KeyButton(3)->text(), "Tuner");
    keys.KeyButton(3)->click();
    ASSERT_EQ(main.frames.size(), 1u);
    EXPECT_EQ(main.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x1C, 0x01, 0xFD}));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CustomKeyTest, TheEditorRefusesABadDefinitionAndAbortStillReloads)
{
    Define(2, "Lock", "1A0501");
    keys.LoadKeys();
    struct Refusal {
        const char* description;
        const char* command;
        const char* message;
        bool onDescription;
    };
    // Each row breaks one rule: no description, no command, an odd count of digits, a letter
    // beyond F, a blank between bytes.
    const Refusal refusals[] = {
        {"", "07B0", "Description not valid.", true},
        {"Lock", "", "Command not valid", false},
        {"Lock", "07B", "Command not valid", false},
        {"Lock", "07G0", "Command not valid", false},
        {"Lock", "07 B0", "Command not valid", false},
    };
    EditThroughRightClick(2, [&](CCustomKeyEdit* dlg) {
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(std::string(r.description) + " / " + r.command);
            // Emptied for each row, so that the count of one below belongs to this refusal alone.
            prompter.shown.clear();
            dlg->DescriptionEdit()->setText(r.description);
            dlg->CommandEdit()->setText(r.command);
            EditorButton(dlg, IDOK)->click();
            EXPECT_TRUE(dlg->isVisible());
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, r.message);
            EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
            EXPECT_EQ(QApplication::focusWidget(), r.onDescription ? dlg->DescriptionEdit() : dlg->CommandEdit());
        }
        // Changed behind the editor's back: Abort stores nothing and the keys reload.
        Define(5, "Meanwhile", "0701");
        // The fields still hold the last refused row, "07 B0", so finding "1A0501" in the ini
        // afterwards shows that Abort wrote nothing.
        EditorButton(dlg, IDCANCEL)->click();
    });
    EXPECT_EQ(app.m_ini.GetString("CustomKey", "Key2Descr"), "Lock");
    EXPECT_EQ(app.m_ini.GetString("CustomKey", "Key2Cmd"), "1A0501");
    EXPECT_EQ(keys.KeyButton(5)->text(), "Meanwhile");
    EXPECT_TRUE(main.frames.empty());
}

TEST_F(CustomKeyTest, ThePositionIsSavedOnlyWhileTheWindowShows)
{
    EXPECT_TRUE(keys.m_bInitialized);   // ready for the main window's placement
    keys.SaveWindowPosition();
    // The default of -1 coming back means that no entry was written for the hidden window.
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Top", -1), -1);
    keys.show();
    keys.move(120, 80);
    test::PumpUntil([&] { return keys.frameGeometry().topLeft() == QPoint(120, 80); });
    keys.SaveWindowPosition();
    const QRect r = keys.frameGeometry();
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Top", -1), r.top());
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Left", -1), r.left());
    // QRect::bottom() is top + height - 1, while the profile keeps the edge just past the window:
    // top 80 and height 200 give 279 here and 280 stored.
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Bottom", -1), r.bottom() + 1);
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Right", -1), r.right() + 1);

    // Closing it, as the program does when it ends, keeps where it was.
    keys.move(160, 90);
    test::PumpUntil([&] { return keys.frameGeometry().topLeft() == QPoint(160, 90); });
    // SaveWindowPosition is not called after this move, so the 160 and 90 found below can only
    // have been written by closing.
    keys.close();
    EXPECT_FALSE(keys.isVisible());
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Left", -1), 160);
    EXPECT_EQ(app.m_profile.GetProfileInt("CustomKey", "Top", -1), 90);
}

} // namespace
} // namespace talvoro
