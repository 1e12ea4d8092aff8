#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/ProgressDlg.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/Operations.h"
#include "core/PrivateProfile.h"
#include "core/Restart.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/TranslateDialog.h"
#include "core/ui/EndModalWindow.h"
#include "core/ui/WaitWithMessages.h"
#include "link/ui/NoPort.h"
#include "link/ui/PTTSet.h"
#include "link/ui/TxRx.h"
#include "panel/ui/AboutBox.h"
#include "panel/ui/AboutDlg.h"
#include "panel/ui/PanelResources.h"
#include "panel/ui/SaveWindowRect.h"
#include "panel/ui/TalvoroDlgIds.h"
#include "panel/ui/TalvoroSetup.h"
#include "platform/qt/EventWait.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTabBar>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace talvoro {

namespace {

constexpr unsigned kCmdAbout = 16;
// How often, once a closing signal came, the window on top is ended.
constexpr int kEndWindowsMs = 20;
// The longest other-VFO line, and the room a line edit keeps around its text.
constexpr const char* kLongestOtherVfoLine = "VFO-B : 000.000.000  RTTY  N";
constexpr int kLineEditPadding = 8;
// The gap the tab control keeps around its page on every side.
constexpr int kTabPageInset = 4;

// Control: tooltip string, at start-up and for the function controls.
constexpr std::pair<int, unsigned> kToolTips[] = {
    {IDC_MODE, 1008},          {IDC_FILTER, 1009},         {IDC_SPLIT, 1010},           {IDC_SET_RTX, 1011},
    {IDC_VFO_A, 1014},         {IDC_VFO_B, 1015},          {IDC_VFO_EQUAL, 1013},       {IDC_EXIT, 1017},
    {IDC_SYNC, 1012},          {IDC_BAND_BUTTON, 1019},    {IDC_STORE, 1050},           {IDC_REVERSE, 1382},
    {IDC_STORE_RADIO, 1058},   {IDC_HOOK_CLIPBOARD, 1095}, {IDC_CLOCK_LOCAL, 1167},     {IDC_CLOCK_UTC, 1168},
    {IDC_HELP, 1224},          {StepButtonId(1), 1001},    {StepButtonId(10), 1002},    {StepButtonId(100), 1003},
    {StepButtonId(1000), 1004}, {StepButtonId(10000), 1005}, {StepButtonId(100000), 1006},
    {StepButtonId(1000000), 1007}, {StepButtonId(10000000), 1343}, {StepButtonId(100000000), 1342},
    {StepButtonId(-1), 1350},  {StepButtonId(-10), 1344},  {StepButtonId(-100), 1345},  {StepButtonId(-1000), 1351},
    {StepButtonId(-10000), 1348}, {StepButtonId(-100000), 1346}, {StepButtonId(-1000000), 1352},
    {StepButtonId(-10000000), 1349}, {StepButtonId(-100000000), 1347},
    {IDC_FREQUENCY, 1353},     {IDC_SCALE_BAND, 1354},     {IDC_SCALE_GENERAL, 1354},   {IDC_BAND_STACK_1, 1355},
    {IDC_BAND_STACK_2, 1362},  {IDC_BAND_STACK_3, 1363},   {IDC_POLLING, 1397},         {IDC_MINI, 1430},
    {IDC_SMETER_SWITCH, 1187}, {IDC_ATT, 1188},            {IDC_AUTO_UPDATE, 1189},     {IDC_PRE, 1191},
    {IDC_AGC, 1192},           {IDC_NB, 1193},             {IDC_TONE, 1194},            {IDC_TSQL, 1195},
    {IDC_VOX, 1196},           {IDC_BKIN, 1197},           {IDC_COMP, 1198},            {IDC_DUP_PLUS, 1199},
    {IDC_DUP_MINUS, 1200},     {IDC_DUP_SET, 1201},        {IDC_OFFSET, 1202}};

// These signals close the main window as its close box does: the transmitter
// is released and the settings saved before the program ends.
constexpr int kTermSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
int g_termPipe[2] = {-1, -1};

void OnTermSignal(int)
{
    const char c = 1;
    if (g_termPipe[1] >= 0)
        (void)!::write(g_termPipe[1], &c, 1);
}

} // namespace

