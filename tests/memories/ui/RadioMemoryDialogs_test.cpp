// The reading range and synchronisation dialogs, and the radio memory
// window's CSV export and import, under the offscreen platform.
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/LeggiMem.h"
#include "memories/ui/SincronizzaMem.h"

#include "common/TempFolder.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "memories/FakeMemoryRadio.h"
#include "memories/MemorySync.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace talvoro {
namespace {

// Makes the dialog's own handlers callable from a test, so OnInitDialog, OnOK and OnCancel run
// directly and no modal loop has to be started and ended.
class Range : public CLeggiMem {
public:
    using CLeggiMem::CLeggiMem;
    using CLeggiMem::OnCancel;
    using CLeggiMem::OnInitDialog;
    using CLeggiMem::OnOK;
};

class Sync : public CSincronizzaMem {
public:
    using CSincronizzaMem::CSincronizzaMem;
    using CSincronizzaMem::OnInitDialog;
};

struct DialogsTest : ::testing::Test {
    // The body runs after both members are built, so the folder already exists when the ini gets
    // its path. Each test starts with an ini that holds nothing but what it writes itself.
    DialogsTest() { ini.SetPathName(folder.file("Talvoro.ini").c_str()); }
    test::TempFolder folder;
    CIni ini;
};

TEST_F(DialogsTest, TheReadingRangeIsCheckedAndKept)
{
    // The stored 1 must lose against the missing PTT port, and the 5 is a marker: a refused range
    // has to leave it in place.
    ini.WriteInt("Memorie", "UsaPTT", 1);
    ini.WriteInt("Memorie", "LeggiDa", 5);
    struct Case {
        int first, last;
        unsigned message;
    };
    // The first number is judged before the last: 100 to 100 gives 1228, while 3 to 100 gives
    // 1229. A reversed range such as 12 to 11 counts as 1228 too, and 7 to 7 is a valid range of
    // one memory. The accepted case must stay last, since it stores 7 and the refused ones expect
    // to find 5.
    for (const Case& c : {Case{0, 10, 1228}, Case{100, 100, 1228}, Case{12, 11, 1228}, Case{3, 100, 1229},
                          Case{7, 7, 0}}) {
        Range range(false);
        range.m_pIni = &ini;
        unsigned shown = 0;
        range.m_message = [&](unsigned id) { shown = id; };
        range.OnInitDialog();
        EXPECT_FALSE(range.UsePtt()->isEnabled());   // no PTT port: whatever "UsaPTT" holds
        EXPECT_EQ(range.m_bUsePtt, 0);
        range.FirstEdit()->SetValue(c.first);
        range.LastEdit()->SetValue(c.last);
        // Clears the result, so an IDOK seen afterwards can only come from OnOK.
        range.setResult(0);
        range.OnOK();
        EXPECT_EQ(shown, c.message) << c.first << " " << c.last;
        EXPECT_EQ(range.result(), c.message ? 0 : IDOK);
        EXPECT_EQ(ini.GetInt("Memorie", "LeggiDa", 0), c.message ? 5 : 7);
    }

    // With a PTT port the box follows "UsaPTT" and clears the duplex defaults.
    CLanguageTable language;
    Range ptt(true);
    ptt.m_pIni = &ini;
    ptt.m_pTable = &language;
    // Set before OnInitDialog, so that the 0 expected below proves the initialisation cleared it
    // and not that it was never set.
    ptt.m_bDupPlus = 1;
    ptt.OnInitDialog();
    EXPECT_EQ(ptt.ToolTips().GetToolText(ptt.FirstEdit()), "Memory number to begin reading from (from 1 to 99)");
    EXPECT_EQ(ptt.ToolTips().GetToolText(ptt.LastEdit()), "Number of the last memory to read (from 1 to 99)");
    EXPECT_EQ(ptt.ToolTips().GetToolText(ptt.UsePtt()), "Use the PTT to calculate the value of the DUP");
    EXPECT_TRUE(ptt.UsePtt()->isChecked());
    EXPECT_EQ(ptt.m_bUsePtt, 1);
    EXPECT_EQ(ptt.m_bDupPlus, 0);
    EXPECT_FALSE(ptt.DupPlus()->isEnabled());
    // The transmit warning blinks red and black once a second while the box is ticked.
    EXPECT_TRUE(ptt.Warning()->IsBlinkTimerRunning());
    EXPECT_EQ(ptt.Warning()->CurrentTextColor(), ColorRgb(255, 0, 0));
    // The wait runs the event loop, without which the blink timer would never fire. It returns as
    // soon as the phase changes; the ten seconds only allow for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ptt.Warning()->BlinkPhase() == 1; }, 10000));
    EXPECT_EQ(ptt.Warning()->CurrentTextColor(), ColorRgb(0, 0, 0));
    // Unticking takes effect at once: the blinking stops, 0 goes to the ini without waiting for
    // OK, and the duplex boxes become usable but start unticked.
    ptt.UsePtt()->click();
    EXPECT_FALSE(ptt.Warning()->IsBlinkTimerRunning());
    EXPECT_EQ(ini.GetInt("Memorie", "UsaPTT", -1), 0);
    EXPECT_TRUE(ptt.DupPlus()->isEnabled());
    EXPECT_FALSE(ptt.DupPlus()->isChecked());
    ptt.DupMinus()->click();
    ptt.DupPlus()->click();
    EXPECT_EQ(ptt.m_bDupPlus, 1);
    EXPECT_EQ(ptt.m_bDupMinus, 0);
    // Cancelling reports the range as 0 to 0, which no accepted input can give, as the lowest
    // valid memory is 1.
    ptt.OnCancel();
    EXPECT_EQ(ptt.m_nFirst, 0);
    EXPECT_EQ(ptt.m_nLast, 0);
}

// The synchronisation dialog's controls carry their tips; the reading range
// dialog holds its duplex controls in the group "G Extensions".
TEST_F(DialogsTest, TheDialogsCarryTheirTipsAndGroup)
{
    CLanguageTable language;
    test::FakeMemoryRadio radio;
    Sync sync(radio);
    sync.m_pIni = &ini;
    sync.m_pTable = &language;
    sync.OnInitDialog();
    const std::pair<QWidget*, const char*> tips[] = {
        {sync.FirstEdit(), "Memory number to begin reading from (from 1 to 99)"},
        {sync.LastEdit(), "Number of the last memory to read (from 1 to 99)"},
        {sync.Actions(), "Action to be performed if the memory exists both in the database and in the RTX"},
        {sync.DeleteFromRadio(), "If the memory in database is blank the memory in RTX will be deleted"},
        {sync.DeleteFromList(), "If the memory in RTX is blank the memory in database will be deleted"},
        {sync.UsePtt(), "Use the PTT to calculate the value of the DUP"},
        {FindControl(&sync, 1057), "Start the synchronization"},
        {FindControl(&sync, 2), "Abort operation"},
    };
    for (const auto& [widget, text] : tips) {
        // A control looked up by its number may not be there, so the null check must stop the test
        // before the tip is asked for.
        ASSERT_NE(widget, nullptr) << text;
        EXPECT_EQ(sync.ToolTips().GetToolText(widget), text);
    }

    Range range(true);
    range.m_pIni = &ini;
    range.m_pTable = &language;
    range.OnInitDialog();
    const auto groups = range.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->title(), "G Extensions");
    for (QWidget* duplex : {static_cast<QWidget*>(range.UsePtt()), static_cast<QWidget*>(range.DupPlus()),
                            static_cast<QWidget*>(range.DupMinus()), static_cast<QWidget*>(range.Warning())})
        EXPECT_TRUE(groups[0]->isAncestorOf(duplex)) << duplex->objectName().toStdString();
    EXPECT_FALSE(groups[0]->isAncestorOf(range.FirstEdit()));
}

