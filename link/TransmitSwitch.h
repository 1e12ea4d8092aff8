#pragma once
// The one transmit switch of the program and the rest of the PTT window's
// logic: keying by the driver library, by RTS or DTR of the CI-V port or of
// the auxiliary port, or by a PTT port of its own held open while it
// transmits; the Tune sequence; the transmit-time counters and their texts.

#include <functional>
#include <memory>
#include <string>

namespace talvoro {

class CIni;
class CLanguageTable;
class CSerialEx;
class CSerialPort;
class Prompter;

// The main window's link state, read afresh on every request.
struct PttRoute {
    bool m_bDriverLink = false;
    bool m_bDriverPtt = false;
    int m_nPttPort = 0;      // 0 none
    int m_nPttPin = 0;       // 1 DTR, any other RTS
    int m_nPort = 0;         // the CI-V port
    int m_nPortMode = 0;     // 0 CSerialEx, otherwise CSerialPort
    int m_nAuxPort = 0;      // opened through remote code 60; 0 none
    CSerialPort* m_pSerialPort = nullptr;
    CSerialEx* m_pSerialEx = nullptr;
    CSerialPort* m_pAuxSerialPort = nullptr;
    CSerialEx* m_pAuxSerialEx = nullptr;
    int m_nBaud = 19200;
    char m_cParity = 'N';
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    int m_Delay = 100;       // ms
    int m_nTuneSec = 5;
};

// The RTS and DTR modes the CI-V port opens with: its settings, except that
// the PTT line, when it is a line of this port, stays low until keyed.
void CatLineModes(int port, int pttPort, int pttPin, int& rtsMode, int& dtrMode);

// What the switch needs of the main window and the PTT window.
class TransmitHost {
public:
    virtual ~TransmitHost() = default;
    virtual PttRoute GetPttRoute() = 0;
    virtual void DrvPTT(bool on) = 0;
    // The transmitter keyed or released by this switch: the TX button's
    // check and the DDE server's transmit state.
    virtual void ShowTransmitState(bool on) = 0;
    // The radio reports transmitting or receiving: the TX button's check only.
    virtual void ShowRadioTransmitting(bool on) = 0;
    virtual void ShowTuneState(bool down) = 0;
    // Remote code 2 (mode 1..7, -1 for none of them) and code 3.
    virtual int GetMode() = 0;
    virtual void SetMode(int mode) = 0;
    // The switch's one-shot timer. It must fire on its own whatever wait or
    // window is open (a timer of the event loop, not a wait): the host then
    // calls CTransmitSwitch::OnTimer. Starting it again restarts it.
    virtual void StartTimer(int ms) = 0;
    virtual void StopTimer() = 0;
    // The device of COM<n>, and the objects of an own PTT port.
    virtual std::string PortDevice(int port);
    virtual std::unique_ptr<CSerialPort> NewSerialPort();
    virtual std::unique_ptr<CSerialEx> NewSerialEx();
};

class CTransmitSwitch {
public:
    // How the transmitter is keyed now.
    enum class Keyed { None, Driver, Link, Aux, Own };

    CTransmitSwitch(TransmitHost& host, const CLanguageTable& language, Prompter& prompter);
    ~CTransmitSwitch();   // drops and closes an own PTT port still held
    CTransmitSwitch(const CTransmitSwitch&) = delete;
    CTransmitSwitch& operator=(const CTransmitSwitch&) = delete;

    // Keys (true) or releases. Keying twice keys once; a release drops
    // whatever keyed the transmitter, whatever the settings say now, and does
    // nothing when nothing is keyed. A port that fails shows "The serial port
    // COM:%1 does not work."; a failed keying leaves nothing keyed, m_bTx
    // false and the state shown as receive.
    void SetPtt(bool on);
    // The release of SetPtt(false) without the report of a line that fails
    // to drop: for a caller that reports the port itself (a CI-V port gone).
    void ReleaseUnreported();
    // The TX button, with its new checked state.
    void OnTxButton(bool checked);
    // A serial error on a port: while keyed, an error on the port that keys
    // or on the CI-V port releases and reports that port.
    void OnSerialError(int error, int port);
    // The radio reports transmitting or not (S-meter reading): with a PTT
    // port or driver PTT set, the request and the TX button follow it,
    // except a receive reading while this switch keys; nothing is keyed or
    // dropped, and the DDE transmit state stays that of the key.
    void SetFromRadio(bool transmitting);
    // The Tune button, with its new checked state (the click has toggled it).
    // Pressed: AM now, keyed after the command delay, released with the mode
    // restored after "TuneSec", each step by the switch's timer, so no wait
    // or window opened meanwhile holds it. Released: the tune ends at once.
    void OnTune(bool pressed);

