#include "panel/DriverLinkApi.h"

#include "core/Ini.h"
#include "link/DriverLink.h"
#include "panel/PanelContext.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"

namespace talvoro {

CDriverLinkApi::CDriverLinkApi(PanelContext& context, CRadioLink& link, std::string folder, DriverApi& api)
    : m_ctx(context), m_link(link), m_strFolder(std::move(folder)), m_api(api), m_audio(kDriverAudioMax)
{
}

CDriverLinkApi::~CDriverLinkApi()
{
    // The engine may still send through this object: close the link first.
    if (m_ctx.driver == this) {
        if (m_ctx.state.m_bDriverLink)
            m_link.ClosePorts();
        m_ctx.driver = nullptr;
    }
    Unload();
}

bool CDriverLinkApi::SelectLink(bool& dummy)
{
    const std::string setting = m_ctx.ini.GetString("Setup", "Driver", "");
    return talvoro::SelectLink(m_api, setting, m_strFolder, &dummy);
}

int CDriverLinkApi::Init()
{
    // The record the library had before is kept until it has the new one.
    auto host = std::make_unique<DriverHost>(*this, m_ctx.bridge);
    const int status = m_api.DrvInit(host->Record());
    m_pHost = std::move(host);
    return status;
}

void CDriverLinkApi::Stop()
{
    m_api.DrvStop();
    m_pHost.reset();
}

void CDriverLinkApi::Unload()
{
    m_api.UnloadDriverDll();
    m_pHost.reset();
    m_pSetupHost.reset();
}

const DrvHost* CDriverLinkApi::SetupHost()
{
    if (!m_pSetupHost)
        m_pSetupHost = std::make_unique<DriverHost>(*this, m_ctx.bridge);
    return m_pSetupHost->Record();
}

void CDriverLinkApi::OnDriverBuffer(long count, long cookie)
{
    // A bad count or a cookie the library cannot resolve is a bad buffer.
    std::uint8_t frame[kDriverRxMax];
    const bool copied = m_api.CopyRxBuffer(count, cookie, frame);
    m_link.OnDriverBuffer(copied ? frame : nullptr, copied ? static_cast<int>(count) : 0);
}

void CDriverLinkApi::OnDriverAudio(long size, long cookie)
{
    if (m_api.CopyAudioBuffer(size, cookie, m_audio.data()))
        m_link.OnDriverAudio(m_audio.data(), static_cast<int>(size));
}

void CDriverLinkApi::OnDriverHelp(long contextId)
{
    if (m_help && contextId >= 0)
        m_help(static_cast<unsigned>(contextId));
}

} // namespace talvoro
