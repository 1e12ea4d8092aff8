// The PC memory window's logic on a grid model: files and position keys,
// sorting and selection, the editor's checks, applying a memory (the frames
// in their order) and storing the radio's state.
#include "memories/PcMemories.h"

#include "common/RandomBytes.h"
#include "common/TempFolder.h"
#include "controls/GridGeometry.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "memories/PickList.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// Frames with every data byte the memory commands carry.
class Panel : public test::RecordingPanelCommands {
public:
    // Each frame becomes one text: command, sub, then the data bytes, with " w" at the end when
    // the caller waits for the answer. The tests compare these texts, so the format here and the
    // expected lists must change together.
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        // 05 carries four data bytes, 06 and 16 one, the rest none. For 05 the sub byte is already
        // part of the frequency, so five bytes travel in all. A command with data that is missing
        // here would be recorded without it.
        const int length = command == 0x05 ? 4 : command == 0x06 || command == 0x16 ? 1 : 0;
        std::string frame = Hex(command) + " " + Hex(sub);
        for (int i = 0; data && i < length; ++i)
            frame += " " + Hex(data[i]);
        frames.push_back(frame + (wait ? " w" : ""));
        return true;
    }
    // Recorded in the same list as the raw frames, so that a test can check where the offset falls
    // between them.
    void SetDuplexOffset(int kHz) override { frames.push_back("offset " + std::to_string(kHz)); }
    void ReadRadioState(bool wait) override { frames.push_back(wait ? "read w" : "read"); }
    // The radio's VFOs as the panel would read them back after a selection.
    void SelectVfoA() override { Select(0); }
    void SelectVfoB() override { Select(1); }
    // Copies the chosen VFO's frequency, mode and filter into the panel state, so code that
    // selects a VFO and then reads the state sees that VFO's values. The selection goes to calls,
    // not to frames.
    void Select(int vfo)
    {
        calls.push_back(vfo ? "SelectVfoB" : "SelectVfoA");
        state.m_nVfo = vfo;
        state.ShowFrequency(radio[vfo].hz);
        state.m_strModeText = radio[vfo].mode;
        state.SetState(PanelButton::Filter, radio[vfo].narrow);
    }
    // The two VFOs differ in every field, so a mix-up between A and B shows in whichever value is
    // checked.
    struct Vfo {
        std::int64_t hz;
        std::string mode;
        bool narrow;
    } radio[2] = {{14250000, "USB", false}, {145750000, "FM", true}};
};

