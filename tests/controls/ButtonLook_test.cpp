/*
 * Checks the colour table, the alignment and the image placement of ButtonLook, and the two pixel
 * functions for derived images. Each test builds its own look from a face and a text colour, so no
 * state passes between tests. The expected rectangles and colours are worked out by hand, which
 * makes them the record of the rounding and of the margins.
 */
#include "controls/ButtonLook.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

const COLORREF kFace = ColorRgb(240, 240, 240);
const COLORREF kText = ColorRgb(0, 0, 0);

TEST(ButtonLook, SettersRefuseOutOfRangeValues)
{
    ButtonLook look(kFace, kText);
    EXPECT_EQ(look.SetColor(6, ColorRgb(1, 2, 3)), ButtonLook::BTNST_INVALIDINDEX);
    EXPECT_EQ(look.SetColor(3, ColorRgb(255, 0, 0)), ButtonLook::BTNST_OK);
    EXPECT_EQ(look.GetColor(3), ColorRgb(255, 0, 0));
    EXPECT_EQ(look.SetAlign(2), ButtonLook::BTNST_OK);
    // A refused value must leave the old one standing: the alignment is still 2 below.
    EXPECT_EQ(look.SetAlign(4), ButtonLook::BTNST_INVALIDALIGN);
    EXPECT_EQ(look.GetAlign(), 2);
    look.ResetColors(kFace, kText);
    EXPECT_EQ(look.GetColor(3), kText);
}

TEST(ButtonLook, OffsetColorLightensWithoutPassingWhite)
{
    struct Case { COLORREF in, out; };
    // One step is added to all three channels, and the brightest channel limits it. With 250 there
    // is room for 5, so 10 becomes 15; with 100 the full 30 is added; white gets 0.
    const Case cases[] = {{ColorRgb(250, 10, 10), ColorRgb(255, 15, 15)},
                          {ColorRgb(100, 100, 100), ColorRgb(130, 130, 130)},
                          {ColorRgb(255, 255, 255), ColorRgb(255, 255, 255)}};
    for (const Case& c : cases) {
        ButtonLook look(c.in, kText);
        look.OffsetColor();
        EXPECT_EQ(look.GetColor(0), c.out);
    }
}

TEST(ButtonLook, StateChoosesColours)
{
    ButtonLook look(kFace, kText);
    // Colour i gets the value i + 1, so the number returned below tells which index was read: even
    // indexes are backgrounds, odd ones foregrounds, in pairs by state.
    for (int i = 0; i < 6; ++i)
        look.SetColor(i, static_cast<COLORREF>(i + 1));
    EXPECT_EQ(look.Background({true, false, true}), 1u);
    EXPECT_EQ(look.Foreground({false, true, false}), 2u);
    EXPECT_EQ(look.Background({false, false, false}), 3u);
    EXPECT_EQ(look.Foreground({false, false, false}), 4u);
    EXPECT_EQ(look.Background({false, false, true}), 5u);
    EXPECT_EQ(look.Foreground({false, false, true}), 6u);
}

TEST(ButtonLook, ImagePlacementByAlignment)
{
    const Rect item{0, 0, 100, 40};
    struct Case { int align; bool caption; bool pressed; Rect img; Rect cap; };
    // A 16 x 16 image in a 100 x 40 item is centred at (100 - 16) / 2 = 42 and (40 - 16) / 2 = 12.
    // Beside a caption it keeps 3 pixels from its edge, as in 100 - 3 - 16 = 81 on the right, and
    // the caption gives up that room. Pressing moves the image by 1 both ways.
    const Case cases[] = {
        {0, true, false, {3, 12, 19, 28}, {19, 0, 100, 40}},
        {0, false, false, {42, 12, 58, 28}, item},
        {1, true, false, {42, 3, 58, 19}, {0, 16, 100, 40}},
        {1, false, true, {43, 13, 59, 29}, item},
        {2, true, false, {81, 12, 97, 28}, {3, 0, 81, 40}},
        {2, false, false, {42, 0, 58, 16}, item},
        {3, true, false, {0, 0, 16, 16}, item},
    };
    for (const Case& c : cases) {
        ButtonLook look(kFace, kText);
        look.SetAlign(c.align);
        Rect cap = item;
        Rect img = look.PlaceImage(item, cap, c.caption, 16, 16, 100, c.pressed);
        EXPECT_EQ(img, c.img) << c.align << c.caption;
        EXPECT_EQ(cap, c.cap) << c.align << c.caption;
    }
}

TEST(ButtonLook, DerivedRestPixels)
{
    // Three quarters of each channel, rounded down: 201 gives 150.75 and so 150, 3 gives 2.25 and
    // so 2.
    EXPECT_EQ(DarkerPixel(ColorRgb(201, 3, 100)), ColorRgb(150, 2, 75));
    EXPECT_EQ(GreyPixel(ColorRgb(255, 0, 0)), ColorRgb(76, 76, 76));
    // The usual luma weights 0.299, 0.587 and 0.114 give 2.99 + 117.4 + 3.42 = 123.81, cut to 123.
    EXPECT_EQ(GreyPixel(ColorRgb(10, 200, 30)), ColorRgb(123, 123, 123));
}

} // namespace
} // namespace talvoro
