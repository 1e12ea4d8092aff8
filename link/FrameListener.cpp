/*
 * Keeps one listener pointer in an atomic, so threads can exchange it without a lock.
 */
#include "link/FrameListener.h"

#include <atomic>

namespace talvoro {

namespace {
std::atomic<FrameListener*> g_frameListener{nullptr};
}

void SetSerialFrameListener(FrameListener* listener)
{
    g_frameListener.store(listener);
}

FrameListener* GetSerialFrameListener()
{
    return g_frameListener.load();
}

} // namespace talvoro
