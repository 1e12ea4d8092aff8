/*
 * Checks that ListFiles replaces the list with the bare names matching a wildcard and returns
 * their count.
 */
#include "panel/ListFiles.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

class ListFilesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.file(name); }
    void Touch(const std::string& name) const { std::ofstream(Path(name)) << "x"; }

    test::TempFolder m_folder;
};

TEST_F(ListFilesTest, MatchesWithoutRegardToCaseAndReportsNoMatchAsZero)
{
    Touch("Radio.MEM");
    Touch("base.mem");
    Touch("notes.txt");
    // An old entry shows that the list is replaced, not appended to.
    std::vector<std::string> names{"left over"};
    EXPECT_EQ(ListFiles(Path("*.mem"), names), 2);
    // Plain byte order would put the capital R first.
    EXPECT_EQ(names, (std::vector<std::string>{"base.mem", "Radio.MEM"}));

    EXPECT_EQ(ListFiles(Path("*.wav"), names), 0);
    EXPECT_TRUE(names.empty());
    names = {"left over"};
    // A missing folder counts as no match.
    EXPECT_EQ(ListFiles(Path("missing/*.mem"), names), 0);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace talvoro
