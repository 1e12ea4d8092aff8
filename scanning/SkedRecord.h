#pragma once
// One schedule as one line of "Skeds.Dat": the UTC key "YYYYMMDDHHMM", the
// description, both VFOs (frequency, mode, narrow filter), split, the VFO
// left in use and the recording choice, every field followed by " ~ ".

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// Positions of the record list.
enum SkedRecordOption : int { kSkedNoRecord = 0, kSkedRecord = 1, kSkedRecordSql = 2 };

struct SkedRecord {
    std::string key;            // twelve digits, UTC
    std::string description;
    std::int64_t freqA = 0;
    std::string modeA;
    bool narrowA = false;
    std::int64_t freqB = 0;
    std::string modeB;
    bool narrowB = false;
    bool split = false;
    bool vfoA = true;           // the VFO left in use
    int record = kSkedNoRecord; // written as is (-1: none chosen)
    int minutes = 0;

    bool operator==(const SkedRecord&) const = default;
};

inline constexpr char kSkedFieldEnd[] = " ~ ";

// The text less one blank on each side, as the fields of a line are read.
std::string_view Trim1(std::string_view s);

// The fields of a line split at every '~', each less one blank on each side
// when it has one; the text after the last '~' is the last entry.
std::vector<std::string_view> SplitSkedFields(std::string_view line);

// "14.250.000": whole hertz with '.' every three digits.
std::string FormatSkedFrequency(std::int64_t hz);
// Every '.' removed, then the leading decimal number (0 when there is none).
std::int64_t ParseSkedFrequency(std::string_view text);

// The record line; '~', CR, LF and NUL in a field become blanks (DataFileChar).
std::string FormatSkedRecord(const SkedRecord& record);
// The record of a line; nothing when any of the fields up to the VFO in use
// is missing. Missing record fields read as "No Record" and 0 minutes.
std::optional<SkedRecord> ParseSkedRecord(std::string_view line);

// The key and description of a line: the first two fields (empty when the
// line has no '~').
std::string SkedLineKey(std::string_view line);
std::string SkedLineDescription(std::string_view line);

// The calendar time of a key read as UTC: year (1970 to 9999), month, day,
// hour and minute from its first twelve characters; nothing when a part is
// out of range or not a number.
std::optional<std::time_t> SkedKeyToTime(std::string_view key);
// "%Y%m%d%H%M" of a UTC time.
std::string SkedTimeToKey(std::time_t t);
// The first second of the year 10000: no key reaches it.
inline constexpr std::time_t kSkedTimeLimit = 253402300800;

} // namespace talvoro
