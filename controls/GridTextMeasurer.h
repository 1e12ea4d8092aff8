#pragma once
// Measures text in a font; the window supplies one over the real fonts, tests
// a fixed-pitch fake so that no expectation depends on the machine's fonts.

#include "controls/GridRect.h"

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

struct GridFont {
    std::string face;
    int height = 0;         // pixels; 0 = the system's size
    int weight = 400;
    bool italic = false;
    bool operator==(const GridFont&) const = default;
};

class GridTextMeasurer {
public:
    virtual ~GridTextMeasurer() = default;
    // Width of the text on one line and the font's line height.
    virtual GridSize TextExtent(const GridFont& font, const std::string& text) = 0;
    // Height of a text wrapped at the given width.
    virtual int WrappedHeight(const GridFont& font, const std::string& text, int width) = 0;
    // The widest extent of the texts, each on one line (a line's height does
    // not depend on its text). Every text measured here; a measurer over real
    // fonts may measure only the texts that can be the widest.
    virtual GridSize WidestExtent(const GridFont& font, const std::vector<std::string_view>& texts)
    {
        GridSize widest;
        for (std::string_view text : texts) {
            const GridSize size = TextExtent(font, std::string(text));
            widest = {std::max(widest.cx, size.cx), std::max(widest.cy, size.cy)};
        }
        return widest;
    }
};

} // namespace talvoro
