/*
 * Runs the outgoing-invoice desk: header, items, instalments, totals and the reprocessing of items
 * transferred from another document. It works on the data module's datasets (QuNFSaida,
 * QuNFSaidaProd, QuNFSaidaVenc and the sum queries) and the shared connection, and each write
 * action runs inside a TransactionGuard. A refusal shows a message and throws through Abort before
 * or instead of writing. An item save reads a Contexto, applies the product and NCM rules, posts,
 * computes ICMS, moves stock and rewrites totals and instalments. Members carry state between
 * calls: IniciaEdicaoItem must precede an edit's GravaItem, MarcaTotalDigitado feeds
 * GravaCabecalho, and transferindo_/estoqueSuspenso_ steer GravaItem during reprocessing.
 */
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"

#include "fiscal/desk/nfsaida/Repasse.h"
#include "data/DM.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/BoundSql.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/services/Session.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <cmath>

namespace zedmar::nfsaida {

namespace {

// Shown by recusaSeHaParcelaRecebida when any receivable of the invoice is already received
// (conrec = 'S'). Changing the total would then leave received amounts out of step.
const QString kParcelaBaixada = QStringLiteral(
    "Esta Nota já contém parcelas baixadas, verifique as Contas Recebidas ou refaça o Vencimento.");
// Suffix in DADICNFS that marks an invoice whose items still await reprocessing.
// ReprocessaTransferidas finds it with a trailing LIKE, and ReprocessaItensTransferidos cuts the
// last seven characters, the marker's length, once the items are done.
const QString kMarcaRepasse = QStringLiteral(".PEDIDO");

// Column readers over a Linha. A missing column or null reads as an empty text or 0. inteiro
// rounds to the nearest integer, so 2.6 gives 3.
QString texto(const Linha& l, const QString& coluna) { return l.value(coluna).toString(); }
double numero(const Linha& l, const QString& coluna) { return l.value(coluna).toDouble(); }
int inteiro(const Linha& l, const QString& coluna) { return int(std::lround(l.value(coluna).toDouble())); }

// Copies the current record of a dataset, with the values on screen, into a Linha keyed by
// upper-cased field names. This is why every lookup in a copy uses upper case, e.g. QTDPRO for the
// field qtdpro.
Linha doRegistro(const TDataSet& ds)
{
    Linha linha;
    for (TField* f : ds.FieldList())
        linha.insert(f->FieldName().toUpper(), f->Value());
    return linha;
}

/// The item columns hold four decimals, as the fixed-point type of the desk wrote them.
double quatroCasas(double v) { return std::round(v * 10000.0) / 10000.0; }

/// Column suffix of a state in the `ncm` table: Tocantins is "TOO" there.
QString sufixoNcm(const QString& uf) { return uf == QLatin1String("TO") ? QStringLiteral("TOO") : uf; }

void mensagem(const QString& texto) { MessageDlg(texto, MsgDlgType::Information, MsgButtons::OK); }

// Shows the text, then Abort throws EAbort, which ends the action. Callers use it as a guard
// clause, and GravaItem's posta lets EAbort pass through unchanged.
[[noreturn]] void recusa(const QString& texto)
{
    mensagem(texto);
    Abort();
}

/// The `count` instalment values of `total`: each the total / count in cents, the last one
/// taking what the others leave, so the instalments always add up to the total.
QList<double> divideValor(double total, int count)
{
    QList<double> valores;
    if (count < 1)
        return valores;
    // Example: total 100 in 3 gives parte 33.33. The loop appends 33.33 twice (sum 66.66), and the
    // last instalment takes 33.34.
    const double parte = round2(total / count);
    double soma = 0;
    for (int i = 1; i < count; ++i) {
        valores.append(parte);
        soma += parte;
    }
    valores.append(round2(total - soma));
    return valores;
}

} // namespace

// Everything one action reads once about the current invoice. That is the header row from
// QuNFSaida, the CFOP number and nature of operation from cof, the client and the first company
// row with their states, three config flags and the first difal row. leContexto builds it, and the
// item rules read it.
struct NFSaidaDesk::Contexto {
    Linha nota;
    qint64 codnfs = 0;
    QString tipodoc, tiponfs, nfref;
    int numeroped = 0;
    QDate emissao;
    int cfopCabecalho = 0;
    QString natureza;
    Linha cliente, empresa, config, difal;
    QString ufCliente, ufEmpresa;

