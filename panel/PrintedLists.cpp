/*
 * Lays out stored records as fixed-width text columns and prints them. A record is cut at its
 * tildes into fields; the first column takes what the line width leaves, and the other fields are
 * right-aligned in widths that the header lines share. PrintTextList runs the job for both record
 * lists: it starts the document, asks the printer for the line width, builds the header for it and
 * prints record by record, taking the layout as two functions. The band-limits listing does not
 * depend on the line width and has no progress window or abort.
 */
#include "panel/PrintedLists.h"

#include "controls/NumEditFormat.h"
#include "controls/Printer.h"
#include "core/LanguageTable.h"
#include "panel/BandPlan.h"
#include "platform/Prompter.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace talvoro {

namespace {

// Each reserve covers the columns after the first: here 13 + 5 + 7 = 25, with two characters left
// free at the line end. The wide schedule line uses its 83 in full: 17 + 9 + 9 + 12 + 5 + 7 + 12 +
// 5 + 7. A column width changed below needs its reserve changed too.
constexpr int kSplitReserve = 27;
constexpr int kSkedWideReserve = 83;
constexpr int kSkedLine1Reserve = 43;
constexpr int kSkedLine2Reserve = 26;
constexpr int kMaxPadding = 300;

// Characters of a UTF-8 text: every byte that does not continue a sequence.
int CharCount(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `chars` characters of a UTF-8 text.
std::string LeftChars(const std::string& text, int chars)
{
    size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        // The loop stops at the first byte of the character after the last wanted one, so a
        // multi-byte character is not split: the first 2 characters of "aéb" are 3 bytes.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == chars)
            break;
    }
    return text.substr(0, end);
}

// The text between from and to (exclusive), empty when they cross.
std::string Between(const std::string& text, size_t from, size_t to)
{
    return from < to && from < text.size() ? text.substr(from, to - from) : std::string();
}

std::string Pad(const std::string& text, int width)
{
    // A text longer than the width is not cut; it pushes the rest of the line to the right.
    return fmt::format("{:>{}}", text, width);
}

} // namespace

std::vector<std::string> CutRecord(const std::string& record, int tildes, bool lastToEnd)
{
    std::vector<size_t> at;
    // The search ends at the wanted count. Further tildes stay in the last field with lastToEnd
    // and are ignored without it.
    for (size_t p = record.find('~'); p != std::string::npos && static_cast<int>(at.size()) < tildes;
         p = record.find('~', p + 1))
        at.push_back(p);
    if (record.empty() || tildes < 1 || static_cast<int>(at.size()) < tildes)
        return {};
    std::vector<std::string> fields;
    // "Name ~ 7050000 ~ LSB ~ Wide" has tildes at 5, 15 and 21: the first field is the 4
    // characters before the blank, the next runs from 7 up to 14. A tilde at 0 is tested for, as 0
    // - 1 would wrap round.
    fields.push_back(at[0] > 0 ? record.substr(0, at[0] - 1) : std::string());
    // Neighbouring tildes make the bounds cross and give an empty field: at 5 and 6 they are 7 and
    // 5.
    for (size_t i = 0; i + 1 < at.size(); ++i)
        fields.push_back(Between(record, at[i] + 2, at[i + 1] - 1));
    if (lastToEnd)
        fields.push_back(Between(record, at.back() + 2, record.size()));
    return fields;
}

std::string FitColumn(const std::string& text, int n, int reserve)
{
    const int width = n - reserve;
    const int chars = CharCount(text);
    // With n = 80 and a reserve of 27 the column has 53 characters: a text of 53 fits exactly, one
    // of 54 is cut to 52 and a blank. A line narrower than the reserve leaves a single blank.
    if (chars + reserve > n)
        return LeftChars(text, std::max(0, width - 1)) + " ";
    // The test above ensures that width - chars is not negative here, so the cast cannot wrap. On
    // very wide lines the padding limit makes the column shorter than n - reserve.
    return text + std::string(static_cast<size_t>(std::min(width - chars, kMaxPadding)), ' ');
}

