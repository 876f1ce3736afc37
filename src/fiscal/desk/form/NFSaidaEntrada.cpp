// The desk's entry handlers: the kind and direction switches of the header, the product code
// typed or read by a bar-code reader, the item fields' entry, the item grid's entry, and the
// keys that single controls take.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/forms/FormCatalog.h"
#include "products/lookup/PickerResults.h"
#include "fiscal/desk/tools/UNFSaidaItemDialogos.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <optional>

namespace zedmar {

using namespace nfsaidaform;

namespace {

/// A number as the user typed it in an edit ("1.234,56", "R$ 10,00", "3").
std::optional<double> numeroDigitado(QString t)
{
    // Strips the currency sign, spaces and every dot, then turns the comma into the decimal point.
    // For example, "R$ 1.234,56" becomes "1234,56", then "1234.56", and gives 1234.56. Text that
    // still fails to parse gives no value, and the callers then leave the fields as they were.
    t.remove(QStringLiteral("R$")).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Rounds half away from zero at the fourth decimal. For example, 1.234567 becomes 12345.67, rounds
// to 12346 and gives 1.2346.
double quatroCasas(double v) { return std::round(v * 10000.0) / 10000.0; }

/// An existing item whose product is about to be changed in a lookup goes into edit through
/// the item edit (edit lock, product and quantity remembered for the stock difference).
bool itemExistenteParado(TDataSet& itens)
{
    // True only for an open, non-empty item set that is neither inserting nor editing. A new item
    // or one already in edit never needs the extra step.
    return itens.Active() && !itens.IsEmpty() && itens.State() == dsBrowse;
}

} // namespace

// ---------------------------------------------------------------- kind and direction

void TFrmNFSaida::TipoNFe()
{
    // The label names the kind even when the header is not in edit.
    Label1->setText(QStringLiteral("NFe:"));
    // Clearing the style undoes the red or green colour that the NFC and NFS switches set.
    Label1->setStyleSheet({});
    // From here on only a header in edit gets its fields changed. A header that is merely being
    // viewed keeps its number and kind.
    if (!cabecalhoEditando())
        return;
    // The settings are reopened before the counter is read. The proposed number is the stored
    // counter plus one, so a counter of 120 gives 121.
    reabreConfig();
    nf(QStringLiteral("NUMENFS"))->setAsLargeInt(cfg(QStringLiteral("NUMENFS")).toLongLong() + 1);
    nf(QStringLiteral("TIPODOC"))->setAsString(QStringLiteral("NFE"));
    dxDBLookupEdit2->setFocus();
}

void TFrmNFSaida::TipoNFCe()
{
    Label1->setText(QStringLiteral("NFC:"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    if (!cabecalhoEditando())
        return;
    // Consumer invoices list only CFOPs strictly between 5000 and 6000, whatever the client's
    // state.
    CarregaCFOPFaixa(QStringLiteral("where cofcof > 5000 and cofcof < 6000"));
    reabreConfig();
    // NFC numbers follow their own counter (NUMENFC) but are written into the same NUMENFS field.
    nf(QStringLiteral("NUMENFS"))->setAsLargeInt(cfg(QStringLiteral("NUMENFC")).toLongLong() + 1);
    // The consumer invoice's CFOP starts at the COF1 setting, not at a choice from the narrowed
    // list.
    nf(QStringLiteral("CODCOF"))->setAsString(cfg(QStringLiteral("COF1")));
    nf(QStringLiteral("TIPODOC"))->setAsString(QStringLiteral("NFC"));
    nf(QStringLiteral("TIPOFRETENFS"))->setAsString(QStringLiteral("9 - Sem Frete"));
    dxDBLookupEdit2->setFocus();
}

void TFrmNFSaida::TipoNFSe()
{
    Label1->setText(QStringLiteral("NFS:"));
    Label1->setStyleSheet(QStringLiteral("color: green;"));
    if (!cabecalhoEditando())
        return;
    // Both service CFOP rows are made to exist before one is chosen. Each missing row is inserted
    // with a null CODCOF and is then read back by its CFOP below, not assumed.
    TADOConnection& conn = *DM()->Connect;
    for (int cfop : {5933, 6933})
        if (leValor(conn, QStringLiteral("select CODCOF from cof where cofcof = :f"), {{QStringLiteral("f"), cfop}}).isNull())
            conn.Execute(QStringLiteral("insert into cof (CODCOF, COFCOF, DESCOF) values (null, :f, :d)"),
                         {{QStringLiteral("f"), cfop}, {QStringLiteral("d"), QStringLiteral("Prestação de Serviço tributado pelo ISSQN.")}});
    // A client in the state gets 5933, any other client gets 6933.
    const int cfop = clienteNoEstado() ? 5933 : 6933;
    // The code is read after the inserts, so a row created just above is found.
    nf(QStringLiteral("CODCOF"))->setValue(leValor(conn, QStringLiteral("select CODCOF from cof where cofcof = :f"), {{QStringLiteral("f"), cfop}}));
    // Service invoices list every CFOP above 5000, without narrowing by the client's state.
    CarregaCFOPFaixa(QStringLiteral("where cofcof > 5000"));
    reabreConfig();
    nf(QStringLiteral("NUMENFS"))->setAsLargeInt(cfg(QStringLiteral("NUMENFS")).toLongLong() + 1);
    nf(QStringLiteral("TIPODOC"))->setAsString(QStringLiteral("NFS"));
    nf(QStringLiteral("TIPOFRETENFS"))->setAsString(QStringLiteral("9 - Sem Frete"));
    dxDBLookupEdit2->setFocus();
}

void TFrmNFSaida::Entrada()
{
    // Like the other switches, a header not in edit is left untouched.
    if (!cabecalhoEditando())
        return;
    // Incoming invoices list only CFOPs strictly between 1000 and 5000.
    CarregaCFOPFaixa(QStringLiteral("where cofcof > 1000 and cofcof < 5000"));
    // The CFOP list goes back to its first row after being reloaded.
    DM()->QuCOF->First();
    // A client code of 1 is cleared and the focus goes to the client field so one is chosen. Any
    // other client keeps its code, and the focus goes straight to the CFOP combo.
    if (nf(QStringLiteral("CODCLI"))->AsInteger() == 1) {
        nf(QStringLiteral("CODCLI"))->Clear();
        dxDBLookupEdit1->setFocus();
    } else {
        cxDBLookupComboBox3->setFocus();
    }
}

void TFrmNFSaida::Saida()
{
    if (!cabecalhoEditando())
        return;
    // For outgoing invoices, a client in the state narrows the list to 5001–5999 and any other
    // client to codes above 6000.
    CarregaCFOPFaixa(clienteNoEstado() ? QStringLiteral("where cofcof > 5000 and cofcof < 6000") : QStringLiteral("where cofcof > 6000"));
    // As in Entrada, the reloaded list is put back on its first row.
    DM()->QuCOF->First();
}

// ---------------------------------------------------------------- the product code

bool TFrmNFSaida::produtoDoCodigo(const QString& codigo)
{
    // Looks the product up by IDEPRO and skips rows marked invisivel = "S". When several products
    // share the code, the lowest CODPRO wins.
    const QVariant codpro = leValor(*DM()->Connect, QStringLiteral("select CODPRO from produto where IDEPRO = :c and invisivel <> \"S\" order by codpro limit 1"),
                                    {{QStringLiteral("c"), codigo}});
    // An unknown code leaves the item's product as it was, and the caller decides what to report.
    if (codpro.isNull())
        return false;
    it(QStringLiteral("CODPRO"))->setValue(codpro);
    // ProdutoEscolhido fills the default quantity, the price and the shown code.
    ProdutoEscolhido();
    return true;
}

void TFrmNFSaida::CodigoEnter()
{
    TDM* dm = DM();
    // Enter in the code field does nothing unless an item is being inserted or edited.
    if (!itemEditando())
        return;
    // The code is what the edit holds once the user is done: a correction with backspace
    // leaves the corrected code, not the keys typed on the way.
    const QString codigo = dxDBLookupEdit4->currentText().trimmed();
    // The untrimmed text is kept so the not-found message shows the code exactly as it was
    // entered.
    estado().codigoDigitado = dxDBLookupEdit4->currentText();
    // mostrado is the code of the product already on the item. A typed code that equals it,
    // ignoring case (for example "abc" against "ABC"), needs no lookup.
    QString mostrado;
    if (!it(QStringLiteral("CODPRO"))->IsNull())
        mostrado = leValor(*dm->Connect, QStringLiteral("select IDEPRO from produto where codpro = :c"),
                           {{QStringLiteral("c"), it(QStringLiteral("CODPRO"))->AsInteger()}})
                       .toString()
                       .trimmed();
    // Only a non-empty code that differs from the shown one is looked up. A found product makes
    // the two match, so the check below passes.
    if (!codigo.isEmpty() && codigo.toUpper() != mostrado.toUpper()) {
        // An unknown code leaves the product shown before, but is still reported.
        if (produtoDoCodigo(codigo))
            mostrado = codigo;
    }
    // A code still differing after the lookup was not found. The report is skipped when the user
    // picked in the list with the mouse (navegacaoManual), since the text then is no typed code.
    if (!codigo.isEmpty() && codigo.toUpper() != mostrado.toUpper() && !estado().navegacaoManual) {
        SystemServices& s = SystemServices::instance();
        s.beep(1000, 120);
        s.beep(1200, 60);
        s.beep(1500, 180);
        // 23:59:59 marks "no typing started": the textEdited handler stamps the real time only
        // while this value is set.
        estado().inicioDigitacao = QTime(23, 59, 59);
        // Copied before the field is cleared on the next lines, so the message still shows it.
        const QString digitado = estado().codigoDigitado;
        ShowMessage(QStringLiteral("Produto não encontrado.\r\nCódigo: ") + digitado);
        estado().codigoDigitado.clear();
        estado().voltaFocoCodigo = true;
        // Both list edits and the item's product are emptied, and voltaFocoCodigo makes the next
        // entry into an item field return to the code. Abort then stops the handler, so nothing is
        // saved and the focus is not moved on.
        dxDBLookupEdit4->setEditText(QString());
        dxDBLookupEdit3->setEditText(QString());
        it(QStringLiteral("CODPRO"))->Clear();
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    // Runs only for a code that was found or left empty.
    ChecaFinalizada();
    // In bar-code mode (CODIGOBARRA = "S"), a new item with a product is saved at once and the
    // next item opened. Each read therefore becomes one item without passing through quantity and
    // price.
    if (dm->QuNFSaidaProd->State() == dsInsert && cfg(QStringLiteral("CODIGOBARRA")) == QLatin1String("S") &&
        !it(QStringLiteral("CODPRO"))->IsNull()) {
        GravaItem();
        NovoItem(false, false);
        // The reference price beside the price field is reset for the fresh item.
        fcCalcEdit8->setText(QStringLiteral("0,00"));
        dxDBLookupEdit4->setFocus();
        estado().voltaFocoCodigo = true;
        limpaDigitacao();
        return;
    }
    // Outside bar-code mode, or with no product, entry goes on to the quantity.
    dxDBSpinEdit1->setFocus();
}

void TFrmNFSaida::GradeItensEntrou()
{
    TDM* dm = DM();
    // Only a new item matters here. An item already saved or in edit enters the grid as it is.
    if (dm->QuNFSaidaProd->State() != dsInsert)
        return;
    // A new item without a product is dropped rather than saved empty.
    if (it(QStringLiteral("CODPRO"))->IsNull()) {
        dm->QuNFSaidaProd->Cancel();
        return;
    }
    GravaItem();
    // The saved item stays in edit, so the grid's cells change it and its save moves the
    // stock by the difference.
    const QVariant aut = it(QStringLiteral("CODAUT"))->Value();
    dm->QuNFSaidaProd->Locate(QStringLiteral("CODAUT"), aut);
    Desk().IniciaEdicaoItem();
}

// ---------------------------------------------------------------- keys of single controls

bool TFrmNFSaida::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Both the main Return and the keypad Enter count.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && watched == fcCalcEdit22 && cabecalhoEditando()) {
            // The typed value is written into the field before the header is saved. Returning true
            // keeps Enter from reaching the control.
            fcCalcEdit22->UpdateRecord();
            guarded([this] { GravaCabecalho(); });
            return true;
        }
        // Enter in either memo moves the focus on instead of adding a line.
        if (enter && watched == DBMemo3) {
            dxDBTimeEdit12->setFocus();
            return true;
        }
        if (enter && watched == DBMemo1) {
            dxSpinTimeOut->setFocus();
            return true;
        }
        // The instalment count saves the due dates only while an instalment is in edit. Otherwise
        // Enter passes on.
        if (enter && watched == dxSpinEdit2 && parcelaEditando()) {
            guarded([this] { GravaVencimentos(); });
            return true;
        }
        if (enter && watched == Edit1) {
            guarded([this] { BuscaEnter(); });
            return true;
        }
        if (enter && watched == dxUltimos) {
            guarded([this] { Listar(); });
            return true;
        }
        if (watched == dxDBLookupEdit3 || watched == dxDBLookupEdit4) {
            auto* lista = static_cast<TDBLookupComboBox*>(watched);
            const int tecla = k->key();
            // escolhe is true for keys that can change the chosen product. It excludes Enter, Tab,
            // Backtab, Escape, the function keys and the Shift-through-ScrollLock modifier range.
            const bool escolhe = !enter && tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab && tecla != Qt::Key_Escape &&
                                 !(tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35) && !(tecla >= Qt::Key_Shift && tecla <= Qt::Key_ScrollLock);
            if (escolhe && itemExistenteParado(*DM()->QuNFSaidaProd)) {
                // Typing or moving to another product over an existing item starts its edit first.
                lista->ReadOnly = true;
                const HandlerOutcome r = guarded([this] { AlteraItem(); });
                lista->ReadOnly = r != HandlerOutcome::Completed;
                if (r != HandlerOutcome::Completed)
                    return true;
            } else if (escolhe) {
                // Over a new item or one already in edit, the list is freed for typing.
                lista->ReadOnly = false;
            }
        }
        // Delete in the invoice grid deletes the current invoice, and only when there is one. The
        // key never reaches the grid.
        if (k->key() == Qt::Key_Delete && watched == RxDBGrid2) {
            guarded([this] {
                if (DM()->QuNFSaida->Active() && !DM()->QuNFSaida->IsEmpty())
                    ExcluiNota();
            });
            return true;
        }
    } else if (tipo == QEvent::FocusOut) {
        // lista is true when the focus left for a drop-down, which is no real exit from the
        // control.
        const bool lista = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        if (watched == DBIndPres)
            guarded([this] { SaiIndPres(); });
        else if (watched == dxDBLookupEdit1)
            guarded([this] { SaiCliente(); });
        else if (watched == DBIndFinal)
            guarded([this] { SaiIndFinal(); });
        else if (watched == fcCalcEdit10 && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            guarded([this] { MensagemCredito(); });
        else if (watched == DBMemo3) {
            // The memo shrinks back on exit and grows on entry (below), together with its group
            // box.
            DBMemo3->setMinimumHeight(36);
            GroupBox9->setMinimumHeight(0);
        } else if (watched == dxDBLookupEdit4 && !lista) {
            // Leaving the code field for anything but its drop-down ends the mouse navigation, so
            // the next Enter reports unknown codes again.
            estado().navegacaoManual = false;
        }
    } else if (tipo == QEvent::FocusIn) {
        // The focus coming back from a product list's drop-down is no entry into the field.
        const bool daLista = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        // Entering the instalment grid while an instalment is in edit sends the focus back to the
        // plan field.
        if (watched == RxDBGrid1 && parcelaEditando()) {
            // An instalment being typed keeps the focus in its plan.
            dxDBLookupEdit5->setFocus();
        } else if (watched == DBMemo3) {
            DBMemo3->setMinimumHeight(65);
            GroupBox9->setMinimumHeight(85);
        } else if (watched == dxDBGrid1) {
            // Entering the item grid saves or drops the new item (see GradeItensEntrou).
            guarded([this] { GradeItensEntrou(); });
        } else if (!daLista && (watched == dxDBLookupEdit4 || watched == dxDBLookupEdit3 || watched == dxDBSpinEdit1 ||
                                watched == fcCalcEdit1 || watched == fcCalcEdit2)) {
            // Each entry into an item field starts a fresh code entry. voltaFocoCodigo is used
            // once: it is cleared before the focus returns to the code.
            guarded([this] {
                estado().codigoDigitado.clear();
                estado().inicioDigitacao = QTime(23, 59, 59);
                if (estado().voltaFocoCodigo) {
                    estado().voltaFocoCodigo = false;
                    dxDBLookupEdit4->setFocus();
                }
                TDM* dm = DM();
                // A new item is opened only when the invoice has rows, no item is in edit, and
                // either there are no items yet or the current item has no product.
                if (dm->QuNFSaidaProd->Active() && !itemEditando() && dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty() &&
                    (dm->QuNFSaidaProd->IsEmpty() || it(QStringLiteral("CODPRO"))->IsNull())) {
                    NovoItem(false, false);
                    fcCalcEdit8->setText(QStringLiteral("0,00"));
                }
            });
        }
    } else if (tipo == QEvent::MouseButtonRelease && (watched == dxDBLookupEdit4 || watched == dxDBLookupEdit4->lineEdit())) {
        // A mouse click on the code list or its text marks manual navigation, which keeps
        // CodigoEnter from reporting the shown text as unknown.
        estado().navegacaoManual = true;
    }
    // Every event, handled or not, still reaches the base filter unless a branch above returned
    // true.
    return TForm::eventFilter(watched, event);
}

void TFrmNFSaida::ligaItens()
{
    // The filter on these item fields feeds the FocusIn branch of eventFilter, and the one on
    // dxDBGrid1 feeds GradeItensEntrou.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit4, dxDBLookupEdit3, dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2, dxDBGrid1})
        w->installEventFilter(this);
    // Choosing a row in either list, by mouse or keys, runs ProdutoEscolhido.
    for (TDBLookupComboBox* lista : {dxDBLookupEdit4, dxDBLookupEdit3})
        bind(lista, &QComboBox::activated, this, [this](int) { ProdutoEscolhido(); });
    bind(dxDBLookupEdit4->lineEdit(), &QLineEdit::textEdited, this, [](const QString&) {
        // Only the first edit after the sentinel stamps the time, so the stamp is when typing
        // began.
        if (estado().inicioDigitacao == QTime(23, 59, 59))
            estado().inicioDigitacao = Clock::now().time();
    });
    // Quantity typed: the total follows at the item's price.
    bind(dxDBSpinEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // For example, a quantity typed as "2,5" at a price of 3.99 sets the total to 9.975.
        if (!itemEditando())
            return;
        if (const auto q = numeroDigitado(t))
            it(QStringLiteral("TOTPRO"))->setAsFloat(quatroCasas(*q * it(QStringLiteral("PREPRO"))->AsFloat()));
    });
    // Price typed (by a user who may change prices): the total follows.
    bind(fcCalcEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The total is not rewritten while the total field has the focus. Users without
        // ALTERAPRECOVENDA change nothing here.
        if (!itemEditando() || fcCalcEdit2->hasFocus() || !Session::current().granted(QStringLiteral("ALTERAPRECOVENDA")))
            return;
        if (const auto p = numeroDigitado(t))
            it(QStringLiteral("TOTPRO"))->setAsFloat(quatroCasas(*p * it(QStringLiteral("QTDPRO"))->AsFloat()));
    });
    // Total typed: the price is what makes it, to four places.
    bind(fcCalcEdit2, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!itemEditando() || !Session::current().granted(QStringLiteral("ALTERAPRECOVENDA")))
            return;
        // A total of 10 over a quantity of 3 gives a price of 3.3333. A zero or negative total or
        // quantity changes nothing, which also avoids a division by zero.
        const auto total = numeroDigitado(t);
        const double q = it(QStringLiteral("QTDPRO"))->AsFloat();
        if (total && *total > 0 && q > 0)
            it(QStringLiteral("PREPRO"))->setAsFloat(abntRound(*total / q, 4));
    });
    bind(cxButton7, &QPushButton::clicked, this, [this] {
        // The picker is refused for an item that is not being inserted.
        if (DM()->QuNFSaidaProd->State() != dsInsert)
            recusa(QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."));
        products::AbreConsultaProduto(this, products::Picker::Plain);
    });
    bind(cxButton3, &QPushButton::clicked, this, [this] {
        // The products form opens first. The positioning below runs only when the item has a
        // product.
        FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
        TDM* dm = DM();
        if (!dm->QuNFSaidaProd->Active() || it(QStringLiteral("CODPRO"))->IsNull())
            return;
        // When Locate cannot find the item's product in the current product query, the query is
        // reloaded with only that product.
        if (!dm->QuProduto->Locate(QStringLiteral("CODPRO"), it(QStringLiteral("CODPRO"))->Value())) {
            TADOQuery& q = *dm->QuProduto;
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QStringLiteral("select * from produto where codpro = :c"));
            q.ParamByName(QStringLiteral("c")).setValue(it(QStringLiteral("CODPRO"))->Value());
            q.Open();
        }
    });
    bind(cxButton46, &QPushButton::clicked, this, [] {
        // Refreshes the product query only when it is open.
        if (DM()->QuProduto->Active())
            DM()->QuProduto->Refresh();
    });
    bind(cxButton14, &QPushButton::clicked, this, [this] {
        TDM* dm = DM();
        // The vehicle data hang on a saved item: an insert still pending, an empty item set or an
        // item without a product code above 0 are refused.
        if (dm->QuNFSaidaProd->State() == dsInsert)
            recusa(QStringLiteral("É necessário gravar o item antes de prosseguir."));
        if (!dm->QuNFSaidaProd->Active() || dm->QuNFSaidaProd->IsEmpty() || it(QStringLiteral("CODPRO"))->AsInteger() <= 0)
            recusa(QStringLiteral("É necessário inserir/gravar o item antes de prosseguir."));
        TADOQuery& vei = *dm->QuNFSaidaVeiculo;
        vei.Close();
        vei.SQL.Clear();
        // The vehicle row is tied to the item by its CODAUT.
        vei.SQL.Add(QStringLiteral("select * from NFSaidaVeiculo where codaut = :a"));
        vei.ParamByName(QStringLiteral("a")).setValue(it(QStringLiteral("CODAUT"))->Value());
        vei.Open();
        // A missing row is appended with the item's product and CODAUT, and with both model year
        // and build year set to the current year, before the dialog opens.
        if (vei.IsEmpty()) {
            vei.Append();
            vei.FieldByName(QStringLiteral("CODPRO"))->setValue(it(QStringLiteral("CODPRO"))->Value());
            vei.FieldByName(QStringLiteral("CODAUT"))->setValue(it(QStringLiteral("CODAUT"))->Value());
            const QString ano = QString::number(Clock::today().year());
            vei.FieldByName(QStringLiteral("anoMod"))->setAsString(ano);
            vei.FieldByName(QStringLiteral("anoFab"))->setAsString(ano);
        }
        desktools::FrmNFSaidaVeiculo()->ShowModal();
    });
    // Moving over the items shows each item's product price beside the typed one.
    bind(DM()->DsNFSaidaProd, &TDataSource::recordMoved, this, [this] { PrecoReferencia(); });
}

