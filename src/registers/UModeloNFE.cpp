/*
 * Two code registers built on TRegisterForm: one for invoice models and one for marketplace
 * intermediaries. Each constructor passes a settings bundle to the base form, naming the query and
 * source, the table and key column, the search choices and the grid columns. It then adds
 * data-bound edits to the edit area, picks the first edit to focus and the edit where Enter saves,
 * and calls finishCreate last. Saving is checked through CheckRequired overrides, which test
 * trimmed field text. The model form also checks the record in DoInsert before the base insert,
 * and the intermediary form checks the CNPJ when the user leaves that edit.
 */
#include "registers/UModeloNFE.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"

#include <QLabel>

namespace zedmar {

namespace {

// Settings for the invoice-model register. CODMOD is the key, shown read-only, and the grid shows
// CODIGO and DESCRICAO at .15 and .6 of its width. The only search entry has no button name or
// caption and searches descricao.
RegisterSettings modeloSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Modelos de Nota Fiscal");
    s.query = DM()->QuModeloNFE;
    s.source = DM()->DsModeloNFE;
    s.table = QStringLiteral("modelonfe");
    s.keyColumn = QStringLiteral("CODMOD");
    s.variant = RegisterVariant::Code;
    s.searchColumns = {{QString(), QString(), QStringLiteral("descricao")}};
    s.searchOrderLine = QStringLiteral("order by codmod");
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    s.gridColumns = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), .15},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), .6}};
    return s;
}

// Settings for the intermediary register, which offers two search choices, by code or by name.
// defaultSearch is 1, both the search order and the restore order are by codint, and
// restoreOnDeactivate is off.
RegisterSettings intermediadorSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Intermediadores de Operação (Marketplace)");
    s.query = DM()->QuIntermediador;
    s.source = DM()->DsIntermediador;
    s.table = QStringLiteral("intermediador");
    s.keyColumn = QStringLiteral("CODINT");
    s.variant = RegisterVariant::Code;
    s.searchColumns = {{QStringLiteral("cxRadioButton1"), QStringLiteral("Código"), QStringLiteral("codint")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("Nome"), QStringLiteral("nome")}};
    s.defaultSearch = 1;
    s.searchOrderLine = QStringLiteral("order by codint");
    s.restoreOrderLine = QStringLiteral("order by codint");
    s.restoreOnDeactivate = false;
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    s.gridColumns = {{QStringLiteral("CODINT"), QStringLiteral("Código"), .05},
                     {QStringLiteral("NOME"), QStringLiteral("Nome"), .35},
                     {QStringLiteral("CNPJINTERM"), QStringLiteral("CNPJ"), .15}};
    return s;
}

} // namespace

// The rows are added in display order. The key edit is read-only and takes no focus, so focus
// starts on CODIGO and Enter in the description saves. finishCreate runs only after every row is
// in place.
TFrmModeloNFE::TFrmModeloNFE(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmModeloNFE"), modeloSettings())
{
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"), DM()->DsModeloNFE, QStringLiteral("CODMOD"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Cód.:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"), DM()->DsModeloNFE, QStringLiteral("CODIGO"));
    addRow(QStringLiteral("Código:"), DBEdit2);
    DBEdit3 = new TDBEdit(editArea(), QStringLiteral("DBEdit3"), DM()->DsModeloNFE, QStringLiteral("DESCRICAO"));
    addRow(QStringLiteral("Descrição:"), DBEdit3);
    setFirstEdit(DBEdit2);
    saveOnEnter(DBEdit3);
    finishCreate();
}

void TFrmModeloNFE::CheckRequired()
{
    // The text is trimmed before the test, so a value of only spaces counts as missing. CODIGO is
    // checked before DESCRICAO.
    if (s_.query->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Código"), DBEdit2);
    if (s_.query->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Descrição"), DBEdit3);
}

void TFrmModeloNFE::DoInsert()
{
    // When no record is being edited, the base insert runs with no checks. Otherwise
    // notifyUpdateData is called on the source, and the same two required fields are tested before
    // the base insert.
    if (Editando()) {
        s_.source->notifyUpdateData();
        if (s_.query->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed().isEmpty())
            Refuse(QStringLiteral("Informe o Código"), DBEdit2);
        if (s_.query->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
            Refuse(QStringLiteral("Informe a descrição"), DBEdit3);
    }
    TRegisterForm::DoInsert();
}

TFrmIntermediador::TFrmIntermediador(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmIntermediador"), intermediadorSettings())
{
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"), DM()->DsIntermediador, QStringLiteral("CODINT"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"), DM()->DsIntermediador, QStringLiteral("NOME"));
    addRow(QStringLiteral("Nome:"), DBEdit2);
    DBEdit3 = new TDBEdit(editArea(), QStringLiteral("DBEdit3"), DM()->DsIntermediador, QStringLiteral("CNPJINTERM"));
    addRow(QStringLiteral("CNPJ:"), DBEdit3);
    addRow(QString(), new QLabel(QStringLiteral("Obrigatório informar o Nome do Intermediador  (Ex: Mercado livre, Magazine Luiza)."),
                                 editArea()));
    addRow(QString(), new QLabel(QStringLiteral("Obrigatório informar o CNPJ do Intermediador e/ou Pagador da Venda, a maioria "
                                                "das vezes é o mesmo CNPJ para ambos os casos."),
                                 editArea()));
    // The CNPJ is checked as soon as editing of that field finishes, not only when the record is
    // saved.
    bind(DBEdit3, &QLineEdit::editingFinished, this, [this] { DBEdit3Exit(); });
    setFirstEdit(DBEdit2);
    saveOnEnter(DBEdit3);
    finishCreate();
}

void TFrmIntermediador::DBEdit3Exit()
{
    const QString cnpj = DBEdit3->UnmaskedText();
    // Empty text, or text that starts with a space, is skipped as not yet typed. Otherwise the
    // trimmed text must have exactly 14 characters, all digits, and pass CNPJValido. A 13-digit
    // entry fails on length, so CNPJValido is never called for it.
    if (cnpj.isEmpty() || cnpj.at(0) == QLatin1Char(' '))
        return;
    // A text that is not 14 digits is as wrong as a bad check digit.
    const QString digits = cnpj.trimmed();
    if (digits.size() != 14 || !SoNumeros(digits) || !CNPJValido(digits))
        Refuse(QStringLiteral("CNPJ Inválido"), DBEdit3);
}

void TFrmIntermediador::CheckRequired()
{
    // Both the name and the CNPJ are required when saving.
    if (s_.query->FieldByName(QStringLiteral("NOME"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome"), DBEdit2);
    if (s_.query->FieldByName(QStringLiteral("CNPJINTERM"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o CNPJ do Intermediador"), DBEdit3);
}

} // namespace zedmar
