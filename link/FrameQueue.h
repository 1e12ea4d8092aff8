#pragma once
// A fixed ring of CI-V frames shared by two or three threads without locks
// or allocation. A push or pop that finds the queue in use by another thread
// refuses at once instead of waiting; the caller decides whether to retry.

#include <atomic>
#include <cstdint>

namespace talvoro {

class CFrameQueue {
public:
    static constexpr int kCapacity = 1000;
    static constexpr int kMaxLength = 256;

    CFrameQueue();
    CFrameQueue(const CFrameQueue&) = delete;
    CFrameQueue& operator=(const CFrameQueue&) = delete;

    // Empties the ring. Waits for a push or pop in progress to finish.
    void Clear();
    // False when length is outside 0..256, the ring is full (counted) or the
    // queue is in use by another thread. stamp: a number that travels with
    // the frame (the engine's frame serial).
    bool Push(const std::uint8_t* bytes, int length, std::uint8_t tag, std::uint64_t stamp = 0);
    // False when the buffer (length in) is shorter than the next frame, the
    // ring is empty or the queue is in use; the frame then stays queued.
    bool PopWithTag(std::uint8_t* buffer, int& length, std::uint8_t& tag, std::uint64_t* stamp = nullptr);
    bool Pop(std::uint8_t* buffer, int& length, std::uint64_t* stamp = nullptr);
    int GetCount() const { return m_nCount.load(std::memory_order_acquire); }
    bool IsFull() const { return GetCount() >= kCapacity; }
    // Frames refused because the ring was full, since the queue was made.
    long GetFullRefusals() const { return m_nFullRefusals.load(); }

    // Ring positions, for tests.
    int GetReadIndex() const { return m_nRead; }
    int GetWriteIndex() const { return m_nWrite; }

private:
    struct Slot {
        std::uint8_t tag;
        int length;
        std::uint64_t stamp;
        std::uint8_t data[kMaxLength];
    };

    bool TryLock();
    void Unlock();

    int m_nRead = 0;
    int m_nWrite = 0;
    std::atomic<int> m_nCount{0};
    std::atomic_flag m_inUse = ATOMIC_FLAG_INIT;
    std::atomic<long> m_nFullRefusals{0};
    Slot m_slots[kCapacity];
};

} // namespace talvoro
