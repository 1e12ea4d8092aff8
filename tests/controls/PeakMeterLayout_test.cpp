/*
 * Checks the drawing plan that LayoutPeakMeter computes from settings, a size and one level for
 * each band: which LEDs are lit, their colours and rectangles, and the grid lines. The LEDs come
 * as one flat list, band after band, so LED k of band b is at b * leds + k.
 */
#include "controls/PeakMeterLayout.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Range and LED count are both 18, so each level step lights one more LED: green up to 9, yellow
// up to 13, red above.
PeakMeterSettings MainWindowMeter()
{
    PeakMeterSettings s;
    s.background = ColorRgb(10, 100, 200);
    s.greenLimit = 9;
    s.yellowLimit = 13;
    s.range = 18;
    s.bands = 1;
    s.leds = 18;
    s.grid = true;
    return s;
}

// One letter for each LED. A lit LED that is neither green nor yellow is written as r, without
// comparing it with the red setting.
std::string Colours(const PeakMeterLayout& l, const PeakMeterSettings& s)
{
    std::string out;
    for (const auto& led : l.leds)
        out += !led.lit ? '.' : led.color == s.green ? 'g' : led.color == s.yellow ? 'y' : 'r';
    return out;
}

TEST(PeakMeterLayout, LevelLightsZonesInOrder)
{
    PeakMeterSettings s = MainWindowMeter();
    struct Case { int level; std::string leds; };
    const Case cases[] = {
        {0, ".................."},
        {-3, ".................."},
        {9, "ggggggggg........."},
        {10, "gggggggggy........"},
        {14, "gggggggggyyyyr...."},
        {18, "gggggggggyyyyrrrrr"},
        {40, "gggggggggyyyyrrrrr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Colours(LayoutPeakMeter(s, 180, 20, {c.level}), s), c.leds) << c.level;
}

TEST(PeakMeterLayout, UnlitLedsAndGridAreTheDarkenedBackground)
{
    PeakMeterSettings s = MainWindowMeter();
    s.background = ColorRgb(10, 100, 200);
    PeakMeterLayout l = LayoutPeakMeter(s, 185, 20, {0});
    // Each channel loses 15 and stops at 0: 10, 100, 200 become 0, 85, 185.
    EXPECT_EQ(l.leds[0].color, ColorRgb(0, 85, 185));
    EXPECT_EQ(l.pen, ColorRgb(0, 85, 185));
    ASSERT_EQ(l.gridLines.size(), 2u);
    EXPECT_EQ(l.gridLines[0].x, 9 * 10 + 5);
    EXPECT_EQ(l.gridLines[1].x, 17 * 10 + 5);
    // LEDs of width 185 / 18 = 10, inset 1 on the left; the rest stays empty.
    EXPECT_EQ(l.leds[0].rect, (Rect{1, 0, 10, 20}));
    EXPECT_EQ(l.leds[17].rect.right, 180);
}

TEST(PeakMeterLayout, BandsStackFromTheTopWithTheRemainderAbove)
{
    PeakMeterSettings s;
    s.bands = 3;
    s.leds = 8;
    // 31 / 3 gives bands 10 high with 1 left over at the top, so the first two bands' LEDs start
    // at 2 and 12.
    PeakMeterLayout l = LayoutPeakMeter(s, 80, 31, {100, 50, 0});
    ASSERT_EQ(l.leds.size(), 24u);
    EXPECT_EQ(l.leds[0].rect, (Rect{1, 2, 10, 10}));
    EXPECT_EQ(l.leds[8].rect.top, 12);
    EXPECT_EQ(l.leds[7].lit, true);
    // Level 50 lights four of the second band's eight LEDs, indexes 8 to 11.
    EXPECT_EQ(l.leds[8 + 3].lit, true);
    EXPECT_EQ(l.leds[8 + 4].lit, false);
    EXPECT_EQ(l.leds[16].lit, false);
}

TEST(PeakMeterLayout, DegenerateSettingsDrawNoLeds)
{
    PeakMeterSettings s;
    s.leds = 1;
    s.range = 5; // 5 * 10 / 100 = 0 LEDs
    EXPECT_TRUE(LayoutPeakMeter(s, 80, 20, {5}).leds.empty());
    s.range = 0;
    EXPECT_TRUE(LayoutPeakMeter(s, 80, 20, {5}).leds.empty());
}

} // namespace
} // namespace talvoro
