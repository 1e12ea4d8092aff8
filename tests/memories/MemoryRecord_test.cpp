// The PC memory record: cell texts, the " ~ " line, the memory file and the
// column comparisons.
#include "memories/MemoryRecord.h"

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <random>
#include <tuple>

namespace talvoro {
namespace {

MemoryRecord Rome()
{
    MemoryRecord r;
    r[kMemDescription] = "Rome rpt";
    r[kMemVfoA] = FrequencyText(145750000);
    r[kMemModeA] = ModeText(5);
    r[kMemFilterA] = SwitchText(false);
    r[kMemVfoB] = FrequencyText(0);
    r[kMemModeB] = ModeText(0);
    r[kMemFilterB] = SwitchText(false);
    r[kMemSplit] = SplitText(false);
    r[kMemActiveVfo] = ActiveVfoText(false);
    r[kMemDuplex] = DuplexText(MemoryDuplex::Minus);
    r[kMemOffset] = OffsetText(600);
    r[kMemAttPre] = AttPreText(MemoryAttPre::Off);
    for (int c = kMemAgc; c <= kMemComp; ++c)
        r[std::size_t(c)] = SwitchText(false);
    r[kMemToneValue] = ToneText(0);
    return r;
}

const std::string kRomeLine = "Rome rpt ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ "
                              "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";

MemoryRecord Parsed(std::string_view line)
{
    MemoryRecord r;
    EXPECT_TRUE(ParseMemoryLine(line, r)) << line;
    return r;
}

TEST(MemoryCellText, WrittenAndReadAsTheConventionsSay)
{
    EXPECT_EQ(FrequencyText(14250000), "14.250.000");
    EXPECT_EQ(FrequencyText(0), "0");
    EXPECT_EQ(FrequencyText(999), "999");
    EXPECT_EQ(FrequencyText(1000), "1.000");
    EXPECT_EQ(OffsetText(0), "DEF");
    EXPECT_EQ(OffsetText(1000), "1.000");
    EXPECT_EQ(ToneText(885), "88,5");
    EXPECT_EQ(ToneText(1000), "100,0");
    EXPECT_EQ(ToneText(0), "NO");

    const struct {
        std::string_view text;
        std::uint64_t hz;
    } frequencies[] = {
        {"14.250.000", 14250000}, {"   145.750.000", 145750000}, {"DEF", 0}, {"", 0},    {"12abc", 12},
        {"1.2.3.4", 1234},        {"+5", 0},                      {"-5", 0},  {"\t7", 7},
        {"99999999999999999999999", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& f : frequencies)
        EXPECT_EQ(ReadFrequencyText(f.text), f.hz) << f.text;
    EXPECT_EQ(ReadOffsetText("DEF"), 0u);
    EXPECT_EQ(ReadOffsetText("1.000"), 1000u);

    const struct {
        std::string_view text;
        std::uint32_t tenths;
    } tones[] = {
        {"88,5", 885}, {"NO", 0}, {"", 0}, {"67", 670}, {"1.000,0", 10000}, {"88,56", 886}, {"88,54", 885},
        {"88,", 880},  {"99999999999", std::numeric_limits<std::uint32_t>::max()},
    };
    for (const auto& t : tones)
        EXPECT_EQ(ReadToneText(t.text), t.tenths) << t.text;

    EXPECT_EQ(ReadModeText("fm"), 5);
    EXPECT_EQ(ReadModeText("WFM"), 6);
    EXPECT_EQ(ReadModeText("FMx"), -1);
    EXPECT_EQ(ModeText(7), "");
    EXPECT_EQ(ModeText(-1), "");
    EXPECT_TRUE(ReadSwitchText("on"));
    EXPECT_FALSE(ReadSwitchText("ONE"));
    EXPECT_TRUE(ReadSplitText("split"));
    EXPECT_FALSE(ReadSplitText("NOSPLIT"));
    EXPECT_FALSE(ReadActiveVfoIsB("vfo a"));
    EXPECT_TRUE(ReadActiveVfoIsB(""));
    EXPECT_EQ(ReadDuplexText("dup-"), MemoryDuplex::Minus);
    EXPECT_EQ(ReadDuplexText("DUP+"), MemoryDuplex::Plus);
    EXPECT_EQ(ReadDuplexText("DUP"), MemoryDuplex::None);
    EXPECT_EQ(ReadAttPreText("pre"), MemoryAttPre::Pre);
    EXPECT_EQ(ReadAttPreText("ON"), MemoryAttPre::Off); // an "ON" picked in the list lights neither
}

TEST(MemoryLine, TheRomeRepeaterIsItsGoldenLineBothWays)
{
    EXPECT_EQ(MemoryLineText(Rome()), kRomeLine);
    EXPECT_EQ(Parsed(kRomeLine.substr(0, kRomeLine.size() - 1)), Rome());
}

TEST(MemoryLine, ShortDescriptionsGetTheFillerAndReadBackUnchanged)
{
    const struct {
        std::string description;
        std::string start;
    } cases[] = {
        {"", " ~    145.750.000 ~ "},
        {"a", "a ~   145.750.000 ~ "},
        {"ab", "ab ~  145.750.000 ~ "},
        {"abc", "abc ~ 145.750.000 ~ "},
    };
    for (const auto& c : cases) {
        MemoryRecord r = Rome();
        r[kMemDescription] = c.description;
        const std::string line = MemoryLineText(r);
        EXPECT_EQ(line.substr(0, c.start.size()), c.start);
        // The filler is not part of VFO-A: saving again does not add blanks.
        const std::vector<MemoryRecord> once = ParseMemoryFile(line);
        ASSERT_EQ(once.size(), 1u);
        EXPECT_EQ(once[0], r) << "'" << c.description << "'";
        EXPECT_EQ(MemoryFileText(once), line);
    }
    // A VFO-A cell of its own leading blanks keeps them behind the filler.
    MemoryRecord r = Rome();
    r[kMemDescription] = "x";
    r[kMemVfoA] = "  7.000";
    EXPECT_EQ(Parsed(MemoryLineText(r)), r);
}

TEST(MemoryLine, FieldsAreSlicedAsTheFileFormatSays)
{
    MemoryRecord expected;
    // Fewer than 20 fields: the rest stay empty; what follows the last '~' is ignored.
    expected[kMemDescription] = "Short";
    expected[kMemVfoA] = "7.050.000";
    EXPECT_EQ(Parsed("Short ~ 7.050.000 ~ tail"), expected);

    // Past the 20th field nothing more is read.
    std::string line = MemoryLineText(Rome());
    line.pop_back();
    EXPECT_EQ(Parsed(line + "extra ~ more ~ "), Rome());

    // '+' is dropped at the start of columns 1, 4 and 10 only.
    const MemoryRecord plus = Parsed("P ~  +145.000 ~ +FM ~ OFF ~ +0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP+ ~ +600 ~ 1+2 ~ ");
    EXPECT_EQ(plus[kMemVfoA], "145.000");
    EXPECT_EQ(plus[kMemModeA], "+FM");
    EXPECT_EQ(plus[kMemVfoB], "0");
    EXPECT_EQ(plus[kMemOffset], "600");
    EXPECT_EQ(plus[kMemAttPre], "1+2");

    // Separators without blanks and a line that starts with '~' give empty
    // cells, never a read outside the line.
    const MemoryRecord tight = Parsed("ab~c~~ d ~ e ~ ");
    EXPECT_EQ(tight[kMemDescription], "a");
    EXPECT_EQ(tight[kMemVfoA], "");
    EXPECT_EQ(tight[kMemModeA], "");
    EXPECT_EQ(tight[kMemFilterA], "d");
    EXPECT_EQ(tight[kMemVfoB], "e");
    EXPECT_EQ(Parsed("~")[kMemDescription], "");

    // Bytes above 0x7F are kept.
    EXPECT_EQ(Parsed("Citt\xe0 \xff ~ 1 ~ ")[kMemDescription], "Citt\xe0 \xff");

    MemoryRecord unused;
    for (std::string_view skipped : {"", "no separator here"})
        EXPECT_FALSE(ParseMemoryLine(skipped, unused)) << skipped;

    // A '~', a line end or a NUL inside a cell is written as a blank: the
    // line stays one memory of the same cells.
    MemoryRecord odd = Rome();
    odd[kMemDescription] = "a~b";
    odd[kMemModeB] = "x\ny";
    odd[kMemDuplex] = "c\rd";
    odd[kMemAttPre] = std::string("e\0f", 3);
    const std::string written = MemoryLineText(odd);
    EXPECT_EQ(std::count_if(written.begin(), written.end(), IsLineEnd), 1);
    EXPECT_EQ(written.find('\0'), std::string::npos);
    const MemoryRecord back = Parsed(written);
    EXPECT_EQ(back[kMemDescription], "a b");
    EXPECT_EQ(back[kMemModeB], "x y");
    EXPECT_EQ(back[kMemDuplex], "c d");
    EXPECT_EQ(back[kMemAttPre], "e f");
    EXPECT_EQ(back[kMemToneValue], "NO");
}

TEST(MemoryFile, AFileTheProgramWroteLoadsAndSavesToTheSameBytes)
{
    test::TempFolder dir;
    MemoryRecord a = Rome();
    MemoryRecord b = Rome();
    b[kMemDescription] = "z";
    b[kMemVfoA] = FrequencyText(7050000);
    b[kMemToneValue] = ToneText(885);
    MemoryRecord c = Rome();
    c[kMemDescription] = "M\xfcnchen \x80";
    const std::vector<MemoryRecord> rows{a, b, c};
    const std::string path = dir.file("MemPC.Dat");
    ASSERT_TRUE(SaveMemoryFile(path, rows));
    const std::string bytes = dir.read("MemPC.Dat");
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes, MemoryFileText(rows));

    for (int round = 0; round < 3; ++round) {
        std::vector<MemoryRecord> loaded;
        ASSERT_EQ(LoadMemoryFile(path, loaded), MemoryLoad::Loaded);
        EXPECT_EQ(loaded, rows);
        ASSERT_TRUE(SaveMemoryFile(path, loaded));
        EXPECT_EQ(dir.read("MemPC.Dat"), bytes);
    }

    // The same file with CR LF, empty lines and lines that are no memory
    // loads the same memories and is written back with LF only, those lines
    // after the memories.
    std::string crlf;
    for (const MemoryRecord& r : rows)
        crlf += MemoryLineText(r).insert(MemoryLineText(r).size() - 1, "\r") + "\r\nstray ~ " + r[kMemDescription] + "\n";
    dir.write("crlf.MEM", crlf);
    std::vector<MemoryRecord> loaded;
    std::vector<std::string> stray;
    ASSERT_EQ(LoadMemoryFile(dir.file("crlf.MEM"), loaded, nullptr, &stray), MemoryLoad::Loaded);
    EXPECT_EQ(loaded, rows);
    ASSERT_TRUE(SaveMemoryFile(dir.file("crlf.MEM"), loaded, nullptr, stray));
    EXPECT_EQ(dir.read("crlf.MEM"), bytes + "stray ~ Rome rpt\nstray ~ z\nstray ~ M\xfcnchen \x80\n");

    // No memories: an empty file.
    ASSERT_TRUE(SaveMemoryFile(path, {}));
    EXPECT_EQ(dir.read("MemPC.Dat"), "");
}

// A file from another editor: lines ended by CR alone, or by a mix of CR LF,
// LF and CR, read whole; nothing is lost at the next save, written with LF.
TEST(MemoryFile, LinesEndedByCrAloneOrAMixReadWholeAndSaveWithLf)
{
    test::TempFolder dir;
    MemoryRecord b = Rome();
    b[kMemDescription] = "Forty";
    b[kMemVfoA] = FrequencyText(7050000);
    MemoryRecord c = Rome();
    c[kMemDescription] = "Twenty";
    const std::vector<MemoryRecord> rows{Rome(), b, c};
    const std::string lf = MemoryFileText(rows);
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::string mixed = MemoryLineText(Rome());
    mixed.back() = '\r';
    mixed += "odd line\r\n" + MemoryLineText(b);
    mixed += MemoryLineText(c).substr(0, MemoryLineText(c).size() - 1) + "\r\r";
    for (const auto& [name, bytes, stray] : {std::tuple{"CR alone", cr, std::vector<std::string>{}},
                                             std::tuple{"mixed", mixed, std::vector<std::string>{"odd line"}}}) {
        dir.write("MemPC.Dat", bytes);
        std::vector<MemoryRecord> loaded;
        std::vector<std::string> kept;
        ASSERT_EQ(LoadMemoryFile(dir.file("MemPC.Dat"), loaded, nullptr, &kept), MemoryLoad::Loaded) << name;
        EXPECT_EQ(loaded, rows) << name;
        EXPECT_EQ(kept, stray) << name;
        ASSERT_TRUE(SaveMemoryFile(dir.file("MemPC.Dat"), loaded, nullptr, kept)) << name;
        EXPECT_EQ(dir.read("MemPC.Dat"), lf + (kept.empty() ? "" : "odd line\n")) << name;
    }
}

TEST(MemoryFile, MissingUnreadableAndFailedSavesLoseNothing)
{
    test::TempFolder dir;
    std::vector<MemoryRecord> rows{Rome()};
    std::string error;
    EXPECT_EQ(LoadMemoryFile(dir.file("none.MEM"), rows, &error), MemoryLoad::Missing);
    EXPECT_TRUE(rows.empty());

    std::filesystem::create_directory(dir.file("folder.MEM"));
    EXPECT_EQ(LoadMemoryFile(dir.file("folder.MEM"), rows, &error), MemoryLoad::Unreadable);
    EXPECT_EQ(error, SystemErrorText(EISDIR));

    // A save that cannot complete leaves the old file as it was.
    const std::string path = dir.file("Contest.MEM");
    const std::string before = MemoryFileText({Rome()});
    dir.write("Contest.MEM", before);
    std::vector<MemoryRecord> many(50, Rome());
    error.clear();
    {
        test::FileSizeLimit full(before.size() * 2);
        EXPECT_FALSE(SaveMemoryFile(path, many, &error));
    }
    EXPECT_EQ(error, path + ": " + SystemErrorText(EFBIG));
    EXPECT_EQ(dir.read("Contest.MEM"), before);
    EXPECT_FALSE(SaveMemoryFile(dir.file("no/such/folder/x.MEM"), many, &error));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root()))
        ++files;
    EXPECT_EQ(files, 2) << "no temporary file is left";
}

