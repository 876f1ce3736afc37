// Small tools of the order form: the customer's open debt against the credit limit, the
// price labels of the order's items, the open product's stock at the depot, the delivery
// marks, the WhatsApp window and the blinking hint of "Editar Relatório".

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"

#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zedmar {

using namespace pedido_estado;

// Gathers small actions of the order form that act on the open order or its current item through
// the shared data module: the customer's open debt against the credit limit, refilling the label
// queue from the order's items, showing the current item's shelf or depot stock, copying depot
// stock into the local product, the WhatsApp action, and the delivery marks. mostraLocalizacao
// reads produto.QTDDEP, which EstoqueDeposito writes from the depot before calling it.
// MarcaEntregaItem toggles one item's mark, and ConfereEntrega, run from saiItens, marks the whole
// order once every item is marked. JanelaWhatsApp is a settable hook; when it is empty, WhatsApp()
// shows a not-available message instead.
std::function<void()> TFrmPedido::JanelaWhatsApp;


// Sums receber.vlrrec over the customer's rows with conrec = 'N'. A zero sum shows the no-debt
// message and never reads the limit. Otherwise LIMITECREDITO is read, taken as zero when the
// customer row is missing, and pedido::TextoSaldoDevedor builds the message from the limit and the
// open amount.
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
    // Asked first because the step below empties the label table.
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    TADOConnection* conn = DM()->Connect;
    TADOQuery itens(nullptr, conn);
    // Rows come newest item first (codaut descending), which is the order in which they are
    // inserted into the label table.
    itens.SQL.Add(QStringLiteral("select pedidoprod.CODPRO, pedidoprod.PREPRO, pedidoprod.qtdpro, produto.IDEPRO, produto.DESPRO from pedidoprod "
                                 "left join produto on produto.codpro = pedidoprod.codpro where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(codigo());
    itens.Open();
    {
        // The queue is replaced whole: a failure half-way leaves the labels there were.
        TransactionGuard guard(*conn);
        // Empties the whole etiqueta table, so labels queued from any earlier order are dropped as
        // well.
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
    // An open label query is reread so it sees the new queue before the label screen is opened.
    if (DM()->QuEtiqueta->Active())
        DM()->QuEtiqueta->Requery();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

// Shows the current item's shelf (PARTILEIRA) in DBEdit3, or its depot stock (QTDDEP) when
// DEPCONFIG is "S". The field is cleared when there is no item, no product code or no product row.
void TFrmPedido::mostraLocalizacao()
{
    // The item entry shows the product's shelf, or its stock at the depot when one is used.
    TADOQuery* it = DM()->QuPedidoProd;
    // A closed or empty item list, or a row with no product yet, gives 0 and clears the field.
    const int codpro = it->Active() && !it->IsEmpty() ? itf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    if (codpro <= 0) {
        DBEdit3->clear();
        return;
    }
    const bool deposito = sim(cfg(QStringLiteral("DEPCONFIG")));
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select PARTILEIRA, QTDDEP from produto where codpro = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codpro);
    q.Open();
    if (q.Eof())
        DBEdit3->clear();
    else if (deposito)
        DBEdit3->setText(FormatFloat(QStringLiteral("#,##0.###"), q.FieldByName(QStringLiteral("QTDDEP"))->AsFloat()));
    else
        DBEdit3->setText(q.FieldByName(QStringLiteral("PARTILEIRA"))->AsString());
}

// Clears the stock reservation for products that may not go negative. Then, when DEPCONFIG is "S"
// and the depot module exists, it reconnects to the depot, reads that product's QTDPRO by IDEPRO
// and stores it locally as produto.qtddep before redrawing the location field.
void TFrmPedido::EstoqueDeposito()
{
    TDM* dm = DM();
    TADOQuery* it = dm->QuPedidoProd;
    const int codpro = it->Active() && !it->IsEmpty() ? itf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    QString idepro;
    {
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add(QStringLiteral("select IDEPRO, ESTNEGATIVO from produto where codpro = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(codpro);
        q.Open();
        // The product list is refreshed so the next stock check works from current figures.
        if (dm->QuProduto->Active())
            dm->QuProduto->Refresh();
        // The next item save reads the stock again.
        if (q.Eof() || !sim(q.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString()))
            reserva_.Limpa();
        if (!q.Eof())
            idepro = q.FieldByName(QStringLiteral("IDEPRO"))->AsString();
    }
    TDMDep* dep = DMDep();
    if (!sim(cfg(QStringLiteral("DEPCONFIG"))) || !dep)
        return;
    // Closed first so every call connects again to the address read now.
    dep->ConnectDep->Close();
    const QString endereco = TDMDep::EnderecoDeposito().trimmed();
    // Without an address, or with a depot that does not answer, nothing changes.
    if (endereco.isEmpty() || !dep->Conecta(endereco) || codpro <= 0)
        return;
    ProgressoAguarde status(this, QStringLiteral("Verificando estoque do depósito"));
    TADOQuery deposito(nullptr, dep->ConnectDep);
    // When several depot products share the IDEPRO, the one with the lowest codigo wins.
    deposito.SQL.Add(QStringLiteral("select IDEPRO, QTDPRO from produto where IDEPRO = :i order by codigo limit 1"));
    deposito.ParamByName(QStringLiteral("i")).setValue(idepro);
    deposito.Open();
    // The update matches by IDEPRO, so every local product sharing that IDEPRO receives the same
    // depot quantity.
    if (!deposito.Eof())
        dm->Connect->Execute(QStringLiteral("update produto set qtddep = :q where IDEPRO = :i"),
                             {{QStringLiteral("q"), deposito.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()},
                              {QStringLiteral("i"), deposito.FieldByName(QStringLiteral("IDEPRO"))->AsString()}});
    if (dm->QuProduto->Active())
        dm->QuProduto->Refresh();
    // Redrawn so DBEdit3 shows the quantity just copied.
    mostraLocalizacao();
}

void TFrmPedido::WhatsApp()
{
    // A half-typed item is dropped before the WhatsApp state is set to "S" and the hook runs.
    CancelaItem();
    DefineWhatsApp(QStringLiteral("S"));
    if (JanelaWhatsApp)
        JanelaWhatsApp();
    else
        ShowMessage(QStringLiteral("O envio de mensagens pelo WhatsApp não está disponível nesta versão."));
}

// Toggles the current item's ENTREGUE between "X" and empty directly in pedidoprod, keyed by
// codaut and the order code.
void TFrmPedido::MarcaEntregaItem()
{
    TADOQuery* it = DM()->QuPedidoProd;
    if (!temPedido() || !it->Active() || it->IsEmpty())
        return;
    // An item being typed is saved first (stock and totals as usual); an empty row goes.
    if (itemPendente()) {
        if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0) {
            CancelaItem();
            return;
        }
        // GravaItem may stop the action through Abort(), in which case no mark changes.
        GravaItem();
    }
    // A row without CODAUT has never been stored, so there is nothing to update.
    if (it->IsEmpty() || itf(QStringLiteral("CODAUT"))->IsNull())
        return;
    const QVariant codaut = itf(QStringLiteral("CODAUT"))->Value();
    // Any non-blank value counts as marked; marked becomes empty and unmarked becomes "X".
    const bool marcado = !itf(QStringLiteral("ENTREGUE"))->AsString().trimmed().isEmpty();
    DM()->Connect->Execute(QStringLiteral("update pedidoprod set ENTREGUE = :e where codaut = :k and codped = :c"),
                           {{QStringLiteral("e"), marcado ? QStringLiteral("") : QStringLiteral("X")},
                            {QStringLiteral("k"), codaut},
                            {QStringLiteral("c"), codigo()}});
    // Reread and then found again by codaut so the cursor stays on the toggled item.
    it->Requery();
    it->Locate(QStringLiteral("CODAUT"), codaut);
}

// Runs only while the delivery checkbox is visible and the order is not yet marked.
void TFrmPedido::ConfereEntrega()
{
    // Once every item is delivered the order is; a mark once set is not taken back here.
    if (CXEntregue->isHidden() || !temPedido() || !hf(QStringLiteral("ENTREGUE"))->AsString().trimmed().isEmpty())
        return;
    TADOQuery q(nullptr, DM()->Connect);
    // Each ENTREGUE = 'X' comparison adds 1 when true, so the second column counts marked rows;
    // coalesce turns an empty order's null into 0.
    q.SQL.Add(QStringLiteral("select count(*), coalesce(sum(ENTREGUE = 'X'), 0) from pedidoprod where codped = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codigo());
    q.Open();
    const int itens = q.Fields(0)->AsInteger();
    // For example, 3 items with 3 marked marks the order, 3 items with 2 marked does nothing, and
    // an order with no items is never marked.
    if (itens == 0 || q.Fields(1)->AsInteger() != itens)
        return;
    DM()->Connect->Execute(QStringLiteral("update pedido set ENTREGUE = 'X' where codped = :c"), {{QStringLiteral("c"), codigo()}});
    DM()->QuPedido->Refresh();
    AtualizaAbas();
}

void TFrmPedido::saiItens()
{
    // A pending row's mark is not stored yet, so the check waits until no item is being typed.
    if (itemPendente())
        return;
    ConfereEntrega();
}

} // namespace zedmar