    // A keyed stretch with a time limit: keys now; when ms have passed, atEnd
    // runs and the transmitter is released, whatever wait or window is open.
    // A stretch still running (or a tune still in its delay) ends first.
    // Gives the stretch's number.
    int KeyFor(int ms, std::function<void()> atEnd = {});
    // Its owner ends the stretch before its time: the timer stops, atEnd is
    // dropped and the transmitter released. Nothing when it has already ended.
    void EndStretch(int stretch);
    bool IsStretchRunning(int stretch) const { return stretch != 0 && stretch == m_nStretch; }
    // The switch's timer fired.
    void OnTimer();

    bool IsTxShown() const { return m_bShown; }
    bool IsTuneDown() const { return m_bTuneDown; }
    Keyed GetKeyed() const { return m_keyed.kind; }
    bool HoldsOwnPort() const { return m_pPttSerialPort || m_pPttSerialEx; }

    // The last request (recorded before anything is keyed).
    bool m_bTx = false;
    // The mode Tune restores.
    int m_nSavedMode = -1;

private:
    struct Target {
        Keyed kind = Keyed::None;
        int port = 0;
        bool dtr = false;
    };
    static Target Choose(const PttRoute& route);
    void Release(bool reportFailure);
    bool Key(const Target& target, const PttRoute& route);
    bool OpenOwnPort(const Target& target, const PttRoute& route);
    // Drops what is keyed and forgets it; false when a line could not be dropped.
    bool Drop();
    bool CloseOwnPort();
    void Show(bool on);
    void ReportFailure(int port);
    // Ends whatever the timer is counting down, running its end.
    void EndTimedStep();
    void FinishTune();

    // What the timer counts down.
    enum class Timed { None, TuneDelay, Stretch };

    TransmitHost& m_host;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    Target m_keyed;   // what keys the transmitter now
    bool m_bShown = false;
    bool m_bTuneDown = false;
    Timed m_timed = Timed::None;
    int m_nStretch = 0;          // the running stretch's number, 0 none
    int m_nLastStretch = 0;
    bool m_bTuneStretch = false; // the running stretch is the tune's
    int m_nTuneMs = 0;
    std::function<void()> m_atEnd;
    std::unique_ptr<CSerialPort> m_pPttSerialPort;
    std::unique_ptr<CSerialEx> m_pPttSerialEx;
};

// The partial and total transmit time, counted by the one-second timer, and
// the TX button's blink.
class CTxTime {
public:
    static constexpr int kBitmapTxRest = 252;
    static constexpr int kBitmapTxOn = 254;
    static constexpr int kBitmapTxBlink = 253;

    // One second more on the total, then on the partial time.
    void TickTxTime();
    // "%d:%02d:%02d"
    std::string PartialText() const;
    std::string TotalText() const;
    // "TxRx"/"TotalTimeS", "TotalTimeM", "TotalTimeO"; the partial time starts at 0.
    void LoadTotal(const CIni& ini);
    void SaveTotal(CIni& ini) const;
    // Asks 152, then 153; each Yes clears that time.
    void OnResetTimes(const CLanguageTable& language, Prompter& prompter);
    // The TX button's active image for this tick: 254, 253, 254, ...
    int NextBlinkBitmap();

    int m_nPartialHours = 0, m_nPartialMinutes = 0, m_nPartialSeconds = 0;
    int m_nTotalHours = 0, m_nTotalMinutes = 0, m_nTotalSeconds = 0;

private:
    bool m_bBlinkPhase = true;
};

// The PTT window's hot-key text: "PTT Key : %s" for a key offered, else " ".
std::string PttKeyText(const CLanguageTable& language, int code);

} // namespace talvoro