TEST(MemoryFile, CorruptTruncatedBinaryAndHugeInputLoadWithoutHarm)
{
    test::TempFolder dir;
    const std::string good = MemoryLineText(Rome());
    const std::string hugeWithout(1 << 20, 'x');
    std::string hugeWith(1 << 20, 'y');
    for (std::size_t i = 100; i + 1 < hugeWith.size(); i += 100)
        hugeWith.replace(i - 1, 3, " ~ ");
    dir.write("huge.MEM", good + hugeWithout + "\n" + hugeWith + "\n" + good.substr(0, good.size() / 2));
    std::vector<MemoryRecord> rows;
    ASSERT_EQ(LoadMemoryFile(dir.file("huge.MEM"), rows), MemoryLoad::Loaded);
    ASSERT_EQ(rows.size(), 3u); // the line without '~' is no memory
    EXPECT_EQ(rows[0], Rome());
    EXPECT_EQ(rows[1][kMemDescription].size(), 99u);
    EXPECT_EQ(rows[2][kMemDescription], "Rome rpt"); // the cut line keeps the fields it has
    EXPECT_EQ(rows[2][kMemSplit], "NOSPLIT");
    EXPECT_EQ(rows[2][kMemActiveVfo], "");

    // Random bytes without a NUL (a file with one is set aside before it is
    // read), separators among them.
    std::mt19937 random(7);
    std::string binary;
    while (binary.size() < (1 << 16))
        binary += random() % 8 == 0 ? std::string(kTildeSeparator) : std::string(1, char(1 + random() % 255));
    std::vector<std::string> stray;
    const std::vector<MemoryRecord> first = ParseMemoryFile(binary, &stray);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(stray.empty());
    std::vector<std::string> strayAgain;
    EXPECT_EQ(ParseMemoryFile(MemoryFileText(first, stray), &strayAgain), first);
    EXPECT_EQ(strayAgain, stray);
}

