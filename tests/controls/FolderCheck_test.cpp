/*
 * Checks the folder rules of FolderCheck without any prompting: which single names are allowed,
 * which whole paths are valid, and what gets created on disk. ValidateOrCreatePath is run in both
 * modes; true as second argument only judges the path, false also creates what is missing. The
 * path tests work below a fresh temporary folder from the fixture.
 */
#include "common/TempFolder.h"
#include "controls/FolderCheck.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class FolderCheckTest : public ::testing::Test {
protected:
    // Must stay declared before m_root, which is initialised from it.
    test::TempFolder m_temp;
    const std::string m_root = m_temp.root().string();
};

TEST(FolderCheckNames, InvalidNames)
{
    // Refused are the empty name, white space or a dot at either end, and reserved characters. A
    // dot or a space inside a name is fine, as "rec.2024" and "Audio files" show.
    for (const char* bad : {"", " a", "a ", "\ta", ".hidden", "dots.", "a*b", "a/b", "a:b", "a<b", "a>b", "a?b",
                            "a\\b", "a|b", "a\"b"})
        EXPECT_FALSE(FolderCheck::IsValidFolderName(bad)) << bad;
    for (const char* good : {"a", "Audio files", "rec.2024", "x-y_z"})
        EXPECT_TRUE(FolderCheck::IsValidFolderName(good)) << good;
}

TEST_F(FolderCheckTest, ValidatesWithoutCreating)
{
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath("", true), FolderCheck::PATH_INVALID);
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath("relative/dir", true), FolderCheck::PATH_INVALID);
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath("/", true), FolderCheck::PATH_VALID);
    // A closing or doubled slash leaves an empty component, and an empty name is not valid. m_root
    // itself has no closing slash, so the slashes added here are the ones tested.
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "/a/", true), FolderCheck::PATH_INVALID);
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "//a", true), FolderCheck::PATH_INVALID);
    // Missing parents do not make a path invalid.
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "/new/deeper", true), FolderCheck::PATH_VALID);
    EXPECT_FALSE(fs::exists(m_root + "/new"));
}

TEST_F(FolderCheckTest, CreatesMissingParents)
{
    std::string path = m_root + "/new/deeper/leaf";
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(path, false), FolderCheck::PATH_VALID);
    EXPECT_TRUE(FolderCheck::FolderExists(path));
    // An invalid component further on creates nothing.
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "/other/bad?", false), FolderCheck::PATH_INVALID);
    EXPECT_FALSE(fs::exists(m_root + "/other"));
}

TEST_F(FolderCheckTest, ReportsWhatCannotBeCreated)
{
    // A file in the way, and (when not root) a folder without write access.
    { FILE* f = fopen((m_root + "/file").c_str(), "w"); ASSERT_NE(f, nullptr); fclose(f); }
    EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "/file/sub", false), FolderCheck::PATH_NOT_CREATED);
    // Root may write despite the mode bits, so the read-only case proves nothing there.
    if (geteuid() != 0) {
        fs::create_directory(m_root + "/ro");
        // 0500 leaves reading and entering but no writing, so a subfolder cannot be made.
        chmod((m_root + "/ro").c_str(), 0500);
        EXPECT_EQ(FolderCheck::ValidateOrCreatePath(m_root + "/ro/sub", false), FolderCheck::PATH_NOT_CREATED);
        chmod((m_root + "/ro").c_str(), 0700);
    }
}

} // namespace
} // namespace talvoro
