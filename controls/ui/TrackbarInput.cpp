#include "controls/ui/TrackbarInput.h"

#include <QAbstractSlider>
#include <QKeyEvent>

namespace talvoro {

void UseTrackbarWheel(QAbstractSlider& slider)
{
    // Inverted controls turn the wheel's forward step into a step down; the
    // keys are taken by TrackbarKeyPress before the slider's own handling.
    slider.setInvertedControls(true);
}

bool TrackbarKeyPress(QAbstractSlider& slider, const QKeyEvent& event)
{
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event.key()) {
    case Qt::Key_Left: case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Right: case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default: return false;
    }
    slider.triggerAction(action);
    return true;
}

} // namespace talvoro
