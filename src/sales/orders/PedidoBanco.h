#pragma once
// What a sales order writes that spans several rows, each in one transaction with every value
// bound: stock moved by an item (the product and its recipe components, relative updates),
// deleting an order with everything that hangs on it, deleting its instalments, spreading a
// changed total over its instalments and receivables, and finishing it (instalments,
// receivables, bank balance and header totals together).
//
// An order whose receivables were received (CONREC "S") keeps them: every routine that would
// rewrite or remove them refuses first, before anything is written (`ParcelaRecebida`).

#include "platform/core/Currency.h"
#include "sales/orders/PedidoRegras.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <stdexcept>

class TADOConnection;

namespace zedmar::pedido {

/// The refusal shown when an order's receivable was already received.
extern const QString kParcelaRecebida;

/// Raised by the routines below when the order has a received receivable.
class ParcelaRecebida : public std::runtime_error {
public:
    ParcelaRecebida() : std::runtime_error("parcela recebida") {}
};

/// What moves stock (from `config`).
struct Movimento {
    bool estoque = true;     ///< not NAOMOVESTPED
    bool componentes = false; ///< PRODUCAO and PRODUCAOMOVPED
};
Movimento MovimentoDoConfig(TADOConnection& conn);

/// True when one of the order's receivables was received.
bool TemParcelaRecebida(TADOConnection& conn, qint64 codped);

/// Lowers the stock of `codpro` by `quantidade` (raises it for a negative one) with its recipe
/// components by their share; with `data` valid also sets ultimavenda. MOBILEATUALIZA "S".
void BaixaEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, const Movimento& mov);

/// Deletes the order: its items give their stock back; its items, instalments, open
/// receivables and unsent boletos go with it. Throws ParcelaRecebida.
void ExcluiPedido(TADOConnection& conn, qint64 codped, const Movimento& mov);

/// Deletes the order's instalments, their open receivables and its unsent boletos, and opens
/// the order again (totals without increase/discount, no plan name, SITUACAO "A").
/// Throws ParcelaRecebida, except for `recemGravadas`: the rows a finishing has just written
/// and takes back (a first instalment due on the issue date is written received without
/// moving any balance).
void ExcluiParcelas(TADOConnection& conn, qint64 codped, bool recemGravadas = false);

/// Spreads `total` over the order's instalments by number (the last one takes the cents the
/// rounding left) and carries each amount into its receivable. Nothing without instalments.
/// Throws ParcelaRecebida.
void RespalhaParcelas(TADOConnection& conn, qint64 codped, Currency total);

/// The payment entry being finished.
struct Finalizacao : vendas::Fechamento {
    qint64 codped = 0;
    // header totals
    Currency bruto;
    double percentual = 0;
    Currency frete;
    double quantidade = 0;
    double pesoB = 0;
    double pesoL = 0;
};

/// Writes the instalments and one receivable per instalment, replacing the order's earlier
/// ones, raises the bank's balance for a single instalment due on the issue date, and stores
/// the header's totals, in one transaction. Throws ParcelaRecebida.
void GravaFinalizacao(TADOConnection& conn, const Finalizacao& f);

} // namespace zedmar::pedido
