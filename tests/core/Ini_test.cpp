/*
 * Runs CIni and ReadProfileSection on real files in a temporary folder, to pin down how values are
 * matched, parsed and written. Input arrives through CIni itself or as raw bytes through
 * dir.write; the checks then use the typed getters or compare the file's bytes. A write or delete
 * returns nonzero for success and zero for a refusal, which is why setup writes are asserted
 * before anything is read back.
 */
#include "core/Ini.h"
#include "core/PrivateProfile.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace talvoro;
using talvoro::test::TempFolder;

namespace {

struct IniFixture : ::testing::Test {
    TempFolder dir;
    CIni ini{dir.file("Talvoro.ini")};
    // Stores a text as test input. ASSERT_NE needs a void function and leaves just this helper on
    // failure, so the calling test is marked failed but runs on.
    void value(const std::string& section, const std::string& key, const std::string& text)
    {
        ASSERT_NE(ini.WriteString(section, key, text), 0);
    }
};

TEST_F(IniFixture, GetIntFollowsThe32BitConversion)
{
    // Digits are read up to the first other character, so 12abc gives 12 and abc gives 0. The
    // number saturates at 4294967295 before its 32 bits are taken as signed: 5000000000 gives -1,
    // where plain wrapping would give 705032704, and 2147483648 becomes INT32_MIN.
    struct Case { std::string text; int expected; } cases[] = {
        {"abc", 0}, {"12abc", 12}, {"-1", -1}, {"  +42", 42}, {"-5", -5},
        {"4294967295", -1}, {"5000000000", -1}, {"2147483648", INT32_MIN},
        {std::string(70, '1'), -1},
    };
    for (const auto& c : cases) {
        value("Setup", "N", c.text);
        EXPECT_EQ(ini.GetInt("Setup", "N", 99), c.expected) << c.text;
    }
    // Only the first 64 characters count: 63 zeros and a 7, then more digits.
    value("Setup", "N", std::string(63, '0') + "7" + "123");
    EXPECT_EQ(ini.GetInt("Setup", "N", 99), 7);
    EXPECT_EQ(ini.GetInt("Setup", "Missing", 99), 99);
    value("Setup", "Empty", "");
    // An empty value counts as missing and yields the default, unlike abc above, which yields 0.
    EXPECT_EQ(ini.GetInt("Setup", "Empty", 99), 99);
}

TEST_F(IniFixture, WriteIntRoundTripsNegativeValues)
{
    ASSERT_NE(ini.WriteInt("Setup", "N", -1), 0);
    EXPECT_EQ(ini.GetString("Setup", "N", ""), "-1");
    EXPECT_EQ(ini.GetInt("Setup", "N", 0), -1);
    ASSERT_NE(ini.WriteInt("Setup", "N", INT32_MIN), 0);
    EXPECT_EQ(ini.GetInt("Setup", "N", 0), INT32_MIN);
}

TEST_F(IniFixture, StringsNullsAndDeletion)
{
    // A null text is stored as an empty value. The key then exists, so def is not used until
    // DeleteKey has removed it.
    ASSERT_NE(ini.WriteString("Setup", "Call", nullptr), 0);
    EXPECT_EQ(ini.GetString("Setup", "Call", "def"), "");
    ASSERT_NE(ini.DeleteKey("Setup", "Call"), 0);
    EXPECT_EQ(ini.GetString("Setup", "Call", "def"), "def");
    EXPECT_EQ(ini.GetString("Setup", "Call", nullptr), "");
    EXPECT_EQ(ini.WriteString(nullptr, "Call", "x"), 0);
    EXPECT_EQ(ini.WriteString("Setup", nullptr, "x"), 0);
    EXPECT_EQ(ini.GetString(nullptr, "Call", "d"), "d");
    // x is the text of both refused writes and occurs in nothing else written so far, so finding
    // it would mean one of them reached the file.
    EXPECT_FALSE(dir.read("Talvoro.ini").find("x") != std::string::npos);

    std::string long600(600, 'v');
    value("Setup", "Long", long600);
    EXPECT_EQ(ini.GetString("Setup", "Long", ""), long600);
}

TEST_F(IniFixture, GetBoolReadsOnAir)
{
    struct Case { const char* text; bool expected; } cases[] = {
        {"YES", true}, {"True", true}, {"1", true}, {"-3", true}, {"7x", true},
        {"", false}, {"0", false}, {"no", false}, {"false", false}, {"x7", false}, {"-0", false},
    };
    for (const auto& c : cases) {
        value("OnAir", "B", c.text);
        EXPECT_EQ(ini.GetBool("B"), c.expected) << c.text;
        // The section argument has no effect: nothing is written to Other, yet the OnAir value
        // comes back. The default is the opposite of the expected result, so falling back to it
        // would fail, even for the empty text.
        EXPECT_EQ(ini.GetBool("Other", "B", !c.expected), c.expected) << c.text;
    }
    EXPECT_FALSE(ini.GetBool("Missing"));
    // This Setup entry is a witness: both WriteBool calls below go to OnAir, even the one that
    // names Setup, and leave it at 1.
    value("Setup", "B", "1");
    ASSERT_NE(ini.WriteBool("B", 5), 0);
    EXPECT_EQ(ini.GetString("OnAir", "B", ""), "1");
    ASSERT_NE(ini.WriteBool("Setup", "B", false), 0);
    EXPECT_EQ(ini.GetString("OnAir", "B", ""), "0");
    EXPECT_EQ(ini.GetString("Setup", "B", ""), "1");
}

TEST_F(IniFixture, BinaryValuesInSetup)
{
    // Two hex digits make a byte, and conversion stops at the first pair that is incomplete or not
    // hex: 0A1 gives one byte, 0G none. The last text holds ten bytes; with a buffer the count
    // stops at 8, without one it is 10.
    struct Case { const char* text; int result; int withoutBuffer; } cases[] = {
        {"0A1b", 2, 2}, {"0A1", 1, 1}, {"A", 0, 0}, {"0G", 0, 0}, {"00112233445566778899", 8, 10},
    };
    for (const auto& c : cases) {
        value("Setup", "Bin", c.text);
        std::array<std::uint8_t, 8> bytes;
        bytes.fill(0xEE);
        EXPECT_EQ(ini.GetBinary("Bin", &bytes), c.result) << c.text;
        EXPECT_EQ(ini.GetBinary("Bin", nullptr), c.withoutBuffer) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(bytes[0], 0xEE);
        }
    }
    value("Setup", "Bin", "0A1b");
    std::array<std::uint8_t, 8> bytes{};
    ini.GetBinary("Bin", &bytes);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x1B);

    std::array<std::uint8_t, 8> out{1, 2, 3, 4, 5, 6, 7, 0xAB};
    ASSERT_NE(ini.WriteBinary("Bin", &out), 0);
    EXPECT_EQ(ini.GetString("Setup", "Bin", ""), "01020304050607AB");
    EXPECT_EQ(ini.WriteBinary("Bin", nullptr), 0);
}

