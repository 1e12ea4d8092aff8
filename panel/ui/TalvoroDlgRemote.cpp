// The main window's remote commands and the broadcasts of its state.

#include "panel/ui/TalvoroDlg.h"

#include "core/VersionInfo.h"
#include "panel/AuxPort.h"
#include "panel/FrameSender.h"
#include "panel/RemoteCode.h"
#include "panel/RemoteCommand.h"
#include "platform/Prompter.h"

namespace talvoro {

namespace {

// The main window as the remote commands reach it.
class WindowForRemote : public RemoteWindow {
public:
    WindowForRemote(CTalvoroDlg& dlg, CAuxPort& aux, const CFrameSender::RefusalWatch& frames, bool canGo,
                    std::function<void()> shutdown)
        : m_dlg(dlg), m_aux(aux), m_frames(frames), m_bCanGo(canGo), m_shutdown(std::move(shutdown))
    {
    }
    void PressButton(PanelButton button) override { m_dlg.PressButton(button); }
    void Shutdown() override { m_shutdown(); }
    int OpenAuxPort(int port) override { return m_aux.Open(port); }
    int CloseAuxPort() override { return m_aux.Close(); }
    int SetAuxDtr(int value) override { return m_aux.SetDtr(value); }
    int SetAuxRts(int value) override { return m_aux.SetRts(value); }
    std::string VersionString() const override { return GetProgramVersionString(); }
    bool FramesRefused() const override { return m_frames.Refused(); }
    bool FramesQueued() const override { return m_frames.Queued(); }
    bool FramesCanGo() const override { return m_bCanGo; }

private:
    CTalvoroDlg& m_dlg;
    CAuxPort& m_aux;
    const CFrameSender::RefusalWatch& m_frames;
    bool m_bCanGo;
    std::function<void()> m_shutdown;
};

} // namespace

int CTalvoroDlg::OnRemoteCommand(int code, int value)
{
    CFrameSender::RefusalWatch frames(m_link.m_sender);
    CAuxPort aux(m_ctx, m_link);
    WindowForRemote window(*this, aux, frames, m_link.m_sender.CanTake(), [this] {
        // Asked while the window is still starting, the close waits until it
        // shows, as the close box does.
        if (!m_bStarted) {
            m_bCloseRequested = true;
            return;
        }
        // A window hidden for the mini panel comes back first, as for Exit.
        if (m_state.m_bMiniMode)
            ShowFromMiniPanel();
        m_lifecycle.Shutdown();
    });
    CRemoteCommand remote(*this, m_ctx.ini, m_ctx.satellites, window);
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
    return *m_ctx.satellites.integration;
}

void CTalvoroDlg::StartRemoteService()
{
    SatelliteWindows::RemoteService service;
    service.command = [this](int code, int value) { return OnRemoteCommand(code, value); };
    service.sendRaw = [this](const std::vector<std::uint8_t>& body) {
        return m_link.SendCommand(kCmdRaw, static_cast<std::uint8_t>(body.size()), body.data(), false);
    };
    // A call whose frames would find no way to the radio is refused at once.
    service.canRun = [this](int code) {
        return (code != kRcCopyData && !CRemoteCommand::Sends(code)) || m_link.m_sender.CanTake();
    };
    m_services.StartRemoteService(*this, std::move(service));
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
    r.m_nAuxPort = s.m_nAuxPort;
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
