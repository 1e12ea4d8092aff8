// The main window's look and the windows around it.

#include "panel/ui/TalvoroDlg.h"

namespace talvoro {

void CTalvoroDlg::ShowPcMemories(int show) { (void)show; }
void CTalvoroDlg::ShowRadioMemories(int show) { (void)show; }
void CTalvoroDlg::HideForMiniPanel() {}
void CTalvoroDlg::ShowFromMiniPanel() {}

} // namespace talvoro