TEST_F(DialogsTest, AfterAnImportTheSynchronisationOverwritesTheRadio)
{
    test::FakeMemoryRadio radio;
    // The stored action has to survive the run: after an import the dialog picks its own action
    // and must not write it back.
    ini.WriteInt("CurrentSet", "SeEsisteMem", 1);
    Sync sync(radio);
    sync.m_pIni = &ini;
    sync.m_bAfterImport = true;
    sync.m_strFilePath = folder.file("MemRTX.Dat");
    sync.OnInitDialog();
    EXPECT_EQ(sync.Actions()->currentIndex(), kSyncOverwriteRadio);
    EXPECT_FALSE(sync.Actions()->isEnabled());
    EXPECT_TRUE(sync.DeleteFromRadio()->isChecked());
    EXPECT_FALSE(sync.DeleteFromList()->isChecked());
    EXPECT_FALSE(sync.DeleteFromList()->isEnabled());
    EXPECT_FALSE(sync.UsePtt()->isEnabled());
    sync.FirstEdit()->SetValue(1);
    sync.LastEdit()->SetValue(2);
    sync.OnStart();
    EXPECT_EQ(sync.result(), IDOK);
    EXPECT_EQ(ini.GetInt("CurrentSet", "SeEsisteMem", -1), 1);   // not written after an import
    EXPECT_EQ(ini.GetInt("Memorie", "LeggiA", 0), 2);

    // Otherwise the options exclude each other and the action is kept.
    Sync plain(radio);
    plain.m_pIni = &ini;
    plain.OnInitDialog();
    EXPECT_EQ(plain.Actions()->currentIndex(), 1);
    // setChecked changes the state without a click, so the exclusion has to work on the state
    // change itself. The box ticked last wins.
    plain.DeleteFromList()->setChecked(true);
    plain.DeleteFromRadio()->setChecked(true);
    EXPECT_FALSE(plain.DeleteFromList()->isChecked());
}

