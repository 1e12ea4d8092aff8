#pragma once
// The main window's radio state: what the front panel shows (the lit buttons,
// the frequency display and its override text, the lines and lamps), the
// radio's settings and the flags that order the handlers. Widgets show it and
// report user actions; the logic never reads a widget. All of it belongs to
// the UI thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talvoro {

// "Frequency of VFO-A (VFO-B) out of limits : %dHz - %dHz", then both VFOs:
// a frequency outside the radio's limits, refused.
inline constexpr unsigned IDS_VFOA_OUT_OF_LIMITS = 116;
inline constexpr unsigned IDS_VFOB_OUT_OF_LIMITS = 117;
inline constexpr unsigned IDS_BOTH_OUT_OF_LIMITS = 118;

// Control ids of the main window that the logic changes.
enum PanelControl : int {
    IDC_FREQUENCY = 1000,
    IDC_SMETER_TEXT = 1007,
    IDC_SQL_LAMP = 1008,
    IDC_OFFSET = 1009,
    IDC_MODE = 1015,
    IDC_STATUS_LINE = 1042,
    IDC_OTHER_VFO_LINE = 1043,
    IDC_OTHER_VFO = 1045,
    IDC_RANGE = 1050,
    IDC_EXIT = 1094,
    IDC_LAMP_RX = 1106,
    IDC_LAMP_TX = 1107,
    IDC_SYNC = 1111,
    IDC_CLOCK_LOCAL = 1143,
    IDC_CLOCK_UTC = 1144,
    IDC_LATENCY = 1254,
    IDC_STORE_RADIO = 6,
    IDC_CAPTION = 0,   // the window title
    // The two-state buttons (PanelButtonId).
    IDC_FILTER = 1028,
    IDC_SMETER_SWITCH = 1029,
    IDC_ATT = 1030,
    IDC_VFO_A = 1031,
    IDC_VFO_B = 1032,
    IDC_AUTO_UPDATE = 1033,
    IDC_PRE = 1034,
    IDC_AGC = 1035,
    IDC_NB = 1036,
    IDC_TONE = 1037,
    IDC_POLLING = 1038,
    IDC_SPLIT = 1040,
    IDC_HOOK_CLIPBOARD = 1041,
    IDC_COMP = 1048,
    IDC_DUP_PLUS = 1049,
    IDC_DUP_MINUS = 1051,
    IDC_TSQL = 1538,
    IDC_VOX = 1539,
    IDC_BKIN = 1544,
};

// The two-state front-panel buttons; lit means on.
enum class PanelButton : int {
    Filter,      // lit = narrow filter
    Split,
    VfoA,
    VfoB,
    Att,
    Pre,
    Agc,
    Nb,
    Tone,
    Tsql,
    Vox,
    BkIn,
    Comp,
    DupPlus,
    DupMinus,
    SMeter,      // "On/Off"
    Polling,
    AutoUpdate,
    HookClipboard,
    Count
};
constexpr int kPanelButtonCount = static_cast<int>(PanelButton::Count);
int PanelButtonId(PanelButton button);

// Told of every change the logic makes, by control id (PanelButtonId for a button).
class PanelObserver {
public:
    virtual ~PanelObserver() = default;
    virtual void OnPanelChanged(int controlId) = 0;
};

// A numeric display (frequency, other VFO, offset): a value, or an override
// text ("OFF LINE", " ") shown in its place. An override reads as 0, but
// for the frequency (CPanelState::GetFrequency).
struct PanelNumber {
    std::int64_t value = 0;  // the value last shown, kept behind a text
    std::string text;        // empty: the value is shown
    bool empty = true;       // nothing shown yet

    std::int64_t GetValue() const { return text.empty() ? value : 0; }
    bool HasText() const { return !text.empty(); }
};

inline constexpr const char* kOffLineText = "OFF LINE";

// What the window shows of a control beside its value: shown, enabled, a
// caption and a tooltip that the logic set (empty: the window's own).
struct ControlView {
    bool visible = true;
    bool enabled = true;
    std::string caption;
    std::string toolTip;
};

class CPanelState {
public:
    CPanelState();

