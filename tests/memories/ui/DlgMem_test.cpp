// The PC memory window under the offscreen platform: a group file in a
// temporary folder, heading clicks, a cell edited through its pick list,
// the Delete key, the editor's Active button and printing to PDF.
#include "memories/ui/DlgMem.h"

#include "common/PdfPrintDialog.h"
#include "common/TempFolder.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/UiTestSupport.h"
#include "memories/PcMemories.h"
#include "memories/ui/ImportExport.h"
#include "memories/ui/Liste.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// Serves as both the main window, whose title the printing test looks for, and the command sink.
// The tests set its `state` and then read what the memory window sent from `frames`.
class FakeMain : public QWidget, public test::RecordingPanelCommands {};

// Each line is one memory of twenty fields, separated by " ~ " and with a trailing separator. The
// file order, Rome rpt, Forty, Twenty, differs from the order by description and from the order by
// frequency, so either sort shows. As text "14.200.000" would come before "7.050.000", so the
// frequency test also proves a numeric comparison.
const char* const kGroup = "Rome rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ "
                           "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n"
                           "Forty ~ 7.050.000 ~ LSB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ DEF ~ "
                           "ATT ~ ON ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n"
                           "Twenty ~ 14.200.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ DEF ~ "
                           "OFF ~ ON ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";

class DlgMemTest : public ::testing::Test {
protected:
    // The path, the ini and the pointers are set before show(), because the tests expect the list
    // to be filled once the constructor returns, without calling LoadMemories themselves.
    DlgMemTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini").c_str());
        folder.write("Contest.MEM", kGroup);
        main.state.m_nModel = 2;
        main.state.m_bExtensions = 1;
        main.state.BuildModelModes();
        main.setWindowTitle(QStringLiteral("Talvoro IC706MKII/G"));
        dlg.m_pMainDlg = &main;
        dlg.m_pIni = &ini;
        dlg.m_pTable = &language;
        dlg.m_pPrompter = &prompter;
        dlg.m_strFilePath = folder.file("Contest.MEM");
        dlg.show();
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and gtest does
        // not allow that in a constructor. The wait matters because the tests aim their clicks at
        // cell positions of the displayed grid.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }

    CMyGridCtrl& Grid() { return *dlg.Grid(); }
    // Gives the centre of a cell as a point for clicks on the grid's viewport. Row 0 is the
    // heading, so At(0, 1) sorts by the second column and At(1, 0) is the first memory.
    QPoint At(int row, int col)
    {
        Rect r;
        EXPECT_TRUE(Grid().GetCellRect(row, col, r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    Lines Column(int col)
    {
        Lines out;
        // Starts at 1 to leave out the heading row.
        for (int r = 1; r < Grid().GetRowCount(); ++r)
            out.push_back(Grid().GetItemText(r, col));
        return out;
    }
    // Reads in binary, so the Windows-1252 bytes and line ends are compared exactly as stored. A
    // file that cannot be opened gives an empty string.
    std::string Read(const std::string& name)
    {
        std::ifstream in(folder.file(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Members are destroyed in reverse order: `dlg` goes first, while the objects it points to
    // still exist, and the temporary folder last. Keep `dlg` at the end and `folder` at the start.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeMain main;
    CDlgMem dlg;
};

TEST_F(DlgMemTest, SortsByHeadingAndEditsACellThroughItsPickList)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Talvoro - Memories - Contest"));
    EXPECT_EQ(Column(0), (Lines{"Forty", "Rome rpt", "Twenty"}));
    // Row 3 is "Twenty" in the opening order by description. It stays the selected memory through
    // both sorts below and is the one edited and deleted later.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(3, 0));
    EXPECT_EQ(FindControl<QLineEdit>(&dlg, 1075)->text(), QStringLiteral("Twenty"));

    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(0, 1));   // ascending by frequency
    QApplication::processEvents();
    EXPECT_EQ(Column(0), (Lines{"Forty", "Twenty", "Rome rpt"}));
    EXPECT_TRUE(Grid().IsCellSelected(2, 5));   // the selected memory, at its new row
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(0, 1));
    QApplication::processEvents();
    EXPECT_EQ(Column(0), (Lines{"Rome rpt", "Twenty", "Forty"}));
    // "Twenty" has the middle frequency, so it is at row 2 in the ascending order and in the
    // descending one.
    EXPECT_EQ(dlg.Logic().m_nRow, 2);

    // The mode of "Twenty" through the pick list, then the in-place editor is left as it is.
    bool picked = false;
    // Queued before the double click, so that it can run inside the modal loop of the pick list.
    // Set up afterwards, it would come too late if the double click returns only when the list
    // closes.
    QTimer::singleShot(0, &dlg, [&] {
        auto* liste = qobject_cast<CListe*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda. `picked` then stays false and the wait
        // below reports the failure after ten seconds.
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->List()->currentItem()->text(), QStringLiteral("USB"));
        // value(0) gives a null pointer when nothing matches, which the next ASSERT catches, where
        // indexing an empty list would not.
        QListWidgetItem* cw = liste->List()->findItems(QStringLiteral("CW"), Qt::MatchExactly).value(0);
        ASSERT_NE(cw, nullptr);
        const QPoint at = liste->List()->visualItemRect(cw).center();
        QTest::mouseClick(liste->List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(liste->List()->viewport(), Qt::LeftButton, {}, at);
        picked = true;
    });
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, At(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked; }, 10000));
    QApplication::processEvents();
    // The in-place editor may or may not still be open. Escape closes it, and the check that
    // follows requires the picked mode to survive that.
    if (CInPlaceEdit* editor = Grid().GetEditor())
        QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Grid().GetItemText(2, 2), "CW");
    EXPECT_EQ(FindControl<QComboBox>(&dlg, 1077)->currentText(), QStringLiteral("CW"));

