/*
 * Builds the CEST register on the shared register form and adds a bulk update command.
 * cestSettings sets the query, two search columns and the grid. The constructor adds the CEST and
 * description edits, a read-only copy of the current CEST, and a combo filled once with every
 * distinct non-empty NCM code. The Atualizar button writes the current record's CEST into all
 * products with the chosen NCM, then refreshes the product query if it is open. DoInsert posts a
 * pending edit, after the same two checks CheckRequired makes, before it appends a new row.
 */
#include "registers/UCEST.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zedmar {

namespace {

RegisterSettings cestSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Tabela CEST");
    s.query = DM()->QuCEST;
    s.source = DM()->DsCEST;
    s.table = QStringLiteral("cest");
    s.keyColumn = QStringLiteral("CODCES");
    s.variant = RegisterVariant::Code;
    s.searchColumns = {{QStringLiteral("cxRadioButton1"), QStringLiteral("C&EST"), QStringLiteral("cest")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("&Descrição"), QStringLiteral("descricao")}};
    s.searchOrderLine = QStringLiteral("order by cest");
    s.restoreOrderLine = QStringLiteral("order by cest");
    s.restoreOnDeactivate = false;
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    s.gridColumns = {{QStringLiteral("CEST"), QStringLiteral("CEST"), .15},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), .6}};
    return s;
}

} // namespace

TFrmCEST::TFrmCEST(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmCEST"), cestSettings())
{
    // DBEdit1 and DBEdit3 are bound to the same CEST field. DBEdit3 is read-only and shows the
    // code that the update will write.
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DM()->DsCEST);
    DBEdit1->setDataField(QStringLiteral("CEST"));
    addRow(QStringLiteral("CEST:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(DM()->DsCEST);
    DBEdit2->setDataField(QStringLiteral("DESCRICAO"));
    addRow(QStringLiteral("Descrição:"), DBEdit2);
    addRow(QString(), new QLabel(QStringLiteral("Código obrigatório para produtos com substituição tributária,independente se "
                                                "for gerado o imposto ou não."),
                                 editArea()));
    auto* line = new QWidget(editArea());
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Inserir o CEST:"), line));
    DBEdit3 = new TDBEdit(line, QStringLiteral("DBEdit3"));
    DBEdit3->setDataSource(DM()->DsCEST);
    DBEdit3->setDataField(QStringLiteral("CEST"));
    DBEdit3->setReadOnly(true);
    DBEdit3->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(DBEdit3);
    row->addWidget(new QLabel(QStringLiteral("para todos os produtos com NCM: "), line));
    RxDBLookupCombo1 = new QComboBox(line);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setEditable(true);
    {
        // This local query uses the shared connection and is destroyed at the end of this block.
        // Because the NCM list is read only here, NCM codes added later appear only in a newly
        // opened form.
        TADOQuery codes(nullptr, DM()->Connect);
        codes.SQL.Add(QStringLiteral("select distinct codigo from ncm where codigo <> '' order by codigo"));
        codes.Open();
        for (codes.First(); !codes.Eof(); codes.Next())
            RxDBLookupCombo1->addItem(codes.Fields(0)->AsString());
        // No item is chosen at first, so the update needs an NCM to be picked or typed.
        RxDBLookupCombo1->setCurrentIndex(-1);
    }
    row->addWidget(RxDBLookupCombo1, 1);
    cxButton2 = new QPushButton(QStringLiteral("Atualizar"), line);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    row->addWidget(cxButton2);
    addRow(QString(), line);
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    setFirstEdit(DBEdit1);
    finishCreate();
}

void TFrmCEST::CheckRequired()
{
    if (s_.query->FieldByName(QStringLiteral("CEST"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o CEST"), DBEdit1);
    if (s_.query->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Descrição"), DBEdit2);
}

void TFrmCEST::DoInsert()
{
    // With an edit pending, the record gets the same two checks as CheckRequired and is posted
    // before a new one is appended.
    if (Editando()) {
        s_.source->notifyUpdateData();
        if (s_.query->FieldByName(QStringLiteral("CEST"))->AsString().trimmed().isEmpty())
            Refuse(QStringLiteral("Informe o CEST"), DBEdit1);
        if (s_.query->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
            Refuse(QStringLiteral("Informe a descrição"), DBEdit2);
        s_.query->Post();
    }
    // A new row is appended even when nothing was pending; focus then goes to the CEST edit and
    // the status is updated.
    s_.query->Append();
    DBEdit1->setFocus();
    AtualizaStatus();
}

void TFrmCEST::cxButton2Click()
{
    // Any answer but Yes leaves before the NCM is even checked.
    if (MessageBox(QStringLiteral("Confirma Atualização ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    // The typed or chosen text is trimmed. An empty NCM is refused, with focus on the combo.
    const QString ncm = RxDBLookupCombo1->currentText().trimmed();
    if (ncm.isEmpty())
        Refuse(QStringLiteral("NCM não informado."), RxDBLookupCombo1);
    // Both values are bound as parameters, and the returned row count decides which message is
    // shown.
    const qint64 rows = DM()->Connect->Execute(QStringLiteral("UPDATE produto SET CEST=:cest where codigoncm=:ncm"),
                                               {{QStringLiteral("cest"), s_.query->FieldByName(QStringLiteral("CEST"))->AsString()},
                                                {QStringLiteral("ncm"), ncm}});
    // No product of that NCM: nothing changed, and the user is told so.
    if (rows == 0) {
        ShowMessage(QStringLiteral("Nenhum produto com o NCM ") + ncm + QStringLiteral(". Nada foi alterado."));
        return;
    }
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    // The product query is refreshed only when it is open, so views over it show the new CEST.
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Refresh();
}

// Copies the clicked cell's text into Edit1, calls Edit1Change as typing would, then shows the
// edit tab.
void TFrmCEST::RxDBGrid2DblClick(int row, int column)
{
    Edit1->setText(RxDBGrid2->CellText(row, column));
    Edit1Change();
    ShowEditTab();
}

} // namespace zedmar
