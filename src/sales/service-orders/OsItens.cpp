// The service order's items: starting, editing, saving and deleting an item, with the stock it
// takes, the discount floor and the totals and instalments that follow it.

#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsBanco.h"
#include "sales/service-orders/OsEstado.h"
#include "sales/service-orders/OsRegras.h"
#include "sales/shared/ConfigVendas.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QLineEdit>

namespace zedmar {

using namespace os_estado;

namespace {

// The product columns an item needs; `existe` stays false, and every other field stays at its
// default, when no product row matches the code.
struct Produto {
    bool existe = false;
    double estoque = 0;
    double minimo = 0;
    bool negativo = false;
    Currency preco;
    double margem = 0;
    Currency custo;
    QString unidade;
    QString local;
};

// Reads one product and its unit description through a left join, so a product without a unit
// still comes back, with an empty `unidade`. `negativo` is true only for the text "S". The unit is
// trimmed, but the shelf text is not.
Produto leProduto(int codpro)
{
    Produto p;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select produto.QTDPRO, produto.QTMPRO, produto.ESTNEGATIVO, produto.PREPRO, produto.LUCPRO, produto.CUSPRO, "
                             "produto.PARTILEIRA, unidade.DESUNI from produto left join unidade on unidade.coduni = produto.coduni "
                             "where produto.codpro = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codpro);
    q.Open();
    // An unknown code returns the default `Produto`, and callers go by `existe` alone.
    if (q.Eof())
        return p;
    p.existe = true;
    p.estoque = q.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
    p.minimo = q.FieldByName(QStringLiteral("QTMPRO"))->AsFloat();
    p.negativo = sim(q.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString());
    p.preco = q.FieldByName(QStringLiteral("PREPRO"))->AsCurrency();
    p.margem = q.FieldByName(QStringLiteral("LUCPRO"))->AsFloat();
    p.custo = q.FieldByName(QStringLiteral("CUSPRO"))->AsCurrency();
    p.unidade = q.FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed();
    p.local = q.FieldByName(QStringLiteral("PARTILEIRA"))->AsString();
    return p;
}

// Shown when `os::GravaItem` throws, after the form has reloaded what is stored.
const QString kErroItem = QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação.");

} // namespace

// The new row needs the header's code, so nothing is appended while there is no order or while the
// header itself is still being inserted. Zero in both "before" fields marks the row as a new item,
// not an edit.
void TFrmos::insereItem()
{
    if (!temOS() || DM()->QuOS->State() == dsInsert)
        return;
    TADOQuery* it = DM()->QuOsProd;
    it->Append();
    itf(QStringLiteral("CODOS"))->setAsLargeInt(codigo());
    itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    fcCalcEdit8->setText(FormatFloat(QStringLiteral("R$ #,##0.00"), 0.0));
    produtoAntes_ = 0;
    quantidadeAntes_ = 0;
}

// The current item is saved or dropped first, so that a new row is appended only once no item is
// pending.
void TFrmos::NovoItem()
{
    ChecaFinalizado();
    salvaOuCancelaItem();
    insereItem();
    dxDBLookupEdit4->setFocus();
    AtualizaIconesAbas();
}

// Remembers the product and quantity the row had when the edit began. Nothing happens when there
// are no items or when an item is already pending.
void TFrmos::AlteraItem()
{
    ChecaFinalizado();
    if (!temItens() || itemPendente())
        return;
    if (dxDBLookupEdit3->hasFocus() || dxDBLookupEdit4->hasFocus())
        dxDBSpinEdit1->setFocus();
    DM()->QuOsProd->Edit();
    quantidadeAntes_ = itf(QStringLiteral("QTDPRO"))->AsFloat();
    produtoAntes_ = itf(QStringLiteral("CODPRO"))->AsInteger();
    AtualizaIconesAbas();
}

// Fills the price of a picked product. A missing or zero quantity becomes 1 first, so a product
// picked with quantity 0 and price 12.50 gets quantity 1 and total 12.50.
void TFrmos::PrecoDoItem()
{
    if (!itemPendente())
        return;
    const Produto p = leProduto(itf(QStringLiteral("CODPRO"))->AsInteger());
    if (!p.existe)
        return;
    if (itf(QStringLiteral("QTDPRO"))->IsNull() || itf(QStringLiteral("QTDPRO"))->AsFloat() == 0)
        itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    itf(QStringLiteral("PREPRO"))->setAsCurrency(p.preco);
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(p.preco * Currency::fromDouble(itf(QStringLiteral("QTDPRO"))->AsFloat()));
    mostraProduto(itf(QStringLiteral("CODPRO"))->AsInteger());
    MostraFoto();
}

// Fills the read-only boxes; for an unknown product the price and stock boxes are left empty
// instead of showing zeros.
void TFrmos::mostraProduto(int codpro)
{
    const Produto p = leProduto(codpro);
    fcCalcEdit8->setText(p.existe ? FormatFloat(QStringLiteral("R$ #,##0.00"), p.preco) : QString());
    EdUnidade->setText(p.unidade);
    EdEstoque->setText(p.existe ? FloatToStr(p.estoque) : QString());
    EdLocal->setText(p.local);
}

// Finds the typed code by trimmed, upper-cased IDEPRO among visible products, taking the lowest
// CODPRO when several share it. Confirming the same product again does not reprice it, so a price
// typed by hand survives.
void TFrmos::CodigoConfirmado()
{
    if (!itemPendente())
        return;
    const QString digitado = dxDBLookupEdit4->currentText().trimmed().toUpper();
    if (!digitado.isEmpty()) {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select CODPRO from produto where upper(trim(IDEPRO)) = :c and invisivel = 'N' order by codpro limit 1"));
        q.ParamByName(QStringLiteral("c")).setValue(digitado);
        q.Open();
        // The lines after this block read the found row, so they rely on `Abort()` not returning.
        if (q.Eof()) {
            SystemServices& sys = SystemServices::instance();
            sys.beep(1000, 120);
            sys.beep(1200, 60);
            sys.beep(1500, 180);
            ShowMessage(QStringLiteral("Produto não encontrado.\r\nCódigo: ") + dxDBLookupEdit4->currentText().trimmed());
            itf(QStringLiteral("CODPRO"))->Clear();
            dxDBLookupEdit4->setFocus();
            Abort();
        }
        if (itf(QStringLiteral("CODPRO"))->AsInteger() != q.Fields(0)->AsInteger()) {
            itf(QStringLiteral("CODPRO"))->setAsInteger(q.Fields(0)->AsInteger());
            PrecoDoItem();
        }
    }
    ChecaFinalizado();
    // In barcode mode, when the config's CODIGOBARRA is "S", a confirmed code on a new row saves
    // the item at once and opens the next row.
    if (DM()->QuOsProd->State() == dsInsert && sim(ConfigTexto(QStringLiteral("CODIGOBARRA")))) {
        GravaItem();
        insereItem();
        dxDBLookupEdit4->setFocus();
    }
}

// Recomputes total = price × quantity from the boxes. The price box is pushed into the row only
// for users granted ALTERAPRECOVENDA. `ajustando_` stops this from running while another handler
// is setting boxes.
void TFrmos::TotalDoItem()
{
    if (!itemPendente() || ajustando_)
        return;
    dxDBSpinEdit1->UpdateRecord();
    if (Session::current().granted(QStringLiteral("ALTERAPRECOVENDA")))
        fcCalcEdit1->UpdateRecord();
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(itf(QStringLiteral("PREPRO"))->AsCurrency() * Currency::fromDouble(itf(QStringLiteral("QTDPRO"))->AsFloat()));
}

// The checks run in a fixed order, and each one stops the save with `Abort()`: edit permission, a
// known product, stock, an unchanged product on an edit, then the discount floor. The
// minimum-quantity warning is only a message and does not stop the save.
void TFrmos::GravaItem()
{
    TADOQuery* it = DM()->QuOsProd;
    if (!itemPendente())
        return;
    for (TDBEdit* e : {dxDBSpinEdit1, fcCalcEdit1})
        e->UpdateRecord();
    const bool edicao = it->State() == dsEdit;
    const Session& s = Session::current();
    if (edicao && s.value(QStringLiteral("ORDEMDESERVICO3")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
    const Produto p = leProduto(codpro);
    const double q = itf(QStringLiteral("QTDPRO"))->AsFloat();
    // This only warns; the save goes on after the message.
    if (os::MinimoAlcancado(p.minimo, p.estoque, q))
        ShowMessage(QStringLiteral("Atenção! Quantidade mínima alcançada!"));
    if (codpro == 0 || !p.existe) {
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    // An edit moves the stock by the change from the stored row, however the edit began.
    double anterior = 0;
    int produtoGravado = 0;
    if (edicao) {
        TADOQuery gravado(nullptr, DM()->Connect);
        gravado.SQL.Add(QStringLiteral("select CODPRO, QTDPRO from osprod where codo = :k"));
        gravado.ParamByName(QStringLiteral("k")).setValue(itf(QStringLiteral("CODO"))->AsLargeInt());
        gravado.Open();
        if (!gravado.Eof()) {
            anterior = gravado.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            produtoGravado = gravado.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
        }
    }
    // `anterior` is still 0 for a new item, so `os::EstoqueRecusa` weighs the whole quantity. On
    // an edit it gets the stored quantity along with the new one.
    if (os::EstoqueRecusa(p.negativo, p.estoque, q, edicao, anterior)) {
        ShowMessage(QStringLiteral("Estoque não disponível."));
        dxDBSpinEdit1->setFocus();
        Abort();
    }
    // A stored row that is not found leaves `produtoGravado` at 0, which also counts as a changed
    // product.
    if (edicao && codpro != produtoGravado) {
        ShowMessage(QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto."));
        it->Cancel();
        AtualizaIconesAbas();
        Abort();
    }
    // The session keeps the limit with a decimal comma, so "5,5" becomes 5.5. Text that does not
    // parse gives 0, which turns the floor off.
    const double limite = s.value(QStringLiteral("LIMDESCPRODVALOR")).replace(u',', u'.').toDouble();
    if (s.granted(QStringLiteral("ALTERAPRECOVENDA")) && limite > 0 && s.granted(QStringLiteral("LIMDESCPROD"))) {
        const Currency piso = os::PisoDesconto(p.preco, limite);
        if (itf(QStringLiteral("PREPRO"))->AsCurrency() < piso) {
            ShowMessage(os::TextoPisoDesconto(piso));
            // The price is raised to the floor and the total is recomputed before aborting, so the
            // user sees the allowed value and saves again.
            itf(QStringLiteral("PREPRO"))->setAsCurrency(piso);
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(piso * Currency::fromDouble(q));
            fcCalcEdit1->setFocus();
            Abort();
        }
    }
    os::Item item;
    item.codos = codigo();
    if (edicao)
        item.codo = itf(QStringLiteral("CODO"))->AsLargeInt();
    item.codpro = codpro;
    item.quantidade = q;
    item.preco = itf(QStringLiteral("PREPRO"))->AsCurrency();
    item.margem = p.margem;
    item.custo = p.custo;
    // The stock moves by the difference only: an edit from 3 to 5 moves 2, and a new item of 5
    // moves 5.
    item.movimento = q - anterior;
    item.previsao = hf(QStringLiteral("DATOS"))->AsDate();
    // The pending row in the data set is dropped, and the write goes through `os::GravaItem` on
    // the connection; `recarregaTudo` then shows what was stored.
    it->Cancel();
    os::ResultadoItem r;
    try {
        r = os::GravaItem(*DM()->Connect, item);
    } catch (const std::exception&) {
        recarregaTudo(item.codos);
        MessageBox(kErroItem, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    produtoAntes_ = 0;
    quantidadeAntes_ = 0;
    recarregaTudo(item.codos);
    // When the order holds the same product more than once, the cursor lands on the first matching
    // row.
    DM()->QuOsProd->Locate(QStringLiteral("CODPRO"), codpro);
    AtualizaIconesAbas();
    // By this point the item is already written and reloaded; the message and `Abort()` only stop
    // the caller's flow.
    if (r.parcelasBaixadas) {
        ShowMessage(os::kParcelasBaixadas);
        Abort();
    }
}

// The permission check comes before everything else. A pending item is only cancelled, never
// deleted, and a row whose CODPRO is 0 is ignored. The stored row is removed by its CODO.
void TFrmos::ExcluiItem()
{
    if (Session::current().value(QStringLiteral("ORDEMDESERVICO3")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    ChecaFinalizado();
    if (itemPendente()) {
        CancelaItem();
        AtualizaIconesAbas();
        return;
    }
    if (!temItens() || itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    const qint64 codos = codigo();
    const os::ResultadoItem r = os::ExcluiItem(*DM()->Connect, codos, itf(QStringLiteral("CODO"))->AsLargeInt());
    recarregaTudo(codos);
    MostraFoto();
    AtualizaIconesAbas();
    if (r.parcelasBaixadas) {
        ShowMessage(os::kParcelasBaixadas);
        Abort();
    }
}

// Reopens the sum query so the total follows the last write; an empty result shows 0.00, and an
// inactive items set counts as 0 items.
void TFrmos::mostraTotaisItens()
{
    TDM* dm = DM();
    dm->QuOsSomaProd->Close();
    dm->QuOsSomaProd->Open();
    const Currency soma = dm->QuOsSomaProd->IsEmpty() ? Currency() : dm->QuOsSomaProd->FieldByName(QStringLiteral("SomaVlr"))->AsCurrency();
    fcCalcEdit6->setText(FormatFloat(QStringLiteral("#,##0.00"), soma));
    fcCalcEdit12->setText(QString::number(dm->QuOsProd->Active() ? dm->QuOsProd->RecordCount() : 0));
}

} // namespace zedmar