// The twenty texts stand in the order of the grid's columns: 0 is the description, 1 VFO-A, 4
// VFO-B, 10 the offset and 19 the tone. Tests address cells by these numbers, so a text put in the
// middle shifts them.
MemoryRecord Record(const std::string& description, const std::string& vfoA, const std::string& tone = "NO")
{
    return {description, vfoA, "FM", "OFF", "0", "LSB", "OFF", "NOSPLIT", "VFO A", "DUP-",
            "600", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", tone};
}

class PcMemoriesTest : public ::testing::Test {
protected:
    PcMemoriesTest()
    {
        // The ini and the memory file both live in the temporary folder, so each test starts
        // without stored position keys or memories.
        ini.SetPathName(folder.file("Talvoro.ini").c_str());
        mem.SetupGrid();
        mem.m_strFilePath = folder.file("MemPC.Dat");
        // Model 2 has duplex and tone squelch; the IC-718 tests switch to 3. The limits below
        // appear word for word in the messages that the refusal test expects.
        panel.state.m_nModel = 2;
        panel.state.m_bExtensions = 1;
        panel.state.m_nLowerLimit = 30000;
        panel.state.m_nUpperLimit = 469999999;
    }

    // Goes through a real file, so the records are parsed and sorted as in use: the rows need not
    // come out in the order given. The ASSERT leaves this helper alone, not the test that called
    // it.
    void Load(const std::vector<MemoryRecord>& records)
    {
        ASSERT_TRUE(SaveMemoryFile(mem.m_strFilePath, records));
        mem.LoadMemories();
    }

    // Starts at row 1 because row 0 holds the headings.
    Lines Column(int col) const
    {
        Lines out;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            out.push_back(grid.GetItemText(r, col));
        return out;
    }

    // Does both halves of a user's click: the focus moves in the grid, then the window's handler
    // is told and fills the editor.
    void Select(int row)
    {
        grid.SetFocusCell(row, 0);
        mem.OnGridSelChanged(row, 0);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that may use files in it.
    test::TempFolder folder;
    GridGeometry grid;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    Panel panel;
    // Must stay below the grid, ini, language and prompter: it is built from them, and members are
    // initialised in the order of declaration.
    CPcMemories mem{grid, ini, language, prompter};
};

TEST_F(PcMemoriesTest, LoadsSortsAndSavesTheGroupFileWithItsPositionKeys)
{
    EXPECT_EQ(grid.GetItemText(0, 0), "Description");
    EXPECT_EQ(grid.GetItemText(0, 19), "Tone");
    // The sort keys have to be in the ini before Load, which reads them: column 1 with mode 0
    // means descending by frequency.
    ini.WriteInt("Memorie", "ColonnaOrdinamento", 1);
    ini.WriteInt("Memorie", "ModoOrdinamento", 0);
    ini.WriteInt("Memorie", "RigaCorrente", 7);   // outside the grid
    Load({Record("b", "7.000.000"), Record("a", "14.000.000"), Record("c", "+145.000")});
    EXPECT_EQ(Column(0), (Lines{"a", "b", "c"}));   // descending by frequency; '+' dropped
    EXPECT_EQ(Column(1), (Lines{"14.000.000", "7.000.000", "145.000"}));
    // Row 7 does not exist with three memories, so the stored position is dropped and no row is
    // current.
    EXPECT_EQ(mem.m_nRow, 0);
    EXPECT_EQ(mem.Caption("Talvoro - Memories"), "Talvoro - Memories");

    mem.m_nRow = 2;
    mem.m_nCol = 3;
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(ini.GetInt("Memorie", "RigaCorrente", -1), 2);
    EXPECT_EQ(ini.GetInt("Memorie", "ColonnaCorrente", -1), 3);
    EXPECT_EQ(ini.GetInt("Memorie", "ColonnaOrdinamento", -1), 1);
    EXPECT_EQ(ini.GetInt("Memorie", "ModoOrdinamento", -1), 0);
    std::vector<MemoryRecord> saved;
    ASSERT_EQ(LoadMemoryFile(mem.m_strFilePath, saved), MemoryLoad::Loaded);
    ASSERT_EQ(saved.size(), 3u);
    // The file takes the order of the grid, not that of the file it came from: "a" was second
    // there and is first now.
    EXPECT_EQ(saved[0][0], "a");

    // An empty grid leaves an empty file and the keys as they were.
    mem.m_nRow = 9;
    // With no rows left, row 9 must not reach the ini; the key checked below still holds the 2 of
    // the save before.
    grid.DeleteNonFixedRows();
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(std::filesystem::file_size(mem.m_strFilePath), 0u);
    EXPECT_EQ(ini.GetInt("Memorie", "RigaCorrente", -1), 2);
}

// A big group: the window's hooks let the program run while the rows are
// filled and written, the write goes to its own thread, and the file comes
// back byte for byte. Memories read from the radio replace the memory of
// their description or come last.
TEST_F(PcMemoriesTest, ABigGroupRoundTripsWhileTheProgramRunsAndReadMemoriesReplaceOrAppend)
{
    // The numbers are padded to five digits, so sorting by description leaves the rows in file
    // order. Without the padding "m10" would sort before "m2" and the byte comparison below would
    // fail.
    std::vector<MemoryRecord> records;
    for (int i = 0; i < 10000; ++i)
        records.push_back(Record(fmt::format("m{:05}", i), "14.250.000", "88,5"));
    int turns = 0;
    int offThread = 0;
    mem.m_turn = [&] { ++turns; };
    // Joined at once: the work is finished when the hook returns, and the references it captured
    // are still alive.
    mem.m_offThread = [&](const std::function<void()>& work) {
        ++offThread;
        std::thread(work).join();
    };
    Load(records);
    EXPECT_GT(turns, 5);
    EXPECT_EQ(mem.DataRows(), 10000);
    std::string before;
    ASSERT_TRUE(ReadWholeFile(mem.m_strFilePath, before));
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(offThread, 1);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(mem.m_strFilePath, after));
    // Compared as a bool, so a difference does not make gtest print both files of ten thousand
    // lines.
    EXPECT_TRUE(after == before);

    // Differs from "m00005" in case alone and still replaces it. Row 1 holds m00000, so it sits in
    // row 6, and it stays there: no new sort moves it. "new" matches nothing and takes row 10001.
    mem.StoreReadMemory(Record("M00005", "7.000.000"));
    mem.StoreReadMemory(Record("new", "3.500.000"));
    EXPECT_EQ(mem.DataRows(), 10001);
    EXPECT_EQ(grid.GetItemText(6, 0), "M00005");
    EXPECT_EQ(grid.GetItemText(6, 1), "7.000.000");
    EXPECT_EQ(grid.GetItemText(10001, 0), "new");
}

TEST_F(PcMemoriesTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    std::filesystem::create_directory(mem.m_strFilePath);   // a folder in the file's place
    mem.LoadMemories();
    EXPECT_EQ(mem.DataRows(), 0);
    // A memory is added so that the save has something to write; the refusal then comes from the
    // failed load and not from an empty grid.
    mem.m_editor.description = "x";
    mem.m_editor.vfoA = 7000000;
    mem.EditorToRow(false);
    EXPECT_FALSE(mem.SaveMemories());
    ASSERT_EQ(prompter.shown.size(), 1u);
    // rfind with position 0 tests for a prefix; what follows the colon is left open. As this is
    // the one message shown, the load itself said nothing.
    EXPECT_EQ(prompter.shown[0].text.rfind("Impossible to save the memories : ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(mem.m_strFilePath));
}

TEST_F(PcMemoriesTest, AFileNotInTheFormatIsSetAsideOnceAndNeverWrittenOver)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the literals; as plain C strings they would end at
    // the first one.
    const std::vector<std::string> files =
        test::WithRandomFiles({"\xff\xfeR\0o\0m\0e\0 \0~\0"s, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s});
    for (const std::string& bytes : files) {
        prompter.shown.clear();
        // Removes the copy set aside in the previous round, so that the check of its bytes below
        // reads this round's file.
        std::filesystem::remove(folder.file("MemPC.Dat.unreadable"));
        folder.write("MemPC.Dat", bytes);
        mem.LoadMemories();
        EXPECT_EQ(mem.DataRows(), 0);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_NE(prompter.shown[0].text.find(mem.m_strFilePath + ".unreadable"), std::string::npos)
            << prompter.shown[0].text;
        mem.m_editor.description = "x";
        mem.m_editor.vfoA = 7000000;
        mem.EditorToRow(false);
        // Unlike with the folder in the file's place, this save succeeds: the old bytes have been
        // moved aside, so the path is free for the new memory. The count below stays at the one
        // message of the load.
        EXPECT_TRUE(mem.SaveMemories());
        EXPECT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(folder.read("MemPC.Dat.unreadable"), bytes);
        EXPECT_EQ(ParseMemoryFile(folder.read("MemPC.Dat")).size(), 1u);
    }
}

TEST_F(PcMemoriesTest, AFileItWroteAndAnOlderOneWithOddLinesLoadWithoutAWord)
{
    using namespace std::string_literals;
    // Windows-1252 typed in the editor; control bytes and a long text in a
    // cell, as a CSV import can bring them.
    mem.m_editor.description = "Citt\xe0 \x93rpt\x94";
    mem.m_editor.vfoA = 7000000;
    mem.EditorToRow(false);
    mem.m_editor.description = "y";
    mem.EditorToRow(false);
    const std::string odd = "\x01\x1b\t" + std::string(3000, '\xe8');
    ASSERT_EQ(mem.FindRow("y"), 2);
    // The handler stores the text it is handed; the cell is not set beforehand. The text has no
    // '~', so it comes back unchanged.
    mem.OnEndLabelEdit(2, 0, odd);
    ASSERT_TRUE(mem.SaveMemories());
    mem.LoadMemories();
    Lines loaded = Column(0);
    // Sorted here so that the check does not depend on the order in which the grid puts the
    // control bytes.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (Lines{odd, "Citt\xe0 \x93rpt\x94"}));

    const std::string older = "\r\nnot a record\r\n\x0c\r\n" + MemoryLineText(Record("Rome", "145.750.000")) + "\x1a";
    folder.write("MemPC.Dat", older);
    mem.LoadMemories();
    EXPECT_EQ(Column(0), Lines{"Rome"});
    EXPECT_TRUE(prompter.shown.empty());
    // Loading alone never rewrites the file: the odd lines are still where they were, line ends
    // included.
    EXPECT_EQ(folder.read("MemPC.Dat"), older);
}

TEST_F(PcMemoriesTest, BlankAndOddLinesAreNoMemoriesAndAreWrittenBackAfterThem)
{
    const std::string rome = MemoryLineText(Record("Rome", "145.750.000"));
    // Lines without three " ~ ": blank, 8-bit with one '~', without any,
    // with separators that lack their blanks.
    const std::string odd = "   \nCaf\xe9 ~ 2\nno separator\nab~c~~ d ~ e ~ \n\x1a\n";
    folder.write("MemPC.Dat", "\n\r\n   \r\n" + rome + "Caf\xe9 ~ 2\r\nno separator\nab~c~~ d ~ e ~ \n\x1a");
    mem.LoadMemories();
    EXPECT_EQ(Column(0), Lines{"Rome"});
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(folder.read("MemPC.Dat"), rome + odd);
    EXPECT_TRUE(prompter.shown.empty());

    // Every memory deleted: the lines go beside a blank file, which the next
    // load takes as it is.
    grid.DeleteNonFixedRows();
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(folder.read("MemPC.Dat"), "");
    EXPECT_EQ(folder.read("MemPC.Dat.stray"), odd);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(folder.file("MemPC.Dat.stray")), std::string::npos);
    // The odd lines belong to the file they were loaded from. After this load of a blank file
    // there are none to keep, so the second save shows no message and makes no second stray file.
    mem.LoadMemories();
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_FALSE(folder.exists("MemPC.Dat.unreadable"));
    EXPECT_FALSE(folder.exists("MemPC.Dat.stray-2"));
}

TEST_F(PcMemoriesTest, HeadingClicksSortAndTheSelectedMemoryStaysSelected)
{
    Load({Record("Rome", "145.750.000", "88,5"), Record("alpha", "7.000.000", "NO"),
          Record("Zulu", "14.000.000", "123,0"), Record("beta", "7.000.000", "67,0")});
    EXPECT_EQ(Column(0), (Lines{"Rome", "Zulu", "alpha", "beta"}));   // bytes, case-sensitive
    Select(4);
    EXPECT_EQ(mem.m_editor.description, "beta");

    // Row 0 is the heading. alpha and beta tie at 7.000.000 and stay in that order; beta moves
    // from row 4 to row 2 and the selection goes with it, across the whole row up to column 19.
    mem.OnGridClick(0, 1);   // ascending by frequency; equal keys keep their order
    EXPECT_EQ(Column(0), (Lines{"alpha", "beta", "Zulu", "Rome"}));
    EXPECT_EQ(mem.m_nRow, 2);
    EXPECT_TRUE(grid.IsCellSelected(2, 19));
    EXPECT_FALSE(grid.IsCellSelected(1, 0));
    // A second click on the same heading turns the direction. The result is not the first list
    // reversed: the tied alpha and beta keep their order here too, which puts beta back in row 4.
    mem.OnGridClick(0, 1);
    EXPECT_EQ(Column(0), (Lines{"Rome", "Zulu", "alpha", "beta"}));
    EXPECT_EQ(mem.m_nRow, 4);
    mem.OnGridClick(0, 19);   // another column: ascending, tone values as numbers
    // As text "123,0" would come before "67,0". "NO" has no number and comes first.
    EXPECT_EQ(Column(19), (Lines{"NO", "67,0", "88,5", "123,0"}));
    EXPECT_EQ(mem.m_nSortColumn, 19);
    EXPECT_EQ(mem.m_bSortAscending, 1);

    // The selected memory is the one Delete removes.
    prompter.answers = {IDYES};
    // beta is in row 2 after the last sort. Once it is gone the selection moves to row 1 and the
    // editor shows alpha, so the editor does not keep a memory that no longer exists.
    mem.DeleteMemory();
    EXPECT_EQ(Column(0), (Lines{"alpha", "Rome", "Zulu"}));
    EXPECT_EQ(mem.m_nRow, 1);
    EXPECT_EQ(mem.m_editor.description, "alpha");
}

TEST_F(PcMemoriesTest, TheEditorReadsAndWritesTheCellTexts)
{
    // "fm" and "dup+" are in lower case to show that cells are read without regard to case. From
    // column 12 to 18 ON and OFF alternate, so a field read from the neighbouring column fails the
    // checks.
    MemoryRecord r = {"Rpt", "145.750.000", "fm", "ON", "145.150.000", "FM", "OFF", "SPLIT", "VFO B", "dup+",
                      "1.000", "PRE", "ON", "OFF", "ON", "OFF", "ON", "OFF", "ON", "88,5"};
    Load({r});
    Select(1);
    const MemoryEditor& e = mem.m_editor;
    EXPECT_EQ(e.vfoA, 145750000);
    EXPECT_EQ(e.modeA, "FM");
    EXPECT_TRUE(e.filterA && e.split && e.activeVfoB && e.dupPlus && e.pre && e.agc && e.tone && e.vox && e.comp);
    EXPECT_FALSE(e.dupMinus || e.att || e.nb || e.tsql || e.bkin || e.filterB);
    // The dot parts thousands, so "1.000" is 1000; the tone is held in tenths of a hertz, so
    // "88,5" is 885.
    EXPECT_EQ(e.offset, 1000);
    EXPECT_EQ(e.toneValue, 885u);

    // Saved under a description that differs only in case: asked, then replaced.
    mem.m_editor.description = "rpt";
    // An offset of 0 is written as "DEF", as the saved record below shows.
    mem.m_editor.offset = 0;
    mem.m_editor.toneValue = 5;   // 0,5: no whole hertz
    mem.m_editor.split = false;
    // Called first with the minus box still off, as after a click that clears it, then with it on.
    // The memory came in as DUP+ and must end as "DUP-".
    mem.OnDupMinus();
    mem.m_editor.dupMinus = true;
    mem.OnDupMinus();
    prompter.answers = {IDYES};
    mem.EditorToRow(false);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "A memory with this description already exist, Replace ?");
    ASSERT_EQ(mem.DataRows(), 1);
    const MemoryRecord saved = mem.RowRecord(1);
    EXPECT_EQ(saved[0], "rpt");
    EXPECT_EQ(saved[7], "NOSPLIT");
    EXPECT_EQ(saved[8], "VFO B");
    EXPECT_EQ(saved[9], "DUP-");
    EXPECT_EQ(saved[10], "DEF");
    EXPECT_EQ(saved[11], "PRE");
    EXPECT_EQ(saved[19], "NO");
}

