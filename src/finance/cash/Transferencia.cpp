/*
 * Records transfers of balance between two accounts of the bank list, using the shared
 * DM()->QuTransferencia and DM()->QuBanco queries. A new transfer is an appended row in insert
 * state, filled through the pickers and the value field. BtnTransferirClick then cancels that row
 * and passes its values to financeiro::transfere, which returns the new code; the lists are
 * reopened and the cursor moves to that code. BtnExtornarClick reverses the current saved transfer
 * by its code, and mostraContas keeps the four read-only agency and account boxes in step with the
 * current row.
 */
#include "finance/cash/Transferencia.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// A picker that stores the CODBAN of the chosen bank-list row in the given transfer field while
// showing that row's NOMBAN.
TDBLookupComboBox* seletorConta(QWidget* parent, const QString& name, const QString& field, const QString& hint)
{
    auto* c = new TDBLookupComboBox(parent, name);
    c->setDataSource(DM()->DsTransferencia);
    c->setDataField(field);
    c->setListSource(DM()->DsBanco);
    c->setKeyField(QStringLiteral("CODBAN"));
    c->setListField(QStringLiteral("NOMBAN"));
    c->setToolTip(hint);
    return c;
}

// Display box that cannot be typed into or reached with Tab.
QLineEdit* somenteLeitura(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TFrmTransferencia::TFrmTransferencia(QWidget* owner) : TForm(owner, QStringLiteral("FrmTransferencia"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Transferência de Saldo"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    BtnEditar = botao(this, QStringLiteral("BtnEditar"), QStringLiteral("Editar Relatório"));
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Transferência de Saldo (Caixa/Banco)"), {BtnEditar, BtnAjuda, BtnFechar}));

    // Every account, whatever list another window left behind, so both pickers and the
    // list's names show them all.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});

    auto* contas = new QHBoxLayout;
    // Frames one side of the transfer, stacking its picker, agency and account in a form.
    auto grupo = [&](const QString& titulo, TDBLookupComboBox* combo, QLineEdit* agencia, QLineEdit* conta) {
        auto* g = new QGroupBox(titulo, this);
        auto* f = new QFormLayout(g);
        f->addRow(QStringLiteral("Caixa/Banco:"), combo);
        f->addRow(QStringLiteral("Agência:"), agencia);
        f->addRow(QStringLiteral("Conta:"), conta);
        return g;
    };
    CmbDebitada = seletorConta(this, QStringLiteral("CmbDebitada"), QStringLiteral("BAN1TRA"), QStringLiteral("Banco Debitado"));
    CmbCreditada = seletorConta(this, QStringLiteral("CmbCreditada"), QStringLiteral("BAN2TRA"), QStringLiteral("Banco Creditado"));
    EditAgencia1 = somenteLeitura(this, QStringLiteral("EditAgencia1"));
    EditConta1 = somenteLeitura(this, QStringLiteral("EditConta1"));
    EditAgencia2 = somenteLeitura(this, QStringLiteral("EditAgencia2"));
    EditConta2 = somenteLeitura(this, QStringLiteral("EditConta2"));
    // Each side group gets stretch 2 and the middle value column gets 1.
    contas->addWidget(grupo(QStringLiteral("Conta Debitada"), CmbDebitada, EditAgencia1, EditConta1), 2);

    auto* meio = new QFormLayout;
    EditValor = new TDBEdit(this, QStringLiteral("EditValor"), DM()->DsTransferencia, QStringLiteral("SALTRA"));
    // The code comes from the stored row, so it is only shown, never typed.
    EditCodigo = new TDBEdit(this, QStringLiteral("EditCodigo"), DM()->DsTransferencia, QStringLiteral("CODTRA"));
    EditCodigo->setReadOnly(true);
    EditCodigo->setFocusPolicy(Qt::NoFocus);
    meio->addRow(QStringLiteral("Valor a Transferir:"), EditValor);
    meio->addRow(QStringLiteral("Código:"), EditCodigo);
    contas->addLayout(meio, 1);
    contas->addWidget(grupo(QStringLiteral("Conta Creditada"), CmbCreditada, EditAgencia2, EditConta2), 2);
    layout->addLayout(contas);

    auto* botoes = new QHBoxLayout;
    BtnNova = botao(this, QStringLiteral("BtnNova"), QStringLiteral("&Nova Transf."));
    BtnTransferir = botao(this, QStringLiteral("BtnTransferir"), QStringLiteral("< &Transferir >"));
    BtnTransferir->setToolTip(QStringLiteral("Transferir"));
    BtnExtornar = botao(this, QStringLiteral("BtnExtornar"), QStringLiteral("&Extornar"));
    BtnExtornar->setToolTip(QStringLiteral("Excluir"));
    BtnCancelar = botao(this, QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"));
    BtnImprimir = botao(this, QStringLiteral("BtnImprimir"), QStringLiteral("Imprimir"));
    for (QPushButton* b : {BtnNova, BtnTransferir, BtnExtornar, BtnCancelar, BtnImprimir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    layout->addLayout(botoes);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsTransferencia);
    // The list is read-only; a transfer is entered only through the pickers and value above.
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowTint(true);
    // Each width is a percent share of 1366 - 70 = 1296 pixels, with integer division: 3% gives
    // 3888 / 100 = 38 and 15% gives 194. The shares add up to 93%.
    const int largura = 1366 - 70;
    auto pct = [&](int p) { return largura * p / 100; };
    // The lower-case fields are both banks' names, agencies and accounts as the transfer query
    // returns them.
    DBGrid1->setColumns({{QStringLiteral("CODTRA"), QStringLiteral("Cód."), pct(3)},
                         {QStringLiteral("DATTRA"), QStringLiteral("Data Mov."), pct(10)},
                         {QStringLiteral("nomban1"), QStringLiteral("Conta Debitada (-)"), pct(15)},
                         {QStringLiteral("ageban1"), QStringLiteral("Agê. (-)"), pct(5)},
                         {QStringLiteral("conban1"), QStringLiteral("Conta (-)"), pct(10)},
                         {QStringLiteral("SALTRA"), QStringLiteral("Transferido"), pct(15)},
                         {QStringLiteral("nomban2"), QStringLiteral("Conta Creditada (+)"), pct(15)},
                         {QStringLiteral("ageban2"), QStringLiteral("Agê. (+)"), pct(10)},
                         {QStringLiteral("conban2"), QStringLiteral("Conta (+)"), pct(10)}});
    layout->addWidget(DBGrid1, 1);

    bind(BtnNova, &QPushButton::clicked, this, [this] { BtnNovaClick(); });
    bind(BtnTransferir, &QPushButton::clicked, this, [this] { BtnTransferirClick(); });
    bind(BtnExtornar, &QPushButton::clicked, this, [this] { BtnExtornarClick(); });
    bind(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    bind(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    bind(BtnEditar, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("Transferencia.rtm")); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("transferencia.mp4")); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    // Both moving to another transfer and changing a field refresh the agency and account boxes.
    bind(DM()->DsTransferencia, &TDataSource::recordMoved, this, [this] { mostraContas(); });
    bind(DM()->DsTransferencia, &TDataSource::dataChanged, this, [this] { mostraContas(); });
    // After the debited account of a new transfer is chosen, focus moves on to the value.
    bind(CmbDebitada, &QComboBox::activated, this, [this] {
        mostraContas();
        if (digitando())
            EditValor->setFocus();
    });
    bind(CmbCreditada, &QComboBox::activated, this, [this] { mostraContas(); });
    // A click on a picker with no transfer at hand starts one.
    for (QWidget* w : {static_cast<QWidget*>(CmbDebitada), static_cast<QWidget*>(CmbCreditada)})
        w->installEventFilter(this);
    // Watched so that Enter in the value jumps to the credited picker.
    EditValor->installEventFilter(this);

    restaura(DM()->QuTransferencia);
    // Fills the boxes for whichever row is current on opening.
    mostraContas();
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

// True only while a new transfer is being typed; edits of a saved row do not count.
bool TFrmTransferencia::digitando() const
{
    return DM()->QuTransferencia->State() == dsInsert;
}

bool TFrmTransferencia::eventFilter(QObject* watched, QEvent* event)
{
    // A press on either picker starts a new transfer when nothing is being typed and the current
    // row has no code. The press is not consumed, so the picker still opens.
    if (event->type() == QEvent::MouseButtonPress && (watched == CmbDebitada || watched == CmbCreditada) && !digitando() && DM()->QuTransferencia->FieldByName(QStringLiteral("CODTRA"))->IsNull())
        guarded([this] { BtnNovaClick(); });
    // Enter in the value moves focus to the credited picker and is consumed.
    if (event->type() == QEvent::KeyPress && watched == EditValor && digitando()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmbCreditada->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// With the query closed or a picker empty, that side's two boxes are cleared. Otherwise each box
// takes the bank list's AGEBAN or CONBAN for the code, which is why the constructor loads every
// account.
void TFrmTransferencia::mostraContas()
{
    TADOQuery* t = DM()->QuTransferencia;
    auto mostra = [&](const char* campo, QLineEdit* agencia, QLineEdit* conta) {
        const QVariant codban = t->Active() ? t->FieldByName(QLatin1String(campo))->Value() : QVariant();
        TADOQuery* b = DM()->QuBanco;
        agencia->setText(codban.isNull() ? QString() : b->Lookup(QStringLiteral("CODBAN"), codban, QStringLiteral("AGEBAN")).toString());
        conta->setText(codban.isNull() ? QString() : b->Lookup(QStringLiteral("CODBAN"), codban, QStringLiteral("CONBAN")).toString());
    };
    mostra("BAN1TRA", EditAgencia1, EditConta1);
    mostra("BAN2TRA", EditAgencia2, EditConta2);
}

void TFrmTransferencia::BtnNovaClick()
{
    // A second click while typing keeps the row under way instead of appending another.
    if (digitando())
        return;
    TADOQuery* t = DM()->QuTransferencia;
    t->Append();
    t->FieldByName(QStringLiteral("DATTRA"))->setValue(Clock::today());
    CmbDebitada->setFocus();
}

void TFrmTransferencia::BtnTransferirClick()
{
    // Abort ends the click after each message, so no transfer is made without a row in insert
    // state and both accounts set.
    if (!digitando()) {
        ShowMessage(QStringLiteral("Clique em \"Nova Transf.\" para iniciar uma nova transferência."));
        Abort();
    }
    // Pushes the text still in the value box into SALTRA before it is read.
    EditValor->UpdateRecord();
    TADOQuery* t = DM()->QuTransferencia;
    // A missing date falls back to today.
    QDate dia = t->FieldByName(QStringLiteral("DATTRA"))->AsDateTime().date();
    if (!dia.isValid())
        dia = Clock::today();
    const QVariant debitada = t->FieldByName(QStringLiteral("BAN1TRA"))->Value();
    const QVariant creditada = t->FieldByName(QStringLiteral("BAN2TRA"))->Value();
    if (debitada.isNull()) {
        ShowMessage(QStringLiteral("Informe a Conta Debitada!"));
        CmbDebitada->setFocus();
        Abort();
    }
    if (creditada.isNull()) {
        ShowMessage(QStringLiteral("Informe a Conta Creditada!"));
        CmbCreditada->setFocus();
        Abort();
    }
    // Every value is taken before the Cancel below discards the typed row.
    const double valor = t->FieldByName(QStringLiteral("SALTRA"))->AsFloat();
    // The row and both balances go in one transaction, the balances moved on the server.
    t->Cancel();
    const qint64 codigo = financeiro::transfere(*DM()->Connect, dia, debitada.toInt(), creditada.toInt(), valor);
    // The lists are reopened so the balances and the new row show, and then the cursor is put on
    // the returned code.
    reabreListas();
    t->Locate(QStringLiteral("CODTRA"), codigo, {});
    ShowMessage(QStringLiteral("Transferência completa!"));
}

void TFrmTransferencia::BtnExtornarClick()
{
    TADOQuery* t = DM()->QuTransferencia;
    // There is nothing to reverse while typing, on an empty list, or on a row without a code.
    if (digitando() || t->IsEmpty() || t->FieldByName(QStringLiteral("CODTRA"))->IsNull())
        return;
    if (MessageBox(QStringLiteral("Confirma Extorno?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // After the reversal, the lists are reloaded so the balances and the list match the server.
    financeiro::estornaTransferencia(*DM()->Connect, t->FieldByName(QStringLiteral("CODTRA"))->AsLargeInt());
    reabreListas();
}

void TFrmTransferencia::BtnCancelarClick()
{
    if (digitando())
        DM()->QuTransferencia->Cancel();
    mostraContas();
}

// Reloads the bank list and the transfer list, then refreshes the boxes.
void TFrmTransferencia::reabreListas()
{
    DM()->QuBanco->Close();
    DM()->QuBanco->Open();
    restaura(DM()->QuTransferencia);
    mostraContas();
}

void TFrmTransferencia::BtnImprimirClick()
{
    TADOQuery* t = DM()->QuTransferencia;
    // Printing is skipped while a new transfer is being typed or when there is none.
    if (digitando() || t->IsEmpty())
        return;
    TDMRel::installSeedTemplates();
    print::Report r;
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    r.loadFromFile(TDMRel::templatePath(QStringLiteral("Transferencia.rtm")));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    // The template's codtra search is set to the current code, and its user label to the session's
    // NOMUSU.
    r.autoSearchField(QStringLiteral("codtra")).searchExpression = t->FieldByName(QStringLiteral("CODTRA"))->AsString();
    r.component(QStringLiteral("lblUsuario")).text = Session::current().value(QStringLiteral("NOMUSU"));
    r.print(this);
}

void TFrmTransferencia::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Esc cancels a transfer under way and Alt+F4 closes the window. Both keys are cleared so they
    // go no further; other keys pass untouched.
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelarClick();
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmTransferencia::FormClose(TCloseAction& action)
{
    // An unfinished transfer is dropped so the shared query is not left in insert state.
    if (digitando())
        DM()->QuTransferencia->Cancel();
    action = caFree;
}

} // namespace zedmar
