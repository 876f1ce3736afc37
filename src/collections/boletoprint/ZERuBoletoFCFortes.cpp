/*
 * Each print builds one layout form, which picks the report for `LayOut`, applies the margins and
 * ties the boleto, this component and the bank logo to a `TitleRows` walk. `PrintReport` then
 * takes one of two routes. With no filter and the preview on, the whole report is rendered into a
 * preview dialog. Otherwise every title is walked once as a check, and the report is rendered page
 * by page into a printer, PDF, HTML or JPEG writer through its page sink. Print errors leave as
 * `BoletoException`.
 */
#include "collections/boletoprint/ZERuBoletoFCFortes.h"

#include "collections/boleto/BoletoException.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/HtmlDevice.h"
#include "platform/print/ImageDevice.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/PreviewDialog.h"
#include "platform/print/PrintError.h"
#include "platform/print/PrinterDevice.h"
#include "platform/print/Renderer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProgressDialog>

namespace zedmar {

using namespace boletoprint;

// --- the layout form -----------------------------------------------------------------------

TZERuBoletoFCFortesFr::TZERuBoletoFCFortesFr(TZERuBoletoFCFortes& owner) : owner_(owner)
{
    // The options are read from the owner when the form is built, so a change to `LayOut`,
    // `SoftwareHouse` or the bank after this point does not reach this print.
    LayoutOptions options;
    options.layOut = owner.LayOut;
    options.cip = ValidarCIP();
    // True when the bank has any `OrientacoesBanco` text.
    options.orientations = !owner.GetZERuBoleto()->Banco().OrientacoesBanco().isEmpty();
    options.softwareHouse = owner.SoftwareHouse;
    // The callback captures `this`, so the layouts can read the title being drawn only while this
    // form exists.
    options.currentTitle = [this]() -> const TZERuTitulo& { return CurrentTitle(); };
    switch (owner.LayOut) {
    case TZERuBolLayOut::lCarne:
        report_ = boletoCarne(options);
        break;
    case TZERuBolLayOut::lReciboTopo:
        report_ = boletoReciboTopo(options); // always its own margins
        break;
    case TZERuBolLayOut::lFaturaDetal:
        report_ = layoutFaturaDetal(options);
        break;
    case TZERuBolLayOut::lTermica80mm:
        report_ = layoutTermica(options);
        break;
    case TZERuBolLayOut::lPrestaServicos:
        report_ = layoutServicos(options);
        break;
    case TZERuBolLayOut::lCarneA5:
        report_ = layoutCarneA5(options);
        break;
    // Any layout without its own case falls back to the standard boleto report.
    default: // lPadrao, lFatura, lPadraoEntrega, lPadraoEntrega2, lPadraoPIX
        report_ = layoutBoleto(options);
        break;
    }
    // Every other layout takes the owner's margins in millimetres.
    if (owner.LayOut != TZERuBolLayOut::lReciboTopo)
        ApplyMargins(report_);
    RunData run;
    run.boleto = owner.GetZERuBoleto();
    run.component = &owner;
    // The logo is worked out once per print, not once per title.
    run.bankLogo = bankLogo();
    rows_ = std::make_unique<TitleRows>(std::move(run), report_);
}

const TZERuTitulo& TZERuBoletoFCFortesFr::CurrentTitle() const
{
    // An index of 0 or more pins every row to that one title of the boleto's list; -1 follows the
    // row walk.
    const int index = owner_.IndividualTitleIndex;
    if (index >= 0)
        return owner_.GetZERuBoleto()->ListadeBoletos()[index];
    return rows_->current();
}

bool TZERuBoletoFCFortesFr::ValidarCIP() const
{
    const TZERuTipoCobranca type = owner_.GetZERuBoleto()->Banco().TipoCobranca();
    // Only these two collection types switch the CIP boxes on.
    return type == TZERuTipoCobranca::cobBradesco || type == TZERuTipoCobranca::cobBradescoSICOOB;
}

void TZERuBoletoFCFortesFr::ApplyMargins(print::ReportLayout& layout) const
{
    // The order is left, top, right, bottom, while the owner's fields are named bottom, top, left,
    // right.
    layout.page.setMarginsMm(owner_.MargemEsquerda, owner_.MargemSuperior, owner_.MargemDireita, owner_.MargemInferior);
}

QVariant TZERuBoletoFCFortesFr::bankLogo() const
{
    // Without `OnObterLogo` the variant carries the file path; with it, the picture's PNG bytes;
    // in both cases an empty variant when there is no picture.
    if (!owner_.OnObterLogo) {
        // The file itself: the renderer reads it once for all the pages.
        const QString file = ProgramHome::resolve(owner_.LogoFileName());
        return QFile::exists(file) ? QVariant(file) : QVariant();
    }
    QImage picture;
    owner_.LoadLogo(picture, owner_.GetZERuBoleto()->Banco().Numero());
    if (picture.isNull())
        return {};
    // The handler's picture is encoded in memory as PNG, so the report gets bytes instead of a
    // file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

void TZERuBoletoFCFortesFr::checkTitles()
{
    QVector<QVariant> row;
    // The walk is kept only for what `fetch` does: any throw from it happens before a device is
    // opened. The second rewind lets the render start again from the first row.
    rows_->rewind();
    while (rows_->fetch(row)) {
    }
    rows_->rewind();
}

// --- the component -------------------------------------------------------------------------

namespace {

/// The progress window of a long run (nothing without a screen or for one title).
class Progress {
public:
    Progress(bool show, int total, QWidget* parent)
    {
        // No dialog when progress is off, when there are fewer than 2 titles, or when the
        // application is not a `QApplication` (no widgets).
        if (!show || total < 2 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Gerando boletos..."), QString(), 0, total, parent);
        dialog_->setObjectName(QStringLiteral("FrmProgressoBoleto"));
        dialog_->setWindowTitle(QStringLiteral("Boletos"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        // Qt shows the dialog only when the run is expected to last more than 800 ms.
        dialog_->setMinimumDuration(800);
        // Without a cancel button the run cannot be stopped halfway.
        dialog_->setCancelButton(nullptr);
    }
    void step(int done)
    {
        // When no dialog was made, each step does nothing.
        if (dialog_)
            dialog_->setValue(done);
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

void TZERuBoletoFCFortes::Print()
{
    // The base checks throw first, so a missing link or an empty list stops the print before any
    // form is built.
    TZERuBoletoFCBase::Print();
    PrintReport(nullptr);
}

void TZERuBoletoFCFortes::PrintToStream(QIODevice* stream)
{
    TZERuBoletoFCBase::PrintToStream(stream);
    // The filter is checked after the base checks, so a missing link is reported first.
    if (Filtro != TZERuBoletoFCFiltro::fiPDF)
        throw BoletoException(QStringLiteral("Impressão por Stream apenas para o Filtro PDF."));
    PrintReport(stream);
}

void TZERuBoletoFCFortes::PrintReport(QIODevice* stream)
{
    try {
        TZERuBoletoFCFortesFr form(*this);
        print::RenderOptions options;
        options.title = PreviewTitle();
        options.keepBandRecords = false;
        // The resolver ignores the pipeline name and always returns this form's rows.
        const print::PipelineResolver rows = [&form](const QString&) -> print::RowSource* { return &form.rows(); };
        print::PrinterOptions printer;
        printer.printerName = PrinterName;
        printer.copies = NumCopias();
        printer.showPrintDialog = MostrarSetup;
        // For example "boleto " followed by the bank's name.
        printer.jobName = QStringLiteral("boleto ") + ZERuBoleto->Banco().Nome();

        if (Filtro == TZERuBoletoFCFiltro::fiNenhum && MostrarPreview) {
            options.title.clear(); // the preview's caption, not the job's
            Progress progress(MostrarProgresso, form.rows().rowCount(), Parent);
            form.rows().onRow = [&progress](int done) { progress.step(done); };
            // The preview receives the finished document, so every page is rendered before the
            // dialog opens.
            print::PreviewDialog preview(print::renderReport(form.report(), rows, options), Parent);
            // Cleared before `progress` is destroyed, so the rows keep no callback that points at
            // it.
            form.rows().onRow = {};
            if (!TituloPreview().isEmpty())
                preview.setWindowTitle(TituloPreview());
            preview.printerOptions() = printer;
            // The preview always offers the print dialog, whatever `MostrarSetup` says.
            preview.printerOptions().showPrintDialog = true;
            preview.exec();
            return;
        }

        // Every title is checked first: nothing reaches the device when one is refused.
        form.checkTitles();
        Progress progress(MostrarProgresso, form.rows().rowCount(), Parent);
        form.rows().onRow = [&progress](int done) { progress.step(done); };
        // Each finished page goes to the sink of the device opened in the switch.
        const auto render = [&](const print::PageSink& sink) {
            options.pageSink = sink;
            print::renderReport(form.report(), rows, options);
        };
        switch (Filtro) {
        case TZERuBoletoFCFiltro::fiNenhum: {
            print::PrinterDevice::Writer writer;
            // When the printer writer does not open, the print ends with no error.
            if (!writer.open(printer, Parent, form.report().page.pageSize()))
                return;
            render(writer.sink());
            writer.close();
            break;
        }
        case TZERuBoletoFCFiltro::fiPDF: {
            print::PdfOptions pdf;
            pdf.title = options.title;
            print::PdfDevice::Writer writer;
            // With a stream the PDF goes into it; without one it goes to the local path of the
            // completed name.
            if (stream)
                writer.open(stream, pdf);
            else
                writer.open(localPath(GetNomeArquivo()), pdf);
            render(writer.sink());
            writer.close();
            break;
        }
        case TZERuBoletoFCFiltro::fiHTML: {
            print::HtmlDevice::Writer writer;
            writer.open(localPath(GetNomeArquivo()), options.title);
            render(writer.sink());
            writer.close();
            break;
        }
        case TZERuBoletoFCFiltro::fiJPG: {
            // The pages are numbered after the name without its extension, which the name
            // keeps afterwards (boleto.jpg: boleto001.jpeg, boleto002.jpeg ...; then "boleto").
            const QString name = GetNomeArquivo();
            print::ImageDevice::Writer writer;
            writer.open(localPath(name), 96, 100);
            render(writer.sink());
            writer.close();
            SetNomeArquivo(changeExtension(name, QString()));
            break;
        }
        }
    } catch (const print::PrintError& e) {
        // Only print errors are converted, keeping their message; a `BoletoException` from the
        // checks passes through as it is.
        throw BoletoException(e.message());
    }
}

} // namespace zedmar
