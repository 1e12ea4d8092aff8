#pragma once
// The print dialog of every printed list and grid: all pages (no page range,
// no selection), and printing to a PDF file offered beside the installed
// printers, so that a desktop without a printer can still print.

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace talvoro {

// The printer the operator chose, set up by the dialog (a PDF file and its
// name when printing to a file); null when the dialog was cancelled. docName
// names the document and its default file.
std::unique_ptr<QPrinter> ShowPrintDialog(QWidget* parent, const QString& docName = {});

} // namespace talvoro
