/*
 * Carries out the database work for receivables, payables, bank and cash-register balances,
 * transfers, generated monthly fees and staff payments, each function on a TADOConnection the
 * caller passes in. Two local helpers underlie the rest: executa runs one statement with named
 * parameters, and linha reads one row into a hash keyed by upper-case column name, which is why
 * callers look up "CODBAN" or "SOMA". Multi-step operations open a TransactionGuard, lock the row
 * whose state they check with "for update", throw EDatabaseError or return false when that state
 * refuses the action, and commit only after the last step. Money reaching balances passes through
 * centavos first.
 */
#include "finance/Financeiro.h"

#include "app/Funcoes.h"
#include "platform/core/Currency.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DB.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace zedmar::financeiro {
namespace {

using Params = QHash<QString, QVariant>;

// The invalid QVariant, bound where a column is left without a value, such as the receipt time and
// register of a row not yet settled.
QVariant nulo() { return QVariant(); }

// An invalid date becomes a null QVariant that still carries the QDate type, not an invalid date
// value; a valid date passes as it is. estornaPagamento relies on this null to keep the stored
// PAGAGO.
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

QVariant texto(const QString& t) { return t.isNull() ? QVariant(QString()) : QVariant(t); }

/// One row of `sql` by column name in upper case; empty without rows.
QHash<QString, QVariant> linha(TADOConnection& conn, const QString& sql, const Params& params)
{
    // A fresh query on `conn`, with no owner, lives only for this call. Parameters are bound by
    // name, so the order of `params` does not matter.
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    QHash<QString, QVariant> out;
    // Reads the fields of the current row after Open. A null field is stored as an invalid
    // QVariant, so valorDe turns it into 0 while isNull checks can still tell it from a real zero.
    if (!q.IsEmpty())
        for (TField* f : q.FieldList())
            out.insert(f->FieldName().toUpper(), f->IsNull() ? QVariant() : f->Value());
    return out;
}

/// Runs `sql` with the parameters bound.
qint64 executa(TADOConnection& conn, const QString& sql, const Params& params)
{
    // Builds a TParameters from the hash, one named parameter per entry, and returns
    // conn.Execute's result unchanged. reajustaPrecos passes that value on as its own result.
    TParameters p;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        p.CreateParameter(it.key()).setValue(it.value());
    return conn.Execute(sql, p);
}

// Null counts as 0. This covers an SQL sum over no rows, and also a column looked up in an empty
// linha result, since QHash::value then gives an invalid QVariant.
double valorDe(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Amounts written to a balance, and the sums of calculaFechamento and movimentoFluxo, pass through
// here as Arredonda(v, 2).
double centavos(double v) { return Arredonda(v, 2); }

/// The origin conditions of a row (null-safe), for finding its rests.
QString condicaoOrigem(Params& params, const QHash<QString, QVariant>& row)
{
    // Adds " and COL <=> :COL" for each origin column and binds the row's value under the same
    // upper-case name. The <=> operator is MySQL's null-safe equality, so a null CODPED matches a
    // null one, where = would match nothing. Example: a row with CODOS 7 and the other four null
    // yields five conditions that match only rows with CODOS 7 and those four null.
    QString sql;
    for (const QString& coluna : colunasOrigem()) {
        sql += QStringLiteral(" and %1 <=> :%1").arg(coluna);
        params.insert(coluna, row.value(coluna));
    }
    return sql;
}

} // namespace

// Built once, on first use. The order CODPED, CODPED2, CODOS, CODNFS, CODVEN is the same order
// recebe uses to pick a rest's origin and mensagemDocumento uses to pick its message.
const QStringList& colunasOrigem()
{
    static const QStringList colunas{QStringLiteral("CODPED"), QStringLiteral("CODPED2"), QStringLiteral("CODOS"),
                                     QStringLiteral("CODNFS"), QStringLiteral("CODVEN")};
    return colunas;
}

// Origem::Nenhuma gives the empty string, which insereReceber takes to mean no origin column at
// all.
QString colunaOrigem(Origem origem)
{
    switch (origem) {
    case Origem::Pedido: return QStringLiteral("CODPED");
    case Origem::Pedido2: return QStringLiteral("CODPED2");
    case Origem::OS: return QStringLiteral("CODOS");
    case Origem::NFSaida: return QStringLiteral("CODNFS");
    case Origem::Venda: return QStringLiteral("CODVEN");
    case Origem::Nenhuma: break;
    }
    return {};
}

// Null, 0, and anything toInt reads as 0 become account 1; any other number passes through as an
// int. Example: QVariant() gives 1, and "5" gives 5.
QVariant contaOuCaixa(const QVariant& codban)
{
    return codban.isNull() || codban.toInt() == 0 ? QVariant(1) : QVariant(codban.toInt());
}

// The origin column and its :origem parameter are spliced into the statement only when
// colunaOrigem names one. With Origem::OS, the column list gains ", CODOS" and the values gain ",
// :origem"; with Nenhuma, neither appears and codigoOrigem is ignored. CODREC goes in as null for
// the server to assign, VLRMEN and VLRREC both start at the same :valor, and the generated key is
// returned.
qint64 insereReceber(TADOConnection& conn, const NovoReceber& c)
{
    const QString origem = colunaOrigem(c.origem);
    const QString sql =
        QStringLiteral("INSERT INTO receber (CODREC, NUMREC, CONREC%1, TIPREC, CODCLI, CODPLA, EMIREC, VENREC, RECMEN, "
                       "VLRMEN, VLRREC, CHEREC, CHDREC, CODBAN, OBSREC, JUROS, JUROSDIA, HORAREC, CODCAI) values (null, "
                       ":numero, :conrec%2, :tipo, :cliente, :plano, :emissao, :vencimento, :recebido, :valor, :valor, "
                       "null, null, :banco, :obs, :juros, :jurosdia, :hora, :caixa)")
            .arg(origem.isEmpty() ? QString() : QStringLiteral(", ") + origem, origem.isEmpty() ? QString() : QStringLiteral(", :origem"));
    Params p;
    p.insert(QStringLiteral("numero"), texto(c.numero));
    p.insert(QStringLiteral("conrec"), c.baixado ? QStringLiteral("S") : QStringLiteral("N"));
    if (!origem.isEmpty())
        p.insert(QStringLiteral("origem"), c.codigoOrigem);
    p.insert(QStringLiteral("tipo"), c.tipo);
    p.insert(QStringLiteral("cliente"), c.cliente);
    p.insert(QStringLiteral("plano"), c.plano);
    p.insert(QStringLiteral("emissao"), dataOuNulo(c.emissao));
    p.insert(QStringLiteral("vencimento"), dataOuNulo(c.vencimento));
    // An open row gets a null receipt date, time and register, whatever `c` carries in those
    // fields; only a settled row keeps them.
    p.insert(QStringLiteral("recebido"), c.baixado ? dataOuNulo(c.recebido) : dataOuNulo(QDate()));
    p.insert(QStringLiteral("valor"), c.valor);
    p.insert(QStringLiteral("banco"), c.banco);
    p.insert(QStringLiteral("obs"), c.observacao.isNull() ? QVariant() : QVariant(c.observacao));
    p.insert(QStringLiteral("juros"), c.juros);
    p.insert(QStringLiteral("jurosdia"), c.jurosDia);
    p.insert(QStringLiteral("hora"), c.baixado ? c.hora : nulo());
    p.insert(QStringLiteral("caixa"), c.baixado ? c.caixa : nulo());
    executa(conn, sql, p);
    return conn.lastInsertId();
}

// Same shape as insereReceber, but without interest columns. The invoice column CODNFE and :nota
// are added only when `c.nota` is not null. The server assigns CODPAG, and its key is returned.
qint64 inserePagar(TADOConnection& conn, const NovoPagar& c)
{
    const bool nota = !c.nota.isNull();
    const QString sql =
        QStringLiteral("INSERT INTO pagar (CODPAG, NUMPAG, CONPAG, TIPPAG, CODFOR, CODPLA%1, EMIPAG, VENPAG, PAGAGO, "
                       "VLRPAG, VLRAGO, CHEPAG, CHDPAG, CODBAN, OBSPAG, HORAPAG, CODCAI) values (null, :numero, :conpag, "
                       ":tipo, :fornecedor, :plano%2, :emissao, :vencimento, :pago, :valor, :valor, null, null, :banco, "
                       ":obs, :hora, :caixa)")
            .arg(nota ? QStringLiteral(", CODNFE") : QString(), nota ? QStringLiteral(", :nota") : QString());
    Params p;
    p.insert(QStringLiteral("numero"), texto(c.numero));
    p.insert(QStringLiteral("conpag"), c.baixado ? QStringLiteral("S") : QStringLiteral("N"));
    p.insert(QStringLiteral("tipo"), c.tipo);
    p.insert(QStringLiteral("fornecedor"), c.fornecedor);
    p.insert(QStringLiteral("plano"), c.plano);
    if (nota)
        p.insert(QStringLiteral("nota"), c.nota);
    p.insert(QStringLiteral("emissao"), dataOuNulo(c.emissao));
    p.insert(QStringLiteral("vencimento"), dataOuNulo(c.vencimento));
    p.insert(QStringLiteral("pago"), c.baixado ? dataOuNulo(c.pago) : dataOuNulo(QDate()));
    p.insert(QStringLiteral("valor"), c.valor);
    p.insert(QStringLiteral("banco"), c.banco);
    p.insert(QStringLiteral("obs"), c.observacao.isNull() ? QVariant() : QVariant(c.observacao));
    p.insert(QStringLiteral("hora"), c.baixado ? c.hora : nulo());
    p.insert(QStringLiteral("caixa"), c.baixado ? c.caixa : nulo());
    executa(conn, sql, p);
    return conn.lastInsertId();
}

// ------------------------------------------------------------------ balances and registers

void moveSaldo(TADOConnection& conn, const QVariant& codban, double valor)
{
    // A null account moves nothing. The server does the addition inside the update, taking a null
    // balance as 0, so the client never reads a balance and writes it back. Callers pass a
    // negative value to debit.
    if (codban.isNull())
        return;
    conn.Execute(QStringLiteral("update banco set salban = round(ifnull(salban, 0) + :valor, 2) where codban = :banco"),
                 {{QStringLiteral("valor"), centavos(valor)}, {QStringLiteral("banco"), codban.toInt()}});
}

// Overwrites the balance rather than adding to it: abreCaixa sets it to the opening amount and
// fechaCaixa to the closing one.
void defineSaldo(TADOConnection& conn, int codban, double valor)
{
    conn.Execute(QStringLiteral("update banco set salban = :valor where codban = :banco"),
                 {{QStringLiteral("valor"), centavos(valor)}, {QStringLiteral("banco"), codban}});
}

// Returns 0 when the account has no row or its balance is null.
double saldo(TADOConnection& conn, int codban)
{
    return valorDe(linha(conn, QStringLiteral("select salban from banco where codban = :b"), {{QStringLiteral("b"), codban}})
                       .value(QStringLiteral("SALBAN")));
}

// The register code applies only when register control is on, the register is open, and the
// account is null or below 2 (the cash account); other accounts get 0. Example: codigo 12 with
// codban null gives 12, and with codban 3 gives 0.
int EstadoCaixa::codigoPara(const QVariant& codban) const
{
    if (!controle || !aberto)
        return 0;
    return codban.isNull() || codban.toInt() < 2 ? codigo : 0;
}

// Control is on only when config.caixa is "S". Only then is the newest register of account 1 read,
// and its code is taken only while that register is open.
EstadoCaixa estadoCaixa(TADOConnection& conn)
{
    EstadoCaixa e;
    const auto config = linha(conn, QStringLiteral("select caixa from config limit 1"), {});
    e.controle = config.value(QStringLiteral("CAIXA")).toString() == QLatin1String("S");
    if (!e.controle)
        return e;
    if (const auto caixa = ultimoCaixa(conn, 1); caixa && caixa->aberto) {
        e.aberto = true;
        e.codigo = caixa->codigo;
    }
    return e;
}

// The newest register is the one with the highest codcai. It is open while CONFIRMACAI is 'A',
// which abreCaixa writes and fechaCaixa replaces with 'F'. Returns nullopt when the account never
// had a register.
std::optional<Caixa> ultimoCaixa(TADOConnection& conn, int codban)
{
    const auto row = linha(conn, QStringLiteral("select * from caixa where codban = :b order by codcai desc limit 1"),
                           {{QStringLiteral("b"), codban}});
    if (row.isEmpty())
        return std::nullopt;
    Caixa c;
    c.codigo = row.value(QStringLiteral("CODCAI")).toInt();
    c.banco = codban;
    c.aberto = row.value(QStringLiteral("CONFIRMACAI")).toString() == QLatin1String("A");
    c.abertura = row.value(QStringLiteral("DABRECAI")).toDate();
    c.valorAbertura = valorDe(row.value(QStringLiteral("VABRECAI")));
    c.valorFechamento = valorDe(row.value(QStringLiteral("VFECHACAI")));
    return c;
}

int abreCaixa(TADOConnection& conn, int codban, int usuario, const QString& nomeUsuario, const QDate& dia,
              const QDateTime& hora, double valor)
{
    TransactionGuard guard(conn);
    // Two workstations opening the same account wait for each other here: the second one
    // then sees the first one's register as the newest.
    conn.lockUntilTransactionEnds(QStringLiteral("zedmar.caixa.%1").arg(codban), 50,
                                  QStringLiteral("Outro terminal está abrindo este Caixa/Banco. Tente novamente em instantes."));
    // Checked only after the lock; reading first would let both terminals see no open register and
    // both insert one. The throw ends the guard before commit.
    if (const auto atual = ultimoCaixa(conn, codban); atual && atual->aberto)
        throw EDatabaseError(QStringLiteral("Este Caixa/Banco ainda não foi Fechado."));
    conn.Execute(QStringLiteral("insert into caixa (CODBAN, CODUSUABRE, USUARIOABRE, CONFIRMACAI, DABRECAI, HABRECAI, "
                                "VABRECAI) values (:b, :u, :nome, 'A', :dia, :hora, :valor)"),
                 {{QStringLiteral("b"), codban},
                  {QStringLiteral("u"), usuario},
                  {QStringLiteral("nome"), nomeUsuario},
                  {QStringLiteral("dia"), dataOuNulo(dia)},
                  {QStringLiteral("hora"), hora},
                  {QStringLiteral("valor"), centavos(valor)}});
    const int codigo = int(conn.lastInsertId());
    // The account balance becomes the opening amount, whatever the earlier movements had left in
    // it.
    defineSaldo(conn, codban, valor);
    guard.commit();
    return codigo;
}

// Receipts and payments are counted by this register's code and account. Staff payments and
// transfers carry no register code in these sums, so they are counted by date, from the opening
// day through `hoje`. Example: opening 100.00, received 250.00, transfers in 50.00, paid 80.00,
// staff 20.00 and transfers out 30.00 give 100 + (300 − 130) = 270.00.
Fechamento calculaFechamento(TADOConnection& conn, const Caixa& caixa, const QDate& hoje)
{
    auto soma = [&](const QString& sql, const Params& p) {
        return centavos(valorDe(linha(conn, sql, p).value(QStringLiteral("SOMA"))));
    };
    const Params registro{{QStringLiteral("cai"), caixa.codigo}, {QStringLiteral("b"), caixa.banco}};
    // An opening date after today (typed by hand) counts as today.
    const QDate de = caixa.abertura.isValid() && caixa.abertura <= hoje ? caixa.abertura : hoje;
    const Params periodo{{QStringLiteral("b"), caixa.banco}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), hoje}};
    Fechamento f;
    f.recebido = soma(QStringLiteral("select sum(vlrmen) as soma from receber where codcai = :cai and codban = :b and "
                                     "conrec = 'S'"),
                      registro);
    f.pago = soma(QStringLiteral("select sum(vlrpag) as soma from pagar where codcai = :cai and codban = :b and conpag = 'S'"),
                  registro);
    f.funcionarios = soma(QStringLiteral("select sum(vlrpag) as soma from pagarfun where pagago between :de and :ate and "
                                         "codban = :b and conpag = 'S'"),
                          periodo);
    f.transferidoSai = soma(QStringLiteral("select sum(saltra) as soma from transferencia where dattra between :de and "
                                           ":ate and ban1tra = :b"),
                            periodo);
    f.transferidoEntra = soma(QStringLiteral("select sum(saltra) as soma from transferencia where dattra between :de and "
                                             ":ate and ban2tra = :b"),
                              periodo);
    f.saldo = centavos(caixa.valorAbertura + (f.recebido + f.transferidoEntra - (f.pago + f.funcionarios + f.transferidoSai)));
    return f;
}

