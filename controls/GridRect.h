#pragma once
// Plain pixel geometry of the grid: points, sizes and rectangles. A cell
// rectangle's right and bottom are its last pixel (left + width - 1).

#include "core/Rect.h"

namespace talvoro {

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

struct GridSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const GridSize&) const = default;
};

} // namespace talvoro
