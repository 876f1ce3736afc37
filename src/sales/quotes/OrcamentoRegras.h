#pragma once
// The quote's rules without a window or a database: the item price and its discount floor, the
// header totals that follow the items, the instalment plan with its due dates and the check of
// the amount entered, the workstation that owns a quote, the texts a conversion writes and the
// stock a conversion needs per product.
//
// Amounts are zedmar::Currency; rounding to cents or thousandths is ABNT NBR 5891
// (platform/core/RoundABNT.h).

#include "platform/core/Currency.h"
#include "sales/orders/PedidoRegras.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zedmar::orcamento {

// ---- items

/// The unit price an item takes from its product: the wholesale price on a wholesale quote
/// when the product has one above 0, else the list price.
Currency PrecoDoItem(bool atacado, Currency precoLista, Currency precoAtacado);

/// The user's discount floor settings (usuario.ALTERAPRECOVENDA, LIMDESCPROD, LIMDESCPRODVALOR).
struct LimiteItem {
    bool alteraPreco = false;
    bool limita = false;
    double percentual = 0;
};

/// The lowest unit price the user may give, when a floor applies: on a retail quote the list
/// price less the percentage, to the cent; on a wholesale quote the wholesale price to the
/// cent. None without the three settings.
std::optional<Currency> PrecoMinimo(const LimiteItem& limite, bool atacado, Currency precoLista, Currency precoAtacado);

/// "Limite de desconto atingido." and the floor on the next line.
QString MensagemLimite(Currency minimo);

/// What the header stores from its items and its increase/discount percentage (not rounded).
struct Totais {
    double quantidade = 0; ///< QTDORC
    Currency bruto;        ///< VBRUTOORC: the items' total
    Currency ajuste;       ///< VDESCORC: percentual / 100 × bruto
    Currency total;        ///< VLRORC: bruto + ajuste
};
Totais CalculaTotais(double somaQtd, Currency somaVlr, double percentual);

// ---- instalments

using pedido::Parcela;
using pedido::Prazos;

/// `total` in `n` instalments from `primeiro` by the plan's days (monthly when days 2..7 are 0);
/// the same amount to the cent each, the last one taking what the rounding left.
QList<Parcela> GeraParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos);

/// `total` spread over `n` instalments, the last one taking what the rounding left.
QList<Currency> Respalha(Currency total, int n);

/// The amount entered for the plan against the expected total (the items with the
/// percentage, to the cent): up to 1.00 below is accepted, nothing above.
enum class Conferencia { Confere, Abaixo, Acima };
Conferencia ConfereValor(Currency somaItens, double percentual, Currency informado);
/// The message of a refused amount.
QString MensagemConferencia(Conferencia c);

// ---- workstations

/// Host names compared as the system stores them: without case and surrounding blanks.
bool MesmoComputador(const QString& a, const QString& b);
/// Whether opening a quote asks the other-workstation question: made on another workstation,
/// dated today and still without instalments.
bool PerguntaOutroTerminal(const QString& nomePcOrcamento, const QString& nomePcLocal, const QDate& emissao,
                           const QDate& hoje, bool temParcelas);
/// The question's text.
QString MensagemOutroTerminal();

// ---- conversion

/// The sales order's observation: "Gerado do Orçamento: <n>", two blanks (closed order) or
/// one (open order), and the quote's notes with quotes blanked and "-./,()" deleted.
QString ObservacaoPedido(qint64 codorc, const QString& obs, bool fechado);
/// The quick sale's observation: quotes blanked, commas as points.
QString ObservacaoVenda(const QString& obs);

/// One item line as a conversion weighs it against stock.
struct ItemEstoque {
    int codpro = 0;
    QString descricao;
    double estoque = 0;   ///< produto.QTDPRO now
    double quantidade = 0;
    bool negativoPermitido = false; ///< produto.ESTNEGATIVO "S"
};
/// The product a conversion cannot take: every line of a product counts together against its
/// stock (3 decimals each). Products that allow negative stock are not weighed.
struct Falta {
    QString descricao;
    double estoque = 0;
    double quantidade = 0;
};
std::optional<Falta> FaltaEstoque(const QList<ItemEstoque>& itens);
/// "Quantidade em estoque não disponível." with the product, stock, quantity and what is missing.
QString MensagemFalta(const Falta& f);

} // namespace zedmar::orcamento
