#pragma once
// The S-meter's units: a level read from the radio (0 to 299) less the
// configured floor ("S-Meter"/"Inferiore"), over the divisor ("Divisore"),
// and the text the meters show for them.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace talvoro {

// The highest level a reading carries: three BCD digits, the first 0 to 2.
inline constexpr int kSMeterLevelMax = 299;

// (level - floor) / divisor, truncated toward zero, counted in 64 bits: the
// configuration takes any integer for both, and a divisor below 1 counts
// as 1. A result beyond the 32-bit range is held at its end.
constexpr int SMeterUnits(int level, int floor, int divisor)
{
    const std::int64_t units = (std::int64_t{level} - floor) / std::max(1, divisor);
    return static_cast<int>(std::clamp<std::int64_t>(units, INT_MIN, INT_MAX));
}

// The S units the program's own readings can give, over every floor and
// divisor the configuration takes.
inline constexpr int kSMeterUnitsLowest = SMeterUnits(0, INT_MAX, 1);
inline constexpr int kSMeterUnitsHighest = SMeterUnits(kSMeterLevelMax, INT_MIN, 1);

// "S %d" up to S 9, then "S 9+%d" in decibels over S 9 (10 gives "S 9+10").
std::string SMeterText(int sUnits);

} // namespace talvoro
