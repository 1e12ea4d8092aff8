#pragma once
// Text helpers said once: comparing without regard to case (ASCII letters
// only, whatever the locale) and trimming blanks.

#include <string>
#include <string_view>

namespace talvoro {

// Space and tab: what settings lines trim.
inline constexpr std::string_view kSpaceTab = " \t";
// Every white-space byte of the C locale.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// 'A' to 'Z' lowered; every other byte as it is.
constexpr char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view s);

bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Byte order of the lowered texts (bytes unsigned); a prefix comes first.
bool LessNoCase(std::string_view a, std::string_view b);

// The text without the leading and trailing bytes found in `blanks`.
std::string_view Trim(std::string_view s, std::string_view blanks = kSpaceTab);
// The text without the trailing bytes found in `blanks`.
std::string_view TrimRight(std::string_view s, std::string_view blanks = kSpaceTab);

} // namespace talvoro
