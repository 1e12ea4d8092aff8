#pragma once
// The about page: version, station and the run time.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CAboutBox : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 150;

    CAboutBox();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The run time in minutes ("CurrentSet"/"Vita").
    void ShowRunTime(int minutes);
    int m_nRunTime = 0;
};

extern CAboutBox* pAboutBox;

} // namespace talvoro
