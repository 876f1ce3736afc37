#pragma once
// The five percentage adjustments of the price update window, each product's new values and
// the bound statement that writes them (the mobile flag MOBILEATUALIZA set to "S" with them).

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class TADOQuery;

namespace zedmar::products {

enum class ModoReajuste {
    Preco = 1,    ///< sale price by X %
    PrecoMargem,  ///< sale price by X %, margin recomputed over the cost
    Margem,       ///< margin set to X %, price = cost + margin
    Custo,        ///< cost by X %, price = cost + the product's margin (not rounded)
    Atacado,      ///< wholesale price X % under the sale price
};

struct PrecosProduto {
    double preco = 0;
    double custo = 0;
    double margem = 0;
};

/// Column and new value, in the order the statement sets them.
using NovosValores = QList<std::pair<QString, QVariant>>;

/// The product's new values under `modo` with the percentage `x`, or nothing when the mode
/// leaves this product alone (a negative cost or price).
std::optional<NovosValores> CalculaReajuste(ModoReajuste modo, double x, const PrecosProduto& atual);

/// Adjusts every row of `lista` (the grid follows), one bound statement per product; gives the
/// number of products changed. A database error stops the walk; the rows already written stay.
int ReajustaLista(TADOQuery* lista, ModoReajuste modo, double x);

} // namespace zedmar::products
