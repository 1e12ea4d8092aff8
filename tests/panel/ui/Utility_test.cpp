// The utility page on a fake main window: its buttons, questions, window
// switches, and print jobs on real PDF files read back with pdftotext.

#include "panel/ui/Utility.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PathDialog.h"
#include "controls/ui/ProgressDlg.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "common/PdfPrintDialog.h"
#include "core/ui/UiTestSupport.h"
#include "panel/FakePanelCommands.h"
#include "panel/LimitiModel.h"
#include "panel/ListPrinter.h"
#include "panel/PanelState.h"
#include "panel/RecordListSource.h"
#include "panel/RecordingLifecycle.h"
#include "integration/StartupList.h"
#include "integration/ui/Startup.h"
#include "panel/ui/Limiti.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

// The main window as the page sees it: its sends and reads go to the lifecycle's log.
class FakeMainWindow : public QWidget, public test::FakePanelCommands, public test::RecordingLifecycle {
public:
    // The title is part of the test data: the folder picker must show it as its caption and the
    // printed split list must contain it, so a change here has to be made in those expectations
    // too.
    FakeMainWindow() { setWindowTitle("Talvoro - 9.9 IC-706MKIIG"); }

    // Only the command number is logged; the other arguments are dropped. The result is always
    // true, so the page sees every send succeed.
    bool SendCommand(std::uint8_t command, std::uint8_t, const std::uint8_t*, bool) override
    {
        log.push_back("Send " + std::to_string(command));
        return true;
    }
    void ReadRadioState(bool) override { log.push_back("ReadRadioState"); }
};

class FakeRecordPage : public QWidget, public RecordListSource {
public:
    // Returns a copy, so a test changes what gets printed by editing lines before it presses
    // Print.
    std::vector<std::string> RecordLines() const override { return lines; }
    std::vector<std::string> lines;
};

class FakeMemoryWindow : public QWidget, public ListPrinter {
public:
    // Counts calls and prints nothing. The tests use the count to tell whether the page handed a
    // memory list over to its own window.
    void PrintList() override { ++printed; }
    int printed = 0;
};

// Answers from the queue.
class Prompts : public ScriptedPrompter {
public:
    // Copies the texts of the message boxes in the order shown. The list keeps growing from click
    // to click, so a test that compares it whole clears shown first or looks only at the last
    // entry.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : shown)
            out.push_back(s.text);
        return out;
    }
};

// What the folder picker showed when it opened.
struct Picked {
    // Filled in while the picker is still open, because the dialog's own labels and folder can no
    // longer be asked for after the click returns.
    QString caption, title, start;
};

// Chooses the folder in the next folder picker and presses OK: an existing
// folder is browsed to, any other text typed. (A typed folder that the browser
// lists would be selected there and replaced by its bare name.)
void PickFolder(const std::string& folder, Picked* shown)
{
    // This only arms the handler, so it must run before the click that opens the modal picker. The
    // folder is captured by value, but shown is a plain pointer: the Picked it refers to must live
    // until the dialog has been handled.
    test::OnModal<CPathDialogSub>([folder, shown](CPathDialogSub* dlg) {
        *shown = {dlg->windowTitle(), dlg->labelText(QFileDialog::LookIn), dlg->directory().absolutePath()};
        // The object name Qt gives the name field inside its own, non-native file dialog.
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        if (std::filesystem::is_directory(folder)) {
            dlg->setDirectory(QString::fromStdString(folder));
            edit->clear();
        } else {
            edit->setText(QString::fromStdString(folder));
        }
        dlg->accept();
    });
}

