#pragma once
// Receiver of the complete frames that a serial reader assembles.

#include <cstdint>

namespace talvoro {

class FrameListener {
public:
    virtual ~FrameListener() = default;
    // Called on the reader thread; must not wait on the UI thread.
    virtual bool RouteReceivedFrame(const std::uint8_t* frame, int length) = 0;
};

// The program-wide frame listener of the serial back-ends (the engine, or null:
// frames then go to the port's owner). Set by the link start, cleared by the
// link close; making a port object does not change it.
void SetSerialFrameListener(FrameListener* listener);
FrameListener* GetSerialFrameListener();

} // namespace talvoro
