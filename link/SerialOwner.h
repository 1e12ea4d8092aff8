#pragma once
// The window that owns a serial port: it gets the frames the port assembles
// while no frame listener is set (WM_SERIAL_BUFFER) and the port's errors
// (WM_SERIAL_ERROR). Both are posted to the UI thread with a copy of the data,
// so a reader thread never waits on the UI thread.

#include <cstdint>
#include <vector>

namespace talvoro {

class UiBridge;

class SerialOwner {
public:
    virtual ~SerialOwner() = default;
    // One frame; empty when a slot overflowed (WM_SERIAL_BUFFER (0, 0)).
    virtual void OnSerialBuffer(const std::vector<std::uint8_t>& frame) = 0;
    // WM_SERIAL_ERROR: wParam the system error (errno), lParam the port number.
    virtual void OnSerialError(int error, int port) = 0;
};

// Hands a complete frame on: to the program-wide frame listener when one is
// set, else posted to the owner. length 0 (overflow) goes to the owner only.
void DeliverSerialFrame(SerialOwner* owner, UiBridge* bridge, const std::uint8_t* frame, int length);
void PostSerialError(SerialOwner* owner, UiBridge* bridge, int error, int port);

// Whether a serial error means the device itself has gone (unplugged, hung up).
bool IsPortGoneError(int error);

} // namespace talvoro
