#include "core/TildeLine.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

using namespace std::string_literals;

using Cells = std::vector<std::string>;

TEST(TildeLine, SplitsCellsAsTheDataFilesWriteThem)
{
    const struct {
        std::string_view line;
        Cells cells;
    } cases[] = {
        {"Rome ~ 145.500.000 ~ FM ~ ", {"Rome", "145.500.000", "FM"}},
        {"a ~ ~ c ~ ", {"a", "", "c"}},       // an empty cell
        {"a ~ b ~ c", {"a", "b"}},            // the tail after the last '~' is no cell
        {"~ b ~ ", {"", "b"}},                // nothing before the first '~'
        {"a~b~", {"", ""}},                   // no blanks: one character less at each end
        {"no separator", {}},
        {"", {}},
        {"x ~ \xe8\xff ~ ", {"x", "\xe8\xff"}}, // bytes above 0x7F kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTildeLine(c.line), c.cells) << c.line;
}

// A line ends at CR LF, LF or CR alone, so a file from any editor reads whole.
TEST(TildeLine, FileLinesEndAtCrLfLfOrCrAloneAndKeepEmptyLines)
{
    using Lines = std::vector<std::string_view>;
    const struct {
        std::string_view bytes;
        Lines lines;
    } cases[] = {
        {"a ~ \r\n\nb ~ \nc", {"a ~ ", "", "b ~ ", "c"}},
        {"a ~ \rb ~ \rc ~ \r", {"a ~ ", "b ~ ", "c ~ "}},          // CR alone
        {"a\rb\r\nc\nd\r\re", {"a", "b", "c", "d", "", "e"}},      // mixed
        {"a\r\r\nb", {"a", "", "b"}},                               // CR, then CR LF
        {"a\n\rb", {"a", "", "b"}},                                   // LF, then CR: two ends
        {"a ~ \n", {"a ~ "}},
        {"\r", {""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataFileLines(c.bytes), c.lines) << c.bytes;
        EXPECT_EQ(CountDataFileLines(c.bytes), c.lines.size()) << c.bytes;
    }
}

TEST(TildeLine, ACellsBytesThatWouldCutALineOrACellAreWrittenAsBlanks)
{
    EXPECT_EQ(DataFileText("a~b\rc\nd\0e\xe8\t"s), "a b c d e\xe8\t");
}

} // namespace
} // namespace talvoro
