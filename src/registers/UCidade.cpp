/*
 * Builds the city register on the shared register form, searched by code, IBGE code or name, with
 * name as the default, and tested for duplicate names. The state combo offers the federative units
 * plus EX. Choosing or typing a state writes the state and either its IBGE code or, for EX, the
 * municipal code 9999999. CheckRequired demands a name and a state and stores the state in
 * capitals. CheckBeforePost asks before changing a saved city, and deletion is refused for a city
 * whose IBGE code is neither empty nor 9999999.
 */
#include "registers/UCidade.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"

#include <QLineEdit>

namespace zedmar {

namespace {

RegisterSettings cidadeSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Cidades");
    s.query = DM()->QuCidade;
    s.source = DM()->DsCidade;
    s.table = QStringLiteral("cidade");
    s.variant = RegisterVariant::Description;
    s.searchColumns = {{QStringLiteral("cxRadioButton3"), QStringLiteral("Cód."), QStringLiteral("codcid")},
                       {QStringLiteral("cxRadioButton1"), QStringLiteral("&Cód. IBGE"), QStringLiteral("CODIBGE")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("Cidade"), QStringLiteral("nomcid")}};
    // Index 2 of searchColumns is the city name.
    s.defaultSearch = 2;
    // Search results are sorted by state and then by name, while the restore order uses the name
    // alone.
    s.searchOrderLine = QStringLiteral("order by cidade.ufcid, cidade.nomcid");
    s.restoreOrderLine = QStringLiteral("order by nomcid");
    s.deleteText = QStringLiteral(
        "A exclusão afetará seus relacionados(Clientes,Fornecedores,Vendedores e Empresa)     Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    s.duplicateColumn = QStringLiteral("nomcid");
    s.keyColumn = QStringLiteral("CODCID");
    s.duplicateMessage = QStringLiteral("Nome já existente!");
    s.gridColumns = {{QStringLiteral("CODCID"), QStringLiteral("Cód."), .08},
                     {QStringLiteral("CODIBGE"), QStringLiteral("Cód. IBGE"), .15},
                     {QStringLiteral("NOMCID"), QStringLiteral("Cidade"), .6},
                     {QStringLiteral("UFCID"), QStringLiteral("UF"), .08}};
    return s;
}

const QStringList& estados()
{
    // Twenty-seven entries have a code in CodigoUF; EX is the one entry that gets 0 there.
    static const QStringList list = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PR"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO"), QStringLiteral("EX")};
    return list;
}

} // namespace

int TFrmCidade::CodigoUF(const QString& uf)
{
    // The lookup uses trimmed, upper-cased text, so " sp " gives 35, while EX and any unknown text
    // give 0.
    static const QHash<QString, int> codes = {
        {QStringLiteral("RO"), 11}, {QStringLiteral("AC"), 12}, {QStringLiteral("AM"), 13}, {QStringLiteral("RR"), 14}, {QStringLiteral("PA"), 15}, {QStringLiteral("AP"), 16}, {QStringLiteral("TO"), 17}, {QStringLiteral("MA"), 21}, {QStringLiteral("PI"), 22}, {QStringLiteral("CE"), 23}, {QStringLiteral("RN"), 24}, {QStringLiteral("PB"), 25}, {QStringLiteral("PE"), 26}, {QStringLiteral("AL"), 27}, {QStringLiteral("SE"), 28}, {QStringLiteral("BA"), 29}, {QStringLiteral("MG"), 31}, {QStringLiteral("ES"), 32}, {QStringLiteral("RJ"), 33}, {QStringLiteral("SP"), 35}, {QStringLiteral("PR"), 41}, {QStringLiteral("SC"), 42}, {QStringLiteral("RS"), 43}, {QStringLiteral("MS"), 50}, {QStringLiteral("MT"), 51}, {QStringLiteral("GO"), 52}, {QStringLiteral("DF"), 53}};
    return codes.value(uf.trimmed().toUpper(), 0);
}

