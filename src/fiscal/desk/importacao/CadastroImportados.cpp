/*
 * Works on one invoice's staging rows in nfentradadetalhe, in two steps driven by the review
 * screen. perguntaAplicaATodos gives the question for a column, and aplicaATodos then copies that
 * column's value from one line to the invoice's other lines inside one transaction.
 * exigeSelecionados is the check run before the registration question. cadastraSelecionados runs
 * the same check again, then turns each ticked, not yet registered line into a produto row,
 * creating any missing sale CFOP (cof) and CEST rows it refers to. A line enters the set with
 * confirma = 'S' and leaves it once confirmacadastro is 'S'.
 */
#include "fiscal/desk/importacao/CadastroImportados.h"

#include "fiscal/desk/entrada/NFEntradaBanco.h"
#include "fiscal/desk/importacao/ImportacaoRegras.h"
#include "fiscal/desk/importacao/ImportacaoSql.h"

namespace zedmar::importacao {

using namespace sql;
using nfentrada::Recusa;

// Message texts shared through the header: the two refusals of exigeSelecionados, the confirmation
// question, and the descriptions written into the cof and cest rows this file creates.
const QString kNadaSelecionado = QStringLiteral("Nenhum produto novo foi selecionado ou já encontram-se cadastrados.");
const QString kGrupoObrigatorio = QStringLiteral("Obrigatório informar um GRUPO para os produtos antes de cadastra-los.");
const QString kPerguntaCadastro = QStringLiteral("Confirma o cadastro dos produtos selecionados ?");
const QString kDescricaoCfopCriado = QStringLiteral("CFOP cadastrado pela importação de NF/XML.");
const QString kDescricaoCestCriado = QStringLiteral("CEST cadastrado pela importação de NF/XML.");

// Each Coluna has its own question; the one for Confirma asks about ticking every line rather than
// copying a value.
QString perguntaAplicaATodos(Coluna coluna)
{
    switch (coluna) {
    case Coluna::Grupo: return QStringLiteral("Gostaria de selecionar este mesmo GRUPO para todos os demais produtos sem grupo ?");
    case Coluna::Unidade: return QStringLiteral("Gostaria de selecionar esta mesma UNIDADE para todos os demais produtos sem unidade ?");
    case Coluna::Margem:
        return QStringLiteral("Gostaria de selecionar esta mesma MARGEM DE LUCRO para todos os demais produtos sem margem ?");
    case Coluna::Marca: return QStringLiteral("Gostaria de selecionar esta mesma MARCA para todos os demais produtos sem marca ?");
    case Coluna::Confirma: return QStringLiteral("Gostaria de selecionar TODOS para o cadastro ?");
    case Coluna::CfopDentro:
        return QStringLiteral("Gostaria de selecionar este mesmo CFOP para todos os demais produtos sem CFOP para DENTRO do estado ?");
    case Coluna::CfopFora:
        return QStringLiteral("Gostaria de selecionar este mesmo CFOP para todos os demais produtos sem CFOP para FORA do estado ?");
    case Coluna::Csosn: return QStringLiteral("Gostaria de selecionar este mesmo CSOSN para todos os demais produtos ?");
    case Coluna::CstIcms: return QStringLiteral("Gostaria de selecionar este mesmo CST ICMS para todos os demais produtos ?");
    case Coluna::Origem: return QStringLiteral("Gostaria de selecionar esta mesma ORIGEM para todos os demais produtos ?");
    case Coluna::QtdMinima: return QStringLiteral("Gostaria de selecionar esta mesma Qtd. Mínima para todos os demais produtos ?");
    }
    // Reached only for a value outside the enumerators; the caller then gets an empty question.
    return QString();
}

void aplicaATodos(TADOConnection& conn, qint64 codnfe, Coluna coluna, qint64 coddet)
{
    // The source line is looked up by both coddet and codnfe, so a coddet belonging to another
    // invoice finds nothing.
    auto linha = abre(conn, QStringLiteral("select * from nfentradadetalhe where coddet = :d and codnfe = :n"),
                      {{QStringLiteral("d"), coddet}, {QStringLiteral("n"), codnfe}});
    // Nothing found: returns before any transaction is opened, and no row changes.
    if (linha->Eof())
        return;
    // Reads a column of the source line; this cursor stays on that single row for every case
    // below.
    auto de = [&linha](const char* c) { return linha->FieldByName(QLatin1String(c))->Value(); };
    const QVariant n = codnfe;
    // One transaction holds the whole copy, including the price pass of Margem, so all of the
    // invoice's lines are committed together at the end.
    TransactionGuard guard(conn);
    switch (coluna) {
    // The section travels with the group: codsec is copied from the source too, but only lines
    // still without a group are touched, so a line that has a group keeps its own section.
    case Coluna::Grupo:
        executa(conn, QStringLiteral("update nfentradadetalhe set codgru = :g, codsec = :s where codnfe = :n and codgru is null"),
                {{QStringLiteral("g"), de("CODGRU")}, {QStringLiteral("s"), de("CODSEC")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::Unidade:
        executa(conn, QStringLiteral("update nfentradadetalhe set coduni = :u where codnfe = :n and coduni is null"),
                {{QStringLiteral("u"), de("CODUNI")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::Margem: {
        executa(conn, QStringLiteral("update nfentradadetalhe set lucpro = :m where codnfe = :n and lucpro is null"),
                {{QStringLiteral("m"), de("LUCPRO")}, {QStringLiteral("n"), n}});
        // After the fill, every line with a margin gets its price rewritten, not only the lines
        // just filled; lines still without a margin keep their price.
        auto todas = abre(conn, QStringLiteral("select CODDET, CUSPRO, LUCPRO from nfentradadetalhe where codnfe = :n order by coddet"), {{QStringLiteral("n"), n}});
        for (todas->First(); !todas->Eof(); todas->Next()) {
            if (todas->FieldByName(QStringLiteral("LUCPRO"))->IsNull())
                continue;
            // Each price comes from that line's own cost and margin through precoDaRevisao. For
            // example, two lines with costs 10 and 20 that share the copied margin get prices
            // computed from 10 and from 20.
            const Currency preco = precoDaRevisao(valor(*todas, QStringLiteral("CUSPRO")), valor(*todas, QStringLiteral("LUCPRO")));
            executa(conn, QStringLiteral("update nfentradadetalhe set prepro = :p where codnfe = :n and coddet = :d"),
                    {{QStringLiteral("p"), dinheiro(preco)}, {QStringLiteral("n"), n},
                     {QStringLiteral("d"), todas->FieldByName(QStringLiteral("CODDET"))->Value()}});
        }
        break;
    }
    case Coluna::Marca:
        executa(conn, QStringLiteral("update nfentradadetalhe set marpro = :m where codnfe = :n and marpro is null"),
                {{QStringLiteral("m"), de("MARPRO")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::CfopDentro:
        executa(conn, QStringLiteral("update nfentradadetalhe set cfopd = :c where codnfe = :n and cfopd is null"),
                {{QStringLiteral("c"), de("CFOPD")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::CfopFora:
        executa(conn, QStringLiteral("update nfentradadetalhe set cfopf = :c where codnfe = :n and cfopf is null"),
                {{QStringLiteral("c"), de("CFOPF")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::Confirma:
        // Only this invoice's lines: the tick never reaches another import's.
        executa(conn, QStringLiteral("update nfentradadetalhe set confirma = 'S' where codnfe = :n and (confirma is null or confirma = 'N')"),
                {{QStringLiteral("n"), n}});
        break;
    // From here on, the value overwrites every line of the invoice, including lines that already
    // had one, unlike the null-only fills above.
    case Coluna::Csosn:
        executa(conn, QStringLiteral("update nfentradadetalhe set csosn = :c where codnfe = :n"), {{QStringLiteral("c"), de("CSOSN")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::CstIcms:
        executa(conn, QStringLiteral("update nfentradadetalhe set CSTICMS = :c where codnfe = :n"), {{QStringLiteral("c"), de("CSTICMS")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::Origem:
        executa(conn, QStringLiteral("update nfentradadetalhe set ORIGEM = :c where codnfe = :n"), {{QStringLiteral("c"), de("ORIGEM")}, {QStringLiteral("n"), n}});
        break;
    case Coluna::QtdMinima:
        executa(conn, QStringLiteral("update nfentradadetalhe set qtmpro = :c where codnfe = :n"), {{QStringLiteral("c"), de("QTMPRO")}, {QStringLiteral("n"), n}});
        break;
    }
    // Reached for every column; a column outside the enumerators commits a transaction that
    // changed nothing.
    guard.commit();
}

namespace {

// Eligible lines are ticked (confirma = 'S') and not yet marked registered, in coddet order. The
// same query feeds both the check and the registration loop.
const QString kSelecionados =
    QStringLiteral("select * from nfentradadetalhe where codnfe = :n and confirma = 'S' and confirmacadastro is null order by coddet");

/// The `cof` row of a sale CFOP number, created when missing.
QVariant cofDoCfop(TADOConnection& conn, const QVariant& cfop)
{
    // A missing CFOP, or one reading as zero (text that is not a number also gives 0 from toInt),
    // stores no CFOP reference on the product.
    if (cfop.isNull() || cfop.toInt() == 0)
        return QVariant();
    // Several cof rows may carry the same number; the lowest codcof is used.
    auto q = abre(conn, QStringLiteral("select CODCOF from cof where cofcof = :c order by codcof"), {{QStringLiteral("c"), cfop.toInt()}});
    if (!q->Eof())
        return q->FieldByName(QStringLiteral("CODCOF"))->AsInteger();
    // When absent, a cof row is created with the fixed description and its new id from ultimoId is
    // returned. This runs inside the caller's per-line transaction.
    executa(conn, QStringLiteral("insert into cof (COFCOF, DESCOF) values (:c, :d)"), {{QStringLiteral("c"), cfop.toInt()}, {QStringLiteral("d"), kDescricaoCfopCriado}});
    return ultimoId(conn);
}

} // namespace

// Throws at the first failure: kNadaSelecionado when the set is empty, otherwise kGrupoObrigatorio
// at the first line lacking a group or a unit. The same message covers a missing unit.
void exigeSelecionados(TADOConnection& conn, qint64 codnfe)
{
    auto q = abre(conn, kSelecionados, {{QStringLiteral("n"), codnfe}});
    if (q->Eof())
        throw Recusa(kNadaSelecionado);
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("CODGRU"))->IsNull() || q->FieldByName(QStringLiteral("CODUNI"))->IsNull())
            throw Recusa(kGrupoObrigatorio);
}

// Returns the number of lines registered. The refusals of exigeSelecionados come before any
// insert, so a refused call writes nothing.
int cadastraSelecionados(TADOConnection& conn, qint64 codnfe, int codfor, const QDate& hoje)
{
    exigeSelecionados(conn, codnfe);
    // Without a config row both flags read false, so codigoDoProduto gets false and products are
    // stored with ESTNEGATIVO 'N'.
    auto cfg = abre(conn, QStringLiteral("select GTIN, ESTNEGATIVO from config limit 1"));
    const bool usaCodigoFornecedor = !cfg->Eof() && sim(texto(*cfg, QStringLiteral("GTIN")));
    const bool estoqueNegativo = !cfg->Eof() && sim(texto(*cfg, QStringLiteral("ESTNEGATIVO")));
    auto empresa = abre(conn, QStringLiteral("select CSTPIS, CSTCOFINS, ALIPISEMP, ALICOFINSEMP from empresa limit 1"));
    // PIS/COFINS codes and rates come from the first empresa row; with no row they are stored as
    // null.
    auto daEmpresa = [&empresa](const char* c) { return empresa->Eof() ? QVariant() : empresa->FieldByName(QLatin1String(c))->Value(); };

    auto q = abre(conn, kSelecionados, {{QStringLiteral("n"), codnfe}});
    int cadastrados = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto c = [&q](const char* coluna) { return q->FieldByName(QLatin1String(coluna))->Value(); };
        // One transaction per line: its cof rows, CEST row, product and the mark are committed
        // together before the next line starts. A failure on a later line therefore leaves the
        // earlier lines registered and marked.
        TransactionGuard guard(conn);
        const QVariant cfop1 = cofDoCfop(conn, c("CFOPD"));
        const QVariant cfop2 = cofDoCfop(conn, c("CFOPF"));
        // CEST is trimmed; a blank one creates no cest row and is stored as null on the product.
        const QString cest = texto(*q, QStringLiteral("CEST")).trimmed();
        if (!cest.isEmpty()) {
            auto existe = abre(conn, QStringLiteral("select CODCES from cest where cest = :c"), {{QStringLiteral("c"), cest}});
            if (existe->Eof())
                executa(conn, QStringLiteral("insert into cest (CEST, DESCRICAO) values (:c, :d)"), {{QStringLiteral("c"), cest}, {QStringLiteral("d"), kDescricaoCestCriado}});
        }
        const QString idepro = texto(*q, QStringLiteral("IDEPRO"));
        const QString gtin = texto(*q, QStringLiteral("GTINEAN"));
        // The pair is stored as the import's match computes it from the same supplier texts.
        QString codigoPar = idepro;
        // Backslashes become slashes and semicolons become spaces: supplier code A\B;1 is stored
        // as A/B 1.
        codigoPar.replace(u'\\', u'/');
        codigoPar.replace(u';', u' ');
        // Only the first 75 characters of the supplier's original description are kept as the
        // pair's description.
        const QString descricaoPar = texto(*q, QStringLiteral("DESPROORIGINAL")).left(75);
        const Currency embalagem = valor(*q, QStringLiteral("QTDEMBALAGEM"));
        Currency custo = valor(*q, QStringLiteral("CUSPRO"));
        Currency preco = valor(*q, QStringLiteral("PREPRO"));
        // With a package quantity above zero, cost and price are converted by
        // porUnidadeDaEmbalagem before they are stored. A zero or negative package leaves them as
        // they are on the line and stores QTDEMBALAGEM as null.
        if (embalagem > Currency()) {
            custo = porUnidadeDaEmbalagem(custo, embalagem);
            preco = porUnidadeDaEmbalagem(preco, embalagem);
        }
        // Negative or zero values are stored as 0; this clamp is used for QTMPRO and ATAPRO.
        auto positivo = [&q](const char* coluna) {
            const double v = q->FieldByName(QLatin1String(coluna))->AsFloat();
            return v > 0 ? v : 0.0;
        };
        // The same value goes into both cEAN and cEANTRIB, because both placeholders are :ean.
        const QString cEAN = gtinDoProduto(gtin);
        // The product starts with zero stock (QTDPRO and QTDMPRO 0), INVISIVEL 'N' and both mobile
        // flags 'S'. Its admission date is `hoje` and its supplier is codfor. IDEPRO comes from
        // codigoDoProduto, given the GTIN, the supplier code and the config choice, while CODIGO
        // keeps the raw supplier code.
        executa(conn,
                QStringLiteral("insert into produto (IDEPRO, CODIGO, CODIGO1, DESCRICAO1, DESPRO, CODSEC, CODGRU, CODUNI, CUSPRO, LUCPRO, "
                               "PREPRO, MARPRO, ADMPRO, CODFOR, CODIGONCM, CODNCM, QTDPRO, QTDMPRO, QTMPRO, ATAPRO, MOBILEENVIA, "
                               "MOBILEATUALIZA, QTDEMBALAGEM, INVISIVEL, ESTNEGATIVO, CFOP1, CFOP2, CSOSN, CST, ORIGEM, PIS, COFINS, "
                               "ALIPIS, ALICOFINS, CEST, cEAN, cEANTRIB) values (:ide, :cod, :cod1, :des1, :des, :sec, :gru, :uni, :cus, "
                               ":luc, :pre, :mar, :adm, :for, :ncm, :codncm, 0, 0, :qtm, :ata, 'S', 'S', :emb, 'N', :neg, :cf1, :cf2, "
                               ":csosn, :cst, :ori, :pis, :cofins, :alipis, :alicofins, :cest, :ean, :ean)"),
                {{QStringLiteral("ide"), codigoDoProduto(gtin, idepro, usaCodigoFornecedor)},
                 {QStringLiteral("cod"), idepro},
                 {QStringLiteral("cod1"), codigoPar},
                 {QStringLiteral("des1"), descricaoPar},
                 {QStringLiteral("des"), c("DESPRO")},
                 {QStringLiteral("sec"), c("CODSEC")},
                 {QStringLiteral("gru"), c("CODGRU")},
                 {QStringLiteral("uni"), c("CODUNI")},
                 {QStringLiteral("cus"), dinheiro(custo)},
                 {QStringLiteral("luc"), c("LUCPRO")},
                 {QStringLiteral("pre"), dinheiro(preco)},
                 {QStringLiteral("mar"), c("MARPRO")},
                 {QStringLiteral("adm"), hoje},
                 {QStringLiteral("for"), codfor},
                 {QStringLiteral("ncm"), c("CODIGONCM")},
                 {QStringLiteral("codncm"), c("CODNCM")},
                 {QStringLiteral("qtm"), positivo("QTMPRO")},
                 {QStringLiteral("ata"), positivo("ATAPRO")},
                 {QStringLiteral("emb"), embalagem > Currency() ? dinheiro(embalagem) : QVariant()},
                 {QStringLiteral("neg"), estoqueNegativo ? QStringLiteral("S") : QStringLiteral("N")},
                 {QStringLiteral("cf1"), cfop1},
                 {QStringLiteral("cf2"), cfop2},
                 {QStringLiteral("csosn"), c("CSOSN")},
                 {QStringLiteral("cst"), textoDoCst(texto(*q, QStringLiteral("CSTICMS")))},
                 {QStringLiteral("ori"), textoDaOrigem(texto(*q, QStringLiteral("ORIGEM")))},
                 {QStringLiteral("pis"), daEmpresa("CSTPIS")},
                 {QStringLiteral("cofins"), daEmpresa("CSTCOFINS")},
                 {QStringLiteral("alipis"), daEmpresa("ALIPISEMP")},
                 {QStringLiteral("alicofins"), daEmpresa("ALICOFINSEMP")},
                 {QStringLiteral("cest"), cest.isEmpty() ? QVariant() : QVariant(cest)},
                 {QStringLiteral("ean"), cEAN}});
        // Marking the line registered drops it from kSelecionados, so a repeated call skips it;
        // the update matches on coddet alone.
        executa(conn, QStringLiteral("update nfentradadetalhe set confirmacadastro = 'S' where coddet = :d"), {{QStringLiteral("d"), c("CODDET")}});
        guard.commit();
        ++cadastrados;
    }
    return cadastrados;
}

} // namespace zedmar::importacao
