/*
 * Keeps running sums of the sizes and brings them up to date only as far as a query needs. Changes
 * just lower m_nValid; Extend, called by the queries, adds up again from there. The searches are
 * binary, so they need offsets that never fall, that is, sizes that aren't negative.
 */
#include "controls/GridSizes.h"

#include <algorithm>

namespace talvoro {

void GridSizes::Set(int i, int size)
{
    int& old = m_sizes[std::size_t(i)];
    if (old == size)
        return;
    old = size;
    // Offset i sums the sizes before i, so it stays valid: changing size 1 keeps offsets 0 and 1.
    m_nValid = std::min(m_nValid, i + 1);
}

void GridSizes::Resize(int count, int size)
{
    m_sizes.resize(std::size_t(count), size);
    m_nValid = std::min(m_nValid, count + 1);
    m_offsets.resize(std::min(m_offsets.size(), std::size_t(count) + 1));
}

void GridSizes::Append(int size)
{
    // The existing offsets don't depend on the new last size.
    m_sizes.push_back(size);
}

void GridSizes::Erase(int i)
{
    m_sizes.erase(m_sizes.begin() + i);
    m_nValid = std::min(m_nValid, i + 1);
    m_offsets.resize(std::min(m_offsets.size(), m_sizes.size() + 1));
}

void GridSizes::Reserve(std::size_t count)
{
    m_sizes.reserve(count);
}

void GridSizes::Extend(int i) const
{
    if (i < m_nValid)
        return;
    if (m_offsets.size() < m_sizes.size() + 1)
        m_offsets.resize(m_sizes.size() + 1);
    // The loop reads the offset before k, so the first must be set.
    if (m_nValid == 0) {
        m_offsets[0] = 0;
        m_nValid = 1;
    }
    for (int k = m_nValid; k <= i; k++)
        m_offsets[std::size_t(k)] = m_offsets[std::size_t(k) - 1] + m_sizes[std::size_t(k) - 1];
    m_nAdded += std::uint64_t(i + 1 - m_nValid);
    m_nValid = i + 1;
}

std::int64_t GridSizes::Offset(int i) const
{
    Extend(i);
    return m_offsets[std::size_t(i)];
}

int GridSizes::FirstFrom(std::int64_t pos, int first, int last) const
{
    if (first >= last)
        return last;
    Extend(last);
    const auto begin = m_offsets.begin();
    const auto found = std::lower_bound(begin + first, begin + last, pos);
    return int(found - begin);
}

int GridSizes::FirstEndingPast(std::int64_t pos, int first, int last) const
{
    if (first >= last)
        return last;
    Extend(last);
    // The ends of first .. last - 1 are the offsets of first + 1 .. last.
    const auto begin = m_offsets.begin();
    // With offsets 0, 10, 30, 60 and pos 30, the first end above 30 is offset 3, so the result is
    // item 2.
    const auto found = std::upper_bound(begin + first + 1, begin + last + 1, pos);
    return int(found - begin) - 1;
}

} // namespace talvoro
