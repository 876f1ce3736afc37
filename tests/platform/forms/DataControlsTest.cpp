// Forms with data-aware controls over a real MariaDB database: what a user types reaches the
// rows, and the rows reach the controls.

#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormRows.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TDBText.h"
#include "platform/forms/TForm.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "Printers.h"

using namespace zedmar;

namespace {

class DataControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<TADOConnection>();
        conn->setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
        conn->Open();
        // DROP comes first so tables left by an earlier test do not make CREATE fail;
        // auto_increment gives the rows keys 1 to 3 in insert order, and the second client has
        // NULL in every optional column, which the null cases below depend on.
        for (const char* sql : {
                 "DROP TABLE IF EXISTS cidade, cliente",
                 "CREATE TABLE cidade (CODCID int auto_increment primary key, NOMCID varchar(40), UFCID char(2))",
                 "CREATE TABLE cliente (CODCLI int auto_increment primary key, NOMCLI varchar(60), CODCID int, "
                 "CPFCLI varchar(11), ATIVO char(1), OBSCLI text, LIMCLI decimal(13,2))",
                 "INSERT INTO cidade (NOMCID, UFCID) VALUES ('São Paulo','SP'),('Curitiba','PR'),('Campinas','SP')",
                 "INSERT INTO cliente (NOMCLI, CODCID, CPFCLI, ATIVO, OBSCLI, LIMCLI) VALUES "
                 "('Ana Souza',1,'12345678909','S','boa cliente',1500.50),"
                 "('Bruno Lima',2,NULL,NULL,NULL,NULL),"
                 "('Carla Dias',3,'11111111111','N','',0)",
             })
            conn->Execute(QString::fromUtf8(sql));
    }

    // Runs a one-column query on its own TADOQuery over the shared connection and returns the
    // first field as text, with separate markers for no rows and for NULL so an expectation can
    // tell both apart from an empty string.
    QString scalar(const QString& sql)
    {
        TADOQuery q(nullptr, conn.get());
        q.setObjectName("QuAux");
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields(0)->IsNull() ? QStringLiteral("<null>")
                                                                              : q.Fields(0)->AsString();
    }

    // Shows the widget, makes it the active window and processes events, so focus changes and the
    // key events that QTest sends reach it; the keyboard-driven tests call this before typing.
    static void activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }

    // Every query and form in a test borrows this pointer; they are locals of the test body, so
    // they are destroyed before the fixture and its connection.
    std::unique_ptr<TADOConnection> conn;
};

/// A customer register in the system's manner: a shared query, its data source, data-aware
/// edits, F6 saves after a question, and two buttons whose handlers fail.
class TFrmClienteTeste : public TForm {
public:
    // Builds the query with its SQL on two lines, the data source over it and two edits bound to
    // it, binds both buttons, and only then opens the query; the CPF mask is put on the field
    // after Open, where FieldByName finds it.
    explicit TFrmClienteTeste(TADOConnection* conn) : TForm(nullptr, "FrmClienteTeste")
    {
        // With KeyPreview on, FormKeyDown sees F5 and F6 even though the tests send them to the
        // focused edit.
        KeyPreview = true;
        QuCliente = new TADOQuery(this, conn);
        QuCliente->setObjectName("QuCliente");
        QuCliente->SQL.Add("select * from cliente");
        QuCliente->SQL.Add("order by codcli");
        DsCliente = new TDataSource(this, QuCliente);
        DsCliente->setObjectName("DsCliente");

        DBEdit1 = new TDBEdit(this, "DBEdit1");
        DBEdit1->setDataSource(DsCliente);
        DBEdit1->setDataField("NOMCLI");
        DBEdit2 = new TDBEdit(this, "DBEdit2");
        DBEdit2->setDataSource(DsCliente);
        DBEdit2->setDataField("CPFCLI");
        cxButton1 = new QPushButton("Abortar", this);
        cxButton1->setObjectName("cxButton1");
        cxButton2 = new QPushButton("Erro", this);
        cxButton2->setObjectName("cxButton2");
        // Going through bind means the Abort in cxButton1Click and the database error in
        // cxButton2Click are handled there instead of reaching the event loop; passing this as
        // context ties each connection to the form's lifetime.
        bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
        bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
        QuCliente->Open();
        QuCliente->FieldByName("CPFCLI")->setEditMask("999999999-99;0;_");
        // The displayText check in the F6 test depends on DBEdit2 showing the mask set on its
        // field just above.
        DBEdit2->setDataField("CPFCLI");
    }

    TADOQuery* QuCliente;
    TDataSource* DsCliente;
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    QPushButton* cxButton1;
    QPushButton* cxButton2;
    // Counts how often the statement after Abort runs in cxButton1Click; the test expects zero.
    int afterAbort = 0;

protected:
    // F5 appends a blank record and puts focus on the name edit; F6 acts only while the query is
    // in edit or insert, asks the question, and any answer but Yes calls Abort, which skips Post
    // and leaves the record as it was being edited.
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override
    {
        if (key == Qt::Key_F5) {
            QuCliente->Append();
            DBEdit1->setFocus();
        }
        if (key == Qt::Key_F6 && (QuCliente->State() == dsEdit || QuCliente->State() == dsInsert)) {
            if (MessageBox("Confirma a gravação do cliente?", "Confirmação", mb::YesNo + mb::IconQuestion)
                != MsgResult::Yes)
                Abort();
            // Reached only after a Yes; Post writes the row and returns the query to browse, which
            // the test checks.
            QuCliente->Post();
        }
    }

    void cxButton1Click()
    {
        ShowMessage("Informe o nome do cliente!");
        // ShowMessage is the one dialog the test expects; the stop after it shows nothing and the
        // increment below never runs.
        Abort();
        ++afterAbort;
    }

