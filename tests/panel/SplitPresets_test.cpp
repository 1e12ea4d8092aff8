/*
 * Checks split presets from their text lines up to the frames they send: the record codec first,
 * then the file, the page's buttons and the activation of a split. Tests on the fixture get their
 * own folder, ini and mode list, with scripted answers for the questions and a recorder for the
 * radio. They set the page's public fields, call a handler and compare records, file bytes, the
 * stored `Corrente` index, messages or frames. LoadPresets must run before SavePresets writes
 * anything, and a mode index has a meaning only once the mode list is filled.
 */
#include "panel/SplitPresets.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/CivFrame.h"
#include "common/RandomBytes.h"
#include "common/TempFolder.h"
#include "panel/PanelState.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace talvoro {
namespace {

using test::RecordingPanelCommands;
using Lines = std::vector<std::string>;

// Files the program writes: sorted, CR LF, no separator after the last field.
const std::string kGolden = "20m ~ +1.500 ~ USB ~ ON\r\n"
                            "40m ~ -600 ~ LSB ~ OFF\r\n"
                            "6m rpt ~ +600.000 ~ FM ~ OFF\r\n"
                            "ab ~ +5.000 ~ CW ~ ON\r\n"
                            "AB C ~ -123.456.789 ~ RTTY ~ OFF\r\n"
                            "wide ~ +10.000 ~ WFM ~ OFF\r\n";

class SplitPresetsTest : public ::testing::Test {
protected:
    // No file is loaded here, so a test can first write its own, store a selection in the ini, or
    // go without a file.
    SplitPresetsTest()
        : ini(folder.file("Talvoro.ini"))
        , presets(ini, language, prompter)
    {
        presets.SetFile(folder.file("Split.Dat"));
        panel.state.m_nModel = 2;
        // The model's modes must be built before the list is filled from the state. For model 2
        // index 0 is LSB, 1 is USB and 3 is CW, and the tests below rely on these positions.
        panel.state.BuildModelModes();
        presets.FillModeList(panel.state);
    }