CTalvoroDlg::CTalvoroDlg(CTalvoroApp& app)
    : CMyFontDialog(IDD),
      m_pSatellites(MakeSatelliteWindows()),
      m_services(*m_pSatellites),
      m_app(app),
      m_ctx{m_state, m_bands, app.m_ini, app.m_profile, app.m_languageTable, app.GetPrompter(), *this, *this,
            m_bridge},
      m_link(m_ctx),
      m_frontPanel(m_ctx, m_link),
      m_tuning(m_ctx, m_link),
      m_driverLink(m_ctx, m_link, app.m_strAppFolder),
      m_lifecycle(m_ctx, m_link)
{
    m_ctx.satellites = m_services.AsSatellites();
    m_ctx.driver = &m_driverLink;
    m_driverLink.SetHelpHandler([](unsigned id) {
        if (theApp)
            theApp->HtmlHelp(id);
    });
    setWindowTitle(QStringLiteral("Talvoro"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    BuildControls();
    m_state.SetObserver(this);
    m_state.SetLinkCheck([this] { return m_link.HasLink(); });
    m_state.SetFrequencyFollower([this] { m_tuning.UpdateBandDisplay(); });

    CreateSatellites();

    // The band plan and the clipboard input settings.
    m_bands.Load(app.m_ini);
    m_state.m_bBandDisplay = 1;
    m_state.m_bAutoMode = app.m_ini.GetInt("Cluster", "AutoMode", 1);
    m_state.m_cDecimalChar = static_cast<char>(app.m_ini.GetInt("Cluster", "Decimale", 46));
    m_state.m_nMultiplier = app.m_ini.GetInt("Cluster", "Moltiplicatore", 1000);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_lifecycle.OnTimer(m_state.m_nTimerId); });
    // Each operation ends once the radio is done with the frames it queued.
    Operations().Reset();
    Operations().SetObserver(&m_link.m_sender);
    StartRemoteService();
}

CTalvoroDlg::~CTalvoroDlg()
{
    // No other program reaches the window from here on.
    m_services.StopRemoteService();
    Operations().SetObserver(nullptr);
    Operations().Close();
    m_startup.reset();
    m_timer.stop();
    m_state.SetObserver(nullptr);
    m_state.SetLinkCheck({});
    m_state.SetFrequencyFollower({});
    m_link.StopEngine(true);
    m_link.ClosePorts();
    m_pProgress.reset();
    m_ctx.prompter.SetEnding(false);
    if (m_pTermNotifier) {
        delete m_pTermNotifier;
        for (int signal : kTermSignals)
            std::signal(signal, SIG_DFL);
        ::close(g_termPipe[0]);
        ::close(g_termPipe[1]);
        g_termPipe[0] = g_termPipe[1] = -1;
    }
    // The satellites go with the main window, in reverse order of creation.
    m_services.Delete();
}

void CTalvoroDlg::CreateSatellites()
{
    m_services.Create();
}

void CTalvoroDlg::CreateSatelliteWindows()
{
    m_services.CreateWindows(*this);
}

void CTalvoroDlg::AddTabPages()
{
    m_services.AddTabPages(*m_tabCtrl, m_app.m_languageTable);
    // An index beyond the last page leaves the first one shown.
    m_tabCtrl->ActivatePage(m_app.m_ini.GetInt("CurrentSet", "Child", 10));
}

void CTalvoroDlg::AddToolTips()
{
    m_pToolTip = new CToolTipLoc;
    m_pToolTip->setParent(this);
    m_pToolTip->Create(this, &m_app.m_languageTable);
    for (const auto& [id, text] : kToolTips)
        if (QWidget* w = Control(id))
            m_pToolTip->AddToolId(w, text);
}

