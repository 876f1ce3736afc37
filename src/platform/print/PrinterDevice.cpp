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
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            printer.setPrinterName(candidate);
            return true;
        }
    }
    return false;
}

bool PrinterDevice::print(const RenderedDocument& doc, const PrinterOptions& options, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(options.jobName);
    printer.setFullPage(true);
    if (!options.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.outputFile);
    } else {
        if (!options.printerName.trimmed().isEmpty() && options.copies > 0)
            selectPrinter(printer, options.printerName.trimmed());
        if (!printer.isValid() || printer.printerName().isEmpty())
            throw PrintError(QStringLiteral("Nenhuma impressora instalada."));
    }
    if (options.copies > 0) {
        printer.setCopyCount(options.copies);
        printer.setDuplex(QPrinter::DuplexNone);
    }
    if (!doc.pages.empty())
        printer.setPageSize(QPageSize(doc.pages.front().size, QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (options.showPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, std::max(1, doc.pageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    int from = 1, to = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = std::min(to, printer.toPage());
    }
    QPainter painter;
    bool first = true;
    for (int i = from; i <= to; ++i) {
        const RenderedPage& page = doc.pages[std::size_t(i - 1)];
        if (first) {
            printer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            if (!painter.begin(&printer))
                throw PrintError(QStringLiteral("Não foi possível iniciar a impressão."));
            first = false;
        } else {
            printer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            printer.newPage();
        }
        PagePainter::paint(painter, page, printer.resolution());
    }
    if (!first)
        painter.end();
    return true;
}

} // namespace zedmar::print
