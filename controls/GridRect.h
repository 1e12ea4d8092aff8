#pragma once
// Plain pixel geometry of the grid: sizes, beside the point and rectangle of
// core/Rect.h. A cell rectangle's right and bottom are its last pixel
// (left + width - 1).

#include "core/Rect.h"

namespace talvoro {

struct GridSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const GridSize&) const = default;
};

} // namespace talvoro