    void SetObserver(PanelObserver* observer) { m_pObserver = observer; }
    void Changed(int controlId) const;
    // Wired by the window: whether a link to the radio is open, and what
    // follows every frequency shown (the band button and the scale). Unset:
    // a link is open, nothing follows.
    void SetLinkCheck(std::function<bool()> linkOpen) { m_linkOpen = std::move(linkOpen); }
    void SetFrequencyFollower(std::function<void()> follow) { m_followFrequency = std::move(follow); }
    // "OFF LINE" with no link (the port's device gone, a configuration run
    // that ended without a link): nothing reaches the radio, so no command
    // changes the panel, and the frequency display keeps "OFF LINE" until
    // Sync finds the radio again. Off line with the link open (worked off
    // line by choice, a driver without its radio) the panel follows.
    bool LinkLost() const { return m_bOffLine && m_linkOpen && !m_linkOpen(); }

    // Buttons.
    bool GetState(PanelButton button) const { return m_buttons[static_cast<int>(button)]; }
    void SetState(PanelButton button, bool lit);

    // The frequency display (1000): the last frequency it showed. An override
    // text ("OFF LINE", " ") shown in its place leaves it as it was, so no
    // reader takes the text for 0 Hz; 0 until a frequency is shown.
    std::int64_t GetFrequency() const { return m_editFrequency.value; }
    // A frequency to work from (a step, a VFO's memo, a band-stacking
    // register): none before the first, nor after a shown 0.
    bool HasFrequency() const { return GetFrequency() > 0; }
    // Also while "OFF LINE" is set with the link open: the panel follows the
    // operator's own tuning; what comes from the radio is kept off by the
    // reply dispatcher. With the link lost, "OFF LINE" stays (LinkLost).
    void ShowFrequency(std::int64_t hz);
    void ShowFrequencyText(const std::string& text);
    void ShowOffset(std::int64_t kHz);
    // The mode (0..6) shows: the mode and the Mode caption (its name) together.
    void ShowMode(std::uint8_t mode);
    // Whether the panel shows that mode, caption included.
    bool ShowsMode(std::uint8_t mode) const;
    // The VFO in use (0 A, 1 B) shows: the VFO and both lamps together.
    void ShowVfo(int vfo);
    void SetText(std::string& member, const std::string& text, int controlId);

    // Showing, enabling, titling a control; each tells the observer.
    void ShowControl(int controlId, bool visible);
    void EnableControl(int controlId, bool enabled);
    void SetCaption(int controlId, const std::string& caption);
    void SetToolTip(int controlId, const std::string& text);
    // The control's view; a control never touched is shown and enabled.
    const ControlView& View(int controlId) const;
    const std::map<int, ControlView>& Views() const { return m_views; }

    // Radio state (initial values as the constructor gives them).
    PanelNumber m_editFrequency;
    PanelNumber m_editOtherVfo;
    PanelNumber m_editOffset;             // kHz
    int m_nUpperLimit = 469999999;
    int m_nLowerLimit = 30000;
    int m_nVfo = -1;
    std::uint8_t m_nMode = 0;
    std::string m_strModeText;
    std::string m_strOtherVfoMode;
    int m_bOtherVfoNarrow = 0;
    std::uint8_t m_bDupPlus = 0;
    std::uint8_t m_bDupMinus = 0;
    std::uint8_t m_nCivAddress = 0;
    int m_nModel = -1;
    std::uint8_t m_bExtensions = 0;
    std::uint8_t m_bDriverLink = 0;
    std::uint8_t m_bDriverAudio = 0;
    std::uint8_t m_bDriverPtt = 0;
    std::uint8_t m_bDriverRecords = 0;
    std::uint8_t m_bDummyDriver = 0;
    std::uint8_t m_bOffLine = 0;
    int m_Delay = 100;
    int m_DelayMemory = 500;
    int m_nPollPeriod = 300;
    int m_nSMeter = 0;
    int m_bSMeterOn = 0;
    std::uint8_t m_bSquelchClosed = 0;
    int m_nBand = -1;
    int m_nAudioRecorder = 0;
    std::string m_strDataFolder;
    std::string m_strCallSign;
    std::string m_strFontOther;
    int m_nFontSizeOther = 0;
    std::int64_t m_nRxFrequency = 0;      // last decoded frequency
    std::uint8_t m_bRxError = 0;