TFrmCidade::TFrmCidade(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmCidade"), cidadeSettings())
{
    DBEdit1 = new TDBEdit(editArea(), QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DM()->DsCidade);
    DBEdit1->setDataField(QStringLiteral("CODCID"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);

    DBEdit2 = new TDBEdit(editArea(), QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(DM()->DsCidade);
    DBEdit2->setDataField(QStringLiteral("NOMCID"));
    addRow(QStringLiteral("Cidade:"), DBEdit2);

    DBEdit3 = new TDBEdit(editArea(), QStringLiteral("DBEdit3"));
    DBEdit3->setDataSource(DM()->DsCidade);
    DBEdit3->setDataField(QStringLiteral("CODIBGE"));
    DBEdit3->setToolTip(QStringLiteral("Código do Município  (Consultar Tabela IBGE)"));
    addRow(QStringLiteral("Código do IBGE:"), DBEdit3);

    DBComboBox1 = new TDBComboBox(editArea(), QStringLiteral("DBComboBox1"));
    DBComboBox1->setEditable(true);
    DBComboBox1->setItems(estados());
    DBComboBox1->setDataSource(DM()->DsCidade);
    DBComboBox1->setDataField(QStringLiteral("UFCID"));
    // Typing in the editable combo and picking an item both go through DBComboBox1Change.
    if (QLineEdit* line = DBComboBox1->lineEdit())
        bind(line, &QLineEdit::textEdited, this, [this] { DBComboBox1Change(); });
    bind(DBComboBox1, &QComboBox::activated, this, [this] { DBComboBox1Change(); });
    addRow(QStringLiteral("Estado:"), DBComboBox1);

    DBComboBox2 = new TDBComboBox(editArea(), QStringLiteral("DBComboBox2"));
    DBComboBox2->setDataSource(DM()->DsCidade);
    DBComboBox2->setDataField(QStringLiteral("CODUF"));
    // CODUF is filled only by code, so this combo is read-only, disabled and cannot take focus.
    DBComboBox2->ReadOnly = true;
    DBComboBox2->setEnabled(false);
    DBComboBox2->setFocusPolicy(Qt::NoFocus);
    DBComboBox2->setToolTip(QStringLiteral("Código do Estado (IBGE)"));
    addRow(QStringLiteral("Cód. UF:"), DBComboBox2);

    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    // Pressing Enter in the state combo, or in its line edit, saves the record.
    saveOnEnter(DBComboBox1);
    if (DBComboBox1->lineEdit())
        saveOnEnter(DBComboBox1->lineEdit());
    finishCreate();
}

void TFrmCidade::DBComboBox1Change()
{
    // Outside an edit, a change first starts one. If the data source does not enter edit state,
    // the change is dropped.
    if (!Editando()) {
        DM()->DsCidade->Edit();
        if (!Editando())
            return;
    }
    const QString uf = DBComboBox1->currentText().trimmed().toUpper();
    DM()->QuCidade->FieldByName(QStringLiteral("UFCID"))->setAsString(uf);
    // EX sets the municipal code to 9999999 and leaves CODUF as it was.
    if (uf == QLatin1String("EX")) {
        DM()->QuCidade->FieldByName(QStringLiteral("CODIBGE"))->setAsString(QStringLiteral("9999999"));
        return;
    }
    // A known state sets CODUF; for example, MG gives 31. Unknown text leaves CODUF untouched,
    // while UFCID still takes the text.
    if (const int code = CodigoUF(uf); code > 0)
        DM()->QuCidade->FieldByName(QStringLiteral("CODUF"))->setAsInteger(code);
}

void TFrmCidade::CheckRequired()
{
    TADOQuery* q = DM()->QuCidade;
    if (q->FieldByName(QStringLiteral("NOMCID"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome da Cidade!"), DBEdit2);
    if (q->FieldByName(QStringLiteral("UFCID"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Estado!"), DBComboBox1);
    // The state is kept in capitals, as the list offers it.
    const QString uf = q->FieldByName(QStringLiteral("UFCID"))->AsString();
    // The value is written back only when it actually changes.
    if (uf != uf.toUpper())
        q->FieldByName(QStringLiteral("UFCID"))->setAsString(uf.toUpper());
}

void TFrmCidade::CheckBeforePost()
{
    // Only changes to a saved city are questioned; a new city is posted without asking.
    if (DM()->QuCidade->State() != dsEdit)
        return;
    const QString question = QStringLiteral(
        "Tem certeza que deseja alterar os dados desta cidade já cadastrada ?\n"
        "Se alterado os dados desta cidade, os clientes pertencentes a ela, passarão a utilizar as novas alterações.");
    // The same question is asked twice, and Yes to either lets the save go on.
    if (MessageBox(question, QStringLiteral("Aviso"), mb::YesNo + mb::IconWarning) == MsgResult::Yes)
        return;
    // A second No drops the changes: nothing is saved and nothing half-done stays.
    if (MessageBox(question, QStringLiteral("Aviso"), mb::YesNo + mb::IconWarning) == MsgResult::Yes)
        return;
    DM()->QuCidade->Cancel();
    AtualizaStatus();
    Abort();
}

void TFrmCidade::GuardDeleteBefore(Origem)
{
    // A city with an empty code or 9999999 may be deleted; any other IBGE code causes the deletion
    // to be refused.
    const QString ibge = DM()->QuCidade->FieldByName(QStringLiteral("CODIBGE"))->AsString().trimmed();
    if (!ibge.isEmpty() && ibge != QLatin1String("9999999"))
        Refuse(QStringLiteral("Não é possível excluir esta cidade."));
}

void TFrmCidade::cxSelecionarClick()
{
    // Edit1 may be absent. When it is present and empty, the selection is refused with focus on
    // it; otherwise the edit tab opens.
    if (Edit1 && Edit1->text().isEmpty())
        Refuse(QStringLiteral("Informe o Nome da Cidade"), Edit1);
    ShowEditTab();
}

} // namespace zedmar
