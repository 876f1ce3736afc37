// The order header: a new order, its edit and save with the checks and the numbering, the
// edit lock of finished orders, deleting an order and cancelling pending rows.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoBanco.h"
#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/services/Session.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Drives the order header held in DM()->QuPedido: a new order appended with defaults, editing,
// saving with its checks, deleting, and discarding pending edits. Saving goes through
// gravaCabecalho. It checks permission, salesperson, customer block and warning, and refuses a
// freight change once an instalment was received. Then, in one transaction, it takes the
// definitive number, rebuilds the total when needed, posts, stamps the customer's last purchase
// and spreads the new total over the instalments. Every refusal shows a message and stops the
// action with Abort(). The state flags ProdutosSoComEstoque, ManterLista, PedidoCopiado and
// LiberaAlteracaoCopia carry choices from one call to the next.
const QString kSemAlteracao = QStringLiteral("Usuário sem permissão para alteração.");
const QString kSemExclusao = QStringLiteral("Usuário sem permissão para exclusão.");
const QString kFreteRecebido = QStringLiteral("É necessário refazer \"Excluir\" o Vencimento antes de prosseguir, pois já existem parcelas BAIXADAS/PAGAS.");

// The customer's data as leCliente reads it; a default Cliente (not blocked, no warning,
// salesperson 0, not wholesale) stands for a null code or a customer not found.
struct Cliente {
    bool bloqueado = false;
    bool aviso = false;
    QString observacao;
    int vendedor = 0;
    bool atacado = false;
};

// Returns the defaults without a query for a null code, and also when no customer row matches;
// each flag column becomes a bool through sim().
Cliente leCliente(const QVariant& codcli)
{
    Cliente c;
    if (codcli.isNull())
        return c;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select PERMISVENDA, OBSCLIAVISO, OBSCLI, CODVEN, ATACADO from cliente where codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    if (q.Eof())
        return c;
    c.bloqueado = sim(q.FieldByName(QStringLiteral("PERMISVENDA"))->AsString());
    c.aviso = sim(q.FieldByName(QStringLiteral("OBSCLIAVISO"))->AsString());
    c.observacao = q.FieldByName(QStringLiteral("OBSCLI"))->AsString();
    c.vendedor = q.FieldByName(QStringLiteral("CODVEN"))->AsInteger();
    c.atacado = sim(q.FieldByName(QStringLiteral("ATACADO"))->AsString());
    return c;
}

} // namespace

// Reloads the product lookup with every visible product whatever its stock, and records in
// ProdutosSoComEstoque that the list is no longer limited to products in stock.
void TFrmPedido::RestauraListaProdutos()
{
    TADOQuery* p = DM()->QuProduto;
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(QStringLiteral("select * from produto"));
    p->SQL.Add(QStringLiteral("where invisivel = \"N\""));
    p->SQL.Add(QStringLiteral("order by produto.despro"));
    p->Open();
    estado(QStringLiteral("ProdutosSoComEstoque")) = QStringLiteral("N");
}