void fechaCaixa(TADOConnection& conn, const Caixa& caixa, double saldoFinal, int usuario, const QString& nomeUsuario,
                const QDateTime& agora)
{
    TransactionGuard guard(conn);
    // The update matches only a register that is still open. A second close of the same register
    // therefore changes no row and is refused by the count check, with no separate read.
    const qint64 linhas = conn.Execute(
        QStringLiteral("update caixa set CODUSUFECHA = :u, USUARIOFECHA = :nome, CONFIRMACAI = 'F', DFECHACAI = :dia, "
                       "HFECHACAI = :hora, VFECHACAI = :valor where CODCAI = :cai and CONFIRMACAI = 'A'"),
        {{QStringLiteral("u"), usuario},
         {QStringLiteral("nome"), nomeUsuario},
         {QStringLiteral("dia"), agora.date()},
         {QStringLiteral("hora"), agora},
         {QStringLiteral("valor"), centavos(saldoFinal)},
         {QStringLiteral("cai"), caixa.codigo}});
    if (linhas == 0)
        throw EDatabaseError(QStringLiteral("Este Caixa/Banco já foi Fechado."));
    // The closing amount then becomes the account balance, since defineSaldo overwrites it.
    defineSaldo(conn, caixa.banco, saldoFinal);
    guard.commit();
}