    // Compares the trimmed, upper-cased states. An empty client state against a set company state
    // counts as interstate.
    bool interestadual() const { return ufCliente != ufEmpresa; }
    // Both regime tests compare REGIMEEMP exactly, so any other text makes both simples() and
    // regimeNormal() false.
    bool simples() const { return texto(empresa, QStringLiteral("REGIMEEMP")) == QLatin1String("Simples Nacional"); }
    bool regimeNormal() const { return texto(empresa, QStringLiteral("REGIMEEMP")) == QLatin1String("Regime Normal"); }
    // A numeric header column as read from the screen when the context was built, e.g. FRETNFS or
    // DESNFS.
    double cabecalho(const char* coluna) const { return numero(nota, QLatin1String(coluna)); }
};

NFSaidaDesk::NFSaidaDesk(TDM& dm)
    : dm_(dm), conn_(*dm.Connect)
{
}

// ------------------------------------------------------------------------------ reading

NFSaidaDesk::Contexto NFSaidaDesk::leContexto() const
{
    Contexto ctx;
    // The header comes from the record on screen, so a header typed but not yet posted already
    // steers the item rules.
    ctx.nota = doRegistro(*dm_.QuNFSaida);
    ctx.codnfs = ctx.nota.value(QStringLiteral("CODNFS")).toLongLong();
    ctx.tipodoc = texto(ctx.nota, QStringLiteral("TIPODOC"));
    ctx.tiponfs = texto(ctx.nota, QStringLiteral("TIPONFS"));
    ctx.nfref = texto(ctx.nota, QStringLiteral("NFREF"));
    ctx.numeroped = inteiro(ctx.nota, QStringLiteral("NUMEROPED"));
    ctx.emissao = ctx.nota.value(QStringLiteral("EMISNFS")).toDate();
    // CFOP number and description by the header's CODCOF. With no cof row the CFOP is 0 and the
    // nature is empty, which disables the return test below.
    const Linha cof = data::firstRow(conn_, QStringLiteral("select COFCOF, DESCOF from cof where codcof = :c"),
                              {{QStringLiteral("c"), ctx.nota.value(QStringLiteral("CODCOF"))}});
    ctx.cfopCabecalho = inteiro(cof, QStringLiteral("COFCOF"));
    ctx.natureza = texto(cof, QStringLiteral("DESCOF"));
    ctx.cliente = data::firstRow(conn_,
                          QStringLiteral("select cliente.*, cidade.UFCID as UFCLIENTE from cliente "
                                         "left join cidade on cidade.codcid = cliente.codcid where cliente.codcli = :c"),
                          {{QStringLiteral("c"), ctx.nota.value(QStringLiteral("CODCLI"))}});
    // Only the first company row is taken (limit 1, no order); its state comes from the city join.
    ctx.empresa = data::firstRow(conn_, QStringLiteral("select empresa.*, cidade.UFCID as UFEMPRESA from empresa "
                                                "left join cidade on cidade.codcid = empresa.codcid limit 1"));
    ctx.config = data::firstRow(conn_, QStringLiteral("select NAOMOVESTNFS, CONTROLELOTE, COF1 from config limit 1"));
    ctx.difal = data::firstRow(conn_, QStringLiteral("select * from difal limit 1"));
    // States are trimmed and upper-cased so interestadual, the difal column name and the NCM
    // column suffix all compare plain codes.
    ctx.ufCliente = texto(ctx.cliente, QStringLiteral("UFCLIENTE")).trimmed().toUpper();
    ctx.ufEmpresa = texto(ctx.empresa, QStringLiteral("UFEMPRESA")).trimmed().toUpper();
    return ctx;
}

// The CFOP number of a cof key; a key with no row gives 0, which callers read as no CFOP.
int NFSaidaDesk::cfopDe(const QVariant& codcof) const
{
    return inteiro(data::firstRow(conn_, QStringLiteral("select COFCOF from cof where codcof = :c"), {{QStringLiteral("c"), codcof}}),
                   QStringLiteral("COFCOF"));
}

Linha NFSaidaDesk::ncmDoProduto(const Linha& produto) const
{
    // The product keeps the NCM both as the code and as the row's key; the key wins when set.
    if (inteiro(produto, QStringLiteral("CODNCM")) < 1)
        return data::firstRow(conn_, QStringLiteral("select * from ncm where codigo = :c"),
                       {{QStringLiteral("c"), texto(produto, QStringLiteral("CODIGONCM"))}});
    // Otherwise the row by its key CODNCM. An empty Linha in either lookup means no NCM row, which
    // GravaItem refuses except on NFC-e.
    return data::firstRow(conn_, QStringLiteral("select * from ncm where codncm = :c"),
                   {{QStringLiteral("c"), produto.value(QStringLiteral("CODNCM"))}});
}

// estoqueSuspenso_, set only while transferred items are reprocessed, skips stock without touching
// the shared config flag. Otherwise config NAOMOVESTNFS = 'S' does, read fresh on each call.
bool NFSaidaDesk::naoMoveEstoque() const
{
    if (estoqueSuspenso_)
        return true;
    return texto(data::firstRow(conn_, QStringLiteral("select NAOMOVESTNFS from config limit 1")), QStringLiteral("NAOMOVESTNFS")) ==
           QLatin1String("S");
}

// Sums the saved items of an invoice in three queries: all items, items with own ICMS, and items
// with an ST value or base. Values typed but not posted are not counted. An invoice without items
// gives count 0 and null sums, which read as 0.
Somas NFSaidaDesk::somas(qint64 codnfs) const
{
    Somas s;
    const Linha p = data::firstRow(conn_,
                            QStringLiteral("select count(*) as ITENS, sum(qtdpro) as QTD, sum(totpro) as VLR, sum(valorpis) as PIS, "
                                           "sum(valorcofins) as COFINS, sum(vlrnasciibpt) as IBPT, sum(valoripi) as IPI, "
                                           "sum(voutradesp) as VOUT from nfsaidaprod where codnfs = :c"),
                            {{QStringLiteral("c"), codnfs}});
    s.itens = inteiro(p, QStringLiteral("ITENS"));
    s.qtd = numero(p, QStringLiteral("QTD"));
    s.vlr = numero(p, QStringLiteral("VLR"));
    s.pis = numero(p, QStringLiteral("PIS"));
    s.cofins = numero(p, QStringLiteral("COFINS"));
    s.ibpt = numero(p, QStringLiteral("IBPT"));
    s.ipi = numero(p, QStringLiteral("IPI"));
    s.voutradesp = numero(p, QStringLiteral("VOUT"));
    // Only items with valoricms > 0 enter the ICMS base and reduction, so an item with a base but
    // no tax adds nothing to BICMSNFS.
    const Linha i = data::firstRow(conn_,
                            QStringLiteral("select sum(valoricms) as V, sum(bcicms) as B, sum(valorreducao) as R from nfsaidaprod "
                                           "where codnfs = :c and valoricms > 0"),
                            {{QStringLiteral("c"), codnfs}});
    s.valorICMS = numero(i, QStringLiteral("V"));
    s.bcICMS = numero(i, QStringLiteral("B"));
    s.bcICMSReducao = numero(i, QStringLiteral("R"));
    const Linha st = data::firstRow(conn_,
                             QStringLiteral("select sum(valorsub) as V, sum(bcsub) as B from nfsaidaprod "
                                            "where codnfs = :c and (valorsub > 0 or bcsub > 0)"),
                             {{QStringLiteral("c"), codnfs}});
    s.valorICMSST = numero(st, QStringLiteral("V"));
    s.bcICMSST = numero(st, QStringLiteral("B"));
    return s;
}

// ------------------------------------------------------------------------------ item rules

void NFSaidaDesk::aplicaRegras(Contexto& ctx, const Linha& produto, const Linha& ncm, bool novo)
{
    // Fills the item row in edit or insert from the product, its NCM row and the context, and
    // posts nothing. The steps run in order and later ones overwrite earlier ones: CFOP, CST
    // codes, per-state presets from the NCM, return and CSOSN rules, item values, special header
    // CFOPs, batch data, other expenses.
    TDataSet& item = *dm_.QuNFSaidaProd;
    auto campo = [&item](const char* nome) { return item.FieldByName(QLatin1String(nome)); };
    // Every number written through poe is rounded to four decimals first, as the item columns
    // hold.
    auto poe = [&campo](const char* nome, double v) { campo(nome)->setAsFloat(quatroCasas(v)); };
    auto limpa = [&campo](std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            campo(n)->Clear();
    };
    auto prod = [&produto](const char* nome) { return produto.value(QLatin1String(nome)); };
    // NCM columns are looked up upper-cased. An absent column reads 0, which every test below
    // treats as not set.
    auto ncmv = [&ncm](const QString& nome) { return ncm.value(nome.toUpper()).toDouble(); };

    // The item total as typed, read once, is the base of every preset and value below.
    const double totpro = campo("TOTPRO")->AsFloat();

    // CFOP of a new item.
    if (novo) {
        // Last one wins: product CFOP1 inside the state, CFOP2 across states, else the header's.
        // NFC-e takes CFOP1, or config COF1 when the product has none. An incoming invoice
        // (TIPONFS E) takes the header's. A per-state NCM CFOP further down can still replace the
        // result.
        int cfop = 0;
        if (prod("CFOP1").toInt() > 0 && !ctx.interestadual())
            cfop = cfopDe(prod("CFOP1"));
        if (prod("CFOP2").toInt() > 0 && ctx.interestadual())
            cfop = cfopDe(prod("CFOP2"));
        if (cfop < 1)
            cfop = ctx.cfopCabecalho;
        if (ctx.tipodoc == QLatin1String("NFC"))
            cfop = cfopDe(prod("CFOP1").toInt() < 1 ? ctx.config.value(QStringLiteral("COF1")) : prod("CFOP1"));
        if (ctx.tiponfs == QLatin1String("E"))
            cfop = ctx.cfopCabecalho;
        campo("CFOP")->setAsInteger(cfop);
    }

    // Tax situation codes.
    const QString cst = prod("CST").toString();
    // CST ICMS is the product's or else the company default, cut to two characters. PIS and COFINS
    // get 99 on complementary invoices and for products without a code.
    campo("CSTICMS")->setAsString((cst.isEmpty() ? texto(ctx.empresa, QStringLiteral("CSTICMS")) : cst).left(2));
    if (!prod("CSTIPI").toString().isEmpty())
        campo("CSTIPI")->setAsString(prod("CSTIPI").toString().left(2));
    const QString pis = prod("PIS").toString(), cofins = prod("COFINS").toString();
    campo("CSTPIS")->setAsString(controles.complementar ? QStringLiteral("99") : pis.isEmpty() ? QStringLiteral("99") : pis.left(2));
    campo("CSTCOFINS")->setAsString(controles.complementar ? QStringLiteral("99") : cofins.isEmpty() ? QStringLiteral("99") : cofins.left(2));

    // State presets.
    bool csosnDoNcm = false;
    // Presets from the NCM row's per-state columns. They are skipped for NFC-e, tax-exempt
    // clients, complementary invoices and products without an NCM row. A client in EX uses ICMSEX
    // and ICMSREX instead.
    if (ctx.tipodoc != QLatin1String("NFC") && texto(ctx.cliente, QStringLiteral("ISENTODEIMP")) != QLatin1String("S") &&
        !controles.complementar && !ncm.isEmpty()) {
        const QString uf = ctx.ufCliente;
        if (uf == QLatin1String("EX")) {
            if (ncmv(QStringLiteral("ICMSEX")) > 0) {
                poe("ALIQUOTAREDUCAO", ncmv(QStringLiteral("ICMSREX")));
                poe("ALIQUOTAICMS", ncmv(QStringLiteral("ICMSEX")));
                poe("BCICMS", totpro);
            }
        } else if (!uf.isEmpty()) {
            // Columns carry the client's state as suffix. For a client in SP these are ICMSSP,
            // ICMSRSP, SPST, SPSN, SPSTRED, SPCSOSN and SPCFOP. Tocantins reads them with TOO.
            const QString s = sufixoNcm(uf);
            const double icms = ncmv(QStringLiteral("ICMS") + s);
            if (icms > 0) {
                poe("ALIQUOTAREDUCAO", ncmv(QStringLiteral("ICMSR") + s));
                poe("ALIQUOTAICMS", icms);
                poe("BCICMS", totpro);
                // DIFAL applies under Regime Normal, across states, with a positive interstate
                // rate in difal's <UF>D column. The item's rate becomes that interstate rate, and
                // the destination rate stays in ALIICMSDEST. Example: ICMSSP 18, SPD 12 gives
                // ALIQUOTAICMS 12 and ALIICMSDEST 18.
                const double interestadual = numero(ctx.difal, uf + QStringLiteral("D"));
                if (ctx.regimeNormal() && interestadual > 0 && ctx.interestadual()) {
                    poe("ALIICMSDIFAL", interestadual);
                    poe("ALIICMSDEST", icms);
                    poe("ALIQUOTAICMS", interestadual);
                    // The invoice's freight, expenses and discount enter the DIFAL base once:
                    // on the invoice's first item, whichever item of whichever invoice was
                    // saved before.
                    const QVariant codaut = campo("CODAUT")->Value();
                    // Counts items of this invoice saved before this one. A new item passes no
                    // CODAUT and counts them all, while an edited one counts those with a smaller
                    // CODAUT. Zero marks the first item.
                    const int anteriores = inteiro(
                        data::firstRow(conn_,
                                QStringLiteral("select count(*) as N from nfsaidaprod where codnfs = :n and (:a is null or codaut < :a)"),
                                {{QStringLiteral("n"), ctx.codnfs}, {QStringLiteral("a"), novo ? QVariant() : codaut}}),
                        QStringLiteral("N"));
                    // Example: total 100, freight 10, other expenses 5, discount 3 gives BCICMS
                    // 112.
                    if (anteriores == 0)
                        poe("BCICMS", round2(totpro + ctx.cabecalho("FRETNFS") + ctx.cabecalho("VOUTNFS") - ctx.cabecalho("DESNFS")));
                }
            }
            // When the state has an ST rate, the MVA comes from <UF>SN for a Simples Nacional
            // client, else from the bare <UF> column. ST reduction and rate go to
            // ALIQUOTAREDUCAOST and AQUIQUOTASUB.
            if (ncmv(s + QStringLiteral("ST")) > 0) {
                const bool clienteSimples = texto(ctx.cliente, QStringLiteral("REGIME")) == QLatin1String("Simples Nacional");
                poe("MVA", ncmv(clienteSimples ? s + QStringLiteral("SN") : s));
                poe("ALIQUOTAREDUCAOST", ncmv(s + QStringLiteral("STRED")));
                poe("AQUIQUOTASUB", ncmv(s + QStringLiteral("ST")));
            }
            // A per-state CSOSN sets csosnDoNcm, so the product or company CSOSN chosen below for
            // new items does not replace it.
            if (ncmv(s + QStringLiteral("CSOSN")) > 0) {
                campo("CSOSN")->setAsInteger(int(ncmv(s + QStringLiteral("CSOSN"))));
                csosnDoNcm = true;
            }
            if (ncmv(s + QStringLiteral("CFOP")) > 0)
                campo("CFOP")->setAsInteger(int(ncmv(s + QStringLiteral("CFOP"))));
        }
    }

    // Return items and the CSOSN/CST of a new item.
    if (novo) {
        // A return is the controles flag or a nature of operation containing one of these
        // spellings. In both cases the trimmed nature must also be longer than nine characters.
        static const QStringList devolucoes = {QStringLiteral("devolução"), QStringLiteral("devolucao"), QStringLiteral("Devolução"),
                                               QStringLiteral("Devolucao"), QStringLiteral("DEVOLUÇÃO"), QStringLiteral("DEVOLUCAO")};
        bool eDevolucao = controles.devolucao;
        for (const QString& d : devolucoes)
            eDevolucao = eDevolucao || ctx.natureza.contains(d);
        eDevolucao = eDevolucao && ctx.natureza.trimmed().size() > 9;
        // A return item gets CSOSN 900, the header CFOP and CST 00. With AVISODEV = 'S' the
        // header's ALIICMSDEV rate taxes the whole total. Example: total 200 at 12% gives
        // VALORICMS 24.
        if (eDevolucao) {
            campo("CSOSN")->setAsInteger(900);
            campo("CFOP")->setAsInteger(ctx.cfopCabecalho);
            campo("CSTICMS")->setAsString(QStringLiteral("00"));
            if (texto(ctx.nota, QStringLiteral("AVISODEV")) == QLatin1String("S")) {
                const double aliquota = ctx.cabecalho("ALIICMSDEV");
                poe("ALIQUOTAICMS", aliquota);
                poe("BCICMS", totpro);
                poe("VALORICMS", round2(totpro * quatroCasas(aliquota) / 100));
            }
        } else {
            // For other new items, the CSOSN is the product's when it is 101 or above, else the
            // company's, unless the NCM already set one.
            const int csosnEmpresa = texto(ctx.empresa, QStringLiteral("CSOSN")).trimmed().toInt();
            if (!csosnDoNcm) {
                const QString csosnProduto = prod("CSOSN").toString().trimmed();
                campo("CSOSN")->setAsInteger(!csosnProduto.isEmpty() && csosnProduto.toInt() >= 101 ? csosnProduto.toInt() : csosnEmpresa);
            }
            // With an ICMS rate, a Simples company on ST CFOPs 5403, 5405 or 6403, or on CSOSN
            // 500, falls back to the header CFOP. CST becomes 00 unless it is 00, 10, 20 or 30. A
            // CSOSN above 399 becomes 102, or 101, following the company's.
            if (campo("ALIQUOTAICMS")->AsFloat() > 0) {
                const int cfop = campo("CFOP")->AsInteger();
                if ((cfop == 5403 || cfop == 5405 || cfop == 6403 || campo("CSOSN")->AsInteger() == 500) && ctx.simples())
                    campo("CFOP")->setAsInteger(ctx.cfopCabecalho);
                static const QStringList tributadas = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
                if (!tributadas.contains(campo("CSTICMS")->AsString()))
                    campo("CSTICMS")->setAsString(QStringLiteral("00"));
                if (campo("CSOSN")->AsInteger() > 399) {
                    if (csosnEmpresa > 399 || csosnEmpresa == 102)
                        campo("CSOSN")->setAsInteger(102);
                    else if (csosnEmpresa == 101)
                        campo("CSOSN")->setAsInteger(101);
                }
            }
            // A Regime Normal company with an ST rate marks CST 10, except on invoices whose NFREF
            // is Devol.
            if (ctx.regimeNormal() && campo("AQUIQUOTASUB")->AsFloat() > 0 && ctx.nfref != QLatin1String("Devol"))
                campo("CSTICMS")->setAsString(QStringLiteral("10"));
            // A Simples company with a positive ALISNEMP, selling to a legal entity whose IE has
            // more than six characters, turns a product CSOSN 102 into 101.
            if (std::lround(numero(ctx.empresa, QStringLiteral("ALISNEMP"))) > 0 &&
                texto(ctx.cliente, QStringLiteral("TIPCLI")).trimmed() == QLatin1String("Jurídica") &&
                texto(ctx.cliente, QStringLiteral("IEFOR")).trimmed().size() > 6 && prod("CSOSN").toString().trimmed() == QLatin1String("102") &&
                ctx.simples())
                campo("CSOSN")->setAsInteger(101);
        }
    }

    // Item values.
    QString unidade = prod("UNIDADE").toString().trimmed();
    // The unit defaults to UN when the product has none, and products with ANP code 210203001 take
    // KG.
    if (unidade.isEmpty())
        unidade = QStringLiteral("UN");
    if (prod("CPRODANP").toInt() == 210203001)
        unidade = QStringLiteral("KG");
    campo("UNPRO")->setAsString(unidade);
    campo("cEAN")->setAsString(prod("CEAN").toString().trimmed());
    campo("cEANTRIB")->setAsString(prod("CEANTRIB").toString().trimmed());
    campo("INFORMACAO")->setValue(prod("INFORMACAO"));
    // PIS and COFINS from the product's rate. A null rate leaves the columns untouched, and a
    // positive one sets the rate and its share of the total. A complementary invoice then zeroes
    // both, so zero wins. Example: total 200 at 1.65% gives 3.30.
    auto contribuicao = [&](const char* aliquotaProduto, const char* aliquota, const char* valor) {
        if (prod(aliquotaProduto).isNull())
            return;
        const double a = prod(aliquotaProduto).toDouble();
        if (a > 0) {
            poe(aliquota, a);
            poe(valor, round2(totpro * a / 100));
        }
        if (controles.complementar) {
            poe(aliquota, 0);
            poe(valor, 0);
        }
    };
    contribuicao("ALIPIS", "ALIQUOTAPIS", "VALORPIS");
    contribuicao("ALICOFINS", "ALIQUOTACOFINS", "VALORCOFINS");
    // IPI is set only when the product has an IPI CST: the rate rounded to cents and the value on
    // the item total.
    if (!prod("CSTIPI").toString().isEmpty()) {
        poe("ALIQUOTAIPI", round2(prod("ALIIPI").toDouble()));
        poe("VALORIPI", round2(totpro * prod("ALIIPI").toDouble() / 100));
    }
    // The approximate tax comes from the NCM's ALINACIONAL by the item's CODIGONCM, which
    // GravaItem sets before calling. No row or a null rate zeroes rate and value.
    const Linha aproximado = data::firstRow(conn_, QStringLiteral("select ALINACIONAL from ncm where codigo = :c"),
                                     {{QStringLiteral("c"), campo("CODIGONCM")->AsString()}});
    if (!aproximado.value(QStringLiteral("ALINACIONAL")).isNull() && !aproximado.isEmpty()) {
        const double a = round2(numero(aproximado, QStringLiteral("ALINACIONAL")));
        poe("ALINASCIIBPT", a);
        poe("VLRNASCIIBPT", round2(totpro * a / 100));
    } else {
        poe("ALINASCIIBPT", 0);
        poe("VLRNASCIIBPT", 0);
    }
    // Cost columns are filled only while CUSTOPRO is zero, so an item keeps the cost it first got.
    // CUSTOTOTAL is the quantity times the product cost, e.g. 3 × 12.50 = 37.50.
    if (campo("CUSTOPRO")->AsFloat() == 0) {
        poe("MARGEMPRO", round2(prod("LUCPRO").toDouble()));
        poe("CUSTOPRO", prod("CUSPRO").toDouble());
        poe("CUSTOTOTAL", round2(campo("qtdpro")->AsFloat() * prod("CUSPRO").toDouble()));
    }
    // NFC-e pairs CFOP and CSOSN. ST CFOPs 5403/5405 with CSOSN 102 become 500, and 5102 with 500
    // becomes 102. 5403 itself is turned into 5405.
    if (ctx.tipodoc == QLatin1String("NFC")) {
        const int cfop = campo("CFOP")->AsInteger();
        if ((cfop == 5405 || cfop == 5403) && campo("CSOSN")->AsInteger() == 102)
            campo("CSOSN")->setAsInteger(500);
        if (cfop == 5102 && campo("CSOSN")->AsInteger() == 500)
            campo("CSOSN")->setAsInteger(102);
        if (cfop == 5403)
            campo("CFOP")->setAsInteger(5405);
    }
    // Retained base and effective rate are copied only with controles.icmsEfetivo, for CST 60 or
    // CSOSN 500, and when the product has either value.
    if (controles.icmsEfetivo && (campo("CSTICMS")->AsString() == QLatin1String("60") || campo("CSOSN")->AsInteger() == 500) &&
        (prod("BCICMSRET").toDouble() > 0 || prod("PICMSEFET").toDouble() > 0)) {
        campo("BCICMSRET")->setValue(prod("BCICMSRET"));
        campo("PICMSEFET")->setValue(prod("PICMSEFET"));
    }
    if (!prod("CEST").toString().trimmed().isEmpty())
        campo("CEST")->setAsString(prod("CEST").toString().trimmed());
    // CBENEF is copied from the product except for Simples Nacional companies.
    if (!ctx.simples() && !prod("CBENEF").toString().trimmed().isEmpty())
        campo("CBENEF")->setAsString(prod("CBENEF").toString().trimmed());

    // Special operations.
    const bool outras = ctx.cfopCabecalho == 5949 || ctx.cfopCabecalho == 6949;
    const bool exportacao = ctx.cfopCabecalho == 7101 || ctx.cfopCabecalho == 7102;
    // A header CFOP of 5949/6949 or export 7101/7102 overrides the item. The CFOP becomes the
    // header's, CSOSN 400 or 300, CST 41, 99 for PIS/COFINS/IPI, and every tax column is set to
    // null. Otherwise an item on 5405 becomes CSOSN 500 / CST 60 with no own ICMS.
    if (outras || exportacao) {
        campo("CFOP")->setAsInteger(ctx.cfopCabecalho);
        campo("CSOSN")->setAsInteger(outras ? 400 : 300);
        campo("CSTICMS")->setAsString(QStringLiteral("41"));
        for (const char* c : {"CSTPIS", "CSTCOFINS", "CSTIPI"})
            campo(c)->setAsString(QStringLiteral("99"));
        limpa({"ALIQUOTAPIS", "VALORPIS", "ALIQUOTACOFINS", "VALORCOFINS", "ALIQUOTAIPI", "VALORIPI", "BCICMS", "ALIQUOTAICMS",
               "VALORICMS", "ALIICMSDIFAL", "ALIICMSDEST", "ALIQUOTAREDUCAO", "BCSUB", "AQUIQUOTASUB", "VIPIDEVOL",
               "ALIQUOTAREDUCAOST", "MVA"});
    } else if (campo("CFOP")->AsInteger() == 5405) {
        campo("CSOSN")->setAsInteger(500);
        campo("CSTICMS")->setAsString(QStringLiteral("60"));
        limpa({"BCICMS", "ALIQUOTAICMS", "VALORICMS", "ALIICMSDIFAL", "ALIICMSDEST", "ALIQUOTAREDUCAO"});
    }

    // Batch data: the newest batch of this product that still has stock.
    if (texto(ctx.config, QStringLiteral("CONTROLELOTE")) == QLatin1String("S") && !prod("CPRODANVISA").toString().trimmed().isEmpty()) {
        campo("CPRODANVISA")->setAsString(prod("CPRODANVISA").toString().trimmed());
        campo("PMCLOT")->setValue(prod("PMC"));
        // Among this product's batches with qtdlot > 0, takes the highest VALLOT, ties going to
        // the highest CODLOT. When there is none, the batch columns keep what they held.
        const Linha lote = data::firstRow(conn_,
                                   QStringLiteral("select NUMLOT, DATAFAB, VALLOT from produtolote where codpro = :p and qtdlot > 0 "
                                                  "order by vallot desc, codlot desc limit 1"),
                                   {{QStringLiteral("p"), prod("CODPRO")}});
        if (!lote.isEmpty()) {
            campo("NUMLOT")->setValue(lote.value(QStringLiteral("NUMLOT")));
            campo("DATAFABLOT")->setValue(lote.value(QStringLiteral("DATAFAB")));
            campo("VALLOT")->setValue(lote.value(QStringLiteral("VALLOT")));
        }
    }

    // Other expenses.
    if (prod("AOUTRADESP").toDouble() > 0 && ctx.tipodoc == QLatin1String("NFE")) {
        // Runs only on NF-e with a positive product rate. A percentage already on the item wins
        // over the product's, and VOUTRADESP is that share of the total. Example: 5% of 300 gives
        // 15.
        const double doItem = campo("AOUTRADESP")->AsFloat();
        if (doItem != 0) {
            poe("VOUTRADESP", round2(totpro * doItem / 100));
        } else {
            poe("AOUTRADESP", round2(prod("AOUTRADESP").toDouble()));
            poe("VOUTRADESP", round2(totpro * prod("AOUTRADESP").toDouble() / 100));
        }
    }
}

void NFSaidaDesk::aplicaICMS(const Contexto& ctx)
{
    // Feeds the row's base and rates to calculaICMS and writes back only what it set, at four
    // decimals. An item without an ICMS rate keeps VALORICMS and VALORREDUCAO. The company regime
    // picks the Simples formula. The row must already be in edit.
    TDataSet& item = *dm_.QuNFSaidaProd;
    auto campo = [&item](const char* nome) { return item.FieldByName(QLatin1String(nome)); };
    ICMSItem valores;
    valores.totpro = campo("TOTPRO")->AsFloat();
    valores.bcicms = campo("BCICMS")->AsFloat();
    valores.aliquotaReducao = campo("ALIQUOTAREDUCAO")->AsFloat();
    valores.aliquotaICMS = campo("ALIQUOTAICMS")->AsFloat();
    valores.mva = campo("MVA")->AsFloat();
    valores.aliquotaSub = campo("AQUIQUOTASUB")->AsFloat();
    valores.aliquotaReducaoST = campo("ALIQUOTAREDUCAOST")->AsFloat();
    const ICMSItem r = calculaICMS(valores, ctx.simples());
    auto poe = [&campo](const char* nome, const std::optional<double>& v) {
        if (v)
            campo(nome)->setAsFloat(quatroCasas(*v));
    };
    poe("VALORREDUCAO", r.valorReducao);
    poe("VALORICMS", r.valorICMS);
    poe("AQUIQUOTASUB", r.aliquotaSubArredondada);
    poe("ALIQUOTAREDUCAOST", r.aliquotaReducaoSTArredondada);
    poe("VALORREDUCAOST", r.valorReducaoST);
    poe("BCSUB", r.bcsub);
    poe("VALORSUB", r.valorSub);
}

// ------------------------------------------------------------------------------ shared steps

void NFSaidaDesk::movimentaEstoque(int codpro, double quantidade, const QString& tiponfs, const QDate& emissao, bool saida)
{
    // Product 0 or a zero quantity moves nothing.
    if (codpro <= 0 || quantidade == 0)
        return;
    // An incoming invoice adds to stock what an outgoing one takes away; the date column
    // stamped is the one of the direction.
    const bool entrada = tiponfs == QLatin1String("E");
    // Stock drops by q. An outgoing save of 3 gives q = 3, so stock −3. An incoming save gives q =
    // −3, so stock +3. saida false undoes a save and inverts both. Only a save stamps a date:
    // ULTIMAVENDA outgoing, ULTIMACOMPRA incoming.
    const double sinal = (entrada ? -1.0 : 1.0) * (saida ? 1.0 : -1.0);
    const QString data = !saida ? QString() : entrada ? QStringLiteral(", ULTIMACOMPRA = :d") : QStringLiteral(", ULTIMAVENDA = :d");
    TParameters params;
    params.CreateParameter(QStringLiteral("q")).setValue(round3(quantidade * sinal));
    params.CreateParameter(QStringLiteral("p")).setValue(codpro);
    if (saida)
        params.CreateParameter(QStringLiteral("d")).setValue(emissao);
    // Every movement also sets MOBILEATUALIZA to 'S' on the product row.
    conn_.Execute(QStringLiteral("update produto set qtdpro = qtdpro - :q") + data +
                      QStringLiteral(", MOBILEATUALIZA = 'S' where codpro = :p"),
                  params);
}

void NFSaidaDesk::recusaSeHaParcelaRecebida(qint64 codnfs)
{
    // Each caller runs this before opening its transaction, so a refusal leaves nothing written.
    const Linha r = data::firstRow(conn_, QStringLiteral("select count(*) as N from receber where codnfs = :c and conrec = 'S'"),
                            {{QStringLiteral("c"), codnfs}});
    if (inteiro(r, QStringLiteral("N")) > 0)
        recusa(kParcelaBaixada);
}

void NFSaidaDesk::gravaTotais(qint64 codnfs)
{
    // Writes the header totals from the saved items inside the caller's transaction. Header
    // amounts come from the screen when the invoice is being edited there, else from the table.
    const Somas s = somas(codnfs);
    const Linha n = data::firstRow(conn_, QStringLiteral("select FRETNFS, VSEGNFS, DESNFS, VOUTNFS from nfsaida where codnfs = :c"),
                            {{QStringLiteral("c"), codnfs}});
    // A header amount typed but not saved yet counts, as on the desk's summary line.
    auto cabecalho = [&](const char* coluna) {
        const TDataSet& nota = *dm_.QuNFSaida;
        if (nota.State() != dsBrowse && nota.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt() == codnfs)
            return nota.FieldByName(QLatin1String(coluna))->AsFloat();
        return numero(n, QLatin1String(coluna));
    };
    // Items' other expenses win over the header's VOUTNFS, and replace it in the table only when
    // positive. Example: products 100, freight 10, IPI 5, header other 3, ST 4, discount 2 gives a
    // total of 120.
    const double outras = s.voutradesp > 0 ? s.voutradesp : cabecalho("VOUTNFS");
    const double total = s.vlr + cabecalho("FRETNFS") + cabecalho("VSEGNFS") + s.ipi + outras + s.valorICMSST - cabecalho("DESNFS");
    QString sql = QStringLiteral(
        "update nfsaida set qtdnfs = :qtd, vlrnfs = :vlr, totnfs = :tot, VICMNFS = :vicm, BICMSNFS = :bicms, BSUBNFS = :bsub, "
        "VSUBNFS = :vsub, VCOFINS = :cofins, VPIS = :pis, VLRNASCIIBPT = :ibpt, vipinfs = :ipi");
    TParameters params;
    if (s.voutradesp > 0) {
        sql += QStringLiteral(", VOUTNFS = :vout");
        params.CreateParameter(QStringLiteral("vout")).setValue(s.voutradesp);
    }
    sql += QStringLiteral(" where codnfs = :c");
    params.CreateParameter(QStringLiteral("qtd")).setValue(s.qtd);
    // vlrnfs is the product sum adjusted by the acrescimoDesconto percentage (100 with 5 gives
    // 105); the total is not adjusted.
    params.CreateParameter(QStringLiteral("vlr")).setValue(s.vlr * (1 + controles.acrescimoDesconto / 100));
    params.CreateParameter(QStringLiteral("tot")).setValue(total);
    params.CreateParameter(QStringLiteral("vicm")).setValue(s.valorICMS);
    // The stored ICMS base is the taxed items' base minus their reductions: 500 with 50 reduced
    // stores 450.
    params.CreateParameter(QStringLiteral("bicms")).setValue(s.bcICMS - s.bcICMSReducao);
    params.CreateParameter(QStringLiteral("bsub")).setValue(s.bcICMSST);
    params.CreateParameter(QStringLiteral("vsub")).setValue(s.valorICMSST);
    params.CreateParameter(QStringLiteral("cofins")).setValue(s.cofins);
    params.CreateParameter(QStringLiteral("pis")).setValue(s.pis);
    params.CreateParameter(QStringLiteral("ibpt")).setValue(s.ibpt);
    params.CreateParameter(QStringLiteral("ipi")).setValue(s.ipi);
    params.CreateParameter(QStringLiteral("c")).setValue(codnfs);
    conn_.Execute(sql, params);
}

void NFSaidaDesk::montaResumo(qint64 codnfs)
{
    // Builds the desk's summary line from the saved items and the header on screen. The total adds
    // only the items' other expenses, not the header's. Amounts are formatted #,##0.00 with
    // negatives in parentheses, each followed by a tab.
    const Somas s = somas(codnfs);
    const TDataSet& nota = *dm_.QuNFSaida;
    auto cab = [&nota](const char* c) { return nota.FieldByName(QLatin1String(c))->AsFloat(); };
    auto valor = [](double v) { return FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), v) + QLatin1Char('\t'); };
    const double total = s.vlr + cab("FRETNFS") + cab("VSEGNFS") + s.ipi + s.voutradesp + s.valorICMSST - cab("DESNFS");
    resumo = QStringLiteral("Itens:  ") + QString::number(s.itens) + QStringLiteral("   |   T. Prod.:  R$ ") + valor(s.vlr) +
             QStringLiteral("   |   T. NF:  R$ ") + valor(total) + QStringLiteral("   |   BC ICMS:  R$ ") + valor(s.bcICMS) +
             QStringLiteral("   |   ICMS:  R$ ") + valor(s.valorICMS) + QStringLiteral("   |   BC ST:  R$ ") + valor(s.bcICMSST) +
             QStringLiteral("   |   ST:  R$ ") + valor(s.valorICMSST) + QStringLiteral("   |   IPI:  R$ ") + valor(s.ipi);
}

