// The main window's tuning, bands, band stacking and model set-up.

#include "panel/ui/TalvoroDlg.h"

namespace talvoro {

void CTalvoroDlg::StepFrequency(int buttonId, int step)
{
    (void)buttonId;
    StepFrequency(step);
}

void CTalvoroDlg::StepFrequency(int hz) { (void)hz; }
void CTalvoroDlg::SetMode(int index) { (void)index; }
void CTalvoroDlg::SelectBand(int row, std::int64_t hz) { (void)row; (void)hz; }
void CTalvoroDlg::UpdateBandDisplay() {}
void CTalvoroDlg::ConfigureForModel() {}

} // namespace talvoro