// A pending header is saved first. GravaCabecalho ends in Abort(), so the new order is started
// only when nothing was pending.
void TFrmPedido::NovoPedido()
{
    if (cabecalhoPendente())
        GravaCabecalho();
    TDM* dm = DM();
    // With LISTAPED the lookup shows only products whose stock is above zero. Without it and
    // without ESTNEGATIVO, the full visible list comes back. With ESTNEGATIVO alone, the list is
    // left as it is.
    if (sim(cfg(QStringLiteral("LISTAPED")))) {
        estado(QStringLiteral("ProdutosSoComEstoque")) = QStringLiteral("S");
        TADOQuery* p = dm->QuProduto;
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * from produto"));
        p->SQL.Add(QStringLiteral("where invisivel = \"N\" and qtdpro > 0"));
        p->SQL.Add(QStringLiteral("order by produto.despro"));
        p->Open();
    } else if (!sim(cfg(QStringLiteral("ESTNEGATIVO")))) {
        RestauraListaProdutos();
    }
    for (TDBLookupComboBox* c : {dxDBLookupEdit3, dxDBLookupEdit4})
        c->RefreshList();
    // Clears the reservation and any item or instalment being typed before the header moves to a
    // new record.
    reserva_.Limpa();
    CancelaItem();
    CancelaVencimento();
    abrePedido(QStringLiteral("order by codped desc limit 1"));
    dm->QuPedidoMax->Close();
    dm->QuPedidoMax->Open();
    TADOQuery* p = dm->QuPedido;
    p->Append();
    // The number shown while the order is typed; the save takes the definitive one.
    hf(QStringLiteral("CODPED"))->setAsLargeInt(dm->QuPedidoMax->FieldByName(QStringLiteral("codpedmax"))->AsLargeInt() + 1);
    hf(QStringLiteral("DATPED"))->setAsDate(Clock::today());
    // HORAPED holds only a time, so its date part is fixed at the 30 Dec 1899 base date.
    hf(QStringLiteral("HORAPED"))->setAsDateTime(QDateTime(QDate(1899, 12, 30), Clock::time()));
    // Salesperson and customer start at code 1. The salesperson is then replaced by the current
    // customer's, and that by the session user's; the last one set wins.
    hf(QStringLiteral("CODVEN"))->setAsInteger(1);
    hf(QStringLiteral("CODCLI"))->setAsInteger(1);
    hf(QStringLiteral("CONFNFE"))->setAsString(QStringLiteral("N"));
    hf(QStringLiteral("SITUACAO"))->setAsString(QStringLiteral("A"));
    for (const char* c : {"VBRUTOPED", "DESPED", "VDESCPED", "QTDPED", "VLRPED", "PESOB", "PESOL", "FRETE"})
        hf(QLatin1String(c))->setAsFloat(0);
    // The customer is the row DM()->QuCliente currently shows, not the new order's customer, which
    // is still 1.
    const Cliente atual = dm->QuCliente->Active() && !dm->QuCliente->IsEmpty()
                              ? leCliente(dm->QuCliente->FieldByName(QStringLiteral("CODCLI"))->Value())
                              : Cliente{};
    if (atual.vendedor > 0)
        hf(QStringLiteral("CODVEN"))->setAsInteger(atual.vendedor);
    const QString doUsuario = Session::current().value(QStringLiteral("CODVEN"));
    if (!doUsuario.isEmpty())
        hf(QStringLiteral("CODVEN"))->setAsInteger(doUsuario.toInt());
    // Under the ATACADO setting the new order takes that customer's wholesale flag.
    if (sim(cfg(QStringLiteral("ATACADO"))))
        hf(QStringLiteral("ATACADO"))->setAsString(atual.atacado ? QStringLiteral("S") : QStringLiteral("N"));
    DBDateEdit2->setFocus();
    estado(QStringLiteral("ManterLista")) = QStringLiteral("N");
    AtualizaAbas();
}

// ChecaFinalizado may stop here, and a header already pending is left alone. The freight is
// remembered, rounded to cents, so the save can tell whether it changed.
void TFrmPedido::AlteraCabecalho()
{
    ChecaFinalizado();
    if (!temPedido() || cabecalhoPendente())
        return;
    DM()->QuPedido->Edit();
    freteAntes_ = round2(hf(QStringLiteral("FRETE"))->AsFloat());
    AtualizaAbas();
}

// Users with the FATURADO grant may edit finished orders; anyone else is stopped when FATPED is
// set.
void TFrmPedido::ChecaFinalizado()
{
    if (Session::current().granted(QStringLiteral("FATURADO")))
        return;
    if (temPedido() && sim(hf(QStringLiteral("FATPED"))->AsString())) {
        ShowMessage(QStringLiteral("Este Pedido de Venda já foi finalizado, não sendo possível a alteração."));
        Abort();
    }
}

// A quick save. Only in edit state is a user whose PEDIDODEVENDA2 value is N refused. Unlike
// GravaCabecalho, it does not end in Abort().
void TFrmPedido::GravaRapida()
{
    TADOQuery* p = DM()->QuPedido;
    if (p->State() == dsEdit && Session::current().value(QStringLiteral("PEDIDODEVENDA2")) == QLatin1String("N")) {
        ShowMessage(kSemAlteracao);
        Abort();
    }
    if (!cabecalhoPendente())
        return;
    gravaCabecalho(true);
}

