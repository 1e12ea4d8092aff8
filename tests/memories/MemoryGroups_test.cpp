// Memory groups in a temporary program folder with mixed-case file names.
#include "memories/MemoryGroups.h"

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace talvoro {
namespace {

class MemoryGroupsTest : public ::testing::Test {
protected:
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
            names.insert(entry.path().filename().string());
        return names;
    }

    test::TempFolder dir;
    MemoryGroups groups{dir.root().string()};
};

TEST(MemoryGroupNames, FileNamesAndChecks)
{
    EXPECT_EQ(GroupFileName("_base"), "MemPC.Dat");
    EXPECT_EQ(GroupFileName("_BASE"), "MemPC.Dat");
    EXPECT_EQ(GroupFileName("Contest"), "Contest.MEM");
    EXPECT_EQ(GroupNameOfFile("a.b.mem"), "a.b");
    EXPECT_EQ(GroupNameOfFile("plain"), "plain");

    const struct {
        std::string_view name;
        bool valid;
    } names[] = {
        {"Contest", true}, {"Field day 2026", true}, {"Citt\xe0", true}, {"a.b", true},
        {"", false},       {"_base", false},         {"_Base", false},   {"a/b", false},
        {"..", false},     {"../x", false},          {"x..y", false},    {"a\\b", false},
        {"a\nb", false},   {std::string_view("a\0b", 3), false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsValidGroupName(n.name), n.valid) << n.name;

    const std::vector<std::string> list{"_base", "Alpha", "Contest", "field"};
    EXPECT_EQ(FindGroupByPrefix(list, "con"), 2);
    EXPECT_EQ(FindGroupByPrefix(list, "FIELD"), 3);
    EXPECT_EQ(FindGroupByPrefix(list, ""), 0);
    EXPECT_EQ(FindGroupByPrefix(list, "Contests"), -1);
}

TEST_F(MemoryGroupsTest, GroupsAreListedAndFoundWhateverTheCaseOfTheirFiles)
{
    dir.write("MEMPC.DAT", "base");
    dir.write("Contest.MEM", "c");
    dir.write("field.mem", "f");
    dir.write("Alpha.Mem", "a");
    dir.write("notes.txt", "");
    dir.write("_BASE.mem", "not a second base");
    dir.write(".mem", "no name");
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/Deep.MEM", "");

    EXPECT_EQ(groups.List(), (std::vector<std::string>{"_base", "Alpha", "Contest", "field"}));
    EXPECT_EQ(groups.FilePath("_base"), dir.file("MEMPC.DAT"));
    EXPECT_EQ(groups.FilePath("FIELD"), dir.file("field.mem"));
    EXPECT_EQ(groups.FilePath("contest"), dir.file("Contest.MEM"));
    EXPECT_EQ(groups.FilePath("New"), dir.file("New.MEM"));

    MemoryGroups withSlash(dir.path());
    EXPECT_EQ(withSlash.FilePath("Alpha"), dir.file("Alpha.Mem"));
}

TEST_F(MemoryGroupsTest, RenameAndCloneCopyTheFileAndRefuseWhatTheyMust)
{
    dir.write("MemPC.Dat", "base list\n");
    dir.write("contest.mem", "contest list\n");
    dir.write("Alpha.MEM", "alpha\n");

    // Refusals change no file.
    const std::set<std::string> before = Files();
    const struct {
        GroupResult result;
        unsigned message;
    } refused[] = {
        {groups.Rename("_base", "X"), kStrGroupBase},
        {groups.Rename("Contest", "al"), kStrGroupExists},       // begins an existing name
        {groups.Rename("Contest", "ALPHA"), kStrGroupExists},
        {groups.Rename("Contest", "../escape"), kStrGroupNameNotValid},
        {groups.Rename("Contest", "_base"), kStrGroupNameNotValid},
        {groups.Clone("Contest", "a/b"), kStrGroupNameNotValid},
        {groups.Clone("Contest", ""), kStrGroupNameNotValid},
        {groups.Remove("_BASE"), kStrGroupBase},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(r.result.ok);
        EXPECT_EQ(r.result.message, r.message);
    }
    EXPECT_EQ(groups.Rename("Contest", "al").text, "al");
    EXPECT_EQ(Files(), before);

    // Rename of a lower-case file: only the new file, with the old bytes.
    ASSERT_TRUE(groups.Rename("Contest", "Rally").ok);
    EXPECT_EQ(Files(), (std::set<std::string>{"Alpha.MEM", "MemPC.Dat", "Rally.MEM"}));
    EXPECT_EQ(dir.read("Rally.MEM"), "contest list\n");

    // Clone of the base copies MemPC.Dat; the source stays.
    ASSERT_TRUE(groups.Clone("_base", "Copy").ok);
    EXPECT_EQ(dir.read("Copy.MEM"), "base list\n");
    EXPECT_EQ(dir.read("MemPC.Dat"), "base list\n");

    // A group never saved yet is cloned as an empty list.
    ASSERT_TRUE(groups.Clone("Unsaved", "Empty").ok);
    EXPECT_EQ(dir.read("Empty.MEM"), "");

    ASSERT_TRUE(groups.Remove("rally").ok);
    EXPECT_FALSE(dir.exists("Rally.MEM"));
    EXPECT_TRUE(groups.Remove("Gone").ok); // no file: nothing to do
    EXPECT_EQ(groups.List(), (std::vector<std::string>{"_base", "Alpha", "Copy", "Empty"}));
}

TEST_F(MemoryGroupsTest, AFailedCopyLosesNoGroup)
{
    const std::string list(4096, 'm');
    dir.write("Contest.MEM", list);
    const std::set<std::string> before = Files();
    GroupResult renamed;
    GroupResult cloned;
    {
        test::FileSizeLimit full(100);
        renamed = groups.Rename("Contest", "Rally");
        cloned = groups.Clone("Contest", "Copy");
    }
    for (const GroupResult& r : {renamed, cloned}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kStrGroupCopyFailed);
        EXPECT_EQ(r.text, SystemErrorText(EFBIG));
    }
    EXPECT_EQ(Files(), before) << "neither a half copy nor a temporary file is left";
    EXPECT_EQ(dir.read("Contest.MEM"), list);

    // A source that cannot be read is not taken for an empty group.
    std::filesystem::create_directory(dir.file("Odd.MEM"));
    const GroupResult odd = groups.Clone("Odd", "Copy");
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.message, kStrGroupCopyFailed);
    EXPECT_FALSE(dir.exists("Copy.MEM"));
}

} // namespace
} // namespace talvoro