void CTalvoroDlg::FormatNumbers()
{
    for (CNumEdit* e : {m_editFrequency, m_editOtherVfo, m_editRangeFormat, m_editOffset})
        e->SetOptions(0, ',', '.', 0, 9, false, false, false);
    m_editFrequency->EnableRightButtonNotify();
    const int points = GetFontSize();
    QFont big(font());
    big.setPointSize(static_cast<int>(points * 3.2));
    big.setWeight(QFont::Black);
    m_editFrequency->setFont(big);
    QFont meter(font());
    meter.setPointSize(points * 2);
    meter.setWeight(QFont::Black);
    Control(IDC_SMETER_TEXT)->setFont(meter);
}

void CTalvoroDlg::FitLayout()
{
    // The other-VFO line holds its longest text whole.
    QWidget* otherLine = Control(IDC_OTHER_VFO_LINE);
    otherLine->setMinimumWidth(otherLine->fontMetrics().horizontalAdvance(QString::fromLatin1(kLongestOtherVfoLine))
                               + 2 * otherLine->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + kLineEditPadding);
    // The tab control holds every page at its smallest.
    QSize pages;
    for (int i = 0; i < m_tabCtrl->GetPageCount(); ++i)
        if (QWidget* page = m_tabCtrl->GetPage(i))
            pages = pages.expandedTo(page->minimumSizeHint());
    m_tabCtrl->setMinimumSize(pages
                              + QSize(2 * kTabPageInset, m_tabCtrl->TabBar()->sizeHint().height() + 2 * kTabPageInset));
}

// Start-up ---------------------------------------------------------------------

bool CTalvoroDlg::OnInitDialog()
{
    m_startup.emplace(Operations(), true);
    // A closing signal is taken in order from here on, through the settings
    // load and its questions too.
    WatchTermination();
    TranslateDialog(this, m_app.m_languageTable);
    m_state.m_strDataFolder = m_app.m_strAppFolder;

    if (!m_lifecycle.InitialSettings()) {
        m_startup.reset();
        CMyFontDialog::EndDialog(IDCANCEL);
        return false;
    }
    m_link.EnablePolling(false);
    // Every window of the program shows its icon.
    QApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(ProgramIcon());

    CreateSatelliteWindows();
    m_meter->SetBands(1, kSMeterBands);
    m_meter->SetLimits(9, 13, kSMeterBands);
    m_meter->ShowGrid(true);
    m_meter->ShowPeakLine(true);
    ShowSMeter(0);
    AddTabPages();
    AddToolTips();

    const std::string version = m_app.GetVersionString();
    m_state.m_strTitle = "Talvoro - " + version;
    m_state.m_strCaption = m_lifecycle.BuildCaption(m_state.m_strTitle, false);
    m_app.m_ini.WriteString("Setup", "Version", version.c_str());
    std::string stationText;
    m_app.m_languageTable.FormatString2(stationText, 106, m_state.m_strCallSign,
                                        m_app.m_ini.GetString("Setup", "Operatore", ""));
    static_cast<CColorStaticST*>(Control(IDC_STATION))->setText(DecodeText(stationText));
    static_cast<CColorStaticST*>(Control(IDC_LABEL_50))->setText(QStringLiteral("50"));
    FormatNumbers();
    FitLayout();

    m_state.SetState(PanelButton::HookClipboard, m_app.m_ini.GetInt("CurrentSet", "Cluster", 0) != 0);
    JoinClipboardChain();
    m_state.SetState(PanelButton::AutoUpdate, m_app.m_ini.GetInt("CurrentSet", "AutoAggiorna", 0) != 0);
    m_state.m_bSMeterOn = m_app.m_ini.GetInt("CurrentSet", "SMeterON", 1);
    m_state.SetState(PanelButton::SMeter, m_state.m_bSMeterOn != 0);

    m_state.m_nTimerId = StartTimer();
    RestorePosition();

    const bool pcMem = m_app.m_ini.GetInt("CurrentSet", "OnMemGrid", 0) != 0;
    const bool radioMem = m_app.m_ini.GetInt("CurrentSet", "OnMemGridRadio", 0) != 0;
    ShowPcMemories(pcMem ? 1 : 0);
    ShowRadioMemories(radioMem ? 1 : 0);

    m_sliderBand->LoadSkin(285);
    m_sliderGeneral->LoadSkin(286);
    for (CZipSliderCtl* s : {m_sliderBand, m_sliderGeneral}) {
        s->SetHandCursor();
        s->EnableMouseNotify();
    }
    m_sliderGeneral->hide();
    m_pScaleSlider = m_sliderBand;

    if (m_state.m_bInitialising) {
        PlacePttWindow();
        PlaceRecorderWindow();
        PlaceCustomKeyWindow();
        ConfigureForModel();
        Pause(500);
        m_state.m_bInitialising = 0;
    }
    ApplyTheme();
    m_state.SetState(PanelButton::Polling, m_app.m_ini.GetInt("CurrentSet", "Polling", 0) != 0);
    WarnTransceive();
    RefreshAll();

    if (!m_lifecycle.StartupSpeedTest()) {
        m_startup.reset();
        CMyFontDialog::EndDialog(IDCANCEL);
        return false;
    }
    m_lifecycle.StartupReadState();
    RefreshAll();
    m_lifecycle.EndStartup();
    // A close asked for while the window was still starting is acted on
    // once it shows.
    QTimer::singleShot(0, this, [this] {
        // The window has its place and size only now that it shows: the
        // windows around it follow, as an activation would place them.
        if (!isActiveWindow())
            PlaceSatellites();
        DumpPanel();
        m_bStarted = true;
        m_startup.reset();
        if (m_bCloseRequested)
            close();
    });
    return true;
}

