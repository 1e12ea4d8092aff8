#pragma once
// The keys and the wheel as a trackbar takes them, whatever the orientation:
// Left, Up, Page Up and the wheel turned forward move toward the minimum;
// Right, Down, Page Down and the wheel turned back toward the maximum; Home
// and End go to the ends.

class QAbstractSlider;
class QKeyEvent;

namespace talvoro {

// Sets the wheel's direction; called once by each slider.
void UseTrackbarWheel(QAbstractSlider& slider);
// True when the key moved (or would move) the slider.
bool TrackbarKeyPress(QAbstractSlider& slider, const QKeyEvent& event);

} // namespace talvoro
