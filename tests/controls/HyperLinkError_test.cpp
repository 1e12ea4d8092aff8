/*
 * Pins the wording HyperLinkReason gives for known codes, the number it quotes for an unknown one,
 * and the heading HyperLinkErrorMessage puts before the reason.
 */
#include "controls/HyperLinkError.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(HyperLinkError, ReasonTexts)
{
    EXPECT_EQ(HyperLinkReason(26), "A sharing violation occurred. ");
    EXPECT_EQ(HyperLinkReason(31), "There is no application associated\nwith the given filename extension.");
    EXPECT_EQ(HyperLinkReason(2), "The specified file was not found.");
    EXPECT_EQ(HyperLinkReason(7), "Unknown Error (7) occurred.");
    EXPECT_EQ(HyperLinkErrorMessage(0),
              "Unable to open hyperlink:\n\nThe operating system is out\nof memory or resources.");
}

} // namespace
} // namespace talvoro
