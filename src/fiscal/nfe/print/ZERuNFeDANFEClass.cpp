/*
 * Builds the text fragments the A4 DANFE prints beyond its fixed fields: per-item extras
 * (approximate tax plus vehicle, medicine, traceability, weapon and fuel details filtered by the
 * Det* sets), the note's additional-data block, and the receipt's payment description. Each
 * builder checks its own switch and data guard first and returns an empty string when it has
 * nothing to show, so callers concatenate results freely. Detail groups are assembled by the local
 * DetailLines helper. AdditionalDataText joins the note-level pieces in a fixed order.
 */
#include "fiscal/nfe/print/ZERuNFeDANFEClass.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

using zedmar::Currency;

// Both date formatters return an empty string for an invalid value and also for one
// IsEmptyFiscalDate flags, so an unset fiscal date prints as a blank field.
QString DanfeDate(const QDateTime& value)
{
    return value.isValid() && !IsEmptyFiscalDate(value) ? value.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString DanfeDateTime(const QDateTime& value)
{
    return value.isValid() && !IsEmptyFiscalDate(value) ? value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                                        : QString();
}

// ------------------------------------------------------------------ TZERuNFeDANFEClass

TZERuNFeDANFEClass::TZERuNFeDANFEClass()
    : DetVeiculos{TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor, TDetVeiculo::dv_nSerie, TDetVeiculo::dv_tpComb,
                  TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod, TDetVeiculo::dv_anoFab},
      DetMedicamentos{TDetMedicamento::dm_nLote, TDetMedicamento::dm_qLote, TDetMedicamento::dm_dFab,
                      TDetMedicamento::dm_dVal, TDetMedicamento::dm_vPMC},
      DetArmamentos{TDetArmamento::da_tpArma, TDetArmamento::da_nSerie, TDetArmamento::da_nCano, TDetArmamento::da_descr},
      DetCombustiveis{TDetCombustivel::dc_cProdANP, TDetCombustivel::dc_CODIF, TDetCombustivel::dc_qTemp,
                      TDetCombustivel::dc_UFCons, TDetCombustivel::dc_CIDE, TDetCombustivel::dc_qBCProd,
                      TDetCombustivel::dc_vAliqProd, TDetCombustivel::dc_vCIDE},
      DetRastros{TDetRastro::dr_nLote, TDetRastro::dr_qLote, TDetRastro::dr_dFab, TDetRastro::dr_dVal,
                 TDetRastro::dr_cAgreg}
{
}

void TZERuNFeDANFEClass::SetTributosPercentual(TfisPercentualTributos value)
{
    tributosPercentual_ = value;
    if (value != TfisPercentualTributos::ptPersonalizado)
        tributosPersonalizado_ = 0;
}

// Callers must set the basis to ptPersonalizado first; otherwise the value given here is discarded
// and 0 is stored. For example, 8.5 set while the basis is ptValorNF leaves 0.
void TZERuNFeDANFEClass::SetTributosPercentualPersonalizado(double value)
{
    tributosPersonalizado_ = tributosPercentual_ == TfisPercentualTributos::ptPersonalizado ? value : 0;
}

// The approximate-tax fragment always follows the base text. The five detail groups come after it,
// in a fixed order, only when ImprimeDetalhamentoEspecifico is on, and each one is empty when the
// item lacks that kind of data.
QString TZERuNFeDANFEClass::ItemAdditionalInfoText(const TNFe& nfe, int index) const
{
    QString text = TZERuDFeDANFeReport::ItemAdditionalInfoText(nfe, index) + ItemApproxTaxText(nfe, index);
    if (ImprimeDetalhamentoEspecifico)
        text += VehicleDetailText(nfe, index) + MedicineDetailText(nfe, index) + TraceabilityDetailText(nfe, index)
                + WeaponDetailText(nfe, index) + FuelDetailText(nfe, index);
    return text;
}

namespace {

// Every item-level builder checks this first, so an index outside det gives empty text instead of
// an out-of-range access.
bool validIndex(const TNFe& nfe, int index) { return index >= 0 && index < nfe.det.Count(); }

// Quantities and rates that need 3 or 4 decimals use this instead of the money format.
QString decimals(Currency value, int n) { return TZERuDFeReport::FormatMask(TZERuDFeReport::DecimalsMask(n), value); }

/// Lines of one detail group: each label + value followed by the separator.
class DetailLines {
public:
    // The text starts with the separator, so a group that passes its guards still yields the
    // separator alone even when none of its flags is on.
    explicit DetailLines(const QString& separator) : sep_(separator), text_(separator) {}
    // The value is appended even when empty, so a flagged but missing field still prints its
    // label.
    void add(bool on, const QString& label, const QString& value)
    {
        if (on)
            text_ += label + value + sep_;
    }
    const QString& text() const { return text_; }

private:
    QString sep_;
    QString text_;
};

} // namespace

// Only an item with a filled chassis gets vehicle lines. Each TDetVeiculo member is checked
// against DetVeiculos in declaration order, coded fields go through the *ToText helpers, and years
// and capacity print as plain integers, including 0.
QString TZERuNFeDANFEClass::VehicleDetailText(const TNFe& nfe, int index) const
{
    if (!validIndex(nfe, index))
        return {};
    const TveicProd& v = nfe.det[index].prod.veicProd;
    if (v.chassi.isEmpty())
        return {};
    DetailLines d(DetailSeparator());
    auto on = [this](TDetVeiculo m) { return DetVeiculos.contains(m); };
    using V = TDetVeiculo;
    d.add(on(V::dv_tpOp), QStringLiteral("TIPO DA OPERAÇÃO: "), VehicleOperationToText(v.tpOp));
    d.add(on(V::dv_chassi), QStringLiteral("CHASSI: "), v.chassi);
    d.add(on(V::dv_cCor), QStringLiteral("CÓDIGO DA COR: "), v.cCor);
    d.add(on(V::dv_xCor), QStringLiteral("NOME DA COR: "), v.xCor);
    d.add(on(V::dv_pot), QStringLiteral("POTÊNCIA DO MOTOR: "), v.pot);
    d.add(on(V::dv_cilin), QStringLiteral("CILINDRADAS: "), v.cilin);
    d.add(on(V::dv_pesoL), QStringLiteral("PESO LÍQUIDO: "), v.pesoL);
    d.add(on(V::dv_pesoB), QStringLiteral("PESO BRUTO: "), v.pesoB);
    d.add(on(V::dv_nSerie), QStringLiteral("NÚMERO DE SÉRIE: "), v.nSerie);
    d.add(on(V::dv_tpComb), QStringLiteral("COMBUSTÍVEL: "), FuelTypeToText(v.tpComb));
    d.add(on(V::dv_nMotor), QStringLiteral("NÚMERO DO MOTOR: "), v.nMotor);
    d.add(on(V::dv_CMT), QStringLiteral("CAP. MÁX. TRAÇÃO: "), v.CMT);
    d.add(on(V::dv_dist), QStringLiteral("DISTÂNCIA ENTRE EIXOS: "), v.dist);
    d.add(on(V::dv_anoMod), QStringLiteral("ANO DO MODELO: "), QString::number(v.anoMod));
    d.add(on(V::dv_anoFab), QStringLiteral("ANO DE FABRICAÇÃO: "), QString::number(v.anoFab));
    d.add(on(V::dv_tpPint), QStringLiteral("TIPO DE PINTURA: "), v.tpPint);
    d.add(on(V::dv_tpVeic), QStringLiteral("TIPO DE VEÍCULO: "), VehicleTypeToText(v.tpVeic));
    d.add(on(V::dv_espVeic), QStringLiteral("ESPÉCIE DO VEÍCULO: "), VehicleKindToText(v.espVeic));
    d.add(on(V::dv_VIN), QStringLiteral("VIN (CHASSI): "), VinConditionToText(v.VIN));
    d.add(on(V::dv_condVeic), QStringLiteral("CONDIÇÃO DO VEÍCULO: "), VehicleConditionToText(v.condVeic));
    d.add(on(V::dv_cMod), QStringLiteral("CÓDIGO MARCA MODELO: "), v.cMod);
    d.add(on(V::dv_cCorDENATRAN), QStringLiteral("CÓDIGO COR DENATRAN: "), VehicleColorToText(v.cCorDENATRAN));
    d.add(on(V::dv_lota), QStringLiteral("CAPACIDADE MÁXIMA DE LOTAÇÃO: "), QString::number(v.lota));
    d.add(on(V::dv_tpRest), QStringLiteral("RESTRIÇÃO: "), VehicleRestrictionToText(v.tpRest));
    return d.text();
}

// There is one pass per medicine entry. From layout version 4.0 only the ANVISA code prints, and
// it ignores DetMedicamentos. Older versions print lot, quantity (3 decimals) and dates by their
// flags.
QString TZERuNFeDANFEClass::MedicineDetailText(const TNFe& nfe, int index) const
{
    if (!validIndex(nfe, index) || nfe.det[index].prod.med.Count() == 0)
        return {};
    DetailLines d(DetailSeparator());
    auto on = [this](TDetMedicamento m) { return DetMedicamentos.contains(m); };
    using M = TDetMedicamento;
    for (const auto& med : nfe.det[index].prod.med) {
        if (nfe.infNFe.GetVersionNumber() >= 4.0) {
            d.add(true, QStringLiteral("C.P. ANVISA "), med->cProdANVISA);
        } else {
            d.add(on(M::dm_nLote), QStringLiteral("LOTE: "), med->nLote);
            d.add(on(M::dm_qLote), QStringLiteral("QTD: "), decimals(med->qLote, 3));
            d.add(on(M::dm_dFab), QStringLiteral("FAB: "), DanfeDate(med->dFab));
            d.add(on(M::dm_dVal), QStringLiteral("VAL: "), DanfeDate(med->dVal));
        }
        // In both versions PMC needs its flag and a strictly positive value, so a zero price is
        // omitted.
        d.add(on(M::dm_vPMC) && med->vPMC > Currency(), QStringLiteral("PMC: R$"), FormatMoney(med->vPMC));
    }
    return d.text();
}

QString TZERuNFeDANFEClass::WeaponDetailText(const TNFe& nfe, int index) const
{
    if (!validIndex(nfe, index) || nfe.det[index].prod.arma.Count() == 0)
        return {};
    DetailLines d(DetailSeparator());
    auto on = [this](TDetArmamento m) { return DetArmamentos.contains(m); };
    using A = TDetArmamento;
    for (const auto& arma : nfe.det[index].prod.arma) {
        d.add(on(A::da_tpArma), QStringLiteral("TIPO DE ARMA: "), WeaponTypeToText(arma->tpArma));
        d.add(on(A::da_nSerie), QStringLiteral("No. SÉRIE ARMA: "), arma->nSerie);
        d.add(on(A::da_nCano), QStringLiteral("No. SÉRIE CANO: "), arma->nCano);
        d.add(on(A::da_descr), QStringLiteral("DESCRIÇÃO ARMA: "), arma->descr);
    }
    return d.text();
}

// A non-positive ANP code means the item carries no fuel data, and the result is empty.
QString TZERuNFeDANFEClass::FuelDetailText(const TNFe& nfe, int index) const
{
    if (!validIndex(nfe, index))
        return {};
    const TComb& c = nfe.det[index].prod.comb;
    if (c.cProdANP <= 0)
        return {};
    DetailLines d(DetailSeparator());
    auto on = [this](TDetCombustivel m) { return DetCombustiveis.contains(m); };
    using C = TDetCombustivel;
    d.add(on(C::dc_cProdANP), QStringLiteral("CÓD. PRODUTO ANP: "), QString::number(c.cProdANP));
    d.add(on(C::dc_CODIF) && !c.CODIF.isEmpty(), QStringLiteral("AUTORIZAÇÃO/CODIF: "), c.CODIF);
    d.add(on(C::dc_qTemp) && c.qTemp > Currency(), QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: "), decimals(c.qTemp, 4));
    d.add(on(C::dc_UFCons), QStringLiteral("UF DE CONSUMO: "), c.UFCons);
    // The three CIDE lines print only when the base quantity is positive, and each still needs its
    // own flag.
    if (c.CIDE.qBCProd > Currency()) {
        d.add(on(C::dc_qBCProd), QStringLiteral("BASE DE CÁLCULO CIDE: "), decimals(c.CIDE.qBCProd, 4));
        d.add(on(C::dc_vAliqProd), QStringLiteral("ALÍQUOTA CIDE: "), decimals(c.CIDE.vAliqProd, 4));
        d.add(on(C::dc_vCIDE), QStringLiteral("VALOR CIDE: "), FormatMoney(c.CIDE.vCIDE));
    }
    const Tencerrante& e = c.encerrante;
    // The pump-reading block depends on a positive nozzle number. The value-less ENCERRANTE line
    // acts as its heading. Only the pump number is optional (omitted at 0); tank and both readings
    // always print.
    if (e.nBico > 0) {
        d.add(true, QStringLiteral("ENCERRANTE"), QString());
        d.add(true, QStringLiteral("BICO: "), QString::number(e.nBico));
        d.add(e.nBomba > 0, QStringLiteral("BOMBA: "), QString::number(e.nBomba));
        d.add(true, QStringLiteral("TANQUE: "), QString::number(e.nTanque));
        d.add(true, QStringLiteral("NO INÍCIO: "), decimals(e.vEncIni, 3));
        d.add(true, QStringLiteral("NO FINAL: "), decimals(e.vEncFin, 3));
    }
    return d.text();
}

// The result is empty when no traceability field is selected or the item has no rastro entries.
// Otherwise there is one group per entry, with the quantity in money format.
QString TZERuNFeDANFEClass::TraceabilityDetailText(const TNFe& nfe, int index) const
{
    if (!validIndex(nfe, index) || DetRastros.isEmpty() || nfe.det[index].prod.rastro.Count() == 0)
        return {};
    DetailLines d(DetailSeparator());
    auto on = [this](TDetRastro m) { return DetRastros.contains(m); };
    using R = TDetRastro;
    for (const auto& r : nfe.det[index].prod.rastro) {
        d.add(on(R::dr_nLote), QStringLiteral("LOTE: "), r->nLote);
        d.add(on(R::dr_qLote), QStringLiteral("QTD: "), FormatMoney(r->qLote));
        d.add(on(R::dr_dFab), QStringLiteral("FAB: "), DanfeDate(r->dFab));
        d.add(on(R::dr_dVal), QStringLiteral("VAL: "), DanfeDate(r->dVal));
        d.add(on(R::dr_cAgreg) && !r->cAgreg.isEmpty(), QStringLiteral("C.AGREGAÇÃO: "), r->cAgreg);
    }
    return d.text();
}

// Without ImprimeDescPorPercentual the discount passes through unchanged. Otherwise it becomes a
// percentage of unit × quantity: discount 5, unit 10, quantity 2 gives 5 × 100 / 20 = 25. Any
// non-positive input returns zero, so the divisor is never zero.
Currency TZERuNFeDANFEClass::DiscountValue(Currency discount, double unitValue, Currency quantity) const
{
    if (!ImprimeDescPorPercentual)
        return discount;
    const Currency unit = Currency::fromDouble(unitValue);
    if (discount > Currency() && unit > Currency() && quantity > Currency())
        return discount * Currency(100) / (unit * quantity);
    return {};
}

QString TZERuNFeDANFEClass::ReferencedDocumentsText(const TNFe& nfe) const
{
    if (!ExibeDadosDocReferenciados || nfe.ide.NFref.Count() == 0)
        return {};
    QString r;
    // Values are grouped under their label. The first call writes the label, a label already
    // present adds only ", ", and a new label adds ", " plus the label. Two NF-e keys and one CT-e
    // key give "NFe Ref.:(k1), (k2), CTe Ref.:(k3)".
    auto append = [&r](const QString& label, const QString& value) {
        if (r.isEmpty())
            r = label;
        else if (r.contains(label))
            r += QStringLiteral(", ");
        else
            r += QStringLiteral(", ") + label;
        r += u'(' + value + u')';
    };
    for (const auto& ref : nfe.ide.NFref) {
        if (!ref->refNFe.isEmpty()) {
            // The two digits at offset 20 of the key pick the label. "59" and "65" get their own
            // labels; anything else, including a short key, falls back to "NFe Ref.:".
            const QString model = OnlyDigits(ref->refNFe).mid(20, 2);
            const QString label = model == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                                  : model == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                                 : QStringLiteral("NFe Ref.:");
            append(label, FormatAccessKey(ref->refNFe));
        }
        if (!ref->refCTe.isEmpty())
            append(QStringLiteral("CTe Ref.:"), FormatAccessKey(ref->refCTe));
        if (ref->refECF.mod != TEcfModel::ECFModRefVazio)
            append(QStringLiteral("ECF Ref.:"), QStringLiteral("modelo: ") + EcfModelToStr(ref->refECF.mod)
                                                    + QStringLiteral(" ECF: ") + ref->refECF.nECF
                                                    + QStringLiteral(" COO: ") + ref->refECF.nCOO);
        if (!ref->refNF.CNPJ.isEmpty())
            append(QStringLiteral("NF Ref.:"), QStringLiteral("série: ") + QString::number(ref->refNF.serie)
                                                   + QStringLiteral(" número: ") + QString::number(ref->refNF.nNF)
                                                   + QStringLiteral(" emit: ") + FormatCnpjCpf(ref->refNF.CNPJ)
                                                   + QStringLiteral(" modelo: ") + QString::number(ref->refNF.mod));
        if (ref->refNFP.nNF > 0)
            append(QStringLiteral("NFP Ref.:"), QStringLiteral("série: ") + QString::number(ref->refNFP.serie)
                                                    + QStringLiteral(" número: ") + QString::number(ref->refNFP.nNF)
                                                    + QStringLiteral(" modelo: ") + ref->refNFP.mod
                                                    + QStringLiteral(" emit: ") + FormatCnpjCpf(ref->refNFP.CNPJCPF)
                                                    + QStringLiteral(" IE: ") + ref->refNFP.IE + QStringLiteral(" UF: ")
                                                    + UFCodeToAbbrev(ref->refNFP.cUF));
    }
    // The separator is added only when some reference was written, so NFref entries with nothing
    // filled still give empty text.
    return r.isEmpty() ? r : r + DetailSeparator();
}

// Normal emission gives nothing. DPEC gives three ";"-ended parts, with a single space standing in
// for a missing start time or reason. Every other type gets the generic technical-problems notice.
QString TZERuNFeDANFEClass::ContingencyText(const TNFe& nfe) const
{
    switch (nfe.ide.tpEmis) {
    case TfisTipoEmissao::teNormal:
        return {};
    case TfisTipoEmissao::teDPEC: {
        const QString since = IsEmptyFiscalDate(nfe.ide.dhCont) ? QStringLiteral(" ") : DanfeDateTime(nfe.ide.dhCont);
        const QString why = nfe.ide.xJust.isEmpty() ? QStringLiteral(" ") : nfe.ide.xJust;
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
                              "DATA/HORA INÍCIO: ")
               + since + QStringLiteral(";MOTIVO CONTINGÊNCIA: ") + why + u';';
    }
    default:
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
    }
}

// The tax is taken as a percentage of the chosen basis: tax 15 over products 100 gives 15. A
// non-positive basis returns zero instead of dividing. The custom basis ignores the amounts and
// returns the stored percentage.
Currency TZERuNFeDANFEClass::ApproxTaxPercent(Currency tax, Currency products, Currency document) const
{
    switch (tributosPercentual_) {
    case TfisPercentualTributos::ptValorProdutos:
        return products > Currency() ? tax * Currency(100) / products : Currency();
    case TfisPercentualTributos::ptValorNF:
        return document > Currency() ? tax * Currency(100) / document : Currency();
    case TfisPercentualTributos::ptPersonalizado:
        return Currency::fromDouble(tributosPersonalizado_);
    }
    return {};
}

// This needs ExibeTotalTributosItem, a valid index and a non-zero vTotTrib. The basis is the
// product value, or under ptValorNF product plus freight, other, insurance, IPI and ICMS-ST. The
// custom basis also uses product value. Tax 12 over 80 appends 15%.
QString TZERuNFeDANFEClass::ItemApproxTaxText(const TNFe& nfe, int index) const
{
    if (!ExibeTotalTributosItem || !validIndex(nfe, index))
        return {};
    const TDetCollectionItem& item = nfe.det[index];
    const Currency tax = item.imposto.vTotTrib;
    if (tax.isZero())
        return {};
    QString text = DetailSeparator() + QStringLiteral("Val Aprox Tributos: ") + FormatMoney(tax);
    const TProd& p = item.prod;
    const Currency base = tributosPercentual_ == TfisPercentualTributos::ptValorNF
                              ? p.vProd + p.vFrete + p.vOutro + p.vSeg + item.imposto.IPI.vIPI + item.imposto.ICMS.vICMSST
                              : p.vProd;
    if (!base.isZero())
        text += QStringLiteral(" (") + FormatMoney(tax * Currency(100) / base) + QStringLiteral("%)");
    return text;
}

bool TZERuNFeDANFEClass::ShowItemAdjustment(Currency value) const
{
    switch (ImprimeDescAcrescItem) {
    case TfisImprimeDescAcrescItem::idaiSempre:
        return true;
    case TfisImprimeDescAcrescItem::idaiNunca:
        return false;
    case TfisImprimeDescAcrescItem::idaiComValor:
        return value > Currency();
    }
    return true;
}

// The protocol line prints only for contingency or FS-DA emission with cStat 100.
QString TZERuNFeDANFEClass::AuthorizationProtocolText(const TNFe& nfe) const
{
    const bool contingency = nfe.ide.tpEmis == TfisTipoEmissao::teContingencia || nfe.ide.tpEmis == TfisTipoEmissao::teFSDA;
    if (!contingency || nfe.protNFe.cStat != 100)
        return {};
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + nfe.protNFe.nProt + u' ' + DanfeDateTime(nfe.protNFe.dhRecbto)
           + u';';
}

QString TZERuNFeDANFEClass::SuframaText(const TNFe& nfe) const
{
    if (nfe.dest.ISUF.isEmpty() || !ExibeDadosInscricaoSuframa)
        return {};
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + nfe.dest.ISUF + u';';
}

// The first payment opens "Pagamento(s): (" and later ones are comma-separated. The closing
// parenthesis and separator are added once, after the loop.
QString TZERuNFeDANFEClass::PaymentsText(const TNFe& nfe) const
{
    if (ExibeCampoDePagamento != TfisInformacoesDePagamento::eipAdicionais || nfe.pag.Count() == 0)
        return {};
    QString text;
    for (const auto& p : nfe.pag) {
        const QString item = PaymentFormToText(p->tPag, p->xPag) + QStringLiteral(" R$") + FormatMoney(p->vPag);
        text += (text.isEmpty() ? QStringLiteral("Pagamento(s): (") : QStringLiteral(", ")) + item;
    }
    return text + u')' + DetailSeparator();
}

// Every ";" becomes CRLF, including any inside free text such as a justification, which therefore
// breaks lines too.
QString TZERuNFeDANFEClass::AdditionalDataText(const TNFe& nfe) const
{
    QString text = AuthorizationProtocolText(nfe) + SuframaText(nfe) + PaymentsText(nfe) + ReferencedDocumentsText(nfe)
                   + FiscoInfoText(nfe) + FiscoObsText(nfe) + ProcessRefText(nfe) + ContributorObsText(nfe)
                   + ComplementaryInfoText(nfe) + ContingencyText(nfe);
    return text.replace(u';', QStringLiteral("\r\n"));
}

// ------------------------------------------------------------------ TZERuNFeDANFCEClass

TZERuNFeDANFCEClass::TZERuNFeDANFCEClass() = default;

// Turning one mode on clears the other. Turning one off leaves the other untouched, so both may be
// off.
void TZERuNFeDANFCEClass::SetImprimeEmUmaLinha(bool value)
{
    umaLinha_ = value;
    if (value)
        duasLinhas_ = false;
}

void TZERuNFeDANFCEClass::SetImprimeEmDuasLinhas(bool value)
{
    duasLinhas_ = value;
    if (value)
        umaLinha_ = false;
}

// Parts are added in the order type, brand, authorization, as selected; type and brand carry a
// trailing space. Brand codes outside 0..27 give an empty brand. The default set yields "type
// brand ".
QString TZERuNFeDANFCEClass::PaymentDescription(const TpagCollectionItem& payment) const
{
    const int brandCode = int(payment.tBand);
    const QString brand = brandCode >= 0 && brandCode <= 27 ? CardBrandToText(payment.tBand) : QString();
    const QString authorization = payment.cAut.isEmpty() ? QString() : QStringLiteral("- Aut: ") + payment.cAut;
    QString result;
    if (DescricaoPagamentos.contains(TDescricaoPagamento::icaTipo))
        result = PaymentFormToText(payment.tPag, payment.xPag) + u' ';
    if (DescricaoPagamentos.contains(TDescricaoPagamento::icaBandeira))
        result += brand + u' ';
    if (DescricaoPagamentos.contains(TDescricaoPagamento::icaAutorizacao))
        result += authorization;
    return result;
}
