/*
 * Fills a TNFe from one outgoing invoice stored in nfsaida and its related tables, and writes back
 * to the database the values the build derives. Monta reads every row it needs into an Estado. It
 * then runs preparation passes that update the items and the header (tax burden, CFOP by
 * destination, additional data, return checks) and reloads those rows. Next it fills the document
 * group by group in a fixed order: identification, issuer, recipient, items with their taxes,
 * totals, transport, billing and payment. Estado carries sums and flags between passes, so totais
 * must run after itens. A refusal shows its message and calls Abort; prompts go through
 * InputQuery, and form actions go through the optional GanchosMontagem hooks.
 */
#include "fiscal/desk/emissao/MontaNFe.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"
#include "fiscal/nfe/model/fisNFe.h"
#include "fiscal/nfe/writer/fisNFeW.h"
#include "platform/core/CheckDigits.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace zedmar::emissao {

namespace {

using Linha = QHash<QString, QVariant>;

// The line separator of the additional-data text. SubstituiCredito looks for it in front of a
// credit text to find where an earlier credit line starts.
const QString CRLF = QStringLiteral("\r\n");

// Each helper looks up the upper-cased column name. A column missing from the row gives a null
// QVariant, so it reads as empty text, 0 or null, and never as an error.
QString txt(const Linha& l, const QString& c) { return l.value(c.toUpper()).toString(); }
bool nulo(const Linha& l, const QString& c) { return l.value(c.toUpper()).isNull(); }
bool vazio(const Linha& l, const QString& c) { return txt(l, c).trimmed().isEmpty(); }
double num(const Linha& l, const QString& c) { return l.value(c.toUpper()).toDouble(); }
// Rounds to the nearest whole number, so a stored 4.6 reads as 5.
int inteiro(const Linha& l, const QString& c) { return int(std::lround(num(l, c))); }
/// A stored amount as the fixed-point value of four decimals.
Currency cur(const Linha& l, const QString& c) { return Currency::fromDouble(num(l, c)).rounded(4); }
Currency c2(const Linha& l, const QString& c) { return round2(cur(l, c)); }
Currency c2(double v) { return round2(Currency::fromDouble(v).rounded(4)); }
Currency c3(double v) { return round3(Currency::fromDouble(v).rounded(4)); }

// Removes hyphens, dots, slashes, commas, parentheses and backslashes after trimming; for example
// " 123.456.789-00 " becomes "12345678900".
QString semPontuacao(QString s)
{
    static const QRegularExpression pontuacao(QStringLiteral("[-./,()\\\\]"));
    return s.trimmed().remove(pontuacao);
}

// An empty string counts as not numeric, so a blank registration fails the same checks as one that
// contains letters.
bool soDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (!ch.isDigit())
            return false;
    return true;
}

// Passes the code text to one of the library's StrTo* converters and returns its value. Call sites
// can therefore give every fiscal code as text, such as "1" or "90".
template <class E>
E codigo(E (*leitor)(bool&, const QString&), const QString& texto)
{
    bool ok = false;
    const E valor = leitor(ok, texto);
    return valor;
}

// Matches only the listed spellings, each as an exact substring, so mixed forms such as
// "DEVOLUção" do not count as a return.
bool contemDevolucao(const QString& descricao)
{
    for (const char* palavra : {"devolução", "devolucao", "Devolução", "Devolucao", "DEVOLUÇÃO", "DEVOLUCAO"})
        if (descricao.contains(QString::fromUtf8(palavra)))
            return true;
    return false;
}

bool contemAlguma(const QString& texto, std::initializer_list<const char*> palavras)
{
    for (const char* p : palavras)
        if (texto.contains(QString::fromUtf8(p)))
            return true;
    return false;
}

// Brazilian format with two decimals and thousands grouping; a negative value is shown in
// parentheses, so 1234.5 gives "1.234,50" and -3 gives "(3,00)".
QString numeroBR(double v)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString s = br.toString(std::fabs(v), 'f', 2);
    return v < 0 ? QStringLiteral("(%1)").arg(s) : s;
}

QString limita(const QString& s, int n) { return s.left(n); }

QString texto60(const Linha& l, const QString& c) { return limita(txt(l, c), 60); }

// The software house named in the technical-responsible group.
const char* const kRespTecCnpj = "11222333000181";
const char* const kRespTecContato = "Suporte Zedmar";
const char* const kRespTecEmail = "suporte@zedmar.com.br";
const char* const kRespTecFone = "1130000000";

} // namespace

// A single function-local static shared by every build in the process. An adjustment clears it and
// may set it from the user's answer. A return or complement offers it as the default key when the
// invoice's own CHAVEDEVOLUCAO is blank, so the key typed for one invoice comes back as the
// suggestion for the next.
QString& ChaveReferenciada()
{
    static QString chave;
    return chave;
}

// State of one build. The rows are read once and read again after each update. st is set by
// preparaItens and read by destinatario. The three sums are added to by impostos and read by
// totais. rateados holds running sums of the apportioned freight, insurance, discount and other
// charges, in that order. diCapturada is cleared by destinatario for an export of TIPONFS "E", so
// that itens calls capturaDI once.
struct MontaNFe::Estado {
    qint64 codnfs = 0;
    Linha nota, cliente, empresa, config, cidadeEmpresa, cidadeCliente, cof;
    QList<Linha> itens, parcelas;
    bool nfce = false;
    bool nfs = false;
    QString ufCliente, ufEmpresa;
    bool st = false;
    Currency somaFCP, somaPartilha, somaRemetente;
    Currency aliquotaInter;
    Currency rateados[4];
    bool diCapturada = true;
};

MontaNFe::MontaNFe(TADOConnection& conn, OpcoesMontagem opcoes, GanchosMontagem ganchos)
    : conn_(conn), opcoes_(opcoes), ganchos_(std::move(ganchos))
{
}

// Shows the message and calls Abort. Callers treat this as the end of the build: destinatario, for
// example, reads the chosen country right after the check that calls para when there is none.
void MontaNFe::para(const QString& mensagem)
{
    ShowMessage(mensagem);
    Abort();
}

// Each item is joined to its product (code, description, ANP code) and to the first matching NCM
// row's national rate as ALINACIONALNCM. The order is CODAUT descending, so the item inserted last
// becomes nItem 1 and e.itens.last() is the oldest one.
void MontaNFe::recarregaItens(Estado& e)
{
    e.itens = data::allRows(conn_,
                       QStringLiteral("select nfsaidaprod.*, produto.IDEPRO as IDE, produto.DESPRO as DES, produto.cProdANP as PRODANP, "
                                      "(select ncm.ALINACIONAL from ncm where ncm.CODIGO = nfsaidaprod.CODIGONCM limit 1) as ALINACIONALNCM "
                                      "from nfsaidaprod left join produto on produto.CODPRO = nfsaidaprod.CODPRO "
                                      "where nfsaidaprod.CODNFS = :c order by nfsaidaprod.CODAUT desc"),
                       {{QStringLiteral("c"), e.codnfs}});
}

void MontaNFe::recarregaNota(Estado& e)
{
    e.nota = data::firstRow(conn_, QStringLiteral("select * from nfsaida where CODNFS = :c"), {{QStringLiteral("c"), e.codnfs}});
}

Montagem MontaNFe::Monta(qint64 codnfs, TNFe& nfe)
{
    Estado e;
    e.codnfs = codnfs;
    // A missing invoice row stops with the same message as an invoice without items.
    recarregaNota(e);
    if (e.nota.isEmpty())
        para(QStringLiteral("NF sem ITENS informados."));
    recarregaItens(e);
    // Ordered by NUMVEN, so last() is the highest-numbered installment. Its due date and DESVEN
    // decide the payment indicator, whether the invoice has billing, and the payment form.
    e.parcelas = data::allRows(conn_,
                          QStringLiteral("select nfsaidavenc.*, fluxovenda.DESVEN from nfsaidavenc "
                                         "left join fluxovenda on fluxovenda.CODVEN = nfsaidavenc.CODVEN "
                                         "where nfsaidavenc.CODNFS = :c order by nfsaidavenc.NUMVEN"),
                          {{QStringLiteral("c"), codnfs}});
    e.cliente = data::firstRow(conn_, QStringLiteral("select * from cliente where CODCLI = :c"), {{QStringLiteral("c"), e.nota.value("CODCLI")}});
    e.empresa = data::firstRow(conn_, QStringLiteral("select * from empresa limit 1"));
    e.config = data::firstRow(conn_, QStringLiteral("select * from config limit 1"));
    e.cof = data::firstRow(conn_, QStringLiteral("select * from cof where CODCOF = :c"), {{QStringLiteral("c"), e.nota.value("CODCOF")}});
    e.cidadeEmpresa = data::firstRow(conn_, QStringLiteral("select * from cidade where CODCID = :c"),
                              {{QStringLiteral("c"), e.empresa.value("CODCID")}});
    e.cidadeCliente = data::firstRow(conn_, QStringLiteral("select * from cidade where CODCID = :c"),
                              {{QStringLiteral("c"), e.cliente.value("CODCID")}});
    e.ufCliente = txt(e.cidadeCliente, "UFCID").trimmed();
    e.ufEmpresa = txt(e.cidadeEmpresa, "UFCID").trimmed();
    e.nfce = txt(e.nota, "TIPODOC") == QLatin1String("NFC");
    e.nfs = txt(e.nota, "TIPODOC") == QLatin1String("NFS");

    // Only the first item is checked for a product; because of the left join, a null CODPRO here
    // means an item row without a product code.
    if (e.itens.isEmpty() || nulo(e.itens.first(), "CODPRO"))
        para(QStringLiteral("NF sem ITENS informados."));

    Montagem resultado;
    resultado.modelo = e.nfce ? 65 : 55;

    // Approximate tax burden, once per invoice.
    if (nulo(e.nota, "VLRNASCIIBPT")) {
        Currency soma;
        for (const Linha& item : e.itens) {
            if (num(item, "ALINACIONALNCM") <= 0)
                continue;
            const Currency aliquota = c2(num(item, "ALINACIONALNCM"));
            const Currency valor = round2(cur(item, "TOTPRO") * aliquota / Currency(100));
            data::execBound(conn_,
                    QStringLiteral("update nfsaidaprod set VLRNASCIIBPT = :v, ALINASCIIBPT = :a where CODPRO = :p and CODNFS = :c"),
                    {{QStringLiteral("v"), valor.toDouble()},
                     {QStringLiteral("a"), aliquota.toDouble()},
                     {QStringLiteral("p"), item.value("CODPRO")},
                     {QStringLiteral("c"), codnfs}});
            soma += valor;
        }
        data::execBound(conn_, QStringLiteral("update nfsaida set VLRNASCIIBPT = :v where CODNFS = :c"),
                {{QStringLiteral("v"), soma.toDouble()}, {QStringLiteral("c"), codnfs}});
        // Reloaded so that the passes below, and the document, read the values just stored.
        recarregaItens(e);
        recarregaNota(e);
    }

    // preparaItens runs first because it rewrites CFOPs and dadosAdicionais sums item totals by
    // CFOP. devolucao runs only for the return purpose. All three may update rows, so items and
    // header are read again before the document is filled.
    preparaItens(e);
    dadosAdicionais(e);
    if (opcoes_.finalidade == Finalidade::Devolucao)
        devolucao(e);
    recarregaItens(e);
    recarregaNota(e);
    resultado.forcar938 = opcoes_.erro938;

    // The document itself.
    identificacao(e, nfe);
    emitente(e, nfe);
    destinatario(e, nfe);
    itens(e, nfe);
    totais(e, nfe);
    transporte(e, nfe);
    cobranca(e, nfe);
    pagamento(e, nfe);

    nfe.infAdic.infCpl = txt(e.nota, "DADICNFS");
    QString fisco = txt(e.config, "OBSFISCO");
    // A carriage return and the character after it become one space, so "a\r\nb" gives "a b" in
    // the tax authority's field.
    static const QRegularExpression quebra(QStringLiteral("\r[\\s\\S]?"));
    nfe.infAdic.infAdFisco = fisco.replace(quebra, QStringLiteral(" "));

    // An export (customer UF "EX") whose operation code is above 4999 needs the departure UF and
    // place. The statics keep the last answers as the defaults for the next build, and cancelling
    // either prompt aborts.
    if (e.ufCliente == QLatin1String("EX") && inteiro(e.cof, "COFCOF") > 4999) {
        static QString ufSaida, localSaida;
        if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Informe a UF de Saída do País."), ufSaida))
            Abort();
        nfe.exporta.UFSaidaPais = ufSaida.toUpper();
        if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Informe o Local de Saída do País."), localSaida))
            Abort();
        nfe.exporta.xLocExporta = localSaida.toUpper();
    }
    return resultado;
}

