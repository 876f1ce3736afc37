/*
 * Implements the import's rules as plain functions of their arguments, with no database or window,
 * so the import and the review can call them in any order. Quantities and per-unit costs are
 * Currency values rounded through abntRound and round2. The typed and configured codes are parsed
 * by the local numero helper, which trims and gives nothing for text that is not an integer. The
 * CST and origin texts come from fixed tables built on the first call.
 */
#include "fiscal/desk/importacao/ImportacaoRegras.h"

#include "fiscal/nfe/writer/fisNFeW.h"
#include "platform/core/RoundABNT.h"

namespace zedmar::importacao {

Currency quantidadeImportada(Currency qCom, bool mantemFracao)
{
    // A zero quantity gives 1 before the fraction setting is read, so no setting ever stages a
    // quantity of 0.
    if (qCom.isZero())
        return Currency(1);
    if (mantemFracao)
        return qCom;
    // Example without fractions: 0.4 rounds to 0 and so gives 1; 2.5 gives 2 under ABNT half to
    // even.
    const Currency inteira = abntRound(qCom, 0);
    return inteira.isZero() ? Currency(1) : inteira;
}

CustosImportados custosImportados(double vUnCom, Currency qCom, Currency vDesc, Currency vIPI, Currency vFrete,
                                  Currency vICMSST, Currency vOutro)
{
    CustosImportados c;
    const Currency unitario = Currency::fromDouble(vUnCom);
    // Returns early because every share below divides by qCom. frete and outras stay empty, and
    // the other shares keep their default value.
    if (qCom.isZero()) {
        c.custo = c.custoBruto = unitario.isZero() ? Currency::fromRaw(100) : unitario;
        return c;
    }
    // Example: a discount of 10.00 over 3 units gives 3.33 a unit, so the shares multiplied back
    // can differ from the line amounts by cents.
    auto porUnidade = [qCom](Currency v) { return round2(v / qCom); };
    c.desconto = porUnidade(vDesc);
    c.ipi = porUnidade(vIPI);
    c.frete = porUnidade(vFrete);
    c.icmsst = porUnidade(vICMSST);
    c.outras = porUnidade(vOutro);
    c.custoBruto = unitario;
    // Example: vUnCom 10, qCom 2, vDesc 1.00, vIPI 0.50, vFrete 2.00, vICMSST 0 give shares 0.50,
    // 0.25 and 1.00, so custo is 10 − 0.50 + 0.25 + 1.00 = 10.75. frete was filled just above, so
    // dereferencing it is sound. outras is kept but not added.
    c.custo = unitario - c.desconto + c.ipi + *c.frete + c.icmsst;
    return c;
}

namespace {

// Gives nothing for empty or non-integer text. A leading sign is accepted, so callers check their
// own ranges.
std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

PropostaFiscal propostaFiscal(const QString& cfopFornecedor, qint64 numenfs, qint64 numenfc, const QString& cstEmpresa,
                              const QString& csosnEmpresa)
{
    PropostaFiscal p;
    const QString cfop = cfopFornecedor.trimmed();
    if (cfop == QLatin1String("5403") || cfop == QLatin1String("6403") || cfop == QLatin1String("5405")) {
        // Example: NF-e counter 10 and NFC-e counter 20 propose 5405; equal counters propose 5403.
        p.cfopDentro = numenfs < numenfc ? 5405 : 5403;
        p.cfopFora = 6403;
        p.cstIcms = QStringLiteral("60");
        p.csosn = 500;
    } else if (cfop == QLatin1String("5102") || cfop == QLatin1String("6102")) {
        p.cfopDentro = 5102;
        p.cfopFora = 6102;
        const QString cst = cstEmpresa.trimmed().left(2);
        const auto n = numero(cst);
        // Only the first two characters of the firm's CST count. "00" is kept, while "60" (above
        // 41) or non-numeric text becomes "41".
        p.cstIcms = n && *n >= 0 && *n <= 41 ? cst : QStringLiteral("41");
        const auto csosn = numero(csosnEmpresa);
        // Example: "101" is kept; "500" or empty text gives 102.
        p.csosn = csosn && *csosn >= 0 && *csosn <= 499 ? *csosn : 102;
    }
    // Any other CFOP returns with every optional empty and an empty cstIcms.
    return p;
}

int numeroDoEndereco(const QString& nro)
{
    const QString t = nro.trimmed();
    if (t.isEmpty())
        return 0;
    // isDigit also accepts non-ASCII digits, so the code above 127 limits the text to ASCII. "12A"
    // and "S/N" give 0.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127)
            return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    // Digits too many for an int fail toInt and give 0.
    return ok ? n : 0;
}

QString tituloDaNota(int nNF, const QString& xNome)
{
    return QStringLiteral("Nota Nº: %1 - %2").arg(nNF).arg(xNome);
}

std::optional<Currency> margemDaRevisao(Currency preco, Currency custo)
{
    // A cost of 0 gives nothing, before the division by cost.
    if (custo.isZero())
        return std::nullopt;
    // Example: price 15.00 and cost 10.00 give a margin of 50.00.
    return round2((preco - custo) * Currency(100) / custo);
}

Currency precoDaRevisao(Currency custo, Currency margem)
{
    // The inverse of the margin: cost 10.00 with margin 50 gives 15.00.
    return round2(custo + custo * margem / Currency(100));
}

Currency porUnidadeDaEmbalagem(Currency valor, Currency embalagem)
{
    // A pack of zero or a negative pack returns the amount unchanged. Example: 12.00 over a pack
    // of 12 gives 1.00.
    if (embalagem <= Currency())
        return valor;
    return round2(valor / embalagem);
}

bool codigoAceito(CodigoRevisado qual, const QString& valor)
{
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return false;
    // A CST is checked by its length only: "0" is refused and any two characters pass.
    if (qual == CodigoRevisado::CstIcms)
        return t.size() >= 2;
    const auto n = numero(t);
    if (!n)
        return false;
    // Each CFOP and CSOSN check is a lower bound only.
    switch (qual) {
    case CodigoRevisado::CfopDentro: return *n >= 5000;
    case CodigoRevisado::CfopFora: return *n >= 6000;
    case CodigoRevisado::Csosn: return *n >= 100;
    case CodigoRevisado::CstIcms: break;
    }
    return false;
}

// CfopDentro and CfopFora share one message; CstIcms falls through to the final return.
QString recusaDoCodigo(CodigoRevisado qual)
{
    switch (qual) {
    case CodigoRevisado::CfopDentro:
    case CodigoRevisado::CfopFora: return QStringLiteral("É necessário informar um CFOP correto.");
    case CodigoRevisado::Csosn: return QStringLiteral("É necessário informar um CSOSN correto.");
    case CodigoRevisado::CstIcms: break;
    }
    return QStringLiteral("É necessário informar um CST ICMS correto.");
}

QString textoDoCst(const QString& cst)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("00"), QStringLiteral("00 - Tributada integralmente;")},
        {QStringLiteral("10"), QStringLiteral("10 - Tributada e com cobrança do ICMS por substituição tributária;")},
        {QStringLiteral("20"), QStringLiteral("20 - Com redução de base de cálculo;")},
        {QStringLiteral("30"), QStringLiteral("30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária;")},
        {QStringLiteral("40"), QStringLiteral("40 - Isenta;")},
        {QStringLiteral("41"), QStringLiteral("41 - Não tributada;")},
        {QStringLiteral("50"), QStringLiteral("50 - Suspensão;")},
        {QStringLiteral("51"), QStringLiteral("51 - Diferimento;")},
        {QStringLiteral("60"), QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária;")},
        {QStringLiteral("70"), QStringLiteral("70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária;")},
        {QStringLiteral("90"), QStringLiteral("90 - Outros.")},
    };
    // value() gives an empty string for an unknown key. Example: "102" is looked up as "10".
    return textos.value(cst.trimmed().left(2));
}

