#pragma once
// The plug-in page: programs started beside this one.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CPlugIn : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 274;

    CPlugIn();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
};

extern CPlugIn* pPlugIn;

} // namespace talvoro
