#pragma once
// The PTT window: the TX and Tune buttons over the one transmit switch, the
// transmit-time counters, the hot-key text and the PTT Setup button.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/WaitWithMessages.h"
#include "link/TransmitSwitch.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTimer;

namespace talvoro {

class CButtonST;
class CIni;
class CLanguageTable;
class CProfile;
class DriverApi;
class PttLink;
class Prompter;

class CTxRx : public CMyFontDialog, public TransmitHost {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 249;
    static constexpr int IDC_TX = 1038;
    static constexpr int IDC_TUNE = 1027;
    static constexpr int IDC_PARTIAL = 1216;
    static constexpr int IDC_TOTAL = 1104;
    static constexpr int IDC_PTT_KEY = 1217;
    static constexpr int IDC_RESET = 1113;
    static constexpr int IDC_SETUP = 1026;

    // The services not given are the application's.
    explicit CTxRx(CIni* ini = nullptr, CProfile* profile = nullptr, const CLanguageTable* language = nullptr,
                   Prompter* prompter = nullptr);
    // Saves the total time still unsaved (a window never shown is never hidden).
    ~CTxRx() override;

    // The main window gives its link state and commands, then the window
    // initialises (translation, tooltips, the total time from the ini file).
    void SetLink(PttLink* link);

    // Keys (true) or releases the transmitter, whoever asks.
    void SetPtt(bool on) { m_switch.SetPtt(on); }
    // The radio reports transmitting or receiving: the TX button follows
    // (the DDE transmit state follows the key only).
    void ShowTransmitting(bool tx);
    // A serial error reported on a port.
    void OnSerialError(int error, int port) { m_switch.OnSerialError(error, port); }
    bool IsTxButtonDown() const;
    // The one-second timer, while m_bTx: one second more, then the blink.
    void TickTxTime();
    void BlinkTxButton();
    void ShowTxTime();
    void ShowPttKey();
    // The total time to the ini file; the rectangle to the profile while shown.
    void SaveSettings();

    void OnTxButton();
    void OnTune();
    // A running tune (the Tune button down) ends now, as a click on the
    // pressed button ends it: released, the mode put back.
    void EndTune();
    void OnResetTimes();
    void OnPttSetup();

    CButtonST* TxButton() const { return m_btnTx; }
    CButtonST* TuneButton() const { return m_btnTune; }
    CTransmitSwitch& Switch() { return m_switch; }
    CTxTime& Times() { return m_time; }

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    bool m_bInitialised = false;

private:
    CIni* m_pIni;
    CProfile* m_pProfile;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    DriverApi& m_driver;
    CTransmitSwitch m_switch;
    CTxTime m_time;

public:
    // The last transmit request (the switch's).
    bool& m_bTx = m_switch.m_bTx;

    // TransmitHost.
    PttRoute GetPttRoute() override;
    void DrvPTT(bool on) override;
    void ShowTransmitState(bool on) override;
    void ShowRadioTransmitting(bool on) override;
    void ShowTuneState(bool down) override;
    int GetMode() override;
    void SetMode(int mode) override;
    void StartTimer(int ms) override;
    void StopTimer() override;

    void setVisible(bool visible) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}   // Esc does nothing
    void closeEvent(QCloseEvent* event) override;

private:
    PttLink* m_pLink = nullptr;
    CToolTipLoc m_toolTip;
    CButtonST* m_btnTx;
    CButtonST* m_btnTune;
    QPushButton* m_btnReset;
    QPushButton* m_btnSetup;
    QLineEdit* m_editPartial;
    QLineEdit* m_editTotal;
    QLineEdit* m_editPttKey;
    // The switch's timer (Tune, keyed stretches).
    QTimer* m_switchTimer;
    // A tune counts as a wait: a close of a window meanwhile ends it, as a
    // click on the pressed Tune button does; the watch looks for that close.
    std::unique_ptr<CWaitingStretch> m_tuneWait;
    QTimer* m_tuneCloseWatch;
    void WatchTuneClose();
};

extern CTxRx* pTxRx;

} // namespace talvoro
