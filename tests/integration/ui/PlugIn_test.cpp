// The plug-in page and its manager, driven through their controls.
#include "integration/ui/PlugIn.h"

#include "common/StubProgram.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "integration/StartupList.h"
#include "integration/ui/PlugInGest.h"
#include "integration/ui/ProgramIcon.h"
#include "platform/ScriptedPrompter.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class PlugInPage : public ::testing::Test {
protected:
    // The stub program, its folder and the PlugIn directory must exist before a test shows the
    // page. Both the directory and the program have a space in their names, so the paths checked
    // later also cover quoting: a path split at a blank would fail the argv comparisons.
    PlugInPage()
    {
        test::UseFolder(app, folder, &prompter);
        fs::create_directories(folder.root() / "PlugIn");
        fs::create_directories(folder.root() / "tools dir");
        program = (folder.root() / "tools dir" / "log book").string();
        test::InstallStub(program);
        page.m_strDataFolder = folder.path();
    }

    template <class W>
    static W* Control(QWidget* dlg, int id)
    {
        return FindControl<W>(dlg, id);
    }

    // Walks key indexes 0 to 7 and closes up the gaps, so the result gives captions in key order
    // but not their indexes. isHidden asks for the key's own hidden flag, so it works even while
    // the page itself is not on screen.
    std::vector<std::string> VisibleCaptions()
    {
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i)
            if (!page.Key(i)->isHidden())
                out.push_back(page.Key(i)->text().toStdString());
        return out;
    }

    // Runs the manager from "Config."; act works on it once it is up.
    void Configure(std::function<void(CPlugInGest*)> act)
    {
        // Stays false if the manager never comes up; without it the expectations inside act would
        // be skipped unnoticed.
        bool ran = false;
        // The handler has to be in place before the click on the Config key, because that click
        // runs the manager modally and returns only once it has closed.
        test::OnModal<CPlugInGest>([&](CPlugInGest* dlg) {
            act(dlg);
            ran = true;
            // Pressing control 1 ends the manager. An ASSERT that fails inside act returns from
            // act alone, so this click still happens and the modal loop does not hang.
            QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(&page, CPlugIn::IDC_PLUGIN_CONFIG), Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    test::TempFolder folder;
    CTalvoroApp app;
    ScriptedPrompter prompter;
    CPlugIn page;
    std::string program;
};

// A plug-in added in the manager gets a key that starts it, and its copy in
// the start-up list starts it from its folder.
TEST_F(PlugInPage, AddedInTheManagerItGetsAKeyAndAStartUpLine)
{
    page.show();
    EXPECT_TRUE(VisibleCaptions().empty());
    Configure([&](CPlugInGest* dlg) {
        Control<QLineEdit>(dlg, 1111)->setText("Log Book");
        Control<QLineEdit>(dlg, 1219)->setText("Keeps the log");
        Control<QLineEdit>(dlg, 1223)->setText(QString::fromStdString(program));
        QTest::mouseClick(Control<QPushButton>(dlg, 1234), Qt::LeftButton);
        auto* list = Control<QListWidget>(dlg, 1232);
        ASSERT_EQ(list->count(), 1);
        // Inserting adds the row without selecting it and leaves the typed texts in the edits, so
        // the test must select row 0 itself before copying.
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_EQ(Control<QLineEdit>(dlg, 1111)->text(), "Log Book");
        list->setCurrentRow(0);
        // Text typed since the selection is not what is copied.
        Control<QLineEdit>(dlg, 1223)->setText("/typed/but/not/saved");
        QTest::mouseClick(Control<QPushButton>(dlg, 1233), Qt::LeftButton);
    });
    // The caption becomes the file name; the file holds the description and the program, each on a
    // line ended by CR LF.
    EXPECT_EQ(folder.read("PlugIn/Log Book.qel"), "Keeps the log\r\n" + program + "\r\n");
    ASSERT_EQ(VisibleCaptions(), (std::vector<std::string>{"Log Book"}));
    EXPECT_TRUE(page.Key(0)->toolTip().contains("Keeps the log")) << page.Key(0)->toolTip().toStdString();
    // The program is the saved path, not the one typed after the selection. The third field is
    // empty.
    EXPECT_EQ(folder.read("Startup.dat"), "\"Log Book\"=\"" + program + "\"=\"\"\r\n");
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown.back().text, "PlugIn <Log Book>  has correctly been inserted in the startup program");

    QTest::mouseClick(page.Key(0), Qt::LeftButton);
    // Started from the key, the program gets its own path as the whole argv, in one piece despite
    // the blanks.
    const auto run = test::WaitForStub(program);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->argv, (std::vector<std::string>{program}));

    LaunchStartupPrograms(folder.path());
    const auto atStart = test::WaitForStub(program, 2);
    ASSERT_TRUE(atStart);
    // Started from the list, argv holds one element, the program's folder with a closing slash, in
    // place of the program path. The working directory is the same folder without that slash.
    EXPECT_EQ(atStart->argv, (std::vector<std::string>{folder.path() + "tools dir/"}));
    EXPECT_EQ(atStart->cwd, (folder.root() / "tools dir").string());
}

