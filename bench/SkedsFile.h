#pragma once
// The schedules benchmarks' Skeds.Dat: schedules ten minutes apart, in no order.

#include "scanning/SkedRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace talvoro::bench {

inline constexpr std::time_t kFirstSked = 1783168200;   // 2026-07-04 12:30 UTC
inline constexpr std::time_t kSkedStep = 600;

// count schedules kSkedStep apart from kFirstSked, written in no order.
inline void WriteSchedules(const std::string& path, int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    std::ofstream out(path, std::ios::binary);
    for (int i : order) {
        SkedRecord r;
        r.key = SkedTimeToKey(kFirstSked + i * kSkedStep);
        r.description = fmt::format("Schedule {}", i);
        r.freqA = 14000000 + i;
        r.modeA = "USB";
        out << FormatSkedRecord(r) << '\n';
    }
}

} // namespace talvoro::bench
