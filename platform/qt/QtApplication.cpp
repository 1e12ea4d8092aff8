/*
 * Sits on Qt's central event delivery and sends widget input through the gate, together with a
 * callback for the normal delivery.
 */
#include "platform/qt/QtApplication.h"

namespace talvoro {

bool CQtApplication::IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool CQtApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt sends input to a window object before the widget; the type test leaves that first pass
    // ungated.
    if (m_pGate && receiver && receiver->isWidgetType() && IsInput(event->type()))
        return m_pGate->Notify(receiver, event, [&] { return QApplication::notify(receiver, event); });
    return QApplication::notify(receiver, event);
}

} // namespace talvoro