    void cxButton2Click()
    {
        // The table does not exist, so Execute fails and bind's handling shows the error text; the
        // test looks for the table's name in it.
        conn()->Execute("insert into tabela_que_nao_existe values (1)");
    }

private:
    // Reads the connection back from the query, so the form keeps no pointer of its own.
    TADOConnection* conn() const { return QuCliente->Connection(); }
};

} // namespace

TEST_F(DataControls, TypedNameSavedWithF6AfterYesReachesTheDatabase)
{
    ScriptedDialogs dialogs;
    TFrmClienteTeste form(conn.get());
    activate(&form);
    // component finds a child by object name and type; once the form is up the edit shows the
    // first record's name.
    auto* edit = form.component<TDBEdit>("DBEdit1");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Ana Souza");

    // A new customer: F5, type the name and the CPF through its mask, F6, answer Yes.
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(form.QuCliente->State(), dsInsert);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->setFocus();
    // The quotes, the percent sign and the backslash check that the typed name is stored exactly,
    // with nothing lost to quoting on the way to the database.
    QTest::keyClicks(edit, "Daniel O'Hara \"Dan\" 100% \\");
    auto* cpf = form.component<TDBEdit>("DBEdit2");
    QTest::keyClick(edit, Qt::Key_Return); // Enter moves on to the next field
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    // Eleven digits through the mask: the field keeps them unmasked, while the edit shows the
    // separator that the mask places after the ninth digit.
    QTest::keyClicks(cpf, "52998224725");
    EXPECT_EQ(cpf->UnmaskedText(), "52998224725");
    EXPECT_EQ(cpf->displayText(), "529982247-25");
    // answer queues the reply for the next dialog; the question from the F6 handler takes it.
    dialogs.answer(MsgResult::Yes);
    QTest::keyClick(cpf, Qt::Key_F6);

    EXPECT_EQ(dialogs.last().text, "Confirma a gravação do cliente?");
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.last().answer, MsgResult::Yes);
    EXPECT_EQ(form.QuCliente->State(), dsBrowse);
    // SetUp inserted three clients, so a count of four means the new record was posted.
    EXPECT_EQ(scalar("select count(*) from cliente"), "4");
    EXPECT_EQ(scalar("select NOMCLI from cliente where CPFCLI = '52998224725'"), "Daniel O'Hara \"Dan\" 100% \\");

    // Answering No keeps the row out of the database and the record in edit.
    edit->setFocus();
    // Typing into a record in browse puts the query into edit by itself, so F6's condition holds
    // for the second question.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " Jr");
    EXPECT_EQ(form.QuCliente->State(), dsEdit);
    EXPECT_EQ(edit->text(), "Daniel O'Hara \"Dan\" 100% \\ Jr"); // the first key is kept
    dialogs.answer(MsgResult::No);
    // With No the handler's Abort skips Post, so the query stays in edit and no name ending in Jr
    // reaches the table.
    QTest::keyClick(edit, Qt::Key_F6);
    EXPECT_EQ(form.QuCliente->State(), dsEdit);
    EXPECT_EQ(scalar("select count(*) from cliente where NOMCLI like '%Jr'"), "0");
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST_F(DataControls, SilentStopLeavesNoMessageAndADatabaseErrorShowsItsText)
{
    ScriptedDialogs dialogs;
    TFrmClienteTeste form(conn.get());
    activate(&form);
    // The click runs through bind, so Abort ends the handler right after its own message.
    form.component<QPushButton>("cxButton1")->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"Informe o nome do cliente!"}); // its own message only
    EXPECT_EQ(form.afterAbort, 0);

    // clear empties the recorded dialogs so the next size check counts only the database error.
    dialogs.clear();
    form.component<QPushButton>("cxButton2")->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains("tabela_que_nao_existe")) << dialogs.last().text.toStdString();
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Error);
    // The error is shown and swallowed: the form stays open.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DataControls, CheckBoxStoresSOrNAndShowsNullUnchecked)
{
    TForm form;
    TADOQuery q(&form, conn.get());
    q.setObjectName("QuCliente");
    q.SQL.Add("select * from cliente order by codcli");
    TDataSource ds(&form, &q);
    auto* check = new TDBCheckBox(&form, "DBCheckBox1");
    check->setDataSource(&ds);
    check->setDataField("ATIVO");
    q.Open();
    // The first client stores 'S' and shows checked; Next reaches the second, whose NULL shows
    // unchecked.
    EXPECT_TRUE(check->isChecked());
    q.Next();
    EXPECT_FALSE(check->isChecked()); // null
    // Automatic editing is on here, so the click on a browsing record starts the edit itself and
    // writes 'S' into the field.
    check->click();
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("ATIVO")->AsString(), "S");
    q.Post();
    q.Next();
    EXPECT_FALSE(check->isChecked());
    // The third client stores 'N': two clicks take it to 'S' and back, so it is posted unchanged
    // and the stored list reads S, S, N, with no '-' for NULL left.
    check->click();
    check->click();
    q.Post();
    EXPECT_EQ(scalar("select group_concat(coalesce(ATIVO,'-') order by codcli) from cliente"), "S,S,N");

    // Without automatic editing a click outside edit mode changes nothing.
    ds.setAutoEdit(false);
    // After the Post the query is in browse, and with AutoEdit off the click is refused: the box
    // stays unchecked and no edit starts.
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(q.State(), dsBrowse);
}

