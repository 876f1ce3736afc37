#pragma once
// The print component linked to the NF-e component as its DANFE: the layout kind, the content
// switches every DANFE layout shares, the print entry points (each raises "não implementado"
// here; the A4 and receipt components implement theirs) and the texts the layouts print from
// the document's fields.

#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/print/ZERuDFeReport.h"

class QIODevice;

enum class TfisTributos : std::uint8_t { trbNenhum,
                                         trbNormal,
                                         trbSeparadamente };
enum class TinfAdcProd : std::uint8_t { infNenhum,
                                        infDescricao,
                                        infSeparadamente };

/// The parts of ItemNetValue (combined with |).
enum TItemValueParts : int { ivFreight = 1,
                             ivDiscount = 2,
                             ivOther = 4 };

class TZERuDFeDANFeReport : public TZERuDFeReport, public TZERuNFeDANFeLink {
public:
    TZERuDFeDANFeReport();
    ~TZERuDFeDANFeReport() override;

    /// The run-time class name, for the "não implementado em: " texts.
    virtual QString ClassName() const { return QStringLiteral("TZERuDFeDANFeReport"); }

    TfisTipoImpressao TipoDANFE() const override { return tipoDANFE_; }
    virtual void SetTipoDANFE(TfisTipoImpressao value);
    QString ArquivoPDF() const override { return TZERuDFeReport::ArquivoPDF(); }

    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TfisTributos ImprimeTributos = TfisTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    // Set by code, read by the layouts.
    bool CancelledMark = false; ///< true only while ImprimirDANFECancelado runs
    QString ProtocolText;       ///< printed in place of the protocol number and date when set
    zedmar::Currency ApproxTaxFederal, ApproxTaxState, ApproxTaxMunicipal;

    // ---- entry points (`nfe` null: every document of the linked component's list)
    void ImprimirDANFE(TNFe* nfe) override;
    /// Sets CancelledMark around ImprimirDANFE (cleared also when the print fails).
    virtual void ImprimirDANFECancelado(TNFe* nfe);
    virtual void ImprimirDANFEResumido(TNFe* nfe);
    void ImprimirDANFEPDF(TNFe* nfe) override;
    virtual void ImprimirDANFEPDF(QIODevice* stream, TNFe* nfe);
    virtual void ImprimirDANFEResumidoPDF(TNFe* nfe);
    virtual void ImprimirDANFEResumidoPDF(QIODevice* stream, TNFe* nfe);
    void ImprimirEVENTO(TNFe* nfe) override;
    void ImprimirEVENTOPDF(TNFe* nfe) override;
    virtual void ImprimirEVENTOPDF(QIODevice* stream, TNFe* nfe);
    virtual void ImprimirINUTILIZACAO(TNFe* nfe);
    virtual void ImprimirINUTILIZACAOPDF(TNFe* nfe);
    virtual void ImprimirINUTILIZACAOPDF(QIODevice* stream, TNFe* nfe);

    // ---- texts (index: 0-based item; an invalid index gives an empty text or 0)
    virtual QString DetailSeparator() const;
    virtual QString ItemCodeText(const QString& ean, const QString& code) const;
    virtual QString EmitterNameText(const QString& name, const QString& tradeName) const;
    virtual QString TwoLineText(const QString& text1, const QString& text2) const;
    virtual QString QuantityPairText(zedmar::Currency q1, zedmar::Currency q2) const;
    virtual QString UnitValuePairText(double v1, double v2) const;
    virtual QString FiscoInfoText(const TNFe& nfe) const;
    virtual QString DocumentIdText(const QString& cnpjCpf) const;
    virtual QString ItemAdditionalInfoText(const TNFe& nfe, int index) const;
    virtual QString ItemOrderRefText(const TNFe& nfe, int index) const;
    virtual QString ComplementaryInfoText(const TNFe& nfe) const;
    virtual QString ContributorObsText(const TNFe& nfe) const;
    virtual QString FiscoObsText(const TNFe& nfe) const;
    virtual QString ProcessRefText(const TNFe& nfe) const;
    virtual QString ItemTotalText(zedmar::Currency value, zedmar::Currency discount) const;
    virtual QString IcmsCstText(TTaxRegime crt, TIcmsCsosn csosn, TIcmsCst cst) const;
    virtual QString ItemTaxValueText(zedmar::Currency value) const;

    QString ItemDescriptionText(const TNFe& nfe, int index) const;
    zedmar::Currency ItemDiscount(const TNFe& nfe, int index) const;
    zedmar::Currency DocumentDiscount(const TNFe& nfe) const;
    /// vProd, less the discount (ivDiscount), plus vOutro (ivOther), plus vFrete and vSeg (ivFreight).
    zedmar::Currency ItemNetValue(const TNFe& nfe, int index, int parts) const;

    /// Digits only: 14 give "99.999.999/9999-99", any other count (zero-padded to 11)
    /// "999.999.999-99", none an empty text.
    static QString FormatCnpjCpf(const QString& text);

protected:
    [[noreturn]] void NotImplemented(const QString& method) const;
    /// The document sub-folder of the first note of the linked component.
    QString ApplyPdfSubFolder(const QString& folder) const override;
    /// The documents of a call: the given one, else every note of the linked component.
    QList<TNFe*> DocumentsOf(TNFe* nfe) const;

private:
    TfisTipoImpressao tipoDANFE_ = TfisTipoImpressao::tiRetrato;
};
