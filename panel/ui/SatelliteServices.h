#pragma once
// The services of the satellite windows as the panel's logic calls them,
// forwarded to the windows the main window created (through their globals,
// so a window not created yet is simply skipped).

#include "panel/Satellites.h"

namespace talvoro {

class CSatelliteServices : public MemoryServices,
                           public AudioServices,
                           public ScanServices,
                           public PttServices,
                           public SplitServices {
public:
    // The record the logic takes; integration stays the no-op one.
    Satellites AsSatellites();

    // Memories.
    void SavePcMemories() override;
    void SaveRadioMemories() override;
    std::string SelectedGroup() const override;
    bool IsPcMemToggleOn() const override;
    bool IsRadioMemToggleOn() const override;
    bool IsRadioMemVisible() const override;
    void BlinkMemoryMode() override;
    void SetRadioStorePending() override;
    void StoreStateInRadioMemory() override;

    // Audio.
    bool IsRecordDown() const override;
    bool IsPlayDown() const override;
    void StopRecording() override;
    void StopPlayback() override;
    void TimerTick() override;
    void EnablePhraseButtons(int enable) override;
    void SaveAutoCQPauses() override;

    // Scanning.
    void SaveScanSettings() override;
    void SaveScanSoftSettings() override;
    void SaveSkeds() override;
    void StopSoftScan() override;
    bool CheckDueSkeds(int utcMinute, const std::string& key) override;

    // PTT window.
    bool IsTx() const override;
    bool IsTxButtonDown() const override;
    void SetPtt(bool on) override;
    void ShowTransmitting(bool tx) override;
    void TickTxTime() override;
    void BlinkTxButton() override;
    void OnSerialError(int error, int port) override;

    // Split presets.
    void SavePresets() override;
};

} // namespace talvoro
