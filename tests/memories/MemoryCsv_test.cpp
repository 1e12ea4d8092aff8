// CSV files of the PC memories: the field operations, the options' checks,
// export and import with chosen separators.
#include "memories/MemoryCsv.h"

#include "common/TempFolder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace talvoro {
namespace {

std::array<std::string, kMemoryColumns> Headings()
{
    std::array<std::string, kMemoryColumns> h;
    for (int c = 0; c < kMemoryColumns; ++c)
        h[std::size_t(c)] = "H" + std::to_string(c);
    return h;
}

MemoryRecord Memory(std::string description, std::uint64_t vfoA, std::string tone)
{
    MemoryRecord r;
    r[kMemDescription] = std::move(description);
    r[kMemVfoA] = FrequencyText(vfoA);
    r[kMemModeA] = "FM";
    r[kMemFilterA] = "OFF";
    r[kMemVfoB] = "0";
    r[kMemModeB] = "LSB";
    r[kMemFilterB] = "ON";
    r[kMemSplit] = "NOSPLIT";
    r[kMemActiveVfo] = "VFO B";
    r[kMemDuplex] = "DUP-";
    r[kMemOffset] = "1.000";
    for (int c = kMemAttPre; c <= kMemComp; ++c)
        r[std::size_t(c)] = "OFF";
    r[kMemToneValue] = std::move(tone);
    return r;
}

TEST(CsvField, OperationsOnTheirTable)
{
    const struct {
        std::string_view line;
        std::size_t start;
        std::string_view field;
    } extract[] = {
        {"a;bc;d;", 0, "a"}, {"a;bc;d;", 2, "bc"}, {"a;bc;d;", 5, "d"}, {"a;bc;d;", 7, ""},
        {"a;bc;d;", 99, ""}, {"a;bc;d", 5, ""}, {";x;", 0, ""},
    };
    for (const auto& e : extract)
        EXPECT_EQ(CsvExtractField(e.line, e.start, ';'), e.field) << e.line << " @" << e.start;

    EXPECT_EQ(CsvStripSeparators("14.250,000"), "14250000");
    EXPECT_EQ(CsvStripSeparators("DEF"), "DEF");
    EXPECT_EQ(CsvReplaceChar("88,5", ",", "."), "88.5");
    EXPECT_EQ(CsvReplaceChar("1,2,3", ",x", ";y"), "1;2;3"); // first bytes only
    EXPECT_EQ(CsvReplaceChar("88,5", ",", ","), "88,5");
    // An empty text on either side changes nothing (no byte 0 put into the text).
    EXPECT_EQ(CsvReplaceChar("88,5", ",", ""), "88,5");
    EXPECT_EQ(CsvReplaceChar("88,5", "", "."), "88,5");
}

TEST(CsvOptions, SeparatorsMustBeOneByteEachAndDifferent)
{
    const struct {
        std::string_view field, decimal;
        bool valid;
    } cases[] = {
        {";", ",", true}, {",", ".", true}, {"\t", ".", true}, {"", "", false}, {"", ",", false},
        {";", "", false}, {"a", "A", false}, {";;", ",", false}, {";", ";", false}, {"\n", ",", false},
        {";", "\r", false}, {"0", ",", false}, {";", "5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvSeparatorsValid(c.field, c.decimal), c.valid) << "'" << c.field << "' '" << c.decimal << "'";
}

TEST(CsvOptions, OnlyTheFileNamesExtensionIsReplaced)
{
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"/home/u/list", "/home/u/list.csv"},
        {"/home/u/list.txt", "/home/u/list.csv"},
        {"/home/u/list.CSV", "/home/u/list.csv"},
        {"/home/u/.config/mem", "/home/u/.config/mem.csv"},
        {"my.dir/list", "my.dir/list.csv"},
        {"my.dir/list.old.txt", "my.dir/list.old.csv"},
        {"a.csv", "a.csv"},
        {"x", "x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeCsvPath(c.in), c.out) << c.in;
    EXPECT_LT(NormalizeCsvPath("a.csv").size(), kCsvMinPathLength);
}

TEST(CsvOptions, StartChecksSeparatorsPathAndFileInOrder)
{
    test::TempFolder dir;
    dir.write("there.csv", "x");
    std::filesystem::create_directory(dir.file("folder.csv"));
    const std::string there = dir.file("there.csv");
    const std::string missing = dir.file("missing.csv");
    const struct {
        bool import;
        std::string_view field, decimal;
        std::string path;
        unsigned message;
    } cases[] = {
        {true, "", "", there, kStrCsvSameSeparators},
        {true, ";", "", there, kStrCsvSameSeparators},
        {false, ";", ";", "x", kStrCsvSameSeparators}, // separators come first
        {true, ";", ",", "a.csv", kStrCsvPathNotValid},
        {true, ";", ",", there, 0},
        {true, ";", ",", missing, kStrCsvFileMissing},
        {false, ";", ",", missing, 0},
        {false, ";", ",", there, kStrCsvOverwrite},
        {true, ";", ",", dir.file("folder.csv"), kStrCsvImportFailed},
        {false, ";", ",", dir.file("folder.csv"), kStrCsvExportFailed},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(CheckCsvStart(c.import, c.field, c.decimal, c.path, &error), c.message) << c.path;
        const bool failed = c.message == kStrCsvImportFailed || c.message == kStrCsvExportFailed;
        EXPECT_EQ(error, failed ? SystemErrorText(EISDIR) : "");
    }
}

TEST(CsvExport, HeadingThenOneLineOfTwentyFieldsPerMemory)
{
    const std::string csv =
        ExportMemoriesCsv(Headings(), {Memory("Rome", 145750000, "88,5"), Memory("Oslo", 7050000, "NO")}, ';', '.');
    const std::string second = "Rome;145750000;FM;OFF;0;LSB;ON;NOSPLIT;VFO B;DUP-;1000;"
                               "OFF;OFF;OFF;OFF;OFF;OFF;OFF;OFF;88.5;\n";
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "H0;H1;H2;H3;H4;H5;H6;H7;H8;H9;H10;H11;H12;H13;H14;H15;H16;H17;H18;H19;\n");
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, second.size()), second);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ';'), 60);
    EXPECT_EQ(csv.find('\r'), std::string::npos);

    MemoryRecord def = Memory("D", 1, "NO");
    def[kMemOffset] = "DEF";
    const std::string defCsv = ExportMemoriesCsv(Headings(), {def}, ';', ',');
    EXPECT_NE(defCsv.find(";DUP-;DEF;"), std::string::npos);
    std::vector<MemoryRecord> back;
    ASSERT_TRUE(ImportMemoriesCsv(defCsv, back, ';', ','));
    EXPECT_EQ(back[0][kMemOffset], "0"); // read as the offset 0, stored again as "DEF"
}

