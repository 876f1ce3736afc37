#pragma once
// The order list's statements: what the list tab of the sales order runs on QuPedido as the
// user types, lists, ticks "Todos" or clicks a column title. Every typed value is bound
// (venda::Busca, parameters :b1, :b2 …); the searched and sorted columns come from fixed lists.
// A user tied to a salesperson sees only that salesperson's orders in every one of them.

#include "sales/quicksale/VendaRegras.h"

#include <QString>

namespace zedmar::pedido {

/// The column the typed search looks in, chosen by the radio buttons of the list tab.
enum class CampoLista { Pedido, Cliente, Valor, Vendedor, Contato };
/// "pedido.codped", "cliente.nomcli", "pedido.vlrped", "vendedor.nomven", "pedido.CONTPED".
QString CampoListaTexto(CampoLista campo);
/// The column a Filtro.ini text names (one of the first four); anything else is the customer.
CampoLista CampoListaDe(const QString& texto);

/// What the list shows. `limite` 0 lists every order; `vendedor` above 0 keeps the list to
/// that salesperson's orders.
struct FiltroLista {
    CampoLista campo = CampoLista::Cliente;
    QString texto;
    bool aproximada = false;
    int limite = 100;
    int vendedor = 0;
};

/// The search as the user types: approximate, the words of the text (venda::Palavras) each
/// anywhere in the column, in any order; otherwise the text as a prefix. Newest first.
venda::Busca ListaDigitada(const FiltroLista& filtro);
/// "Listar" and "Todos": the whole text anywhere in the column, newest first.
venda::Busca ListaContendo(const FiltroLista& filtro);
/// The list as the tab opens afresh: the newest orders, no text.
venda::Busca ListaPadrao(const FiltroLista& filtro);
/// The sort column of a list column (by its position in the grid), or empty for the columns
/// that do not sort: Cód., Vendedor, Cliente, Emissão, Valor, NFe, A/F and Entregue sort.
QString ColunaOrdenaLista(int coluna);
/// A title click: every matching order (the text anywhere when approximate, else as a
/// prefix) sorted by the column, ascending or descending.
venda::Busca ListaOrdenada(const FiltroLista& filtro, int coluna, bool descendente);

} // namespace zedmar::pedido
