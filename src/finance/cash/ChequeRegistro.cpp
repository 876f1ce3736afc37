/*
 * Builds the cheque register panel over DM()->DsCheque and holds the save, new, delete and cancel
 * rules that both cheque windows call. Every action works on the shared QuCheque. GravaCheque
 * validates and posts the row in edit or insert. NovoCheque saves first and then appends a row
 * dated today. ExcluiCheque deletes by code through the connection and requeries. A refusal ends
 * its action through Abort, and the navigator and the memo's Enter handler run their calls inside
 * guarded. Editing an existing cheque and deleting need the CHEQUES2 session permission, and with
 * controle set, cleared cheques cannot be saved.
 */
#include "finance/cash/ChequeRegistro.h"

#include "data/DM.h"
#include "finance/Comum.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace zedmar {

bool podeAlterarCheques()
{
    // Only an exact "N" denies; any other value allows editing and deleting.
    return Session::current().value(QStringLiteral("CHEQUES2")) != QLatin1String("N");
}

ChequeRegistro::ChequeRegistro(QWidget* parent, bool controle) : QGroupBox(parent), controle_(controle)
{
    setObjectName(QStringLiteral("GrpCheque"));
    setTitle(QStringLiteral("Registro 0 de 0"));
    TDataSource* ds = DM()->DsCheque;
    auto* grade = new QGridLayout(this);
    CmbCliente = new TDBLookupComboBox(this, QStringLiteral("CmbCliente"), ds, QStringLiteral("CODCLI"), DM()->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    auto edit = [&](const char* nome, const char* campo) { return new TDBEdit(this, QLatin1String(nome), ds, QLatin1String(campo)); };
    EditNumero = edit("EditNumero", "NUMCHE");
    EditEmissao = edit("EditEmissao", "EMICHE");
    EditLancamento = edit("EditLancamento", "LANCHE");
    EditVencimento = edit("EditVencimento", "VENCHE");
    EditValor = edit("EditValor", "VLRCHE");
    EditBanco = edit("EditBanco", "BANCHE");
    EditAgencia = edit("EditAgencia", "AGECHE");
    EditConta = edit("EditConta", "CCCHE");
    EditEmissor = edit("EditEmissor", "EMISCHE");
    EditDestinatario = edit("EditDestinatario", "RECECHE");
    MemoObs = new TDBMemo(this, QStringLiteral("MemoObs"));
    MemoObs->setDataSource(ds);
    MemoObs->setDataField(QStringLiteral("OBSCHE"));
    MemoObs->setMaximumHeight(90);
    MemoObs->installEventFilter(this);
    // Each logical row takes two grid rows, label above field. For example, linha(2, 2, ...) puts
    // "Agência" at row 4 and its field at row 5, so rows 0 to 9 are used and the navigator goes to
    // row 10.
    auto linha = [&](int l, int c, const QString& rotulo, QWidget* w, int span = 1) {
        grade->addWidget(new QLabel(rotulo, this), l * 2, c, 1, span);
        grade->addWidget(w, l * 2 + 1, c, 1, span);
    };
    linha(0, 0, QStringLiteral("Cliente"), CmbCliente, 3);
    linha(0, 3, QStringLiteral("Número"), EditNumero);
    linha(1, 0, QStringLiteral("Emissão"), EditEmissao);
    linha(1, 1, QStringLiteral("Lançamento"), EditLancamento);
    linha(1, 2, QStringLiteral("Vencimento"), EditVencimento);
    linha(1, 3, QStringLiteral("Valor"), EditValor);
    linha(2, 0, QStringLiteral("Banco"), EditBanco, 2);
    linha(2, 2, QStringLiteral("Agência"), EditAgencia);
    linha(2, 3, QStringLiteral("Conta"), EditConta);
    linha(3, 0, QStringLiteral("Emissor"), EditEmissor, 2);
    linha(3, 2, QStringLiteral("Destinatário"), EditDestinatario, 2);
    linha(4, 0, QStringLiteral("Observação"), MemoObs, 4);

    DBNavigator1 = financas::navegadorRegistro(this, ds);
    // Any button not listed, such as 1 or 4, reaches default, which sets handled back to false so
    // the navigator acts on it itself. Moving first cancels the edit, discarding unsaved typing,
    // and then redraws the counter.
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        guarded([&] {
            switch (button) {
            case 0:
            case 2:
            case 3:
            case 5: {
                CancelaEdicao();
                TADOQuery* q = DM()->QuCheque;
                if (button == 0)
                    q->First();
                else if (button == 2)
                    q->Prior();
                else if (button == 3)
                    q->Next();
                else
                    q->Last();
                MostraRegistro();
                break;
            }
            case 6: NovoCheque(); break;
            case 7: ExcluiCheque(); break;
            case 8: DM()->QuCheque->Edit(); break;
            case 9: GravaCheque(); break;
            case 10: CancelaEdicao(); break;
            default: handled = false;
            }
        });
    };
    grade->addWidget(DBNavigator1, 10, 0, 1, 4);
}

