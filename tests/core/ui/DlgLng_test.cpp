/*
 * Runs the language dialog modally and checks what a choice leaves behind in the ini file and the
 * language table. DoModal blocks, so each test first hands OnModal a callback that presses the
 * controls while the dialog is open and copies what it sees into locals for checking afterwards.
 * The fixture points the app's paths into a temporary folder and collects messages in a scripted
 * prompter.
 */
#include "core/ui/DlgLng.h"

#include "UiTestSupport.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "platform/ScriptedPrompter.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

using test::OnModal;
using test::TempFolder;
using test::WriteFile;

class DlgLngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.SetPrompter(&prompter);
        app.m_strAppFolder = folder.path();
        app.m_languageTable.SetHelpFile(folder.file("Talvoro.chm"));
        app.m_ini.SetPathName(folder.file("Talvoro.ini"));
    }
    // Writes a usable language file: the marker on the first line, then the entries. A file
    // without the marker is left out of the dialog's list.
    void Language(const std::string& name, const std::string& entries = "\"Frequency\"=\"Frequenza\"\n")
    {
        WriteFile(folder.file(name), LanguageFileMarker() + "\n" + entries);
    }
    // Controls are found by object name, "id" and the control number; an unknown number gives
    // null.
    static QComboBox* Combo(QWidget* d) { return d->findChild<QComboBox*>("id1003"); }
    static QPushButton* Button(QWidget* d, int id) { return d->findChild<QPushButton*>(QString("id%1").arg(id)); }
    static QStringList Items(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // Declared first and so destroyed last, after the app whose ini and language files lie in it.
    TempFolder folder;
    CTalvoroApp app;
    ScriptedPrompter prompter;
};

TEST_F(DlgLngTest, ListsUsableFilesSortedAndStoresTheBareName)
{
    // zeta is written first, so creation order cannot pass for sorting.
    Language("zeta.lng");
    Language("alpha.lng");
    WriteFile(folder.file("broken.lng"), "no marker here\n\"Frequency\"=\"x\"\n");
    CDlgLng dlg;
    QStringList items;
    QString title;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        title = d->windowTitle();
        items = Items(Combo(d));
        Button(d, CDlgLng::IDC_OK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(title, "Talvoro - Select Language");
    EXPECT_EQ(items, (QStringList{"alpha", "zeta"}));
    // The list shows names without extension; the ini gets the extension but no folder, the table
    // the full path.
    EXPECT_EQ(app.m_ini.GetString("Setup", "Language", ""), "alpha.lng");
    EXPECT_EQ(app.m_languageTable.GetFileName(), folder.file("alpha.lng"));
    EXPECT_EQ(app.m_languageTable.Translate("Frequency"), "Frequenza");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DlgLngTest, FailedLoadKeepsItOpenAndASecondChoiceSucceeds)
{
    Language("alpha.lng");
    Language("beta.lng");
    CDlgLng dlg;
    bool openAfterError = false;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        WriteFile(folder.file("alpha.lng"), "lost its marker\n"); // spoilt after listing
        Button(d, CDlgLng::IDC_OK)->click();
        openAfterError = d->isVisible();
        // The list is sorted, so index 1 is beta.lng.
        Combo(d)->setCurrentIndex(1);
        Button(d, CDlgLng::IDC_OK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(openAfterError);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Error in the language file.\n\nPlease try again.");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
    EXPECT_EQ(app.m_ini.GetString("Setup", "Language", ""), "beta.lng");
}

TEST_F(DlgLngTest, EnterEscapeAndCloseBoxLeaveItOpenAbortCancels)
{
    Language("alpha.lng");
    CDlgLng dlg;
    bool open = false;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        // With the focus on OK, Return and Enter have their best chance to act as a click, which
        // they must not.
        Button(d, CDlgLng::IDC_OK)->setFocus();
        QTest::keyClick(d, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Enter);
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        open = d->isVisible();
        Button(d, CDlgLng::IDC_ABORT)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    // The default "unset" shows that the key was not written; an empty default would look the same
    // as an empty value.
    EXPECT_EQ(app.m_ini.GetString("Setup", "Language", "unset"), "unset");
    EXPECT_FALSE(app.m_languageTable.IsLoaded());
}

TEST_F(DlgLngTest, EmptyListLeavesOnlyAbort)
{
    CDlgLng dlg;
    bool okEnabled = true;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        okEnabled = Button(d, CDlgLng::IDC_OK)->isEnabled();
        // A click on a disabled button does nothing, so the dialog is still open for Abort.
        Button(d, CDlgLng::IDC_OK)->click();
        Button(d, CDlgLng::IDC_ABORT)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DlgLngTest, TakesItsOwnersFont)
{
    Language("alpha.lng");
    QWidget owner;
    QFont font("Liberation Serif");
    font.setPointSize(13);
    owner.setFont(font);
    CDlgLng dlg(&owner);
    QFont seen;
    OnModal<CDlgLng>([&](CDlgLng* d) {
        seen = Combo(d)->font();
        Button(d, CDlgLng::IDC_ABORT)->click();
    });
    dlg.DoModal();
    EXPECT_EQ(seen.family(), "Liberation Serif");
    EXPECT_EQ(seen.pointSize(), 13);
}

} // namespace
} // namespace talvoro