void CTalvoroDlg::WarnTransceive()
{
    if (m_app.m_ini.GetInt("Setup", "36OFF", 0) != 0)
        return;
    m_app.GetPrompter().messageBox(m_app.m_languageTable.LoadTranslatedString(195), MB_OK | MB_ICONEXCLAMATION, 0);
    // Shown again next time when a signal took it away unread.
    if (!m_bCloseRequested && !m_endWindows.isActive())
        m_app.m_ini.WriteInt("Setup", "36OFF", 1);
}

bool CTalvoroDlg::IsSavedPositionUsable(int top, int bottom, int deskTop, int deskBottom)
{
    if (top == 0 && bottom == 0)
        return false;
    return top >= deskTop && bottom <= deskBottom;
}

void CTalvoroDlg::RestorePosition()
{
    const CProfile& p = m_app.m_profile;
    const int bottom = p.GetProfileInt("CurrentSet", "MainBottom", 0);
    const int top = p.GetProfileInt("CurrentSet", "MainTop", 0);
    const int left = p.GetProfileInt("CurrentSet", "MainLeft", 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->virtualGeometry() : QRect();
    // Only the position is restored, never the size; a screen gone since
    // leaves the window on the one there is.
    if (IsSavedPositionUsable(top, bottom, desk.top(), desk.bottom() + 1)) {
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        (void)winId();
        const QSize size = frameGeometry().size();
        const Rect wanted{left, top, left + size.width(), top + size.height()};
        RestoreWindowRect(*this, KeepWithin(wanted, AvailableArea(wanted)), false);
    }
}

// Window chores the logic asks for -----------------------------------------------

void CTalvoroDlg::SetOtherFont(const std::string& face, int size)
{
    m_state.m_strFontOther = face;
    m_state.m_nFontSizeOther = size;
}

void CTalvoroDlg::OnStepButton(int id)
{
    if (const int step = StepOfButton(id))
        StepFrequency(id, step);
}

void CTalvoroDlg::OnMenuCommand(int commandId)
{
    // Mode items past the seventh are never modes: SetMode ignores them.
    if (commandId >= ID_MODE_FIRST && commandId <= ID_MODE_LAST)
        SetMode(commandId - ID_MODE_FIRST);
    else if (commandId >= ID_BAND_FIRST && commandId <= ID_BAND_LAST)
        SelectBand(commandId - ID_BAND_FIRST, 0);
}

void CTalvoroDlg::PumpMessages()
{
    talvoro::PumpMessages(this);
}

bool CTalvoroDlg::WaitWithMessages(int ms)
{
    return talvoro::WaitWithMessages(static_cast<unsigned>(ms < 0 ? 0 : ms));
}

void CTalvoroDlg::Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms));
}