    // Texts the logic writes.
    std::string m_strStatusLine;          // 1042
    std::string m_strOtherVfoLine;        // 1043
    std::string m_strSMeterText;          // 1007
    std::string m_strLatency;             // 1254, "%d ms"
    std::string m_strLocalClock;          // 1143
    std::string m_strUtcClock;            // 1144
    std::string m_strCaption;
    std::string m_strTitle;               // program title and version, from the application
    int m_nLampToggle = 0;                // which lamp shows the first image
    bool m_bLampsBoth = false;            // both lamps on the second image
    bool m_bExitEnabled = true;
    bool m_bStoreRadioEnabled = false;

    // Link and behaviour settings.
    int m_nPort = 0;
    int m_nBaud = 1200;
    int m_nDataBits = 8;
    char m_cParity = 'N';
    int m_nStopBits = 1;
    int m_nRts = 1;
    int m_nDtr = 1;
    int m_nPortMode = 0;
    int m_nPttPort = 0;
    int m_nPttPin = 0;
    int m_nAuxPort = 0;                   // auxiliary port a remote client opened; 0 none
    std::string m_strPttCopyOn;
    std::string m_strPttCopyOff;
    int m_bPttFront = 1;
    int m_nPttKey = 0;
    int m_nTuneSec = 5;
    std::string m_strLogPath;
    int m_nUtcOffset = 127;
    int m_nSMeterFloor = 38;
    int m_nSMeterDivisor = 10;
    int m_nTimeout = 200;
    int m_bToolTips = 1;
    std::array<int, 3> m_clrBackground{0, 0, 0};
    std::array<int, 3> m_clrText{90, 230, 90};
    std::array<int, 3> m_clrCheckOn{255, 0, 0};
    int m_bShowRecorder = 1;
    int m_bShowPtt = 1;
    int m_bShowCustomKeys = 1;
    int m_bRecorderFront = 0;

    // Clipboard input ("Cluster").
    int m_bAutoMode = 1;
    char m_cDecimalChar = '.';
    int m_nMultiplier = 1000;

    // Flags that order the handlers.
    int m_bInitialising = 1;
    std::uint8_t m_bSettingFrequency = 0;
    std::uint8_t m_bTuningStep = 0;
    int m_nPollSkip = 0;
    int m_bBandDisplay = 1;
    std::uint8_t m_bFrequencyTyped = 0;
    std::uint8_t m_bCompact = 0;
    std::uint8_t m_bMiniMode = 0;
    std::uint8_t m_bPcMemPlaced = 0;
    std::uint8_t m_bRadioMemPlaced = 0;
    std::uint8_t m_bExiting = 0;
    std::uint8_t m_bClosing = 0;
    // A memory transfer (read, write, synchronisation, VFO snapshot) runs:
    // other memory operations, remote memory codes and schedules wait or are refused.
    std::uint8_t m_bMemoryTransfer = 0;
    std::uint8_t m_bLatencyTest = 1;
    std::uint8_t m_bPollingEnabled = 0;
    std::uint8_t m_bConfigChanged = 0;
    unsigned m_nTimerId = 0;
    int m_nLastMinute = 0;
    int m_nScaleStart = -1;
    int m_nScaleEnd = -1;
    int m_nScaleFrequency = 0;

    // Mode names: all seven plus "" (index = CI-V mode code), and the model's list.
    std::vector<std::string> m_arrModeNames;
    std::vector<std::string> m_arrModelModes;
    // Rebuilds the model's list: the non-empty names of the model's modes.
    void BuildModelModes();

    // Tuning and bands
    std::string m_strRange;               // 1050, "Range:" and the limits
    std::vector<int> m_arrBandMenu{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};   // band-plan rows the Band menu offers
    int m_nScaleSlider = 0;               // the scale slider shown: 1236 band, 1250 general, 0 none yet

    // Front-panel commands
    int m_nSMeterBar = 0;                 // the level the S-meter bar (1164) shows

private:
    std::array<bool, kPanelButtonCount> m_buttons{};
    std::map<int, ControlView> m_views;
    PanelObserver* m_pObserver = nullptr;
    std::function<bool()> m_linkOpen;
    std::function<void()> m_followFrequency;
};

} // namespace talvoro