// The text of a PDF (pages joined), read with pdftotext in layout mode.
QString PdfText(const QString& path)
{
    QProcess run;
    // The final "-" sends the text to standard output, and -layout keeps the columns of a row on
    // one line, so the tables can be searched as they appear on the page.
    run.start("pdftotext", {"-layout", path, "-"});
    // Also false when pdftotext cannot be started, so a machine without the tool fails here.
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Joins one page to fakes through raw pointers and gives it settings files in a temporary folder,
// so each test starts with fresh settings, logs and counters.
class UtilityTest : public ::testing::Test {
protected:
    UtilityTest()
        : ini(folder.file("Talvoro.ini").c_str())
        , profile(folder.file("profile.ini"))
    {
        // The closing slash matters: the tests build paths by appending a file name straight to
        // this string.
        main.state.m_strDataFolder = folder.file("data/");
        std::filesystem::create_directories(main.state.m_strDataFolder);
        // The middle record has no "~" separator and stands for a damaged line: the printed list
        // must hold the other two and leave this one out.
        split.lines = {"20m ~ +1.500 ~ USB ~ ON", "no tilde here", "40m DX ~ -5.000 ~ LSB ~ OFF"};
        // The first field is date and time run together: 202501311545 ends in 1545, which the
        // printed list must show as 15:45.
        skeds.lines = {"202501311545 ~ Contest start ~ 14.025.000 ~ CW ~ ON ~ 7.030.000 ~ LSB ~ OFF ~ SPLIT ~ "
                       "VFO B ~ 0 ~ 0 ~ "};
        page.m_pMainDlg = &main;
        page.m_pSplit = &split;
        page.m_pSkeds = &skeds;
        page.m_pDlgMem = &pcMemories;
        page.m_pDlgMemRadio = &radioMemories;
        page.SetServices(&ini, &profile, &language, &prompter);
        // Takes the place of the print dialog, which would otherwise wait for a user. A null
        // result means the dialog was cancelled; otherwise the caller owns a printer that writes
        // to a PDF file.
        page.m_choosePrinter = [this](QWidget*) -> std::unique_ptr<QPrinter> {
            // Counted before the cancel check, so a cancelled dialog counts as one that was
            // opened.
            ++dialogs;
            if (cancelPrintDialog)
                return nullptr;
            // The size is read before the new name is added, so the files are print0.pdf,
            // print1.pdf and so on, and pdfs[i] is the i-th document printed.
            pdfs.push_back(QString::fromStdString(folder.file("print" + std::to_string(pdfs.size()) + ".pdf")));
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(pdfs.back());
            return printer;
        };
    }

    static constexpr int kPrintJobs[] = {IDC_UTILITY_PRINT_SPLIT, IDC_UTILITY_PRINT_SKEDS, IDC_UTILITY_PRINT_MEMORIES,
                                         IDC_UTILITY_PRINT_RADIO_MEMORIES, IDC_UTILITY_PRINT_BAND_LIMITS};
    void TickAllPrintJobs()
    {
        // setChecked changes the box without emitting clicked(), so ticking the jobs does not run
        // any handler tied to a click.
        for (int id : kPrintJobs)
            page.CheckBox(id)->setChecked(true);
    }
    void Tick(std::initializer_list<int> ids)
    {
        for (int id : ids)
            page.CheckBox(id)->setChecked(true);
    }
    // Emits clicked() as a mouse press would, and on a check box it also flips the state first.
    void Click(int id) { page.Button(id)->click(); }

    // The order of the members matters. folder comes first because ini and profile take their
    // paths from it, and page comes after the services and fakes it points to, so it is destroyed
    // before them.
    test::TempFolder folder;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    Prompts prompter;
    FakeMainWindow main;
    FakeRecordPage split, skeds;
    FakeMemoryWindow pcMemories, radioMemories;
    CUtility page;
    int dialogs = 0;
    bool cancelPrintDialog = false;
    std::vector<QString> pdfs;
};

TEST_F(UtilityTest, ControlsTooltipsAndTheSwitchesFromTheSettings)
{
    // The fixture has already handed the settings to the page, so these values count only because
    // the page reads its switches later than that. PTT is left unwritten on purpose, to check the
    // default.
    ini.WriteInt("Setup", "AudioRec", 0);
    ini.WriteString("Setup", "CustomKey", "5");
    page.show();
    const std::pair<int, const char*> controls[] = {
        {1050, "Configure band and mode limits"}, {1026, "Configuration"}, {1113, "Backup"}, {1027, "Restore"},
        {1028, "Startup"}, {1128, "Split"}, {1133, "Skeds"}, {1129, "Memories"}, {1130, "Radio Memories"},
        {1131, "Band Limits"}, {1124, "Print"}, {1211, "Audio Rec."}, {1212, "PTT"}, {1213, "Custom Key"},
        {1115, "Reset Window Position"}};
    for (const auto& [id, text] : controls) {
        // Controls carry their number in the object name, such as "id1050". The lookup is asserted
        // first so that a missing control stops the test before Button() is used on it.
        ASSERT_TRUE(page.findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id))) << id;
        EXPECT_EQ(page.Button(id)->text(), text);
    }
    const std::pair<int, const char*> tips[] = {
        {1050, "Management of radio bands limits and modes"}, {1026, "Setting the parameters of work"},
        {1113, "Backup the archives"}, {1027, "Restore the archives"}, {1028, "Setting the program startup"},
        {1124, "Start the selected prints"}, {1211, "Show/Hide Audio-recorder window"}, {1212, "Show/Hide PTT window"},
        {1213, "Show/Hide Custom Key Window"}, {1115, "Reset the window position to default"}};
    for (const auto& [id, text] : tips)
        EXPECT_EQ(page.ToolTip(id), text) << id;
    EXPECT_EQ(page.ToolTip(1128), "");

    EXPECT_FALSE(page.CheckBox(1211)->isChecked());
    EXPECT_TRUE(page.CheckBox(1212)->isChecked());   // missing key: shown
    EXPECT_TRUE(page.CheckBox(1213)->isChecked());   // any non-zero value
    for (int id : {1128, 1133, 1129, 1130, 1131})
        EXPECT_FALSE(page.CheckBox(id)->isChecked());
}

