/*
 * Provides the three A4 report forms and the helpers they share. runReport passes a form's layout
 * and row pipelines to the renderer. invoiceRow decides the DANFE's payment caption and whether
 * its invoice row prints, and a4Layout makes an empty A4 layout. Each form's BuildLayout adds a
 * title band whose label reads the form's borrowed pointer at that moment, so the pointer must be
 * set before BuildLayout runs; Render then runs the finished layout.
 */
#include "fiscal/nfe/print/DANFeReportForms.h"

#include "fiscal/nfe/model/fisAuxiliar.h"

using namespace zedmar::print;

namespace nfeprint {

RenderedDocument runReport(const TRLReport& report, const PageSink& sink)
{
    RenderOptions options;
    options.title = report.Title;
    options.pageSink = sink;
    // Band records are kept only when no sink takes the pages as they are rendered.
    options.keepBandRecords = !sink;
    // A report without pipelines gets a resolver that finds no row source for any name, so its
    // layout runs a single pass.
    const PipelineResolver none = [](const QString&) -> RowSource* { return nullptr; };
    return renderReport(report.Layout, report.Pipelines ? report.Pipelines : none, options);
}

InvoiceRow invoiceRow(const TNFe& nfe, bool exibeCampoFatura, const QString& version4Caption, bool accented)
{
    InvoiceRow row;
    row.show = exibeCampoFatura;
    const bool numbered = !nfe.cobr.fat.nFat.isEmpty();
    // From version 4 on the payment indicator is ignored. For example, with ExibeCampoFatura true
    // but an empty nFat, show becomes false.
    if (nfe.infNFe.GetVersionNumber() >= 4) {
        row.payment = version4Caption;
        row.show = row.show && numbered;
        return row;
    }
    // Before version 4, "à vista" and "a prazo" keep the caller's show flag. Any other indicator
    // gives "OUTROS" and also needs an invoice number to show.
    switch (nfe.ide.indPag) {
    case TPaymentIndicator::ipVista:
        row.payment = accented ? QStringLiteral("PAGAMENTO À VISTA") : QStringLiteral("PAGAMENTO A VISTA");
        break;
    case TPaymentIndicator::ipPrazo:
        row.payment = QStringLiteral("PAGAMENTO A PRAZO");
        break;
    default:
        row.payment = QStringLiteral("OUTROS");
        row.show = row.show && numbered;
        break;
    }
    return row;
}

ReportLayout a4Layout(const QString& name, PageSetup::Orientation orientation)
{
    ReportLayout layout;
    layout.name = name;
    layout.page = PageSetup::a4(orientation);
    return layout;
}

} // namespace nfeprint

// ------------------------------------------------------------------ TfrlDANFeRL

TfrlDANFeRL::TfrlDANFeRL() : HighlightColor(0xE5, 0xE5, 0xE5) { RLNFe.Layout = nfeprint::a4Layout(QStringLiteral("RLNFe")); }
TfrlDANFeRL::~TfrlDANFeRL() = default;

void TfrlDANFeRL::BuildLayout()
{
    // The layouts derive from this form; the base prints the document's identification only.
    Band& title = RLNFe.Layout.addBand(BandKind::Title, 12, QStringLiteral("rlbTitulo"));
    FontSpec font;
    font.pointSize = 10;
    font.bold = true;
    title.add(makeLabel(QStringLiteral("rllTitulo"), QRectF(0, 0, 190, 5), QStringLiteral("DANFE"), font));
    // With no document the label is empty; otherwise only the digits of the Id are printed.
    title.add(makeLabel(QStringLiteral("rllChave"), QRectF(0, 6, 190, 5), NFe ? OnlyDigits(NFe->infNFe.ID) : QString()));
}

RenderedDocument TfrlDANFeRL::Render(const PageSink& sink) { return nfeprint::runReport(RLNFe, sink); }

// ------------------------------------------------------------------ TfrlDANFeEventoRL

TfrlDANFeEventoRL::TfrlDANFeEventoRL() { RLEvento.Layout = nfeprint::a4Layout(QStringLiteral("RLEvento")); }
TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

void TfrlDANFeEventoRL::BuildLayout()
{
    Band& title = RLEvento.Layout.addBand(BandKind::Title, 12, QStringLiteral("rlbTitulo"));
    title.add(makeLabel(QStringLiteral("rllEvento"), QRectF(0, 0, 190, 5), Evento ? Evento->InfEvento.Id : QString()));
}

RenderedDocument TfrlDANFeEventoRL::Render(const PageSink& sink) { return nfeprint::runReport(RLEvento, sink); }

// ------------------------------------------------------------------ TfrmNFeDAInutRL

TfrmNFeDAInutRL::TfrmNFeDAInutRL() { RLNFeInut.Layout = nfeprint::a4Layout(QStringLiteral("RLNFeInut")); }
TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

void TfrmNFeDAInutRL::BuildLayout()
{
    Band& title = RLNFeInut.Layout.addBand(BandKind::Title, 12, QStringLiteral("rlbTitulo"));
    title.add(makeLabel(QStringLiteral("rllInutilizacao"), QRectF(0, 0, 190, 5), InutNFe ? InutNFe->ID : QString()));
}

RenderedDocument TfrmNFeDAInutRL::Render(const PageSink& sink) { return nfeprint::runReport(RLNFeInut, sink); }