TEST_F(PlugInPage, DeletingADescriptionMovesTheFollowingKeysUp)
{
    for (const char* name : {"a", "b", "c"})
        folder.write(std::string("PlugIn/") + name + ".qel", std::string("tip ") + name + "\r\n" + program + "\r\n");
    page.show();
    ASSERT_EQ(VisibleCaptions(), (std::vector<std::string>{"a", "b", "c"}));
    // The answer is queued before the manager runs, because the delete button asks its question
    // inside the modal loop.
    prompter.answers = {IDYES};
    Configure([&](CPlugInGest* dlg) {
        Control<QListWidget>(dlg, 1232)->setCurrentRow(1);
        EXPECT_EQ(Control<QLineEdit>(dlg, 1219)->text(), "tip b");
        QTest::mouseClick(Control<QPushButton>(dlg, 1235), Qt::LeftButton);
        // With row 1 deleted the selection falls back to row 0, and the edits follow it from b to
        // a.
        EXPECT_EQ(Control<QListWidget>(dlg, 1232)->currentRow(), 0);
        EXPECT_EQ(Control<QLineEdit>(dlg, 1111)->text(), "a");
    });
    EXPECT_EQ(prompter.shown.front().text, "Delete <b> Plug-In ?");
    EXPECT_EQ(VisibleCaptions(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(page.Program(1), program);
}

TEST(ProgramIcon, TheIconBesideTheProgramElseADefault)
{
    test::TempFolder folder;
    folder.write("prog", "#!/bin/sh\n");
    // A script with no image beside it has no icon of its own, which comes back as a null icon;
    // ProgramIcon fills that gap with a default.
    EXPECT_TRUE(OwnProgramIcon(folder.file("prog")).isNull());
    EXPECT_FALSE(ProgramIcon(folder.file("prog")).isNull());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The image is found by adding .png to the program's full name, prog to prog.png.
    ASSERT_TRUE(image.save(QString::fromStdString(folder.file("prog.png"))));
    EXPECT_FALSE(OwnProgramIcon(folder.file("prog")).isNull());
    EXPECT_TRUE(OwnProgramIcon(folder.file("missing")).isNull());
}

TEST(ProgramIcon, ADesktopEntryNamesTheIcon)
{
    test::TempFolder folder;
    fs::create_directories(folder.root() / "applications");
    folder.write("prog", "#!/bin/sh\n");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(folder.file("logo.png"))));
    // The Exec line wraps the path in quotes and adds a %f argument, so a plain comparison of the
    // whole line with the program path would not match.
    folder.write("applications/prog.desktop", "[Desktop Entry]\nName=Prog\nExec=\"" + folder.file("prog") +
                                                   "\" %f\nIcon=" + folder.file("logo.png") + "\n");
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", folder.root().c_str(), 1);
    const QIcon icon = OwnProgramIcon(folder.file("prog"));
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would pass the changed variable on to later tests.
    old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(icon.isNull());
    // Blue at the centre shows that the icon came from logo.png and not from a default.
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

} // namespace
} // namespace talvoro
