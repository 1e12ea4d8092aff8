#pragma once
// The limits of the manual entry dialog, read from the two texts its caller
// shows ("100", "4000" or "100 Hz", "300 Hz"): the leading number of each,
// their middle, and the unit that follows the lower limit's last blank.

#include <string>
#include <string_view>

namespace talvoro {

struct ManualInputLimits {
    bool valid = false;     // both texts given; otherwise the values stay 0
    double lower = 0.0;
    double middle = 0.0;
    double upper = 0.0;
    std::string unit;       // " Hz": the lower text from its last blank on; "" without a blank
};

// The leading decimal number of a text (blanks before it skipped, reading
// stops at the first character that cannot continue it); 0 without one.
double LeadingNumber(std::string_view text);

ManualInputLimits ParseManualInputLimits(std::string_view lowerText, std::string_view upperText);

} // namespace talvoro
