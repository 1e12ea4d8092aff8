/*
 * Converts schedules between their text line, whose fields are each followed by a '~', and
 * SkedRecord, and schedule keys between text and time. Formatting and parsing rely on the same
 * field order, and one blank on either side of a field is dropped on reading. A line with too few
 * fields or a key that is no date gives nullopt, while an unusable record or minutes field just
 * leaves the record's default. Key times are handled as UTC in both directions.
 */
#include "scanning/SkedRecord.h"

#include "core/TildeLine.h"
#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

namespace {

// Splitting gives one piece more than there are '~', so a line needs more than ten pieces for its
// first ten fields to be closed.
constexpr int kFieldsUpToVfo = 10;
constexpr int kRecordField = 10;    // zero-based
constexpr int kMinutesField = 11;
// Fifteen digits stay far below the 64-bit limit, so the sum in ParseSkedFrequency can't overflow;
// digits after them are ignored.
constexpr int kMaxFrequencyDigits = 15;

// A whole decimal number with an optional sign; nothing for any other text.
std::optional<long long> ParseInt(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // At most nine digits, so the result fits an int and the callers' casts are exact. A longer
    // number is refused, not cut.
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// Reads count digits from position from, or gives -1 at the first other character. The key must
// reach that far, as no length is checked here.
int Digits(std::string_view key, std::size_t from, std::size_t count)
{
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (key[i] < '0' || key[i] > '9')
            return -1;
        v = v * 10 + (key[i] - '0');
    }
    return v;
}

// The key starts the line; the spaces before it are not part of it.
std::string KeyField(std::string_view field)
{
    // Trim1 takes a single blank, this loop all that lead.
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    return std::string(field);
}

} // namespace

std::string_view Trim1(std::string_view s)
{
    if (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // Tested for empty again because a lone blank is already gone by now.
    if (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The fields are views into the line, which must outlive them. There is at least one, even for an
// empty line, so element 0 can be read unchecked. "a ~ b ~ " gives "a", "b" and an empty last
// piece.
std::vector<std::string_view> SplitSkedFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tilde = line.find('~', start);
        if (tilde == std::string_view::npos) {
            fields.push_back(Trim1(line.substr(start)));
            return fields;
        }
        fields.push_back(Trim1(line.substr(start, tilde - start)));
        start = tilde + 1;
    }
}

std::string FormatSkedFrequency(std::int64_t hz)
{
    const bool negative = hz < 0;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
    std::string digits = std::to_string(negative ? -static_cast<std::uint64_t>(hz) : static_cast<std::uint64_t>(hz));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in wherever a multiple of three digits is left: 7100000 has seven, so dots
        // come before the second and the fifth, giving "7.100.000".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// Drops every '.', skips leading blanks and tabs, takes one sign and then reads digits up to the
// first other character. "7.100.000" gives 7100000, and text without a leading number gives 0.
std::int64_t ParseSkedFrequency(std::string_view text)
{
    std::string plain;
    for (char c : text)
        if (c != '.')
            plain += c;
    std::size_t i = 0;
    while (i < plain.size() && (plain[i] == ' ' || plain[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+'))
        negative = plain[i++] == '-';
    std::int64_t v = 0;
    for (int n = 0; i < plain.size() && plain[i] >= '0' && plain[i] <= '9' && n < kMaxFrequencyDigits; ++i, ++n)
        v = v * 10 + (plain[i] - '0');
    return negative ? -v : v;
}

std::string FormatSkedRecord(const SkedRecord& r)
{
    // The order here is the index order ParseSkedRecord reads; change both together.
    const std::string fields[] = {
        r.key,
        r.description,
        FormatSkedFrequency(r.freqA),
        r.modeA,
        r.narrowA ? "ON" : "OFF",
        FormatSkedFrequency(r.freqB),
        r.modeB,
        r.narrowB ? "ON" : "OFF",
        r.split ? "SPLIT" : "NOSPLIT",
        r.vfoA ? "VFO A" : "VFO B",
        std::to_string(r.record),
        std::to_string(r.minutes),
    };
    std::string line;
    // The last field gets its end mark too, without which ParseSkedRecord would take the minutes
    // as missing.
    for (const std::string& f : fields)
        line += DataFileText(f) + kSkedFieldEnd;
    return line;
}

std::optional<SkedRecord> ParseSkedRecord(std::string_view line)
{
    const std::vector<std::string_view> f = SplitSkedFields(line);
    // Each field up to the VFO in use is followed by a '~'.
    if (static_cast<int>(f.size()) <= kFieldsUpToVfo)
        return std::nullopt;
    SkedRecord r;
    r.key = KeyField(f[0]);
    r.description = std::string(f[1]);
    r.freqA = ParseSkedFrequency(f[2]);
    r.modeA = std::string(f[3]);
    // Any text other than "ON" counts as off; likewise split and vfoA below are false unless their
    // exact word is there, whatever its case.
    r.narrowA = EqualNoCase(f[4], "ON");
    r.freqB = ParseSkedFrequency(f[5]);
    r.modeB = std::string(f[6]);
    r.narrowB = EqualNoCase(f[7], "ON");
    r.split = EqualNoCase(f[8], "SPLIT");
    r.vfoA = EqualNoCase(f[9], "VFO A");
    // A record field is present when a '~' follows it.
    if (static_cast<int>(f.size()) > kRecordField + 1) {
        const auto v = ParseInt(f[kRecordField]);
        // Only the two known codes are taken over; other numbers leave the default.
        if (v && (*v == kSkedRecord || *v == kSkedRecordSql))
            r.record = static_cast<int>(*v);
    }
    if (static_cast<int>(f.size()) > kMinutesField + 1) {
        const auto v = ParseInt(f[kMinutesField]);
        if (v && *v > 0)
            r.minutes = static_cast<int>(*v);
    }
    return r;
}

std::string SkedLineKey(std::string_view line)
{
    if (line.find('~') == std::string_view::npos)
        return {};
    return KeyField(SplitSkedFields(line)[0]);
}

std::string SkedLineDescription(std::string_view line)
{
    const std::vector<std::string_view> f = SplitSkedFields(line);
    // More than two pieces means the description is closed by its own '~'.
    return f.size() > 2 ? std::string(f[1]) : std::string();
}

std::optional<std::time_t> SkedKeyToTime(std::string_view key)
{
    constexpr std::size_t kKeyLength = 12;
    if (key.size() < kKeyLength)
        return std::nullopt;
    const int year = Digits(key, 0, 4), month = Digits(key, 4, 2), day = Digits(key, 6, 2);
    const int hour = Digits(key, 8, 2), minute = Digits(key, 10, 2);
    // The -1 that Digits gives for a non-digit fails each of these tests, so bad characters need
    // no separate check. Anything after the twelfth character is ignored.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0
        || minute > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Taken as UTC, to match gmtime_r in SkedTimeToKey, so a key comes back unchanged whatever the
    // time zone or daylight saving.
    return timegm(&tm);
}

std::string SkedTimeToKey(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char key[32];
    // Seconds are dropped, so all times within a minute share one key. Zero-padded parts from year
    // to minute make four-digit-year keys sort by time as plain text.
    std::strftime(key, sizeof key, "%Y%m%d%H%M", &tm);
    return key;
}

} // namespace talvoro
