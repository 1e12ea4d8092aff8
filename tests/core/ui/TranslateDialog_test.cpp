/*
 * Checks that texts are replaced from a loaded CLanguageTable, both in a whole tree of widgets
 * through TranslateDialog and in tool tips through CToolTipLoc. Window supplies the widget tree
 * and LanguageFile the translations, which are written to a temporary folder and read by the table
 * before anything is translated. The tip tests send the help event themselves and look at
 * QToolTip, whose one tip is shared by the whole process, so the order of their requests matters.
 */
#include "core/ui/TranslateDialog.h"

#include "UiTestSupport.h"
#include "core/LanguageTable.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/TalvoroApp.h"
#include "core/StringTable.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

using test::TempFolder;
using test::WriteFile;

// Everything but dialog is made with new and owned by its Qt parent, so the pointers are good as
// long as the Window lives. "Band", "Close" and "Frequency" each appear in two kinds of place,
// which shows that the lookup goes by the text and not by the widget.
struct Window {
    QDialog dialog;
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QGroupBox* group;
    QTabWidget* tabs;
    QLabel* unknown;

    Window()
    {
        dialog.setWindowTitle("Frequency");
        auto* layout = new QVBoxLayout(&dialog);
        group = new QGroupBox("Band", &dialog);
        auto* inner = new QVBoxLayout(group);
        label = new QLabel("Frequency", group); // a grandchild
        inner->addWidget(label);
        button = new QPushButton("Close", &dialog);
        check = new QCheckBox("Band", &dialog);
        tabs = new QTabWidget(&dialog);
        tabs->addTab(new QWidget, "Close");
        tabs->addTab(new QWidget, "Memory");
        unknown = new QLabel("  Untranslated  ", &dialog);
        for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(button),
                           static_cast<QWidget*>(check), static_cast<QWidget*>(tabs),
                           static_cast<QWidget*>(unknown)})
            layout->addWidget(w);
    }
};

// The escape \xe9 ends at the q, since q is no hexadecimal digit; a letter from a to f in its
// place would be read as part of the number.
std::string LanguageFile()
{
    return LanguageFileMarker() + "\n"
           "\"Band\"=\"Banda\"\n"
           "\"Close\"=\"Chiudi\"\n"
           "\"Frequency\"=\"Fr\xe9quence\"\n" // Windows-1252 bytes
           "\"Memory\"=\"Memoria\"\n";
}

// The file holds é as the single byte E9, while the expected text is built from UTF-8, so the
// title and the label match only if the table decoded the file.
TEST(TranslateDialog, TranslatesEveryDescendantAndTheTitle)
{
    TempFolder folder;
    WriteFile(folder.file("it.lng"), LanguageFile());
    CLanguageTable table;
    ASSERT_EQ(table.LoadFile(folder.file("it.lng"), false), 0);
    Window w;
    TranslateDialog(&w.dialog, table);
    EXPECT_EQ(w.dialog.windowTitle(), QString::fromUtf8("Fréquence"));
    EXPECT_EQ(w.label->text(), QString::fromUtf8("Fréquence"));
    EXPECT_EQ(w.group->title(), "Banda");
    EXPECT_EQ(w.button->text(), "Chiudi");
    EXPECT_EQ(w.check->text(), "Banda");
    EXPECT_EQ(w.tabs->tabText(0), "Chiudi");
    EXPECT_EQ(w.tabs->tabText(1), "Memoria");
    EXPECT_EQ(w.unknown->text(), "Untranslated") << "a loaded language trims untranslated texts";
}

// With no file loaded even the spaces around "  Untranslated  " stay, whereas a loaded language
// trims them in the test above.
TEST(TranslateDialog, NothingChangesWithoutALanguage)
{
    CLanguageTable table;
    Window w;
    TranslateDialog(&w.dialog, table);
    EXPECT_EQ(w.dialog.windowTitle(), "Frequency");
    EXPECT_EQ(w.button->text(), "Close");
    EXPECT_EQ(w.unknown->text(), "  Untranslated  ");
}

class ToolTipLocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QToolTip::hideText();
        // Qt may take a tip down with a delay, so a tip left by an earlier test is waited out;
        // AskTip would count it as its own.
        test::PumpUntil([] { return !QToolTip::isVisible(); });
        QFont font("Liberation Serif");
        // A family and size set on the dialog itself, so a tip drawn in another font is told
        // apart.
        font.setPointSize(14);
        dialog.setFont(font);
        auto* layout = new QVBoxLayout(&dialog);
        button = new QPushButton("Close", &dialog);
        other = new QPushButton("Other", &dialog);
        layout->addWidget(button);
        layout->addWidget(other);
        dialog.show();
    }
    void TearDown() override { app.m_bToolTips = true; }

    // Sends the event Qt sends when the mouse rests on a widget. The result only says that some
    // tip is visible, so one still up from an earlier request also gives true.
    bool AskTip(QWidget* w)
    {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
        return QToolTip::isVisible();
    }

    CTalvoroApp app;
    QDialog dialog;
    QPushButton* button;
    QPushButton* other;
};

// The switch is changed after the tool is registered, so it has to be read at each request.
// Create, AddToolId and the event come in that order.
TEST_F(ToolTipLocTest, TipsFollowTheSwitchAtEveryRequestInTheWindowsFont)
{
    CToolTipLoc tips;
    ASSERT_TRUE(tips.Create(&dialog, &app.m_languageTable, 0));
    tips.AddToolId(button, IDS_NO_WRITE_RIGHTS);
    app.m_bToolTips = false;
    EXPECT_FALSE(AskTip(button));
    app.m_bToolTips = true;
    ASSERT_TRUE(AskTip(button));
    EXPECT_EQ(QToolTip::text().toStdString(), LookupString(IDS_NO_WRITE_RIGHTS));
    EXPECT_EQ(QToolTip::font().family(), "Liberation Serif");
    EXPECT_EQ(QToolTip::font().pointSize(), 14);
    app.m_bToolTips = false;
    // The result is ignored because the earlier tip may still be visible at this moment; the line
    // below gives it time to go.
    AskTip(button);
    EXPECT_TRUE(test::PumpUntil([] { return !QToolTip::isVisible(); }));
}

// A text and an id take the same way to a translated tip. The id 99999 has no string, so its text
// is empty and no tip appears.
TEST_F(ToolTipLocTest, TextsAreTranslatedAndAMissingIdGivesNoTip)
{
    TempFolder folder;
    WriteFile(folder.file("it.lng"), LanguageFile());
    ASSERT_EQ(app.m_languageTable.LoadFile(folder.file("it.lng"), false), 0);
    CToolTipLoc tips;
    ASSERT_TRUE(tips.Create(&dialog, &app.m_languageTable));
    tips.AddToolText(button, "Memory");
    tips.AddToolId(other, 99999);
    EXPECT_EQ(tips.GetToolText(button), "Memoria");
    EXPECT_EQ(tips.GetToolText(other), "");
    // Asked before the button: with the button's tip already up, AskTip would return true here.
    EXPECT_FALSE(AskTip(other));
    ASSERT_TRUE(AskTip(button));
    EXPECT_EQ(QToolTip::text(), "Memoria");
    EXPECT_FALSE(tips.Create(nullptr, &app.m_languageTable));
}

} // namespace
} // namespace talvoro
