/*
 * Checks how the radio's 99 memory rows become text and come back: as lines of cells separated by
 * '~', as a file on disk and as CSV. Rows are built in a list, written, and read into a second
 * list that must match. Sorting moves rows, so a row is found by the channel number in its first
 * cell, while loading puts channel n back at index n - 1. The loader also has to keep what it
 * cannot use: foreign lines are written back and an unknown format is set aside under another
 * name.
 */
#include "memories/RadioMemoryFile.h"

#include "common/FileSizeLimit.h"
#include "common/RandomBytes.h"
#include "common/TempFolder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace talvoro {
namespace {

// A row with all thirteen cells filled. Its channel is 05, so it belongs at index 4; a test that
// stores it under another channel and reads it back has to change the channel cell too.
RadioMemoryRow Repeater()
{
    return {"05", "Repeater", "145.600.000", "FM", "OFF", "145.000.000", "FM", "OFF", "NOSPLIT", "DUP-", "ON", "OFF",
            "88,5"};
}

TEST(RadioMemoryFile, LinesAsWritten)
{
    EXPECT_EQ(RadioMemoryLineText(Repeater()),
              "05 ~ Repeater ~ 145.600.000 ~ FM ~ OFF ~ 145.000.000 ~ FM ~ OFF ~ NOSPLIT ~ DUP- ~ ON ~ OFF ~ 88,5 ~ \n");
    RadioMemoryRow empty;
    empty[kRmChannel] = "07";
    std::string expected = "07";
    // One separator follows each of the thirteen cells, the channel's included, so an empty cell
    // still adds its '~'.
    for (int i = 0; i < kRadioMemoryColumns; ++i)
        expected += " ~";
    EXPECT_EQ(RadioMemoryLineText(empty), expected + " \n");
    // Trailing blanks of each cell go, a blank cell is empty, '~' and LF become blanks;
    // the synchronisation's seven extra fields are empty.
    RadioMemoryRow odd = empty;
    odd[kRmDescription] = "a~b\nc  ";
    odd[kRmToneValue] = " ";
    EXPECT_EQ(RadioMemoryLineText(odd, kRadioMemorySyncExtraFields),
              "07 ~ a b c ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \n");
}

TEST(RadioMemoryFile, LinesAsRead)
{
    struct Case {
        std::string line;
        bool used;
        std::string channel, description, vfoA, toneValue;
    };
    // The channel is the text before the first '~' less its last byte: "12~" gives 1, and "05~"
    // gives 0, which is no channel. A leading '+' is taken off a frequency but stays in a
    // description.
    const Case cases[] = {
        {"05 ~ Repeater ~ +145.600.000 ~ FM ~ OFF ~ ~ ~ ~ ~ ~ ~ ~ 88,5 ~ \r", true, "05", "Repeater", "145.600.000", "88,5"},
        {"5 ~ +Desc ~ 7.050.000 ~", true, "5", "+Desc", "7.050.000", ""},   // one digit; '+' kept in the name
        {"12~ x ~", true, "1", "x", "", ""},             // the byte before '~' is always dropped
        {"05~ x ~", false, "", "", "", ""},            // channel 0
        {"100 ~ x ~", false, "", "", "", ""},
        {"~ x ~", false, "", "", "", ""},
        {"no tilde", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        {"07 ~~ y ~", true, "07", "", "y", ""},        // a field of negative length is empty
    };
    for (const Case& c : cases) {
        RadioMemoryRow row;
        EXPECT_EQ(ParseRadioMemoryLine(c.line, row), c.used) << c.line;
        if (!c.used)
            continue;
        EXPECT_EQ(row[kRmChannel], c.channel) << c.line;
        EXPECT_EQ(row[kRmDescription], c.description) << c.line;
        EXPECT_EQ(row[kRmVfoA], c.vfoA) << c.line;
        EXPECT_EQ(row[kRmToneValue], c.toneValue) << c.line;
    }
}

TEST(RadioMemoryFile, ChannelsFindTheirRowsInAnyOrderAndSaveAsLoaded)
{
    RadioMemoryList list;
    ASSERT_EQ(list.Rows().size(), 99u);
    list.Rows()[4] = Repeater();
    list.Rows()[6][kRmDescription] = "Seven";
    // The false sorts downwards: Seven comes before Repeater, and the rows with an empty
    // description follow.
    list.Sort(kRmDescription, false);   // rows in description order, written so
    const std::string text = list.FileText();
    EXPECT_EQ(text.find("07 ~ Seven"), 0u);
    EXPECT_EQ(text.find("05 ~ Repeater"), text.find('\n') + 1);

    RadioMemoryList again;
    again.Rows()[0][kRmDescription] = "stale";
    again.LoadText(text);
    EXPECT_EQ(again.Rows()[0][kRmDescription], "");
    EXPECT_EQ(again.Rows()[4], Repeater());
    EXPECT_EQ(again.Rows()[6][kRmDescription], "Seven");
    // Loading put the rows back in channel order, so the same sort starts from the same rows and
    // must give the same bytes.
    again.Sort(kRmDescription, false);
    EXPECT_EQ(again.FileText(), text);
    EXPECT_EQ(again.FindRowOfChannel(5), 1);
    EXPECT_EQ(again.FindRowOfChannel(100), -1);

    // Frequencies sort by their digits, channels by number.
    again.Rows()[again.FindRowOfChannel(9)][kRmVfoA] = "7.050.000";
    // As text, 7.050.000 would come before 145.600.000 in a downward sort; compared as 7050000 and
    // 145600000, channel 5 stays first.
    again.Sort(kRmVfoA, false);
    EXPECT_EQ(again.Rows()[0][kRmChannel], "05");
    EXPECT_EQ(again.Rows()[1][kRmChannel], "09");
    again.Sort(kRmChannel, true);
    EXPECT_EQ(again.Rows()[98][kRmChannel], "99");
}

TEST(RadioMemoryFile, FileOnDisk)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/MemRTX.Dat";
    RadioMemoryList list;
    list.Rows()[4] = Repeater();
    EXPECT_EQ(LoadRadioMemoryFile(path, list), RadioMemoryLoad::Missing);
    EXPECT_EQ(list.Rows()[4], Repeater());   // unchanged
    ASSERT_TRUE(SaveRadioMemoryFile(path, list));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, list.FileText());
    RadioMemoryList loaded;
    EXPECT_EQ(LoadRadioMemoryFile(path, loaded), RadioMemoryLoad::Loaded);
    EXPECT_EQ(loaded.Rows(), list.Rows());
    // A folder is there but cannot be read as a file, which is told apart from a file that is
    // missing.
    EXPECT_EQ(LoadRadioMemoryFile(folder.path(), loaded), RadioMemoryLoad::Unreadable);

