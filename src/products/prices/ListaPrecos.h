#pragma once
// The custom price lists: a header in `listagem` and its items in `listagemprod`, each item a
// copy of the product's price on the day it was added (PRECODODIA) and the list's price
// (PRECOALTERADO) that a percentage gives, rounded by ABNT NBR 5891. Every value is bound.

#include <QDateTime>
#include <QString>

class TADOConnection;

namespace zedmar::products {

struct PrecoLista {
    double preco = 0;  ///< PRECOALTERADO
    double margem = 0; ///< MARGEM
};

/// The list price of an item stored at `precoDoDia` under the percentage `p` (a surcharge
/// above 0, a discount below); a price of 0 or less, or no percentage, keeps the stored price.
PrecoLista PrecoDaLista(double precoDoDia, double p);

/// The name a new list gets: "n - dd/mm/yy hh:mm - NAME".
QString NomeDaLista(int numero, const QDateTime& quando, const QString& nome);

/// Adds product `codpro` to list `codlis` with the percentage `p`; false (and nothing added)
/// when the list already holds it or there is no such product.
bool InsereItemLista(TADOConnection& c, int codlis, int codpro, double p);

/// Every item of list `codlis` priced again from its stored price with `p`.
void ReajustaItensLista(TADOConnection& c, int codlis, double p);

/// Deletes list `codlis` with its items, both or neither.
void ExcluiLista(TADOConnection& c, int codlis);

} // namespace zedmar::products
