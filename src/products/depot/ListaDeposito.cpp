/*
 * Builds the rows of the combined depot-and-local print. For each row of the depot's product list,
 * the local product with the same factory code is looked up and, if it exists, one `tempdeposito`
 * row is written with both stocks, both prices and their sum. Text is rewritten by
 * `TextoDaListaDeposito` before it is stored or matched. Each run first clears only the rows of
 * the given workstation, and everything runs inside one transaction that is committed at the end.
 */
#include "products/depot/ListaDeposito.h"

#include "app/Funcoes.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::products {

// Example: `12,5"x'` becomes `12.5 x ` (comma to point, both quote kinds to blanks).
QString TextoDaListaDeposito(const QString& texto)
{
    QString t = texto;
    t.replace(u',', u'.');
    t.replace(u'"', u' ');
    t.replace(u'\'', u' ');
    return t;
}

int GeraListaDeposito(TADOConnection& local, TADOQuery* deposito, const QString& estacao)
{
    // Prepared once and reopened for each depot row; only `:idepro` changes.
    TADOQuery produto(nullptr, &local);
    produto.SQL.Add(QStringLiteral("select p.*, u.DESUNI from produto p left join unidade u on u.CODUNI = p.CODUNI"));
    produto.SQL.Add(QStringLiteral("where p.idepro = :idepro"));
    // When several local products share a factory code, only the one with the lowest `codigo` is
    // taken.
    produto.SQL.Add(QStringLiteral("order by p.codigo limit 1"));
    const auto valor = [](TADOQuery& q, const char* coluna) { return q.FieldByName(QLatin1String(coluna))->AsFloat(); };
    const auto texto = [](TADOQuery& q, const char* coluna) { return TextoDaListaDeposito(q.FieldByName(QLatin1String(coluna))->AsString()); };

    int gravadas = 0;
    TransactionGuard transacao(local);
    // Only this workstation's earlier rows are removed, so other workstations' prints are left
    // alone.
    local.Execute(QStringLiteral("delete from tempdeposito where ESTACAO = :estacao"), {{QStringLiteral("estacao"), estacao}});
    for (int row = 0; row < deposito->RecordCount(); ++row) {
        RowReader leitor(*deposito, row);
        produto.Close();
        // The depot's code is matched as the list stores codes.
        produto.ParamByName(QStringLiteral("idepro")).setValue(TextoDaListaDeposito(deposito->FieldByName(QStringLiteral("IDEPRO"))->AsString()));
        produto.Open();
        // Rows without a local product, or whose local code is zero or negative, are skipped and
        // not counted.
        if (produto.IsEmpty() || produto.FieldByName(QStringLiteral("CODPRO"))->AsInteger() <= 0)
            continue;
        const double qtdLocal = valor(produto, "QTDPRO");
        const double qtdDeposito = deposito->FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
        local.Execute(QStringLiteral("insert into tempdeposito (CODPRO, CODIGO, IDEPRO, DESPRO, MARPRO, QTDPRO, UN, CUSPRO, PREPRO, "
                                     "QTDTOTALPRO, CUSPRODEP, PREPRODEP, QTDPRODEP, ESTACAO) values (:codpro, :codigo, :idepro, "
                                     ":despro, :marpro, :qtdpro, :un, :cuspro, :prepro, :total, :cusprodep, :preprodep, :qtddep, "
                                     ":estacao)"),
                      {{QStringLiteral("codpro"), produto.FieldByName(QStringLiteral("CODPRO"))->AsInteger()},
                       {QStringLiteral("codigo"), texto(produto, "CODIGO")},
                       {QStringLiteral("idepro"), texto(produto, "IDEPRO")},
                       {QStringLiteral("despro"), texto(produto, "DESPRO")},
                       {QStringLiteral("marpro"), texto(produto, "MARPRO")},
                       {QStringLiteral("qtdpro"), qtdLocal},
                       {QStringLiteral("un"), texto(produto, "DESUNI").left(3)},
                       {QStringLiteral("cuspro"), Arredonda(valor(produto, "CUSPRO"), 2)},
                       {QStringLiteral("prepro"), Arredonda(valor(produto, "PREPRO"), 2)},
                       {QStringLiteral("total"), Arredonda(qtdDeposito + qtdLocal, 3)},
                       {QStringLiteral("cusprodep"), Arredonda(deposito->FieldByName(QStringLiteral("CUSPRO"))->AsFloat(), 2)},
                       {QStringLiteral("preprodep"), Arredonda(deposito->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 2)},
                       {QStringLiteral("qtddep"), qtdDeposito},
                       {QStringLiteral("estacao"), estacao}});
        // Counts only rows actually inserted, so the result can be smaller than the depot's row
        // count.
        ++gravadas;
    }
    transacao.commit();
    return gravadas;
}

} // namespace zedmar::products
