/*
 * Turns the two limit texts of a manual entry into numbers, with the unit cut from the lower one.
 */
#include "panel/ManualInputLimits.h"

#include <charconv>

namespace talvoro {

double LeadingNumber(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return 0.0;
    // from_chars reads no '+' and never depends on the locale.
    if (text[i] == '+')
        ++i;
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    // No number, or one too large for a double, gives 0; text after the number, as in "100 Hz", is
    // no error.
    return error == std::errc() ? value : 0.0;
}

ManualInputLimits ParseManualInputLimits(std::string_view lowerText, std::string_view upperText)
{
    ManualInputLimits limits;
    if (lowerText.empty() || upperText.empty())
        return limits;
    limits.valid = true;
    // The blank is kept: "100 Hz" gives " Hz", while "100" leaves the unit empty.
    if (const std::size_t blank = lowerText.rfind(' '); blank != std::string_view::npos)
        limits.unit = std::string(lowerText.substr(blank));
    limits.lower = LeadingNumber(lowerText);
    limits.upper = LeadingNumber(upperText);
    limits.middle = (limits.lower + limits.upper) * 0.5;
    return limits;
}

} // namespace talvoro
