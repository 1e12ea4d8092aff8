#pragma once
// The step list of the scan windows: a position in the list is the radio's
// tuning-step code.

#include <array>
#include <string_view>

namespace talvoro {

struct ScanStep {
    std::string_view text;
    int hz;
};

inline constexpr std::array<ScanStep, 10> kScanSteps{{
    {"10 Hz", 10}, {"100 Hz", 100}, {"1 KHz", 1000}, {"5 KHz", 5000}, {"9 KHz", 9000},
    {"10 KHz", 10000}, {"12.5 KHz", 12500}, {"20 KHz", 20000}, {"25 KHz", 25000}, {"100 KHz", 100000},
}};

// The step a list position stands for; 5000 for no position or another one.
constexpr int ScanStepHz(int position)
{
    return position >= 0 && position < int(kScanSteps.size()) ? kScanSteps[std::size_t(position)].hz : 5000;
}

// The position a new preset or scan starts with ("5 KHz").
inline constexpr int kDefaultScanStep = 3;

} // namespace talvoro