TEST_F(IniFixture, PrivateProfileMatchingRules)
{
    dir.write("Talvoro.ini",
              "key=outside\r\n"
              "[SeTuP]\r\n"
              "  Baud  =  \"  9600 \"  \r\n"
              "baud=second\r\n"
              "Quote='one'\r\n"
              "Half=\"open\r\n"
              "Noequals\r\n"
              "[Other]\r\n"
              "Baud=other\r\n"
              "[setup]\r\n"
              "Late=ignored\r\n");
    // Blanks around key and value go first, then one pair of quotes, so the spaces inside the
    // quotes survive. Of the two baud lines the first wins, case ignored.
    EXPECT_EQ(ini.GetString("setup", "BAUD", ""), "  9600 ");
    EXPECT_EQ(ini.GetString("Setup", "Quote", ""), "one");
    EXPECT_EQ(ini.GetString("Setup", "Half", ""), "\"open");
    EXPECT_EQ(ini.GetString("Other", "baud", ""), "other");
    // The lookup ends with the first matching section, so a key that stands in the later [setup]
    // stays hidden.
    EXPECT_EQ(ini.GetString("Setup", "Late", "d"), "d");
    EXPECT_EQ(ini.GetString("Setup", "key", "d"), "d");

    // A write replaces the first match, keeps every other line and the CR LF ends.
    ASSERT_NE(ini.WriteString("Setup", "BAUD", "19200"), 0);
    std::string text = dir.read("Talvoro.ini");
    EXPECT_NE(text.find("[SeTuP]\r\nBAUD=19200\r\nbaud=second\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Noequals\r\n"), std::string::npos);
    EXPECT_NE(text.find("key=outside\r\n"), std::string::npos);
}

