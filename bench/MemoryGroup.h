#pragma once
// Group files of generated memories for the memory window's benchmarks.
#include "memories/PcMemories.h"

#include <random>
#include <string>
#include <vector>

namespace talvoro {

// `rows` memories of varied descriptions, frequencies, modes and tones (the
// same for the same count).
inline std::vector<MemoryRecord> GeneratedMemories(int rows)
{
    std::mt19937 rng(11);
    std::vector<MemoryRecord> records;
    records.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        records.push_back({"Memory " + std::to_string(rng() % 100000), FrequencyText(30000 + rng() % 469970000),
                           std::string(ModeText(int(rng() % 7))), "OFF", "0", "LSB", "OFF", "NOSPLIT", "VFO A",
                           "NODUP", "DEF", "OFF", "ON", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF",
                           ToneText(670 + rng() % 1870)});
    }
    return records;
}

} // namespace talvoro
