#pragma once
// The screen preview: pages one at a time, zoom, and printing or saving as PDF from it.
// Component names (object names): btnPrimeira, btnAnterior, btnProxima, btnUltima,
// lblPagina, cbZoom, paginaView, btnImprimir, btnPdf, btnFechar.

#include "platform/print/PrinterDevice.h"
#include "platform/print/RenderedDocument.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

namespace zedmar::print {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(RenderedDocument doc, QWidget* parent = nullptr);

    int currentPage() const { return page_; } ///< 0-based
    void showPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    /// Settings used by the print button (the print dialog is shown unless switched off).
    PrinterOptions& printerOptions() { return printer_; }
    /// What the PDF button writes after asking for the file name.
    void savePdf(const QString& fileName);

private:
    void print();
    void askPdf();
    void refresh();

    RenderedDocument doc_;
    PrinterOptions printer_;
    int page_ = 0;
    double zoom_ = 1.0;
    QLabel* pageLabel_ = nullptr;
    QLabel* view_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace zedmar::print