TEST_F(PcMemoriesTest, SaveRefusesWhatItMustAndNewStartsAnEmptyMemory)
{
    Load({Record("A", "7.000.000")});
    mem.ClearEditor();
    // ClearEditor asks for the focus on the description, where a new memory begins.
    EXPECT_EQ(mem.TakeFocus(), IDC_MEM_DESCRIPTION);
    EXPECT_TRUE(mem.m_bCapturePending);
    Select(1);   // a capture pending: the editor stays empty
    EXPECT_EQ(mem.m_editor.description, "");

    // rows is the count expected after each case and runs on from the memory loaded above: three
    // refusals leave it at 1, the fourth case makes it 2.
    const struct {
        std::string description;
        std::int64_t a, b;
        bool split;
        int rows;
    } cases[] = {
        {"", 7000000, 0, false, 1},          // no description
        {"none", 0, 0, false, 1},            // no frequency
        {"split", 7000000, 0, true, 1},      // split with VFO-B outside the limits
        {"one~vfo", 7000000, 0, false, 2},   // stored, '~' as a blank
    };
    for (const auto& c : cases) {
        mem.m_editor.description = c.description;
        mem.m_editor.vfoA = c.a;
        mem.m_editor.vfoB = c.b;
        mem.m_editor.split = c.split;
        mem.OnSave();
        EXPECT_EQ(mem.DataRows(), c.rows) << c.description;
        // A memory stored is in the file at once.
        EXPECT_EQ(ParseMemoryFile(folder.read("MemPC.Dat")).size(), std::size_t(c.rows)) << c.description;
        EXPECT_FALSE(mem.m_bCapturePending);
    }
    // Found under "one vfo" because '~' separates the fields in the file and cannot stay in a
    // text. A VFO-B left at 0 is stored as "0".
    EXPECT_EQ(mem.RowRecord(mem.FindRow("one vfo"))[4], "0");
    EXPECT_TRUE(prompter.shown.empty());

    // A Delete with no data row does nothing.
    grid.DeleteNonFixedRows();
    // A row number left over from before the rows were deleted; it must be checked before the
    // question is asked.
    mem.m_nRow = 1;
    mem.DeleteMemory();
    EXPECT_TRUE(prompter.shown.empty());
}