TEST_F(IniFixture, WritesCreateFileSectionAndKeyAndKeepLfFiles)
{
    ASSERT_NE(ini.WriteString("Setup", "A", "1"), 0);
    EXPECT_EQ(dir.read("Talvoro.ini"), "[Setup]\r\nA=1\r\n");
    dir.write("lf.ini", "[S]\nA=1\n\n[T]\nX=2\n");
    CIni lf(dir.file("lf.ini"));
    ASSERT_NE(lf.WriteString("S", "B", "2"), 0);
    ASSERT_NE(lf.WriteString("U", "C", "3"), 0);
    // B goes after the last filled line of [S], ahead of the blank line before [T]. The new
    // section [U] is added at the end, and both take the file's LF.
    EXPECT_EQ(dir.read("lf.ini"), "[S]\nA=1\nB=2\n\n[T]\nX=2\n[U]\nC=3\n");
    ASSERT_NE(lf.DeleteKey("T", "x"), 0);
    EXPECT_EQ(lf.GetString("T", "X", "gone"), "gone");
    // Deleting what is not there counts as success.
    EXPECT_NE(lf.DeleteKey("Nowhere", "X"), 0);
}

TEST_F(IniFixture, ValuesCannotBreakTheFileApart)
{
    // Each CR or LF becomes one space, so CR LF leaves two. Kept as they are, they would start a
    // real [Evil] section on the next read.
    ASSERT_NE(ini.WriteString("Setup", "Descr", "one\r\n[Evil]\nX=1"), 0);
    EXPECT_EQ(ini.GetString("Setup", "Descr", ""), "one  [Evil] X=1");
    EXPECT_EQ(ini.GetString("Evil", "X", "none"), "none");
    EXPECT_EQ(ini.WriteString("Setup", "a=b", "1"), 0);
    EXPECT_EQ(ini.WriteString("Se]tup", "a", "1"), 0);
}

TEST_F(IniFixture, FailedWritesReturnZeroAndChangeNothing)
{
    CIni noPath;
    EXPECT_EQ(noPath.WriteString("Setup", "A", "1"), 0);
    EXPECT_EQ(noPath.GetString("Setup", "A", "d"), "d");
    CIni folder(dir.path());
    EXPECT_EQ(folder.WriteInt("Setup", "A", 1), 0);
    EXPECT_EQ(folder.GetInt("Setup", "A", 7), 7);
    CIni missingFolder(dir.file("no/such/Talvoro.ini"));
    EXPECT_EQ(missingFolder.WriteInt("Setup", "A", 1), 0);
    CIni nullPath(nullptr);
    EXPECT_EQ(nullPath.GetPathName(), "");
}

TEST_F(IniFixture, CorruptFilesAreReadWithoutHarm)
{
    std::string junk;
    // 131 is odd, so the sequence runs through all 256 byte values, zero, CR and LF included, and
    // does so 16 times.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 131 + 7) % 256);
    // A=5 has no line end, so the write of B has to supply one or the two would merge.
    dir.write("Talvoro.ini", junk + "\n[Setup]\nA=5");
    EXPECT_EQ(ini.GetInt("Setup", "A", 0), 5);
    ASSERT_NE(ini.WriteInt("Setup", "B", 6), 0);
    EXPECT_EQ(ini.GetInt("Setup", "A", 0), 5);
    EXPECT_EQ(ini.GetInt("Setup", "B", 0), 6);
    EXPECT_EQ(dir.read("Talvoro.ini").substr(0, 100), junk.substr(0, 100));
}