    // The Delete key removes the selected memory after the question, from
    // the file at once.
    Grid().setFocus();
    // The answer has to be in place before the key is pressed, because the question comes up while
    // the key is handled.
    prompter.answers = {IDYES};
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Column(0), (Lines{"Rome rpt", "Forty"}));
    const std::string saved = Read("Contest.MEM");
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
    // same form is used for the CSV headings and messages below.
    EXPECT_EQ(saved.rfind("Rome rpt ~ 145.750.000 ~ FM", 0), 0u);
    EXPECT_EQ(saved.find("Twenty"), std::string::npos);
    // Column 1 is the heading clicked, and mode 0 is what the second click, to descending, leaves.
    // The default of -1 tells a missing entry from a stored one.
    EXPECT_EQ(ini.GetInt("Memorie", "ColonnaOrdinamento", -1), 1);
    EXPECT_EQ(ini.GetInt("Memorie", "ModoOrdinamento", -1), 0);
}

TEST_F(DlgMemTest, ActiveSendsTheSelectedMemoryAndSaveStoresTheEditor)
{
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(2, 0));   // Rome rpt
    main.state.m_bMemoryTransfer = 1;   // a transfer with the radio's channels runs
    FindControl<QPushButton>(&dlg, 1043)->click();
    // While the transfer flag is set the click must send nothing. The same click goes through once
    // the flag is cleared.
    EXPECT_TRUE(main.frames.empty());
    main.state.m_bMemoryTransfer = 0;
    FindControl<QPushButton>(&dlg, 1043)->click();
    EXPECT_EQ(main.frames.front(), "07 00");
    EXPECT_EQ(std::count(main.frames.begin(), main.frames.end(), "0F 11"), 1);
    EXPECT_TRUE(main.state.GetState(PanelButton::VfoA));
    // The dots in the file only group digits: "145.750.000" becomes 145750000 Hz.
    EXPECT_EQ(main.state.GetFrequency(), 145750000);

    FindControl<QPushButton>(&dlg, 1041)->click();   // New
    QTest::keyClicks(FindControl<QLineEdit>(&dlg, 1075), QStringLiteral("Sixty"));
    FindControl<QLineEdit>(&dlg, 1076)->setText(QStringLiteral("5.357.000"));
    FindControl<QPushButton>(&dlg, 1042)->click();   // Save
    // The new memory goes to its sorted place, row 3, and not to the end. It also stays selected,
    // which is why the Delete button below removes "Sixty" without another click.
    EXPECT_EQ(Column(0), (Lines{"Forty", "Rome rpt", "Sixty", "Twenty"}));
    EXPECT_EQ(Grid().GetItemText(3, 1), "5.357.000");
    // In the file at once.
    EXPECT_NE(Read("Contest.MEM").find("Sixty ~ 5.357.000 ~ "), std::string::npos);

    // The Delete button too.
    prompter.answers = {IDYES};
    FindControl<QPushButton>(&dlg, 1074)->click();
    EXPECT_EQ(Column(0), (Lines{"Forty", "Rome rpt", "Twenty"}));
    EXPECT_EQ(Read("Contest.MEM").find("Sixty"), std::string::npos);
}

