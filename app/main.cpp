// The program: builds the application object and runs it.
#include "audio/ui/AudioRecorder.h"
#include "core/ui/TalvoroApp.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/LazyAudioSystem.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtUiBridge.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    talvoro::CQtApplication qtApp(argc, argv);
    // The sound devices of every recording and playback, loaded from the
    // program's folder when sound is first used.
    talvoro::QtUiBridge audioBridge;
    talvoro::LazyAudioSystem audio(talvoro::LazyAudioSystem::ModuleBesideProgram(), audioBridge);
    talvoro::SetAudioSystem(&audio);
    talvoro::CTalvoroApp app(args);
    app.SetMainWindowFactory([](talvoro::CTalvoroApp& a) { return std::make_unique<talvoro::CTalvoroDlg>(a); });
    return app.Run();
}