// "Save" and "Delete" write the group's file at once, with the position
// keys: a program killed afterwards loses neither.
TEST_F(PcMemoriesTest, SaveAndDeleteWriteTheFileAtOnce)
{
    Load({Record("A", "7.000.000"), Record("B", "14.000.000")});
    mem.m_editor.description = "C";
    mem.m_editor.vfoA = 21000000;
    mem.m_editor.modeA = "USB";
    mem.OnSave();
    // Reads the file and not the grid, so it sees what would be left if the program ended at this
    // point.
    const auto descriptions = [this] {
        Lines out;
        for (const MemoryRecord& r : ParseMemoryFile(folder.read("MemPC.Dat")))
            out.push_back(r[kMemDescription]);
        return out;
    };
    EXPECT_EQ(descriptions(), (Lines{"A", "B", "C"}));
    EXPECT_EQ(ini.GetInt(kMemSection, kMemKeyRow, -1), 3);

    Select(1);
    prompter.answers = {IDYES};
    mem.DeleteMemory();
    EXPECT_EQ(descriptions(), (Lines{"B", "C"}));
    // The last memory deleted: the file is left empty.
    for (int n = 0; n < 2; ++n) {
        // The rows move up after each deletion, so row 1 is first B and then C.
        Select(1);
        prompter.answers = {IDYES};
        mem.DeleteMemory();
    }
    EXPECT_EQ(folder.read("MemPC.Dat"), "");
    // A Delete answered No writes nothing.
    Load({Record("A", "7.000.000")});
    Select(1);
    prompter.answers = {IDNO};
    mem.DeleteMemory();
    EXPECT_EQ(descriptions(), Lines{"A"});
    EXPECT_EQ(prompter.shown.size(), 4u);   // the four questions alone
}