TEST_F(DataControls, LookupComboStoresTheKeyOfTheChosenRow)
{
    TForm form;
    TADOQuery cidades(&form, conn.get());
    cidades.setObjectName("QuCidade");
    cidades.SQL.Add("select * from cidade order by nomcid");
    TDataSource dsCidade(&form, &cidades);
    TADOQuery clientes(&form, conn.get());
    clientes.setObjectName("QuCliente");
    clientes.SQL.Add("select * from cliente order by codcli");
    TDataSource dsCliente(&form, &clientes);
    // The list query is moved to its last row first, so the test can see whether filling the combo
    // moves that cursor.
    cidades.Open();
    cidades.Last();
    clientes.Open();

    auto* combo = new TDBLookupComboBox(&form, "DBLookupComboBox1");
    combo->setDataSource(&dsCliente);
    combo->setDataField("CODCID");
    combo->setListSource(&dsCidade);
    combo->setKeyField("CODCID");
    combo->setListField("NOMCID");
    // Items follow the list query's order by name, so Campinas is first; the current text is the
    // city whose key matches the first client's CODCID, 1, and the list's cursor is still on its
    // third row.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Campinas");
    EXPECT_EQ(combo->currentText(), "São Paulo");
    EXPECT_EQ(cidades.RecNo(), 3); // reading the list leaves its cursor where it was

    const int curitiba = combo->findText("Curitiba");
    combo->setCurrentIndex(curitiba);
    // After selecting the item, the test emits activated as a user's choice would; that is what
    // puts the client into edit.
    emit combo->activated(curitiba);
    EXPECT_EQ(clientes.State(), dsEdit);
    clientes.Post();
    // Curitiba was the second city inserted, so its key 2 is what the client row stores.
    EXPECT_EQ(scalar("select CODCID from cliente where codcli = 1"), "2");
    clientes.Next();
    // The second client already has CODCID 2, so the combo shows the same city after Next.
    EXPECT_EQ(combo->currentText(), "Curitiba");
}

TEST_F(DataControls, DeclaredRowsMakeNamedControlsWithTheirOptionsAndLabels)
{
    TForm form;
    TADOQuery clientes(&form, conn.get());
    clientes.setObjectName("QuCliente");
    clientes.SQL.Add("select * from cliente order by codcli");
    TDataSource ds(&form, &clientes);
    ds.setAutoEdit(true);
    clientes.Open();

    auto* layout = new QFormLayout(&form);
    TDBEdit* codigo = nullptr;
    TDBEdit* cpf = nullptr;
    TDBMemo* obs = nullptr;
    TDBComboBox* ativo = nullptr;
    FormRows rows(&form, layout, &ds);
    // Each row gives the object name, the label text, the field name and its options, then the
    // output pointer in the slot for its control kind, edit, memo or combo, with nullptr filling
    // the earlier slots.
    rows.add({
        {"DBEditCODCLI", "Código:", "CODCLI", readOnly(), &codigo},
        {"DBEditCPFCLI", "CPF:", "CPFCLI", masked("999999999-99;0;").withHint("CPF do cliente"), &cpf},
        {"DBComboBoxATIVO", "Ativo:", "ATIVO", choices({"S", "N"}), nullptr, nullptr, &ativo},
        {"DBMemoOBSCLI", "Observação:", "OBSCLI", multiline(), nullptr, &obs},
    });
    form.show();
    QCoreApplication::processEvents();

    ASSERT_TRUE(codigo && cpf && ativo && obs);
    EXPECT_EQ(rows.edit("DBEditCPFCLI"), cpf);
    EXPECT_EQ(rows.memo("DBMemoOBSCLI"), obs);
    EXPECT_EQ(ativo->objectName(), "DBComboBoxATIVO");
    // readOnly also takes the edit out of the focus chain, so its focus policy is NoFocus.
    EXPECT_TRUE(codigo->isReadOnly());
    EXPECT_EQ(codigo->focusPolicy(), Qt::NoFocus);
    // The mask is the field's, so every control on the column types through it.
    EXPECT_EQ(clientes.FieldByName("CPFCLI")->EditMask(), "999999999-99;0;");
    EXPECT_EQ(cpf->toolTip(), "CPF do cliente");
    ASSERT_NE(rows.label(cpf), nullptr);
    EXPECT_EQ(rows.label(cpf)->text(), "CPF:");
    EXPECT_EQ(rows.label(ativo)->text(), "Ativo:");

    // The choice row shows the row's text and writes the one chosen.
    EXPECT_EQ(ativo->currentText(), "S");
    // Index 1 is 'N' in the choices list given above.
    ativo->setCurrentIndex(1);
    emit ativo->activated(1);
    EXPECT_EQ(clientes.State(), dsEdit);
    // UpdateRecord moves the combo's current text into the field before Post writes it.
    ativo->UpdateRecord();
    clientes.Post();
    EXPECT_EQ(scalar("select ATIVO from cliente where codcli = 1"), "N");
}

TEST_F(DataControls, FieldsSizedInCharactersFollowTheFormsFont)
{
    TForm form;
    TADOQuery clientes(&form, conn.get());
    clientes.SQL.Add("select * from cliente order by codcli");
    TDataSource ds(&form, &clientes);
    clientes.Open();
    auto* layout = new QFormLayout(&form);
    TDBEdit* cpf = nullptr;
    TDBEdit* codigo = nullptr;
    FormRows rows(&form, layout, &ds);
    // width counts characters, not pixels, which is why it must follow the font.
    FieldOptions onze;
    onze.width = 11;
    rows.add({{"DBEditCPFCLI", "CPF:", "CPFCLI", onze, &cpf}});
    // The side-by-side row puts both controls on one line; the code edit gets the same
    // eleven-character width, and the name edit gets no width of its own.
    rows.addSideBySide({{"DBEditCODCLI", "Código:", "CODCLI", onze, &codigo}, {"DBEditNOMCLI", "Nome:", "NOMCLI"}});
    ASSERT_TRUE(cpf && codigo);
    const int antes = cpf->maximumWidth();
    // A form scaled from a smaller reference resolution grows its font after the rows exist:
    // the fields keep room for their characters.
    QFont grande = form.font();
    // Doubling the pixel size widens the average character, so the width expected after the change
    // must exceed the one measured before it.
    grande.setPixelSize(form.fontMetrics().height() * 2);
    form.setFont(grande);
    QCoreApplication::processEvents();
    // Eleven average characters of the edit's new font plus twelve pixels; the side-by-side edit
    // is held at that width as its minimum as well as its maximum.
    const int largura = cpf->fontMetrics().averageCharWidth() * 11 + 12;
    EXPECT_GT(largura, antes);
    EXPECT_EQ(cpf->maximumWidth(), largura);
    EXPECT_EQ(codigo->maximumWidth(), largura);
    EXPECT_EQ(codigo->minimumWidth(), largura);
}

