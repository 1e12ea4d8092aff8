/*
 * Starts the program, runs its main window and handles the application-wide keys. Run calls
 * InitInstance, which goes through StartUp, creates the main window and stays in its modal run;
 * ExitInstance follows even when start-up fails. Key events reach eventFilter and from there
 * PreTranslateMessage, which works the main window through m_pMainDlg. That pointer is null before
 * and after the window's run, so the code that uses it outside InitInstance tests it first. The
 * PTT key also depends on the m_pttRelease timer, which ends in ReleasePttByKey.
 */
#include "core/ui/TalvoroApp.h"

#include "core/PrivateProfile.h"
#include "core/Restart.h"
#include "core/VersionInfo.h"
#include "core/ui/DlgLng.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/OperationGate.h"
#include "core/ui/PlaceholderDlg.h"
#include "platform/Files.h"
#include "platform/qt/Help.h"
#include "platform/qt/TextCodec.h"
#include "platform/qt/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <filesystem>
#include <system_error>

namespace talvoro {

// Set by the constructor and cleared by the destructor; code that may run without an application
// object tests it for null.
CTalvoroApp* theApp = nullptr;

namespace {

struct StepKey {
    int key;
    int downButton, downStep; // without Shift
    int upButton, upStep;     // with Shift
};

// How long a release of the PTT hot key waits for a press that shows it was
// the key repeating; X11 sends that press within a few milliseconds.
constexpr int kPttReleaseDelayMs = 20;

constexpr unsigned kStrNoHelpFile = 9710;      // "No help file is installed."
constexpr unsigned kStrHelpNotOpened = 9711;   // "The help file %1 cannot be opened."

// F4 alone sends button 1224 with -100000 hertz, Shift+F4 button 1216 with 100000. The ids of a
// pair are 8 apart except for F9, so they are listed, not computed.
constexpr StepKey kStepKeys[] = {
    {Qt::Key_F2, 1226, -10000000, 1218, 10000000},
    {Qt::Key_F3, 1225, -1000000, 1217, 1000000},
    {Qt::Key_F4, 1224, -100000, 1216, 100000},
    {Qt::Key_F5, 1223, -10000, 1215, 10000},
    {Qt::Key_F6, 1222, -1000, 1214, 1000},
    {Qt::Key_F7, 1221, -100, 1213, 100},
    {Qt::Key_F8, 1220, -10, 1212, 10},
    {Qt::Key_F9, 1211, -1, 1210, 1},
};

// The application font is the main window's: the controls built before their
// window takes its font, and the menus and boxes of no window, draw in it too.
void ApplyProgramFont(const std::string& face, int size)
{
    if (face.empty() || size < 1)
        return;
    QFont font(DecodeText(face));
    font.setPointSize(size);
    QApplication::setFont(font);
}

} // namespace

CTalvoroApp::CTalvoroApp(std::vector<std::string> args) : m_args(std::move(args))
{
    theApp = this;
    m_createMainWindow = [](CTalvoroApp& app) { return std::make_unique<CPlaceholderDlg>(app); };
    m_languageTable.SetPrompter(m_pPrompter);
    m_pttRelease.setSingleShot(true);
    m_pttRelease.setInterval(kPttReleaseDelayMs);
    connect(&m_pttRelease, &QTimer::timeout, this, &CTalvoroApp::ReleasePttByKey);
    qApp->installEventFilter(this);
    // The operator's input takes its turn among the operations; the PTT hot
    // key keys and releases at once.
    m_gate.SetAtOnceKey([this](const QKeyEvent& event) { return IsPttKey(event.key()); });
    // Asked anew at each test, so it gives null until the main window exists and again after its
    // run.
    m_gate.SetProgramWindow([this] { return GetMainWindowWidget(); });
    if (auto* app = dynamic_cast<CQtApplication*>(QCoreApplication::instance()))
        app->SetInputGate(&m_gate);
}

CTalvoroApp::~CTalvoroApp()
{
    if (auto* app = dynamic_cast<CQtApplication*>(QCoreApplication::instance()); app && app->GetInputGate() == &m_gate)
        app->SetInputGate(nullptr);
    if (theApp == this)
        theApp = nullptr;
}

bool CTalvoroApp::IsPttKey(int key) const
{
    const int pttKey = m_pMainDlg ? QtKeyFromVirtualKey(m_pMainDlg->GetPttKey()) : 0;
    return pttKey != 0 && key == pttKey;
}

void CTalvoroApp::SetPrompter(Prompter* prompter)
{
    // Null goes back to the built-in prompter; the language table must follow, since it was given
    // the old one.
    m_pPrompter = prompter ? prompter : &m_qtPrompter;
    m_languageTable.SetPrompter(m_pPrompter);
}

int CTalvoroApp::Run()
{
    InitInstance();
    return ExitInstance();
}

bool CTalvoroApp::StartUp()
{
    if (IsRestartLaunch(m_args))
        WaitForRestartMutex();

    // The order matters: the paths give the profile its file, PrepareSettings works on that
    // profile, and the language is loaded with the settings after it. The help file is set before
    // the chooser can run, because the chooser lists the folder it lies in.
    m_paths = ProgramPathsFromExecutable(m_strExecutable.empty() ? ExecutablePath() : m_strExecutable);
    m_strAppFolder = m_paths.folder;
    m_profile.SetPath(CProfile::DefaultPath(m_paths.baseName));
    m_languageTable.SetHelpFile(m_paths.folder + m_paths.baseName + ".chm");
    PrepareSettings(m_paths, m_ini, m_profile, m_pPrompter);

    if (!LoadStartupLanguage(m_paths, m_ini, m_languageTable)) {
        CDlgLng chooser;
        if (chooser.DoModal() != IDOK)
            return false;
    }
    if (!CheckWriteAccess(m_paths.folder, m_ini, m_languageTable)) {
        m_nExitCode = 1;
        return false;
    }
    ReportSettingsWriteFailures(m_languageTable);
    LoadLinkBitmaps();
    return true;
}

bool CTalvoroApp::InitInstance()
{
    if (!StartUp())
        return false;

    const std::string mainFace = m_profile.GetProfileString("CurrentSet", "FontMain", "Arial");
    const int mainSize = m_profile.GetProfileInt("CurrentSet", "FontSizeMain", 9);
    ApplyProgramFont(mainFace, mainSize);
    std::unique_ptr<MainWindow> mainWindow = m_createMainWindow(*this);
    m_pMainDlg = mainWindow.get();
    m_pMainDlg->SetOtherFont(m_profile.GetProfileString("CurrentSet", "FontOther", "Arial"),
                             m_profile.GetProfileInt("CurrentSet", "FontSizeOther", 9));
    m_pMainDlg->GetDialog().DoModalWithFont(mainFace, mainSize);
    // Cleared before the window is destroyed, so a late key or timer cannot reach it through the
    // pointer.
    m_pMainDlg = nullptr;
    mainWindow.reset();
    return false;
}

int CTalvoroApp::ExitInstance()
{
    SetProfileWriteFailureHook({});
    ReleaseRestartMutex();
    return m_nExitCode;
}

void CTalvoroApp::LoadLinkBitmaps()
{
    // Off, receive and transmit indicators.
    const QColor colours[3] = {QColor(64, 64, 64), QColor(0, 200, 0), QColor(230, 0, 0)};
    for (size_t i = 0; i < m_bmpLink.size(); ++i) {
        QPixmap pixmap(14, 5);
        pixmap.fill(colours[i]);
        QPainter painter(&pixmap);
        painter.setPen(colours[i].darker(160));
        // A one-pixel outline drawn with width 13 and height 4 reaches column 13 and row 4, the
        // last of the 14 by 5 pixmap.
        painter.drawRect(0, 0, 13, 4);
        m_bmpLink[i] = pixmap;
    }
}

int CTalvoroApp::FindFiles(const std::string& pattern)
{
    // Without the qualifier the name would find this member, not the function.
    return talvoro::FindFiles(pattern, m_foundFiles);
}

std::string CTalvoroApp::GetVersionString() const
{
    return GetProgramVersionString();
}

void CTalvoroApp::HtmlHelp(unsigned contextId)
{
    const std::string& file = m_languageTable.GetHelpFile();
    std::error_code ec;
    if (m_languageTable.GetHelpName().empty() || !std::filesystem::is_regular_file(file, ec)) {
        GetPrompter().messageBox(m_languageTable.LoadTranslatedString(kStrNoHelpFile), MB_ICONINFORMATION, 0);
        return;
    }
    if (!OpenHelpTopic(file, contextId))
        GetPrompter().messageBox(m_languageTable.FormatString1(kStrHelpNotOpened, file), MB_ICONINFORMATION, 0);
}

QWidget* CTalvoroApp::GetMainWindowWidget() const
{
    return m_pMainDlg ? &m_pMainDlg->GetDialog() : nullptr;
}

bool CTalvoroApp::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Taken where a widget receives it, so that it takes its turn.
        if (!watched->isWidgetType() || !PreTranslateMessage(static_cast<QKeyEvent*>(event)))
            return false;
        event->accept();
        return true;
    case QEvent::ApplicationDeactivate:
        // The release of the hot key in another program never reaches this
        // one: do not leave the transmitter keyed by it.
        if (m_pttRelease.isActive() || (m_bPttByKey && m_pMainDlg && m_pMainDlg->IsTransmitting()))
            ReleasePttByKey();
        // Forgotten even when nothing was released, so that a later deactivation leaves alone a
        // transmission started another way.
        m_bPttByKey = false;
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void CTalvoroApp::ReleasePttByKey()
{
    m_pttRelease.stop();
    m_bPttByKey = false;
    if (m_pMainDlg)
        m_pMainDlg->SetPtt(false);
}

// Returns true when the key is used up. A held PTT key that repeats runs like this: the press keys
// the transmitter, a release starts the 20 ms timer, a press 5 ms later stops it and transmission
// goes on. After the last release no press follows, the timer runs out and ReleasePttByKey ends
// the transmission.
bool CTalvoroApp::PreTranslateMessage(QKeyEvent* event)
{
    if (!m_pMainDlg)
        return false;
    const int key = event->key();
    const bool isPttKey = IsPttKey(key);
    const bool transmitting = m_pMainDlg->IsTransmitting();

    if (isPttKey && event->type() == QEvent::KeyPress && m_pttRelease.isActive()) {
        // The release just before was the held key repeating.
        m_pttRelease.stop();
        if (transmitting)
            return true;
    }
    // Placed after the timer stop, so a press marked as a repeat still cancels the pending
    // release; other repeats go to the widget.
    if (event->isAutoRepeat())
        return false;

    if (event->type() == QEvent::KeyPress) {
        if (isPttKey && !transmitting) {
            m_pMainDlg->SetPtt(true);
            m_bPttByKey = true;
            return true;
        }
        return false;
    }

    // IsTransmitting decides, not m_bPttByKey, so the key's release also ends a transmission
    // started another way.
    if (isPttKey && transmitting) {
        m_pttRelease.start(); // ReleasePttByKey unless a press follows at once
        return true;
    }
    // Reached only on release and with repeats already sorted out, so a step key makes one step
    // per stroke, however long it is held.
    for (const auto& step : kStepKeys) {
        if (step.key == key) {
            if (event->modifiers() & Qt::ShiftModifier)
                m_pMainDlg->StepFrequency(step.upButton, step.upStep);
            else
                m_pMainDlg->StepFrequency(step.downButton, step.downStep);
            return true;
        }
    }
    return false;
}

// Fills just the pointers that are still null, so a caller's own choice wins; without an
// application object they stay as they were and may be null afterwards.
void TakeAppServices(CIni*& ini, const CLanguageTable*& table, Prompter*& prompter)
{
    if (!theApp)
        return;
    if (!ini)
        ini = &theApp->m_ini;
    if (!table)
        table = &theApp->m_languageTable;
    if (!prompter)
        prompter = &theApp->GetPrompter();
}

} // namespace talvoro
