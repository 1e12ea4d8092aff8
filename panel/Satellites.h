#pragma once
// What the main window uses of the memory, audio, scanning and integration
// subsystems and of the PTT window. Each is a narrow interface; every call
// does nothing by default, so a subsystem not wired yet is simply absent.

#include <cstdint>
#include <string>
#include <vector>

namespace talvoro {

// Memory windows and the memories page.
class MemoryServices {
public:
    virtual ~MemoryServices() = default;
    virtual void SavePcMemories() {}            // CDlgMem::SaveMemories
    virtual void SaveRadioMemories() {}         // CDlgMemRadio::SaveMemories
    virtual std::string SelectedGroup() const { return {}; }   // the memories page's group list
    virtual bool IsPcMemToggleOn() const { return false; }
    virtual bool IsRadioMemToggleOn() const { return false; }
    virtual bool IsRadioMemVisible() const { return false; }
    virtual void BlinkMemoryMode() {}           // CDlgMemRadio::BlinkMemoryMode
    // The Store buttons: the panel's state into a new PC memory, and into the
    // radio memory window (whose pending-store flag is set first).
    virtual void StoreStateInPcMemory() {}      // CDlgMem::StoreRadioState
    virtual void SetRadioStorePending() {}
    virtual void StoreStateInRadioMemory() {}   // CDlgMemRadio::StoreRadioState
    // The radio memory window as the remote commands reach it: its Memory
    // Mode button, pressed with its handler run (CDlgMemRadio::OnMemoryMode);
    // the channel selected in its list (0 none); selecting a channel 1..99 in
    // the list and, in memory mode, on the radio without copying it to the VFO.
    virtual bool IsMemoryModeDown() const { return false; }
    virtual void PressMemoryMode() {}
    virtual int SelectedChannel() const { return 0; }
    virtual void SelectChannelFromList(int channel) { (void)channel; }
};

// Audio recorder and voice keyer.
class AudioServices {
public:
    virtual ~AudioServices() = default;
    virtual void OnSquelchClosed() {}           // WM_SQUELCH_CLOSED to the recorder
    virtual void OnSquelchOpen() {}             // WM_SQUELCH_OPEN
    virtual bool IsRecordDown() const { return false; }
    virtual bool IsPlayDown() const { return false; }
    virtual void StopRecording() {}             // StartStopRecording(0, "AUTO", ...)
    virtual void StopPlayback() {}              // StartStopPlayback(0, ...)
    virtual void TimerTick() {}                 // AudioRecorderTimerTick
    virtual void WriteDriverAudio(const std::uint8_t* bytes, int length) { (void)bytes; (void)length; }
    // The recorder's audio engine (CAudioEngine).
    virtual int InitEngine() { return 0; }
    virtual bool IsEngineInitialized() const { return false; }
    virtual void SetFormat(const std::vector<std::uint8_t>& format) { (void)format; }
    virtual int GetFormatSize() const { return 0; }
    virtual void ReleaseEngine() {}
    // The modal audio settings dialog (CAudioSet); driver: a driver library carries the link.
    virtual void RunAudioSet(bool driver) { (void)driver; }
    virtual void EnablePhraseButtons(int enable) { (void)enable; }   // CAutoCQ
    virtual void SaveAutoCQPauses() {}
    virtual void StopKeyer() {}                 // CAutoCQ: a running phrase ends, the transmitter released
    // The remote commands: the recorder's Record, Pause or Play button set
    // down or up and its handler run (CAudioRecorder::OnRecordButton, ...);
    // the keyer's phrase 1..4 transmitted or stopped without message boxes.
    enum class RecorderButton { Record, Pause, Play };
    virtual void PressRecorderButton(RecorderButton button, bool down) { (void)button; (void)down; }
    virtual void TransmitPhrase(int phrase) { (void)phrase; }
    // The recorder's operations for other subsystems (CAudioRecorder::StartStopRecording,
    // Pause, the engine's GetPosition): 0 or the recorder's code; 1 without a recorder.
    virtual int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                                   bool appendOnlyIfPresent)
    {
        (void)start; (void)file; (void)folder; (void)append; (void)appendOnlyIfPresent;
        return 1;
    }
    virtual void PauseRecorder(bool pause) { (void)pause; }
    virtual int RecorderPosition() { return -1; }
    // The recorder's RecSQL box: record only while the squelch is open.
    virtual bool IsRecordOnSquelch() const { return false; }
    virtual void SetRecordOnSquelch(bool on) { (void)on; }
};

