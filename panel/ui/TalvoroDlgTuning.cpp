// The main window's tuning, bands, band stacking and model set-up.

#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ZipSliderCtl.h"
#include "panel/ui/Scale.h"
#include "platform/qt/TextCodec.h"

#include <QFrame>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>

namespace talvoro {

void CTalvoroDlg::StepFrequency(int buttonId, int step)
{
    (void)buttonId;   // the key names the button whose step it takes
    // Only the step counts here; the button id is dropped, so two buttons with equal steps tune
    // alike.
    m_tuning.StepFrequency(step);
}

void CTalvoroDlg::StepFrequency(int hz)
{
    m_tuning.StepFrequency(hz);
}

void CTalvoroDlg::SetMode(int index)
{
    m_tuning.SetMode(index);
}

void CTalvoroDlg::SelectBand(int row, std::int64_t hz)
{
    m_tuning.SelectBand(row, hz);
}

void CTalvoroDlg::UpdateBandDisplay()
{
    m_tuning.UpdateBandDisplay();
}

void CTalvoroDlg::ConfigureForModel()
{
    m_tuning.ConfigureForModel();
}

// Returns true only when a turn over the frequency frame was passed on to the tuning. Every other
// wheel event returns false, so the caller can let it take its usual course.
bool CTalvoroDlg::OnMouseWheel(QEvent* wheel)
{
    const auto* event = static_cast<const QWheelEvent*>(wheel);
    const QPoint delta = event->angleDelta();
    // Scroll phases that carry no turn (touchpads) are not steps.
    if (delta.isNull())
        return false;
    const QPoint at = event->globalPosition().toPoint();
    // The frame is mapped to global coordinates because the pointer position is global too.
    if (!QRect(m_frameFrequency->mapToGlobal(QPoint(0, 0)), m_frameFrequency->size()).contains(at))
        return false;
    // The edges are read again at each event, in global x like the pointer, so they stay right
    // after the window moves or its layout changes.
    StepButtonEdges edges{};
    for (int i = 0; i < kStepDigits; ++i)
        edges[static_cast<std::size_t>(i)] = Control(kTuningSteps[i].upId)->mapToGlobal(QPoint(0, 0)).x();
    // A vertical turn wins; the horizontal one counts only when the vertical is zero. A delta of
    // (0, -120) passes -120 and one of (120, 0) passes 120.
    m_tuning.OnMouseWheel(at.x(), delta.y() != 0 ? delta.y() : delta.x(), edges);
    return true;
}

void CTalvoroDlg::ShowModeMenu()
{
    // Items are retitled and hidden, never deleted: the menu may be open.
    const std::vector<std::string>& modes = m_state.m_arrModelModes;
    const QList<QAction*> items = m_menuMode->actions();
    // With two modes, items 0 and 1 take their names, while item 2 gets the filler text MODO3 and
    // is hidden.
    for (int j = 0; j < items.size(); ++j) {
        const bool used = j < static_cast<int>(modes.size());
        items[j]->setText(used ? DecodeText(modes[static_cast<std::size_t>(j)]) : QStringLiteral("MODO%1").arg(j + 1));
        items[j]->setVisible(used);
    }
}

void CTalvoroDlg::ShowBandMenu()
{
    const std::vector<int>& rows = m_state.m_arrBandMenu;
    for (QAction* item : m_menuBand->actions()) {
        if (item->isSeparator())
            continue;
        // An item carries its command id, so taking off ID_BAND_FIRST gives the band row that
        // m_arrBandMenu lists.
        const int row = item->data().toInt() - ID_BAND_FIRST;
        item->setVisible(std::find(rows.begin(), rows.end(), row) != rows.end());
    }
}

void CTalvoroDlg::ShowScaleSlider()
{
    CZipSliderCtl* slider = nullptr;
    if (m_state.m_nScaleSlider == IDC_SCALE_BAND)
        slider = m_sliderBand;
    else if (m_state.m_nScaleSlider == IDC_SCALE_GENERAL)
        slider = m_sliderGeneral;
    // For any other slider id the previous slider stays current and nothing is redrawn.
    if (!slider)
        return;
    m_pScaleSlider = slider;
    // The range goes in before the thumb, so that the new position is set against the new limits.
    slider->setRange(m_state.m_nScaleStart, m_state.m_nScaleEnd);
    slider->SetThumbPos(m_state.m_nScaleFrequency);
    slider->update();
    if (pScale)
        pScale->ShowFrequency(m_state.m_nScaleFrequency);
}

} // namespace talvoro
