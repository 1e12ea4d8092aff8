#include "link/FrameQueue.h"

#include <cstring>
#include <thread>

#include <fmt/format.h>

namespace talvoro {

// The slots are left as they are: a slot is read only once a push has
// written it, and pages of slots never used are never touched.
CFrameQueue::CFrameQueue() = default;

bool CFrameQueue::TryLock()
{
    return !m_inUse.test_and_set(std::memory_order_acquire);
}

void CFrameQueue::Unlock()
{
    m_inUse.clear(std::memory_order_release);
}

void CFrameQueue::Clear()
{
    while (!TryLock())
        std::this_thread::yield();
    m_nRead = m_nWrite = 0;
    m_nCount.store(0, std::memory_order_release);
    Unlock();
}

bool CFrameQueue::Push(const std::uint8_t* bytes, int length, std::uint8_t tag, std::uint64_t stamp)
{
    if (length < 0 || length > kMaxLength)
        return false;
    if (!TryLock())
        return false;
    if (m_nCount.load(std::memory_order_relaxed) >= kCapacity) {
        Unlock();
        const long refused = ++m_nFullRefusals;
        // Log the first refusal and then every power of ten, not every frame.
        long p = 1;
        while (p < refused)
            p *= 10;
        if (p == refused)
            fmt::print(stderr, "Frame queue full: {} frame(s) refused\n", refused);
        return false;
    }
    Slot& slot = m_slots[m_nWrite];
    slot.tag = tag;
    slot.length = length;
    slot.stamp = stamp;
    if (length > 0)
        std::memcpy(slot.data, bytes, static_cast<std::size_t>(length));
    m_nWrite = (m_nWrite + 1) % kCapacity;
    m_nCount.fetch_add(1, std::memory_order_release);
    Unlock();
    return true;
}

bool CFrameQueue::PopWithTag(std::uint8_t* buffer, int& length, std::uint8_t& tag, std::uint64_t* stamp)
{
    if (!TryLock())
        return false;
    if (m_nCount.load(std::memory_order_relaxed) <= 0 || length < m_slots[m_nRead].length) {
        Unlock();
        return false;
    }
    const Slot& slot = m_slots[m_nRead];
    if (slot.length > 0)
        std::memcpy(buffer, slot.data, static_cast<std::size_t>(slot.length));
    length = slot.length;
    tag = slot.tag;
    if (stamp)
        *stamp = slot.stamp;
    // An emptied ring starts again at its first slot, so a queue that never
    // holds more than a few frames keeps using the same few slots.
    if (m_nCount.load(std::memory_order_relaxed) == 1)
        m_nRead = m_nWrite = 0;
    else
        m_nRead = (m_nRead + 1) % kCapacity;
    m_nCount.fetch_sub(1, std::memory_order_release);
    Unlock();
    return true;
}

bool CFrameQueue::Pop(std::uint8_t* buffer, int& length, std::uint64_t* stamp)
{
    std::uint8_t tag = 0;
    return PopWithTag(buffer, length, tag, stamp);
}

} // namespace talvoro
