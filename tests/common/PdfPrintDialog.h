#pragma once
// Answers the next print dialog as an operator printing to a PDF file would:
// the dialog's "Print to File (PDF)" entry, the file's name, Print.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

namespace talvoro::test {

// *offered tells whether the dialog had the entry; without it the dialog is
// cancelled.
inline void PrintNextDialogToPdf(const QString& path, bool* offered)
{
    *offered = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, offered] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        const int entry = printers ? printers->findText(QPrintDialog::tr("Print to File (PDF)")) : -1;
        if (entry < 0 || !fileName) {
            dialog->reject();
            return;
        }
        *offered = true;
        printers->setCurrentIndex(entry);
        fileName->setText(path);
        dialog->accept();
    });
    timer->start(10);
}

} // namespace talvoro::test
