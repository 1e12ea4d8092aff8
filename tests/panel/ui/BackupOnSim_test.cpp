// Backup and restore as the operator runs them, on the simulated radio served
// by talvoro-sim: split presets saved in the running main window are backed up
// from the utility page, changed, and restored; the restore closes the window,
// whose shutdown still writes the changed presets. The program started again
// from its folder puts the restored files in place, and the split page shows
// the presets of the backup.
#include "common/ProgramFolderTest.h"
#include "MainWindowRun.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PathDialog.h"
#include "controls/ui/TabCtrlSSL.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/SplitPresets.h"
#include "panel/UtilityModel.h"
#include "panel/ui/Split.h"
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/Utility.h"
#include "platform/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

constexpr int kSplitPage = 0;
constexpr int kUtilityPage = 5;

const std::string kBackedUpPresets = "20m ~ +1.500 ~ USB ~ OFF\r\ndx ~ +5.000 ~ CW ~ ON\r\n";
const std::string kChangedPresets = "dx ~ -600 ~ LSB ~ OFF\r\n";

class BackupOnSim : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The window in this process runs on the program's folder and profile.
        m_app.m_ini.SetPathName(m_ini.GetPathName());
        m_app.m_profile.SetPath(m_profile.GetPath());
        m_app.m_strAppFolder = m_folder.string() + "/";
        m_app.SetPrompter(&m_prompter);

        const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
        ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
        m_profile.WriteProfileString("Ports", "COM7", pty);
        ConfigureRadio();
        m_ini.WriteInt("Setup", "Porta", 7);
    }

    // The main window in this process, showing the radio, until act has run.
    void RunWindow(const std::function<void(CTalvoroDlg&)>& act)
    {
        CTalvoroDlg dlg(m_app);
        EXPECT_TRUE(test::RunMainWindow(m_app, dlg, [&] {
            ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == QStringLiteral("14.250.000"); }));
            act(dlg);
        }));
    }

    static void ShowSplitPage(CTalvoroDlg& dlg)
    {
        dlg.m_tabCtrl->ActivatePage(kSplitPage);
        ASSERT_TRUE(test::PumpUntil([] { return pSplit->isVisible() && pSplit->Presets(); }));
    }

    template <class W>
    static W* SplitControl(int id)
    {
        return qobject_cast<W*>(pSplit->Control(id));
    }

    static void SavePreset(const char* description, int offset, const char* mode, bool narrow)
    {
        SplitControl<QLineEdit>(IDC_SPLIT_DESCRIPTION)->setText(QString::fromLatin1(description));
        SplitControl<CNumEdit>(IDC_SPLIT_OFFSET)->SetValue(offset);
        auto* modes = SplitControl<QComboBox>(IDC_SPLIT_MODE);
        modes->setCurrentIndex(modes->findText(QString::fromLatin1(mode)));
        SplitControl<CButtonST>(IDC_SPLIT_FILTER)->setChecked(narrow);
        SplitControl<QPushButton>(IDC_SPLIT_SAVE)->click();
    }

    // On the utility page: the button, with the next folder picker accepting
    // the folder (or, when empty, the folder it starts in).
    void ClickWithFolder(CTalvoroDlg& dlg, int button, const fs::path& folder)
    {
        dlg.m_tabCtrl->ActivatePage(kUtilityPage);
        ASSERT_TRUE(test::PumpUntil([] { return pUtility->isVisible(); }));
        m_pickerStart.clear();
        test::OnModal<CPathDialogSub>([this, folder](CPathDialogSub* picker) {
            m_pickerStart = picker->directory().absolutePath().toStdString();
            if (!folder.empty())
                picker->setDirectory(QString::fromStdString(folder.string()));
            picker->findChild<QLineEdit*>("fileNameEdit")->clear();
            picker->accept();
        });
        m_prompter.shown.clear();
        pUtility->Button(button)->click();
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& s : m_prompter.shown)
            texts.push_back(s.text);
        return texts;
    }

    std::string Data(const char* name) const { return test::ReadWholeFile(m_folder / name); }

    CTalvoroApp m_app;
    ScriptedPrompter m_prompter;
    std::string m_pickerStart;
};