void NFSaidaDesk::reparteParcelas(qint64 codnfs)
{
    // Spreads the saved TOTNFS over the invoice's instalments in NUMVEN order with divideValor.
    // The receivable numbered NUMENFS/NUMVEN, e.g. 123/2, gets the same value as its instalment.
    // With no instalments nothing changes.
    const Linha nota = data::firstRow(conn_, QStringLiteral("select TOTNFS, NUMENFS from nfsaida where codnfs = :c"), {{QStringLiteral("c"), codnfs}});
    const QList<Linha> parcelas = data::allRows(conn_, QStringLiteral("select NUMVEN from nfsaidavenc where codnfs = :c order by numven"),
                                           {{QStringLiteral("c"), codnfs}});
    if (parcelas.isEmpty())
        return;
    const QList<double> valores = divideValor(numero(nota, QStringLiteral("TOTNFS")), int(parcelas.size()));
    for (int i = 0; i < parcelas.size(); ++i) {
        const QVariant numven = parcelas[i].value(QStringLiteral("NUMVEN"));
        conn_.Execute(QStringLiteral("update nfsaidavenc set vlrven = :v where codnfs = :c and numven = :n"),
                      {{QStringLiteral("v"), valores[i]}, {QStringLiteral("c"), codnfs}, {QStringLiteral("n"), numven}});
        conn_.Execute(QStringLiteral("update receber set vlrmen = :v, vlrrec = :v where codnfs = :c and numrec = :r"),
                      {{QStringLiteral("v"), valores[i]},
                       {QStringLiteral("c"), codnfs},
                       {QStringLiteral("r"), texto(nota, QStringLiteral("NUMENFS")) + QLatin1Char('/') + numven.toString()}});
    }
}

