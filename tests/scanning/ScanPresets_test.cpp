/*
 * Checks the scan presets: the text format of their file, the range check, and the list that
 * edits, sorts, loads and writes them. Presets enter the list through Save, which takes the
 * editor's values and checks them, or through Load, which reads rows from the file. Both paths end
 * in rows of text cells, which Write puts back into the file. Most tests compare the descriptions
 * in row order, so one text shows both which presets are there and how they are sorted.
 */
#include "scanning/ScanPresets.h"

#include "core/Ini.h"
#include "scanning/ScanSteps.h"
#include "tests/common/RandomBytes.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

// Limits passed to the range check, directly or through Save; both ends themselves are allowed.
constexpr long long kLower = 30'000;
constexpr long long kUpper = 200'000'000;

// Mode, filter and step are the same for every preset made here, so only the description and the
// range tell presets apart.
ScanPresetEditor Editor(std::string description, long long start, long long end)
{
    return {std::move(description), start, end, "USB", true, "1 KHz"};
}

std::string Descriptions(const CScanPresetList& list)
{
    std::string out;
    for (const ScanPresetRow& row : list.Rows())
        out += row[kPresetDescription] + "|";
    return out;
}

TEST(ScanPresetFile, ReadsAndWritesTheLinesOfTheFile)
{
    // A short line fills the first cells; lines without '~' are skipped; CR
    // LF and CR alone end lines too.
    const auto rows = ParseScanPresets("20 m ~ 14.000.000 ~ 14.350.000 ~ USB ~ ON ~ 1 KHz ~ \r\n"
                                       "junk\n\nshort ~ 7.000.000 ~ 7.100.000 ~ \rjunk\r"
                                       "40 m ~ 7.000.000 ~ 7.200.000 ~ LSB ~ OFF ~ 1 KHz ~ ");
    // "junk" is dropped in both places, and the last line counts although no line end follows it.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][kPresetStep], "1 KHz");
    EXPECT_EQ(rows[1][kPresetEnd], "7.100.000");
    EXPECT_EQ(rows[1][kPresetMode], "");
    EXPECT_EQ(rows[2][kPresetDescription], "40 m");
    // Written with LF, trailing blanks removed, an empty cell as "~ ~".
    ScanPresetRow row{"a  ", "1", "", "FM", "OFF", "5 KHz"};
    EXPECT_EQ(ScanPresetsText({row}), "a ~ 1 ~  ~ FM ~ OFF ~ 5 KHz ~ \n");
    EXPECT_EQ(ParseScanPresets(ScanPresetsText({row}))[0][kPresetEnd], "");
    // A '~', a line end or a NUL in a cell is written as a blank.
    row[kPresetDescription] = std::string("a~b\rc\0d", 7);
    // The count 7 given to the string above carries it past its NUL; without it the text would end
    // at "c" and the NUL would go untested.
    EXPECT_EQ(ScanPresetsText({row}), "a b c d ~ 1 ~  ~ FM ~ OFF ~ 5 KHz ~ \n");
}

TEST(ScanPresetFile, RangeChecksGiveTheirMessages)
{
    EXPECT_EQ(CheckScanRange(kLower - 1, 10'000'000, kLower, kUpper), kStrScanStartOutOfLimits);
    EXPECT_EQ(CheckScanRange(kLower, kUpper + 1, kLower, kUpper), kStrScanEndOutOfLimits);
    EXPECT_EQ(CheckScanRange(7'100'000, 7'100'000, kLower, kUpper), kStrScanEndNotAboveStart);
    // 0 stands for a range that passes, so a message number must not be 0.
    EXPECT_EQ(CheckScanRange(7'000'000, 7'100'000, kLower, kUpper), 0u);
}