// ------------------------------------------------------------------ interest and instalments

std::optional<Juros> calculaJuros(double vlrrec, double taxa, int jurosDia, const QDate& vencimento, const QDate& hoje,
                                  const QDate& jurosData)
{
    // No interest is charged in any of these cases: a rate that rounds below 1, no period length,
    // no due date, a row not yet overdue, or interest already applied today (jurosData equal to
    // hoje). Otherwise at least one period is charged. Example: due on the 1st, jurosDia 30, taxa
    // 2, vlrrec 150.00. Sixty-one days later, yesterday is 60 days late, and 60 / 30 gives 2
    // periods of 3.00, so valor is 6.00 and valorMensal is 156.00. A row only 10 days late still
    // owes one period, 3.00.
    if (std::nearbyint(taxa) < 1 || jurosDia <= 0 || !vencimento.isValid() || hoje <= vencimento || jurosData == hoje)
        return std::nullopt;
    const qint64 dias = vencimento.daysTo(hoje);
    qint64 periodos = 1;
    if (dias >= jurosDia)
        // Whole periods up to yesterday, but never none once the row is overdue: a row exactly
        // one period late owes at least what a row one day less late owes.
        periodos = std::max<qint64>(1, vencimento.daysTo(hoje.addDays(-1)) / jurosDia);
    const double porPeriodo = Arredonda(taxa / 100.0 * vlrrec, 2);
    Juros j;
    j.valor = centavos(double(periodos) * porPeriodo);
    j.valorMensal = centavos(vlrrec + j.valor);
    return j;
}

