#pragma once
// The base report forms of the A4 component: a form holds one engine report and one PDF
// target, gets its state from the launcher, builds its layout and runs once. The DANFE form
// serves the portrait, landscape and simplified layouts; the event form the event sheet; the
// voided-number form the sheet of a voided range.
// A "form class" is a factory: one launcher serves every layout of its form.

#include "fiscal/nfe/engine/fisEventoNFe.h"
#include "fiscal/nfe/engine/fisInutNFe.h"
#include "fiscal/nfe/print/DFeReportFortes.h"

#include <QColor>
#include <functional>
#include <memory>

class TZERuNFeDANFeRL;

class TfrlDANFeRL {
public:
    TfrlDANFeRL();
    virtual ~TfrlDANFeRL();

    TNFe* NFe = nullptr;
    TZERuNFeDANFeRL* Component = nullptr;
    QColor HighlightColor;
    /// Pixels the boxes narrow by for PDF output (0 for print and preview, 10 for PDF).
    int PdfNarrowing = 0;
    nfeprint::TRLReport RLNFe;
    nfeprint::TRLPDFFilter RLPDFFilter1;

    /// Builds the layout from the state given; the launchers call it before running.
    virtual void BuildLayout();
    zedmar::print::RenderedDocument Render(const zedmar::print::PageSink& sink = {});
};
using TfrlDANFeRLClass = std::function<std::unique_ptr<TfrlDANFeRL>()>;

class TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRL();
    virtual ~TfrlDANFeEventoRL();

    TZERuNFeDANFeRL* Component = nullptr;
    const TInfEventoCollectionItem* Evento = nullptr;
    TNFe* NFe = nullptr; ///< optional: the document the event is about
    nfeprint::TRLReport RLEvento;
    nfeprint::TRLPDFFilter RLPDFFilter1;

    virtual void BuildLayout();
    zedmar::print::RenderedDocument Render(const zedmar::print::PageSink& sink = {});
};
using TfrlDANFeEventoRLClass = std::function<std::unique_ptr<TfrlDANFeEventoRL>()>;

class TfrmNFeDAInutRL {
public:
    TfrmNFeDAInutRL();
    virtual ~TfrmNFeDAInutRL();

    TZERuNFeDANFeRL* Component = nullptr;
    /// The voiding's request and, in it, the authority's answer.
    const TinutNFe* InutNFe = nullptr;
    TNFe* NFe = nullptr; ///< optional
    nfeprint::TRLReport RLNFeInut;
    nfeprint::TRLPDFFilter RLPDFFilter1;

    virtual void BuildLayout();
    zedmar::print::RenderedDocument Render(const zedmar::print::PageSink& sink = {});
};
using TfrmNFeDAInutRLClass = std::function<std::unique_ptr<TfrmNFeDAInutRL>()>;

namespace nfeprint {
/// Runs a report (its pipelines, or one pass) and returns its pages or hands them to the sink.
zedmar::print::RenderedDocument runReport(const TRLReport& report, const zedmar::print::PageSink& sink);
/// The invoice row of a DANFE: the caption of its payment (`version4Caption` from layout 4.00
/// on, else by the payment indicator), and whether it prints (`ExibeCampoFatura`; from 4.00, and
/// for "OUTROS", only with an invoice number).
struct InvoiceRow {
    QString payment;
    bool show = false;
};
InvoiceRow invoiceRow(const TNFe& nfe, bool exibeCampoFatura, const QString& version4Caption, bool accented = false);
/// An A4 page of the report forms: Arial, the settings' margins applied by the launcher.
zedmar::print::ReportLayout a4Layout(const QString& name, zedmar::print::PageSetup::Orientation orientation =
                                                              zedmar::print::PageSetup::Orientation::Portrait);
} // namespace nfeprint
