#include "platform/Files.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace talvoro {
namespace {

// A file is read whole whether its size is known beforehand (a regular file,
// read in place) or not (a file of /proc states none); what cannot be read
// leaves nothing and says why.
TEST(FilesTest, ReadWholeFileTakesEveryByteOrSaysWhyNot)
{
    test::TempFolder folder;
    std::string big;
    for (int i = 0; big.size() < 200000; ++i)
        big += std::to_string(i) + (i % 7 == 0 ? std::string(1, '\0') : "\r\n");
    folder.write("big", big);
    folder.write("empty", "");
    std::string bytes = "old";
    ASSERT_TRUE(ReadWholeFile(folder.file("big"), bytes));
    EXPECT_EQ(bytes, big);
    ASSERT_TRUE(ReadWholeFile(folder.file("empty"), bytes));
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", bytes));
    EXPECT_NE(bytes.find("Name:"), std::string::npos);

    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{folder.file("none"), ENOENT}, Case{folder.path(), EISDIR}}) {
        int error = 0;
        bytes = "old";
        EXPECT_FALSE(ReadWholeFile(c.path, bytes, &error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(bytes, "") << c.path;
    }
}

} // namespace
} // namespace talvoro
