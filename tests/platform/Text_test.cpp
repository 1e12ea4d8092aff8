/*
 * Checks the text helpers for comparing, ordering and trimming by bytes. Case folding covers ASCII
 * letters alone, and the equality, prefix, suffix and ordering tests all build on that rule.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace talvoro {
namespace {

// Only 'A' to 'Z' fold: Latin-1 capitals and the bytes beside the letter
// range stay apart from their look-alikes, in any locale.
TEST(TextTest, CaseFoldsAsciiLettersOnly)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // "@[" and "`{" lie just outside the two letter ranges and differ by 0x20, as a capital and
    // its small letter do; 0xC4 and 0xE4 differ likewise. Folding by that bit alone would make
    // them equal.
    const Case cases[] = {
        {"OFF", "off", true},     {"Com3", "cOM3", true},   {"", "", true},
        {"COM", "COM1", false},   {"\xC4", "\xE4", false},  {"@[", "`{", false},
        {"a\0b", "A\0B", true},   {"yes", "YES ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(LowerAscii("Talvoro \xC4Z"), "talvoro \xC4z");
}

TEST(TextTest, EndsAndPrefixesCompareWithoutCase)
{
    EXPECT_TRUE(StartsWithNoCase("help=file.chm", "HELP="));
    EXPECT_TRUE(StartsWithNoCase("COM", "com"));
    EXPECT_FALSE(StartsWithNoCase("CO", "com"));
    EXPECT_TRUE(EndsWithNoCase("Driver.DLL", ".dll"));
    // Text shorter than the suffix must be refused, not compared from before its start.
    EXPECT_FALSE(EndsWithNoCase("dll", ".dll"));
    EXPECT_FALSE(EndsWithNoCase("driver.dl", ".dll"));
}

TEST(TextTest, LessNoCaseSortsLoweredBytesUnsigned)
{
    // As a signed char 0xE9 would be negative and sort first.
    std::vector<std::string> names = {"b.ini", "\xE9.ini", "A.ini", "a", "_x"};
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) { return LessNoCase(x, y); });
    // '_' (0x5F) sorts before lowered letters, a prefix first, bytes above 0x7F last.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "a", "A.ini", "b.ini", "\xE9.ini"}));
}

TEST(TextTest, TrimTakesOnlyTheBlanksGiven)
{
    EXPECT_EQ(Trim(" \tkey = v \t"), "key = v");
    // The default blanks are space and tab, so the outer carriage returns stop the trimming and
    // also shield the space inside.
    EXPECT_EQ(Trim("\r value\r\n"), "\r value\r\n");
    EXPECT_EQ(Trim("\r value\r\n", kWhiteSpace), "value");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("  a b  ", " "), "a b");
    EXPECT_EQ(TrimRight(" \tkey = v \t"), " \tkey = v");
    EXPECT_EQ(TrimRight("line \r", " \r"), "line");
    EXPECT_EQ(TrimRight(" \t "), "");
    EXPECT_EQ(TrimRight(""), "");
}

} // namespace
} // namespace talvoro
