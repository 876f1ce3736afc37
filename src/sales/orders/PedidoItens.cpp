// The order's items: new item, edit start, price from the product, save with the stock
// reservation and the stock move, delete giving the stock back, and the header totals that
// follow them.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoBanco.h"
#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "sales/shared/TelaDocumento.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Manages the open order's items and keeps the stock and the order header in step with them.
// NovoItem saves any pending row and appends a new one. AlteraItem rereads the order on its first
// edit and records the item's product and quantity in produtoAntes_ and quantidadeAntes_.
// PrecoDoItem and PrecoDigitado fill price and total. GravaItem checks permission, stock through
// reserva_ and the discount floor, then in one transaction posts the row, moves stock by the
// change, rewrites header totals and re-spreads instalments. ExcluiItem gives the stock back and
// deletes in one transaction. Both rereads the datasets afterwards.
const QString kSemAlteracao = QStringLiteral("Usuário sem permissão para alteração.");
const QString kErroItem = QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação.");

// The product figures the item steps use; existe stays false, with every figure at zero, when the
// code has no product row.
struct Produto {
    bool existe = false;
    double estoque = 0;
    double minimo = 0;
    bool negativo = false;
    double margem = 0;
    double custo = 0;
    double pesoB = 0;
    double pesoL = 0;
    double preco = 0;
    double atacado = 0;
};

Produto leProduto(int codpro)
{
    Produto p;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select QTDPRO, QTMPRO, ESTNEGATIVO, LUCPRO, CUSPRO, PESOB, PESOL, PREPRO, ATAPRO from produto where codpro = :p"));
    q.ParamByName(QStringLiteral("p")).setValue(codpro);
    q.Open();
    if (q.Eof())
        return p;
    p.existe = true;
    p.estoque = q.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
    p.minimo = q.FieldByName(QStringLiteral("QTMPRO"))->AsFloat();
    p.negativo = sim(q.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString());
    p.margem = q.FieldByName(QStringLiteral("LUCPRO"))->AsFloat();
    p.custo = q.FieldByName(QStringLiteral("CUSPRO"))->AsFloat();
    p.pesoB = q.FieldByName(QStringLiteral("PESOB"))->AsFloat();
    p.pesoL = q.FieldByName(QStringLiteral("PESOL"))->AsFloat();
    p.preco = q.FieldByName(QStringLiteral("PREPRO"))->AsFloat();
    p.atacado = q.FieldByName(QStringLiteral("ATAPRO"))->AsFloat();
    return p;
}

// Dots are removed as thousands separators before parsing, so "1.234,50" is read as 1234,50; text
// that does not parse gives 0.
double numero(const QString& texto)
{
    double v = 0;
    TryStrToFloat(texto.trimmed().remove(u'.'), v);
    return v;
}

} // namespace

// One query sums quantity, item totals and both weights for the order. The weights go out through
// the optional pointers. pedido::CalculaTotais turns the gross total, the header's DESPED and
// FRETE (zero when no order is open) into the gross, net and adjustment figures.
pedido::Totais TFrmPedido::somaItens(double* quantidade, double* pesoB, double* pesoL) const
{
    TADOQuery soma(nullptr, DM()->Connect);
    soma.SQL.Add(QStringLiteral("select coalesce(sum(qtdpro), 0), coalesce(sum(totpro), 0), coalesce(sum(pesob), 0), coalesce(sum(pesol), 0), count(*) "
                                "from pedidoprod where codped = :c"));
    soma.ParamByName(QStringLiteral("c")).setValue(codigo());
    soma.Open();
    if (quantidade)
        *quantidade = soma.Fields(0)->AsFloat();
    if (pesoB)
        *pesoB = soma.Fields(2)->AsFloat();
    if (pesoL)
        *pesoL = soma.Fields(3)->AsFloat();
    const Currency bruto = Currency::fromDouble(soma.Fields(1)->AsFloat());
    return pedido::CalculaTotais(bruto, temPedido() ? hf(QStringLiteral("DESPED"))->AsFloat() : 0,
                                 temPedido() ? hf(QStringLiteral("FRETE"))->AsCurrency() : Currency());
}

