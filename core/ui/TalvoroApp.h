#pragma once
// The application object: start-up, the main window's modal run, exit, and the
// application-wide keys (PTT hot key, F2 to F9) that work in every window.

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/Startup.h"
#include "core/ui/MainWindow.h"
#include "core/ui/OperationGate.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtUiBridge.h"

#include <QObject>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class QWidget;

namespace talvoro {

class CTalvoroApp;

// The one application object, set while it exists.
extern CTalvoroApp* theApp;

class CTalvoroApp : public QObject {
    Q_OBJECT
public:
    using MainWindowFactory = std::function<std::unique_ptr<MainWindow>(CTalvoroApp&)>;

    // args: the command line (argv[0] included). A QApplication must exist.
    explicit CTalvoroApp(std::vector<std::string> args = {});
    ~CTalvoroApp() override;

    // Start-up, the main window's modal run, its destruction. Always false.
    bool InitInstance();
    // Releases the restart lock; returns the exit code.
    int ExitInstance();
    // InitInstance then ExitInstance: the program's run.
    int Run();

    // The key handling of every key event of the program; true when the
    // event was used and must reach no window.
    bool PreTranslateMessage(QKeyEvent* event);

    // Names (without folder) of the entries matching a path pattern, into m_foundFiles.
    int FindFiles(const std::string& pattern);
    std::string GetVersionString() const;

    // Opens the help topic when the language file named a help file.
    void HtmlHelp(unsigned contextId);

    // The executable whose folder and name start-up takes the program folder
    // and the names of its files from; the running one unless set.
    void SetExecutablePath(std::string path) { m_strExecutable = std::move(path); }

    // The window start-up runs; by default the placeholder main window.
    void SetMainWindowFactory(MainWindowFactory factory) { m_createMainWindow = std::move(factory); }
    QWidget* GetMainWindowWidget() const;

    // Message boxes of the program (the Qt one unless a test sets another).
    void SetPrompter(Prompter* prompter);
    Prompter& GetPrompter() const { return *m_pPrompter; }

    // The bridge through which worker threads reach the UI thread.
    UiBridge& GetUiBridge() { return m_uiBridge; }

    // The link-indicator bitmaps 150, 151 and 152 (14 x 5), made by the start-up.
    const QPixmap& GetLinkBitmap(int index) const { return m_bmpLink.at(static_cast<size_t>(index)); }
    void LoadLinkBitmaps();

    const std::vector<std::string>& GetArguments() const { return m_args; }
    const ProgramPaths& GetPaths() const { return m_paths; }

    CIni m_ini;
    CProfile m_profile;
    CLanguageTable m_languageTable;
    MainWindow* m_pMainDlg = nullptr;
    std::string m_strAppFolder;
    std::vector<std::string> m_foundFiles;
    bool m_bToolTips = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool StartUp();

    std::vector<std::string> m_args;
    std::string m_strExecutable;
    ProgramPaths m_paths;
    QtPrompter m_qtPrompter;
    QtUiBridge m_uiBridge;
    Prompter* m_pPrompter = &m_qtPrompter;
    MainWindowFactory m_createMainWindow;
    std::array<QPixmap, 3> m_bmpLink;
    // The hot key's release, decided when the key went up while transmitting.
    void ReleasePttByKey();
    bool IsPttKey(int key) const;

    COperationGate m_gate{Operations()};

    bool m_bPttByKey = false; // the hot key keyed the transmitter
    // A release of the hot key waits here briefly: X11 auto-repeat may send a
    // release that is not flagged as a repeat, followed at once by a press.
    QTimer m_pttRelease;
    int m_nExitCode = 0;
};

// Fills the settings, texts and message boxes a window was not given with
// the application's, when there is one.
void TakeAppServices(CIni*& ini, const CLanguageTable*& table, Prompter*& prompter);

} // namespace talvoro
