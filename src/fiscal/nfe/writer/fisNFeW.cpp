/*
 * Serialises an in-memory TNFe into NF-e XML, and at the same time into the TXT layout when that
 * layout is compiled in and asked for, through the Gerador field writer. BuildXml resets the
 * writer, builds the access key and writes the envelope; WriteGroups then calls one writer per
 * schema group in schema order. Each writer reads its part of the model, leaves its group out when
 * nothing is filled, and emits fields through F, FDecimal or Rate with an id, tag, length range
 * and occurrence. Checks never stop the output: they add alerts, and BuildXml succeeds only with
 * no alert. ver() chooses tags per layout version, and some writers store defaults back into the
 * model.
 */
#include "fiscal/nfe/writer/fisNFeW.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#if __has_include("fiscal/nfe/model/fisLayoutTXT.h")
#include "fiscal/nfe/model/fisLayoutTXT.h"
// Defined only when the TXT layout header is present; BuildXml loads that layout only under this
// define.
#define ZEDMAR_NFE_HAS_TXT 1
#endif

#include <QHash>

using T = TXmlFieldType;
using zedmar::Currency;

namespace {

// Alert texts shared by every writer; CountAlert appends the numeric limit to MaxOccurs.
const QString MaxOccurs = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
const QString Invalid = QStringLiteral("Conteúdo inválido");
const QString NoValue = QStringLiteral("Nenhum valor informado");
const QString TooLong = QStringLiteral("Tamanho maior que o máximo permitido");
const QString Isento = QStringLiteral("ISENTO");

// Currency tests: pos is strictly positive, nz is any non-zero value including negatives, blank is
// text empty after trimming.
bool pos(const Currency& c) { return c > Currency(); }
bool nz(const Currency& c) { return c != Currency(); }
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// True when at least one argument is strictly positive; groups gated on it are left out when every
// value is zero or negative.
template <class... C>
bool anyPos(const C&... c) { return (pos(c) || ...); }

/// "ISENTO" stays as typed; any other registration keeps its digits only.
QString ieText(const QString& ie)
{
    // The ISENTO test trims first; any other text keeps only its digits, e.g. "12.345-6" becomes
    // "123456".
    return ie.trimmed() == Isento ? Isento : OnlyDigits(ie);
}

/// Descriptions of the tax fields, carried into alerts.
QString taxDescription(const QString& tag)
{
    // Fallback descriptions by tag, used by F when the caller passes a null description; the ICMS
    // writers rely on it. A tag missing from the table gives an empty description.
    static const QHash<QString, QString> d = {
        {"orig", "Origem da mercadoria"},
        {"CST", "Tributação do ICMS"},
        {"CSOSN", "Código de Situação da Operação – Simples Nacional"},
        {"modBC", "Modalidade de determinação da BC do ICMS"},
        {"pRedBC", "Percentual de redução da BC"},
        {"vBC", "Valor da BC do ICMS"},
        {"pICMS", "Alíquota do imposto"},
        {"vICMS", "Valor do ICMS"},
        {"vBCFCP", "Valor da Base de Cálculo do FCP"},
        {"pFCP", "Percentual do Fundo de Combate à Pobreza (FCP)"},
        {"vFCP", "Valor do Fundo de Combate à Pobreza (FCP)"},
        {"modBCST", "Modalidade de determinação da BC do ICMS ST"},
        {"pMVAST", "Percentual da margem de valor Adicionado do ICMS ST"},
        {"pRedBCST", "Percentual da Redução de BC do ICMS ST"},
        {"vBCST", "Valor da BC do ICMS ST"},
        {"pICMSST", "Alíquota do imposto do ICMS ST"},
        {"vICMSST", "Valor do ICMS ST"},
        {"vBCFCPST", "Valor da Base de Cálculo do FCP retido por Substituição Tributária"},
        {"pFCPST", "Percentual do FCP retido por Substituição Tributária"},
        {"vFCPST", "Valor do FCP retido por Substituição Tributária"},
        {"UFST", "UF para qual é devido o ICMS ST"},
        {"pBCOp", "Percentual da BC operação própria"},
        {"vBCSTRet", "Valor da BC do ICMS ST retido"},
        {"pST", "Alíquota suportada pelo Consumidor Final"},
        {"vICMSSubstituto", "Valor do ICMS próprio do Substituto"},
        {"vICMSSTRet", "Valor do ICMS ST retido"},
        {"vBCFCPSTRet", "Valor da Base de Cálculo do FCP retido anteriormente por ST"},
        {"pFCPSTRet", "Percentual do FCP retido anteriormente por Substituição Tributária"},
        {"vFCPSTRet", "Valor do FCP retido por Substituição Tributária"},
        {"vICMSDeson", "Valor do ICMS desonerado"},
        {"motDesICMS", "Motivo da desoneração do ICMS"},
        {"pCredSN", "Alíquota aplicável de cálculo do crédito (Simples Nacional)"},
        {"vCredICMSSN", "Valor crédito do ICMS que pode ser aproveitado"},
        {"vBCSTDest", "Valor da BC do ICMS ST da UF destino"},
        {"vICMSSTDest", "Valor do ICMS ST da UF destino"},
        {"vICMSSTDeson", "Valor do ICMS-ST desonerado"},
        {"motDesICMSST", "Motivo da desoneração do ICMS-ST"},
        {"pRedBCEfet", "Percentual de redução da base de cálculo efetiva"},
        {"vBCEfet", "Valor da base de cálculo efetiva"},
        {"pICMSEfet", "Alíquota do ICMS efetiva"},
        {"vICMSEfet", "Valor do ICMS efetivo"},
        {"vICMSOp", "Valor do ICMS da Operação"},
        {"pDif", "Percentual do diferimento"},
        {"vICMSDif", "Valor do ICMS diferido"},
        {"pFCPDif", "Percentual do diferimento do ICMS relativo ao FCP"},
        {"vFCPDif", "Valor do ICMS relativo ao FCP diferido"},
        {"vFCPEfet", "Valor efetivo do ICMS relativo ao FCP"},
        {"qBCMono", "Quantidade tributada"},
        {"adRemICMS", "Alíquota ad rem do imposto"},
        {"vICMSMono", "Valor do ICMS próprio"},
        {"qBCMonoReten", "Quantidade tributada sujeita a retenção"},
        {"adRemICMSReten", "Alíquota ad rem do imposto com retenção"},
        {"vICMSMonoReten", "Valor do ICMS com retenção"},
        {"pRedAdRem", "Percentual de redução do valor da alíquota ad rem"},
        {"motRedAdRem", "Motivo da redução do ad rem"},
        {"vICMSMonoOp", "Valor do ICMS da operação"},
        {"vICMSMonoDif", "Valor do ICMS diferido"},
        {"qBCMonoRet", "Quantidade tributada retida anteriormente"},
        {"adRemICMSRet", "Alíquota ad rem do imposto retido anteriormente"},
        {"vICMSMonoRet", "Valor do ICMS retido anteriormente"},
    };
    return d.value(tag);
}

} // namespace

// ---------------------------------------------------------------- free routines

QString IcmsGroupSuffix(TIcmsCst member, double version)
{
    // Maps an ICMS CST member, by its enum index, to the suffix of its group tag, e.g. member 2
    // gives "20" and the group ICMS20. Members 4, 5 and 7 share "40", 14 and 15 share "Part",
    // member 20 gives "ST" from layout 4 and "60" before, and any unlisted member gives an empty
    // suffix.
    switch (int(member)) {
    case 0: return QStringLiteral("00");
    case 1: return QStringLiteral("10");
    case 2: return QStringLiteral("20");
    case 3: return QStringLiteral("30");
    case 4:
    case 5:
    case 7: return QStringLiteral("40");
    case 8: return QStringLiteral("51");
    case 9: return QStringLiteral("60");
    case 10: return QStringLiteral("70");
    case 11: return QStringLiteral("80");
    case 12: return QStringLiteral("81");
    case 13: return QStringLiteral("90");
    case 14:
    case 15: return QStringLiteral("Part");
    case 16: return QStringLiteral("ST");
    case 20: return version >= 4 ? QStringLiteral("ST") : QStringLiteral("60");
    case 21: return QStringLiteral("02");
    case 22: return QStringLiteral("15");
    case 23: return QStringLiteral("53");
    case 24: return QStringLiteral("61");
    default: return QString();
    }
}

bool IsValidAnvisaCode(const QString& code)
{
    return !(code.size() == 6 && code != Isento);
}

QString GtinError(const QString& code)
{
    // Returns an empty string for a valid GTIN, else the message of the first failed check: empty
    // or non-digits, a length other than 8, 12, 13 or 14, then the check digit. Blanks around the
    // code are ignored.
    const QString c = code.trimmed();
    if (!IsDigitsOnly(c) || c.isEmpty())
        return QStringLiteral("GTIN com caracteres inválidos");
    if (c.size() != 8 && c.size() != 12 && c.size() != 13 && c.size() != 14)
        return QStringLiteral("GTIN com tamanho inválido");
    // The check digit lifts the weighted sum to a multiple of ten. For 12345670 the weights
    // 3,1,3,1,3,1,3 give 3+2+9+4+15+6+21 = 60, so the check is 0 and the code passes.
    int sum = 0;
    const int n = int(c.size());
    for (int i = 0; i < n - 1; ++i) {
        const int d = c[i].digitValue();
        // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
        sum += ((n - 1 - i) % 2 == 1) ? d * 3 : d;
    }
    // The outer % 10 makes a sum that is already a multiple of ten give 0 instead of 10.
    const int check = (10 - sum % 10) % 10;
    if (check != c[n - 1].digitValue())
        return QStringLiteral("GTIN com dígito verificador inválido");
    return QString();
}

// ---------------------------------------------------------------- writer

TNFeW::TNFeW(TNFe& nfe) : NFe(&nfe)
{
    // Set once per writer; BuildXml clears alerts, tag path and indentation on each build but
    // leaves these options as they are.
    Gerador.TagPathSkipList = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    Gerador.Opcoes.QuebraLinha = QStringLiteral(";");
}

void TNFeW::F(TXmlFieldType type, const QString& id, const QString& tag, int minLen, int maxLen,
              int occ, const TFieldValue& value, const QString& description)
{
    // Only a null description pulls the tag's entry from taxDescription; an empty but non-null
    // description is passed on as empty.
    Gerador.WriteField(type, id, tag, minLen, maxLen, occ, value,
                       description.isNull() ? taxDescription(tag) : description);
}

void TNFeW::FDecimal(TXmlFieldType type, const QString& id, const QString& tag, int minLen, int maxLen,
                     int occ, const Currency& member, const QString& description)
{
    // An optional decimal (occ 0) becomes required when the model reports the member as an
    // explicit zero, so a zero set on purpose is written with occurrence 1.
    if (occ == 0 && NFe->IsExplicitZero(member))
        occ = 1;
    F(type, id, tag, minLen, maxLen, occ, TFieldValue(member), description);
}

void TNFeW::Rate(const QString& id, const QString& tag, int occ, const Currency& value,
                 const QString& description)
{
    // From layout 3.10 (v310_) rates take four decimals in at most 7 characters, before that two
    // decimals in at most 5, e.g. 18.0000 against 18.00. v310_ is set by BuildXml, so Rate is
    // meaningful only during a build.
    F(v310_ ? T::xfDecimal4 : T::xfDecimal2, id, tag, 1, v310_ ? 7 : 5, occ, value, description);
}

void TNFeW::Alert(const QString& id, const QString& tag, const QString& description,
                  const QString& message)
{
    Gerador.AddAlert(id, tag, description, message);
}

void TNFeW::CountAlert(const QString& id, const QString& tag, const QString& description, int max)
{
    // The limit goes at the end of the message, e.g. max 10 appends "10" to MaxOccurs.
    Alert(id, tag, description, MaxOccurs + QString::number(max));
}

bool TNFeW::ShouldForceTag938() const
{
    // The option picks when tag 938 is forced: always, only in production or only in homologation,
    // judged by ide.tpAmb; any other setting forces nothing. The answer drives occ938 and the
    // retained-ST blocks in the ICMS writers.
    switch (Opcoes.ForcarGerarTagRejeicao938) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return NFe->ide.tpAmb == TfisTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return NFe->ide.tpAmb == TfisTipoAmbiente::taHomologacao;
    default: return false;
    }
}

bool TNFeW::ShouldForceTag906() const
{
    // Forcing applies only to final-consumer operations (indFinal "1"); past that, the option is
    // read the same way as for tag 938.
    if (FinalConsumerIndicatorToStr(NFe->ide.indFinal) != QLatin1StringView("1"))
        return false;
    switch (Opcoes.ForcarGerarTagRejeicao906) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return NFe->ide.tpAmb == TfisTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return NFe->ide.tpAmb == TfisTipoAmbiente::taHomologacao;
    default: return false;
    }
}

TNFeW::Municipality TNFeW::ResolveMunicipality(int code, const QString& name, const QString& uf,
                                               int country) const
{
    Municipality m;
    // Only country 1058 keeps the given code, name and UF; any other country, 0 included, becomes
    // code 9999999, name EXTERIOR and UF EX. Without NormatizarMunicipios that result is returned
    // unchanged.
    if (country == 1058) {
        m = {code, name, uf};
    } else {
        m = {9999999, QStringLiteral("EXTERIOR"), QStringLiteral("EX")};
    }
    if (!Opcoes.NormatizarMunicipios)
        return m;
    // With normalisation on, a code of 0 is looked up from name and UF, and an empty name is
    // looked up from the code, which also replaces the UF. The foreign placeholder is never looked
    // up, and with both code and name missing only the code lookup runs, with an empty name.
    if (m.code == 0 && m.name != QLatin1StringView("EXTERIOR")) {
        m.code = LookupIbgeCodeByCity(m.name, m.uf, Opcoes.PathArquivoMunicipios);
    } else if (m.name.isEmpty() && m.code != 9999999) {
        QString city, state;
        LookupCityByIbgeCode(m.code, Opcoes.PathArquivoMunicipios, true, city, state);
        m.name = city;
        m.uf = state;
    }
    return m;
}

// ---------------------------------------------------------------- frame