// ---- preparation passes

void MontaNFe::preparaItens(Estado& e)
{
    // The customer UF is still the city's UF here even for an NFC-e; destinatario clears it only
    // later.
    const bool interestadual = !e.ufCliente.isEmpty() && e.ufCliente != e.ufEmpresa;
    for (const Linha& item : e.itens) {
        const QString gtin = txt(item, "cEAN").trimmed();
        // A code that is neither blank nor "SEM GTIN" must pass the barcode check. If it fails,
        // the message names the product, the item's cEAN field is offered for editing, and the
        // build stops.
        if (!gtin.isEmpty() && gtin != QLatin1String("SEM GTIN")) {
            const QString erro = GtinError(gtin);
            if (!erro.isEmpty()) {
                ShowMessage(QStringLiteral("GTIN/EAN inválido, é necessário corrigi-lo antes de prosseguir.\r\n\r\nProduto: ") + txt(item, "IDE") +
                            QStringLiteral("  |  ") + txt(item, "DES") + QStringLiteral("\r\n\r\n") + erro);
                if (ganchos_.editaItem)
                    ganchos_.editaItem(item.value("CODAUT").toLongLong(), QStringLiteral("cEAN"));
                Abort();
            }
        }
        // The CFOP follows the destination and is stored at once by CODAUT. For another state,
        // 5102 becomes 6102 and 5405 becomes 6403; for the same state, 6102 becomes 5102 and 6403
        // becomes 5405. Codes outside the 5xxx and 6xxx ranges are left as they are.
        const int cfop = inteiro(item, "CFOP");
        int novo = cfop;
        if (interestadual && cfop / 1000 == 5)
            novo = cfop == 5405 ? 6403 : 6000 + cfop % 1000;
        else if (!interestadual && cfop / 1000 == 6)
            novo = cfop == 6403 ? 5405 : 5000 + cfop % 1000;
        if (novo != cfop)
            data::execBound(conn_, QStringLiteral("update nfsaidaprod set CFOP = :f where CODAUT = :a"),
                    {{QStringLiteral("f"), novo}, {QStringLiteral("a"), item.value("CODAUT")}});
        // Any item with CSOSN 500 or CST 60 marks the invoice as ST, which makes destinatario set
        // the final-consumer indicator to 1.
        if (inteiro(item, "CSOSN") == 500 || txt(item, "CSTICMS") == QLatin1String("60"))
            e.st = true;
    }
    // For an entry, every item CFOP above 5000 is replaced by the operation's COFCOF code; the
    // reload below picks up both this change and the remaps above.
    if (opcoes_.entrada) {
        const int cfopNota = inteiro(e.cof, "COFCOF");
        data::execBound(conn_, QStringLiteral("update nfsaidaprod set CFOP = :f where CODNFS = :c and CFOP > 5000"),
                {{QStringLiteral("f"), cfopNota}, {QStringLiteral("c"), e.codnfs}});
    }
    recarregaItens(e);
}

// Replaces the last VVALOR and the last VALIQUOTA of the template by " R$ value " and " % rate ",
// keeping the order in which they appear. Example: "Crédito VVALOR ref. VALIQUOTA" with 12.5 and
// 1.25 gives "Crédito  R$ 12,50  ref.  % 1,25  ". Text after the later marker is capped at 500
// characters, and an earlier repeat of a marker stays as plain text.
QString MontaNFe::TextoCredito(const QString& modelo, double valor, double aliquota)
{
    const QString v = numeroBR(valor);
    const QString a = numeroBR(aliquota) + QLatin1Char(' ');
    const int pv = modelo.lastIndexOf(QLatin1String("VVALOR"));
    const int pa = modelo.lastIndexOf(QLatin1String("VALIQUOTA"));
    // A template with neither marker is returned as it is, with no value inserted.
    if (pv < 0 && pa < 0)
        return modelo;
    if (pv >= 0 && (pa < 0 || pv < pa)) {
        // 6 and 9 are the lengths of "VVALOR" and "VALIQUOTA"; they mark where the text between
        // the markers starts.
        const int fimValor = pv + 6;
        const QString meio = pa >= 0 ? modelo.mid(fimValor, pa - fimValor) : modelo.mid(fimValor);
        QString t = modelo.left(pv) + QStringLiteral(" R$ ") + v + QLatin1Char(' ') + meio;
        if (pa >= 0)
            t += QStringLiteral(" % ") + a + QLatin1Char(' ') + modelo.mid(pa + 9, 500);
        return t;
    }
    const int fimAliquota = pa + 9;
    const QString meio = pv >= 0 ? modelo.mid(fimAliquota, pv - fimAliquota) : modelo.mid(fimAliquota);
    QString t = modelo.left(pa) + QStringLiteral(" % ") + a + QLatin1Char(' ') + meio;
    if (pv >= 0)
        t += QStringLiteral(" R$ ") + v + QLatin1Char(' ') + modelo.mid(pv + 6, 500);
    return t;
}

// Example: dadic "Obs\r\nCrédito R$ 10,00\r\nNº Ped. de Compra: 7" with template "Crédito VVALOR"
// finds the last "\r\nCrédito". It keeps "Obs", appends CRLF and the new credit text, then puts
// the purchase-order line back. When no earlier credit text is found, the new one is added at the
// end of the whole text.
QString MontaNFe::SubstituiCredito(const QString& dadic, const QString& modelo, const QString& credito)
{
    // The credit text starts with the template's text before its first marker; an earlier
    // credit text of the same template ends where the purchase-order line starts, or at the end.
    const int pv = modelo.indexOf(QLatin1String("VVALOR"));
    const int pa = modelo.indexOf(QLatin1String("VALIQUOTA"));
    int primeiro = pv < 0 ? pa : (pa < 0 ? pv : std::min(pv, pa));
    QString inicio = modelo.left(std::max(primeiro, 0)).trimmed();
    // A template that starts with a marker has no leading text, so the first four characters of
    // the new credit text are used as the search text.
    if (inicio.isEmpty())
        inicio = credito.trimmed().left(4);
    QString resto = dadic;
    // The search needs a CRLF in front of the text, so a credit text at the very start of dadic is
    // not found and a second one is appended.
    const int onde = inicio.isEmpty() ? -1 : resto.lastIndexOf(CRLF + inicio);
    QString pedido;
    if (onde >= 0) {
        const int linhaPedido = resto.indexOf(CRLF + QStringLiteral("Nº Ped. de Compra: "), onde + 2);
        if (linhaPedido >= 0)
            pedido = resto.mid(linhaPedido);
        resto = resto.left(onde);
    }
    return resto + CRLF + credito.trimmed() + pedido;
}

void MontaNFe::dadosAdicionais(Estado& e)
{
    const QString nomeCliente = QStringLiteral("*** ") + txt(e.cliente, "NOMCLI") + QStringLiteral(" ***") + CRLF;
    // The "*** name ***" line is added only when the configuration's IMPNOMEFAN is "S" and the
    // customer is a legal person. A text that already contains "***" counts as already carrying
    // it.
    const bool usaNome = txt(e.config, "IMPNOMEFAN") == QLatin1String("S") && txt(e.cliente, "TIPCLI") == QStringLiteral("Jurídica");
    const QString linhaNome = usaNome ? nomeCliente : QString();
    const QString mensagem = txt(e.config, "MENSAGEM");
    QString dadic = txt(e.nota, "DADICNFS");
    const QString original = dadic;

    const double aliquota = num(e.config, "ALIQUOTADADOSNFE");
    // The credit text applies only to an NF-e with a positive configured rate, and only when the
    // operation's description does not read as a return with more than 9 characters.
    if (aliquota > 0 && txt(e.nota, "TIPODOC") == QLatin1String("NFE")) {
        const QString descricao = txt(e.cof, "DESCOF");
        if (!(contemDevolucao(descricao) && descricao.trimmed().size() > 9)) {
            Currency soma;
            for (const Linha& item : e.itens) {
                const int cfop = inteiro(item, "CFOP");
                // Resale CFOPs and ST items carry no credit, so only the other items' totals are
                // summed. With a rate of 1.25 and a sum of 1000.00, the credit is 12.50.
                if (cfop == 5403 || cfop == 5405 || cfop == 6403 || inteiro(item, "CSOSN") == 500 ||
                    txt(item, "CSTICMS") == QLatin1String("60"))
                    continue;
                soma = round2(soma + cur(item, "TOTPRO"));
            }
            if (soma > Currency()) {
                const QString modelo = txt(e.config, "MSGDADOSNFE");
                const QString credito = TextoCredito(modelo, aliquota / 100 * soma.toDouble(), aliquota);
                // The credit text is written only while IDNFE is shorter than six characters.
                if (txt(e.nota, "IDNFE").size() < 6) {
                    // A second build replaces the credit text of the first one.
                    QString base = dadic.trimmed().isEmpty() ? mensagem : dadic;
                    if (usaNome && !base.contains(QLatin1String("***")))
                        base = linhaNome + base;
                    dadic = SubstituiCredito(base, modelo, credito);
                }
            }
        }
    } else {
        const bool semOrigem = inteiro(e.nota, "NUMEROPED") < 1;
        // The text is left untouched when it is non-empty, differs from the configured message and
        // the invoice has no NUMEROPED. Otherwise the name line is put in front of it, or a blank
        // text becomes the name line followed by the message.
        if (!(!dadic.isEmpty() && dadic != mensagem && semOrigem)) {
            if (!dadic.trimmed().isEmpty()) {
                if (!dadic.contains(QLatin1String("***")))
                    dadic = linhaNome + dadic;
            } else {
                dadic = linhaNome + mensagem;
            }
        }
    }
    const QString pedido = txt(e.nota, "NPEDIDOCOMPRA");
    // The purchase-order line is appended only when that exact line is not already in the text, so
    // repeated builds do not repeat it.
    if (!pedido.isEmpty() && !dadic.contains(QStringLiteral("Nº Ped. de Compra: ") + pedido))
        dadic += CRLF + QStringLiteral("Nº Ped. de Compra: ") + pedido;
    // Stored only when the text changed. The row is also patched in e.nota, although Monta reloads
    // the header after the passes.
    if (dadic != original) {
        data::execBound(conn_, QStringLiteral("update nfsaida set DADICNFS = :d where CODNFS = :c"),
                {{QStringLiteral("d"), dadic}, {QStringLiteral("c"), e.codnfs}});
        e.nota.insert(QStringLiteral("DADICNFS"), dadic);
    }
}

