/*
 * Implements the behaviour that all DANFE layouts share. Every print entry point here raises
 * EZERuNFeException through NotImplemented, so a derived layout must override the ones it
 * supports. ImprimirDANFECancelado raises CancelledMark only while the virtual ImprimirDANFE runs.
 * The text helpers turn a TNFe's fields into printable strings, each shaped by the public content
 * switches. ItemDiscount, DocumentDiscount and ItemNetValue apply the same optional rule that
 * counts the desonerated ICMS as discount. DocumentsOf and ApplyPdfSubFolder read the note list
 * and the file settings of the component that ZERuNFe() returns.
 */
#include "fiscal/nfe/print/ZERuDFeDANFeReport.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"

using zedmar::Currency;

TZERuDFeDANFeReport::TZERuDFeDANFeReport() = default;
TZERuDFeDANFeReport::~TZERuDFeDANFeReport() = default;

void TZERuDFeDANFeReport::SetTipoDANFE(TfisTipoImpressao value) { tipoDANFE_ = value; }

// ClassName() is virtual, so the message names the concrete component rather than this base class;
// the call never returns.
void TZERuDFeDANFeReport::NotImplemented(const QString& method) const
{
    throw EZERuNFeException(method + QStringLiteral(" não implementado em: ") + ClassName());
}

// ------------------------------------------------------------------ entry points

void TZERuDFeDANFeReport::ImprimirDANFE(TNFe*) { NotImplemented(QStringLiteral("ImprimirDANFE")); }

void TZERuDFeDANFeReport::ImprimirDANFECancelado(TNFe* nfe)
{
    // Mark sets the flag when it is built and clears it in its destructor, so CancelledMark is
    // reset even when ImprimirDANFE throws, as it does in this base class.
    struct Mark {
        bool& flag;
        explicit Mark(bool& f) : flag(f) { flag = true; }
        ~Mark() { flag = false; }
    } mark(CancelledMark);
    // The call is virtual, so the derived layout's ImprimirDANFE runs and can read CancelledMark
    // while it draws.
    ImprimirDANFE(nfe);
}

void TZERuDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NotImplemented(QStringLiteral("ImprimirDANFEResumido")); }
void TZERuDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NotImplemented(QStringLiteral("ImprimirDANFEPDF")); }
void TZERuDFeDANFeReport::ImprimirDANFEPDF(QIODevice*, TNFe*) { NotImplemented(QStringLiteral("ImprimirDANFEPDF")); }
void TZERuDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NotImplemented(QStringLiteral("ImprimirDANFEResumidoPDF")); }
void TZERuDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice*, TNFe*)
{
    NotImplemented(QStringLiteral("ImprimirDANFEResumidoPDF"));
}
void TZERuDFeDANFeReport::ImprimirEVENTO(TNFe*) { NotImplemented(QStringLiteral("ImprimirEVENTO")); }
void TZERuDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NotImplemented(QStringLiteral("ImprimirEVENTOPDF")); }
void TZERuDFeDANFeReport::ImprimirEVENTOPDF(QIODevice*, TNFe*) { NotImplemented(QStringLiteral("ImprimirEVENTOPDF")); }
void TZERuDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NotImplemented(QStringLiteral("ImprimirINUTILIZACAO")); }
void TZERuDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NotImplemented(QStringLiteral("ImprimirINUTILIZACAOPDF")); }
void TZERuDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice*, TNFe*)
{
    NotImplemented(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

QList<TNFe*> TZERuDFeDANFeReport::DocumentsOf(TNFe* nfe) const
{
    QList<TNFe*> docs;
    // A non-null nfe gives a one-element list. With null, the list holds the address of every
    // note's NFe in the component's NotasFiscais. With no component, the list is empty.
    if (nfe)
        docs << nfe;
    else if (ZERuNFe())
        for (auto& note : ZERuNFe()->NotasFiscais)
            docs << &note->NFe;
    return docs;
}

QString TZERuDFeDANFeReport::ApplyPdfSubFolder(const QString& folder) const
{
    TZERuNFe* component = ZERuNFe();
    // Without a component, or with no notes, the folder comes back unchanged; otherwise the first
    // note alone decides the sub-folder.
    if (!component || component->NotasFiscais.Count() == 0)
        return folder;
    const TNFe& nfe = component->NotasFiscais[0].NFe;
    TArquivosConfNFe& files = component->Configuracoes().Arquivos();
    // With EmissaoPathNFe the note's dEmi dates the path; otherwise the current clock does.
    const QDateTime date = files.EmissaoPathNFe ? nfe.ide.dEmi : zedmar::Clock::now();
    QString model;
    // mod 55 gives "NFe", 65 gives "NFCe" and 0 gives the component's GetModelName(); any other
    // model leaves the name empty.
    if (nfe.ide.mod == 55)
        model = QStringLiteral("NFe");
    else if (nfe.ide.mod == 65)
        model = QStringLiteral("NFCe");
    else if (nfe.ide.mod == 0)
        model = component->GetModelName();
    // The model name also becomes the literal part only with AdicionarLiteral; otherwise an empty
    // literal is passed.
    const QString literal = files.AdicionarLiteral ? model : QString();
    return files.BuildPath(folder, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, model, date);
}

// ------------------------------------------------------------------ texts

QString TZERuDFeDANFeReport::FormatCnpjCpf(const QString& text)
{
    QString digits = OnlyDigits(text);
    if (digits.isEmpty())
        return {};
    if (digits.size() == 14)
        return zedmar::print::applyMask(QStringLiteral("99.999.999/9999-99"), digits);
    // Only counts below 11 are padded. For example, "123" becomes "00000000123" and prints as
    // "000.000.001-23".
    if (digits.size() < 11)
        digits = digits.rightJustified(11, u'0');
    return zedmar::print::applyMask(QStringLiteral("999.999.999-99"), digits);
}

QString TZERuDFeDANFeReport::DetailSeparator() const
{
    // Both ItemAdditionalInfoText and ItemOrderRefText use this text to replace each ';' and as
    // the prefix they join to the description.
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

QString TZERuDFeDANFeReport::ItemCodeText(const QString& ean, const QString& code) const
{
    const QString e = ean.trimmed();
    // The EAN is used only when ImprimeCodigoEan is on and the trimmed EAN is neither empty nor
    // "SEM GTIN"; otherwise the trimmed item code is used.
    if (ImprimeCodigoEan && !e.isEmpty() && e != QLatin1String("SEM GTIN"))
        return e;
    return code.trimmed();
}

QString TZERuDFeDANFeReport::EmitterNameText(const QString& name, const QString& tradeName) const
{
    return ImprimeNomeFantasia && !tradeName.isEmpty() ? tradeName : name;
}

QString TZERuDFeDANFeReport::TwoLineText(const QString& text1, const QString& text2) const
{
    QString result = text1.trimmed();
    // Both texts are trimmed, and the second is added on a new line only when it is not blank.
    if (!text2.trimmed().isEmpty())
        result += QStringLiteral("\r\n") + text2.trimmed();
    return result;
}

QString TZERuDFeDANFeReport::QuantityPairText(Currency q1, Currency q2) const
{
    QString result = FormatQuantity(true, q1);
    // The second quantity is appended only when it is strictly positive, so a zero or negative q2
    // prints nothing; UnitValuePairText follows the same rule.
    if (q2 > Currency())
        result += QStringLiteral("\r\n") + FormatQuantity(true, q2);
    return result;
}

QString TZERuDFeDANFeReport::UnitValuePairText(double v1, double v2) const
{
    QString result = FormatUnitValue(v1);
    if (v2 > 0)
        result += QStringLiteral("\r\n") + FormatUnitValue(v2);
    return result;
}

QString TZERuDFeDANFeReport::FiscoInfoText(const TNFe& nfe) const
{
    const QString& fisco = nfe.infAdic.infAdFisco;
    if (fisco.isEmpty())
        return {};
    // When complementary info follows, "; " is appended unless the fisco text already ends with
    // ';'. For example, "ABC" with infCpl set gives "ABC; ".
    if (!nfe.infAdic.infCpl.isEmpty() && !fisco.endsWith(u';'))
        return fisco + QStringLiteral("; ");
    return fisco;
}

QString TZERuDFeDANFeReport::DocumentIdText(const QString& cnpjCpf) const
{
    if (cnpjCpf.isEmpty())
        return {};
    // The label is chosen by the length of the raw text, before FormatCnpjCpf strips non-digits:
    // 14 characters give CNPJ and any other length gives CPF.
    return (cnpjCpf.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) + FormatCnpjCpf(cnpjCpf);
}

QString TZERuDFeDANFeReport::ItemAdditionalInfoText(const TNFe& nfe, int index) const
{
    // Text is produced only with infDescricao and a valid index, so infNenhum and infSeparadamente
    // give an empty text here.
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || index < 0 || index >= nfe.det.Count())
        return {};
    QString text = nfe.det[index].infAdProd.trimmed();
    text.replace(u';', DetailSeparator());
    // A non-empty result starts with a separator, so it can follow xProd directly. For example,
    // "A;B" with line breaks on gives "\r\nA\r\nB".
    return text.isEmpty() ? text : DetailSeparator() + text;
}

QString TZERuDFeDANFeReport::ItemOrderRefText(const TNFe& nfe, int index) const
{
    if (!ImprimeXPedNItemPed || index < 0 || index >= nfe.det.Count())
        return {};
    const TProd& p = nfe.det[index].prod;
    if (p.xPed.isEmpty() && p.nItemPed.isEmpty())
        return {};
    // After the replace, the leading ';' becomes the separator that joins this text to the
    // description; any ';' inside xPed or nItemPed is replaced as well.
    QString text = QStringLiteral(";N.Pedido = ") + p.xPed + QStringLiteral("  N.Item = ") + p.nItemPed;
    return text.replace(u';', DetailSeparator());
}

QString TZERuDFeDANFeReport::ComplementaryInfoText(const TNFe& nfe) const { return nfe.infAdic.infCpl; }

namespace {
// Joins "xCampo: xTexto" entries with ';' and ends a non-empty result with "; ". For example,
// entries A/1 and B/2 give "A: 1;B: 2; ", and an empty list gives "".
template <class List>
QString observations(const List& list)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        text += list[i].xCampo + QStringLiteral(": ") + list[i].xTexto;
        if (i < list.Count() - 1)
            text += u';';
    }
    return list.Count() > 0 ? text + QStringLiteral("; ") : text;
}
} // namespace

