/*
 * Ties the D-Bus side, the DDE service and the mini panel together and passes the radio's state to
 * those that exist. SetDdeRadio makes the server and StartBus the connection; StartDde joins the
 * two, so it comes after both. Without the bus the DDE service can still start, but its advises go
 * nowhere. CDdeBus refers to the server and the server to the radio, so they are taken down in
 * that order.
 */
#include "integration/ui/IntegrationLink.h"

#include "core/ui/TalvoroApp.h"
#include "integration/StartupList.h"
#include "integration/ui/OnAir.h"

namespace talvoro {

CIntegrationLink::CIntegrationLink(std::function<void(int, int)> miniPanel) : m_miniPanel(std::move(miniPanel))
{
}

CIntegrationLink::~CIntegrationLink()
{
    StopBus();
}

bool CIntegrationLink::StartBus(const QDBusConnection& connection, CRemoteBus::Handlers handlers)
{
    if (m_remote)
        return true;
    QDBusConnection bus = connection;
    if (!bus.isConnected())
        return false;
    m_remote = std::make_unique<CRemoteBus>(bus, std::move(handlers));
    // The remote is started before the name is claimed; if either step fails it is destroyed, so a
    // later StartBus can try again.
    if (!m_remote->Start() || !bus.registerService(QString::fromLatin1(kBusName))) {
        m_remote.reset();
        return false;
    }
    return true;
}

void CIntegrationLink::StopBus()
{
    m_ddeBus.reset();
    if (!m_remote)
        return;
    // The connection is copied out before m_remote goes, as the name is released on it afterwards.
    QDBusConnection bus = m_remote->Bus();
    m_remote.reset();
    bus.unregisterService(QString::fromLatin1(kBusName));
}

int CIntegrationLink::BroadcastState(int code, int value)
{
    // The panel is told even when there is no bus; the result speaks only of the broadcast.
    if (m_miniPanel)
        m_miniPanel(code, value);
    return m_remote && m_remote->Broadcast(code, value) ? 0 : -1;
}

bool CIntegrationLink::HasRegisteredWindows() const
{
    return m_remote && m_remote->HasClients();
}

void CIntegrationLink::FreeRegisteredWindows()
{
    if (m_remote)
        m_remote->FreeClients();
}

void CIntegrationLink::SetDdeRadio(std::unique_ptr<DdeRadio> radio)
{
    m_ddeBus.reset();
    m_dde.reset();
    m_ddeRadio = std::move(radio);
    if (m_ddeRadio)
        m_dde = std::make_unique<CMyServer>(*m_ddeRadio);
}

bool CIntegrationLink::StartDde()
{
    if (!m_dde)
        return false;
    // The sink looks at m_ddeBus on each call, so the bus object can come and go without a new
    // sink.
    m_dde->SetAdviseSink([this](const std::string& topic, const std::string& item, const std::string& value) {
        if (m_ddeBus)
            m_ddeBus->EmitAdvise(topic, item, value);
    });
    if (!m_dde->Start())
        return false;
    if (m_remote && !m_ddeBus) {
        m_ddeBus = std::make_unique<CDdeBus>(m_remote->Bus(), *m_dde);
        if (!m_ddeBus->Start())
            m_ddeBus.reset();
    }
    return true;
}

void CIntegrationLink::ShutdownDde()
{
    m_ddeBus.reset();
    if (m_dde)
        m_dde->Shutdown();
}

void CIntegrationLink::UpdateFrequency(double hz)
{
    if (m_dde)
        m_dde->UpdateFrequency(hz);
}

void CIntegrationLink::UpdateMode(const std::string& name)
{
    if (m_dde)
        m_dde->UpdateMode(name);
}

void CIntegrationLink::UpdateVfo(bool vfoA)
{
    if (m_dde)
        m_dde->UpdateVfo(vfoA);
}

void CIntegrationLink::UpdateSplit(bool on)
{
    if (m_dde)
        m_dde->UpdateSplit(on);
}

void CIntegrationLink::UpdateSMeter(const std::string& text)
{
    if (m_dde)
        m_dde->UpdateSMeter(text);
}

void CIntegrationLink::UpdateOtherVfoFrequency(double hz)
{
    if (m_dde)
        m_dde->UpdateOtherVfoFrequency(hz);
}

void CIntegrationLink::UpdateTransmitState(bool on)
{
    if (m_dde)
        m_dde->UpdateTransmitState(on);
}

void CIntegrationLink::LaunchStartupPrograms()
{
    // The qualifier picks the free function, which the member of the same name would otherwise
    // hide.
    if (theApp)
        talvoro::LaunchStartupPrograms(theApp->m_strAppFolder);
}

void CIntegrationLink::StartOnAir()
{
    if (pOnAir)
        pOnAir->StartTimer();
}

} // namespace talvoro
