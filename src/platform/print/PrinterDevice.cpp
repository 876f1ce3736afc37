/*
 * Prints rendered pages through QPrinter as they are made. open sets up a State with the printer
 * and an idle painter, optionally shows the print dialog and keeps the page range chosen there;
 * append numbers every page it gets and paints only those in range, starting the painter on the
 * first one; close ends the painter, which sends the job. A State destroyed while its painter is
 * still active aborts the job.
 */
#include "platform/print/PrinterDevice.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zedmar::print {

bool PrinterDevice::selectPrinter(QPrinter& printer, const QString& name)
{
    for (const QString& candidate : QPrinterInfo::availablePrinterNames()) {
        // The installed name is set, in its own spelling rather than the one asked for.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            printer.setPrinterName(candidate);
            return true;
        }
    }
    return false;
}

struct PrinterDevice::Writer::State {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    int from = 1;
    int to = 0;   ///< 0: to the last page
    int page = 0; ///< pages handed over
    bool started = false;
    ~State()
    {
        if (painter.isActive())
            printer.abort();
    }
};

PrinterDevice::Writer::Writer() = default;
PrinterDevice::Writer::~Writer() = default;

bool PrinterDevice::Writer::open(const PrinterOptions& options, QWidget* parent, const QSizeF& paper, int pages)
{
    state_.reset();
    auto state = std::make_unique<State>();
    QPrinter& printer = state->printer;
    printer.setDocName(options.jobName);
    // Full page, so painter coordinates start at the paper's corner, not at the printable area.
    printer.setFullPage(true);
    if (!options.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.outputFile);
    } else {
        // A name is only looked up when copies is above 0; otherwise the printer QPrinter starts
        // with stays.
        if (!options.printerName.trimmed().isEmpty() && options.copies > 0)
            selectPrinter(printer, options.printerName.trimmed());
        if (!printer.isValid() || printer.printerName().isEmpty())
            throw PrintError(QStringLiteral("Nenhuma impressora instalada."));
    }
    if (options.copies > 0) {
        printer.setCopyCount(options.copies);
        printer.setDuplex(QPrinter::DuplexNone);
    }
    if (paper.isValid())
        printer.setPageSize(QPageSize(paper, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (options.showPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        // Without a known page count the dialog allows pages 1 to 9999.
        dialog.setMinMax(1, pages > 0 ? pages : 9999);
        // On cancel state_ stays empty, so isOpen is false and append throws.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The range is kept only for a page range; otherwise from 1 and to 0 print every page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        state->from = printer.fromPage();
        state->to = printer.toPage();
    }
    state_ = std::move(state);
    return true;
}

void PrinterDevice::Writer::append(const RenderedPage& page)
{
    if (!state_)
        throw PrintError(QStringLiteral("Não foi possível iniciar a impressão."));
    State& s = *state_;
    // Counted before the range check so skipped pages still advance the number: with the range 2
    // to 3, page 1 and pages 4 onwards are skipped.
    const int number = ++s.page;
    if (number < s.from || (s.to > 0 && number > s.to))
        return;
    s.printer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
    if (!s.started) {
        if (!s.painter.begin(&s.printer))
            throw PrintError(QStringLiteral("Não foi possível iniciar a impressão."));
        s.started = true;
    } else {
        s.printer.newPage();
    }
    PagePainter::paint(s.painter, page, s.printer.resolution());
}

void PrinterDevice::Writer::append(const RenderedDocument& doc)
{
    for (const RenderedPage& page : doc.pages)
        append(page);
}

PageSink PrinterDevice::Writer::sink()
{
    return [this](const RenderedPage& page) { append(page); };
}

void PrinterDevice::Writer::close()
{
    if (!state_)
        return;
    std::unique_ptr<State> state = std::move(state_);
    // If no page fell in the range, the painter never began and nothing is printed.
    if (state->painter.isActive())
        state->painter.end();
}

bool PrinterDevice::print(const RenderedDocument& doc, const PrinterOptions& options, QWidget* parent)
{
    Writer writer;
    // An empty document opens with no paper size and a page count of 1.
    if (!writer.open(options, parent, doc.pages.empty() ? QSizeF() : doc.pages.front().size, std::max(1, doc.pageCount())))
        return false;
    writer.append(doc);
    writer.close();
    return true;
}

} // namespace zedmar::print
