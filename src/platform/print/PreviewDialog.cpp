/*
 * A dialog that keeps its own copy of a rendered document and shows one page at a time as a pixmap
 * painted at 96 dpi times the zoom. The navigation buttons call showPage and the zoom box calls
 * setZoom; both store a clamped value and call refresh, which repaints the current page. The print
 * and PDF buttons hand the whole document to PrinterDevice and PdfDevice and show any PrintError
 * as a warning.
 */
#include "platform/print/PreviewDialog.h"

#include "platform/dialogs/DialogService.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/PrintError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zedmar::print {

namespace {
void warn(const QString& text)
{
    zedmar::MessageRequest request;
    request.caption = QStringLiteral("Atenção");
    request.text = text;
    request.icon = zedmar::MsgIcon::Warning;
    zedmar::DialogService::instance().message(request);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not an auto-default button, so focusing it does not make Enter press it.
    b->setAutoDefault(false);
    return b;
}
} // namespace

PreviewDialog::PreviewDialog(RenderedDocument doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc))
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Visualização de impressão")
                                        : QStringLiteral("Visualização de impressão - %1").arg(doc_.title));
    // The preview's print button asks for the printer unless the caller switches this off through
    // printerOptions.
    printer_.showPrintDialog = true;
    auto* top = new QHBoxLayout;
    auto* first = button(this, "btnPrimeira", QStringLiteral("|<"));
    auto* previous = button(this, "btnAnterior", QStringLiteral("<"));
    auto* next = button(this, "btnProxima", QStringLiteral(">"));
    auto* last = button(this, "btnUltima", QStringLiteral(">|"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPagina"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, matching zoom_'s initial 1.0; it is set before the signal is connected, so
    // no refresh runs from it.
    zoomBox_->setCurrentIndex(2);
    auto* printButton = button(this, "btnImprimir", QStringLiteral("&Imprimir"));
    auto* pdfButton = button(this, "btnPdf", QStringLiteral("Salvar &PDF"));
    auto* close = button(this, "btnFechar", QStringLiteral("&Fechar"));
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(previous), static_cast<QWidget*>(pageLabel_),
                       static_cast<QWidget*>(next), static_cast<QWidget*>(last), static_cast<QWidget*>(zoomBox_),
                       static_cast<QWidget*>(printButton), static_cast<QWidget*>(pdfButton)})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(close);

    // Created without a parent; the scroll area takes it over in setWidget.
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("paginaView"));
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    // The label fills the viewport, so its centred alignment centres the page.
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scroll_);
    resize(900, 700);

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    // Stepping past either end is left to showPage's clamping: Previous on the first page stays on
    // it.
    connect(previous, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(doc_.pageCount() - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    connect(printButton, &QPushButton::clicked, this, &PreviewDialog::print);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewDialog::askPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void PreviewDialog::showPage(int index)
{
    // Needed because the clamp below needs an upper bound of at least 0, which an empty document
    // does not give.
    if (doc_.pages.empty())
        return;
    page_ = std::clamp(index, 0, doc_.pageCount() - 1);
    refresh();
}

void PreviewDialog::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void PreviewDialog::refresh()
{
    if (doc_.pages.empty()) {
        pageLabel_->setText(QStringLiteral("Nenhuma página"));
        view_->clear();
        return;
    }
    // page_ starts at 0 and only showPage changes it, clamped, so it always indexes an existing
    // page.
    const RenderedPage& page = doc_.pages[std::size_t(page_)];
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(doc_.pageCount()));
    // At 150% the page is painted at 144 dpi, so an A4 page comes out 1191 pixels wide.
    view_->setPixmap(QPixmap::fromImage(PagePainter::toImage(page, 96.0 * zoom_)));
}

void PreviewDialog::print()
{
    try {
        // A cancelled print dialog returns false, which is ignored here.
        PrinterDevice::print(doc_, printer_, this);
    } catch (const PrintError& e) {
        warn(e.message());
    }
}

// Default options, so the PDF takes the document's title and author.
void PreviewDialog::savePdf(const QString& fileName) { PdfDevice::write(doc_, fileName); }

void PreviewDialog::askPdf()
{
    zedmar::FileRequest request;
    request.kind = zedmar::FileDialogKind::Save;
    request.caption = QStringLiteral("Salvar PDF");
    request.filter = QStringLiteral("Documento PDF (*.pdf)");
    request.defaultExt = QStringLiteral("pdf");
    const std::optional<QString> name = zedmar::DialogService::instance().chooseFile(request);
    if (!name || name->isEmpty())
        return;
    try {
        // ".pdf" is added unless the name already ends in it in any case: "boleto" becomes
        // "boleto.pdf", while "BOLETO.PDF" stays as it is.
        savePdf(name->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? *name : *name + QStringLiteral(".pdf"));
    } catch (const PrintError& e) {
        warn(e.message());
    }
}

} // namespace zedmar::print
