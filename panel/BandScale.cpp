/*
 * Maps a set and a scale position to a band-plan row and turns that row into a slider range.
 * SelectSet fills the four scales, which ShownRow and ScaleFor then rely on; until it has run,
 * both answer -1.
 */
#include "panel/BandScale.h"

#include "panel/BandPlan.h"

#include <algorithm>

namespace talvoro {

namespace {

const char* const kScaleNames[kBandSetCount][kBandScaleCount] = {
    {"160mt", "80mt", "40mt", "30mt"},
    {"20mt", "17mt", "15mt", "12mt"},
    {"10mt", "6mt", "2mt", "70cm"},
};

} // namespace

int CBandScale::ValidSet(int set)
{
    return set >= 1 && set <= kBandSetCount ? set : 1;
}

int CBandScale::Row(int set, int scale)
{
    // Set 2, scale 1 gives 8 - 4 + 1 = 5, the row "17"; kScaleNames must keep this same order.
    return 4 * ValidSet(set) - 4 + std::clamp(scale, 0, kBandScaleCount - 1);
}

const char* CBandScale::Name(int set, int scale)
{
    return kScaleNames[ValidSet(set) - 1][std::clamp(scale, 0, kBandScaleCount - 1)];
}

BandScaleRange CBandScale::RangeOf(const BandPlanEntry& band)
{
    BandScaleRange r;
    r.lower = band.lower;
    // Raising upper to lower also gives the clamp below the ordered bounds it requires.
    r.upper = std::max(band.lower, band.upper);
    // In 64 bits: the difference of two 32-bit limits may not fit in 32.
    const std::int64_t middle = r.lower + (std::int64_t{r.upper} - r.lower) / 2;
    const std::int64_t thumb = band.freq != 0 ? band.freq : middle;
    r.thumb = static_cast<int>(std::clamp<std::int64_t>(thumb, r.lower, r.upper));
    return r;
}

void CBandScale::SelectSet(int set, const CBandPlan& plan)
{
    // The ranges are copies, so later changes to the plan show only after another SelectSet.
    m_nSet = ValidSet(set);
    for (int k = 0; k < kBandScaleCount; ++k)
        m_scales[static_cast<std::size_t>(k)] = RangeOf(plan.m_bandPlan[Row(m_nSet, k)]);
}

int CBandScale::ShownRow(int k) const
{
    return m_nSet == 0 || k < 0 || k >= kBandScaleCount ? -1 : Row(m_nSet, k);
}

int CBandScale::ScaleFor(std::int64_t hz) const
{
    if (m_nSet == 0)
        return -1;
    for (int k = 0; k < kBandScaleCount; ++k) {
        const BandScaleRange& r = m_scales[static_cast<std::size_t>(k)];
        // The limits themselves do not count, unlike in FindBand.
        if (r.lower < hz && hz < r.upper)
            return k;
    }
    return -1;
}

} // namespace talvoro
