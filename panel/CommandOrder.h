#pragma once
// What the radio was last told, by the state a frame sets: an answer to a
// read never undoes a command sent after that read. Each setting queued is
// noted with its frame's serial; a report (frequency, mode, offset,
// attenuator, a function switch) may show what it says only when the frame
// it answers went on the wire after every setting of that state was done
// with.

#include "link/CivFrame.h"

#include <array>
#include <cstdint>

namespace talvoro {

class CGestCommand;

class CCommandOrder {
public:
    // A frame queued with that serial (0: not queued, nothing noted).
    void Note(const std::uint8_t* frame, int length, std::uint64_t serial);
    // Whether the frame from the radio, stamped with the serial of the frame
    // it answers, may change the panel.
    bool MayShow(const std::uint8_t* frame, int length, std::uint64_t stamp, const CGestCommand& engine) const;
    // The serial of the last setting of the frequency or the mode (0: none).
    std::uint64_t LastTuning() const;

private:
    std::array<std::uint64_t, kCivStateBits> m_set{};   // by state bit
};

} // namespace talvoro
