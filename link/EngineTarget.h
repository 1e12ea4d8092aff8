#pragma once
// What the command engine tells the main window, on the UI thread: a frame
// from the radio waits in the data queue (take one with PopDataFrame), or the
// link has been idle for the idle period (time to poll).

namespace talvoro {

constexpr int WM_USER = 0x0400;
constexpr int WM_ENGINE_FRAME = WM_USER + 90;
constexpr int WM_ENGINE_IDLE = WM_USER + 92;
constexpr int WM_SERIAL_ERROR = WM_USER + 4;

class EngineTarget {
public:
    virtual ~EngineTarget() = default;
    virtual void OnEngineFrame() = 0;   // WM_ENGINE_FRAME
    virtual void OnEngineIdle() = 0;    // WM_ENGINE_IDLE
};

} // namespace talvoro