TEST(MemoryComparison, ColumnsCompareAsNumbersOrBytes)
{
    const struct {
        int column;
        std::string_view a, b;
        int expected;
    } cases[] = {
        {kMemVfoA, "9.000.000", "10.000.000", -1},
        {kMemVfoB, "0", "", 0},
        {kMemOffset, "DEF", "600", -1},
        {kMemOffset, "1.000", "999", 1},
        {kMemToneValue, "88,5", "100,0", -1},
        {kMemToneValue, "NO", "67,0", -1},
        {kMemToneValue, "88,5", "88,5", 0},
        {kMemDescription, "B", "a", -1}, // bytes, case-sensitive
        {kMemDescription, "\x80", "z", 1},
        {kMemModeA, "USB", "USB", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareMemoryCells(c.column, c.a, c.b), c.expected) << c.column << " " << c.a << " " << c.b;
}

TEST(MemoryComparison, SortingIsStableBothWays)
{
    auto row = [](std::string name, std::string mode) {
        MemoryRecord r;
        r[kMemDescription] = std::move(name);
        r[kMemModeA] = std::move(mode);
        return r;
    };
    std::vector<MemoryRecord> rows{row("1", "FM"), row("2", "AM"), row("3", "FM"), row("4", "AM"), row("5", "FM")};
    auto names = [&] {
        std::string out;
        for (const MemoryRecord& r : rows)
            out += r[kMemDescription];
        return out;
    };
    SortMemories(rows, kMemModeA, true);
    EXPECT_EQ(names(), "24135");
    SortMemories(rows, kMemModeA, false);
    EXPECT_EQ(names(), "13524");
    SortMemories(rows, kMemoryColumns, true); // no such column
    EXPECT_EQ(names(), "13524");

    // A heading click toggles the column that is sorted ascending, and sorts any other ascending.
    EXPECT_FALSE(SortAscending(-1, 2, 2, true));
    EXPECT_TRUE(SortAscending(-1, 2, 2, false));
    EXPECT_TRUE(SortAscending(-1, 3, 2, true));
    EXPECT_FALSE(SortAscending(0, 3, 2, true));
    EXPECT_TRUE(SortAscending(1, 2, 2, true));

    EXPECT_EQ(FindMemory(rows, "4"), 4);
    rows[2][kMemDescription] = "Rome RPT";
    EXPECT_EQ(FindMemory(rows, "rome rpt"), 2);
    EXPECT_EQ(FindMemory(rows, "Description"), -1);
}

TEST(MemoryFile, CaptionNamesEveryGroupButTheBase)
{
    EXPECT_EQ(MemoryCaption("Memories", "/p/MEMPC.DAT"), "Memories");
    EXPECT_EQ(MemoryCaption("Memories", "/p/Contest.MEM"), "Memories - Contest");
    EXPECT_EQ(MemoryCaption("Memories", "/p.d/a.b.MEM"), "Memories - a.b");
    EXPECT_EQ(MemoryFileBaseName("/my.dir/list"), "list");
}

} // namespace
} // namespace talvoro
