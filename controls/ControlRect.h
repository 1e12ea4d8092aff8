#pragma once
// A rectangle in pixels, right and bottom exclusive, as the controls'
// geometry rules are written.

namespace talvoro {

struct ControlRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ControlRect&) const = default;
};

} // namespace talvoro
