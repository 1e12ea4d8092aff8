// The main window's remote commands and the broadcasts of its state.

#include "panel/ui/TalvoroDlg.h"

#include "panel/RemoteCommand.h"
#include "panel/ui/MiniPanelLink.h"

namespace talvoro {

int CTalvoroDlg::OnRemoteCommand(int code, int value)
{
    CRemoteCommand remote(*this, m_ctx.ini, [this](PanelButton button) { PressButton(button); });
    return remote.OnRemoteCommand(code, value);
}

void CTalvoroDlg::OnExit()
{
    // The window hidden for the mini panel keeps its modal run, and ending a
    // hidden dialog does not end that run: come back first.
    if (m_state.m_bMiniMode)
        ShowFromMiniPanel();
    m_lifecycle.OnExit();
}

IntegrationServices& CTalvoroDlg::RemoteBroadcasts()
{
    // The mini panel is reached through its global; the link keeps no state.
    static CMiniPanelLink link;
    return link;
}

void CTalvoroDlg::PressButton(PanelButton button)
{
    OnFrontPanelButton(PanelButtonId(button));
}

} // namespace talvoro
