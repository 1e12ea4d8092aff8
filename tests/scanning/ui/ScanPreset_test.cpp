/*
 * Works the scan preset dialog through its buttons, fields and keys, then checks the preset file
 * in a temporary folder, the messages and the chosen preset. Run opens the dialog modally and lets
 * the given function act inside it; that function has to close the dialog, since Run returns only
 * then. The folder lasts for the whole test, so a second Run reads what the first one wrote.
 * Select gives 1, while Abort, which writes the file, and Esc, which does not, both give 2.
 */
#include "scanning/ui/ScanPreset.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

const std::vector<std::string> kModes{"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};

class ScanPresetDialogTest : public ::testing::Test {
protected:
    ScanPresetDialogTest() : ini(folder.file("Talvoro.ini").c_str()) {}

    int Run(std::function<void(CScanPreset*)> act)
    {
        CScanPreset dialog(folder.file("ScanPreset.Dat"), kModes, 30'000, 200'000'000, ini, language, prompter);
        // Has to be set up before DoModal, which blocks until the dialog is closed.
        test::OnModal<CScanPreset>([act](CScanPreset* dlg) {
            QApplication::setActiveWindow(dlg);
            // Waits for the activation, as keyboard focus belongs to the active window.
            test::PumpUntil([dlg] { return dlg->isActiveWindow(); });
            act(dlg);
        });
        const int result = dialog.DoModal();
        // Copied out because the dialog ends with this function.
        chosenStart = dialog.m_nChosenStart;
        chosenMode = dialog.m_strChosenMode;
        return result;
    }

    // The cast is not checked, so id has to belong to a push button.
    static void Click(CScanPreset* dlg, int id) { static_cast<QPushButton*>(dlg->Control(id))->click(); }

    // Leaves mode, filter and step alone; a saved preset takes them from whatever the editor
    // shows.
    static void Fill(CScanPreset* dlg, const char* name, long long start, long long end)
    {
        static_cast<QLineEdit*>(dlg->Control(IDC_PRESET_DESCRIPTION))->setText(QString::fromUtf8(name));
        static_cast<CNumEdit*>(dlg->Control(IDC_PRESET_START))->SetValue(double(start));
        static_cast<CNumEdit*>(dlg->Control(IDC_PRESET_END))->SetValue(double(end));
    }

    // Has to stay above ini: members are built in this order, and ini gets its path from the
    // folder.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    long long chosenStart = 0;
    std::string chosenMode;
};

TEST_F(ScanPresetDialogTest, SavedPresetsAreWrittenOnAbortAndSelectTakesTheEditor)
{
    EXPECT_EQ(Run([](CScanPreset* dlg) {
                  EXPECT_EQ(static_cast<QComboBox*>(dlg->Control(IDC_PRESET_MODE))->currentText(), "FM");
                  EXPECT_EQ(static_cast<QComboBox*>(dlg->Control(IDC_PRESET_STEP))->currentText(), "5 KHz");
                  Fill(dlg, "20 m", 14'000'000, 14'350'000);
                  Click(dlg, IDC_PRESET_SAVE);
                  Fill(dlg, "40 m", 7'000'000, 7'200'000);
                  Click(dlg, IDC_PRESET_SAVE);
                  // The heading counts as a row, so two presets make three.
                  EXPECT_EQ(dlg->Grid()->GetRowCount(), 3);
                  Click(dlg, IDC_PRESET_ABORT);
              }),
              2);
    // The preset saved second is written first, which makes 40 m the row shown on reopening.
    EXPECT_EQ(folder.read("ScanPreset.Dat"), "40 m ~ 7.000.000 ~ 7.200.000 ~ FM ~ OFF ~ 5 KHz ~ \n"
                                             "20 m ~ 14.000.000 ~ 14.350.000 ~ FM ~ OFF ~ 5 KHz ~ \n");

    // Reopened: the first row is shown; Select takes it and writes the file.
    EXPECT_EQ(Run([](CScanPreset* dlg) {
                  EXPECT_EQ(static_cast<QLineEdit*>(dlg->Control(IDC_PRESET_DESCRIPTION))->text(), "40 m");
                  Click(dlg, IDC_PRESET_SELECT);
              }),
              1);
    EXPECT_EQ(chosenStart, 7'000'000);
    EXPECT_EQ(chosenMode, "FM");
}

TEST_F(ScanPresetDialogTest, TypedTextGoesToTheFileAsWindows1252AndWhatItCannotHoldIsRefused)
{
    EXPECT_EQ(Run([](CScanPreset* dlg) {
                  // The name starts empty so that it holds only what is typed next.
                  Fill(dlg, "", 14'000'000, 14'350'000);
                  test::TypeText(dlg->Control(IDC_PRESET_DESCRIPTION), QString::fromUtf8("Citt\u00e0\u03a9"));
                  QApplication::processEvents();
                  Click(dlg, IDC_PRESET_SAVE);
                  Click(dlg, IDC_PRESET_ABORT);
              }),
              2);
    // The accented letter is the single byte E0 in Windows-1252. The omega has no code there and
    // is left out.
    EXPECT_EQ(folder.read("ScanPreset.Dat"), "Citt\xe0 ~ 14.000.000 ~ 14.350.000 ~ FM ~ OFF ~ 5 KHz ~ \n");
    // One message, for the omega; Save then accepts the rest without another.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("\"\xce\xa9\""), std::string::npos) << prompter.shown[0].text;
}

TEST_F(ScanPresetDialogTest, EscLosesTheChangesAndBadRangesAreRefused)
{
    folder.write("ScanPreset.Dat", "20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \n");
    EXPECT_EQ(Run([this](CScanPreset* dlg) {
                  Fill(dlg, "bad", 14'000'000, 14'000'000);
                  Click(dlg, IDC_PRESET_SAVE);
                  ASSERT_EQ(prompter.shown.size(), 1u);
                  EXPECT_EQ(prompter.shown[0].text, "The end scan must be higher than the start scan");
                  Click(dlg, IDC_PRESET_SELECT); // refused too: the dialog stays
                  EXPECT_TRUE(dlg->isVisible());
                  Fill(dlg, "20 m", 1'000, 14'350'000);
                  Click(dlg, IDC_PRESET_SAVE);
                  // Looks at the last message, since the refused Select may have added one in
                  // between.
                  EXPECT_EQ(prompter.shown.back().text, "Scan start out of limits : 30000Hz - 200000000Hz");
                  Fill(dlg, "20 M", 14'100'000, 14'350'000);
                  Click(dlg, IDC_PRESET_SAVE); // replaces the preset in memory only
                  // The new name differs from the stored one only in case and still replaces it:
                  // heading plus one row.
                  EXPECT_EQ(dlg->Grid()->GetRowCount(), 2);
                  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  // sendEvent delivers the key at once and does not take ownership, so the event
                  // can live on the stack.
                  QApplication::sendEvent(dlg, &esc);
              }),
              2);
    // Still the old name, start, mode and step, although a changed preset had been saved in the
    // dialog.
    EXPECT_EQ(folder.read("ScanPreset.Dat"), "20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \n");
}

} // namespace
} // namespace talvoro
