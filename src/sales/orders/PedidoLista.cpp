/*
 * Builds parameterized select statements over the pedido table for the order list. Juncao collects
 * where conditions together with their bound values and numbers each placeholder by position.
 * monta then joins the table list, the conditions and an order clause into one venda::Busca. Each
 * search adds the salesperson restriction first, then any join condition, then a like condition on
 * the chosen column. The three text searches sort newest first with an optional limit, while
 * ListaOrdenada joins both tables and sorts by a column taken from a fixed table.
 */
#include "sales/orders/PedidoLista.h"

#include "platform/data/Parameters.h"

#include <QStringList>
#include <iterator>

namespace zedmar::pedido {

QString CampoListaTexto(CampoLista campo)
{
    // Cliente leaves the switch and gets the customer name column below, as does any other value.
    switch (campo) {
    case CampoLista::Pedido: return QStringLiteral("pedido.codped");
    case CampoLista::Valor: return QStringLiteral("pedido.vlrped");
    case CampoLista::Vendedor: return QStringLiteral("vendedor.nomven");
    case CampoLista::Contato: return QStringLiteral("pedido.CONTPED");
    case CampoLista::Cliente: break;
    }
    return QStringLiteral("cliente.nomcli");
}

CampoLista CampoListaDe(const QString& texto)
{
    // Contato is not in the loop, so its text maps back to Cliente. Matching trims and ignores
    // case, so " PEDIDO.CODPED " gives Pedido.
    for (CampoLista c : {CampoLista::Pedido, CampoLista::Valor, CampoLista::Vendedor})
        if (texto.trimmed().compare(CampoListaTexto(c), Qt::CaseInsensitive) == 0)
            return c;
    return CampoLista::Cliente;
}

namespace {

// The conditions of one statement with their bound values, in order.
struct Juncao {
    QStringList condicoes;
    QVariantList valores;
    QString bind(const QVariant& v)
    {
        valores << v;
        // The placeholder number is the count after appending, so the first value is :b1 and the
        // second :b2, always in step with valores.
        return QStringLiteral(":b%1").arg(valores.size());
    }
    void vendedor(int codven)
    {
        // A code of zero or below adds no restriction.
        if (codven > 0)
            condicoes << QStringLiteral("pedido.codven = ") + bind(codven);
    }
};

// A limit of zero or below adds no clause; 100 gives " limit 100".
QString limiteSql(int limite) { return limite > 0 ? QStringLiteral(" limit %1").arg(limite) : QString(); }

venda::Busca monta(const QString& de, const Juncao& j, const QString& ordem)
{
    venda::Busca b;
    b.sql = QStringLiteral("select pedido.* from ") + de + u'\n';
    // With no conditions the statement has no where clause at all.
    if (!j.condicoes.isEmpty())
        b.sql += QStringLiteral("where ") + j.condicoes.join(QStringLiteral(" and ")) + u'\n';
    b.sql += ordem;
    b.valores = j.valores;
    return b;
}

// The search column's table joined to the order, behind the salesperson restriction.
Juncao juncaoDoCampo(const FiltroLista& filtro, QString& de)
{
    Juncao j;
    j.vendedor(filtro.vendedor);
    // Only the Vendedor column joins the salesperson table. Every other column, including the ones
    // on pedido itself, joins the customer table.
    if (filtro.campo == CampoLista::Vendedor) {
        de = QStringLiteral("pedido, vendedor");
        j.condicoes << QStringLiteral("pedido.codven=vendedor.codven");
    } else {
        de = QStringLiteral("pedido, cliente");
        j.condicoes << QStringLiteral("pedido.codcli=cliente.codcli");
    }
    return j;
}

QString ordemRecentes(int limite) { return QStringLiteral("order by pedido.codped desc") + limiteSql(limite); }

} // namespace

venda::Busca ListaDigitada(const FiltroLista& filtro)
{
    QString de;
    Juncao j = juncaoDoCampo(filtro, de);
    const QString coluna = CampoListaTexto(filtro.campo);
    if (filtro.aproximada) {
        // Each word gets its own like condition, joined by "and", so all words must appear
        // somewhere in the column, in any order. If Palavras yields no words, only the join and
        // salesperson conditions remain.
        for (const QString& palavra : venda::Palavras(filtro.texto))
            j.condicoes << coluna + QStringLiteral(" like ") + j.bind(data::likeAnywhere(palavra));
    } else {
        j.condicoes << coluna + QStringLiteral(" like ") + j.bind(data::likePrefix(filtro.texto));
    }
    return monta(de, j, ordemRecentes(filtro.limite));
}

venda::Busca ListaContendo(const FiltroLista& filtro)
{
    QString de;
    Juncao j = juncaoDoCampo(filtro, de);
    j.condicoes << CampoListaTexto(filtro.campo) + QStringLiteral(" like ") + j.bind(data::likeAnywhere(filtro.texto));
    return monta(de, j, ordemRecentes(filtro.limite));
}

venda::Busca ListaPadrao(const FiltroLista& filtro)
{
    Juncao j;
    j.vendedor(filtro.vendedor);
    return monta(QStringLiteral("pedido"), j, ordemRecentes(filtro.limite));
}

QString ColunaOrdenaLista(int coluna)
{
    // The index is the grid column position. Positions 3 to 5 hold null and do not sort.
    static const char* const ordens[] = {"pedido.codped", "vendedor.nomven", "cliente.nomcli", nullptr,           nullptr,
                                         nullptr,         "pedido.datped",   "pedido.vlrped",  "pedido.confnfe",  "pedido.situacao",
                                         "pedido.entregue"};
    // A negative index, an index past the table or a null entry gives an empty string.
    if (coluna < 0 || coluna >= int(std::size(ordens)) || !ordens[coluna])
        return {};
    return QLatin1String(ordens[coluna]);
}

venda::Busca ListaOrdenada(const FiltroLista& filtro, int coluna, bool descendente)
{
    Juncao j;
    j.vendedor(filtro.vendedor);
    // Both tables are joined whatever the search column is, so orders without a matching customer
    // or salesperson row are left out.
    j.condicoes << QStringLiteral("pedido.codcli=cliente.codcli") << QStringLiteral("pedido.codven=vendedor.codven");
    j.condicoes << CampoListaTexto(filtro.campo) + QStringLiteral(" like ")
                       + j.bind(filtro.aproximada ? data::likeAnywhere(filtro.texto) : data::likePrefix(filtro.texto));
    QString ordem = ColunaOrdenaLista(coluna);
    // A column that does not sort falls back to the order code, and the chosen direction still
    // applies. No limit clause is added here.
    if (ordem.isEmpty())
        ordem = QStringLiteral("pedido.codped");
    return monta(QStringLiteral("pedido, vendedor, cliente"), j,
                 QStringLiteral("order by ") + ordem + (descendente ? QStringLiteral(" desc") : QString()));
}

} // namespace zedmar::pedido