bool TNFeW::BuildXml()
{
    TNFe& n = *NFe;
    // Alerts, tag path and indentation are cleared so the same writer can build again; alerts of
    // an earlier build do not count.
    Gerador.ListaDeAlertas.clear();
    Gerador.TagPath.clear();
    Gerador.Opcoes.IndentLevel = 0;

    const QString versionAttr = n.infNFe.GetVersionAttribute();
    // v310_ and versionText_ must be set before any writer runs: Rate and AppendProtNFe read
    // v310_, and the TXT layout is chosen by versionText_.
    v310_ = ver() >= 3.1;
    // Takes four characters from offset 8 of the attribute, e.g. 4.00 from versao="4.00".
    versionText_ = versionAttr.mid(8, 4);

    // The key is built from the avulsa CNPJ when one is set, otherwise from the emitter's CNPJ or
    // CPF.
    const QString keyDoc = n.avulsa.CNPJ.isEmpty() ? n.Emit.CNPJCPF : n.avulsa.CNPJ;
    key_ = BuildAccessKey(n.ide.cUF, n.ide.dEmi, keyDoc, n.ide.serie, n.ide.nNF,
                          EmissionTypeToStr(n.ide.tpEmis).toInt(), n.ide.cNF, n.ide.mod, -1);
    // ID, cDV and cNF are written back into the model from the new key, so WriteIde, the signature
    // URI and infRespTec all use the same key in this build.
    n.infNFe.ID = QStringLiteral("NFe") + key_;
    n.ide.cDV = AccessKeyCheckDigit(key_);
    n.ide.cNF = AccessKeyRandomCode(key_);

    // The TXT layout is reset on every build and loaded only when simultaneous TXT output is asked
    // for and compiled in.
    Gerador.LayoutArquivoTXT.clear();
#ifdef ZEDMAR_NFE_HAS_TXT
    if (Opcoes.GerarTXTSimultaneamente)
        Gerador.LayoutArquivoTXT = SplitTxtLayout(NFeTxtLayout(versionText_));
#endif
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    // A protocol number marks the document as authorised: it is wrapped in nfeProc, and the
    // protocol is appended after the closing NFe tag.
    const bool authorised = !n.protNFe.nProt.isEmpty();
    if (authorised)
        Gerador.WriteGroup(QStringLiteral("nfeProc ") + versionAttr + u' ' + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    Gerador.WriteGroup(QStringLiteral("NFe ") + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    Gerador.WriteGroup(QStringLiteral("infNFe ") + versionAttr + u' ' + XmlAttr(QStringLiteral("Id"), n.infNFe.ID));
    WriteGroups();
    Gerador.WriteGroup(QStringLiteral("/infNFe"));
    // Order matters: infNFeSupl and the signature sit inside NFe, after the closing infNFe.
    WriteSupl();
    WriteSignature();
    Gerador.WriteGroup(QStringLiteral("/NFe"));
    if (authorised) {
        AppendProtNFe();
        Gerador.WriteGroup(QStringLiteral("/nfeProc"));
    }
    // FinishTxt runs in every case; success means no alert was raised anywhere in this build.
    Gerador.FinishTxt(n.infNFe.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFeW::WriteSupl()
{
    const TinfNFeSupl& s = NFe->infNFeSupl;
    // Without a QR code the whole group is left out, so urlChave is never written alone.
    if (s.qrCode.isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("infNFeSupl"));
    QString qr = s.qrCode;
    // A QR text that already contains "?p=" is written as it is; any other text is wrapped in
    // CDATA.
    if (!qr.contains(QLatin1StringView("?p="))) {
        // A "]]>" inside the text would end the section early; split it across two sections.
        qr.replace(QLatin1StringView("]]>"), QLatin1StringView("]]]]><![CDATA[>"));
        qr = QStringLiteral("<![CDATA[") + qr + QStringLiteral("]]>");
    }
    Gerador.WriteField(T::xfText, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1, qr,
                       QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
    // urlChave exists only from layout 4, and its length must be 21 to 85.
    if (ver() >= 4)
        Gerador.WriteField(T::xfText, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
                           s.urlChave,
                           QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"),
                           false);
    Gerador.WriteGroup(QStringLiteral("/infNFeSupl"));
}

void TNFeW::WriteSignature()
{
    TSignature& sig = NFe->Signature;
    // allSet needs all three values filled, noneSet all three empty; a half-filled signature meets
    // neither, so only taSempre writes it.
    const bool allSet = !sig.DigestValue.isEmpty() && !sig.SignatureValue.isEmpty()
                        && !sig.X509Certificate.isEmpty();
    const bool noneSet = sig.DigestValue.isEmpty() && sig.SignatureValue.isEmpty()
                         && sig.X509Certificate.isEmpty();
    bool write = false;
    switch (Opcoes.GerarTagAssinatura) {
    case TfisTagAssinatura::taSempre: write = true; break;
    case TfisTagAssinatura::taNunca: write = false; break;
    case TfisTagAssinatura::taSomenteSeAssinada: write = allSet; break;
    case TfisTagAssinatura::taSomenteParaNaoAssinada: write = noneSet; break;
    }
    if (!write)
        return;
    // The URI points at the infNFe Id: "#NFe" plus the digits of the ID. The indentation option is
    // copied so the signature's XML, built by its own generator, is formatted like the rest before
    // being appended raw.
    sig.URI = QStringLiteral("#NFe") + OnlyDigits(NFe->infNFe.ID);
    sig.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    sig.BuildXml();
    Gerador.AppendRawXml(sig.Gerador.ArquivoFormatoXML);
}

void TNFeW::AppendProtNFe()
{
    // The protocol comes from the tax authority's answer: every value is escaped.
    const TProcNFe& p = NFe->protNFe;
    // el wraps an escaped value in an opening and closing tag of the same name.
    auto el = [](const char* tag, const QString& value) {
        const QString t = QString::fromLatin1(tag);
        return u'<' + t + u'>' + XmlEscape(value) + QStringLiteral("</") + t + u'>';
    };
    QString recbto;
    // From 3.10 the receipt time is written with the UF's offset; before that as
    // yyyy-MM-ddTHH:mm:ss after adjustment for the UF, with no offset.
    if (v310_)
        recbto = DateTimeToXmlTextForUFCode(NFe->ide.cUF, p.dhRecbto);
    else
        recbto = AdjustDateTimeForUFCode(NFe->ide.cUF, p.dhRecbto).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    QString x = QStringLiteral("<protNFe ") + NFe->infNFe.GetVersionAttribute() + QStringLiteral("><infProt>");
    x += el("tpAmb", EnvironmentToStr(p.tpAmb));
    x += el("verAplic", p.verAplic);
    x += el("chNFe", p.chNFe);
    x += el("dhRecbto", recbto);
    x += el("nProt", p.nProt);
    x += el("digVal", p.digVal);
    x += el("cStat", QString::number(p.cStat));
    x += el("xMotivo", p.xMotivo);
    // cMsg and xMsg go together, and only when the code is positive or the text is set.
    if (p.cMsg > 0 || !p.xMsg.isEmpty()) {
        x += el("cMsg", QString::number(p.cMsg));
        x += el("xMsg", p.xMsg);
    }
    x += QStringLiteral("</infProt></protNFe>");
    Gerador.AppendRawXml(x);
}

void TNFeW::WriteGroups()
{
    const TNFe& n = *NFe;
    WriteIde();
    WriteEmit();
    WriteAvulsa();
    // dest is written for every model other than 65; for model 65 only when the recipient has a
    // CNPJ/CPF, a foreign id or the UF EX.
    if (!n.dest.CNPJCPF.isEmpty() || !n.dest.idEstrangeiro.isEmpty()
        || n.dest.enderDest.UF == QLatin1StringView("EX") || n.ide.mod != 65)
        WriteDest();
    // The calls follow the schema's group order; moving one changes the element order of the
    // document.
    WriteRetirada();
    WriteEntrega();
    WriteAutXML();
    WriteDet();
    WriteTotal();
    WriteTransp();
    WriteCobr();
    // pag is written from layout 4 for every model, and from layout 3 only for models other than
    // 55.
    if ((ver() >= 3 && n.ide.mod != 55) || ver() >= 4)
        WritePag();
    if (ver() >= 4)
        WriteInfIntermed();
    WriteInfAdic();
    WriteExporta();
    WriteCompra();
    WriteCana();
    if (ver() >= 4)
        WriteInfRespTec();
}

// ---------------------------------------------------------------- ide

void TNFeW::WriteIde()
{
    TIde& e = NFe->ide;
    const double v = ver();
    Gerador.WriteGroup(QStringLiteral("ide"), QStringLiteral("B01"));
    F(T::xfInteger, "B02", "cUF", 2, 2, 1, e.cUF, "Código do UF (Unidade da Federação)");
    // An invalid UF code is reported, but the field is already written.
    if (!IsValidUFCode(e.cUF))
        Alert("B02", "cUF", "Código do UF (Unidade da Federação)", Invalid);
    // cNF is written from the key built in BuildXml, zero-padded to 8, so it always matches the
    // key even if the model held another value before the build.
    F(T::xfText, "B03", "cNF", 8, 8, 1, IntToZeroPadded(AccessKeyRandomCode(key_), 8),
      "Número da Nota Fiscal Eletrônica");
    F(T::xfText, "B04", "natOp", 1, 60, 1, e.natOp, "Descrição da Natureza da Operação");
    // indPag belongs to ide only before layout 4; from 4 it is written per payment in WritePag.
    if (v < 4)
        F(T::xfText, "B05", "indPag", 1, 1, 1, PaymentIndicatorToStr(e.indPag), "Indicador da forma de pagamento");
    F(T::xfInteger, "B06", "mod", 2, 2, 1, e.mod, "Modelo");
    if (e.mod != 55 && e.mod != 65)
        Alert("B06", "mod", "Modelo", Invalid);
    F(T::xfInteger, "B07", "serie", 1, 3, 1, e.serie, "Série do Documento Fiscal");
    F(T::xfInteger, "B08", "nNF", 1, 9, 1, e.nNF, "Número do Documento Fiscal");
    if (e.nNF <= 0)
        Alert("B08", "nNF", "Número do Documento Fiscal", NoValue);
    // From layout 3 dates carry time and the UF's offset in 25 characters, and dhSaiEnt is written
    // only for model 55 and only when set. Before 3, dEmi and dSaiEnt are plain dates, and hSaiEnt
    // follows when dSaiEnt is set.
    if (v >= 3) {
        F(T::xfText, "B09", "dhEmi", 25, 25, 1, DateTimeToXmlTextForUFCode(e.cUF, e.dEmi), "Data de emissão");
        if (e.mod == 55 && !IsEmptyFiscalDate(e.dSaiEnt))
            F(T::xfText, "B10", "dhSaiEnt", 25, 25, 0, DateTimeToXmlTextForUFCode(e.cUF, e.dSaiEnt),
              "Data de saída ou entrada da mercadoria/produto");
    } else {
        F(T::xfDate, "B09", "dEmi", 10, 10, 1, e.dEmi, "Data de emissão");
        F(T::xfDate, "B10", "dSaiEnt", 10, 10, 0, e.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
        if (!IsEmptyFiscalDate(e.dSaiEnt))
            F(T::xfTime, "B10a", "hSaiEnt", 8, 8, 0, e.hSaiEnt, "Hora de saída ou entrada da mercadoria/produto");
    }
    F(T::xfText, "B11", "tpNF", 1, 1, 1, OperationTypeToStr(e.tpNF), "Tipo do Documento Fiscal");
    if (v >= 3)
        F(T::xfText, "B11a", "idDest", 1, 1, 1, DestinationIndicatorToStr(e.idDest), "Destino da Operação");
    F(T::xfInteger, "B12", "cMunFG", 7, 7, 1, e.cMunFG, "Código do Município FG");
    if (!IsValidMunicipalityCode(e.cMunFG))
        Alert("B12", "cMunFG", "Código do Município FG", Invalid);
    // NFref sits before tpImp before layout 3 and at the end of ide from 3; the two calls keep
    // that position per version.
    if (v < 3)
        WriteNFref();
    Gerador.SetTxtLevel(QStringLiteral("B01"));
    F(T::xfText, "B21", "tpImp", 1, 1, 1, PrintTypeToStr(e.tpImp), "Formato de Impressão do Documento Auxiliar");
    F(T::xfText, "B22", "tpEmis", 1, 1, 1, EmissionTypeToStr(e.tpEmis), "Forma de Emissão do DF-e");
    F(T::xfInteger, "B23", "cDV", 1, 1, 1, e.cDV, "Digito Verificador");
    F(T::xfText, "B24", "tpAmb", 1, 1, 1, EnvironmentToStr(e.tpAmb), "Identificação do Ambiente");
    F(T::xfText, "B25", "finNFe", 1, 1, 1, InvoicePurposeToStr(e.finNFe), "Finalidade de emissão da NFe");
    if (v >= 3) {
        F(T::xfText, "B25a", "indFinal", 1, 1, 1, FinalConsumerIndicatorToStr(e.indFinal),
          "Indicador de Operação com Consumidor Final");
        F(T::xfText, "B25b", "indPres", 1, 1, 1, PresenceIndicatorToStr(e.indPres),
          "Indicador de Presença do Consumidor Final");
    }
    if (v >= 4)
        F(T::xfText, "B25b", "indIntermed", 1, 1, 0, IntermediaryIndicatorToStr(e.indIntermed),
          "Indicador de Intermediador/marketplace");
    F(T::xfText, "B26", "procEmi", 1, 1, 1, IssueProcessToStr(e.procEmi), "Processo de emissão do DF-e");
    F(T::xfText, "B27", "verProc", 1, 20, 1, e.verProc, "Versão do Processo de emissão do DF-e");
    // dhCont and xJust are written as a pair when either is set: 25 characters with offset from
    // layout 3, 19 without before.
    if (!IsEmptyFiscalDate(e.dhCont) || !e.xJust.isEmpty()) {
        if (v >= 3)
            F(T::xfText, "B28", "dhCont", 25, 25, 1, DateTimeToXmlTextForUFCode(e.cUF, e.dhCont),
              "Data e Hora de entrada em contingencia");
        else
            F(T::xfText, "B28", "dhCont", 19, 19, 1, DateTimeToXmlText(e.dhCont),
              "Data e Hora de entrada em contingencia");
        F(T::xfText, "B29", "xJust", 1, 256, 1, e.xJust, "Justificativa de entrada em contingencia");
    }
    if (v >= 3)
        WriteNFref();
    Gerador.WriteGroup(QStringLiteral("/ide"));
}

void TNFeW::WriteNFref()
{
    const TNFrefCollection& list = NFe->ide.NFref;
    for (int i = 0; i < list.Count(); ++i) {
        const TNFrefCollectionItem& r = list[i];
        // A reference without any document would be an empty group, which the layout refuses.
        if (r.refNFe.isEmpty() && r.refNFeSig.isEmpty() && r.refNF.nNF <= 0 && r.refNFP.nNF <= 0
            && r.refCTe.isEmpty() && r.refECF.nCOO.isEmpty()) {
            Alert("B12a", "NFref", "Documento Fiscal Referenciado", NoValue);
            continue;
        }
        Gerador.WriteGroup(QStringLiteral("NFref"), QStringLiteral("B12a"));
        // Each sub-writer returns without output when its kind of reference is empty, so every
        // filled kind is written inside the same NFref.
        WriteRefNFe(i);
        WriteRefNF(i);
        WriteRefNFP(i);
        WriteRefCTe(i);
        WriteRefECF(i);
        Gerador.WriteGroup(QStringLiteral("/NFref"));
    }
    // Checked after the loop: every reference is written, then 1000 or more raise one alert with
    // limit 999.
    if (list.Count() >= 1000)
        CountAlert("B12a", "NFref", "Quantidade de Documento Fiscal", 999);
}

void TNFeW::WriteRefNFe(int i)
{
    const auto& r = NFe->ide.NFref[i];
    // refNFe wins when both keys are filled; only refNFe is checked with IsValidAccessKey. Either
    // key is reduced to digits before writing.
    if (r.refNFe.isEmpty() && r.refNFeSig.isEmpty())
        return;
    if (!r.refNFe.isEmpty()) {
        F(T::xfDigits, "B13", "refNFe", 44, 44, 1, OnlyDigits(r.refNFe), "Chave de acesso das NF-e referenciadas");
        if (!IsValidAccessKey(r.refNFe))
            Alert("B13", "refNFe", "Chave de acesso das NF-e referenciadas", Invalid);
    } else {
        F(T::xfDigits, "B13", "refNFeSig", 44, 44, 1, OnlyDigits(r.refNFeSig),
          "Chave de acesso das NF-e referenciadas");
    }
}

void TNFeW::WriteRefNF(int i)
{
    const TRefNF& r = NFe->ide.NFref[i].refNF;
    if (r.nNF <= 0)
        return;
    Gerador.WriteGroup(QStringLiteral("refNF"), QStringLiteral("B14"));
    F(T::xfInteger, "B15", "cUF", 2, 2, 1, r.cUF, "Código do UF (Unidade da Federação)");
    if (!IsValidUFCode(r.cUF))
        Alert("B15", "cUF", "Código do UF (Unidade da Federação)", Invalid);
    F(T::xfDigits, "B16", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
    if (!IsValidYearMonth(r.AAMM))
        Alert("B16", "AAMM", "Ano e Mês", QStringLiteral("Periodo inválido"));
    Gerador.WriteCnpjField(QStringLiteral("B17"), r.CNPJ, 1058, true);
    F(T::xfInteger, "B18", "mod", 2, 2, 1, r.mod, "Modelo");
    // From layout 4 models 1 and 2 are accepted, before it only model 1.
    const bool modelOk = ver() >= 4 ? (r.mod == 1 || r.mod == 2) : r.mod == 1;
    if (!modelOk)
        Alert("B18", "mod", "Modelo", QStringLiteral("Modelo de documento inválido"));
    F(T::xfInteger, "B19", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
    F(T::xfInteger, "B20", "nNF", 1, 9, 1, r.nNF, "Número do Documento Fiscal");
    Gerador.WriteGroup(QStringLiteral("/refNF"));
}

void TNFeW::WriteRefNFP(int i)
{
    const TRefNFP& r = NFe->ide.NFref[i].refNFP;
    if (r.nNF <= 0)
        return;
    Gerador.WriteGroup(QStringLiteral("refNFP"), QStringLiteral("B20a"));
    F(T::xfInteger, "B20b", "cUF", 2, 2, 1, r.cUF, "Código do UF (Unidade da Federação)");
    if (!IsValidUFCode(r.cUF))
        Alert("B20b", "cUF", "Código do UF (Unidade da Federação)", Invalid);
    F(T::xfDigits, "B20c", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
    if (!IsValidYearMonth(r.AAMM))
        Alert("B20c", "AAMM", "Ano e Mês", QStringLiteral("Periodo inválido"));
    Gerador.WriteCnpjCpf(QStringLiteral("B20d"), QStringLiteral("B20e"), r.CNPJCPF, true, true);
    F(T::xfText, "B20f", "IE", 1, 14, 1, r.IE, "Inscrição Estadual");
    // mod is text in the model: it is trimmed and converted, so non-numeric text becomes 0 and
    // fails the 1-or-4 check below.
    F(T::xfInteger, "B20f", "mod", 2, 2, 1, r.mod.trimmed().toInt(), "Modelo");
    if (r.mod.trimmed().toInt() != 1 && r.mod.trimmed().toInt() != 4)
        Alert("B20f", "mod", "Modelo", Invalid);
    F(T::xfInteger, "B20g", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
    F(T::xfInteger, "B20h", "nNF", 1, 9, 1, r.nNF, "Número do Documento Fiscal");
    Gerador.WriteGroup(QStringLiteral("/refNFP"));
}

void TNFeW::WriteRefCTe(int i)
{
    const QString& k = NFe->ide.NFref[i].refCTe;
    if (k.isEmpty())
        return;
    F(T::xfDigits, "B20i", "refCTe", 44, 44, 1, OnlyDigits(k), "Chave de acesso do CT-e referenciado");
    if (!IsValidAccessKey(k))
        Alert("B20i", "refCTe", "Chave de acesso do CT-e referenciado", Invalid);
}

void TNFeW::WriteRefECF(int i)
{
    const TRefECF& r = NFe->ide.NFref[i].refECF;
    if (r.nCOO.isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("refECF"), QStringLiteral("B20j"));
    F(T::xfText, "B20k", "mod", 2, 2, 1, EcfModelToStr(r.mod), "Modelo do Documento Fiscal");
    // nECF and nCOO are text converted to integers; non-numeric text becomes 0.
    F(T::xfInteger, "B20l", "nECF", 3, 3, 1, r.nECF.trimmed().toInt(), "Número de ordem seqüencial do ECF");
    F(T::xfInteger, "B20m", "nCOO", 6, 6, 1, r.nCOO.trimmed().toInt(), "Número do Contador de Ordem de Operação - COO");
    Gerador.WriteGroup(QStringLiteral("/refECF"));
}

// ---------------------------------------------------------------- parties

void TNFeW::WriteEmit()
{
    const TEmit& e = NFe->Emit;
    Gerador.WriteGroup(QStringLiteral("emit"), QStringLiteral("C01"));
    Gerador.WriteCnpjCpf(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF, true, true);
    F(T::xfText, "C03", "xNome", 2, 60, 1, e.xNome, "Razão Social ou Nome do emitente");
    F(T::xfText, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia");
    WriteEnderEmit();
    Gerador.SetTxtLevel(QStringLiteral("C01"));
    // IE has minimum length 0, so an empty value is still written while the check below raises
    // NoValue.
    F(T::xfText, "C17", "IE", 0, 14, 1, ieText(e.IE), "Inscrição Estadual");
    // The layout has no issuer without a registration ("ISENTO" at least).
    if (blank(ieText(e.IE)))
        Alert("C17", "IE", "Inscrição Estadual", NoValue);
    else if (Opcoes.ValidarInscricoes && IssueProcessToStr(NFe->ide.procEmi) != QLatin1StringView("1")
             && !IsValidIE(e.IE, IbgeUFCodeToAbbrev(NFe->ide.cUF)))
        Alert("C17", "IE", "Inscrição Estadual", Invalid);
    F(T::xfText, "C18", "IEST", 2, 14, 0, e.IEST, "Inscricao Estadual do Substituto Tributário");
    F(T::xfText, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
    // CNAE is written only when a municipal registration is set.
    if (!e.IM.isEmpty())
        F(T::xfText, "C20", "CNAE", 7, 7, 0, e.CNAE, "CNAE Fiscal");
    // CRT exists from layout 2.
    if (ver() >= 2)
        F(T::xfText, "C21", "CRT", 1, 1, 1, TaxRegimeToStr(e.CRT), "Código de Regime Tributário");
    Gerador.WriteGroup(QStringLiteral("/emit"));
}

void TNFeW::WriteEnderEmit()
{
    const TenderEmit& a = NFe->Emit.enderEmit;
    // The country is fixed at 1058, so the emitter's municipality is never replaced by EXTERIOR;
    // cPais below is also written as that constant, whatever enderEmit.cPais holds.
    const Municipality m = ResolveMunicipality(a.cMun, a.xMun, a.UF, 1058);
    Gerador.WriteGroup(QStringLiteral("enderEmit"), QStringLiteral("C05"));
    F(T::xfText, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
    F(T::xfText, "C07", "nro", 1, 60, 1, a.nro, "Número");
    F(T::xfText, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    F(T::xfText, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro");
    F(T::xfInteger, "C10", "cMun", 1, 7, 1, m.code, "Código do Município");
    // The check runs on the resolved code, which may come from the municipality lookup.
    if (!IsValidMunicipalityCode(m.code))
        Alert("C10", "cMun", "Código do Município", Invalid);
    F(T::xfText, "C11", "xMun", 2, 60, 1, m.name, "Nome do Município");
    F(T::xfText, "C12", "UF", 2, 2, 1, m.uf, "Sigla da UF");
    if (!IsValidUFAbbrev(m.uf))
        Alert("C12", "UF", "Sigla da UF", Invalid);
    F(T::xfInteger, "C13", "CEP", 8, 8, 1, a.CEP, "Código do CEP");
    F(T::xfInteger, "C14", "cPais", 4, 4, 0, 1058, "Código do País");
    F(T::xfText, "C15", "xPais", 1, 60, 0, a.xPais, "Nome do País");
    F(T::xfText, "C16", "fone", 6, 14, 0, OnlyDigits(a.fone), "Telefone");
    Gerador.WriteGroup(QStringLiteral("/enderEmit"));
}

void TNFeW::WriteAvulsa()
{
    const TAvulsa& a = NFe->avulsa;
    // The whole group depends on a non-blank CNPJ; once it is written, the required fields are
    // written even when empty.
    if (blank(a.CNPJ))
        return;
    Gerador.WriteGroup(QStringLiteral("avulsa"), QStringLiteral("D01"));
    F(T::xfText, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
    F(T::xfText, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Órgão emitente");
    F(T::xfText, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
    F(T::xfText, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
    F(T::xfText, "D06", "fone", 6, 14, 0, OnlyDigits(a.fone), "Telefone");
    F(T::xfText, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
    if (!IsValidUFAbbrev(a.UF))
        Alert("D07", "UF", "Sigla da UF", Invalid);
    F(T::xfText, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento de Arrecadação de Receita");
    F(T::xfDate, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão do DAR");
    F(T::xfDecimal2, "D10", "vDAR", 1, 15, 0, a.vDAR, "Valor Total constante no DAR");
    F(T::xfText, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
    F(T::xfDate, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do DAR");
    Gerador.WriteGroup(QStringLiteral("/avulsa"));
}

void TNFeW::WriteDest()
{
    TDest& d = NFe->dest;
    const double v = ver();
    const bool nfe = NFe->ide.mod == 55;
    Gerador.WriteGroup(QStringLiteral("dest"), QStringLiteral("E01"));
    const int country = d.enderDest.cPais;
    // From layout 3 a foreign id, or a country other than 0 and 1058, selects idEstrangeiro, even
    // if empty; otherwise the CNPJ or CPF is written, required only for model 55.
    if (v >= 3 && (!d.idEstrangeiro.isEmpty() || (country != 0 && country != 1058)))
        F(T::xfText, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro,
          "Documento de Identificação do Estrangeiro");
    else
        Gerador.WriteCnpjCpf(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, nfe, true);
    // In homologation the name is replaced by the fixed test text whatever the model holds.
    const QString name = NFe->ide.tpAmb == TfisTipoAmbiente::taHomologacao
                             ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                             : d.xNome;
    // For model 55 xNome takes RequiredOutsideSchema; for other models it is optional.
    F(T::xfText, "E04", "xNome", 2, 60, nfe ? RequiredOutsideSchema : 0, name, "Razão Social ou nome do destinatário");
    QString uf;
    // The address is written for model 55, or for other models when a street is given. The UF it
    // resolves is kept for the IE check and stays empty when no address is written.
    if (nfe || !d.enderDest.xLgr.isEmpty())
        uf = WriteEnderDest();
    Gerador.SetTxtLevel(QStringLiteral("E01"));
    // Before 3.10 the indicator is not written, and the model is reset to the first entry of the
    // conversion table, which feeds the IE condition below.
    if (v < 3.1)
        d.indIEDest = StrToRecipientIeIndicatorTable()[0].member;
    else
        F(T::xfText, "E16a", "indIEDest", 1, 1, 1, RecipientIeIndicatorToStr(d.indIEDest),
          "Indicador da IE do destinatário");
    // IE is written unless the indicator is "2", and then only when an IE is given, or in every
    // case before layout 3: empty gives an empty field, ISENTO stays as typed, anything else keeps
    // its digits. On NFC-e a whitespace-only IE writes nothing.
    if (RecipientIeIndicatorToStr(d.indIEDest) != QLatin1StringView("2") && (!d.IE.isEmpty() || v < 3)) {
        if (d.IE.isEmpty())
            F(T::xfText, "E17", "IE", 0, 14, 1, QString(), "Inscrição Estadual");
        else if (d.IE.trimmed() == Isento)
            F(T::xfText, "E17", "IE", 0, 14, 1, Isento, "Inscrição Estadual");
        else if (!nfce() || !blank(d.IE))
            F(T::xfText, "E17", "IE", 0, 14, 1, OnlyDigits(d.IE), "Inscrição Estadual");
        // Validation skips empty and ISENTO values and uses the UF resolved from enderDest.
        if (Opcoes.ValidarInscricoes && !d.IE.isEmpty() && d.IE.trimmed() != Isento && !IsValidIE(d.IE, uf))
            Alert("E17", "IE", "Inscrição Estadual", Invalid);
    }
    F(T::xfText, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
    // SUFRAMA registration is checked only when set and only with ValidarInscricoes.
    if (Opcoes.ValidarInscricoes && !d.ISUF.isEmpty() && !IsValidSuframa(d.ISUF))
        Alert("E18", "ISUF", "Inscrição na SUFRAMA", Invalid);
    F(T::xfText, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
    F(T::xfText, "E19", "email", 1, 60, 0, d.email, "Endereço de Email");
    Gerador.WriteGroup(QStringLiteral("/dest"));
}

QString TNFeW::WriteEnderDest()
{
    const TenderDest& a = NFe->dest.enderDest;
    // The recipient's own country feeds ResolveMunicipality, so a foreign address gets code
    // 9999999, name EXTERIOR and UF EX.
    const Municipality m = ResolveMunicipality(a.cMun, a.xMun, a.UF, a.cPais);
    Gerador.WriteGroup(QStringLiteral("enderDest"), QStringLiteral("E05"));
    F(T::xfText, "E06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
    F(T::xfText, "E07", "nro", 1, 60, 1, a.nro, "Número");
    F(T::xfText, "E08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    F(T::xfText, "E09", "xBairro", 1, 60, 1, a.xBairro, "Bairro");
    F(T::xfInteger, "E10", "cMun", 1, 7, 1, m.code, "Código do Município");
    if (!IsValidMunicipalityCode(m.code))
        Alert("E10", "cMun", "Código do Município", Invalid);
    F(T::xfText, "E11", "xMun", 2, 60, 1, m.name, "Nome do Município");
    F(T::xfText, "E12", "UF", 2, 2, 1, m.uf, "Sigla da UF");
    if (!IsValidUFAbbrev(m.uf))
        Alert("E12", "UF", "Sigla da UF", Invalid);
    F(T::xfInteger, "E13", "CEP", 8, 8, 0, a.CEP, "Código do CEP");
    F(T::xfInteger, "E14", "cPais", 2, 4, 0, a.cPais, "Código do País");
    // Country 0 is not checked; any positive code must pass CheckCountryCode.
    if (a.cPais > 0 && CheckCountryCode(a.cPais) != 1)
        Alert("E14", "cPais", "Código do País", Invalid);
    F(T::xfText, "E15", "xPais", 2, 60, 0, a.xPais, "Nome do País");
    F(T::xfText, "E16", "fone", 6, 14, 0, OnlyDigits(a.fone), "Telefone");
    Gerador.WriteGroup(QStringLiteral("/enderDest"));
    return m.uf;
}

void TNFeW::WriteLocal(const TLocal& p, const QString& letter, bool retirada)
{
    // Field ids are built from the group letter, e.g. "F" + "07" gives F07 for retirada and G07
    // for entrega.
    auto id = [&](const char* n) { return letter + QString::fromLatin1(n); };
    Municipality m{p.cMun, p.xMun, p.UF};
    // The pickup place resolves its municipality with the emitter's country; the delivery place
    // writes code, name and UF as given.
    if (retirada)
        m = ResolveMunicipality(p.cMun, p.xMun, p.UF, NFe->Emit.enderEmit.cPais);
    Gerador.WriteCnpjCpf(id("02"), id("02a"), p.CNPJCPF, true, false);
    F(T::xfText, id("02b"), "xNome", 2, 60, 0, p.xNome, "Razão Social ou Nome");
    F(T::xfText, id("03"), "xLgr", 2, 60, 1, p.xLgr, "Logradouro");
    F(T::xfText, id("04"), "nro", 1, 60, 1, p.nro, "Número");
    F(T::xfText, id("05"), "xCpl", 1, 60, 0, p.xCpl, "Complemento");
    F(T::xfText, id("06"), "xBairro", 1, 60, 1, p.xBairro, "Bairro");
    F(T::xfInteger, id("07"), "cMun", 1, 7, 1, m.code, "Código do Município");
    if (!IsValidMunicipalityCode(m.code))
        Alert(id("07"), "cMun", "Código do Município", Invalid);
    F(T::xfText, id("08"), "xMun", 2, 60, 1, m.name, "Nome do Município");
    F(T::xfText, id("09"), "UF", 2, 2, 1, m.uf, "Sigla da UF");
    if (!IsValidUFAbbrev(m.uf))
        Alert(id("09"), "UF", "Sigla da UF", Invalid);
    F(T::xfInteger, id("10"), "CEP", 8, 8, 0, p.CEP, "Código do CEP");
    F(T::xfInteger, id("11"), "cPais", 2, 4, 0, p.cPais, "Código do País");
    if (p.cPais > 0 && CheckCountryCode(p.cPais) != 1)
        Alert(id("11"), "cPais", "Código do País", Invalid);
    F(T::xfText, id("12"), "xPais", 2, 60, 0, p.xPais, "Nome do País");
    F(T::xfText, id("13"), "fone", 6, 14, 0, OnlyDigits(p.fone), "Telefone");
    F(T::xfText, id("14"), "email", 1, 60, 0, p.email, "Endereço de Email");
    // ISENTO is written as required text with minimum length 0; any other IE is optional, as
    // digits with minimum length 2.
    if (p.IE.trimmed() == Isento)
        F(T::xfText, id("15"), "IE", 0, 14, 1, Isento, "Inscrição Estadual");
    else
        F(T::xfText, id("15"), "IE", 2, 14, 0, OnlyDigits(p.IE), "Inscrição Estadual");
}

void TNFeW::WriteRetirada()
{
    // Both place groups depend on a non-blank street; the other fields are written only once it is
    // set.
    if (blank(NFe->retirada.xLgr))
        return;
    Gerador.WriteGroup(QStringLiteral("retirada"), QStringLiteral("F01"));
    WriteLocal(NFe->retirada, QStringLiteral("F"), true);
    Gerador.WriteGroup(QStringLiteral("/retirada"));
}

void TNFeW::WriteEntrega()
{
    if (blank(NFe->entrega.xLgr))
        return;
    Gerador.WriteGroup(QStringLiteral("entrega"), QStringLiteral("G01"));
    WriteLocal(NFe->entrega, QStringLiteral("G"), false);
    Gerador.WriteGroup(QStringLiteral("/entrega"));
}

void TNFeW::WriteAutXML()
{
    const TautXMLCollection& l = NFe->autXML;
    for (int i = 0; i < l.Count(); ++i) {
        Gerador.WriteGroup(QStringLiteral("autXML"), QStringLiteral("G50"));
        Gerador.WriteCnpjCpf(QStringLiteral("G51"), QStringLiteral("G52"), l[i].CNPJCPF, true, true);
        Gerador.WriteGroup(QStringLiteral("/autXML"));
    }
    // Every entry is written; more than 10 raise one count alert.
    if (l.Count() > 10)
        CountAlert("G50", "autXML", QString(), 10);
}

// ---------------------------------------------------------------- items

void TNFeW::WriteDet()
{
    TDetCollection& list = NFe->det;
    for (int i = 0; i < list.Count(); ++i) {
        TDetCollectionItem& d = list[i];
        // nItem comes from the model, not from the loop index, and the same value is filled into
        // the TXT record.
        Gerador.WriteGroup(QStringLiteral("det nItem=\"") + QString::number(d.prod.nItem) + u'"', QStringLiteral("H01"));
        Gerador.FillTxtField(QStringLiteral("nItem"), QString::number(d.prod.nItem));
        WriteProd(i);
        WriteImposto(i);
        // impostoDevol only for a positive returned percentage.
        if (pos(d.pDevol))
            WriteImpostoDevol(i);
        Gerador.SetTxtLevel(QStringLiteral("H01"));
        // infAdProd and obsItem follow the tax groups inside det.
        F(T::xfText, "V01", "infAdProd", 1, 500, 0, d.infAdProd, "Informações adicionais do Produto");
        WriteObsItem(i);
        Gerador.WriteGroup(QStringLiteral("/det"));
    }
    // An empty list writes no det and raises NoValue; more than 990 items raise a count alert.
    if (list.Count() == 0)
        Alert("H01", "det", "Detalhamento de Produtos e Serviços", NoValue);
    if (list.Count() > 990)
        CountAlert("H02", "nItem", "Numero do item", 990);
}

void TNFeW::WriteProd(int i)
{
    TProd& p = NFe->det[i].prod;
    const double v = ver();
    const QString semGtin = QStringLiteral("SEM GTIN");
    Gerador.WriteGroup(QStringLiteral("prod"), QStringLiteral("I01"));
    F(T::xfText, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
    // From layout 4 a blank cEAN is stored back into the model as SEM GTIN; only a real code goes
    // through GtinError, whose message becomes the alert text.
    if (v >= 4 && blank(p.cEAN))
        p.cEAN = semGtin;
    F(T::xfText, "I03", "cEAN", 0, 14, 1, p.cEAN, "Código de Barra do Item");
    if (p.cEAN != semGtin && !p.cEAN.isEmpty()) {
        const QString err = GtinError(p.cEAN);
        if (!err.isEmpty())
            Alert("I03", "cEAN", "Código de Barra do Item", err);
    }
    F(T::xfText, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros");
    // On an NFC-e in homologation the item numbered 1 gets the fixed test description instead of
    // its own.
    const bool homologationText = p.nItem == 1 && NFe->ide.tpAmb == TfisTipoAmbiente::taHomologacao && nfce();
    F(T::xfText, "I04", "xProd", 1, 120, 1,
      homologationText ? QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : p.xProd,
      "Descrição do Produto ou Serviço");
    // NCM is required from layout 2; the check wants 2 or 8 digits after non-digits are removed,
    // e.g. 8471.30.12 has 8.
    F(T::xfText, "I05", "NCM", 2, 8, v >= 2 ? 1 : 0, p.NCM, "Código NCM");
    const int ncmDigits = int(OnlyDigits(p.NCM).size());
    if (ncmDigits != 2 && ncmDigits != 8)
        Alert("I05", "NCM", "Código NCM", Invalid);
    WriteNVE(i);
    const QString cest = OnlyDigits(p.CEST);
    // From layout 4 CEST opens a trio, with indEscala and CNPJFab only when CEST has digits, and
    // cBenef follows on its own; before 4 CEST is written alone under id I05w.
    if (v >= 4) {
        if (!cest.isEmpty()) {
            F(T::xfText, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
            F(T::xfText, "I05d", "indEscala", 1, 1, 0, ScaleIndicatorToStr(p.indEscala), "Indicador de Escala de Produção");
            F(T::xfText, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        F(T::xfText, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
    } else {
        F(T::xfText, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
    }
    F(T::xfText, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
    F(T::xfDigits, "I08", "CFOP", 4, 4, 1, OnlyDigits(p.CFOP), "CFOP");
    F(T::xfText, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
    F(T::xfDecimal4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
    // Unit values carry 10 decimals from layout 2, 4 before, for both the commercial and the
    // taxable unit.
    const T unitType = v >= 2 ? T::xfDecimal10 : T::xfDecimal4;
    F(unitType, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
    F(T::xfDecimal2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    // Same SEM GTIN default and GTIN check for the taxable barcode.
    if (v >= 4 && blank(p.cEANTrib))
        p.cEANTrib = semGtin;
    F(T::xfText, "I12", "cEANTrib", 0, 14, 1, p.cEANTrib, "Código de Barra do Item Tributação");
    if (p.cEANTrib != semGtin && !p.cEANTrib.isEmpty()) {
        const QString err = GtinError(p.cEANTrib);
        if (!err.isEmpty())
            Alert("I12", "cEANTrib", "Código de Barra do Item Tributação", err);
    }
    F(T::xfText, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib, "Código de Barras próprio ou de terceiros (Tributação)");
    F(T::xfText, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
    F(T::xfDecimal4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
    F(unitType, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
    F(T::xfDecimal2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
    F(T::xfDecimal2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
    F(T::xfDecimal2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
    F(T::xfDecimal2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
    if (v >= 2)
        F(T::xfText, "I17b", "indTot", 1, 1, 1, TotalIndicatorToStr(p.indTot), "Indicador de soma no total da NFe");
    WriteDI(i);
    WriteDetExport(i);
    F(T::xfText, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
    F(T::xfText, "I31", "nItemPed", 1, 6, 0, OnlyDigits(p.nItemPed), "Item do Pedido de Compra da DI – adição");
    F(T::xfText, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
    // Batch traceability exists from layout 4.
    if (v >= 4)
        WriteRastro(i);
    WriteVeicProd(i);
    WriteMed(i);
    WriteArma(i);
    WriteComb(i);
    F(T::xfText, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI");
    // nRECOPI is validated only when non-blank.
    if (!blank(p.nRECOPI) && !IsValidRecopiNumber(p.nRECOPI))
        Alert("L109", "nRECOPI", "Número do RECOPI", Invalid);
    Gerador.WriteGroup(QStringLiteral("/prod"));
}

void TNFeW::WriteNVE(int i)
{
    const TNVECollection& l = NFe->det[i].prod.NVE;
    const QString desc = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
    for (int k = 0; k < l.Count(); ++k) {
        // Each NVE is written and validated; more than 8 raise one count alert.
        F(T::xfText, "I05a", "NVE", 6, 6, 0, l[k].NVE, desc);
        if (!IsValidNveCode(l[k].NVE))
            Alert("I05a", "NVE", desc, Invalid);
    }
    if (l.Count() > 8)
        CountAlert("I05a", "NVE", "Numero do item", 8);
}

void TNFeW::WriteDI(int i)
{
    const TDICollection& l = NFe->det[i].prod.DI;
    for (int k = 0; k < l.Count(); ++k) {
        const TDICollectionItem& d = l[k];
        Gerador.WriteGroup(QStringLiteral("DI"), QStringLiteral("I18"));
        F(T::xfText, "I19", "nDI", 1, 15, 1, d.nDI, "Numero do Documento de Importação DI/DSI/DA");
        F(T::xfDate, "I20", "dDI", 10, 10, 1, d.dDI, "Data de registro da DI/DSI/DA");
        F(T::xfText, "I21", "xLocDesemb", 1, 60, 1, d.xLocDesemb, "Local de Desembaraço");
        F(T::xfText, "I22", "UFDesemb", 2, 2, 1, d.UFDesemb, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        if (!IsValidUFAbbrev(d.UFDesemb))
            Alert("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", Invalid);
        F(T::xfDate, "I23", "dDesemb", 10, 10, 1, d.dDesemb, "Data do Desembaraço Aduaneiro");
        // From layout 3 route, AFRMM, intermediation, CNPJ and third-party UF follow; UFTerceiro
        // is validated only when set.
        if (ver() >= 3) {
            const QString via = TransportRouteToStr(d.tpViaTransp);
            F(T::xfText, "I23a", "tpViaTransp", 1, 2, 1, via, "Via de Transporte Internacional");
            // vAFRMM becomes required when the route is "1", optional otherwise.
            F(T::xfDecimal2, "I23b", "vAFRMM", 0, 15, via == QLatin1StringView("1") ? 1 : 0, d.vAFRMM, "Valor da AFRMM");
            F(T::xfText, "I23c", "tpIntermedio", 1, 1, 1, ImportIntermediationToStr(d.tpIntermedio), "Forma de Importação");
            F(T::xfText, "I23d", "CNPJ", 14, 14, 0, d.CNPJ, "CNPJ(MF)");
            F(T::xfText, "I23e", "UFTerceiro", 2, 2, 0, d.UFTerceiro, "Sigla da UF");
            if (!d.UFTerceiro.isEmpty() && !IsValidUFAbbrev(d.UFTerceiro))
                Alert("I23e", "UFTerceiro", "Sigla da UF", Invalid);
        }
        F(T::xfText, "I24", "cExportador", 1, 60, 1, d.cExportador, "Código do exportador");
        // The additions are written inside their DI, before it closes.
        WriteAdi(i, k);
        Gerador.WriteGroup(QStringLiteral("/DI"));
    }
    if (l.Count() > 100)
        CountAlert("I18", "DI", "Numero do item", 100);
}

void TNFeW::WriteAdi(int i, int di)
{
    const TAdiCollection& l = NFe->det[i].prod.DI[di].adi;
    for (int k = 0; k < l.Count(); ++k) {
        const TAdiCollectionItem& a = l[k];
        Gerador.WriteGroup(QStringLiteral("adi"), QStringLiteral("I25"));
        F(T::xfInteger, "I26", "nAdicao", 1, 3, 0, a.nAdicao, "Numero da Adição");
        F(T::xfInteger, "I27", "nSeqAdic", 1, 5, 1, a.nSeqAdic, "Numero seqüencial do item dentro da adição");
        // The sequence number must be positive.
        if (a.nSeqAdic <= 0)
            Alert("I27", "nSeqAdic", "Numero seqüencial do item dentro da adição", NoValue);
        F(T::xfText, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante");
        F(T::xfDecimal2, "I29", "vDescDI", 0, 15, 0, a.vDescDI, "Valor do desconto do item da DI – adição");
        F(T::xfText, "I29a", "nDraw", 1, 20, 0, a.nDraw, "Número do Drawback");
        if (!blank(a.nDraw) && !IsValidDrawbackAct(a.nDraw))
            Alert("I29a", "nDraw", "Número do Drawback", Invalid);
        Gerador.WriteGroup(QStringLiteral("/adi"));
    }
    // A DI without additions is still written, with no adi group and a NoValue alert.
    if (l.Count() == 0)
        Alert("I25", "adi", "Adições", NoValue);
    if (l.Count() > 999)
        CountAlert("I25", "adi", "Numero do item", 999);
}

void TNFeW::WriteDetExport(int i)
{
    const TdetExportCollection& l = NFe->det[i].prod.detExport;
    for (int k = 0; k < l.Count(); ++k) {
        const TdetExportCollectionItem& e = l[k];
        Gerador.WriteGroup(QStringLiteral("detExport"), QStringLiteral("I50"));
        F(T::xfText, "I51", "nDraw", 1, 20, 0, e.nDraw, "Número do Drawback");
        if (!blank(e.nDraw) && !IsValidDrawbackAct(e.nDraw))
            Alert("I51", "nDraw", "Número do Drawback", Invalid);
        // exportInd is written when nRE or chNFe is set; both are then validated, so the empty one
        // raises its own alert.
        if (!e.nRE.isEmpty() || !e.chNFe.isEmpty()) {
            Gerador.WriteGroup(QStringLiteral("exportInd"), QStringLiteral("I52"));
            F(T::xfText, "I53", "nRE", 0, 12, 1, e.nRE, "Número do Registro de Exportação");
            if (!IsValidExportRegistry(e.nRE))
                Alert("I53", "nRE", "Número do Registro de Exportação", Invalid);
            F(T::xfDigits, "I54", "chNFe", 44, 44, 1, OnlyDigits(e.chNFe), "Chave de acesso das NF-e referenciadas");
            if (!IsValidAccessKey(e.chNFe))
                Alert("I54", "chNFe", "Chave de acesso das NF-e referenciadas", Invalid);
            F(T::xfDecimal4, "I55", "qExport", 0, 15, 1, e.qExport, "Qtde Exportada");
            Gerador.WriteGroup(QStringLiteral("/exportInd"));
        }
        Gerador.WriteGroup(QStringLiteral("/detExport"));
    }
    if (l.Count() > 500)
        CountAlert("I50", "detExport", "Numero do item", 500);
}

void TNFeW::WriteRastro(int i)
{
    const TRastroCollection& l = NFe->det[i].prod.rastro;
    for (int k = 0; k < l.Count(); ++k) {
        const TRastroCollectionItem& r = l[k];
        Gerador.WriteGroup(QStringLiteral("rastro"), QStringLiteral("I80"));
        F(T::xfText, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
        F(T::xfDecimal3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
        F(T::xfDate, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
        F(T::xfDate, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
        F(T::xfText, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
        Gerador.WriteGroup(QStringLiteral("/rastro"));
    }
    if (l.Count() > 500)
        CountAlert("I80", "rastro", "Numero do item", 500);
}

void TNFeW::WriteVeicProd(int i)
{
    const TveicProd& c = NFe->det[i].prod.veicProd;
    if (blank(c.chassi))
        return;
    // Layout 2 renames two tags: cilin replaces CM3 and CMT replaces CMKG, with the same model
    // values and other length ranges.
    const bool v2 = ver() >= 2;
    Gerador.WriteGroup(QStringLiteral("veicProd"), QStringLiteral("J01"));
    F(T::xfText, "J02", "tpOp", 1, 1, 1, VehicleOperationToStr(c.tpOp), "Tipo da operação");
    F(T::xfText, "J03", "chassi", 17, 17, 1, c.chassi, "Número do chassi");
    F(T::xfText, "J04", "cCor", 1, 4, 1, c.cCor, "Cor do Veículo");
    F(T::xfText, "J05", "xCor", 1, 40, 1, c.xCor, "Descrição da Cor");
    F(T::xfText, "J06", "pot", 1, 4, 1, c.pot, "Potência Motor");
    if (v2)
        F(T::xfText, "J07", "cilin", 1, 4, 1, c.cilin, "Cilindradas");
    else
        F(T::xfText, "J07", "CM3", 4, 4, 1, c.cilin, "Cilindradas");
    F(T::xfText, "J08", "pesoL", 1, 9, 1, c.pesoL, "Peso Líquido (em kg)");
    F(T::xfText, "J09", "pesoB", 1, 9, 1, c.pesoB, "Peso Bruto (em kg)");
    F(T::xfText, "J10", "nSerie", 1, 9, 1, c.nSerie, "Número de série");
    F(T::xfText, "J11", "tpComb", 1, 2, 1, c.tpComb, "Tipo de combustível");
    F(T::xfText, "J12", "nMotor", 1, 21, 1, c.nMotor, "Número de Motor");
    if (v2)
        F(T::xfText, "J13", "CMT", 1, 9, 1, c.CMT, "Capacidade Máxima de Tração");
    else
        F(T::xfText, "J13", "CMKG", 9, 9, 1, c.CMT, "Capacidade Máxima de Tração");
    F(T::xfText, "J14", "dist", 1, 4, 1, c.dist, "Distância entre os eixos");
    F(T::xfInteger, "J16", "anoMod", 0, 4, 1, c.anoMod, "Ano do Modelo de Fabricação");
    // Model and manufacture years are written first and then checked to be positive.
    if (c.anoMod <= 0)
        Alert("J16", "anoMod", "Ano do Modelo de Fabricação", NoValue);
    F(T::xfInteger, "J17", "anoFab", 0, 4, 1, c.anoFab, "Ano de Fabricação");
    if (c.anoFab <= 0)
        Alert("J17", "anoFab", "Ano de Fabricação", NoValue);
    F(T::xfText, "J18", "tpPint", 1, 1, 1, c.tpPint, "Tipo de Pintura");
    F(T::xfInteger, "J19", "tpVeic", 0, 2, 1, c.tpVeic, "Tipo de Veículo");
    F(T::xfInteger, "J20", "espVeic", 0, 1, 1, c.espVeic, "Espécie de veículo");
    F(T::xfText, "J21", "VIN", 1, 1, 1, c.VIN, "Condição do VIN");
    F(T::xfText, "J22", "condVeic", 0, 1, 1, VehicleConditionToStr(c.condVeic), "Condições do Veículo");
    F(T::xfText, "J23", "cMod", 1, 6, 1, c.cMod, "Modelo do Veículo");
    // DENATRAN colour, seating and restriction fields exist from layout 2.
    if (v2) {
        F(T::xfText, "J24", "cCorDENATRAN", 1, 2, 1, c.cCorDENATRAN, "Código da Cor DENATRAN");
        F(T::xfInteger, "J25", "lota", 1, 3, 1, c.lota, "Indicador de lotação");
        F(T::xfInteger, "J26", "tpRest", 1, 1, 1, c.tpRest, "Restrição");
    }
    Gerador.WriteGroup(QStringLiteral("/veicProd"));
}

void TNFeW::WriteMed(int i)
{
    const TmedCollection& l = NFe->det[i].prod.med;
    const bool v4 = ver() >= 4;
    for (int k = 0; k < l.Count(); ++k) {
        const TmedCollectionItem& m = l[k];
        Gerador.WriteGroup(QStringLiteral("med"), QStringLiteral("K01"));
        // From layout 4 med carries the ANVISA code and exemption reason; the lot fields are
        // written only before 4, while from 4 WriteRastro writes nLote, qLote, dFab and dVal.
        if (v4) {
            F(T::xfText, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
            if (!IsValidAnvisaCode(m.cProdANVISA))
                Alert("K01a", "cProdANVISA", "Código de Produto da ANVISA", QStringLiteral("Valor inválido."));
            F(T::xfText, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Código de Produto da ANVISA");
        } else {
            F(T::xfText, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
            F(T::xfDecimal3, "K03", "qLote", 0, 11, 1, m.qLote, "Quantidade de produto no Lote do medicamento");
            F(T::xfDate, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
            F(T::xfDate, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
        }
        F(T::xfDecimal2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
        Gerador.WriteGroup(QStringLiteral("/med"));
    }
    // From layout 4 an item takes at most one med, before it 500.
    const int max = v4 ? 1 : 500;
    if (l.Count() > max)
        CountAlert("K01", "med", "Numero do item", max);
}

void TNFeW::WriteArma(int i)
{
    const TarmaCollection& l = NFe->det[i].prod.arma;
    for (int k = 0; k < l.Count(); ++k) {
        const TarmaCollectionItem& a = l[k];
        Gerador.WriteGroup(QStringLiteral("arma"), QStringLiteral("L01"));
        F(T::xfText, "L02", "tpArma", 1, 1, 1, WeaponTypeToStr(a.tpArma), "Indicador do tipo de arma de fogo");
        F(T::xfText, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
        F(T::xfText, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
        F(T::xfText, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
        Gerador.WriteGroup(QStringLiteral("/arma"));
    }
    if (l.Count() > 500)
        CountAlert("L01", "arma", "Numero do item", 500);
}

void TNFeW::WriteComb(int i)
{
    const TComb& c = NFe->det[i].prod.comb;
    // The fuel group exists only for a positive cProdANP.
    if (c.cProdANP <= 0)
        return;
    const double v = ver();
    Gerador.WriteGroup(QStringLiteral("comb"), QStringLiteral("L01"));
    F(T::xfInteger, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
    // Before layout 4 only pMixGN follows the code; from 4 descANP is required, and one specific
    // product code adds three percentages and vPart.
    if (v < 4) {
        F(T::xfDecimal4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
    } else {
        F(T::xfText, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
        if (c.cProdANP == 210203001) {
            const Currency hundred(100);
            // A percentage of exactly 100 goes out optional with 2 decimals; any other value is
            // required with 4 decimals, e.g. 37.5 as 37.5000.
            auto pct = [&](const char* id, const char* tag, const Currency& value, const char* desc) {
                if (value == hundred)
                    F(T::xfDecimal2, id, tag, 1, 7, 0, value, desc);
                else
                    F(T::xfDecimal4, id, tag, 1, 7, 1, value, desc);
            };
            pct("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            pct("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            pct("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            F(T::xfDecimal2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
        }
    }
    // CODIF only when non-blank; qTemp when non-zero, negatives included.
    if (!blank(c.CODIF))
        F(T::xfDigits, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
    if (nz(c.qTemp))
        F(T::xfDecimal4, "L104", "qTemp", 1, 16, 1, c.qTemp, "Quantidade de combustível faturada à temperatura ambiente.");
    // Before layout 2, any positive old fuel ICMS value selects CIDE, ICMSComb, ICMSInter and
    // ICMSCons; otherwise, which includes every layout from 2, UFCons is required and followed by
    // CIDE, encerrante when nBico is positive, pBio and origComb.
    const bool oldFuelTaxes = v < 2
                              && anyPos(c.ICMSComb.vBCICMS, c.ICMSComb.vICMS, c.ICMSComb.vBCICMSST, c.ICMSComb.vICMSST,
                                        c.ICMSInter.vBCICMSSTDest, c.ICMSInter.vICMSSTDest, c.ICMSCons.vBCICMSSTCons,
                                        c.ICMSCons.vICMSSTCons);
    if (oldFuelTaxes) {
        WriteCIDE(i);
        WriteICMSComb(i);
        WriteICMSInter(i);
        WriteICMSCons(i);
    } else {
        F(T::xfText, "L120", "UFCons", 2, 2, 1, c.UFCons, "Sigla da UF de consumo");
        if (!IsValidUFAbbrev(c.UFCons))
            Alert("L120", "UFcons", "Sigla da UF de consumo", Invalid);
        WriteCIDE(i);
        if (c.encerrante.nBico > 0)
            WriteEncerrante(i);
        F(T::xfDecimal4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
        if (c.origComb.Count() > 0)
            WriteOrigComb(i);
    }
    Gerador.WriteGroup(QStringLiteral("/comb"));
}

void TNFeW::WriteCIDE(int i)
{
    const TCIDE& c = NFe->det[i].prod.comb.CIDE;
    // CIDE is left out unless one of its three values is positive; once written, all three are
    // required.
    if (!anyPos(c.qBCProd, c.vAliqProd, c.vCIDE))
        return;
    Gerador.WriteGroup(QStringLiteral("CIDE"), QStringLiteral("L105"));
    F(T::xfDecimal4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    F(T::xfDecimal4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    F(T::xfDecimal2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
    Gerador.WriteGroup(QStringLiteral("/CIDE"));
}

void TNFeW::WriteEncerrante(int i)
{
    const Tencerrante& e = NFe->det[i].prod.comb.encerrante;
    Gerador.WriteGroup(QStringLiteral("encerrante"), QStringLiteral("LA11"));
    F(T::xfInteger, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
    F(T::xfInteger, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
    F(T::xfInteger, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
    F(T::xfDecimal3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
    F(T::xfDecimal3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
    Gerador.WriteGroup(QStringLiteral("/encerrante"));
}

void TNFeW::WriteOrigComb(int i)
{
    const TorigCombCollection& l = NFe->det[i].prod.comb.origComb;
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("origComb"), QStringLiteral("LA18"));
        F(T::xfText, "LA19", "indImport", 1, 1, 1, ImportIndicatorToStr(l[k].indImport), "indicador de importação");
        F(T::xfInteger, "LA20", "cUFOrig", 2, 2, 1, l[k].cUFOrig, "Código do UF (Unidade da Federação)");
        if (!IsValidUFCode(l[k].cUFOrig))
            Alert("LA20", "cUFOrig", "Código do UF (Unidade da Federação)", Invalid);
        F(T::xfDecimal4, "LA21", "pOrig", 1, 7, 1, l[k].pOrig, "Percentual originário para a UF");
        // pOrig must be positive.
        if (!pos(l[k].pOrig))
            Alert("LA21", "pOrig", "Percentual originário para a UF", NoValue);
        Gerador.WriteGroup(QStringLiteral("/origComb"));
    }
    if (l.Count() > 30)
        CountAlert("LA18", "origComb", QString(), 30);
}

void TNFeW::WriteICMSComb(int i)
{
    const TICMSComb& c = NFe->det[i].prod.comb.ICMSComb;
    Gerador.WriteGroup(QStringLiteral("ICMSComb"), QStringLiteral("L109"));
    F(T::xfDecimal2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS");
    F(T::xfDecimal2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS");
    F(T::xfDecimal2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido");
    F(T::xfDecimal2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS Substituição Tributaria");
    Gerador.WriteGroup(QStringLiteral("/ICMSComb"));
}

void TNFeW::WriteICMSInter(int i)
{
    const TICMSInter& c = NFe->det[i].prod.comb.ICMSInter;
    // ICMSInter only when one of its two values is positive.
    if (!anyPos(c.vBCICMSSTDest, c.vICMSSTDest))
        return;
    Gerador.WriteGroup(QStringLiteral("ICMSInter"), QStringLiteral("L114"));
    F(T::xfDecimal2, "L115", "vBCICMSSTDest", 1, 15, 1, c.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
    F(T::xfDecimal2, "L116", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest, "Valor do ICMS Substituição Tributaria da UF de Destino");
    Gerador.WriteGroup(QStringLiteral("/ICMSInter"));
}

void TNFeW::WriteICMSCons(int i)
{
    const TICMSCons& c = NFe->det[i].prod.comb.ICMSCons;
    // ICMSCons is written when a value is positive or a UF is given.
    if (!anyPos(c.vBCICMSSTCons, c.vICMSSTCons) && blank(c.UFCons))
        return;
    Gerador.WriteGroup(QStringLiteral("ICMSCons"), QStringLiteral("L117"));
    F(T::xfDecimal2, "L118", "vBCICMSSTCons", 1, 15, 1, c.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
    F(T::xfDecimal2, "L119", "vICMSSTCons", 1, 15, 1, c.vICMSSTCons, "Valor do ICMS Substituição Tributaria da UF de Consumo");
    F(T::xfText, "L120", "UFCons", 2, 2, 1, c.UFCons, "Sigla da UF de consumo");
    if (!IsValidUFAbbrev(c.UFCons))
        Alert("L120", "UFcons", "Sigla da UF de consumo", Invalid);
    Gerador.WriteGroup(QStringLiteral("/ICMSCons"));
}

void TNFeW::WriteImposto(int i)
{
    const TImposto& t = NFe->det[i].imposto;
    const double v = ver();
    Gerador.WriteGroup(QStringLiteral("imposto"), QStringLiteral("M01"));
    F(T::xfDecimal2, "M02", "vTotTrib", 1, 15, 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
    // An item is a service when its ISSQN situation member is non-zero, or, above layout 3.0, when
    // it has a service list code. Services get IPI (from layout 3) and ISSQN; goods get ICMS, IPI
    // and II. PIS and COFINS are called for every item and decide for themselves.
    const bool service = int(t.ISSQN.cSitTrib) != 0 || (v > 3.0 && !t.ISSQN.cListServ.isEmpty());
    if (service) {
        if (v >= 3)
            WriteIpi(i);
        WriteIssqn(i);
    } else {
        WriteIcms(i);
        WriteIpi(i);
        WriteII(i);
    }
    WritePis(i);
    WritePisSt(i);
    WriteCofins(i);
    WriteCofinsSt(i);
    // The interstate sharing group only for a positive pICMSInterPart.
    if (pos(t.ICMSUFDest.pICMSInterPart))
        WriteIcmsUfDest(i);
    Gerador.WriteGroup(QStringLiteral("/imposto"));
}

// ---------------------------------------------------------------- ICMS

void TNFeW::WriteIcms(int i)
{
    const TICMS& icms = NFe->det[i].imposto.ICMS;
    Gerador.WriteGroup(QStringLiteral("ICMS"), QStringLiteral("N01"));
    // Members 21 to 24 go to WriteIcmsFuel whatever the regime; otherwise the emitter's CRT picks
    // the Simples Nacional groups or the normal ones.
    const int cst = int(icms.CST);
    if (cst >= 21 && cst <= 24)
        WriteIcmsFuel(icms);
    else if (NFe->Emit.CRT == TTaxRegime::crtSimplesNacional)
        WriteIcmsSN(icms);
    else
        WriteIcmsNormal(icms);
    Gerador.WriteGroup(QStringLiteral("/ICMS"));
}

void TNFeW::WriteFcpBlock(const TICMS& c, const QString& a, const QString& b, const QString& d, int occ)
{
    // The FCP trio is written only from layout 4 and only when one of its values is positive. The
    // caller passes the three ids, since ICMS70 uses N23a, N23b and N23d while the other groups
    // use N17a to N17c, and one occurrence for all three.
    if (ver() < 4 || !anyPos(c.vBCFCP, c.pFCP, c.vFCP))
        return;
    F(T::xfDecimal2, a, "vBCFCP", 1, 15, occ, c.vBCFCP);
    Rate(b, "pFCP", occ, c.pFCP);
    F(T::xfDecimal2, d, "vFCP", 1, 15, occ, c.vFCP);
}

void TNFeW::WriteFcpStBlock(const TICMS& c, int occ)
{
    // The FCP ST trio follows the same rule with fixed ids.
    if (ver() < 4 || !anyPos(c.vBCFCPST, c.pFCPST, c.vFCPST))
        return;
    F(T::xfDecimal2, "N23a", "vBCFCPST", 1, 15, occ, c.vBCFCPST);
    Rate("N23b", "pFCPST", occ, c.pFCPST);
    F(T::xfDecimal2, "N23d", "vFCPST", 1, 15, occ, c.vFCPST);
}

void TNFeW::WriteStReliefBlock(const TICMS& c)
{
    // The ST relief pair from layout 4 when vICMSSTDeson is positive.
    if (ver() < 4 || !pos(c.vICMSSTDeson))
        return;
    F(T::xfDecimal2, "N33a", "vICMSSTDeson", 1, 15, 1, c.vICMSSTDeson);
    F(T::xfText, "N33b", "motDesICMSST", 1, 2, 1, IcmsReliefReasonToStr(c.motDesICMSST));
}

void TNFeW::WriteEffectiveBlock(const TICMS& c)
{
    // Written when an effective value is positive or ShouldForceTag906 says so; then all four
    // fields are required, zeros included.
    if (!anyPos(c.pRedBCEfet, c.vBCEfet, c.pICMSEfet, c.vICMSEfet) && !ShouldForceTag906())
        return;
    Rate("N34", "pRedBCEfet", 1, c.pRedBCEfet);
    F(T::xfDecimal2, "N35", "vBCEfet", 1, 15, 1, c.vBCEfet);
    Rate("N36", "pICMSEfet", 1, c.pICMSEfet);
    F(T::xfDecimal2, "N37", "vICMSEfet", 1, 15, 1, c.vICMSEfet);
}

void TNFeW::WriteStSix(const TICMS& c, bool pmvaDecimal2)
{
    // The six ST fields in schema order, with pMVAST and pRedBCST optional. With pmvaDecimal2,
    // pMVAST takes 2 decimals in at most 5 characters whatever the version.
    F(T::xfText, "N18", "modBCST", 1, 1, 1, IcmsStBaseModeToStr(c.modBCST));
    if (pmvaDecimal2)
        F(T::xfDecimal2, "N19", "pMVAST", 1, 5, 0, c.pMVAST);
    else
        Rate("N19", "pMVAST", 0, c.pMVAST);
    Rate("N20", "pRedBCST", 0, c.pRedBCST);
    F(T::xfDecimal2, "N21", "vBCST", 1, 15, 1, c.vBCST);
    Rate("N22", "pICMSST", 1, c.pICMSST);
    F(T::xfDecimal2, "N23", "vICMSST", 1, 15, 1, c.vICMSST);
}

void TNFeW::WriteIcmsNormal(const TICMS& c)
{
    const double v = ver();
    const int m = int(c.CST);
    const QString suffix = IcmsGroupSuffix(c.CST, v);
    // occ938 is 1 when forcing applies, which makes vICMSSubstituto, and in the ST group also pST,
    // required.
    const int occ938 = ShouldForceTag938() ? 1 : 0;
    // Both the group tag and its id come from the CST: ICMS plus the suffix, N plus the field
    // code.
    Gerador.WriteGroup(QStringLiteral("ICMS") + suffix, u'N' + CstIcmsToFieldCode(c.CST));
    F(T::xfText, "N11", "orig", 1, 1, 1, GoodsOriginToStr(c.orig));
    F(T::xfText, "N12", "CST", 2, 2, 1, CstIcmsToStr(c.CST));
    auto modBC = [&] { F(T::xfText, "N13", "modBC", 1, 1, 1, IcmsBaseModeToStr(c.modBC)); };
    auto vBC = [&] { F(T::xfDecimal2, "N15", "vBC", 1, 15, 1, c.vBC); };
    auto pICMS = [&] { Rate("N16", "pICMS", 1, c.pICMS); };
    auto vICMS = [&] { F(T::xfDecimal2, "N17", "vICMS", 1, 15, 1, c.vICMS); };
    auto deson = [&] {
        F(T::xfDecimal2, "N27a", "vICMSDeson", 1, 15, 1, c.vICMSDeson);
        F(T::xfText, "N28", "motDesICMS", 1, 2, 1, IcmsReliefReasonToStr(c.motDesICMS));
    };
    auto pBCOpUFST = [&] {
        // pBCOp and UFST go as a pair, pBCOp first, when UFST is set or pBCOp is non-zero.
        if (!c.UFST.isEmpty() || nz(c.pBCOp)) {
            Rate("N25", "pBCOp", 1, c.pBCOp);
            F(T::xfText, "N24", "UFST", 2, 2, 1, c.UFST);
        }
    };
    switch (m) {
    // ICMS00: base, rate and value, plus pFCP and vFCP (without vBCFCP) from layout 4 when either
    // is positive.
    case 0:
        modBC();
        vBC();
        pICMS();
        vICMS();
        if (v >= 4 && anyPos(c.pFCP, c.vFCP)) {
            Rate("N17b", "pFCP", 1, c.pFCP);
            F(T::xfDecimal2, "N17c", "vFCP", 1, 15, 1, c.vFCP);
        }
        break;
    // ICMS10 (member 1) and ICMSPart (member 14) share the own and ST parts. Only ICMSPart adds an
    // optional pRedBC after vBC and the pBCOp/UFST pair; only ICMS10 adds the FCP trio and the ST
    // relief pair.
    case 1:
    case 14:
        modBC();
        vBC();
        if (m == 14)
            F(T::xfDecimal2, "N14", "pRedBC", 1, 5, 0, c.pRedBC);
        pICMS();
        vICMS();
        if (m == 1)
            WriteFcpBlock(c, "N17a", "N17b", "N17c", 1);
        WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        if (m == 14)
            pBCOpUFST();
        if (m == 1)
            WriteStReliefBlock(c);
        break;
    // ICMS20: pRedBC is required and comes before vBC; the relief pair from 3.10 when vICMSDeson
    // is positive.
    case 2:
        modBC();
        Rate("N14", "pRedBC", 1, c.pRedBC);
        vBC();
        pICMS();
        vICMS();
        WriteFcpBlock(c, "N17a", "N17b", "N17c", 1);
        if (v >= 3.1 && pos(c.vICMSDeson))
            deson();
        break;
    // ICMS30: no own-operation fields, only ST, FCP ST and relief from 3.10.
    case 3:
        WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        if (v >= 3.1 && pos(c.vICMSDeson))
            deson();
        break;
    // One ICMS40 group for three members: before 3.10 vICMS is optional and motDesICMS follows
    // only for a positive vICMS; from 3.10 the relief pair uses ids N13a and N13b and appears only
    // for a positive vICMSDeson.
    case 4:
    case 5:
    case 7:
        if (v < 3.1) {
            F(T::xfDecimal2, "N17", "vICMS", 1, 15, 0, c.vICMS);
            if (pos(c.vICMS))
                F(T::xfText, "N28", "motDesICMS", 1, 1, 0, IcmsReliefReasonToStr(c.motDesICMS));
        } else if (pos(c.vICMSDeson)) {
            F(T::xfDecimal2, "N13a", "vICMSDeson", 1, 15, 1, c.vICMSDeson);
            F(T::xfText, "N13b", "motDesICMS", 1, 2, 1, IcmsReliefReasonToStr(c.motDesICMS));
        }
        break;
    // ICMS51: modBC only when its text is non-empty; operation, deferral and final values are all
    // required, and the FCP deferral trio follows from layout 4 when one of its values is
    // positive.
    case 8:
        if (!IcmsBaseModeToStr(c.modBC).isEmpty())
            modBC();
        Rate("N14", "pRedBC", 1, c.pRedBC);
        vBC();
        pICMS();
        F(T::xfDecimal2, "N16a", "vICMSOp", 1, 15, 1, c.vICMSOp);
        Rate("N16b", "pDif", 1, c.pDif);
        F(T::xfDecimal2, "N16c", "vICMSDif", 1, 15, 1, c.vICMSDif);
        vICMS();
        WriteFcpBlock(c, "N17a", "N17b", "N17c", 1);
        if (v >= 4 && anyPos(c.pFCPDif, c.vFCPDif, c.vFCPEfet)) {
            Rate("N17d", "pFCPDif", 1, c.pFCPDif);
            F(T::xfDecimal2, "N17e", "vFCPDif", 1, 15, 1, c.vFCPDif);
            F(T::xfDecimal2, "N17f", "vFCPEfet", 1, 15, 0, c.vFCPEfet);
        }
        break;
    // ICMS60: before layout 2 only vBCST and vICMSST. From 2 the retained block appears when a
    // retained value is positive or tag 938 is forced, with pST and vICMSSubstituto from layout 4.
    case 9:
        if (v < 2) {
            F(T::xfDecimal2, "N21", "vBCST", 1, 15, 1, c.vBCST);
            F(T::xfDecimal2, "N23", "vICMSST", 1, 15, 1, c.vICMSST);
            break;
        }
        if (anyPos(c.vBCSTRet, c.pST, c.vICMSSubstituto, c.vICMSSTRet) || ShouldForceTag938()) {
            F(T::xfDecimal2, "N26", "vBCSTRet", 1, 15, 1, c.vBCSTRet);
            if (v >= 4) {
                Rate("N26a", "pST", 1, c.pST);
                F(T::xfDecimal2, "N26b", "vICMSSubstituto", 1, 15, occ938, c.vICMSSubstituto);
            }
            F(T::xfDecimal2, "N27", "vICMSSTRet", 1, 15, 1, c.vICMSSTRet);
        }
        // From layout 4 the retained FCP trio (vBCFCPSTRet under id N23a) when one value is
        // positive, then the effective block.
        if (v >= 4) {
            if (anyPos(c.vBCFCPSTRet, c.pFCPSTRet, c.vFCPSTRet)) {
                F(T::xfDecimal2, "N23a", "vBCFCPSTRet", 1, 15, 1, c.vBCFCPSTRet);
                Rate("N27b", "pFCPSTRet", 1, c.pFCPSTRet);
                F(T::xfDecimal2, "N27d", "vFCPSTRet", 1, 15, 1, c.vFCPSTRet);
            }
            WriteEffectiveBlock(c);
        }
        break;
    // ICMS70: reduced base and own ICMS, FCP under the N23 ids, ST and FCP ST, relief from layout
    // 3.0 for a positive vICMSDeson, then the ST relief pair.
    case 10:
        modBC();
        Rate("N14", "pRedBC", 1, c.pRedBC);
        vBC();
        pICMS();
        vICMS();
        WriteFcpBlock(c, "N23a", "N23b", "N23d", 1);
        WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        if (v >= 3.0 && pos(c.vICMSDeson))
            deson();
        WriteStReliefBlock(c);
        break;
    // ICMS90 (member 13) and ICMSPart (member 15): own fields only when vBC or vICMS is positive,
    // ST only when vBCST or vICMSST is, with pMVAST in 2 decimals. FCP blocks are optional; relief
    // and ST relief belong to member 13, pBCOp/UFST to member 15.
    case 13:
    case 15:
        if (anyPos(c.vBC, c.vICMS)) {
            modBC();
            vBC();
            Rate("N14", "pRedBC", 0, c.pRedBC);
            pICMS();
            vICMS();
        }
        if (m == 13)
            WriteFcpBlock(c, "N17a", "N17b", "N17c", 0);
        if (anyPos(c.vBCST, c.vICMSST))
            WriteStSix(c, true);
        WriteFcpStBlock(c, 0);
        if (m == 13 && v >= 3.1 && pos(c.vICMSDeson))
            deson();
        if (m == 15)
            pBCOpUFST();
        if (m == 13)
            WriteStReliefBlock(c);
        break;
    // Members 16 and 20 (whose group is ICMSST from layout 4, ICMS60 before): retained values,
    // optional retained FCP under ids N27a and N27c, destination ST values, then the effective
    // block.
    case 16:
    case 20:
        F(T::xfDecimal2, "N26", "vBCSTRet", 1, 15, 1, c.vBCSTRet);
        if (v >= 4) {
            Rate("N26a", "pST", occ938, c.pST);
            F(T::xfDecimal2, "N26b", "vICMSSubstituto", 1, 15, occ938, c.vICMSSubstituto);
        }
        F(T::xfDecimal2, "N27", "vICMSSTRet", 1, 15, 1, c.vICMSSTRet);
        if (anyPos(c.vBCFCPSTRet, c.pFCPSTRet, c.vFCPSTRet)) {
            F(T::xfDecimal2, "N27a", "vBCFCPSTRet", 1, 15, 0, c.vBCFCPSTRet);
            Rate("N27b", "pFCPSTRet", 0, c.pFCPSTRet);
            F(T::xfDecimal2, "N27c", "vFCPSTRet", 1, 15, 0, c.vFCPSTRet);
        }
        F(T::xfDecimal2, "N31", "vBCSTDest", 1, 15, 1, c.vBCSTDest);
        F(T::xfDecimal2, "N32", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest);
        WriteEffectiveBlock(c);
        break;
    // Any other member writes only orig and CST inside its group.
    default:
        break;
    }
    Gerador.WriteGroup(QStringLiteral("/ICMS") + suffix);
}

void TNFeW::WriteIcmsSN(const TICMS& c)
{
    const double v = ver();
    // Suffix and id come from the CSOSN mappings; the group is ICMSSN plus the suffix.
    const QString suffix = CsosnToGroupSuffix(c.CSOSN);
    const int occ938 = ShouldForceTag938() ? 1 : 0;
    Gerador.WriteGroup(QStringLiteral("ICMSSN") + suffix, u'N' + CsosnToFieldCode(c.CSOSN));
    F(T::xfText, "N11", "orig", 1, 1, 1, GoodsOriginToStr(c.orig));
    F(T::xfText, "N12a", "CSOSN", 3, 3, 1, CsosnToStr(c.CSOSN));
    auto credit = [&] {
        Rate("N29", "pCredSN", 1, c.pCredSN);
        F(T::xfDecimal2, "N30", "vCredICMSSN", 1, 15, 1, c.vCredICMSSN);
    };
    switch (c.CSOSN) {
    // CSOSN 101: only the credit pair.
    case TIcmsCsosn::csosn101:
        credit();
        break;
    // CSOSN 201: ST, FCP ST, then credit.
    case TIcmsCsosn::csosn201:
        WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        credit();
        break;
    // CSOSN 202 and 203: ST and FCP ST without credit.
    case TIcmsCsosn::csosn202:
    case TIcmsCsosn::csosn203:
        WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        break;
    // CSOSN 500: the same retained logic as ICMS60 from layout 2, with pST under id N26.1.
    case TIcmsCsosn::csosn500:
        if (anyPos(c.vBCSTRet, c.pST, c.vICMSSubstituto, c.vICMSSTRet) || ShouldForceTag938()) {
            F(T::xfDecimal2, "N26", "vBCSTRet", 1, 15, 1, c.vBCSTRet);
            if (v >= 4) {
                Rate("N26.1", "pST", 1, c.pST);
                F(T::xfDecimal2, "N26b", "vICMSSubstituto", 1, 15, occ938, c.vICMSSubstituto);
            }
            F(T::xfDecimal2, "N27", "vICMSSTRet", 1, 15, 1, c.vICMSSTRet);
        }
        if (v >= 4) {
            if (anyPos(c.vBCFCPSTRet, c.pFCPSTRet, c.vFCPSTRet)) {
                F(T::xfDecimal2, "N27a", "vBCFCPSTRet", 1, 15, 1, c.vBCFCPSTRet);
                Rate("N27b", "pFCPSTRet", 1, c.pFCPSTRet);
                F(T::xfDecimal2, "N27d", "vFCPSTRet", 1, 15, 1, c.vFCPSTRet);
            }
            WriteEffectiveBlock(c);
        }
        break;
    // CSOSN 900: own ICMS when vBC or vICMS is positive, ST when vBCST or vICMSST is (pMVAST at
    // the version's rate precision), FCP ST, and credit for a positive pCredSN.
    case TIcmsCsosn::csosn900:
        if (anyPos(c.vBC, c.vICMS)) {
            F(T::xfText, "N13", "modBC", 1, 1, 1, IcmsBaseModeToStr(c.modBC));
            F(T::xfDecimal2, "N15", "vBC", 1, 15, 1, c.vBC);
            Rate("N14", "pRedBC", 0, c.pRedBC);
            Rate("N16", "pICMS", 1, c.pICMS);
            F(T::xfDecimal2, "N17", "vICMS", 1, 15, 1, c.vICMS);
        }
        if (anyPos(c.vBCST, c.vICMSST))
            WriteStSix(c, false);
        WriteFcpStBlock(c, 1);
        if (pos(c.pCredSN))
            credit();
        break;
    // Any other CSOSN writes only orig and CSOSN.
    default:
        break;
    }
    Gerador.WriteGroup(QStringLiteral("/ICMSSN") + suffix);
}

void TNFeW::WriteIcmsFuel(const TICMS& c)
{
    const QString suffix = IcmsGroupSuffix(c.CST, ver());
    Gerador.WriteGroup(QStringLiteral("ICMS") + suffix, u'N' + CstIcmsToFieldCode(c.CST));
    F(T::xfText, "N11", "orig", 1, 1, 1, GoodsOriginToStr(c.orig));
    F(T::xfText, "N12", "CST", 2, 2, 1, CstIcmsToStr(c.CST));
    // d4 and d2 fix the decimals; each call gives occurrence and maximum length.
    auto d4 = [&](const char* id, const char* tag, int occ, int max, const Currency& value) {
        F(T::xfDecimal4, id, tag, 1, max, occ, value);
    };
    auto d2 = [&](const char* id, const char* tag, int occ, int max, const Currency& value) {
        F(T::xfDecimal2, id, tag, 1, max, occ, value);
    };
    switch (c.CST) {
    // cst02: quantity optional, ad rem rate and value required.
    case TIcmsCst::cst02:
        d4("N15", "qBCMono", 0, 15, c.qBCMono);
        d4("N15", "adRemICMS", 1, 5, c.adRemICMS);
        d2("N17", "vICMSMono", 1, 15, c.vICMSMono);
        break;
    // cst15: own values, then retention values; pRedAdRem and its reason only when pRedAdRem is
    // non-zero.
    case TIcmsCst::cst15:
        d4("N15", "qBCMono", 0, 15, c.qBCMono);
        d4("N15", "adRemICMS", 1, 5, c.adRemICMS);
        d2("N17", "vICMSMono", 1, 15, c.vICMSMono);
        d4("N15", "qBCMonoReten", 0, 15, c.qBCMonoReten);
        d4("N15", "adRemICMSReten", 1, 5, c.adRemICMSReten);
        d2("N17", "vICMSMonoReten", 1, 15, c.vICMSMonoReten);
        if (nz(c.pRedAdRem)) {
            d2("N17", "pRedAdRem", 1, 5, c.pRedAdRem);
            F(T::xfText, "N33b", "motRedAdRem", 1, 1, 1, AdRemReductionReasonToStr(c.motRedAdRem));
        }
        break;
    // cst53: every field optional.
    case TIcmsCst::cst53:
        d4("N15", "qBCMono", 0, 15, c.qBCMono);
        d4("N15", "adRemICMS", 0, 5, c.adRemICMS);
        d2("N17", "vICMSMonoOp", 0, 15, c.vICMSMonoOp);
        d4("N17", "pDif", 0, 15, c.pDif);
        d2("N17", "vICMSMonoDif", 0, 15, c.vICMSMonoDif);
        d2("N17", "vICMSMono", 0, 15, c.vICMSMono);
        break;
    // cst61: only the previously retained quantity, rate and value.
    case TIcmsCst::cst61:
        d4("N15", "qBCMonoRet", 0, 15, c.qBCMonoRet);
        d4("N15", "adRemICMSRet", 1, 5, c.adRemICMSRet);
        d2("N17", "vICMSMonoRet", 1, 15, c.vICMSMonoRet);
        break;
    default:
        break;
    }
    Gerador.WriteGroup(QStringLiteral("/ICMS") + suffix);
}

// ---------------------------------------------------------------- other item taxes

void TNFeW::WriteIpi(int i)
{
    TIPI& p = NFe->det[i].imposto.IPI;
    // IPI is written only for model 55.
    if (NFe->ide.mod != 55)
        return;
    // Members up to 3 count as taxed and go to IPITrib; the others go to IPINT, and only with
    // GerarTagIPIparaNaoTributado on.
    const bool taxed = int(p.CST) <= 3;
    if (!taxed && !Opcoes.GerarTagIPIparaNaoTributado)
        return;
    // A taxed item with no cEnq, CST ipi00 and every value zero writes no IPI.
    if (p.cEnq.isEmpty() && p.CST == TIpiCst::ipi00
        && !nz(p.vBC) && !nz(p.qUnid) && !nz(p.vUnid) && !nz(p.pIPI) && !nz(p.vIPI))
        return;
    Gerador.WriteGroup(QStringLiteral("IPI"), QStringLiteral("O01"));
    // clEnq exists only before layout 4.
    if (ver() < 4)
        F(T::xfText, "O02", "clEnq", 1, 5, 0, p.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
    F(T::xfText, "O03", "CNPJProd", 14, 14, 0, p.CNPJProd, "CNPJ do produtor da mercadoria");
    F(T::xfText, "O04", "cSelo", 1, 60, 0, p.cSelo, "Código do selo de controle IPI");
    F(T::xfInteger, "O05", "qSelo", 1, 12, 0, p.qSelo, "Quantidade de selo de controle");
    // An empty cEnq is stored into the model as 999 before writing.
    if (p.cEnq.isEmpty())
        p.cEnq = QStringLiteral("999");
    F(T::xfText, "O06", "cEnq", 3, 3, 1, p.cEnq, "Código de Enquadramento Legal do IPI");
    if (!taxed) {
        Gerador.WriteGroup(QStringLiteral("IPINT"), QStringLiteral("O08"));
        F(T::xfText, "O09", "CST", 2, 2, 1, IpiCstToStr(p.CST), "Código da situação tributária do IPI");
        Gerador.WriteGroup(QStringLiteral("/IPINT"));
    } else {
        // The forms test sums, e.g. vBC 100 with pIPI 0 still counts as value form. With both
        // forms the alert is raised and the unit form is written.
        const bool valueForm = pos(p.vBC + p.pIPI);
        const bool unitForm = pos(p.qUnid + p.vUnid);
        if (valueForm && unitForm)
            Alert("O07", "IPITrib", "IPI Tributável",
                  "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        Gerador.WriteGroup(QStringLiteral("IPITrib"), QStringLiteral("O07"));
        F(T::xfText, "O09", "CST", 2, 2, 1, IpiCstToStr(p.CST), "Código da situação tributária do IPI");
        if (unitForm) {
            F(T::xfDecimal4, "O11", "qUnid", 1, 16, 1, p.qUnid, "Quantidade total na unidade padrão para tributação");
            F(T::xfDecimal4, "O12", "vUnid", 1, 15, 1, p.vUnid, "Valor por Unidade Tributável");
        } else {
            F(T::xfDecimal2, "O10", "vBC", 1, 15, 1, p.vBC, "Valor da BC do IPI");
            Rate("O13", "pIPI", 1, p.pIPI, "Alíquota do IPI");
        }
        F(T::xfDecimal2, "O14", "vIPI", 1, 15, 1, p.vIPI, "Valor do IPI");
        Gerador.WriteGroup(QStringLiteral("/IPITrib"));
    }
    Gerador.WriteGroup(QStringLiteral("/IPI"));
}

void TNFeW::WriteII(int i)
{
    const TII& t = NFe->det[i].imposto.II;
    // II appears when a value is positive or the CFOP starts with 3; then all four values are
    // required.
    if (!anyPos(t.vBC, t.vDespAdu, t.vII, t.vIOF) && !NFe->det[i].prod.CFOP.startsWith(u'3'))
        return;
    Gerador.WriteGroup(QStringLiteral("II"), QStringLiteral("P01"));
    F(T::xfDecimal2, "P02", "vBC", 1, 15, 1, t.vBC, "Valor BC do Imposto de Importação");
    F(T::xfDecimal2, "P03", "vDespAdu", 1, 15, 1, t.vDespAdu, "Valor despesas aduaneiras");
    F(T::xfDecimal2, "P04", "vII", 1, 15, 1, t.vII, "Valor Imposto de Importação");
    F(T::xfDecimal2, "P04", "vIOF", 1, 15, 1, t.vIOF, "Valor Imposto sobre Operações Financeiras");
    Gerador.WriteGroup(QStringLiteral("/II"));
}

namespace {
/// Which inner group a PIS or COFINS CST member selects: 0 Aliq, 1 Qtde, 2 NT, 3 Outr.
int contributionGroup(int member)
{
    // Ranges: 0-1 Aliq, 2 Qtde, 3-8 NT, 9 and above Outr; e.g. member 5 selects NT.
    if (member <= 1)
        return 0;
    if (member == 2)
        return 1;
    if (member <= 8)
        return 2;
    return 3;
}
bool contributionAlwaysWritten(int member)
{
    // Members 3 to 9 and 32 are written even on a model other than 55 with every value zero.
    return (member >= 3 && member <= 9) || member == 32;
}
} // namespace

void TNFeW::WritePis(int i)
{
    const TPIS& p = NFe->det[i].imposto.PIS;
    const int m = int(p.CST);
    // On models other than 55 PIS is left out when every value is zero and the member is not in
    // contributionAlwaysWritten; model 55 always writes it.
    if (NFe->ide.mod != 55
        && !(nz(p.vBC) || nz(p.pPIS) || nz(p.vPIS) || nz(p.qBCProd) || nz(p.vAliqProd))
        && !contributionAlwaysWritten(m))
        return;
    const QString cst = PisCstToStr(p.CST);
    Gerador.WriteGroup(QStringLiteral("PIS"), QStringLiteral("Q01"));
    // aliq and qtde write the percentage and quantity layouts inside the group passed in, so
    // PISOutr reuses them.
    auto aliq = [&](const QString& group, const QString& id) {
        Gerador.WriteGroup(group, id);
        F(T::xfText, "Q06", "CST", 2, 2, 1, cst, "Código de Situação Tributária do PIS");
        F(T::xfDecimal2, "Q07", "vBC", 1, 15, 1, p.vBC, "Valor da Base de Cálculo do PIS");
        Rate("Q08", "pPIS", 1, p.pPIS, "Alíquota do PIS (em percentual)");
        F(T::xfDecimal2, "Q09", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
        Gerador.WriteGroup(u'/' + group);
    };
    auto qtde = [&](const QString& group, const QString& id) {
        Gerador.WriteGroup(group, id);
        F(T::xfText, "Q06", "CST", 2, 2, 1, cst, "Código de Situação Tributária do PIS");
        F(T::xfDecimal4, "Q10", "qBCProd", 1, 16, 1, p.qBCProd, "Quantidade Vendida");
        F(T::xfDecimal4, "Q11", "vAliqProd", 1, 15, 1, p.vAliqProd, "Alíquota do PIS (em reais)");
        F(T::xfDecimal2, "Q09", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
        Gerador.WriteGroup(u'/' + group);
    };
    switch (contributionGroup(m)) {
    case 0: aliq(QStringLiteral("PISAliq"), QStringLiteral("Q02")); break;
    case 1: qtde(QStringLiteral("PISQtde"), QStringLiteral("Q03")); break;
    case 2:
        Gerador.WriteGroup(QStringLiteral("PISNT"), QStringLiteral("Q04"));
        F(T::xfText, "Q06", "CST", 2, 2, 1, cst, "Código de Situação Tributária do PIS");
        Gerador.WriteGroup(QStringLiteral("/PISNT"));
        break;
    // PISOutr: both forms raise the alert; the quantity layout wins when qBCProd plus vAliqProd is
    // positive, otherwise the percentage layout is written, even with all zeros.
    default: {
        const bool valueForm = pos(p.vBC + p.pPIS);
        const bool unitForm = pos(p.qBCProd + p.vAliqProd);
        if (valueForm && unitForm)
            Alert("Q05", "PISOutr", "Grupo PIS outras operações",
                  "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
        if (unitForm)
            qtde(QStringLiteral("PISOutr"), QStringLiteral("Q05"));
        else
            aliq(QStringLiteral("PISOutr"), QStringLiteral("Q05"));
    }
    }
    Gerador.WriteGroup(QStringLiteral("/PIS"));
}

void TNFeW::WriteCofins(int i)
{
    const TCOFINS& p = NFe->det[i].imposto.COFINS;
    const int m = int(p.CST);
    // Same gate as PIS: model 55 always, other models only with a non-zero value or an
    // always-written member.
    if (NFe->ide.mod != 55
        && !(nz(p.vBC) || nz(p.pCOFINS) || nz(p.vCOFINS) || nz(p.qBCProd) || nz(p.vAliqProd))
        && !contributionAlwaysWritten(m))
        return;
    const QString cst = CofinsCstToStr(p.CST);
    Gerador.WriteGroup(QStringLiteral("COFINS"), QStringLiteral("S01"));
    auto aliq = [&](const QString& group, const QString& id) {
        Gerador.WriteGroup(group, id);
        F(T::xfText, "S06", "CST", 2, 2, 1, cst, "Código de Situação Tributária da COFINS");
        F(T::xfDecimal2, "S07", "vBC", 1, 15, 1, p.vBC, "Valor da Base de Cálculo da COFINS");
        Rate("S08", "pCOFINS", 1, p.pCOFINS, "Alíquota da COFINS (em percentual)");
        F(T::xfDecimal2, "S11", "vCOFINS", 1, 15, 1, p.vCOFINS, "Valor da COFINS");
        Gerador.WriteGroup(u'/' + group);
    };
    auto qtde = [&](const QString& group, const QString& id) {
        Gerador.WriteGroup(group, id);
        F(T::xfText, "S06", "CST", 2, 2, 1, cst, "Código de Situação Tributária da COFINS");
        F(T::xfDecimal4, "S09", "qBCProd", 1, 16, 1, p.qBCProd, "Quantidade Vendida");
        F(T::xfDecimal4, "S10", "vAliqProd", 1, 15, 1, p.vAliqProd, "Alíquota da COFINS (em reais)");
        F(T::xfDecimal2, "S11", "vCOFINS", 1, 15, 1, p.vCOFINS, "Valor da COFINS");
        Gerador.WriteGroup(u'/' + group);
    };
    // Same group choice as PIS, through contributionGroup.
    switch (contributionGroup(m)) {
    case 0: aliq(QStringLiteral("COFINSAliq"), QStringLiteral("S02")); break;
    case 1: qtde(QStringLiteral("COFINSQtde"), QStringLiteral("S03")); break;
    case 2:
        Gerador.WriteGroup(QStringLiteral("COFINSNT"), QStringLiteral("S04"));
        F(T::xfText, "S06", "CST", 2, 2, 1, cst, "Código de Situação Tributária da COFINS");
        Gerador.WriteGroup(QStringLiteral("/COFINSNT"));
        break;
    // COFINSOutr: both forms raise the alert; the quantity layout wins when qBCProd plus vAliqProd
    // is positive.
    default: {
        const bool valueForm = pos(p.vBC + p.pCOFINS);
        const bool unitForm = pos(p.qBCProd + p.vAliqProd);
        if (valueForm && unitForm)
            Alert("S05", "COFINSOutr", "Grupo COFINS outras operações",
                  "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
        if (unitForm)
            qtde(QStringLiteral("COFINSOutr"), QStringLiteral("S05"));
        else
            aliq(QStringLiteral("COFINSOutr"), QStringLiteral("S05"));
    }
    }
    Gerador.WriteGroup(QStringLiteral("/COFINS"));
}

void TNFeW::WritePisSt(int i)
{
    const TPISST& p = NFe->det[i].imposto.PISST;
    // PISST only when a value is positive.
    if (!anyPos(p.vBC, p.pPIS, p.qBCProd, p.vAliqProd, p.vPIS))
        return;
    const bool valueForm = pos(p.vBC + p.pPIS);
    const bool unitForm = pos(p.qBCProd + p.vAliqProd);
    if (valueForm && unitForm)
        Alert("R01", "PISST", "Grupo PIS Substituição Tributária",
              "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
    // indSomaPISST is written from layout 4 unless it is ispNenhum.
    auto sum = [&] {
        if (ver() >= 4 && p.indSomaPISST != TPisStSumIndicator::ispNenhum)
            F(T::xfText, "R07", "indSomaPISST", 1, 1, 1, PisStSumIndicatorToStr(p.indSomaPISST),
              "Indica se o valor do PISST compõe o valor total da NF-e");
    };
    // Each form opens its own PISST group, so with both forms filled two groups follow the alert.
    if (valueForm) {
        Gerador.WriteGroup(QStringLiteral("PISST"), QStringLiteral("R01"));
        F(T::xfDecimal2, "R02", "vBC", 1, 15, 1, p.vBC, "Valor da Base de Cálculo do PIS");
        Rate("R03", "pPIS", 1, p.pPIS, "Alíquota do PIS (em percentual)");
        F(T::xfDecimal2, "R06", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
        sum();
        Gerador.WriteGroup(QStringLiteral("/PISST"));
    }
    if (unitForm) {
        Gerador.WriteGroup(QStringLiteral("PISST"), QStringLiteral("R01"));
        F(T::xfDecimal4, "R04", "qBCProd", 1, 16, 1, p.qBCProd, "Quantidade Vendida");
        F(T::xfDecimal4, "R05", "vAliqProd", 1, 15, 1, p.vAliqProd, "Alíquota do PIS (em reais)");
        F(T::xfDecimal2, "R06", "vPIS", 1, 15, 1, p.vPIS, "Valor do PIS");
        sum();
        Gerador.WriteGroup(QStringLiteral("/PISST"));
    }
}

void TNFeW::WriteCofinsSt(int i)
{
    const TCOFINSST& p = NFe->det[i].imposto.COFINSST;
    // COFINSST only when a value is positive.
    if (!anyPos(p.vBC, p.pCOFINS, p.qBCProd, p.vAliqProd, p.vCOFINS))
        return;
    const bool valueForm = pos(p.vBC + p.pCOFINS);
    const bool unitForm = pos(p.qBCProd + p.vAliqProd);
    if (valueForm && unitForm)
        Alert("T01", "COFINSST", "Grupo de COFINS Substituição Tributária",
              "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
    auto sum = [&] {
        if (ver() >= 4 && p.indSomaCOFINSST != TCofinsStSumIndicator::iscNenhum)
            F(T::xfText, "T07", "indSomaCOFINSST", 1, 1, 1, CofinsStSumIndicatorToStr(p.indSomaCOFINSST),
              "Indica se o valor da COFINS ST compõe o valor total da NFe");
    };
    // Each form opens its own COFINSST group, as in PISST.
    if (valueForm) {
        Gerador.WriteGroup(QStringLiteral("COFINSST"), QStringLiteral("T01"));
        F(T::xfDecimal2, "T02", "vBC", 1, 15, 1, p.vBC, "Valor da Base de Cálculo da COFINS");
        Rate("T03", "pCOFINS", 1, p.pCOFINS, "Alíquota da COFINS (em percentual)");
        F(T::xfDecimal2, "T06", "vCOFINS", 1, 15, 1, p.vCOFINS, "Valor da COFINS");
        sum();
        Gerador.WriteGroup(QStringLiteral("/COFINSST"));
    }
    if (unitForm) {
        Gerador.WriteGroup(QStringLiteral("COFINSST"), QStringLiteral("T01"));
        F(T::xfDecimal4, "T04", "qBCProd", 1, 16, 1, p.qBCProd, "Quantidade Vendida");
        F(T::xfDecimal4, "T05", "vAliqProd", 1, 15, 1, p.vAliqProd, "Alíquota da COFINS (em reais)");
        F(T::xfDecimal2, "T06", "vCOFINS", 1, 15, 1, p.vCOFINS, "Valor da COFINS");
        sum();
        Gerador.WriteGroup(QStringLiteral("/COFINSST"));
    }
}

void TNFeW::WriteIssqn(int i)
{
    const TISSQN& s = NFe->det[i].imposto.ISSQN;
    const double v = ver();
    // ISSQN is left out when no value is positive, cMunFG is below 1 and cListServ is empty.
    if (!anyPos(s.vBC, s.vAliq, s.vISSQN) && s.cMunFG < 1 && s.cListServ.isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("ISSQN"), QStringLiteral("U01"));
    F(T::xfDecimal2, "U02", "vBC", 1, 15, 1, s.vBC, "Valor da BC do ISSQN");
    Rate("U03", "vAliq", 1, s.vAliq, "Alíquota do ISSQN");
    F(T::xfDecimal2, "U04", "vISSQN", 1, 15, 1, s.vISSQN, "Valor do ISSQN");
    F(T::xfInteger, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
    if (!IsValidMunicipalityCode(s.cMunFG))
        Alert("U05", "cMunFG", "Código do Município FG", Invalid);
    // cListServ takes 3 to 4 characters before 3.10, exactly 5 from it.
    if (v < 3.1)
        F(T::xfText, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
    else
        F(T::xfText, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
    if (Opcoes.ValidarListaServicos && !s.cListServ.isEmpty()) {
        // From 3.10 the character at offset 2 is dropped before the numeric check: 01.07 becomes
        // 0107, i.e. 107.
        const QString code = v < 3.1 ? s.cListServ : s.cListServ.mid(0, 2) + s.cListServ.mid(3, 2);
        if (!IsValidServiceListCode(code.toInt()))
            Alert("U06", "cListServ", "Lista Prestação de Serviços", Invalid);
    }
    // cSitTrib exists only in layouts 2.x.
    if (v >= 2.0 && v < 3.0)
        F(T::xfText, "U07", "cSitTrib", 1, 1, 1, IssqnTaxSituationToStr(s.cSitTrib), "Código de Tributação do ISSQN");
    // From 3.10 the deduction, retention and location fields follow, with indISS and indIncentivo
    // required.
    if (v >= 3.1) {
        F(T::xfDecimal2, "U07", "vDeducao", 1, 15, 0, s.vDeducao, "Valor dedução para redução da Base de Cálculo");
        F(T::xfDecimal2, "U08", "vOutro", 1, 15, 0, s.vOutro, "Valor outras retenções");
        F(T::xfDecimal2, "U09", "vDescIncond", 1, 15, 0, s.vDescIncond, "Valor desconto incondicionado");
        F(T::xfDecimal2, "U10", "vDescCond", 1, 15, 0, s.vDescCond, "Valor desconto condicionado");
        F(T::xfDecimal2, "U12", "vISSRet", 1, 15, 0, s.vISSRet, "Valor retenção ISS");
        F(T::xfText, "U13", "indISS", 1, 1, 1, IssEnforceabilityToStr(s.indISS), "Indicador da exigibilidade do ISS");
        F(T::xfText, "U14", "cServico", 1, 20, 0, s.cServico, "Código do serviço prestado dentro do município");
        F(T::xfInteger, "U15", "cMun", 1, 7, 0, s.cMun, "Código do Município de incidência do imposto");
        F(T::xfInteger, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País onde o serviço foi prestado");
        F(T::xfText, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do processo judicial ou administrativo de suspensão da exigibilidade");
        F(T::xfText, "U18", "indIncentivo", 1, 1, 1, IncentiveIndicatorToStr(s.indIncentivo), "Indicador de incentivo Fiscal");
    }
    Gerador.WriteGroup(QStringLiteral("/ISSQN"));
}

void TNFeW::WriteIcmsUfDest(int i)
{
    const TICMSUFDest& u = NFe->det[i].imposto.ICMSUFDest;
    Gerador.WriteGroup(QStringLiteral("ICMSUFDest"), QStringLiteral("NA01"));
    F(T::xfDecimal2, "NA03", "vBCUFDest", 1, 15, 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    // vBCFCPUFDest exists from layout 4.
    if (ver() >= 4)
        F(T::xfDecimal2, "NA04", "vBCFCPUFDest", 1, 15, 1, u.vBCFCPUFDest, "Valor da BC FCP na UF do destinatário");
    Rate("NA05", "pFCPUFDest", 1, u.pFCPUFDest, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP) na UF de destino");
    Rate("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
    F(T::xfDecimal2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
    // pICMSInter must be exactly 4, 7 or 12, otherwise an alert is raised.
    if (u.pICMSInter != Currency(4) && u.pICMSInter != Currency(7) && u.pICMSInter != Currency(12))
        Alert("NA09", "pICMSInter", "Alíquota interestadual das UF envolvidas", Invalid);
    Rate("NA11", "pICMSInterPart", 1, u.pICMSInterPart, "Percentual provisório de partilha entre os Estados");
    F(T::xfDecimal2, "NA13", "vFCPUFDest", 1, 15, 1, u.vFCPUFDest, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) da UF de destino");
    F(T::xfDecimal2, "NA15", "vICMSUFDest", 1, 15, 1, u.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
    F(T::xfDecimal2, "NA17", "vICMSUFRemet", 1, 15, 1, u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
    Gerador.WriteGroup(QStringLiteral("/ICMSUFDest"));
}

void TNFeW::WriteImpostoDevol(int i)
{
    const TDetCollectionItem& d = NFe->det[i];
    // impostoDevol always nests one IPI group with the returned IPI value.
    Gerador.WriteGroup(QStringLiteral("impostoDevol"), QStringLiteral("U50"));
    F(T::xfDecimal2, "U51", "pDevol", 1, 5, 1, d.pDevol, "Percentual da mercadoria devolvida");
    Gerador.WriteGroup(QStringLiteral("IPI"), QStringLiteral("U60"));
    F(T::xfDecimal2, "U61", "vIPIDevol", 1, 15, 1, d.vIPIDevol, "Valor do IPI devolvido");
    Gerador.WriteGroup(QStringLiteral("/IPI"));
    Gerador.WriteGroup(QStringLiteral("/impostoDevol"));
}

void TNFeW::WriteObsItem(int i)
{
    const TDetCollectionItem& d = NFe->det[i];
    // Left out when both texts are empty; obsCont and obsFisco are each written only when their
    // own text is set.
    if (d.obsCont.xTexto.isEmpty() && d.obsFisco.xTexto.isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("obsItem"), QStringLiteral("VA01"));
    auto one = [&](const TobsItem& o, const char* tag, const char* groupId, const char* alertId,
                   const char* fieldId) {
        if (o.xTexto.isEmpty())
            return;
        // The field name keeps its blanks but is escaped like every other text.
        Gerador.WriteGroup(QString::fromLatin1(tag) + u' ' + XmlAttr(QStringLiteral("xCampo"), o.xCampo),
                           QString::fromLatin1(groupId));
        // The name is checked after trimming: more than 20 characters or empty raises an alert,
        // but the group is still written.
        const QString name = o.xCampo.trimmed();
        if (name.size() > 20)
            Alert(alertId, "xCampo", "Identificação do Campo", TooLong);
        else if (name.isEmpty())
            Alert(alertId, "xCampo", "Identificação do Campo", NoValue);
        F(T::xfText, fieldId, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do campo");
        Gerador.WriteGroup(u'/' + QString::fromLatin1(tag));
    };
    one(d.obsCont, "obsCont", "VA02", "VA03", "VA04");
    one(d.obsFisco, "obsFisco", "VA05", "VA06", "VA07");
    Gerador.WriteGroup(QStringLiteral("/obsItem"));
}

// ---------------------------------------------------------------- totals, transport, billing, payment

void TNFeW::WriteTotal()
{
    // ICMSTot always; ISSQNtot and retTrib decide for themselves.
    Gerador.WriteGroup(QStringLiteral("total"), QStringLiteral("W01"));
    WriteIcmsTot();
    WriteIssqnTot();
    WriteRetTrib();
    Gerador.WriteGroup(QStringLiteral("/total"));
}

void TNFeW::WriteIcmsTot()
{
    const TICMSTot& t = NFe->total.ICMSTot;
    const double v = ver();
    auto d2 = [&](const char* id, const char* tag, int occ, const Currency& value, const char* desc) {
        F(T::xfDecimal2, id, tag, 1, 15, occ, value, desc);
    };
    Gerador.WriteGroup(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    d2("W03", "vBC", 1, t.vBC, "Base de Cálculo do ICMS");
    d2("W04", "vICMS", 1, t.vICMS, "Valor Total do ICMS");
    // From 3.10 vICMSDeson is required and the sharing totals optional; vFCP from layout 4.
    if (v >= 3.1) {
        d2("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor Total do ICMS desonerado");
        d2("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor total do ICMS relativo ao Fundo de Combate à Pobreza (FCP) para a UF de destino");
        d2("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor total do ICMS de partilha para a UF do destinatário");
        d2("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor total do ICMS de partilha para a UF do remetente");
    }
    if (v >= 4)
        d2("W04h", "vFCP", 1, t.vFCP, "Valor Total do FCP (Fundo de Combate à Pobreza)");
    d2("W05", "vBCST", 1, t.vBCST, "Base de Cálculo do ICMS ST");
    d2("W06", "vST", 1, t.vST, "Valor Total do ICMS ST");
    // From layout 4 the FCP ST totals are required and the monophasic totals optional, all with 2
    // decimals.
    if (v >= 4) {
        d2("W06a", "vFCPST", 1, t.vFCPST, "Valor Total do FCP retido por substituição tributária");
        d2("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor Total do FCP retido anteriormente por Substituição Tributária");
        d2("W06b1", "qBCMono", 0, t.qBCMono, "Valor total da quantidade tributada do ICMS monofásico próprio");
        d2("W06c", "vICMSMono", 0, t.vICMSMono, "Valor total do ICMS monofásico próprio");
        d2("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Valor total da quantidade tributada do ICMS monofásico sujeito a retenção");
        d2("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor total do ICMS monofásico sujeito a retenção");
        d2("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Valor total da quantidade tributada do ICMS monofásico retido anteriormente");
        d2("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS monofásico retido anteriormente");
    }
    d2("W07", "vProd", 1, t.vProd, "Valor Total dos produtos e serviços");
    d2("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
    d2("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
    d2("W10", "vDesc", 1, t.vDesc, "Valor Total do Desconto");
    d2("W11", "vII", 1, t.vII, "Valor Total do II");
    d2("W12", "vIPI", 1, t.vIPI, "Valor Total do IPI");
    if (v >= 4)
        d2("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor Total do IPI devolvido");
    d2("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
    d2("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
    d2("W15", "vOutro", 1, t.vOutro, "Outras Despesas acessórias");
    d2("W16", "vNF", 1, t.vNF, "Valor Total da NF-e");
    // vTotTrib is optional.
    d2("W16a", "vTotTrib", 0, t.vTotTrib, "Valor aproximado total de tributos federais, estaduais e municipais.");
    Gerador.WriteGroup(QStringLiteral("/ICMSTot"));
}

void TNFeW::WriteIssqnTot()
{
    const TISSQNtot& t = NFe->total.ISSQNtot;
    // ISSQNtot only when a service total is positive; every field is optional except dCompet from
    // 3.10.
    if (!anyPos(t.vServ, t.vBC, t.vISS, t.vPIS, t.vCOFINS))
        return;
    auto d2 = [&](const char* id, const char* tag, const Currency& value, const char* desc) {
        F(T::xfDecimal2, id, tag, 1, 15, 0, value, desc);
    };
    Gerador.WriteGroup(QStringLiteral("ISSQNtot"), QStringLiteral("W17"));
    d2("W18", "vServ", t.vServ, "Valor Total dos Serviços sob não-incidência ou não tributados pelo ICMS");
    d2("W19", "vBC", t.vBC, "Base de Cálculo do ISS");
    d2("W20", "vISS", t.vISS, "Valor Total do ISS");
    d2("W21", "vPIS", t.vPIS, "Valor do PIS sobre serviços");
    d2("W22", "vCOFINS", t.vCOFINS, "Valor do COFINS sobre serviços");
    if (ver() >= 3.1) {
        F(T::xfDate, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da prestação do serviço");
        d2("W22b", "vDeducao", t.vDeducao, "Valor total dedução para redução da Base de Cálculo");
        d2("W22c", "vOutro", t.vOutro, "Valor total outras retenções");
        d2("W22d", "vDescIncond", t.vDescIncond, "Valor total desconto incondicionado");
        d2("W22e", "vDescCond", t.vDescCond, "Valor total desconto condicionado");
        d2("W22f", "vISSRet", t.vISSRet, "Valor total retenção ISS");
        // cRegTrib is written unless it is RTISSNenhum.
        if (t.cRegTrib != TIssqnSpecialRegime::RTISSNenhum)
            F(T::xfText, "W22g", "cRegTrib", 1, 1, 0, IssqnSpecialRegimeToStr(t.cRegTrib), "Código do Regime Especial de Tributação");
    }
    Gerador.WriteGroup(QStringLiteral("/ISSQNtot"));
}

void TNFeW::WriteRetTrib()
{
    const TretTrib& r = NFe->total.retTrib;
    // retTrib only when a retained value is positive; then every field optional.
    if (!anyPos(r.vRetPIS, r.vRetCOFINS, r.vRetCSLL, r.vBCIRRF, r.vIRRF, r.vBCRetPrev, r.vRetPrev))
        return;
    auto d2 = [&](const char* id, const char* tag, const Currency& value, const char* desc) {
        F(T::xfDecimal2, id, tag, 1, 15, 0, value, desc);
    };
    Gerador.WriteGroup(QStringLiteral("retTrib"), QStringLiteral("W23"));
    d2("W24", "vRetPIS", r.vRetPIS, "Valor Retido de PIS");
    d2("W25", "vRetCOFINS", r.vRetCOFINS, "Valor Retido de COFINS");
    d2("W26", "vRetCSLL", r.vRetCSLL, "Valor Retido de CSLL");
    d2("W27", "vBCIRRF", r.vBCIRRF, "Base de Cálculo do IRRF");
    d2("W28", "vIRRF", r.vIRRF, "Valor Retido do IRRF");
    d2("W29", "vBCRetPrev", r.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    d2("W30", "vRetPrev", r.vRetPrev, "Valor da Retenção da Previdência Social");
    Gerador.WriteGroup(QStringLiteral("/retTrib"));
}

void TNFeW::WriteTransp()
{
    const TTransp& t = NFe->transp;
    Gerador.WriteGroup(QStringLiteral("transp"), QStringLiteral("X01"));
    // modFrete is always required; the subgroups below decide for themselves.
    F(T::xfText, "X02", "modFrete", 1, 1, 1, FreightModeToStr(t.modFrete), "Modalidade do frete");
    WriteTransporta();
    WriteRetTransp();
    WriteVeicTransp();
    WriteReboque();
    F(T::xfText, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    F(T::xfText, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
    WriteVol();
    Gerador.WriteGroup(QStringLiteral("/transp"));
}

void TNFeW::WriteTransporta()
{
    const TTransporta& t = NFe->transp.transporta;
    // transporta is left out only when all six fields are blank; the CNPJ or CPF is written only
    // when non-blank.
    if (blank(t.CNPJCPF) && blank(t.xNome) && blank(t.IE) && blank(t.xEnder) && blank(t.xMun) && blank(t.UF))
        return;
    Gerador.WriteGroup(QStringLiteral("transporta"), QStringLiteral("X03"));
    if (!blank(t.CNPJCPF))
        Gerador.WriteCnpjCpf(QStringLiteral("X04"), QStringLiteral("X05"), t.CNPJCPF, true, true);
    F(T::xfText, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou nome");
    // ISENTO is written as typed; any other IE as digits, validated against the carrier's UF when
    // set and ValidarInscricoes is on.
    if (t.IE.trimmed() == Isento) {
        F(T::xfText, "X07", "IE", 2, 14, 0, Isento, "Inscrição Estadual");
    } else {
        F(T::xfText, "X07", "IE", 2, 14, 0, OnlyDigits(t.IE), "Inscrição Estadual");
        if (Opcoes.ValidarInscricoes && !t.IE.isEmpty() && !IsValidIE(t.IE, t.UF))
            Alert("X07", "IE", "Inscrição Estadual", Invalid);
    }
    F(T::xfText, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
    F(T::xfText, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município");
    // UF is written and checked only when non-blank.
    if (!blank(t.UF)) {
        F(T::xfText, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
        if (!IsValidUFAbbrev(t.UF))
            Alert("X10", "UF", "Sigla da UF", Invalid);
    }
    Gerador.WriteGroup(QStringLiteral("/transporta"));
}

void TNFeW::WriteRetTransp()
{
    const TretTransp& r = NFe->transp.retTransp;
    // retTransp is written when a value is positive, a CFOP is given or cMunFG is positive; then
    // every field is required.
    if (!anyPos(r.vServ, r.vBCRet, r.pICMSRet, r.vICMSRet) && blank(r.CFOP) && r.cMunFG <= 0)
        return;
    Gerador.WriteGroup(QStringLiteral("retTransp"), QStringLiteral("X11"));
    F(T::xfDecimal2, "X12", "vServ", 1, 15, 1, r.vServ, "Valor do Serviço");
    F(T::xfDecimal2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
    F(T::xfDecimal2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    F(T::xfDecimal2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
    F(T::xfDigits, "X16", "CFOP", 4, 4, 1, OnlyDigits(r.CFOP), "CFOP");
    // cMunFG is written as the text of the number.
    F(T::xfText, "X17", "cMunFG", 7, 7, 1, QString::number(r.cMunFG), "Código do Município FG");
    if (!IsValidMunicipalityCode(r.cMunFG))
        Alert("X17", "cMunFG", "Código do Município FG", Invalid);
    Gerador.WriteGroup(QStringLiteral("/retTransp"));
}

void TNFeW::WriteVeicTransp()
{
    const TveicTransp& v = NFe->transp.veicTransp;
    // veicTransp when plate, UF or RNTC is non-blank; UF is checked only when set.
    if (blank(v.placa) && blank(v.UF) && blank(v.RNTC))
        return;
    Gerador.WriteGroup(QStringLiteral("veicTransp"), QStringLiteral("X18"));
    F(T::xfText, "X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo");
    F(T::xfText, "X20", "UF", 2, 2, 0, v.UF, "Sigla da UF");
    if (!v.UF.isEmpty() && !IsValidUFAbbrev(v.UF))
        Alert("X20", "UF", "Sigla da UF", Invalid);
    F(T::xfText, "X21", "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    Gerador.WriteGroup(QStringLiteral("/veicTransp"));
}

void TNFeW::WriteReboque()
{
    const TreboqueCollection& l = NFe->transp.reboque;
    // The count alert comes before the loop, and every trailer is still written.
    if (l.Count() > 5)
        CountAlert("X22", "reboque", "Reboque", 5);
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("reboque"), QStringLiteral("X22"));
        F(T::xfText, "X23", "placa", 6, 7, 1, l[k].placa, "Placa do Veículo");
        F(T::xfText, "X24", "UF", 2, 2, 0, l[k].UF, "Sigla da UF");
        if (!l[k].UF.isEmpty() && !IsValidUFAbbrev(l[k].UF))
            Alert("X24", "UF", "Sigla da UF", Invalid);
        F(T::xfText, "X25", "RNTC", 1, 20, 0, l[k].RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
        Gerador.WriteGroup(QStringLiteral("/reboque"));
    }
}

void TNFeW::WriteVol()
{
    const TVolCollection& l = NFe->transp.vol;
    for (int k = 0; k < l.Count(); ++k) {
        const TVolCollectionItem& v = l[k];
        Gerador.WriteGroup(QStringLiteral("vol"), QStringLiteral("X26"));
        // qVol is required per volume; seals follow inside the same vol group.
        F(T::xfInteger, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
        F(T::xfText, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
        F(T::xfText, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
        F(T::xfText, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
        F(T::xfDecimal3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
        F(T::xfDecimal3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
        WriteLacres(k);
        Gerador.WriteGroup(QStringLiteral("/vol"));
    }
}

void TNFeW::WriteLacres(int vol)
{
    const TLacresCollection& l = NFe->transp.vol[vol].lacres;
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("lacres"), QStringLiteral("X33"));
        F(T::xfText, "X34", "nLacre", 1, 60, 1, l[k].nLacre, "Número dos Lacres");
        Gerador.WriteGroup(QStringLiteral("/lacres"));
    }
}

void TNFeW::WriteCobr()
{
    const TCobr& c = NFe->cobr;
    // fat counts as present when nFat is non-blank or a value is positive; cobr is left out when
    // there is neither fat nor any dup.
    const bool fat = !blank(c.fat.nFat) || anyPos(c.fat.vOrig, c.fat.vDesc, c.fat.vLiq);
    if (!fat && c.dup.Count() == 0)
        return;
    Gerador.WriteGroup(QStringLiteral("cobr"), QStringLiteral("Y01"));
    if (fat)
        WriteFat();
    WriteDup();
    Gerador.WriteGroup(QStringLiteral("/cobr"));
}

void TNFeW::WriteFat()
{
    const TFat& f = NFe->cobr.fat;
    // The schema keeps every field of fat optional: a missing one is alerted, never written empty.
    const int occ = Opcoes.CamposFatObrigatorios && ver() >= 4 ? RequiredOutsideSchema : 0;
    Gerador.WriteGroup(QStringLiteral("fat"), QStringLiteral("Y02"));
    F(T::xfText, "Y03", "nFat", 1, 60, occ, f.nFat, "Número da fatura");
    F(T::xfDecimal2, "Y04", "vOrig", 1, 15, occ, f.vOrig, "Valor original da fatura");
    F(T::xfDecimal2, "Y05", "vDesc", 1, 15, occ, f.vDesc, "Valor do desconto da fatura");
    F(T::xfDecimal2, "Y06", "vLiq", 1, 15, occ, f.vLiq, "Valor líquido da fatura");
    Gerador.WriteGroup(QStringLiteral("/fat"));
}

void TNFeW::WriteDup()
{
    const TDupCollection& l = NFe->cobr.dup;
    // From layout 4 nDup and dVenc take RequiredOutsideSchema; vDup is always required and must be
    // positive.
    const int occ = ver() >= 4 ? RequiredOutsideSchema : 0;
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("dup"), QStringLiteral("Y07"));
        F(T::xfText, "Y08", "nDup", 1, 60, occ, l[k].nDup, "Número da duplicata");
        F(T::xfDate, "Y09", "dVenc", 10, 10, occ, l[k].dVenc, "Data de vencimento da duplicata");
        F(T::xfDecimal2, "Y10", "vDup", 1, 15, 1, l[k].vDup, "Valor da duplicata");
        if (!pos(l[k].vDup))
            Alert("Y10", "vDup", "Valor da duplicata", NoValue);
        Gerador.WriteGroup(QStringLiteral("/dup"));
    }
    // More than 120 duplicates raise one count alert.
    if (l.Count() > 120)
        CountAlert("Y07", "dup", "Numero do item", 120);
}

void TNFeW::WritePag()
{
    const TpagCollection& l = NFe->pag;
    const bool v4 = ver() >= 4;
    // card only when tpIntegra is set; its other fields are optional.
    auto card = [&](const TpagCollectionItem& p) {
        if (p.tpIntegra == TPaymentIntegration::tiNaoInformado)
            return;
        Gerador.WriteGroup(QStringLiteral("card"), QStringLiteral("YA04"));
        F(T::xfText, "YA04a", "tpIntegra", 1, 1, 1, PaymentIntegrationToStr(p.tpIntegra), "Tipo de Integração para pagamento");
        F(T::xfText, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ da Credenciadora de cartão de crédito e/ou débito");
        F(T::xfText, "YA06", "tBand", 2, 2, 0, CardBrandToStr(p.tBand), "Bandeira da operadora de cartão de crédito e/ou débito");
        F(T::xfText, "YA07", "cAut", 1, 20, 0, p.cAut, "Número de autorização da operação cartão de crédito e/ou débito");
        Gerador.WriteGroup(QStringLiteral("/card"));
    };
    auto body = [&](const TpagCollectionItem& p) {
        F(T::xfText, "YA02", "tPag", 2, 2, 1, PaymentFormToStr(p.tPag), "Forma de pagamento");
        F(T::xfText, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição do Meio de Pagamento");
        F(T::xfDecimal2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento");
        card(p);
    };
    // From layout 4 one pag wraps every detPag plus vTroco, and an empty list raises NoValue;
    // before 4 each payment gets its own pag group and an empty list writes nothing.
    if (v4) {
        Gerador.WriteGroup(QStringLiteral("pag"), QStringLiteral("YA01"));
        for (int k = 0; k < l.Count(); ++k) {
            Gerador.WriteGroup(QStringLiteral("detPag"), QStringLiteral("YA01a"));
            F(T::xfText, "YA01b", "indPag", 1, 1, 0, PaymentIndicatorToStr(l[k].indPag), "Indicador da Forma de Pagamento");
            body(l[k]);
            Gerador.WriteGroup(QStringLiteral("/detPag"));
        }
        if (l.Count() == 0)
            Alert("YA01a", "detPag", "Grupo Detalhamento da Forma de Pagamento", NoValue);
        F(T::xfDecimal2, "YA09", "vTroco", 1, 15, 0, l.vTroco, "Valor do troco");
        Gerador.WriteGroup(QStringLiteral("/pag"));
    } else {
        for (int k = 0; k < l.Count(); ++k) {
            Gerador.WriteGroup(QStringLiteral("pag"), QStringLiteral("YA01"));
            body(l[k]);
            Gerador.WriteGroup(QStringLiteral("/pag"));
        }
    }
    // More than 100 payments raise one count alert.
    if (l.Count() > 100)
        CountAlert("YA01", "pag", QString(), 100);
}

// ---------------------------------------------------------------- closing groups

void TNFeW::WriteInfIntermed()
{
    const TinfIntermed& t = NFe->infIntermed;
    // infIntermed only when the CNPJ or the id is non-blank; both are then required.
    if ((t.CNPJ.trimmed() + t.idCadIntTran.trimmed()).isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("infIntermed"), QStringLiteral("YB01"));
    F(T::xfText, "YB02", "CNPJ", 14, 14, 1, t.CNPJ, "CNPJ do Intermediador da Transação");
    F(T::xfText, "YB03", "idCadIntTran", 2, 60, 1, t.idCadIntTran, "Identificador cadastrado no intermediador");
    Gerador.WriteGroup(QStringLiteral("/infIntermed"));
}

void TNFeW::WriteInfAdic()
{
    const TInfAdic& a = NFe->infAdic;
    // infAdic is left out when all five parts are empty.
    if (blank(a.infAdFisco) && blank(a.infCpl) && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0
        && a.procRef.Count() == 0)
        return;
    Gerador.WriteGroup(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    F(T::xfText, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações Adicionais de Interesse do Fisco");
    F(T::xfText, "Z03", "infCpl", 1, 5000, 0, a.infCpl, "Informações Complementares de interesse do Contribuinte");
    WriteObsCont();
    WriteObsFisco();
    WriteProcRef();
    Gerador.WriteGroup(QStringLiteral("/infAdic"));
}

void TNFeW::WriteObsCont()
{
    const TobsContCollection& l = NFe->infAdic.obsCont;
    // The count alert comes before the loop; every entry is still written.
    if (l.Count() > 10)
        CountAlert("Z04", "obsCont", "Observações de interesse do contribuite", 10);
    for (int k = 0; k < l.Count(); ++k) {
        // Kept untrimmed as typed, but escaped: the name must not break the attribute.
        Gerador.WriteGroup(QStringLiteral("obsCont ") + XmlAttr(QStringLiteral("xCampo"), l[k].xCampo), QStringLiteral("Z04"));
        // Length and emptiness are checked on the trimmed name.
        const QString name = l[k].xCampo.trimmed();
        if (name.size() > 20)
            Alert("ZO5", "xCampo", "Identificação do Campo", TooLong);
        else if (name.isEmpty())
            Alert("ZO5", "xCampo", "Identificação do Campo", NoValue);
        F(T::xfText, "Z06", "xTexto", 1, 60, 1, l[k].xTexto, "Conteúdo do campo");
        Gerador.WriteGroup(QStringLiteral("/obsCont"));
    }
}

void TNFeW::WriteObsFisco()
{
    const TobsFiscoCollection& l = NFe->infAdic.obsFisco;
    if (l.Count() > 10)
        CountAlert("Z07", "obsFisco", "Observações de interesse do fisco", 10);
    for (int k = 0; k < l.Count(); ++k) {
        // obsFisco writes the trimmed name into the attribute, while obsCont keeps it as typed.
        const QString name = l[k].xCampo.trimmed();
        Gerador.WriteGroup(QStringLiteral("obsFisco ") + XmlAttr(QStringLiteral("xCampo"), name), QStringLiteral("Z07"));
        if (name.size() > 20)
            Alert("ZO8", "xCampo", "Identificação do Campo", TooLong);
        else if (name.isEmpty())
            Alert("ZO8", "xCampo", "Identificação do Campo", NoValue);
        F(T::xfText, "Z09", "xTexto", 1, 60, 1, l[k].xTexto, "Conteúdo do campo");
        Gerador.WriteGroup(QStringLiteral("/obsFisco"));
    }
}

void TNFeW::WriteProcRef()
{
    const TprocRefCollection& l = NFe->infAdic.procRef;
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("procRef"), QStringLiteral("Z10"));
        F(T::xfText, "Z11", "nProc", 1, 60, 1, l[k].nProc, "Identificador do processo ou ato concessório");
        F(T::xfText, "Z12", "indProc", 1, 1, 1, ProcessOriginToStr(l[k].indProc), "Indicador da origem do processo");
        // tpAto only when indProc is "0".
        if (ProcessOriginToStr(l[k].indProc) == QLatin1StringView("0"))
            F(T::xfText, "Z13", "tpAto", 2, 2, 0, ActTypeToStr(l[k].tpAto), "Tipo do ato concessório");
        Gerador.WriteGroup(QStringLiteral("/procRef"));
    }
    if (l.Count() > 100)
        CountAlert("Z10", "procRef", QString(), 100);
}

void TNFeW::WriteExporta()
{
    const TExporta& e = NFe->exporta;
    const QString desc = QStringLiteral("Sigla da UF onde ocorrerá o embarque dos produtos");
    // Before 3.10 the group uses UFEmbarq and xLocEmbarq, from 3.10 UFSaidaPais and xLocExporta
    // plus an optional xLocDespacho; either way it is left out when both main fields are blank.
    if (ver() < 3.1) {
        if ((e.UFEmbarq.trimmed() + e.xLocEmbarq.trimmed()).isEmpty())
            return;
        Gerador.WriteGroup(QStringLiteral("exporta"), QStringLiteral("ZA01"));
        F(T::xfText, "ZA02", "UFEmbarq", 2, 2, 1, e.UFEmbarq, desc);
        if (!IsValidUFAbbrev(e.UFEmbarq))
            Alert("ZA02", "UFEmbarq", desc, Invalid);
        F(T::xfText, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, "Local onde ocorrerá o embarque dos produtos");
    } else {
        if ((e.UFSaidaPais.trimmed() + e.xLocExporta.trimmed()).isEmpty())
            return;
        Gerador.WriteGroup(QStringLiteral("exporta"), QStringLiteral("ZA01"));
        F(T::xfText, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, desc);
        if (!IsValidUFAbbrev(e.UFSaidaPais))
            Alert("ZA02", "UFSaidaPais", desc, Invalid);
        F(T::xfText, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, "Local de Embarque ou de transposição de fronteira");
        F(T::xfText, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Descrição do local de despacho");
    }
    Gerador.WriteGroup(QStringLiteral("/exporta"));
}

void TNFeW::WriteCompra()
{
    const TCompra& c = NFe->compra;
    // compra when any of its three texts is non-blank.
    if ((c.xNEmp.trimmed() + c.xPed.trimmed() + c.xCont.trimmed()).isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("compra"), QStringLiteral("ZB01"));
    F(T::xfText, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    F(T::xfText, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    F(T::xfText, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    Gerador.WriteGroup(QStringLiteral("/compra"));
}

void TNFeW::WriteCana()
{
    const TCana& c = NFe->cana;
    // cana is left out when harvest, reference, daily supplies and deductions are all empty.
    if (blank(c.safra) && blank(c.ref) && c.forDia.Count() == 0 && c.deduc.Count() == 0)
        return;
    Gerador.WriteGroup(QStringLiteral("cana"), QStringLiteral("ZC01"));
    F(T::xfText, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
    F(T::xfText, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
    WriteForDia();
    // The month totals sit between forDia and deduc, in schema order.
    F(T::xfDecimal10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    F(T::xfDecimal10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    F(T::xfDecimal10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    WriteDeduc();
    F(T::xfDecimal2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos fornecimentos");
    F(T::xfDecimal2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total das Deduções");
    F(T::xfDecimal2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos fornecimentos");
    Gerador.WriteGroup(QStringLiteral("/cana"));
}

void TNFeW::WriteForDia()
{
    const TForDiaCollection& l = NFe->cana.forDia;
    // 32 or more days raise an alert with limit 31; the dia attribute is taken from the model.
    if (l.Count() >= 32)
        CountAlert("ZC04", "forDia", "Grupo de Fornecimento diário de cana", 31);
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("forDia dia=\"") + QString::number(l[k].dia) + u'"', QStringLiteral("ZC04"));
        // qtde has a minimum length of 11.
        F(T::xfDecimal10, "ZC06", "qtde", 11, 21, 1, l[k].qtde, "Quantidade em quilogramas - peso líquido");
        Gerador.WriteGroup(QStringLiteral("/forDia"));
    }
}

void TNFeW::WriteDeduc()
{
    const TDeducCollection& l = NFe->cana.deduc;
    if (l.Count() > 10)
        CountAlert("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", 10);
    for (int k = 0; k < l.Count(); ++k) {
        Gerador.WriteGroup(QStringLiteral("deduc"), QStringLiteral("ZC10"));
        F(T::xfText, "ZC11", "xDed", 1, 60, 1, l[k].xDed, "Descrição da Dedução");
        F(T::xfDecimal2, "ZC12", "vDed", 1, 15, 1, l[k].vDed, "Valor da Dedução");
        Gerador.WriteGroup(QStringLiteral("/deduc"));
    }
}

void TNFeW::WriteInfRespTec()
{
    const TinfRespTec& r = NFe->infRespTec;
    // infRespTec only with a CNPJ.
    if (r.CNPJ.isEmpty())
        return;
    Gerador.WriteGroup(QStringLiteral("infRespTec"), QStringLiteral("#081"));
    Gerador.WriteCnpjField(QStringLiteral("#82"), r.CNPJ, 1058, true);
    F(T::xfText, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    F(T::xfText, "#084", "email", 6, 60, 1, r.email, "E-mail da pessoa jurídica a ser contatada");
    F(T::xfText, "#085", "fone", 7, 12, 1, r.fone, "Telefone da pessoa jurídica a ser contatada");
    // A configured CSRT (non-zero IdCSRT and a token) takes precedence: the hash is computed from
    // the token and key_, so it follows the key built by BuildXml.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        F(T::xfInteger, "#086", "idCSRT", 2, 2, 1, IdCSRT, "Identificador do CSRT");
        F(T::xfText, "#087", "hashCSRT", 28, 28, 1, ComputeCsrtHash(CSRT, key_), "Hash do token do código de segurança do responsável técnico");
    } else if (!r.hashCSRT.isEmpty()) {
        // Read from a document: written back as it was, so the document keeps its signature.
        F(T::xfInteger, "#086", "idCSRT", 2, 2, 1, r.idCSRT, "Identificador do CSRT");
        F(T::xfText, "#087", "hashCSRT", 28, 28, 1, r.hashCSRT, "Hash do token do código de segurança do responsável técnico");
    }
    Gerador.WriteGroup(QStringLiteral("/infRespTec"));
}
