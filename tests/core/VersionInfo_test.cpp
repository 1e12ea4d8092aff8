/*
 * Checks how a block of name=value lines becomes version text: from blocks given as strings, from
 * the program's own version, and from a section inside a built ELF library. The last test damages
 * copies of that library in a temporary folder and expects the reader to report no block. The
 * library's path and the project version come in as TEST_ macros, which the build has to define.
 */
#include "core/VersionInfo.h"
#include "platform/ElfVersionSection.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <iterator>

using namespace talvoro;
using talvoro::test::TempFolder;

TEST(VersionInfo, VersionTextCases)
{
    // The last two parts are joined as digits and read as one number: 10 and 1 give 101, 1 and 3
    // give 13, 0 and 0 give 0. Major 0 puts Beta in place of major.minor, and a Comments value
    // replaces the whole text.
    struct Case { const char* block; const char* expected; } cases[] = {
        {"ProductVersion=1.0.0.0\n", "1.0.0"},
        {"ProductVersion=0.9.1.3\n", "Beta.13"},
        {"ProductVersion=2.4.10.1\n", "2.4.101"},
        {"ProductVersion=3.1.2.15\nComments=Special build\n", "Special build"},
    };
    for (const auto& c : cases) {
        CVersionInfo info;
        ASSERT_TRUE(info.OpenBlock("x", c.block));
        EXPECT_EQ(GetVersionString(info), c.expected) << c.block;
    }
    CVersionInfo none;
    EXPECT_EQ(GetVersionString(none), "Beta.0");
}

// The program's version text follows the project's version as the build
// configures it: "major.minor.<build><revision>", "Beta" for major 0.
TEST(VersionInfo, TheProgramsVersionTextFollowsTheProjectVersion)
{
    unsigned major = 0, minor = 0, build = 0, revision = 0;
    ASSERT_EQ(std::sscanf(TEST_PROJECT_VERSION, "%u.%u.%u.%u", &major, &minor, &build, &revision), 4)
        << TEST_PROJECT_VERSION;
    const CVersionInfo program = ProgramVersionInfo();
    EXPECT_EQ(program.GetProductVersionMS(), std::to_string(major) + "." + std::to_string(minor));
    EXPECT_EQ(program.GetProductVersionLS(), std::to_string(build) + "." + std::to_string(revision));
    const std::string first = major < 1 ? "Beta" : std::to_string(major) + "." + std::to_string(minor);
    // stoul drops leading zeros: build 0 and revision 5 join to 05 and give 5.
    const std::string last = std::to_string(std::stoul(std::to_string(build) + std::to_string(revision)));
    EXPECT_EQ(GetProgramVersionString(), first + "." + last);
}

TEST(VersionInfo, ReadsTheSectionOfARealLibrary)
{
    CVersionInfo info(TEST_VERSION_MODULE);
    ASSERT_TRUE(info.HasBlock());
    EXPECT_TRUE(info.HasFileDescription());
    EXPECT_EQ(info.GetStringValue(CVersionInfo::FileDescription), "Test radio driver");
    EXPECT_EQ(info.GetStringValue(CVersionInfo::CompanyName), "Quenbel");
    EXPECT_EQ(info.GetStringValue(12), "");
    EXPECT_EQ(info.GetStringValue(-1), "");
    EXPECT_EQ(info.GetProductVersionMS(), "2.4");
    EXPECT_EQ(info.GetProductVersionLS(), "10.1");
    // Major sits in the high 16 bits and minor in the low 16, so 2.4 is 0x00020004.
    EXPECT_EQ(info.GetFixedInfo().dwFileVersionMS, 0x00020004u);
    EXPECT_EQ(info.GetFileName(), TEST_VERSION_MODULE);
}

TEST(VersionInfo, ModulesWithoutABlockAndDamagedFiles)
{
    TempFolder dir;
    std::string image;
    {
        std::ifstream in(TEST_VERSION_MODULE, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The whole image must hold the section, or the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(FindElfSection(image).has_value());

    auto expectNone = [&](const std::string& bytes, const char* what) {
        dir.write("lib.so", bytes);
        CVersionInfo info;
        EXPECT_FALSE(info.Open(dir.file("lib.so"))) << what;
        EXPECT_FALSE(info.HasFileDescription()) << what;
        EXPECT_EQ(info.GetStringValue(CVersionInfo::FileDescription), "") << what;
        EXPECT_EQ(info.GetProductVersionMS(), "") << what;
    };
    expectNone("", "empty");
    expectNone("not an elf file at all", "text");
    for (std::size_t cut : {std::size_t{16}, std::size_t{64}, std::size_t{200}, image.size() / 2})
        expectNone(image.substr(0, cut), "truncated");
    // Every other length is read without harm, whatever it yields.
    for (std::size_t cut = 0; cut < image.size(); cut += 97)
        (void)FindElfSection(image.substr(0, cut)); // a copy, so the sanitizer sees overreads

    // Section header table and string offsets pointing far outside the file.
    std::string corrupt = image;
    // In a 64-bit ELF header the eight bytes from 0x28 are the section header table's offset; all
    // 0xFF gives the largest value, where adding a size would wrap round.
    for (int i = 0; i < 8; ++i)
        corrupt[0x28 + i] = '\xFF';
    expectNone(corrupt, "section table offset");
    corrupt = image;
    // These two bytes are the index of the section name table, 0xFFF0 in little-endian order.
    corrupt[0x3E] = '\xF0';
    corrupt[0x3F] = '\xFF';
    expectNone(corrupt, "string table index");

    CVersionInfo missing("/no/such/file.so");
    EXPECT_FALSE(missing.HasBlock());
}