bool ChequeRegistro::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the note saves a pending change and goes back to the value.
    if (watched == MemoObs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] {
                // The memo is not part of escreveCampos, so its text is written to OBSCHE here
                // before the save. Returning true keeps Enter from adding a line break.
                MemoObs->UpdateRecord();
                GravaCheque();
                EditValor->setFocus();
            });
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

bool ChequeRegistro::Editando() const
{
    const TDataSetState s = DM()->QuCheque->State();
    return s == dsEdit || s == dsInsert;
}

void ChequeRegistro::escreveCampos()
{
    // Pushes each edit's text into its field so validation sees what was typed. The customer combo
    // and the memo are not in this list.
    for (TDBEdit* e : {EditNumero, EditEmissao, EditLancamento, EditVencimento, EditValor, EditBanco, EditAgencia, EditConta,
                       EditEmissor, EditDestinatario})
        e->UpdateRecord();
}

void ChequeRegistro::GravaCheque()
{
    TADOQuery* q = DM()->QuCheque;
    if (!Editando())
        return;
    escreveCampos();
    // Only changes to an existing row need the permission; a new cheque in insert is saved
    // regardless. A refusal cancels the edit, restoring the stored values, before Abort.
    if (q->State() == dsEdit && !podeAlterarCheques()) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        q->Cancel();
        Abort();
    }
    // This check reads the value the row already holds, before CONCHE is set below.
    if (controle_ && q->FieldByName(QStringLiteral("CONCHE"))->AsString() == QLatin1String("S")) {
        ShowMessage(QStringLiteral("Documento já baixado, não é possível a alteração."));
        q->Cancel();
        Abort();
    }
    // A new row is always saved as uncleared.
    if (q->State() == dsInsert)
        q->FieldByName(QStringLiteral("CONCHE"))->setValue(QStringLiteral("N"));
    if (q->FieldByName(QStringLiteral("CODCLI"))->IsNull()) {
        ShowMessage(QStringLiteral("Informe o Nome do Cliente!"));
        CmbCliente->setFocus();
        Abort();
    }
    if (q->FieldByName(QStringLiteral("NUMCHE"))->AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Informe o Número do cheque!"));
        EditNumero->setFocus();
        Abort();
    }
    // Empty dates default to today, so GravaCheque never posts a null emission, entry or due date.
    for (const char* campo : {"EMICHE", "LANCHE", "VENCHE"})
        if (q->FieldByName(QLatin1String(campo))->IsNull())
            q->FieldByName(QLatin1String(campo))->setValue(Clock::today());
    q->Post();
    MostraRegistro();
}

void ChequeRegistro::NovoCheque()
{
    // A pending cheque is saved first. If that save is refused, Abort stops here and no new row is
    // appended.
    GravaCheque();
    TADOQuery* q = DM()->QuCheque;
    q->Append();
    q->FieldByName(QStringLiteral("CONCHE"))->setValue(QStringLiteral("N"));
    for (const char* campo : {"EMICHE", "LANCHE", "VENCHE"})
        q->FieldByName(QLatin1String(campo))->setValue(Clock::today());
    // Focus goes to the customer, the first field GravaCheque requires.
    CmbCliente->setFocus();
}

void ChequeRegistro::ExcluiCheque()
{
    if (!podeAlterarCheques()) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        return;
    }
    TADOQuery* q = DM()->QuCheque;
    // There is nothing to delete on an empty list, and an unsaved new row has no CODCHE to delete
    // by.
    if (q->IsEmpty() || q->State() == dsInsert)
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // The code is read before CancelaEdicao, which only drops pending changes. The delete then
    // runs as SQL by that code, and Requery reloads the list with the same query text.
    const QVariant codigo = q->FieldByName(QStringLiteral("CODCHE"))->Value();
    CancelaEdicao();
    DM()->Connect->Execute(QStringLiteral("delete from cheque where cheque.codche = :c"), {{QStringLiteral("c"), codigo}});
    q->Requery();
    MostraRegistro();
}

void ChequeRegistro::CancelaEdicao()
{
    if (Editando())
        DM()->QuCheque->Cancel();
}

void ChequeRegistro::MostraRegistro()
{
    TADOQuery* q = DM()->QuCheque;
    const int n = q->Active() ? q->RecordCount() : 0;
    // RecNo is read only when rows exist. Three rows positioned on the second give "Registro 2 de
    // 3"; an empty or closed query gives "Registro 0 de 0".
    setTitle(QStringLiteral("Registro %1 de %2").arg(n == 0 ? 0 : q->RecNo()).arg(n));
}

} // namespace zedmar
