/*
 * Checks how the band plan fills from an ini, which stored values survive loading, and what saving
 * writes back. Plan and file meet in a temporary ini: a test puts text there or calls Save, then
 * reads keys singly or loads a plan. Rows go by index, and an ini key is a band name, an
 * underscore and a field suffix, so 20_freq belongs to row 4.
 */
#include "common/TempFolder.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

namespace talvoro::test {
namespace {

class BandPlanTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Must stay declared after folder: its initializer calls folder.file, and reverse destruction
    // lets the ini go while the folder object still exists.
    CIni ini{folder.file("Talvoro.ini")};
};

TEST_F(BandPlanTest, AFreshIniGivesTheBuiltInDefaults)
{
    CBandPlan plan;
    plan.Load(ini);
    const BandPlanEntry& twenty = plan.m_bandPlan[4];
    EXPECT_EQ(twenty.upper, 14350000);
    EXPECT_EQ(twenty.lower, 14000000);
    EXPECT_EQ(twenty.freq, 14175000);
    EXPECT_EQ(twenty.mode, 1);
    EXPECT_EQ(twenty.cwLower, 14000000);
    EXPECT_EQ(twenty.cwUpper, 14090000);
    // One hertz above rttyUpper, so RTTY and USB share no frequency even though BandPlanMode
    // counts an edge as inside.
    EXPECT_EQ(twenty.usbLower, 14100001);
    EXPECT_EQ(twenty.rttyUpper, 14100000);
    EXPECT_EQ(twenty.lsbUpper, 0);
    EXPECT_EQ(plan.m_bandPlan[8].fmLower, 29510001);
    const BandPlanEntry& general = plan.m_bandPlan[kGeneralBand];
    EXPECT_EQ(general.upper, 470000000);
    EXPECT_EQ(general.lower, 30000);
    EXPECT_EQ(general.freq, 15100000);
    EXPECT_EQ(general.mode, 2);
    for (int band = 0; band < kBandCount; ++band) {
        // Comparing whole entries also covers the limits not spelled out above.
        EXPECT_EQ(plan.m_bandPlan[band], plan.m_bandDefaults[band].values) << kBandNames[band];
        EXPECT_EQ(plan.m_bandPlan[band].filter, 2);
        EXPECT_EQ(plan.m_bandPlan[band].stackFreq, (std::array<std::int32_t, 3>{}));
    }
    EXPECT_EQ(plan.m_bandDefaults[0].name, "160");
    EXPECT_EQ(plan.m_bandDefaults[kGeneralBand].name, "General");
}

TEST_F(BandPlanTest, StoredValuesAreTakenAndOutOfRangeOnesRejected)
{
    struct Case {
        const char* key;
        const char* value;
        std::int32_t BandPlanEntry::*field;
        std::int32_t expected;
    };
    // A rejected number is not clamped to the nearest limit but replaced by the band's own
    // default: 999999999 for 20 gives 14175000. The accepted values next to the rejected ones pin
    // the bounds: mode 6 stays and 7 does not, filter 1 stays and 3 does not.
    const Case cases[] = {
        {"160_freq", "0", &BandPlanEntry::freq, 0},            // 0 is a value, not a default
        {"80_freq", "3700000", &BandPlanEntry::freq, 3700000},
        {"40_freq", "", &BandPlanEntry::freq, 7050000},        // empty: the default
        {"30_freq", "-5", &BandPlanEntry::freq, 10125000},
        {"20_freq", "999999999", &BandPlanEntry::freq, 14175000},
        {"17_modo", "6", &BandPlanEntry::mode, 6},
        {"15_modo", "7", &BandPlanEntry::mode, 1},
        {"12_filtro", "1", &BandPlanEntry::filter, 1},
        {"10_filtro", "3", &BandPlanEntry::filter, 2},
        {"6_limite_up", "52000000", &BandPlanEntry::upper, 52000000},
        {"10_limite_downFM", "29520000", &BandPlanEntry::fmLower, 29520000},
        {"2_limite_upUSB", "abc", &BandPlanEntry::usbUpper, 0},   // no number reads as 0
    };
    for (const Case& c : cases)
        ini.WriteString("Banda", c.key, c.value);
    ini.WriteString("Banda", "160_C1_freq", "1835000");
    ini.WriteString("Banda", "160_C3_modo", "3");
    // Stack keys count from 1 and the arrays from 0, so C2 lands in stackMode[1]. A stored mode of
    // 12 is refused there and leaves 0.
    ini.WriteString("Banda", "80_C2_modo", "12");

    CBandPlan plan;
    plan.Load(ini);
    for (const Case& c : cases) {
        const std::string name = c.key;
        // Finds the row by testing whether the key starts with the band name. The underscore is
        // needed because "2" alone is also the start of "20_freq", and the result would then hang
        // on the order of the names.
        const int band = [&] {
            for (int b = 0; b < kBandCount; ++b)
                if (name.rfind(std::string(kBandNames[b]) + "_", 0) == 0)
                    return b;
            return -1;
        }();
        // Stops the test before -1 could be used as an index.
        ASSERT_GE(band, 0);
        EXPECT_EQ(plan.m_bandPlan[band].*c.field, c.expected) << c.key;
    }
    EXPECT_EQ(plan.m_bandPlan[0].stackFreq[0], 1835000);
    EXPECT_EQ(plan.m_bandPlan[0].stackMode[2], 3);
    EXPECT_EQ(plan.m_bandPlan[1].stackMode[1], 0);
}

TEST_F(BandPlanTest, SaveWritesFiveKeysOfTheAmateurBandsOnly)
{
    // No Load comes first: the untouched values expected below show that a new plan already holds
    // the defaults.
    CBandPlan plan;
    plan.m_bandPlan[0].freq = 1840000;
    plan.m_bandPlan[11].mode = 5;
    plan.m_bandPlan[kGeneralBand].freq = 7000000;
    plan.Save(ini);
    EXPECT_EQ(ini.GetInt("Banda", "160_freq", -1), 1840000);
    EXPECT_EQ(ini.GetInt("Banda", "70_modo", -1), 5);
    EXPECT_EQ(ini.GetInt("Banda", "40_filtro", -1), 2);
    EXPECT_EQ(ini.GetInt("Banda", "20_limite_up", -1), 14350000);
    EXPECT_EQ(ini.GetInt("Banda", "20_limite_down", -1), 14000000);
    // The fallback text coming back proves that the key is absent.
    EXPECT_EQ(ini.GetString("Banda", "General_freq", "none"), "none");
    EXPECT_EQ(ini.GetString("Banda", "20_limite_upCW", "none"), "none");
    EXPECT_EQ(ini.GetString("Banda", "160_C1_freq", "none"), "none");

    plan.m_bandPlan[0].stackFreq[1] = 1850000;
    plan.m_bandPlan[0].stackMode[1] = 3;
    // The stack number is 1-based here too: 2 writes stackFreq[1] and stackMode[1] under C2.
    plan.SaveBandStack(ini, 0, 2);
    EXPECT_EQ(ini.GetInt("Banda", "160_C2_freq", -1), 1850000);
    EXPECT_EQ(ini.GetInt("Banda", "160_C2_modo", -1), 3);

    CBandPlan again;
    again.Load(ini);
    EXPECT_EQ(again.m_bandPlan[0].freq, 1840000);
    EXPECT_EQ(again.FindBand(14200000), 4);
    // 15000000 lies within the general coverage limits, yet gives -1, so that row must not count
    // as a match.
    EXPECT_EQ(again.FindBand(15000000), -1);
}

} // namespace
} // namespace talvoro::test