// Scanners and schedules.
class ScanServices {
public:
    virtual ~ScanServices() = default;
    virtual void SaveScanSettings() {}          // CScan::SaveSettings
    virtual void SaveScanSoftSettings() {}      // CScanSoft::SaveSettings
    virtual void SaveSkeds() {}                 // CSkeds::SaveSkeds
    virtual void StopSoftScan() {}              // the software scanner's stop flag
    // A close of the main window during a software scan: the scan stops and
    // closes the window once it has ended. False when no scan runs.
    virtual bool CloseAfterSoftScan() { return false; }
    // Runs the schedule due now; true when one ran.
    virtual bool CheckDueSkeds(int utcMinute, const std::string& key) { (void)utcMinute; (void)key; return false; }
};

// The state broadcast and the DDE items of the integration subsystem.
class IntegrationServices {
public:
    virtual ~IntegrationServices() = default;
    // WM_RADIO_REMOTE (code, value) to the mini panel and the registered
    // windows; -1 when none is registered.
    virtual int BroadcastState(int code, int value) { (void)code; (void)value; return -1; }
    virtual bool HasRegisteredWindows() const { return false; }
    virtual void FreeRegisteredWindows() {}
    // CMyServer.
    virtual bool StartDde() { return false; }
    virtual void ShutdownDde() {}
    virtual void UpdateFrequency(double hz) { (void)hz; }
    virtual void UpdateMode(const std::string& name) { (void)name; }
    virtual void UpdateVfo(bool vfoA) { (void)vfoA; }
    virtual void UpdateSplit(bool on) { (void)on; }
    virtual void UpdateSMeter(const std::string& text) { (void)text; }
    virtual void UpdateOtherVfoFrequency(double hz) { (void)hz; }
    virtual void UpdateTransmitState(bool on) { (void)on; }
    virtual void LaunchStartupPrograms() {}
    // The on-air page's timer, started when the start-up has ended.
    virtual void StartOnAir() {}
};

// The PTT window (CTxRx).
class PttServices {
public:
    virtual ~PttServices() = default;
    virtual bool IsTx() const { return false; }             // CTxRx::m_bTx
    virtual bool IsTxButtonDown() const { return false; }
    virtual void SetPtt(bool on) { (void)on; }
    // A running tune ends as a click on the pressed Tune button ends it:
    // released, the mode put back (a command to the radio).
    virtual void EndTune() {}
    // The release of SetPtt(false), reporting no line that fails to drop: the
    // caller reports the port (a CI-V port that has gone).
    virtual void ReleaseUnreported() {}
    // The radio reports transmitting (true) or receiving: the TX button follows.
    virtual void ShowTransmitting(bool tx) { (void)tx; }
    virtual void TickTxTime() {}
    virtual void BlinkTxButton() {}
    // A serial error on a port: releases the transmitter keyed through it.
    virtual void OnSerialError(int error, int port) { (void)error; (void)port; }
};

// The split presets page (CSplit::SavePresets).
class SplitServices {
public:
    virtual ~SplitServices() = default;
    virtual void SavePresets() {}
};

// The satellites of the main window, as one record of pointers (never null:
// the no-op objects stand in until a subsystem is wired).
struct Satellites {
    MemoryServices* memory;
    AudioServices* audio;
    ScanServices* scan;
    IntegrationServices* integration;
    PttServices* ptt;
    SplitServices* split;

    Satellites();   // every pointer to a shared no-op object
};

} // namespace talvoro