TEST_F(DataControls, GridFollowsTheCursorTintsOddRowsAndEditsInPlace)
{
    ScriptedDialogs dialogs;
    TForm form;
    form.resize(600, 400);
    TADOQuery q(&form, conn.get());
    q.setObjectName("QuCliente");
    q.SQL.Add("select CODCLI, NOMCLI, LIMCLI from cliente order by codcli");
    TDataSource ds(&form, &q);
    auto* grid = new TDBGrid(&form, "RxDBGrid2");
    grid->setGeometry(0, 0, 600, 300);
    grid->setDataSource(&ds);
    q.Open();
    // The display format is set on the field after Open and Refresh redraws with it; the cell is
    // expected as 1.500,50, so the grouping and decimal marks come out as dot and comma.
    q.FieldByName("LIMCLI")->setDisplayFormat("#,##0.00");
    grid->Refresh();
    activate(&form);

    ASSERT_EQ(grid->model()->rowCount(), 3);
    ASSERT_EQ(grid->model()->columnCount(), 3);
    EXPECT_EQ(grid->CellText(0, 1), "Ana Souza");
    EXPECT_EQ(grid->CellText(0, 2), "1.500,50");
    EXPECT_EQ(grid->CellText(2, 1), "Carla Dias");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // RowColor is read with no row selected: rows 0 and 2 carry the tint, and row 1 gives an
    // invalid colour, meaning none.
    grid->selectionModel()->clearSelection();
    EXPECT_EQ(grid->RowColor(0), QColor(192, 222, 250));
    EXPECT_FALSE(grid->RowColor(1).isValid());
    EXPECT_EQ(grid->RowColor(2), QColor(192, 222, 250));

    // The data set's cursor moves the grid's row and back.
    q.Last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Moving the grid's current index moves the data set too; grid row 1 is record number 2, since
    // RecNo counts from 1.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("NOMCLI")->AsString(), "Bruno Lima");

    // In-place editing of the current row, posted when the cursor leaves it.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(1, 1), "Bruno Lima Filho", Qt::EditRole));
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(grid->CellText(1, 1), "Bruno Lima Filho");
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(scalar("select NOMCLI from cliente where codcli = 2"), "Bruno Lima Filho");
    EXPECT_EQ(grid->CellText(1, 1), "Bruno Lima Filho");

    // An inserted record shows while it is typed, and stays after the post.
    q.Append();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    q.FieldByName("NOMCLI")->setAsString("Eva Nunes");
    EXPECT_EQ(grid->CellText(3, 1), "Eva Nunes");
    q.Post();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->CellText(3, 1), "Eva Nunes");
    EXPECT_EQ(grid->currentIndex().row(), 3);
    // Delete on the appended record, still current, removes the grid row and the database row.
    q.Delete();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(scalar("select count(*) from cliente"), "3");

    // A refused value (not a number) shows the field's error and leaves the row as it was.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 2), "abc", Qt::EditRole));
    EXPECT_EQ(dialogs.shown().size(), 1);

    // Enter stays inside the grid unless the grid says otherwise.
    EXPECT_TRUE(grid->property(KeyNavigation::KeepsEnter).toBool());
    grid->setEnterMovesFocus(true);
    EXPECT_FALSE(grid->property(KeyNavigation::KeepsEnter).toBool());
}

