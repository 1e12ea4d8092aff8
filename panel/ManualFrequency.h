#pragma once
// A frequency typed into the manual entry: the value truncated to whole hertz,
// accepted only within the radio's limits (ends included).

#include <cstdint>
#include <optional>

namespace talvoro {

// Nothing for a value outside lower..upper once truncated, or not a number.
std::optional<std::int64_t> ManualFrequency(double value, std::int64_t lower, std::int64_t upper);

} // namespace talvoro
