/*
 * Declares the object that stands between the panel's logic and the satellite windows, and a small
 * audio engine for the configuration dialog. AsSatellites hands out the one assembly under several
 * interfaces, and a call through any of them ends at the global pointer of a window. The windows
 * themselves hold the state; the assembly keeps just its integration link. Create, CreateWindows
 * and AddTabPages have to run in that order, and Delete has to run before the main window goes.
 */
#pragma once
// The program's assembly: which windows stand around the main window, their
// creation in order, and the services of the satellite windows as the
// panel's logic calls them, forwarded to the windows (through their globals,
// so a window not created yet is simply skipped).

#include "audio/AudioEngine.h"
#include "integration/ui/IntegrationLink.h"
#include "panel/SetupModel.h"
#include "panel/ui/SatelliteWindows.h"

namespace talvoro {

// Has no pointers to the windows as members, so two assemblies would share and overwrite the same
// globals; use one at a time.
class CSatelliteAssembly : public SatelliteWindows {
public:
    CSatelliteAssembly();

    // The windows (SatelliteAssembly.cpp).
    Satellites AsSatellites() override;
    void Create() override;
    void CreateWindows(CTalvoroDlg& main) override;
    void AddTabPages(CTabCtrlSSL& tabs, const CLanguageTable& language) override;
    void Delete() override;
    MemoryWindow PcMemories() const override;
    MemoryWindow RadioMemories() const override;
    // Null until the recorder window is initialised, not merely created.
    QWidget* Recorder() const override;
    void LoadRecorderSettings() override;
    void HideWindows() override;
    void CloseWindows() override;
    void StartRemoteService(CTalvoroDlg& main, RemoteService service) override;
    void StopRemoteService() override;
    std::unique_ptr<SetupAudio> MakeSetupAudio() override;

    // Memories.
    void SavePcMemories() override;
    void SaveRadioMemories() override;
    std::string SelectedGroup() const override;
    // The toggles tell the state of the buttons on the memory page, while IsRadioMemVisible asks
    // the window itself.
    bool IsPcMemToggleOn() const override;
    bool IsRadioMemToggleOn() const override;
    bool IsRadioMemVisible() const override;
    void BlinkMemoryMode() override;
    // Sets a flag in the radio memory window; StoreStateInRadioMemory is the call that stores.
    void SetRadioStorePending() override;
    void StoreStateInRadioMemory() override;
    void StoreStateInPcMemory() override;
    bool IsMemoryModeDown() const override;
    void PressMemoryMode() override;
    int SelectedChannel() const override;
    void SelectChannelFromList(int channel) override;

    // Audio.
    bool IsRecordDown() const override;
    bool IsPlayDown() const override;
    void StopRecording() override;
    void StopPlayback() override;
    void TimerTick() override;
    void EnablePhraseButtons(int enable) override;
    void SaveAutoCQPauses() override;
    void StopKeyer() override;
    void OnSquelchClosed() override;
    void OnSquelchOpen() override;
    void WriteDriverAudio(const std::uint8_t* bytes, int length) override;
    // From here to ReleaseEngine the calls go to the engine inside the recorder window, the same
    // one that makes the recordings.
    int InitEngine() override;
    bool IsEngineInitialized() const override;
    void SetFormat(const std::vector<std::uint8_t>& format) override;
    int GetFormatSize() const override;
    void ReleaseEngine() override;
    void RunAudioSet(bool driver) override;
    void RunAudioSetOver(QWidget* owner, bool driver) override;
    int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                           bool appendOnlyIfPresent) override;
    void PauseRecorder(bool pause) override;
    // Gives -1 when there is no recorder; 0 is a valid position.
    int RecorderPosition() override;
    void PressRecorderButton(RecorderButton button, bool down) override;
    // Phrases count from 1.
    void TransmitPhrase(int phrase) override;
    bool IsRecordOnSquelch() const override;
    void SetRecordOnSquelch(bool on) override;

    // Scanning.
    void SaveScanSettings() override;
    void SaveScanSoftSettings() override;
    void SaveSkeds() override;
    void StopSoftScan() override;
    bool CloseAfterSoftScan() override;
    bool CheckDueSkeds(int utcMinute, const std::string& key) override;

    // PTT window.
    bool IsTx() const override;
    bool IsTxButtonDown() const override;
    void SetPtt(bool on) override;
    void EndTune() override;
    void ReleaseUnreported() override;
    void ShowTransmitting(bool tx) override;
    void TickTxTime() override;
    void BlinkTxButton() override;
    void OnSerialError(int error, int port) override;

    // Split presets.
    void SavePresets() override;

private:
    // The state broadcast and the bus service.
    CIntegrationLink m_integration;
};

// The configuration dialog's own engine, only to show the recording format.
class SetupAudioEngine : public SetupAudio {
public:
    // Takes the audio system and the profile at construction, so Init can be called right after
    // it.
    SetupAudioEngine();
    int Init() override { return m_engine.Init(); }
    // The result of the engine is dropped: a refused format leaves the former one, and the two
    // texts below then still describe that.
    void SetFormat(const std::vector<std::uint8_t>& format) override { m_engine.SetFormat(format.data(), format.size()); }
    std::string FormatTag() const override { return m_engine.GetFormatTagName(); }
    std::string FormatDetails() const override { return m_engine.GetFormatDetails(); }
    void Release() override { m_engine.Release(); }

private:
    CAudioEngine m_engine;
};

} // namespace talvoro
