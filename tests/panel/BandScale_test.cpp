/*
 * Checks the scales that show four bands of the plan at a time. SelectSet picks a set and takes
 * the bands from the plan; after that ShownRow and Scale describe each scale, and ScaleFor tells
 * which one a frequency moves. Until a set is selected, no row is shown and no scale follows.
 * RangeOf turns a plan entry into limits and a thumb position, and copes with missing or
 * inconsistent values.
 */
#include "panel/BandScale.h"

#include "panel/BandPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace talvoro {
namespace {

TEST(BandScale, SetsShowTheirFourBandsInOrder)
{
    struct Case {
        int set;
        int rows[kBandScaleCount];
        const char* names[kBandScaleCount];
    } cases[] = {
        {1, {0, 1, 2, 3}, {"160mt", "80mt", "40mt", "30mt"}},
        {2, {4, 5, 6, 7}, {"20mt", "17mt", "15mt", "12mt"}},
        {3, {8, 9, 10, 11}, {"10mt", "6mt", "2mt", "70cm"}},
    };
    const CBandPlan plan;
    for (const Case& c : cases) {
        CBandScale scale;
        scale.SelectSet(c.set, plan);
        EXPECT_EQ(scale.Set(), c.set);
        for (int k = 0; k < kBandScaleCount; ++k) {
            // Rows run on from set to set, four at a time: set 2 with k = 3 gives (2 - 1) * 4 + 3
            // = 7, the 12mt band.
            EXPECT_EQ(CBandScale::Row(c.set, k), c.rows[k]) << c.set << "/" << k;
            EXPECT_EQ(scale.ShownRow(k), c.rows[k]) << c.set << "/" << k;
            EXPECT_STREQ(CBandScale::Name(c.set, k), c.names[k]) << c.set << "/" << k;
            const BandPlanEntry& band = plan.m_bandPlan[c.rows[k]];
            // The plan values can be compared unchanged because the built-in limits are in order
            // and the frequencies lie between them; otherwise the adjustments tested for RangeOf
            // would show.
            EXPECT_EQ(scale.Scale(k), (BandScaleRange{band.lower, band.upper, band.freq})) << c.set << "/" << k;
        }
    }
}

// A stored set number outside 1 to 3 falls back to 1, both in ValidSet and when it is passed
// straight to SelectSet.
TEST(BandScale, AnInvalidSetShowsSetOne)
{
    const CBandPlan plan;
    for (int stored : {0, -1, 4, 12, 1000}) {
        EXPECT_EQ(CBandScale::ValidSet(stored), 1) << stored;
        CBandScale scale;
        scale.SelectSet(stored, plan);
        EXPECT_EQ(scale.Set(), 1) << stored;
        EXPECT_EQ(scale.ShownRow(0), 0) << stored;
        EXPECT_EQ(scale.ShownRow(3), 3) << stored;
    }
    for (int valid : {1, 2, 3})
        EXPECT_EQ(CBandScale::ValidSet(valid), valid);
}

TEST(BandScale, NothingIsShownOrFollowedBeforeASetIs)
{
    const CBandScale scale;
    EXPECT_EQ(scale.Set(), 0);
    for (int k = 0; k < kBandScaleCount; ++k)
        EXPECT_EQ(scale.ShownRow(k), -1);
    // This frequency would move the first scale of set 2, so -1 comes from the missing selection
    // and not from the value.
    EXPECT_EQ(scale.ScaleFor(14200000), -1);
    // General coverage row: never shown on a scale.
    const CBandPlan plan;
    CBandScale shown;
    shown.SelectSet(3, plan);
    for (int k = 0; k < kBandScaleCount; ++k)
        EXPECT_NE(shown.ShownRow(k), kGeneralBand);
    // Valid scale indexes are 0 to 3; one step past either end must give -1 and not a neighbouring
    // row.
    EXPECT_EQ(shown.ShownRow(4), -1);
    EXPECT_EQ(shown.ShownRow(-1), -1);
}

TEST(BandScale, RangeAndThumbOfABand)
{
    // A frequency of 0 means none stored, which fits Load keeping a stored 0 as it is. The middle
    // of 1800000 and 2000001 is 1900000.5, cut to 1900000. In the last case the limits lie
    // 4000000000 apart, more than a 32-bit int holds, so the middle needs wider arithmetic.
    struct Case {
        int lower, upper, freq;
        BandScaleRange range;
    } cases[] = {
        {14000000, 14350000, 14175000, {14000000, 14350000, 14175000}},
        // No last frequency: the middle, truncated.
        {14000000, 14350000, 0, {14000000, 14350000, 14175000}},
        {1800000, 2000001, 0, {1800000, 2000001, 1900000}},
        // Equal limits: an empty range with the thumb on it.
        {7000000, 7000000, 0, {7000000, 7000000, 7000000}},
        {7000000, 7000000, 7100000, {7000000, 7000000, 7000000}},
        // Upper below lower (a hand-edited ini): empty at the lower limit.
        {7300000, 7000000, 7100000, {7300000, 7300000, 7300000}},
        // A last frequency outside the band stops at the nearer end, as the slider does.
        {3500000, 4000000, 14000000, {3500000, 4000000, 4000000}},
        {3500000, 4000000, 100, {3500000, 4000000, 3500000}},
        // Extreme limits do not overflow the middle.
        {-2000000000, 2000000000, 0, {-2000000000, 2000000000, 0}},
    };
    for (const Case& c : cases) {
        BandPlanEntry band;
        band.lower = c.lower;
        band.upper = c.upper;
        band.freq = c.freq;
        EXPECT_EQ(CBandScale::RangeOf(band), c.range) << c.lower << ".." << c.upper << " @" << c.freq;
    }
}

TEST(BandScale, TheFirstScaleHoldingTheFrequencyStrictlyInsideFollowsIt)
{
    const CBandPlan plan;
    CBandScale scale;
    scale.SelectSet(2, plan);   // 20, 17, 15, 12 m
    struct Case {
        // 64 bits wide, so that a frequency beyond the 32-bit range, such as 10'000'000'000, can
        // be passed without being cut.
        std::int64_t hz;
        int scale;
    } cases[] = {
        {14200000, 0}, {14000001, 0}, {14349999, 0},
        {14000000, -1}, {14350000, -1},                  // band edges move nothing
        {18100000, 1}, {21225000, 2}, {24940000, 3},
        {7050000, -1}, {0, -1}, {-5, -1}, {10'000'000'000LL, -1},   // outside all four
    };
    for (const Case& c : cases)
        EXPECT_EQ(scale.ScaleFor(c.hz), c.scale) << c.hz;
}

TEST(BandScale, OverlappingRangesGoToTheFirstAndEmptyRangesToNone)
{
    CBandPlan plan;
    // 80 m widened over 40 m; 40 m emptied.
    plan.m_bandPlan[1].upper = 7200000;
    // With equal limits nothing can lie strictly between them, so 7100000 is not inside this band
    // although it equals both ends.
    plan.m_bandPlan[2].lower = plan.m_bandPlan[2].upper = 7100000;
    CBandScale scale;
    scale.SelectSet(1, plan);
    // The widened 80 m band reaches 7200000 and so holds 7100000, which gives scale 1.
    EXPECT_EQ(scale.ScaleFor(7100000), 1);
    EXPECT_EQ(scale.Scale(2).lower, scale.Scale(2).upper);
    plan.m_bandPlan[1].upper = 4000000;
    // Selecting the set already shown must read the plan again. With 80 m back to 4000000 and 40 m
    // still empty, no scale holds 7100000.
    scale.SelectSet(1, plan);
    EXPECT_EQ(scale.ScaleFor(7100000), -1);
}

} // namespace
} // namespace talvoro
