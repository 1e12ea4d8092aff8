/*
 * Pins what a freshly constructed CPanelState and CBandPlan hold, so a changed initial value fails
 * with the name of the member or band. The first test reads plain members through a table of name,
 * actual and expected value, then checks the buttons, edit fields and name lists. The second
 * expands one hand-written row per band into a BandPlanEntry and compares it with both the
 * defaults and the working plan. Each test builds its own const object, so nothing passes from one
 * to the other.
 */
#include "panel/BandPlan.h"
#include "panel/PanelState.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace talvoro {
namespace {

TEST(PanelState, AsConstructed)
{
    const CPanelState s;
    // Widening everything to long long lets flags, numbers and a character share one table and one
    // loop.
    struct Value {
        const char* name;
        long long actual;
        long long expected;
    };
// The # operator turns the member into the text shown on failure: VALUE(m_nVfo, -1) becomes
// {"m_nVfo", the value of s.m_nVfo, -1}. The macro needs a local object called s.
#define VALUE(member, expected) Value{#member, static_cast<long long>(s.member), expected}
    // A member without a row here is not checked by the loop, so a new member needs its own row.
    const Value values[] = {
        VALUE(m_nUpperLimit, 469999999),
        VALUE(m_nLowerLimit, 30000),
        VALUE(m_nVfo, -1),
        VALUE(m_nModel, -1),
        VALUE(m_nBand, -1),
        VALUE(m_nScaleStart, -1),
        VALUE(m_nScaleEnd, -1),
        VALUE(m_nScaleFrequency, 0),
        VALUE(m_nMode, 0),
        VALUE(m_nCivAddress, 0),
        VALUE(m_nTimeout, 200),
        VALUE(m_bShowRecorder, 1),
        VALUE(m_bShowPtt, 1),
        VALUE(m_bShowCustomKeys, 1),
        VALUE(m_bInitialising, 1),
        VALUE(m_bLatencyTest, 1),
        VALUE(m_bBandDisplay, 1),
        VALUE(m_bAutoMode, 1),
        VALUE(m_cDecimalChar, '.'),
        VALUE(m_nMultiplier, 1000),
        VALUE(m_nSMeter, 0),
        VALUE(m_bSMeterOn, 0),
        VALUE(m_nAudioRecorder, 0),
        VALUE(m_nFontSizeOther, 0),
        VALUE(m_bOtherVfoNarrow, 0),
        VALUE(m_nPollSkip, 0),
        VALUE(m_nTimerId, 0),
        VALUE(m_nLastMinute, 0),
        // Every other flag starts clear.
        VALUE(m_bDupPlus, 0),
        VALUE(m_bDupMinus, 0),
        VALUE(m_bExtensions, 0),
        VALUE(m_bDriverLink, 0),
        VALUE(m_bDriverAudio, 0),
        VALUE(m_bDriverPtt, 0),
        VALUE(m_bDriverRecords, 0),
        VALUE(m_bDummyDriver, 0),
        VALUE(m_bOffLine, 0),
        VALUE(m_bSquelchClosed, 0),
        VALUE(m_bSettingFrequency, 0),
        VALUE(m_bTuningStep, 0),
        VALUE(m_bFrequencyTyped, 0),
        VALUE(m_bCompact, 0),
        VALUE(m_bMiniMode, 0),
        VALUE(m_bPcMemPlaced, 0),
        VALUE(m_bRadioMemPlaced, 0),
        VALUE(m_bExiting, 0),
        VALUE(m_bClosing, 0),
        VALUE(m_bPollingEnabled, 0),
        VALUE(m_bConfigChanged, 0),
    };
#undef VALUE
    // EXPECT rather than ASSERT, so one run reports every member that differs. The name is needed
    // because all rows fail on the same source line.
    for (const Value& v : values)
        EXPECT_EQ(v.actual, v.expected) << v.name;

    // The cast relies on the buttons being numbered from 0 to kPanelButtonCount - 1 without gaps.
    for (int b = 0; b < kPanelButtonCount; ++b) {
        const auto button = static_cast<PanelButton>(b);
        EXPECT_FALSE(s.GetState(button)) << "button " << PanelButtonId(button);
    }
    // The edit fields carry a flag called empty, read without parentheses; the two texts below
    // call the string method of that name.
    EXPECT_TRUE(s.m_editFrequency.empty);
    EXPECT_TRUE(s.m_editOtherVfo.empty);
    EXPECT_TRUE(s.m_editOffset.empty);
    EXPECT_TRUE(s.m_strModeText.empty());
    EXPECT_TRUE(s.m_strCallSign.empty());
    // The list ends in an empty name, so both vectors must have eight elements, in this order.
    const std::vector<std::string> names = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM", ""};
    EXPECT_EQ(s.m_arrModeNames, names);
    EXPECT_EQ(s.m_arrModelModes, names);
}

// The built-in band plan: upper, lower, frequency, mode, then the sub-ranges
// (lower, upper) for CW, LSB, USB, FM and RTTY.
struct BandRow {
    const char* name;
    std::int32_t upper, lower, freq, mode;
    // A band without one of these modes leaves the pair as {}, which stands for the limits 0 and
    // 0.
    std::array<std::int32_t, 2> cw, lsb, usb, fm, rtty;
};

TEST(PanelState, BandPlanAsConstructed)
{
    // Sub-ranges that follow each other do not share a frequency: on "20" CW ends at 14090000,
    // RTTY runs from 14090001 to 14100000 and USB starts at 14100001. On "160" and "80" the RTTY
    // range lies inside the CW and the LSB range instead.
    const BandRow rows[kBandCount] = {
        {"160", 2000000, 1800000, 1830000, 3, {1800000, 1838000}, {1838001, 2000000}, {}, {}, {1830000, 1834000}},
        {"80", 4000000, 3500000, 3650000, 0, {3500000, 3580000}, {3580001, 4000000}, {}, {}, {3590000, 3610000}},
        {"40", 7300000, 7000000, 7050000, 0, {7000000, 7035000}, {7040001, 7300000}, {}, {}, {7035001, 7040000}},
        {"30", 10150000, 10100000, 10125000, 3, {10100000, 10140000}, {}, {}, {}, {10140001, 10150000}},
        {"20", 14350000, 14000000, 14175000, 1, {14000000, 14090000}, {}, {14100001, 14350000}, {},
         {14090001, 14100000}},
        {"17", 18168000, 18068000, 18118000, 1, {18068000, 18100000}, {}, {18109001, 18168000}, {},
         {18100001, 18109000}},
        {"15", 21450000, 21000000, 21225000, 1, {21000000, 21100000}, {}, {21120001, 21450000}, {},
         {21100001, 21120000}},
        {"12", 24990000, 24890000, 24940000, 1, {24890000, 24920000}, {}, {24930001, 24990000}, {},
         {24920001, 24930000}},
        {"10", 29700000, 28000000, 28500000, 1, {28000000, 28075000}, {}, {28125001, 29510000}, {29510001, 29700000},
         {28075001, 28125000}},
        {"6", 54000000, 50000000, 50500000, 1, {50000000, 50100000}, {}, {50100001, 54000000}, {}, {}},
        {"2", 148000000, 144000000, 144300000, 1, {144000000, 144100000}, {}, {144100001, 145000000},
         {145000001, 148000000}, {}},
        {"70", 440000000, 430000000, 435500000, 5, {}, {}, {}, {430000000, 440000000}, {}},
        {"General", 470000000, 30000, 15100000, 2, {}, {}, {}, {}, {}},
    };
    const CBandPlan plan;
    for (int band = 0; band < kBandCount; ++band) {
        const BandRow& r = rows[band];
        // Adds the band name to a failure below, which would otherwise not tell which row was
        // being compared.
        SCOPED_TRACE(r.name);
        // Only the columns of the row are overwritten; the expectation for the remaining members
        // is whatever a fresh BandPlanEntry starts with.
        BandPlanEntry expected;
        expected.upper = r.upper, expected.lower = r.lower, expected.freq = r.freq, expected.mode = r.mode;
        expected.cwLower = r.cw[0], expected.cwUpper = r.cw[1];
        expected.lsbLower = r.lsb[0], expected.lsbUpper = r.lsb[1];
        expected.usbLower = r.usb[0], expected.usbUpper = r.usb[1];
        expected.fmLower = r.fm[0], expected.fmUpper = r.fm[1];
        expected.rttyLower = r.rtty[0], expected.rttyUpper = r.rtty[1];
        // Filter 2 (narrow) and empty stacking registers in every row.
        EXPECT_EQ(plan.m_bandDefaults[band].name, r.name);
        EXPECT_EQ(plan.m_bandDefaults[band].values, expected);
        // The same entry is expected here as in the defaults: construction must leave the working
        // plan equal to them.
        EXPECT_EQ(plan.m_bandPlan[band], expected);
    }
}

} // namespace
} // namespace talvoro