void NFSaidaDesk::refrescaNota()
{
    TDataSet& nota = *dm_.QuNFSaida;
    // Only a header in browse is refreshed, so one in edit or insert keeps its typed values.
    if (nota.Active() && nota.State() == dsBrowse)
        nota.Refresh();
}

void NFSaidaDesk::reabreDetalhes()
{
    // Reopens the instalments and the three sum queries so the screen shows what the transaction
    // wrote; a dataset left closed stays closed.
    for (TDataSet* ds : {static_cast<TDataSet*>(dm_.QuNFSaidaVenc), static_cast<TDataSet*>(dm_.QuNFSaidaSomaProd),
                         static_cast<TDataSet*>(dm_.QuNFSaidaSomaICMS), static_cast<TDataSet*>(dm_.QuNFSaidaSomaICMSST)}) {
        if (ds->Active()) {
            ds->Close();
            ds->Open();
        }
    }
}

// ------------------------------------------------------------------------------ items

void NFSaidaDesk::IniciaEdicaoItem()
{
    // Refuses first on a finalised invoice. The quantity and product before the edit are kept so
    // GravaItem can move stock by the difference and refuse a product change.
    VerificaNotaFinalizada();
    TDataSet& item = *dm_.QuNFSaidaProd;
    if (item.IsEmpty())
        return;
    item.Edit();
    qtdItemAnterior = round3(item.FieldByName(QStringLiteral("qtdpro"))->AsFloat());
    produtoItemAnterior = item.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
}