TEST_F(BackupOnSim, TheProgramStartedAfterARestoreHasThePresetsOfTheBackup)
{
    const fs::path backupFolder = m_root / "backup";
    fs::create_directories(backupFolder);

    RunWindow([&](CTalvoroDlg& dlg) {
        ShowSplitPage(dlg);
        SavePreset("20m", 1500, "USB", false);
        SavePreset("dx", 5000, "CW", true);
        ASSERT_EQ(SplitControl<QComboBox>(IDC_SPLIT_LIST)->currentText(), "dx");

        ClickWithFolder(dlg, IDC_UTILITY_BACKUP, backupFolder);
        EXPECT_EQ(Shown(), std::vector<std::string>{"Backup archives performed."});
        ASSERT_TRUE(fs::exists(backupFolder / "Talvoro_BACKUP.ZIP"));

        // The presets change after the backup: "20m" deleted, "dx" replaced.
        ShowSplitPage(dlg);
        auto* list = SplitControl<QComboBox>(IDC_SPLIT_LIST);
        list->setCurrentIndex(list->findText("20m"));
        emit list->activated(list->currentIndex());
        m_prompter.answers = {IDYES, IDYES};
        SplitControl<QPushButton>(IDC_SPLIT_DELETE)->click();
        SavePreset("dx", -600, "LSB", false);
        ASSERT_TRUE(m_prompter.answers.empty()) << "the delete and replace questions";

        // The restore starts in the backup's folder, asks, and closes the program.
        m_prompter.answers = {IDYES};
        ClickWithFolder(dlg, IDC_UTILITY_RESTORE, {});
        EXPECT_EQ(fs::path(m_pickerStart), backupFolder);
        EXPECT_EQ(Shown(), (std::vector<std::string>{
                               "ATTENTION !!!\nProceeding the actual files will be overwrited.\nContinue?",
                               "Restore archives and configuration performed.\n\nFor enable archive and "
                               "configuration restored, the program will automatically be close, please restart."}));
        EXPECT_TRUE(dlg.m_state.m_bExiting);
        EXPECT_FALSE(dlg.isVisible());
    });
    // The shutdown wrote the live files; the restored copies wait beside them.
    EXPECT_EQ(Data("Split.Dat"), kChangedPresets);
    EXPECT_EQ(Data("Split.da_"), kBackedUpPresets);
    EXPECT_TRUE(fs::exists(m_folder / "Talvoro.bkp"));
    EXPECT_EQ(m_ini.GetInt("Split", "Corrente", -1), 0);

    // The program itself, started again, puts the restored files in place
    // before it reads them. (The window in this process wrote a panel dump too.)
    fs::remove(m_root / "panel.txt");
    Start();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
    EXPECT_EQ(Data("Split.Dat"), kBackedUpPresets);
    EXPECT_FALSE(fs::exists(m_folder / "Split.da_"));
    EXPECT_FALSE(fs::exists(m_folder / "Talvoro.bkp"));
    EXPECT_EQ(m_ini.GetInt("Split", "Corrente", -1), 1);
    ASSERT_TRUE(Terminate()) << m_exitStatus;
    EXPECT_EQ(Data("Split.Dat"), kBackedUpPresets);

    // The split page shows them, the selected one as it was backed up.
    m_prompter.shown.clear();
    RunWindow([&](CTalvoroDlg& dlg) {
        ShowSplitPage(dlg);
        auto* list = SplitControl<QComboBox>(IDC_SPLIT_LIST);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), "20m");
        EXPECT_EQ(list->currentText(), "dx");
        EXPECT_EQ(SplitControl<QLineEdit>(IDC_SPLIT_DESCRIPTION)->text(), "dx");
        EXPECT_EQ(SplitControl<CNumEdit>(IDC_SPLIT_OFFSET)->text(), "+5.000");
        EXPECT_EQ(SplitControl<QComboBox>(IDC_SPLIT_MODE)->currentText(), "CW");
        EXPECT_TRUE(SplitControl<CButtonST>(IDC_SPLIT_FILTER)->isChecked());
    });
    EXPECT_TRUE(m_prompter.shown.empty()) << m_prompter.shown.front().text;
}

} // namespace
} // namespace talvoro