TEST_F(UtilityTest, WindowSwitchesShowOrHideAndRemember)
{
    page.show();
    // With no PTT key in the settings the box starts ticked, so the first click hides the window
    // and the second shows it again.
    Click(IDC_UTILITY_PTT);
    EXPECT_EQ(main.state.m_bShowPtt, 0);
    EXPECT_EQ(ini.GetString("Setup", "PTT"), "0");
    Click(IDC_UTILITY_PTT);
    EXPECT_EQ(main.state.m_bShowPtt, 1);
    EXPECT_EQ(ini.GetString("Setup", "PTT"), "1");
    Click(IDC_UTILITY_AUDIO_REC);
    EXPECT_EQ(main.state.m_bShowRecorder, 0);
    EXPECT_EQ(ini.GetString("Setup", "AudioRec"), "0");
    Click(IDC_UTILITY_CUSTOM_KEY);
    EXPECT_EQ(main.state.m_bShowCustomKeys, 0);
    EXPECT_EQ(ini.GetString("Setup", "CustomKey"), "0");
    // The window is placed again on every click, whether it is being shown or hidden, hence
    // PlacePtt twice.
    EXPECT_EQ(main.log, (std::vector<std::string>{"PlacePtt", "PlacePtt", "PlaceRecorder", "PlaceCustomKey"}));
}

TEST_F(UtilityTest, PrintWithoutAJobAndTheFirstNoEndsTheSequence)
{
    page.show();
    Click(IDC_UTILITY_PRINT);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Select one or more printjobs"});
    EXPECT_EQ(dialogs, 0);

    prompter.shown.clear();
    TickAllPrintJobs();
    // One answer is enough for five ticked jobs: No to the first question must stop the other four
    // from being asked.
    prompter.answers = {IDNO};
    Click(IDC_UTILITY_PRINT);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Print the Split?"});
    EXPECT_EQ(dialogs, 0);
    // The sum is zero only if neither memory window was told to print.
    EXPECT_EQ(pcMemories.printed + radioMemories.printed, 0);
    // The boxes keep their state.
    EXPECT_TRUE(page.CheckBox(IDC_UTILITY_PRINT_BAND_LIMITS)->isChecked());
}