TEST_F(DataControls, GridFollowsItsDataSetByTheRowsThatChanged)
{
    ScriptedDialogs dialogs;
    // seq_1_to_2000 is the database's sequence table; it adds 2000 clients whose CODCID is 1 + seq
    // % 3, so seq 1 gets 2, seq 2 gets 3 and seq 3 gets 1, for 2003 rows in all.
    conn->Execute("insert into cliente (NOMCLI, CODCID) select concat('Cliente ', seq), 1 + seq % 3 from seq_1_to_2000");
    TForm form;
    form.resize(600, 400);
    TADOQuery cidades(&form, conn.get());
    cidades.SQL.Add("select * from cidade");
    cidades.Open();
    TADOQuery q(&form, conn.get());
    q.setObjectName("QuCliente");
    q.SQL.Add("select CODCLI, NOMCLI, CODCID from cliente order by codcli");
    // The fields are declared before Open and the grid shows them in that order: the name, then
    // the lookup field cidade, which is no column of the query, then the two keys.
    TField* nome = new TStringField(&q, "NOMCLI", 60);
    auto* cidade = new TStringField(&q, "cidade", 40);
    new TAutoIncField(&q, "CODCLI");
    new TIntegerField(&q, "CODCID");
    // cidade takes NOMCID from the cidades row whose CODCID matches this row's CODCID.
    cidade->setLookup("CODCID", &cidades, "CODCID", "NOMCID");
    // The handler reads the data set's record number, so each grid row must be drawn with the
    // cursor on its own record, and the cursor is back on record 1 afterwards.
    nome->OnGetText = [](TField* f, bool) { return f->AsString().toUpper() + " #" + QString::number(f->DataSet()->RecNo()); };
    TDataSource ds(&form, &q);
    auto* grid = new TDBGrid(&form, "RxDBGrid2");
    grid->setGeometry(0, 0, 600, 300);
    grid->setDataSource(&ds);
    q.Open();
    activate(&form);
    ASSERT_EQ(grid->model()->rowCount(), 2003);
    // Each row reads its own record: its lookup, and a handler that reads the record number.
    EXPECT_EQ(grid->CellText(1500, 0), "CLIENTE 1498 #1501");
    EXPECT_EQ(grid->CellText(1500, 1), "Curitiba");
    EXPECT_EQ(q.RecNo(), 1) << "drawing rows does not move the cursor";

    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid->model(), &QAbstractItemModel::rowsRemoved);
    // Editing record 1000 shows in grid row 999 before the Post.
    q.setRecNo(1000);
    q.Edit();
    nome->setAsString("Editado");
    EXPECT_EQ(grid->CellText(999, 0), "EDITADO #1000");
    q.Post();
    // Insert at record 10 opens a new grid row 9 and pushes the old tenth record, seq 7, down to
    // row 10, where it numbers as #11.
    q.setRecNo(10);
    q.Insert();
    EXPECT_EQ(grid->model()->rowCount(), 2004);
    EXPECT_EQ(grid->currentIndex().row(), 9);
    nome->setAsString("Novo");
    q.Post();
    EXPECT_EQ(grid->CellText(9, 0), "NOVO #10");
    EXPECT_EQ(grid->CellText(10, 0), "CLIENTE 7 #11");
    // An insert cancelled at once adds a row and takes it away again; with the Delete below, that
    // makes two insertions, two removals and no reset.
    q.Insert();
    q.Cancel();
    q.setRecNo(3);
    // Deleting record 3 restores 2003 rows: grid row 2 now holds seq 1, numbered #3, and the
    // edited client is back at row 999 because it moved down one for the insert and up one for the
    // delete.
    q.Delete();
    EXPECT_EQ(resets.count(), 0) << "edits, inserts and deletes update their rows only";
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2003);
    EXPECT_EQ(grid->CellText(2, 0), "CLIENTE 1 #3");
    EXPECT_EQ(grid->CellText(999, 0), "EDITADO #1000");

    // Several changes while the controls are held, then a reopen: the grid takes it all again.
    q.DisableControls();
    q.Last();
    q.Delete();
    q.Delete();
    q.EnableControls();
    EXPECT_EQ(grid->model()->rowCount(), 2001);
    EXPECT_EQ(grid->currentIndex().row(), 2000);
    // Adding limit 5 and opening again replaces the whole row set; with the third client deleted,
    // the fifth row by codcli is seq 3, whose CODCID 1 + 3 % 3 = 1 is São Paulo.
    q.SQL.Add("limit 5");
    q.Open();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->CellText(4, 1), "São Paulo");
}

TEST_F(DataControls, GridRowsAreAsHighAsTheirFont)
{
    TForm form;
    TADOQuery q(&form, conn.get());
    q.SQL.Add("select NOMCLI from cliente");
    TDataSource ds(&form, &q);
    auto* grid = new TDBGrid(&form, "RxDBGrid2");
    grid->setGeometry(0, 0, 600, 400);
    grid->setDataSource(&ds);
    grid->setColumns({{"NOMCLI", "Nome", 0, false}});
    q.Open();
    activate(&form);
    for (int points : {9, 14, 22}) {
        QFont font = form.font();
        font.setPointSize(points);
        form.setFont(font); // the form's, as a larger screen setting gives it
        QCoreApplication::processEvents();
        const int textHeight = QFontMetrics(grid->font()).height();
        // At each size a row must be at least four pixels taller than a line of the grid's text,
        // both as the header reports it and as drawn, and the column must fit the longest stored
        // name.
        EXPECT_GE(grid->rowHeight(0), textHeight + 4) << points << " points";
        EXPECT_GE(grid->visualRect(grid->model()->index(0, 0)).height(), textHeight + 4) << points << " points";
        EXPECT_GE(grid->columnWidth(0), QFontMetrics(grid->font()).horizontalAdvance("Carla Dias")) << "a name column fits its names";
    }
    // A picture at 1366×768 with the largest font, for a look by eye.
    form.resize(1366, 768);
    grid->setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();
    // ZEDMAR_TEST_WORK picks the folder for the picture, falling back to the temporary directory,
    // and mkpath creates it when missing.
    const QString work = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath());
    QDir().mkpath(work);
    EXPECT_TRUE(form.grab().save(work + "/grade-fonte-22.png"));
}

