/*
 * Instalment dates and amounts, discount limits, stock movement and the writing of a closing's
 * instalments, shared by the documents that close with a payment plan. ExpandeParcelas splits a
 * total with venda::DivideParcelas and walks the due dates through ProximoVencimento. It uses the
 * day offsets that LePlano reads from fluxovenda. GravaParcelas writes each instalment row plus a
 * receivable, settling some at once. Functions that touch the database only run statements on the
 * given connection; they neither begin nor commit a transaction.
 */
#include "sales/shared/RegrasDocumento.h"

#include "finance/Financeiro.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "sales/quicksale/VendaRegras.h"

namespace zedmar::vendas {

QDate ProximoVencimento(const QDate& atual, int k, const Prazos& prazos)
{
    // Only offsets 1..6 (PRAVEN2..PRAVEN7) decide monthly; prazos[0] is not consulted.
    bool mensal = true;
    for (int i = 1; i < 7; ++i)
        if (prazos[i] != 0)
            mensal = false;
    if (mensal)
        return atual.addDays(atual.daysInMonth());
    if (k <= 6 && prazos[k] > 0)
        return atual.addDays(prazos[k] - prazos[k - 1]);
    return atual;
}

QList<Parcela> ExpandeParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos)
{
    QList<Parcela> parcelas;
    // The number of instalments follows the list DivideParcelas returns, not n itself.
    const QList<Currency> valores = venda::DivideParcelas(total, n);
    QDate data = primeiro;
    for (int k = 1; k <= valores.size(); ++k) {
        parcelas.append({k, data, valores.at(k - 1)});
        // Computed after appending, so instalment 1 falls on primeiro and each later one is
        // stepped from its predecessor.
        data = ProximoVencimento(data, k, prazos);
    }
    return parcelas;
}

std::optional<double> LimiteDesconto(double limiteCliente, bool usuarioLimitado, double limiteUsuario)
{
    // The customer's limit wins even when the user's is smaller. For example: customer 5 and a
    // limited user at 10 give 5; customer 0 and a limited user at 10 give 10; neither gives none.
    if (limiteCliente > 0)
        return limiteCliente;
    if (usuarioLimitado && limiteUsuario > 0)
        return limiteUsuario;
    return std::nullopt;
}

double AplicaLimite(double percentual, std::optional<double> limite)
{
    // Discounts are negative percentages. With a limit of 10, −15 becomes −10, while −8 and any
    // increase such as +20 pass unchanged.
    if (limite && percentual < -*limite)
        return -*limite;
    return percentual;
}

void MoveEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, bool componentes)
{
    // A zero quantity changes nothing, not even the last-sale date.
    if (quantidade == 0)
        return;
    if (componentes) {
        TADOQuery comp(nullptr, &conn);
        // Lists the product's recipe components. Each one drops by its QTDPRO per unit times the
        // quantity, rounded to three decimals; for example, QTDPRO 0.25 with quantity 3 gives
        // 0.75.
        comp.SQL.Add(QStringLiteral("select CODPRODUCAO, QTDPRO from producao where codpro = :p and CODPRODUCAO is not null"));
        comp.ParamByName(QStringLiteral("p")).setValue(codpro);
        comp.Open();
        for (comp.First(); !comp.Eof(); comp.Next())
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("q"), round3(comp.FieldByName(QStringLiteral("QTDPRO"))->AsFloat() * quantidade)},
                          {QStringLiteral("c"), comp.FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger()}});
    }
    // An invalid date, such as a default-constructed QDate, leaves ultimavenda as it was.
    if (data.isValid())
        conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, ultimavenda = :d, produto.MOBILEATUALIZA = 'S' "
                                    "WHERE produto.codpro = :p"),
                     {{QStringLiteral("q"), quantidade}, {QStringLiteral("d"), data}, {QStringLiteral("p"), codpro}});
    else
        conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                     {{QStringLiteral("q"), quantidade}, {QStringLiteral("p"), codpro}});
}