    // May be called again within a test: the new file's presets replace the list rather than add
    // to it.
    void Load(const std::string& bytes)
    {
        folder.write("Split.Dat", bytes);
        presets.LoadPresets();
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    Lines Descriptions() const
    {
        Lines out;
        for (const auto& r : presets.m_records.Records())
            out.push_back(r.description);
        return out;
    }

    // Adds a preset through the page's Save.
    void SaveAs(const std::string& description, std::int64_t split, int mode = 1, bool narrow = false)
    {
        presets.m_strDescription = description;
        presets.m_nSplit = split;
        presets.m_nModeIndex = mode;
        presets.m_bNarrow = narrow;
        // If the description is found with other values this asks a question, so prompter.answers
        // must be set beforehand. A save that goes through also writes the file and the stored
        // selection.
        presets.OnSaveSplit();
    }

    std::string SelectedDescription() const
    {
        const int i = presets.m_records.Selected();
        return i < 0 ? "<none>" : presets.m_records.At(i).description;
    }

    // Members are built in the order of declaration: the folder comes first because the ini's path
    // lies in it, and the presets last because they are built from the ini, the language table and
    // the prompter.
    test::TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    RecordingPanelCommands panel;
    CSplitPresets presets;
};

// Record codec --------------------------------------------------------------------

TEST(SplitRecordCodec, FormatsTheFourFieldsAsTheFileHoldsThem)
{
    // A separator or line end inside a description would add a field or a record, so each such
    // character becomes one blank: "a~b~" gives "a b " and CR LF gives two blanks. An empty mode
    // still keeps its place between two separators.
    struct Case {
        SplitPreset preset;
        const char* line;
    } cases[] = {
        {{"20m", 1500, "USB", true}, "20m ~ +1.500 ~ USB ~ ON"},
        {{"40m", -600, "LSB", false}, "40m ~ -600 ~ LSB ~ OFF"},
        {{"max", 999999999, "FM", false}, "max ~ +999.999.999 ~ FM ~ OFF"},
        {{"no mode", 1, "", true}, "no mode ~ +1 ~  ~ ON"},
        {{"a~b~", 5000, "CW", false}, "a b  ~ +5.000 ~ CW ~ OFF"},
        {{"two\r\nlines", 5000, "CW", false}, "two  lines ~ +5.000 ~ CW ~ OFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSplitRecord(c.preset), c.line);
}

TEST(SplitRecordCodec, ParsesEveryWrittenLineBackAndRefusesLinesWithoutThreeSeparators)
{
    // Three separators are enough for a line to count as a preset, even if its fields are empty.
    // An offset that is junk or has more than nine digits reads as 0, and narrow is on only for
    // the whole word ON in either case, so "ONX" is off.
    struct Case {
        const char* line;
        bool parsed;
        const char* description;
        std::int64_t split;
        const char* mode;
        bool narrow;
    } cases[] = {
        {"20m ~ +1.500 ~ USB ~ ON", true, "20m", 1500, "USB", true},
        {"40m ~ -600 ~ LSB ~ OFF", true, "40m", -600, "LSB", false},
        {"x ~ 1.000 ~ cw ~ on", true, "x", 1000, "cw", true},
        {"x ~ +1.000 ~ CW ~ ONX", true, "x", 1000, "CW", false},
        {"x ~ +1.000 ~ CW ~", true, "x", 1000, "CW", false},
        {"~ +7 ~ AM ~ OFF", true, "", 7, "AM", false},
        {"no mode ~ +1 ~  ~ ON", true, "no mode", 1, "", true},
        {"x ~ +9.999.999.999 ~ FM ~ OFF", true, "x", 0, "FM", false},
        {"x ~ junk ~ FM ~ OFF", true, "x", 0, "FM", false},
        {"x~~~", true, "", 0, "", false},
        {"half ~ +2 ~ USB", false, "", 0, "", false},
        {"one ~ +2", false, "", 0, "", false},
        {"no separator", false, "", 0, "", false},
        {"", false, "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto preset = ParseSplitRecord(c.line);
        // Has to stop the test on a mismatch, because the preset is dereferenced below.
        ASSERT_EQ(preset.has_value(), c.parsed);
        if (!preset)
            continue;
        EXPECT_EQ(preset->description, c.description);
        EXPECT_EQ(preset->split, c.split);
        EXPECT_EQ(preset->mode, c.mode);
        EXPECT_EQ(preset->narrow, c.narrow);
        // Fields are compared, not text, since a line may come back in another form: "x ~ 1.000 ~
        // cw ~ on" is written with a plus sign and a capital ON.
        const auto again = ParseSplitRecord(FormatSplitRecord(*preset));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->description, preset->description);
        EXPECT_EQ(again->split, preset->split);
        EXPECT_EQ(again->mode, preset->mode);
        EXPECT_EQ(again->narrow, preset->narrow);
    }
}

TEST(SplitRecordCodec, SplitTextReadsLikeTheFieldShowsIt)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"+1.500", 1500},     {"-600", -600},   {"1.500", 1500},         {"  -1.000.000", -1000000},
        {"+12abc", 12},       {"", 0},          {"+", 0},                {"+000.001.500", 1500},
        {"+999.999.999", 999999999},            {"-1.000.000.000", 0},   {"abc", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseSplitOffset(text), value) << text;
    // Includes both ends of the range, 999999999 and -999999999.
    for (std::int64_t hz : {1LL, -1LL, 1500LL, -600000LL, 999999999LL, -999999999LL})
        EXPECT_EQ(ParseSplitOffset(FormatSplitOffset(hz)), hz);
}

TEST(SplitRecordCodec, PrefixSearchStartsAtTheSecondEntryAndWraps)
{
    const Lines entries = {"A", "AB", "b", "Ba"};
    const auto find = [&](std::string_view text) {
        // The callback hands out a view into `entries`, so the strings must stay alive and
        // unchanged during the search.
        return FindPrefixNoCase(static_cast<int>(entries.size()),
                                [&](int i) { return std::string_view(entries[static_cast<std::size_t>(i)]); }, text);
    };
    EXPECT_EQ(find("a"), 1);    // entry 0 is searched last
    EXPECT_EQ(find("ab"), 1);
    EXPECT_EQ(find("B"), 2);
    EXPECT_EQ(find("ba"), 3);
    // A blank counts like any other character, and an entry shorter than the text is no match: "A"
    // does not begin with "A ".
    EXPECT_EQ(find("A "), -1);
    EXPECT_EQ(find("x"), -1);
    const Lines one = {"Only"};
    // With a single entry the search wraps at once, so entry 0 is still found.
    EXPECT_EQ(FindPrefixNoCase(1, [&](int) { return std::string_view(one[0]); }, "on"), 0);
    EXPECT_EQ(FindPrefixNoCase(0, [&](int) { return std::string_view(); }, "on"), -1);
}

// The file -------------------------------------------------------------------------

TEST_F(SplitPresetsTest, GoldenFileRoundTripsByteForByteWithItsSelection)
{
    // Stored before the load, because LoadPresets reads this index and shows the preset it points
    // to.
    ini.WriteInt("Split", "Corrente", 1);
    Load(kGolden);
    ASSERT_EQ(presets.m_records.Count(), 6);
    EXPECT_EQ(Descriptions(), (Lines{"20m", "40m", "6m rpt", "ab", "AB C", "wide"}));
    EXPECT_EQ(presets.m_records.Selected(), 1);
    EXPECT_EQ(presets.m_strDescription, "40m");
    EXPECT_EQ(presets.m_nSplit, -600);
    EXPECT_EQ(presets.ModeText(), "LSB");
    EXPECT_FALSE(presets.m_bNarrow);

    // A wrong index is put in the ini to prove that SavePresets stores the selection held in
    // memory, which is still 1.
    ini.WriteInt("Split", "Corrente", 99);
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_EQ(folder.read("Split.Dat"), kGolden);
    EXPECT_EQ(ini.GetInt("Split", "Corrente", -5), 1);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SplitPresetsTest, LinesOfAnyEndAndAnyOrderAreWrittenSortedWithCrLf)
{
    // The three files end their lines with LF, with CR, and with a mix of CR, CR LF and an empty
    // line; two of them lack the last line end. Empty lines are not written back.
    for (const char* file : {"wide ~ +10.000 ~ WFM ~ OFF\nab ~ +5.000 ~ CW ~ ON\n20m ~ +1.500 ~ USB ~ ON",
                             "wide ~ +10.000 ~ WFM ~ OFF\rab ~ +5.000 ~ CW ~ ON\r20m ~ +1.500 ~ USB ~ ON\r",
                             "wide ~ +10.000 ~ WFM ~ OFF\rab ~ +5.000 ~ CW ~ ON\r\n\n20m ~ +1.500 ~ USB ~ ON"}) {
        Load(file);
        ASSERT_TRUE(presets.SavePresets()) << file;
        EXPECT_EQ(folder.read("Split.Dat"),
                  "20m ~ +1.500 ~ USB ~ ON\r\nab ~ +5.000 ~ CW ~ ON\r\nwide ~ +10.000 ~ WFM ~ OFF\r\n")
            << file;
    }
    EXPECT_TRUE(prompter.shown.empty());
}

// A NUL or a line end typed in a description is a blank in the line: the next
// save keeps every preset.
TEST_F(SplitPresetsTest, ADescriptionsNulOrLineEndIsWrittenAsABlank)
{
    Load(kGolden);
    // The length is given because the text holds a NUL: without it the string would end after "n".
    SaveAs(std::string("n\0u\rl\nl", 7), 1000);
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_TRUE(prompter.shown.empty());
    // Had the line ends been written as they were typed, the record would have broken into pieces
    // without three separators.
    EXPECT_FALSE(folder.exists("Split.Dat.stray"));
    presets.LoadPresets();
    EXPECT_EQ(presets.m_records.Count(), 7);
    // The blanks make it "n u l l", which sorts after "AB C" and before "wide", hence index 5 of
    // seven.
    EXPECT_EQ(presets.m_records.FindDescription("n u l l"), 5);
}

TEST_F(SplitPresetsTest, LinesThatAreNotPresetsAreListedNowhereAndWrittenBack)
{
    // "half" has two separators and so is no preset. The empty line is dropped altogether: it is
    // neither listed nor kept among the stray lines.
    Load("zz ~ +1 ~ USB ~ OFF\r\n"
         "\r\n"
         "no separators here\r\n"
         "half ~ +2 ~ USB\r\n"
         "aa ~ +3 ~ LSB ~ ON");
    // Every listed description names its own record line.
    EXPECT_EQ(Descriptions(), (Lines{"aa", "zz"}));
    EXPECT_EQ(presets.m_records.At(0).line, "aa ~ +3 ~ LSB ~ ON");
    EXPECT_EQ(presets.m_records.At(1).line, "zz ~ +1 ~ USB ~ OFF");
    EXPECT_EQ(presets.m_records.StrayLines(), (Lines{"no separators here", "half ~ +2 ~ USB"}));
    // Loading went on past them and applied the stored selection.
    EXPECT_EQ(presets.m_records.Selected(), 0);
    // With no index stored, the first preset is selected and its values go into the fields.
    EXPECT_EQ(presets.m_nSplit, 3);

    ASSERT_TRUE(presets.SavePresets());
    // The presets come first in sorted order, then the stray lines in the order in which they were
    // read.
    EXPECT_EQ(folder.read("Split.Dat"), "aa ~ +3 ~ LSB ~ ON\r\n"
                                        "zz ~ +1 ~ USB ~ OFF\r\n"
                                        "no separators here\r\n"
                                        "half ~ +2 ~ USB\r\n");
}

TEST_F(SplitPresetsTest, WithEveryPresetDeletedTheOtherLinesGoBesideABlankFileThatTheNextStartReads)
{
    Load("aa ~ +3 ~ LSB ~ ON\r\nno separators here\r\nhalf ~ +2 ~ USB\r\n");
    presets.m_records.Select(0);
    prompter.answers = {IDYES};
    presets.OnDeleteSplit();
    // With no preset left, the stray lines move to a file of their own and Split.Dat becomes
    // empty.
    EXPECT_EQ(folder.read("Split.Dat"), "");
    EXPECT_EQ(folder.read("Split.Dat.stray"), "no separators here\r\nhalf ~ +2 ~ USB\r\n");
    // The first message is the question about deleting, the second the notice about the moved
    // lines.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "No record is left in the file " + folder.file("Split.Dat") +
                                          ": its other lines were kept in " + folder.file("Split.Dat.stray") + ".");
    // The lines leave memory too, so the next save neither writes them back nor needs a second
    // stray file.
    EXPECT_TRUE(presets.m_records.StrayLines().empty());

