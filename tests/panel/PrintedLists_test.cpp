/*
 * Checks printed lists at two levels. The first tests compare the free functions that turn a
 * record with tilde-separated fields into padded lines, character by character at given line
 * widths. The print-job tests then run CPrintedLists against a surface that collects the drawn
 * strings and a progress fake that scripts the Abort button. They build most expected lines with
 * those same free functions, so layout is pinned by the first group, and order, progress and
 * document handling by the second. Schedule dates go through a fake formatter, which keeps the
 * expected text independent of the locale.
 */
#include "panel/PrintedLists.h"

#include "controls/PrintSurface.h"
#include "core/LanguageTable.h"
#include "panel/BandPlan.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

namespace talvoro {
namespace {

// A table with nothing loaded into it gives the English texts expected below.
const CLanguageTable kEnglish;

// "dd/mm/yyyy" from the fields the key sets, and the weekday as a check.
std::string FakeShortDate(const std::tm& t)
{
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 125 print as 01 and 2025.
    return fmt::format("{:02}/{:02}/{}", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

// The key is year, month, day, hour and minute without separators. After the description come
// frequency, mode and filter of the first VFO, the same of the second, then split and the selected
// VFO. The last two fields do not appear in the printed lines.
const std::string kSked = "202501311545 ~ Contest start ~ 14.025.000 ~ CW ~ ON ~ 7.030.000 ~ LSB ~ OFF ~ SPLIT ~ "
                          "VFO B ~ 1 ~ 30 ~ ";

// n must not be negative: the cast would turn it into a huge length.
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST(PrintedLists, FitColumnPadsCutsAndClamps)
{
    const std::string long80(80, 'x');
    // The column is n - reserve characters wide: 96 - 27 = 69, so the 11 characters of
    // "Description" take 58 blanks. At n = 20 the width would be -7 and the result is a single
    // blank, with or without text.
    const struct {
        std::string text;
        int n, reserve;
        std::string expected;
    } cases[] = {
        {"Description", 96, 27, "Description" + Blanks(58)},      // the 69-character column
        {std::string(69, 'a'), 96, 27, std::string(69, 'a')},      // fills the column exactly
        {std::string(70, 'a'), 96, 27, std::string(68, 'a') + " "}, // one too long: cut, blank after
        {long80, 96, 27, std::string(68, 'x') + " "},
        {"abc", 20, 27, " "},                                      // line narrower than the reserve
        {"", 20, 27, " "},
        {"", 27, 27, ""},                                          // a column of no width
        {"x", 1000, 27, "x" + Blanks(300)},                        // at most 300 blanks are added
        {"Z\xc3\xbcrich", 20, 10, "Z\xc3\xbcrich" + Blanks(4)},    // characters, not bytes
        {"\xc3\x84\xc3\x84\xc3\x84\xc3\x84", 13, 10, "\xc3\x84\xc3\x84 "}, // never cut inside a character
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitColumn(c.text, c.n, c.reserve), c.expected) << c.text << " n=" << c.n;
}

TEST(PrintedLists, CutRecordTakesTheFieldsBetweenTildes)
{
    // With true, the text after the last counted tilde is a field too: 3 tildes give 4 fields.
    // With false, only text that ends at a tilde counts: 10 tildes give 10 fields and the rest of
    // the record is ignored. The blanks around a field are removed.
    EXPECT_EQ(CutRecord("20m ~ +1.500 ~ USB ~ ON", 3, true),
              (std::vector<std::string>{"20m", "+1.500", "USB", "ON"}));
    EXPECT_EQ(CutRecord(kSked, 10, false),
              (std::vector<std::string>{"202501311545", "Contest start", "14.025.000", "CW", "ON", "7.030.000", "LSB",
                                        "OFF", "SPLIT", "VFO B"}));
    // Too few tildes, or nothing at all: no fields.
    EXPECT_TRUE(CutRecord("20m ~ +1.500 ~ USB", 3, true).empty());
    EXPECT_TRUE(CutRecord("", 3, true).empty());
    // Nine tildes where ten are asked for: the whole record is refused rather than cut down to
    // nine fields.
    EXPECT_TRUE(CutRecord("202501311545 ~ a ~ b ~ c ~ d ~ e ~ f ~ g ~ h ~ ", 10, false).empty());
    // Crowded tildes and a line ending at its last tilde give empty fields, never a fault.
    EXPECT_EQ(CutRecord("~~~", 3, true), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(CutRecord("a ~ b ~ c ~", 3, true), (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST(PrintedLists, SplitListAt96Characters)
{
    const auto header = SplitListHeader(96, kEnglish);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[0], " ");
    EXPECT_EQ(header[1], "List the Split :");
    EXPECT_EQ(header[2], " ");
    // The columns are 69 for the description, 13 for the offset, 5 for the mode and 7 for the
    // filter, and the headings are aligned to the right ends of their columns.
    EXPECT_EQ(header[3], "Description" + Blanks(58) + Blanks(11) + "Hz" + " Mode" + " Filter");

    const auto lines = SplitListLines("20m ~ +1.500 ~ USB ~ ON", 96);
    // ASSERT, because indexing an empty vector below would be undefined.
    ASSERT_EQ(lines.size(), 1u);
    // 69 + 13 + 5 + 7 = 94, two less than the line width.
    EXPECT_EQ(lines[0].size(), 94u);
    EXPECT_EQ(lines[0], "20m" + Blanks(66) + Blanks(7) + "+1.500" + "  USB" + "     ON");

    // A description longer than its column keeps a blank before the offset.
    const auto cut = SplitListLines(std::string(75, 'D') + " ~ -12.000 ~ FM ~ OFF", 96);
    ASSERT_EQ(cut.size(), 1u);
    // The 75 characters are cut to 68 and a blank. The offset has 7 characters, so 6 blanks fill
    // its column of 13.
    EXPECT_EQ(cut[0], std::string(68, 'D') + " " + Blanks(6) + "-12.000" + "   FM" + "    OFF");

    EXPECT_TRUE(SplitListLines("20m ~ +1.500 ~ USB", 96).empty());
    EXPECT_TRUE(SplitListLines("", 96).empty());
}

TEST(PrintedLists, SchedulesSwitchToOneLineAbove89Characters)
{
    // 89: two lines, a blank line per schedule, and a two-line heading.
    const auto narrowHead = SkedListHeader(89, kEnglish);
    ASSERT_EQ(narrowHead.size(), 6u);
    EXPECT_EQ(narrowHead[1], "List of the Skeds :");
    // 46 for the description, 17 for date and time, 12 for the frequency, 5 for the mode and 7 for
    // the filter make 87, again two less than the width.
    EXPECT_EQ(narrowHead[3], "Description" + Blanks(35) + Blanks(0) + "Date and Time UTC" + "  VFO-A : Hz" + " Mode" +
                                 " Filter");
    // 16 characters and 47 blanks make 63, the width of description and date together (46 + 17),
    // so the VFO-B columns stand under those of VFO-A.
    EXPECT_EQ(narrowHead[4], "VFO Sel.   Split" + Blanks(47) + "  VFO-B : Hz" + " Mode" + " Filter");
    EXPECT_EQ(narrowHead[5], " ");
    const auto narrow = SkedListLines(kSked, 89, FakeShortDate);
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_EQ(narrow[0], "Contest start" + Blanks(33) + " 31/01/2025" + " 15:45" + "  14.025.000" + "   CW" +
                             "     ON");
    // 13 characters and 50 blanks reach the same column 63 as the heading.
    EXPECT_EQ(narrow[1], "VFO B   SPLIT" + Blanks(50) + "   7.030.000" + "  LSB" + "    OFF");
    EXPECT_EQ(narrow[2], "");
    EXPECT_EQ(narrow[0].size(), 87u);
    EXPECT_EQ(narrow[1].size(), 87u);

    // 90: one line per schedule.
    const auto wideHead = SkedListHeader(90, kEnglish);
    ASSERT_EQ(wideHead.size(), 4u);
    // Only 7 characters are left for the description, so its heading is cut to 6 and a blank like
    // the text below it.
    EXPECT_EQ(wideHead[3], std::string("Descri ") + "Date and Time UTC" +
                               " VFO Sel." + "    Split" + "  VFO-A : Hz" + " Mode" + " Filter" + "  VFO-B : Hz" +
                               " Mode" + " Filter");
    const auto wide = SkedListLines(kSked, 90, FakeShortDate);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], std::string("Contes ") + " 31/01/2025" + " 15:45" + "    VFO B" + "    SPLIT" + "  14.025.000" +
                           "   CW" + "     ON" + "   7.030.000" + "  LSB" + "    OFF");
    // 7 + 17 + 9 + 9 + 2 * 24 = 90, so the line is filled completely. All but the description
    // takes 83 characters: at 120 the description gets 37, which is "Contest start" and 24 blanks.
    EXPECT_EQ(wide[0].size(), 90u);

    // Wider pages widen the description column only.
    EXPECT_EQ(SkedListLines(kSked, 120, FakeShortDate)[0], "Contest start" + Blanks(24) + wide[0].substr(7));
    // Four tildes where a schedule needs ten, so no line at all.
    EXPECT_TRUE(SkedListLines("202501311545 ~ only ~ a few ~ fields ~ ", 120, FakeShortDate).empty());
}

TEST(PrintedLists, ScheduleKeysAsDateAndTime)
{
    std::string date, time;
    std::tm seen{};
    // The formatter keeps the tm it is handed, so its fields can be checked. The date is what the
    // formatter returns; the time is made from the key without it.
    SkedDateTime("202501311545", [&seen](const std::tm& t) { seen = t; return std::string("short"); }, date, time);
    EXPECT_EQ(date, "short");
    EXPECT_EQ(time, "15:45");
    EXPECT_EQ(seen.tm_year, 125);
    EXPECT_EQ(seen.tm_mon, 0);
    EXPECT_EQ(seen.tm_mday, 31);
    // The key holds no weekday, so it must have been worked out from the date before the formatter
    // was called.
    EXPECT_EQ(seen.tm_wday, 5);   // a Friday
    EXPECT_EQ(seen.tm_hour, 15);
    EXPECT_EQ(seen.tm_min, 45);

    // Keys that are no date and time print as they stand, with no time.
    for (const std::string key : {"2025013115", "202502301545", "202501312400", "202501311560", "20250131154x", "",
                                  "202513011200"}) {
        // In turn: too short, 30 February, hour 24, minute 60, a letter at the end, nothing, month
        // 13. The strings are reused from call to call, so the empty time also shows that the
        // earlier "15:45" was cleared.
        SkedDateTime(key, FakeShortDate, date, time);
        EXPECT_EQ(date, key);
        EXPECT_EQ(time, "") << key;
    }
    const auto lines = SkedListLines("2025 ~ Bad key ~ 1 ~ AM ~ ON ~ 2 ~ FM ~ OFF ~ NOSPLIT ~ VFO A ~ ", 90, FakeShortDate);
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 tests for a prefix. "Bad key" fills its 7 characters exactly, the key
    // is set right in the 11 of the date, and 6 blanks stand where the time would be.
    EXPECT_EQ(lines[0].rfind("Bad key       2025" + Blanks(6) + "    VFO A", 0), 0u) << lines[0];
}

TEST(PrintedLists, BandLimitsListing)
{
    CBandPlan bands;
    // The two numbers are the limits in the first line; the band lines take theirs from the plan.
    const auto lines = BandLimitsLines(bands, 30000, 469999999, kEnglish);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "General coverage of the transceiver from 30.000 Hz to 469.999.999 Hz");
    EXPECT_EQ(lines[1], "");
    std::vector<std::string> labels;
    // The search for a blank starts at 5, behind "Band ", so the label ends after the band name:
    // "Band 160mt".
    for (const std::string& line : lines)
        if (line.rfind("Band ", 0) == 0)
            labels.push_back(line.substr(0, line.find(' ', 5)));
    // The plan also has a General row, which is not listed as a band.
    EXPECT_EQ(labels, (std::vector<std::string>{"Band 160mt", "Band 80mt", "Band 40mt", "Band 30mt", "Band 20mt",
                                                "Band 17mt", "Band 15mt", "Band 12mt", "Band 10mt", "Band 6mt",
                                                "Band 2mt", "Band 70mt"}));
    // The label is padded to 14 characters and the frequencies are set right in 11, the length of
    // "469.999.999".
    EXPECT_EQ(lines[2], fmt::format("{:<14}from {:>11} Hz to {:>11} Hz", "Band 160mt",
                                    FormatHz(bands.m_bandPlan[0].lower), FormatHz(bands.m_bandPlan[0].upper)));
    EXPECT_EQ(FormatHz(1800000), "1.800.000");
    EXPECT_EQ(FormatHz(0), "0");
    EXPECT_EQ(lines.back(), "");

    // Mode lines in the order CW, RTTY, LSB, USB, FM, each only with both limits set.
    BandPlanEntry& b160 = bands.m_bandPlan[0];
    // The USB and FM ranges lie inside the LSB one; each mode still gets its own line.
    b160.cwLower = 1810000, b160.cwUpper = 1838000;
    b160.rttyLower = 1838000, b160.rttyUpper = 1840000;
    b160.lsbLower = 1840000, b160.lsbUpper = 2000000;
    b160.usbLower = 1900000, b160.usbUpper = 2000000;
    b160.fmLower = 1950000, b160.fmUpper = 2000000;
    // The lines are plain strings from the earlier call, so they must be built again after each
    // change to the plan.
    auto block = BandLimitsLines(bands, 30000, 469999999, kEnglish);
    EXPECT_EQ(block[3], "Mode CW   from   1.810.000 Hz to   1.838.000 Hz");
    EXPECT_EQ(block[4], "Mode RTTY from   1.838.000 Hz to   1.840.000 Hz");
    EXPECT_EQ(block[5], "Mode LSB  from   1.840.000 Hz to   2.000.000 Hz");
    EXPECT_EQ(block[6], "Mode USB  from   1.900.000 Hz to   2.000.000 Hz");
    EXPECT_EQ(block[7], "Mode FM   from   1.950.000 Hz to   2.000.000 Hz");
    EXPECT_EQ(block[8], "");
    // Clearing either CW limit alone drops the CW line, so RTTY moves up to index 3 and the blank
    // line to 7. The value is put back before the next turn, so only one limit is 0 at a time.
    for (auto* limit : {&b160.cwLower, &b160.cwUpper}) {
        const std::int32_t keep = *limit;
        *limit = 0;
        block = BandLimitsLines(bands, 30000, 469999999, kEnglish);
        EXPECT_EQ(block[3], "Mode RTTY from   1.838.000 Hz to   1.840.000 Hz");
        EXPECT_EQ(block[7], "");
        *limit = keep;
    }

    // A label longer than 14 characters is not cut; the range follows it.
    bands.m_bandDefaults[0].name = "1234567890";
    // "Band 1234567890mt" has 17 characters, so no padding is added and "from" follows without a
    // blank. The name comes from the defaults, the limits from the working plan.
    block = BandLimitsLines(bands, 30000, 469999999, kEnglish);
    EXPECT_EQ(block[2].rfind("Band 1234567890mtfrom ", 0), 0u) << block[2];
}

// Records what the printer draws.
class TextSurface : public PrintSurface {
public:
    // Counts the attempt even when it is refused.
    bool StartDoc(const std::string&) override { ++started; return canStart; }
    void StartPage() override { ++pages; }
    void EndPage() override {}
    void EndDoc() override { ++ended; }
    int DpiX() const override { return 100; }
    int DpiY() const override { return 100; }
    int PageWidth() const override { return 1000; }   // 100 characters between the margins
    int PageHeight() const override { return 100000; }
    void SelectFont(const std::string&, int) override {}
    int LineHeight() const override { return 20; }
    int MaxCharWidth() const override { return 9; }
    // Only left-aligned text is kept; what goes through DrawTextRight does not shift the indexes
    // the tests use.
    void DrawText(int, int, const std::string& t, COLORREF) override { lines.push_back(t); }
    void DrawTextRight(int, int, const std::string&, COLORREF) override {}
    void DrawLine(int, int, int, int, COLORREF, int) override {}

    bool canStart = true;
    int started = 0, ended = 0, pages = 0;
    std::vector<std::string> lines;
};

// Abort is pressed before the records in `abortAt` (1-based positions).
class FakeProgress : public PrintProgress {
public:
    void Open(const std::string& c, int lower, int upper) override { caption = c, range = {lower, upper}, ++opened; }
    void SetPos(int pos) override { positions.push_back(pos); }
    // Answers for the position set last, so SetPos must have been called before.
    bool PollCancel() override
    {
        return std::find(abortAt.begin(), abortAt.end(), positions.back()) != abortAt.end();
    }
    void Close() override { ++closed; }

    std::string caption;
    std::pair<int, int> range;
    std::vector<int> positions, abortAt;
    int opened = 0, closed = 0;
};

class PrintJobTest : public ::testing::Test {
protected:
    // Needs at least five drawn lines; with fewer the range would start past its end.
    std::vector<std::string> Body() const
    {
        // The page title, then the lines below the header lines.
        return {surface.lines.begin() + 1 + 4, surface.lines.end()};
    }

    TextSurface surface;
    FakeProgress progress;
    ScriptedPrompter prompter;
    CPrintedLists lists{kEnglish, prompter, progress, FakeShortDate};
    // "broken" has no tildes and prints no line, but it still takes a place in the progress.
    const std::vector<std::string> records{"A ~ +1 ~ USB ~ ON", "broken", "B ~ -2 ~ LSB ~ OFF", "C ~ +3 ~ FM ~ ON"};
};

TEST_F(PrintJobTest, SplitListPrintsEachRecordUnderTheHeader)
{
    lists.PrintSplitList(surface, "Talvoro - 1.0", records);
    ASSERT_GE(surface.lines.size(), 5u);
    EXPECT_EQ(surface.lines[0], "Talvoro - 1.0");
    EXPECT_EQ(surface.lines[2], "List the Split :");
    // The page is 100 characters wide, so the expected lines are built for that width.
    EXPECT_EQ(surface.lines[4], SplitListHeader(100, kEnglish)[3]);
    EXPECT_EQ(Body(), (std::vector<std::string>{SplitListLines(records[0], 100)[0], SplitListLines(records[2], 100)[0],
                                                SplitListLines(records[3], 100)[0]}));
    EXPECT_EQ(progress.caption, "Split");
    // Four records give the range 0 to 3 and the positions 1 to 4.
    EXPECT_EQ(progress.range, std::make_pair(0, 3));
    EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(progress.closed, 1);
    EXPECT_EQ(surface.ended, 1);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(PrintJobTest, AbortAsksAndYesEndsTheDocumentWithTheLinesSoFar)
{
    progress.abortAt = {2, 3};
    // Used in order: No at record 2, Yes at record 3.
    prompter.answers = {IDNO, IDYES};
    lists.PrintSplitList(surface, "T", records);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Abort the print in progress ?");
    // The second button is the default, so pressing Enter by habit does not abort.
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    // No goes on with the record ("broken" prints nothing), Yes stops before "B".
    EXPECT_EQ(Body(), (std::vector<std::string>{SplitListLines(records[0], 100)[0]}));
    // The position is set before the question, so 3 is there although "B" was not printed; record
    // 4 is not reached.
    EXPECT_EQ(progress.positions, (std::vector<int>{1, 2, 3}));
    // An aborted job still ends its document and closes the progress window, once each.
    EXPECT_EQ(surface.ended, 1);
    EXPECT_EQ(progress.closed, 1);
}

TEST_F(PrintJobTest, EmptyListStartsAndEndsTheDocumentWithoutAPage)
{
    lists.PrintSkedList(surface, "T", {});
    EXPECT_EQ(surface.started, 1);
    EXPECT_EQ(surface.ended, 1);
    // Not even the title is drawn when there is no record.
    EXPECT_EQ(surface.pages, 0);
    EXPECT_TRUE(surface.lines.empty());
    EXPECT_EQ(progress.caption, "Sked");
}

TEST_F(PrintJobTest, SchedulesPrintTheirLayoutForThePage)
{
    lists.PrintSkedList(surface, "T", {kSked, "nothing here", kSked});
    // The title, four header lines and one line for each of the two valid schedules; 100 is above
    // 89, so the one-line layout applies.
    ASSERT_EQ(surface.lines.size(), 1u + 4u + 2u);
    EXPECT_EQ(surface.lines[4], SkedListHeader(100, kEnglish)[3]);
    EXPECT_EQ(surface.lines[5], SkedListLines(kSked, 100, FakeShortDate)[0]);
    // Checked against fixed text as well, since the line above only compares with the function's
    // own output.
    EXPECT_NE(surface.lines[5].find("31/01/2025 15:45"), std::string::npos);
}

TEST_F(PrintJobTest, BandLimitsPrintNothingWhenTheDocumentCannotStart)
{
    CBandPlan bands;
    surface.canStart = false;
    // The result tells the caller that no document was started; the same object prints normally
    // further down.
    EXPECT_FALSE(lists.PrintBandLimits(surface, "T", bands, 30000, 469999999));
    EXPECT_TRUE(surface.lines.empty());
    surface.canStart = true;
    EXPECT_TRUE(lists.PrintBandLimits(surface, "T", bands, 30000, 469999999));
    ASSERT_GE(surface.lines.size(), 4u);
    EXPECT_EQ(surface.lines[2], "Band Limits :");
    // This listing has the title and three header lines, so its body starts at index 4, not at 5
    // as in the other two lists.
    EXPECT_EQ(std::vector<std::string>(surface.lines.begin() + 4, surface.lines.end()),
              BandLimitsLines(bands, 30000, 469999999, kEnglish));
}

} // namespace
} // namespace talvoro
