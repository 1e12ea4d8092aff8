#include "core/TildeLine.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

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

TEST(TildeLine, FileLinesAcceptCrLfAndKeepEmptyLines)
{
    const std::vector<std::string_view> expected{"a ~ ", "", "b ~ ", "c"};
    EXPECT_EQ(DataFileLines("a ~ \r\n\nb ~ \nc"), expected);
    EXPECT_EQ(DataFileLines("a ~ \n").size(), 1u);
    EXPECT_TRUE(DataFileLines("").empty());
}

} // namespace
} // namespace talvoro
