/*
 * Checks the lighter and darker shades MakePanelTheme derives from the colours it is given,
 * channel by channel and held between 0 and 255.
 */
#include "panel/PanelTheme.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(PanelTheme, LightAndDarkShadesStopAtTheEndsOfEachChannel)
{
    // The light background adds 80 and the text shades add or take 40: 20 + 80 = 100, 200 + 80
    // stops at 255, 90 - 40 = 50.
    const PanelTheme t = MakePanelTheme({20, 30, 200}, {90, 230, 90}, {255, 0, 0});
    EXPECT_EQ(t.m_clrBack, ColorRgb(20, 30, 200));
    EXPECT_EQ(t.m_clrBackLight, ColorRgb(100, 110, 255));
    EXPECT_EQ(t.m_clrText, ColorRgb(90, 230, 90));
    EXPECT_EQ(t.m_clrTextLight, ColorRgb(130, 255, 130));
    EXPECT_EQ(t.m_clrTextDark, ColorRgb(50, 190, 50));
    EXPECT_EQ(t.m_clrCheckOn, ColorRgb(255, 0, 0));
}

TEST(PanelTheme, TheEdgesOfTheCaps)
{
    // 215 + 40 is exactly 255; 176 + 80 and 216 + 40 are capped; 40 - 40 is 0.
    const PanelTheme t = MakePanelTheme({175, 176, 0}, {215, 216, 40}, {0, 0, 0});
    EXPECT_EQ(t.m_clrBackLight, ColorRgb(255, 255, 80));
    EXPECT_EQ(t.m_clrTextLight, ColorRgb(255, 255, 80));
    EXPECT_EQ(t.m_clrTextDark, ColorRgb(175, 176, 0));
    // Either side of the lower end: 41 - 40 leaves 1, while 39 - 40 stops at 0.
    EXPECT_EQ(MakePanelTheme({0, 0, 0}, {41, 39, 0}, {0, 0, 0}).m_clrTextDark, ColorRgb(1, 0, 0));
}

} // namespace
} // namespace talvoro
