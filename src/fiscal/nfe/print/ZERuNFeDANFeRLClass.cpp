/*
 * Drives A4 printing of DANFE sheets, event sheets and voided-number sheets, from the component's
 * entry points to the preview, the printer or PDF. Each entry point picks a layout factory,
 * gathers the documents or events to print and hands them to a launcher. The launcher creates a
 * form, links it to the document and to this component, applies margins, calls BuildLayout and
 * then renders. Launchers run inside guarded, so the engine's PrintError reaches callers as
 * EZERuNFeException. The PDF-file entry points first clear the list of produced files and then add
 * each path they write.
 */
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"

#include "fiscal/nfe/print/ZERuNFeDAInutRLRetrato.h"
#include "fiscal/nfe/print/ZERuNFeDANFeEventoRLRetrato.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLRetrato.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLSimplificado.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/print/PreviewDialog.h"
#include "platform/print/PrintError.h"

#include <QBuffer>
#include <QFileDevice>

using namespace zedmar::print;

QString TFonte::FamilyName() const
{
    // Any value other than Courier New or Arial ends in Times New Roman, including a value outside
    // the enumeration.
    switch (Nome) {
    case TNomeFonte::nfCourierNew:
        return QStringLiteral("Courier New");
    case TNomeFonte::nfArial:
        return QStringLiteral("Arial");
    case TNomeFonte::nfTimesNewRoman:
        break;
    }
    return QStringLiteral("Times New Roman");
}

TZERuNFeDANFeRL::TZERuNFeDANFeRL() = default;
TZERuNFeDANFeRL::~TZERuNFeDANFeRL() = default;

// In portrait the value is discarded and false is stored; other types keep it as given. Example:
// under tiPaisagem SetExibeEAN(true) stores true, while the same call under tiRetrato stores
// false.
void TZERuNFeDANFeRL::SetExibeEAN(bool value) { exibeEAN_ = TipoDANFE() == TfisTipoImpressao::tiRetrato ? false : value; }

void TZERuNFeDANFeRL::SetTipoDANFE(TfisTipoImpressao value)
{
    // Switching to portrait clears the flag. Switching away later does not restore it, so
    // SetExibeEAN must be called again after the type changes.
    TZERuNFeDANFEClass::SetTipoDANFE(value);
    if (value == TfisTipoImpressao::tiRetrato)
        exibeEAN_ = false;
}

namespace {

/// Runs a print step with the engine's errors in the component's exception type.
template <class F>
void guarded(F&& step)
{
    // Only PrintError is converted, and its message is kept; any other exception leaves unchanged.
    try {
        step();
    } catch (const PrintError& e) {
        throw EZERuNFeException(e.message());
    }
}

void emptyStream(QIODevice* stream)
{
    // A buffer's bytes are cleared and a file is truncated, and both are rewound to position zero.
    // Any other device is left as it is, so the next PDF is written from its current position.
    if (auto* buffer = qobject_cast<QBuffer*>(stream)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto* file = qobject_cast<QFileDevice*>(stream)) {
        file->resize(0);
        file->seek(0);
    }
}

} // namespace

// ------------------------------------------------------------------ layouts

TfrlDANFeRLClass TZERuNFeDANFeRL::LayoutClass() const
{
    // Returns a factory, not a form: each call of the returned function makes a fresh layout, so
    // every document gets its own. Any type other than landscape and simplified gets portrait.
    if (TipoDANFE() == TfisTipoImpressao::tiPaisagem)
        return [] { return std::make_unique<TfrlDANFeRLPaisagem>(); };
    if (TipoDANFE() == TfisTipoImpressao::tiSimplificado)
        return [] { return std::make_unique<TfrlDANFeRLSimplificado>(); };
    return [] { return std::make_unique<TfrlDANFeRLRetrato>(); };
}

TfrlDANFeEventoRLClass TZERuNFeDANFeRL::EventLayoutClass()
{
    return [] { return std::make_unique<TfrlDANFeEventoRLRetrato>(); };
}

TfrmNFeDAInutRLClass TZERuNFeDANFeRL::VoidingLayoutClass()
{
    return [] { return std::make_unique<TfrmNFeDAInutRLRetrato>(); };
}

