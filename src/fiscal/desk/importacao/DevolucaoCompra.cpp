/*
 * Builds an outgoing return invoice (nfsaida plus nfsaidaprod) from a stored incoming invoice
 * (nfentrada, nfentradaprod). preparaDevolucao first ticks every product line with its full
 * quantity; the screen can then change ticks and quantities. geraDevolucao validates them and
 * writes the return in one transaction. The CFOP helpers pick a default and move a typed CFOP
 * between the in-state and out-of-state series, according to fornecedorDeOutroEstado. tipoDaNota
 * derives the E/S type from the chosen CFOP.
 */
#include "fiscal/desk/importacao/DevolucaoCompra.h"

#include "fiscal/desk/importacao/ImportaXML.h"
#include "fiscal/desk/importacao/ImportacaoSql.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/NextNumber.h"

namespace zedmar::importacao {

using namespace sql;

const QString kNenhumItemDevolvido = QStringLiteral("Nenhum ITEM foi selecionado para devolução.");
const QString kCfopNaoCadastrado = QStringLiteral("Não foi encontrado este CFOP cadastrado.");
const QString kQuantidadeMaior = QStringLiteral("A Quantidade informada é maior que a comprada.");

void preparaDevolucao(TADOConnection& conn, qint64 codnfe)
{
    // Resets the whole invoice: every line is ticked with QTDDEVOLUCAO equal to its bought
    // quantity, which geraDevolucao reads as a full return.
    executa(conn, QStringLiteral("update nfentradaprod set QTDDEVOLUCAO = qtdpro, CONFIRMADEVOLUCAO = 'S' where codnfe = :n"),
            {{QStringLiteral("n"), codnfe}});
}

QString cfopPadraoDaDevolucao(bool outroEstado) { return outroEstado ? QStringLiteral("6202") : QStringLiteral("5202"); }

// Only the first digit changes: out of state, 5→6 and 1→2; in state, 6→5 and 2→1. For example,
// "5202" out of state gives "6202". Other first digits come back trimmed and otherwise unchanged,
// and blank input stays empty.
QString cfopDaDevolucao(const QString& digitado, bool outroEstado)
{
    QString c = digitado.trimmed();
    if (c.isEmpty())
        return c;
    const QChar primeiro = c.at(0);
    if (outroEstado) {
        if (primeiro == u'5')
            c[0] = u'6';
        else if (primeiro == u'1')
            c[0] = u'2';
    } else {
        if (primeiro == u'6')
            c[0] = u'5';
        else if (primeiro == u'2')
            c[0] = u'1';
    }
    return c;
}

QString tipoDaNota(const QString& cfop)
{
    // A first digit from 1 to 4 gives type E; any other digit, or a blank CFOP, gives S.
    const QChar c = cfop.trimmed().isEmpty() ? QChar() : cfop.trimmed().at(0);
    return c == u'1' || c == u'2' || c == u'3' || c == u'4' ? QStringLiteral("E") : QStringLiteral("S");
}

bool fornecedorDeOutroEstado(TADOConnection& conn, qint64 codnfe)
{
    // Two scalar subqueries in one row: the UF of the invoice supplier's city, then the UF of the
    // first company row's city.
    auto q = abre(conn, QStringLiteral("select (select cidade.ufcid from nfentrada join fornecedor on fornecedor.codfor = nfentrada.codfor "
                                       "left join cidade on cidade.codcid = fornecedor.cidfor where nfentrada.codnfe = :n), "
                                       "(select cidade.ufcid from empresa left join cidade on cidade.codcid = empresa.codcid limit 1)"),
                  {{QStringLiteral("n"), codnfe}});
    // The two trimmed UF texts are compared; any difference counts as another state.
    return q->Fields(0)->AsString().trimmed() != q->Fields(1)->AsString().trimmed();
}

Devolucao geraDevolucao(TADOConnection& conn, qint64 codnfe, const QString& cfop, const QDate& hoje, const QTime& agora)
{
    auto nota = abre(conn, QStringLiteral("select * from nfentrada where codnfe = :n"), {{QStringLiteral("n"), codnfe}});
    if (nota->Eof())
        throw Recusa(QStringLiteral("Nota não encontrada."));
    auto itens = abre(conn, QStringLiteral("select nfentradaprod.*, produto.LUCPRO as margem, unidade.DESUNI as desuni from nfentradaprod "
                                           "left join produto on produto.codpro = nfentradaprod.codpro left join unidade on "
                                           "unidade.coduni = produto.coduni where nfentradaprod.codnfe = :n order by nfentradaprod.codaut"),
                      {{QStringLiteral("n"), codnfe}});
    // The first pass validates before anything is written: a ticked line returning more than was
    // bought is refused. inteira stays true only if every line is ticked with exactly its bought
    // quantity. Lines bought 10 and 5 and returned as 10 and 5 make a whole return; returned as 10
    // and 4, a partial one.
    bool algum = false, inteira = true;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const bool devolve = texto(*itens, QStringLiteral("CONFIRMADEVOLUCAO")) == QLatin1String("S");
        const Currency q = valor(*itens, QStringLiteral("QTDDEVOLUCAO")), comprada = valor(*itens, QStringLiteral("qtdpro"));
        if (devolve && q > comprada)
            throw Recusa(kQuantidadeMaior);
        algum = algum || devolve;
        inteira = inteira && devolve && q == comprada;
    }
    if (!algum)
        throw Recusa(kNenhumItemDevolvido);