    // The next start takes the file as it is; saving it again moves nothing.
    prompter.shown.clear();
    presets.LoadPresets();
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(folder.exists("Split.Dat.unreadable"));
    EXPECT_FALSE(folder.exists("Split.Dat.stray-2"));
}

TEST_F(SplitPresetsTest, StoredSelectionOutsideTheListSelectsTheFirstWithoutShowingIt)
{
    // Six presets have the indices 0 to 5, so 6 and -1 lie just outside at either end. The list
    // falls back to entry 0, but the fields keep what they held.
    for (int stored : {6, -1}) {
        SCOPED_TRACE(stored);
        ini.WriteInt("Split", "Corrente", stored);
        presets.m_strDescription = "typed";
        presets.m_nSplit = 42;
        Load(kGolden);
        EXPECT_EQ(presets.m_records.Selected(), 0);
        EXPECT_EQ(presets.m_strDescription, "typed");
        EXPECT_EQ(presets.m_nSplit, 42);
    }
}

TEST_F(SplitPresetsTest, EmptyListWritesAnEmptyFileAndKeepsTheStoredSelection)
{
    ini.WriteInt("Split", "Corrente", 3);
    Load("\r\n");
    EXPECT_EQ(presets.m_records.Count(), 0);
    EXPECT_EQ(presets.m_records.Selected(), -1);
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_EQ(folder.read("Split.Dat"), "");
    // With nothing selected there is no index worth storing, so -1 does not replace the 3.
    EXPECT_EQ(ini.GetInt("Split", "Corrente", 0), 3);
}

TEST_F(SplitPresetsTest, MissingFileStartsEmptyOnTheFirstModeAndIsCreatedBySave)
{
    // A missing file is no error: no message appears, and the list counts as loaded, so the later
    // save may create the file.
    presets.LoadPresets();
    EXPECT_EQ(presets.m_records.Count(), 0);
    EXPECT_EQ(presets.ModeText(), "LSB");
    EXPECT_TRUE(prompter.shown.empty());
    SaveAs("20m", 1500, 1, true);
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_EQ(folder.read("Split.Dat"), "20m ~ +1.500 ~ USB ~ ON\r\n");
    EXPECT_EQ(ini.GetInt("Split", "Corrente", -5), 0);
}

TEST_F(SplitPresetsTest, AFileOfAnotherSpellingIsReadAndReplacedInPlace)
{
    // The file on disk is found whatever the case of its letters and keeps its own name, so the
    // save does not leave a second file beside it.
    folder.write("split.dat", kGolden);
    presets.LoadPresets();
    EXPECT_EQ(presets.m_records.Count(), 6);
    SaveAs("zz", 1);
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_FALSE(folder.exists("Split.Dat"));
    EXPECT_EQ(folder.read("split.dat"), kGolden + "zz ~ +1 ~ USB ~ OFF\r\n");
}

TEST_F(SplitPresetsTest, NothingIsWrittenBeforeTheListWasLoaded)
{
    folder.write("Split.Dat", kGolden);
    // Reports success without writing. The list in memory is still empty here, and writing it
    // would wipe out the presets on disk.
    ASSERT_TRUE(presets.SavePresets());
    EXPECT_EQ(folder.read("Split.Dat"), kGolden);
}

TEST_F(SplitPresetsTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A directory under the file's name exists but cannot be read as a file, whatever rights the
    // test runs with.
    std::filesystem::create_directory(folder.file("Split.Dat"));
    presets.LoadPresets();
    EXPECT_EQ(presets.m_records.Count(), 0);
    EXPECT_TRUE(prompter.shown.empty());
    // Save Split says so at once, and every later save again.
    SaveAs("new", 100);
    // OnSaveSplit writes the file itself, so the first message comes before SavePresets is called.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_FALSE(presets.SavePresets());
    ASSERT_EQ(prompter.shown.size(), 2u);
    for (const auto& shown : prompter.shown) {
        EXPECT_EQ(shown.text.rfind("Impossible to save the split : ", 0), 0u) << shown.text;
        // Some reason must follow the fixed beginning of the message.
        EXPECT_GT(shown.text.size(), std::string("Impossible to save the split : ").size());
        EXPECT_EQ(shown.flags, MB_ICONSTOP);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Split.Dat")));
}

TEST_F(SplitPresetsTest, AFileNotInTheFormatIsSetAsideOnceAndTheSaveStartsANewOne)
{
    using namespace std::string_literals;
    // The literal is cut into pieces so that a digit after \0 is not taken into the octal escape,
    // and the s suffix keeps the NULs that would otherwise end the string.
    const std::vector<std::string> files =
        test::WithRandomFiles({"\xff\xfe" "2\0" "0\0m\0 \0~\0 \0+\0" "1\0 \0~\0 \0U\0S\0B\0 \0~\0"s});
    for (const std::string& bytes : files) {
        prompter.shown.clear();
        // Frees the name for this round: the copy kept in the round before would force a numbered
        // one.
        std::filesystem::remove(folder.file("Split.Dat.unreadable"));
        Load(bytes);
        EXPECT_EQ(presets.m_records.Count(), 0);
        EXPECT_TRUE(presets.m_records.StrayLines().empty());
        EXPECT_TRUE(presets.RecordLines().empty());
        EXPECT_EQ(presets.ModeText(), "LSB");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, "The file " + folder.file("Split.Dat") +
                                              " is not in the format of the program: it was kept as " +
                                              folder.file("Split.Dat.unreadable") + " and a new file will be used.");
        SaveAs("20m", 1500, 1, true);
        ASSERT_TRUE(presets.SavePresets());
        // Still the one message from the load: the save that starts the new file adds none.
        EXPECT_EQ(prompter.shown.size(), 1u);
        // The file set aside keeps its bytes exactly, so nothing of it is lost.
        EXPECT_EQ(folder.read("Split.Dat.unreadable"), bytes);
        EXPECT_EQ(folder.read("Split.Dat"), "20m ~ +1.500 ~ USB ~ ON\r\n");
    }

    // When every name to set it aside under is taken, it stays and is never written over.
    for (int n = 2; n <= 100; ++n)
        folder.write("Split.Dat.unreadable-" + std::to_string(n), "taken");
    prompter.shown.clear();
    Load(files.back());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("will not be written over"), std::string::npos) << prompter.shown[0].text;
    SaveAs("20m", 1500);
    // The file could not be moved away, so Save Split is refused as well and says so in a second
    // message.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text.rfind("Impossible to save the split : ", 0), 0u) << prompter.shown[1].text;
    EXPECT_FALSE(presets.SavePresets());
    EXPECT_EQ(folder.read("Split.Dat"), files.back());
}