TEST_F(IniFixture, ReadsFollowEveryChangeOfTheFile)
{
    // Each way the file can change, each keeping its size; the reads between
    // them may reuse the parsed file, but never once it changed.
    const std::string path = dir.file("Talvoro.ini");
    dir.write("Talvoro.ini", "[Setup]\nKey=1111\n");
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "1111");
    // Written in place at once.
    dir.write("Talvoro.ini", "[Setup]\nKey=2222\n");
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "2222");
    // Written in place after the file settled and was read again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "2222");
    dir.write("Talvoro.ini", "[Setup]\nKey=3333\n");
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "3333");
    // Replaced by another file of the same size.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "3333");
    dir.write("other.ini", "[Setup]\nKey=4444\n");
    // The rename puts another file under the path without writing to the old one, so neither path
    // nor size reveals the change.
    std::filesystem::rename(dir.file("other.ini"), path);
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "4444");
    // Written by the program, and removed.
    value("Setup", "Key", "5555");
    EXPECT_EQ(ini.GetString("Setup", "Key", ""), "5555");
    std::filesystem::remove(path);
    EXPECT_EQ(ini.GetString("Setup", "Key", "gone"), "gone");
}

TEST_F(IniFixture, HugeFileIsReadAndWrittenWhole)
{
    std::string text = "[Setup]\r\nKey=first\r\n[Grown]\r\n";
    for (int i = 0; text.size() < (4u << 20); ++i)
        text += "Entry" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    text += "[setup]\r\nKey=second section\r\n[Last]\r\nKey=last\r\nkey=second key\r\n";
    dir.write("Talvoro.ini", text);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ini.GetString("Setup", "Key", ""), "first");
        EXPECT_EQ(ini.GetString("LAST", "KEY", ""), "last");
        EXPECT_EQ(ini.GetString("Grown", "Entry0", ""), "value 0");
        EXPECT_EQ(ini.GetString("Grown", "Missing", "none"), "none");
        // The listing keeps repeated keys, Key and key here, where GetString stops at the first.
        EXPECT_EQ(ReadProfileSection(dir.file("Talvoro.ini"), "last").size(), 2u);
    }
    value("Last", "New", "added");
    EXPECT_EQ(dir.read("Talvoro.ini"), text + "New=added\r\n");
    EXPECT_EQ(ini.GetString("Last", "New", ""), "added");
}

TEST_F(IniFixture, SectionListing)
{
    dir.write("Talvoro.ini", "[Ports]\nCOM7=/dev/pts/3\nCOM1 = /dev/ttyS0\n[X]\nY=1\n");
    auto values = ReadProfileSection(dir.file("Talvoro.ini"), "ports");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].first, "COM1");
    EXPECT_EQ(values[1].second, "/dev/ttyS0");
}

} // namespace

// CRs ending a line, the last line's included, belong to its line end, for the
// reads and for the write that rewrites the file: a value written is read back.
TEST_F(IniFixture, CarriageReturnsEndingALineAreItsLineEnd)
{
    // The first three headers have no closing bracket, so a CR not stripped would end up in the
    // section's name, and the write and the read could disagree on it.
    const char* files[] = {"[A]\nk=1\n[setup\r", "[A]\nk=1\n[setup\r\r", "[A]\nk=1\n[setup\r\r\nx=1\n",
                           "[A]\r\nk=1\r\n[setup]\r"};
    for (const char* text : files) {
        dir.write("Talvoro.ini", text);
        value("Setup", "Fuzz", "value");
        EXPECT_EQ(ini.GetString("Setup", "Fuzz", "none"), "value") << text;
        EXPECT_EQ(ini.GetString("A", "k", "none"), "1") << text;
    }
}

// A file whose lines end in CR alone (as an old editor writes) is read line
// by line, and a write keeps its line ends.
TEST_F(IniFixture, ACrAloneEndsALine)
{
    dir.write("Talvoro.ini", "[Setup]\rLanguage=English.lng\rPorta=3\r\r[Banda]\r70_freq=435500000\r");
    EXPECT_EQ(ini.GetString("Setup", "Language", ""), "English.lng");
    EXPECT_EQ(ini.GetInt("Setup", "Porta", 0), 3);
    EXPECT_EQ(ini.GetInt("Banda", "70_freq", 0), 435500000);
    value("Setup", "Porta", "4");
    EXPECT_EQ(dir.read("Talvoro.ini"), "[Setup]\rLanguage=English.lng\rPorta=4\r\r[Banda]\r70_freq=435500000\r");
    EXPECT_EQ(ReadProfileSection(dir.file("Talvoro.ini"), "banda").size(), 1u);
}
