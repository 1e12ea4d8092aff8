#pragma once
// Layout and colours of the LED level meter: bands stacked from the top, LEDs
// from the left, lit ones green, yellow or red by zone.

#include "controls/ColorRef.h"
#include "core/Rect.h"

#include <vector>

namespace talvoro {

struct PeakMeterLayout {
    struct Led {
        Rect rect;
        COLORREF color;
        bool lit;
    };
    struct GridLine {
        int x;
        int top;
        int bottom;
    };

    std::vector<Led> leds;
    std::vector<GridLine> gridLines; // drawn in the darkened background colour
    COLORREF background = 0;
    COLORREF pen = 0;
};

struct PeakMeterSettings {
    COLORREF background = 0;
    COLORREF green = ColorRgb(0, 255, 0);
    COLORREF yellow = ColorRgb(255, 255, 0);
    COLORREF red = ColorRgb(255, 0, 0);
    int greenLimit = 60;
    int yellowLimit = 80;
    int range = 100;
    int bands = 8;
    int leds = 8;
    bool grid = false;
};

// The meter drawn in a window of width x height with one level per band.
PeakMeterLayout LayoutPeakMeter(const PeakMeterSettings& s, int width, int height, const std::vector<int>& levels);

} // namespace talvoro
