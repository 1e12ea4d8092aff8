#include "panel/ui/TalvoroDlg.h"

#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AutoCQ.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/GCColorEdit.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/ProgressDlg.h"
#include "controls/ui/TabCtrlSSL.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/Restart.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/TranslateDialog.h"
#include "core/ui/WaitWithMessages.h"
#include "integration/ui/OnAir.h"
#include "integration/ui/PlugIn.h"
#include "link/ui/NoPort.h"
#include "link/ui/PTTSet.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "panel/RadioModel.h"
#include "panel/ui/AboutBox.h"
#include "panel/ui/AboutDlg.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/PanelResources.h"
#include "panel/ui/SaveWindowRect.h"
#include "panel/ui/Scale.h"
#include "panel/ui/Split.h"
#include "panel/ui/TalvoroMini.h"
#include "panel/ui/TalvoroSetup.h"
#include "panel/ui/Utility.h"
#include "platform/qt/TextCodec.h"
#include "scanning/ui/Scan.h"
#include "scanning/ui/ScanSoft.h"
#include "scanning/ui/Skeds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace talvoro {

namespace {

constexpr int IDC_METER = 1164;
constexpr int IDC_STATION = 1047;
constexpr int IDC_TAB = 2000;
constexpr int IDC_BAND = 1052;
constexpr int IDC_FREQUENCY_FRAME = 1312;
constexpr int IDC_SLIDER_BAND = 1236;
constexpr int IDC_SLIDER_GENERAL = 1250;
constexpr unsigned kCmdAbout = 16;
// How often a signal's close turns down the questions of the start-up.
constexpr int kEndStartupDialogsMs = 50;
// The longest other-VFO line, and the room a line edit keeps around its text.
constexpr const char* kLongestOtherVfoLine = "VFO-B : 000.000.000  RTTY  N";
constexpr int kLineEditPadding = 8;
// The gap the tab control keeps around its page on every side.
constexpr int kTabPageInset = 4;

// Control: tooltip string, at start-up and for the function controls.
constexpr std::pair<int, unsigned> kToolTips[] = {
    {1015, 1008}, {1028, 1009}, {1040, 1010}, {3, 1011},    {1031, 1014}, {1032, 1015}, {4, 1013},    {1094, 1017},
    {1111, 1012}, {1052, 1019}, {5, 1050},    {7, 1382},    {6, 1058},    {1041, 1095}, {1143, 1167}, {1144, 1168},
    {1180, 1224}, {1210, 1001}, {1212, 1002}, {1213, 1003}, {1214, 1004}, {1215, 1005}, {1216, 1006}, {1217, 1007},
    {1218, 1343}, {1219, 1342}, {1211, 1350}, {1220, 1344}, {1221, 1345}, {1222, 1351}, {1223, 1348}, {1224, 1346},
    {1225, 1352}, {1226, 1349}, {1227, 1347}, {1000, 1353}, {1236, 1354}, {1250, 1354}, {1054, 1355}, {1055, 1362},
    {1056, 1363}, {1038, 1397}, {1112, 1430}, {1029, 1187}, {1030, 1188}, {1033, 1189}, {1034, 1191}, {1035, 1192},
    {1036, 1193}, {1037, 1194}, {1538, 1195}, {1539, 1196}, {1544, 1197}, {1048, 1198}, {1049, 1199}, {1051, 1200},
    {1053, 1201}, {1009, 1202}};

struct ButtonText {
    PanelButton button;
    const char* text;
};
constexpr ButtonText kStateButtons[] = {
    {PanelButton::Filter, "Filter"}, {PanelButton::Split, "Split"},     {PanelButton::VfoA, "VFO A"},
    {PanelButton::VfoB, "VFO B"},    {PanelButton::Att, "Att"},         {PanelButton::Pre, "Pre"},
    {PanelButton::Agc, "AGC"},       {PanelButton::Nb, "NB"},           {PanelButton::Tone, "Tone"},
    {PanelButton::Tsql, "TSQL"},     {PanelButton::Vox, "Vox"},         {PanelButton::BkIn, "BKin"},
    {PanelButton::Comp, "Comp"},     {PanelButton::DupPlus, "DUP +"},   {PanelButton::DupMinus, "DUP -"},
    {PanelButton::SMeter, "On/Off"}, {PanelButton::Polling, "Polling"}, {PanelButton::AutoUpdate, "Autoupdate"},
    {PanelButton::HookClipboard, "Hook Clipboard"}};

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
    m_ctx.satellites.integration = &RemoteBroadcasts();
    m_ctx.driver = &m_driverLink;
    m_driverLink.SetHelpHandler([](unsigned id) {
        if (theApp)
            theApp->HtmlHelp(id);
    });
    setWindowTitle(QStringLiteral("Talvoro"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    BuildControls();
    m_state.SetObserver(this);

    CreateSatellites();

    // The band plan and the clipboard input settings.
    m_bands.Load(app.m_ini);
    m_state.m_bBandDisplay = 1;
    m_state.m_bAutoMode = app.m_ini.GetInt("Cluster", "AutoMode", 1);
    m_state.m_cDecimalChar = static_cast<char>(app.m_ini.GetInt("Cluster", "Decimale", 46));
    m_state.m_nMultiplier = app.m_ini.GetInt("Cluster", "Moltiplicatore", 1000);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_lifecycle.OnTimer(m_state.m_nTimerId); });
}

