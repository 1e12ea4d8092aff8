/*
 * Passes frames to the frame listener on the calling thread or, without one, posts them to the
 * owner, as it does errors.
 */
#include "link/SerialOwner.h"

#include "link/FrameListener.h"
#include "platform/UiBridge.h"

#include <cerrno>

namespace talvoro {

void DeliverSerialFrame(SerialOwner* owner, UiBridge* bridge, const std::uint8_t* frame, int length)
{
    if (FrameListener* listener = GetSerialFrameListener()) {
        if (length > 0)
            listener->RouteReceivedFrame(frame, length);
        return;
    }
    // The bytes are copied, as the caller's buffer may change before the call runs; the owner
    // pointer is not guarded and must stay valid until then.
    if (owner && bridge)
        bridge->post([owner, copy = std::vector<std::uint8_t>(frame, frame + length)] { owner->OnSerialBuffer(copy); });
}

void PostSerialError(SerialOwner* owner, UiBridge* bridge, int error, int port)
{
    if (owner && bridge)
        bridge->post([owner, error, port] { owner->OnSerialError(error, port); });
}

bool IsPortGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

} // namespace talvoro
