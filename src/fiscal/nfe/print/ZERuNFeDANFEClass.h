/*
 * Declares the option fields and text builders that the A4 and receipt print components read while
 * laying out a note. The TDet* enumerations name the optional lines of each specific-detail group
 * and are held in QSet fields that the builders test one member at a time. TDescricaoPagamento
 * does the same for the receipt's payment text. Two pairs of settings keep private state behind
 * setters so related values stay consistent.
 */
#pragma once
// Between the shared print base and the concrete components: the A4 DANFE's settings and the
// text builders of its item details and additional information (TZERuNFeDANFEClass), and the
// receipt's settings with its payment description (TZERuNFeDANFCEClass).

#include "fiscal/nfe/print/ZERuDFeDANFeReport.h"

#include <QSet>

// The print enumerations the model already has (TPosRecibo, TfisPercentualTributos ...) come from
// its code tables.

enum class TDetVeiculo : std::uint8_t {
    dv_tpOp,
    dv_chassi,
    dv_cCor,
    dv_xCor,
    dv_pot,
    dv_cilin,
    dv_pesoL,
    dv_pesoB,
    dv_nSerie,
    dv_tpComb,
    dv_nMotor,
    dv_CMT,
    dv_dist,
    dv_anoMod,
    dv_anoFab,
    dv_tpPint,
    dv_tpVeic,
    dv_espVeic,
    dv_VIN,
    dv_condVeic,
    dv_cMod,
    dv_cCorDENATRAN,
    dv_lota,
    dv_tpRest
};
enum class TDetMedicamento : std::uint8_t { dm_nLote,
                                            dm_qLote,
                                            dm_dFab,
                                            dm_dVal,
                                            dm_vPMC };
enum class TDetArmamento : std::uint8_t { da_tpArma,
                                          da_nSerie,
                                          da_nCano,
                                          da_descr };
enum class TDetCombustivel : std::uint8_t { dc_cProdANP,
                                            dc_CODIF,
                                            dc_qTemp,
                                            dc_UFCons,
                                            dc_CIDE,
                                            dc_qBCProd,
                                            dc_vAliqProd,
                                            dc_vCIDE };
enum class TDetRastro : std::uint8_t { dr_nLote,
                                       dr_qLote,
                                       dr_dFab,
                                       dr_dVal,
                                       dr_cAgreg };
enum class TDescricaoPagamento : std::uint8_t { icaTipo,
                                                icaBandeira,
                                                icaAutorizacao };

// Every builder returns an empty string when its switch is off or its data is absent, which lets
// AdditionalDataText and ItemAdditionalInfoText concatenate them without checks.
class TZERuNFeDANFEClass : public TZERuDFeDANFeReport {
public:
    // The constructor turns on 7 of the 24 vehicle fields: chassis, colour name, serial, fuel,
    // engine number, model year and manufacture year. It also selects every member of the
    // medicine, weapon, fuel and traceability enumerations.
    TZERuNFeDANFEClass();
    QString ClassName() const override { return QStringLiteral("TZERuNFeDANFEClass"); }

    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    // When false, all five specific-detail groups are left out whatever the Det* sets hold.
    bool ImprimeDetalhamentoEspecifico = true;
    // Read by ShowItemAdjustment; the default idaiSempre shows adjustments even when they are
    // zero.
    TfisImprimeDescAcrescItem ImprimeDescAcrescItem = TfisImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    // When false, ReferencedDocumentsText returns empty.
    bool ExibeDadosDocReferenciados = true;
    // A recipient without ISUF prints no Suframa line either way.
    bool ExibeDadosInscricaoSuframa = true;
    // An enumerator missing from its set suppresses that line. An empty DetRastros suppresses the
    // whole traceability group.
    QSet<TDetVeiculo> DetVeiculos;
    QSet<TDetMedicamento> DetMedicamentos;
    QSet<TDetArmamento> DetArmamentos;
    QSet<TDetCombustivel> DetCombustiveis;
    QSet<TDetRastro> DetRastros;
    bool ExpandirDadosAdicionaisAuto = false;
    // Only eipAdicionais puts payments into the additional data, through PaymentsText.
    TfisInformacoesDePagamento ExibeCampoDePagamento = TfisInformacoesDePagamento::eipNunca;