// An n below 1 gives no instalments. Each instalment but the last is the total divided by n,
// rounded, and the last takes whatever is left, so the parts add up to the rounded total. Example:
// 100.00 in 3 gives 33.33, 33.33 and 33.34. The running sum is kept in Currency, and each next
// date is the previous one plus UltimoDiaDoMes(d) days.
QList<Parcela> divideParcelas(double total, int n, const QDate& primeiro)
{
    QList<Parcela> parcelas;
    if (n < 1)
        return parcelas;
    const Currency inteiro = Currency::fromDouble(Arredonda(total, 2));
    const Currency parte = Currency::fromDouble(Arredonda(total / n, 2));
    QDate d = primeiro;
    Currency usado;
    for (int i = 1; i <= n; ++i) {
        const Currency valor = i < n ? parte : inteiro - usado;
        parcelas.append({i, d, valor.toDouble()});
        usado += valor;
        d = d.addDays(UltimoDiaDoMes(d));
    }
    return parcelas;
}

// Produces one line of the shape "(<quem> | Data do Estorno: dd/MM/yy hh:mm  | <rotulo>: dd/MM/yy
// )  ", ending in CR LF. Lines appended one after another to ESTORNO therefore each start on a new
// line.
QString entradaEstorno(const QString& quem, const QDateTime& agora, const QString& rotulo, const QDate& dia)
{
    return u'(' + quem + QStringLiteral(" | Data do Estorno: ") + agora.toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral("  | ") + rotulo + QStringLiteral(": ") + dia.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  )  \r\n");
}

// ------------------------------------------------------------------ receipt and payment

QStringList recebe(TADOConnection& conn, const Recebimento& r)
{
    // The row is locked before its state is checked, so two computers settling the same account
    // cannot both pass the check: the second waits, then sees CONREC 'S' and is refused.
    TransactionGuard guard(conn);
    const auto row = linha(conn, QStringLiteral("select * from receber where codrec = :c for update"),
                           {{QStringLiteral("c"), r.codigo}});
    if (row.isEmpty())
        throw EDatabaseError(QStringLiteral("A conta não foi encontrada; a lista será lida novamente."));
    if (row.value(QStringLiteral("CONREC")).toString() == QLatin1String("S"))
        throw EDatabaseError(QStringLiteral("Esta conta já foi recebida em outro computador."));
    const double recebido = centavos(r.valorRecebido);
    conn.Execute(QStringLiteral("update receber set CONREC = 'S', RECMEN = :dia, VLRMEN = :valor, LOGUSU = :log, "
                                "HORAREC = :hora, CODCAI = :caixa where CODREC = :c"),
                 {{QStringLiteral("dia"), r.data},
                  {QStringLiteral("valor"), r.valorRecebido},
                  {QStringLiteral("log"), r.logUsuario},
                  {QStringLiteral("hora"), r.hora},
                  {QStringLiteral("caixa"), r.caixa},
                  {QStringLiteral("c"), r.codigo}});
    QStringList cheques;
    const QVariant banco = row.value(QStringLiteral("CODBAN"));
    // Only a row with an account moves a balance, by the rounded amount, and settles its cheques.
    // The cheques are dated dataCheques, or the receipt date when dataCheques is invalid. The
    // returned cheque numbers follow codche order and are empty when there is no account or no
    // cheque.
    if (!banco.isNull()) {
        moveSaldo(conn, banco, recebido);
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select numche from cheque where codrec = :c order by codche"));
        q.ParamByName(QStringLiteral("c")).setValue(r.codigo);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            cheques << q.FieldByName(QStringLiteral("NUMCHE"))->AsString();
        if (!cheques.isEmpty())
            conn.Execute(QStringLiteral("update cheque set CONCHE = 'S', DATABAICHE = :dia where codrec = :c"),
                         {{QStringLiteral("dia"), r.dataCheques.isValid() ? r.dataCheques : r.data},
                          {QStringLiteral("c"), r.codigo}});
    }
    // A rest becomes a new row numbered NUMREC plus " /2", so "1500" becomes "1500 /2". It carries
    // the first non-null origin of the five, plus the type, client, plan and account of the paid
    // row, with its own due date, value and note. estornaRecebimento finds such rows by the " /"
    // suffix.
    if (r.resto) {
        NovoReceber resto;
        resto.numero = row.value(QStringLiteral("NUMREC")).toString() + QStringLiteral(" /2");
        for (Origem o : {Origem::Pedido, Origem::Pedido2, Origem::OS, Origem::NFSaida, Origem::Venda})
            if (!row.value(colunaOrigem(o)).isNull()) {
                resto.origem = o;
                resto.codigoOrigem = row.value(colunaOrigem(o));
                break;
            }
        resto.tipo = row.value(QStringLiteral("TIPREC")).toString();
        resto.cliente = row.value(QStringLiteral("CODCLI"));
        resto.plano = row.value(QStringLiteral("CODPLA"));
        resto.banco = banco;
        resto.emissao = r.data;
        resto.vencimento = r.resto->vencimento;
        resto.valor = r.resto->valor;
        resto.observacao = r.resto->observacao;
        insereReceber(conn, resto);
    }
    guard.commit();
    return cheques;
}

