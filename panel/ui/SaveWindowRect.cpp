#include "panel/ui/SaveWindowRect.h"

#include "core/PrivateProfile.h"
#include "core/Profile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace talvoro {

namespace {

// How long a shown window waits for the window manager to tell its frame.
constexpr int kFrameWaitMs = 3000;
constexpr const char* kFrameFixName = "talvoro-frame-fix";

FrameMargins MarginsOf(const QWidget& w)
{
    const QRect frame = w.frameGeometry();
    const QRect client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool IsKnown(const FrameMargins& m)
{
    return m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0;
}

void Apply(QWidget& w, const Rect& frame, bool withSize)
{
    const Rect client = ClientRectOf(frame, MarginsOf(w));
    // The client area is placed: where the frame goes is then the window's own.
    if (withSize)
        w.setGeometry(client.left, client.top, client.Width(), client.Height());
    else
        w.setGeometry(client.left, client.top, w.width(), w.height());
}

// Puts the frame in place once the window manager has told it; a window
// hidden, or a frame not told soon after the showing, ends the wait.
class FrameFix : public QObject {
public:
    FrameFix(QWidget& w, const Rect& frame, bool withSize) : QObject(&w), m_frame(frame), m_bWithSize(withSize)
    {
        setObjectName(QString::fromLatin1(kFrameFixName));
        w.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            QTimer::singleShot(kFrameWaitMs, this, &QObject::deleteLater);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (w->isVisible() && IsKnown(MarginsOf(*w))) {
                w->removeEventFilter(this);
                Apply(*w, m_frame, m_bWithSize);
                deleteLater();
            }
            break;
        case QEvent::Hide:
            w->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    Rect m_frame;
    bool m_bWithSize;
};

} // namespace

bool SaveWindowRect(const QWidget& window, CProfile& profile, const std::string& section)
{
    if (!window.isVisible() || window.isMinimized() || window.isMaximized())
        return false;
    const QRect r = window.frameGeometry();
    const SettingsBatch batch;
    profile.WriteProfileInt(section, "Top", r.top());
    profile.WriteProfileInt(section, "Bottom", r.bottom() + 1);
    profile.WriteProfileInt(section, "Left", r.left());
    profile.WriteProfileInt(section, "Right", r.right() + 1);
    return true;
}

void RestoreWindowRect(QWidget& window, const Rect& frame, bool withSize)
{
    const QString name = QString::fromLatin1(kFrameFixName);
    for (QObject* earlier : window.findChildren<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        window.removeEventFilter(earlier);
        earlier->deleteLater();
    }
    // A size of its own first: placing the window fixes its size.
    if (!withSize && !window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    // Some platforms know the frame as soon as the native window exists.
    (void)window.winId();
    Apply(window, frame, withSize);
    if (!IsKnown(MarginsOf(window)))
        new FrameFix(window, frame, withSize);
}

Rect AvailableArea(const Rect& r)
{
    const QScreen* screen = QGuiApplication::screenAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect a = screen->availableGeometry();
    return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

} // namespace talvoro
