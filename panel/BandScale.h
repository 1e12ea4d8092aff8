#pragma once
// The band scale page's logic: three sets of four amateur bands, each band a
// tuning scale whose positions are hertz from the band's lower to its upper
// limit, and which scale follows a frequency.

#include <array>
#include <cstdint>

namespace talvoro {

class CBandPlan;
struct BandPlanEntry;

constexpr int kBandScaleCount = 4;   // scales in a set
constexpr int kBandSetCount = 3;

// One scale: its range in hertz and the thumb's place when the set is shown.
// An empty range (lower == upper) holds no frequency.
struct BandScaleRange {
    int lower = 0;
    int upper = 0;
    int thumb = 0;

    bool operator==(const BandScaleRange&) const = default;
};

class CBandScale {
public:
    // The set shown for a stored value: 1 to 3 as it is, anything else 1.
    static int ValidSet(int set);
    // The band-plan row of scale k (0..3) in set s (1..3): 4 x s - 4 + k.
    static int Row(int set, int scale);
    // The caption of scale k's band name button in set s ("160mt" ...).
    static const char* Name(int set, int scale);
    // A band's scale: lower to upper limit (an upper below the lower gives an
    // empty range), the thumb on the last frequency or, when that is 0, in the
    // middle; a thumb outside the range stops at its nearer end.
    static BandScaleRange RangeOf(const BandPlanEntry& band);

    // Shows set s (an invalid value shows set 1) from the plan's rows.
    void SelectSet(int set, const CBandPlan& plan);
    // The set shown: 0 until one is.
    int Set() const { return m_nSet; }
    const BandScaleRange& Scale(int k) const { return m_scales.at(static_cast<std::size_t>(k)); }
    // The band-plan row of scale k, -1 while no set is shown.
    int ShownRow(int k) const;
    // The first scale whose range holds hz strictly inside, -1 for none.
    int ScaleFor(std::int64_t hz) const;

private:
    int m_nSet = 0;
    std::array<BandScaleRange, kBandScaleCount> m_scales{};
};

} // namespace talvoro