TEST_F(SplitPresetsTest, AFailedWriteIsReportedAndLeavesTheSelectionKeyAlone)
{
    Load(kGolden);
    // Stored after the load, so it differs from the selection in memory, which is 0. If the failed
    // save touched the key, the 4 would be gone.
    ini.WriteInt("Split", "Corrente", 4);
    // Changes the path alone: the list stays loaded, so the save really tries to write.
    presets.SetFile(folder.file("gone/Split.Dat"));   // a folder that does not exist
    EXPECT_FALSE(presets.SavePresets());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "Impossible to save the split : " + folder.file("gone/Split.Dat") + ": No such file or directory");
    EXPECT_EQ(ini.GetInt("Split", "Corrente", 0), 4);
    EXPECT_EQ(folder.read("Split.Dat"), kGolden);
}

TEST_F(SplitPresetsTest, RecordLinesComeFromTheFileUntilTheListIsLoaded)
{
    folder.write("Split.Dat", "b ~ +2 ~ USB ~ OFF\nstray\na ~ +1 ~ USB ~ OFF\n");
    // Nothing is loaded yet, so the lines are taken from the file; they come sorted, and the stray
    // line is left out.
    EXPECT_EQ(presets.RecordLines(), (Lines{"a ~ +1 ~ USB ~ OFF", "b ~ +2 ~ USB ~ OFF"}));
    presets.LoadPresets();
    SaveAs("c", 3);
    EXPECT_EQ(presets.RecordLines(), (Lines{"a ~ +1 ~ USB ~ OFF", "b ~ +2 ~ USB ~ OFF", "c ~ +3 ~ USB ~ OFF"}));
}

