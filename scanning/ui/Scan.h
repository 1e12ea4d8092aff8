#pragma once
// The radio-side scan page: the range, mode, filter and step the radio scans
// with, and its Scanning, Stop and Resume buttons. The decisions are
// CRadioScan's; the page copies its fields into the settings before each
// action.

#include "scanning/RadioScan.h"
#include "scanning/ui/ScanPage.h"

#include <memory>

namespace talvoro {

class CButtonST;

enum ScanControl : int {
    IDC_SCAN_MODE = IDC_RANGE_MODE,
    IDC_SCAN_STEP = IDC_RANGE_STEP,
    IDC_SCAN_STOP = 1024,
    IDC_SCAN_RESUME = 1025,
    IDC_SCAN_PRESET = 1026,
    IDC_SCAN_FILTER = IDC_RANGE_FILTER,
    IDC_SCAN_START = IDC_RANGE_START,
    IDC_SCAN_MEMORIES = 1056,
    IDC_SCAN_SCANNING = 1057,
    IDC_SCAN_END = IDC_RANGE_END,
};

class CScan : public CScanPage, private RadioScanHost {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 141;

    CScan();
    ~CScan() override;


    // Writes ini section "Scanner" (the main window's save, every scan start);
    // nothing before the page was first shown and read its settings.
    void SaveSettings() override;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void showEvent(QShowEvent* event) override;

private:
    void OnMemories();
    void Collect();
    int ModeCode() const;

    // RadioScanHost.
    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override;
    long long LowerLimit() const override;
    long long UpperLimit() const override;
    int DelayMemory() const override;
    void WaitWithMessages(int ms) override;
    void ReadRadioState() override;
    void Sync() override;
    void Refuse(unsigned id, long long lower, long long upper, bool focusEnd) override;
    void UntickFilter() override;
    void ShowStarted(bool started) override;

    RadioScanSettings m_settings;
    CRadioScan m_scan{*this};
    CButtonST* m_btnMemories = nullptr;
    bool m_bInitialised = false;
};

extern CScan* pScan;

} // namespace talvoro
