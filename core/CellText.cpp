/*
 * Converts cell values to text and back, with LeadingInteger doing the number parsing for
 * frequencies.
 */
#include "core/CellText.h"

#include "platform/Text.h"

#include <limits>

namespace talvoro {

std::string FrequencyText(std::uint64_t hz)
{
    const std::string digits = std::to_string(hz);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so 14250000 gets its dots before the third and sixth
        // digits: 14.250.000. The i > 0 test keeps 100000 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

std::uint64_t ReadFrequencyText(std::string_view text)
{
    return LeadingInteger(WithoutChar(text, '.'));
}

std::string_view SwitchText(bool on)
{
    return on ? "ON" : "OFF";
}

bool ReadSwitchText(std::string_view text)
{
    return EqualNoCase(text, "ON");
}

std::uint64_t LeadingInteger(std::string_view text, std::size_t* end)
{
    std::size_t i = text.find_first_not_of(kWhiteSpace);
    if (i == std::string_view::npos)
        i = text.size();
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tests before multiplying, so nothing wraps. Once at the maximum the value stays there,
        // yet the remaining digits are still consumed and end lands after them.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    if (end)
        *end = i;
    return value;
}

std::string WithoutChar(std::string_view text, char drop)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != drop)
            out += c;
    return out;
}

} // namespace talvoro