TEST_F(DlgMemTest, ANumberTooLongForItsEditIsNeverTakenForThePreviousMemorys)
{
    // "Giga" holds numbers of ten digits and more (typed in the grid, say).
    CPcMemories& logic = dlg.Logic();
    // The records come in the order of the list, so index 1 is the memory at grid row 2.
    std::vector<MemoryRecord> records = logic.Records();
    MemoryRecord giga = records[1];   // Rome rpt, FM with DUP-
    giga[kMemDescription] = "Giga";
    giga[kMemVfoA] = "1.296.000.000";
    giga[kMemOffset] = "12.345.678.901";
    giga[kMemToneValue] = "12345678901,5";
    // Appended without sorting, so "Giga" is at row 4, where the clicks and SetItemText below
    // expect it.
    records.push_back(giga);
    logic.SetRecords(records);
    auto* vfoA = FindControl<CNumEdit>(&dlg, 1076);
    // Selecting this memory first fills the edits with its numbers. If an edit merely refused the
    // longer number of "Giga", 145.750.000 would stay there and pass for the new memory's
    // frequency.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(2, 0));   // Rome rpt: 145.750.000
    ASSERT_EQ(vfoA->text(), QStringLiteral("145.750.000"));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, At(4, 0));   // Giga
    EXPECT_EQ(vfoA->text(), QString());
    EXPECT_EQ(FindControl<CNumEdit>(&dlg, 1009)->text(), QString());
    EXPECT_EQ(FindControl<CNumEdit>(&dlg, 1080)->text(), QString());

    // Both VFOs out of the limits: Active refuses with 118 and sends nothing; Save, Yes to 125, stores nothing.
    prompter.shown.clear();
    FindControl<QPushButton>(&dlg, 1043)->click();
    EXPECT_TRUE(main.frames.empty());
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown.empty() ? std::string() : prompter.shown[0].text,
              "The values of VFO-A and VFO-B are out of limits : 30000Hz - 469999999Hz");
    prompter.answers = {IDYES};
    FindControl<QPushButton>(&dlg, 1042)->click();
    // Compares the whole record, so a change to any field by the refused Save would show.
    EXPECT_EQ(logic.RowRecord(logic.FindRow("Giga")), giga);

    // VFO-B within the limits: only VFO B is sent, and Save keeps the memory's own VFO-A.
    Grid().SetItemText(4, kMemVfoB, "7.050.000");
    // The cell was written directly in the grid, so the row is copied to the editor before Active
    // and Save are clicked.
    dlg.RowToEditor();
    FindControl<QPushButton>(&dlg, 1043)->click();
    // The frequency goes out as pairs of decimal digits, lowest pair first: 7.050.000 is 00 07 05
    // 00 00, sent as 00 00 05 07 00 after the 05. The next line looks for 145.750.000 in the same
    // form, the frequency of the memory selected before.
    EXPECT_EQ(std::count(main.frames.begin(), main.frames.end(), "05 00 00 05 07 00"), 1);
    EXPECT_EQ(std::count(main.frames.begin(), main.frames.end(), "05 00 00 75 45 01"), 0);
    prompter.answers = {IDYES};
    FindControl<QPushButton>(&dlg, 1042)->click();
    const MemoryRecord saved = logic.RowRecord(logic.FindRow("Giga"));
    // The VFO-A edit is empty, yet Save must not blank the field: the number too long to show
    // stays in the record.
    EXPECT_EQ(saved[kMemVfoA], "1.296.000.000");
    EXPECT_EQ(saved[kMemVfoB], "7.050.000");
    EXPECT_EQ(saved[kMemOffset], "12.345.678.901");

    // A value typed into the empty edit is the one taken.
    QTest::keyClicks(vfoA, QStringLiteral("7100000"));
    // Cleared so that the count below covers this click alone.
    main.frames.clear();
    FindControl<QPushButton>(&dlg, 1043)->click();
    EXPECT_EQ(std::count(main.frames.begin(), main.frames.end(), "05 00 00 10 07 00"), 1);
}

