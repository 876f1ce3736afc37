#pragma once
// The service order's arithmetic without a window or a database: the header totals that bind
// the order to its items, the item checks (stock, minimum, discount floor), the closing's value
// check and the undo of its increase/discount. The instalment plan and the discount limit are
// the sales documents' shared rules (sales/shared/RegrasDocumento.h).

#include "platform/core/Currency.h"

#include <QString>

namespace zedmar::os {

/// What the header stores from its items and its increase/discount percentage.
struct Totais {
    Currency bruto;   ///< VBRUTOOS: the items' total
    Currency ajuste;  ///< VDESCOS: bruto × percentual / 100 (negative for a discount)
    Currency liquido; ///< VLROS: bruto + ajuste
};
Totais CalculaTotais(Currency bruto, double percentual);

/// The order's total before the closing's percentage: `total` / (1 + percentual / 100), to
/// the cent (ABNT); the total itself without a percentage.
Currency TotalSemAjuste(Currency total, double percentual);

/// The closing's check of the entered value: true when the order's total with the percentage,
/// to the cent, is more than 1.00 above the value entered (a value above the total passes).
bool ValorAbaixoDoTotal(Currency total, double percentual, Currency informado);

/// The stock check of an item: a product that may not go below zero refuses a quantity that
/// its stock cannot give, except when an edit keeps the quantity the item already holds out.
bool EstoqueRecusa(bool podeNegativo, double estoque, double quantidade, bool edicao, double quantidadeAnterior);

/// The minimum-stock warning: a minimum (as a whole number) other than 0 reached or passed.
bool MinimoAlcancado(double minimo, double estoque, double quantidade);

/// The lowest price the user's discount limit allows: the price less `limite` %, to the cent.
Currency PisoDesconto(Currency preco, double limite);
/// The message of a price below the floor.
QString TextoPisoDesconto(Currency piso);

/// The receivable number of instalment `n`: "<code>/<n>".
QString NumeroReceber(qint64 codos, int n);

} // namespace zedmar::os
