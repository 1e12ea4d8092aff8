#pragma once
// Group files of generated memories for the memory window's benchmarks.
#include "memories/PcMemories.h"
#include "memories/RadioMemoryFile.h"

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

// The radio's 99 channels, each holding a memory.
inline RadioMemoryList GeneratedRadioMemories()
{
    RadioMemoryList list;
    std::mt19937 rng(13);
    for (RadioMemoryRow& row : list.Rows()) {
        row[1] = "Channel " + std::to_string(rng() % 1000);
        row[2] = FrequencyText(1800000 + rng() % 144000000);
        row[3] = std::string(ModeText(int(rng() % 7)));
        row[4] = "OFF";
        row[5] = "0";
        row[6] = "LSB";
        row[7] = "OFF";
        row[8] = "NOSPLIT";
        row[9] = "NODUP";
        row[10] = row[11] = "OFF";
        row[12] = ToneText(670 + rng() % 1870);
    }
    return list;
}

} // namespace talvoro
