// The program's start-up with scripted message boxes, for the tests that run
// it as a process in a program folder of its own. The file named by
// TALVORO_STARTUP_LOG receives one line per event:
//   box <flags> <text>   a message box (new lines written as \n), answered OK
//   main window          start-up passed and made the main window
// The main window closes as soon as it runs. With TALVORO_READ_ONLY_INI set,
// making it first turns the ini file read-only and writes two settings.
#include "core/ui/MainWindow.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/TalvoroApp.h"
#include "platform/Prompter.h"

#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace talvoro;

namespace {

void Log(const std::string& line)
{
    const char* path = std::getenv("TALVORO_STARTUP_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class LoggingPrompter : public Prompter {
public:
    int messageBox(const std::string& text, unsigned flags, unsigned) override
    {
        std::string line = "box " + std::to_string(flags) + " ";
        for (char c : text)
            line += c == '\n' ? std::string("\\n") : std::string(1, c);
        Log(line);
        return IDOK;
    }
};

class ClosingWindow : public MainWindow {
public:
    ClosingWindow() { QTimer::singleShot(0, &m_dialog, [this] { m_dialog.reject(); }); }
    CMyFontDialog& GetDialog() override { return m_dialog; }
    void SetOtherFont(const std::string&, int) override {}
    int GetPttKey() const override { return 0; }
    bool IsTransmitting() const override { return false; }
    void SetPtt(bool) override {}
    void StepFrequency(int, int) override {}

private:
    CMyFontDialog m_dialog{102};
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    talvoro::CQtApplication qtApp(argc, argv);
    LoggingPrompter prompter;
    CTalvoroApp app(args);
    app.SetPrompter(&prompter);
    app.SetMainWindowFactory([](CTalvoroApp& a) {
        Log("main window");
        if (std::getenv("TALVORO_READ_ONLY_INI")) {
            chmod(a.m_ini.GetPathName().c_str(), 0444);
            a.m_ini.WriteInt("Setup", "First", 1);
            a.m_ini.WriteInt("Setup", "Second", 2);
        }
        return std::make_unique<ClosingWindow>();
    });
    return app.Run();
}