// Checks that a return carries consistent ICMS before the document is built: a header value needs
// a header base, a header value needs item values, and item values need both header fields. Each
// failure shows its message, focuses the header column or the item field through the hooks, and
// stops.
void MontaNFe::devolucao(Estado& e)
{
    const double vicms = num(e.nota, "VICMNFS");
    const double bicms = num(e.nota, "BICMSNFS");
    auto cabecalho = [&](const QString& mensagem, const QString& coluna) {
        ShowMessage(mensagem);
        if (ganchos_.focaCabecalho)
            ganchos_.focaCabecalho(coluna);
        Abort();
    };
    // A header ICMS value without a base stops here, before the items are looked at.
    if (vicms > 0 && bicms == 0)
        cabecalho(QStringLiteral("É necessário informar a Base do ICMS (BC ICMS)"), QStringLiteral("BICMSNFS"));
    double somaAliquota = 0, somaValor = 0;
    for (const Linha& item : e.itens) {
        somaAliquota += num(item, "ALIQUOTAICMS");
        somaValor += num(item, "VALORICMS");
    }
    if (somaValor == 0 && vicms > 0) {
        ShowMessage(QStringLiteral("É necessário informar o VALOR DO ICMS de cada item a ser devolvido."));
        if (ganchos_.editaItem)
            ganchos_.editaItem(e.itens.last().value("CODAUT").toLongLong(), QStringLiteral("VALORICMS"));
        Abort();
    }
    // The first call stops when the value is missing; the base message is reached only when the
    // value is present and the base is 0.
    if (somaValor > 0 && (vicms == 0 || bicms == 0)) {
        if (vicms == 0)
            cabecalho(QStringLiteral("É necessário informar o Valor Total de ICMS (Valor do ICMS)"), QStringLiteral("VICMNFS"));
        cabecalho(QStringLiteral("É necessário informar a Base do ICMS (BC ICMS)"), QStringLiteral("BICMSNFS"));
    }
    // When no item has a rate but some have ICMS values, each such item's rate is derived from
    // value and base (BCICMS, else TOTPRO). Example: VALORICMS 18 on a base of 100 gives 18 × 100
    // / 100 = 18.00. An item with no positive base is left as it is.
    if (somaAliquota == 0 && somaValor > 0)
        for (const Linha& item : e.itens) {
            if (num(item, "VALORICMS") <= 0 || num(item, "ALIQUOTAICMS") != 0)
                continue;
            const double base = num(item, "BCICMS") > 0 ? num(item, "BCICMS") : num(item, "TOTPRO");
            if (base <= 0)
                continue;
            data::execBound(conn_, QStringLiteral("update nfsaidaprod set ALIQUOTAICMS = :a where CODAUT = :c"),
                    {{QStringLiteral("a"), c2(num(item, "VALORICMS") * 100 / base).toDouble()},
                     {QStringLiteral("c"), item.value("CODAUT")}});
        }
}

// ---- identification, issuer, recipient

void MontaNFe::identificacao(Estado& e, TNFe& nfe)
{
    const QDateTime agora = Clock::now();
    nfe.infNFe.versao = 4.0;
    TIde& ide = nfe.ide;
    ide.natOp = limita(txt(e.cof, "DESCOF"), 60);
    ide.mod = e.nfce ? 65 : 55;
    ide.serie = e.nfce ? opcoes_.serieNFCe : opcoes_.serieNFe;
    ide.nNF = inteiro(e.nota, "NUMENFS");
    // A random code other than the number; the one of a key built before is kept, so the
    // document keeps its key from one build to the next.
    ide.cNF = 0;
    // Only the digits of the stored IDNFE, cut to 44.
    const QString guardada = txt(e.nota, "IDNFE").remove(QRegularExpression(QStringLiteral("\\D"))).left(44);
    // The earlier random code is reused only when the stored key is valid and its model, series
    // and number (the nine digits from position 25) all match this build. Otherwise cNF stays 0.
    if (IsValidAccessKey(guardada) && AccessKeyModel(guardada).toInt() == ide.mod && AccessKeySeries(guardada) == ide.serie &&
        guardada.mid(25, 9).toInt() == ide.nNF)
        ide.cNF = AccessKeyRandomCode(guardada);

    if (!e.nfce) {
        QDate emissao = e.nota.value("EMISNFS").toDate();
        // An NF-e whose issue date is invalid or more than 30 days old is moved to today, with the
        // current time stored as HORANFS. Issue and exit then take that stored time cut to whole
        // seconds.
        if (!emissao.isValid() || emissao.daysTo(Clock::today()) > 30) {
            data::execBound(conn_, QStringLiteral("update nfsaida set EMISNFS = :d, SAIDNFS = :d, HORANFS = :h where CODNFS = :c"),
                    {{QStringLiteral("d"), Clock::today()}, {QStringLiteral("h"), agora.time()}, {QStringLiteral("c"), e.codnfs}});
            recarregaNota(e);
        }
        const QTime hora = e.nota.value("HORANFS").toTime();
        const QTime segundo(hora.hour(), hora.minute(), hora.second());
        ide.dEmi = FiscalDateTime(e.nota.value("EMISNFS").toDate(), segundo);
        const QDate saida = e.nota.value("SAIDNFS").toDate();
        if (saida.isValid())
            ide.dSaiEnt = FiscalDateTime(saida, segundo);
        ide.hSaiEnt = FiscalDateTime(QDate(1899, 12, 30), segundo);
        ide.tpImp = opcoes_.tipoDanfe;
    } else {
        // An NFC-e always takes the current moment, cut to the second, for issue and exit, and
        // writes it back to the row.
        const QTime segundo(agora.time().hour(), agora.time().minute(), agora.time().second());
        ide.dEmi = FiscalDateTime(agora.date(), segundo);
        ide.dSaiEnt = ide.dEmi;
        ide.hSaiEnt = FiscalDateTime(QDate(1899, 12, 30), segundo);
        ide.tpImp = TfisTipoImpressao::tiNFCe;
        data::execBound(conn_, QStringLiteral("update nfsaida set EMISNFS = :d, SAIDNFS = :d, HORANFS = :h where CODNFS = :c"),
                {{QStringLiteral("d"), agora.date()}, {QStringLiteral("h"), segundo}, {QStringLiteral("c"), e.codnfs}});
        recarregaNota(e);
    }
    ide.tpNF = opcoes_.entrada ? TOperationType::tnEntrada : TOperationType::tnSaida;
    // formaEmissao 0 to 5 maps to the codes "1" to "6"; values outside that range are clamped
    // first, so -1 gives "1" and 9 gives "6".
    ide.tpEmis = codigo(StrToEmissionType, QString::number(std::clamp(opcoes_.formaEmissao, 0, 5) + 1));
    // Any form other than the first adds the fixed justification and the stored issue date and
    // time as the contingency moment.
    if (opcoes_.formaEmissao > 0) {
        ide.xJust = QStringLiteral("Sefaz fora do ar.");
        ide.dhCont = FiscalDateTime(e.nota.value("EMISNFS").toDate(), e.nota.value("HORANFS").toTime());
    }
    ide.tpAmb = opcoes_.homologacao ? TfisTipoAmbiente::taHomologacao : TfisTipoAmbiente::taProducao;
    ide.verProc = QStringLiteral("4.0.1");

    const Finalidade f = opcoes_.finalidade;
    if (f == Finalidade::Normal || f == Finalidade::Ajuste) {
        ide.finNFe = TInvoicePurpose::fnNormal;
        // An adjustment may reference one other invoice's key. Cancelling the prompt or leaving it
        // blank keeps the adjustment without a reference, and the shared key then stays cleared.
        if (f == Finalidade::Ajuste) {
            ChaveReferenciada().clear();
            QString chave;
            if (InputQuery(QStringLiteral("Informação Opcional"),
                           QStringLiteral("Gostaria de informar uma CHAVE DE ACESSO de outra nota, para referencia-la a esta nota ?"), chave) &&
                !chave.trimmed().isEmpty()) {
                ChaveReferenciada() = chave.trimmed();
                nfe.ide.NFref.Add().refNFe = ChaveReferenciada();
            }
            ide.finNFe = TInvoicePurpose::fnAjuste;
        }
    } else {
        // A return or complement needs one referenced key. The prompt starts from CHAVEDEVOLUCAO,
        // else from the key remembered by an earlier build. Cancelling aborts, and a blank answer
        // stops with a message.
        QString chave = vazio(e.nota, "CHAVEDEVOLUCAO") ? ChaveReferenciada() : txt(e.nota, "CHAVEDEVOLUCAO");
        if (!InputQuery(QStringLiteral("Obrigatório"),
                        QStringLiteral("Informe a CHAVE de acesso da NF-e o qual se refere esta Devolução/Complemento."), chave))
            Abort();
        if (chave.trimmed().isEmpty())
            para(QStringLiteral("É necessário informar a CHAVE da NF-e o qual se refere esta devolução/complemento."));
        ChaveReferenciada() = chave.trimmed();
        nfe.ide.NFref.Add().refNFe = ChaveReferenciada();
        ide.finNFe = f == Finalidade::Devolucao ? TInvoicePurpose::fnDevolucao : TInvoicePurpose::fnComplementar;
    }

    const QDate saida = e.nota.value("SAIDNFS").toDate();
    // A last installment due after the exit date means payment in instalments ("1"). Otherwise a
    // single installment or none is "0" and two or more are "1".
    if (!e.parcelas.isEmpty() && saida < e.parcelas.last().value("DATVEN").toDate())
        ide.indPag = codigo(StrToPaymentIndicator, QStringLiteral("1"));
    else
        ide.indPag = codigo(StrToPaymentIndicator, e.parcelas.size() < 2 ? QStringLiteral("0") : QStringLiteral("1"));
}

