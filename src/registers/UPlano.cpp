/*
 * Builds the chart-of-accounts register on the shared TRegisterForm machinery. planoSettings
 * supplies the query, key column, grid columns and delete prompt. The constructor binds one edit
 * per column of DM()->QuPlano through DsPlano. The protected hooks are overrides that the base
 * form calls around saving, new rows, deleting and tab changes. Every hook reads or writes the
 * current row of QuPlano, so each one expects that query to be open and positioned on the account
 * being handled.
 */
#include "registers/UPlano.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

namespace zedmar {

namespace {

RegisterSettings planoSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Plano de Contas");
    s.query = DM()->QuPlano;
    s.source = DM()->DsPlano;
    s.table = QStringLiteral("plano");
    s.keyColumn = QStringLiteral("CODPLA");
    s.variant = RegisterVariant::Code; // navigation drops a pending edit, no duplicate test
    s.keysOnEditTabOnly = true;
    s.hasSearchEdit = false;
    s.deleteText = QStringLiteral("A exclusão afetará seus relacionados(Menu Financeiro)     Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    // Each entry is the column, its title and its width fraction; the three fractions add up to
    // .7.
    s.gridColumns = {{QStringLiteral("CODPLA"), QStringLiteral("Código"), .08},
                     {QStringLiteral("TIPPLA"), QStringLiteral("Tipo"), .12},
                     {QStringLiteral("DESPLA"), QStringLiteral("Descrição"), .5}};
    s.goLastAtCreate = true;
    s.helpPage = QStringLiteral("plano.htm");
    return s;
}

} // namespace

TFrmPlano::TFrmPlano(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmPlano"), planoSettings())
{
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DM()->DsPlano);
    DBEdit1->setDataField(QStringLiteral("CODPLA"));
    // The code is the key and is never typed: it is read-only and takes no focus, so the first
    // edit is the type combo set below.
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBComboBox1 = new TDBComboBox(editArea(), QStringLiteral("DBComboBox1"));
    // The combo is editable, so any text can be typed here; CheckRequired is what limits the type
    // to the two listed names.
    DBComboBox1->setEditable(true);
    DBComboBox1->setItems({QStringLiteral("Pagamento"), QStringLiteral("Recebimento")});
    DBComboBox1->setDataSource(DM()->DsPlano);
    DBComboBox1->setDataField(QStringLiteral("TIPPLA"));
    addRow(QStringLiteral("Tipo:"), DBComboBox1);
    DBEdit3 = new TDBEdit(editArea(), QStringLiteral("DBEdit3"));
    DBEdit3->setDataSource(DM()->DsPlano);
    DBEdit3->setDataField(QStringLiteral("DESPLA"));
    addRow(QStringLiteral("Descrição:"), DBEdit3);
    DBMemo1 = new TDBMemo(editArea(), QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DM()->DsPlano);
    DBMemo1->setDataField(QStringLiteral("OBSPLA"));
    addRow(QStringLiteral("Obs.:"), DBMemo1);
    setFirstEdit(DBComboBox1);
    saveOnEnter(DBMemo1);
    finishCreate();
}

void TFrmPlano::CheckRequired()
{
    TADOQuery* q = DM()->QuPlano;
    // The type is trimmed, so one made only of blanks counts as empty. The later comparison is
    // exact and case-sensitive: "pagamento" fails it.
    const QString tipo = q->FieldByName(QStringLiteral("TIPPLA"))->AsString().trimmed();
    if (tipo.isEmpty())
        Refuse(QStringLiteral("Informe o Tipo de Conta!"), DBComboBox1);
    if (tipo != QLatin1String("Pagamento") && tipo != QLatin1String("Recebimento"))
        Refuse(QStringLiteral("Informe o Tipo de Conta! (Recebimento ou Pagamento)"), DBComboBox1);
    if (q->FieldByName(QStringLiteral("DESPLA"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Descrição da Conta!"), DBEdit3);
}

void TFrmPlano::SetDefaults()
{
    // A new account starts as "Recebimento", one of the two names CheckRequired accepts, so an
    // untouched type passes validation.
    DM()->QuPlano->FieldByName(QStringLiteral("TIPPLA"))->setAsString(QStringLiteral("Recebimento"));
}

void TFrmPlano::GuardDeleteAfter()
{
    const int codigo = DM()->QuPlano->FieldByName(QStringLiteral("CODPLA"))->AsInteger();
    // Only codes 1 through 11 inclusive are refused here; code 0 and code 12 both pass.
    if (codigo >= 1 && codigo <= 11)
        Refuse(QStringLiteral("Este plano de conta não podem ser excluído."));
}

void TFrmPlano::TabSheet2Enter()
{
    // Entering TabSheet2 abandons a pending edit of the current account.
    CancelaEdicao();
}

} // namespace zedmar
