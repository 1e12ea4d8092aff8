#include "panel/CommandOrder.h"

#include "link/GestCommand.h"

#include <algorithm>

namespace talvoro {

namespace {

constexpr int kFrequencyBit = 0;
constexpr int kModeBit = 1;
static_assert(kCivStateFrequency == 1u << kFrequencyBit && kCivStateMode == 1u << kModeBit);

} // namespace

void CCommandOrder::Note(const std::uint8_t* frame, int length, std::uint64_t serial)
{
    if (serial == 0)
        return;
    const std::uint32_t states = CivStatesSet(frame, length);
    for (int bit = 0; bit < kCivStateBits; ++bit)
        if (states & (1u << bit))
            m_set[bit] = serial;
}

bool CCommandOrder::MayShow(const std::uint8_t* frame, int length, std::uint64_t stamp,
                            const CGestCommand& engine) const
{
    const std::uint32_t states = CivStatesReported(frame, length);
    for (int bit = 0; bit < kCivStateBits; ++bit)
        if ((states & (1u << bit)) && m_set[bit] != 0 && !engine.SentAfter(stamp, m_set[bit]))
            return false;
    return true;
}

std::uint64_t CCommandOrder::LastTuning() const
{
    return std::max(m_set[kFrequencyBit], m_set[kModeBit]);
}

} // namespace talvoro
