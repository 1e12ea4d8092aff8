#pragma once
// A point and a rectangle in pixels. Contains takes right and bottom as
// exclusive; where a user keeps them as the last pixel inside, its header says so.

namespace talvoro {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void Deflate(int l, int t, int r, int b)
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    bool operator==(const Rect&) const = default;
};

} // namespace talvoro