TEST_F(DialogsTest, CsvExportAndImportThroughTheWindow)
{
    CLanguageTable language;
    ScriptedPrompter prompter;
    CDlgMemRadio window;
    window.m_pIni = &ini;
    window.m_pTable = &language;
    window.m_pPrompter = &prompter;
    window.m_strFile = folder.file("MemRTX.Dat");
    const std::string csv = folder.file("MemIC706.csv");
    std::string chosen = csv;
    // Takes the place of the options dialog. It reads chosen at each call, so the test redirects
    // the next export or import by changing that string.
    window.m_csvOptions = [&](bool, std::string& path, char& field, char& decimal) {
        path = chosen;
        field = ';';
        decimal = '.';
        return true;
    };
    int synchronisations = 0;
    window.m_runSynchronization = [&](bool afterImport) {
        EXPECT_TRUE(afterImport);
        ++synchronisations;
        return true;
    };
    RadioMemories& logic = window.Logic();
    // Row counts from 1. The values use the table's own format: dots between thousands and a comma
    // in the tone, both of which the CSV changes.
    logic.Row(5) = {"05", "Rpt", "145.600.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "DUP-", "ON", "OFF", "88,5"};
    window.ExportCsv();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(csv, bytes));
    // Only row 5 was filled, yet there are 100 line ends: empty rows are written too.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 100);
    // The thousands dots are dropped and the tone's comma becomes the chosen decimal point, 88,5
    // to 88.5. Empty columns stay as empty fields, and a separator also ends the line.
    EXPECT_NE(bytes.find("\n05;Rpt;145600000;FM;OFF;;;OFF;NOSPLIT;DUP-;ON;OFF;88.5;\n"), std::string::npos);
    EXPECT_EQ(ini.GetString("MemorieRadio", "LastFileCsv"), csv);
    // An export that fails leaves the last file as it was.
    chosen = folder.file("no such folder/MemIC706.csv");
    window.ExportCsv();
    EXPECT_EQ(ini.GetString("MemorieRadio", "LastFileCsv"), csv);
    chosen = csv;

    // Imported back over a changed row: the row comes back, the file is saved,
    // and the synchronisation follows unless the link is off line.
    logic.Row(5)[kRmDescription] = "changed";
    prompter.answers = {IDYES};
    window.ImportCsv();
    EXPECT_EQ(logic.Row(5)[kRmDescription], "Rpt");
    EXPECT_EQ(logic.Row(5)[kRmToneValue], "88,5");
    RadioMemoryList saved;
    ASSERT_EQ(LoadRadioMemoryFile(window.m_strFile, saved), RadioMemoryLoad::Loaded);
    // Rows counts from 0, so index 4 is Row(5).
    EXPECT_EQ(saved.Rows()[4][kRmDescription], "Rpt");
    EXPECT_EQ(synchronisations, 1);

    // With No the import stops before it changes a row or starts a synchronisation, so the count
    // stays at 1.
    prompter.answers = {IDNO};
    logic.Row(5)[kRmDescription] = "kept";
    window.ImportCsv();
    EXPECT_EQ(logic.Row(5)[kRmDescription], "kept");
    EXPECT_EQ(synchronisations, 1);
}

