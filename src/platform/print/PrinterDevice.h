#pragma once
// Printing rendered pages on a printer of the system (CUPS through QPrinter).

#include "platform/print/RenderedDocument.h"

#include <QString>

class QPrinter;
class QWidget;

namespace zedmar::print {

struct PrinterOptions {
    QString printerName;     ///< empty: the default printer; a name matching none leaves it as is
    int copies = 1;          ///< 0 or less: the printer's own setting stays
    bool showPrintDialog = false;
    QString outputFile;      ///< print to a PDF file instead of a printer
    QString jobName = QStringLiteral("Zedmar");
};

class PrinterDevice {
public:
    /// Returns false when the user cancels the print dialog. Throws PrintError when there is no
    /// printer to print on.
    static bool print(const RenderedDocument& doc, const PrinterOptions& options, QWidget* parent = nullptr);
    /// Selects the printer by name without regard to case; false when no installed printer has it.
    static bool selectPrinter(QPrinter& printer, const QString& name);
};

} // namespace zedmar::print
