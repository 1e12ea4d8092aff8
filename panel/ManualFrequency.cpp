#include "panel/ManualFrequency.h"

#include <cmath>

namespace talvoro {

std::optional<std::int64_t> ManualFrequency(double value, std::int64_t lower, std::int64_t upper)
{
    // Compared as a real number first: converting an out-of-range double is undefined.
    const double hz = std::trunc(value);
    if (!(hz >= static_cast<double>(lower) && hz <= static_cast<double>(upper)))
        return std::nullopt;
    return static_cast<std::int64_t>(hz);
}

} // namespace talvoro