std::chrono::microseconds CTalvoroDlg::WaitForMessage(std::chrono::microseconds max)
{
    return WaitForEvent(max);
}

void CTalvoroDlg::AbortWaits()
{
    g_bWaitAborted = true;
}

void CTalvoroDlg::SetWaitCursor(bool on)
{
    if (on == m_bWaitCursor)
        return;
    m_bWaitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CTalvoroDlg::OpenProgress(const std::string& text, int lower, int upper, bool showPosition, bool abortEnabled)
{
    CloseProgress();
    m_pProgress = std::make_unique<CProgressDlg>();
    m_pProgress->SetOwner(this);
    m_pProgress->Create(this);
    m_pProgress->SetCaption(EncodeText(windowTitle()));
    m_pProgress->SetRange(lower, upper, text);
    m_pProgress->SetStep(1);
    if (!showPosition)
        m_pProgress->TogglePositionDisplay();
    m_pProgress->AbortButton()->setEnabled(abortEnabled);
}

void CTalvoroDlg::SetProgressPos(int pos)
{
    if (m_pProgress)
        m_pProgress->SetPos(pos);
}

bool CTalvoroDlg::IsProgressAborted() const
{
    return m_pProgress && m_pProgress->PollCancel();
}

void CTalvoroDlg::CloseProgress()
{
    if (!m_pProgress)
        return;
    m_pProgress->DestroyWindow();
    // A wait may still run inside the progress window's own calls.
    m_pProgress.release()->deleteLater();
}

int CTalvoroDlg::RunNoPortDialog(int port)
{
    CNoPort dlg(this);
    dlg.SetServices(&m_app.m_languageTable, &m_app.GetPrompter());
    dlg.m_nPort = port;
    dlg.m_bShowSetup = false;
    dlg.DoModalWithFont(GetFontName(), GetFontSize());
    return dlg.m_nResult;
}

void CTalvoroDlg::RunSetupDialog()
{
    // The driver link is closed by now; the driver's own setup gets a host
    // record of its own, so its help requests still reach the window.
    DriverApiSetupDriver driver(DriverApi::Instance(), m_driverLink.SetupHost());
    const std::unique_ptr<SetupAudio> audio = m_services.MakeSetupAudio();
    CTalvoroSetup dlg(SetupServices{m_app.m_ini, m_app.m_profile, m_app.m_languageTable, m_app.GetPrompter(),
                                    m_state, driver, audio.get(), [this](int ms) { Pause(ms); },
                                    [this](bool on) { SetWaitCursor(on); }},
                      this);
    // The dialogs it opens take its font.
    dlg.m_runAudioSettings = [this, &dlg](bool driverLink) { m_services.RunAudioSetOver(&dlg, driverLink); };
    dlg.m_runPttSettings = [this, &dlg](CSetupModel& setup, bool driverLink) {
        PttSetFields fields;
        fields.m_strPttPort = setup.m_strPttPort;
        fields.m_nPttPin = setup.m_nPttPin;
        fields.m_strPttOn = setup.m_strPttOn;
        fields.m_strPttOff = setup.m_strPttOff;
        fields.m_bPttFront = setup.m_bPttFront != 0;
        fields.m_nPttKey = setup.m_nPttKey;
        fields.m_nTuneSec = setup.m_nTuneSec;
        CPTTSet ptt(&dlg);
        ptt.SetServices(&m_app.m_ini, &m_app.m_languageTable, &m_app.GetPrompter());
        ptt.SetPortSource(&m_app.m_profile, dlg.m_portRoots);
        ptt.m_pSetup = &fields;
        ptt.m_bDriverLink = driverLink;
        if (ptt.DoModal() != IDOK)
            return;
        setup.m_strPttPort = fields.m_strPttPort;
        setup.m_nPttPin = fields.m_nPttPin;
        setup.m_strPttOn = fields.m_strPttOn;
        setup.m_strPttOff = fields.m_strPttOff;
        setup.m_bPttFront = fields.m_bPttFront ? 1 : 0;
        setup.m_nPttKey = fields.m_nPttKey;
        setup.m_nTuneSec = fields.m_nTuneSec;
    };
    dlg.DoModal();
}

void CTalvoroDlg::EnableToolTips(bool on)
{
    m_app.m_bToolTips = on;
}

bool CTalvoroDlg::RestartProgram()
{
    if (talvoro::RestartProgram())
        return true;
    const std::string text = m_app.m_languageTable.Translate("The program could not be restarted: start it again.");
    m_app.GetPrompter().messageBox(text, MB_OK | MB_ICONERROR, 0);
    return false;
}

unsigned CTalvoroDlg::StartTimer()
{
    m_timer.start();
    return 1;
}

void CTalvoroDlg::KillTimer()
{
    m_timer.stop();
}

void CTalvoroDlg::EnableWindow()
{
    setEnabled(true);
}

void CTalvoroDlg::EndDialog()
{
    DumpPanel();
    CMyFontDialog::EndDialog(IDCANCEL);
}

int CTalvoroDlg::ActiveTab() const
{
    return m_tabCtrl->GetActivePage();
}

void CTalvoroDlg::HideSatelliteWindows()
{
    m_services.HideWindows();
}

void CTalvoroDlg::CloseSatelliteWindows()
{
    m_services.CloseWindows();
}

void CTalvoroDlg::SaveWindowRect()
{
    if (!isVisible() || isMinimized() || isMaximized())
        return;
    const QRect r = frameGeometry();
    CProfile& p = m_app.m_profile;
    const SettingsBatch batch;
    p.WriteProfileInt("CurrentSet", "MainTop", r.top());
    p.WriteProfileInt("CurrentSet", "MainBottom", r.bottom() + 1);
    p.WriteProfileInt("CurrentSet", "MainLeft", r.left());
    p.WriteProfileInt("CurrentSet", "MainRight", r.right() + 1);
}

void CTalvoroDlg::ShowRunTime(int minutes)
{
    if (pAboutBox)
        pAboutBox->ShowRunTime(minutes);
}

std::string CTalvoroDlg::FormatDate(const std::tm& time) const
{
    const QDate date(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    return EncodeText(QLocale::system().toString(date, QLocale::ShortFormat));
}

// Events ---------------------------------------------------------------------------

void CTalvoroDlg::OnOK()
{
    TakeTypedFrequency();
    ApplyFrequency();
}

bool CTalvoroDlg::TakeTypedFrequency()
{
    if (!m_bFrequencyEdited)
        return false;
    m_state.ShowFrequency(static_cast<std::int64_t>(m_editFrequency->GetValue()));
    // A lost link keeps "OFF LINE": the display takes it back from what was typed.
    if (m_state.LinkLost())
        ShowFrequency();
    return true;
}

void CTalvoroDlg::keyPressEvent(QKeyEvent* event)
{
    // The panel has no default button: Enter is the dialog's OK.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        OnOK();
        return;
    }
    CMyFontDialog::keyPressEvent(event);
}

void CTalvoroDlg::OnCancel()
{
    m_lifecycle.OnSync();
}

void CTalvoroDlg::closeEvent(QCloseEvent* event)
{
    // The close box is the Exit button; the shutdown ends the dialog itself.
    event->ignore();
    if (m_state.m_bClosing)
        return;
    // Before the window has started, the close waits for it; hidden for the
    // mini panel, the window comes back first (OnExit).
    if (!m_bStarted) {
        m_bCloseRequested = true;
        return;
    }
    if (m_services.CloseAfterSoftScan())
        return;
    OnExit();
}

void CTalvoroDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The window manager's menu is not ours: "About" is offered here.
    const std::string about = m_app.m_languageTable.LoadTranslatedString(101);
    if (about.empty())
        return;
    QMenu menu(this);
    QAction* item = menu.addAction(DecodeText(about));
    item->setData(static_cast<int>(kCmdAbout));
    if (menu.exec(event->globalPos()) == item)
        OnSysCommand(kCmdAbout);
}

