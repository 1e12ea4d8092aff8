#pragma once
// The main window's driver link over the loaded driver library: the link is
// chosen from "Setup"/"Driver" in the program folder's Drivers folder, a host
// record lives from DrvInit to DrvStop, and the frames and audio the library
// announces are fetched on the UI thread and handed to the receive path.

#include "link/DriverApi.h"
#include "link/DriverHost.h"
#include "panel/DriverLink.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvoro {

class CRadioLink;
struct PanelContext;

class CDriverLinkApi : public DriverLink, public DriverTarget {
public:
    // folder: the program folder, which holds Drivers/. The object must go
    // before the link (UI thread).
    CDriverLinkApi(PanelContext& context, CRadioLink& link, std::string folder,
                   DriverApi& api = DriverApi::Instance());
    // Closes a driver link still open, leaves the context and unloads the
    // library (stopping it first when started).
    ~CDriverLinkApi() override;
    CDriverLinkApi(const CDriverLinkApi&) = delete;
    CDriverLinkApi& operator=(const CDriverLinkApi&) = delete;

    bool SelectLink(bool& dummy) override;
    std::string RefusalReason() const override { return m_api.GetLastError(); }
    int Init() override;
    void Stop() override;
    void Unload() override;
    bool IsSupportAudio() override { return m_api.DrvIsSupportAudio(); }
    bool IsSupportPtt() override { return m_api.DrvIsSupportPTT(); }
    bool IsConnected() override { return m_api.DrvIsConnected(); }
    bool DisableLocalRecorder() override { return m_api.DrvDisableLocalRecorder(); }
    void AudioStart() override { m_api.DrvAudioStart(); }
    void AudioStop() override { m_api.DrvAudioStop(); }
    int SendCommand(const std::uint8_t* frame, int length) override { return m_api.DrvSendCommand(frame, length); }
    const std::uint8_t* GetBuffRx(long cookie) override { return m_api.DrvGetBuffRx(cookie); }
    const std::uint8_t* GetBuffAudio(long cookie) override { return m_api.DrvGetBuffAudio(cookie); }
    void OpenCom(int port) override { m_api.DrvOpenCom(port); }
    void CloseCom() override { m_api.DrvCloseCom(); }
    void SetDtr(int port, int value) override { m_api.DrvSetDTR(port, value); }
    void SetRts(int port, int value) override { m_api.DrvSetRTS(port, value); }

    // The record for the library's own settings dialog (DrvSetup); it lives
    // until the library is unloaded, since the library may keep it.
    const DrvHost* SetupHost();

    // Opens the help topic a library asks for (WM_DRIVER_HELP).
    void SetHelpHandler(std::function<void(unsigned contextId)> help) { m_help = std::move(help); }

    // The library's messages, on the UI thread.
    void OnDriverBuffer(long count, long cookie) override;
    void OnDriverAudio(long size, long cookie) override;
    void OnDriverHelp(long contextId) override;

private:
    PanelContext& m_ctx;
    CRadioLink& m_link;
    std::string m_strFolder;
    DriverApi& m_api;
    std::unique_ptr<DriverHost> m_pHost;
    std::unique_ptr<DriverHost> m_pSetupHost;
    std::vector<std::uint8_t> m_audio;
    std::function<void(unsigned)> m_help;
};

} // namespace talvoro