    // A full disk: the file stays whole and the error names it.
    loaded.Rows()[5] = Repeater();
    std::string error;
    {
        // The added row makes the new text longer than the old file, so a limit at the old size
        // makes the write fail. The limit ends with this block, before the file is read again.
        test::FileSizeLimit disk(bytes.size());
        EXPECT_FALSE(SaveRadioMemoryFile(path, loaded, 0, &error));
    }
    EXPECT_EQ(error, path + ": " + SystemErrorText(EFBIG));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, bytes);
}

TEST(RadioMemoryFile, LinesThatAreNoChannelsAreNoneAndAreWrittenBackAfterThem)
{
    test::TempFolder folder;
    const std::string path = folder.path() + "/MemRTX.Dat";
    RadioMemoryList list;
    list.Rows()[11] = Repeater();
    list.Rows()[11][kRmChannel] = "12";
    // One '~' only, no separator, a channel beyond 99.
    const std::string odd = "12 ~ one tilde\nnote\n100 ~ x ~ y ~ z ~ \n";
    // Blank lines, a CR LF ending and a last line without an ending are mixed in. The saved file
    // has none of these, but keeps the foreign lines in their order.
    folder.write("MemRTX.Dat", "\n" + list.FileText() + "12 ~ one tilde\r\n\r\nnote\n100 ~ x ~ y ~ z ~ ");
    RadioMemoryList loaded;
    ASSERT_EQ(LoadRadioMemoryFile(path, loaded), RadioMemoryLoad::Loaded);
    EXPECT_EQ(loaded.Rows(), list.Rows());
    ASSERT_TRUE(SaveRadioMemoryFile(path, loaded));
    EXPECT_EQ(folder.read("MemRTX.Dat"), list.FileText() + odd);
    // The extra fields go to the channel rows alone; the foreign lines come out as before.
    ASSERT_TRUE(SaveRadioMemoryFile(path, loaded, kRadioMemorySyncExtraFields));
    EXPECT_EQ(folder.read("MemRTX.Dat"), list.FileText(kRadioMemorySyncExtraFields) + odd);

    // Lines ended by CR alone (a file from another editor) read whole.
    std::string cr = list.FileText() + odd;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    folder.write("MemRTX.Dat", cr);
    ASSERT_EQ(LoadRadioMemoryFile(path, loaded), RadioMemoryLoad::Loaded);
    EXPECT_EQ(loaded.Rows(), list.Rows());
    ASSERT_TRUE(SaveRadioMemoryFile(path, loaded));
    EXPECT_EQ(folder.read("MemRTX.Dat"), list.FileText() + odd);
}

