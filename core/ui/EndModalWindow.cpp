/*
 * Closes one popup or modal window per call, by firmer means when the same window has to be asked
 * again. The count of tries is a property on the window itself, so a newly created window starts
 * at 0.
 */
#include "core/ui/EndModalWindow.h"

#include "core/ui/MyFontDialog.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QVariant>

namespace talvoro {

namespace {

// How often a window was asked to end already.
constexpr char kTriesProperty[] = "talvoroEndTries";

} // namespace

bool EndTopModalWindow(const QWidget* keep)
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == keep)
        return false;
    const int tries = modal->property(kTriesProperty).toInt();
    modal->setProperty(kTriesProperty, tries + 1);
    auto* dialog = qobject_cast<QDialog*>(modal);
    // CDlgLng shows the need for steps: its OnCancel is empty, so reject and then close leave it
    // up, and the third call ends it through EndDialog.
    if (tries == 0 && dialog && !qobject_cast<QMessageBox*>(modal))
        dialog->reject();
    else if (tries <= 1)
        modal->close();
    else if (auto* own = qobject_cast<CMyFontDialog*>(modal))
        own->EndDialog(IDCANCEL);
    else if (dialog)
        dialog->done(QDialog::Rejected);
    else
        modal->hide();
    return true;
}

} // namespace talvoro
