#pragma once
// The radio's DDE service: topic "DDEServer" with the items that describe the
// radio (mode, split, VFO, transmit state, frequencies) and topic
// "VOD_UravezaveUI" mirroring the frequency display, the other VFO and the
// S-meter text. Execute strings on either topic switch transmit, VFO, split
// and filter and set frequency and mode.

#include "integration/DdeServer.h"
#include "panel/PanelState.h"

#include <cstdint>
#include <string>

namespace talvoro {

class PanelCommands;

// What the service runs on the main window.
class DdeRadio {
public:
    virtual ~DdeRadio() = default;
    virtual PanelCommands& Panel() = 0;
    virtual void SetPtt(bool on) = 0;
    // Runs a front-panel button's handler as a click does.
    virtual void PressButton(PanelButton button) = 0;
};

class CMyServer;

class CMyTopic : public CDDETopic {
public:
    explicit CMyTopic(CMyServer& server) : m_server(server) {}
    // Execute strings; always acknowledged.
    bool Exec(const std::string& command) override;

private:
    CMyServer& m_server;
};

class CMyStringItem : public CDDEStringItem {};

class CMyServer : public CDDEServer {
public:
    explicit CMyServer(DdeRadio& radio);

    // Creates the service once; true when it runs.
    bool Start();
    bool IsStarted() const { return m_bStarted; }
    bool OnCreate() override;

    void UpdateFrequency(double hz);
    void UpdateOtherVfoFrequency(double hz);
    void UpdateMode(const std::string& name);
    void UpdateSMeter(const std::string& text);
    // The transmitter keyed or released (never a reading of the radio's).
    void UpdateTransmitState(bool transmitting);
    void UpdateSplit(bool on);
    void UpdateVfo(bool vfoA);

    void ExecuteCommand(const std::string& text);
    void ExecuteTaggedCommand(const std::string& text);
    void SetFrequencyFromKhzText(const std::string& text);
    void SetModeFromName(const std::string& name);

    // 500 000 Hz gives "500,000".
    static std::string FrequencyText(std::int64_t hz);

private:
    bool WithinLimits(double hz) const;

    DdeRadio& m_radio;
    bool m_bStarted = false;
    // "RadioState" says "trasmit"; the frequency goes to "XmitFreq".
    bool m_bTransmitting = false;
    CMyTopic m_topicServer{*this};
    CMyTopic m_topicUi{*this};
    CMyStringItem m_itemMode, m_itemCommand, m_itemModel, m_itemName, m_itemSplit, m_itemState, m_itemVfo,
        m_itemRadioMode, m_itemRcvFreq, m_itemXmitFreq;
    CMyStringItem m_itemAltFreq, m_itemFreq, m_itemSMeter;
};

} // namespace talvoro
