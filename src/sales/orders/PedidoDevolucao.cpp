// Returning items by reading their code into the return box (Edit2): each reading gives one
// unit of the newest item of that product back to stock; an item with less than one unit left
// gives back what it has and goes. The order's totals (with the freight) and its instalments
// follow in the same transaction; an order with a received instalment refuses first.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoBanco.h"
#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/services/Session.h"

#include <QLineEdit>

namespace zedmar {

using namespace pedido_estado;

void TFrmPedido::DevolveItem()
{
    const QString codigoLido = Edit2->text().trimmed();
    if (codigoLido.isEmpty())
        return;
    CancelaItem();
    const qint64 codped = codigo();
    TADOConnection& conn = *DM()->Connect;
    TADOQuery achado(nullptr, &conn);
    achado.SQL.Add(QStringLiteral("select pedidoprod.CODAUT, pedidoprod.CODPRO from pedidoprod join produto on produto.codpro = pedidoprod.codpro "
                                  "where pedidoprod.codped = :c and trim(produto.IDEPRO) = :ide order by pedidoprod.codaut desc limit 1"));
    achado.ParamByName(QStringLiteral("c")).setValue(codped);
    achado.ParamByName(QStringLiteral("ide")).setValue(codigoLido);
    achado.Open();
    if (codped == 0 || achado.IsEmpty()) {
        Edit2->clear();
        Edit2->setFocus();
        ShowMessage(QStringLiteral("Código não encontrado."));
        Abort();
    }
    if (Session::current().value(QStringLiteral("PEDIDODEVENDA3")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    exigeParcelasAbertas();
    const int codaut = achado.FieldByName(QStringLiteral("CODAUT"))->AsInteger();
    const int codpro = achado.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    try {
        TransactionGuard guard(conn);
        TADOQuery item(nullptr, &conn);
        item.SQL.Add(QStringLiteral("select QTDPRO, PREPRO from pedidoprod where codaut = :k and codped = :c for update"));
        item.ParamByName(QStringLiteral("k")).setValue(codaut);
        item.ParamByName(QStringLiteral("c")).setValue(codped);
        item.Open();
        if (!item.IsEmpty()) {
            const double quantidade = item.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            // One unit per reading; a fraction of a unit is all there is to give back.
            const double devolvida = quantidade >= 1 ? 1.0 : qMax(quantidade, 0.0);
            const double resta = round3(quantidade - devolvida);
            pedido::BaixaEstoque(conn, codpro, -devolvida, {}, pedido::MovimentoDoConfig(conn));
            if (resta <= 0)
                conn.Execute(QStringLiteral("DELETE FROM pedidoprod WHERE pedidoprod.codaut = :k and codped = :c"),
                             {{QStringLiteral("k"), codaut}, {QStringLiteral("c"), codped}});
            else
                conn.Execute(QStringLiteral("update pedidoprod set qtdpro = :q, totpro = :t where codaut = :k and codped = :c"),
                             {{QStringLiteral("q"), resta},
                              {QStringLiteral("t"), round2(item.FieldByName(QStringLiteral("PREPRO"))->AsFloat() * resta)},
                              {QStringLiteral("k"), codaut},
                              {QStringLiteral("c"), codped}});
            totaisDoCabecalho(true);
        }
        guard.commit();
    } catch (const pedido::ParcelaRecebida&) {
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    }
    estado(QStringLiteral("UltimoProdutoGravado")) = QString::number(codpro);
    if (sim(cfg(QStringLiteral("LISTAPED"))) && sim(estado(QStringLiteral("ProdutosSoComEstoque"))))
        RestauraListaProdutos();
    else if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    DM()->QuPedido->Refresh();
    DM()->QuPedidoProd->Requery();
    if (DM()->QuPedidoVenc->Active())
        DM()->QuPedidoVenc->Requery();
    mostraTotaisItens();
    AtualizaAbas();
    Edit2->clear();
    Edit2->setFocus();
}

} // namespace zedmar