TEST(CsvImport, ExportedMemoriesComeBackWithEverySeparatorPair)
{
    const std::vector<MemoryRecord> rows{
        Memory("Rome rpt", 145750000, "88,5"),
        Memory("M\xfcnchen \x80", 7050000, "NO"),
        Memory("x", 0, "100,0"),
    };
    const struct {
        char field, decimal;
    } pairs[] = {{';', ','}, {',', '.'}, {'\t', '.'}, {'|', ','}, {'\xa7', '.'}};
    for (const auto& p : pairs) {
        const std::string csv = ExportMemoriesCsv(Headings(), rows, p.field, p.decimal);
        std::vector<MemoryRecord> back;
        ASSERT_TRUE(ImportMemoriesCsv(csv, back, p.field, p.decimal));
        EXPECT_EQ(back, rows) << "separators '" << p.field << "' '" << p.decimal << "'";
        // Into the same memories it changes nothing and adds nothing.
        std::vector<MemoryRecord> same = rows;
        ASSERT_TRUE(ImportMemoriesCsv(csv, same, p.field, p.decimal));
        EXPECT_EQ(same, rows);
    }
}

TEST(CsvImport, LinesMergeByDescriptionAndFillOnlyTheirFields)
{
    std::vector<MemoryRecord> rows{Memory("Rome", 145750000, "88,5"), Memory("Oslo", 7050000, "NO")};
    const std::string csv = "headings are dropped;\r\n"
                            "ROME;14.250.000;USB\r\n"        // no final separator, CR LF
                            "\n"                             // empty line
                            ";1;2;\n"                        // no description
                            "New~one;abc;AM;ON;;x~y;\n"      // a new memory, '~' as blank
                            "oslo;;;;;;;;;;;;;;;;;;;1.5;\r"  // the tone's decimal point; CR alone
                            "Paris;1.000;FM\n";
    ASSERT_TRUE(ImportMemoriesCsv(csv, rows, ';', '.'));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][kMemDescription], "Paris");

    MemoryRecord rome = Memory("Rome", 14250000, "88,5");
    rome[kMemModeA] = "USB";
    rome[kMemFilterA] = ""; // the field after the last one is emptied
    EXPECT_EQ(rows[0], rome);

    EXPECT_EQ(rows[1][kMemDescription], "Oslo"); // the existing name is kept
    EXPECT_EQ(rows[1][kMemVfoA], "0");
    EXPECT_EQ(rows[1][kMemToneValue], "1,5");

    MemoryRecord added;
    added[kMemDescription] = "New one";
    added[kMemVfoA] = "0";
    added[kMemModeA] = "AM";
    added[kMemFilterA] = "ON";
    added[kMemVfoB] = "0";
    added[kMemModeB] = "x y";
    added[kMemFilterB] = "";
    EXPECT_EQ(rows[2], added);
}