// Save, delete, new, search --------------------------------------------------------

TEST_F(SplitPresetsTest, SaveRefusesAnEmptyDescriptionAndAZeroSplit)
{
    presets.LoadPresets();
    SaveAs("", 1500);
    SaveAs("x", 0);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Add a description of the split");
    EXPECT_EQ(prompter.shown[1].text, "Split value not set");
    EXPECT_EQ(prompter.shown[1].flags, MB_ICONSTOP);
    // Each refusal asks for the focus on its own field, and the later one is what remains. Taking
    // it clears it, so the second call gives 0.
    EXPECT_EQ(presets.TakeFocus(), IDC_SPLIT_OFFSET);
    EXPECT_EQ(presets.TakeFocus(), 0);
    EXPECT_EQ(presets.m_records.Count(), 0);
}

TEST_F(SplitPresetsTest, SaveKeepsTheListSortedAndSelectsWhatItAdded)
{
    presets.LoadPresets();
    for (const char* d : {"b", "AB C", "aa", "a~z"})
        SaveAs(d, 1000);
    // Sorting ignores case and uses the cleaned description: "a~z" becomes "a z", and its blank
    // puts it before "aa".
    EXPECT_EQ(Descriptions(), (Lines{"a z", "aa", "AB C", "b"}));
    EXPECT_EQ(SelectedDescription(), "a z");
    EXPECT_EQ(presets.m_strDescription, "a~z");   // the field keeps what was typed
    // A record holds its line and its description side by side; after sorting and inserting, the
    // two must still belong together.
    for (int i = 0; i < presets.m_records.Count(); ++i)
        EXPECT_EQ(ParseSplitRecord(presets.m_records.At(i).line)->description, presets.m_records.At(i).description);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SplitPresetsTest, SavingAnExistingLineSelectsItWithoutAQuestion)
{
    Load(kGolden);
    // Index 0 is LSB, so only the case of the description differs from the stored line. The record
    // on file keeps its own spelling.
    SaveAs("40M", -600, 0, false);   // the same preset in other letters
    EXPECT_EQ(presets.m_records.Count(), 6);
    EXPECT_EQ(SelectedDescription(), "40m");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SplitPresetsTest, SavingNewValuesUnderAnExistingDescriptionAsksBeforeReplacing)
{
    Load(kGolden);
    prompter.answers = {IDNO};
    // Index 3 is CW, as in the stored preset; the split and the narrow setting are what differ, so
    // the question comes.
    SaveAs("ab", 7000, 3, false);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "A split with these values already exist, Replace ?");
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
    // After a No the focus goes to the description, where another name can be typed.
    EXPECT_EQ(presets.TakeFocus(), IDC_SPLIT_DESCRIPTION);
    EXPECT_EQ(presets.m_records.At(3).line, "ab ~ +5.000 ~ CW ~ ON");

    prompter.answers = {IDYES};
    SaveAs("ab", 7000, 3, false);
    EXPECT_EQ(presets.m_records.Count(), 6);
    EXPECT_EQ(presets.m_records.At(3).line, "ab ~ +7.000 ~ CW ~ OFF");
    EXPECT_EQ(presets.m_records.Selected(), 3);
}

