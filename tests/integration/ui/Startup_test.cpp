// The start-up programs editor, driven through its controls.
#include "integration/ui/Startup.h"

#include "controls/ui/ControlId.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "integration/StartupList.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Each test starts with an empty folder and a scripted prompter, which records the questions shown
// and hands out the queued answers in order.
class StartupDialog : public ::testing::Test {
protected:
    StartupDialog() { test::UseFolder(app, folder, &prompter); }

    template <class W>
    static W* Control(CStartup* dlg, int id)
    {
        return FindControl<W>(dlg, id);
    }

    // Runs the editor; act works on it once it is up.
    int Run(std::function<void(CStartup*)> act)
    {
        CStartup dlg;
        dlg.m_strDataFolder = folder.path();
        // Registered before DoModal, which blocks until the editor closes. So act must itself end
        // the dialog, with OK or a confirmed exit, or the test never gets past the next line.
        test::OnModal<CStartup>(act);
        return dlg.DoModal();
    }

    test::TempFolder folder;
    CTalvoroApp app;
    ScriptedPrompter prompter;
};

TEST_F(StartupDialog, AnEntryTypedAndSavedIsWrittenOnOk)
{
    // The line "broken" is no valid entry: the list shows one row, yet the line survives saving
    // and ends up after the entries.
    folder.write("Startup.dat", FormatStartupLine({"Logger", "/opt/logger", ""}) + "broken\r\n");
    const int result = Run([](CStartup* dlg) {
        auto* list = Control<QListWidget>(dlg, 1218);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(Control<QLineEdit>(dlg, 1219)->text(), "Logger");
        // An empty third field is shown as a single blank. Saving writes that blank back, so
        // Logger's line changes from "" to " " although nobody edited it.
        EXPECT_EQ(Control<QLineEdit>(dlg, 1220)->text(), " ");
        Control<QLineEdit>(dlg, 1219)->setText("Decoder");
        Control<QLineEdit>(dlg, 1223)->setText("/opt/decoder");
        Control<QLineEdit>(dlg, 1220)->setText("-a \"b c\"");
        // Button 1114 appends the edited texts as a new entry and selects it; the Logger row that
        // was selected is left as it was.
        QTest::mouseClick(Control<QPushButton>(dlg, 1114), Qt::LeftButton);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 1);
        QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(folder.read("Startup.dat"), FormatStartupLine({"Logger", "/opt/logger", " "}) +
                                              FormatStartupLine({"Decoder", "/opt/decoder", "-a \"b c\""}) +
                                              "broken\r\n");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StartupDialog, TheDescriptionGoesAsWindows1252AndTheProgramPathAsTheFileSystemsBytes)
{
    const int result = Run([](CStartup* dlg) {
        test::TypeText(Control<QLineEdit>(dlg, 1219), QString::fromUtf8("Citt\u00e0\u03a9"));
        EXPECT_EQ(Control<QLineEdit>(dlg, 1219)->text(), QString::fromUtf8("Citt\u00e0"));
        QApplication::processEvents();
        Control<QLineEdit>(dlg, 1223)->setText(QString::fromUtf8("/opt/citt\u00e0"));
        Control<QLineEdit>(dlg, 1220)->setText("-x");
        QTest::mouseClick(Control<QPushButton>(dlg, 1114), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    // One line mixes two encodings: the same letter is the byte E0 in the description and the
    // UTF-8 pair C3 A0 in the path.
    EXPECT_EQ(folder.read("Startup.dat"), FormatStartupLine({"Citt\xe0", "/opt/citt\xc3\xa0", "-x"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The message names the refused character in quotes, as the UTF-8 bytes CE A9.
    EXPECT_NE(prompter.shown[0].text.find("\"\xce\xa9\""), std::string::npos) << prompter.shown[0].text;
}

TEST_F(StartupDialog, AbortAsksAndWritesNothing)
{
    const std::string old = FormatStartupLine({"Logger", "/opt/logger", ""});
    folder.write("Startup.dat", old);
    // The first answer goes to the click on 1115, the second to the Escape key; both ways out ask
    // the same question.
    prompter.answers = {IDNO, IDYES};
    const int result = Run([](CStartup* dlg) {
        Control<QLineEdit>(dlg, 1219)->setText("Other");
        QTest::mouseClick(Control<QPushButton>(dlg, 1114), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(dlg, 1115), Qt::LeftButton);   // No: stays open
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The entry "Other" had already been added to the list, so this shows that list changes reach
    // the file only through OK.
    EXPECT_EQ(folder.read("Startup.dat"), old);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Exit without saving");
}

TEST_F(StartupDialog, DeleteKeepsTheTextsInTheEdits)
{
    folder.write("Startup.dat", FormatStartupLine({"A", "/a", "1"}) + FormatStartupLine({"B", "/b", "2"}));
    prompter.answers = {IDYES};
    Run([](CStartup* dlg) {
        // Row 0, entry A, is selected when the editor opens. After the deletion only B is left in
        // the list, but the edits still show A.
        QTest::mouseClick(Control<QPushButton>(dlg, 1113), Qt::LeftButton);
        EXPECT_EQ(Control<QListWidget>(dlg, 1218)->count(), 1);
        EXPECT_EQ(Control<QLineEdit>(dlg, 1219)->text(), "A");
        EXPECT_EQ(Control<QLineEdit>(dlg, 1223)->text(), "/a");
        QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    // OK writes the list and not the edits, so the texts of A left there do not bring the entry
    // back.
    EXPECT_EQ(folder.read("Startup.dat"), FormatStartupLine({"B", "/b", "2"}));
}

} // namespace
} // namespace talvoro
