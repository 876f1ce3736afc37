/*
 * Builds the receivable entry panel over the shared query DM()->QuReceber and its source
 * DsReceber: data-bound editors, customer and account-plan lookups, an instalment count and a
 * navigator whose title shows the record position. Novo appends a row with defaults. Grava pushes
 * the typed values into the fields and runs its guards in order, then either posts the row or,
 * when more than one instalment is asked for and confirmed, hands the row to divide, which writes
 * one receivable per instalment through gravaParcelas. Documento, built from the row's origin
 * columns, decides whether the row came from a document, and that changes the guards, the amount
 * owed and the bank given to instalments. daLista_ separates the receivables window's entry from
 * the stand-alone one.
 */
#include "finance/receivables/EntradaReceber.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Every helper goes through the shared query, so the entry works on whatever row QuReceber's
// cursor is on, including a row moved to by another window using the same query.
TADOQuery* qr() { return DM()->QuReceber; }
// The field is looked up by name on each call and nothing is kept here, so a query that was
// reopened or had its fields rebuilt is picked up.
TField* campo(const char* nome) { return qr()->FieldByName(QLatin1String(nome)); }

} // namespace

// The base class is given the query plus the receivables table's name and its key, document
// number, customer and settled-flag columns, which it needs for the work it shares with the
// payables entry.
EntradaReceber::EntradaReceber(QWidget* parent, bool daLista)
    : EntradaContas(parent, qr(),
                    {QStringLiteral("receber"), QStringLiteral("codrec"), QStringLiteral("numrec"), QStringLiteral("codcli"), QStringLiteral("conrec")}),
      daLista_(daLista)
{
    setObjectName(QStringLiteral("EntradaReceber"));
    TDataSource* ds = DM()->DsReceber;
    // The key is shown but cannot be typed, so the user never changes the identity of a saved row.
    DBEditCODREC = campoEditavel(ds, "CODREC");
    DBEditCODREC->setReadOnly(true);
    DBEditEMIREC = campoEditavel(ds, "EMIREC");
    DBLookupCODCLI = new TDBLookupComboBox(this, QStringLiteral("DBLookupCODCLI"), ds, QStringLiteral("CODCLI"), DM()->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    DBLookupCODCLI->setMaxVisibleItems(17);
    BtnConsultaCliente = botao(this, QStringLiteral("BtnConsultaCliente"), QStringLiteral("Consulta Cliente"));
    DBEditNUMREC = campoEditavel(ds, "NUMREC");
    editorNumero_ = DBEditNUMREC;
    DBEditTIPREC = campoEditavel(ds, "TIPREC");
    DBEditVLRREC = campoEditavel(ds, "VLRREC");
    DBEditVLRREC->setToolTip(QStringLiteral("Valor a Receber"));
    DBEditVENREC = campoEditavel(ds, "VENREC");
    DBLookupCODPLA = new TDBLookupComboBox(this, QStringLiteral("DBLookupCODPLA"), ds, QStringLiteral("CODPLA"), DM()->DsPlano,
        QStringLiteral("CODPLA"), QStringLiteral("DESPLA"));
    BtnConsultaPlano = botao(this, QStringLiteral("BtnConsultaPlano"), QStringLiteral("Consulta Plano de Conta"));
    SpinParcelas = new QSpinBox(this);
    SpinParcelas->setObjectName(QStringLiteral("SpinParcelas"));
    // The count never goes below 1, which means a single row, so Grava's split only runs after an
    // explicit choice of two or more instalments.
    SpinParcelas->setRange(1, 100);
    SpinParcelas->setToolTip(QStringLiteral("Nº de Parcelas"));
    DBMemoOBSREC = new TDBMemo(this, QStringLiteral("DBMemoOBSREC"));
    DBMemoOBSREC->setDataSource(ds);
    DBMemoOBSREC->setDataField(QStringLiteral("OBSREC"));
    DBMemoOBSREC->setMaximumHeight(90);

    auto* form = new QFormLayout;
    // Puts a lookup and its consult button on one row; the stretch factor 1 gives the spare width
    // to the lookup and leaves the button at its natural size.
    auto linha = [&](QWidget* a, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(b);
        return h;
    };
    for (TDBEdit* e : {DBEditCODREC, DBEditEMIREC, DBEditVENREC, DBEditVLRREC})
        e->setMaximumWidth(160);
    form->addRow(QStringLiteral("Código:"), DBEditCODREC);
    form->addRow(QStringLiteral("Emissão:"), DBEditEMIREC);
    form->addRow(QStringLiteral("Cliente:"), linha(DBLookupCODCLI, BtnConsultaCliente));
    form->addRow(QStringLiteral("Nº do Doc:"), DBEditNUMREC);
    form->addRow(QStringLiteral("Tipo do Doc:"), DBEditTIPREC);
    form->addRow(QStringLiteral("Valor:"), DBEditVLRREC);
    form->addRow(QStringLiteral("Vencimento:"), DBEditVENREC);
    form->addRow(QStringLiteral("Plano de Contas:"), linha(DBLookupCODPLA, BtnConsultaPlano));
    form->addRow(QStringLiteral("Gerar Parcelas (Nº):"), SpinParcelas);
    form->addRow(QStringLiteral("Observação:"), DBMemoOBSREC);

    // GroupBoxNavegador is placed in the layout right after this call, so the navigator is set up
    // first.
    criaNavegador(ds);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(GroupBoxNavegador);
    layout->addStretch(1);

    // Both moving to another record and changing data refresh the navigator title, so the position
    // text stays in step with the query.
    bind(ds, &TDataSource::recordMoved, this, [this] { AtualizaStatus(); });
    bind(ds, &TDataSource::dataChanged, this, [this] { AtualizaStatus(); });
    // With a customer chosen, QuCliente is reopened on that customer alone so the customers window
    // opens on it; with none chosen, the window opens on whatever QuCliente already holds.
    bind(BtnConsultaCliente, &QPushButton::clicked, this, [] {
        const QVariant cliente = campo("CODCLI")->Value();
        if (!cliente.isNull())
            reabre(DM()->QuCliente, {QStringLiteral("select * from cliente"), QStringLiteral("where codcli = :c")},
                   {{QStringLiteral("c"), cliente}});
        FrmPrincipal()->MenuItem(QStringLiteral("Clientes1"))->Click();
    });
    bind(BtnConsultaPlano, &QPushButton::clicked, this,
         [] { FrmPrincipal()->MenuItem(QStringLiteral("PlanodeContas1"))->Click(); });
    // The title is filled once at construction, before any record move or data change can fire.
    AtualizaStatus();
}

void EntradaReceber::AtualizaStatus()
{
    GroupBoxNavegador->setTitle(TDBNavigator::TextoRegistro(qr()));
}

QString EntradaReceber::Documento() const
{
    // An inactive or empty query has no current row; the empty result makes such a state count as
    // a row entered by hand.
    if (!qr()->Active() || qr()->IsEmpty())
        return {};
    QHash<QString, QVariant> valores;
    // CODVEN is only taken into account for the receivables window's entry, so the same row can
    // count as a document there and as entered by hand in the stand-alone window.
    for (const QString& coluna : financeiro::colunasOrigem())
        if (daLista_ || coluna != QLatin1String("CODVEN"))
            valores.insert(coluna, qr()->FieldByName(coluna)->Value());
    valores.insert(QStringLiteral("NUMREC"), campo("NUMREC")->Value());
    return financeiro::mensagemDocumento(valores);
}

void EntradaReceber::Novo()
{
    // A row still being edited goes through Grava and all its guards before the new row is
    // appended, instead of being left to Append.
    if (Editando())
        Grava();
    qr()->Append();
    if (daLista_)
        campo("CONREC")->setValue(QStringLiteral("N"));
    campo("CODBAN")->setValue(1);
    campo("CODPLA")->setValue(5);
    campo("EMIREC")->setValue(Clock::today());
    campo("VENREC")->setValue(Clock::today());
    // The settled flag is set only in list mode, while bank, plan, both dates and the next
    // document number are preset in both modes; Grava sets CONREC again when posting.
    campo("NUMREC")->setValue(proximoNumero());
    // Resets the count so that an earlier choice of several instalments is not applied to the new
    // row by mistake.
    SpinParcelas->setValue(1);
    DBEditEMIREC->setFocus();
    AtualizaStatus();
}

void EntradaReceber::Grava()
{
    // Nothing happens when the query is neither inserting nor editing, so Grava can be called
    // freely, as Novo does.
    if (!Editando())
        return;
    // What the user typed reaches the fields before anything is checked.
    DM()->DsReceber->notifyUpdateData();
    // dsEdit means a saved row is being changed; a new row (dsInsert) skips the permission and
    // amount checks that follow.
    const bool existente = qr()->State() == dsEdit;
    if (existente && !Session::current().allows(QStringLiteral("CONTARECEBER2"))) {
        qr()->Cancel();
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    }
    // Settled rows are only guarded in the receivables window; each refusal cancels the edit
    // first, so the row goes back to its stored values.
    if (daLista_ && campo("CONREC")->AsString() == QLatin1String("S")) {
        qr()->Cancel();
        recusa(QStringLiteral("Documento já baixado, não é possível a alteração."));
    }
    const QString documento = Documento();
    // For a saved document row the amount must still match what is owed once both are rounded to 2
    // places: 100.004 against 100.00 passes, while 90.00 against 100.00 is refused with the
    // document's message.
    if (existente && !documento.isEmpty()
        && Arredonda(campo("VLRREC")->AsFloat(), 2) != Arredonda(campo("VLRMEN")->AsFloat(), 2)) {
        qr()->Cancel();
        recusa(documento);
    }
    if (campo("CODCLI")->IsNull())
        recusa(QStringLiteral("É necessário informar o Cliente!"), DBLookupCODCLI);
    if (campo("CODPLA")->IsNull())
        recusa(QStringLiteral("É necessário informar o Plano de Conta!"), DBLookupCODPLA);
    // When the split is confirmed, Grava returns without posting the row itself, leaving it to
    // divide and gravaParcelas; a refusal of the question falls through to a normal save.
    if (SpinParcelas->value() > 1
        && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        divide(SpinParcelas->value());
        return;
    }
    if (campo("EMIREC")->IsNull())
        campo("EMIREC")->setValue(Clock::today());
    if (campo("VENREC")->IsNull())
        campo("VENREC")->setValue(Clock::today());
    // Every row posted here is marked as not settled.
    campo("CONREC")->setValue(QStringLiteral("N"));
    if (campo("CODBAN")->IsNull())
        campo("CODBAN")->setValue(1);
    // A row entered by hand owes what was typed.
    if (documento.isEmpty())
        campo("VLRMEN")->setValue(campo("VLRREC")->Value());
    qr()->Post();
    // The duplicate check runs after Post, so it sees the saved row.
    verificaDuplicidade();
    AtualizaStatus();
}

void EntradaReceber::divide(int n)
{
    // The first origin column with a value, in the listed order, becomes the instalments' origin;
    // a row holding both an OS and an outgoing invoice gets the OS. The quick-sale origin is
    // skipped outside the receivables window.
    const QString documento = Documento();
    financeiro::NovoReceber base;
    if (!documento.isEmpty())
        for (financeiro::Origem o : {financeiro::Origem::Pedido, financeiro::Origem::Pedido2, financeiro::Origem::OS,
                                     financeiro::Origem::NFSaida, financeiro::Origem::Venda}) {
            const QVariant v = qr()->FieldByName(financeiro::colunaOrigem(o))->Value();
            if (!v.isNull() && (daLista_ || o != financeiro::Origem::Venda)) {
                base.origem = o;
                base.codigoOrigem = v;
                break;
            }
        }
    base.tipo = campo("TIPREC")->AsString();
    base.cliente = campo("CODCLI")->Value();
    base.plano = campo("CODPLA")->Value();
    // A row with no issue date or due date gets today, as a single save would.
    base.emissao = campo("EMIREC")->IsNull() ? Clock::today() : campo("EMIREC")->AsDate();
    // Hand-entered rows go to bank 1; a document's instalments keep the row's bank as passed
    // through financeiro::contaOuCaixa.
    base.banco = documento.isEmpty() ? QVariant(1) : financeiro::contaOuCaixa(campo("CODBAN")->Value());
    base.observacao = campo("OBSREC")->AsString();
    const QDate primeiro = campo("VENREC")->IsNull() ? Clock::today() : campo("VENREC")->AsDate();
    // The lambda copies base for each instalment, so only the number, due date and value differ
    // between the rows written; the numbers come from gravaParcelas working on the row's NUMREC.
    gravaParcelas(financeiro::divideParcelas(campo("VLRREC")->AsFloat(), n, primeiro), campo("NUMREC")->AsString(),
                  [&base](TADOConnection& conn, const QString& numero, const financeiro::Parcela& p) {
                      financeiro::NovoReceber r = base;
                      r.numero = numero;
                      r.vencimento = p.vencimento;
                      r.valor = p.valor;
                      financeiro::insereReceber(conn, r);
                  });
    // Back to one instalment, so a following save does not split again.
    SpinParcelas->setValue(1);
    AtualizaStatus();
}

void EntradaReceber::Exclui()
{
    // Documento is passed as a callable, so the message is built for the row that is current at
    // the moment excluiConta asks for it.
    excluiConta(QStringLiteral("CONTARECEBER2"), daLista_, [this] { return Documento(); });
}

} // namespace zedmar
