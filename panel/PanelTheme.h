#pragma once
// The main window's colour theme: the background, text and "on" colours of
// the settings and the lighter and darker shades derived from them.

#include "controls/ColorRef.h"

#include <array>

namespace talvoro {

struct PanelTheme {
    COLORREF m_clrBack = 0;
    COLORREF m_clrText = 0;
    COLORREF m_clrTextLight = 0;   // text + 40 a channel, at most 255
    COLORREF m_clrTextDark = 0;    // text - 40 a channel, at least 0
    COLORREF m_clrBackLight = 0;   // background + 80 a channel, at most 255
    COLORREF m_clrCheckOn = 0;
};

// Each channel plus amount, none above 255.
COLORREF LightenColor(COLORREF c, int amount);

// The theme of the red, green and blue components (0..255) of the settings.
PanelTheme MakePanelTheme(const std::array<int, 3>& background, const std::array<int, 3>& text,
                          const std::array<int, 3>& checkOn);

} // namespace talvoro
