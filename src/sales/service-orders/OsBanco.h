#pragma once
// What a service order writes that spans several rows, each in one transaction with every
// value bound: its first terms and situations, an item with the stock it takes and the totals
// and instalments that follow it, deleting an item or the whole order with what hangs on it,
// the closing (instalments, receivables, balance and header totals) and its undo.
//
// An order whose receivables were received (CONREC "S") keeps them: the routines that would
// remove them refuse first, before anything is written (`ParcelaRecebida`).

#include "platform/core/Currency.h"
#include "sales/shared/RegrasDocumento.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

class TADOConnection;

namespace zedmar::os {

/// The refusal shown when an order's receivable was already received.
extern const QString kParcelaRecebida;
/// The warning of an item change on a closed order with a received receivable.
extern const QString kParcelasBaixadas;

class ParcelaRecebida : public std::runtime_error {
public:
    ParcelaRecebida() : std::runtime_error("parcela recebida") {}
};

/// Whether the order's items move stock (not config.NAOMOVESTOS "S").
bool MoveEstoque(TADOConnection& conn);
bool TemParcelaRecebida(TADOConnection& conn, qint64 codos);

/// Writes the default terms when `oslabel` has none (true then); an existing row without a
/// title gets the default title.
bool GaranteTermos(TADOConnection& conn);
/// Writes "1-Aberta", "2-Aguardando", "3-Fechada" when `ossituacao` is empty.
void GaranteSituacoes(TADOConnection& conn);

/// An item as the form saves it.
struct Item {
    qint64 codos = 0;
    QVariant codo;          ///< null for a new item
    int codpro = 0;
    double quantidade = 0;
    Currency preco;
    double margem = 0;      ///< the product's LUCPRO
    Currency custo;         ///< the product's CUSPRO
    double movimento = 0;   ///< what the stock moves: the quantity, or its change in an edit
    QDate previsao;         ///< os.DATOS, the product's last sale
};

struct ResultadoItem {
    qint64 codo = 0;
    bool parcelasBaixadas = false; ///< a closed order with a received receivable: instalments left alone
};

/// Stores the item, moves its stock, stores the header totals and spreads the new total over
/// the instalments of a closed order, in one transaction.
ResultadoItem GravaItem(TADOConnection& conn, const Item& item);
/// Deletes the item (stock back), with the totals and instalments as above; nothing when the
/// item is gone already.
ResultadoItem ExcluiItem(TADOConnection& conn, qint64 codos, qint64 codo);

/// Deletes the order: its items give their stock back; its items, instalments, open
/// receivables and unsent boletos go with it. Throws ParcelaRecebida.
void ExcluiOS(TADOConnection& conn, qint64 codos);

/// The closing of an order (its `observacao` is os.EFETUADO).
struct Fechamento : vendas::Fechamento {
    qint64 codos = 0;
    double percentual = 0; ///< increase (+) or discount (−) over the order's total
};

/// Writes the instalments and one receivable each (replacing the order's earlier ones), moves
/// the balance of a single instalment due on the issue date, and stores the final totals
/// (BAIXAOS "S"), in one transaction. Throws ParcelaRecebida.
void GravaFechamento(TADOConnection& conn, const Fechamento& f);

/// The undo of a closing: unsent boletos, instalments and open receivables go; the total loses
/// the percentage; BAIXAOS "N". One transaction. Throws ParcelaRecebida.
void ExcluiVencimentos(TADOConnection& conn, qint64 codos, double percentual);

} // namespace zedmar::os