void CTalvoroDlg::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0) == kCmdAbout) {
        CAboutDlg about(this);
        about.m_pMainDlg = this;
        about.DoModalWithFont(GetFontName(), GetFontSize());
    }
}

bool CTalvoroDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && OnMouseWheel(event))
        return true;
    if (watched == m_editFrequency && event->type() == QEvent::FocusIn) {
        // The display never keeps the focus.
        QMetaObject::invokeMethod(Control(IDC_MODE), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    } else if (watched == m_editFrequency && event->type() == QEvent::FocusOut) {
        // Only the operator's typing is sent; a window opening, closing or
        // disabling the panel takes the focus without an edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                                  || !isEnabled() || !isActiveWindow();
        if (!windowChange && TakeTypedFrequency())
            ApplyFrequency();
    }
    return CMyFontDialog::eventFilter(watched, event);
}

void CTalvoroDlg::WatchTermination()
{
    if (g_termPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0)
        return;
    m_pTermNotifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, this);
    connect(m_pTermNotifier, &QSocketNotifier::activated, this, [this] {
        char c = 0;
        (void)!::read(g_termPipe[0], &c, 1);
        OnClosingSignal();
    });
    m_endWindows.setInterval(kEndWindowsMs);
    connect(&m_endWindows, &QTimer::timeout, this, &CTalvoroDlg::EndWindowsForSignal);
    // A parent may have started the program with these signals blocked.
    sigset_t termSignals;
    sigemptyset(&termSignals);
    for (int signal : kTermSignals) {
        std::signal(signal, OnTermSignal);
        sigaddset(&termSignals, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &termSignals, nullptr);
}