// A group file from another editor, its memories parted by CR alone: every
// memory is loaded, and the save writes them all back with LF.
TEST_F(PcMemoriesTest, MemoriesPartedByCrAloneAreAllLoadedAndSaved)
{
    std::string cr;
    for (const char* d : {"Milan", "Rome", "Turin"})
        cr += MemoryLineText(Record(d, "145.750.000"));
    // The copy has to be taken before the replacement below: it is the same group with LF and
    // serves as the expected result of the save.
    const std::string lf = cr;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    folder.write("MemPC.Dat", cr);
    mem.LoadMemories();
    EXPECT_EQ(Column(0), (Lines{"Milan", "Rome", "Turin"}));
    ASSERT_TRUE(mem.SaveMemories());
    EXPECT_EQ(folder.read("MemPC.Dat"), lf);
    EXPECT_FALSE(folder.exists("MemPC.Dat.stray"));
    EXPECT_FALSE(folder.exists("MemPC.Dat.unreadable"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(PcMemoriesTest, ApplySendsTheMemoryInTheFrameOrderOfTheRadio)
{
    mem.m_editor.vfoA = 145750000;
    mem.m_editor.modeA = "FM";
    mem.m_editor.dupMinus = true;
    mem.m_editor.offset = 600;
    mem.m_editor.agc = true;
    // The frequency goes out as ten digits, two to a byte, lowest pair first: 145750000 is 01 45
    // 75 00 00, sent as 00 00 75 45 01, with the first 00 in the sub byte. VFO-B is 0 and gets no
    // frames. After the duplex frames come the switches, and the read closes the list.
    const Lines extensions = {"07 00", "07 00 w", "05 00 00 75 45 01", "06 05 01", "0F 00", "07 00 w",
                              "offset 600", "0F 11", "11 00", "16 02 00", "16 12 01", "16 22 00", "16 42 00",
                              "16 43 00", "16 46 00", "16 47 00", "16 44 00", "read"};
    // The panel starts on VFO-B, so the checks below prove that applying moved it to VFO-A,
    // buttons included.
    panel.state.m_nVfo = 1;
    panel.state.SetState(PanelButton::VfoB, true);
    EXPECT_TRUE(mem.ApplyToRadio(panel));
    EXPECT_EQ(panel.frames, extensions);
    EXPECT_FALSE(panel.state.GetState(PanelButton::VfoB));
    EXPECT_TRUE(panel.state.GetState(PanelButton::VfoA));
    EXPECT_EQ(panel.state.m_nVfo, 0);
    EXPECT_EQ(panel.state.m_bDupMinus, 1);

    // Without the extensions: nothing after the active VFO but the read.
    panel.frames.clear();
    panel.state.m_bExtensions = 0;
    mem.ApplyToRadio(panel);
    EXPECT_EQ(panel.frames, (Lines{"07 00", "07 00 w", "05 00 00 75 45 01", "06 05 01", "0F 00", "07 00 w", "read"}));

    // The IC-718: no duplex, noise reduction and auto notch for tone and tone squelch.
    panel.frames.clear();
    panel.state.m_bExtensions = 1;
    panel.state.m_nModel = 3;
    // The limit goes down with the model; both frequencies below lie under it.
    panel.state.m_nUpperLimit = 29999999;
    // Clears the duplex, offset and AGC of the first memory, which would otherwise carry over into
    // these frames.
    mem.m_editor = {};
    mem.m_editor.vfoA = 7050000;
    mem.m_editor.modeA = "LSB";
    mem.m_editor.vfoB = 14200000;
    mem.m_editor.modeB = "WFM";
    mem.m_editor.filterB = true;   // never narrow in WFM
    mem.m_editor.split = true;
    mem.m_editor.activeVfoB = true;
    mem.m_editor.tone = true;
    mem.ApplyToRadio(panel);
    // VFO-B is written first, then VFO-A, then split (0F 01), and last the active VFO is selected,
    // here B with 07 01. That selection must follow both writes, as each of them needs its own VFO
    // selected. With AGC off, 16 12 carries 02, not 00.
    EXPECT_EQ(panel.frames, (Lines{"07 00", "07 01 w", "05 00 00 20 14 00", "06 06 01", "07 00 w",
                                   "05 00 00 05 07 00", "06 00 01", "0F 01", "07 01 w", "11 00", "16 02 00",
                                   "16 12 02", "16 22 00", "16 40 01", "16 41 00", "16 46 00", "16 47 00",
                                   "16 44 00", "read"}));
    EXPECT_TRUE(panel.state.GetState(PanelButton::Split));
    EXPECT_TRUE(panel.state.GetState(PanelButton::VfoB));
    // The panel's VFO is the active one, its display the active VFO's frequency.
    EXPECT_EQ(panel.state.m_nVfo, 1);
    EXPECT_EQ(panel.state.GetFrequency(), 14200000);
    EXPECT_EQ(panel.state.m_editOtherVfo.GetValue(), 7050000);
}

TEST_F(PcMemoriesTest, ApplyRefusesFrequenciesOutsideTheLimitsAndSendsNothing)
{
    // Without split one usable VFO is enough, so the first message names both. With split each VFO
    // must be within the limits, and the focus goes to the one that is not.
    const struct {
        std::int64_t a, b;
        bool split;
        const char* message;
        int focus;
    } cases[] = {
        {0, 0, false, "The values of VFO-A and VFO-B are out of limits : 30000Hz - 469999999Hz", IDC_MEM_VFOA},
        {0, 7000000, true, "Frequency of VFO-A out of limits : 30000Hz - 469999999Hz", IDC_MEM_VFOA},
        {7000000, 500000000, true, "Frequency of VFO-B out of limits : 30000Hz - 469999999Hz", IDC_MEM_VFOB},
    };
    for (const auto& c : cases) {
        prompter.shown.clear();
        mem.m_editor.vfoA = c.a;
        mem.m_editor.vfoB = c.b;
        mem.m_editor.split = c.split;
        EXPECT_FALSE(mem.ApplyToRadio(panel));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.message);
        EXPECT_EQ(mem.TakeFocus(), c.focus);
    }
    // The frames are not cleared between the cases, so this covers all three.
    EXPECT_TRUE(panel.frames.empty());
}

TEST_F(PcMemoriesTest, StoreTakesBothVfosFromTheRadioIntoTheEditor)
{
    panel.state.m_nVfo = 1;
    panel.state.SetState(PanelButton::Split, true);
    panel.state.SetState(PanelButton::Att, true);
    panel.state.ShowOffset(600);
    // Puts VFO-B's values on the display, as m_nVfo says; the call it records is cleared so that
    // the list below holds just those of StoreRadioState.
    panel.Select(1);
    panel.calls.clear();
    mem.StoreRadioState(panel);
    // VFO-A is read first and VFO-B last, so the radio ends on the VFO it started with.
    EXPECT_EQ(panel.calls, (Lines{"EnsureVfoKnown", "SelectVfoA", "SelectVfoB"}));
    const MemoryEditor& e = mem.m_editor;
    EXPECT_EQ(e.vfoA, 14250000);
    EXPECT_EQ(e.modeA, "USB");
    EXPECT_FALSE(e.filterA);
    EXPECT_EQ(e.vfoB, 145750000);
    EXPECT_EQ(e.modeB, "FM");
    EXPECT_TRUE(e.filterB && e.split && e.att && e.activeVfoB);
    EXPECT_EQ(e.offset, 600);
    EXPECT_EQ(e.description, "");
    // The captured values have no description yet. While the capture is pending, selecting a row
    // does not load it over them.
    EXPECT_TRUE(mem.m_bCapturePending);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Insert a description and press Save");
}

TEST_F(PcMemoriesTest, InPlaceEditsStoreTildesAsBlanksAndReloadTheEditor)
{
    Load({Record("A", "7.000.000")});
    Select(1);
    // The result tells which list the cell offers: the switch list for column 11, none for the
    // description, which is typed freely.
    EXPECT_EQ(mem.OnBeginLabelEdit(1, 11), kPickSwitch);
    mem.OnPickListChosen(1, 11, "ON");   // neither attenuator nor preamplifier
    EXPECT_EQ(grid.GetItemText(1, 11), "ON");
    EXPECT_FALSE(mem.m_editor.att || mem.m_editor.pre);
    EXPECT_EQ(mem.OnBeginLabelEdit(1, 0), kPickNone);
    grid.SetItemText(1, 0, "a~b");
    // The grid already holds the typed text at this point; the handler puts the cleaned text back
    // in the cell and loads the editor from it.
    mem.OnEndLabelEdit(1, 0, "a~b");
    EXPECT_EQ(grid.GetItemText(1, 0), "a b");
    EXPECT_EQ(mem.m_editor.description, "a b");
}

TEST_F(PcMemoriesTest, TheIc718ShowsItsOwnHeadingsAndModes)
{
    panel.state.m_nModel = 3;
    panel.state.BuildModelModes();
    // Returns true when the model differs from the one shown, and false for the same model again,
    // as the second call checks. Going back to model 2 restores the usual headings.
    EXPECT_TRUE(mem.Activate(3, true, panel.state.m_arrModelModes));
    EXPECT_EQ(grid.GetItemText(0, 14), "NR");
    EXPECT_EQ(grid.GetItemText(0, 15), "ANF");
    EXPECT_EQ(mem.m_modes, (Lines{"LSB", "USB", "AM", "CW", "RTTY"}));
    EXPECT_FALSE(mem.Activate(3, true, panel.state.m_arrModelModes));
    EXPECT_TRUE(mem.Activate(2, true, {}));
    EXPECT_EQ(grid.GetItemText(0, 14), "Tone");
}

} // namespace
} // namespace talvoro
