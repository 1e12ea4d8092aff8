// The main window's remote commands and the broadcasts of its state.

#include "panel/ui/TalvoroDlg.h"

#include "memories/ui/DlgMemRadio.h"
#include "panel/RemoteCode.h"

#include "panel/RemoteCommand.h"
#include "panel/ui/MiniPanelLink.h"

namespace talvoro {

int CTalvoroDlg::OnRemoteCommand(int code, int value)
{
    // The radio memory window's codes.
    if (code == kRcMemoryMode || code == kRcChannel || code == kRcSelectChannel)
        return pDlgMemRadio ? pDlgMemRadio->RemoteCommand(code, value) : -1;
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

// The PTT window's link ----------------------------------------------------

PttRoute CTalvoroDlg::GetPttRoute()
{
    const CPanelState& s = m_state;
    PttRoute r;
    r.m_bDriverLink = s.m_bDriverLink != 0;
    r.m_bDriverPtt = s.m_bDriverPtt != 0;
    r.m_nPttPort = s.m_nPttPort;
    r.m_nPttPin = s.m_nPttPin;
    r.m_nPort = s.m_nPort;
    r.m_nPortMode = s.m_nPortMode;
    r.m_pSerialPort = m_link.m_pSerialPort.get();
    r.m_pSerialEx = m_link.m_pSerialEx.get();
    r.m_pAuxSerialPort = m_link.m_pAuxSerialPort.get();
    r.m_pAuxSerialEx = m_link.m_pAuxSerialEx.get();
    r.m_nBaud = s.m_nBaud;
    r.m_cParity = s.m_cParity;
    r.m_nDataBits = s.m_nDataBits;
    r.m_nStopBits = s.m_nStopBits;
    r.m_Delay = s.m_Delay;
    r.m_nTuneSec = s.m_nTuneSec;
    return r;
}

void CTalvoroDlg::UpdateTransmitState(bool on)
{
    m_ctx.satellites.integration->UpdateTransmitState(on);
}

void CTalvoroDlg::ApplyPttSettings(const CPttSettings::Values& values)
{
    m_state.m_nPttPort = values.nPort;
    m_state.m_nPttPin = values.nPin;
    m_state.m_strPttCopyOn = values.strOn;
    m_state.m_strPttCopyOff = values.strOff;
    m_state.m_bPttFront = values.bFront ? 1 : 0;
    m_state.m_nPttKey = values.nKey;
    m_state.m_nTuneSec = values.nTuneSec;
}

} // namespace talvoro