TEST_F(SplitPresetsTest, SavingTheBeginningOfALongerDescriptionReplacesItAfterTheQuestion)
{
    // The lookup matches beginnings: "6m" finds "6m rpt".
    Load(kGolden);
    prompter.answers = {IDYES};
    SaveAs("6m", 600000, 5);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "A split with these values already exist, Replace ?");
    // "6m rpt" is gone rather than joined by "6m", so there are still six presets.
    EXPECT_EQ(Descriptions(), (Lines{"20m", "40m", "6m", "ab", "AB C", "wide"}));
    EXPECT_EQ(SelectedDescription(), "6m");
}

TEST_F(SplitPresetsTest, DeleteSelectsTheNextOrTheNewLastAndNothingWhenEmpty)
{
    Load("a ~ +1 ~ USB ~ OFF\r\nb ~ +2 ~ USB ~ OFF\r\nc ~ +3 ~ USB ~ OFF\r\n");
    // The steps share one list, each going on from what the step before left. After a delete the
    // same index stays selected, or the new last one: removing 0 from a, b, c selects b, and
    // removing 1 from b, c selects b again.
    struct Step {
        int select;
        int answer;
        const char* selectedAfter;
        Lines left;
    } steps[] = {
        {0, IDNO, "a", {"a", "b", "c"}},
        {0, IDYES, "b", {"b", "c"}},
        {1, IDYES, "b", {"b"}},
        {0, IDYES, "<none>", {}},
    };
    for (const Step& s : steps) {
        presets.m_records.Select(s.select);
        prompter.answers = {s.answer};
        presets.OnDeleteSplit();
        // Messages pile up over the steps, so the last one belongs to this step.
        EXPECT_EQ(prompter.shown.back().text, "Delete the selected Split?");
        EXPECT_EQ(prompter.shown.back().flags, MB_YESNO | MB_ICONEXCLAMATION);
        EXPECT_EQ(SelectedDescription(), s.selectedAfter);
        EXPECT_EQ(Descriptions(), s.left);
    }
    const std::size_t asked = prompter.shown.size();
    presets.OnDeleteSplit();   // empty list: no question
    EXPECT_EQ(prompter.shown.size(), asked);
}

// What Save Split and Delete Split change is on disk at once (a program
// killed next keeps it), as the whole new file; a refused question writes nothing.
TEST_F(SplitPresetsTest, SaveAndDeleteWriteTheFileAtOnce)
{
    Load("b ~ +2 ~ USB ~ OFF\r\nnote\r\n");
    SaveAs("a", 1000, 0, true);
    EXPECT_EQ(folder.read("Split.Dat"), "a ~ +1.000 ~ LSB ~ ON\r\nb ~ +2 ~ USB ~ OFF\r\nnote\r\n");
    // The selection is stored together with the file, not just at a later SavePresets.
    EXPECT_EQ(ini.GetInt("Split", "Corrente", -1), 0);
    prompter.answers = {IDNO};
    // "a" now exists with other values, so this save asks and the No leaves the file alone.
    SaveAs("a", 3000);
    EXPECT_EQ(folder.read("Split.Dat"), "a ~ +1.000 ~ LSB ~ ON\r\nb ~ +2 ~ USB ~ OFF\r\nnote\r\n");

    presets.m_records.Select(1);
    prompter.answers = {IDNO};
    presets.OnDeleteSplit();
    EXPECT_EQ(folder.read("Split.Dat"), "a ~ +1.000 ~ LSB ~ ON\r\nb ~ +2 ~ USB ~ OFF\r\nnote\r\n");
    prompter.answers = {IDYES};
    presets.OnDeleteSplit();
    EXPECT_EQ(folder.read("Split.Dat"), "a ~ +1.000 ~ LSB ~ ON\r\nnote\r\n");
    // One for replacing "a" and two for deleting "b"; adding "a" at the start asked nothing.
    EXPECT_EQ(prompter.shown.size(), 3u);   // the three questions only
}

TEST_F(SplitPresetsTest, DeleteWithoutASelectionNeitherAsksNorDeletes)
{
    Load(kGolden);
    // Clears the selection of a full list, a different case from the empty list tested above.
    presets.m_records.Select(-1);
    presets.OnDeleteSplit();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(presets.m_records.Count(), 6);
}

TEST_F(SplitPresetsTest, TypingSelectsByPrefixInBothListsWithoutReloadingTheFields)
{
    Load(kGolden);
    presets.OnSelectPreset(5);
    // Preset 5 put its own split in the field. Typing moves the selection to other presets, but
    // this value must stay.
    const std::int64_t split = presets.m_nSplit;
    const struct {
        const char* typed;
        const char* selected;
    } steps[] = {
        {"a", "ab"}, {"AB ", "AB C"}, {"6", "6m rpt"}, {"x", "6m rpt"}, {"", "6m rpt"}, {"2", "20m"}, {"4", "40m"},
        {"AB~", "AB C"},
    };
    for (const auto& s : steps) {
        presets.OnDescriptionChange(s.typed);
        EXPECT_EQ(SelectedDescription(), s.selected) << s.typed;
        EXPECT_EQ(presets.m_strDescription, s.typed);
        EXPECT_EQ(presets.m_nSplit, split);
    }
}

