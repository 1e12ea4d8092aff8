#include "panel/ListFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class ListFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "talvoro-list-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    void Touch(const std::string& name) const { std::ofstream(Path(name)) << "x"; }

    fs::path m_root;
};

TEST_F(ListFilesTest, MatchesWithoutRegardToCaseAndReportsNoMatchAsZero)
{
    Touch("Radio.MEM");
    Touch("base.mem");
    Touch("notes.txt");
    std::vector<std::string> names{"left over"};
    EXPECT_EQ(ListFiles(Path("*.mem"), names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"base.mem", "Radio.MEM"}));

    EXPECT_EQ(ListFiles(Path("*.wav"), names), 0);
    EXPECT_TRUE(names.empty());
    names = {"left over"};
    EXPECT_EQ(ListFiles(Path("missing/*.mem"), names), 0);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace talvoro