const TinutNFe& TZERuNFeDANFeRL::Voiding() const
{
    // With no linked component the reference is to a static empty object that lives for the whole
    // program. Otherwise it points into the component and is valid only while that component
    // lives.
    static const TinutNFe none{};
    return ZERuNFe() ? ZERuNFe()->InutNFe : none;
}

PdfOptions TZERuNFeDANFeRL::VoidingPdfProperties(const TNFe& nfe)
{
    // The number is padded to nine digits and grouped in threes: nNF 1234 becomes "000001234" and
    // then "000.001.234".
    const QString number = IntToZeroPadded(nfe.ide.nNF, 9);
    const QString grouped = number.left(3) + u'.' + number.mid(3, 3) + u'.' + number.mid(6);
    PdfOptions options;
    options.title = QStringLiteral("Inutilização - Nota fiscal nº ") + grouped;
    options.keywords = QStringLiteral("Número:") + grouped + QStringLiteral("; Data de emissão: ") + DanfeDate(nfe.ide.dEmi)
                       + QStringLiteral("; Destinatário: ") + nfe.dest.xNome + QStringLiteral("; CNPJ: ") + nfe.dest.CNPJCPF;
    return options;
}

PdfOptions TZERuNFeDANFeRL::DanfePdfProperties(const TNFe& nfe, const QString& titlePrefix)
{
    const QString number = IntToZeroPadded(nfe.ide.nNF, 9);
    const QString grouped = number.left(3) + u'.' + number.mid(3, 3) + u'.' + number.mid(6);
    PdfOptions options;
    options.title = titlePrefix + QStringLiteral(" - Nota fiscal nº ") + grouped;
    options.keywords = QStringLiteral("Número:") + grouped + QStringLiteral("; Data de emissão: ") + DanfeDate(nfe.ide.dEmi)
                       + QStringLiteral("; Destinatário: ") + nfe.dest.xNome + QStringLiteral("; CNPJ: ") + nfe.dest.CNPJCPF
                       + QStringLiteral("; Valor total: ") + FormatMoney(nfe.total.ICMSTot.vNF);
    return options;
}

// ------------------------------------------------------------------ launchers

RenderedDocument TZERuNFeDANFeRL::RenderDocuments(const TfrlDANFeRLClass& formClass, const QList<TNFe*>& documents)
{
    // The first document's rendering becomes the chain and later ones are appended to it. An empty
    // list returns an empty RenderedDocument. PdfNarrowing is zero here and 10 in the PDF
    // launchers.
    RenderedDocument chain;
    for (TNFe* nfe : documents) {
        std::unique_ptr<TfrlDANFeRL> form = formClass();
        form->NFe = nfe;
        form->Component = this;
        form->PdfNarrowing = 0;
        TDFeReportFortes::ApplyMargins(form->RLNFe, *this);
        form->BuildLayout();
        RenderedDocument doc = form->Render();
        if (chain.pages.empty())
            chain = std::move(doc);
        else
            chain.append(std::move(doc));
    }
    return chain;
}

void TZERuNFeDANFeRL::PrintDocuments(const TfrlDANFeRLClass& formClass, const QList<TNFe*>& documents)
{
    // Returns before any settings or rendering, so an empty list opens no preview and sends no
    // job.
    if (documents.isEmpty())
        return;
    guarded([&] {
        // One set of print settings serves the whole chain, so every document goes out in a single
        // preview or print job.
        nfeprint::TRLReport settings;
        TDFeReportFortes::ApplyPrintSettings(settings, *this);
        const RenderedDocument chain = RenderDocuments(formClass, documents);
        if (MostraPreview)
            Preview(chain, settings);
        else
            Print(chain, settings);
    });
}

void TZERuNFeDANFeRL::Preview(const RenderedDocument& doc, const nfeprint::TRLReport& settings)
{
    PreviewDialog preview(doc, Parent);
    preview.setWindowTitle(QStringLiteral("DANFe"));
    preview.printerOptions() = settings.Printer;
    // Forced on after the settings are copied, so printing from the preview always asks for the
    // printer.
    preview.printerOptions().showPrintDialog = true;
    preview.exec();
}

void TZERuNFeDANFeRL::Print(const RenderedDocument& doc, const nfeprint::TRLReport& settings)
{
    PrinterOptions options = settings.Printer;
    options.showPrintDialog = settings.ShowPrintDialog;
    // The rendered title names the print job; "DANFe" is used when the title is empty.
    options.jobName = doc.title.isEmpty() ? QStringLiteral("DANFe") : doc.title;
    PrinterDevice::print(doc, options, Parent);
}

