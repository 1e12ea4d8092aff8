/*
 * Assembles a byte stream into frames, one byte at a time, in a rotating set of slots. The current
 * slot's contents are the whole parsing state, so a frame may be split over several Feed calls.
 */
#include "link/FrameCollector.h"

#include "link/CivFrame.h"

#include <cstring>

namespace talvoro {

CFrameCollector::CFrameCollector(FrameHandler handler) : m_handler(std::move(handler))
{
    Reset();
}

void CFrameCollector::Reset()
{
    std::memset(m_slots, 0, sizeof m_slots);
    std::memset(m_lengths, 0, sizeof m_lengths);
    m_nSlot = 0;
}

void CFrameCollector::NextSlot()
{
    // Only the slot moved to is cleared, so a delivered frame stays readable until the rotation
    // returns to it.
    m_nSlot = (m_nSlot + 1) % kSlots;
    m_lengths[m_nSlot] = 0;
    std::memset(m_slots[m_nSlot], 0, kSlotSize);
}

void CFrameCollector::Feed(const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        AssembleFrame(bytes[i]);
}

void CFrameCollector::AssembleFrame(std::uint8_t byte)
{
    if (byte == kCivPreamble && !(m_lengths[m_nSlot] > 0 && m_slots[m_nSlot][0] == kCivPreamble))
        NextSlot();
    std::uint8_t* slot = m_slots[m_nSlot];
    int& length = m_lengths[m_nSlot];
    const bool framed = length >= 2 && slot[0] == kCivPreamble && slot[1] == kCivPreamble;
    if (byte != kCivPreamble && byte != kCivEnd && !framed)
        return;   // noise outside a frame
    // The byte that finds the slot full is lost with the 256 before it, and collecting restarts in
    // the same slot.
    if (length >= kSlotSize) {
        length = 0;
        std::memset(slot, 0, kSlotSize);
        if (m_handler)
            m_handler(slot, 0, m_nSlot);
        return;
    }
    slot[length++] = byte;
    if (byte == kCivEnd) {
        // A frame starts at the last FE FE before its addresses.
        const int start = CivFrameStart(slot, length);
        if (m_handler)
            m_handler(slot + start, length - start, m_nSlot);
        NextSlot();
    }
}

} // namespace talvoro
