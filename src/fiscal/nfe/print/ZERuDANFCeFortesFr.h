#pragma once
// The NFC-e receipt (DANFCe) on a roll: its print component and the layout form with its two
// reports, the sale receipt (rlVenda) and the receipt of a cancelled NFC-e (rlCancelamento).
// One routine (RunReport) serves the preview, the printer, PDF files and PDF streams of both.

#include "fiscal/nfe/print/DFeReportFortes.h"
#include "fiscal/nfe/print/ZERuNFeDANFEClass.h"

class QWidget;

class TZERuNFeDANFCeFortes : public TZERuNFeDANFCEClass {
public:
    TZERuNFeDANFCeFortes();
    QString ClassName() const override { return QStringLiteral("TZERuNFeDANFCeFortes"); }

    int TamanhoLogoHeight = 50; ///< pixels
    int TamanhoLogoWidth = 77;  ///< pixels
    zedmar::print::FontSpec FonteLinhaItem{QStringLiteral("Lucida Console"), 7};
    /// The parent of the preview and of the print dialog.
    QWidget* Parent = nullptr;

    /// The document being printed (set by every entry point).
    TNFe* Document() const { return document_; }

    void ImprimirDANFE(TNFe* nfe) override;
    void ImprimirDANFECancelado(TNFe* nfe) override;
    void ImprimirDANFEResumido(TNFe* nfe) override;
    void ImprimirDANFEPDF(TNFe* nfe) override;
    void ImprimirDANFEPDF(QIODevice* stream, TNFe* nfe) override;
    void ImprimirDANFEResumidoPDF(TNFe* nfe) override;
    void ImprimirDANFEResumidoPDF(QIODevice* stream, TNFe* nfe) override;
    void ImprimirEVENTO(TNFe* nfe) override;
    void ImprimirEVENTOPDF(TNFe* nfe) override;
    void ImprimirEVENTOPDF(QIODevice* stream, TNFe* nfe) override;

    /// The pages of one receipt as RunReport lays them out (the tests' and the preview's view).
    zedmar::print::RenderedDocument Render(TNFe* nfe, bool cancelled, bool summary);

protected:
    /// The given document, else the first of the linked component's list.
    void SelectDocument(TNFe* nfe);
    enum class Output { None,
                        Pdf };
    void RunReport(bool cancelled, bool summary, QIODevice* stream, Output output);

private:
    TNFe* document_ = nullptr;
};

/// The layout form of the receipt: builds rlVenda or rlCancelamento for the component's
/// document. It lives for one call.
class TZERuNFeDANFCeFortesFr {
public:
    explicit TZERuNFeDANFCeFortesFr(TZERuNFeDANFCeFortes& owner);

    bool Summary = false; ///< no item lines
    nfeprint::TRLReport& rlVenda() { return venda_; }
    nfeprint::TRLReport& rlCancelamento() { return cancelamento_; }
    /// Builds the report (the common set-up and its bands).
    nfeprint::TRLReport& Build(bool cancelled);

    QString EmitterAddressText() const;
    QString EmitterIdText() const;
    /// The consultation address: urlChave, else the component's address for the state.
    QString ConsultUrl() const;
    /// The QR code text: qrCode, else the one the NF-e component builds.
    QString QrCodeText() const;
    /// "CONSUMIDOR ..." of the sale receipt.
    QString ConsumerText() const;

private:
    void Setup(nfeprint::TRLReport& report) const;
    void BuildVenda();
    void BuildCancelamento();

    TZERuNFeDANFCeFortes& owner_;
    const TNFe& nfe_;
    nfeprint::TRLReport venda_;
    nfeprint::TRLReport cancelamento_;
};
