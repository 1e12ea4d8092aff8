#pragma once
// The on-air page: on-air programs and their start.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class COnAir : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 334;

    COnAir();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
};

extern COnAir* pOnAir;

} // namespace talvoro
