/*
 * Converts between slider positions and pixels, using the same 13-pixel inset and the same travel
 * of the length less 27 in both directions, and groups label texts.
 */
#include "controls/ZipSliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace talvoro {

namespace {

double Fraction(int min, int max, int pos)
{
    // An empty range would divide by zero.
    if (max == min)
        return 0.0;
    return static_cast<double>(pos - min) / static_cast<double>(max - min);
}

} // namespace

Rect ZipThumbRect(const Rect& client, int min, int max, int pos, int thumbWidth, int thumbHeight,
                  bool vertical)
{
    const double f = Fraction(min, max, pos);
    Rect r;
    if (!vertical) {
        // With a width of 127 and a thumb of 20, the half-way position gives 50 - 10 + 13 = 53, so
        // the centre is at 63.
        r.left = client.left + static_cast<int>(std::trunc((client.Width() - 27) * f)) - thumbWidth / 2 + 13;
        r.right = r.left + thumbWidth;
        r.top = client.top;
        r.bottom = thumbHeight;
    } else {
        r.top = client.top + static_cast<int>(std::trunc((client.Height() - 27) * f)) - thumbHeight / 2 + 13;
        r.bottom = r.top + thumbHeight;
        r.left = client.left;
        r.right = thumbWidth;
    }
    return r;
}

int ZipPosFromCoord(const Rect& client, int min, int max, int coord, bool vertical)
{
    const int start = (vertical ? client.top : client.left) + 13;
    const int travel = (vertical ? client.Height() : client.Width()) - 27;
    // A client of 27 pixels or less leaves no travel to divide by.
    if (travel <= 0 || max == min)
        return min;
    // Coordinates beyond the ends give the first or last position.
    double f = std::clamp(static_cast<double>(coord - start) / travel, 0.0, 1.0);
    return min + static_cast<int>(std::lround(f * (max - min)));
}

Rect ZipChannelRect(const Rect& client, int thumbWidth, int channelHeight)
{
    Rect r;
    r.left = 13 - thumbWidth / 2;
    r.top = 0;
    // The channel reaches half a thumb past the centre's travel: width 127 and thumb 20 give 3 to
    // 124.
    r.right = r.left + client.Width() + 2 * (thumbWidth / 2) - 26;
    r.bottom = channelHeight;
    return r;
}

std::string FormatThousands(const std::string& text)
{
    if (text.size() <= 3)
        return text;
    std::string out;
    int count = 0;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        // Counted from the right and placed only before a further character, so "123456" becomes
        // "123.456" without a leading dot.
        if (count > 0 && count % 3 == 0)
            out.insert(out.begin(), '.');
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

} // namespace talvoro