void TZERuNFeDANFeRL::SavePdfFile(const TfrlDANFeRLClass& formClass, TNFe& nfe, const QString& fileName)
{
    guarded([&] {
        std::unique_ptr<TfrlDANFeRL> form = formClass();
        form->NFe = &nfe;
        form->Component = this;
        // Settings come first, then PreparePdfFilter with the requested name. The PDF goes to the
        // filter's FileName as prepared, and the options set next replace whatever the filter
        // held.
        TDFeReportFortes::ApplyPrintSettings(form->RLNFe, *this);
        TDFeReportFortes::PreparePdfFilter(form->RLPDFFilter1, *this, fileName);
        form->RLPDFFilter1.Options = DanfePdfProperties(nfe, QStringLiteral("DANFE"));
        form->PdfNarrowing = 10;
        TDFeReportFortes::ApplyMargins(form->RLNFe, *this);
        form->BuildLayout();
        // Pages go to the PDF through the sink as the form renders them, while the form is still
        // alive in this scope.
        PdfDevice::writePages([&form](const PageSink& sink) { form->Render(sink); }, form->RLPDFFilter1.FileName,
                              form->RLPDFFilter1.Options);
    });
}

void TZERuNFeDANFeRL::SavePdfStream(const TfrlDANFeRLClass& formClass, TNFe& nfe, QIODevice* stream)
{
    guarded([&] {
        std::unique_ptr<TfrlDANFeRL> form = formClass();
        form->NFe = &nfe;
        form->Component = this;
        TDFeReportFortes::ApplyPrintSettings(form->RLNFe, *this);
        // Unlike the file launcher there is no PreparePdfFilter: the stream is written from its
        // current position, and the progress display follows MostraStatus.
        form->RLPDFFilter1.ShowProgress = MostraStatus;
        form->RLPDFFilter1.Options = DanfePdfProperties(nfe, QStringLiteral("DANFE"));
        form->PdfNarrowing = 10;
        TDFeReportFortes::ApplyMargins(form->RLNFe, *this);
        form->BuildLayout();
        PdfDevice::writePages([&form](const PageSink& sink) { form->Render(sink); }, stream, form->RLPDFFilter1.Options);
    });
}

RenderedDocument TZERuNFeDANFeRL::RenderEvent(const TfrlDANFeEventoRLClass& formClass, const TInfEventoCollectionItem& event,
                                              TNFe* nfe)
{
    std::unique_ptr<TfrlDANFeEventoRL> form = formClass();
    form->Component = this;
    form->Evento = &event;
    form->NFe = nfe;
    TDFeReportFortes::ApplyMargins(form->RLEvento, *this);
    form->BuildLayout();
    RenderedDocument doc = form->Render();
    // Without a document the title stays as Render gave it. With one it becomes the key's digits,
    // which Print uses as the job name.
    if (nfe)
        doc.title = OnlyDigits(nfe->infNFe.ID);
    return doc;
}

void TZERuNFeDANFeRL::PreviewOrPrint(const std::function<RenderedDocument()>& render)
{
    // The render runs inside guarded, so errors raised while building the sheet are converted too,
    // not only errors of the output.
    guarded([&] {
        nfeprint::TRLReport settings;
        TDFeReportFortes::ApplyPrintSettings(settings, *this);
        const RenderedDocument doc = render();
        if (MostraPreview)
            Preview(doc, settings);
        else
            Print(doc, settings);
    });
}

void TZERuNFeDANFeRL::SaveSheetPdfFile(const QString& fileName, const PdfOptions& properties,
                                       const std::function<RenderedDocument()>& render)
{
    guarded([&] {
        nfeprint::TRLPDFFilter filter;
        TDFeReportFortes::PreparePdfFilter(filter, *this, fileName);
        filter.Options = properties;
        // The sheet is rendered only after the filter is prepared, and the file written is the
        // filter's FileName.
        PdfDevice::write(render(), filter.FileName, filter.Options);
    });
}

void TZERuNFeDANFeRL::PrintEvent(const TfrlDANFeEventoRLClass& formClass, const TInfEventoCollectionItem& event, TNFe* nfe)
{
    PreviewOrPrint([&] { return RenderEvent(formClass, event, nfe); });
}

