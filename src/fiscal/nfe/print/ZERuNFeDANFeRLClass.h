#pragma once
// The A4 print component: DANFE of model-55 documents in the layout TipoDANFE chooses, the
// event sheets and (with the voiding operation) the voided-number sheet, to the preview, the
// printer or PDF (file or stream). Each call creates its layout forms, runs and frees them.

#include "fiscal/nfe/print/DANFeReportForms.h"
#include "fiscal/nfe/print/ZERuNFeDANFEClass.h"

#include <QColor>

class QWidget;

enum class TNomeFonte : std::uint8_t { nfTimesNewRoman,
                                       nfCourierNew,
                                       nfArial };

/// The fonts of the A4 layouts.
class TFonte {
public:
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0; ///< 0: the layout's size
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
    /// "Times New Roman", "Courier New" or "Arial".
    QString FamilyName() const;
};

class TZERuNFeDANFeRL : public TZERuNFeDANFEClass {
public:
    TZERuNFeDANFeRL();
    ~TZERuNFeDANFeRL() override;
    QString ClassName() const override { return QStringLiteral("TZERuNFeDANFeRL"); }

    QString MarcadAgua;
    int LarguraCodProd = 54; ///< pixels
    TFonte Fonte;
    int AltLinhaComun = 30;      ///< pixels
    int EspacoEntreProdutos = 7; ///< pixels
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = QColor(0xFF, 0xFF, 0xFF);
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    /// The parent of the preview and of the print dialog.
    QWidget* Parent = nullptr;

    bool ExibeEAN() const { return exibeEAN_; }
    /// Stored false while TipoDANFE is tiRetrato.
    void SetExibeEAN(bool value);
    void SetTipoDANFE(TfisTipoImpressao value) override;

    /// The DANFE layout of TipoDANFE: tiPaisagem landscape, tiSimplificado simplified, else portrait.
    TfrlDANFeRLClass LayoutClass() const;

    void ImprimirDANFE(TNFe* nfe) override;
    using TZERuDFeDANFeReport::ImprimirDANFEPDF;
    void ImprimirDANFEPDF(TNFe* nfe) override;
    void ImprimirDANFEPDF(QIODevice* stream, TNFe* nfe) override;
    void ImprimirEVENTO(TNFe* nfe) override;
    void ImprimirEVENTOPDF(TNFe* nfe) override;
    void ImprimirEVENTOPDF(QIODevice* stream, TNFe* nfe) override;
    /// The sheet of the last voiding the linked NF-e component sent (its voiding object).
    void ImprimirINUTILIZACAO(TNFe* nfe) override;
    void ImprimirINUTILIZACAOPDF(TNFe* nfe) override;
    void ImprimirINUTILIZACAOPDF(QIODevice* stream, TNFe* nfe) override;

    // ---- launchers (the form class is the layout to create)
    /// Every document's pages chained in one job, each numbered on its own.
    zedmar::print::RenderedDocument RenderDocuments(const TfrlDANFeRLClass& formClass, const QList<TNFe*>& documents);
    void PrintDocuments(const TfrlDANFeRLClass& formClass, const QList<TNFe*>& documents);
    void SavePdfFile(const TfrlDANFeRLClass& formClass, TNFe& nfe, const QString& fileName);
    void SavePdfStream(const TfrlDANFeRLClass& formClass, TNFe& nfe, QIODevice* stream);
    zedmar::print::RenderedDocument RenderEvent(const TfrlDANFeEventoRLClass& formClass,
                                                const TInfEventoCollectionItem& event, TNFe* nfe);
    void PrintEvent(const TfrlDANFeEventoRLClass& formClass, const TInfEventoCollectionItem& event, TNFe* nfe);
    void SaveEventPdfFile(const TfrlDANFeEventoRLClass& formClass, const TInfEventoCollectionItem& event, TNFe* nfe,
                          const QString& fileName);

    zedmar::print::RenderedDocument RenderVoiding(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe);
    void PrintVoiding(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe);
    void SaveVoidingPdfFile(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe, const QString& fileName);
    void SaveVoidingPdfStream(const TfrmNFeDAInutRLClass& formClass, const TinutNFe& voiding, TNFe* nfe, QIODevice* stream);

    /// The event sheet's layout.
    static TfrlDANFeEventoRLClass EventLayoutClass();
    /// The voided-number sheet's layout.
    static TfrmNFeDAInutRLClass VoidingLayoutClass();
    /// The linked NF-e component's voiding object (an empty one, printing zeros, when no
    /// component is linked).
    const TinutNFe& Voiding() const;
    /// Title and keywords of a DANFE PDF.
    static zedmar::print::PdfOptions DanfePdfProperties(const TNFe& nfe, const QString& titlePrefix);
    /// Title and keywords of a voided-number sheet printed with a document.
    static zedmar::print::PdfOptions VoidingPdfProperties(const TNFe& nfe);

protected:
    /// The event of each print: with a document given, or no document loaded, every event with
    /// it; otherwise each event with the loaded document of its key (or none).
    QList<QPair<const TInfEventoCollectionItem*, TNFe*>> PairEvents(TNFe* nfe) const;
    /// The file of one of several documents of a call: with NomeDocumento set each gets the
    /// name plus its digits, so no file replaces another.
    QString BatchFileName(const QString& defaultName, const QString& digits, int count) const;

private:
    void Preview(const zedmar::print::RenderedDocument& doc, const nfeprint::TRLReport& settings);
    void Print(const zedmar::print::RenderedDocument& doc, const nfeprint::TRLReport& settings);
    /// A sheet (event, voiding) to the preview or the printer, by MostraPreview.
    void PreviewOrPrint(const std::function<zedmar::print::RenderedDocument()>& render);
    void SaveSheetPdfFile(const QString& fileName, const zedmar::print::PdfOptions& properties,
                          const std::function<zedmar::print::RenderedDocument()>& render);
    bool exibeEAN_ = false;
};