QString textoDaOrigem(const QString& origem)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("0"), QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5;")},
        {QStringLiteral("1"), QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6;")},
        {QStringLiteral("2"), QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;")},
        {QStringLiteral("3"), QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  40%;")},
        {QStringLiteral("4"), QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos;")},
        {QStringLiteral("5"), QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%;")},
        {QStringLiteral("6"), QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional;")},
        {QStringLiteral("7"), QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional;")},
        {QStringLiteral("8"), QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  70%;")},
    };
    // Only the first character is the key, so "9" or empty text gives an empty string.
    return textos.value(origem.trimmed().left(1));
}

QString gtinDoProduto(const QString& gtin)
{
    const QString t = gtin.trimmed();
    // A non-empty result from GtinError means the code failed the check.
    if (t.isEmpty() || !GtinError(t).isEmpty())
        return QStringLiteral("SEM GTIN");
    return t;
}

QString codigoDoProduto(const QString& gtin, const QString& codigoFornecedor, bool usaCodigoFornecedor)
{
    // Example: a 13-character GTIN becomes the code unless the supplier's code is kept; a GTIN of
    // 11 characters or fewer always yields codigoFornecedor, which is returned untrimmed.
    if (!usaCodigoFornecedor && gtin.trimmed().size() > 11)
        return gtin.trimmed();
    return codigoFornecedor;
}

} // namespace zedmar::importacao