// Ends in Abort() even after a successful save, so the action that called it stops here.
void TFrmPedido::GravaCabecalho()
{
    if (!cabecalhoPendente())
        return;
    gravaCabecalho(false);
    Abort();
}

void TFrmPedido::gravaCabecalho(bool rapida)
{
    TDM* dm = DM();
    TADOQuery* p = dm->QuPedido;
    // Pushes the editors' text into the record so the checks below see what was typed.
    for (TDBEdit* e : {DBDateEdit2, DBEdit2, DBEdit5, FCPedidoFrete, DBDATEPREVI})
        e->UpdateRecord();
    const bool insercao = p->State() == dsInsert;
    // The permission check covers a full save of an existing order. LiberaAlteracaoCopia, set by
    // CopiaPedido to the copy's number, lets that one order through once and is cleared after the
    // check passes.
    if (!rapida && !insercao) {
        // The one-time pass of a fresh copy belongs to that copy alone.
        const bool copia = estado(QStringLiteral("LiberaAlteracaoCopia")) == QString::number(codigo());
        if (Session::current().value(QStringLiteral("PEDIDODEVENDA2")) == QLatin1String("N") && !copia) {
            ShowMessage(kSemAlteracao);
            Abort();
        }
        estado(QStringLiteral("LiberaAlteracaoCopia")).clear();
    }
    // The salesperson is refused when either the lookup text or the field is empty.
    if (dxDBLookupEdit2->currentText().trimmed().isEmpty() || hf(QStringLiteral("CODVEN"))->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o Vendedor!"));
        dxDBLookupEdit2->setFocus();
        Abort();
    }
    if (hf(QStringLiteral("CODCLI"))->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    const Cliente cliente = leCliente(hf(QStringLiteral("CODCLI"))->Value());
    // A blocked customer cancels the whole pending header, not just the customer choice.
    if (cliente.bloqueado) {
        ShowMessage(QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado."));
        p->Cancel();
        AtualizaAbas();
        Abort();
    }
    // The customer's warning note is shown only when a new order is saved, and declining it
    // cancels the insert.
    if (insercao && cliente.aviso && !cliente.observacao.trimmed().isEmpty()) {
        if (MessageBox(cliente.observacao + QStringLiteral("\r\n\r\nGostaria de prosseguir com a venda mesmo assim ?"), QStringLiteral("Confirmação"),
                       mb::YesNo)
            != MsgResult::Yes) {
            p->Cancel();
            AtualizaAbas();
            Abort();
        }
    }
    // Freight is compared at cents with the value captured in AlteraCabecalho: 10.004 and 10.00
    // count as equal. A changed freight on an order with instalments means the total must be
    // spread again.
    const double frete = round2(hf(QStringLiteral("FRETE"))->AsFloat());
    const bool freteMudou = !insercao && freteVisivel() && frete != freteAntes_;
    const bool respalhar = freteMudou && temParcelas();
    TADOConnection& conn = *dm->Connect;
    const qint64 anterior = codigo();
    // A received instalment keeps its amount: the freight change waits until the instalments
    // are deleted (the receipt reversed first), whatever day it was received.
    if (respalhar && pedido::TemParcelaRecebida(conn, anterior)) {
        ShowMessage(kFreteRecebido);
        p->Cancel();
        AtualizaAbas();
        Abort();
    }
    // From here everything happens in one transaction. The definitive number from nextKey replaces
    // the provisional one shown since NovoPedido, and a throw before commit leaves no row written.
    qint64 codped = anterior;
    {
        TransactionGuard guard(conn);
        if (insercao) {
            codped = data::nextKey(conn, QStringLiteral("pedido"), QStringLiteral("CODPED"));
            hf(QStringLiteral("CODPED"))->setAsLargeInt(codped);
        }
        // The total is rebuilt from the items plus freight on every quick save, and on a full save
        // with changed freight; a full save also adds VDESCPED. Items 100.00, freight 10.00 and
        // VDESCPED 5.00 give 115.00 on a full save and 110.00 on a quick one.
        if (freteVisivel() && (rapida || freteMudou)) {
            const pedido::Totais t = somaItens();
            Currency v = t.bruto + hf(QStringLiteral("FRETE"))->AsCurrency();
            if (!rapida)
                v += hf(QStringLiteral("VDESCPED"))->AsCurrency();
            hf(QStringLiteral("VLRPED"))->setAsCurrency(v);
        }
        p->Post();
        // Only a full save stamps today as the customer's last purchase.
        if (!rapida)
            conn.Execute(QStringLiteral("update cliente set ultcompra = :d where codcli = :c"),
                         {{QStringLiteral("d"), Clock::today()}, {QStringLiteral("c"), hf(QStringLiteral("CODCLI"))->AsInteger()}});
        // The spread uses the VLRPED just posted, so instalments and receivables match the new
        // total. A ParcelaRecebida thrown here leaves the guard uncommitted.
        if (respalhar)
            pedido::RespalhaParcelas(conn, codped, hf(QStringLiteral("VLRPED"))->AsCurrency());
        guard.commit();
    }
    if (sim(estado(QStringLiteral("PedidoCopiado"))))
        estado(QStringLiteral("PedidoCopiado")) = QStringLiteral("N");
    // When the delivery box is shown, the delivery labels turn red for ENTREGUE "X" and green
    // otherwise.
    if (!CXEntregue->isHidden()) {
        const QString cor = hf(QStringLiteral("ENTREGUE"))->AsString() == QLatin1String("X") ? QStringLiteral("color: red;") : QStringLiteral("color: green;");
        LblEntregue->setStyleSheet(cor);
        LblPrevisto->setStyleSheet(cor);
    }
    // Reopens on the saved code, which for a new order is the definitive number; a new order then
    // moves on to the items tab.
    abrePedidoPorCodigo(codped);
    AtualizaAbas();
    if (insercao) {
        PageControl1->setCurrentWidget(TabSheet2);
        fcCalcEdit1->setFocus();
    }
}

// Permission is checked first, then the finished-order lock. An unsaved new order is only
// cancelled, with no database write.
void TFrmPedido::ExcluiPedido()
{
    if (Session::current().value(QStringLiteral("PEDIDODEVENDA2")) == QLatin1String("N")) {
        ShowMessage(kSemExclusao);
        Abort();
    }
    ChecaFinalizado();
    if (DM()->QuPedido->State() == dsInsert) {
        CancelaCabecalho();
        AtualizaAbas();
        return;
    }
    if (!temPedido())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    estado(QStringLiteral("ManterLista")) = QStringLiteral("N");
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    TADOConnection& conn = *DM()->Connect;
    try {
        // The database routine checks for received receivables before writing, so when
        // ParcelaRecebida is caught nothing was deleted.
        pedido::ExcluiPedido(conn, codigo(), pedido::MovimentoDoConfig(conn));
    } catch (const pedido::ParcelaRecebida&) {
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    }
    // The deleted items gave their stock back, so the product list is re-read, or rebuilt in full
    // under LISTAPED.
    if (!sim(cfg(QStringLiteral("LISTAPED")))) {
        if (DM()->QuProduto->Active())
            DM()->QuProduto->Requery();
    } else {
        RestauraListaProdutos();
    }
    estado(QStringLiteral("PedidoCopiado")) = QStringLiteral("N");
    TADOQuery* p = DM()->QuPedido;
    p->Close();
    p->Open();
    DM()->QuPedidoVenc->Close();
    DM()->QuPedidoVenc->Open();
    AtualizaAbas();
}

void TFrmPedido::CancelaCabecalho() { telas::cancela(DM()->QuPedido); }

void TFrmPedido::CancelaItem() { telas::cancela(DM()->QuPedidoProd); }

void TFrmPedido::CancelaVencimento() { telas::cancelaParcela(DM()->QuPedidoVenc, {dxSpinEdit1, dxSpinEdit3}); }

} // namespace zedmar