CTalvoroDlg::~CTalvoroDlg()
{
    m_timer.stop();
    m_state.SetObserver(nullptr);
    m_link.StopEngine(true);
    m_link.ClosePorts();
    m_pProgress.reset();
    if (m_pTermNotifier) {
        delete m_pTermNotifier;
        for (int signal : kTermSignals)
            std::signal(signal, SIG_DFL);
        ::close(g_termPipe[0]);
        ::close(g_termPipe[1]);
        g_termPipe[0] = g_termPipe[1] = -1;
    }
    // Qt deletes children with their parent: the satellites go with the main
    // window, in reverse order of creation, and their globals are cleared.
    delete pCustomKey;
    pCustomKey = nullptr;
    delete pTalvoroMini;
    pTalvoroMini = nullptr;
    delete pScale;
    pScale = nullptr;
    delete pPlugIn;
    pPlugIn = nullptr;
    delete pAutoCQ;
    pAutoCQ = nullptr;
    delete pAudioRecorder;
    pAudioRecorder = nullptr;
    delete pTxRx;
    pTxRx = nullptr;
    delete pMem;
    pMem = nullptr;
    delete pDlgMemRadio;
    pDlgMemRadio = nullptr;
    delete pDlgMem;
    pDlgMem = nullptr;
    delete pSkeds;
    pSkeds = nullptr;
    delete pUtility;
    pUtility = nullptr;
    delete pAboutBox;
    pAboutBox = nullptr;
    delete pSplit;
    pSplit = nullptr;
    delete pScan;
    pScan = nullptr;
    delete pScanSoft;
    pScanSoft = nullptr;
    delete pOnAir;
    pOnAir = nullptr;
}

// Controls ---------------------------------------------------------------------

template <typename T>
T* CTalvoroDlg::Make(int id, QWidget* parent)
{
    T* w = new T(parent ? parent : this);
    SetControlId(w, id);
    m_controls[id] = w;
    return w;
}

