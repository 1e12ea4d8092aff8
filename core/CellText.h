#pragma once
// The cell texts several data files share: frequencies in whole hertz
// grouped by '.', and the ON/OFF switches. Bytes in, bytes out; readers
// compare without regard to case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvoro {

// Whole hertz grouped by '.' every three digits from the right; 0 is "0".
std::string FrequencyText(std::uint64_t hz);
// Every '.' removed, leading blanks skipped, then the leading decimal
// integer (saturated); anything else reads 0.
std::uint64_t ReadFrequencyText(std::string_view text);

std::string_view SwitchText(bool on);       // "ON" / "OFF"
bool ReadSwitchText(std::string_view text); // "ON" is on

// The leading decimal integer after blanks, saturated; 0 when there is none.
// end, when given, receives the position after its last digit.
std::uint64_t LeadingInteger(std::string_view text, std::size_t* end = nullptr);
// The text without every byte equal to drop.
std::string WithoutChar(std::string_view text, char drop);

} // namespace talvoro
