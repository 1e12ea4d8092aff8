/*
 * Checks the run time format on its own, then the about dialog as the user would see it. The
 * fixture's Run opens the dialog modally, collects its texts from inside the modal loop and closes
 * it with OK. Settings have to be written before Run, since a new dialog is made for each call.
 */
#include "panel/ui/AboutDlg.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/HyperLink.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

using test::OnModal;
using test::TempFolder;

// 2 * 1440 + 61 is two days and 61 minutes, which gives 2 - 01:01. A negative count is shown as
// zero.
TEST(AboutDlg, RunTime)
{
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{0, "0 - 00:00"}, {1500, "1 - 01:00"}, {59, "0 - 00:59"}, {1439, "0 - 23:59"},
                 {2 * 1440 + 61, "2 - 01:01"}, {-5, "0 - 00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatRunTime(c.minutes), c.text) << c.minutes;
}

class AboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ini.SetPathName(folder.file("Talvoro.ini")); }

    // The dialog's texts while it runs, by control id.
    std::map<int, QString> Run(QString* caption = nullptr)
    {
        QWidget mainWindow;
        mainWindow.setWindowTitle("Talvoro - 1.0.5  -  RTX: IC718");
        CAboutDlg dlg;
        dlg.SetServices(&ini, &language, "1.0.5");
        dlg.m_pMainDlg = &mainWindow;
        std::map<int, QString> texts;
        // Registered before DoModal, which blocks until the dialog closes. The texts are copied
        // while the dialog is still open.
        OnModal<CAboutDlg>([&](CAboutDlg* d) {
            for (int id : {CAboutDlg::IDC_PROGRAM, CAboutDlg::IDC_PRODUCT, CAboutDlg::IDC_MAIL, CAboutDlg::IDC_WEB,
                           CAboutDlg::IDC_FORUM, CAboutDlg::IDC_RUNTIME})
                texts[id] = d->Label(id)->text();
            // Key 0 holds the mail link's target address, next to the captions stored under their
            // control ids.
            texts[0] = d->Link(CAboutDlg::IDC_MAIL)->GetURL();
            if (caption)
                *caption = d->windowTitle();
            // Without this click DoModal would not return. It also produces the IDOK that is
            // checked below.
            FindControl<QPushButton>(d, IDOK)->click();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return texts;
    }

    TempFolder folder;
    CIni ini;
    CLanguageTable language;
};

TEST_F(AboutDlgTest, ShowsProgramLinksAndRunTime)
{
    ini.WriteInt("CurrentSet", "Vita", 1500);
    QString caption;
    auto texts = Run(&caption);
    // The dialog takes its caption from the main window's title, not from the version passed to
    // SetServices.
    EXPECT_EQ(caption, "Talvoro - 1.0.5  -  RTX: IC718");
    EXPECT_EQ(texts[CAboutDlg::IDC_PROGRAM], "Talvoro - 1.0.5");
    EXPECT_EQ(texts[CAboutDlg::IDC_RUNTIME], "Total run (Days - Hours:Minutes) : 1 - 01:00");
    EXPECT_EQ(texts[CAboutDlg::IDC_MAIL], QString::fromStdString(MailAddress()));
    EXPECT_EQ(texts[0], QString::fromStdString("mailto:" + MailAddress()));
    EXPECT_EQ(texts[CAboutDlg::IDC_WEB], QString::fromStdString(WebAddress()));
    EXPECT_EQ(texts[CAboutDlg::IDC_FORUM], QString::fromStdString(ForumAddress()));
}

TEST_F(AboutDlgTest, ShowsTheProgramIconAndThePicture)
{
    // No services are set and the dialog is never run, so both pictures must already be loaded by
    // the constructor.
    CAboutDlg dlg;
    for (const char* name : {"icon", "picture"}) {
        const QLabel* label = dlg.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->pixmap().isNull()) << name;
    }
}

TEST_F(AboutDlgTest, BetaNumberIsAppended)
{
    ini.WriteInt("Setup", "Beta", 3);
    EXPECT_EQ(Run()[CAboutDlg::IDC_PROGRAM], "Talvoro - 1.0.5 BETA 3");
    // A stored 0 gives the plain program line, with no BETA 0 at its end.
    ini.WriteInt("Setup", "Beta", 0);
    EXPECT_EQ(Run()[CAboutDlg::IDC_PROGRAM], "Talvoro - 1.0.5");
}

} // namespace
} // namespace talvoro
