// The main window's look and the windows around it.

#include "panel/ui/TalvoroDlg.h"

#include "core/ui/TalvoroApp.h"
#include "panel/ui/BandStacking.h"
#include "panel/ui/SceltaVFO.h"

#include <QApplication>

namespace talvoro {

void CTalvoroDlg::ShowPcMemories(int show) { (void)show; }
void CTalvoroDlg::ShowRadioMemories(int show) { (void)show; }
void CTalvoroDlg::HideForMiniPanel() {}
void CTalvoroDlg::ShowFromMiniPanel() {}

int CTalvoroDlg::AskVfo()
{
    CSceltaVFO dlg(this);
    dlg.m_pTable = &m_app.m_languageTable;
    if (dlg.DoModalWithFont(GetFontName(), GetFontSize()) != IDOK)
        return -1;
    return dlg.m_nChoice;
}

int CTalvoroDlg::AskBandStacking()
{
    CBandStacking dlg(this);
    dlg.m_pTable = &m_app.m_languageTable;
    dlg.DoModalWithFont(GetFontName(), GetFontSize());
    return dlg.m_nChoice;
}

void CTalvoroDlg::Beep() { QApplication::beep(); }
void CTalvoroDlg::SetCompactLayout(bool compact) { (void)compact; }

} // namespace talvoro
