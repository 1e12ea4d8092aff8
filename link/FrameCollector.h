#pragma once
// Cuts received bytes into CI-V frames: FE starts a frame, FD ends it, a frame
// holds at most 256 bytes, and frames land in 32 slots used in rotation. A
// frame starts at the last FE FE before its addresses: a run of FE, or a
// stray start cut short (FE FE E0 58), before it is left out.
// Plain logic: feed bytes, get frames through the handler.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace talvoro {

class CFrameCollector {
public:
    static constexpr int kSlots = 32;
    static constexpr int kSlotSize = 256;

    // Called with each complete frame (its bytes in the slot and its length).
    // Called with length 0 when a slot overflowed and was emptied.
    using FrameHandler = std::function<void(const std::uint8_t* frame, int length, int slot)>;

    explicit CFrameCollector(FrameHandler handler = {});

    void SetHandler(FrameHandler handler) { m_handler = std::move(handler); }
    void AssembleFrame(std::uint8_t byte);
    void Feed(const std::uint8_t* bytes, std::size_t length);
    // Empties every slot and starts again at slot 0.
    void Reset();

    int GetCurrentSlot() const { return m_nSlot; }
    int GetSlotLength(int slot) const { return m_lengths[slot]; }
    const std::uint8_t* GetSlot(int slot) const { return m_slots[slot]; }

private:
    void NextSlot();

    FrameHandler m_handler;
    std::uint8_t m_slots[kSlots][kSlotSize];
    int m_lengths[kSlots];
    int m_nSlot = 0;
};

} // namespace talvoro
