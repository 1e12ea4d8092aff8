/*
 * Builds a window's colour set from the three component triples of the settings; the base colours
 * are filled in before the lighter and darker shades computed from them.
 */
#include "panel/PanelTheme.h"

namespace talvoro {

namespace {
COLORREF FromComponents(const std::array<int, 3>& c)
{
    return ColorRgb(c[0], c[1], c[2]);
}
} // namespace

COLORREF LightenColor(COLORREF c, int amount)
{
    // Each channel stops at 255 by itself while the others still rise: 230, 100, 0 plus 40 gives
    // 255, 140, 40.
    return ColorRgb(std::min(255, ColorRed(c) + amount), std::min(255, ColorGreen(c) + amount),
                    std::min(255, ColorBlue(c) + amount));
}

PanelTheme MakePanelTheme(const std::array<int, 3>& background, const std::array<int, 3>& text,
                          const std::array<int, 3>& checkOn)
{
    PanelTheme t;
    t.m_clrBack = FromComponents(background);
    t.m_clrText = FromComponents(text);
    t.m_clrTextLight = LightenColor(t.m_clrText, 40);
    t.m_clrTextDark = DarkenColor(t.m_clrText, 40);
    t.m_clrBackLight = LightenColor(t.m_clrBack, 80);
    t.m_clrCheckOn = FromComponents(checkOn);
    return t;
}

} // namespace talvoro
