#pragma once
// The custom command keys window.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CCustomKey : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 313;

    CCustomKey();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Presses key n (1 to 6).
    void SendKey(int n) { (void)n; }
};

extern CCustomKey* pCustomKey;

} // namespace talvoro