CMyBtnST* CTalvoroDlg::MakeButton(int id, const char* text)
{
    auto* b = Make<CMyBtnST>(id);
    b->setText(QString::fromLatin1(text));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QWidget* CTalvoroDlg::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

CMyBtnST* CTalvoroDlg::Button(PanelButton button) const
{
    return static_cast<CMyBtnST*>(Control(PanelButtonId(button)));
}

void CTalvoroDlg::BuildControls()
{
    for (const auto& b : kStateButtons) {
        CMyBtnST* button = MakeButton(PanelButtonId(b.button), b.text);
        const PanelButton which = b.button;
        if (which == PanelButton::HookClipboard)
            connect(button, &QPushButton::clicked, this, [this, which] { RefreshButton(which); });
        else
            connect(button, &QPushButton::clicked, this, [this, which] { OnFrontPanelButton(PanelButtonId(which)); });
    }
    const std::pair<int, const char*> plainButtons[] = {
        {4, "VFO A=B"},  {3, "Set RTX"},   {5, "Store"},  {6, "Store R."}, {7, "Reverse"}, {1111, "Sync."},
        {1094, "Exit"},  {1180, "Help"},   {1053, "DUP Set"}, {1112, "Mini"},  {1054, "1"},       {1055, "2"},
        {1056, "3"},     {1015, "Mode"},   {1052, "Band"}};
    for (const auto& [id, text] : plainButtons)
        MakeButton(id, text);
    for (int id : {int(IDC_VFO_EQUAL), int(IDC_SET_RTX), int(IDC_STORE), int(IDC_STORE_RADIO), int(IDC_REVERSE),
                   int(IDC_DUP_SET)})
        connect(static_cast<CMyBtnST*>(Control(id)), &QPushButton::clicked, this,
                [this, id] { OnFrontPanelButton(id); });
    connect(static_cast<CMyBtnST*>(Control(1111)), &QPushButton::clicked, this, [this] { m_lifecycle.OnSync(); });
    connect(static_cast<CMyBtnST*>(Control(1094)), &QPushButton::clicked, this, [this] { m_lifecycle.OnExit(); });
    connect(static_cast<CMyBtnST*>(Control(1180)), &QPushButton::clicked, this, [] {
        if (theApp)
            theApp->HtmlHelp(100);
    });

    // The frequency display inside its frame, between the step buttons.
    m_frameFrequency = Make<QFrame>(IDC_FREQUENCY_FRAME);
    m_frameFrequency->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QGridLayout(m_frameFrequency);
    frameLayout->setSpacing(1);
    // "+" above the nine digits and "-" below, 100 MHz on the left. The
    // wheel is watched over the frame and everything in it.
    m_frameFrequency->installEventFilter(this);
    int column = 0;
    for (int digit = kStepDigits - 1; digit >= 0; --digit, ++column) {
        const TuningStepButton& step = kTuningSteps[digit];
        const std::pair<int, const char*> buttons[] = {{step.upId, "+"}, {step.downId, "-"}};
        for (int i = 0; i < 2; ++i) {
            const int id = buttons[i].first;
            CMyBtnST* b = MakeButton(id, buttons[i].second);
            b->setMaximumWidth(28);
            b->installEventFilter(this);
            frameLayout->addWidget(b, 2 * i, column);
            connect(b, &QPushButton::clicked, this, [this, id] { OnStepButton(id); });
        }
    }
    m_editFrequency = Make<CNumEdit>(IDC_FREQUENCY, m_frameFrequency);
    m_editFrequency->setAlignment(Qt::AlignRight);
    m_editFrequency->installEventFilter(this);
    frameLayout->addWidget(m_editFrequency, 1, 0, 1, column);
    connect(m_editFrequency, &QLineEdit::textChanged, this, [this] { m_state.m_bFrequencyTyped = 1; });
    connect(m_editFrequency, &QLineEdit::textEdited, this, [this] { m_bFrequencyEdited = true; });

    m_editOtherVfo = Make<CNumEdit>(IDC_OTHER_VFO);
    m_editOtherVfo->setReadOnly(true);
    m_editRangeFormat = Make<CNumEdit>(1046);
    m_editRangeFormat->hide();
    m_editOffset = Make<CNumEdit>(IDC_OFFSET);
    m_editOffset->setMaximumWidth(90);
    for (int id : {IDC_STATUS_LINE, IDC_OTHER_VFO_LINE, IDC_SMETER_TEXT, IDC_CLOCK_LOCAL, IDC_CLOCK_UTC}) {
        auto* e = Make<CGCColorEdit>(id);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (int id : {int(IDC_SQL_LAMP), IDC_STATION, int(IDC_LATENCY), 1289, int(IDC_RANGE), 1006})
        Make<CColorStaticST>(id);
    static_cast<CColorStaticST*>(Control(IDC_SQL_LAMP))->setText(QStringLiteral("SQL"));
    static_cast<CColorStaticST*>(Control(1289))->setText(QStringLiteral("Stack"));
    for (int id : {IDC_LAMP_RX, IDC_LAMP_TX}) {
        auto* lamp = Make<QLabel>(id);
        lamp->setFixedSize(14, 5);
        lamp->setScaledContents(true);
    }

    // The S-meter bar takes the place of the template's static.
    m_meter = new CPeakMeterCtrl(this);
    m_meter->Create(0, QRect(0, 0, 180, 14), this, IDC_METER);
    SetControlId(m_meter, IDC_METER);
    m_controls[IDC_METER] = m_meter;
    m_meter->setMinimumSize(180, 14);

    m_sliderBand = Make<CZipSliderCtl>(IDC_SLIDER_BAND);
    m_sliderBand->setOrientation(Qt::Horizontal);
    m_sliderGeneral = Make<CZipSliderCtl>(IDC_SLIDER_GENERAL);
    m_sliderGeneral->setOrientation(Qt::Horizontal);
    m_pScaleSlider = m_sliderBand;

    m_tabCtrl = Make<CTabCtrlSSL>(IDC_TAB);
    m_tabCtrl->setMinimumHeight(200);

    // Menus of the Mode and Band buttons.
    m_menuMode = new QMenu(this);
    for (int cmd = ID_MODE_FIRST; cmd <= ID_MODE_LAST; ++cmd)
        m_menuMode->addAction(QStringLiteral("MODO%1").arg(cmd - ID_MODE_FIRST + 1))->setData(cmd);
    static_cast<CMyBtnST*>(Control(IDC_MODE))->SetMenu(m_menuMode);
    m_menuBand = new QMenu(this);
    for (int row = 0; row < kBandCount; ++row) {
        if (row == kGeneralBand)
            m_menuBand->addSeparator();
        m_menuBand->addAction(QString::fromLatin1(kBandMenuItems[row]))->setData(ID_BAND_FIRST + row);
    }
    static_cast<CMyBtnST*>(Control(IDC_BAND))->SetMenu(m_menuBand);
    for (int id : {int(IDC_MODE), IDC_BAND})
        connect(static_cast<CMyBtnST*>(Control(id)), &CButtonST::menuCommand, this, &CTalvoroDlg::OnMenuCommand);
    // The band-stacking registers 1 to 3.
    for (int n = 1; n <= kBandStackCount; ++n)
        connect(static_cast<CMyBtnST*>(Control(1053 + n)), &QPushButton::clicked, this,
                [this, n] { m_tuning.OnBandStack(n); });

    // Layout.
    auto* top = new QHBoxLayout;
    top->addWidget(Control(IDC_STATION), 1);
    top->addWidget(Control(IDC_LAMP_RX));
    top->addWidget(Control(IDC_LAMP_TX));
    top->addWidget(Control(IDC_LATENCY));
    top->addWidget(Control(IDC_CLOCK_LOCAL), 1);
    top->addWidget(Control(IDC_CLOCK_UTC), 1);

    auto* vfo = new QGridLayout;
    const int vfoIds[][3] = {{1031, 1032, 4}, {1040, 1015, 1028}, {1052, 1111, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            vfo->addWidget(Control(vfoIds[r][c]), r, c);
    auto* stack = new QHBoxLayout;
    for (int id : {1289, 1054, 1055, 1056})
        stack->addWidget(Control(id));
    vfo->addLayout(stack, 3, 0, 1, 3);
    vfo->addWidget(Control(IDC_RANGE), 4, 0, 1, 3);

    auto* front = new QHBoxLayout;
    front->addWidget(m_frameFrequency, 1);
    front->addLayout(vfo);

    auto* lines = new QGridLayout;
    lines->addWidget(Control(IDC_STATUS_LINE), 0, 0, 1, 2);
    lines->addWidget(Control(IDC_OTHER_VFO_LINE), 1, 0);
    lines->addWidget(m_editOtherVfo, 1, 1);
    lines->addWidget(Control(1029), 2, 0);
    auto* meterRow = new QHBoxLayout;
    meterRow->addWidget(m_meter, 1);
    meterRow->addWidget(Control(IDC_SQL_LAMP));
    meterRow->addWidget(Control(IDC_SMETER_TEXT));
    lines->addLayout(meterRow, 2, 1);

    // The extension panel: the function switches of the G extensions.
    m_panelExtension = Make<QWidget>(1173);
    auto* ext = new QGridLayout(m_panelExtension);
    ext->setContentsMargins(0, 0, 0, 0);
    const int extIds[] = {1030, 1034, 1035, 1036, 1037, 1538, 1539, 1544, 1048, 1049, 1051, 1053};
    for (int i = 0; i < 12; ++i)
        ext->addWidget(Control(extIds[i]), i / 4, i % 4);
    ext->addWidget(m_editOffset, 3, 0, 1, 2);
    ext->addWidget(Control(1006), 3, 2);

    auto* middle = new QHBoxLayout;
    middle->addLayout(lines, 1);
    middle->addWidget(m_panelExtension);

    auto* commands = new QHBoxLayout;
    for (int id : {5, 6, 7, 1033, 1038, 1041, 1112, 1180, 1094})
        commands->addWidget(Control(id));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(front);
    layout->addLayout(middle);
    layout->addWidget(m_sliderBand);
    layout->addWidget(m_sliderGeneral);
    layout->addLayout(commands);
    layout->addWidget(m_tabCtrl, 1);
    ConnectLook();
}

void CTalvoroDlg::CreateSatellites()
{
    pOnAir = new COnAir;
    pScanSoft = new CScanSoft;
    pScan = new CScan;
    pSplit = new CSplit;
    pAboutBox = new CAboutBox;
    pUtility = new CUtility;
    pSkeds = new CSkeds;
    pDlgMem = new CDlgMem;
    pDlgMemRadio = new CDlgMemRadio;
    pMem = new CMem;
    pTxRx = new CTxRx;
    pAudioRecorder = new CAudioRecorder;
    pAutoCQ = new CAutoCQ;
    pPlugIn = new CPlugIn;
    pScale = new CScale;
    pTalvoroMini = new CTalvoroMini;
    pCustomKey = new CCustomKey;
}

void CTalvoroDlg::CreateSatelliteWindows()
{
    const std::string& data = m_state.m_strDataFolder;
    const auto font = [this] {
        QFont f(DecodeText(m_state.m_strFontOther.empty() ? std::string("Arial") : m_state.m_strFontOther));
        f.setPointSize(m_state.m_nFontSizeOther > 0 ? m_state.m_nFontSizeOther : 9);
        return f;
    }();
    // Tab pages become children of the tab control in the main window's
    // font; the separate windows stay hidden until they are placed.
    const auto page = [this](CMyFontDialog* p) { p->SetOwner(this); };
    // The separate windows are owned by the main window, so its modal run
    // does not block them; the mini panel has no frame.
    const auto separate = [this, &font](CMyFontDialog* w, bool frameless) {
        w->SetDialogFont(m_state.m_strFontOther.empty() ? "Arial" : m_state.m_strFontOther,
                         m_state.m_nFontSizeOther > 0 ? m_state.m_nFontSizeOther : 9);
        w->setParent(this, frameless ? Qt::Tool | Qt::FramelessWindowHint : Qt::Tool);
        w->setFont(font);
        w->hide();
    };

    pOnAir->m_pMainDlg = this;
    pOnAir->m_radioSource = [this] { return OnAirRadioNow(); };
    page(pOnAir);
    pOnAir->Initialise();
    pSplit->m_strFile = data + "Split.Dat";
    pDlgMemRadio->m_strFile = data + "MemRTX.Dat";
    pSkeds->m_strFile = data + "Skeds.Dat";
    pScanSoft->m_strFile = data + "LogSQL.Dat";
    pUtility->m_pSplit = pSplit;
    pUtility->m_pDlgMem = pDlgMem;
    pUtility->m_pDlgMemRadio = pDlgMemRadio;
    pUtility->m_pSkeds = pSkeds;
    pUtility->m_pMem = pMem;
    for (CTabPageSSL* p : std::initializer_list<CTabPageSSL*>{pScan, pScanSoft, pSplit, pMem}) {
        p->setProperty("mainDlg", QVariant::fromValue<QObject*>(this));
        page(p);
    }
    pScan->m_pMainDlg = pScanSoft->m_pMainDlg = pSplit->m_pMainDlg = pMem->m_pMainDlg = this;
    pMem->FillGroupList(1);
    pDlgMem->m_strFile = data + pMem->GetGroupFileName();
    pDlgMem->m_pMainDlg = pDlgMemRadio->m_pMainDlg = this;
    separate(pDlgMem, false);
    separate(pDlgMemRadio, false);
    pAboutBox->m_pMainDlg = pUtility->m_pMainDlg = pSkeds->m_pMainDlg = this;
    page(pAboutBox);
    page(pUtility);
    page(pSkeds);
    pTxRx->m_pMainDlg = pAudioRecorder->m_pMainDlg = this;
    separate(pTxRx, false);
    pTxRx->SetLink(this);
    separate(pAudioRecorder, false);
    pAutoCQ->m_pMainDlg = pPlugIn->m_pMainDlg = pScale->m_pMainDlg = this;
    pPlugIn->m_strDataFolder = data;
    page(pAutoCQ);
    page(pPlugIn);
    page(pScale);
    pTalvoroMini->m_pMainDlg = this;
    separate(pTalvoroMini, true);
    separate(pCustomKey, false);
    pCustomKey->SetMainWindow(this);
}

OnAirRadio CTalvoroDlg::OnAirRadioNow() const
{
    OnAirRadio radio;
    radio.frequency = m_state.GetFrequency();
    if (m_state.m_nMode < m_state.m_arrModeNames.size())
        radio.modeName = m_state.m_arrModeNames[m_state.m_nMode];
    radio.modelName = m_app.m_languageTable.LoadTranslatedString(RadioModelOf(m_state.m_nModel).nameId);
    radio.callSign = m_state.m_strCallSign;
    radio.dataFolder = m_state.m_strDataFolder;
    return radio;
}

void CTalvoroDlg::AddTabPages()
{
    const std::pair<CTabPageSSL*, unsigned> pages[] = {
        {pSplit, 2000}, {pMem, 2001},    {pScan, 2002},   {pScanSoft, 2003}, {pSkeds, 2004},    {pUtility, 2005},
        {pAutoCQ, 2006}, {pPlugIn, 2007}, {pScale, 2008}, {pOnAir, 2009},    {pAboutBox, 2010}};
    int index = 0;
    for (const auto& [page, caption] : pages)
        m_tabCtrl->AddPage(DecodeText(m_app.m_languageTable.LoadTranslatedString(caption)), index++, page);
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
    // A closing signal is taken in order from here on, through the settings
    // load and its questions too.
    WatchTermination();
    TranslateDialog(this, m_app.m_languageTable);
    m_state.m_strDataFolder = m_app.m_strAppFolder;

    if (!m_lifecycle.InitialSettings()) {
        CMyFontDialog::EndDialog(IDCANCEL);
        return false;
    }
    m_link.EnablePolling(false);
    // Every window of the program shows its icon.
    QApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(ProgramIcon());

    CreateSatelliteWindows();
    m_meter->SetBands(1, 18);
    m_meter->SetLimits(9, 13, 18);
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
    static_cast<CColorStaticST*>(Control(1006))->setText(QStringLiteral("50"));
    FormatNumbers();
    FitLayout();

    m_state.SetState(PanelButton::HookClipboard, m_app.m_ini.GetInt("CurrentSet", "Cluster", 0) != 0);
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
        CMyFontDialog::EndDialog(IDCANCEL);
        return false;
    }
    m_lifecycle.StartupReadState();
    RefreshAll();
    // A close asked for while the window was still starting is acted on
    // once it shows.
    QTimer::singleShot(0, this, [this] {
        // The window has its place and size only now that it shows: the
        // windows around it follow, as an activation would place them.
        if (!isActiveWindow())
            PlaceSatellites();
        DumpPanel();
        m_bStarted = true;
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
    if (!m_bCloseRequested)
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
    CTalvoroSetup dlg(SetupServices{m_app.m_ini, m_app.m_profile, m_app.m_languageTable, m_app.GetPrompter(),
                                    m_state, driver, nullptr, [this](int ms) { Pause(ms); },
                                    [this](bool on) { SetWaitCursor(on); }},
                      this);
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
        ptt.m_pSetup = &fields;
        ptt.m_bDriverLink = driverLink;
        if (ptt.DoModalWithFont(GetFontName(), GetFontSize()) != IDOK)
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
    for (QWidget* w : std::initializer_list<QWidget*>{pDlgMem, pDlgMemRadio, pTxRx, pAudioRecorder, pCustomKey})
        if (w)
            w->hide();
}

void CTalvoroDlg::CloseSatelliteWindows()
{
    if (pDlgMem && pDlgMem->isVisible()) {
        pDlgMem->SaveWindowPosition();
        pDlgMem->close();
    }
    if (pDlgMemRadio && pDlgMemRadio->isVisible()) {
        pDlgMemRadio->SaveWindowPosition();
        pDlgMemRadio->close();
    }
    if (pTxRx && pTxRx->isVisible())
        pTxRx->close();
    if (pAudioRecorder && pAudioRecorder->isVisible()) {
        pAudioRecorder->SaveSettings();
        pAudioRecorder->close();
    }
    if (pCustomKey && pCustomKey->isVisible())
        pCustomKey->close();
}

void CTalvoroDlg::LeaveClipboardChain()
{
    // The clipboard input arrives with the integration subsystem.
}

void CTalvoroDlg::SaveWindowRect()
{
    if (!isVisible() || isMinimized() || isMaximized())
        return;
    const QRect r = frameGeometry();
    CProfile& p = m_app.m_profile;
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

// Showing the panel state ----------------------------------------------------------

void CTalvoroDlg::ShowNumber(CNumEdit* edit, const PanelNumber& number)
{
    // Nothing known yet: an empty field, not the field's own 0.
    if (number.empty) {
        edit->QLineEdit::clear();
        return;
    }
    if (number.HasText())
        edit->QLineEdit::setText(DecodeText(number.text));
    else
        edit->SetValue(static_cast<double>(number.value));
}

void CTalvoroDlg::RefreshButton(PanelButton button)
{
    Button(button)->SetState(m_state.GetState(button));
}

void CTalvoroDlg::OnPanelChanged(int controlId)
{
    const auto setText = [this](int id, const std::string& text) {
        // Setting an edit to the text it shows still re-lays it out and drops its selection.
        if (auto* e = qobject_cast<QLineEdit*>(Control(id))) {
            if (const QString shown = DecodeText(text); shown != e->text()) {
                e->setText(shown);
                e->setCursorPosition(0);   // a line too long for its box shows its start
            }
        } else if (auto* l = qobject_cast<QLabel*>(Control(id))) {
            l->setText(DecodeText(text));
        }
    };
    if (const auto it = m_state.Views().find(controlId); it != m_state.Views().end())
        ApplyView(controlId, it->second);
    switch (controlId) {
    case IDC_FREQUENCY:
        ShowNumber(m_editFrequency, m_state.m_editFrequency);
        m_bFrequencyEdited = false;
        DumpPanel();
        return;
    case IDC_OTHER_VFO:
        ShowNumber(m_editOtherVfo, m_state.m_editOtherVfo);
        return;
    case IDC_OFFSET:
        ShowNumber(m_editOffset, m_state.m_editOffset);
        return;
    case IDC_MODE:
        static_cast<CMyBtnST*>(Control(IDC_MODE))
            ->setText(m_state.m_strModeText.empty() ? QStringLiteral("Mode") : DecodeText(m_state.m_strModeText));
        DumpPanel();
        return;
    case IDC_STATUS_LINE:
        setText(controlId, m_state.m_strStatusLine);
        return;
    case IDC_OTHER_VFO_LINE:
        setText(controlId, m_state.m_strOtherVfoLine);
        return;
    case IDC_SMETER_TEXT:
        setText(controlId, m_state.m_strSMeterText);
        return;
    case IDC_SMETER_BAR: {
        const int level = std::clamp(m_state.m_nSMeterBar, 0, 18);
        m_meter->SetData(&level, 0, 1);
        return;
    }
    case IDC_LATENCY:
        setText(controlId, m_state.m_strLatency);
        return;
    case IDC_CLOCK_LOCAL:
        setText(controlId, m_state.m_strLocalClock);
        return;
    case IDC_CLOCK_UTC:
        setText(controlId, m_state.m_strUtcClock);
        return;
    case IDC_EXIT:
        Control(IDC_EXIT)->setEnabled(m_state.m_bExitEnabled);
        return;
    case IDC_STORE_RADIO:
        Control(IDC_STORE_RADIO)->setEnabled(m_state.m_bStoreRadioEnabled);
        return;
    case IDC_LAMP_RX:
    case IDC_LAMP_TX: {
        // Two images of the link indicators: a swap lights one lamp and
        // darkens the other; the toggle is already flipped here.
        const QPixmap& first = m_app.GetLinkBitmap(1);
        const QPixmap& second = m_app.GetLinkBitmap(0);
        const bool rxFirst = !m_state.m_bLampsBoth && m_state.m_nLampToggle != 0;
        const bool txFirst = !m_state.m_bLampsBoth && m_state.m_nLampToggle == 0;
        static_cast<QLabel*>(Control(IDC_LAMP_RX))->setPixmap(rxFirst ? first : second);
        static_cast<QLabel*>(Control(IDC_LAMP_TX))->setPixmap(txFirst ? first : second);
        return;
    }
    case IDC_CAPTION:
        setWindowTitle(DecodeText(m_state.m_strCaption));
        return;
    case IDC_RANGE:
        setText(controlId, m_state.m_strRange);
        return;
    case IDM_MODE_MENU:
        ShowModeMenu();
        return;
    case IDM_BAND_MENU:
        ShowBandMenu();
        return;
    case IDC_SCALE_BAND:
    case IDC_SCALE_GENERAL:
        ShowScaleSlider();
        return;
    default:
        break;
    }
    for (int b = 0; b < kPanelButtonCount; ++b)
        if (PanelButtonId(static_cast<PanelButton>(b)) == controlId)
            RefreshButton(static_cast<PanelButton>(b));
}

void CTalvoroDlg::ApplyView(int controlId, const ControlView& view)
{
    QWidget* w = Control(controlId);
    if (!w)
        return;
    w->setVisible(view.visible);
    w->setEnabled(view.enabled);
    if (!view.caption.empty()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(DecodeText(view.caption));
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(DecodeText(view.caption));
    }
    if (!view.toolTip.empty() && m_pToolTip)
        m_pToolTip->AddToolText(w, view.toolTip);
}

void CTalvoroDlg::RefreshAll()
{
    for (const auto& [id, view] : m_state.Views())
        ApplyView(id, view);
    for (int id : {IDC_FREQUENCY, IDC_OTHER_VFO, IDC_OFFSET, IDC_MODE, IDC_STATUS_LINE, IDC_OTHER_VFO_LINE,
                   IDC_SMETER_TEXT, IDC_SQL_LAMP, IDC_LATENCY, IDC_CLOCK_LOCAL, IDC_CLOCK_UTC, IDC_EXIT,
                   IDC_STORE_RADIO, IDC_LAMP_RX, IDC_CAPTION})
        OnPanelChanged(id);
    for (int id : {int(IDC_RANGE), int(IDM_MODE_MENU), int(IDM_BAND_MENU), int(IDC_SCALE_BAND)})
        OnPanelChanged(id);
    for (int b = 0; b < kPanelButtonCount; ++b)
        RefreshButton(static_cast<PanelButton>(b));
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
        // Before the window has started nobody may be there to answer its
        // questions: each one is turned down until the start-up ends.
        if (!m_bStarted)
            m_endStartupDialogs.start();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    m_endStartupDialogs.setInterval(kEndStartupDialogsMs);
    connect(&m_endStartupDialogs, &QTimer::timeout, this, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_bStarted)
            m_endStartupDialogs.stop();
        else if (dialog && dialog != this)
            dialog->reject();
    });
    // A parent may have started the program with these signals blocked.
    sigset_t termSignals;
    sigemptyset(&termSignals);
    for (int signal : kTermSignals) {
        std::signal(signal, OnTermSignal);
        sigaddset(&termSignals, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &termSignals, nullptr);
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
