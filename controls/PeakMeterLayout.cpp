/*
 * Turns one level per band into coloured LED rectangles and grid lines, leaving the drawing to the
 * caller.
 */
#include "controls/PeakMeterLayout.h"

namespace talvoro {

PeakMeterLayout LayoutPeakMeter(const PeakMeterSettings& s, int width, int height, const std::vector<int>& levels)
{
    PeakMeterLayout out;
    out.background = s.background;
    out.pen = DarkenColor(s.background, 15);
    // With a count of 1 or less, the range decides: one LED per 10 units, so 10 for a range of
    // 100.
    const int n = s.leds > 1 ? s.leds : s.range * 10 / 100;
    const int bands = static_cast<int>(levels.size());
    // The colours are already set, so an empty meter still has its background.
    if (n <= 0 || bands <= 0 || s.range <= 0)
        return out;
    // Limits become LED indexes. With 8 LEDs and the default limits, g is 4 and y is 6: four
    // green, two yellow, two red.
    const int g = n * s.greenLimit / s.range;
    const int y = n * s.yellowLimit / s.range;
    const int bandHeight = height / bands;
    const int ledWidth = width / n;
    // Rows left over by the division stay free at the top.
    const int top0 = height - bandHeight * bands;
    const COLORREF unlit = s.grid ? out.pen : s.background;
    for (int b = 0; b < bands; ++b) {
        const int bandTop = top0 + b * bandHeight;
        // A level above the range simply lights the whole band.
        const int lit = n * levels[static_cast<size_t>(b)] / s.range;
        for (int i = 0; i < n; ++i) {
            Rect r{i * ledWidth, bandTop, (i + 1) * ledWidth, bandTop + bandHeight};
            if (s.grid && (i == g || i == n - 1))
                out.gridLines.push_back({r.left + ledWidth / 2, bandTop, bandTop + bandHeight});
            if (n > 1)
                r.left += 1;
            if (bands > 1) {
                r.top += 1;
                r.bottom -= 1;
            }
            PeakMeterLayout::Led led{r, unlit, i < lit};
            if (led.lit)
                led.color = i < g ? s.green : (i < y ? s.yellow : s.red);
            out.leds.push_back(led);
        }
    }
    return out;
}

} // namespace talvoro
