// The operator of the tests that run the real program as a process: a library
// loaded into it (LD_PRELOAD) that presses its buttons once the start-up has
// ended, and says which window is on top.
//
// Environment:
//   TALVORO_ROBOT: steps separated by ';'. "window/control" presses the button
//     named control inside the dialog or page named window (object names,
//     "id<n>"), once it shows and is enabled; "window/control?checked" presses
//     nothing and waits until that button is checked; "window/control#n"
//     chooses tab n of the tab control named control; "window/control=text"
//     puts text into the edit named control, as typed.
//   TALVORO_ROBOT_MARK: once every step is done, this file always holds the
//     object name of the modal window on top (its class name when it has
//     none; the main window's when nothing else is open).
//   TALVORO_PANEL_DUMP: the program writes it when its start-up has ended;
//     the steps begin then.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

constexpr int kStepMs = 100;

// The dialog or page with the object name.
QWidget* FindWindow(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && qobject_cast<QDialog*>(w))
            return w;
    return nullptr;
}

class Robot : public QObject {
public:
    Robot()
        : m_steps(qEnvironmentVariable("TALVORO_ROBOT").split(QLatin1Char(';'), Qt::SkipEmptyParts)),
          m_mark(qEnvironmentVariable("TALVORO_ROBOT_MARK")),
          m_started(qEnvironmentVariable("TALVORO_PANEL_DUMP"))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
        m_timer.start(kStepMs);
    }

private:
    void Step()
    {
        if (m_started.isEmpty() || !QFile::exists(m_started))
            return;
        if (m_next < m_steps.size()) {
            if (Do(m_steps[m_next]))
                ++m_next;
            return;
        }
        QWidget* top = QApplication::activeModalWidget();
        QByteArray name;
        if (top)
            name = top->objectName().isEmpty() ? QByteArray(top->metaObject()->className()) : top->objectName().toUtf8();
        if (name == m_written || m_mark.isEmpty())
            return;
        QFile file(m_mark + QStringLiteral(".new"));
        if (file.open(QIODevice::WriteOnly) && file.write(name) == name.size()) {
            file.close();
            QFile::remove(m_mark);
            if (file.rename(m_mark))
                m_written = name;
        }
    }

    // True when the step is done.
    bool Do(QString step)
    {
        std::optional<QString> typed;
        if (const qsizetype equals = step.indexOf(QLatin1Char('=')); equals >= 0) {
            typed = step.mid(equals + 1);
            step.truncate(equals);
        }
        const bool waitChecked = step.endsWith(QStringLiteral("?checked"));
        if (waitChecked)
            step.chop(8);
        int tab = -1;
        if (const qsizetype hash = step.indexOf(QLatin1Char('#')); hash >= 0) {
            tab = step.mid(hash + 1).toInt();
            step.truncate(hash);
        }
        const QStringList path = step.split(QLatin1Char('/'));
        QWidget* window = path.size() == 2 ? FindWindow(path[0]) : nullptr;
        QWidget* control = window ? window->findChild<QWidget*>(path[1]) : nullptr;
        if (!control || !control->isVisible() || !control->isEnabled())
            return false;
        if (typed) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (!edit)
                return false;
            edit->setText(*typed);
            return true;
        }
        if (tab >= 0) {
            auto* bar = control->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
            if (!bar)
                return false;
            QMetaObject::invokeMethod(bar, [bar, tab] { bar->setCurrentIndex(tab); }, Qt::QueuedConnection);
            return true;
        }
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!button)
            return false;
        if (waitChecked)
            return button->isChecked();
        // Pressed from the event loop: a window it opens runs its own loop,
        // in which the next steps go on.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }

    QTimer m_timer;
    QStringList m_steps;
    qsizetype m_next = 0;
    QString m_mark;
    QString m_started;
    QByteArray m_written;
};

void StartRobot()
{
    if (qEnvironmentVariableIsSet("TALVORO_ROBOT"))
        new Robot;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartRobot)
