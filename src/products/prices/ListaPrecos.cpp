/*
 * Works out, names and keeps price lists. PrecoDaLista turns a product's day price and a
 * percentage into a list price and margin. InsereItemLista and ReajustaItensLista both use it, so
 * a new item and a repriced item get the same figures. InsereItemLista adds a product's row to
 * listagemprod at most once per list. ReajustaItensLista and ExcluiLista do their writes inside a
 * TransactionGuard that is committed after the last statement.
 */
#include "products/prices/ListaPrecos.h"

#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::products {

PrecoLista PrecoDaLista(double precoDoDia, double p)
{
    // A zero percentage, or a day price of zero or below, keeps the day price unchanged and stores
    // margin 0.
    if (p == 0 || precoDoDia <= 0)
        return {precoDoDia, 0};
    // The percentage is added to the price and the result goes through round2. For example, 10.00
    // at 15 gives 10 + 1.5 = 11.50 with margin 15, and a negative percentage such as -10 gives
    // 9.00.
    return {round2(precoDoDia + precoDoDia * p / 100), p};
}

QString NomeDaLista(int numero, const QDateTime& quando, const QString& nome)
{
    // The list's number, its date and time as dd/MM/yy hh:mm, and the name in upper case, joined
    // by " - ".
    return QString::number(numero) + QStringLiteral(" - ") + quando.toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral(" - ")
           + nome.toUpper();
}

bool InsereItemLista(TADOConnection& c, int codlis, int codpro, double p)
{
    // Returns false and writes nothing when the product is already on this list or its code
    // matches no product; it returns true only after the insert.
    TADOQuery existe(nullptr, &c);
    existe.SQL.Add(QStringLiteral("select CODLISPROD from listagemprod where CODLIS = :codlis and CODPRO = :codpro limit 1"));
    existe.ParamByName(QStringLiteral("codlis")).setValue(codlis);
    existe.ParamByName(QStringLiteral("codpro")).setValue(codpro);
    existe.Open();
    if (!existe.IsEmpty())
        return false;

    TADOQuery produto(nullptr, &c);
    produto.SQL.Add(QStringLiteral("select p.CODPRO, p.CODIGO, p.IDEPRO, p.DESPRO, p.MARPRO, p.QTDPRO, p.PREPRO, u.DESUNI "
                                   "from produto p left join unidade u on u.CODUNI = p.CODUNI where p.CODPRO = :codpro"));
    produto.ParamByName(QStringLiteral("codpro")).setValue(codpro);
    produto.Open();
    if (produto.IsEmpty())
        return false;
    // The stored price is the column's two decimals.
    const double precoDoDia = round2(produto.FieldByName(QStringLiteral("PREPRO"))->AsFloat());
    const PrecoLista lista = PrecoDaLista(precoDoDia, p);
    // The product's code is cut to 18 characters and the unit's description to 5 before they are
    // stored; MARPRO goes into the MARCA column.
    c.Execute(QStringLiteral("insert into listagemprod (CODLIS, CODPRO, CODIGO, IDEPRO, DESPRO, MARCA, UN, QTDPRO, PRECODODIA, "
                             "PRECOALTERADO, MARGEM) values (:codlis, :codpro, :codigo, :idepro, :despro, :marca, :un, :qtd, "
                             ":precododia, :precoalterado, :margem)"),
              {{QStringLiteral("codlis"), codlis},
               {QStringLiteral("codpro"), codpro},
               {QStringLiteral("codigo"), produto.FieldByName(QStringLiteral("CODIGO"))->AsString().left(18)},
               {QStringLiteral("idepro"), produto.FieldByName(QStringLiteral("IDEPRO"))->AsString()},
               {QStringLiteral("despro"), produto.FieldByName(QStringLiteral("DESPRO"))->AsString()},
               {QStringLiteral("marca"), produto.FieldByName(QStringLiteral("MARPRO"))->AsString()},
               {QStringLiteral("un"), produto.FieldByName(QStringLiteral("DESUNI"))->AsString().left(5)},
               {QStringLiteral("qtd"), produto.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()},
               {QStringLiteral("precododia"), precoDoDia},
               {QStringLiteral("precoalterado"), lista.preco},
               {QStringLiteral("margem"), lista.margem}});
    return true;
}

void ReajustaItensLista(TADOConnection& c, int codlis, double p)
{
    // The new prices start from each item's stored PRECODODIA, not from the product's current
    // price. The price an item had when it was added therefore stays its base.
    TADOQuery itens(nullptr, &c);
    itens.SQL.Add(QStringLiteral("select CODLISPROD, PRECODODIA from listagemprod where CODLIS = :codlis order by CODLISPROD desc"));
    itens.ParamByName(QStringLiteral("codlis")).setValue(codlis);
    itens.Open();
    TransactionGuard transacao(c);
    for (; !itens.Eof(); itens.Next()) {
        const PrecoLista lista = PrecoDaLista(itens.FieldByName(QStringLiteral("PRECODODIA"))->AsFloat(), p);
        c.Execute(QStringLiteral("update listagemprod set PRECOALTERADO = :preco, MARGEM = :margem where CODLISPROD = :item"),
                  {{QStringLiteral("preco"), lista.preco},
                   {QStringLiteral("margem"), lista.margem},
                   {QStringLiteral("item"), itens.FieldByName(QStringLiteral("CODLISPROD"))->Value()}});
    }
    transacao.commit();
}

void ExcluiLista(TADOConnection& c, int codlis)
{
    TransactionGuard transacao(c);
    // The items are deleted before the list's own row, in the same transaction.
    c.Execute(QStringLiteral("delete from listagemprod where CODLIS = :codlis"), {{QStringLiteral("codlis"), codlis}});
    c.Execute(QStringLiteral("delete from listagem where CODLIS = :codlis"), {{QStringLiteral("codlis"), codlis}});
    transacao.commit();
}

} // namespace zedmar::products
