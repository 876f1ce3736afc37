#pragma once
// Purchase requisitions without a window: an item's total, the item writes that keep the
// header's sums (QTDREQ, VLRREQ) in the same transaction, and the payable a requisition
// generates. Every value, the typed description and observation included, is bound.

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>

class TADOConnection;

namespace zedmar::requisicao {

/// A requisition's header as typed.
struct Cabecalho {
    qint64 codreq = 0; ///< 0: a new requisition
    QDate data;
    int vendedor = 0;
    int fornecedor = 0;
    QString observacao;
    bool baixa = false;
};
/// Writes the header (bound values); gives its CODREQ.
qint64 gravaCabecalho(TADOConnection& conn, const Cabecalho& c);
/// Deletes the requisition with its items in one transaction.
void excluiRequisicao(TADOConnection& conn, qint64 codreq);

/// cost × quantity, to four decimals.
Currency totalDoItem(Currency custo, Currency quantidade);

struct ItemRequisicao {
    qint64 codreq = 0;
    qint64 codaut = 0; ///< 0: a new item
    QString idepro;
    QString despro;
    QString unidade = QStringLiteral("UN");
    Currency quantidade;
    Currency custo;
};
/// Writes the item and the header's sums in one transaction; gives the item's CODAUT.
qint64 gravaItem(TADOConnection& conn, const ItemRequisicao& item);
/// Deletes the item and updates the header's sums in one transaction.
void excluiItem(TADOConnection& conn, qint64 codaut);
/// QTDREQ and VLRREQ from the items.
void atualizaTotais(TADOConnection& conn, qint64 codreq);

/// "Gerar - Conta a Pagar": one open payable for the requisition's total (NUMPAG "Cód.=<code>",
/// TIPPAG "Requisição", CODPLA 6, issued and due on the requisition's date, account 1, the
/// observation as OBSPAG). Each call adds another one. Gives its CODPAG.
qint64 geraContaPagar(TADOConnection& conn, qint64 codreq);

} // namespace zedmar::requisicao
