#pragma once
// A grid position and a rectangular block of positions; -1 means none.

namespace talvoro {

struct CCellID {
    int row = -1;
    int col = -1;

    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
    bool operator<(const CCellID& o) const { return row != o.row ? row < o.row : col < o.col; }
};

struct CCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    CCellRange() = default;
    CCellRange(int r1, int c1, int r2, int c2) : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2) {}
    // Valid in itself; the grid checks the counts.
    bool IsValid() const
    {
        return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && maxRow >= minRow && maxCol >= minCol;
    }
    bool InRange(int r, int c) const { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; }
    CCellID GetTopLeft() const { return {minRow, minCol}; }
    bool operator==(const CCellRange&) const = default;
};

} // namespace talvoro