int TFrmNFSaida::AbreListaProdutos(TDBLookupComboBox* lista)
{
    TDM* dm = DM();
    // The list is freed first. An existing item in browse is put into edit while the list is
    // briefly read-only.
    lista->ReadOnly = false;
    if (itemExistenteParado(*dm->QuNFSaidaProd)) {
        lista->ReadOnly = true;
        AlteraItem();
        lista->ReadOnly = false;
    }
    // Returns the row of the last saved product, or -1 when there is none or it is not in the
    // list. For example, with ultimoProdutoGravado 57 on row 4, it returns 4.
    int linha = -1;
    if (const int ultimo = estado().ultimoProdutoGravado; ultimo > 0)
        for (int i = 0; i < lista->count(); ++i)
            if (lista->itemData(i).toLongLong() == ultimo) {
                linha = i;
                break;
            }
    // A new item gets its price as the list opens.
    if (dm->QuNFSaidaProd->Active() && dm->QuNFSaidaProd->State() == dsInsert)
        PrecoDoItem();
    return linha;
}

void TFrmNFSaida::ProdutoEscolhido()
{
    // Nothing happens without an item in edit that has a product.
    if (!itemEditando() || it(QStringLiteral("CODPRO"))->IsNull())
        return;
    // The quantity first: the total is the price times it.
    if (it(QStringLiteral("QTDPRO"))->IsNull())
        it(QStringLiteral("QTDPRO"))->setAsFloat(1);
    PrecoDoItem();
    mostraCodigoDoItem();
}

