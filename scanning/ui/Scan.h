#pragma once
// The radio scanner page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CScan : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 141;

    CScan();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    void SaveSettings() {} // ini "Scanner"
};

extern CScan* pScan;

} // namespace talvoro
