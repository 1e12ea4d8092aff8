#pragma once
// The voice keyer page.
// Skeleton: the window and the calls the main window makes into it.

#include "controls/ui/TabPageSSL.h"

namespace talvoro {

class CAutoCQ : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 253;

    CAutoCQ();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    void EnablePhraseButtons(int enable) { m_bPhraseButtons = enable != 0; }
    void SaveAutoCQPauses() {}
    bool m_bPhraseButtons = false;
};

extern CAutoCQ* pAutoCQ;

} // namespace talvoro