TEST_F(UtilityTest, PrintsTheListsToPdf)
{
    page.show();
    TickAllPrintJobs();
    prompter.answers = {IDYES, IDYES, IDYES, IDYES, IDYES};
    Click(IDC_UTILITY_PRINT);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Print the Split?", "Print the Skeds ?",
                                                         "Print the list of programme memories?",
                                                         "Print the list of transceiver memories?",
                                                         "Print the band limit settings?"}));
    EXPECT_EQ(pcMemories.printed, 1);
    EXPECT_EQ(radioMemories.printed, 1);
    // Five jobs give three documents, because the two memory lists go to their own windows and
    // never ask the page for a printer. The files are therefore split, skeds and band limits, in
    // that order.
    ASSERT_EQ(pdfs.size(), 3u);

    const QString splitText = PdfText(pdfs[0]);
    for (const char* word : {"Talvoro - 9.9 IC-706MKIIG", "List the Split :", "Description", "Mode", "Filter", "20m",
                             "+1.500", "USB", "40m DX", "-5.000", "LSB"})
        EXPECT_TRUE(splitText.contains(word)) << word << "\n" << splitText.toStdString();
    EXPECT_FALSE(splitText.contains("no tilde"));

    const QString skedText = PdfText(pdfs[1]);
    // The description column is as wide as the page leaves it.
    for (const char* word : {"List of the Skeds :", "Date and Time UTC", "Contest", "15:45", "14.025.000",
                             "7.030.000", "SPLIT", "VFO B"})
        EXPECT_TRUE(skedText.contains(word)) << word << "\n" << skedText.toStdString();

    const QString limits = PdfText(pdfs[2]);
    EXPECT_TRUE(limits.contains("Band Limits :"));
    EXPECT_TRUE(limits.contains("General coverage of the transceiver from 30.000 Hz to 469.999.999 Hz"));
    EXPECT_TRUE(limits.contains("Band 160mt")) << limits.toStdString();
    EXPECT_TRUE(limits.contains("Band 70mt"));
    // The two literals join into "Generalmt". General coverage has its own line at the top and
    // must not turn up again as a band with the "mt" suffix.
    EXPECT_FALSE(limits.contains("General"
                                 "mt"));
    // indexOf gives -1 for text that is not found, which would pass as "earlier"; the contains
    // checks above rule that out.
    EXPECT_LT(limits.indexOf("General coverage"), limits.indexOf("Band 160mt"));
    EXPECT_LT(limits.indexOf("Band 160mt"), limits.indexOf("Band 70mt"));
}

// The printer function is copied out of a temporary page that is gone by the end of that
// statement, so the default function must work without the page it came from.
TEST_F(UtilityTest, ThePageOwnPrintDialogPrintsAListToAPdfFile)
{
    // The page's own dialog in place of the fixture's printer.
    page.m_choosePrinter = CUtility().m_choosePrinter;
    page.show();
    Tick({IDC_UTILITY_PRINT_SPLIT});
    prompter.answers = {IDYES};
    const QString path = QString::fromStdString(folder.file("split.pdf"));
    bool offered = false;
    // Armed before the click, since the click does not return until the print dialog has closed.
    test::PrintNextDialogToPdf(path, &offered);
    Click(IDC_UTILITY_PRINT);
    // Without the dialog there is no PDF to read, so the test stops here.
    ASSERT_TRUE(offered);
    const QString text = PdfText(path);
    for (const char* word : {"List the Split :", "20m", "40m DX", "-5.000"})
        EXPECT_TRUE(text.contains(word)) << word << "\n" << text.toStdString();
}

