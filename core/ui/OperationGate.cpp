/*
 * Decides whether an input event is delivered now or put in line behind the running operation.
 * Notify asks ActsAtOnce first, then MustWait; an event that must wait goes to Defer, whose queued
 * task sends a copy through Qt and so into Notify again. m_pReplaying lets Notify recognise that
 * copy and deliver it instead of queuing it once more.
 */
#include "core/ui/OperationGate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace talvoro {

namespace {

// The window itself counts as inside, and so do dialogs owned by it, since parentWidget goes on
// past window borders.
bool IsInside(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

} // namespace

void SetActsAtOnce(QWidget* widget, bool on)
{
    if (widget)
        widget->setProperty(kActsAtOnceProperty, on);
}

bool COperationGate::ActsAtOnce(QWidget* widget, QEvent* event) const
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && m_atOnceKey &&
        m_atOnceKey(*static_cast<const QKeyEvent*>(event)))
        return true;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kActsAtOnceProperty).toBool())
            return true;
    // A menu, or the modal window a running operation waits on.
    if (const QWidget* popup = QApplication::activePopupWidget(); popup && IsInside(widget, popup))
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && !(m_programWindow && modal == m_programWindow()) && IsInside(widget, modal);
}

void COperationGate::Defer(QWidget* widget, const QEvent& event)
{
    // Qt's event need not outlive Notify, so the line gets a clone; the QPointer below turns null
    // if the widget is destroyed while the input waits.
    std::shared_ptr<QEvent> copy(event.clone());
    m_ops.Submit(
        COperations::Line::Own,
        [this, target = QPointer<QWidget>(widget), copy] {
            if (!target)
                return;
            // A window a modal one blocks now takes no input, as at the moment it came.
            if (const QWidget* modal = QApplication::activeModalWidget(); modal && !IsInside(target, modal))
                return;
            m_pReplaying = copy.get();
            QCoreApplication::sendEvent(target, copy.get());
            // Cleared here too, for a send that ended before Notify: a later event could get the
            // same address.
            m_pReplaying = nullptr;
        },
        false);
}

bool COperationGate::Notify(QObject* receiver, QEvent* event, const std::function<bool()>& deliver)
{
    auto* widget = static_cast<QWidget*>(receiver);
    if (event == m_pReplaying) {
        // Handed on in its turn, inside the scope its turn opened.
        m_pReplaying = nullptr;
        return deliver();
    }
    if (m_ops.IsClosed() || ActsAtOnce(widget, event))
        return deliver();
    if (m_ops.MustWait(COperations::Line::Own)) {
        Defer(widget, *event);
        event->accept();
        return true;
    }
    // Open until deliver returns, so input that arrives from a nested event loop meanwhile finds
    // an operation running.
    COperations::Scope scope(m_ops);
    return deliver();
}

} // namespace talvoro
