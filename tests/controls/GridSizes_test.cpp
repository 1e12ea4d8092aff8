/*
 * Puts a GridSizes and a plain vector of ints through the same random edits, and after each edit
 * compares count, offsets, total and both searches with sums taken straight from the vector. A
 * second test reads the counter of added sizes to see how much work a change causes.
 */
#include "controls/GridSizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace talvoro {
namespace {

// The offsets and searches, whatever changed in between, are those of the
// sizes added up from the first each time.
TEST(GridSizes, OffsetsAndSearchesFollowEveryChange)
{
    // The seed is fixed, so a failing step number comes up again on the next run.
    std::mt19937 rng(11);
    GridSizes sizes;
    std::vector<int> plain;
    auto offset = [&](int i) {
        std::int64_t sum = 0;
        for (int k = 0; k < i; k++)
            sum += plain[std::size_t(k)];
        return sum;
    };
    for (int step = 0; step < 3000; step++) {
        const int count = int(plain.size());
        const int size = int(rng() % 4) * 7;   // hidden ones (0) among them
        switch (rng() % 6) {
        case 0:
            sizes.Append(size);
            plain.push_back(size);
            break;
        case 1:
            if (count > 0) {
                const int i = int(rng() % unsigned(count));
                sizes.Erase(i);
                plain.erase(plain.begin() + i);
            }
            break;
        case 2: {
            const int to = int(rng() % 60);
            sizes.Resize(to, size);
            plain.resize(std::size_t(to), size);
            break;
        }
        default:
            if (count > 0) {
                const int i = int(rng() % unsigned(count));
                sizes.Set(i, size);
                plain[std::size_t(i)] = size;
            }
            break;
        }
        ASSERT_EQ(sizes.Count(), int(plain.size()));
        const int n = sizes.Count();
        // Taking the remainder by n + 1 lets i be n, the offset behind the last size, and keeps
        // the divisor above zero when the list is empty.
        const int i = int(rng() % unsigned(n + 1));
        ASSERT_EQ(sizes.Offset(i), offset(i)) << "step " << step;
        ASSERT_EQ(sizes.Total(), offset(n));
        const int first = int(rng() % unsigned(n + 1));
        const int last = first + int(rng() % unsigned(n + 1 - first));
        // Runs from -1 to the total, so positions before the first size and exactly at the end are
        // searched too.
        const std::int64_t pos = std::int64_t(rng() % unsigned(offset(n) + 2)) - 1;
        // With sizes 7, 0, 7 the offsets are 0, 7, 7, 14: position 7 over the whole list gives
        // index 1, the first offset not below it.
        int from = first;
        while (from < last && offset(from) < pos)
            from++;
        ASSERT_EQ(sizes.FirstFrom(pos, first, last), from) << "step " << step;
        // For the same sizes position 7 gives index 2, since the hidden size at 1 ends at 7 and
        // not past it.
        int past = first;
        while (past < last && offset(past + 1) <= pos)
            past++;
        ASSERT_EQ(sizes.FirstEndingPast(pos, first, last), past) << "step " << step;
    }
}

// Asking again costs nothing; a change makes again only the offsets from it on.
TEST(GridSizes, OffsetsAreMadeAgainOnlyFromTheFirstChange)
{
    GridSizes sizes;
    sizes.Resize(1000, 20);
    EXPECT_EQ(sizes.Total(), 20000);
    const std::uint64_t once = sizes.SizesAdded();
    EXPECT_EQ(once, 1000u);
    for (int i = 0; i <= 1000; i++)
        sizes.Offset(i);
    EXPECT_EQ(sizes.SizesAdded(), once);
    sizes.Set(900, 5);
    EXPECT_EQ(sizes.Total(), 20000 - 15);
    // The offset of 900 itself does not depend on its size, so only sizes 900 to 999 are added
    // again.
    EXPECT_EQ(sizes.SizesAdded(), once + 100);
}

} // namespace
} // namespace talvoro
