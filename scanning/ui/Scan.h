#pragma once
// The radio-side scan page: the range, mode, filter and step the radio scans
// with, and its Scanning, Stop and Resume buttons. The decisions are
// CRadioScan's; the page copies its fields into the settings before each
// action.

#include "controls/ui/MainTabPage.h"
#include "scanning/RadioScan.h"

#include <memory>

class QComboBox;

namespace talvoro {

class CButtonST;
class CNumEdit;

enum ScanControl : int {
    IDC_SCAN_MODE = 1015,
    IDC_SCAN_STEP = 1016,
    IDC_SCAN_STOP = 1024,
    IDC_SCAN_RESUME = 1025,
    IDC_SCAN_PRESET = 1026,
    IDC_SCAN_FILTER = 1028,
    IDC_SCAN_START = 1055,
    IDC_SCAN_MEMORIES = 1056,
    IDC_SCAN_SCANNING = 1057,
    IDC_SCAN_END = 1058,
};

class CScan : public CMainTabPage, private RadioScanHost {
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
    void FillModeList();
    void OnMemories();
    void OnPreset();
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
    QComboBox* m_cbMode = nullptr;
    QComboBox* m_cbStep = nullptr;
    CNumEdit* m_editStart = nullptr;
    CNumEdit* m_editEnd = nullptr;
    CButtonST* m_btnFilter = nullptr;
    CButtonST* m_btnMemories = nullptr;
    int m_nModeListModel = -1;
    bool m_bInitialised = false;
};

extern CScan* pScan;

} // namespace talvoro