// A check-box column over a flag: the cell draws the box, a click or Space on it toggles the
// flag through the data set (the field's change handler and the post run as for any edit);
// a read-only grid or column and a data source without automatic edit refuse; a column may
// name other values for its two states.
TEST_F(DataControls, CheckBoxColumnTogglesByClickOrSpaceAndPostsThroughTheDataSet)
{
    ScriptedDialogs dialogs;
    TForm form;
    form.resize(600, 400);
    TADOQuery q(&form, conn.get());
    q.SQL.Add("select CODCLI, NOMCLI, ATIVO from cliente order by codcli");
    TDataSource ds(&form, &q);
    auto* grid = new TDBGrid(&form, "RxDBGrid2");
    grid->setGeometry(0, 0, 600, 300);
    grid->setDataSource(&ds);
    grid->setColumns({{"NOMCLI", "Nome", 200}, TColumn::checkBox("ATIVO", "Ativo", 60)});
    q.Open();
    activate(&form);
    QStringList changed, posted;
    // The two handlers log each value written to the flag and each record posted, so the test can
    // see that a toggle goes through the usual change and post path.
    q.FieldByName("ATIVO")->OnChange = [&](TField* f) { changed << f->AsString(); };
    q.AfterPost = [&](TDataSet* d) { posted << d->FieldByName("NOMCLI")->AsString(); };
    // Clicks the centre of the cell's rectangle in viewport coordinates, then processes events so
    // the toggle and its post have run before the next check.
    auto click = [&](int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
        QCoreApplication::processEvents();
    };
    auto ativos = [&] { return scalar("select group_concat(concat(codcli, ifnull(ATIVO, '-')) order by codcli) from cliente"); };

    // The rows as stored: 'S', null, 'N'; the box alone is drawn, the text stays readable.
    ASSERT_TRUE(grid->IsCheckColumn(1));
    EXPECT_FALSE(grid->IsCheckColumn(0));
    // The stored 'S', NULL and 'N' read as ticked, clear and clear.
    EXPECT_EQ((QList<bool>{grid->CellChecked(0, 1), grid->CellChecked(1, 1), grid->CellChecked(2, 1)}), (QList<bool>{true, false, false}));
    EXPECT_EQ(grid->CellText(0, 1), "S");
    // The cell's display text is empty and its check state role carries the tick, so only the box
    // is drawn; CellText still gives the stored value.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable) << "no text editor over the box";

    // A click on another row's box moves there and ticks it; a second click clears it.
    click(1, 1);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.State(), dsBrowse) << "the tick is posted at once";
    EXPECT_TRUE(grid->CellChecked(1, 1));
    EXPECT_EQ(ativos(), "1S,2S,3N");
    click(1, 1);
    EXPECT_EQ(ativos(), "1S,2N,3N");
    EXPECT_EQ(changed, (QStringList{"S", "N"}));
    // Each of the two clicks wrote once and posted once.
    EXPECT_EQ(posted, (QStringList{"Bruno Lima", "Bruno Lima"}));

    // Space on the current cell, from the keyboard.
    grid->setFocus();
    // Space on the current check cell toggles the third record from 'N' to 'S'.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(ativos(), "1S,2N,3S");
    EXPECT_TRUE(grid->CellChecked(2, 1));

    // A record the user is already editing keeps its edit: the tick joins it and is posted
    // with the row as it is left.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(2, 0), "Carla Dias Rocha", Qt::EditRole));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(ativos(), "1S,2N,3S");
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(scalar("select concat(NOMCLI, '/', ATIVO) from cliente where codcli = 3"), "Carla Dias Rocha/N");

    // Refusals: a read-only column, a read-only grid, a source without automatic edit.
    const QString antes = ativos();
    // The lambda, run at once, builds the check column with ReadOnly set.
    grid->setColumns({{"NOMCLI", "Nome", 200}, [] { TColumn c = TColumn::checkBox("ATIVO", "Ativo", 60); c.ReadOnly = true; return c; }()});
    click(1, 1);
    grid->setColumns({{"NOMCLI", "Nome", 200}, TColumn::checkBox("ATIVO", "Ativo", 60)});
    grid->setReadOnly(true);
    click(1, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    grid->setReadOnly(false);
    ds.setAutoEdit(false);
    click(2, 1);
    ds.setAutoEdit(true);
    // Each refused click or key left the stored flags, the state and the dialogs untouched.
    EXPECT_EQ(ativos(), antes);
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Other values for the two states ("Y" ticked, "X" clear): any other value shows clear.
    conn->Execute("update cliente set ATIVO = case codcli when 1 then 'Y' when 2 then 'S' else null end");
    grid->setColumns({{"NOMCLI", "Nome", 200}, TColumn::checkBox("ATIVO", "Ativo", 60, "Y", "X")});
    // Close and Open reread the rows changed behind the query; with Y and X as the two states, 'S'
    // and NULL both show clear.
    q.Close();
    q.Open();
    EXPECT_EQ((QList<bool>{grid->CellChecked(0, 1), grid->CellChecked(1, 1), grid->CellChecked(2, 1)}), (QList<bool>{true, false, false}));
    click(0, 1);
    click(1, 1);
    click(2, 1);
    // Each click writes the other state: the ticked 'Y' becomes 'X', and the two clear values
    // become 'Y'.
    EXPECT_EQ(ativos(), "1X,2Y,3Y");

    const QString work = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath());
    QDir().mkpath(work);
    EXPECT_TRUE(form.grab().save(work + "/grade-caixas.png"));
}

