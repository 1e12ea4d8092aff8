/*
 * Creates a printer, lets a modal dialog set it up and hands it to the caller only if accepted.
 */
#include "platform/qt/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace talvoro {

std::unique_ptr<QPrinter> ShowPrintDialog(QWidget* parent, const QString& docName)
{
    auto printer = std::make_unique<QPrinter>();
    printer->setDocName(docName);
    // Declared after the printer it points to, so on cancel the dialog goes first.
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace talvoro
