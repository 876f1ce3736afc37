// "Copiar" and "Gerar O.S": a new sales order made from the open one (same header values and
// items, no customer, no instalments, the stock lowered again for the copied items), or a new
// service order with the order's customer, totals and items (no stock moves).
//
// Each is written in one transaction with its number taken inside it, so a refusal or a
// failure leaves nothing half-copied and two workstations never share a number. The copy's
// stock check runs before anything is written.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoBanco.h"
#include "sales/orders/PedidoEstado.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/services/Session.h"

#include <QRegularExpression>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Builds a copy of the open sales order, or a service order from it, reading the source items once
// and writing every row with bound values. CopiaPedido checks stock for the copied items, inserts
// the header by selecting from the source row, and inserts each item while lowering its stock.
// Under the wholesale setting it also reprices the items and rewrites the header totals. It then
// opens the copy for editing with the customer cleared. GeraOS inserts an os header and osprod
// rows from the order. numeroTexto prints a quantity with at most three decimals and no trailing
// zeros: 2.500 as 2.5, 3.000 as 3.
QString numeroTexto(double v) { return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

} // namespace

// Nothing is written until the questions are answered and the stock check passes; the wholesale
// question is asked only under the ATACADO setting.
void TFrmPedido::CopiaPedido()
{
    if (!temPedido())
        return;
    if (MessageBox(QStringLiteral("Deseja criar uma cópia do Pedido atual ?"), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    const bool atacadoAtivo = sim(cfg(QStringLiteral("ATACADO")));
    QString atacado;
    if (atacadoAtivo)
        atacado = MessageBox(QStringLiteral("Preço de Atacado (Cliente Atacadista) ?"), QStringLiteral("Confirmação"), mb::YesNo) == MsgResult::Yes
            ? QStringLiteral("S")
            : QStringLiteral("N");
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    // PedidoCopiado is set before any write; gravaCabecalho sets it back to N on the next save.
    estado(QStringLiteral("PedidoCopiado")) = QStringLiteral("S");
    const qint64 origem = codigo();
    TADOConnection& conn = *DM()->Connect;
    pedido::Movimento mov = pedido::MovimentoDoConfig(conn);
    mov.componentes = false; // the copy lowers the copied products themselves

    // Items are read once, newest first, with the product's current stock, negative-stock flag,
    // name, retail and wholesale prices; the same rows feed both the check and the inserts.
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select pedidoprod.*, produto.QTDPRO as ESTOQUE, produto.ESTNEGATIVO, produto.DESPRO, produto.PREPRO as VAREJO, "
                                 "produto.ATAPRO from pedidoprod left join produto on produto.codpro = pedidoprod.codpro "
                                 "where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(origem);
    itens.Open();
    const auto i = [&](const char* c) { return itens.FieldByName(QLatin1String(c)); };
    // Products allowing negative stock skip the check. For the rest, the first item short of stock
    // stops the copy, with values compared at three decimals: stock 2.5 against 3 sold shows 0.5
    // missing.
    if (mov.estoque) {
        for (itens.First(); !itens.Eof(); itens.Next()) {
            if (i("ESTNEGATIVO")->AsString() == QLatin1String("S"))
                continue;
            const double estoque = round3(i("ESTOQUE")->AsFloat());
            const double quantidade = round3(i("qtdpro")->AsFloat());
            if (estoque < quantidade) {
                ShowMessage(QStringLiteral("Quantidade em estoque não disponível.\r\n") + i("DESPRO")->AsString() + QStringLiteral("\r\nEstoque atual: ")
                            + numeroTexto(estoque) + QStringLiteral("\r\nQtd.  Vendida: ") + numeroTexto(quantidade)
                            + QStringLiteral("\r\n            Faltam: ") + numeroTexto(round3(quantidade - estoque)));
                Abort();
            }
        }
    }

    // A session salesperson replaces the source's; with none, a typed null lets coalesce keep the
    // source's CODVEN.
    const QString vendedorUsuario = Session::current().value(QStringLiteral("CODVEN")).trimmed();
    qint64 novo = 0;
    {
        TransactionGuard guard(conn);
        novo = data::nextKey(conn, QStringLiteral("pedido"), QStringLiteral("CODPED"));
        // The header is copied by insert…select from the source row. Totals, notes, weights and
        // freight carry over, while date, time, CONFNFE "N", SITUACAO "A" and the wholesale answer
        // are new. CODCLI is not in the column list, so the copy has no customer.
        conn.Execute(QStringLiteral("insert into pedido (CODPED, DATPED, CODVEN, CONFNFE, VBRUTOPED, DESPED, VDESCPED, QTDPED, VLRPED, CONTPED, "
                                    "OBSPED, PESOB, PESOL, FRETE, SITUACAO, HORAPED, ATACADO) "
                                    "select :novo, :hoje, coalesce(:vendedor, CODVEN), 'N', VBRUTOPED, DESPED, VDESCPED, QTDPED, VLRPED, CONTPED, "
                                    "OBSPED, PESOB, PESOL, FRETE, 'A', :hora, :atacado from pedido where codped = :origem"),
                     {{QStringLiteral("novo"), novo},
                      {QStringLiteral("hoje"), Clock::today()},
                      {QStringLiteral("vendedor"), vendedorUsuario.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(vendedorUsuario.toInt())},
                      {QStringLiteral("hora"), Clock::time().toString(QStringLiteral("HH:mm:ss"))},
                      {QStringLiteral("atacado"), atacado},
                      {QStringLiteral("origem"), origem}});
        // Each item keeps its quantity, its price at four decimals and its total. QTDESTOQUE is
        // the read stock less this quantity: stock 10 and quantity 3 give 7.
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const double quantidade = i("qtdpro")->AsFloat();
            double preco = abntRound(i("PREPRO")->AsFloat(), 4);
            double total = round2(i("TOTPRO")->AsFloat());
            // Under the wholesale setting the price comes from the product's wholesale or retail
            // price, as answered, and the total is recomputed: 3 at 4.99 gives 14.97.
            if (atacadoAtivo) {
                preco = round2((atacado == QLatin1String("S") ? i("ATAPRO") : i("VAREJO"))->AsFloat());
                total = round2(quantidade * preco);
            }
            conn.Execute(QStringLiteral("INSERT INTO pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, PESOB, PESOL, QTDESTOQUE, "
                                        "CUSTOTOTAL) values (:c, :p, :q, :preco, :total, :margem, :custo, :pb, :pl, :estoque, :custototal)"),
                         {{QStringLiteral("c"), novo},
                          {QStringLiteral("p"), i("CODPRO")->Value()},
                          {QStringLiteral("q"), quantidade},
                          {QStringLiteral("preco"), preco},
                          {QStringLiteral("total"), total},
                          {QStringLiteral("margem"), round2(i("MARGEMPRO")->AsFloat())},
                          {QStringLiteral("custo"), round2(i("CUSTOPRO")->AsFloat())},
                          {QStringLiteral("pb"), round3(i("PESOB")->AsFloat())},
                          {QStringLiteral("pl"), round3(i("PESOL")->AsFloat())},
                          {QStringLiteral("estoque"), round3(i("ESTOQUE")->AsFloat() - quantidade)},
                          {QStringLiteral("custototal"), round2(i("CUSTOTOTAL")->AsFloat())}});
            // The empty date passes no valid date, so ultimavenda is not touched.
            if (mov.estoque)
                pedido::BaixaEstoque(conn, i("CODPRO")->AsInteger(), quantidade, {}, mov);
        }
        if (atacadoAtivo) {
            // The prices may have changed: the header follows the copied items, with the
            // freight as every order total has it.
            TADOQuery soma(nullptr, &conn);
            soma.SQL.Add(QStringLiteral("select coalesce(sum(qtdpro), 0) as Q, coalesce(sum(totpro), 0) as V, coalesce(sum(pesob*qtdpro), 0) as PB, "
                                        "coalesce(sum(pesol*qtdpro), 0) as PL from pedidoprod where codped = :c"));
            soma.ParamByName(QStringLiteral("c")).setValue(novo);
            soma.Open();
            TADOQuery cab(nullptr, &conn);
            cab.SQL.Add(QStringLiteral("select DESPED, FRETE, PESOB, PESOL from pedido where codped = :c"));
            cab.ParamByName(QStringLiteral("c")).setValue(novo);
            cab.Open();
            // CalculaTotais takes the copy's item sum, DESPED and freight; its gross, adjustment
            // and net go to VBRUTOPED, VDESCPED and VLRPED.
            const pedido::Totais t = pedido::CalculaTotais(soma.FieldByName(QStringLiteral("V"))->AsCurrency(), cab.FieldByName(QStringLiteral("DESPED"))->AsFloat(),
                                                           cab.FieldByName(QStringLiteral("FRETE"))->AsCurrency());
            itens.First();
            // Weights are summed only when the first row read, the newest item, has a gross or net
            // weight; otherwise the header keeps the copied weights.
            const bool pesos = !itens.Eof() && (i("PESOB")->AsFloat() > 0 || i("PESOL")->AsFloat() > 0);
            conn.Execute(QStringLiteral("update pedido set qtdped = :q, vlrped = :v, vbrutoped = :b, vdescped = :d, pesob = :pb, pesol = :pl where codped = :c"),
                         {{QStringLiteral("q"), soma.FieldByName(QStringLiteral("Q"))->AsFloat()},
                          {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                          {QStringLiteral("b"), QVariant::fromValue(t.bruto)},
                          {QStringLiteral("d"), QVariant::fromValue(t.ajuste)},
                          {QStringLiteral("pb"), pesos ? round3(soma.FieldByName(QStringLiteral("PB"))->AsFloat()) : cab.FieldByName(QStringLiteral("PESOB"))->AsFloat()},
                          {QStringLiteral("pl"), pesos ? round3(soma.FieldByName(QStringLiteral("PL"))->AsFloat()) : cab.FieldByName(QStringLiteral("PESOL"))->AsFloat()},
                          {QStringLiteral("c"), novo}});
        }
        guard.commit();
    }
    // After commit the form opens the copy and re-reads products so the lowered stock shows.
    estado(QStringLiteral("ManterLista")) = QStringLiteral("N");
    abrePedidoPorCodigo(novo);
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    AtualizaAbas();
    MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
    ShowMessage(QStringLiteral("Selecione um Cliente."));
    // Marks this copy so gravaCabecalho lets its next full save through even without
    // PEDIDODEVENDA2. The header is then put in edit with the customer cleared for the user to
    // pick.
    estado(QStringLiteral("LiberaAlteracaoCopia")) = QString::number(novo);
    DM()->QuPedido->Edit();
    hf(QStringLiteral("CODCLI"))->Clear();
    dxDBLookupEdit1->setFocus();
    dxDBLookupEdit1->showPopup();
}

// Unlike the copy, there is no stock check and no stock move; pending header and item edits are
// discarded before reading.
void TFrmPedido::GeraOS()
{
    if (MessageBox(QStringLiteral("Transformar este Pedido em O.S ?"), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    CancelaCabecalho();
    CancelaItem();
    const qint64 cod = codigo();
    TADOConnection& conn = *DM()->Connect;
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select pedidoprod.*, produto.LUCPRO, produto.CUSPRO from pedidoprod left join produto on produto.codpro = pedidoprod.codpro "
                                 "where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(cod);
    itens.Open();
    // A code of 0 or an order with no items is refused before the transaction starts.
    if (cod == 0 || itens.IsEmpty()) {
        ShowMessage(QStringLiteral("Pedido sem ITENS informados."));
        Abort();
    }
    {
        TransactionGuard guard(conn);
        const qint64 codos = data::nextKey(conn, QStringLiteral("os"), QStringLiteral("CODOS"));
        TADOQuery pedido(nullptr, &conn);
        pedido.SQL.Add(QStringLiteral("select CODCLI, VBRUTOPED, DESPED, VDESCPED, QTDPED, VLRPED, OBSPED from pedido where codped = :c"));
        pedido.ParamByName(QStringLiteral("c")).setValue(cod);
        pedido.Open();
        const auto p = [&](const char* c) { return pedido.FieldByName(QLatin1String(c)); };
        // The service order gets today's date and time, employee 1, BAIXAOS "N" and the order's
        // customer and totals. DEFEITO names the source order, followed by its notes passed
        // through TiraAspas and TiraPontuacao.
        conn.Execute(QStringLiteral("INSERT INTO os (CODOS, EMIOS, CODFUN, CODCLI, VBRUTOOS, DESOS, VDESCOS, QTDOS, VLROS, BAIXAOS, HORAOS, DEFEITO) "
                                    "values (:codos, :hoje, 1, :cli, :bruto, :des, :vdesc, :qtd, :vlr, 'N', :hora, :defeito)"),
                     {{QStringLiteral("codos"), codos},
                      {QStringLiteral("hoje"), Clock::today()},
                      {QStringLiteral("cli"), p("CODCLI")->Value()},
                      {QStringLiteral("bruto"), round2(p("VBRUTOPED")->AsFloat())},
                      {QStringLiteral("des"), p("DESPED")->AsFloat()},
                      {QStringLiteral("vdesc"), round2(p("VDESCPED")->AsFloat())},
                      {QStringLiteral("qtd"), p("QTDPED")->AsFloat()},
                      {QStringLiteral("vlr"), round2(p("VLRPED")->AsFloat())},
                      {QStringLiteral("hora"), Clock::time().toString(QStringLiteral("HH:mm:ss"))},
                      {QStringLiteral("defeito"), QStringLiteral("Gerado do Pedido: %1  ").arg(cod) + TiraPontuacao(TiraAspas(p("OBSPED")->AsString()))}});
        // Items keep quantity, price and total. Margin and cost come from the product's current
        // LUCPRO and CUSPRO, and total cost is quantity times cost: 2 at 7.50 gives 15.00.
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const double quantidade = itens.FieldByName(QStringLiteral("qtdpro"))->AsFloat();
            const double custo = round2(itens.FieldByName(QStringLiteral("CUSPRO"))->AsFloat());
            conn.Execute(QStringLiteral("INSERT INTO osprod (CODPRO, CODOS, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) "
                                        "values (:p, :codos, :q, :preco, :total, :margem, :custo, :custototal)"),
                         {{QStringLiteral("p"), itens.FieldByName(QStringLiteral("CODPRO"))->Value()},
                          {QStringLiteral("codos"), codos},
                          {QStringLiteral("q"), quantidade},
                          {QStringLiteral("preco"), abntRound(itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 4)},
                          {QStringLiteral("total"), round2(itens.FieldByName(QStringLiteral("TOTPRO"))->AsFloat())},
                          {QStringLiteral("margem"), round2(itens.FieldByName(QStringLiteral("LUCPRO"))->AsFloat())},
                          {QStringLiteral("custo"), custo},
                          {QStringLiteral("custototal"), round2(quantidade * custo)}});
        }
        guard.commit();
    }
    // Open service-order datasets are re-queried so they show the new rows; null or closed ones
    // are skipped.
    for (TADOQuery* q : {DM()->QuOS, DM()->QuOsProd, DM()->QuOsVenc})
        if (q && q->Active())
            q->Requery();
    MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
}

} // namespace zedmar
