#pragma once
// What a quote writes that spans several rows, each in one transaction with every value bound:
// deleting a quote with its items and instalments, storing a generated plan, spreading the total
// over the instalments, the header totals, the conversion into a sales order or a quick sale and
// the copy.

#include "platform/core/Currency.h"
#include "sales/quotes/OrcamentoRegras.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>

class TADOConnection;

namespace zedmar::orcamento {

/// Deletes the quote, its items and its instalments together.
void ExcluiOrcamento(TADOConnection& conn, qint64 codorc);

/// Replaces the quote's instalments by `parcelas` of plan `plano`.
void GravaParcelas(TADOConnection& conn, qint64 codorc, int plano, const QList<Parcela>& parcelas);

/// Spreads `total` over the quote's instalments by number, the last one taking what the rounding
/// left. Nothing without instalments.
void RespalhaParcelas(TADOConnection& conn, qint64 codorc, Currency total);

/// Stores the header's totals.
void GravaTotais(TADOConnection& conn, qint64 codorc, const Totais& t, double percentual);

/// The quote's items summed (SomaQtd, SomaVlr).
struct Somas {
    double quantidade = 0;
    Currency valor;
    int itens = 0;
};
Somas SomaItens(TADOConnection& conn, qint64 codorc);

/// Where a quote goes.
enum class Destino { Pedido, Venda };

struct Conversao {
    Destino destino = Destino::Pedido;
    bool naoFecha = false; ///< config.ini NAOFECHAVENDAORC "S": the new document stays open
    QString caixa = QStringLiteral("0"); ///< the open register's code, "0" without one
    QString nomePc;        ///< this workstation
    QDateTime agora;
};

/// Raised before anything is kept when the stock of a product cannot take the quote's lines.
class EstoqueInsuficiente : public std::runtime_error {
public:
    explicit EstoqueInsuficiente(Falta f) : std::runtime_error("estoque insuficiente"), falta(std::move(f)) {}
    Falta falta;
};

/// Writes the sales order (pedido, pedidoprod, pedidovenc) or the quick sale (venda, vendaprod,
/// vendavenc) of the quote, lowers the stock and marks the quote, in one transaction. The new
/// key is the table's highest plus 1, taken inside it. Gives 0 when the quote has no item (then
/// nothing is written). Throws EstoqueInsuficiente.
qint64 TransformaOrcamento(TADOConnection& conn, qint64 codorc, const Conversao& c);

/// A new quote with the same salesperson, values, notes, items (in entry order) and
/// instalments, dated now, not converted, made on `nomePc`, in one transaction; its number is
/// the database's next. `configAtacado`: config.ATACADO "S" (else the copy is retail). The
/// copy keeps the source's customer; the form clears it for the user to choose. Gives 0 when
/// the source has no item (then nothing is written).
qint64 CopiaOrcamento(TADOConnection& conn, qint64 codorc, bool configAtacado, const QString& nomePc,
                      const QDateTime& agora);

} // namespace zedmar::orcamento
