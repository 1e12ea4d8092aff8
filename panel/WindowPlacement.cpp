/*
 * Works out where the windows around the main one go and whether they show, from stored
 * rectangles, the panel state and the main window's frame. The functions move no window
 * themselves: they return rectangles, corners and rules for the caller to apply. A stored
 * rectangle takes precedence over the default place, and negative corners are then snapped for all
 * but the recorder.
 */
#include "panel/WindowPlacement.h"

#include "core/Ini.h"
#include "core/Profile.h"
#include "panel/PanelState.h"

#include <algorithm>

namespace talvoro {

namespace {
Point SnapNegative(Point p, const Rect& main)
{
    if (p.x < 0)
        p.x = main.right;
    if (p.y < 0)
        p.y = main.top;
    return p;
}
} // namespace

Rect ClientRectOf(const Rect& frame, const FrameMargins& m)
{
    return {frame.left + m.left, frame.top + m.top, frame.right - m.right, frame.bottom - m.bottom};
}

Rect KeepWithin(Rect r, const Rect& area)
{
    // Cutting the size first keeps the upper bound of each clamp at or above its lower one, as
    // std::clamp requires. In an area from 0 to 1000, a window from 900 to 1200 keeps its width of
    // 300 and moves to 700.
    const int width = std::min(r.Width(), area.Width());
    const int height = std::min(r.Height(), area.Height());
    r.left = std::clamp(r.left, area.left, area.right - width);
    r.top = std::clamp(r.top, area.top, area.bottom - height);
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

Rect ReadWindowRect(const CProfile& profile, const std::string& section)
{
    Rect r;
    r.top = profile.GetProfileInt(section, "Top", 0);
    r.bottom = profile.GetProfileInt(section, "Bottom", 0);
    r.left = profile.GetProfileInt(section, "Left", 0);
    r.right = profile.GetProfileInt(section, "Right", 0);
    return r;
}

bool IsRectStored(const Rect& r)
{
    // Left and right are not looked at: a section holding only a left of 50 counts as not stored.
    return r.top != 0 || r.bottom != 0;
}

SatelliteRule SatelliteRuleFor(SatelliteWindow window, const CPanelState& s)
{
    const bool mini = s.m_bMiniMode != 0;
    switch (window) {
    case SatelliteWindow::Ptt:
        // Needs a way to key the radio, a port or the driver, as well as the show switch; mini
        // mode hides all three satellites.
        return {(s.m_nPttPort != 0 || s.m_bDriverPtt != 0) && s.m_bShowPtt != 0 && !mini, s.m_bPttFront != 0,
                "TxRx"};
    case SatelliteWindow::Recorder:
        return {s.m_nAudioRecorder != 0 && s.m_bShowRecorder != 0 && !mini, s.m_bRecorderFront != 0,
                "AudioRecorder"};
    case SatelliteWindow::CustomKey:
        break;
    }
    return {s.m_bShowCustomKeys != 0 && !mini, false, "CustomKey"};
}

Point SatellitePosition(SatelliteWindow window, const Rect& stored, const Rect& main, int width,
                              int height)
{
    Point p;
    if (IsRectStored(stored))
        p = {stored.left, stored.top};
    else if (window == SatelliteWindow::Ptt)
        p = {main.left - width, main.bottom - height};
    else if (window == SatelliteWindow::Recorder)
        p = {main.left, main.bottom};
    else
        p = {main.right - width, main.bottom};
    // The snap also applies to default places: with main.left at 100 and a PTT width of 150, x is
    // -50 and becomes main.right, so the window lands on the other side. The recorder keeps
    // negative coordinates as they are.
    return window == SatelliteWindow::Recorder ? p : SnapNegative(p, main);
}

Point MiniPanelPosition(const Rect& stored, const Rect& main)
{
    const Point p = IsRectStored(stored) ? Point{stored.left, stored.top} : Point{main.left, main.top};
    // The main window's own corner is snapped too, so a main.left of -20 gives main.right.
    return SnapNegative(p, main);
}

bool StaysWhenMinimised(SatelliteWindow window, const CIni& ini)
{
    switch (window) {
    case SatelliteWindow::Ptt:
        // Read from the ini at each call, not from the panel state's front flags that
        // SatelliteRuleFor uses.
        return ini.GetInt("Setup", "PTTFront", 0) != 0;
    case SatelliteWindow::Recorder:
        return ini.GetInt("AudioRecorder", "Front", 0) != 0;
    case SatelliteWindow::CustomKey:
        break;
    }
    return false;
}

} // namespace talvoro