TEST_F(DlgMemTest, TheDefaultCsvFileIsInTheProgramFolder)
{
    main.state.m_strDataFolder = folder.path();
    // Takes the place of the options dialog. It leaves `m_strPath` untouched, so the export goes
    // to the path the window itself proposes.
    dlg.m_csvOptions = [](CImportExport& options) {
        options.m_strFieldSep = ";";
        options.m_strDecimalSep = ",";
        return IDOK;   // the file offered
    };
    FindControl<QPushButton>(&dlg, 1143)->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Memories exported in " + folder.file("MemIC706pc.csv"));
    EXPECT_EQ(Read("MemIC706pc.csv").rfind("Description;VFO-A;", 0), 0u);
}

// The last CSV file is the one an export wrote, never one it failed to write.
TEST_F(DlgMemTest, AFailedExportLeavesTheLastCsvFileAsItWas)
{
    ini.WriteString("Memorie", "LastFileCsv", "before.csv");
    dlg.m_csvOptions = [&](CImportExport& options) {
        // The parent folder does not exist, so the file cannot be created and the export has to
        // fail.
        options.m_strPath = folder.file("no such folder/list.csv");
        options.m_strFieldSep = ";";
        options.m_strDecimalSep = ",";
        return IDOK;
    };
    FindControl<QPushButton>(&dlg, 1143)->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("Error in export file : ", 0), 0u) << prompter.shown[0].text;
    EXPECT_EQ(ini.GetString("Memorie", "LastFileCsv", ""), "before.csv");
}

// A description of megabytes (from a file of another program) is laid out
// only as far as a screen can show: its column is no wider than that.
TEST_F(DlgMemTest, AHugeDescriptionIsShownAsItsStartAndTheColumnStaysOfAScreensWidth)
{
    const std::string huge(1 << 20, 'x');
    folder.write("Contest.MEM", huge + " ~ 145.500.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ NODUP ~ 0 ~ "
                                       "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n" + kGroup);
    // The window has already loaded the group once, so the rewritten file must be read again.
    dlg.LoadMemories();
    QApplication::processEvents();
    // Row 4, because a lower-case "x" sorts after the three capitalised descriptions.
    ASSERT_EQ(Grid().GetItemText(4, 0), huge);   // the text itself is whole
    const int oneScreenOfX = QFontMetrics(Grid().font()).horizontalAdvance(QString(5000, QLatin1Char('x')));
    EXPECT_GT(Grid().GetColumnWidth(0), 0);
    EXPECT_LT(Grid().GetColumnWidth(0), oneScreenOfX);
    dlg.SaveMemories();
    // The long memory was on the first line of the file, with no line break before it. Finding one
    // there shows that the list was written back in its sorted order, with the text uncut.
    EXPECT_NE(Read("Contest.MEM").find("\n" + huge + " ~ 145.500.000 ~ "), std::string::npos);
}