void SkedDateTime(const std::string& key, const ShortDateFormat& shortDate, std::string& date, std::string& time)
{
    // Set first, so that both early returns leave the key as the date and an empty time.
    date = key;
    time.clear();
    // The digit test keeps std::stoi from throwing below. Characters after the twelfth are
    // ignored.
    if (key.size() < 12 || !std::all_of(key.begin(), key.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const auto number = [&key](size_t from, size_t count) { return std::stoi(key.substr(from, count)); };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const int hour = number(8, 2), minute = number(10, 2);
    const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows the length of each month and the leap years, so 20230229 is refused.
    if (!ymd.ok() || hour > 23 || minute > 59)
        return;
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0: March 2024 is 124 and 2. timegm reads
    // the fields as UTC, so no time zone or summer time shifts the day.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    timegm(&tm);   // fills the weekday and the day of the year
    // Without a formatter the date is the first eight digits of the key.
    date = shortDate ? shortDate(tm) : key.substr(0, 8);
    time = fmt::format("{:02}:{:02}", hour, minute);
}

std::vector<std::string> SplitListHeader(int n, const CLanguageTable& language)
{
    const auto text = [&language](unsigned id) { return language.LoadTranslatedString(id); };
    return {" ", text(IDS_PRINT_SPLIT_TITLE), " ",
            FitColumn(text(IDS_PRINT_DESCRIPTION), n, kSplitReserve) + Pad(text(IDS_PRINT_HZ), 13) +
                Pad(text(IDS_PRINT_MODE), 5) + Pad(text(IDS_PRINT_FILTER), 7)};
}

std::vector<std::string> SplitListLines(const std::string& record, int n)
{
    // Three tildes with lastToEnd give either four fields or none, so f[3] exists past the test.
    const std::vector<std::string> f = CutRecord(record, 3, true);
    if (f.empty())
        return {};
    return {FitColumn(f[0], n, kSplitReserve) + Pad(f[1], 13) + Pad(f[2], 5) + Pad(f[3], 7)};
}

std::vector<std::string> SkedListHeader(int n, const CLanguageTable& language)
{
    const auto text = [&language](unsigned id) { return language.LoadTranslatedString(id); };
    const std::string description = text(IDS_PRINT_DESCRIPTION), dateTime = text(IDS_PRINT_DATE_TIME);
    const std::string mode = text(IDS_PRINT_MODE), filter = text(IDS_PRINT_FILTER);
    const std::string vfoA = text(IDS_PRINT_VFO_A), vfoB = text(IDS_PRINT_VFO_B);
    const std::string vfoSel = text(IDS_PRINT_VFO_SEL), split = text(IDS_PRINT_SPLIT);
    std::vector<std::string> header{" ", text(IDS_PRINT_SKED_TITLE), " "};
    // At a width of exactly 90 the wide form applies and leaves 90 - 83 = 7 characters for the
    // description.
    if (n >= kSkedWideFrom) {
        header.push_back(FitColumn(description, n, kSkedWideReserve) + Pad(dateTime, 17) + Pad(vfoSel, 9) +
                         Pad(split, 9) + Pad(vfoA, 12) + Pad(mode, 5) + Pad(filter, 7) + Pad(vfoB, 12) +
                         Pad(mode, 5) + Pad(filter, 7));
    } else {
        header.push_back(FitColumn(description, n, kSkedLine1Reserve) + Pad(dateTime, 17) + Pad(vfoA, 12) +
                         Pad(mode, 5) + Pad(filter, 7));
        // The second line starts with the VFO selection and split state, joined as one text and
        // cut together when the line is short.
        header.push_back(FitColumn(vfoSel + "   " + split, n, kSkedLine2Reserve) + Pad(vfoB, 12) + Pad(mode, 5) +
                         Pad(filter, 7));
        header.push_back(" ");
    }
    return header;
}

std::vector<std::string> SkedListLines(const std::string& record, int n, const ShortDateFormat& shortDate)
{
    // Ten tildes without lastToEnd give ten fields or none; text after the tenth tilde is dropped.
    const std::vector<std::string> f = CutRecord(record, 10, false);
    if (f.empty())
        return {};
    const std::string &key = f[0], &description = f[1], &freqA = f[2], &modeA = f[3], &filterA = f[4];
    const std::string &freqB = f[5], &modeB = f[6], &filterB = f[7], &split = f[8], &vfo = f[9];
    std::string date, time;
    SkedDateTime(key, shortDate, date, time);
    // The date's 11 and the time's 6 characters together fill the 17 of the one date and time
    // heading.
    if (n >= kSkedWideFrom)
        return {FitColumn(description, n, kSkedWideReserve) + Pad(date, 11) + Pad(time, 6) + Pad(vfo, 9) +
                Pad(split, 9) + Pad(freqA, 12) + Pad(modeA, 5) + Pad(filterA, 7) + Pad(freqB, 12) + Pad(modeB, 5) +
                Pad(filterB, 7)};
    // The empty third line sets one two-line record apart from the next.
    return {FitColumn(description, n, kSkedLine1Reserve) + Pad(date, 11) + Pad(time, 6) + Pad(freqA, 12) +
                Pad(modeA, 5) + Pad(filterA, 7),
            FitColumn(vfo + "   " + split, n, kSkedLine2Reserve) + Pad(freqB, 12) + Pad(modeB, 5) + Pad(filterB, 7),
            ""};
}

std::string FormatHz(long long hz)
{
    NumEditFormat format;
    format.SetOptions(0, ',', '.', 0, 11, false, false, false);
    // The conversion to double is exact for whole numbers up to 2 to the power 53, so no hertz is
    // lost.
    return format.SetValue(static_cast<double>(hz), {}).text;
}

std::vector<std::string> BandLimitsLines(const CBandPlan& bands, long long lower, long long upper,
                                         const CLanguageTable& language)
{
    const auto range = [&language](unsigned id, long long from, long long to) {
        return language.FormatMessageId(id, Pad(FormatHz(from), 11), Pad(FormatHz(to), 11));
    };
    std::vector<std::string> lines{language.FormatMessageId(1131, FormatHz(lower), FormatHz(upper)), ""};
    for (int band = 0; band < kAmateurBandCount; ++band) {
        const BandPlanEntry& e = bands.m_bandPlan[band];
        const std::string label = language.FormatMessageId(1130, bands.m_bandDefaults[band].name);
        lines.push_back(fmt::format("{:<14}", label) + range(1132, e.lower, e.upper));
        const struct {
            unsigned id;
            std::int32_t from, to;
        } modes[] = {{1133, e.cwLower, e.cwUpper},
                     {1136, e.rttyLower, e.rttyUpper},
                     {1135, e.lsbLower, e.lsbUpper},
                     {1137, e.usbLower, e.usbUpper},
                     {1134, e.fmLower, e.fmUpper}};
        // A mode whose lower or upper limit is 0 gets no line, so the blocks differ in length.
        for (const auto& m : modes)
            if (m.from > 0 && m.to != 0)
                lines.push_back(range(m.id, m.from, m.to));
        lines.push_back("");
    }
    return lines;
}

// The language table, prompter and progress window are kept as references and must outlive this
// object; the date formatter is its own.
CPrintedLists::CPrintedLists(const CLanguageTable& language, Prompter& prompter, PrintProgress& progress,
                             ShortDateFormat shortDate)
    : m_language(language), m_prompter(prompter), m_progress(progress), m_shortDate(std::move(shortDate))
{
}

void CPrintedLists::PrintTextList(PrintSurface& surface, const std::string& title, unsigned captionId,
                                  const HeaderOf& header, const LinesOf& lines, const std::vector<std::string>& records)
{
    CPrinter printer(surface);
    printer.m_strTitle = title;
    if (!printer.StartDoc())
        return;
    // The header depends on the line width, which is asked for once the document is started, so
    // the header lines are filled in here, before the first PrintLine. Lines beyond the printer's
    // header slots are dropped.
    const int n = printer.GetCharsPerLine();
    const std::vector<std::string> head = header(n);
    for (size_t i = 0; i < head.size() && i < printer.m_strHeader.size(); ++i)
        printer.m_strHeader[i] = head[i];

    const std::string caption = m_language.LoadTranslatedString(captionId);
    // Opened after StartDoc has succeeded, so the early return above leaves no progress window
    // behind.
    m_progress.Open(caption, 0, static_cast<int>(records.size()) - 1);
    for (size_t i = 0; i < records.size(); ++i) {
        m_progress.SetPos(static_cast<int>(i) + 1);
        // The question comes up only after Abort was pressed, with No as the default button. Yes
        // leaves before record i is printed; No goes on with that same record.
        if (m_progress.PollCancel() &&
            m_prompter.messageBox(m_language.LoadTranslatedString(IDS_PRINT_ABORT),
                                  MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0) == IDYES)
            break;
        // A record that cannot be cut gives no lines and is passed over, though it still counts in
        // the progress.
        for (const std::string& line : lines(records[i], n))
            printer.PrintLine(line);
    }
    // Reached after an abort too, so the lines printed so far end as a complete document.
    printer.EndDoc();
    m_progress.Close();
}

void CPrintedLists::PrintSplitList(PrintSurface& surface, const std::string& title,
                                   const std::vector<std::string>& records)
{
    PrintTextList(
        surface, title, IDS_PRINT_SPLIT, [this](int n) { return SplitListHeader(n, m_language); },
        [](const std::string& record, int n) { return SplitListLines(record, n); }, records);
}

void CPrintedLists::PrintSkedList(PrintSurface& surface, const std::string& title,
                                  const std::vector<std::string>& records)
{
    PrintTextList(
        surface, title, IDS_PRINT_SKED, [this](int n) { return SkedListHeader(n, m_language); },
        [this](const std::string& record, int n) { return SkedListLines(record, n, m_shortDate); }, records);
}

bool CPrintedLists::PrintBandLimits(PrintSurface& surface, const std::string& title, const CBandPlan& bands,
                                    long long lower, long long upper)
{
    CPrinter printer(surface);
    printer.m_strTitle = title;
    // These header lines need no line width, so they can be set before StartDoc.
    printer.m_strHeader[0] = " ";
    printer.m_strHeader[1] = m_language.LoadTranslatedString(IDS_PRINT_BAND_LIMITS);
    printer.m_strHeader[2] = " ";
    if (!printer.StartDoc())
        return false;
    for (const std::string& line : BandLimitsLines(bands, lower, upper, m_language))
        printer.PrintLine(line);
    printer.EndDoc();
    return true;
}

} // namespace talvoro
