/*
 * Checks how two limit texts become numbers, their middle and a unit, and how a single leading
 * number is read.
 */
#include "panel/ManualInputLimits.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// One pair of texts with the expected result; an invalid pair expects zeros and no unit.
struct LimitsCase {
    const char* lower;
    const char* upper;
    bool valid;
    double low;
    double middle;
    double high;
    const char* unit;
};

TEST(ManualInputLimits, ReadsTheLeadingNumbersTheirMiddleAndTheUnit)
{
    // The middle is the plain average and keeps its half: 100 and 301 give 200.5. An empty text
    // makes the pair invalid, but a text without a number, such as "abc", counts as 0 and stays
    // valid.
    const LimitsCase cases[] = {
        {"100", "4000", true, 100, 2050, 4000, ""},
        {"100 Hz", "300 Hz", true, 100, 200, 300, " Hz"},
        {"100", "301", true, 100, 200.5, 301, ""},
        // The unit is taken from the lower text only, from its last blank.
        {"1 200 Hz", "5000", true, 1, 2500.5, 5000, " Hz"},
        {"  7.5 kHz", "+12", true, 7.5, 9.75, 12, " kHz"},
        {"abc", "10", true, 0, 5, 10, ""},
        {"", "4000", false, 0, 0, 0, ""},
        {"100", "", false, 0, 0, 0, ""},
    };
    for (const LimitsCase& c : cases) {
        const ManualInputLimits l = ParseManualInputLimits(c.lower, c.upper);
        SCOPED_TRACE(std::string(c.lower) + " / " + c.upper);
        EXPECT_EQ(l.valid, c.valid);
        EXPECT_DOUBLE_EQ(l.lower, c.low);
        EXPECT_DOUBLE_EQ(l.middle, c.middle);
        EXPECT_DOUBLE_EQ(l.upper, c.high);
        EXPECT_EQ(l.unit, c.unit);
    }
}

TEST(ManualInputLimits, LeadingNumberStopsAtTheFirstCharacterThatCannotContinueIt)
{
    EXPECT_DOUBLE_EQ(LeadingNumber("469999999"), 469999999.0);
    EXPECT_DOUBLE_EQ(LeadingNumber("-30 Hz"), -30.0);
    // A comma is no decimal point here, so the number ends at 12.
    EXPECT_DOUBLE_EQ(LeadingNumber("12,5"), 12.0);
    // Text that does not begin with a number gives 0, the same as a real zero.
    EXPECT_DOUBLE_EQ(LeadingNumber("Hz 12"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingNumber("   "), 0.0);
    EXPECT_DOUBLE_EQ(LeadingNumber("+"), 0.0);
}

} // namespace
} // namespace talvoro
