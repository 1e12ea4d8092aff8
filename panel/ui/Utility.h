#pragma once
// The utility page: configuration, backups, printed lists and start-up programs.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CUtility : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 152;

    CUtility();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The windows the page works with, set by the main window before Create.
    QWidget* m_pSplit = nullptr;
    QWidget* m_pDlgMem = nullptr;
    QWidget* m_pDlgMemRadio = nullptr;
    QWidget* m_pSkeds = nullptr;
    QWidget* m_pMem = nullptr;
};

extern CUtility* pUtility;

} // namespace talvoro