// A row is partial when VLRREC is above VLRMEN. Its rests are the rows whose number matches the
// pattern data::likePrefix builds from NUMREC plus " /", with the same origin columns (compared
// null-safe) and the same client. If any rest is settled, the reversal is refused before anything
// is written. Otherwise the row reopens and VLRMEN goes back to VLRREC for a partial row. The
// rounded VLRMEN leaves the account, the cheques reopen, and the rests are deleted.
void estornaRecebimento(TADOConnection& conn, qint64 codigo, const std::optional<QString>& estorno,
                        const QString& logUsuario, const QTime& hora, int caixa)
{
    TransactionGuard guard(conn);
    const auto row = linha(conn, QStringLiteral("select * from receber where codrec = :c for update"),
                           {{QStringLiteral("c"), codigo}});
    if (row.isEmpty())
        throw EDatabaseError(QStringLiteral("A conta não foi encontrada; a lista será lida novamente."));
    if (row.value(QStringLiteral("CONREC")).toString() != QLatin1String("S"))
        throw EDatabaseError(QStringLiteral("Esta conta já foi estornada em outro computador."));
    const double vlrrec = valorDe(row.value(QStringLiteral("VLRREC")));
    const double recebido = centavos(valorDe(row.value(QStringLiteral("VLRMEN"))));
    const bool parcial = vlrrec > valorDe(row.value(QStringLiteral("VLRMEN")));
    Params restos{{QStringLiteral("padrao"), QString(data::likePrefix(row.value(QStringLiteral("NUMREC")).toString() + QStringLiteral(" /")))}};
    const QString condicao = QStringLiteral(" from receber where numrec like :padrao") + condicaoOrigem(restos, row) + QStringLiteral(" and codcli <=> :cli");
    // Bound after the condition text is built; binding is by name, so this order does not matter.
    restos.insert(QStringLiteral("cli"), row.value(QStringLiteral("CODCLI")));
    if (parcial) {
        const auto baixado = linha(conn, QStringLiteral("select numrec") + condicao + QStringLiteral(" and conrec = 'S' limit 1"),
                                   restos);
        if (!baixado.isEmpty())
            throw EDatabaseError(QStringLiteral("O restante desta conta (Nº do Doc.: %1) já foi recebido.\r\n"
                                                "Estorne-o antes de estornar esta conta.")
                                     .arg(baixado.value(QStringLiteral("NUMREC")).toString()));
    }
    // The estorno text is appended to whatever ESTORNO already holds, never replacing it; without
    // one, an empty string is appended.
    conn.Execute(QStringLiteral("update receber set CONREC = 'N', ESTORNO = concat(ifnull(ESTORNO, ''), :entrada), "
                                "VLRMEN = :vlrmen, LOGUSU = :log, HORAREC = :hora, CODCAI = :caixa where CODREC = :c"),
                 {{QStringLiteral("entrada"), estorno.value_or(QString())},
                  {QStringLiteral("vlrmen"), parcial ? vlrrec : valorDe(row.value(QStringLiteral("VLRMEN")))},
                  {QStringLiteral("log"), logUsuario},
                  {QStringLiteral("hora"), hora},
                  {QStringLiteral("caixa"), caixa},
                  {QStringLiteral("c"), codigo}});
    const QVariant banco = row.value(QStringLiteral("CODBAN"));
    if (!banco.isNull()) {
        moveSaldo(conn, banco, -recebido);
        conn.Execute(QStringLiteral("update cheque set CONCHE = 'N', DATABAICHE = null where codrec = :c"),
                     {{QStringLiteral("c"), codigo}});
    }
    if (parcial)
        executa(conn, QStringLiteral("delete") + condicao, restos);
    guard.commit();
}

// Locks and checks the row as recebe does, then takes the rounded VLRPAG out of its account.
// moveSaldo ignores a row without an account.
void paga(TADOConnection& conn, qint64 codigo, const QDate& dia, const QTime& hora, int caixa)
{
    TransactionGuard guard(conn);
    const auto row = linha(conn, QStringLiteral("select * from pagar where codpag = :c for update"),
                           {{QStringLiteral("c"), codigo}});
    if (row.isEmpty())
        throw EDatabaseError(QStringLiteral("A conta não foi encontrada; a lista será lida novamente."));
    if (row.value(QStringLiteral("CONPAG")).toString() == QLatin1String("S"))
        throw EDatabaseError(QStringLiteral("Esta conta já foi paga em outro computador."));
    conn.Execute(QStringLiteral("update pagar set CONPAG = 'S', PAGAGO = :dia, HORAPAG = :hora, CODCAI = :caixa "
                                "where CODPAG = :c"),
                 {{QStringLiteral("dia"), dia}, {QStringLiteral("hora"), hora}, {QStringLiteral("caixa"), caixa}, {QStringLiteral("c"), codigo}});
    moveSaldo(conn, row.value(QStringLiteral("CODBAN")), -centavos(valorDe(row.value(QStringLiteral("VLRPAG")))));
    guard.commit();
}

// An invalid `dia` is bound as a typed null, so ifnull keeps the stored PAGAGO; a valid one
// replaces it. The rounded VLRPAG goes back into the account.
void estornaPagamento(TADOConnection& conn, qint64 codigo, const std::optional<QString>& estorno, const QDate& dia,
                      const QTime& hora, int caixa)
{
    TransactionGuard guard(conn);
    const auto row = linha(conn, QStringLiteral("select * from pagar where codpag = :c for update"),
                           {{QStringLiteral("c"), codigo}});
    if (row.isEmpty())
        throw EDatabaseError(QStringLiteral("A conta não foi encontrada; a lista será lida novamente."));
    if (row.value(QStringLiteral("CONPAG")).toString() != QLatin1String("S"))
        throw EDatabaseError(QStringLiteral("Esta conta já foi estornada em outro computador."));
    conn.Execute(QStringLiteral("update pagar set CONPAG = 'N', ESTORNO = concat(ifnull(ESTORNO, ''), :entrada), "
                                "PAGAGO = ifnull(:dia, PAGAGO), HORAPAG = :hora, CODCAI = :caixa where CODPAG = :c"),
                 {{QStringLiteral("entrada"), estorno.value_or(QString())},
                  {QStringLiteral("dia"), dataOuNulo(dia)},
                  {QStringLiteral("hora"), hora},
                  {QStringLiteral("caixa"), caixa},
                  {QStringLiteral("c"), codigo}});
    moveSaldo(conn, row.value(QStringLiteral("CODBAN")), centavos(valorDe(row.value(QStringLiteral("VLRPAG")))));
    guard.commit();
}

// The first filled origin column, in the order CODPED, CODPED2, CODOS, CODNFS, CODVEN, decides the
// message; an empty string means none is filled. Keys must be the upper-case names linha produces,
// and the NF-e message shows NUMREC.
QString mensagemDocumento(const QHash<QString, QVariant>& v)
{
    auto tem = [&](const char* c) { return !v.value(QLatin1String(c)).isNull() && !v.value(QLatin1String(c)).toString().isEmpty(); };
    auto val = [&](const char* c) { return v.value(QLatin1String(c)).toString(); };
    const QString inicio = QStringLiteral("Operação não permitida.\r\n");
    if (tem("CODPED"))
        return inicio + QStringLiteral("Existe um Pedido de Venda (Código: %1) vinculado a esta conta.").arg(val("CODPED"));
    if (tem("CODPED2"))
        return inicio + QStringLiteral("Existe um Pedido de Venda (Bares/Restaurantes) (Código: %1) vinculado a esta conta.").arg(val("CODPED2"));
    if (tem("CODOS"))
        return inicio + QStringLiteral("Existe uma O.S (Código: %1) vinculada a esta conta.").arg(val("CODOS"));
    if (tem("CODNFS"))
        return inicio + QStringLiteral("Existe uma NF-e (Nº: %1) vinculada a esta conta.").arg(val("NUMREC"));
    if (tem("CODVEN"))
        return inicio + QStringLiteral("Existe uma Venda Rápida (Código: %1) vinculado a esta conta.").arg(val("CODVEN"));
    return {};
}