TEST(RadioMemoryFile, AFileNotInTheFormatIsSetAsideAndLoadsAsEmpty)
{
    using namespace std::string_literals;
    test::TempFolder folder;
    const std::string path = folder.path() + "/MemRTX.Dat";
    const std::vector<std::string> files = test::WithRandomFiles({"\xff\xfe" "1\0 \0~\0"s});
    for (const std::string& bytes : files) {
        std::filesystem::remove(path + ".unreadable");
        folder.write("MemRTX.Dat", bytes);
        RadioMemoryList list;
        // The filled row shows that the list is emptied although the result is Loaded; the caller
        // learns of the odd file from check.keptAs.
        list.Rows()[4] = Repeater();
        DataFileCheck check;
        EXPECT_EQ(LoadRadioMemoryFile(path, list, nullptr, &check), RadioMemoryLoad::Loaded);
        EXPECT_EQ(list.FileText(), RadioMemoryList().FileText());
        EXPECT_EQ(check.keptAs, path + ".unreadable");
        EXPECT_EQ(folder.read("MemRTX.Dat.unreadable"), bytes);
        EXPECT_FALSE(folder.exists("MemRTX.Dat"));
    }
}

TEST(RadioMemoryFile, CsvExportAndImport)
{
    std::array<std::string, kRadioMemoryColumns> headings;
    headings.fill("H");
    RadioMemoryList list;
    list.Rows()[4] = Repeater();
    list.Rows()[8][kRmVfoA] = "30.000";   // at the lower limit
    const std::string csv = ExportRadioMemoriesCsv(headings, list, ';', '.');
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 100);
    // The heading and 99 rows make 100 lines, and a separator follows the last cell as well: 100 *
    // 13 = 1300.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ';'), 1300);
    EXPECT_NE(csv.find("\n05;Repeater;145600000;FM;OFF;145000000;FM;OFF;NOSPLIT;DUP-;ON;OFF;88.5;\n"),
              std::string::npos);

    RadioMemoryList back;
    // The import undoes both changes of the export: 145600000 gets its dots back and 88.5 its
    // comma, so the row equals the one that went out.
    ASSERT_TRUE(ImportRadioMemoriesCsv(csv, back, ';', '.', 30'000, 470'000'000));
    EXPECT_EQ(back.Rows()[4], Repeater());
    EXPECT_EQ(back.Rows()[8][kRmVfoA], "");   // a limit is not strictly inside

    // A short line without its last separator: Description and VFO-A filled,
    // Mode-A emptied, the rest kept; unknown channels and empty firsts skipped.
    back.Rows()[6] = Repeater();
    back.Rows()[6][kRmChannel] = "07";
    ASSERT_TRUE(ImportRadioMemoriesCsv("h\r\n7;Short;14250000\r\n0;x;\n;y;\n", back, ';', '.', 30'000, 470'000'000));
    EXPECT_EQ(back.Rows()[6][kRmDescription], "Short");
    EXPECT_EQ(back.Rows()[6][kRmVfoA], "14.250.000");
    EXPECT_EQ(back.Rows()[6][kRmModeA], "");
    EXPECT_EQ(back.Rows()[6][kRmFilterA], "OFF");
    EXPECT_EQ(back.Rows()[6][kRmToneValue], "88,5");
    EXPECT_FALSE(ImportRadioMemoriesCsv("", back, ';', '.', 30'000, 470'000'000));
}

} // namespace
} // namespace talvoro
