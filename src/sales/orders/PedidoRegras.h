#pragma once
// The sales order's arithmetic without a window or a database: the totals that bind the
// header to its items, the instalment value of the payment entry, the instalment plan with its
// due dates, the stock reservation of the items typed in this session, the discount limit of
// the increase/discount boxes, the total check of the finishing and the credit-limit text.
//
// Amounts are zedmar::Currency; every rounding to cents or thousandths is ABNT NBR 5891
// (platform/core/RoundABNT.h).

#include "platform/core/Currency.h"
#include "sales/shared/RegrasDocumento.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zedmar::pedido {

// ---- totals

/// What the header stores from its items, freight and increase/discount percentage.
struct Totais {
    Currency bruto;   ///< VBRUTOPED: the items' total
    Currency ajuste;  ///< VDESCPED: bruto × percentual / 100 (negative for a discount)
    Currency liquido; ///< VLRPED: bruto + ajuste + frete
};
Totais CalculaTotais(Currency bruto, double percentual, Currency frete);

/// The payment entry's amount: (bruto × (1 + percentual / 100)) to the cent, plus freight.
Currency ValorDaParcela(Currency bruto, double percentual, Currency frete);

// ---- instalment plan (shared with the service order)

using vendas::ExpandeParcelas;
using vendas::Parcela;
using vendas::Prazos;
using vendas::ProximoVencimento;

/// The due-day counts of an order from the outside ordering app: three characters from
/// positions 1, 5, 9 … 25, blanks trimmed, as many as are there (at most seven). Values that
/// are not whole numbers end the list.
QList<int> DiasDoAplicativo(const QString& texto);

// ---- stock reservation

/// The quantities of each product accepted by the item saves since it was last cleared,
/// weighed against the stock seen when the product was first entered. One entry per product,
/// in the order they came, with no limit on their number.
class ReservaEstoque {
public:
    void Limpa();
    /// Whether `quantidade` of `codpro` fits: against the entry of the product when it has
    /// one, else against `estoque` (the product's stock now); `anterior` is the item's
    /// quantity before an edit (0 for a new item). Nothing is recorded.
    bool Cabe(const QString& codpro, double quantidade, double estoque, double anterior) const;
    /// Records an accepted quantity (after the item was stored).
    void Registra(const QString& codpro, double quantidade, double estoque);
    int Entradas() const { return int(entradas_.size()); }

private:
    struct Entrada {
        QString produto;
        double quantidade = 0;
        double estoque = 0;
    };
    QList<Entrada> entradas_;
};

// ---- increase and discount

using vendas::AplicaLimite;
using vendas::LimiteDesconto;
/// The percentage of an increase/discount amount over the items' total, to 3 decimals; none
/// while the total is 0.
std::optional<double> PercentualDoValor(Currency valor, Currency bruto);

// ---- finishing

enum class ConferenciaTotal { Confere, Abaixo, Acima };
/// The entered total against the order's value (bruto with the percentage, to the cent, plus
/// freight), with a tolerance of 1.00 either way.
ConferenciaTotal ConfereTotal(Currency bruto, double percentual, Currency frete, Currency informado);

/// The credit-limit window's text.
QString TextoLimiteCredito(Currency limite, Currency aberto, Currency venda);

/// The debt view of the customer: with a limit above 0 the limit, the open total and what is
/// left ("Limite Disponível: R$ -250,00" and a tab); without one the open total only.
QString TextoSaldoDevedor(Currency limite, Currency aberto);

} // namespace zedmar::pedido