// The transfer row is inserted and its key read before either balance moves. The debit and credit
// then run in the same transaction.
qint64 transfere(TADOConnection& conn, const QDate& data, int debitada, int creditada, double valor)
{
    TransactionGuard guard(conn);
    executa(conn, QStringLiteral("insert into transferencia (DATTRA, BAN1TRA, BAN2TRA, SALTRA) values (:dia, :de, :para, :valor)"),
            {{QStringLiteral("dia"), data}, {QStringLiteral("de"), debitada}, {QStringLiteral("para"), creditada}, {QStringLiteral("valor"), valor}});
    const qint64 codigo = conn.lastInsertId();
    moveSaldo(conn, debitada, -valor);
    moveSaldo(conn, creditada, valor);
    guard.commit();
    return codigo;
}

// Returns false, with nothing changed, when the transfer no longer exists. Otherwise the amount
// goes back to the debited account and leaves the credited one, and the row is deleted.
bool estornaTransferencia(TADOConnection& conn, qint64 codtra)
{
    TransactionGuard guard(conn);
    const auto row = linha(conn, QStringLiteral("select * from transferencia where codtra = :c for update"),
                           {{QStringLiteral("c"), codtra}});
    if (row.isEmpty())
        return false;
    const double valor = valorDe(row.value(QStringLiteral("SALTRA")));
    moveSaldo(conn, row.value(QStringLiteral("BAN1TRA")), valor);
    moveSaldo(conn, row.value(QStringLiteral("BAN2TRA")), -valor);
    executa(conn, QStringLiteral("delete from transferencia where codtra = :c"), {{QStringLiteral("c"), codtra}});
    guard.commit();
    return true;
}

// An absent sum arrives from valorDe as exactly 0.0, so comparing with 0 detects a period with no
// movement.
bool MovimentoFluxo::vazio() const
{
    return recebido == 0 && pago == 0 && funcionarios == 0 && transferidoSai == 0 && transferidoEntra == 0;
}

// Uses the same formula as calculaFechamento's closing balance, without the opening amount.
double MovimentoFluxo::saldo() const
{
    return centavos(recebido + transferidoEntra - (pago + funcionarios + transferidoSai));
}

// Without `conta`, every account is summed and the transfer fields are not queried. `caixa`
// filters receipts and payments only when a conta is given and the code is above 0, and it never
// filters the staff payments sum.
MovimentoFluxo movimentoFluxo(TADOConnection& conn, const std::optional<int>& conta, int caixa, const QDate& de,
                              const QDate& ate)
{
    Params p{{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    QString daConta;
    QString doCaixa;
    if (conta) {
        p.insert(QStringLiteral("b"), *conta);
        daConta = QStringLiteral(" and codban = :b");
        if (caixa > 0) {
            p.insert(QStringLiteral("cai"), caixa);
            doCaixa = QStringLiteral(" and codcai = :cai");
        }
    }
    // Binds only the parameters whose ":name" appears in the statement, since `p` can hold :b and
    // :cai that a given sum does not use.
    auto soma = [&](const QString& sql) {
        Params usados;
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            if (sql.contains(u':' + it.key()))
                usados.insert(it.key(), it.value());
        return centavos(valorDe(linha(conn, sql, usados).value(QStringLiteral("SOMA"))));
    };
    MovimentoFluxo m;
    m.recebido = soma(QStringLiteral("select sum(vlrmen) as soma from receber where conrec = 'S' and recmen between :de and :ate") + daConta + doCaixa);
    m.pago = soma(QStringLiteral("select sum(vlrpag) as soma from pagar where conpag = 'S' and pagago between :de and :ate") + daConta + doCaixa);
    m.funcionarios = soma(
        QStringLiteral("select sum(vlrpag) as soma from pagarfun where conpag = 'S' and pagago between :de and :ate") + daConta);
    if (conta) {
        m.transferidoSai =
            soma(QStringLiteral("select sum(saltra) as soma from transferencia where dattra between :de and :ate and ban1tra = :b"));
        m.transferidoEntra =
            soma(QStringLiteral("select sum(saltra) as soma from transferencia where dattra between :de and :ate and ban2tra = :b"));
    }
    return m;
}

// One counter value n is used twice: NUMBOL is "n-n" and NOSBOL is "n", so 57 gives "57-57" and
// "57". The note has commas replaced by periods and quotes by spaces. PRAZODEV is the due date
// plus config.prazodev days, or null when the row has no due date. A missing empresa row leaves
// the amount settings at 0.
qint64 geraBoletoReceber(TADOConnection& conn, qint64 codrec, const QDate& hoje)
{
    TransactionGuard guard(conn);
    const auto conta = linha(conn, QStringLiteral("select * from receber where codrec = :c"), {{QStringLiteral("c"), codrec}});
    if (conta.isEmpty())
        throw EDatabaseError(QStringLiteral("A conta não foi encontrada; a lista será lida novamente."));
    const auto empresa = linha(conn, QStringLiteral("select * from empresa limit 1"), {});
    // The counter holds the next number: taking it raises it by one.
    const qint64 n = data::nextCounter(conn, QStringLiteral("NUMEROBOLETO")) - 1;
    const auto config = linha(conn, QStringLiteral("select prazodev from config limit 1"), {});
    const QDate vencimento = conta.value(QStringLiteral("VENREC")).toDate();
    QString obs = QStringLiteral("Conta Receber|Doc.: ") + conta.value(QStringLiteral("NUMREC")).toString();
    obs.replace(u',', u'.').replace(u'"', u' ').replace(u'\'', u' ');
    executa(conn,
            QStringLiteral("insert into boleto (CONBOL, NUMBOL, CODCLI, EMIBOL, VENBOL, RECBOL, VLRBOL, OBSBOL, INSBOL, PROBOL, "
                           "ABABOL, DESBOL, JURBOL, JUROSPORCENTO, NOSBOL, PRAZODEV) values ('N', :numbol, :cli, :emi, :ven, null, "
                           ":valor, :obs, :ins, null, :abater, :desc, :juros, :porc, :nos, :prazo)"),
            {{QStringLiteral("numbol"), QStringLiteral("%1-%1").arg(n)},
             {QStringLiteral("cli"), conta.value(QStringLiteral("CODCLI"))},
             {QStringLiteral("emi"), hoje},
             {QStringLiteral("ven"), dataOuNulo(vencimento)},
             {QStringLiteral("valor"), centavos(valorDe(conta.value(QStringLiteral("VLRMEN"))))},
             {QStringLiteral("obs"), obs},
             {QStringLiteral("ins"), texto(empresa.value(QStringLiteral("BANCOINSTRUCOES")).toString())},
             {QStringLiteral("abater"), centavos(valorDe(empresa.value(QStringLiteral("BOLETOABATER"))))},
             {QStringLiteral("desc"), centavos(valorDe(empresa.value(QStringLiteral("BOLETODESC"))))},
             {QStringLiteral("juros"), centavos(valorDe(empresa.value(QStringLiteral("BOLETOJUROS"))))},
             {QStringLiteral("porc"), centavos(valorDe(empresa.value(QStringLiteral("BOLETOJUROSPORC"))))},
             {QStringLiteral("nos"), QString::number(n)},
             {QStringLiteral("prazo"), dataOuNulo(vencimento.isValid()
                                                      ? vencimento.addDays(config.value(QStringLiteral("PRAZODEV")).toInt())
                                                      : QDate())}});
    guard.commit();
    return n;
}

// !(x > 0) refuses NaN as well as zero and negatives. Example: cost 600 over received 1000 gives
// 0.60, times 100 gives calculada 60; acrescer 15 then makes nova 75.
std::optional<Margens> margensPlanilha(double totalCusto, double totalRecebido, double acrescer)
{
    if (!(totalRecebido > 0))
        return std::nullopt;
    Margens m;
    m.calculada = Arredonda(totalCusto / totalRecebido, 2) * 100;
    m.nova = Arredonda(acrescer + m.calculada, 2);
    return m;
}

// Only visible products (INVISIVEL 'N') whose cost, rounded to 4 places, is above 0 are changed.
// The price is the cost plus margem percent of it: cost 10.00 with margem 50 gives 15.00. Returns
// the count of rows changed.
qint64 reajustaPrecos(TADOConnection& conn, double margem)
{
    // One statement on the server: the same rule for every product, in one transaction, so a
    // failure leaves no half-priced catalogue.
    TransactionGuard guard(conn);
    const qint64 n = executa(conn,
                             QStringLiteral("update produto set LUCPRO = :m, PREPRO = round(:m / 100 * round(CUSPRO, 4) + "
                                            "round(CUSPRO, 4), 2) where INVISIVEL = 'N' and round(CUSPRO, 4) > 0"),
                             {{QStringLiteral("m"), margem}});
    guard.commit();
    return n;
}

// The day is clamped into the month: dia 31 in April gives 30 April, and dia 0 gives the 1st.
QDate vencimentoMensalidade(int ano, int mes, int dia)
{
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, std::clamp(dia, 1, primeiro.daysInMonth()));
}

// The year moves on only on 31 December, when hoje.addDays(1) falls in the next year; 1 to 30
// December keep the current year.
int anoMensalidade(const QDate& hoje)
{
    return hoje.month() == 12 ? hoje.addDays(1).year() : hoje.year();
}

// Receivable templates (conmen 'R') become receivables first, then payable templates ('P') become
// payables. Each side is numbered from 1 in codmen order with the prefix "dd/MM - " taken from
// hoje, so on 5 March the first row is "05/03 - 1". Each row is issued today on account 1, and all
// are committed together.
MensalidadesGeradas geraMensalidades(TADOConnection& conn, int ano, int mes, const QDate& hoje)
{
    TransactionGuard guard(conn);
    MensalidadesGeradas g;
    const QString prefixo = hoje.toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ");
    for (const bool pagar : {false, true}) {
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select * from mensalidade where conmen = :lado order by codmen"));
        q.ParamByName(QStringLiteral("lado")).setValue(pagar ? QStringLiteral("P") : QStringLiteral("R"));
        q.Open();
        int n = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            ++n;
            const QDate vencimento = vencimentoMensalidade(ano, mes, q.FieldByName(QStringLiteral("DIAMEN"))->AsInteger());
            const double valor = q.FieldByName(QStringLiteral("VLRMEN"))->AsFloat();
            const QString tipo = q.FieldByName(QStringLiteral("TIPMEN"))->AsString().trimmed();
            const QString obs = q.FieldByName(QStringLiteral("OBSMEN"))->AsString();
            const QVariant plano = q.FieldByName(QStringLiteral("CODPLA"))->Value();
            if (pagar) {
                NovoPagar p;
                p.numero = prefixo + QString::number(n);
                p.tipo = tipo;
                p.fornecedor = q.FieldByName(QStringLiteral("CODFOR"))->Value();
                p.plano = plano;
                p.emissao = hoje;
                p.vencimento = vencimento;
                p.valor = valor;
                p.banco = 1;
                p.observacao = obs;
                inserePagar(conn, p);
                ++g.pagar;
            } else {
                NovoReceber r;
                r.numero = prefixo + QString::number(n);
                r.tipo = tipo;
                r.cliente = q.FieldByName(QStringLiteral("CODCLI"))->Value();
                r.plano = plano;
                r.emissao = hoje;
                r.vencimento = vencimento;
                r.valor = valor;
                r.banco = 1;
                r.observacao = obs;
                insereReceber(conn, r);
                ++g.receber;
            }
        }
    }
    guard.commit();
    return g;
}

