#pragma once
// What the sales documents with items and instalments (the sales order and the service order)
// do alike, without a window: the instalment plan with its due dates, the discount limit of
// the closing's increase/discount boxes and the stock an item takes from its product.
//
// Amounts are zedmar::Currency; roundings to cents are ABNT NBR 5891 (platform/core/RoundABNT.h).

#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <array>
#include <optional>

class TADOConnection;

namespace zedmar::vendas {

// ---- instalment plan

/// Days from the issue date to instalments 1..7 of a payment plan (PRAVEN … PRAVEN7).
using Prazos = std::array<int, 7>;

struct Parcela {
    int numero = 0;
    QDate vencimento;
    Currency valor;
};

/// The date of the instalment after `atual` (instalment `k`, 1-based): a plan whose days 2..7
/// are all 0 is monthly (the date plus the days of its month); otherwise the next plan day
/// less this one while there is one above 0, else the same date.
QDate ProximoVencimento(const QDate& atual, int k, const Prazos& prazos);
/// `total` in `n` instalments from `primeiro`: the same amount to the cent each, the last one
/// taking what the rounding left, so they add up to the total.
QList<Parcela> ExpandeParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos);

// ---- increase and discount

/// The discount limit in force: the customer's when above 0, else the user's when it applies
/// and is above 0; none otherwise.
std::optional<double> LimiteDesconto(double limiteCliente, bool usuarioLimitado, double limiteUsuario);
/// The percentage held at −limit.
double AplicaLimite(double percentual, std::optional<double> limite);

// ---- stock

/// Lowers the stock of `codpro` by `quantidade` (raises it for a negative one); with
/// `componentes` its recipe components (`producao`) move by their share too; with `data`
/// valid the product's ULTIMAVENDA becomes it. MOBILEATUALIZA "S". Values bound; the caller
/// holds the transaction.
void MoveEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, bool componentes);

} // namespace zedmar::vendas
