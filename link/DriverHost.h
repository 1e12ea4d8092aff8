#pragma once
// The host record a driver library gets in place of the main window: its post
// may be called from any thread of the library, and each message reaches the
// target on the UI thread through the UI bridge, in the order posted.

#include "link/DriverAbi.h"

#include <atomic>
#include <memory>

namespace talvoro {

class UiBridge;

// Who handles the driver's messages (the main window), on the UI thread.
class DriverTarget {
public:
    virtual ~DriverTarget() = default;
    virtual void OnDriverBuffer(long count, long cookie) = 0;   // WM_DRIVER_RXBUFFER
    virtual void OnDriverAudio(long size, long cookie) = 0;     // WM_DRIVER_AUDIOBUFFER
    virtual void OnDriverHelp(long contextId) = 0;              // WM_DRIVER_HELP
};

class DriverHost {
public:
    DriverHost(DriverTarget& target, UiBridge& bridge);
    // Messages still queued for the UI thread are dropped. The library must
    // have been stopped (DrvStop) before: it may no longer call post.
    ~DriverHost();
    DriverHost(const DriverHost&) = delete;
    DriverHost& operator=(const DriverHost&) = delete;

    // The record passed to DrvInit and DrvSetup; valid while this object lives.
    const DrvHost* Record() const;
    // UI thread: from now on queued and new messages are dropped.
    void Detach();

private:
    struct Shared;
    static void Post(void* host, int msg, long wparam, long lparam);
    std::shared_ptr<Shared> m_shared;
};

} // namespace talvoro
