// The windows around the main window: created in order, given their
// windows, listed as tab pages, closed and deleted; the remote service.

#include "app/SatelliteAssembly.h"

#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AutoCQ.h"
#include "controls/ui/TabCtrlSSL.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/ui/TalvoroApp.h"
#include "integration/OnAirStatus.h"
#include "integration/ui/OnAir.h"
#include "integration/ui/PlugIn.h"
#include "integration/ui/Startup.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "memories/ui/RadioTransferRun.h"
#include "panel/ListPrinter.h"
#include "panel/RadioModel.h"
#include "panel/RecordListSource.h"
#include "panel/ui/AboutBox.h"
#include "panel/ui/CustomKey.h"
#include "panel/ui/MiniPanelLink.h"
#include "panel/ui/Scale.h"
#include "panel/ui/Split.h"
#include "panel/ui/TalvoroDlg.h"
#include "panel/ui/TalvoroMini.h"
#include "panel/ui/Utility.h"
#include "platform/qt/TextCodec.h"
#include "scanning/ui/Scan.h"
#include "scanning/ui/ScanSoft.h"
#include "scanning/ui/Skeds.h"

#include <QDBusConnection>

#include <type_traits>

namespace talvoro {

namespace {

// The print jobs reach these windows only through their interfaces.
static_assert(std::is_base_of_v<ListPrinter, CDlgMem> && std::is_base_of_v<ListPrinter, CDlgMemRadio>);
// Checked at compile time: if one of these classes stops deriving from its interface, the build
// fails here.
static_assert(std::is_base_of_v<RecordListSource, CSplit> && std::is_base_of_v<RecordListSource, CSkeds>);

// What the on-air status lines take from the panel now.
OnAirRadio OnAirRadioNow(const CTalvoroDlg& main)
{
    // Everything is read fresh at each call, so the result is a snapshot and later panel changes
    // do not reach it.
    const CPanelState& state = main.m_state;
    OnAirRadio radio;
    radio.frequency = state.GetFrequency();
    // The mode is an index into the name list. With 5 names, modes 0 to 4 get a name, and a mode
    // of 5 or more leaves the name as the struct made it.
    if (state.m_nMode < state.m_arrModeNames.size())
        radio.modeName = state.m_arrModeNames[state.m_nMode];
    radio.modelName = main.Context().language.LoadTranslatedString(RadioModelOf(state.m_nModel).nameId);
    radio.callSign = state.m_strCallSign;
    radio.dataFolder = state.m_strDataFolder;
    return radio;
}

// The main window as the DDE service runs on it.
class WindowForDde : public DdeRadio {
public:
    // Keeps a reference, so the main window must outlive the DDE service that holds this object.
    explicit WindowForDde(CTalvoroDlg& dlg) : m_dlg(dlg) {}
    PanelCommands& Panel() override { return m_dlg; }
    void SetPtt(bool on) override { m_dlg.SetPtt(on); }
    void PressButton(PanelButton button) override { m_dlg.PressButton(button); }

private:
    CTalvoroDlg& m_dlg;
};

} // namespace

// The caller gets the interface, so code that uses the windows need not know this class.
std::unique_ptr<SatelliteWindows> MakeSatelliteWindows()
{
    return std::make_unique<CSatelliteAssembly>();
}

// The dialog lives on the stack and both fields are filled before DoModal starts it. The language
// table is passed on as a bare pointer and must stay valid for the whole run.
void RunStartupEditor(QWidget* parent, const std::string& dataFolder, const CLanguageTable* language)
{
    CStartup dialog(parent);
    dialog.m_strDataFolder = dataFolder;
    dialog.m_pLanguage = language;
    dialog.DoModal();
}

// The mini panel is reached through its global; its link keeps no state.
CSatelliteAssembly::CSatelliteAssembly()
    : m_integration([](int code, int value) {
          CMiniPanelLink mini;
          mini.BroadcastState(code, value);
      })
{
}

// Hands out bare pointers into this object, so they hold just as long as the assembly lives. Most
// roles are played by this class itself; integration is the member link, which carries the state
// broadcast.
Satellites CSatelliteAssembly::AsSatellites()
{
    Satellites s;
    s.memory = this;
    s.audio = this;
    s.scan = this;
    s.integration = &m_integration;
    s.ptt = this;
    s.split = this;
    return s;
}

// Only constructs the windows and fills their globals; parents, files and the main window follow
// in CreateWindows. Run it once: a second run without Delete in between would overwrite the
// globals and lose the first set.
void CSatelliteAssembly::Create()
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

// Needs Create to have run, since the globals are used here without a null test. Each window gets
// its main window pointer and its data file here.
void CSatelliteAssembly::CreateWindows(CTalvoroDlg& main)
{
    const CPanelState& state = main.m_state;
    // File names are appended directly, so the folder must end with its separator: "data/" gives
    // "data/Split.Dat", while "data" would give "dataSplit.Dat".
    const std::string& data = state.m_strDataFolder;
    const auto font = [&state] {
        // An empty font name falls back to Arial and a size of zero or less to 9, each on its own:
        // an empty name with size 12 gives Arial 12. The separate lambda below repeats the same
        // fallbacks for SetDialogFont, so change both together.
        QFont f(DecodeText(state.m_strFontOther.empty() ? std::string("Arial") : state.m_strFontOther));
        f.setPointSize(state.m_nFontSizeOther > 0 ? state.m_nFontSizeOther : 9);
        return f;
    }();
    // Tab pages become children of the tab control in the main window's
    // font; the separate windows stay hidden until they are placed.
    const auto page = [&main](CMyFontDialog* p) { p->SetOwner(&main); };
    // The separate windows are owned by the main window, so its modal run
    // does not block them; the mini panel has no frame.
    const auto separate = [&main, &state, &font](CMyFontDialog* w, bool frameless) {
        w->SetDialogFont(state.m_strFontOther.empty() ? "Arial" : state.m_strFontOther,
                         state.m_nFontSizeOther > 0 ? state.m_nFontSizeOther : 9);
        // Qt::Tool keeps the widget a window of its own although it has a parent. The parent link
        // also means that Qt would delete it with the main window, which is why Delete has to come
        // first.
        w->setParent(&main, frameless ? Qt::Tool | Qt::FramelessWindowHint : Qt::Tool);
        w->setFont(font);
        w->hide();
    };

    pOnAir->m_pMainDlg = &main;
    // The lambda reads the panel each time it is called, so the status follows the current
    // frequency and mode. It captures the main window by reference and is set before Initialise
    // runs.
    pOnAir->m_radioSource = [&main] { return OnAirRadioNow(main); };
    page(pOnAir);
    pOnAir->Initialise();
    pSplit->m_strFile = data + "Split.Dat";
    pDlgMemRadio->m_strFile = data + "MemRTX.Dat";
    pSkeds->m_strFile = data + "Skeds.Dat";
    pScanSoft->m_strFile = data + "LogSQL.Dat";
    // Create has already made all five windows, so the pointers can be handed over here whatever
    // the order of the set-up below.
    pUtility->m_pSplit = pSplit;
    pUtility->m_pDlgMem = pDlgMem;
    pUtility->m_pDlgMemRadio = pDlgMemRadio;
    pUtility->m_pSkeds = pSkeds;
    pUtility->m_pMem = pMem;
    for (CTabPageSSL* p : std::initializer_list<CTabPageSSL*>{pScan, pScanSoft, pSplit, pMem}) {
        // Stored under a string name as a QObject pointer; code that reads the property has to use
        // the same name and ask for the same type.
        p->setProperty("mainDlg", QVariant::fromValue<QObject*>(&main));
        page(p);
    }
    pScan->m_pMainDlg = pScanSoft->m_pMainDlg = pSplit->m_pMainDlg = pMem->m_pMainDlg = &main;
    // The PC memory file is named by the group in pMem, so the group list is filled first, then
    // the name is asked and joined to the data folder.
    pMem->FillGroupList(1);
    pDlgMem->m_strFilePath = data + pMem->GetGroupFileName();
    pDlgMem->m_pMainDlg = pDlgMemRadio->m_pMainDlg = &main;
    InstallRadioTransfers(*pDlgMem, &main);
    separate(pDlgMem, false);
    separate(pDlgMemRadio, false);
    pAboutBox->m_pMainDlg = pUtility->m_pMainDlg = pSkeds->m_pMainDlg = &main;
    page(pAboutBox);
    page(pUtility);
    page(pSkeds);
    pTxRx->m_pMainDlg = pAudioRecorder->m_pMainDlg = &main;
    separate(pTxRx, false);
    pTxRx->SetLink(&main);
    separate(pAudioRecorder, false);
    pAudioRecorder->SetMainWindow(&main);
    pAutoCQ->m_pMainDlg = pPlugIn->m_pMainDlg = pScale->m_pMainDlg = &main;
    pPlugIn->m_strDataFolder = data;
    page(pAutoCQ);
    pAutoCQ->SetMainWindow(&main);
    page(pPlugIn);
    page(pScale);
    pTalvoroMini->m_pMainDlg = &main;
    separate(pTalvoroMini, true);
    separate(pCustomKey, false);
    pCustomKey->SetMainWindow(&main);
}

// Run it after Create, because the window pointers are copied into the table as it is built. The
// captions are translated at this moment.
void CSatelliteAssembly::AddTabPages(CTabCtrlSSL& tabs, const CLanguageTable& language)
{
    // The order of the rows is the order of the tabs, and each number is the text id of the
    // caption. Moving a row moves its tab; the id has to move along with its page.
    const std::pair<CTabPageSSL*, unsigned> pages[] = {
        {pSplit, 2000}, {pMem, 2001},    {pScan, 2002},   {pScanSoft, 2003}, {pSkeds, 2004},    {pUtility, 2005},
        {pAutoCQ, 2006}, {pPlugIn, 2007}, {pScale, 2008}, {pOnAir, 2009},    {pAboutBox, 2010}};
    // Counts up with each row: pSplit gets tab 0, pMem tab 1 and pAboutBox, the last of 11 rows,
    // tab 10.
    int index = 0;
    for (const auto& [page, caption] : pages)
        tabs.AddPage(DecodeText(language.LoadTranslatedString(caption)), index++, page);
}

// Must run while the main window still exists. Deleting a child first takes it off its parent's
// list, so Qt does not delete it a second time. The batch object stays in scope until after the
// last delete and so spans them all.
void CSatelliteAssembly::Delete()
{
    // Qt deletes children with their parent: the satellites go with the main
    // window, in reverse order of creation, and their globals are cleared.
    // Some save their settings as they go.
    const SettingsBatch batch;
    // Each global is cleared right after its delete, before the next window goes. A service called
    // from a later destructor then finds null and skips the window. A second run of Delete does
    // nothing, since deleting null has no effect.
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

// Pairs the window with the toggle button on the memory page that belongs to it. Either half can
// be null, before Create or after Delete, so callers have to test both.
SatelliteWindows::MemoryWindow CSatelliteAssembly::PcMemories() const
{
    return {pDlgMem, pMem ? pMem->m_btnPcMem : nullptr};
}

SatelliteWindows::MemoryWindow CSatelliteAssembly::RadioMemories() const
{
    return {pDlgMemRadio, pMem ? pMem->m_btnRadioMem : nullptr};
}

// A recorder that exists but is not initialised yet is reported as null, the same as one that was
// not created.
QWidget* CSatelliteAssembly::Recorder() const
{
    return pAudioRecorder && pAudioRecorder->m_bInitialized ? pAudioRecorder : nullptr;
}

void CSatelliteAssembly::LoadRecorderSettings()
{
    if (pAudioRecorder)
        pAudioRecorder->LoadSettings();
}

// Covers separate windows, not the tab pages, and the mini panel is not in the list. No position
// or settings are saved here; that is left to CloseWindows.
void CSatelliteAssembly::HideWindows()
{
    for (QWidget* w : std::initializer_list<QWidget*>{pDlgMem, pDlgMemRadio, pTxRx, pAudioRecorder, pCustomKey})
        if (w)
            w->hide();
}

// Handles visible windows for the most part; a hidden one is skipped, except for the PTT window's
// settings.
void CSatelliteAssembly::CloseWindows()
{
    if (pDlgMem && pDlgMem->isVisible()) {
        // The position is saved while the window is still on the screen, before close hides it.
        pDlgMem->SaveWindowPosition();
        pDlgMem->close();
    }
    if (pDlgMemRadio && pDlgMemRadio->isVisible()) {
        pDlgMemRadio->SaveWindowPosition();
        pDlgMemRadio->close();
    }
    // Three cases: a visible window is closed with no save asked for here, a hidden one that was
    // initialised saves directly, and one that was not initialised is left alone, as it has no
    // totals to save.
    if (pTxRx && pTxRx->isVisible())
        pTxRx->close();
    else if (pTxRx && pTxRx->m_bInitialised)
        pTxRx->SaveSettings(); // the transmit totals, with the end's other settings
    if (pAudioRecorder && pAudioRecorder->isVisible()) {
        pAudioRecorder->SaveSettings();
        pAudioRecorder->close();
    }
    if (pCustomKey && pCustomKey->isVisible())
        pCustomKey->close();
}

// The DDE radio is in place before the bus starts. It refers to the main window, which must
// therefore outlive the service. The three callbacks are moved out of the service argument, which
// is empty of use afterwards.
void CSatelliteAssembly::StartRemoteService(CTalvoroDlg& main, RemoteService service)
{
    m_integration.SetDdeRadio(std::make_unique<WindowForDde>(main));
    CRemoteBus::Handlers handlers;
    handlers.command = std::move(service.command);
    handlers.sendRaw = std::move(service.sendRaw);
    handlers.canRun = std::move(service.canRun);
    m_integration.StartBus(QDBusConnection::sessionBus(), std::move(handlers));
}

// Ends the bus; the DDE radio set by StartRemoteService is not removed here.
void CSatelliteAssembly::StopRemoteService()
{
    m_integration.StopBus();
}

SetupAudioEngine::SetupAudioEngine()
{
    // Without an application object the engine gets no profile. It still works with its default
    // format, as CAudioEngine tests the profile before it reads a saved one.
    m_engine.SetServices(TheAudioSystem(), theApp ? &theApp->m_profile : nullptr);
}

// Each call builds a new engine that the caller owns, so a format set there does not change the
// recorder's own.
std::unique_ptr<SetupAudio> CSatelliteAssembly::MakeSetupAudio()
{
    return std::make_unique<SetupAudioEngine>();
}

} // namespace talvoro