void TZERuNFeDANFeRL::SaveEventPdfFile(const TfrlDANFeEventoRLClass& formClass, const TInfEventoCollectionItem& event,
                                       TNFe* nfe, const QString& fileName)
{
    // Without a document the PDF gets default options, with no title or keywords.
    SaveSheetPdfFile(fileName, nfe ? DanfePdfProperties(*nfe, QStringLiteral("Evento")) : PdfOptions(),
                     [&] { return RenderEvent(formClass, event, nfe); });
}

RenderedDocument TZERuNFeDANFeRL::RenderVoiding(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = formClass();
    form->Component = this;
    form->InutNFe = &voiding;
    form->NFe = nfe;
    TDFeReportFortes::ApplyMargins(form->RLNFeInut, *this);
    form->BuildLayout();
    return form->Render();
}

void TZERuNFeDANFeRL::PrintVoiding(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe)
{
    PreviewOrPrint([&] { return RenderVoiding(formClass, voiding, nfe); });
}

void TZERuNFeDANFeRL::SaveVoidingPdfFile(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe,
                                         const QString& fileName)
{
    SaveSheetPdfFile(fileName, nfe ? VoidingPdfProperties(*nfe) : PdfOptions(),
                     [&] { return RenderVoiding(formClass, voiding, nfe); });
}

void TZERuNFeDANFeRL::SaveVoidingPdfStream(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe,
                                           QIODevice* stream)
{
    guarded([&] {
        PdfOptions options;
        if (nfe)
            options = VoidingPdfProperties(*nfe);
        // Same as the file variant but without PreparePdfFilter, so the stream receives the PDF at
        // its current position.
        PdfDevice::write(RenderVoiding(formClass, voiding, nfe), stream, options);
    });
}

// ------------------------------------------------------------------ entry points

QString TZERuNFeDANFeRL::BatchFileName(const QString& defaultName, const QString& digits, int count) const
{
    QString name = NomeDocumento();
    // The name is split only with more than one document and a non-blank NomeDocumento. Example:
    // NomeDocumento "nota.pdf", two documents, digits "123": if fileExtension gives ".pdf", the
    // result is PathPDF with its delimiter plus "nota-123.pdf". In every other case PdfFileName
    // builds the name from PathPDF and the default.
    if (count > 1 && !name.trimmed().isEmpty()) {
        // One name for several files would leave only the last: each takes its own digits.
        const QString ext = nfeprint::fileExtension(name);
        const QString stem = name.left(name.size() - ext.size());
        return WithDelimiter(PathPDF()) + stem + u'-' + digits + ext;
    }
    return PdfFileName(PathPDF(), defaultName);
}

void TZERuNFeDANFeRL::ImprimirDANFE(TNFe* nfe) { PrintDocuments(LayoutClass(), DocumentsOf(nfe)); }

void TZERuNFeDANFeRL::ImprimirDANFEPDF(TNFe* nfe)
{
    // Cleared first, so the list holds only the files of this call.
    SetArquivoPDF(QString());
    const QList<TNFe*> docs = DocumentsOf(nfe);
    for (TNFe* doc : docs) {
        const QString digits = OnlyDigits(doc->infNFe.ID);
        const QString file = BatchFileName(digits + QStringLiteral("-nfe.pdf"), digits, int(docs.size()));
        SavePdfFile(LayoutClass(), *doc, file);
        AddArquivoPDF(nfeprint::localPath(file));
    }
}

void TZERuNFeDANFeRL::ImprimirDANFEPDF(QIODevice* stream, TNFe* nfe)
{
    if (!stream)
        throw EZERuNFeException(QStringLiteral("AStream precisa estar definido"));
    // Each document empties the stream before its PDF is written, so after the loop the stream
    // holds the PDF of the last document DocumentsOf returned.
    for (TNFe* doc : DocumentsOf(nfe)) {
        emptyStream(stream);
        SavePdfStream(LayoutClass(), *doc, stream);
    }
}