    // The CFOP text is looked up as a number in cof, lowest codcof first; an unknown number is
    // refused before the transaction starts.
    auto cof = abre(conn, QStringLiteral("select CODCOF, COFCOF from cof where cofcof = :c order by codcof"), {{QStringLiteral("c"), cfop.trimmed().toInt()}});
    if (cof->Eof())
        throw Recusa(kCfopNaoCadastrado);
    const int codcof = cof->FieldByName(QStringLiteral("CODCOF"))->AsInteger();
    const QString cofcof = texto(*cof, QStringLiteral("COFCOF"));

    // From here on the client, number, header and items are written in one transaction that is
    // committed at the end.
    TransactionGuard guard(conn);
    const int codcli = clienteDoFornecedor(conn, nota->FieldByName(QStringLiteral("CODFOR"))->AsInteger(), hoje);
    auto emp = abre(conn, QStringLiteral("select ALISERVEMP from empresa limit 1"));
    const QVariant aliserv = emp->Eof() ? QVariant() : emp->FieldByName(QStringLiteral("ALISERVEMP"))->Value();
    Devolucao d;
    d.notaInteira = inteira;
    // The return's number comes from the numenfs counter, read inside the transaction.
    d.numero = data::nextCounter(conn, QStringLiteral("numenfs"));
    auto n = [&nota](const char* c) { return nota->FieldByName(QLatin1String(c))->Value(); };
    // An invoice value ABNT-rounded to the given number of decimals; used for the header totals (2
    // places) and weights (3 places) of a whole return.
    auto r = [&nota](const char* c, int casas) {
        return QVariant(abntRound(nota->FieldByName(QLatin1String(c))->AsFloat(), casas));
    };
    // A whole return copies the invoice's totals, freight, expenses and volume data. A partial one
    // writes zeros and nulls there, and its two totals are filled in after the items.
    executa(conn,
            QStringLiteral("insert into nfsaida (CODNFS, NUMENFS, CODVEN, CODCLI, CODCOF, EMISNFS, SAIDNFS, HORANFS, VLRNFS, TOTNFS, TIPOFRETENFS, "
                           "ASERNFS, VSEGNFS, BICMSNFS, VICMNFS, BSUBNFS, VIPINFS, VSERNFS, TIPONFS, DADICNFS, NUMEROPED, TIPODOC, DESNFS, "
                           "VOUTNFS, FRETNFS, FORMAPAG, TIPOTRANS, NFREF, CHAVEDEVOLUCAO, QTDVOL, ESPECIE, MARCA, NUMERACAO, PESOBRUTO, "
                           "PESOLIQUIDO) values (null, :num, 1, :cli, :cof, :hoje, :hoje, :hora, :vlr, :tot, '0 - Emitente', :aser, 0, 0, 0, "
                           "0, 0, 0, :tipo, '.PEDIDO', :ped, 'DEV', :des, :out, :fre, '', 'DEV', 'Devol', :chave, :vol, :esp, :mar, :nume, "
                           ":pb, :pl)"),
            {{QStringLiteral("num"), d.numero},
             {QStringLiteral("cli"), codcli},
             {QStringLiteral("cof"), codcof},
             {QStringLiteral("hoje"), hoje},
             {QStringLiteral("hora"), agora},
             {QStringLiteral("vlr"), inteira ? r("VLRNFE", 2) : QVariant(0)},
             {QStringLiteral("tot"), inteira ? r("TOTNFE", 2) : QVariant(0)},
             {QStringLiteral("aser"), aliserv},
             {QStringLiteral("tipo"), tipoDaNota(cofcof)},
             {QStringLiteral("ped"), n("NUMENFE")},
             {QStringLiteral("des"), inteira ? r("DESPNFE", 2) : QVariant(0)},
             {QStringLiteral("out"), inteira ? r("VOUTNFE", 2) : QVariant(0)},
             {QStringLiteral("fre"), inteira ? r("FRETNFE", 2) : QVariant(0)},
             {QStringLiteral("chave"), n("CHAVE")},
             {QStringLiteral("vol"), inteira ? r("QTDVOL", 2) : QVariant()},
             {QStringLiteral("esp"), inteira ? n("ESPECIE") : QVariant()},
             {QStringLiteral("mar"), inteira ? n("MARCA") : QVariant()},
             {QStringLiteral("nume"), inteira ? n("NUMERACAO") : QVariant()},
             {QStringLiteral("pb"), inteira ? r("PESOBRUTO", 3) : QVariant()},
             {QStringLiteral("pl"), inteira ? r("PESOLIQUIDO", 3) : QVariant()}});
    d.codnfs = ultimoId(conn);

