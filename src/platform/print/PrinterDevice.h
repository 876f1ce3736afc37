#pragma once
// Printing rendered pages on a printer of the system (CUPS through QPrinter).

#include "platform/print/RenderedDocument.h"

#include <QSizeF>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace zedmar::print {

struct PrinterOptions {
    QString printerName; ///< empty: the default printer; a name matching none leaves it as is
    int copies = 1;      ///< 0 or less: the printer's own setting stays
    bool showPrintDialog = false;
    QString outputFile; ///< print to a PDF file instead of a printer
    QString jobName = QStringLiteral("Zedmar");
};

class PrinterDevice {
public:
    /// Pages printed as they are made: `open` (printer, copies, print dialog), `append` pages or
    /// documents, `close` (the job goes to the printer). A writer dropped before `close` (a run
    /// that failed) aborts the job, so nothing is printed.
    class Writer {
    public:
        Writer();
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        /// `paper` is the first page's size (mm) and `pages` the number of pages when known (the
        /// print dialog's range; 0: any). Returns false when the user cancels the print dialog.
        /// Throws PrintError when there is no printer to print on.
        bool open(const PrinterOptions& options, QWidget* parent = nullptr, const QSizeF& paper = {}, int pages = 0);
        bool isOpen() const { return state_ != nullptr; }
        /// Prints the page unless the range chosen in the dialog leaves it out.
        void append(const RenderedPage& page);
        void append(const RenderedDocument& doc);
        PageSink sink();
        void close();

    private:
        struct State;
        std::unique_ptr<State> state_;
    };

    /// Returns false when the user cancels the print dialog. Throws PrintError when there is no
    /// printer to print on.
    static bool print(const RenderedDocument& doc, const PrinterOptions& options, QWidget* parent = nullptr);
    /// Selects the printer by name without regard to case; false when no installed printer has it.
    static bool selectPrinter(QPrinter& printer, const QString& name);
};

} // namespace zedmar::print