// Only a January chosen during December falls in the next year; every other case keeps hoje's
// year.
int anoPagamentoFuncionario(const QDate& hoje, int mes)
{
    return hoje.month() == 12 && mes == 1 ? hoje.year() + 1 : hoje.year();
}

// The due day is clamped as a monthly fee's is. The number prefix uses that day and the month
// without padding: dia 31 with mes 4 gives 30 April and "30/4 - 1", "30/4 - 2" in order of name.
// CONDEL 'S' on each row lets linhasAutomaticas add its automatic lines once. Returns the count of
// employees.
int geraPagamentosFuncionarios(TADOConnection& conn, int dia, int mes, const QString& tipo, int codban, const QDate& hoje)
{
    TransactionGuard guard(conn);
    const QDate vencimento = vencimentoMensalidade(anoPagamentoFuncionario(hoje, mes), mes, dia);
    const QString prefixo = QStringLiteral("%1/%2 - ").arg(vencimento.day()).arg(mes);
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select codfun, salfun from funcionario order by nomfun, codfun"));
    q.Open();
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++n;
        const double salario = centavos(valorDe(q.FieldByName(QStringLiteral("SALFUN"))->Value()));
        executa(conn,
                QStringLiteral("insert into pagarfun (NUMPAG, CONPAG, TIPPAG, CODFUN, EMIPAG, VENPAG, PAGAGO, VLRPAG, VLRAGO,"
                               " CHEPAG, CHDPAG, CODBAN, CONDEL) values (:num, 'N', :tipo, :fun, :emi, :ven, null, :vlr, :vlr,"
                               " null, null, :ban, 'S')"),
                {{QStringLiteral("num"), prefixo + QString::number(n)},
                 {QStringLiteral("tipo"), texto(tipo)},
                 {QStringLiteral("fun"), q.FieldByName(QStringLiteral("CODFUN"))->Value()},
                 {QStringLiteral("emi"), hoje},
                 {QStringLiteral("ven"), vencimento},
                 {QStringLiteral("vlr"), salario},
                 {QStringLiteral("ban"), codban}});
    }
    guard.commit();
    return n;
}

