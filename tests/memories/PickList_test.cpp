// The pick lists: shown order, the entry a cell's text selects, and which
// column opens which list.
#include "memories/PickList.h"

#include "memories/MemoryRecord.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

using Entries = std::vector<std::string>;

// The expected lists fix the order in which the entries are shown, that of their characters: '+'
// sorts before '-', so DUP+ precedes DUP-. The numbers 0 and 5 name no list and give an empty one.
TEST(PickList, ListsAreShownSortedAndTheCellTextSelectsByPrefix)
{
    EXPECT_EQ(PickListEntries(kPickModes), (Entries{"AM", "CW", "FM", "LSB", "RTTY", "USB", "WFM"}));
    EXPECT_EQ(PickListEntries(kPickSwitch), (Entries{"OFF", "ON"}));
    EXPECT_EQ(PickListEntries(kPickDuplex), (Entries{"DUP+", "DUP-", "NODUP"}));
    EXPECT_EQ(PickListEntries(kPickSplit), (Entries{"NOSPLIT", "SPLIT"}));
    EXPECT_TRUE(PickListEntries(0).empty());
    EXPECT_TRUE(PickListEntries(5).empty());

    // The first entry that begins with the text is selected, whatever the case of the letters: DUP
    // takes DUP+ because it comes first, FM does not take WFM, and an empty text takes OFF.
    const struct {
        int list;
        std::string_view text;
        std::string_view selected; // empty: nothing selected
    } cases[] = {
        {kPickDuplex, "DUP-", "DUP-"}, {kPickDuplex, "dup+", "DUP+"}, {kPickDuplex, "DUP", "DUP+"},
        {kPickModes, "FM", "FM"},      {kPickModes, "wfm", "WFM"},    {kPickSwitch, "", "OFF"},
        {kPickSwitch, "ON", "ON"},     {kPickSplit, "x", ""},         {kPickModes, "FMX", ""},
    };
    for (const auto& c : cases) {
        const Entries entries = PickListEntries(c.list);
        const int index = PickListSelection(entries, c.text);
        // A negative index means that nothing was selected; it becomes an empty string here,
        // before it could index the vector.
        EXPECT_EQ(index < 0 ? std::string() : entries[static_cast<std::size_t>(index)], c.selected) << c.text;
    }
}

TEST(PickList, ColumnsOfThePcMemoryGrid)
{
    // The values stand in column order, so a column added or moved shifts those behind it: 7 opens
    // the split list, 9 the duplex list.
    const int expected[kMemoryColumns] = {kPickNone,   kPickNone,   kPickModes,  kPickSwitch, kPickNone,
                                          kPickModes,  kPickSwitch, kPickSplit,  kPickNone,   kPickDuplex,
                                          kPickNone,   kPickSwitch, kPickSwitch, kPickSwitch, kPickSwitch,
                                          kPickSwitch, kPickSwitch, kPickSwitch, kPickSwitch, kPickNone};
    for (int column = 0; column < kMemoryColumns; ++column)
        EXPECT_EQ(PcMemoryPickList(column), expected[column]) << column;
}

} // namespace
} // namespace talvoro