void NFSaidaDesk::GravaItem()
{
    TDataSet& item = *dm_.QuNFSaidaProd;
    // Only an item in edit or insert is saved; an edit also needs the NFSAIDA3 permission.
    const bool editando = item.State() == dsEdit;
    const bool novo = item.State() == dsInsert;
    if (!editando && !novo)
        return;
    if (editando && !Session::current().allows(QStringLiteral("NFSAIDA3")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));

    Contexto ctx = leContexto();
    const double quantidade = item.FieldByName(QStringLiteral("qtdpro"))->AsFloat();
    // Example: quantity 5 edited to 8 moves 3, and a new item of 8 moves 8. 8 edited to 5 moves
    // −3, which puts 3 back into stock.
    const double anterior = editando ? qtdItemAnterior : 0.0;
    // What this save moves: a new item its quantity, an edited one the difference.
    const double movimento = round3(quantidade) - round3(anterior);

    // An invoice whose instalments are partly received cannot take a new total: refused
    // before anything is written.
    if (!transferindo_ && ctx.tipodoc != QLatin1String("DEV") &&
        inteiro(data::firstRow(conn_, QStringLiteral("select count(*) as N from nfsaidavenc where codnfs = :c"), {{QStringLiteral("c"), ctx.codnfs}}),
                QStringLiteral("N")) > 0)
        recusaSeHaParcelaRecebida(ctx.codnfs);

    // A refusal from Post passes on as it is. Any other error cancels the row, shows a message and
    // aborts, so the grid does not keep the failed values.
    auto posta = [&] {
        try {
            item.Post();
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            item.Cancel();
            MessageDlg(QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação."), MsgDlgType::Information,
                       MsgButtons::OK);
            Abort();
        }
    };

    // The product is read before the transaction; the edit check below compares it with the one
    // kept by IniciaEdicaoItem.
    const int codpro = item.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    // Every write of this save shares one transaction. escrito records that a post happened, so
    // the handler below resyncs the grid with what the rollback left.
    TransactionGuard guarda(conn_);
    bool escrito = false;
    try {
        // A return document (DEV) skips rules and tax: it posts, takes the quantity from stock as
        // an outgoing movement, rewrites totals and commits.
        if (ctx.tipodoc == QLatin1String("DEV")) {
            posta();
            escrito = true;
            if (!naoMoveEstoque())
                movimentaEstoque(codpro, movimento, QStringLiteral("S"), ctx.emissao, true);
            gravaTotais(ctx.codnfs);
            guarda.commit();
            montaResumo(ctx.codnfs);
            refrescaNota();
            return;
        }

        // An item without product aborts without a message.
        if (item.FieldByName(QStringLiteral("CODPRO"))->IsNull() || codpro == 0)
            Abort();
        const Linha produto = data::firstRow(conn_,
                                      QStringLiteral("select produto.*, unidade.DESUNI as UNIDADE from produto "
                                                     "left join unidade on unidade.coduni = produto.coduni where produto.codpro = :p"),
                                      {{QStringLiteral("p"), codpro}});
        if (produto.isEmpty())
            Abort();

        // Skipped for products allowing negative stock, invoices from an order and saves that keep
        // the quantity. The full quantity is checked against stock: stock 4 and quantity 5 are
        // refused.
        if (texto(produto, QStringLiteral("ESTNEGATIVO")) != QLatin1String("S") && ctx.numeroped < 1 &&
            round3(numero(produto, QStringLiteral("QTDPRO"))) - quantidade < 0 && round3(quantidade) != round3(anterior))
            recusa(QStringLiteral("Estoque não disponível."));

        // An edit may change quantity and price only; a different product cancels the row.
        if (editando && codpro != produtoItemAnterior) {
            mensagem(QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto."));
            item.Cancel();
            Abort();
        }

        // Offers the product form through abreCadastroProduto when one is set, and aborts whatever
        // the answer.
        auto semNcm = [this] {
            if (MessageBox(QStringLiteral("Código NCM não cadastrado, verifique o menu ADICIONAIS do cadastro de PRODUTOS antes de "
                                          "prosseguir.\r\nGostaria de fazer isto agora ?"),
                           QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes &&
                abreCadastroProduto)
                abreCadastroProduto();
            Abort();
        };
        if (texto(produto, QStringLiteral("CODIGONCM")).trimmed().isEmpty())
            semNcm();
        // The item takes the product's NCM code before the rules, which use it for the
        // approximate-tax lookup.
        item.FieldByName(QStringLiteral("CODIGONCM"))->setAsString(texto(produto, QStringLiteral("CODIGONCM")));
        const Linha ncm = ncmDoProduto(produto);
        if (ctx.tipodoc != QLatin1String("NFC") && ncm.isEmpty())
            semNcm();

        aplicaRegras(ctx, produto, ncm, novo);

        // The first post saves the values the rules set; the price and ICMS below need the row
        // saved.
        posta();
        escrito = true;

        // A typed total wins over the typed price.
        const double x = round2(quantidade * item.FieldByName(QStringLiteral("PREPRO"))->AsFloat());
        const double t = round2(item.FieldByName(QStringLiteral("TOTPRO"))->AsFloat());
        // When the typed total differs from quantity × price, the price is derived from the total
        // with four decimals. Example: quantity 3, total 10 gives price 3.3333.
        if (t != x && round3(quantidade) != 0) {
            item.Edit();
            item.FieldByName(QStringLiteral("PREPRO"))->setAsFloat(abntRound(item.FieldByName(QStringLiteral("TOTPRO"))->AsFloat() / round3(quantidade), 4));
            posta();
        }

        // ICMS is computed only when the NCM row has a positive ICMS column. That is any ICMS<x>
        // except ICMSR<x>, or a name of up to five characters ending in ST, such as SPST. The same
        // exclusions apply as for the presets.
        if (ctx.tipodoc != QLatin1String("NFC") && texto(ctx.cliente, QStringLiteral("ISENTODEIMP")) != QLatin1String("S") &&
            !controles.complementar) {
            bool temAliquota = false;
            for (auto it = ncm.cbegin(); it != ncm.cend() && !temAliquota; ++it) {
                const QString& c = it.key();
                const bool st = c.size() <= 5 && c.endsWith(QLatin1String("ST")) && c != QLatin1String("ICMSRST");
                const bool icms = c.startsWith(QLatin1String("ICMS")) && !c.startsWith(QLatin1String("ICMSR"));
                temAliquota = (st || icms) && it.value().toDouble() > 0;
            }
            if (temAliquota) {
                item.Edit();
                aplicaICMS(ctx);
                posta();
            }
        }

        // Only manually inserted items move stock here; transferred ones (TIPOINSERCAO TRANSF) do
        // not.
        if (!naoMoveEstoque() && item.FieldByName(QStringLiteral("TIPOINSERCAO"))->AsString() == QLatin1String("MANUAL"))
            movimentaEstoque(codpro, movimento, ctx.tiponfs, ctx.emissao, true);

        gravaTotais(ctx.codnfs);

        const bool temParcelas =
            inteiro(data::firstRow(conn_, QStringLiteral("select count(*) as N from nfsaidavenc where codnfs = :c"), {{QStringLiteral("c"), ctx.codnfs}}),
                    QStringLiteral("N")) > 0;
        // Instalments are respread on a normal save. During a transfer this happens only on the
        // last row, for an invoice from an order whose items carry other expenses.
        if (!transferindo_ && temParcelas) {
            reparteParcelas(ctx.codnfs);
        } else if (transferindo_ && somas(ctx.codnfs).voutradesp > 0 && ctx.numeroped > 0 && item.RecNo() == item.RecordCount()) {
            reparteParcelas(ctx.codnfs);
        }
        guarda.commit();
    } catch (...) {
        if (escrito) {
            // Rolled back: the rows on screen go back to what the database holds.
            const qint64 codaut = item.FieldByName(QStringLiteral("CODAUT"))->AsLargeInt();
            if (item.State() != dsBrowse)
                item.Cancel();
            // Reopening drops the rows the rollback undid, and Locate puts the cursor back on the
            // item.
            item.Close();
            item.Open();
            item.Locate(QStringLiteral("CODAUT"), codaut);
        }
        throw;
    }

    // After the commit the header refresh is skipped during a transfer, which refreshes once at
    // its end.
    const qint64 codaut = item.FieldByName(QStringLiteral("CODAUT"))->AsLargeInt();
    if (!transferindo_)
        refrescaNota();
    reabreDetalhes();
    montaResumo(ctx.codnfs);
    if (item.Active())
        item.Locate(QStringLiteral("CODAUT"), codaut);
}

void NFSaidaDesk::ExcluiItem()
{
    if (!Session::current().allows(QStringLiteral("NFSAIDA3")))
        recusa(QStringLiteral("Usuário sem permissão para exclusão."));
    VerificaNotaFinalizada();
    TDataSet& item = *dm_.QuNFSaidaProd;
    // A row in edit is only cancelled. A row without product is deleted through the dataset and
    // the action ends there.
    if (item.Editing()) {
        item.Cancel();
        Abort();
    }
    if (item.IsEmpty())
        Abort();
    if (item.FieldByName(QStringLiteral("CODPRO"))->IsNull()) {
        item.Delete();
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;

    const Contexto ctx = leContexto();
    const int codpro = item.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    const qint64 codaut = item.FieldByName(QStringLiteral("CODAUT"))->AsLargeInt();
    const double quantidade = item.FieldByName(QStringLiteral("qtdpro"))->AsFloat();
    const QVariant qtdped = item.FieldByName(QStringLiteral("QTDPED"))->Value();
    const QString insercao = item.FieldByName(QStringLiteral("TIPOINSERCAO"))->AsString();

    const bool temParcelas =
        inteiro(data::firstRow(conn_, QStringLiteral("select count(*) as N from nfsaidavenc where codnfs = :c"), {{QStringLiteral("c"), ctx.codnfs}}),
                QStringLiteral("N")) > 0;
    if (temParcelas)
        recusaSeHaParcelaRecebida(ctx.codnfs);

    TransactionGuard guarda(conn_);
    if (!naoMoveEstoque()) {
        // Stock comes back for manual items and for return documents. It is the quantity, or only
        // the part above QTDPED when that is lower: quantity 10 with QTDPED 4 returns 6.
        double devolve = quantidade;
        if (!qtdped.isNull() && qtdped.toDouble() < quantidade)
            devolve = round3(quantidade - qtdped.toDouble());
        // What the save took from stock comes back, also a fraction of a unit.
        if (codpro > 0 && quantidade > 0 && (insercao == QLatin1String("MANUAL") || ctx.tipodoc == QLatin1String("DEV")))
            movimentaEstoque(codpro, devolve, ctx.tipodoc == QLatin1String("DEV") ? QStringLiteral("S") : ctx.tiponfs, ctx.emissao, false);
    }
    // The row is deleted by its key within this invoice, then totals and instalments follow in the
    // same transaction.
    conn_.Execute(QStringLiteral("delete from nfsaidaprod where codaut = :a and codnfs = :c"),
                  {{QStringLiteral("a"), codaut}, {QStringLiteral("c"), ctx.codnfs}});
    gravaTotais(ctx.codnfs);
    if (temParcelas)
        reparteParcelas(ctx.codnfs);
    guarda.commit();

    // The item dataset is reopened after the commit, as the delete went straight to the table.
    item.Close();
    item.Open();
    refrescaNota();
    reabreDetalhes();
    montaResumo(ctx.codnfs);
}

// ------------------------------------------------------------------------------ instalments

void NFSaidaDesk::NovaParcela()
{
    TDataSet& venc = *dm_.QuNFSaidaVenc;
    const Linha nota = doRegistro(*dm_.QuNFSaida);
    // Each new instalment resets the surcharge percentage and the instalment count kept in
    // controles.
    controles.acrescimoDesconto = 0;
    controles.numeroParcelas = 1;
    venc.Append();
    // Defaults: bank 1, instalment 1, due on the issue date, the whole invoice total, payment plan
    // 1.
    venc.FieldByName(QStringLiteral("CODBAN"))->setAsInteger(1);
    venc.FieldByName(QStringLiteral("NUMVEN"))->setAsInteger(1);
    venc.FieldByName(QStringLiteral("NDUPLICATA"))->setAsString(QStringLiteral("1"));
    venc.FieldByName(QStringLiteral("DATVEN"))->setValue(nota.value(QStringLiteral("EMISNFS")));
    venc.FieldByName(QStringLiteral("VLRVEN"))->setAsFloat(numero(nota, QStringLiteral("TOTNFS")));
    venc.FieldByName(QStringLiteral("CODVEN"))->setAsInteger(1);
    // The first active plan by description moves the due date by its PRAVEN days and sets the
    // count from its NUMVEN. Example: PRAVEN 30 gives a due date 30 days after issue.
    const Linha plano = data::firstRow(conn_, QStringLiteral("select PRAVEN, NUMVEN from fluxovenda where ativo = 'S' order by desven limit 1"));
    if (!plano.value(QStringLiteral("PRAVEN")).isNull() && !plano.isEmpty())
        venc.FieldByName(QStringLiteral("DATVEN"))->setAsDate(
            nota.value(QStringLiteral("EMISNFS")).toDate().addDays(inteiro(plano, QStringLiteral("PRAVEN"))));
    if (!plano.value(QStringLiteral("NUMVEN")).isNull() && !plano.isEmpty())
        controles.numeroParcelas = inteiro(plano, QStringLiteral("NUMVEN"));
}

void NFSaidaDesk::GeraParcelas()
{
    TDataSet& venc = *dm_.QuNFSaidaVenc;
    // Acts only on an instalment row in edit or insert; an edit also needs the NFSAIDA4
    // permission.
    if (venc.State() != dsEdit && venc.State() != dsInsert)
        return;
    if (venc.State() == dsEdit && !Session::current().allows(QStringLiteral("NFSAIDA4")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    const Contexto ctx = leContexto();
    const QDate vencimento = venc.FieldByName(QStringLiteral("DATVEN"))->AsDate();
    // A due date before issue is reset to the issue date and the action stops so the user can
    // check it.
    if (vencimento.isValid() && vencimento < ctx.emissao) {
        mensagem(QStringLiteral("Data inválida, o vencimento informado é menor que a data de emissão."));
        venc.FieldByName(QStringLiteral("DATVEN"))->setAsDate(ctx.emissao);
        Abort();
    }
    const double credito = numero(ctx.cliente, QStringLiteral("VALORCREDITO"));
    // The client's credit is only shown, and only on invoices not taken from an order.
    if (credito > 0 && ctx.numeroped == 0)
        mensagem(QStringLiteral("Este Cliente possui um Crédito de R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), credito) +
                 QStringLiteral("\t."));
    const double totnfs = numero(data::firstRow(conn_, QStringLiteral("select TOTNFS from nfsaida where codnfs = :c"), {{QStringLiteral("c"), ctx.codnfs}}),
                                 QStringLiteral("TOTNFS"));
    // Compared in cents, the instalment total may not be below the saved invoice total: it is
    // raised to it and the action stops. A higher total passes and is what gets split.
    if (round2(totnfs) > round2(venc.FieldByName(QStringLiteral("VLRVEN"))->AsFloat())) {
        mensagem(QStringLiteral("O VALOR TOTAL informado está abaixo do valor da NF."));
        venc.FieldByName(QStringLiteral("VLRVEN"))->setAsFloat(totnfs);
        Abort();
    }

    const QVariant codven = venc.FieldByName(QStringLiteral("CODVEN"))->Value();
    const QVariant codban = venc.FieldByName(QStringLiteral("CODBAN"))->Value();
    const double valor = venc.FieldByName(QStringLiteral("VLRVEN"))->AsFloat();
    const Linha plano = data::firstRow(conn_, QStringLiteral("select * from fluxovenda where codven = :c"), {{QStringLiteral("c"), codven}});
    // BAIXA = 'X' in the chosen plan makes each receivable received on the issue date.
    const bool baixa = texto(plano, QStringLiteral("BAIXA")) == QLatin1String("X");
    const QString numenfs = texto(ctx.nota, QStringLiteral("NUMENFS"));

    // One receivable per instalment, numbered NUMENFS/n, on plan 2, with the plan's description,
    // its interest and the chosen bank.
    auto receber = [&](int n, const QDate& vence, double v, bool recebido, const QDate& recebidoEm) {
        financeiro::NovoReceber r;
        r.numero = numenfs + QLatin1Char('/') + QString::number(n);
        r.origem = financeiro::Origem::NFSaida;
        r.codigoOrigem = ctx.codnfs;
        r.tipo = texto(plano, QStringLiteral("DESVEN"));
        r.cliente = ctx.nota.value(QStringLiteral("CODCLI"));
        r.plano = 2;
        r.emissao = ctx.emissao;
        r.vencimento = vence;
        r.valor = v;
        r.baixado = recebido;
        r.recebido = recebidoEm;
        r.juros = plano.value(QStringLiteral("JUROS"));
        r.jurosDia = plano.value(QStringLiteral("JUROSDIA"));
        r.banco = codban;
        financeiro::insereReceber(conn_, r);
    };

    // Several instalments are generated only when the count is above one and the user agrees.
    // Otherwise the row itself is posted as the only one.
    const bool gerar = controles.numeroParcelas > 1 &&
                       MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes;
    TransactionGuard guarda(conn_);
    if (gerar) {
        const int k = controles.numeroParcelas;
        const QList<double> valores = divideValor(valor, k);
        // prazos holds PRAVEN and PRAVEN2…PRAVEN7 in days. When PRAVEN2–7 are all zero, the dates
        // step by the current month's day count instead.
        int prazos[7];
        prazos[0] = inteiro(plano, QStringLiteral("PRAVEN"));
        bool semPrazos = true;
        for (int i = 2; i <= 7; ++i) {
            prazos[i - 1] = inteiro(plano, QStringLiteral("PRAVEN") + QString::number(i));
            semPrazos = semPrazos && prazos[i - 1] == 0;
        }
        // The typed row is dropped; the loop inserts every instalment directly, numbered from 1.
        venc.Cancel();
        QDate vence = vencimento.isValid() ? vencimento : ctx.emissao;
        for (int n = 1, q = 0; n <= k; ++n, ++q) {
            conn_.Execute(QStringLiteral("insert into nfsaidavenc (CODNFS, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN, NDUPLICATA) "
                                         "values (:c, :n, :p, :d, :v, :b, :t)"),
                          {{QStringLiteral("c"), ctx.codnfs},
                           {QStringLiteral("n"), n},
                           {QStringLiteral("p"), codven},
                           {QStringLiteral("d"), vence},
                           {QStringLiteral("v"), valores[n - 1]},
                           {QStringLiteral("b"), codban},
                           {QStringLiteral("t"), QString::number(n)}});
            // Receivables are created only for invoices not from an order. With BAIXA all are
            // received on issue. Otherwise only a first instalment due on issue is received, and
            // the rest stay open.
            if (ctx.numeroped < 1) {
                if (baixa)
                    receber(n, vence, valores[n - 1], true, ctx.emissao);
                else if (n == 1 && vence == ctx.emissao)
                    receber(n, vence, valores[n - 1], true, vence);
                else
                    receber(n, vence, valores[n - 1], false, QDate());
            }
            // Example: a first instalment due on day 10 of a 31-day month with no extra terms
            // falls due on day 10 of the next. With PRAVEN 30 and PRAVEN2 60, the second is due 30
            // days after the first.
            if (semPrazos)
                vence = vence.addDays(vence.daysInMonth());
            if (q < 6 && prazos[q + 1] > 0)
                vence = vence.addDays(prazos[q + 1] - prazos[q]);
        }
    } else {
        venc.Post();
        const double v = round2(valor);
        const int numven = venc.FieldByName(QStringLiteral("NUMVEN"))->AsInteger();
        // A single instalment due after issue is open, or received on issue with BAIXA. One due on
        // issue is received that day under number 1, and the bank balance grows by its value.
        if (ctx.numeroped < 1 && vencimento > ctx.emissao) {
            receber(numven, vencimento, v, baixa, baixa ? ctx.emissao : QDate());
        } else if (ctx.numeroped < 1 && vencimento == ctx.emissao) {
            receber(1, vencimento, v, true, vencimento);
            // Relative: another workstation's movement of the balance in between stays.
            financeiro::moveSaldo(conn_, codban, v);
        }
    }
    // After the commit the instalments are reread, and RecalculaTotais rewrites the header
    // including formapag.
    guarda.commit();
    venc.Close();
    venc.Open();
    RecalculaTotais();
}

void NFSaidaDesk::ExcluiParcelas()
{
    if (!Session::current().allows(QStringLiteral("NFSAIDA4")))
        recusa(QStringLiteral("Usuário sem permissão para exclusão."));
    VerificaNotaFinalizada();
    const qint64 codnfs = dm_.QuNFSaida->FieldByName(QStringLiteral("CODNFS"))->AsLargeInt();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    // The receivables of the instalments go with them, so generating again never doubles
    // them; a received one keeps the instalments until it is reversed.
    recusaSeHaParcelaRecebida(codnfs);
    TransactionGuard guarda(conn_);
    // Unsent boletos of the invoice (MODTIP NFE, ENVIADO null or 'N') go first, then its open
    // receivables and all its instalments.
    for (const QString& tabela : {QStringLiteral("boleto"), QStringLiteral("boleto3")})
        conn_.Execute(QStringLiteral("delete from ") + tabela +
                          QStringLiteral(" where MODCOD = :c and MODTIP = 'NFE' and (ENVIADO is null or ENVIADO = 'N')"),
                      {{QStringLiteral("c"), codnfs}});
    conn_.Execute(QStringLiteral("delete from receber where codnfs = :c and conrec = 'N'"), {{QStringLiteral("c"), codnfs}});
    conn_.Execute(QStringLiteral("delete from nfsaidavenc where codnfs = :c"), {{QStringLiteral("c"), codnfs}});
    guarda.commit();
    dm_.QuNFSaidaVenc->Close();
    dm_.QuNFSaidaVenc->Open();
}

// ------------------------------------------------------------------------------ header

void NFSaidaDesk::NovaNota(bool nfce)
{
    const Linha config = data::firstRow(conn_, QStringLiteral("select NUMENFS, NUMENFC from config limit 1"));
    TDataSet& nota = *dm_.QuNFSaida;
    nota.Append();
    // Only a forecast: the save takes the real number.
    nota.FieldByName(QStringLiteral("NUMENFS"))->setAsInteger(inteiro(config, nfce ? QStringLiteral("NUMENFC") : QStringLiteral("NUMENFS")) + 1);
    // A new header is an NF-e or NFC-e, outgoing, issued today.
    nota.FieldByName(QStringLiteral("TIPODOC"))->setAsString(nfce ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    nota.FieldByName(QStringLiteral("TIPONFS"))->setAsString(QStringLiteral("S"));
    nota.FieldByName(QStringLiteral("EMISNFS"))->setAsDate(Clock::today());
}

void NFSaidaDesk::MarcaTotalDigitado()
{
    // Keyed by CODNFS, this stops GravaCabecalho from recomputing TOTNFS for the invoice until
    // ExcluiNota forgets it.
    totalDigitado_.insert(dm_.QuNFSaida->FieldByName(QStringLiteral("CODNFS"))->AsLargeInt());
}

void NFSaidaDesk::GravaCabecalho()
{
    TDataSet& nota = *dm_.QuNFSaida;
    const bool inserindo = nota.State() == dsInsert;
    const bool editando = nota.State() == dsEdit;
    auto campo = [&nota](const char* c) { return nota.FieldByName(QLatin1String(c)); };
    // Checks in order: NFSAIDA2 for edits, seller, client, the client's state (not for NFC-e), a
    // blocked client, the client's warning note on new invoices, CFOP. An incoming invoice also
    // needs a CFOP with a number.
    if (editando && !Session::current().allows(QStringLiteral("NFSAIDA2")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    if (campo("CODVEN")->IsNull())
        recusa(QStringLiteral("É necessário informar o Vendedor!"));
    if (campo("CODCLI")->IsNull())
        recusa(QStringLiteral("É necessário informar o Cliente!"));
    const QString tipodoc = campo("TIPODOC")->AsString().isEmpty() ? QStringLiteral("NFE") : campo("TIPODOC")->AsString();
    const bool nfce = tipodoc == QLatin1String("NFC");
    const Linha cliente = data::firstRow(conn_,
                                  QStringLiteral("select cliente.*, cidade.UFCID as UFCLIENTE from cliente left join cidade on "
                                                 "cidade.codcid = cliente.codcid where cliente.codcli = :c"),
                                  {{QStringLiteral("c"), campo("CODCLI")->Value()}});
    if ((inserindo || editando) && texto(cliente, QStringLiteral("UFCLIENTE")).trimmed().isEmpty() && !nfce)
        recusa(QStringLiteral("Cliente com cadastro incompleto, sem Cidade/UF."));
    // PERMISVENDA = 'S' blocks the client, and the header is cancelled, not just kept from saving.
    if (texto(cliente, QStringLiteral("PERMISVENDA")) == QLatin1String("S")) {
        mensagem(QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado."));
        nota.Cancel();
        Abort();
    }
    if (inserindo && texto(cliente, QStringLiteral("OBSCLIAVISO")) == QLatin1String("S") &&
        !texto(cliente, QStringLiteral("OBSCLI")).isEmpty() &&
        MessageBox(texto(cliente, QStringLiteral("OBSCLI")) + QStringLiteral("\r\n\r\nGostaria de prosseguir com a venda mesmo assim ?"),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes) {
        nota.Cancel();
        Abort();
    }
    if (campo("CODCOF")->IsNull())
        recusa(QStringLiteral("É necessário informar o CFOP!"));
    const bool entrada = campo("TIPONFS")->AsString() == QLatin1String("E");
    const int cfopCabecalho = cfopDe(campo("CODCOF")->Value());
    if ((inserindo || editando) && entrada && cfopCabecalho == 0)
        recusa(QStringLiteral("É necessário informar um CFOP!"));

    const qint64 codnfsAntes = campo("CODNFS")->AsLargeInt();
    // A saved invoice with instalments has them respread after the save, so a received one refuses
    // before the transaction.
    const bool temParcelas =
        !inserindo &&
        inteiro(data::firstRow(conn_, QStringLiteral("select count(*) as N from nfsaidavenc where codnfs = :c"), {{QStringLiteral("c"), codnfsAntes}}),
                QStringLiteral("N")) > 0;
    if (temParcelas)
        recusaSeHaParcelaRecebida(codnfsAntes);

    TransactionGuard guarda(conn_);
    const QString contador = nfce ? QStringLiteral("NUMENFC") : QStringLiteral("NUMENFS");
    // A new invoice takes its number from the counter inside the transaction, replacing the
    // forecast NovaNota put on screen.
    if (inserindo) {
        campo("NUMENFS")->setAsLargeInt(data::nextCounter(conn_, contador));
    } else if (editando && tipodoc != QLatin1String("NFS")) {
        // An invoice that took the next number while the counter stayed behind moves it.
        conn_.Execute(QStringLiteral("update config set ") + contador + QStringLiteral(" = ") + contador +
                          QStringLiteral(" + 1 where ") + contador + QStringLiteral(" + 1 = :n"),
                      {{QStringLiteral("n"), campo("NUMENFS")->AsLargeInt()}});
    }
    // Unless the total was typed, TOTNFS is items + freight + insurance + other + ST + IPI −
    // discount, using the header fields on screen. Example: 100 + 10 + 0 + 0 + 4 + 5 − 2 = 117.
    if ((inserindo || editando) && !totalDigitado_.contains(codnfsAntes)) {
        const Somas s = somas(codnfsAntes);
        auto c = [&campo](const char* n) { return campo(n)->AsFloat(); };
        campo("TOTNFS")->setAsFloat(
            round2(s.vlr + c("FRETNFS") + c("VSEGNFS") + c("VOUTNFS") + c("VSUBNFS") - c("DESNFS") + c("VIPINFS")));
    }
    campo("TIPONFS")->setAsString(entrada ? QStringLiteral("E") : QStringLiteral("S"));
    campo("TIPODOC")->setAsString(tipodoc);
    // NFC-e accepts only 1 - Presencial or home delivery and otherwise takes Presencial. NF-e to a
    // client whose IE has fewer than 7 characters, NFC-e, and CFOP 5949/6949 are marked final
    // consumer.
    if (nfce && campo("indPres")->AsString() != QLatin1String("1 - Presencial") &&
        campo("indPres")->AsString() != QStringLiteral("4 - Não presencial \"Entrega Domicílio\""))
        campo("indPres")->setAsString(QStringLiteral("1 - Presencial"));
    const QString consumidorFinal = QStringLiteral("1 - Consumidor Final");
    if (tipodoc == QLatin1String("NFE") && texto(cliente, QStringLiteral("IEFOR")).size() < 7)
        campo("indFinal")->setAsString(consumidorFinal);
    if (nfce || cfopCabecalho == 5949 || cfopCabecalho == 6949)
        campo("indFinal")->setAsString(consumidorFinal);
    nota.Post();
    const qint64 codnfs = campo("CODNFS")->AsLargeInt();

    const Somas s = somas(codnfs);
    // After the post, the items may take the header CFOP. This happens on incoming invoices whose
    // last item has an outgoing CFOP (5…, 6…, 7…), and on outgoing ones with header CFOP
    // 5901–5909, 6901–6909, 5401 or 6401. An incoming Devol invoice also resets its items to CST
    // 00 / CSOSN 900.
    if (s.itens > 0) {
        const QString cfopItem = data::firstRow(conn_, QStringLiteral("select CFOP from nfsaidaprod where codnfs = :c order by codaut desc limit 1"),
                                         {{QStringLiteral("c"), codnfs}})
                                     .value(QStringLiteral("CFOP"))
                                     .toString();
        const bool propaga = (entrada && (cfopItem.startsWith(QLatin1Char('5')) || cfopItem.startsWith(QLatin1Char('6')) ||
                                          cfopItem.startsWith(QLatin1Char('7')))) ||
                             (!entrada && ((cfopCabecalho >= 5901 && cfopCabecalho <= 5909) ||
                                           (cfopCabecalho >= 6901 && cfopCabecalho <= 6909) || cfopCabecalho == 5401 ||
                                           cfopCabecalho == 6401));
        if (propaga)
            conn_.Execute(QStringLiteral("update nfsaidaprod set cfop = :f where codnfs = :c"),
                          {{QStringLiteral("f"), cfopCabecalho}, {QStringLiteral("c"), codnfs}});
        if (entrada && campo("NFREF")->AsString() == QLatin1String("Devol"))
            conn_.Execute(QStringLiteral("update nfsaidaprod set CSTICMS = '00', CSOSN = 900, cfop = :f where codnfs = :c"),
                          {{QStringLiteral("f"), cfopCabecalho}, {QStringLiteral("c"), codnfs}});
    }
    // The client's last purchase becomes today on every header save, new or edited.
    conn_.Execute(QStringLiteral("update cliente set ultcompra = :d where codcli = :c"),
                  {{QStringLiteral("d"), Clock::today()}, {QStringLiteral("c"), campo("CODCLI")->Value()}});
    if (temParcelas)
        reparteParcelas(codnfs);
    guarda.commit();
    dm_.QuNFSaidaProd->Close();
    dm_.QuNFSaidaProd->Open();
    reabreDetalhes();
    // The header was posted and committed above; Abort then stops whatever the caller's action
    // would do next.
    Abort();
}

void NFSaidaDesk::VerificaNotaFinalizada()
{
    const TDataSet& nota = *dm_.QuNFSaida;
    if (nota.IsEmpty())
        return;
    const qint64 codnfs = nota.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt();
    // An invoice with an XML over 20 characters but no key is offered to autorizar once.
    // ultimaNotaAutorizar_ keeps later checks of the same invoice from asking again.
    if (nota.FieldByName(QStringLiteral("ARQXML"))->AsString().size() > 20 &&
        nota.FieldByName(QStringLiteral("CHAVENFS"))->AsString().size() < 5 && codnfs != ultimaNotaAutorizar_) {
        ultimaNotaAutorizar_ = codnfs;
        if (autorizar)
            autorizar();
    }
    // Users granted FATURADO may change finalised invoices; others are refused when FATNFS = 'S'.
    if (Session::current().granted(QStringLiteral("FATURADO")))
        return;
    if (nota.FieldByName(QStringLiteral("FATNFS"))->AsString() == QLatin1String("S"))
        recusa(QStringLiteral("Esta Nota já foi finalizada, não sendo possível a alteração."));
}

void NFSaidaDesk::ExcluiNota()
{
    if (!Session::current().allows(QStringLiteral("NFSAIDA2")))
        recusa(QStringLiteral("Usuário sem permissão para exclusão."));
    VerificaNotaFinalizada();
    TDataSet& nota = *dm_.QuNFSaida;
    // A protocol over three characters means the invoice was transmitted, and it is refused here.
    if (nota.FieldByName(QStringLiteral("PROTOCOLONFE"))->AsString().size() > 3)
        recusa(QStringLiteral("Está NF já foi transmitida a SEFAZ não sendo possível a exclusão."));
    // A sent invoice whose answer never came back may be authorised after all: ask the
    // authority before its number is given away. A number shared by two rows is left alone, as
    // the answer could belong to the other one.
    if (nota.FieldByName(QStringLiteral("CHAVENFS"))->AsString().size() < 5 && nota.FieldByName(QStringLiteral("ARQXML"))->AsString().size() > 5) {
        const Linha mesmoNumero =
            data::firstRow(conn_, QStringLiteral("select count(*) as QUANTAS from nfsaida where tipodoc = :t and numenfs = :n"),
                     {{QStringLiteral("t"), nota.FieldByName(QStringLiteral("TIPODOC"))->AsString()},
                      {QStringLiteral("n"), nota.FieldByName(QStringLiteral("NUMENFS"))->Value()}});
        if (inteiro(mesmoNumero, QStringLiteral("QUANTAS")) <= 1 && autorizar) {
            autorizar();
            // The consultation found a key, so the invoice is authorised and stays.
            if (nota.FieldByName(QStringLiteral("CHAVENFS"))->AsString().size() > 5)
                return;
        }
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    const Contexto ctx = leContexto();
    recusaSeHaParcelaRecebida(ctx.codnfs);

    TransactionGuard guarda(conn_);
    // Stock comes back per item by the same rule as ExcluiItem: manual items and return documents,
    // less any QTDPED.
    if (!naoMoveEstoque()) {
        const QList<Linha> itens =
            data::allRows(conn_, QStringLiteral("select CODPRO, qtdpro, QTDPED, TIPOINSERCAO from nfsaidaprod where codnfs = :c"),
                     {{QStringLiteral("c"), ctx.codnfs}});
        for (const Linha& i : itens) {
            const double q = numero(i, QStringLiteral("QTDPRO"));
            double devolve = q;
            if (!i.value(QStringLiteral("QTDPED")).isNull() && numero(i, QStringLiteral("QTDPED")) < q)
                devolve = round3(q - numero(i, QStringLiteral("QTDPED")));
            if (inteiro(i, QStringLiteral("CODPRO")) < 1 || q <= 0)
                continue;
            if (texto(i, QStringLiteral("TIPOINSERCAO")) == QLatin1String("MANUAL") || ctx.tipodoc == QLatin1String("DEV"))
                movimentaEstoque(inteiro(i, QStringLiteral("CODPRO")), devolve,
                                 ctx.tipodoc == QLatin1String("DEV") ? QStringLiteral("S") : ctx.tiponfs, ctx.emissao, false);
        }
    }
    const QString contador = ctx.tipodoc == QLatin1String("NFC") ? QStringLiteral("NUMENFC") : QStringLiteral("NUMENFS");
    // The counter drops by one only while it still equals this invoice's number, that is, when it
    // was the last number given.
    conn_.Execute(QStringLiteral("update config set ") + contador + QStringLiteral(" = ") + contador + QStringLiteral(" - 1 where ") +
                      contador + QStringLiteral(" = :n"),
                  {{QStringLiteral("n"), ctx.nota.value(QStringLiteral("NUMENFS"))}});
    // The invoice goes with everything that belongs to it.
    for (const QString& sql : {QStringLiteral("delete from nfsaidaprod where codnfs = :c"),
                               QStringLiteral("delete from nfsaidavenc where codnfs = :c"),
                               QStringLiteral("delete from receber where codnfs = :c and conrec = 'N'"),
                               QStringLiteral("delete from nfsaida where codnfs = :c")})
        conn_.Execute(sql, {{QStringLiteral("c"), ctx.codnfs}});
    guarda.commit();
    // totalDigitado_ forgets the invoice once it is gone.
    totalDigitado_.remove(ctx.codnfs);
    nota.Close();
    nota.Open();
    nota.First();
}

// ------------------------------------------------------------------------------ totals

void NFSaidaDesk::RecalculaTotais()
{
    // Rewrites header totals from the saved items and header values, plus formapag. formapag is
    // the first instalment's plan description, cut to 30 characters with commas as dots. The
    // quantity is stored rounded to a whole number, and other expenses come only from the header.
    const qint64 codnfs = dm_.QuNFSaida->FieldByName(QStringLiteral("CODNFS"))->AsLargeInt();
    const Somas s = somas(codnfs);
    const Linha n = data::firstRow(conn_, QStringLiteral("select FRETNFS, VSEGNFS, VOUTNFS, DESNFS from nfsaida where codnfs = :c"),
                            {{QStringLiteral("c"), codnfs}});
    const Linha plano = data::firstRow(conn_,
                                QStringLiteral("select DESVEN from fluxovenda where codven = (select codven from nfsaidavenc "
                                               "where codnfs = :c order by numven limit 1)"),
                                {{QStringLiteral("c"), codnfs}});
    const QString formapag = texto(plano, QStringLiteral("DESVEN")).left(30).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    conn_.Execute(QStringLiteral("update nfsaida set qtdnfs = :q, vlrnfs = :v, totnfs = :t, VICMNFS = :vi, BICMSNFS = :bi, "
                                 "BSUBNFS = :bs, VSUBNFS = :vs, vipinfs = :ipi, formapag = :f where codnfs = :c"),
                  {{QStringLiteral("q"), qlonglong(std::llround(s.qtd))},
                   {QStringLiteral("v"), round2(s.vlr * (1 + controles.acrescimoDesconto / 100))},
                   {QStringLiteral("t"), round2(s.vlr + s.ipi + numero(n, QStringLiteral("FRETNFS")) + numero(n, QStringLiteral("VSEGNFS")) +
                                                numero(n, QStringLiteral("VOUTNFS")) + s.valorICMSST - numero(n, QStringLiteral("DESNFS")))},
                   {QStringLiteral("vi"), s.valorICMS},
                   {QStringLiteral("bi"), s.bcICMS - s.bcICMSReducao},
                   {QStringLiteral("bs"), s.bcICMSST},
                   {QStringLiteral("vs"), s.valorICMSST},
                   {QStringLiteral("ipi"), s.ipi},
                   {QStringLiteral("f"), formapag},
                   {QStringLiteral("c"), codnfs}});
    refrescaNota();
}

void NFSaidaDesk::ReprocessaItensTransferidos()
{
    TDataSet& nota = *dm_.QuNFSaida;
    TDataSet& item = *dm_.QuNFSaidaProd;
    const QString dadic = nota.FieldByName(QStringLiteral("DADICNFS"))->AsString();
    // Runs only for an invoice whose DADICNFS carries the transfer marker.
    if (dadic.isEmpty() || !dadic.contains(kMarcaRepasse))
        return;
    const Contexto ctx = leContexto();
    const bool devolucao = ctx.tipodoc == QLatin1String("DEV");

    // Up to 500 item rows are copied before any is deleted.
    QList<Linha> copias;
    for (item.First(); !item.Eof() && copias.size() < 500; item.Next())
        copias.append(doRegistro(item));

    // One transaction: a refused item puts back every item and the marker stays, so the
    // next start of the desk takes the invoice up again. The stock is left alone by a local
    // switch (the origin document already moved it); the shared setting is never touched.
    TransactionGuard guarda(conn_);
    const bool suspensoAntes = estoqueSuspenso_;
    estoqueSuspenso_ = !devolucao || suspensoAntes;
    transferindo_ = false;
    try {
        // The rows are deleted and re-entered one by one in reverse order through GravaItem with
        // transferindo_ set. Each item gets current rules, ICMS and totals, and QTDPED takes the
        // copied quantity.
        for (const Linha& c : copias)
            conn_.Execute(QStringLiteral("delete from nfsaidaprod where codaut = :a"), {{QStringLiteral("a"), c.value(QStringLiteral("CODAUT"))}});
        item.Close();
        item.Open();
        static const QStringList comuns = {QStringLiteral("CODPRO"), QStringLiteral("PREPRO"), QStringLiteral("TOTPRO"),
                                           QStringLiteral("CODIGONCM"), QStringLiteral("INFORMACAO"), QStringLiteral("MARGEMPRO"),
                                           QStringLiteral("CUSTOPRO"), QStringLiteral("CUSTOTOTAL")};
        static const QStringList impostos = {QStringLiteral("BCICMS"), QStringLiteral("ALIQUOTAICMS"), QStringLiteral("VALORICMS"),
                                             QStringLiteral("MVA"), QStringLiteral("BCSUB"), QStringLiteral("AQUIQUOTASUB"),
                                             QStringLiteral("VALORSUB"), QStringLiteral("ALIQUOTAIPI"), QStringLiteral("VALORIPI"),
                                             QStringLiteral("CFOP"), QStringLiteral("CSTICMS"), QStringLiteral("CSOSN"),
                                             QStringLiteral("CEST")};
        for (auto it = copias.crbegin(); it != copias.crend(); ++it) {
            const Linha& c = *it;
            item.Append();
            item.FieldByName(QStringLiteral("qtdpro"))->setValue(c.value(QStringLiteral("QTDPRO")));
            item.FieldByName(QStringLiteral("QTDPED"))->setValue(c.value(QStringLiteral("QTDPRO")));
            for (const QString& col : comuns)
                item.FieldByName(col)->setValue(c.value(col));
            item.FieldByName(QStringLiteral("cEANTRIB"))->setAsString(texto(c, QStringLiteral("CEANTRIB")).trimmed());
            item.FieldByName(QStringLiteral("cEAN"))->setAsString(texto(c, QStringLiteral("CEAN")).trimmed());
            const QString unidade = texto(c, QStringLiteral("UNPRO"));
            item.FieldByName(QStringLiteral("UNPRO"))->setAsString(unidade.isEmpty() ? QStringLiteral("UN") : unidade);
            // Return documents keep their copied tax values, CFOP and CST, which GravaItem's DEV
            // path leaves alone. Others get theirs from the rules.
            if (devolucao) {
                for (const QString& col : impostos)
                    item.FieldByName(col)->setValue(c.value(col));
                if (numero(c, QStringLiteral("VALORIPI")) > 0)
                    item.FieldByName(QStringLiteral("CSTIPI"))->setValue(c.value(QStringLiteral("CSTIPI")));
            }
            const QString origem = texto(data::firstRow(conn_, QStringLiteral("select ORIGEM from produto where codpro = :p"),
                                                 {{QStringLiteral("p"), c.value(QStringLiteral("CODPRO"))}}),
                                         QStringLiteral("ORIGEM"));
            item.FieldByName(QStringLiteral("ORIGEM"))->setAsString(origem.isEmpty() ? QStringLiteral("0") : origem.left(1));
            item.FieldByName(QStringLiteral("TIPOINSERCAO"))->setAsString(QStringLiteral("TRANSF"));
            // NPEDIDOCOMPRA numbers the items 1, 2, … in the order they are entered again.
            item.FieldByName(QStringLiteral("NPEDIDOCOMPRA"))->setAsString(QString::number(item.RecordCount() + 1));
            transferindo_ = true;
            GravaItem();
        }
        transferindo_ = false;

        const Linha fresca = data::firstRow(conn_, QStringLiteral("select DADICNFS from nfsaida where codnfs = :c"), {{QStringLiteral("c"), ctx.codnfs}});
        // The marker, seven characters, is cut from the text as saved now, not as read at the
        // start.
        const QString semMarca = texto(fresca, QStringLiteral("DADICNFS")).chopped(qMin<qsizetype>(7, texto(fresca, QStringLiteral("DADICNFS")).size()));
        // NF-e gets normal consumer when the client's IE exceeds 7 characters and the company is
        // not Regime Normal, and TeleAtendimento when the client's state differs. The intermediary
        // is set to none and CANCELADA to 'N'.
        const bool consumidorNormal = ctx.tipodoc == QLatin1String("NFE") && texto(ctx.cliente, QStringLiteral("IEFOR")).size() > 7 &&
                                      !ctx.regimeNormal();
        const bool outroEstado = ctx.tipodoc == QLatin1String("NFE") && ctx.ufCliente != ctx.ufEmpresa;
        conn_.Execute(QStringLiteral("update nfsaida set DADICNFS = :d, indFinal = :f, indPres = :p, indIntermed = :i, CANCELADA = 'N' "
                                     "where codnfs = :c"),
                      {{QStringLiteral("d"), semMarca},
                       {QStringLiteral("f"), consumidorNormal ? QStringLiteral("0 - Consumidor Normal") : QStringLiteral("1 - Consumidor Final")},
                       {QStringLiteral("p"), outroEstado ? QStringLiteral("3 - Não presencial \"TeleAtendimento\"") : QStringLiteral("1 - Presencial")},
                       {QStringLiteral("i"), QStringLiteral("0 - Sem Intermediador \"Site Próprio\"")},
                       {QStringLiteral("c"), ctx.codnfs}});
        guarda.commit();
    } catch (...) {
        // On failure both flags go back and the grid is reopened, so it shows the rows the
        // rollback restored.
        transferindo_ = false;
        estoqueSuspenso_ = suspensoAntes;
        item.Close();
        item.Open();
        throw;
    }
    estoqueSuspenso_ = suspensoAntes;
    refrescaNota();
    item.Close();
    item.Open();
}

int NFSaidaDesk::ReprocessaTransferidas()
{
    // Marked invoices issued within the last 60 days, newest first, at most 500.
    const QList<Linha> notas = data::allRows(conn_,
                                        QStringLiteral("select CODNFS from nfsaida where DADICNFS like :m and EMISNFS > :d "
                                                       "order by codnfs desc limit 500"),
                                        {{QStringLiteral("m"), QStringLiteral("%") + kMarcaRepasse}, {QStringLiteral("d"), Clock::today().addDays(-60)}});
    int feitas = 0;
    for (const Linha& n : notas) {
        // Each invoice is made current in QuNFSaida first, as ReprocessaItensTransferidos works on
        // the open record. A refusal skips it; any other error stops the loop.
        AbreNota(n.value(QStringLiteral("CODNFS")).toLongLong());
        try {
            ReprocessaItensTransferidos();
            ++feitas;
        } catch (const EAbort&) {
            // Its refusal was shown; the invoice keeps its marker for the next start.
        }
    }
    return feitas;
}

bool NFSaidaDesk::RecarregaXMLAutorizado(TZERuNFe& nfe)
{
    const TDataSet& nota = *dm_.QuNFSaida;
    if (nota.IsEmpty())
        return false;
    const QString arquivo = nota.FieldByName(QStringLiteral("IDNFE"))->AsString();
    // Only an invoice with a stored XML name (IDNFE), no protocol and an existing file is
    // considered.
    if (arquivo.isEmpty() || !nota.FieldByName(QStringLiteral("PROTOCOLONFE"))->AsString().isEmpty() ||
        !QFileInfo::exists(ProgramHome::resolve(arquivo)))
        return false;
    nfe.NotasFiscais.Clear();
    // The folder and the 44-digit key are the first 58 characters of the stored name.
    const QString autorizado = ProgramHome::resolve(arquivo.left(58) + QStringLiteral("-procNfe.xml"));
    // The -procNfe file beside the stored one is preferred when it exists; a file that fails to
    // load gives false.
    if (!nfe.NotasFiscais.LoadXmlFile(QFileInfo::exists(autorizado) ? autorizado : ProgramHome::resolve(arquivo)))
        return false;
    const TNFe& doc = nfe.NotasFiscais.GetNote(0).NFe;
    // Only an authorised document completes the row: a file merely generated (or denied) keeps
    // the invoice untransmitted, so it is still sent, consulted and printed as such.
    const int cStat = doc.protNFe.cStat;
    if (doc.protNFe.nProt.isEmpty() || (cStat != 100 && cStat != 150))
        return false;
    // The key is taken from protNFe, else from the infNFe ID without its first three characters.
    const QString chave = doc.protNFe.chNFe.isEmpty() ? doc.infNFe.ID.mid(3) : doc.protNFe.chNFe;
    conn_.Execute(QStringLiteral("update nfsaida set CHAVENFS = :k, PROTOCOLONFE = :p where codnfs = :c"),
                  {{QStringLiteral("k"), chave},
                   {QStringLiteral("p"), doc.protNFe.nProt},
                   {QStringLiteral("c"), nota.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt()}});
    refrescaNota();
    return true;
}

bool NFSaidaDesk::AbreNotaPedida()
{
    // Reopens QuNFSaida on the number and type taken from TomaNotaAbrir, newest first. An empty
    // number does nothing, and the result tells whether any invoice was found.
    const NotaPedida pedida = TomaNotaAbrir();
    if (pedida.numero.isEmpty())
        return false;
    TADOQuery& nota = *dm_.QuNFSaida;
    nota.Close();
    nota.SQL.Clear();
    nota.SQL.Add(QStringLiteral("select * from nfsaida where NUMENFS = :numero and TIPODOC = :tipodoc order by codnfs desc"));
    nota.ParamByName(QStringLiteral("numero")).setValue(pedida.numero);
    nota.ParamByName(QStringLiteral("tipodoc")).setValue(pedida.tipodoc);
    nota.Open();
    return !nota.IsEmpty();
}

void NFSaidaDesk::AbreNota(qint64 codnfs)
{
    // Reopens QuNFSaida on a single invoice by its key.
    TADOQuery& nota = *dm_.QuNFSaida;
    nota.Close();
    nota.SQL.Clear();
    nota.SQL.Add(QStringLiteral("select * from nfsaida where codnfs = :codnfs"));
    nota.ParamByName(QStringLiteral("codnfs")).setValue(codnfs);
    nota.Open();
}

std::optional<FiltroLista> NFSaidaDesk::LeFiltroLista(const FiltroLista& atual)
{
    // Hands out the list filter once per desk: the first call returns FiltroLista::le(atual),
    // later calls return nothing.
    if (filtroCarregado_)
        return std::nullopt;
    filtroCarregado_ = true;
    return FiltroLista::le(atual);
}

} // namespace zedmar::nfsaida
