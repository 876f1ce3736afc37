/*
 * Builds the units-of-measure register on the shared register template: unidadeSettings gives the
 * template its query, search column, duplicate test on the description and grid, and the
 * constructor adds the code and description edits. MOBILEATUALIZA is set to "S" when a unit is
 * created and when F5 or F6 is pressed during an edit. CheckRequired refuses a description that is
 * blank after trimming.
 */
#include "registers/UUnidade.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"

#include <QLineEdit>

namespace zedmar {

namespace {

RegisterSettings unidadeSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Unidades");
    s.query = DM()->QuUnidade;
    s.source = DM()->DsUnidade;
    s.table = QStringLiteral("unidade");
    s.variant = RegisterVariant::Description;
    s.searchColumns = {{QString(), QString(), QStringLiteral("unidade.desuni")}};
    s.searchOrderLine = QStringLiteral("order by unidade.desuni");
    s.deleteText = QStringLiteral("A exclusão afetará seus relacionados(Produtos)     Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    // Descriptions are compared on desuni, and a repeated one is refused with duplicateMessage.
    s.duplicateColumn = QStringLiteral("desuni");
    s.keyColumn = QStringLiteral("CODUNI");
    s.duplicateMessage = QStringLiteral("Descrição já existente!");
    s.gridColumns = {{QStringLiteral("DESUNI"), QStringLiteral("Descrição"), .8}};
    // The cursor is put on the last unit once the form is created.
    s.goLastAtCreate = true;
    return s;
}

void marcaParaEnvio()
{
    DM()->QuUnidade->FieldByName(QStringLiteral("MOBILEATUALIZA"))->setAsString(QStringLiteral("S"));
}

} // namespace

TFrmUnidade::TFrmUnidade(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmUnidade"), unidadeSettings())
{
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DM()->DsUnidade);
    DBEdit1->setDataField(QStringLiteral("CODUNI"));
    // The code is shown only: it is read-only and never takes the focus.
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(DM()->DsUnidade);
    DBEdit2->setDataField(QStringLiteral("DESUNI"));
    addRow(QStringLiteral("Descrição:"), DBEdit2);
    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    saveOnEnter(DBEdit2);
    // F6 and the save before F5 mark the unit for the phone app; Enter saves it as it is.
    for (int key : {Qt::Key_F5, Qt::Key_F6})
        onKey(
            key, [this] {
                // Outside an edit the keys mark nothing, so browsing with F5 never flags a unit.
                if (!Editando())
                    return;
                // The text still in the focused edit is pushed into the record first, so the flag
                // is written into the same pending row that the key then saves.
                DM()->DsUnidade->notifyUpdateData();
                marcaParaEnvio();
            },
            TabSheet1, nullptr, true);
    finishCreate();
}

void TFrmUnidade::CheckRequired()
{
    if (DM()->QuUnidade->FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("É necessário informar a descrição!"), DBEdit2);
}

void TFrmUnidade::SetDefaults()
{
    // Every new unit starts marked for sending.
    marcaParaEnvio();
}

void TFrmUnidade::RxDBGrid2DblClick(int row, int column)
{
    // A double click copies the clicked cell into the search text, refilters the list with it and
    // opens the edit tab on the resulting current row.
    Edit1->setText(RxDBGrid2->CellText(row, column));
    Edit1Change();
    ShowEditTab();
}

} // namespace zedmar
