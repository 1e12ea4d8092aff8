#include "panel/CommandOrder.h"

#include "link/CivFrame.h"
#include "link/GestCommand.h"

#include <algorithm>

namespace talvoro {

namespace {

// The data byte of 16 and the sub-command of 11 that make the command a read.
constexpr std::uint8_t kRead = 0xFF;

} // namespace

void CCommandOrder::Note(const std::uint8_t* frame, int length, std::uint64_t serial)
{
    if (serial == 0 || length <= kCivPosCommand + 1)
        return;
    const std::uint8_t sub = frame[kCivPosSubCommand];
    const bool hasSub = length > kCivPosSubCommand + 1;
    switch (frame[kCivPosCommand]) {
    case CIV_SET_FREQ:
        m_set[kFrequency] = serial;
        break;
    case CIV_SET_MODE:
        m_set[kMode] = serial;
        break;
    case CIV_SET_OFFSET:
        m_set[kOffset] = serial;
        break;
    case CIV_ATTENUATOR:
        if (hasSub && sub != kRead)
            m_set[kAttenuator] = serial;
        break;
    case CIV_FUNCTION:
        if (length > kCivPosSubCommand + 2 && frame[kCivPosSubCommand + 1] != kRead)
            m_function[sub] = serial;
        break;
    case CIV_VFO:
    case CIV_MEMORY_MODE:
    case CIV_MEMORY_TO_VFO:
    case CIV_SCAN:
        // Another VFO or channel: everything it shows is new.
        m_set.fill(serial);
        m_function.fill(serial);
        break;
    default:
        break;
    }
}

bool CCommandOrder::MayShow(const std::uint8_t* frame, int length, std::uint64_t stamp,
                            const CGestCommand& engine) const
{
    if (length <= kCivPosCommand)
        return true;
    std::uint64_t set = 0;
    switch (frame[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_READ_FREQ:
        set = m_set[kFrequency];
        break;
    case CIV_MODE_BROADCAST:
    case CIV_READ_MODE:
        set = m_set[kMode];
        break;
    case CIV_READ_OFFSET:
        set = m_set[kOffset];
        break;
    case CIV_ATTENUATOR:
        set = m_set[kAttenuator];
        break;
    case CIV_FUNCTION:
        if (length > kCivPosSubCommand)
            set = m_function[frame[kCivPosSubCommand]];
        break;
    default:
        break;
    }
    return set == 0 || engine.SentAfter(stamp, set);
}

std::uint64_t CCommandOrder::LastTuning() const
{
    return std::max(m_set[kFrequency], m_set[kMode]);
}

} // namespace talvoro
