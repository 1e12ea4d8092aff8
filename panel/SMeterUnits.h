#pragma once
// The S-meter's units: a level read from the radio (0 to 299) less the
// configured floor ("S-Meter"/"Inferiore"), over the divisor ("Divisore"),
// and the text the meters show for them. A level below the floor reads as
// the floor, 0 S units: a reading never says that the radio transmits.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace talvoro {

// The highest level a reading carries: three BCD digits, the first 0 to 2.
inline constexpr int kSMeterLevelMax = 299;

// (level - floor) / divisor, truncated, counted in 64 bits: the
// configuration takes any integer for both, and a divisor below 1 counts
// as 1. A level below the floor gives 0; a result beyond the 32-bit range is
// held at its end.
constexpr int SMeterUnits(int level, int floor, int divisor)
{
    const std::int64_t units = std::max<std::int64_t>(0, std::int64_t{level} - floor) / std::max(1, divisor);
    return static_cast<int>(std::min<std::int64_t>(units, INT_MAX));
}

// The highest S units a reading gives, over every floor and divisor the
// configuration takes.
inline constexpr int kSMeterUnitsHighest = SMeterUnits(kSMeterLevelMax, INT_MIN, 1);
// The lowest S units the meter shows: another program's value (remote code
// 91) may be negative, the radio transmitting.
inline constexpr int kSMeterUnitsLowest = -INT_MAX;

// "S %d" up to S 9, then "S 9+%d" in decibels over S 9 (10 gives "S 9+10").
std::string SMeterText(int sUnits);

} // namespace talvoro
