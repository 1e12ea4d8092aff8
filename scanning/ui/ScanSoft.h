#pragma once
// The software scanner page: the range of frequencies or memory channels,
// mode, filter, step, the pauses, and the Log and Record switches. Its
// Scanning button runs the software scan (CSoftScan) inside the handler, on
// the UI thread, and a second press (Stop) ends it; View Log opens the scan
// log, Preset takes a range from the scan presets.

#include "scanning/ScanSoftSettings.h"
#include "scanning/SoftScan.h"
#include "scanning/ui/ScanPage.h"

#include <cstdio>
#include <memory>
#include <string>

class QLabel;

namespace talvoro {

class CButtonST;
class CNumEdit;

enum ScanSoftControl : int {
    IDC_SOFT_MODE = IDC_RANGE_MODE,
    IDC_SOFT_STEP = IDC_RANGE_STEP,
    IDC_SOFT_RESUME = 1025,
    IDC_SOFT_PRESET = 1026,
    IDC_SOFT_FILTER = IDC_RANGE_FILTER,
    IDC_SOFT_LOG = 1029,
    IDC_SOFT_START = IDC_RANGE_START,
    IDC_SOFT_SCANNING = 1057,
    IDC_SOFT_END = IDC_RANGE_END,
    IDC_SOFT_PAUSE = 1059,
    IDC_SOFT_PAUSE1 = 1060,
    IDC_SOFT_PAUSE2 = 1061,
    IDC_SOFT_RECORD = 1112,
    IDC_SOFT_VIEW_LOG = 1179,
    IDC_SOFT_MEMORY_MODE = 1222,
    IDC_SOFT_START_LABEL = 1223,
    IDC_SOFT_END_LABEL = 1224,
    IDC_SOFT_START_UNIT = 1225,
    IDC_SOFT_END_UNIT = 1226,
};

class CScanSoft : public CScanPage, private SoftScanHost {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 154;

    CScanSoft();
    ~CScanSoft() override;

    // The software scan's log file (data folder + "LogSQL.Dat").
    std::string m_strFile;

    // Writes ini section "ScannerSoft"; nothing before the page was first shown.
    void SaveSettings() override;
    // Asks a running scan to stop (the main window's shutdown, Esc).
    void StopScan() { m_scan.Stop(); }
    // A close of the main window asked for while a scan runs: the scan stops
    // and the main window is closed once it has ended. False when none runs.
    bool CloseAfterScan();
    bool IsScanning() const { return m_scan.Running(); }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateModeControls();
    void EnableExtensionControls();
    void EnableRecord();
    void ShowSettings();
    void Collect();
    SoftScanSettings ScanSettings();
    void RunScan(long long point);
    void OnScanning();
    void OnResume();
    void OnMemoryMode();
    void OnViewLog();

    // SoftScanHost.
    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override;
    void SetMode(int modeCode, bool narrow) override;
    void PumpMessages() override;
    bool CloseRequested() const override;
    std::uint32_t TickMs() const override;
    std::tm UtcNow() const override;
    bool SquelchClosed() const override;
    std::string SMeterText() const override;
    long long LowerLimit() const override;
    long long UpperLimit() const override;
    int Delay() const override;
    bool Extensions() const override;
    void ShowFrequency(long long hz) override;
    void UpdateFrequencyScale(long long start, long long end, long long hz) override;
    void ReadRadioState() override;
    void EnablePolling(bool on) override;
    bool LinkLost() const override;
    int StartRecording(bool append) override;
    void StopRecording() override;
    void PauseRecording(bool pause) override;
    long long RecordingPosition() const override;
    bool RecordOnlyOnSquelch() const override;
    void SetRecordOnlyOnSquelch(bool on) override;
    bool OpenLog(bool append) override;
    bool WriteLog(const std::string& line, std::string* error) override;
    void CloseLog() override;
    void Message(unsigned id, long long arg1, long long arg2, const std::string& text) override;
    void Focus(ScanFocus control) override;
    void UntickRecord() override;
    void UntickFilter() override;
    void ScanRunning(bool running) override;

    ScanSoftSettings m_settings;
    CSoftScan m_scan{*this};
    std::FILE* m_log = nullptr;
    CNumEdit* m_editPause = nullptr;
    CNumEdit* m_editPause1 = nullptr;
    CNumEdit* m_editPause2 = nullptr;
    CButtonST* m_btnLog = nullptr;
    CButtonST* m_btnRecord = nullptr;
    QLabel* m_labels[4] = {};
    bool m_bInitialised = false;
    bool m_bCloseAfterScan = false;
};

extern CScanSoft* pScanSoft;

} // namespace talvoro
