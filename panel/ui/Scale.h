#pragma once
// The band scale page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CScale : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4001;

    CScale();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Moves the page's scales to the frequency.
    void ShowFrequency(int hz) { m_nFrequency = hz; }
    int m_nFrequency = 0;
};

extern CScale* pScale;

} // namespace talvoro
