#pragma once
// The mini panel: one row with the frequency and the main switches.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CTalvoroMini : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 309;

    CTalvoroMini();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    bool m_bInitialized = false;
};

extern CTalvoroMini* pTalvoroMini;

} // namespace talvoro
