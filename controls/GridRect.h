#pragma once
// Plain pixel geometry of the grid: points, sizes and rectangles. A cell
// rectangle's right and bottom are its last pixel (left + width - 1).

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

struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(GridPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Deflate(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    bool operator==(const GridRect&) const = default;
};

} // namespace talvoro
