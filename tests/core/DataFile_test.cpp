// The rule for a data file its reader cannot take as its format.
#include "core/DataFile.h"

#include "common/TempFolder.h"
#include "core/LanguageTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using namespace std::string_literals;

TEST(DataFile, OnlyATextWithNoLineOfTheFormatOrANulByteIsUnreadable)
{
    const struct {
        const char* name;
        std::string bytes;
        char mark;
        bool unreadable;
    } cases[] = {
        {"empty", "", '~', false},
        {"blank lines", " \r\n\t\n", '~', false},
        {"records", "a ~ 1 ~ \n", '~', false},
        {"bad lines beside a record", "junk\nmore junk\na ~ 1 ~ \n", '~', false},
        {"Windows-1252 text", "Citt\xe0 ~ 1 ~ \r\n", '~', false},
        {"UTF-8 with a mark", "\xef\xbb\xbf" "Citt\xc3\xa0 ~ 1 ~ \n", '~', false},
        {"UTF-16", "\xff\xfe" "a\0 \0~\0 \0"s, '~', true},
        {"binary", "\x7f" "ELF\x02\x01\x01\0\0\0~"s, '~', true},
        {"text of another kind", "Dear diary,\nno tilde here.\n", '~', true},
        {"quoted start-up line", "\"a\"=\"/bin/a\"=\"\"\r\n", '"', false},
        {"start-up list without quotes", "a = /bin/a\n", '"', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFileUnreadable(c.bytes, c.mark), c.unreadable) << c.name;
}

TEST(DataFile, AnUnreadableFileIsSetAsideBesideItselfNeverOverAnother)
{
    test::TempFolder folder;
    const std::string path = folder.file("MemPC.Dat");
    const std::string utf16 = "\xff\xfe" "R\0o\0m\0e\0"s;
    folder.write("MemPC.Dat.unreadable", "kept from before");

    std::string bytes = utf16;
    folder.write("MemPC.Dat", bytes);
    DataFileCheck check = CheckDataFile(path, bytes, kTildeFieldMark);
    EXPECT_TRUE(check.unreadable);
    EXPECT_FALSE(check.RefuseSave());
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(check.keptAs, path + ".unreadable-2");
    EXPECT_FALSE(folder.exists("MemPC.Dat"));
    EXPECT_EQ(folder.read("MemPC.Dat.unreadable-2"), utf16);
    EXPECT_EQ(folder.read("MemPC.Dat.unreadable"), "kept from before");
    CLanguageTable language;
    EXPECT_EQ(check.Message(path, language), "The file " + path +
                                                 " is not in the format of the program: it was kept as " + path +
                                                 ".unreadable-2 and a new file will be used.");

    // A readable file is left alone and says nothing.
    bytes = "a ~ 1 ~ \n";
    folder.write("MemPC.Dat", bytes);
    check = CheckDataFile(path, bytes, kTildeFieldMark);
    EXPECT_FALSE(check.unreadable);
    EXPECT_EQ(check.Message(path, language), "");
    EXPECT_EQ(folder.read("MemPC.Dat"), bytes);

    // A file that cannot be moved stays, and is never to be written over.
    bytes = utf16;
    check = CheckDataFile(folder.file("gone/MemPC.Dat"), bytes, kTildeFieldMark);
    EXPECT_TRUE(check.RefuseSave());
    EXPECT_FALSE(check.error.empty());
    EXPECT_EQ(check.Message("x", language).rfind("The file x is not in the format of the program and will not be "
                                                  "written over (", 0),
              0u);
}

} // namespace
} // namespace talvoro
