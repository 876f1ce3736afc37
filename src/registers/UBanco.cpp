/*
 * Builds the bank and cash-account register on the shared register form. bancoSettings describes
 * the query, the table, the key CODBAN, the search by name, the grid columns and the BANCO2 right.
 * The constructor then adds the data edits, and the code and last-movement date edits are
 * read-only. The overrides check a record before it is saved, fill in a new record, and stop
 * account 1 from being deleted.
 */
#include "registers/UBanco.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBEdit.h"

#include <QPushButton>
#include <QTabWidget>

namespace zedmar {

namespace {

RegisterSettings bancoSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Bancos");
    s.query = DM()->QuBanco;
    s.source = DM()->DsBanco;
    s.table = QStringLiteral("banco");
    s.keyColumn = QStringLiteral("CODBAN");
    s.variant = RegisterVariant::Code; // navigation drops a pending edit, no duplicate test
    s.keysOnEditTabOnly = true;
    // There is only one search column, with no radio-button name or caption, so the search always
    // runs over banco.nomban.
    s.searchColumns = {{QString(), QString(), QStringLiteral("banco.nomban")}};
    s.searchOrderLine = QStringLiteral("order by banco.nomban");
    s.restoreOrderLine = QStringLiteral("order by nomban");
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    // The grid widths are fractions: name 0.5, abbreviation 0.05, balance and date 0.15 each, 0.85
    // in all.
    s.gridColumns = {{QStringLiteral("NOMBAN"), QStringLiteral("Banco"), .5},
                     {QStringLiteral("SIGBAN"), QStringLiteral("Sigla"), .05},
                     {QStringLiteral("SALBAN"), QStringLiteral("Saldo"), .15},
                     {QStringLiteral("DATBAN"), QStringLiteral("Ultima Mov."), .15}};
    s.goLastAtCreate = true;
    s.helpPage = QStringLiteral("banco.mp4");
    // Editing and removal share one right.
    s.rights = {.edit = "BANCO2", .remove = "BANCO2"};
    return s;
}

// Every edit of this form binds to DsBanco; only the widget name and the field vary.
TDBEdit* edit(QWidget* parent, const QString& name, const QString& field)
{
    return new TDBEdit(parent, name, DM()->DsBanco, field);
}

} // namespace

TFrmBanco::TFrmBanco(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmBanco"), bancoSettings())
{
    // These buttons take other object names, so code that finds them by name sees cxButton1 and
    // cxButton3. cxButton4 and Edit1 may be absent, hence the null checks.
    cxButton5->setObjectName(QStringLiteral("cxButton1"));
    if (cxButton4)
        cxButton4->setObjectName(QStringLiteral("cxButton3"));
    PageControl1->setTabText(0, QStringLiteral("&Banco/Caixa"));
    if (Edit1)
        Edit1->setToolTip(QStringLiteral("Nome do Caixa/Banco"));
    DBEdit1 = edit(editArea(), QStringLiteral("DBEdit1"), QStringLiteral("CODBAN"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBDateEdit1 = edit(editArea(), QStringLiteral("DBDateEdit1"), QStringLiteral("DATBAN"));
    DBDateEdit1->setReadOnly(true);
    DBDateEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Última movimentação:"), DBDateEdit1);
    DBEdit2 = edit(editArea(), QStringLiteral("DBEdit2"), QStringLiteral("NOMBAN"));
    addRow(QStringLiteral("Nome:"), DBEdit2);
    DBEdit3 = edit(editArea(), QStringLiteral("DBEdit3"), QStringLiteral("SIGBAN"));
    addRow(QStringLiteral("Sigla:"), DBEdit3);
    // The balance edit is capped at 20 characters, and saving rounds the value to two decimals.
    fcCalcEdit1 = edit(editArea(), QStringLiteral("fcCalcEdit1"), QStringLiteral("SALBAN"));
    fcCalcEdit1->setMaxLength(20);
    addRow(QStringLiteral("Saldo:"), fcCalcEdit1);
    DBEdit4 = edit(editArea(), QStringLiteral("DBEdit4"), QStringLiteral("AGEBAN"));
    addRow(QStringLiteral("Agência:"), DBEdit4);
    DBEdit5 = edit(editArea(), QStringLiteral("DBEdit5"), QStringLiteral("CONBAN"));
    addRow(QStringLiteral("Nº Conta:"), DBEdit5);
    setFirstEdit(DBEdit2);
    // Pressing Enter in the balance edit saves the record.
    saveOnEnter(fcCalcEdit1);
    // F12 on TabSheet1 switches to TabSheet2. If an edit is pending, the switch is refused and the
    // user is asked to save with F6 first.
    onKey(
        Qt::Key_F12, [this] {
            if (Editando())
                Refuse(QStringLiteral("É necessário Gravar{F6} os dados!"));
            PageControl1->setCurrentWidget(TabSheet2);
        },
        TabSheet1);
    finishCreate();
}

void TFrmBanco::CheckRequired()
{
    // A new account needs the right as well.
    ChecaDireito(rights().edit);
    TADOQuery* q = DM()->QuBanco;
    if (q->FieldByName(QStringLiteral("NOMBAN"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome do Banco!"), DBEdit2);
    if (q->FieldByName(QStringLiteral("SIGBAN"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Sigla do Banco!"), DBEdit3);
    // A record with no date gets today's date before it is saved.
    if (q->FieldByName(QStringLiteral("DATBAN"))->IsNull())
        q->FieldByName(QStringLiteral("DATBAN"))->setValue(Clock::today());
    // The balance is rounded to two places, so 10.456 is saved as 10.46.
    q->FieldByName(QStringLiteral("SALBAN"))->setAsFloat(Arredonda(q->FieldByName(QStringLiteral("SALBAN"))->AsFloat(), 2));
}

void TFrmBanco::SetDefaults()
{
    // A new account starts dated today with a zero balance.
    DM()->QuBanco->FieldByName(QStringLiteral("DATBAN"))->setValue(Clock::today());
    DM()->QuBanco->FieldByName(QStringLiteral("SALBAN"))->setAsFloat(0);
}

void TFrmBanco::GuardDeleteAfter()
{
    // Code 1 is refused here; every other code passes this guard.
    if (DM()->QuBanco->FieldByName(QStringLiteral("CODBAN"))->AsInteger() == 1)
        Refuse(QStringLiteral("O Caixa(CX) não pode ser excluido!"));
}

} // namespace zedmar
