// Entry aids of the order form: the customer box's search modes and what choosing a customer
// sets in the header, the code reader typed into the factory-code box, the item fields'
// entry, and the item grid's title sort.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Drives the customer box and the item code reader. ModoCliente checks a search mode and strips
// that column's mask from QuCliente; EntraCliente then points the lookup at the column of the
// checked radio. SaiCliente returns the lookup to names, and RestauraMascarasCliente puts the
// masks back. FormKeyPress gathers keystrokes typed into the code box into codigoDigitado_. On
// Enter it calls codigoLido, which turns the code into the item's CODPRO; in reader mode it also
// saves the item and opens the next one. codigoDigitado_, voltaFocoCodigo_ and navegacaoManual_
// are shared with EntraCampoItem. OrdenaItens rebuilds the item query for each title click.
struct Mascara {
    const char* coluna;
    const char* mascara;
};
// The customer columns that the search modes list bare, with the masks the registers show.
constexpr Mascara kMascarasCliente[] = {{"CPFCLI", "999999999-99;0;"},
                                        {"CNPCLI", "99.999.999/9999-99;0;"},
                                        {"TELCLI", "(99)9999-9999;0;"},
                                        {"CELCLI", "(99)99999-9999;0;"}};

void defineMascara(const char* coluna, const QString& mascara)
{
    // A column QuCliente does not have is left alone, with no error.
    TADOQuery* clientes = DM()->QuCliente;
    if (TField* f = clientes->FindField(QLatin1String(coluna)))
        f->setEditMask(mascara);
}

} // namespace

// ---------------------------------------------------------------- customer box

void TFrmPedido::EntraCliente()
{
    QString coluna = QStringLiteral("NOMCLI");
    // The first checked radio in this order wins. cxRadioNome, or no radio checked, keeps NOMCLI.
    if (cxRadioTel->isChecked())
        coluna = QStringLiteral("TELCLI");
    else if (cxRadioCel->isChecked())
        coluna = QStringLiteral("CELCLI");
    else if (cxRadioRazao->isChecked())
        coluna = QStringLiteral("RAZCLI");
    else if (cxRadioCPF->isChecked())
        coluna = QStringLiteral("CPFCLI");
    else if (cxRadioCNPJ->isChecked())
        coluna = QStringLiteral("CNPCLI");
    // The list field is reassigned only when it changes, but the list is refreshed every time.
    if (dxDBLookupEdit1->ListField() != coluna)
        dxDBLookupEdit1->setListField(coluna);
    dxDBLookupEdit1->RefreshList();
    // A user without a salesperson of his own: the one shown is remembered for customers
    // that have none.
    TADOQuery* vendedores = DM()->QuVendedorAtivo;
    // The remembered code is the CODVEN of the current row of QuVendedorAtivo. It is stored only
    // when the session has no CODVEN, the salesperson box shows text, and the query is open with
    // rows.
    if (Session::current().value(QStringLiteral("CODVEN")).isEmpty() && !dxDBLookupEdit2->currentText().trimmed().isEmpty()
        && vendedores->Active() && !vendedores->IsEmpty())
        estado(QStringLiteral("UltimoVendedor")) = vendedores->FieldByName(QStringLiteral("CODVEN"))->AsString();
}

void TFrmPedido::SaiCliente()
{
    if (dxDBLookupEdit1->ListField() != QLatin1String("NOMCLI")) {
        dxDBLookupEdit1->setListField(QStringLiteral("NOMCLI"));
        dxDBLookupEdit1->RefreshList();
    }
    cxRadioNome->setChecked(true);
}

void TFrmPedido::ModoCliente(QRadioButton* modo)
{
    // cxRadioRazao and cxRadioNome map to no column, so their masks are never touched.
    modo->setChecked(true);
    // Typed digits match the stored ones only without the mask; the masks come back when
    // the form is left.
    const char* coluna = modo == cxRadioCPF    ? "CPFCLI"
                         : modo == cxRadioCNPJ ? "CNPCLI"
                         : modo == cxRadioTel  ? "TELCLI"
                         : modo == cxRadioCel  ? "CELCLI"
                                               : nullptr;
    if (coluna)
        defineMascara(coluna, QString());
    dxDBLookupEdit1->setFocus();
    // Run last, so it reads the radio that was just checked.
    EntraCliente();
}

