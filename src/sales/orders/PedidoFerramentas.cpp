// Small tools of the order form: the customer's open debt against the credit limit and the
// price labels of the order's items.

#include "sales/orders/UPedido.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"

namespace zedmar {

void TFrmPedido::SaldoDevedor()
{
    if (!temPedido())
        return;
    const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
    TADOQuery soma(nullptr, DM()->Connect);
    soma.SQL.Add(QStringLiteral("select sum(receber.vlrrec) as SomaCrediario from receber where conrec = 'N' and codcli = :c"));
    soma.ParamByName(QStringLiteral("c")).setValue(codcli);
    soma.Open();
    const Currency aberto = soma.IsEmpty() ? Currency() : soma.FieldByName(QStringLiteral("SomaCrediario"))->AsCurrency();
    if (aberto == Currency()) {
        MessageBox(QStringLiteral("Não há Saldo Devedor."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        return;
    }
    TADOQuery cliente(nullptr, DM()->Connect);
    cliente.SQL.Add(QStringLiteral("select LIMITECREDITO from cliente where codcli = :c"));
    cliente.ParamByName(QStringLiteral("c")).setValue(codcli);
    cliente.Open();
    const Currency limite = cliente.IsEmpty() ? Currency() : cliente.FieldByName(QStringLiteral("LIMITECREDITO"))->AsCurrency();
    MessageBox(pedido::TextoSaldoDevedor(limite, aberto), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
}

void TFrmPedido::GeraEtiquetas()
{
    if (!temPedido())
        return;
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    TADOConnection* conn = DM()->Connect;
    TADOQuery itens(nullptr, conn);
    itens.SQL.Add(QStringLiteral("select pedidoprod.CODPRO, pedidoprod.PREPRO, pedidoprod.qtdpro, produto.IDEPRO, produto.DESPRO from pedidoprod "
                                 "left join produto on produto.codpro = pedidoprod.codpro where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(codigo());
    itens.Open();
    {
        // The queue is replaced whole: a failure half-way leaves the labels there were.
        TransactionGuard guard(*conn);
        conn->Execute(QStringLiteral("delete from etiqueta"));
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const auto texto = [&](const char* campo) { return TiraAspas(VirgulaParaPonto(itens.FieldByName(QLatin1String(campo))->AsString())); };
            conn->Execute(QStringLiteral("INSERT INTO etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) VALUES (null, :codpro, :idepro, :despro, :prepro, :qtdpro)"),
                          {{QStringLiteral("codpro"), itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger()},
                           {QStringLiteral("idepro"), texto("IDEPRO")},
                           {QStringLiteral("despro"), texto("DESPRO")},
                           {QStringLiteral("prepro"), abntRound(itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 4)},
                           {QStringLiteral("qtdpro"), itens.FieldByName(QStringLiteral("qtdpro"))->AsFloat()}});
        }
        guard.commit();
    }
    if (DM()->QuEtiqueta->Active())
        DM()->QuEtiqueta->Requery();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

} // namespace zedmar
