#pragma once
// The main window: the radio's front panel. It shows the panel state, reports
// the user's actions to the panel's logic, hosts the tab pages and creates the
// separate windows; the logic asks it for waits, dialogs and window chores.

#include "core/Operations.h"
#include "core/ui/MainWindow.h"
#include "core/ui/MyFontDialog.h"
#include "link/PttLink.h"
#include "panel/BandPlan.h"
#include "panel/DriverLinkApi.h"
#include "panel/FrontPanel.h"
#include "panel/LifecycleCommands.h"
#include "panel/PanelCommands.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelLifecycle.h"
#include "panel/PanelState.h"
#include "panel/PanelTheme.h"
#include "panel/RadioLink.h"
#include "panel/Tuning.h"
#include "panel/ui/SatelliteWindows.h"
#include "platform/qt/QtUiBridge.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QMenu;
class QSocketNotifier;

namespace talvoro {

class CButtonST;
class CColorStaticST;
class CGCColorEdit;
class CMyBtnST;
class CNumEdit;
class CPeakMeterCtrl;
class CProgressDlg;
class CTabCtrlSSL;
class CTalvoroApp;
class CToolTipLoc;
class CZipSliderCtl;

class CTalvoroDlg : public CMyFontDialog,
                    public MainWindow,
                    public PanelHost,
                    public FrontPanelHooks,
                    public PanelCommands,
                    public PanelObserver,
                    public PttLink,
                    public LifecycleCommands {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 102;

    explicit CTalvoroDlg(CTalvoroApp& app);
    ~CTalvoroDlg() override;

    // MainWindow.
    CMyFontDialog& GetDialog() override { return *this; }
    void SetOtherFont(const std::string& face, int size) override;
    int GetPttKey() const override { return m_state.m_nPttKey; }
    bool IsTransmitting() const override { return m_services.IsTx(); }
    void SetPtt(bool on) override { m_services.SetPtt(on); }
    void StepFrequency(int buttonId, int step) override;

    // PanelHost.
    void PumpMessages() override;
    bool WaitWithMessages(int ms) override;
    void Pause(int ms) override;
    std::chrono::microseconds WaitForMessage(std::chrono::microseconds max) override;
    void AbortWaits() override;
    bool ProgramEnding() const override { return m_endWindows.isActive(); }
    void SetWaitCursor(bool on) override;
    void OpenProgress(const std::string& text, int lower, int upper, bool showPosition, bool abortEnabled) override;
    void SetProgressPos(int pos) override;
    bool IsProgressAborted() const override;
    void CloseProgress() override;
    int RunNoPortDialog(int port) override;
    void RunSetupDialog() override;
    bool RestartProgram() override;
    unsigned StartTimer() override;
    void KillTimer() override;
    void EnableWindow() override;
    void EndDialog() override;
    int ActiveTab() const override;
    void ApplyTheme() override;
    void EnableToolTips(bool on) override;
    void HideSatelliteWindows() override;
    void CloseSatelliteWindows() override;
    void LeaveClipboardChain() override;
    void SaveWindowRect() override;
    void ShowRunTime(int minutes) override;
    std::string FormatDate(const std::tm& time) const override;

    // Front-panel commands (TalvoroDlgCommands.cpp).
    CPanelState& State() override { return m_state; }
    AudioServices& Audio() override { return m_services; }
    CBandPlan& Bands() override { return m_bands; }
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override;
    void ApplyFrequency() override;
    void SelectVfoA() override;
    void SelectVfoB() override;
    void EqualizeVfos() override;
    void ToggleSplit() override;
    int EnsureVfoKnown() override;
    void ReadRadioState(bool wait) override;
    void ClearFunctionStateFlags() override { m_link.ClearFunctionStateFlags(); }
    void ReadFunctionStates(bool wait) override { m_link.ReadFunctionStates(wait); }
    void EnablePolling(bool on) override { m_link.EnablePolling(on); }
    bool WaitEngineIdle() override { return m_link.WaitEngineIdle(); }
    std::uint64_t LastSerial() const override { return m_link.m_sender.LastSerial(); }
    FrameOutcome Outcome(std::uint64_t serial) const override { return m_link.m_gestCommand.Record(serial).outcome; }
    // The link's engine, for its figures.
    const CGestCommand& Engine() const { return m_link.m_gestCommand; }
    CGestCommand& Engine() { return m_link.m_gestCommand; }
    int BroadcastState(int code, int value) override { return RemoteBroadcasts().BroadcastState(code, value); }
    void UpdateStatusLine() override;
    void UpdateReverseButton() override;
    void RestoreDuplexButtons() override;
    void SetDuplexOffset(int kHz) override;
    void ShowSMeter(int sUnits) override;

    // Tuning, bands and model set-up (TalvoroDlgTuning.cpp).
    void StepFrequency(int hz) override;
    void SetMode(int index) override;
    void SelectBand(int row, std::int64_t hz) override;
    void UpdateBandDisplay() override;
    void UpdateFrequencyScale(int lower, int upper, std::int64_t hz) override
    {
        m_tuning.UpdateFrequencyScale(lower, upper, hz);
    }
    void ConfigureForModel() override;

    // Look and the windows around the panel (TalvoroDlgLook.cpp).
    void ShowPcMemories(int show) override;
    void ShowRadioMemories(int show) override;
    void HideForMiniPanel() override;
    void ShowFromMiniPanel() override;
    int AskVfo() override;
    int AskBandStacking() override;
    void Beep() override;
    void SetCompactLayout(bool compact) override;

    // What the panel's logic was handed: this window, the link's services and the satellites.
    const PanelContext& Context() const { return m_ctx; }

    // PanelObserver: a control of the panel state changed.
    void OnPanelChanged(int controlId) override;

    // PttLink: what the PTT window keys through (TalvoroDlgRemote.cpp).
    PttRoute GetPttRoute() override;
    int RemoteCommand(int code, int value) override { return OnRemoteCommand(code, value); }
    void UpdateTransmitState(bool on) override;
    void ApplyPttSettings(const CPttSettings::Values& values) override;

    // LifecycleCommands: the utility page's configuration, backup and restore.
    void RunSetup() override { m_lifecycle.RunSetup(); }
    void SaveSettings() override { m_lifecycle.SaveSettings(); }
    void Shutdown() override { m_lifecycle.Shutdown(); }
    void Sync() override { m_lifecycle.OnSync(); }
    // The wall clock of the one-second tick (tests set a fixed one).
    void SetClock(const WallClock* clock) { m_lifecycle.SetClock(clock); }

    // Remote commands (TalvoroDlgRemote.cpp). A command (code, value) from
    // another program or from the mini panel, and its reply; like the Exit
    // command, it is called by name, as a window message is sent.
    Q_INVOKABLE int OnRemoteCommand(int code, int value);
    Q_INVOKABLE void OnExit();
    // Where the panel's logic broadcasts its state changes.
    IntegrationServices& RemoteBroadcasts();
    // Offers the remote commands on the session bus, when it is there.
    void StartRemoteService();
    // The clipboard hook (TalvoroDlgClipboard.cpp): the window follows the
    // clipboard from its start; the Hook Clipboard button decides whether a
    // new text is read (as a transmit switch or a frequency).
    void JoinClipboardChain();
    void OnHookClipboard();
    void ProcessClipboard();
    // Runs a front-panel button's handler, as a click does.
    void PressButton(PanelButton button);

    // The control with the id, or null.
    QWidget* Control(int id) const;
    CMyBtnST* Button(PanelButton button) const;
    // A saved position (top, bottom) is used only inside the desktop's
    // vertical extent and when not both are 0.
    static bool IsSavedPositionUsable(int top, int bottom, int deskTop, int deskBottom);

    CPanelState m_state;
    CBandPlan m_bands;
    // The windows around the panel and their services, as the program's
    // assembly makes them; the state broadcast and the bus service among them.
    const std::unique_ptr<SatelliteWindows> m_pSatellites;
    SatelliteWindows& m_services;

    CNumEdit* m_editFrequency = nullptr;
    CNumEdit* m_editOtherVfo = nullptr;
    CNumEdit* m_editRangeFormat = nullptr;
    CNumEdit* m_editOffset = nullptr;
    CPeakMeterCtrl* m_meter = nullptr;
    CTabCtrlSSL* m_tabCtrl = nullptr;
    CZipSliderCtl* m_sliderBand = nullptr;
    CZipSliderCtl* m_sliderGeneral = nullptr;
    CZipSliderCtl* m_pScaleSlider = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;       // Enter: the typed frequency
    void OnCancel() override;   // Escape: Sync; never closes
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void CreateSatellites();
    void CreateSatelliteWindows();
    void AddTabPages();
    void AddToolTips();
    void FormatNumbers();
    void FitLayout();
    void RestorePosition();
    // The operator's typed value becomes the shown frequency; false when nothing was typed.
    bool TakeTypedFrequency();
    void WarnTransceive();
    void OnSysCommand(unsigned id);
    void OnStepButton(int id);
    void OnMenuCommand(int commandId);
    void RefreshAll();
    void RefreshButton(PanelButton button);
    void ApplyView(int controlId, const ControlView& view);
    void ShowNumber(CNumEdit* edit, const PanelNumber& number);
    // A line edit's or a label's text.
    void ShowText(int id, const std::string& text);
    void ShowFrequency();
    void ShowModeText();
    void ShowSMeterBar();
    // The link lamps show the panel state's, at most once a refresh period:
    // they swap on every frame, which would repaint the window as often.
    void ShowLinkLamps();
    void PaintLinkLamps();
    void StartLampRefresh();
    void ShowCaption();
    void DumpPanel() const;
    // The dump once the change at hand is whole (the band button follows a
    // new frequency after it shows): when control is back in the event loop.
    void DumpPanelSoon();
    void WatchTermination();
    // A closing signal: the transmitter released, the waits and the open
    // windows ended, then the main window closed.
    void OnClosingSignal();
    void EndWindowsForSignal();

    template <typename T>
    T* Make(int id, QWidget* parent = nullptr);
    CMyBtnST* MakeButton(int id, const char* text);

    CTalvoroApp& m_app;
    QtUiBridge m_bridge;
    PanelContext m_ctx;
    CRadioLink m_link;
    // Front-panel commands
    CFrontPanel m_frontPanel;
    // A click on a front-panel button, by control id.
    void OnFrontPanelButton(int id);
    // The offset the user typed into 1009 becomes the panel's offset.
    void TakeTypedOffset();
    // Tuning and bands
    CTuning m_tuning;
    // A wheel turn over the frequency frame steps the digit under the cursor;
    // false when the cursor is elsewhere.
    bool OnMouseWheel(QEvent* wheel);
    void ShowModeMenu();
    void ShowBandMenu();
    void ShowScaleSlider();
    CDriverLinkApi m_driverLink;
    CPanelLifecycle m_lifecycle;
    QTimer m_timer;
    std::map<int, QWidget*> m_controls;
    CToolTipLoc* m_pToolTip = nullptr;
    QFrame* m_frameFrequency = nullptr;
    QWidget* m_panelExtension = nullptr;
    QMenu* m_menuMode = nullptr;
    QMenu* m_menuBand = nullptr;
    std::unique_ptr<CProgressDlg> m_pProgress;
    QPointer<QSocketNotifier> m_pTermNotifier;
    bool m_bCloseRequested = false;   // closed before the window showed
    bool m_bStarted = false;          // the start-up has ended and the window shows
    // The start-up is an operation, until the window shows: what comes
    // meanwhile (another program's call, a schedule, a click) runs after it.
    std::optional<COperations::Scope> m_startup;
    QTimer m_endWindows;              // a closing signal came: the windows on top are ended
    bool m_bSignalCloseAsked = false; // the signal's close was sent to the main window
    bool m_bFrequencyEdited = false;  // the operator typed into the display since it last showed the state
    bool m_bWaitCursor = false;
    bool m_bDumpPending = false;      // DumpPanelSoon asked for a dump not yet written
    bool m_bLampRefresh = false;      // the lamps were painted less than a refresh period ago
    bool m_bLampsPending = false;     // the lamps changed since they were painted
    int m_nLampsShown = -1;           // what the lamps show, as PaintLinkLamps codes it
    QMetaObject::Connection m_clipboardHook;

    // Look and window handling (TalvoroDlgLook.cpp)
public:
    void PlacePttWindow() override;
    void PlaceRecorderWindow() override;
    void PlaceCustomKeyWindow() override;
    // What an activation places: the PTT, recorder and custom-key windows.
    void PlaceSatellites();
    // Button 1112 "Mini": the mini panel takes the main window's place.
    void OnMiniButton();
    // Ends the modal run, also while the window is hidden for the mini panel.
    void done(int result) override;
    // Fills m_arrFileNames with the names of the files matching a path with
    // wildcards, without regard to case; returns their count (0: none or error).
    int ListFiles(const std::string& pattern);
    std::vector<std::string> m_arrFileNames;
    // The colours of the theme: m_theme.m_clrBack, m_clrText, m_clrTextLight,
    // m_clrTextDark, m_clrBackLight, m_clrCheckOn.
    PanelTheme m_theme;

protected:
    bool event(QEvent* event) override;          // activation places the satellites
    void changeEvent(QEvent* event) override;    // minimise and restore
    void paintEvent(QPaintEvent* event) override;  // the theme's background

private:
    void ConnectLook();
    // Manual entry of the frequency by right click, limits shown with the unit.
    void EnterFrequency(const char* unit);
    void OnSliderMouse(CZipSliderCtl* slider, int message);
    int m_nCompactWidthTaken = 0;   // what the narrow layout took off the width
};

} // namespace talvoro
