// The program: builds the application object and runs it.
#include "audio/ui/AudioRecorder.h"
#include "core/ui/TalvoroApp.h"
#include "panel/ui/TalvoroDlg.h"
#include "platform/qt/audio/QtAudioSystem.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    QApplication qtApp(argc, argv);
    // The sound devices of every recording and playback.
    talvoro::QtAudioSystem audio;
    talvoro::SetAudioSystem(&audio);
    talvoro::CTalvoroApp app(args);
    app.SetMainWindowFactory([](talvoro::CTalvoroApp& a) { return std::make_unique<talvoro::CTalvoroDlg>(a); });
    return app.Run();
}