TEST(ScanPresetList, SaveReplacesBySameDescriptionAndSortsByTheSettings)
{
    CScanPresetList list;
    // Without a file the sort settings stay as constructed: description, descending.
    ASSERT_EQ(list.Save(Editor("alpha", 7'000'000, 7'100'000), kLower, kUpper).message, 0u);
    // The new row is 0 because descending order puts "beta x" before "alpha"; the '~' has become a
    // blank, as it would otherwise split the cell in the file.
    ASSERT_EQ(list.Save(Editor("beta~x", 14'000'000, 14'350'000), kLower, kUpper).row, 0);
    EXPECT_EQ(Descriptions(list), "beta x|alpha|");
    // Another letter case replaces the preset.
    const auto saved = list.Save(Editor("  ALPHA ", 9'000'000, 9'100'000), kLower, kUpper);
    // The blanks around the name are removed before it is compared, and the preset takes over the
    // new spelling as well as the new range.
    EXPECT_EQ(saved.row, 1);
    EXPECT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[1][kPresetDescription], "ALPHA");
    EXPECT_EQ(list.Rows()[1][kPresetStart], "9.000.000");
    EXPECT_EQ(list.Rows()[1][kPresetFilter], "ON");
    // Checks refuse without changing anything.
    EXPECT_EQ(list.Save(Editor(" \t", 1, 2), kLower, kUpper).message, kStrDescriptionNotValid);
    EXPECT_EQ(list.Save(Editor("gamma", 9'000'000, 8'000'000), kLower, kUpper).message, kStrScanEndNotAboveStart);
    EXPECT_EQ(list.Rows().size(), 2u);
    // The heading's own text is a preset like any other.
    list.Save(Editor("Description", 9'000'000, 9'100'000), kLower, kUpper);
    EXPECT_EQ(list.Rows().size(), 3u);
    // Find disregards case but the sort does not: 'b' is above 'D' in byte order, which gives row
    // 1. Sorted without regard to case, "Description" would be at 0.
    EXPECT_EQ(list.Find("description"), 1); // byte order, descending: "beta x", "Description", "ALPHA"
}

TEST(ScanPresetList, SortsStartByDigitsAndAHeadingClickToggles)
{
    CScanPresetList list;
    list.Save(Editor("a", 14'000'000, 14'100'000), kLower, kUpper);
    list.Save(Editor("b", 9'000'000, 9'100'000), kLower, kUpper);
    list.Save(Editor("c", 100'000'000, 100'100'000), kLower, kUpper);
    list.Sort(kPresetStart, -1);
    // By number 9.000.000 comes first; compared as text it would come last, after "100.000.000"
    // and "14.000.000".
    EXPECT_EQ(Descriptions(list), "b|a|c|");
    list.Sort(kPresetStart, -1);
    EXPECT_EQ(Descriptions(list), "c|a|b|");
    // All three presets have the mode USB, so the order left by the click before must remain.
    list.Sort(kPresetMode, -1); // another column: ascending, stable
    EXPECT_TRUE(list.SortAscending());
    EXPECT_EQ(Descriptions(list), "c|a|b|");
}

TEST(ScanPresetList, DeleteShowsTheRowAboveAndIgnoresUnknownNames)
{
    CScanPresetList list;
    for (const char* name : {"c", "b", "a"})
        list.Save(Editor(name, 7'000'000, 7'100'000), kLower, kUpper);
    // The list already sorts by description, descending, so this click turns it to a, b, c.
    list.Sort(kPresetDescription, 1);
    EXPECT_EQ(list.Delete("zzz"), -1);
    // "b" was row 1, so the row above it, 0, is the one to show.
    EXPECT_EQ(list.Delete("B"), 0);
    EXPECT_EQ(Descriptions(list), "a|c|");
    EXPECT_EQ(list.Delete("a"), 0); // the first row: the new first row
    // -1 means there is no row to show: it comes back for an emptied list as well as for an
    // unknown name.
    EXPECT_EQ(list.Delete("c"), -1);
    EXPECT_TRUE(list.Rows().empty());
}

TEST(ScanPresetList, WrittenFileAndSortSurviveAReload)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "ScanPreset.Dat";
    CIni ini((folder.path() + "Talvoro.ini").c_str());
    CScanPresetList list;
    // Load returns false when there is no file yet, and the list can be used all the same.
    EXPECT_FALSE(list.Load(path, ini));
    list.Save(Editor("a", 14'000'000, 14'100'000), kLower, kUpper);
    list.Save(Editor("b", 9'000'000, 9'100'000), kLower, kUpper);
    list.Sort(kPresetStart, 0);
    const DataFileSave saved = list.Write(path, ini);
    ASSERT_TRUE(saved.saved) << saved.error;

    // A new list, so what it shows can only come from the file and the ini.
    CScanPresetList again;
    ASSERT_TRUE(again.Load(path, ini));
    EXPECT_EQ(again.SortColumn(), kPresetStart);
    EXPECT_FALSE(again.SortAscending());
    EXPECT_EQ(Descriptions(again), "a|b|");
    // The editor gets numbers and flags back from the cells: "9.000.000" becomes 9'000'000 and
    // "ON" becomes true.
    EXPECT_EQ(CScanPresetList::EditorOf(again.Rows()[1]).start, 9'000'000);
    EXPECT_TRUE(CScanPresetList::EditorOf(again.Rows()[1]).narrow);

    // A file that cannot be written: an error text for the message.
    const DataFileSave failed = again.Write(folder.path() + "missing/ScanPreset.Dat", ini);
    EXPECT_FALSE(failed.saved);
    EXPECT_FALSE(failed.error.empty());
}