void TFrmPedido::RestauraMascarasCliente()
{
    // Returns when DM() gives no data module, so the masks are restored only while it exists.
    if (!DM())
        return;
    for (const Mascara& m : kMascarasCliente)
        defineMascara(m.coluna, QLatin1String(m.mascara));
}

void TFrmPedido::ClienteEscolhido()
{
    // Acts only while the header is being edited and has a customer. An unknown customer code
    // leaves the header as it is.
    if (!cabecalhoPendente() || hf(QStringLiteral("CODCLI"))->IsNull())
        return;
    TADOQuery cliente(nullptr, DM()->Connect);
    cliente.SQL.Add(QStringLiteral("select ATACADO, CODVEN from cliente where codcli = :c"));
    cliente.ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODCLI"))->Value());
    cliente.Open();
    if (cliente.Eof())
        return;
    // A copied order keeps its own ATACADO. Otherwise, with the ATACADO setting on, the customer's
    // flag becomes "S" or "N".
    if (sim(cfg(QStringLiteral("ATACADO"))) && !sim(estado(QStringLiteral("PedidoCopiado"))))
        hf(QStringLiteral("ATACADO"))->setAsString(sim(cliente.FieldByName(QStringLiteral("ATACADO"))->AsString()) ? QStringLiteral("S")
                                                                                                             : QStringLiteral("N"));
    if (Session::current().value(QStringLiteral("CODVEN")).isEmpty()) {
        const int doCliente = cliente.FieldByName(QStringLiteral("CODVEN"))->AsInteger();
        // Example: a customer with CODVEN 7 sets 7. A customer with 0 or none falls back to the
        // UltimoVendedor that EntraCliente remembered.
        hf(QStringLiteral("CODVEN"))->setAsInteger(doCliente >= 1 ? doCliente : estado(QStringLiteral("UltimoVendedor")).toInt());
    }
}

// ---------------------------------------------------------------- code reader and item fields

bool TFrmPedido::focoNoCodigo() const
{
    QWidget* foco = QApplication::focusWidget();
    // Focus on a child of the lookup box, such as its editor, also counts as being in the code
    // box.
    return foco && (foco == dxDBLookupEdit4 || dxDBLookupEdit4->isAncestorOf(foco));
}

void TFrmPedido::FormKeyPress(QChar& key)
{
    // Keys count only while the code box has focus and an item is pending. Every other key is
    // added to the raw buffer.
    if (!focoNoCodigo() || !itemPendente())
        return;
    if (key != u'\r' && key != u'\n') {
        codigoDigitado_ += key;
        return;
    }
    // Clearing the key keeps the Enter from being handled again after the item was saved.
    if (codigoLido())
        key = QChar(); // the reader's Enter saved the item and started the next one
}