// A form's widths survive the rows being opened again; shares follow the grid's width, and
// shares adding up to more than the whole are scaled so no column lies beyond the edge.
TEST_F(DataControls, GridKeepsTheFormsWidthsAndSharesThroughReopenAndResize)
{
    TForm form;
    TADOQuery q(&form, conn.get());
    q.SQL.Add("select CODCLI, NOMCLI, CPFCLI from cliente");
    TDataSource ds(&form, &q);
    auto* grid = new TDBGrid(&form, "RxDBGrid1");
    grid->setGeometry(0, 0, 600, 300);
    grid->setDataSource(&ds);
    grid->setColumns({{"CODCLI", "Código", 50}, {"NOMCLI", "Nome", 400}, {"CPFCLI", "CPF", 300}});
    q.Open();
    activate(&form);
    // A width set after Open, as a form would set one.
    grid->setColumnWidth(1, 123);
    q.Close();
    q.Open();
    EXPECT_EQ(grid->columnWidth(1), 123) << "reopened rows keep the form's width";
    EXPECT_EQ(grid->columnWidth(2), 300) << "the others keep the listed width";
    // resizeSection goes through the header, as a drag on the column's edge does.
    grid->horizontalHeader()->resizeSection(2, 222); // the user drags the column's edge
    q.Close();
    q.Open();
    EXPECT_EQ(grid->columnWidth(2), 222) << "so does a width the user dragged";

    // One case per share list: the shares given, the grid's width, and the fractions of the
    // visible width each column should get.
    struct {
        QList<double> shares;
        int width;
        QList<double> expected; ///< shares of the visible width
    } const cases[] = {
        {{0.2, 0.5, 0.3}, 600, {0.2, 0.5, 0.3}},
        {{0.1, 0.4, 0.2}, 900, {0.1, 0.4, 0.2}},
        {{0.5, 1.0, 0.5}, 700, {0.25, 0.5, 0.25}}, // 2.0 in all: halved
    };
    // In the third case the shares add up to 2.0, so each is divided by 2, and 0.5, 1.0, 0.5
    // become 0.25, 0.5, 0.25.
    for (const auto& c : cases) {
        grid->setColumnShares(c.shares);
        grid->resize(c.width, 300);
        q.Close();
        q.Open();
        QCoreApplication::processEvents();
        // The viewport's width leaves out the grid's frame and any vertical scroll bar, so the
        // shares are measured against it.
        const int visible = grid->viewport()->width();
        // A tolerance of one pixel allows for rounding each share to whole pixels.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(grid->columnWidth(i), visible * c.expected[i], 1.0) << c.width << " column " << i;
        // The header's total length must not go past the viewport, so no column lies beyond the
        // edge.
        EXPECT_LE(grid->horizontalHeader()->length(), visible) << c.width;
    }
}

TEST(Navigator, ButtonsShowTheIconThemesPicturesAndKeepTheirNamesHintsAndCaptions)
{
    struct Case {
        int button;
        const char* name;
        const char* hint;
        const char* caption;
        const char* icon;
    };
    // For each button: its index, object name, tooltip, caption and icon theme name.
    const Case cases[] = {
        {TDBNavigator::nbFirst, "nbFirst", "Primeiro", "|<", "go-first-symbolic"},
        {TDBNavigator::nbPrior, "nbPrior", "Anterior", "<", "go-previous-symbolic"},
        {TDBNavigator::nbNextPage, "nbNextPage", "Próxima página", ">>", "media-seek-forward-symbolic"},
        {TDBNavigator::nbInsert, "nbInsert", "Novo", "+", "list-add-symbolic"},
        {TDBNavigator::nbDelete, "nbDelete", "Excluir", "-", "list-remove-symbolic"},
        {TDBNavigator::nbEdit, "nbEdit", "Alterar", "^", "document-edit-symbolic"},
        {TDBNavigator::nbPost, "nbPost", "Gravar", "✓", "object-select-symbolic"},
        {TDBNavigator::nbCancel, "nbCancel", "Cancelar", "x", "process-stop-symbolic"},
        {TDBNavigator::nbRefresh, "nbRefresh", "Atualizar", "↻", "view-refresh-symbolic"},
    };
    TDBNavigator nav(nullptr, "cxDBNavigator1");
    for (const Case& c : cases) {
        QToolButton* b = nav.button(c.button);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->objectName(), QLatin1String(c.name));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(b->icon().name(), QLatin1String(c.icon)) << c.name;
        // A non-null 16 by 16 pixmap shows the theme supplies a picture and not only the name.
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << c.name;
    }
}