    Currency somaItens, somaSt, somaIpi;
    // A second pass over the same cursor writes the items; on a whole return every line qualifies.
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const bool devolve = texto(*itens, QStringLiteral("CONFIRMADEVOLUCAO")) == QLatin1String("S");
        if (!inteira && !devolve)
            continue;
        auto c = [&itens](const char* col) { return valor(*itens, QLatin1String(col)); };
        const Currency comprada = c("qtdpro");
        const Currency devolvida = inteira ? comprada : c("QTDDEVOLUCAO");
        // A line is partial only when the returned quantity differs from the bought one and the
        // bought one is not zero; f is their ratio. Bought 10 and returned 4 gives f = 0.4: a
        // TOTPRO of 25.00 becomes 10.00, and an ST of 3.33 becomes 1.332, rounded to 1.33.
        const bool parcial = devolvida != comprada && !comprada.isZero();
        const double f = parcial ? devolvida.toDouble() / comprada.toDouble() : 1.0;
        auto parte = [parcial, f](Currency v) { return parcial ? Currency::fromDouble(abntRound(v.toDouble() * f, 2)) : v; };
        const Currency total = parcial ? parte(c("TOTPRO")) : round2(c("TOTPRO"));
        const Currency st = parte(c("ICMSST")), ipi = parte(c("IPI"));
        // A line returned in full adds its unrounded TOTPRO to the sum, although its stored total
        // is rounded to 2 places.
        somaItens += parcial ? total : c("TOTPRO");
        somaSt += st;
        somaIpi += ipi;
        const QVariant gtin = itens->FieldByName(QStringLiteral("GTINEAN"))->Value();
        // Fixed fiscal codes: ORIGEM '0', CSOSN 900, CSTIPI '99'. CSTICMS is 10 when the bought
        // line had ST and 00 otherwise. CUSTOTOTAL reuses the line total and PREPRO is the rounded
        // purchase cost. CUSTOPRO is the scaled cost on a partial line, else CUSTOLIQ.
        executa(conn,
                QStringLiteral("insert into nfsaidaprod (CODPRO, CODNFS, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, cEANTRIB, cEAN, INFORMACAO, "
                               "MARGEMPRO, CUSTOPRO, CUSTOTOTAL, CFOP, ORIGEM, CEST, CSOSN, CSTICMS, BCICMS, ALIQUOTAICMS, VALORICMS, MVA, "
                               "BCSUB, AQUIQUOTASUB, VALORSUB, CSTIPI, ALIQUOTAIPI, VALORIPI) values (:pro, :nfs, :qtd, :pre, :tot, :uni, "
                               ":ncm, :gtin, :gtin, null, :mar, :cus, :tot, :cfop, '0', :cest, 900, :cst, :bc, :aicms, :icms, :mva, :bcst, "
                               ":ast, :st, '99', :aipi, :ipi)"),
                {{QStringLiteral("pro"), itens->FieldByName(QStringLiteral("CODPRO"))->Value()},
                 {QStringLiteral("nfs"), d.codnfs},
                 {QStringLiteral("qtd"), dinheiro(devolvida)},
                 {QStringLiteral("pre"), dinheiro(round2(c("CUSPRO")))},
                 {QStringLiteral("tot"), dinheiro(total)},
                 {QStringLiteral("uni"), itens->FieldByName(QStringLiteral("desuni"))->Value()},
                 {QStringLiteral("ncm"), itens->FieldByName(QStringLiteral("NCM"))->Value()},
                 {QStringLiteral("gtin"), gtin},
                 {QStringLiteral("mar"), itens->FieldByName(QStringLiteral("margem"))->Value()},
                 {QStringLiteral("cus"), dinheiro(parcial ? parte(c("CUSPRO")) : c("CUSTOLIQ"))},
                 {QStringLiteral("cfop"), cofcof.toInt()},
                 {QStringLiteral("cest"), itens->FieldByName(QStringLiteral("CEST"))->Value()},
                 {QStringLiteral("cst"), c("ICMSST") > Currency() ? QStringLiteral("10") : QStringLiteral("00")},
                 {QStringLiteral("bc"), dinheiro(parte(c("BASE")))},
                 {QStringLiteral("aicms"), dinheiro(c("ALIQUOTAICMS"))},
                 {QStringLiteral("icms"), dinheiro(parte(c("ICMS")))},
                 {QStringLiteral("mva"), dinheiro(c("ALIQUOTAMVAST"))},
                 {QStringLiteral("bcst"), dinheiro(parte(c("BASEST")))},
                 {QStringLiteral("ast"), dinheiro(c("ALIQUOTAST"))},
                 {QStringLiteral("st"), dinheiro(st)},
                 {QStringLiteral("aipi"), dinheiro(c("ALIQUOTAIPI"))},
                 {QStringLiteral("ipi"), dinheiro(ipi)}});
    }
    // A partial return takes its totals from the items: VLRNFS is the item sum, and TOTNFS is
    // items plus ST plus IPI, each rounded to 2 places. For example, 10.00 + 1.33 + 0.50 gives
    // 11.83.
    if (!inteira)
        executa(conn, QStringLiteral("update nfsaida set VLRNFS = :v, TOTNFS = :t where codnfs = :n"),
                {{QStringLiteral("v"), dinheiro(round2(somaItens))}, {QStringLiteral("t"), dinheiro(round2(somaSt + somaItens + somaIpi))},
                 {QStringLiteral("n"), d.codnfs}});
    guard.commit();
    return d;
}

} // namespace zedmar::importacao
