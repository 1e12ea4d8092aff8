/*
 * Checks that a typed frequency becomes whole hertz, or nullopt when it lies outside the limits.
 */
#include "panel/ManualFrequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace talvoro {
namespace {

TEST(ManualFrequency, TruncatedAndCheckedAgainstTheLimitsEndsIncluded)
{
    constexpr std::int64_t lower = 30000;
    constexpr std::int64_t upper = 469999999;
    // Neither NaN nor infinity, nor a value like 1e300, fits a 64-bit integer, so each must be
    // refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction goes before the upper check: 469999999.7 becomes 469999999 and passes, whereas
    // 29999.99 is refused.
    struct Case {
        double value;
        std::optional<std::int64_t> hz;
    } cases[] = {
        {14200000.0, 14200000},
        {14200000.9, 14200000},
        {30000.0, 30000},
        {29999.99, std::nullopt},
        {469999999.0, 469999999},
        {469999999.7, 469999999},   // truncated onto the upper limit
        {470000000.0, std::nullopt},
        {-14200000.0, std::nullopt},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualFrequency(c.value, lower, upper), c.hz) << c.value;
}

} // namespace
} // namespace talvoro
