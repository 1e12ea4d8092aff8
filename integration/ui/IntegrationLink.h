#pragma once
// The main window's links to other programs: the state broadcast to the mini
// panel and to the clients registered on the bus, and the bus service
// com.quenbel.Talvoro with its remote commands. A bus name another program
// holds, or no session bus at all, leaves the program without the service.

#include "integration/RadioDdeService.h"
#include "integration/ui/DdeBus.h"
#include "integration/ui/RemoteBus.h"
#include "panel/Satellites.h"

#include <functional>
#include <memory>

namespace talvoro {

class CIntegrationLink : public IntegrationServices {
public:
    // miniPanel: tells the mini panel a (code, value) broadcast.
    explicit CIntegrationLink(std::function<void(int, int)> miniPanel);
    ~CIntegrationLink() override;

    // Exports the remote commands and takes the bus name; false when the
    // service is not there (no bus, or the name is taken).
    bool StartBus(const QDBusConnection& connection, CRemoteBus::Handlers handlers);
    void StopBus();
    // The bus is kept only while the service holds its name.
    bool HasBusService() const { return m_remote != nullptr; }
    CRemoteBus* RemoteBus() const { return m_remote.get(); }
    // The radio the DDE service runs on; without one there is no DDE service.
    void SetDdeRadio(std::unique_ptr<DdeRadio> radio);
    CMyServer* DdeServer() const { return m_dde.get(); }

    // IntegrationServices.
    int BroadcastState(int code, int value) override;
    bool HasRegisteredWindows() const override;
    void FreeRegisteredWindows() override;
    bool StartDde() override;
    void ShutdownDde() override;
    void UpdateFrequency(double hz) override;
    void UpdateMode(const std::string& name) override;
    void UpdateVfo(bool vfoA) override;
    void UpdateSplit(bool on) override;
    void UpdateSMeter(const std::string& text) override;
    void UpdateOtherVfoFrequency(double hz) override;
    void UpdateTransmitState(bool on) override;
    // Starts the programs of the program folder's start-up list.
    void LaunchStartupPrograms() override;
    void StartOnAir() override;

private:
    std::function<void(int, int)> m_miniPanel;
    std::unique_ptr<CRemoteBus> m_remote;
    std::unique_ptr<DdeRadio> m_ddeRadio;
    std::unique_ptr<CMyServer> m_dde;
    std::unique_ptr<CDdeBus> m_ddeBus;
};

} // namespace talvoro
