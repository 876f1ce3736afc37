/*
 * Builds the one-column description registers on top of TRegisterForm. Two settings builders fill
 * RegisterSettings for the situation tables and for the appointment types. TSituacaoForm adds a
 * read-only code edit and a description edit, both bound to the settings' data source. The three
 * concrete forms differ only in those settings, their key and description fields and the table
 * whose AUTO_INCREMENT is reset, which is empty for the appointment types. Saving refuses a blank
 * description, and deleting the last row outside the grid restarts the counter.
 */
#include "registers/USituacao.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"

#include <QLineEdit>

namespace zedmar {

namespace {

const QString kExclusaoProdutos = QStringLiteral("A exclusão afetará seus relacionados(Produtos)     Confirma Exclusão ?");

// Shared by the service-order and quote situations; the search column is qualified with the table
// name, and both the search and the restore lists are ordered by dessit.
RegisterSettings situacaoSettings(const QString& caption, TADOQuery* query, TDataSource* source, const QString& table)
{
    RegisterSettings s;
    s.caption = caption;
    s.query = query;
    s.source = source;
    s.table = table;
    s.variant = RegisterVariant::Description;
    s.searchColumns = {{QString(), QString(), table + QStringLiteral(".dessit")}};
    s.searchOrderLine = QStringLiteral("order by dessit");
    s.restoreOrderLine = QStringLiteral("order by dessit");
    s.deleteText = kExclusaoProdutos;
    s.gridDeleteText = QStringLiteral("Confirma Exclusão ?");
    s.duplicateColumn = QStringLiteral("dessit");
    s.keyColumn = QStringLiteral("CODSIT");
    s.gridColumns = {{QStringLiteral("DESSIT"), QStringLiteral("Descrição"), .8}};
    s.goLastAtCreate = true;
    return s;
}

// Unlike situacaoSettings, this sets no restoreOrderLine and no gridDeleteText, and its search
// column is not table-qualified.
RegisterSettings salaSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Situações de Agendamento");
    s.query = DM()->QuControleSalaTipo;
    s.source = DM()->DsControleSalaTipo;
    s.table = QStringLiteral("controlesalatipo");
    s.variant = RegisterVariant::Description;
    s.searchColumns = {{QString(), QString(), QStringLiteral("destip")}};
    s.searchOrderLine = QStringLiteral("order by ControleSalaTipo.destip");
    s.deleteText = QStringLiteral("A exclusão afetará seus relacionados, confirma exclusão ?");
    s.duplicateColumn = QStringLiteral("destip");
    s.keyColumn = QStringLiteral("CODTIP");
    s.gridColumns = {{QStringLiteral("DESTIP"), QStringLiteral("Descrição"), .8}};
    s.goLastAtCreate = true;
    return s;
}

} // namespace

TSituacaoForm::TSituacaoForm(QWidget* owner, const QString& name, const RegisterSettings& settings,
                             const QString& keyField, const QString& descriptionField, const QString& resetTable)
    : TRegisterForm(owner, name, settings), descriptionField_(descriptionField), resetTable_(resetTable)
{
    // The key is shown only: read-only and out of the focus chain, so Tab and clicks go straight
    // to the description.
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(settings.source);
    DBEdit1->setDataField(keyField);
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(settings.source);
    DBEdit2->setDataField(descriptionField);
    addRow(QStringLiteral("Descrição:"), DBEdit2);
    // The description edit is first, is the form's description edit, and saves on Enter, so a
    // record is typed and stored from this single field.
    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    saveOnEnter(DBEdit2);
    finishCreate();
}

void TSituacaoForm::CheckRequired()
{
    if (s_.query->FieldByName(descriptionField_)->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("É necessário informar a descrição!"), DBEdit2);
}

void TSituacaoForm::AfterDeleteBox(Origem origem)
{
    // The counter is reset only when a delete outside the grid leaves the query with no rows and
    // the form names a table; otherwise nothing runs.
    if (origem == Origem::Grade || resetTable_.isEmpty() || !s_.query->IsEmpty())
        return;
    DM()->Connect->Execute(QStringLiteral("ALTER TABLE ") + resetTable_ + QStringLiteral(" AUTO_INCREMENT = 1;"));
}

TFrmOSSituacao::TFrmOSSituacao(QWidget* owner)
    : TSituacaoForm(owner, QStringLiteral("FrmOSSituacao"),
                    situacaoSettings(QStringLiteral("Situações da Ordem de Serviço"), DM()->QuOSSituacao,
                                     DM()->DsOSSituacao, QStringLiteral("OSSituacao")),
                    QStringLiteral("CODSIT"), QStringLiteral("DESSIT"), QStringLiteral("OSSituacao"))
{
}

TFrmORCSituacao::TFrmORCSituacao(QWidget* owner)
    : TSituacaoForm(owner, QStringLiteral("FrmORCSituacao"),
                    situacaoSettings(QStringLiteral("Situações do Orçamento"), DM()->QuOrcSituacao,
                                     DM()->DsOrcSituacao, QStringLiteral("OrcSituacao")),
                    QStringLiteral("CODSIT"), QStringLiteral("DESSIT"), QStringLiteral("OrcSituacao"))
{
}

TFrmControleSalaTipo::TFrmControleSalaTipo(QWidget* owner)
    : TSituacaoForm(owner, QStringLiteral("FrmControleSalaTipo"), salaSettings(), QStringLiteral("CODTIP"),
                    QStringLiteral("DESTIP"), QString())
{
}

void TFrmControleSalaTipo::RxDBGrid2DblClick(int row, int column)
{
    // Copies the clicked cell into the search edit and refilters with it before showing the edit
    // tab.
    Edit1->setText(RxDBGrid2->CellText(row, column));
    Edit1Change();
    ShowEditTab();
}

} // namespace zedmar