void CTalvoroDlg::OnClosingSignal()
{
    if (m_endWindows.isActive())
        return;
    // No window asks anything from here on.
    m_ctx.prompter.SetEnding(true);
    // The transmitter goes first, whatever window is open; a tune puts the
    // mode back while the link is there to send it, ahead of anything queued.
    m_link.StartEnding();
    m_services.EndTune();
    if (pTxRx && (pTxRx->m_bTx || pTxRx->IsTxButtonDown()))
        pTxRx->SetPtt(false);
    // Every wait in progress ends as soon as control comes back to it.
    g_bWaitAborted = true;
    m_endWindows.start();
    EndWindowsForSignal();
}

void CTalvoroDlg::EndWindowsForSignal()
{
    // The windows above the main window end one by one from the top, as
    // their Cancel or close box would end them (the shutdown's own boxes
    // too); then the main window closes as its close box does, once.
    if (EndTopModalWindow(this) || m_bSignalCloseAsked)
        return;
    m_bSignalCloseAsked = true;
    close();
}

void CTalvoroDlg::DumpPanelSoon()
{
    if (m_bDumpPending || qEnvironmentVariableIsEmpty("TALVORO_PANEL_DUMP"))
        return;
    m_bDumpPending = true;
    QTimer::singleShot(0, this, [this] {
        m_bDumpPending = false;
        DumpPanel();
    });
}

void CTalvoroDlg::DumpPanel() const
{
    // Test runs of the program name a file that receives the panel's texts.
    const QString path = qEnvironmentVariable("TALVORO_PANEL_DUMP");
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const auto& [id, w] : m_controls) {
        QString text;
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            text = e->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else
            continue;
        file.write(QStringLiteral("id%1=%2\n").arg(id).arg(text.replace(QLatin1Char('\n'), QLatin1Char(' '))).toUtf8());
    }
    file.write(QStringLiteral("caption=%1\n").arg(windowTitle()).toUtf8());
    file.write(isVisible() ? "shown=1\n" : "shown=0\n");
    file.commit();
}

} // namespace talvoro