void MontaNFe::emitente(Estado& e, TNFe& nfe)
{
    const Linha& emp = e.empresa;
    // Any missing mandatory field of the company row marks it irregular. Answering Yes opens the
    // company form through the hook; either answer then ends the build.
    const bool irregular = vazio(emp, "IEEMP") || vazio(emp, "CEPEMP") || nulo(emp, "CODCID") ||
                           (vazio(emp, "CNPEMP") && vazio(emp, "CPFEMP")) || vazio(emp, "ENDEMP") || vazio(emp, "NOMEMP") ||
                           vazio(emp, "RAZEMP") || vazio(emp, "NUMEMP") || vazio(emp, "BAIEMP") || nulo(emp, "CSTPIS") ||
                           nulo(emp, "CSTCOFINS");
    if (irregular) {
        if (MessageBox(QStringLiteral("Sua Empresa está cadastrada de forma irregular, gostaria de regularizar o cadastro agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconWarning) == MsgResult::Yes) {
            if (ganchos_.abreCadastroEmpresa)
                ganchos_.abreCadastroEmpresa();
            Abort();
        }
        para(QStringLiteral("Nota fiscal inválida."));
    }
    if (opcoes_.responsavelTecnico) {
        nfe.infRespTec.CNPJ = QString::fromLatin1(kRespTecCnpj);
        nfe.infRespTec.xContato = QString::fromLatin1(kRespTecContato);
        nfe.infRespTec.email = QString::fromLatin1(kRespTecEmail);
        nfe.infRespTec.fone = QString::fromLatin1(kRespTecFone);
    }
    const Linha& cidade = e.cidadeEmpresa;
    if (cidade.isEmpty())
        para(QStringLiteral("Empresa cadastrada de forma irregular, informe a Cidade/UF."));
    // A city without a non-zero IBGE code stops the build, because cMunFG and the issuer's
    // municipality are taken from that code.
    if (vazio(cidade, "CODIBGE") || inteiro(cidade, "CODIBGE") == 0)
        para(QStringLiteral("A Cidade de cadastro de sua empresa esta com irregularidade, informe o Código IBGE da cidade e/ou atualize a UF da mesma."));
    // For an issuer in BA, the accountant's CNPJ or CPF is mandatory and is added, without
    // punctuation, to the documents that may download the XML.
    if (e.ufEmpresa == QLatin1String("BA")) {
        if (vazio(emp, "CNPJCPFCONTADOR"))
            para(QStringLiteral("É necessário informar o CNPJ ou CPF do contador no menu CADASTRAR / EMPRESA)"));
        nfe.autXML.Add().CNPJCPF = semPontuacao(txt(emp, "CNPJCPFCONTADOR"));
    }
    nfe.ide.cMunFG = inteiro(cidade, "CODIBGE");
    // CODUF from the city row when it is positive, else the IBGE code for the issuer's UF.
    nfe.ide.cUF = inteiro(cidade, "CODUF") > 0 ? inteiro(cidade, "CODUF") : UFToIbgeCode(e.ufEmpresa);

    TEmit& emit_ = nfe.Emit;
    // The CNPJ is used when present, else the CPF, each only trimmed and not stripped of
    // punctuation.
    emit_.CNPJCPF = vazio(emp, "CNPEMP") ? txt(emp, "CPFEMP").trimmed() : txt(emp, "CNPEMP").trimmed();
    const QString ie = semPontuacao(txt(emp, "IEEMP"));
    // The IE must be all digits once punctuation is removed, so a blank IE, or a value such as
    // "ISENTO", stops the build.
    if (!soDigitos(ie))
        para(QStringLiteral("Inscrição Estadual \"IE\" da Empresa inválida.\r\nAcesse o menu Cadastrar / Empresa e digite a IE correta."));
    emit_.IE = ie;
    if (!vazio(emp, "IESTEMP"))
        emit_.IEST = semPontuacao(txt(emp, "IESTEMP"));
    emit_.xNome = texto60(emp, "RAZEMP");
    emit_.xFant = texto60(emp, "NOMEMP");
    emit_.enderEmit.fone = txt(emp, "TELEMP").trimmed();
    emit_.enderEmit.CEP = semPontuacao(txt(emp, "CEPEMP")).toInt();
    emit_.enderEmit.xLgr = texto60(emp, "ENDEMP");
    emit_.enderEmit.nro = QString::number(inteiro(emp, "NUMEMP"));
    emit_.enderEmit.xCpl = txt(emp, "COMEMP").trimmed();
    emit_.enderEmit.xBairro = txt(emp, "BAIEMP").trimmed();
    emit_.enderEmit.cMun = inteiro(cidade, "CODIBGE");
    emit_.enderEmit.xMun = txt(cidade, "NOMCID");
    emit_.enderEmit.UF = e.ufEmpresa;
    emit_.enderEmit.cPais = 1058;
    emit_.enderEmit.xPais = QStringLiteral("BRASIL");
    // A service invoice also needs the municipal registration, CNAE and service-list code. The
    // first two are set before the checks, so a missing one still stops the build.
    if (e.nfs) {
        emit_.IM = txt(emp, "IMEMP");
        emit_.CNAE = txt(emp, "CNAEEMP");
        if (vazio(emp, "IMEMP"))
            para(QStringLiteral("É necessário informar a Inscrição Municipal/IM no cadastro da empresa."));
        if (vazio(emp, "CNAEEMP"))
            para(QStringLiteral("É necessário informar o Código IBGE CNAE no cadastro da empresa."));
        if (vazio(emp, "cListServ"))
            para(QStringLiteral("É necessário informar o Código de Atividade - ISS no cadastro da empresa."));
    }
    const QString regime = txt(emp, "REGIMEEMP");
    // A null regime and any text not listed become CRT "1"; only the exact texts for the other two
    // regimes give "2" or "3".
    if (nulo(emp, "REGIMEEMP") || regime == QLatin1String("Simples Nacional"))
        emit_.CRT = codigo(StrToTaxRegime, QStringLiteral("1"));
    else if (regime == QLatin1String("Simples Nacional Com Excesso"))
        emit_.CRT = codigo(StrToTaxRegime, QStringLiteral("2"));
    else if (regime == QLatin1String("Regime Normal"))
        emit_.CRT = codigo(StrToTaxRegime, QStringLiteral("3"));
    else
        emit_.CRT = codigo(StrToTaxRegime, QStringLiteral("1"));
}

void MontaNFe::destinatario(Estado& e, TNFe& nfe)
{
    const Linha& cli = e.cliente;
    TDest& dest = nfe.dest;
    const QString tipo = txt(cli, "TIPCLI").trimmed();
    const bool exterior = e.ufCliente == QLatin1String("EX");
    const auto irregular = [this](const QString& item) {
        para(QStringLiteral("Cliente cadastrado de forma irregular, informe ") + item + QLatin1Char('.'));
    };
    // For an NF-e the document follows the person type: a natural person needs a CPF and a legal
    // person needs a name and a CNPJ, both unless the customer is abroad. Any other TIPCLI sets no
    // document; the null check further down stops only a null type.
    if (!e.nfce) {
        if (tipo == QStringLiteral("Física")) {
            if (vazio(cli, "CPFCLI") && !exterior)
                para(QStringLiteral("Cliente cadastrado de forma irregular, informe o CPF do cliente."));
            dest.CNPJCPF = txt(cli, "CPFCLI").trimmed();
        } else if (tipo == QStringLiteral("Jurídica")) {
            if (vazio(cli, "RAZCLI"))
                para(QStringLiteral("Cliente cadastrado de forma irregular, informe a RAZÃO SOCIAL do cliente."));
            if (vazio(cli, "CNPCLI") && !exterior)
                para(QStringLiteral("Cliente cadastrado de forma irregular, informe o CNPJ do cliente."));
            dest.CNPJCPF = txt(cli, "CNPCLI").trimmed();
        }
    } else if (!opcoes_.semPerguntas) {
        QString documento;
        const QString guardado = txt(e.nota, "NFCCPFCNPJ").trimmed();
        auto pergunta = [&] {
            QString resposta;
            if (!InputQuery(QStringLiteral("Informação Opcional"), QStringLiteral("Informe o CPF ou CNPJ do Cliente.\r\n\"Não obrigatório\""),
                            resposta))
                Abort();
            return resposta;
        };
        if (vazio(cli, "CNPCLI") && vazio(cli, "CPFCLI") && guardado.isEmpty()) {
            documento = pergunta();
        } else {
            documento = !vazio(cli, "CPFCLI") ? txt(cli, "CPFCLI") : txt(cli, "CNPCLI");
            if (!guardado.isEmpty()) {
                if (MessageBox(QStringLiteral("Já existe um CPF/CNPJ \"") + guardado + QStringLiteral("\" informado para esta NFC-e, gostaria de mantê-lo ?"),
                               QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
                    documento = guardado;
                } else {
                    data::execBound(conn_, QStringLiteral("update nfsaida set NFCCPFCNPJ = '' where CODNFS = :c"), {{QStringLiteral("c"), e.codnfs}});
                    documento = pergunta();
                }
            }
        }
        // After punctuation is removed, a blank document is allowed. Otherwise it must have 11
        // digits and a valid CPF, or 14 digits and a valid CNPJ. The result is stored back on the
        // invoice even when blank.
        documento = semPontuacao(documento);
        if (!documento.isEmpty()) {
            if (documento.size() != 11 && documento.size() != 14)
                para(QStringLiteral("CPF/CNPJ inválido."));
            if (documento.size() == 11 && !isValidCpf(documento))
                para(QStringLiteral("CPF inválido."));
            if (documento.size() == 14 && !isValidCnpj(documento))
                para(QStringLiteral("CNPJ inválido."));
        }
        data::execBound(conn_, QStringLiteral("update nfsaida set NFCCPFCNPJ = :d where CODNFS = :c"),
                {{QStringLiteral("d"), documento}, {QStringLiteral("c"), e.codnfs}});
        dest.CNPJCPF = documento;
    } else {
        // Without prompts, the stored NFC-e document comes first, then the customer's CPF, then
        // the CNPJ.
        dest.CNPJCPF = semPontuacao(!vazio(e.nota, "NFCCPFCNPJ") ? txt(e.nota, "NFCCPFCNPJ")
                                                                 : (!vazio(cli, "CPFCLI") ? txt(cli, "CPFCLI") : txt(cli, "CNPCLI")));
    }

    const QString ie = txt(cli, "IEFOR").trimmed();
    // No IE gives indicator 9 and "ISENTO" in any case gives 2. A number gives 1 for an NF-e,
    // where it must be all digits; an NFC-e gives 9 and sends no IE.
    if (ie.isEmpty())
        dest.indIEDest = codigo(StrToRecipientIeIndicator, QStringLiteral("9"));
    else if (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        dest.indIEDest = codigo(StrToRecipientIeIndicator, QStringLiteral("2"));
    else if (!e.nfce) {
        dest.indIEDest = codigo(StrToRecipientIeIndicator, QStringLiteral("1"));
        dest.IE = semPontuacao(ie);
        if (!soDigitos(dest.IE))
            para(QStringLiteral("Inscrição Estadual \"IE\" do Cliente inválida!\r\nPossíveis causas:\r\nVerifique se a IE digitada esta correta, vc pode "
                                "conferir indo até o portal da SEFAZ de seu cliente (Digite no google: Consulta CNPJ SP \"se seu cliente for de "
                                "SP\") e confira;\r\nVerifique se a CIDADE do cadastro do cliente esta correta;\r\n\r\nEntão acesse o cadastro do "
                                "cliente e corrija a IE."));
    } else {
        dest.indIEDest = codigo(StrToRecipientIeIndicator, QStringLiteral("9"));
    }

    if (nulo(cli, "TIPCLI"))
        irregular(QStringLiteral("o tipo de pessoa Física ou Jurídica"));
    if (vazio(cli, "NOMCLI"))
        irregular(QStringLiteral("o NOME/RAZÃO"));
    if (!e.nfce) {
        if (vazio(cli, "ENDCLI"))
            irregular(QStringLiteral("o ENDEREÇO"));
        if (vazio(cli, "CEPCLI"))
            irregular(QStringLiteral("o CEP"));
        if (vazio(cli, "CODCID"))
            irregular(QStringLiteral("a CIDADE"));
        if (vazio(cli, "NUMCLI"))
            irregular(QStringLiteral("o NÚMERO"));
        if (vazio(cli, "BAICLI"))
            irregular(QStringLiteral("o BAIRRO"));
    }
    dest.ISUF.clear();
    dest.xNome = tipo == QStringLiteral("Jurídica") ? texto60(cli, "RAZCLI") : texto60(cli, "NOMCLI");
    if (!e.nfce) {
        const QString tel = txt(cli, "TELCLI").trimmed();
        const QString cel = txt(cli, "CELCLI").trimmed();
        // The landline is used when it has at least six characters, else the mobile when it has
        // more than five, else no phone.
        dest.enderDest.fone = tel.size() >= 6 ? tel : (cel.size() > 5 ? cel : QString());
        dest.enderDest.CEP = semPontuacao(txt(cli, "CEPCLI")).toInt();
        dest.enderDest.xLgr = texto60(cli, "ENDCLI");
        dest.enderDest.nro = QString::number(inteiro(cli, "NUMCLI"));
        dest.enderDest.xCpl = txt(cli, "COMCLI").trimmed();
        dest.enderDest.xBairro = txt(cli, "BAICLI").trimmed();
        if (e.cidadeCliente.isEmpty())
            para(QStringLiteral("Cliente cadastrado de forma irregular, informe a Cidade/UF."));
        if (vazio(e.cidadeCliente, "CODIBGE") || inteiro(e.cidadeCliente, "CODIBGE") == 0)
            para(QStringLiteral("A cidade de cliente esta cadastrada de forma irregular, informe o Código IBGE da Cidade e/ou atualize a UF da mesma."));
    } else {
        // Clearing the UF for an NFC-e means itens and impostos see no customer UF: no interstate
        // sharing is computed, and the fuel group takes the issuer's UF.
        e.ufCliente.clear();
    }
    // An NFC-e is always an internal operation. For an NF-e, "EX" gives 3, another UF gives 2 and
    // the issuer's UF gives 1.
    const QString ufDestino = e.nfce ? e.ufEmpresa : e.ufCliente;
    nfe.ide.idDest = codigo(StrToDestinationIndicator,
                            ufDestino == QLatin1String("EX") ? QStringLiteral("3")
                                                              : (ufDestino != e.ufEmpresa ? QStringLiteral("2") : QStringLiteral("1")));
    if (!e.nfce) {
        QString final_ = QStringLiteral("0");
        // The invoice is marked as final consumer (1) when it has ST, when its indFinal is
        // anything other than the normal-consumer text, when the customer's IE has fewer than 7
        // characters, or when the issuer is on the normal regime. Only when none of these holds is
        // it 0.
        if (e.st || txt(e.nota, "indFinal") != QLatin1String("0 - Consumidor Normal") || txt(cli, "IEFOR").size() < 7 ||
            txt(e.empresa, "REGIMEEMP") == QLatin1String("Regime Normal"))
            final_ = QStringLiteral("1");
        nfe.ide.indFinal = codigo(StrToFinalConsumerIndicator, final_);
        const QString pres = txt(e.nota, "indPres");
        QString codigoPres = QStringLiteral("0");
        // The stored text gives its code only when it starts with 1, 2, 3, 4 or 9 followed by " -
        // "; for example "2 - Internet" gives 2, and anything else gives 0.
        if (!pres.isEmpty() && QStringLiteral("12349").contains(pres.left(1)) && pres.mid(1, 3) == QLatin1String(" - "))
            codigoPres = pres.left(1);
        nfe.ide.indPres = codigo(StrToPresenceIndicator, codigoPres);
    } else {
        nfe.ide.indFinal = codigo(StrToFinalConsumerIndicator, QStringLiteral("1"));
        nfe.ide.indPres = codigo(StrToPresenceIndicator, QStringLiteral("1"));
    }
    // Only that exact text enables the intermediary group, filled from the invoice's CNPJ and name
    // columns.
    if (txt(e.nota, "indIntermed") == QLatin1String("1 - Com Intermediador \"Site Terceiros\"")) {
        nfe.ide.indIntermed = codigo(StrToIntermediaryIndicator, QStringLiteral("1"));
        nfe.infIntermed.CNPJ = txt(e.nota, "INTERINTCNPJ");
        nfe.infIntermed.idCadIntTran = txt(e.nota, "INTERNOME");
    } else {
        nfe.ide.indIntermed = codigo(StrToIntermediaryIndicator, QStringLiteral("0"));
    }
    if (!e.nfce) {
        dest.enderDest.cMun = inteiro(e.cidadeCliente, "CODIBGE");
        dest.enderDest.xMun = txt(e.cidadeCliente, "NOMCID");
        dest.enderDest.UF = e.ufCliente;
    }
    dest.enderDest.cPais = 1058;
    dest.enderDest.xPais = QStringLiteral("BRASIL");
    // An export NF-e needs a country from the hook; none, or code 0, stops the build. The foreign
    // document may be left blank, but cancelling the prompt aborts.
    if (!e.nfce && exterior) {
        e.diCapturada = txt(e.nota, "TIPONFS") != QLatin1String("E");
        const auto pais = ganchos_.escolhePais ? ganchos_.escolhePais() : std::nullopt;
        if (!pais || pais->first == 0)
            para(QStringLiteral("É necessário informar o País destino."));
        dest.enderDest.cPais = pais->first;
        dest.enderDest.xPais = pais->second.toUpper();
        QString documento;
        if (!InputQuery(QStringLiteral("Informação"),
                        QStringLiteral("Informe o número do passaporte ou outro documento legal para identificar pessoa estrangeira. OBS: Deixar em "
                                       "branco na ausência de documentos."),
                        documento))
            Abort();
        dest.idEstrangeiro = documento;
    }
}

// ---- items

void MontaNFe::itens(Estado& e, TNFe& nfe)
{
    const int total = int(e.itens.size());
    // Header freight, insurance, discount and other charges are spread over the items in
    // proportion to each item total out of VLRNFS. If any of them is positive while VLRNFS is 0 or
    // less, nothing can be spread, so the build stops unless the invoice is a service.
    const Currency cabecalho[4] = {cur(e.nota, "FRETNFS"), cur(e.nota, "VSEGNFS"), cur(e.nota, "DESNFS"), cur(e.nota, "VOUTNFS")};
    const Currency vlrnfs = cur(e.nota, "VLRNFS");
    bool rateia = false;
    for (const Currency& h : cabecalho)
        rateia = rateia || h > Currency();
    if (rateia && vlrnfs <= Currency() && !e.nfs)
        para(QStringLiteral("O valor dos produtos da nota está zerado: não é possível ratear o frete, o seguro, o desconto e as outras "
                            "despesas entre os itens. Verifique os itens da nota."));

    for (int i = 0; i < total; ++i) {
        const Linha& item = e.itens[i];
        TDetCollectionItem& det = nfe.det.Add();
        // An item without NCM always stops the build; answering Yes only opens the product form
        // first.
        if (vazio(item, "CODIGONCM")) {
            if (MessageBox(QStringLiteral("Código NCM não cadastrado, verifique o menu ADICIONAIS do cadastro de PRODUTOS antes de prosseguir e insira o "
                                          "Item novamente.\r\nGostaria de fazer isto agora ?"),
                           QStringLiteral("Aviso"), mb::YesNo + mb::IconWarning) == MsgResult::Yes &&
                ganchos_.abreCadastroProduto)
                ganchos_.abreCadastroProduto(inteiro(item, "CODPRO"));
            Abort();
        }
        TProd& prod = det.prod;
        prod.nItem = i + 1;
        // With the alternative reader ("Y") the product code is the internal CODPRO number, else
        // the product's own code.
        prod.cProd = txt(e.config, "LEITORALTERNATIVO") == QLatin1String("Y") ? QString::number(inteiro(item, "CODPRO"))
                                                                              : txt(item, "IDE").trimmed();
        prod.xProd = txt(item, "DES");
        prod.NCM = txt(item, "CODIGONCM").trimmed();
        prod.EXTIPI.clear();
        prod.CFOP = QString::number(inteiro(item, "CFOP"));
        const int ncm5 = prod.NCM.left(5).toInt();
        // For an export, NCMs whose first five digits fall between 64011 and 64061 are sent in
        // "PARES", both as commercial and as taxable unit.
        const QString unidade = e.ufCliente == QLatin1String("EX") && ncm5 >= 64011 && ncm5 <= 64061 ? QStringLiteral("PARES")
                                                                                                    : txt(item, "UNPRO");
        prod.uCom = unidade;
        prod.uTrib = unidade;
        prod.qCom = c3(num(item, "QTDPRO"));
        prod.qTrib = prod.qCom;
        prod.vUnCom = Currency::fromDouble(num(item, "PREPRO")).rounded(4).toDouble();
        prod.vUnTrib = prod.vUnCom;
        prod.vProd = cur(item, "TOTPRO");
        if (txt(e.empresa, "REGIMEEMP") != QLatin1String("Simples Nacional") && !vazio(item, "CBENEF"))
            prod.cBenef = txt(item, "CBENEF").trimmed();
        // Every GTIN that passes the barcode check goes out (GTIN-8 included).
        const QString ean = txt(item, "cEAN").trimmed();
        const QString eanTrib = txt(item, "cEANTRIB").trimmed();
        const bool eanValido = !ean.isEmpty() && GtinError(ean).isEmpty();
        const bool tribValido = !eanTrib.isEmpty() && GtinError(eanTrib).isEmpty();
        prod.cEAN = eanValido ? ean : QStringLiteral("SEM GTIN");
        // An empty taxable GTIN falls back to a valid commercial GTIN; an invalid one becomes "SEM
        // GTIN" even when the commercial one is valid.
        prod.cEANTrib = tribValido ? eanTrib : (eanValido && eanTrib.isEmpty() ? ean : QStringLiteral("SEM GTIN"));
        if (!vazio(e.nota, "NPEDIDOCOMPRA")) {
            prod.xPed = txt(e.nota, "NPEDIDOCOMPRA");
            prod.nItemPed = txt(item, "NPEDIDOCOMPRA");
        }
        // Each share is round2(header × item total / VLRNFS), and the last item also takes the
        // rounding remainder. Example: freight 10.00 over three items of 10.00 in a total of 30.00
        // gives 3.33, 3.33 and 3.33 + 0.01 = 3.34.
        Currency* partes[4] = {&prod.vFrete, &prod.vSeg, &prod.vDesc, &prod.vOutro};
        for (int k = 0; k < 4; ++k) {
            const Currency h = cabecalho[k];
            if (h <= Currency() || vlrnfs <= Currency()) {
                *partes[k] = Currency();
                continue;
            }
            Currency parte = round2(h * cur(item, "TOTPRO") / vlrnfs);
            e.rateados[k] += parte;
            if (i + 1 == total)
                parte += h - e.rateados[k];
            *partes[k] = parte;
        }
        if (!vazio(item, "CEST"))
            prod.CEST = semPontuacao(txt(item, "CEST"));

        // An item with a batch number gets both the medicine group and a traceability group with
        // the same batch, quantity and dates; the maximum price is set only when positive.
        if (!vazio(item, "NUMLOT")) {
            TmedCollectionItem& med = prod.med.Add();
            med.nLote = txt(item, "NUMLOT");
            med.qLote = c3(num(item, "QTDPRO"));
            med.dFab = FiscalDateTime(item.value("DATAFABLOT").toDate());
            med.dVal = FiscalDateTime(item.value("VALLOT").toDate());
            if (num(item, "PMCLOT") > 0)
                med.vPMC = cur(item, "PMCLOT");
            med.cProdANVISA = txt(item, "CPRODANVISA");
            TRastroCollectionItem& rastro = prod.rastro.Add();
            rastro.nLote = med.nLote;
            rastro.qLote = med.qLote;
            rastro.dFab = med.dFab;
            rastro.dVal = med.dVal;
        }

        // Each item of an export with TIPONFS "E" gets an import declaration. Before the first
        // item, capturaDI is offered once. The values come from the newest row of nfsaidaproddi by
        // CODDI, so every item carries the same declaration, with addition and sequence numbers
        // equal to its item number.
        if (e.ufCliente == QLatin1String("EX") && txt(e.nota, "TIPONFS") == QLatin1String("E")) {
            if (!e.diCapturada) {
                if (ganchos_.capturaDI)
                    ganchos_.capturaDI(i + 1);
                e.diCapturada = true;
            }
            const Linha di = data::firstRow(conn_, QStringLiteral("select * from nfsaidaproddi order by CODDI desc limit 1"));
            TDICollectionItem& d = prod.DI.Add();
            d.nDI = txt(di, "NDI");
            d.dDI = FiscalDateTime(di.value("DATADI").toDate());
            d.xLocDesemb = txt(di, "LOCALDESEMBARQUE");
            d.UFDesemb = txt(di, "UFDESEMBARQUE");
            d.dDesemb = FiscalDateTime(di.value("DATADESEMBARQUE").toDate());
            d.cExportador = txt(di, "NOMEEXPORTADOR");
            // The transport route is the first word of TIPOTRANSPORTE as a number from 1 to 10;
            // anything else becomes 1. The intermediation code accepts only 1, 2 or 3, defaulting
            // to 1.
            const int via = txt(di, "TIPOTRANSPORTE").section(QLatin1Char(' '), 0, 0).toInt();
            d.tpViaTransp = codigo(StrToTransportRoute, QString::number(via >= 1 && via <= 10 ? via : 1));
            const QString inter = txt(di, "TIPOINTERMEDIARIO").left(1);
            d.tpIntermedio = codigo(StrToImportIntermediation, QStringLiteral("123").contains(inter) && !inter.isEmpty() ? inter : QStringLiteral("1"));
            TAdiCollectionItem& adi = d.adi.Add();
            adi.nAdicao = i + 1;
            adi.nSeqAdic = i + 1;
            adi.cFabricante = txt(di, "NOMEFABRICANTE");
        }

        // A vehicle item reads its nfsaidaveiculo row by CODAUT; when no row exists, no vehicle
        // data is sent.
        if (!vazio(item, "CODVEI")) {
            const Linha v = data::firstRow(conn_, QStringLiteral("select * from nfsaidaveiculo where CODAUT = :a"), {{QStringLiteral("a"), item.value("CODAUT")}});
            if (!v.isEmpty()) {
                TveicProd& vp = prod.veicProd;
                vp.tpOp = codigo(StrToVehicleOperation, txt(v, "tpOp").left(1));
                vp.chassi = txt(v, "chassi");
                vp.cCor = txt(v, "cCor");
                vp.xCor = txt(v, "xCor");
                vp.pot = txt(v, "pot");
                vp.cilin = txt(v, "cilin");
                vp.pesoL = txt(v, "pesoL");
                vp.pesoB = txt(v, "pesoB");
                vp.nSerie = txt(v, "nSerie");
                vp.nMotor = txt(v, "nMotor");
                vp.CMT = txt(v, "CMT");
                vp.dist = txt(v, "dist");
                vp.tpPint = txt(v, "tpPint");
                vp.cMod = txt(v, "cMod");
                const QString comb = txt(v, "tpComb");
                // A fuel code with a leading zero keeps only the digit after it, so "05 - ..."
                // gives "5"; any other value keeps its first two characters.
                vp.tpComb = comb.startsWith(QLatin1Char('0')) ? comb.mid(1, 1) : comb.left(2);
                vp.anoMod = inteiro(v, "anoMod");
                vp.anoFab = inteiro(v, "anoFab");
                vp.lota = inteiro(v, "lota");
                vp.tpVeic = txt(v, "tpVeic").left(2).toInt();
                vp.espVeic = txt(v, "espVeic").left(1).toInt();
                // A VIN marked "S" is sent as "R"; every other value is sent as "N".
                vp.VIN = txt(v, "VIN") == QLatin1String("S") ? QStringLiteral("R") : QStringLiteral("N");
                vp.condVeic = codigo(StrToVehicleCondition, txt(v, "condVeic").left(1));
                vp.cCorDENATRAN = txt(v, "cCorDENATRAN").left(2);
                vp.tpRest = txt(v, "tpRest").left(1).toInt();
            }
        }

        det.pDevol = c2(item, "PDEVOL");
        det.vIPIDevol = c2(item, "VIPIDEVOL");
        det.infAdProd = txt(item, "INFORMACAO");
        // impostos reads the item and the det at the same index, so it must run after det.Add for
        // this item.
        impostos(e, nfe, i);

        const int cfop = inteiro(item, "CFOP");
        // Fuel CFOPs (5651 to 5666 and 6651 to 6666) require a positive ANP code on the product;
        // its UF is the customer's, else the issuer's. One ANP code also gets fixed percentages.
        if ((cfop >= 5651 && cfop <= 5666) || (cfop >= 6651 && cfop <= 6666)) {
            if (inteiro(item, "PRODANP") <= 0)
                para(QStringLiteral("É necessário informar um Código ANP no cadastro deste produto, aba Adicionais/cProdANP.\r\nProduto: ") +
                     txt(item, "DES") + QLatin1Char('.'));
            TComb& comb = prod.comb;
            comb.cProdANP = inteiro(item, "PRODANP");
            comb.descANP = txt(item, "DES");
            comb.UFCons = !e.ufCliente.isEmpty() ? e.ufCliente : e.ufEmpresa;
            if (comb.cProdANP == 210203001) {
                comb.pGLP = Currency(100);
                comb.pGNn = Currency();
                comb.pGNi = Currency();
                comb.vPart = Currency();
            }
        }
        // A service item sends no GTIN and no apportioned charges. Its ISS is item total × the
        // company's service rate / 100, so 500.00 at 2 gives 10.00.
        if (e.nfs) {
            prod.cEAN = QStringLiteral("SEM GTIN");
            prod.cEANTrib = QStringLiteral("SEM GTIN");
            prod.vFrete = prod.vSeg = prod.vDesc = prod.vOutro = Currency();
            TISSQN& iss = det.imposto.ISSQN;
            iss.cSitTrib = codigo(StrToIssqnTaxSituation, QStringLiteral("I"));
            iss.vBC = c2(item, "TOTPRO");
            iss.vAliq = c2(num(e.empresa, "ALISERVEMP"));
            iss.vISSQN = c2(num(item, "TOTPRO") * num(e.empresa, "ALISERVEMP") / 100);
            iss.cMunFG = nfe.ide.cMunFG;
            iss.cListServ = txt(e.empresa, "cListServ");
        }
    }
}

void MontaNFe::impostos(Estado& e, TNFe& nfe, int indice)
{
    const Linha& item = e.itens[indice];
    TDetCollectionItem& det = nfe.det[indice];
    TImposto& imp = det.imposto;
    imp.vTotTrib = c2(item, "VLRNASCIIBPT");

    TICMS& icms = imp.ICMS;
    const int csosn = inteiro(item, "CSOSN");
    static const QList<int> csosns = {101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
    // A CSOSN outside the listed codes is sent as empty rather than as an error.
    icms.CSOSN = csosns.contains(csosn) ? codigo(StrToCsosn, QString::number(csosn)) : TIcmsCsosn::csosnVazio;
    const double alisn = num(e.empresa, "ALISNEMP");
    // The Simples credit applies only to a Simples issuer with a positive rate, selling with CSOSN
    // 101 to a legal person whose IE has more than six characters. Example: total 1000.00 at 1.25
    // gives 12.50.
    if (std::nearbyint(alisn) > 0 && txt(e.cliente, "TIPCLI") == QStringLiteral("Jurídica") && txt(e.cliente, "IEFOR").trimmed().size() > 6 &&
        csosn == 101 && txt(e.empresa, "REGIMEEMP") == QLatin1String("Simples Nacional")) {
        icms.pCredSN = Currency::fromDouble(alisn).rounded(4);
        icms.vCredICMSSN = c2(num(item, "TOTPRO") * alisn / 100);
    }
    static const QStringList csts = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "61", "70", "90"};
    const QString cst = txt(item, "CSTICMS").trimmed();
    // Any CST outside the list is sent as "00".
    icms.CST = codigo(StrToCstIcms, csts.contains(cst) ? cst : QStringLiteral("00"));
    // CST 61 sends the quantity as the base of the retained single-phase tax, with a fixed rate
    // per unit, and their product kept to four decimals; totais sums both over all items.
    if (cst == QLatin1String("61")) {
        icms.qBCMonoRet = cur(item, "QTDPRO");
        icms.adRemICMSRet = Currency::fromDouble(1.2571);
        icms.vICMSMonoRet = (cur(item, "QTDPRO") * Currency::fromDouble(1.2571)).rounded(4);
    }
    const QString origem = txt(item, "ORIGEM").left(1);
    // The origin takes the first character of ORIGEM when it is a digit from 0 to 8, else 0.
    icms.orig = codigo(StrToGoodsOrigin, !origem.isEmpty() && origem[0] >= u'0' && origem[0] <= u'8' ? origem : QStringLiteral("0"));
    icms.modBC = codigo(StrToIcmsBaseMode, QStringLiteral("3"));
    icms.modBCST = codigo(StrToIcmsStBaseMode, QStringLiteral("4"));
    const double aliquota = num(item, "ALIQUOTAICMS");
    const double aliquotaSt = num(item, "AQUIQUOTASUB");
    // With no ICMS and no ST rate, the ST margin gets a minimal non-zero value; an ST rate below
    // replaces it.
    if (aliquota == 0 && aliquotaSt == 0)
        icms.pMVAST = Currency::fromDouble(0.001);
    if (aliquota > 0) {
        // The base is BCICMS, else the item total, reduced by the reduction rate: a base of 100.00
        // with 10% reduction gives 90.00. The ICMS value itself is the stored VALORICMS, not
        // recomputed.
        const double base = num(item, "BCICMS") > 0 ? num(item, "BCICMS") : num(item, "TOTPRO");
        icms.vBC = c2(base * (1 - num(item, "ALIQUOTAREDUCAO") / 100));
        icms.pICMS = c2(aliquota);
        icms.vICMS = c2(item, "VALORICMS");
        icms.pRedBC = c2(item, "ALIQUOTAREDUCAO");
    }
    if (aliquotaSt > 0) {
        icms.vBCST = c2(num(item, "BCSUB") != 0 ? num(item, "BCSUB") : num(item, "TOTPRO"));
        icms.pICMSST = c2(aliquotaSt);
        icms.vICMSST = c2(item, "VALORSUB");
        icms.pMVAST = c2(item, "MVA");
        icms.pRedBCST = c2(item, "ALIQUOTAREDUCAOST");
    }
    // Effective ICMS is sent only when the option is on, the item is ST (CST 60 or CSOSN 500) and
    // PICMSEFET is positive; base 100.00 at 12 gives 12.00.
    if (opcoes_.icmsEfetivo && (cst == QLatin1String("60") || csosn == 500) && num(item, "PICMSEFET") > 0) {
        const double base = num(item, "BCICMS") > 0 ? num(item, "BCICMS") : num(item, "TOTPRO");
        icms.vBCEfet = c2(base);
        icms.pICMSEfet = c2(item, "PICMSEFET");
        icms.vICMSEfet = c2(base * num(item, "PICMSEFET") / 100);
    }

    // IPI is sent only when the item has a CST; an unknown one becomes "00".
    if (!vazio(item, "CSTIPI")) {
        static const QStringList ipis = {"00", "01", "02", "03", "04", "05", "49", "50", "51", "52", "53", "54", "55", "99"};
        const QString c = txt(item, "CSTIPI").left(2);
        imp.IPI.CST = codigo(StrToIpiCst, ipis.contains(c) ? c : QStringLiteral("00"));
        imp.IPI.vBC = cur(item, "TOTPRO");
        imp.IPI.pIPI = c2(item, "ALIQUOTAIPI");
        imp.IPI.vIPI = cur(item, "VALORIPI");
    }
    // Unknown PIS or COFINS CSTs become "01". The values are filled only when the rate is
    // positive, and the rate per unit is the percentage divided by 100.
    static const QStringList pisCofins = {"01", "02", "03", "04", "06", "07", "08", "09", "49", "99"};
    const QString cstPis = txt(item, "CSTPIS").left(2);
    imp.PIS.CST = codigo(StrToPisCst, pisCofins.contains(cstPis) ? cstPis : QStringLiteral("01"));
    if (num(item, "ALIQUOTAPIS") > 0) {
        imp.PIS.vBC = c2(item, "TOTPRO");
        imp.PIS.pPIS = c2(item, "ALIQUOTAPIS");
        imp.PIS.vPIS = c2(item, "VALORPIS");
        imp.PIS.qBCProd = c3(num(item, "QTDPRO"));
        imp.PIS.vAliqProd = c2(num(item, "ALIQUOTAPIS") / 100);
    }
    const QString cstCofins = txt(item, "CSTCOFINS").left(2);
    imp.COFINS.CST = codigo(StrToCofinsCst, pisCofins.contains(cstCofins) ? cstCofins : QStringLiteral("01"));
    if (num(item, "ALIQUOTACOFINS") > 0) {
        imp.COFINS.vBC = c2(item, "TOTPRO");
        imp.COFINS.pCOFINS = c2(item, "ALIQUOTACOFINS");
        imp.COFINS.vCOFINS = c2(item, "VALORCOFINS");
        imp.COFINS.qBCProd = c3(num(item, "QTDPRO"));
        imp.COFINS.vAliqProd = c2(num(item, "ALIQUOTACOFINS") / 100);
    }

    // Interstate sharing of the ICMS with a recipient outside the state that does not pay it.
    if (txt(e.empresa, "REGIMEEMP") == QLatin1String("Regime Normal") && !e.ufCliente.isEmpty() && e.ufCliente != e.ufEmpresa &&
        txt(e.cliente, "IEFOR").trimmed().size() < 5 && !opcoes_.entrada) {
        // On the first use, when the difal table is empty, one row is inserted with 12 for the
        // five listed UFs and 7 for every other UF, then read back.
        Linha difal = data::firstRow(conn_, QStringLiteral("select * from difal limit 1"));
        if (difal.isEmpty()) {
            static const QStringList ufs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
            static const QStringList doze = {"MG", "RJ", "RS", "SC", "SP"};
            QStringList colunas{QStringLiteral("CODDIF")}, valores{QStringLiteral("1")};
            for (const QString& uf : ufs) {
                colunas << uf + QLatin1Char('D');
                valores << (doze.contains(uf) ? QStringLiteral("12") : QStringLiteral("7"));
            }
            data::execBound(conn_, QStringLiteral("insert into difal (%1) values (%2)").arg(colunas.join(QLatin1Char(',')), valores.join(QLatin1Char(','))), {});
            difal = data::firstRow(conn_, QStringLiteral("select * from difal limit 1"));
        }
        // Only items with a positive ALIICMSDIFAL take part, and they need an ICMS rate.
        if (num(item, "ALIICMSDIFAL") > 0) {
            if (aliquota <= 0)
                para(QStringLiteral("É necessário inserir uma Alíquota de ICMS para gerar o imposto deste Produto;\r\nProdutos vendidos para outro "
                                    "estado torna-se obrigatório o imposto de ICMS;\r\nO mesmo pode ser inserido no NCM do produto referente ao "
                                    "estado de destino.\r\n\r\nProduto: ") +
                     txt(item, "DES"));
            const QString coluna = e.ufCliente + QLatin1Char('D');
            // When the table has no column for the customer's UF, aliquotaInter keeps the value of
            // an earlier item, or 0.
            if (difal.contains(coluna.toUpper()))
                e.aliquotaInter = c2(num(difal, coluna));
            const Currency base = c2(item, "BCICMS");
            TICMSUFDest& u = imp.ICMSUFDest;
            u.vBCUFDest = base;
            u.pICMSUFDest = c2(item, "ALIICMSDEST");
            u.pICMSInter = e.aliquotaInter;
            u.pICMSInterPart = Currency(100);
            // The destination share is the absolute rate difference over the item's BCICMS: 18%
            // against 12% on 1000.00 gives 60.00, all for the destination (100%), with the
            // sender's share 0.
            Currency diferenca = u.pICMSUFDest - e.aliquotaInter;
            if (diferenca < Currency())
                diferenca = -diferenca;
            u.vICMSUFDest = round2(diferenca * base / Currency(100));
            u.vICMSUFRemet = Currency();
            det.vIPIDevol = Currency();
            static const QStringList zero = {"AC", "AP", "CE", "SC", "PA"};
            static const QStringList um = {"AL", "PI"};
            static const QStringList dois = {"AM", "BA", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PB",
                                             "PR", "PE", "RN", "RS", "RO", "RR", "SP", "SE", "TO"};
            // Every UF listed falls in one of these groups, with RJ at 4. Any other value, such as
            // "EX", gets no FCP. Example: base 1000.00 at 2 gives 20.00.
            int fcp = -1;
            if (zero.contains(e.ufCliente))
                fcp = 0;
            else if (um.contains(e.ufCliente))
                fcp = 1;
            else if (dois.contains(e.ufCliente))
                fcp = 2;
            else if (e.ufCliente == QLatin1String("RJ"))
                fcp = 4;
            if (fcp >= 0) {
                u.pFCPUFDest = Currency(fcp);
                u.vBCFCPUFDest = base;
                u.vFCPUFDest = round2(base * Currency(fcp) / Currency(100));
            }
            // The per-item values add up in Estado for totais; the sharing sums are rounded at
            // each step.
            e.somaPartilha = round2(e.somaPartilha + u.vICMSUFDest);
            e.somaRemetente = round2(e.somaRemetente + u.vICMSUFRemet);
            e.somaFCP += u.vFCPUFDest;
        }
    }
}

// ---- totals, transport, billing, payment

void MontaNFe::totais(Estado& e, TNFe& nfe)
{
    // Most totals are copied from the invoice header rather than summed from the items. Only the
    // sharing sums and the retained single-phase tax come from this build's items, so totais runs
    // after itens.
    TICMSTot& t = nfe.total.ICMSTot;
    const Linha& n = e.nota;
    t.vBC = c2(n, "BICMSNFS");
    t.vICMS = c2(n, "VICMNFS");
    t.vBCST = c2(n, "BSUBNFS");
    t.vST = c2(n, "VSUBNFS");
    // A service invoice leaves the product, freight, insurance and discount totals unset; its
    // value goes into the ISS totals below.
    if (!e.nfs) {
        t.vProd = c2(n, "VLRNFS");
        t.vFrete = c2(n, "FRETNFS");
        t.vSeg = c2(n, "VSEGNFS");
        t.vDesc = c2(n, "DESNFS");
    }
    t.vII = Currency();
    // A header IPI of 0 or less is sent as 0.
    t.vIPI = num(n, "VIPINFS") > 0 ? c2(n, "VIPINFS") : Currency();
    t.vIPIDevol = c2(n, "VIPIDEVOL");
    t.vPIS = c2(n, "VPIS");
    t.vCOFINS = c2(n, "VCOFINS");
    t.vOutro = c2(n, "VOUTNFS");
    t.vNF = c2(n, "TOTNFS");
    t.vTotTrib = c2(n, "VLRNASCIIBPT");
    t.vFCPUFDest = e.somaFCP;
    t.vICMSUFDest = e.somaPartilha;
    t.vICMSUFRemet = e.somaRemetente;
    Currency monoRet, qMonoRet;
    for (const auto& det : nfe.det) {
        monoRet += det->imposto.ICMS.vICMSMonoRet;
        qMonoRet += det->imposto.ICMS.qBCMonoRet;
    }
    t.vICMSMonoRet = round2(monoRet);
    t.qBCMonoRet = qMonoRet;
    TISSQNtot& iss = nfe.total.ISSQNtot;
    if (e.nfs) {
        iss.vServ = c2(n, "TOTNFS");
        iss.vBC = c2(n, "TOTNFS");
        // The ISS total is the invoice total × the company's service rate / 100, as in the items.
        iss.vISS = c2(num(n, "TOTNFS") * num(e.empresa, "ALISERVEMP") / 100);
        iss.dCompet = FiscalDateTime(n.value("EMISNFS").toDate());
    }
}

void MontaNFe::transporte(Estado& e, TNFe& nfe)
{
    TTransp& tr = nfe.transp;
    // An NFC-e always carries no freight (9). For an NF-e, the stored text must be one of the
    // listed options, or 0 is used.
    if (e.nfce) {
        tr.modFrete = codigo(StrToFreightMode, QStringLiteral("9"));
    } else {
        const QString tipo = txt(e.nota, "TIPOFRETENFS");
        static const QStringList tipos = {"0 - Emitente", "1 - Destinatário", "2 - Terceiros", "3 - Próprio/Remetente", "4 - Próprio/Destinatário",
                                          "9 - Sem Frete"};
        tr.modFrete = codigo(StrToFreightMode, tipos.contains(tipo) ? tipo.left(1) : QStringLiteral("0"));
    }
    if (!vazio(e.nota, "CODTRA")) {
        const Linha t = data::firstRow(conn_, QStringLiteral("select * from transportadora where CODTRA = :c"), {{QStringLiteral("c"), e.nota.value("CODTRA")}});
        // Any type other than a natural person needs a CNPJ and sends its own IE; a natural person
        // needs a CPF and sends "ISENTO".
        if (txt(t, "TIPTRA").trimmed() != QStringLiteral("Física")) {
            if (vazio(t, "CNPTRA"))
                para(QStringLiteral("Transportadora cadastrada de forma irregular.\r\nNão encontrado o CNPJ cadastrado;"));
            tr.transporta.CNPJCPF = txt(t, "CNPTRA").trimmed();
            tr.transporta.IE = semPontuacao(txt(t, "IEFOR"));
        } else {
            if (vazio(t, "CPFTRA"))
                para(QStringLiteral("Transportadora cadastrada de forma irregular.\r\nNão encontrado o CPF cadastrado;"));
            tr.transporta.CNPJCPF = txt(t, "CPFTRA").trimmed();
            tr.transporta.IE = QStringLiteral("ISENTO");
        }
        // Street, number and district joined by commas and cut to 60 characters.
        tr.transporta.xEnder = limita(txt(t, "ENDTRA") + QLatin1Char(',') + txt(t, "NUMTRA") + QLatin1Char(',') + txt(t, "BAITRA"), 60);
        tr.transporta.xNome = texto60(t, "NOMTRA");
        if (!vazio(t, "CODCID")) {
            const Linha c = data::firstRow(conn_, QStringLiteral("select * from cidade where CODCID = :c"), {{QStringLiteral("c"), t.value("CODCID")}});
            tr.transporta.xMun = txt(c, "NOMCID");
            tr.transporta.UF = txt(c, "UFCID");
        }
    }
    if (!vazio(e.nota, "CODVEI")) {
        const Linha v = data::firstRow(conn_, QStringLiteral("select * from veiculo where CODVEI = :c"), {{QStringLiteral("c"), e.nota.value("CODVEI")}});
        tr.veicTransp.placa = txt(v, "PLACAVEI");
        tr.veicTransp.UF = txt(v, "UFVEI");
        tr.veicTransp.RNTC = txt(v, "ANTTVEI");
    }
    // One volume group is always added, even when every volume field is empty.
    TVolCollectionItem& vol = tr.vol.Add();
    vol.qVol = inteiro(e.nota, "QTDVOL");
    vol.esp = txt(e.nota, "ESPECIE");
    vol.marca = txt(e.nota, "MARCA");
    vol.nVol = txt(e.nota, "NUMERACAO");
    vol.pesoL = cur(e.nota, "PESOLIQUIDO");
    vol.pesoB = cur(e.nota, "PESOBRUTO");
}

void MontaNFe::cobranca(Estado& e, TNFe& nfe)
{
    if (e.nfce)
        return;
    const QDate saida = e.nota.value("SAIDNFS").toDate();
    // No installments, or a single one due on or before the exit date, means cash: no billing
    // group is sent.
    const bool avista = e.parcelas.isEmpty() || (e.parcelas.size() < 2 && saida >= e.parcelas.last().value("DATVEN").toDate());
    if (avista)
        return;
    const Currency total = c2(e.nota, "TOTNFS");
    nfe.cobr.fat.nFat = QString::number(inteiro(e.nota, "NUMENFS"));
    nfe.cobr.fat.vOrig = total;
    nfe.cobr.fat.vDesc = Currency();
    nfe.cobr.fat.vLiq = total;
    Currency soma;
    for (int i = 0; i < e.parcelas.size(); ++i) {
        const Linha& p = e.parcelas[i];
        TDupCollectionItem& dup = nfe.cobr.dup.Add();
        // The installment number is padded to three digits, so 2 gives "002". The last installment
        // absorbs any difference from the invoice total, so 33.33 × 3 against 100.00 makes the
        // last one 33.34.
        dup.nDup = QStringLiteral("%1").arg(inteiro(p, "NUMVEN"), 3, 10, QLatin1Char('0'));
        dup.dVenc = FiscalDateTime(p.value("DATVEN").toDate());
        dup.vDup = c2(p, "VLRVEN");
        soma += dup.vDup;
        if (i + 1 == e.parcelas.size() && soma != total)
            dup.vDup += total - soma;
    }
}

// Each later match overrides an earlier one, in the order PIX, boleto, deposit, transfer, cash,
// debit or card, cheque, others. For example, "PIX à vista" gives "01" and "Cartão Débito" gives
// "04". The card flag is set only for debit or card, and cheque or others clear it.
QString MontaNFe::CodigoPagamento(const QString& descricao, bool* cartao, bool* outros)
{
    QString codigoPag = QStringLiteral("01");
    bool debito = false, credito = false, outro = false;
    if (contemAlguma(descricao, {"PIX", "Pix", "pix"}))
        codigoPag = QStringLiteral("17");
    if (contemAlguma(descricao, {"BOLETO", "Boleto", "boleto"}))
        codigoPag = QStringLiteral("15");
    if (contemAlguma(descricao, {"Depósito", "DEPÓSITO", "depósito", "deposito", "DEPOSITO"}))
        codigoPag = QStringLiteral("16");
    if (contemAlguma(descricao, {"Transferência", "TRANSFERÊNCIA", "transferência", "transferencia", "TRANSFERENCIA"}))
        codigoPag = QStringLiteral("18");
    if (contemAlguma(descricao, {"VISTA", "vista", "dinheiro", "Dinheiro", "Vista", "DINHEIRO"}))
        codigoPag = QStringLiteral("01");
    if (contemAlguma(descricao, {"Débito", "DÉBITO", "débito", "debito", "DEBITO", "Debito"})) {
        codigoPag = QStringLiteral("04");
        debito = true;
    } else if (contemAlguma(descricao, {"Cartão", "CARTÃO", "cartão", "cartao", "CARTAO", "Cartao"})) {
        codigoPag = QStringLiteral("03");
        credito = true;
    }
    if (contemAlguma(descricao, {"Cheque", "cheque", "CHEQUE"})) {
        codigoPag = QStringLiteral("02");
        debito = credito = false;
    }
    if (contemAlguma(descricao, {"Outros", "OUTROS", "outros", "Outro", "OUTRO"})) {
        codigoPag = QStringLiteral("99");
        debito = credito = false;
        outro = true;
    }
    if (cartao)
        *cartao = debito || credito;
    if (outros)
        *outros = outro;
    return codigoPag;
}

void MontaNFe::pagamento(Estado& e, TNFe& nfe)
{
    TpagCollectionItem& pag = nfe.pag.Add();
    QString tPag = QStringLiteral("01");
    if (!e.parcelas.isEmpty()) {
        const QString descricao = txt(e.parcelas.last(), "DESVEN");
        bool cartao = false, outros = false;
        tPag = CodigoPagamento(descricao, &cartao, &outros);
        // For an in-person NFC-e issued in RS or PE, PIX is sent as cash. A card there needs the
        // machine's authorisation number; leaving it blank turns the payment into cash instead.
        const bool presencialRsPe = (e.ufEmpresa == QLatin1String("RS") || e.ufEmpresa == QLatin1String("PE")) && e.nfce &&
                                    txt(e.nota, "indPres") == QLatin1String("1 - Presencial");
        if (tPag == QLatin1String("17") && presencialRsPe)
            tPag = QStringLiteral("01");
        if (cartao) {
            pag.tpIntegra = codigo(StrToPaymentIntegration, QStringLiteral("2"));
            if (presencialRsPe) {
                QString autorizacao;
                if (!InputQuery(QStringLiteral("Informação obrigatória"),
                                QStringLiteral("Informe o Nº de autorização da operação cartão de débito da máquina de cartão.\r\n\"Informação obrigatória\""),
                                autorizacao))
                    Abort();
                if (!autorizacao.trimmed().isEmpty()) {
                    pag.tpIntegra = codigo(StrToPaymentIntegration, QStringLiteral("1"));
                    pag.cAut = autorizacao.left(20).trimmed();
                    pag.CNPJ = txt(e.empresa, "CNPEMP").trimmed();
                } else {
                    tPag = QStringLiteral("01");
                }
            }
        }
        // A form of "others" needs a description from the user; cancelling aborts and a blank
        // answer stops the build.
        if (outros) {
            QString forma;
            if (!InputQuery(QStringLiteral("Forma de Pagamento escolhida \"OUTROS\""), QStringLiteral("Informe a forma de pagamento"), forma))
                Abort();
            if (forma.trimmed().isEmpty())
                para(QStringLiteral("É necessário informar a forma de pagamento."));
            pag.xPag = forma;
        }
    }
    pag.vPag = nfe.total.ICMSTot.vNF;
    // An operation described as a return, or any purpose other than normal, is sent as payment
    // "90" with value 0, whatever the installments say.
    if (contemDevolucao(txt(e.cof, "DESCOF")) || opcoes_.finalidade != Finalidade::Normal) {
        tPag = QStringLiteral("90");
        pag.vPag = Currency();
    }
    pag.tPag = codigo(StrToPaymentForm, tPag);
    // The integration type is kept only for card codes 03 and 04; every other code, 90 included,
    // is sent as not informed.
    if (tPag == QLatin1String("90") || !(tPag == QLatin1String("03") || tPag == QLatin1String("04")))
        pag.tpIntegra = TPaymentIntegration::tiNaoInformado;
}

} // namespace zedmar::emissao
