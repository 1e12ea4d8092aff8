// The print dialog offers a PDF file beside the printers, and what is printed
// through it lands in that file.
#include "platform/qt/PrintDialog.h"

#include "common/PdfPrintDialog.h"
#include "common/TempFolder.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Answers the dialog with a PDF file, then draws through the returned printer and reads the text
// back, so both the printer's settings and its real output are checked.
TEST(PrintDialog, PrintsToThePdfFileTheOperatorNames)
{
    test::TempFolder dir;
    const QString path = QString::fromStdString(dir.file("list.pdf"));
    bool offered = false;
    // Must come before ShowPrintDialog, which holds this thread until the dialog is answered.
    test::PrintNextDialogToPdf(path, &offered);
    const std::unique_ptr<QPrinter> printer = ShowPrintDialog(nullptr, QStringLiteral("List"));
    ASSERT_TRUE(offered);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName(), path);

    QPainter painter;
    ASSERT_TRUE(painter.begin(printer.get()));
    painter.drawText(QPointF(100, 100), QStringLiteral("Printed through the dialog"));
    // Ending the painter finishes the PDF; pdftotext needs the complete file. Its "-" argument
    // sends the text to standard output, where the test reads it.
    painter.end();
    QProcess run;
    run.start("pdftotext", {path, "-"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardOutput()).contains("Printed through the dialog"));
}

TEST(PrintDialog, CancelledGivesNoPrinter)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // deleteLater waits for the event loop, because the timer is still emitting the signal
            // that runs this lambda.
            timer->deleteLater();
            dialog->reject();
        }
    });
    timer->start(10);
    EXPECT_EQ(ShowPrintDialog(nullptr), nullptr);
}

} // namespace
} // namespace talvoro