TEST_F(UtilityTest, CancelledPrintDialogPrintsNothingAndTheSequenceGoesOn)
{
    page.show();
    Tick({IDC_UTILITY_PRINT_SPLIT, IDC_UTILITY_PRINT_MEMORIES});
    // Cancelling differs from answering No: only the job whose dialog was cancelled is dropped,
    // and the memories are still asked about and printed.
    cancelPrintDialog = true;
    prompter.answers = {IDYES, IDYES};
    Click(IDC_UTILITY_PRINT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(pdfs.empty());
    EXPECT_EQ(pcMemories.printed, 1);
}

TEST_F(UtilityTest, AbortDuringPrintingAsksAndEndsTheDocument)
{
    split.lines.clear();
    for (int i = 1; i <= 40; ++i)
        split.lines.push_back("Rec" + std::to_string(i) + " ~ +1.000 ~ USB ~ ON");
    // Abort is pressed once the progress window has shown record 3.
    bool pressed = false;
    // A timer of 0 ms fires each time events are processed, so it can look at the progress window
    // between records. This works only because the page lets events through while it prints.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&pressed] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<CProgressDlg*>(w);
                progress && progress->isVisible() && !pressed && progress->Bar()->value() >= 3) {
                // The pressed flag limits this to one click, though the timer keeps firing until
                // the click on Print returns.
                progress->AbortButton()->click();
                pressed = true;
            }
    });
    watch.start(0);
    page.show();
    Tick({IDC_UTILITY_PRINT_SPLIT});
    // The first Yes starts the split print and the second confirms the abort.
    prompter.answers = {IDYES, IDYES};
    Click(IDC_UTILITY_PRINT);
    watch.stop();
    ASSERT_TRUE(pressed);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "Abort the print in progress ?");
    // With Yes and No shown, the second button is No, so pressing Enter by reflex lets the print
    // go on.
    EXPECT_EQ(prompter.shown[1].flags, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    ASSERT_EQ(pdfs.size(), 1u);
    const QString text = PdfText(pdfs[0]);
    // The trailing space keeps Rec10 to Rec19 from matching. Record 1 was printed before the
    // abort, and the last of the 40 must be missing.
    EXPECT_TRUE(text.contains("Rec1 ")) << text.toStdString();
    EXPECT_FALSE(text.contains("Rec40"));
    // The main window is enabled again once the progress window is gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CProgressDlg*>(w)) {
            EXPECT_FALSE(progress->isVisible());
        }
}

TEST_F(UtilityTest, ResetWindowPositionRestartsOnlyAfterYes)
{
    page.show();
    prompter.answers = {IDNO};
    Click(IDC_UTILITY_RESET_POSITION);
    // The default of -1 comes back only when the key is absent, which shows that No wrote nothing.
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), -1);
    EXPECT_TRUE(main.log.empty());

    prompter.answers = {IDYES};
    Click(IDC_UTILITY_RESET_POSITION);
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", -1), 2);
    EXPECT_EQ(prompter.Texts().back(), "To enable the new configuration, the program will be restarted");
    // The restart has to be requested before the shutdown, so the order of the two entries is
    // checked as well.
    EXPECT_EQ(main.log, (std::vector<std::string>{"Restart", "Shutdown"}));
}

