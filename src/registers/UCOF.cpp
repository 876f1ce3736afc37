/*
 * Builds the CFOP register on the shared register form. Edits start only on request, because
 * auto-edit on DsCOF is off while the form is open and FormClose turns it back on. BeforeEdit
 * remembers the code. CheckBeforePost compares the remembered code with the edited one and cancels
 * the edit when a product or the config still points to the key. AfterPost clears the remembered
 * code. MostraCfopEntrada shows the entry-CFOP row and its explanatory labels only for codes above
 * 4999; it runs after creation, record moves, tab show, cancel and post.
 */
#include "registers/UCOF.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"

#include <QFormLayout>
#include <QLabel>

namespace zedmar {

namespace {

// The CFOP code remembered when an edit began; it lives for the run of the program.
QString& codigoLembrado()
{
    // This is a function-local static shared by every TFrmCOF instance; empty means no code has
    // been remembered.
    static QString code;
    return code;
}

RegisterSettings cofSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("CFOP");
    s.query = DM()->QuCOF;
    s.source = DM()->DsCOF;
    s.table = QStringLiteral("cof");
    s.keyColumn = QStringLiteral("CODCOF");
    s.variant = RegisterVariant::Code;
    s.searchColumns = {{QStringLiteral("cxRadioButton1"), QStringLiteral("CF&OP"), QStringLiteral("cofcof")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("&Descrição"), QStringLiteral("descof")}};
    s.searchOrderLine = QStringLiteral("order by cof.descof");
    s.restoreOrderLine = QStringLiteral("order by cofcof");
    s.restoreOnDeactivate = false;
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    s.deleteYesNo = true;
    s.gridColumns = {{QStringLiteral("CODCOF"), QStringLiteral("Cód."), .05},
                     {QStringLiteral("COFCOF"), QStringLiteral("CFOP"), .1},
                     {QStringLiteral("DESCOF"), QStringLiteral("Descrição"), .55},
                     {QStringLiteral("COFENTRADA"), QStringLiteral("CFOP de Entrada"), .1}};
    s.helpPage = QStringLiteral("cof.htm");
    return s;
}

TDBEdit* cofEdit(QWidget* parent, const QString& name, const QString& field)
{
    return new TDBEdit(parent, name, DM()->DsCOF, field);
}

} // namespace

TFrmCOF::TFrmCOF(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmCOF"), cofSettings())
{
    // CODCOF is the internal key and is shown read-only. COFCOF is the CFOP code the user types.
    DBEdit4 = cofEdit(editArea(), QStringLiteral("DBEdit4"), QStringLiteral("CODCOF"));
    DBEdit4->setReadOnly(true);
    DBEdit4->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit4);
    DBEdit1 = cofEdit(editArea(), QStringLiteral("DBEdit1"), QStringLiteral("COFCOF"));
    addRow(QStringLiteral("CFOP:"), DBEdit1);
    // Leaving the CFOP edit refreshes the extra row, because whether it shows depends on the code.
    bind(DBEdit1, &QLineEdit::editingFinished, this, [this] { MostraCfopEntrada(); });
    DBEdit2 = cofEdit(editArea(), QStringLiteral("DBEdit2"), QStringLiteral("DESCOF"));
    addRow(QStringLiteral("Descrição:"), DBEdit2);
    Label3 = new QLabel(QStringLiteral("CFOP de Entrada:"), editArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    DBEdit3 = cofEdit(editArea(), QStringLiteral("DBEdit3"), QStringLiteral("COFENTRADA"));
    // Label3 is kept as a member so that MostraCfopEntrada can hide the label together with its
    // edit.
    editForm()->addRow(Label3, DBEdit3);
    Label7 = new QLabel(QStringLiteral("Informação Opcional"), editArea());
    Label7->setObjectName(QStringLiteral("Label7"));
    Label5 = new QLabel(editArea());
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(editArea());
    Label6->setObjectName(QStringLiteral("Label6"));
    addRow(QString(), Label7);
    addRow(QString(), Label5);
    addRow(QString(), Label6);
    setFirstEdit(DBEdit1);

    // Typing alone does not start an edit here: F7 or "Alterar" first.
    DM()->DsCOF->setAutoEdit(false);
    finishCreate();
    // Called once after finishCreate so the labels match the first record, and then on every
    // record move.
    MostraCfopEntrada();
    bind(DM()->DsCOF, &TDataSource::recordMoved, this, [this] { MostraCfopEntrada(); });
}

bool TFrmCOF::VerificaCfopEmUso(int codcof)
{
    // Looks for a product using the key in either CFOP column; limit 1 stops at the first match.
    TADOQuery produtos(nullptr, DM()->Connect);
    produtos.SQL.Add(QStringLiteral("select codpro, codigoncm, codncm, cfop1, cfop2 from produto"));
    produtos.SQL.Add(QStringLiteral("where cfop1 = :chave or cfop2 = :chave limit 1"));
    produtos.ParamByName(QStringLiteral("chave")).setValue(codcof);
    produtos.Open();
    if (!produtos.IsEmpty())
        return true;
    // Runs only when no product matches, and counts config rows in which any of the four CFOP
    // defaults uses the key.
    TADOQuery config(nullptr, DM()->Connect);
    config.SQL.Add(QStringLiteral("select count(*) as n from config where cof1 = :chave or cof2 = :chave or "
                                  "cof1nfe = :chave or cof2nfe = :chave"));
    config.ParamByName(QStringLiteral("chave")).setValue(codcof);
    config.Open();
    return config.Fields(0)->AsInteger() > 0;
}

void TFrmCOF::MostraCfopEntrada()
{
    TADOQuery* q = DM()->QuCOF;
    // A closed or empty query counts as not above 4999, so the extra row is hidden. For example,
    // 5102 shows it and 1102 hides it.
    const bool saida = q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("COFCOF"))->AsInteger() > 4999;
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6)})
        w->setVisible(saida);
    if (saida) {
        // The texts use the edits' current contents, so they match the screen even before the
        // record is saved.
        Label5->setText(QStringLiteral("Quando importada a NF (XML) na Compra/NF de Entrada, e for encontrado o CFOP:  ") + DBEdit1->text());
        Label6->setText(QStringLiteral("Será inserido no item da NF o CFOP DE ENTRADA:  ") + DBEdit3->text());
    }
}

