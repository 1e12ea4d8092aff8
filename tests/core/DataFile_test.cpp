// The rule for a data file its reader cannot take as its format.
#include "core/DataFile.h"

#include "common/RandomBytes.h"
#include "common/TempFolder.h"
#include "core/LanguageTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace talvoro {
namespace {

using namespace std::string_literals;

// Lines as the program writes them.
const std::string kPcMemory = "Citt\xe0 rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ "
                              "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";
// Neighbouring separators share a single blank here, while the scan preset below has two blanks
// around an empty cell. Both spellings have to count as fields.
const std::string kEmptyChannel = "07 ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \n";
// The tests use this as their known good record: adding it on a line of its own turns otherwise
// unreadable bytes into a readable file.
const std::string kSked = "202607041300 ~ net ~ 14.250.000 ~ USB ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ 1 ~ 5 ~ \n";

// One record line is enough to make a file readable, whatever the other lines hold. In the tilde
// form that takes three separators with their blanks on the same line: "a ~ 1 ~ " has two and
// fails, while "20m ~ +1.500 ~  ~ OFF" has three and passes. A file that is empty or has just
// blank lines is readable too, since there is nothing in it to lose.
TEST(DataFile, AFileWithARecordLineIsReadableAndOneWithoutIsNot)
{
    const struct {
        const char* name;
        std::string bytes;
        // The form decides what a record looks like: fields parted by tildes, or quoted fields
        // joined by equals signs.
        DataFileForm form;
        bool unreadable;
    } cases[] = {
        {"empty", "", kTildeDataFile, false},
        {"blank lines", " \r\n\t\n", kTildeDataFile, false},
        {"PC memory, Windows-1252", kPcMemory, kTildeDataFile, false},
        {"radio memories, empty channels", kEmptyChannel + kEmptyChannel, kTildeDataFile, false},
        {"schedule", kSked, kTildeDataFile, false},
        {"scan preset with empty cells", "20 m ~ 14.000.000 ~ 14.350.000 ~  ~ ON ~ 1 KHz ~ \n", kTildeDataFile, false},
        {"scan log", "10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 0 ~ 700 ~ \n", kTildeDataFile, false},
        {"split preset without a mode, CR LF", "20m ~ +1.500 ~  ~ OFF\r\n", kTildeDataFile, false},
        {"UTF-8 with a mark", "\xef\xbb\xbf" "Citt\xc3\xa0 ~ +600 ~ FM ~ ON\r\n", kTildeDataFile, false},
        {"description of control bytes, long", "\x01\x1b\x7f" + std::string(5000, '\x9d') + kPcMemory.substr(9),
         kTildeDataFile, false},
        {"older file with odd lines",
         "\r\nnot a record\r\n\x0c\r\na~b~~ c ~ d\r\n" + kSked + "x ~ y ~ \r\n\x1a", kTildeDataFile, false},
        {"start-up list", "\"Log\"=\"/opt/log\"=\" \"\r\n", kQuotedDataFile, false},
        {"UTF-16", "\xff\xfe" "a\0 \0~\0 \0b\0 \0~\0 \0c\0 \0~\0 \0"s, kTildeDataFile, true},
        {"binary", "\x7f" "ELF\x02\x01\x01\0\0\0"s + kSked.substr(0, 20), kTildeDataFile, true},
        {"records with NULs, a block of them too", std::string(4096, '\0') + "\n" + kSked + "a\0 ~ \0 ~  ~ \0\n"s,
         kTildeDataFile, false},
        {"only NULs", std::string(4096, '\0'), kTildeDataFile, true},
        {"start-up list with a NUL", "\"Lo\0g\"=\"/opt/log\"=\" \"\r\n"s, kQuotedDataFile, false},
        {"text of another kind", "Dear diary,\nno tilde here.\n", kTildeDataFile, true},
        {"lines of two fields", "a ~ 1 ~ \nb ~ 2 ~ \n", kTildeDataFile, true},
        {"separators without blanks", "a~b~c~d~e~\n", kTildeDataFile, true},
        {"separators on different lines", "a ~ 1\nb ~ 2\nc ~ 3\n", kTildeDataFile, true},
        {"separators on lines ended by CR alone", "a ~ 1\rb ~ 2\rc ~ 3\r", kTildeDataFile, true},
        {"schedules, CR alone", "odd\r" + kSked.substr(0, kSked.size() - 1) + "\r", kTildeDataFile, false},
        {"start-up list without quotes", "a = /bin/a = x\n", kQuotedDataFile, true},
        {"start-up line of two fields", "\"a\"=\"/bin/a\"\r\n", kQuotedDataFile, true},
    };
    // Strings holding NULs carry the s suffix in the table, because a plain literal would end at
    // the first NUL when turned into a std::string. The name is printed on failure, since the
    // bytes themselves may not be printable.
    for (const auto& c : cases)
        EXPECT_EQ(DataFileUnreadable(c.bytes, c.form), c.unreadable) << c.name;
}

// A NUL is read as a blank, and said once; a file set aside says that alone.
TEST(DataFile, ANulIsReadAsABlankAndSaid)
{
    test::TempFolder folder;
    const std::string path = folder.file("Skeds.Dat");
    CLanguageTable language;
    std::string bytes = "\0\n"s + kSked + "a\0 ~ b ~ c ~ \n"s;
    folder.write("Skeds.Dat", bytes);
    // The check changes bytes in place. Both NULs become blanks, which keeps the length, and the
    // record in the middle makes the file readable.
    DataFileCheck check = CheckDataFile(path, bytes, kTildeDataFile);
    EXPECT_FALSE(check.unreadable);
    EXPECT_TRUE(check.nulRead);
    EXPECT_EQ(bytes, " \n" + kSked + "a  ~ b ~ c ~ \n");
    EXPECT_EQ(check.Message(path, language),
              "The file " + path + " holds NUL bytes: they were read as blanks, and are saved as blanks.");
    // The blanks exist in memory so far; a readable file is not moved away from its place.
    EXPECT_TRUE(folder.exists("Skeds.Dat"));

    // These bytes hold NULs as well, but no record, so the message speaks of the format and not of
    // blanks.
    bytes = "\xff\xfe" "a\0 \0~\0 \0"s;
    check = CheckDataFile(path, bytes, kTildeDataFile);
    EXPECT_TRUE(check.unreadable);
    // A search with rfind from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(check.Message(path, language).rfind("The file " + path + " is not in the format", 0), 0u);

    // The readers that never write take the blanks too, and nothing of a file not in the format.
    bytes = kSked + "\0"s;
    bool nul = false;
    // This call gets no path, so it works on the bytes alone: it cleans them in place and reports
    // a NUL through the optional pointer.
    EXPECT_TRUE(TakeDataFile(bytes, kTildeDataFile, &nul));
    EXPECT_TRUE(nul);
    EXPECT_EQ(bytes, kSked + " ");
    bytes = "odd\0"s;
    // On failure the bytes are emptied, so a caller that overlooks the result still reads no
    // records from them.
    EXPECT_FALSE(TakeDataFile(bytes, kTildeDataFile));
    EXPECT_TRUE(bytes.empty());
}

// A line added at the end of a file never joins its last line: an unended
// one gets its line end first.
TEST(DataFile, AnAppendEndsAnUnendedLastLineFirst)
{
    test::TempFolder folder;
    const std::string path = folder.file("LogSQL.Dat");
    // An empty file needs no line end, and neither does one that already ends in LF or in CR
    // alone. Only the third case, which stops after a blank, gets one added.
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", "new\n"},
        {"a ~ b ~ c ~ \n", "a ~ b ~ c ~ \nnew\n"},
        {"a ~ b ~ c ~ ", "a ~ b ~ c ~ \nnew\n"},
        {"a ~ b ~ c ~ \r", "a ~ b ~ c ~ \rnew\n"},
    };
    for (const auto& c : cases) {
        folder.write("LogSQL.Dat", c.before);
        // The second argument is the line end to add when the last line lacks one; the last says
        // whether a missing file may be created.
        const int fd = OpenDataFileToAppend(path, "\n", false);
        ASSERT_GE(fd, 0);
        // The write goes straight to the descriptor, with no seek, so the new line has to land at
        // the end of what is there.
        ASSERT_EQ(::write(fd, "new\n", 4), 4);
        ::close(fd);
        EXPECT_EQ(folder.read("LogSQL.Dat"), c.after) << c.before;
    }
    // Without leave to create, a missing file gives a negative descriptor and is not made as a
    // side effect.
    EXPECT_LT(OpenDataFileToAppend(folder.file("missing"), "\n", false), 0);
    EXPECT_FALSE(folder.exists("missing"));
    const int fd = OpenDataFileToAppend(folder.file("made"), "\r\n", true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A newly made file stays empty: there is no last line to end, so no CR LF is written.
    EXPECT_EQ(folder.read("made"), "");
}

TEST(DataFile, RandomBytesWithoutANulAreUnreadable)
{
    for (const unsigned seed : test::kRandomFileSeeds) {
        const std::string bytes = test::RandomBytesWithoutNul(seed);
        // Checks the test data itself: without a tilde in the bytes, the refusal below would say
        // little about how separators are judged.
        ASSERT_NE(bytes.find('~'), std::string::npos) << seed;   // a line with the field mark
        EXPECT_TRUE(DataFileUnreadable(bytes, kTildeDataFile)) << seed;
        EXPECT_TRUE(DataFileUnreadable(bytes, kQuotedDataFile)) << seed;
        // The line feed in front is needed so that the record stands on a line of its own, after
        // the random bytes.
        EXPECT_FALSE(DataFileUnreadable(bytes + "\n" + kSked, kTildeDataFile)) << seed << ": a record line after";
    }
}

TEST(DataFile, AnUnreadableFileIsSetAsideBesideItselfNeverOverAnother)
{
    test::TempFolder folder;
    const std::string path = folder.file("MemPC.Dat");
    const std::string utf16 = "\xff\xfe" "R\0o\0m\0e\0"s;
    // The first choice of name is already taken, so the file has to be set aside under the next
    // one, ending in -2.
    folder.write("MemPC.Dat.unreadable", "kept from before");

    std::string bytes = utf16;
    folder.write("MemPC.Dat", bytes);
    DataFileCheck check = CheckDataFile(path, bytes, kTildeDataFile);
    EXPECT_TRUE(check.unreadable);
    // Once the old file has been moved, its place is free and a later save can do no harm to it.
    EXPECT_FALSE(check.RefuseSave());
    // The caller goes on with no data, as for a new file.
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
    bytes = kPcMemory;
    folder.write("MemPC.Dat", bytes);
    check = CheckDataFile(path, bytes, kTildeDataFile);
    EXPECT_FALSE(check.unreadable);
    EXPECT_EQ(check.Message(path, language), "");
    EXPECT_EQ(folder.read("MemPC.Dat"), bytes);

    // A file that cannot be moved stays, and is never to be written over.
    bytes = utf16;
    // The folder gone does not exist, so the move fails. The file could then still be in its
    // place, which is why saving has to be refused.
    check = CheckDataFile(folder.file("gone/MemPC.Dat"), bytes, kTildeDataFile);
    EXPECT_TRUE(check.RefuseSave());
    EXPECT_FALSE(check.error.empty());
    // The path in the message is the one passed in here, not the one that was checked. The text
    // after the bracket is the system's error and varies, so just the start is compared.
    EXPECT_EQ(check.Message("x", language).rfind("The file x is not in the format of the program and will not be "
                                                  "written over (", 0),
              0u);
}

TEST(DataFile, ASaveWritesWhatItsReaderTakesBackAndMovesLinesWithoutARecordBeside)
{
    test::TempFolder folder;
    const std::string path = folder.file("Skeds.Dat");
    CLanguageTable language;
    const struct {
        const char* name;
        std::string bytes;
        // Set when the bytes hold text but no record. Written to the data file, they would make it
        // unreadable the next time, so they go into a file beside it.
        bool aside;
        std::string written; // what the save writes, in the file or beside it, when not the bytes
    } cases[] = {
        {"records and odd lines", kSked + "odd\n", false, {}},
        {"nothing", "", false, {}},
        {"blank lines", " \r\n\n", false, {}},
        {"odd lines only", "odd\na ~ 1 ~ \n", true, {}},
        // A NUL would make the whole file unreadable: it is written as a blank.
        {"a record and NULs", "\0\n"s + kSked + "a ~ \0 ~ b ~ \0 ~ \n"s, false, " \n" + kSked + "a ~   ~ b ~   ~ \n"},
        {"odd lines and a NUL", "odd\0\n"s, true, "odd \n"},
    };
    for (const auto& c : cases) {
        // Each case starts with a record already in the file, so the checks also show that the
        // save replaces the old contents.
        folder.write("Skeds.Dat", kSked);
        const DataFileSave save = SaveDataFile(path, c.bytes, kTildeDataFile);
        // An empty expectation means that the bytes are written unchanged. With "odd\0\n" the NUL
        // becomes a blank, so "odd \n" is expected.
        const std::string written = c.written.empty() ? c.bytes : c.written;
        EXPECT_TRUE(save.saved) << c.name;
        // When the lines are moved beside, the data file itself is left empty, which its reader
        // accepts as a file without records.
        EXPECT_EQ(folder.read("Skeds.Dat"), c.aside ? "" : written) << c.name;
        EXPECT_EQ(save.strayAs, c.aside ? path + ".stray" : "") << c.name;
        EXPECT_EQ(save.Message(path, language), c.aside ? "No record is left in the file " + path +
                                                              ": its other lines were kept in " + path + ".stray."
                                                        : "")
            << c.name;
        if (c.aside) {
            EXPECT_EQ(folder.read("Skeds.Dat.stray"), written) << c.name;
        }
        // Removed after each case, or the next one set aside would find the name taken and get
        // .stray-2.
        std::filesystem::remove(path + ".stray");
    }

    // Never over another file.
    folder.write("Skeds.Dat.stray", "kept from before");
    // Now the plain .stray name is in use, so the lines go to the next free name and the older
    // file keeps its contents.
    DataFileSave save = SaveDataFile(path, "odd\n", kTildeDataFile);
    EXPECT_EQ(save.strayAs, path + ".stray-2");
    EXPECT_EQ(folder.read("Skeds.Dat.stray"), "kept from before");
    EXPECT_EQ(folder.read("Skeds.Dat.stray-2"), "odd\n");

    // A save that cannot be done leaves nothing behind.
    save = SaveDataFile(folder.file("gone/Skeds.Dat"), "odd\n", kTildeDataFile);
    // The folder is missing, so the save fails as a whole: there is an error text and no name of a
    // file beside.
    EXPECT_FALSE(save.saved);
    EXPECT_FALSE(save.error.empty());
    EXPECT_TRUE(save.strayAs.empty());
    // A folder standing where the data file should go makes the replacement fail, though files can
    // still be created next to it. The stray file must then not be left there.
    std::filesystem::create_directory(folder.file("Split.Dat"));
    save = SaveDataFile(folder.file("Split.Dat"), "odd\n", kTildeDataFile);
    EXPECT_FALSE(save.saved);
    EXPECT_TRUE(save.strayAs.empty());
    // Counting the entries also catches leftovers with names the test does not know, such as a
    // temporary file of a failed save.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.root()))
        ++files;
    EXPECT_EQ(files, 4) << "Skeds.Dat, its two .stray files and the folder";
}

} // namespace
} // namespace talvoro
