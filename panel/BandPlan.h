#pragma once
// The band plan: 13 rows ("160" ... "70", "General") with limits, last
// frequency, mode and filter, the sub-ranges by mode and three band-stacking
// registers; built-in defaults, read from and written to ini section "Banda".

#include <array>
#include <cstdint>
#include <string>

namespace talvoro {

class CIni;

constexpr int kBandCount = 13;
constexpr int kAmateurBandCount = 12;   // rows 0..11; row 12 is "General"
constexpr int kGeneralBand = 12;
constexpr int kBandStackCount = 3;
// The highest frequency of the band plan, the "General" row's upper limit,
// one hertz above the family's highest: a stored frequency above it is out
// of range.
constexpr std::int32_t kBandPlanHighestHz = 470000000;

// One row of the working plan; the field order is the slot order.
struct BandPlanEntry {
    std::int32_t upper = 0;
    std::int32_t lower = 0;
    std::int32_t freq = 0;
    std::int32_t mode = 0;     // 0..6
    std::int32_t filter = 2;   // 1 normal, 2 narrow
    std::int32_t cwUpper = 0, cwLower = 0;
    std::int32_t lsbUpper = 0, lsbLower = 0;
    std::int32_t usbUpper = 0, usbLower = 0;
    std::int32_t fmUpper = 0, fmLower = 0;
    std::int32_t rttyUpper = 0, rttyLower = 0;
    std::array<std::int32_t, kBandStackCount> stackFreq{};
    std::array<std::int32_t, kBandStackCount> stackMode{};

    bool operator==(const BandPlanEntry&) const = default;
};

// The built-in defaults of a row: its name (the ini key prefix) and the
// values a missing key takes. The registers default to 0, the filter to 2.
struct BandDefaultEntry {
    std::string name;
    BandPlanEntry values;
};

class CBandPlan {
public:
    CBandPlan();

    // Every row from section "Banda"; a missing or empty key, or a value out of
    // range, takes the row's default.
    void Load(const CIni& ini);
    // Rows 0..11 ("General" is never written): freq, mode, filter, upper, lower.
    void Save(CIni& ini) const;
    // One stacking register (1..3) of one row: "%s_C%d_freq", "%s_C%d_modo".
    void SaveBandStack(CIni& ini, int band, int reg) const;

    // The row (0..11) whose limits hold hz, else -1.
    int FindBand(std::int64_t hz) const;

    // The ini key of a row's field: the band name followed by the suffix.
    static std::string Key(int band, const char* suffix);

    // The row of hz, when it lies in a band, remembers it as its last
    // frequency, and the mode (0..6, else none) and filter with it.
    void Remember(std::int64_t hz, int mode, bool narrow);

    BandPlanEntry m_bandPlan[kBandCount];
    BandDefaultEntry m_bandDefaults[kBandCount];
};

// The row names in order: "160", "80", ..., "70", "General".
extern const char* const kBandNames[kBandCount];

} // namespace talvoro