TEST_F(DataControls, NavigatorRunsTheFormsHandlerOrItsOwnAction)
{
    ScriptedDialogs dialogs;
    TForm form;
    TADOQuery q(&form, conn.get());
    q.setObjectName("QuCliente");
    q.SQL.Add("select * from cliente order by codcli");
    TDataSource ds(&form, &q);
    auto* nav = new TDBNavigator(&form, "cxDBNavigator1");
    nav->setDataSource(&ds);
    auto* memo = new TDBMemo(&form, "DBMemo1");
    memo->setDataSource(&ds);
    memo->setDataField("OBSCLI");
    auto* label = new TDBText(&form, "DBText1");
    label->setDataSource(&ds);
    label->setDataField("NOMCLI");
    q.Open();

    // On the first record Prior is disabled, and in browse so is Post.
    EXPECT_FALSE(nav->button(TDBNavigator::nbPrior)->isEnabled());
    EXPECT_FALSE(nav->button(TDBNavigator::nbPost)->isEnabled());
    EXPECT_EQ(memo->toPlainText(), "boa cliente");
    // The navigator's Next moves the cursor; the second client's NULL memo shows empty.
    nav->button(TDBNavigator::nbNext)->click();
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(label->text(), "Bruno Lima");
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // Typing in the memo edits the record; the navigator posts it.
    memo->setFocus();
    // Typing into the memo puts the query into edit, which enables Post.
    memo->insertPlainText("liga antes");
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_TRUE(nav->button(TDBNavigator::nbPost)->isEnabled());
    nav->button(TDBNavigator::nbPost)->click();
    EXPECT_EQ(scalar("select OBSCLI from cliente where codcli = 2"), "liga antes");

    // A form's handler takes the click over; a silent stop in it ends quietly.
    QList<int> clicked;
    // Setting handled to true replaces the button's own action: Last does not move the cursor off
    // record 2, and the Abort on Delete ends quietly with no dialog.
    nav->OnButtonClick = [&](int button, bool& handled) {
        clicked << button;
        handled = true;
        if (button == TDBNavigator::nbDelete)
            Abort();
    };
    nav->button(TDBNavigator::nbLast)->click();
    nav->button(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(clicked, QList<int>({TDBNavigator::nbLast, TDBNavigator::nbDelete}));
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Its own delete asks first.
    nav->OnButtonClick = nullptr;
    // With the handler gone the buttons run their own actions again; Delete asks first, so Cancel
    // keeps three rows and OK removes the current one.
    dialogs.answer(MsgResult::Cancel);
    nav->button(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(scalar("select count(*) from cliente"), "3");
    dialogs.answer(MsgResult::OK);
    nav->button(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(scalar("select count(*) from cliente"), "2");
}

TEST_F(DataControls, DatesAreTypedThroughTheDateMaskAndARefusedNumberKeepsTheUserInTheField)
{
    // The test makes its own table and drops it at the end, since SetUp rebuilds only cidade and
    // cliente.
    conn->Execute(QStringLiteral("DROP TABLE IF EXISTS pessoa"));
    conn->Execute(QStringLiteral("CREATE TABLE pessoa (CODPES int auto_increment primary key, NASPES date, NUMPES int)"));
    conn->Execute(QStringLiteral("INSERT INTO pessoa (NASPES, NUMPES) VALUES ('1980-01-02', 10)"));
    ScriptedDialogs dialogs;
    TForm form(nullptr, "FrmPessoa");
    TADOQuery query(&form, conn.get());
    query.SQL.Add(QStringLiteral("select * from pessoa"));
    TDataSource source(&form, &query);
    // This constructor takes the data source and the field name along with the object name.
    auto* data = new TDBEdit(&form, "DBEditNASPES", &source, QStringLiteral("NASPES"));
    auto* numero = new TDBEdit(&form, "DBEditNUMPES", &source, QStringLiteral("NUMPES"));
    // A plain edit outside the data layer gives the focus somewhere to go, since leaving a field
    // is what writes it.
    auto* outro = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(data), static_cast<QWidget*>(numero), static_cast<QWidget*>(outro)})
        layout->addWidget(w);
    query.Open();
    activate(&form);

    // The date shows through the mask and is typed as digits only.
    EXPECT_EQ(data->text(), QStringLiteral("02/01/1980"));
    data->setFocus();
    data->selectAll();
    QTest::keyClick(data, Qt::Key_Backspace);
    // Eight digits only: the mask supplies the separators, so 15031990 reads as 15 March 1990 once
    // the field is left.
    QTest::keyClicks(data, QStringLiteral("15031990"));
    outro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(query.FieldByName(QStringLiteral("NASPES"))->AsDateTime().date(), QDate(1990, 3, 15));
    // An emptied mask is an empty date.
    data->setFocus();
    data->selectAll();
    // Clearing the whole mask and leaving the field stores NULL, not a date.
    QTest::keyClick(data, Qt::Key_Backspace);
    outro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(query.FieldByName(QStringLiteral("NASPES"))->IsNull());

    // Letters in a number: the data layer's message, and the user stays in the field.
    numero->setFocus();
    numero->selectAll();
    // Letters in the integer field: leaving it shows one message quoting the typed text, brings
    // focus back to the field and keeps the record in edit; Cancel drops the edit before the table
    // goes.
    QTest::keyClicks(numero, QStringLiteral("S/N"));
    outro->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("S/N"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), numero);
    EXPECT_EQ(query.State(), dsEdit);
    query.Cancel();
    conn->Execute(QStringLiteral("DROP TABLE pessoa"));
}

namespace {
/// F6 writes the controls and posts, as the registers' save does.
class FrmGrava : public TForm {
public:
    // KeyPreview on, so F6 reaches FormKeyDown while the number edit has focus.
    FrmGrava() : TForm(nullptr, "FrmGrava") { KeyPreview = true; }
    // The test sets this before sending F6.
    TDataSource* source = nullptr;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_F6)
            return;
        // F6 is cleared from key, then notifyUpdateData runs before Post so the text typed into
        // the bound controls is in the fields when the row is posted.
        key = 0;
        source->notifyUpdateData();
        source->DataSet()->Post();
    }
};
} // namespace

TEST_F(DataControls, ARefusedValueIsReportedOnceWhenTheSaveRunsFromItsField)
{
    // The real box takes the focus from the field: that is not the user leaving it, and the
    // value must not be reported a second time under the first box.
    conn->Execute(QStringLiteral("DROP TABLE IF EXISTS pessoa"));
    conn->Execute(QStringLiteral("CREATE TABLE pessoa (CODPES int auto_increment primary key, NUMPES int)"));
    conn->Execute(QStringLiteral("INSERT INTO pessoa (NUMPES) VALUES (10)"));
    FrmGrava form;
    TADOQuery query(&form, conn.get());
    query.SQL.Add(QStringLiteral("select * from pessoa"));
    TDataSource source(&form, &query);
    form.source = &source;
    auto* numero = new TDBEdit(&form, "DBEditNUMPES", &source, QStringLiteral("NUMPES"));
    (new QVBoxLayout(&form))->addWidget(numero);
    query.Open();
    activate(&form);
    numero->setFocus();
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("abc"));
    // Counts the real message boxes; this test uses no ScriptedDialogs, so a refused value opens a
    // real modal QMessageBox.
    int caixas = 0;
    QTimer fecha;
    // Every 20 ms the timer looks for an active modal message box, counts it and accepts it, so
    // the modal loop ends and the test goes on.
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++caixas;
            box->accept();
        }
    });
    fecha.start(20);
    QTest::keyClick(numero, Qt::Key_F6);
    // Waiting 200 ms gives any second box time to appear and be counted.
    QTest::qWait(200);
    fecha.stop();
    // One box only, and the refused value keeps the record in edit; Cancel drops it before the
    // table goes.
    EXPECT_EQ(caixas, 1);
    EXPECT_EQ(query.State(), dsEdit);
    query.Cancel();
    conn->Execute(QStringLiteral("DROP TABLE pessoa"));
}