// The steps build on one another: the backup writes the archive that the restore reads, and the
// folder chosen for the backup is where the restore's picker must open.
TEST_F(UtilityTest, ConfigurationLimitsBackupAndRestore)
{
    page.show();
    Click(IDC_UTILITY_CONFIGURATION);
    EXPECT_EQ(main.log, std::vector<std::string>{"RunSetup"});

    // The limits dialog opens on the main window's coverage and closes with Cancel.
    main.state.m_nLowerLimit = 1800000;
    bool opened = false;
    test::OnModal<CLimiti>([&opened](CLimiti* dlg) {
        opened = true;
        EXPECT_EQ(dlg->Edit(IDC_LIMITI_GENERAL_LOWER)->text(), "1.800.000");
        // The dialog is modal, so the click on Limits below returns only once this Cancel has
        // closed it.
        FindControl<QPushButton>(dlg, IDCANCEL)->click();
    });
    Click(IDC_UTILITY_LIMITS);
    EXPECT_TRUE(opened);

    // Backup picks a folder that does not exist yet: the folder picker offers
    // to create it. Then the settings are saved and the archive written.
    test::WriteFile(main.state.m_strDataFolder + "Split.Dat", "20m ~ +1.500 ~ USB ~ ON\r\n");
    // Nothing creates this folder beforehand, so PickFolder types the name instead of browsing to
    // it and the page has to ask about creating it.
    const std::string target = folder.file("backup");
    Picked picked;
    PickFolder(target, &picked);
    prompter.shown.clear();
    prompter.answers = {IDYES};
    main.log.clear();
    Click(IDC_UTILITY_BACKUP);
    EXPECT_EQ(picked.caption, "Talvoro - 9.9 IC-706MKIIG");
    EXPECT_EQ(picked.title, "Select the folder/file in which to save");
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Folder < " + target + " > does not exist, create ?",
                                                         "Backup archives performed."}));
    EXPECT_EQ(main.log, std::vector<std::string>{"SaveSettings"});
    EXPECT_TRUE(std::filesystem::exists(target + "/Talvoro_BACKUP.ZIP"));

    // Restore starts in the archive's folder, stages the files and shuts the program down.
    PickFolder("", &picked);
    prompter.answers = {IDYES};
    main.log.clear();
    Click(IDC_UTILITY_RESTORE);
    EXPECT_EQ(picked.title, "Select the folder/file from which to recover the files");
    EXPECT_EQ(picked.start, QString::fromStdString(target));
    // The restored file is put beside the live one under a changed extension, Split.da_ for
    // Split.Dat; at this point only the shutdown has been requested.
    EXPECT_TRUE(std::filesystem::exists(main.state.m_strDataFolder + "Split.da_"));
    EXPECT_EQ(main.log, std::vector<std::string>{"Shutdown"});

    // A folder without an archive: reported, the program goes on.
    PickFolder(folder.file("data"), &picked);
    prompter.shown.clear();
    main.log.clear();
    Click(IDC_UTILITY_RESTORE);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"Folder < " + folder.file("data") + " > doesn't contains any files of backup."});
    EXPECT_TRUE(main.log.empty());
}

TEST_F(UtilityTest, WithoutTheMainWindowTheButtonsDoNoHarm)
{
    CUtility bare;
    bare.SetServices(&ini, &profile, &language, &prompter);
    // Borrows the fixture's printer function, so documents printed by this second page are still
    // counted in pdfs.
    bare.m_choosePrinter = page.m_choosePrinter;
    bare.show();
    for (int id : kPrintJobs)
        bare.CheckBox(id)->setChecked(true);
    prompter.answers = {IDYES, IDYES, IDYES, IDYES, IDYES};
    bare.Button(IDC_UTILITY_PRINT)->click();
    // All five questions are asked even though no list, memory window or main window is attached.
    EXPECT_EQ(prompter.shown.size(), 5u);
    // The two record lists print empty documents; the band limits need the main window.
    EXPECT_EQ(pdfs.size(), 2u);
    for (int id : {IDC_UTILITY_LIMITS, IDC_UTILITY_CONFIGURATION, IDC_UTILITY_BACKUP, IDC_UTILITY_RESTORE,
                   IDC_UTILITY_STARTUP, IDC_UTILITY_AUDIO_REC, IDC_UTILITY_PTT, IDC_UTILITY_CUSTOM_KEY})
        bare.Button(id)->click();
    // A switch still stores its setting with no window to place: the key was missing, so the box
    // began ticked and one click wrote 0.
    EXPECT_EQ(ini.GetString("Setup", "PTT"), "0");
    EXPECT_TRUE(main.log.empty());
}

// "Startup" opens the start-up programs editor on the program folder's list.
TEST_F(UtilityTest, StartupOpensTheStartUpProgramsEditor)
{
    test::WriteFile(main.state.m_strDataFolder + "Startup.dat", FormatStartupLine({"Log", "/opt/log", ""}));
    page.show();
    int listed = -1;
    // listed stays at -1 if the editor never opens, which sets that case apart from an editor with
    // an empty list.
    test::OnModal<CStartup>([&](CStartup* dlg) {
        listed = dlg->findChild<QListWidget*>(QStringLiteral("id1218"))->count();
        dlg->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    Click(IDC_UTILITY_STARTUP);
    EXPECT_EQ(listed, 1);
    // OK writes the list back even though nothing was edited, and the empty third field returns as
    // a single space, so the file is not identical to the one written above.
    EXPECT_EQ(folder.read("data/Startup.dat"),
              FormatStartupLine({"Log", "/opt/log", " "}));
}

} // namespace
} // namespace talvoro
