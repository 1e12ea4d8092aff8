#pragma once
// The PTT window: the transmit switch and its counters.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"

namespace talvoro {

class CTxRx : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 249;

    CTxRx();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The last transmit request.
    bool m_bTx = false;

    void SetPtt(bool on) { m_bTx = on; }
    // The radio reports transmitting or receiving: the TX button follows.
    void ShowTransmitting(bool tx) { m_bTx = tx; }
    bool IsTxButtonDown() const { return false; }
    void TickTxTime() {}
    void BlinkTxButton() {}
};

extern CTxRx* pTxRx;

} // namespace talvoro
