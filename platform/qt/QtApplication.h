#pragma once
// The program's QApplication: each input event (a mouse button, a key, the
// wheel, a shortcut, a context menu) that a widget is to receive passes the
// input gate first, when one is set.

#include <QApplication>

#include <functional>

namespace talvoro {

class InputGate {
public:
    virtual ~InputGate() = default;
    // deliver hands the event on as notify would; the result is notify's.
    virtual bool Notify(QObject* receiver, QEvent* event, const std::function<bool()>& deliver) = 0;
};

class CQtApplication : public QApplication {
public:
    CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    void SetInputGate(InputGate* gate) { m_pGate = gate; }
    InputGate* GetInputGate() const { return m_pGate; }
    bool notify(QObject* receiver, QEvent* event) override;

    // The event types the gate sees.
    static bool IsInput(QEvent::Type type);

private:
    InputGate* m_pGate = nullptr;
};

} // namespace talvoro