    TfisPercentualTributos TributosPercentual() const { return tributosPercentual_; }
    /// Anything but ptPersonalizado resets the fixed percentage to 0.
    void SetTributosPercentual(TfisPercentualTributos value);
    double TributosPercentualPersonalizado() const { return tributosPersonalizado_; }
    /// Stored only while TributosPercentual is ptPersonalizado (0 otherwise).
    void SetTributosPercentualPersonalizado(double value);

    QString ItemAdditionalInfoText(const TNFe& nfe, int index) const override;
    virtual QString VehicleDetailText(const TNFe& nfe, int index) const;
    virtual QString MedicineDetailText(const TNFe& nfe, int index) const;
    virtual QString WeaponDetailText(const TNFe& nfe, int index) const;
    virtual QString FuelDetailText(const TNFe& nfe, int index) const;
    virtual QString TraceabilityDetailText(const TNFe& nfe, int index) const;
    /// The discount, or as a percentage of unit value × quantity with ImprimeDescPorPercentual.
    virtual zedmar::Currency DiscountValue(zedmar::Currency discount, double unitValue, zedmar::Currency quantity) const;
    virtual QString ReferencedDocumentsText(const TNFe& nfe) const;
    virtual QString ContingencyText(const TNFe& nfe) const;
    virtual zedmar::Currency ApproxTaxPercent(zedmar::Currency tax, zedmar::Currency products,
                                              zedmar::Currency document) const;
    virtual QString ItemApproxTaxText(const TNFe& nfe, int index) const;

    bool ShowItemAdjustment(zedmar::Currency value) const;
    QString AuthorizationProtocolText(const TNFe& nfe) const;
    QString SuframaText(const TNFe& nfe) const;
    QString PaymentsText(const TNFe& nfe) const;
    /// The whole additional-information text, every ";" a line break.
    QString AdditionalDataText(const TNFe& nfe) const;

private:
    // This is the basis for ApproxTaxPercent and ItemApproxTaxText.
    TfisPercentualTributos tributosPercentual_ = TfisPercentualTributos::ptValorProdutos;
    // This is non-zero only while the basis is ptPersonalizado, as both setters enforce.
    double tributosPersonalizado_ = 0;
};

// Adds roll-paper options and the payment description. It has none of the A4 class's detail or
// tax-percentage builders.
class TZERuNFeDANFCEClass : public TZERuDFeDANFeReport {
public:
    TZERuNFeDANFCEClass();
    QString ClassName() const override { return QStringLiteral("TZERuNFeDANFCEClass"); }

    int LarguraBobina = 302; ///< pixels at 96 per inch (302 = 80 mm)
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38; ///< pixels
    // By default the authorization code is left out of PaymentDescription.
    QSet<TDescricaoPagamento> DescricaoPagamentos{TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira};

    bool ImprimeEmUmaLinha() const { return umaLinha_; }
    bool ImprimeEmDuasLinhas() const { return duasLinhas_; }
    /// On switches the other mode off.
    void SetImprimeEmUmaLinha(bool value);
    void SetImprimeEmDuasLinhas(bool value);

    // Set by code.
    bool ConsumerCopy = false;
    zedmar::Currency ChangeOverride;

    virtual QString PaymentDescription(const TpagCollectionItem& payment) const;

private:
    // The setters keep these mutually exclusive; both start false.
    bool umaLinha_ = false;
    bool duasLinhas_ = false;
};

/// "DD/MM/YYYY" and "DD/MM/YYYY hh:nn:ss" with fixed separators; an invalid date gives "".
QString DanfeDate(const QDateTime& value);
QString DanfeDateTime(const QDateTime& value);