// Lines of the file that are no preset (fewer than three '~') are kept as
// they are after the presets; with every preset deleted they go beside the
// file, never lost.
TEST(ScanPresetList, LinesThatAreNoPresetAreWrittenBackAfterThePresets)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "ScanPreset.Dat";
    CIni ini((folder.path() + "Talvoro.ini").c_str());
    folder.write("ScanPreset.Dat", "b ~ 7.000.000 ~ 7.100.000 ~ LSB ~ OFF ~ 1 KHz ~ \r\n"
                                   "another ~ odd line\r\n\r\nnotes\rc ~ 1 ~ 2 ~ \r\n");
    CScanPresetList list;
    ASSERT_TRUE(list.Load(path, ini));
    // "c" has exactly three '~', the fewest that make a preset. Its range 1 to 2 would be refused
    // by Save, but loading keeps it.
    EXPECT_EQ(Descriptions(list), "c|b|");
    list.Save(Editor("a", 14'000'000, 14'100'000), kLower, kUpper);
    ASSERT_TRUE(list.Write(path, ini).saved);
    // Kept lines end in LF whatever ended them before, and the empty line between them is not
    // kept.
    const std::string kept = "another ~ odd line\nnotes\n";
    EXPECT_EQ(folder.read("ScanPreset.Dat"), "c ~ 1 ~ 2 ~  ~  ~  ~ \n"
                                             "b ~ 7.000.000 ~ 7.100.000 ~ LSB ~ OFF ~ 1 KHz ~ \n"
                                             "a ~ 14.000.000 ~ 14.100.000 ~ USB ~ ON ~ 1 KHz ~ \n" + kept);

    // Loads the file just written, so the kept lines must be recognised again from their place
    // after the presets.
    ASSERT_TRUE(list.Load(path, ini));
    for (const char* name : {"a", "b", "c"})
        list.Delete(name);
    const DataFileSave save = list.Write(path, ini);
    ASSERT_TRUE(save.saved);
    EXPECT_EQ(save.strayAs, path + ".stray");
    EXPECT_EQ(folder.read("ScanPreset.Dat"), "");
    EXPECT_EQ(folder.read("ScanPreset.Dat.stray"), kept);
    // The lines have been handed over by the write before, so a second one has none left to put
    // aside.
    ASSERT_TRUE(list.Write(path, ini).strayAs.empty());
}

TEST(ScanSteps, PositionIsTheStepCode)
{
    EXPECT_EQ(kScanSteps[kDefaultScanStep].text, "5 KHz");
    EXPECT_EQ(ScanStepHz(6), 12500);
    // A code outside the table, here -1 or 10, gives the 5000 Hz of the default step.
    EXPECT_EQ(ScanStepHz(-1), 5000);
    EXPECT_EQ(ScanStepHz(10), 5000);
}


TEST(ScanPresetList, AFileNotInTheFormatIsSetAsideAndANewOneWritten)
{
    using namespace std::string_literals;
    test::TempFolder folder;
    const std::string path = folder.path() + "ScanPreset.Dat";
    CIni ini((folder.path() + "Talvoro.ini").c_str());
    // The literal is split after \xfe because a hex escape takes in every hex digit that follows,
    // and 'a' is one. The s suffix keeps the bytes after the first NUL.
    const std::vector<std::string> files = test::WithRandomFiles({"\xff\xfe" "a\0 \0~\0"s});
    for (const std::string& bytes : files) {
        // Removes the copy left by the pass before, so the comparison below is with this pass's
        // bytes.
        std::filesystem::remove(path + ".unreadable");
        folder.write("ScanPreset.Dat", bytes);
        CScanPresetList list;
        list.Load(path, ini);
        EXPECT_TRUE(list.Rows().empty());
        // The name of the copy is known right after Load; its bytes are compared only after Write,
        // when the new file has taken the old one's place.
        EXPECT_EQ(list.m_fileCheck.keptAs, path + ".unreadable");
        list.Save(Editor("a", 14'000'000, 14'100'000), kLower, kUpper);
        const DataFileSave saved = list.Write(path, ini);
        ASSERT_TRUE(saved.saved) << saved.error;
        EXPECT_EQ(folder.read("ScanPreset.Dat.unreadable"), bytes);
        CScanPresetList again;
        ASSERT_TRUE(again.Load(path, ini));
        EXPECT_EQ(Descriptions(again), "a|");
        EXPECT_FALSE(again.m_fileCheck.unreadable);
    }
}

} // namespace
} // namespace talvoro
