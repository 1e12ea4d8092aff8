// The main window's front-panel commands.

#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/PeakMeterCtrl.h"

#include <algorithm>

namespace talvoro {

void CTalvoroDlg::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    m_link.SendCommand(command, sub, data, wait);
}

void CTalvoroDlg::ApplyFrequency() {}
void CTalvoroDlg::SelectVfoA() {}
void CTalvoroDlg::SelectVfoB() {}
void CTalvoroDlg::EqualizeVfos() {}
void CTalvoroDlg::ToggleSplit() {}
int CTalvoroDlg::EnsureVfoKnown() { return 0; }

void CTalvoroDlg::ReadRadioState(bool wait)
{
    m_link.ReadRadioState(wait);
}

void CTalvoroDlg::UpdateStatusLine() {}
void CTalvoroDlg::UpdateReverseButton() {}
void CTalvoroDlg::RestoreDuplexButtons() {}
void CTalvoroDlg::SetDuplexOffset(int kHz) { (void)kHz; }

void CTalvoroDlg::ShowSMeter(int sUnits)
{
    const int level = sUnits < 0 ? 0 : std::min(sUnits, 18);
    m_meter->SetData(&level, 0, 1);
}

} // namespace talvoro