bool TFrmPedido::codigoLido()
{
    // The code is what the box holds once the reader or the user is done (a correction with
    // backspace leaves the corrected code).
    const QString codigo = dxDBLookupEdit4->currentText().trimmed();
    QString mostrado;
    TADOConnection& conn = *DM()->Connect;
    auto idepro = [&](int codpro) {
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select IDEPRO from produto where codpro = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(codpro);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0)->AsString().trimmed();
    };
    // mostrado is the IDEPRO of the item's current product. Codes are compared in upper case, so a
    // matching code looks nothing up.
    if (!itf(QStringLiteral("CODPRO"))->IsNull())
        mostrado = idepro(itf(QStringLiteral("CODPRO"))->AsInteger());
    if (!codigo.isEmpty() && codigo.toUpper() != mostrado.toUpper()) {
        TADOQuery q(nullptr, &conn);
        // Only visible products qualify. When several share an IDEPRO, the lowest codpro wins.
        q.SQL.Add(QStringLiteral("select CODPRO, IDEPRO from produto where upper(trim(IDEPRO)) = :c and invisivel <> \"S\" order by codpro limit 1"));
        q.ParamByName(QStringLiteral("c")).setValue(codigo.toUpper());
        q.Open();
        if (!q.Eof()) {
            itf(QStringLiteral("CODPRO"))->setAsInteger(q.Fields(0)->AsInteger());
            PrecoDoItem();
            mostrado = q.Fields(1)->AsString().trimmed();
        }
    }
    // During manual navigation an unknown code passes without a message. Otherwise the user gets
    // three beeps and a cleared item. The message shows the raw keystrokes, or the box text when
    // none were gathered, and then the entry aborts.
    if (!codigo.isEmpty() && codigo.toUpper() != mostrado.toUpper() && !navegacaoManual_) {
        SystemServices& s = SystemServices::instance();
        s.beep(1000, 120);
        s.beep(1200, 60);
        s.beep(1500, 180);
        const QString digitado = codigoDigitado_.isEmpty() ? codigo : codigoDigitado_;
        codigoDigitado_.clear();
        voltaFocoCodigo_ = true;
        itf(QStringLiteral("CODPRO"))->Clear();
        dxDBLookupEdit4->setEditText(QString());
        ShowMessage(QStringLiteral("Produto não encontrado.\r\nCódigo: ") + digitado);
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    ChecaFinalizado();
    // Auto-save happens only while inserting, with CODIGOBARRA on and a product set.
    if (DM()->QuPedidoProd->State() == dsInsert && sim(cfg(QStringLiteral("CODIGOBARRA"))) && !itf(QStringLiteral("CODPRO"))->IsNull()) {
        // A reader sends the code and Enter: one unit per reading, the next row ready.
        GravaItem();
        insereItem();
        dxDBLookupEdit4->setEditText(QString());
        // Focus leaves for fcCalcEdit1 and comes back, so the code box is entered anew for the
        // next reading.
        fcCalcEdit1->setFocus();
        dxDBLookupEdit4->setFocus();
        fcCalcEdit8->setText(QStringLiteral("0"));
        voltaFocoCodigo_ = true;
        codigoDigitado_.clear();
        navegacaoManual_ = false;
        return true;
    }
    return false;
}

void TFrmPedido::EntraCampoItem()
{
    codigoDigitado_.clear();
    // voltaFocoCodigo_ is consumed once, pulling focus back to the code box after a reading or an
    // unknown code.
    if (voltaFocoCodigo_) {
        voltaFocoCodigo_ = false;
        if (!dxDBLookupEdit4->hasFocus())
            dxDBLookupEdit4->setFocus();
    }
    TADOQuery* it = DM()->QuPedidoProd;
    // A new item row is started only when the order exists, no item or header edit is pending, and
    // the item query is closed, empty, or on a row without a product.
    if (temPedido() && !itemPendente() && !cabecalhoPendente() && (!it->Active() || it->IsEmpty() || itf(QStringLiteral("CODPRO"))->IsNull())) {
        insereItem();
        codigoDigitado_.clear();
    }
}

// ---------------------------------------------------------------- item grid

void TFrmPedido::OrdenaItens(int coluna)
{
    // Sort keys from a fixed table: the grid's columns 0, 1, 2, 5 and 6.
    static const char* const chaves[] = {"produto.idepro", "produto.despro", "pedidoprod.qtdpro", nullptr, nullptr, "pedidoprod.prepro",
                                         "pedidoprod.totpro"};
    // Columns 3 and 4 and any index outside the table are ignored.
    if (coluna < 0 || coluna >= int(std::size(chaves)) || !chaves[coluna])
        return;
    CancelaItem();
    itensOrdenados_ = true;
    // Each click sorts with the current flag and then flips it, so repeated clicks alternate
    // direction. codaut desc breaks ties.
    const bool descendente = itensDescendente_;
    itensDescendente_ = !itensDescendente_;
    TADOQuery* it = DM()->QuPedidoProd;
    it->Close();
    it->SQL.Clear();
    it->SQL.Add(QStringLiteral("select pedidoprod.* from pedidoprod left join produto on produto.codpro = pedidoprod.codpro"));
    it->SQL.Add(QStringLiteral("where pedidoprod.codped =:codped"));
    it->SQL.Add(QStringLiteral("order by %1 %2, pedidoprod.codaut desc").arg(QLatin1String(chaves[coluna]), descendente ? QStringLiteral("desc") : QString()));
    it->Open();
}

} // namespace zedmar