// VLRPAG becomes the employee's current salary plus the Acréscimo lines minus the Desconto lines:
// 2000.00 + 50.00 − 160.00 gives 1890.00. A missing payment row returns 0 and writes nothing. No
// transaction is opened here, so inside a caller's guard this write shares that caller's commit.
double recalculaSalario(TADOConnection& conn, qint64 codpag)
{
    const auto r = linha(conn,
                         QStringLiteral("select f.SALFUN,"
                                        " (select sum(valor) from pagarfundetalhe d where d.codpag = p.codpag and d.tipo = 'Acréscimo') as ACRE,"
                                        " (select sum(valor) from pagarfundetalhe d where d.codpag = p.codpag and d.tipo = 'Desconto') as DES"
                                        " from pagarfun p left join funcionario f on f.codfun = p.codfun where p.codpag = :c"),
                         {{QStringLiteral("c"), codpag}});
    if (r.isEmpty())
        return 0;
    const double valor = centavos(valorDe(r.value(QStringLiteral("SALFUN"))) + valorDe(r.value(QStringLiteral("ACRE")))
                                  - valorDe(r.value(QStringLiteral("DES"))));
    executa(conn, QStringLiteral("update pagarfun set vlrpag = :v where codpag = :c"), {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codpag}});
    return valor;
}

namespace {

// CODDET comes from data::nextKey before the insert, and both callers run this inside their own
// TransactionGuard.
void insereLinha(TADOConnection& conn, qint64 codpag, const QString& descricao, const QString& tipo, double valor)
{
    const qint64 coddet = data::nextKey(conn, QStringLiteral("pagarfundetalhe"), QStringLiteral("CODDET"));
    executa(conn, QStringLiteral("insert into pagarfundetalhe (CODDET, CODPAG, DESCRICAO, TIPO, VALOR) values (:d, :p, :desc, :t, :v)"),
            {{QStringLiteral("d"), coddet},
             {QStringLiteral("p"), codpag},
             {QStringLiteral("desc"), texto(descricao)},
             {QStringLiteral("t"), texto(tipo)},
             {QStringLiteral("v"), valor}});
}

} // namespace

// Runs once per payment: CONDEL 'S' is cleared to 'N', and false comes back when the row is
// missing or the flag is already off. The flag is cleared even when lines exist, but lines are
// added only to a payment that has none. INSS is DESFUN percent of the salary (8 on 2000.00 gives
// a Desconto of 160.00), the family allowance is added as it stands, and VLRPAG is then
// recalculated.
bool linhasAutomaticas(TADOConnection& conn, qint64 codpag)
{
    TransactionGuard guard(conn);
    const auto r = linha(conn,
                         QStringLiteral("select p.CONDEL, f.SALFUN, f.DESFUN, f.SALAFAMIFUN,"
                                        " (select count(*) from pagarfundetalhe d where d.codpag = p.codpag) as LINHAS"
                                        " from pagarfun p left join funcionario f on f.codfun = p.codfun where p.codpag = :c for update"),
                         {{QStringLiteral("c"), codpag}});
    if (r.isEmpty() || r.value(QStringLiteral("CONDEL")).toString() != QLatin1String("S"))
        return false;
    executa(conn, QStringLiteral("update pagarfun set condel = 'N' where codpag = :c"), {{QStringLiteral("c"), codpag}});
    if (r.value(QStringLiteral("LINHAS")).toLongLong() == 0) {
        const double salario = valorDe(r.value(QStringLiteral("SALFUN")));
        const double inss = valorDe(r.value(QStringLiteral("DESFUN")));
        const double familia = valorDe(r.value(QStringLiteral("SALAFAMIFUN")));
        if (inss > 0)
            insereLinha(conn, codpag, QStringLiteral("INSS"), QStringLiteral("Desconto"), centavos(inss / 100.0 * salario));
        if (familia > 0)
            insereLinha(conn, codpag, QStringLiteral("Salário Família"), QStringLiteral("Acréscimo"), familia);
        recalculaSalario(conn, codpag);
    }
    guard.commit();
    return true;
}

// The new line's key is taken as the highest CODDET of this payment after the insert. When the
// trimmed description is not empty and funcionariodetalhe has no row with it, it is added there
// once with its trimmed type.
qint64 insereLinhaPagamento(TADOConnection& conn, qint64 codpag, const QString& descricao, const QString& tipo, double valor)
{
    TransactionGuard guard(conn);
    insereLinha(conn, codpag, descricao, tipo, valor);
    const qint64 coddet = linha(conn, QStringLiteral("select max(coddet) as C from pagarfundetalhe where codpag = :p"), {{QStringLiteral("p"), codpag}})
                              .value(QStringLiteral("C"))
                              .toLongLong();
    recalculaSalario(conn, codpag);
    const QString chave = descricao.trimmed();
    if (!chave.isEmpty()
        && linha(conn, QStringLiteral("select coddet from funcionariodetalhe where descricao = :d limit 1"), {{QStringLiteral("d"), chave}}).isEmpty())
        executa(conn, QStringLiteral("insert into funcionariodetalhe (DESCRICAO, TIPO) values (:d, :t)"),
                {{QStringLiteral("d"), chave}, {QStringLiteral("t"), tipo.trimmed()}});
    guard.commit();
    return coddet;
}

// Returns false, with nothing changed, for a missing payment, one without an account, or one
// already in the requested state. Settling takes the rounded VLRPAG out of the account and
// reopening puts it back; PAGAGO is set to `dia` either way.
bool baixaPagamentoFuncionario(TADOConnection& conn, qint64 codpag, bool baixa, const QDate& dia)
{
    TransactionGuard guard(conn);
    const auto r = linha(conn, QStringLiteral("select CONPAG, VLRPAG, CODBAN from pagarfun where codpag = :c for update"),
                         {{QStringLiteral("c"), codpag}});
    if (r.isEmpty() || r.value(QStringLiteral("CODBAN")).isNull()
        || (r.value(QStringLiteral("CONPAG")).toString() == QLatin1String("S")) == baixa)
        return false;
    const double valor = centavos(valorDe(r.value(QStringLiteral("VLRPAG"))));
    moveSaldo(conn, r.value(QStringLiteral("CODBAN")), baixa ? -valor : valor);
    executa(conn, QStringLiteral("update pagarfun set conpag = :s, pagago = :d where codpag = :c"),
            {{QStringLiteral("s"), baixa ? QStringLiteral("S") : QStringLiteral("N")}, {QStringLiteral("d"), dia}, {QStringLiteral("c"), codpag}});
    guard.commit();
    return true;
}

} // namespace zedmar::financeiro