TEST_F(DialogsTest, TheRadioEditorNeverShowsAnotherChannelsValues)
{
    // Declared before the window, which is given a pointer to it, and so destroyed after it.
    struct Main : QWidget, test::RecordingPanelCommands {} main;
    main.state.BuildModelModes();
    CLanguageTable language;
    ScriptedPrompter prompter;
    CDlgMemRadio window;
    window.m_pMainDlg = &main;
    window.m_pIni = &ini;
    window.m_pTable = &language;
    window.m_pPrompter = &prompter;
    window.m_strFile = folder.file("MemRTX.Dat");
    RadioMemories& logic = window.Logic();
    logic.OnMemoryMode(false);
    logic.Row(2) = {"02", "Rpt", "145.600.000", "FM", "OFF", "145.000.000", "FM", "OFF", "NOSPLIT", "DUP-", "ON", "OFF",
                    "88,5"};
    logic.Row(3) = {"03", "Giga", "1.296.000.000", "FM", "OFF", "0", "", "OFF", "NOSPLIT", "NODUP", "OFF", "OFF",
                    "12345678901,5"};
    const RadioMemoryRow giga = logic.Row(3);
    auto* channel = FindControl<QComboBox>(&window, 1287);
    auto* vfoA = FindControl<CNumEdit>(&window, 1076);
    auto* modeB = FindControl<QComboBox>(&window, 1028);
    emit channel->activated(1);
    ASSERT_EQ(vfoA->text(), QStringLiteral("145.600.000"));
    ASSERT_EQ(modeB->currentText(), QStringLiteral("FM"));
    emit channel->activated(2);
    // The boxes still held channel 2's values. A value of channel 3 that does not fit must empty
    // its box, or Save could write 145.600.000 into the wrong channel.
    EXPECT_EQ(vfoA->text(), QString());
    EXPECT_EQ(FindControl<CNumEdit>(&window, 1080)->text(), QString());
    EXPECT_EQ(modeB->currentIndex(), -1);   // an empty Mode-B shows no mode

    // Save: both VFOs out of the limits, nothing is written over the channel.
    FindControl<QPushButton>(&window, 1042)->click();
    EXPECT_EQ(logic.Row(3), giga);
}

// Memory mode blinks its button every second for as long as it is on: the
// button shows one of three icons, never a new picture per blink (each new one
// would stay in the program's pixmap cache).
TEST_F(DialogsTest, TheMemoryModeBlinkReusesItsThreeIcons)
{
    CDlgMemRadio window;
    window.m_pIni = &ini;
    window.m_strFile = folder.file("MemRTX.Dat");
    window.Logic().m_bMemoryMode = true;
    auto* button = FindControl<CButtonST>(&window, 1113);
    ASSERT_NE(button, nullptr);
    // cacheKey is the same for copies of one picture and differs for a newly made one, so the set
    // counts the pictures. Twenty blinks with two images each could give up to 40 keys.
    std::set<qint64> pictures;
    for (int blink = 0; blink < 20; ++blink) {
        window.BlinkMemoryMode();
        ASSERT_FALSE(button->ActiveImage().isNull());
        pictures.insert(button->ActiveImage().cacheKey());
        pictures.insert(button->RestImage().cacheKey());
    }
    EXPECT_LE(pictures.size(), 3u);
}

} // namespace
} // namespace talvoro
