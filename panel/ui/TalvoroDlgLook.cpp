// The main window's look and the windows around it.

#include "panel/ui/TalvoroDlg.h"

#include <QApplication>

namespace talvoro {

void CTalvoroDlg::ShowPcMemories(int show) { (void)show; }
void CTalvoroDlg::ShowRadioMemories(int show) { (void)show; }
void CTalvoroDlg::HideForMiniPanel() {}
void CTalvoroDlg::ShowFromMiniPanel() {}
int CTalvoroDlg::AskVfo() { return -1; }
int CTalvoroDlg::AskBandStacking() { return 0; }
void CTalvoroDlg::Beep() { QApplication::beep(); }
void CTalvoroDlg::SetCompactLayout(bool compact) { (void)compact; }

} // namespace talvoro