void TFrmCOF::BeforeEdit()
{
    // The code is remembered as text and compared as text in CheckBeforePost.
    codigoLembrado() = DM()->QuCOF->FieldByName(QStringLiteral("COFCOF"))->AsString();
}

void TFrmCOF::CheckRequired()
{
    if (DM()->QuCOF->FieldByName(QStringLiteral("COFCOF"))->IsNull())
        Refuse(QStringLiteral("Informe o Código do COF"), DBEdit1);
    if (DM()->QuCOF->FieldByName(QStringLiteral("DESCOF"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Descrição do COF"), DBEdit2);
}

void TFrmCOF::CheckBeforePost()
{
    TADOQuery* q = DM()->QuCOF;
    const QString now = q->FieldByName(QStringLiteral("COFCOF"))->AsString();
    // Only an edit of a saved record whose code has changed is checked; a new record or an
    // unchanged code passes. For example, if the remembered code is 5102, the new one is 5103 and
    // the key is in use, the change is cancelled.
    if (q->State() == dsEdit && !codigoLembrado().isEmpty() && codigoLembrado() != now && VerificaCfopEmUso(q->FieldByName(QStringLiteral("CODCOF"))->AsInteger())) {
        ShowMessage(QStringLiteral("Não é possível alterar este CFOP pois existem produtos que ainda o utilizam."));
        // Cancel brings back the saved record, and the remembered code is cleared before Abort is
        // called.
        q->Cancel();
        codigoLembrado().clear();
        AtualizaStatus();
        Abort();
    }
}

void TFrmCOF::AfterPost()
{
    // Clearing after each post stops a later edit from being compared against an old code.
    codigoLembrado().clear();
    MostraCfopEntrada();
}

void TFrmCOF::DoInsert()
{
    // A pending edit is not saved here: the user must save it with F6 first.
    if (Editando())
        Refuse(QStringLiteral("É necessário Gravar{F6} antes de prosseguir."));
    DM()->QuCOF->Append();
    DBEdit1->setFocus();
    AtualizaStatus();
}

void TFrmCOF::GuardDeleteAfter()
{
    // These nine codes are refused at deletion whether or not anything uses them; the key-in-use
    // check runs first.
    static const QStringList comuns = {QStringLiteral("6102"), QStringLiteral("5102"), QStringLiteral("5101"),
                                       QStringLiteral("6101"), QStringLiteral("5405"), QStringLiteral("5403"),
                                       QStringLiteral("6403"), QStringLiteral("1102"), QStringLiteral("2102")};
    TADOQuery* q = DM()->QuCOF;
    if (VerificaCfopEmUso(q->FieldByName(QStringLiteral("CODCOF"))->AsInteger()) || comuns.contains(q->FieldByName(QStringLiteral("COFCOF"))->AsString()))
        Refuse(QStringLiteral("Não é possível excluir este CFOP pois existem produtos que ainda o utilizam."));
}

void TFrmCOF::TabSheet1Show()
{
    // The base behaviour runs first, then the labels are brought into line with the record shown.
    TRegisterForm::TabSheet1Show();
    MostraCfopEntrada();
}

void TFrmCOF::Cancelar(Origem origem)
{
    // After a cancel the record goes back to its saved code, so the labels are recomputed.
    TRegisterForm::Cancelar(origem);
    MostraCfopEntrada();
}

void TFrmCOF::FormClose(TCloseAction& action)
{
    TRegisterForm::FormClose(action);
    // Turns auto-edit back on for the shared data source, which the constructor turned off.
    DM()->DsCOF->setAutoEdit(true);
}

} // namespace zedmar
