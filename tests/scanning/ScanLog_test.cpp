/*
 * Checks the scan log from the text of one line up to the list built from a file. An entry is
 * formatted by ScanLogLine, those bytes are written to a temporary folder, and CScanLogList loads
 * them and answers by row and column. Writer and reader are thus tested against each other, while
 * the exact bytes of a line are pinned separately.
 */
#include "scanning/ScanLog.h"

#include "tests/common/RandomBytes.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// The list of a log of these bytes.
void LoadBytes(CScanLogList& list, const std::string& bytes)
{
    test::TempFolder folder;
    folder.write(kScanLogFile, bytes);
    list.Load(folder.file(kScanLogFile));
}

// The entry that the tests start from; each changes only the fields it is about, so the other
// columns stay as the expected texts have them.
ScanLogEntry Opening()
{
    ScanLogEntry e;
    e.day = 10;
    e.month = 12;
    e.year = 2026;
    e.hour = 3;
    e.minute = 59;
    e.second = 7;
    e.value = 14'250'000;
    e.signal = "S 9+20";
    e.audioOffset = 0;
    e.audioLength = 700;
    return e;
}

TEST(ScanLogFile, LinesAreByteExact)
{
    // The value is padded on the left to nine places: 14250000 gets one blank besides that of the
    // separator, and 7 gets eight.
    EXPECT_EQ(ScanLogLine(Opening()), "10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 0 ~ 700 ~ \n");
    ScanLogEntry channel = Opening();
    channel.value = 7;
    channel.audioOffset = -1;
    channel.audioLength = 0;
    channel.signal.clear();
    // An empty signal still writes its separators, so the audio offset and length stay in their
    // columns.
    EXPECT_EQ(ScanLogLine(channel), "10 ~ 12 ~ 2026 ~ 03:59:07 ~         7 ~  ~ -1 ~ 0 ~ \n");
}

TEST(ScanLogFile, RowsShowTheValueGroupedAndKeepShortLines)
{
    std::string opening = ScanLogLine(Opening());
    opening.back() = '\r';   // a line ended by CR alone
    const auto rows = ParseScanLog(opening + "no tilde\r\n\n01 ~ 02 ~ 2027 ~ \r" + ScanLogLine(Opening()));
    // Of the lines given, "no tilde" and the empty one make no row; the short one does, with its
    // absent cells empty.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], rows[0]);
    const ScanLogRow expected{"10", "12", "2026", "03:59:07", "14.250.000", "S 9+20", "0", "700"};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1][kLogYear], "2027");
    EXPECT_EQ(rows[1][kLogTime], "");
    EXPECT_EQ(rows[1][kLogValue], "");
}

TEST(ScanLogList, PlayableRowsAndValues)
{
    CScanLogList list;
    ScanLogEntry silent = Opening();
    silent.audioOffset = -1;
    silent.audioLength = 0;
    ScanLogEntry channel = Opening();
    channel.value = 7;
    channel.audioOffset = 700;
    channel.audioLength = 0;
    LoadBytes(list, ScanLogLine(Opening()) + ScanLogLine(silent) + ScanLogLine(channel));
    EXPECT_TRUE(list.Playable(0));
    EXPECT_EQ(list.AudioLength(0), 700);
    EXPECT_FALSE(list.Playable(1));
    EXPECT_FALSE(list.Playable(2));
    // Row 3 is past the three loaded rows and is answered with false.
    EXPECT_FALSE(list.Playable(3));
    EXPECT_EQ(list.Value(0), 14'250'000);
    EXPECT_EQ(list.Value(2), 7);
}

// Only a stretch within the player's 32-bit positions can be played.
TEST(ScanLogList, StretchesOutsideThePlayersPositionsAreNotPlayable)
{
    // The offset must not be negative, the length must be above zero, and their sum may be at most
    // 4'294'967'295. So 4'294'967'294 with length 1 just fits, while 4'294'967'295 with length 1
    // does not.
    const struct {
        long long offset;
        long long length;
        bool playable;
    } cases[] = {
        {-1, 700, false},
        {-2, 700, false},
        {-4'294'967'296, 700, false}, // -2^32: 0 once cut to 32 bits
        {0, 1, true},
        {4'294'967'294, 1, true},
        {4'294'967'295, 1, false},
        {4'294'967'296, 700, false},
        {0, 4'294'967'295, true},
        {1, 4'294'967'295, false},
        {700, 0, false},
        {700, -700, false},
    };
    for (const auto& c : cases) {
        ScanLogEntry e = Opening();
        e.audioOffset = c.offset;
        e.audioLength = c.length;
        CScanLogList list;
        LoadBytes(list, ScanLogLine(e));
        EXPECT_EQ(list.Playable(0), c.playable) << c.offset << " " << c.length;
    }
}

TEST(ScanLogList, HeadingClicksSortByTheColumnsComparison)
{
    CScanLogList list;
    std::string bytes;
    for (long long value : {14'250'000LL, 7'050'000LL, 145'500'000LL}) {
        ScanLogEntry e = Opening();
        e.value = value;
        // The offsets become 14250, 7050 and 145500. Compared as text, 7050 would come last, so
        // the final check tells a numeric sort from a textual one.
        e.audioOffset = value / 1000;
        bytes += ScanLogLine(e);
    }
    LoadBytes(list, bytes);
    auto order = [&] {
        std::string out;
        for (int row = 0; row < list.RowCount(); ++row)
            out += list.Text(row, kLogValue) + "|";
        return out;
    };
    list.Sort(kLogValue);
    EXPECT_EQ(order(), "7.050.000|14.250.000|145.500.000|");
    // A second click on the same column turns the order round.
    list.Sort(kLogValue);
    EXPECT_EQ(order(), "145.500.000|14.250.000|7.050.000|");
    list.Sort(kLogAudio); // another column: ascending, by number
    EXPECT_EQ(order(), "7.050.000|14.250.000|145.500.000|");
}

TEST(ScanLogList, AnUnreadableFileOrOneNotInTheFormatGivesNoRows)
{
    test::TempFolder folder;
    CScanLogList list;
    // Fills the list first, so that the failed load below has a row to clear.
    LoadBytes(list, ScanLogLine(Opening()));
    list.Load(folder.file("LogSQL.Dat"));
    EXPECT_EQ(list.RowCount(), 0);
    folder.write("LogSQL.Dat", ScanLogLine(Opening()));
    list.Load(folder.file("LogSQL.Dat"));
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Text(0, kLogSignal), "S 9+20");
    // A row past the end gives an empty text.
    EXPECT_EQ(list.Text(1, kLogSignal), "");
    // Left in place: the scan sets it aside before adding to it.
    for (const unsigned seed : test::kRandomFileSeeds) {
        const std::string bytes = test::RandomBytesWithoutNul(seed);
        folder.write("LogSQL.Dat", bytes);
        list.Load(folder.file("LogSQL.Dat"));
        EXPECT_EQ(list.RowCount(), 0) << seed;
        EXPECT_EQ(folder.read("LogSQL.Dat"), bytes);
    }
}

} // namespace
} // namespace talvoro