TEST_F(SplitPresetsTest, NewSplitClearsDescriptionAndSplitOnly)
{
    Load(kGolden);
    presets.OnSelectPreset(0);
    presets.OnNewSplit();
    EXPECT_EQ(presets.m_strDescription, "");
    EXPECT_EQ(presets.m_nSplit, 0);
    // USB and narrow come from preset 0, "20m". New Split leaves them, and the selection in the
    // list, as they were.
    EXPECT_EQ(presets.ModeText(), "USB");
    EXPECT_TRUE(presets.m_bNarrow);
    EXPECT_EQ(presets.TakeFocus(), IDC_SPLIT_DESCRIPTION);
    EXPECT_EQ(SelectedDescription(), "20m");
}

TEST_F(SplitPresetsTest, ShowingAPresetFindsItsModeInTheModelsList)
{
    Load("a ~ +1 ~ lsb ~ OFF\r\nb ~ +2 ~ FM ~ on\r\nc ~ +3 ~  ~ OFF\r\nd ~ +4 ~ XYZ ~ OFF\r\n");
    // A mode is looked up without regard to case, so "lsb" shows LSB. An empty or unknown mode
    // selects none rather than keeping the one shown before.
    const std::pair<int, const char*> expected[] = {{0, "LSB"}, {1, "FM"}, {2, ""}, {3, ""}};
    for (const auto& [index, mode] : expected) {
        presets.OnSelectPreset(index);
        EXPECT_EQ(presets.ModeText(), mode) << index;
    }
    // The IC718 has no FM: the list is filled again for it.
    panel.state.m_nModel = 3;
    panel.state.BuildModelModes();
    presets.FillModeList(panel.state);
    EXPECT_EQ(presets.m_modes, (Lines{"LSB", "USB", "AM", "CW", "RTTY"}));
    presets.OnSelectPreset(1);
    // The preset still says FM, but this model's list lacks it, so no mode is selected; narrow is
    // taken over all the same.
    EXPECT_EQ(presets.ModeText(), "");
    EXPECT_TRUE(presets.m_bNarrow);
    presets.OnSelectPreset(0);
    presets.FillModeList(panel.state);   // same model: the selection stays
    EXPECT_EQ(presets.ModeText(), "LSB");
}

// Active Split -----------------------------------------------------------------------

struct ApplyCase {
    // The VFO in use, 0 for A and 1 for B; the preset is applied to the other one.
    int vfo;
    std::int64_t frequency;
    std::int64_t split;
    int mode;        // index in the mode list, -1 none
    bool narrow;
    // The expected frames as hex text, the command byte first.
    Lines frames;
};