// Gross item total only, without the discount or freight.
Currency TFrmPedido::somaVlr() const { return somaItens().bruto; }

void TFrmPedido::mostraTotaisItens()
{
    fcCalcEdit6->setText(FormatFloat(QStringLiteral("#,##0.00"), somaVlr()));
    TADOQuery* it = DM()->QuPedidoProd;
    // The count comes from the open dataset, so it matches the rows on screen rather than a
    // database count.
    fcCalcEdit12->setText(QString::number(it->Active() ? it->RecordCount() : 0));
}

void TFrmPedido::totaisDoCabecalho(bool pesos)
{
    // Inside the caller's transaction: the sums see the item just stored.
    double qtd = 0;
    double pb = 0;
    double pl = 0;
    const pedido::Totais t = somaItens(&qtd, &pb, &pl);
    TADOConnection& conn = *DM()->Connect;
    // Header weights are written only when the saved item's product has weights; otherwise the
    // header keeps the weights it had.
    if (pesos)
        conn.Execute(QStringLiteral("update pedido set qtdped = :q, vlrped = :v, vbrutoped = :b, vdescped = :d, pesob = :pb, pesol = :pl where codped = :c"),
                     {{QStringLiteral("q"), qtd},
                      {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                      {QStringLiteral("b"), QVariant::fromValue(t.bruto)},
                      {QStringLiteral("d"), QVariant::fromValue(t.ajuste)},
                      {QStringLiteral("pb"), round3(pb)},
                      {QStringLiteral("pl"), round3(pl)},
                      {QStringLiteral("c"), codigo()}});
    else
        conn.Execute(QStringLiteral("update pedido set qtdped = :q, vlrped = :v, vbrutoped = :b, vdescped = :d where codped = :c"),
                     {{QStringLiteral("q"), qtd},
                      {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                      {QStringLiteral("b"), QVariant::fromValue(t.bruto)},
                      {QStringLiteral("d"), QVariant::fromValue(t.ajuste)},
                      {QStringLiteral("c"), codigo()}});
    // Instalments are re-spread to the new net total unless ALTCAIXAPED is "S"; GravaItem and
    // ExcluiItem catch pedido::ParcelaRecebida from this transaction.
    if (temParcelas() && !sim(cfg(QStringLiteral("ALTCAIXAPED"))))
        pedido::RespalhaParcelas(conn, codigo(), t.liquido);
}

void TFrmPedido::exigeParcelasAbertas()
{
    // The instalments follow the items' total; a received one would be rewritten under the
    // customer's payment, so the change is refused before anything is written.
    if (!temParcelas() || sim(cfg(QStringLiteral("ALTCAIXAPED"))))
        return;
    // Checked before any write, so a refused change leaves the items and stock untouched.
    if (pedido::TemParcelaRecebida(*DM()->Connect, codigo())) {
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    }
}

// Appends a row for the open order with quantity 1. Zeroing produtoAntes_ and quantidadeAntes_
// makes GravaItem move the whole quantity as a new item.
void TFrmPedido::insereItem()
{
    TADOQuery* it = DM()->QuPedidoProd;
    if (!it->Active())
        it->Open();
    it->Append();
    itf(QStringLiteral("CODPED"))->setAsLargeInt(codigo());
    itf(QStringLiteral("qtdpro"))->setAsFloat(1);
    fcCalcEdit8->setText(QStringLiteral("0"));
    produtoAntes_ = 0;
    quantidadeAntes_ = 0;
    AtualizaAbas();
}

void TFrmPedido::NovoItem()
{
    ChecaFinalizado();
    if (!temPedido())
        return;
    // GravaItem stops through Abort() when the save fails, so no new row starts over a pending
    // one.
    if (itemPendente())
        GravaItem();
    insereItem();
    dxDBLookupEdit4->setFocus();
}

void TFrmPedido::AlteraItem(bool pelaTecla)
{
    TDM* dm = DM();
    TADOQuery* it = dm->QuPedidoProd;
    // The first edit on an order's items reads the order, its rows and the products again, so
    // the edit starts from what other workstations stored meanwhile; once per order.
    static qint64 pedidoRelido = 0;
    // Skipped while an edit is pending, so the reread never discards typed changes.
    if (temPedido() && codigo() != pedidoRelido && !AlteracaoPendente()) {
        pedidoRelido = codigo();
        // The current item's codaut is kept so the cursor returns to it after the requery.
        const int codaut = it->Active() && !it->IsEmpty() ? itf(QStringLiteral("CODAUT"))->AsInteger() : 0;
        dm->QuPedido->Refresh();
        // The list may have grown meanwhile: the order is found again by its code.
        if (codigo() != pedidoRelido)
            dm->QuPedido->Locate(QStringLiteral("CODPED"), pedidoRelido);
        if (it->Active())
            it->Requery();
        if (dm->QuPedidoVenc->Active())
            dm->QuPedidoVenc->Requery();
        if (dm->QuProduto->Active())
            dm->QuProduto->Refresh();
        if (codaut > 0 && it->Active())
            it->Locate(QStringLiteral("CODAUT"), codaut);
    }
    ChecaFinalizado();
    if (!it->Active() || it->IsEmpty() || itemPendente())
        return;
    // For the key path, focus moves from the product lookups to the quantity.
    if (pelaTecla && (dxDBLookupEdit4->hasFocus() || dxDBLookupEdit3->hasFocus()))
        dxDBSpinEdit1->setFocus();
    it->Edit();
    // Recorded at every edit start (also F3's), so the save moves stock by the real change.
    quantidadeAntes_ = itf(QStringLiteral("qtdpro"))->AsFloat();
    produtoAntes_ = itf(QStringLiteral("CODPRO"))->AsInteger();
    // For products that may not go negative, the product list is refreshed and the reservation
    // cleared, so the save checks current stock.
    if (!leProduto(produtoAntes_).negativo) {
        if (DM()->QuProduto->Active())
            DM()->QuProduto->Refresh();
        reserva_.Limpa();
    }
    if (!dxDBSpinEdit1->hasFocus() && !fcCalcEdit1->hasFocus() && CXEntregue->isHidden())
        dxDBSpinEdit1->setFocus();
    AtualizaAbas();
}

void TFrmPedido::PrecoDoItem(bool quantidadePadrao)
{
    if (itemPendente()) {
        const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
        const Produto p = leProduto(codpro);
        if (p.existe) {
            DM()->QuProduto->Locate(QStringLiteral("CODPRO"), codpro);
            const bool atacado = temPedido() && sim(hf(QStringLiteral("ATACADO"))->AsString());
            // The wholesale price is used only when the header's ATACADO is "S" and the product
            // has one. For example, price 10, wholesale 8 and quantity 3 gives PREPRO 8 and TOTPRO
            // 24; with wholesale 0 it gives 10 and 30.
            const double preco = atacado && p.atacado > 0 ? p.atacado : p.preco;
            itf(QStringLiteral("PREPRO"))->setAsFloat(preco);
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(Currency::fromDouble(preco) * Currency::fromDouble(itf(QStringLiteral("qtdpro"))->AsFloat()));
            // Both list prices are shown whichever was applied.
            fcCalcEdit8->setText(FormatFloat(QStringLiteral("#,##0.00"), p.preco));
            fcCalcAtacado->setText(FormatFloat(QStringLiteral("#,##0.00"), p.atacado));
            if (quantidadePadrao && itf(QStringLiteral("qtdpro"))->IsNull())
                itf(QStringLiteral("qtdpro"))->setAsFloat(1);
        }
    }
    mostraLocalizacao();
    mostraFotoProduto();
}

void TFrmPedido::PrecoDigitado()
{
    // Only users granted ALTERAPRECOVENDA change the total from the typed price.
    if (!itemPendente() || !Session::current().granted(QStringLiteral("ALTERAPRECOVENDA")))
        return;
    const double preco = numero(fcCalcEdit1->text());
    // Only TOTPRO is recomputed here; for example, "1.234,50" with quantity 2 gives 2469,00.
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(Currency::fromDouble(preco) * Currency::fromDouble(itf(QStringLiteral("qtdpro"))->AsFloat()));
}

void TFrmPedido::Procurar()
{
    // Only a new row may be filled from the product search.
    if (DM()->QuPedidoProd->State() != dsInsert) {
        ShowMessage(QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."));
        return;
    }
    products::AbreConsultaProduto(this, products::Picker::Plain);
}

void TFrmPedido::mostraFotoProduto()
{
    TADOQuery* it = DM()->QuPedidoProd;
    const int codpro = it->Active() && !it->IsEmpty() ? itf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    // With no product the current picture stays as it is.
    if (codpro <= 0)
        return;
    const QPixmap imagem = telas::FotoDoProduto(codpro);
    if (imagem.isNull())
        Image1->clear();
    else
        Image1->setPixmap(imagem.scaled(Image1->width(), 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmPedido::GravaItem()
{
    TADOQuery* it = DM()->QuPedidoProd;
    if (!itemPendente())
        return;
    // Pushes the editors' text into the fields before the checks read them.
    for (TDBEdit* e : {dxDBSpinEdit1, fcCalcEdit1})
        e->UpdateRecord();
    const bool edicao = it->State() == dsEdit;
    Session& s = Session::current();
    // Only edits are refused for PEDIDODEVENDA3 "N"; new items may still be saved.
    if (edicao && s.value(QStringLiteral("PEDIDODEVENDA3")) == QLatin1String("N")) {
        ShowMessage(kSemAlteracao);
        Abort();
    }
    const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
    const Produto p = leProduto(codpro);
    const double q = itf(QStringLiteral("qtdpro"))->AsFloat();
    const bool naoMove = sim(cfg(QStringLiteral("NAOMOVESTPED")));
    // Only a warning. For example, minimum 5, stock 12 and quantity 8 warns because 5 ≥ 4. The
    // int() test skips minimums below 1, and NAOMOVESTPED "S" skips the warning.
    if (int(p.minimo) != 0 && !naoMove && round3(p.minimo) >= round3(p.estoque - q))
        ShowMessage(QStringLiteral("Atenção! Quantidade mínima alcançada!"));
    if (itf(QStringLiteral("CODPRO"))->IsNull() || codpro == 0) {
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    // No stock check for products that may go negative or when NAOMOVESTVEN is "S". On an edit,
    // the quantity before it is passed so the item's own earlier quantity is taken into account.
    const bool confere = !p.negativo && !sim(cfg(QStringLiteral("NAOMOVESTVEN")));
    if (confere && !reserva_.Cabe(QString::number(codpro), q, p.estoque, edicao ? quantidadeAntes_ : 0)) {
        if (p.estoque > 0 && DM()->QuProduto->Active())
            DM()->QuProduto->Refresh();
        ShowMessage(QStringLiteral("Estoque não disponível."));
        dxDBSpinEdit1->setFocus();
        Abort();
    }
    double movida = q;
    if (edicao) {
        // Changing the product of a stored item is refused and the edit cancelled.
        if (codpro != produtoAntes_) {
            ShowMessage(QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto."));
            it->Cancel();
            AtualizaAbas();
            Abort();
        }
        // Only the change moves stock: 3 raised to 5 moves 2, and 5 lowered to 3 moves −2.
        movida = q - quantidadeAntes_;
    }
    itf(QStringLiteral("MARGEMPRO"))->setAsFloat(round2(p.margem));
    itf(QStringLiteral("CUSTOPRO"))->setAsFloat(p.custo);
    itf(QStringLiteral("CUSTOTOTAL"))->setAsFloat(round2(q * p.custo));
    // Stores the stock as read minus this item's quantity.
    itf(QStringLiteral("QTDESTOQUE"))->setAsFloat(p.estoque - q);
    const bool pesos = p.pesoB > 0 || p.pesoL > 0;
    if (pesos) {
        itf(QStringLiteral("PESOB"))->setAsFloat(round3(q * p.pesoB));
        itf(QStringLiteral("PESOL"))->setAsFloat(round3(q * p.pesoL));
    }
    const double limite = s.value(QStringLiteral("LIMDESCPRODVALOR")).replace(u',', u'.').toDouble();
    if (s.granted(QStringLiteral("ALTERAPRECOVENDA")) && limite > 0 && s.granted(QStringLiteral("LIMDESCPROD"))) {
        const double preco = itf(QStringLiteral("PREPRO"))->AsFloat();
        const bool atacado = sim(hf(QStringLiteral("ATACADO"))->AsString());
        // With wholesale the floor is the wholesale price; otherwise it is the price less the
        // user's percentage. For example, price 50 and limit 10 gives 45,00, so a price of 44 is
        // raised to 45 and the save stops for the user to confirm.
        const double piso = atacado ? round2(p.atacado) : round2(p.preco - p.preco * limite / 100.0);
        if (preco < piso) {
            ShowMessage(QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), piso));
            itf(QStringLiteral("PREPRO"))->setAsFloat(piso);
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(Currency::fromDouble(piso) * Currency::fromDouble(q));
            fcCalcEdit1->setFocus();
            Abort();
        }
    }
    // The total is recomputed from PREPRO so it follows the price as finally kept.
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(itf(QStringLiteral("PREPRO"))->AsCurrency() * Currency::fromDouble(q));
    if (!CXEntregue->isHidden() && itf(QStringLiteral("QTDENTR"))->AsFloat() > 0) {
        const QString antes = itf(QStringLiteral("QTDREST"))->Text();
        // For example, quantity 10 with 4 delivered leaves 6 remaining and clears ENTREGUE; a
        // change of the remaining text appends a dated line to OBSPRO.
        itf(QStringLiteral("QTDREST"))->setAsFloat(q - itf(QStringLiteral("QTDENTR"))->AsFloat());
        if (itf(QStringLiteral("QTDREST"))->Text() != antes)
            itf(QStringLiteral("OBSPRO"))->setAsString(itf(QStringLiteral("OBSPRO"))->AsString() + QStringLiteral("\r\n")
                                                     + Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral(" - Qtd. Total: ")
                                                     + itf(QStringLiteral("qtdpro"))->Text() + QStringLiteral(" | Qtd. Entregue: ")
                                                     + itf(QStringLiteral("QTDENTR"))->Text() + QStringLiteral(" | Qtd. Restante: ")
                                                     + itf(QStringLiteral("QTDREST"))->Text());
        if (q > itf(QStringLiteral("QTDENTR"))->AsFloat())
            itf(QStringLiteral("ENTREGUE"))->Clear();
        else
            itf(QStringLiteral("ENTREGUE"))->setAsString(QStringLiteral("X"));
    }
    // Checked before the transaction so a received instalment refuses the save with nothing
    // written.
    exigeParcelasAbertas();

    // The item, the stock it takes, the header totals and the instalments that follow them
    // are stored together or not at all.
    const qint64 codped = codigo();
    TADOConnection& conn = *DM()->Connect;
    try {
        TransactionGuard guard(conn);
        it->Post();
        pedido::BaixaEstoque(conn, codpro, movida, hf(QStringLiteral("DATPED"))->AsDate(), pedido::MovimentoDoConfig(conn));
        totaisDoCabecalho(pesos);
        guard.commit();
    } catch (const EAbort&) {
        // A stop raised inside passes on unchanged.
        throw;
    } catch (const pedido::ParcelaRecebida&) {
        // On failure the row is dropped and the order reopened by the kept code, so the form shows
        // what is stored.
        if (itemPendente())
            it->Cancel();
        abrePedidoPorCodigo(codped);
        it->Requery();
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    } catch (const std::exception&) {
        if (itemPendente())
            it->Cancel();
        abrePedidoPorCodigo(codped);
        it->Requery();
        MessageBox(kErroItem, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    // The reservation counts the item only after the commit succeeds.
    if (confere)
        reserva_.Registra(QString::number(codpro), q, p.estoque);
    quantidadeAntes_ = 0;
    produtoAntes_ = 0;
    DM()->QuPedido->Refresh();
    it->Requery();
    // Found by product code, which lands on the first row with that product.
    it->Locate(QStringLiteral("CODPRO"), codpro);
    if (DM()->QuPedidoVenc->Active())
        DM()->QuPedidoVenc->Requery();
    mostraTotaisItens();
    AtualizaAbas();
}

void TFrmPedido::ExcluiItem()
{
    if (Session::current().value(QStringLiteral("PEDIDODEVENDA3")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    ChecaFinalizado();
    TADOQuery* it = DM()->QuPedidoProd;
    // A pending row is only cancelled, with no confirmation and no stock move.
    if (itemPendente()) {
        it->Cancel();
        AtualizaAbas();
        return;
    }
    if (!it->Active() || it->IsEmpty() || itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    exigeParcelasAbertas();
    const int codaut = itf(QStringLiteral("CODAUT"))->AsInteger();
    const qint64 codped = codigo();
    bool semNegativo = false;
    TADOConnection& conn = *DM()->Connect;
    try {
        TransactionGuard guard(conn);
        // The stored row, locked, decides what goes back: a second delete finds nothing.
        TADOQuery item(nullptr, &conn);
        item.SQL.Add(QStringLiteral("select pedidoprod.CODPRO, pedidoprod.QTDPRO, produto.ESTNEGATIVO from pedidoprod "
                                    "left join produto on produto.codpro = pedidoprod.codpro where codaut = :k and codped = :c for update"));
        item.ParamByName(QStringLiteral("k")).setValue(codaut);
        item.ParamByName(QStringLiteral("c")).setValue(codped);
        item.Open();
        if (!item.Eof()) {
            // Read inside the locked transaction; the reservation is cleared after the commit only
            // for products that may not go negative.
            semNegativo = !sim(item.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString());
            // The stored quantity goes back as a negative move, with no date given.
            pedido::BaixaEstoque(conn, item.FieldByName(QStringLiteral("CODPRO"))->AsInteger(), -item.FieldByName(QStringLiteral("QTDPRO"))->AsFloat(),
                                 {}, pedido::MovimentoDoConfig(conn));
            conn.Execute(QStringLiteral("DELETE FROM pedidoprod WHERE pedidoprod.codaut = :k and codped = :c"),
                         {{QStringLiteral("k"), codaut}, {QStringLiteral("c"), codped}});
            // Weights are always rewritten here, since the deleted row may have carried them.
            totaisDoCabecalho(true);
        }
        guard.commit();
    } catch (const pedido::ParcelaRecebida&) {
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    }
    if (semNegativo)
        reserva_.Limpa();
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    DM()->QuPedido->Refresh();
    it->Requery();
    if (DM()->QuPedidoVenc->Active())
        DM()->QuPedidoVenc->Requery();
    // Redraws the picture and totals for the row the cursor lands on after the reread.
    mostraFotoProduto();
    mostraTotaisItens();
    AtualizaAbas();
}

} // namespace zedmar
