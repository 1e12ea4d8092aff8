#pragma once
// Helpers of the window tests: a temporary folder as the application's,
// files, running events until a condition holds, and acting on the next
// modal window.

#include "common/TempFolder.h"
#include "core/Profile.h"
#include "core/ui/TalvoroApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace talvoro::test {

// The application on folder: its ini there, and a profile of its own, since
// the COM-port map lives in the user's profile.
inline void UseFolder(CTalvoroApp& app, const TempFolder& folder, Prompter* prompter)
{
    app.m_ini.SetPathName(folder.file("Talvoro.ini"));
    setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    app.m_profile.SetPath(CProfile::DefaultPath("Talvoro"));
    app.SetPrompter(prompter);
}

// Types text into the widget as a keyboard would: one key event a character,
// carrying it (any character, where QTest::keyClicks takes ASCII only).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        i += n - 1;
    }
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

template <class Cond>
bool PumpUntil(Cond cond, std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + bound;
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

// Runs act once the condition holds, from a timer of the event loop, so it
// also runs inside a wait or a modal window.
inline void When(std::function<bool()> condition, std::function<void()> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, condition, act] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(5);
}

} // namespace talvoro::test
