#pragma once
// The mark of a dialog or message box that ends its own run (a button, Enter,
// Esc): the close it sends itself then is no request to close it.

#include <QVariant>
#include <QWidget>

namespace talvoro {

inline constexpr char kEndingItsRunProperty[] = "endingItsRun";

// Runs done (the dialog's own end) with the mark set on the dialog meanwhile.
template <class Done>
void EndItsRun(QWidget& dialog, Done&& done)
{
    const bool outer = !dialog.property(kEndingItsRunProperty).toBool();
    dialog.setProperty(kEndingItsRunProperty, true);
    done();
    if (outer)
        dialog.setProperty(kEndingItsRunProperty, false);
}

} // namespace talvoro