Plano LePlano(TADOConnection& conn, const QVariant& codigo)
{
    Plano p;
    // A null code returns a default Plano with existe false, without querying.
    if (codigo.isNull())
        return p;
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select * from fluxovenda where codven = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codigo);
    q.Open();
    if (q.Eof())
        return p;
    p.existe = true;
    p.codigo = q.FieldByName(QStringLiteral("CODVEN"))->AsInteger();
    p.nome = q.FieldByName(QStringLiteral("DESVEN"))->AsString();
    p.numven = q.FieldByName(QStringLiteral("NUMVEN"))->Value();
    p.praven = q.FieldByName(QStringLiteral("PRAVEN"))->Value();
    // prazos[0] comes from PRAVEN and the loop maps PRAVEN2..PRAVEN7 to indices 1..6.
    p.prazos[0] = q.FieldByName(QStringLiteral("PRAVEN"))->AsInteger();
    for (int i = 2; i <= 7; ++i)
        p.prazos[i - 1] = q.FieldByName(QStringLiteral("PRAVEN%1").arg(i))->AsInteger();
    p.banco = q.FieldByName(QStringLiteral("CODBAN"))->AsInteger();
    p.taxaCartao = q.FieldByName(QStringLiteral("TAXACARTAO"))->AsFloat();
    // Only the exact text "X" marks the plan as received at once.
    p.baixa = q.FieldByName(QStringLiteral("BAIXA"))->AsString() == QLatin1String("X");
    p.juros = q.FieldByName(QStringLiteral("JUROS"))->Value();
    p.jurosDia = q.FieldByName(QStringLiteral("JUROSDIA"))->Value();
    return p;
}

void GravaParcelas(TADOConnection& conn, const Fechamento& f, const QString& tabela, const QString& chave, qint64 codigo,
                   financeiro::Origem origem, int planoContas)
{
    financeiro::NovoReceber r;
    r.origem = origem;
    r.codigoOrigem = codigo;
    // The plan's name is cut to its first 40 characters for the receivable's type.
    r.tipo = f.nomePlano.left(40);
    r.cliente = f.codcli;
    r.plano = planoContas;
    r.emissao = f.emissao;
    r.hora = f.hora;
    r.caixa = f.caixa;
    r.juros = f.juros;
    r.jurosDia = f.jurosDia;
    r.banco = f.banco;
    // Replaces double and single quotes with spaces on a copy; f is unchanged.
    r.observacao = QString(f.observacao).replace(u'"', u' ').replace(u'\'', u' ');
    for (const Parcela& p : f.parcelas) {
        // Only the table and key column are spliced into the SQL text; they cannot be bound, so
        // they must be column and table names from the caller. The values are all bound.
        conn.Execute(QStringLiteral("INSERT INTO %1 (%2, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) VALUES (:c, :n, :p, :d, :v, :b)").arg(tabela, chave),
                     {{QStringLiteral("c"), codigo},
                      {QStringLiteral("n"), p.numero},
                      {QStringLiteral("p"), f.plano},
                      {QStringLiteral("d"), p.vencimento},
                      {QStringLiteral("v"), QVariant::fromValue(p.valor)},
                      {QStringLiteral("b"), f.banco}});
        // For example, document 1532 and instalment 2 give "1532/2".
        r.numero = QStringLiteral("%1/%2").arg(codigo).arg(p.numero);
        r.vencimento = p.vencimento;
        r.valor = p.valor.toDouble();
        // Reset on every pass because r is reused across instalments.
        r.baixado = false;
        r.recebido = QDate();
        bool moveSaldo = false;
        // The first matching case wins. An entry typed by hand (not generated) due on the issue
        // date settles now and is the only case that moves the balance. Next, a plan received at
        // once settles on the issue date. Finally, a generated plan's first instalment due on the
        // issue date settles. Anything else stays open.
        if (!f.gerada && p.vencimento == f.emissao) {
            r.baixado = true;
            r.recebido = p.vencimento;
            moveSaldo = true;
        } else if (f.baixaImediata) {
            r.baixado = true;
            r.recebido = f.emissao;
        } else if (f.gerada && p.numero == 1 && p.vencimento == f.emissao) {
            r.baixado = true;
            r.recebido = p.vencimento;
        }
        financeiro::insereReceber(conn, r);
        // The balance moves only after the receivable is inserted.
        if (moveSaldo)
            financeiro::moveSaldo(conn, f.banco, p.valor.toDouble());
    }
}

} // namespace zedmar::vendas