TEST_F(DlgMemTest, TypedTextIsTheFilesWindows1252AndACharacterItCannotHoldIsRefused)
{
    folder.write("Contest.MEM", std::string("Citt\xe0 ~ 145.500.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ "
                                            "NODUP ~ 0 ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n") +
                                    kGroup);
    dlg.LoadMemories();
    // The grid holds the bytes of the file: the accented letter is the single byte E0, not its
    // two-byte UTF-8 form.
    ASSERT_EQ(Column(0), (Lines{"Citt\xe0", "Forty", "Rome rpt", "Twenty"}));

    // Typed as shown in the list: the same memory (question 125), not a second one.
    FindControl<QPushButton>(&dlg, 1041)->click();   // New
    test::TypeText(FindControl<QLineEdit>(&dlg, 1075), QString::fromUtf8("Citt\u00e0"));
    FindControl<QLineEdit>(&dlg, 1076)->setText(QStringLiteral("145.600.000"));
    prompter.answers = {IDYES};
    FindControl<QPushButton>(&dlg, 1042)->click();   // Save
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, language.LoadTranslatedString(125)) << prompter.shown[0].text;
    EXPECT_EQ(Column(0), (Lines{"Citt\xe0", "Forty", "Rome rpt", "Twenty"}));
    dlg.SaveMemories();
    // C3 is the first UTF-8 byte of the accented letter. Its absence shows that the typed text was
    // converted before it was saved.
    EXPECT_EQ(Read("Contest.MEM").find("Citt\xc3"), std::string::npos);

    // A character the files cannot hold is refused as typed, with a message naming it.
    QLineEdit* description = FindControl<QLineEdit>(&dlg, 1075);
    description->setText(QStringLiteral("Roma"));
    test::TypeText(description, QString::fromUtf8("\u03a9"));
    EXPECT_EQ(description->text(), QStringLiteral("Roma"));
    // Lets pending events run before the message is looked for. `shown` was not cleared since the
    // question above, so the message is the second entry.
    QApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "The character \"\xce\xa9\" cannot be written in the data files, which hold "
                                      "the Windows-1252 characters only.");
}

TEST_F(DlgMemTest, PrintsTheListWithItsTitleToPdf)
{
    const QString pdf = QString::fromStdString(folder.file("list.pdf"));
    bool offered = false;
    // Must come before PrintList, because the print dialog opens during that call. `offered` tells
    // whether it appeared at all.
    test::PrintNextDialogToPdf(pdf, &offered);
    dlg.PrintList();
    ASSERT_TRUE(offered);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    // Also fails when the pdftotext program is not installed, since a process that did not start
    // never finishes.
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Talvoro IC706MKII/G"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("List program Memories")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rome rpt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(DlgMemTest, ExportsAndImportsTheListAsCsvWithTheChosenSeparators)
{
    const std::string csv = folder.file("list.csv");
    // The same options serve the export and the import below, so both use one path and one pair of
    // separators.
    dlg.m_csvOptions = [&](CImportExport& options) {
        options.m_strPath = csv;
        options.m_strFieldSep = "\t";
        options.m_strDecimalSep = ".";
        return IDOK;
    };
    FindControl<QPushButton>(&dlg, 1143)->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Memories exported in " + csv);
    const std::string exported = Read("list.csv");
    // One heading line and three memories.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 4);
    EXPECT_EQ(exported.rfind("Description\tVFO-A\t", 0), 0u);
    // Frequencies are exported as plain digits, without the grouping dots. The import below
    // accepts them with the dots.
    EXPECT_NE(exported.find("Rome rpt\t145750000\tFM\t"), std::string::npos);
    EXPECT_EQ(ini.GetString("Memorie", "LastFileCsv", ""), csv);

    // Back in, changed: an existing memory (any case) is updated, a new one appended.
    std::ofstream(csv, std::ios::binary) << "heading\n"
                                         << "ROME RPT\t145.775.000\tFM\n"
                                         << "New one\t7.100.000\tCW\tON\t\n"
                                         << "\n";
    prompter.shown.clear();
    prompter.answers = {IDYES};
    FindControl<QPushButton>(&dlg, 1144)->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The match ignores case but the stored spelling is kept, and the new memory goes after
    // "Twenty" without a sort.
    EXPECT_EQ(Column(0), (Lines{"Forty", "Rome rpt", "Twenty", "New one"}));
    EXPECT_EQ(Grid().GetItemText(2, 1), "145.775.000");
    EXPECT_EQ(Grid().GetItemText(2, 3), "");        // the field after the last one is emptied
    EXPECT_EQ(Grid().GetItemText(2, 9), "DUP-");    // the others kept
    EXPECT_EQ(Grid().GetItemText(4, 3), "ON");
    EXPECT_NE(Read("Contest.MEM").find("New one ~ 7.100.000 ~ CW ~ ON"), std::string::npos);
}

} // namespace
} // namespace talvoro