// Returns false while the drop-down is shown, so Enter there is left to the list.
bool TFrmNFSaida::focoNoCodigo() const
{
    // The dropped-down list keeps its keys: Enter there chooses the row under the cursor.
    if (dxDBLookupEdit4->view()->isVisible())
        return false;
    const QWidget* foco = QApplication::focusWidget();
    // True only when the focus is on the combo itself or on its line edit.
    return foco && (foco == dxDBLookupEdit4 || foco == dxDBLookupEdit4->lineEdit());
}

void TFrmNFSaida::mostraCodigoDoItem()
{
    TADOQuery& itens = *DM()->QuNFSaidaProd;
    // Runs only when the list has no current row, that is, when the item's product is not among
    // its entries.
    if (!itens.Active() || itens.IsEmpty() || dxDBLookupEdit4->currentIndex() >= 0 || it(QStringLiteral("CODPRO"))->IsNull())
        return;
    // A product outside the list (a narrowed or older list) still shows its code.
    dxDBLookupEdit4->setEditText(leValor(*DM()->Connect, QStringLiteral("select IDEPRO from produto where codpro = :c"),
                                         {{QStringLiteral("c"), it(QStringLiteral("CODPRO"))->AsInteger()}})
                                     .toString());
}

void TFrmNFSaida::PrecoReferencia()
{
    TDM* dm = DM();
    TADOQuery& itens = *dm->QuNFSaidaProd;
    // Runs only on TabSheet2, with the items open, in browse and not empty. A row being typed
    // keeps what the user entered.
    if (PageControl1->currentWidget() != TabSheet2 || !itens.Active() || itens.State() != dsBrowse || itens.IsEmpty())
        return;
    // An item without a product shows 0.
    const QVariant preco = it(QStringLiteral("CODPRO"))->IsNull()
                               ? QVariant(0.0)
                               : leValor(*dm->Connect, QStringLiteral("select PREPRO from produto where codpro = :c"),
                                         {{QStringLiteral("c"), it(QStringLiteral("CODPRO"))->AsInteger()}});
    // The price is shown in Brazilian format with two decimals, so 1234.5 is shown as "1.234,50".
    fcCalcEdit8->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(preco.toDouble(), 'f', 2));
    mostraCodigoDoItem();
}

} // namespace zedmar
