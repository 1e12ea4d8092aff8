/*
 * Compares bytes after lowering ASCII letters, and trims by narrowing views. The prefix and suffix
 * tests hand a slice to EqualNoCase; the trimmers return views into the caller's text, which must
 * outlive them.
 */
#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

namespace {

bool SameNoCase(char x, char y)
{
    return LowerAscii(x) == LowerAscii(y);
}

} // namespace

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameNoCase);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Without the size test the subtraction would wrap and substr would throw.
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool LessNoCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Plain char may be signed, which would sort bytes from 0x80 up before the letters.
        return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
    });
}

std::string_view Trim(std::string_view s, std::string_view blanks)
{
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A kept byte exists here, so the second search succeeds: "  ab " gives first 2, last 3,
    // length 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string_view TrimRight(std::string_view s, std::string_view blanks)
{
    const std::size_t last = s.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

} // namespace talvoro
