#pragma once
// Control ids of the window tables: a control's objectName is "id<N>", and
// mouse notifications carry the id and the mouse message number.

#include "controls/GridNotification.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace talvoro {

// Mouse message numbers carried by mouseNotify(controlId, message).
constexpr int WM_MOUSEMOVE = 0x200;
constexpr int WM_LBUTTONDOWN = 0x201;
constexpr int WM_LBUTTONUP = 0x202;
constexpr int WM_RBUTTONDOWN = 0x204;
constexpr int WM_RBUTTONUP = 0x205;
constexpr int WM_MOUSEWHEEL = 0x20A;
// Posted by the recorder's position slider when the user grabs it.
constexpr int WM_SLIDER_PRESSED = 0x400 + 14;

inline void SetControlId(QWidget* w, int id)
{
    w->setObjectName(QStringLiteral("id%1").arg(id));
}

// The child control with the id, or null.
template <typename T = QWidget>
T* FindControl(const QObject* parent, int id)
{
    return parent->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// A dialog's push button with its control id; Enter never presses it.
inline QPushButton* MakeIdButton(const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

// The id of "id<N>", 0 for any other name.
inline int ControlId(const QObject* w)
{
    const QString name = w ? w->objectName() : QString();
    if (!name.startsWith(QLatin1String("id")))
        return 0;
    bool ok = false;
    int id = name.mid(2).toInt(&ok);
    return ok ? id : 0;
}

inline QColor ToQColor(unsigned colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

inline unsigned ToColorRef(const QColor& c)
{
    return static_cast<unsigned>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace talvoro
