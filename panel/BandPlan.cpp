/*
 * Keeps the band table twice: fixed defaults, and a working plan that starts equal to them. Load
 * overlays the working plan with ini values checked one by one, so a bad value costs only its own
 * field. Lookups and Remember use the loaded limits, not the built-in ones. Changes stay in memory
 * until Save or SaveBandStack writes them to the ini object. One band index means the same row in
 * the names, the defaults and the plan.
 */
#include "panel/BandPlan.h"

#include "core/Ini.h"

#include <fmt/format.h>

namespace talvoro {

// These strings are also the ini key prefixes; after changing one, Load no longer finds values
// stored under the old spelling.
const char* const kBandNames[kBandCount] = {"160", "80", "40", "30", "20", "17", "15",
                                            "12",  "10", "6",  "2",  "70", "General"};

namespace {

constexpr const char* kSection = "Banda";
constexpr int kLastMode = 6;

// Built-in defaults: upper, lower, frequency, mode, then the sub-ranges as
// (upper, lower) pairs in the order CW, LSB, USB, FM, RTTY.
struct DefaultRow {
    std::int32_t upper, lower, freq, mode;
    std::int32_t cw[2], lsb[2], usb[2], fm[2], rtty[2];
};

// Rows follow the order of kBandNames. A pair {0, 0} is a sub-range that is not set. Sub-ranges
// may overlap: in row "160" RTTY, 1830000 to 1834000, lies inside CW, 1800000 to 1838000, and
// BandPlanMode lets RTTY win.
constexpr DefaultRow kDefaults[kBandCount] = {
    {2000000, 1800000, 1830000, 3, {1838000, 1800000}, {2000000, 1838001}, {0, 0}, {0, 0}, {1834000, 1830000}},
    {4000000, 3500000, 3650000, 0, {3580000, 3500000}, {4000000, 3580001}, {0, 0}, {0, 0}, {3610000, 3590000}},
    {7300000, 7000000, 7050000, 0, {7035000, 7000000}, {7300000, 7040001}, {0, 0}, {0, 0}, {7040000, 7035001}},
    {10150000, 10100000, 10125000, 3, {10140000, 10100000}, {0, 0}, {0, 0}, {0, 0}, {10150000, 10140001}},
    {14350000, 14000000, 14175000, 1, {14090000, 14000000}, {0, 0}, {14350000, 14100001}, {0, 0}, {14100000, 14090001}},
    {18168000, 18068000, 18118000, 1, {18100000, 18068000}, {0, 0}, {18168000, 18109001}, {0, 0}, {18109000, 18100001}},
    {21450000, 21000000, 21225000, 1, {21100000, 21000000}, {0, 0}, {21450000, 21120001}, {0, 0}, {21120000, 21100001}},
    {24990000, 24890000, 24940000, 1, {24920000, 24890000}, {0, 0}, {24990000, 24930001}, {0, 0}, {24930000, 24920001}},
    {29700000, 28000000, 28500000, 1, {28075000, 28000000}, {0, 0}, {29510000, 28125001}, {29700000, 29510001}, {28125000, 28075001}},
    {54000000, 50000000, 50500000, 1, {50100000, 50000000}, {0, 0}, {54000000, 50100001}, {0, 0}, {0, 0}},
    {148000000, 144000000, 144300000, 1, {144100000, 144000000}, {0, 0}, {145000000, 144100001}, {148000000, 145000001}, {0, 0}},
    {440000000, 430000000, 435500000, 5, {0, 0}, {0, 0}, {0, 0}, {440000000, 430000000}, {0, 0}},
    {kBandPlanHighestHz, 30000, 15100000, 2, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};

// The int fields of a row that hold frequencies, with their key suffixes.
struct FieldKey {
    std::int32_t BandPlanEntry::*field;
    const char* suffix;
};

// Load walks this table, so a new frequency field needs a line here to be read.
constexpr FieldKey kFrequencyKeys[] = {
    {&BandPlanEntry::freq, "_freq"},
    {&BandPlanEntry::upper, "_limite_up"},
    {&BandPlanEntry::lower, "_limite_down"},
    {&BandPlanEntry::cwUpper, "_limite_upCW"},
    {&BandPlanEntry::cwLower, "_limite_downCW"},
    {&BandPlanEntry::lsbUpper, "_limite_upLSB"},
    {&BandPlanEntry::lsbLower, "_limite_downLSB"},
    {&BandPlanEntry::usbUpper, "_limite_upUSB"},
    {&BandPlanEntry::usbLower, "_limite_downUSB"},
    {&BandPlanEntry::rttyUpper, "_limite_upRTTY"},
    {&BandPlanEntry::rttyLower, "_limite_downRTTY"},
    {&BandPlanEntry::fmUpper, "_limite_upFM"},
    {&BandPlanEntry::fmLower, "_limite_downFM"},
};

// The stored value, or def when the key is missing, empty or out of [low, high].
std::int32_t ReadChecked(const CIni& ini, const std::string& key, std::int32_t def, std::int32_t low,
                         std::int32_t high)
{
    // An out-of-range value is replaced, not clamped: with high 470000000, a stored 470000001
    // gives def.
    const std::int32_t value = ini.GetInt(kSection, key, def);
    return value < low || value > high ? def : value;
}

// Registers count from 1 in the key, as in "40_C1_freq", but from 0 in the arrays.
std::string StackKey(int band, int reg, const char* field)
{
    return fmt::format("{}_C{}_{}", kBandNames[band], reg, field);
}

} // namespace

CBandPlan::CBandPlan()
{
    for (int band = 0; band < kBandCount; ++band) {
        const DefaultRow& d = kDefaults[band];
        BandPlanEntry& e = m_bandDefaults[band].values;
        m_bandDefaults[band].name = kBandNames[band];
        e.upper = d.upper;
        e.lower = d.lower;
        e.freq = d.freq;
        e.mode = d.mode;
        e.filter = 2;
        e.cwUpper = d.cw[0], e.cwLower = d.cw[1];
        e.lsbUpper = d.lsb[0], e.lsbLower = d.lsb[1];
        e.usbUpper = d.usb[0], e.usbLower = d.usb[1];
        e.fmUpper = d.fm[0], e.fmLower = d.fm[1];
        e.rttyUpper = d.rtty[0], e.rttyLower = d.rtty[1];
        // The copy makes the plan usable before any Load; the stacking registers keep their
        // initial 0.
        m_bandPlan[band] = e;
    }
}

std::string CBandPlan::Key(int band, const char* suffix)
{
    return std::string(kBandNames[band]) + suffix;
}

void CBandPlan::Load(const CIni& ini)
{
    // Fallbacks come from m_bandDefaults, not from the working row, so a second Load resets a
    // missing key instead of keeping the earlier value. Lower and upper are not compared with each
    // other; if they are swapped, FindBand matches nothing in that row.
    for (int band = 0; band < kBandCount; ++band) {
        const BandPlanEntry& d = m_bandDefaults[band].values;
        BandPlanEntry& e = m_bandPlan[band];
        for (const FieldKey& k : kFrequencyKeys)
            e.*k.field = ReadChecked(ini, Key(band, k.suffix), d.*k.field, 0, kBandPlanHighestHz);
        e.mode = ReadChecked(ini, Key(band, "_modo"), d.mode, 0, kLastMode);
        e.filter = ReadChecked(ini, Key(band, "_filtro"), 2, 1, 2);
        for (int reg = 1; reg <= kBandStackCount; ++reg) {
            e.stackFreq[reg - 1] = ReadChecked(ini, StackKey(band, reg, "freq"), 0, 0, kBandPlanHighestHz);
            e.stackMode[reg - 1] = ReadChecked(ini, StackKey(band, reg, "modo"), 0, 0, kLastMode);
        }
    }
}

void CBandPlan::Save(CIni& ini) const
{
    // The sub-range limits are read by Load but not written here.
    for (int band = 0; band < kAmateurBandCount; ++band) {
        const BandPlanEntry& e = m_bandPlan[band];
        ini.WriteInt(kSection, Key(band, "_freq"), e.freq);
        ini.WriteInt(kSection, Key(band, "_modo"), e.mode);
        ini.WriteInt(kSection, Key(band, "_filtro"), e.filter);
        ini.WriteInt(kSection, Key(band, "_limite_up"), e.upper);
        ini.WriteInt(kSection, Key(band, "_limite_down"), e.lower);
    }
}

void CBandPlan::SaveBandStack(CIni& ini, int band, int reg) const
{
    // The check comes before reg - 1 is used as an index. "General" is accepted here, unlike in
    // Save.
    if (band < 0 || band >= kBandCount || reg < 1 || reg > kBandStackCount)
        return;
    const BandPlanEntry& e = m_bandPlan[band];
    ini.WriteInt(kSection, StackKey(band, reg, "freq"), e.stackFreq[reg - 1]);
    ini.WriteInt(kSection, StackKey(band, reg, "modo"), e.stackMode[reg - 1]);
}

int CBandPlan::FindBand(std::int64_t hz) const
{
    // Both limits belong to the band and the first match wins. "General" is left out because its
    // default range, 30000 to 470000000, covers all the other rows.
    for (int band = 0; band < kAmateurBandCount; ++band)
        if (hz >= m_bandPlan[band].lower && hz <= m_bandPlan[band].upper)
            return band;
    return -1;
}

void CBandPlan::Remember(std::int64_t hz, int mode, bool narrow)
{
    const int band = FindBand(hz);
    if (band < 0)
        return;
    BandPlanEntry& e = m_bandPlan[band];
    e.freq = static_cast<std::int32_t>(hz);   // inside the band's limits
    // With a mode outside 0..6 the frequency is still remembered, while the old mode and filter
    // stay together as a pair.
    if (mode >= 0 && mode <= kLastMode) {
        e.mode = mode;
        e.filter = narrow ? 2 : 1;
    }
}

} // namespace talvoro
