#pragma once
// Helpers of the window tests: temporary folders, files, running events until
// a condition holds, and acting on the next modal window.

#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace talvoro::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoro-ui-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    // The folder, ending in "/".
    std::string Folder() const { return m_path + "/"; }
    std::string Path(const std::string& name) const { return Folder() + name; }

private:
    std::string m_path;
};

// The application on folder: its ini there, and a profile of its own, since
// the COM-port map lives in the user's profile.
inline void UseFolder(CTalvoroApp& app, const TempFolder& folder, Prompter* prompter)
{
    app.m_ini.SetPathName(folder.Path("Talvoro.ini"));
    setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
    app.m_profile.SetPath(CProfile::DefaultPath("Talvoro"));
    app.SetPrompter(prompter);
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

template <class Cond>
bool PumpUntil(Cond cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// Runs act on the modal window of type W as soon as one is up.
template <class W>
void OnModal(std::function<void(W*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

} // namespace talvoro::test
