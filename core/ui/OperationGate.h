#pragma once
// The operator's input as operations. A mouse button, key, wheel, shortcut or
// context-menu event that comes while an operation runs (or while earlier
// input still waits) waits in the program's own line and is handed on, as
// it came, in its turn: once that operation has ended, or at a long loop's
// step. Handed on while none runs, it is handled in an operation's scope.
// Input acts at once when it goes to a window the running operation opened
// and waits on (its question, its modal dialog, a menu: any modal window but
// the program's own modal run, the main window), to a control marked
// to act at once (Stop, Abort, Exit, the transmit switch), or is a key the
// program marks so (the PTT hot key).

#include "core/Operations.h"
#include "platform/qt/QtApplication.h"

#include <functional>

class QKeyEvent;
class QWidget;

namespace talvoro {

// The widget property that makes a control, and everything in it, act at once.
inline constexpr const char* kActsAtOnceProperty = "talvoroActsAtOnce";
void SetActsAtOnce(QWidget* widget, bool on = true);

class COperationGate : public InputGate {
public:
    explicit COperationGate(COperations& operations) : m_ops(operations) {}

    void SetAtOnceKey(std::function<bool(const QKeyEvent&)> test) { m_atOnceKey = std::move(test); }
    // The program's own modal run (the main window): no operation's window.
    void SetProgramWindow(std::function<const QWidget*()> window) { m_programWindow = std::move(window); }
    bool Notify(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) override;

private:
    bool ActsAtOnce(QWidget* widget, QEvent* event) const;
    void Defer(QWidget* widget, const QEvent& event);

    COperations& m_ops;
    std::function<bool(const QKeyEvent&)> m_atOnceKey;
    std::function<const QWidget*()> m_programWindow;
    const QEvent* m_pReplaying = nullptr;   // the waiting input handed on now
};

} // namespace talvoro