TEST(CsvImport, EmptyHeadingOnlyHugeAndBinaryFiles)
{
    std::vector<MemoryRecord> rows;
    EXPECT_FALSE(ImportMemoriesCsv("", rows, ';', ','));
    EXPECT_TRUE(ImportMemoriesCsv("only;the;headings\n", rows, ';', ','));
    EXPECT_TRUE(rows.empty());

    // Numbers keep to the nine digits of the editor's edits: a longer one is no value.
    ASSERT_TRUE(ImportMemoriesCsv("h\nBig;999.999.999;;;1.296.000.000;;;;;;99999999999999999999999999;\n"
                                  "Zeros;000000000145;\n",
                                  rows, ';', ','));
    EXPECT_EQ(rows[0][kMemVfoA], "999.999.999");
    EXPECT_EQ(rows[0][kMemVfoB], "0");
    EXPECT_EQ(rows[0][kMemOffset], "0");
    EXPECT_EQ(rows[1][kMemVfoA], "145");

    // A line of 1 MB without a separator is one long description.
    rows.clear();
    ASSERT_TRUE(ImportMemoriesCsv("h\n" + std::string(1 << 20, 'x') + "\nz;1;\n", rows, ';', ','));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kMemDescription].size(), std::size_t(1) << 20);

    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    rows.clear();
    ASSERT_TRUE(ImportMemoriesCsv(binary, rows, ';', ','));
    // Exported and imported again, only the number cells a line did not reach change: to "0".
    for (MemoryRecord& r : rows)
        for (int c : {kMemVfoA, kMemVfoB, kMemOffset})
            if (r[std::size_t(c)].empty())
                r[std::size_t(c)] = "0";
    std::vector<MemoryRecord> again;
    ASSERT_TRUE(ImportMemoriesCsv(ExportMemoriesCsv(Headings(), rows, ';', ','), again, ';', ','));
    EXPECT_EQ(again, rows);
}

} // namespace
} // namespace talvoro