QString TZERuDFeDANFeReport::ContributorObsText(const TNFe& nfe) const
{
    return ImprimeInfContr ? observations(nfe.infAdic.obsCont) : QString();
}

QString TZERuDFeDANFeReport::FiscoObsText(const TNFe& nfe) const { return observations(nfe.infAdic.obsFisco); }

QString TZERuDFeDANFeReport::ProcessRefText(const TNFe& nfe) const
{
    const TprocRefCollection& refs = nfe.infAdic.procRef;
    QString text;
    // Uses the same joining rule as observations: entries are separated by ';' and a non-empty
    // result ends with "; ".
    for (int i = 0; i < refs.Count(); ++i) {
        text += QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + refs[i].nProc + QStringLiteral(" - ORIGEM: ")
                + ProcessOriginToText(refs[i].indProc);
        if (i < refs.Count() - 1)
            text += u';';
    }
    return refs.Count() > 0 ? text + QStringLiteral("; ") : text;
}

QString TZERuDFeDANFeReport::ItemTotalText(Currency value, Currency discount) const
{
    // With ImprimeTotalLiquido the discount is subtracted from the value; otherwise the gross
    // value is printed.
    return FormatMoney(ImprimeTotalLiquido ? value - discount : value);
}

QString TZERuDFeDANFeReport::IcmsCstText(TTaxRegime crt, TIcmsCsosn csosn, TIcmsCst cst) const
{
    const QString cstText = CstIcmsToStr(cst);
    static const QStringList monophasic{QStringLiteral("02"), QStringLiteral("15"), QStringLiteral("53"),
                                        QStringLiteral("61")};
    // Outside Simples Nacional the CST is printed. Under Simples Nacional the CSOSN is printed,
    // unless the CST is one of the four codes in monophasic.
    if (crt != TTaxRegime::crtSimplesNacional || monophasic.contains(cstText))
        return cstText;
    return CsosnToStr(csosn);
}

QString TZERuDFeDANFeReport::ItemTaxValueText(Currency value) const
{
    // With ExibeTotalTributosItem off, a formatted zero is printed rather than a blank cell.
    return FormatMoney(ExibeTotalTributosItem ? value : Currency());
}

QString TZERuDFeDANFeReport::ItemDescriptionText(const TNFe& nfe, int index) const
{
    if (index < 0 || index >= nfe.det.Count())
        return {};
    // Each appended part is empty when its switch is off, so the result can be the bare xProd.
    return nfe.det[index].prod.xProd + ItemAdditionalInfoText(nfe, index) + ItemOrderRefText(nfe, index);
}

Currency TZERuDFeDANFeReport::ItemDiscount(const TNFe& nfe, int index) const
{
    if (index < 0 || index >= nfe.det.Count())
        return {};
    const TDetCollectionItem& item = nfe.det[index];
    // vICMSDeson is added to vDesc only with ExibeICMSDesoneradoComoDesconto. DocumentDiscount
    // applies the same rule to the totals, so the item and document discounts agree.
    return item.prod.vDesc + (ExibeICMSDesoneradoComoDesconto ? item.imposto.ICMS.vICMSDeson : Currency());
}

Currency TZERuDFeDANFeReport::DocumentDiscount(const TNFe& nfe) const
{
    const TICMSTot& t = nfe.total.ICMSTot;
    return t.vDesc + (ExibeICMSDesoneradoComoDesconto ? t.vICMSDeson : Currency());
}

Currency TZERuDFeDANFeReport::ItemNetValue(const TNFe& nfe, int index, int parts) const
{
    if (index < 0 || index >= nfe.det.Count())
        return {};
    const TProd& p = nfe.det[index].prod;
    // Example: vProd 100, discount 5, vFrete 3 and vSeg 1 with ivDiscount|ivFreight give 100 - 5 +
    // 3 + 1 = 99. vOutro is added only with ivOther.
    Currency value = p.vProd;
    if (parts & ivDiscount)
        value -= ItemDiscount(nfe, index);
    if (parts & ivOther)
        value += p.vOutro;
    if (parts & ivFreight)
        value += p.vFrete + p.vSeg;
    return value;
}
