#pragma once
// Colours as the settings store them: 0x00BBGGRR.

#include <algorithm>
#include <cstdint>

namespace talvoro {

using COLORREF = std::uint32_t;

constexpr COLORREF ColorRgb(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Each channel less `amount`, none below 0.
constexpr COLORREF DarkenColor(COLORREF c, int amount)
{
    return ColorRgb(std::max(0, ColorRed(c) - amount), std::max(0, ColorGreen(c) - amount),
                    std::max(0, ColorBlue(c) - amount));
}

} // namespace talvoro
