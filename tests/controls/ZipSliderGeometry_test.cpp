/*
 * Checks the pixel arithmetic of a slider: from position to thumb rectangle, from mouse coordinate
 * back to position, and the channel the thumb runs in. FormatThousands, tested last, groups a
 * string of digits with points.
 */
#include "controls/ZipSliderGeometry.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(ZipSliderGeometry, ThumbCentreTravelsFrom13To14PixelsInside)
{
    const Rect client{0, 0, 227, 30};
    // The centre travels 227 - 13 - 14 = 200 pixels, from 13 to 213. The thumb is 11 wide, so its
    // left edge lies 11 / 2 = 5 before the centre.
    Rect atMin = ZipThumbRect(client, 1800000, 2000000, 1800000, 11, 20, false);
    Rect atMax = ZipThumbRect(client, 1800000, 2000000, 2000000, 11, 20, false);
    EXPECT_EQ(atMin.left + 11 / 2, 13);
    EXPECT_EQ(client.right - (atMax.left + 11 / 2), 14);
    EXPECT_EQ(atMin.Width(), 11);
    EXPECT_EQ(atMin.bottom, 20);
    Rect mid = ZipThumbRect(client, 0, 200, 100, 11, 20, false);
    EXPECT_EQ(mid.left, 100 - 5 + 13);

    Rect vert = ZipThumbRect({0, 0, 20, 127}, 0, 100, 100, 20, 9, true);
    EXPECT_EQ(vert.top, 100 - 4 + 13);
    EXPECT_EQ(vert.right, 20);
    // An empty range does not divide by zero.
    EXPECT_EQ(ZipThumbRect(client, 5, 5, 5, 11, 20, false).left, 13 - 5);
}

TEST(ZipSliderGeometry, PositionFromCoordinateInvertsTheThumb)
{
    const Rect client{0, 0, 227, 30};
    for (int pos : {0, 37, 100, 200}) {
        Rect r = ZipThumbRect(client, 0, 200, pos, 11, 20, false);
        // Left + 5 is the thumb's centre. Range and travel are both 200, so one pixel is one step
        // and nothing is lost to rounding.
        EXPECT_EQ(ZipPosFromCoord(client, 0, 200, r.left + 5, false), pos);
    }
    EXPECT_EQ(ZipPosFromCoord(client, 0, 200, -50, false), 0);
    EXPECT_EQ(ZipPosFromCoord(client, 0, 200, 500, false), 200);
}

TEST(ZipSliderGeometry, ChannelSpansTheThumbTravel)
{
    Rect r = ZipChannelRect({0, 0, 227, 30}, 11, 8);
    EXPECT_EQ(r.left, 8);
    // This equals the travel of 200 plus one thumb width of 11, from the thumb's left edge at the
    // minimum to its right edge at the maximum.
    EXPECT_EQ(r.Width(), 227 + 10 - 26);
    EXPECT_EQ(r.bottom, 8);
}

TEST(ZipSliderGeometry, FormatThousands)
{
    EXPECT_EQ(FormatThousands("7000000"), "7.000.000");
    EXPECT_EQ(FormatThousands("1800000"), "1.800.000");
    EXPECT_EQ(FormatThousands("144"), "144");
    EXPECT_EQ(FormatThousands("1000"), "1.000");
    EXPECT_EQ(FormatThousands(""), "");
}

} // namespace
} // namespace talvoro