TEST_F(SplitPresetsTest, ActiveSplitSendsItsFramesInOrder)
{
    // 7000000 - 600000 = 6400000 is sent as 00 00 40 06 00, the lowest pair of digits first. Index
    // 6 goes out as 06 06 01 although narrow is asked for, so that mode stays wide. With no mode
    // chosen the mode byte is 00, and narrow still applies.
    const ApplyCase cases[] = {
        {0, 14200000, 5000, 1, false, {"07 00", "07 01", "05 00 50 20 14 00", "06 01 01", "07 00", "0F 01"}},
        {1, 7000000, -600000, 3, true, {"07 01", "07 00", "05 00 00 40 06 00", "06 03 02", "07 01", "0F 01"}},
        {0, 100000000, 500000, 6, true, {"07 00", "07 01", "05 00 00 50 00 01", "06 06 01", "07 00", "0F 01"}},
        {0, 145000000, 600000, -1, true, {"07 00", "07 01", "05 00 00 60 45 01", "06 00 02", "07 00", "0F 01"}},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.frames[2]);
        // A new recorder for each case, so that its calls and frames hold nothing from the case
        // before.
        RecordingPanelCommands radio;
        radio.state.m_nVfo = c.vfo;
        radio.state.ShowFrequency(c.frequency);
        radio.state.SetState(PanelButton::Split, false);
        // AM is none of the modes the cases send, so a caption wrongly changed to the preset's
        // mode would show.
        radio.state.ShowMode(kCivModeAm);
        presets.m_nSplit = c.split;
        presets.m_nModeIndex = c.mode;
        presets.m_bNarrow = c.narrow;
        presets.OnActiveSplit(radio);

        EXPECT_EQ(radio.frames, c.frames);
        // The VFO is settled before the first frame, and the radio is read again after the last
        // one.
        EXPECT_EQ(radio.calls.front(), "EnsureVfoKnown");
        EXPECT_EQ(radio.calls.back(), "ReadRadioState");
        for (const std::string& call : radio.calls)
            EXPECT_EQ(call.find("wait"), std::string::npos) << call;
        // Both the main frequency and the field of the other VFO take the sum, while m_nVfo stays
        // on the VFO in use.
        const std::int64_t sum = c.frequency + c.split;
        EXPECT_EQ(radio.state.GetFrequency(), sum);
        EXPECT_EQ(radio.state.m_editOtherVfo.GetValue(), sum);
        EXPECT_EQ(radio.state.m_nVfo, c.vfo);
        EXPECT_TRUE(radio.state.GetState(PanelButton::Split));
        EXPECT_EQ(radio.state.m_strOtherVfoMode, presets.ModeText());
        // The VFO in use keeps its mode: the Mode caption says so.
        EXPECT_EQ(radio.state.m_strModeText, "AM");
        // The last digit of the 06 frame is 2 for narrow, so the panel must show what was sent,
        // not what was asked for.
        EXPECT_EQ(radio.state.m_bOtherVfoNarrow, c.frames[3].back() == '2' ? 1 : 0);
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SplitPresetsTest, ActiveSplitWithTheVfoChosenByTheUser)
{
    // The VFO is not known at first; the recorder settles on chosenVfo when asked, so B is in use
    // and A gets 14001000.
    panel.state.m_nVfo = -1;
    panel.chosenVfo = 1;
    panel.state.ShowFrequency(14000000);
    presets.m_nSplit = 1000;
    presets.m_nModeIndex = 1;
    presets.OnActiveSplit(panel);
    EXPECT_EQ(panel.frames, (Lines{"07 01", "07 00", "05 00 10 00 14 00", "06 01 01", "07 01", "0F 01"}));

    RecordingPanelCommands cancelled;
    // EnsureVfoKnown now gives 0. The split is still 1000, so it is this answer that ends the
    // command, without a message.
    cancelled.vfoKnown = 0;
    cancelled.state.ShowFrequency(14000000);
    presets.OnActiveSplit(cancelled);
    EXPECT_EQ(cancelled.calls, (Lines{"EnsureVfoKnown"}));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SplitPresetsTest, ActiveSplitRefusesAZeroSplitBeforeAskingForTheVfo)
{
    panel.state.m_nVfo = 0;
    presets.m_nSplit = 0;
    presets.OnActiveSplit(panel);
    // Even EnsureVfoKnown is not called, so the user is not asked for a VFO when the command
    // cannot go on anyway.
    EXPECT_TRUE(panel.calls.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Split value not set");
    EXPECT_EQ(presets.TakeFocus(), IDC_SPLIT_OFFSET);
}

TEST_F(SplitPresetsTest, ActiveSplitChecksTheSumAgainstTheRadiosLimitsBeforeSendingAnything)
{
    // Both limits are allowed values: 31000 - 1000 = 30000 is sent and 31000 - 1001 = 29999 is
    // not; 469994999 + 5000 = 469999999 is sent and one more is not. In the first row the sum is
    // -400000, whose digits without the sign would lie within the limits.
    const struct {
        int vfo;
        std::int64_t frequency;
        std::int64_t split;
        bool sent;
    } cases[] = {
        {0, 100000, -500000, false},           // negative: never sent as its magnitude
        {0, 30000 + 1000, -1000, true},        // the lower limit itself
        {0, 30000 + 1000, -1001, false},
        {1, 469999999 - 5000, 5000, true},     // the upper limit itself
        {1, 469999999 - 5000, 5001, false},
        {0, 469999999, 999999999, false},      // beyond nine digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency + c.split);
        RecordingPanelCommands radio;
        radio.state.m_nVfo = c.vfo;
        radio.state.ShowFrequency(c.frequency);
        prompter.shown.clear();
        presets.m_nSplit = c.split;
        presets.m_nModeIndex = 1;
        presets.OnActiveSplit(radio);
        if (c.sent) {
            EXPECT_EQ(radio.frames.size(), 6u);
            EXPECT_TRUE(prompter.shown.empty());
            continue;
        }
        // A refused sum leaves everything as it was: no frame, no new frequency, an empty field
        // for the other VFO and split off.
        EXPECT_EQ(radio.calls, (Lines{"EnsureVfoKnown"}));
        EXPECT_EQ(radio.state.GetFrequency(), c.frequency);
        EXPECT_TRUE(radio.state.m_editOtherVfo.empty);
        EXPECT_FALSE(radio.state.GetState(PanelButton::Split));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.vfo == 0 ? "Frequency of VFO-B out of limits : 30000Hz - 469999999Hz"
                                                     : "Frequency of VFO-A out of limits : 30000Hz - 469999999Hz");
        EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);
        EXPECT_EQ(presets.TakeFocus(), IDC_SPLIT_OFFSET);
    }
}

TEST_F(SplitPresetsTest, ActiveSplitSumsInSixtyFourBits)
{
    panel.state.m_nVfo = 0;
    // With the limits at the full int range, a sum wrapped to 32 bits would pass the check. In 64
    // bits 2147483647 + 999999999 = 3147483646, which is above the upper limit and refused.
    panel.state.m_nLowerLimit = std::numeric_limits<int>::min();
    panel.state.m_nUpperLimit = std::numeric_limits<int>::max();
    panel.state.ShowFrequency(std::numeric_limits<int>::max());
    presets.m_nSplit = 999999999;   // wraps to a negative in 32 bits
    presets.OnActiveSplit(panel);
    EXPECT_EQ(panel.calls, (Lines{"EnsureVfoKnown"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
}

TEST_F(SplitPresetsTest, WaitCursorIsShownOnlyAroundTheRadioCommands)
{
    Lines events;
    presets.m_waitCursor = [&](bool on) { events.push_back(on ? "cursor on" : "cursor off"); };
    panel.state.m_nVfo = 0;
    panel.state.ShowFrequency(14000000);
    presets.m_nSplit = 100;
    presets.OnActiveSplit(panel);
    EXPECT_EQ(events, (Lines{"cursor on", "cursor off"}));
    // The first activation left 14000100 in the display, so the sum is now 100, below the lower
    // limit. The refusal comes before the cursor is switched, and no event is added.
    presets.m_nSplit = -14000000;
    presets.OnActiveSplit(panel);
    EXPECT_EQ(events.size(), 2u);
}

} // namespace
} // namespace talvoro
