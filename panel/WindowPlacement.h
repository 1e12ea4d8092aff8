#pragma once
// Where the separate windows around the main window go: the PTT, recorder
// and custom-key windows, the memory windows and the mini panel. Rectangles
// are window frames in screen pixels, right and bottom exclusive.

#include "core/Rect.h"

#include <string>

namespace talvoro {

class CIni;
class CPanelState;
class CProfile;

// The frame's thickness on each side of a window's client area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The client area of a window whose frame is `frame`.
Rect ClientRectOf(const Rect& frame, const FrameMargins& margins);

// The rectangle moved, and cut where it is larger, to lie within `area`.
Rect KeepWithin(Rect r, const Rect& area);

// The rectangle of a profile section ("Top", "Bottom", "Left", "Right", 0 when missing).
Rect ReadWindowRect(const CProfile& profile, const std::string& section);
// A rectangle counts as stored when its top or bottom is not 0.
bool IsRectStored(const Rect& r);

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
Point SatellitePosition(SatelliteWindow window, const Rect& stored, const Rect& main, int width,
                              int height);

// The mini panel's corner: stored, else the main window's; a negative x or y
// becomes the main window's right edge or top.
Point MiniPanelPosition(const Rect& stored, const Rect& main);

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
