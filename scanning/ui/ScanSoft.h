#pragma once
// The software scanner page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

#include <string>

namespace talvoro {

class CScanSoft : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 154;

    CScanSoft();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The software scan's log file (data folder + "LogSQL.Dat").
    std::string m_strFile;
    // Set to 1 to end a running software scan.
    int m_nStop = 0;

    void SaveSettings() {} // ini "ScannerSoft"
};

extern CScanSoft* pScanSoft;

} // namespace talvoro