QList<QPair<const TInfEventoCollectionItem*, TNFe*>> TZERuNFeDANFeRL::PairEvents(TNFe* nfe) const
{
    QList<QPair<const TInfEventoCollectionItem*, TNFe*>> pairs;
    TZERuNFe* component = ZERuNFe();
    if (!component)
        return pairs;
    // Keys are matched only when no document is given and documents are loaded. With a document
    // given, every event is paired with it whatever its key.
    const bool matchByKey = !nfe && component->NotasFiscais.Count() > 0;
    for (const auto& event : component->EventoNFe.Evento) {
        TNFe* doc = nfe;
        if (matchByKey) {
            const QString key = OnlyDigits(event->InfEvento.chNFe);
            // The first loaded document whose key digits equal the event's wins. With no match the
            // event keeps a null document.
            for (auto& note : component->NotasFiscais)
                if (OnlyDigits(note->NFe.infNFe.ID) == key) {
                    doc = &note->NFe;
                    break;
                }
        }
        pairs.append({event.get(), doc});
    }
    return pairs;
}

void TZERuNFeDANFeRL::ImprimirEVENTO(TNFe* nfe)
{
    // Each event becomes its own preview or print job, in the order of the component's events.
    for (const auto& [event, doc] : PairEvents(nfe))
        PrintEvent(EventLayoutClass(), *event, doc);
}

void TZERuNFeDANFeRL::ImprimirEVENTOPDF(TNFe* nfe)
{
    SetArquivoPDF(QString());
    const auto pairs = PairEvents(nfe);
    for (const auto& [event, doc] : pairs) {
        // Each file is named from the event's own Id digits, so several events of one document do
        // not share a name.
        const QString digits = OnlyDigits(event->InfEvento.Id);
        const QString file = BatchFileName(digits + QStringLiteral("-procEventoNFe.pdf"), digits, int(pairs.size()));
        SaveEventPdfFile(EventLayoutClass(), *event, doc, file);
        AddArquivoPDF(nfeprint::localPath(file));
    }
}

void TZERuNFeDANFeRL::ImprimirEVENTOPDF(QIODevice* stream, TNFe* nfe)
{
    if (!stream)
        throw EZERuNFeException(QStringLiteral("AStream precisa estar definido"));
    TZERuNFe* component = ZERuNFe();
    // With no component or no events nothing is written and the stream is left untouched.
    if (!component || component->EventoNFe.Evento.Count() == 0)
        return;
    QList<QPair<const TInfEventoCollectionItem*, TNFe*>> pairs;
    // With a document given, only the first event of its key is printed. If none matches, the
    // component's first event is printed with no document.
    if (nfe) {
        const QString key = OnlyDigits(nfe->infNFe.ID);
        for (const auto& event : component->EventoNFe.Evento)
            if (OnlyDigits(event->InfEvento.chNFe) == key) {
                pairs.append({event.get(), nfe});
                break;
            }
        if (pairs.isEmpty())
            pairs.append({&component->EventoNFe.Evento[0], nullptr});
    } else {
        pairs = PairEvents(nullptr);
    }
    // Every event of the call in one PDF: PDFs written one after another into a stream make a
    // file no reader opens past the first.
    guarded([&] {
        PdfOptions options;
        // Title and keywords are set only when exactly one event is paired with a document;
        // otherwise default options are used.
        if (pairs.size() == 1 && pairs[0].second)
            options = DanfePdfProperties(*pairs[0].second, QStringLiteral("Evento"));
        PdfDevice::Writer writer;
        writer.open(stream, options);
        for (const auto& [event, doc] : pairs)
            writer.append(RenderEvent(EventLayoutClass(), *event, doc));
        writer.close();
    });
}

void TZERuNFeDANFeRL::ImprimirINUTILIZACAO(TNFe* nfe) { PrintVoiding(VoidingLayoutClass(), Voiding(), nfe); }

void TZERuNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe* nfe)
{
    SetArquivoPDF(QString());
    // A count of one keeps NomeDocumento from receiving digits, so the name comes from
    // PdfFileName.
    const QString file = BatchFileName(OnlyDigits(Voiding().ID) + QStringLiteral("-procInutNFe.pdf"), QString(), 1);
    SaveVoidingPdfFile(VoidingLayoutClass(), Voiding(), nfe, file);
    AddArquivoPDF(nfeprint::localPath(file));
}

void TZERuNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice* stream, TNFe* nfe)
{
    if (!stream)
        throw EZERuNFeException(QStringLiteral("AStream precisa estar definido"));
    SaveVoidingPdfStream(VoidingLayoutClass(), Voiding(), nfe, stream);
}
