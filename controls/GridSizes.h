#pragma once
// The heights of a grid's rows or the widths of its columns (0 hides one),
// with the offset of each from the first: the sum of the sizes before it.
// The offsets are kept, made again from the first size changed when one is
// next asked for, so finding a cell's place costs no sum over the rows above.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvoro {

class GridSizes {
public:
    int Count() const { return int(m_sizes.size()); }
    int operator[](int i) const { return m_sizes[std::size_t(i)]; }
    void Set(int i, int size);
    // New ones take the size.
    void Resize(int count, int size);
    void Append(int size);
    void Erase(int i);
    void Reserve(std::size_t count);
    std::size_t Capacity() const { return m_sizes.capacity(); }

    // The sum of the sizes before i, 0 <= i <= Count().
    std::int64_t Offset(int i) const;
    std::int64_t Total() const { return Offset(Count()); }
    // The first i in [first, last] whose offset is at least pos; last when none.
    int FirstFrom(std::int64_t pos, int first, int last) const;
    // The first i in [first, last) that ends past pos (its offset plus its
    // size above pos); last when none.
    int FirstEndingPast(std::int64_t pos, int first, int last) const;

    // How many sizes were added up into offsets since the grid was made: the
    // work that finding places costs.
    std::uint64_t SizesAdded() const { return m_nAdded; }

private:
    // Makes the offsets up to i valid.
    void Extend(int i) const;

    std::vector<int> m_sizes;
    // m_offsets[i] is valid for i < m_nValid.
    mutable std::vector<std::int64_t> m_offsets;
    mutable int m_nValid = 0;
    mutable std::uint64_t m_nAdded = 0;
};

} // namespace talvoro
