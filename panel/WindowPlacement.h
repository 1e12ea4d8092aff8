#pragma once
// Where the separate windows around the main window go: the PTT, recorder
// and custom-key windows, the memory windows and the mini panel. Rectangles
// are window frames in screen pixels, right and bottom exclusive.

#include <string>

namespace talvoro {

class CIni;
class CPanelState;
class CProfile;

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// The frame's thickness on each side of a window's client area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The client area of a window whose frame is `frame`.
WindowRect ClientRectOf(const WindowRect& frame, const FrameMargins& margins);

// The rectangle moved, and cut where it is larger, to lie within `area`.
WindowRect KeepWithin(WindowRect r, const WindowRect& area);

// The rectangle of a profile section ("Top", "Bottom", "Left", "Right", 0 when missing).
WindowRect ReadWindowRect(const CProfile& profile, const std::string& section);
// A rectangle counts as stored when its top or bottom is not 0.
bool IsRectStored(const WindowRect& r);

enum class SatelliteWindow { Ptt, Recorder, CustomKey };

struct SatelliteRule {
    bool shown;            // otherwise hidden
    bool onTop;            // stays above other windows
    const char* section;   // profile section of its rectangle
};

SatelliteRule SatelliteRuleFor(SatelliteWindow window, const CPanelState& state);

// The top-left corner of a satellite of the size given: its stored corner, or
// its place beside the main window (PTT: to its left, bottoms level; recorder:
// below it, left edges level; custom keys: below it, right edges level). Then,
// for the PTT and custom-key windows, a negative x becomes the main window's
// right edge and a negative y its top.
WindowPoint SatellitePosition(SatelliteWindow window, const WindowRect& stored, const WindowRect& main, int width,
                              int height);

// The mini panel's corner: stored, else the main window's; a negative x or y
// becomes the main window's right edge or top.
WindowPoint MiniPanelPosition(const WindowRect& stored, const WindowRect& main);

// Whether the satellite stays shown while the main window is minimised:
// the PTT window with ini "Setup"/"PTTFront", the recorder with
// "AudioRecorder"/"Front" (both 0 when missing), the custom keys never.
bool StaysWhenMinimised(SatelliteWindow window, const CIni& ini);

// The width the narrow layout takes off the window: the extension panel's and 5 pixels.
constexpr int CompactWidthLoss(int extensionWidth)
{
    return extensionWidth + 5;
}

} // namespace talvoro
