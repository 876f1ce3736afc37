// The salesperson register: saving with the right to change, the defaults of a new salesperson,
// salesperson 1's protection, deletion that unlinks customers and users in one transaction,
// the name search and the sorted list, the active list of the documents, the mailing label,
// the postal-code answer and the menu item.

#include "RegistersFixture.h"
#include "registers/UVendedor.h"
#include "registers/CidadeUF.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmEmpresa.h"
#include "app/FrmPrincipal.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/net/HttpClient.h"
#include "platform/print/Report.h"
#include "platform/services/AddressLookup.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <mutex>

using namespace zedmar;
using namespace zedmar::test;

// Lets googletest print QString values as quoted text in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Five salespeople are seeded: 1 'Balcão' (the protected first one), 2 and 3 with phones and
// cities, 7 with no links, and 8 inactive with '%' in its name. Two cities are seeded with IBGE
// codes, which the postal code tests map back to CODCID.
class Vendedores : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Each run gets an empty program home under ZEDMAR_TEST_WORK, so files the window writes
        // there start from nothing.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/vendedor");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        // The trigger made by RefusedDeleteKeepsTheLinks is dropped before seeding, so a run that
        // stopped midway cannot block the deletes below.
        exec(QStringLiteral("drop trigger if exists vendedor_recusa"));
        // Customer and user links are cleared before the salespeople are deleted, so no row is
        // left pointing at a removed code.
        exec(QStringLiteral("update cliente set codven = null"));
        exec(QStringLiteral("update usuario set codven = null, codvenmobile = null"));
        exec(QStringLiteral("delete from vendedor"));
        exec(QStringLiteral("delete from cidade"));
        exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID, CODIBGE) values (1, 'São Paulo', 'SP', '3550308'), "
                            "(2, 'Salvador', 'BA', '2927408')"));
        exec(QStringLiteral(
            "insert into vendedor (CODVEN, NOMVEN, TELVEN, CELVEN, INATIVO, CODCID, CEPVEN, ENDVEN, NUMVEN, BAIVEN) values "
            "(1, 'Balcão', null, null, 'N', null, null, null, null, null), "
            "(2, 'Ana Souza', '(11)3333-4444', '(11)98888-7777', 'N', 1, '01001000', 'Praça da Sé', 10, 'Sé'), "
            "(3, 'Antonio Lima', '(71)3222-1111', '(71)99999-0000', 'N', 2, null, null, null, null), "
            "(7, 'Bruno Alves', '(11)2222-0000', '(11)97777-1111', 'N', null, null, null, null, null), "
            "(8, 'Anabela 100%', null, null, 'S', null, null, null, null, null)"));
        // With ATACADO 'N' the wholesale commission stays hidden unless a test turns it on.
        exec(QStringLiteral("update config set ATACADO = 'N'"));
        // The tests show that VENDEDOR gates opening the window from the menu and VENDEDOR2 gates
        // saving changes to an existing salesperson.
        usuario(QStringLiteral("VENDEDOR = 'S', VENDEDOR2 = 'S'"));
        // Each query gets its design SQL back and is opened, which undoes any filter or order left
        // by another test.
        for (const char* q : {"QuConfig", "QuCidade", "QuVendedor", "QuVendedorAtivo", "QuCliente"}) {
            DM()->RestoreDesignSQL(QLatin1String(q));
            DM()->Query(QLatin1String(q))->Open();
        }
    }

    // Resetting the program root to empty stops later suites from writing into this test's folder.
    void TearDown() override
    {
        RegisterTest::TearDown();
        exec(QStringLiteral("drop trigger if exists vendedor_recusa"));
        FormCatalog::instance().clear();
        ProgramHome::setRoot(QString());
    }

    /// The logged-in user's row with `assignments` applied (the data module reads it again).
    static void usuario(const QString& assignments)
    {
        TADOQuery* q = DM()->QuUsuario;
        // The current user's code is used when QuUsuario is open and has a row; otherwise the
        // helper falls back to user 1.
        const QString codusu =
            q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODUSU"))->AsString() : QStringLiteral("1");
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = ") + codusu);
        // Reopening and locating again makes the in-memory row show the update while staying on
        // the same user.
        q->Close();
        q->Open();
        q->Locate(QStringLiteral("CODUSU"), codusu.toInt());
    }

    static QString codusu() { return DM()->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsString(); }

    void open()
    {
        form = new TFrmVendedor(nullptr);
        activate(form);
    }

    // A failed locate ends only this helper, not the calling test. processEvents lets the form
    // react to the scroll, for example by enabling or disabling the inactive box.
    void vaiPara(int codven)
    {
        ASSERT_TRUE(DM()->QuVendedor->Locate(QStringLiteral("CODVEN"), codven)) << codven;
        QCoreApplication::processEvents();
    }

    QString campo(const char* nome) const { return DM()->QuVendedor->FieldByName(QLatin1String(nome))->AsString(); }

    // Walks from the first record to the end, which leaves the cursor at Eof; a caller that needs
    // a current record must move again.
    QStringList nomesListados() const
    {
        QStringList nomes;
        TADOQuery* q = DM()->QuVendedor;
        for (q->First(); !q->Eof(); q->Next())
            nomes << q->FieldByName(QStringLiteral("NOMVEN"))->AsString();
        return nomes;
    }

    QString home;
    TFrmVendedor* form = nullptr;
};

TEST_F(Vendedores, NewSalespersonGetsTodayAndActiveAndNeedsAName)
{
    open();
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_EQ(DM()->QuVendedor->State(), dsInsert);
    // The admission date defaults to today as given by Clock, so the check follows the test clock.
    EXPECT_EQ(DM()->QuVendedor->FieldByName(QStringLiteral("ADMVEN"))->AsDateTime().date(), Clock::today());
    EXPECT_EQ(campo("INATIVO"), QStringLiteral("N"));
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);

    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o Nome do Vendedor!")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    EXPECT_EQ(DM()->QuVendedor->State(), dsInsert);

    // Enter in the salary saves.
    typeInto(form->DBEdit2, QStringLiteral("Carla Dias"));
    // Return in the salary is the save path here; in the stored row, admven = curdate() reads 1
    // and the commission remains null.
    typeInto(form->fcCalcEdit3, QStringLiteral("1500"));
    press(form->fcCalcEdit3, Qt::Key_Return);
    EXPECT_EQ(DM()->QuVendedor->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select concat(admven = curdate(), '|', inativo, '|', salven, '|', "
                                    "coalesce(cumven, 'null')) from vendedor where nomven = 'Carla Dias'")),
              QStringLiteral("1|N|1500|null"));

    // The commission shows as a percentage with one decimal, the salary as money.
    press(form->DBEdit2, Qt::Key_F7);
    // "2.5" is typed with a point but shown as "% 2,5", and the salary 1500 as "1.500,00".
    typeInto(form->fcCalcEdit1, QStringLiteral("2.5"));
    press(form->DBEdit2, Qt::Key_F6);
    // Focus moves away and events are processed so that both edits redisplay in their formats.
    form->DBEdit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->fcCalcEdit1->text(), QStringLiteral("% 2,5"));
    EXPECT_EQ(form->fcCalcEdit3->text(), QStringLiteral("1.500,00"));
}

TEST_F(Vendedores, EnterInTheNotesMovesToTheSalary)
{
    open();
    vaiPara(7);
    press(form->DBEdit2, Qt::Key_F7);
    form->DBMemo1->setFocus();
    // Return in the notes moves focus to the salary without saving, since the dataset is still in
    // dsEdit.
    press(form->DBMemo1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->fcCalcEdit3);
    EXPECT_EQ(DM()->QuVendedor->State(), dsEdit);
}

TEST_F(Vendedores, WithoutTheRightToChangeOnlyANewSalespersonIsSaved)
{
    // Only VENDEDOR2 is removed, so the window still opens and new records remain allowed.
    usuario(QStringLiteral("VENDEDOR2 = 'N'"));
    open();

    // A change to an existing salesperson is refused and dropped on every save path.
    struct Path {
        const char* name;
        std::function<void()> save;
    };
    const std::vector<Path> paths = {
        {"F6", [&] { press(form->DBEdit2, Qt::Key_F6); }},
        {"Gravar", [&] { navigator(form, TDBNavigator::nbPost); }},
        {"Enter in the salary", [&] { form->fcCalcEdit3->setFocus(); press(form->fcCalcEdit3, Qt::Key_Return); }},
        {"F5", [&] { form->DBEdit2->setFocus(); press(form->DBEdit2, Qt::Key_F5); }},
        {"Novo", [&] { navigator(form, TDBNavigator::nbInsert); }},
    };
    // Each path starts from salesperson 7 in edit with the name changed, so the paths differ only
    // in how the save is asked for; F5 and Novo count as saving the pending edit.
    for (const Path& p : paths) {
        dialogs.clear();
        vaiPara(7);
        form->DBEdit2->setFocus();
        press(form->DBEdit2, Qt::Key_F7);
        typeInto(form->DBEdit2, QStringLiteral("Bruno Mudado"));
        p.save();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")}) << p.name;
        EXPECT_EQ(DM()->QuVendedor->State(), dsBrowse) << p.name;
        EXPECT_EQ(scalar(QStringLiteral("select nomven from vendedor where codven = 7")), QStringLiteral("Bruno Alves"))
            << p.name;
    }

    // A new one is saved by pressing F5 again.
    dialogs.clear();
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Nova Pessoa"));
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from vendedor where nomven = 'Nova Pessoa'")), QStringLiteral("1"));
    // The second F5 saves 'Nova Pessoa' and opens another insert right away, which Escape then
    // cancels.
    EXPECT_EQ(DM()->QuVendedor->State(), dsInsert);
    press(form->DBEdit2, Qt::Key_Escape);
}

TEST_F(Vendedores, FirstSalespersonIsNeverDeletedNorMadeInactive)
{
    open();
    const QString recusa = QStringLiteral("Não é possível excluir o primeiro vendedor cadastrado, pois este é o primeiro "
                                          "Vendedor que aparecerá quando for iniciado uma Venda");
    struct Path {
        const char* name;
        std::function<void()> remove;
    };
    const std::vector<Path> paths = {
        {"F8", [&] { press(form->DBEdit2, Qt::Key_F8); }},
        {"Excluir", [&] { navigator(form, TDBNavigator::nbDelete); }},
        {"grid Delete", [&] {
             form->PageControl1->setCurrentIndex(1);
             QCoreApplication::processEvents();
             vaiPara(1);
             form->RxDBGrid2->setFocus();
             press(form->RxDBGrid2, Qt::Key_Delete);
             form->PageControl1->setCurrentIndex(0);
         }},
    };
    for (const Path& p : paths) {
        dialogs.clear();
        vaiPara(1);
        dialogs.answer(MsgResult::OK);
        p.remove();
        // The refusal is the first dialog shown, even though OK was queued, so salesperson 1 is
        // refused before any confirmation is asked.
        ASSERT_FALSE(dialogs.shown().isEmpty()) << p.name;
        EXPECT_EQ(dialogs.shown().first().text, recusa) << p.name;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from vendedor where codven = 1")), QStringLiteral("1")) << p.name;
    }

    // Its box stays disabled while browsing and editing; other salespeople may be made inactive.
    vaiPara(1);
    EXPECT_FALSE(form->DBCheckBox1->isEnabled());
    press(form->DBEdit2, Qt::Key_F7);
    EXPECT_FALSE(form->DBCheckBox1->isEnabled());
    press(form->DBEdit2, Qt::Key_Escape);
    vaiPara(7);
    EXPECT_TRUE(form->DBCheckBox1->isEnabled());
    // Returning to salesperson 1 disables the box again, so its state is recomputed on every
    // scroll.
    vaiPara(1);
    EXPECT_FALSE(form->DBCheckBox1->isEnabled());
}

TEST_F(Vendedores, DeletingUnlinksCustomersAndUsersAndTheUserRowInMemory)
{
    exec(QStringLiteral("delete from cliente where codcli in (9001, 9002, 9003)"));
    // Two customers belong to 7 and one to 2, which shows that the unlinking touches only the
    // deleted salesperson.
    exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, CODVEN) values (9001, 'Cliente A', 7), "
                        "(9002, 'Cliente B', 7), (9003, 'Cliente C', 2)"));
    // The logged-in user is linked to 7 through both columns.
    usuario(QStringLiteral("CODVEN = 7, CODVENMOBILE = 7"));
    // The customer query is run again so that it includes the three new rows.
    DM()->QuCliente->Requery();
    open();
    vaiPara(7);

    // Cancel leaves everything as it was.
    dialogs.answer(MsgResult::Cancel);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where codven = 7")), QStringLiteral("2"));

    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from vendedor where codven = 7")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where codven = 7")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select codven from cliente where codcli = 9003")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(coalesce(codven, 'null'), '|', coalesce(codvenmobile, 'null')) "
                                    "from usuario where codusu = ")
                     + codusu()),
              QStringLiteral("null|null"));
    // The user's row in memory is cleared too, not only the table, and it stays on the same user.
    EXPECT_TRUE(DM()->QuUsuario->FieldByName(QStringLiteral("CODVEN"))->IsNull());
    EXPECT_TRUE(DM()->QuUsuario->FieldByName(QStringLiteral("CODVENMOBILE"))->IsNull());
    EXPECT_EQ(DM()->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsString(), codusu());
    // Five seeded rows less the deleted one give "Registro n de 4", where n is the current
    // position.
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro %1 de 4").arg(DM()->QuVendedor->RecNo()));
    exec(QStringLiteral("delete from cliente where codcli in (9001, 9002, 9003)"));
}

// The trigger makes every delete from vendedor fail with the text 'recusado'. The customer and
// user links are still there afterwards, so the unlinking did not survive the refused delete.
TEST_F(Vendedores, RefusedDeleteKeepsTheLinks)
{
    // The database refuses the delete: the customers and users keep their salesperson.
    exec(QStringLiteral("create trigger vendedor_recusa before delete on vendedor for each row "
                        "signal sqlstate '45000' set message_text = 'recusado'"));
    exec(QStringLiteral("delete from cliente where codcli = 9001"));
    exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, CODVEN) values (9001, 'Cliente A', 7)"));
    usuario(QStringLiteral("CODVEN = 7, CODVENMOBILE = 7"));
    open();
    vaiPara(7);
    dialogs.answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_TRUE(dialogs.messages().join(u'|').contains(QStringLiteral("recusado")))
        << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from vendedor where codven = 7")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select codven from cliente where codcli = 9001")), QStringLiteral("7"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(codven, '|', codvenmobile) from usuario where codusu = ") + codusu()),
              QStringLiteral("7|7"));
    exec(QStringLiteral("delete from cliente where codcli = 9001"));
}

TEST_F(Vendedores, NameSearchByPrefixOrderedByCodeAndTheSearchTabListsByName)
{
    open();
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The search tab lists all five salespeople by name, including inactive 8.
    EXPECT_EQ(nomesListados(), (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Anabela 100%"),
                                            QStringLiteral("Antonio Lima"), QStringLiteral("Balcão"),
                                            QStringLiteral("Bruno Alves")}));
    auto* edit2 = form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    ASSERT_NE(edit2, nullptr);
    struct Case {
        QString typed;
        QStringList names;
    };
    // "an" matches by prefix regardless of case and orders by code (2, 3, 8), which gives Ana
    // Souza, Antonio Lima, Anabela 100%. "A_a" finds nothing, so '_' is matched literally. The
    // quoted text is taken as a name and finds nothing. "b" finds 1 and 7.
    for (const Case& c : {Case{QStringLiteral("an"), {QStringLiteral("Ana Souza"), QStringLiteral("Antonio Lima"), QStringLiteral("Anabela 100%")}},
                          Case{QStringLiteral("Anabela 100%"), {QStringLiteral("Anabela 100%")}},
                          Case{QStringLiteral("A_a"), {}},
                          Case{QStringLiteral("x\" or \"1\"=\"1"), {}},
                          Case{QStringLiteral("b"), {QStringLiteral("Balcão"), QStringLiteral("Bruno Alves")}}}) {
        typeInto(edit2, c.typed);
        EXPECT_EQ(nomesListados(), c.names) << c.typed.toStdString();
    }

    // Entering the tab again lists everyone by name and keeps the old text.
    form->PageControl1->setCurrentIndex(0);
    // Leaving the tab and coming back keeps "b" in the box but lists all five by name, with the
    // cursor on the first.
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit2->text(), QStringLiteral("b"));
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 5);
    EXPECT_EQ(DM()->QuVendedor->FieldByName(QStringLiteral("NOMVEN"))->AsString(), QStringLiteral("Ana Souza"));
}

TEST_F(Vendedores, DoubleClickingAPhonePutsItIntoTheNameSearch)
{
    open();
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    vaiPara(2);
    // RecNo counts from 1 and grid rows count from 0.
    const int row = DM()->QuVendedor->RecNo() - 1;
    ASSERT_EQ(form->RxDBGrid2->CellText(row, 2), QStringLiteral("(11)3333-4444"));
    emit form->RxDBGrid2->cellDoubleClicked(row, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("(11)3333-4444"));
    // The phone matches no name, so the search finds nothing and the window returns to the first
    // tab.
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
}

TEST_F(Vendedores, GridTitlesSortTheListAlternatingTheDirection)
{
    open();
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The filter "A" leaves salespeople 2, 3 and 8.
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("A"));
    QHeaderView* titles = form->RxDBGrid2->horizontalHeader();
    struct Case {
        int column;
        QStringList names;
        QString nextDirection;
    };
    // The direction is shared across columns and flips on each sorting click. Column 1 sorts by
    // name ascending. Column 2 then applies "desc": (71), (11), null. Column 3 ascends with the
    // null first and sets "desc" again. Columns 0 and 4 change nothing.
    for (const Case& c :
         {Case{1, {QStringLiteral("Ana Souza"), QStringLiteral("Anabela 100%"), QStringLiteral("Antonio Lima")}, QStringLiteral("desc")},
          Case{2, {QStringLiteral("Antonio Lima"), QStringLiteral("Ana Souza"), QStringLiteral("Anabela 100%")}, QString()},
          Case{3, {QStringLiteral("Anabela 100%"), QStringLiteral("Ana Souza"), QStringLiteral("Antonio Lima")}, QStringLiteral("desc")},
          // "Cód." and "Inativo" leave the list and the direction alone.
          Case{0, {QStringLiteral("Anabela 100%"), QStringLiteral("Ana Souza"), QStringLiteral("Antonio Lima")}, QStringLiteral("desc")},
          Case{4, {QStringLiteral("Anabela 100%"), QStringLiteral("Ana Souza"), QStringLiteral("Antonio Lima")}, QStringLiteral("desc")}}) {
        emit titles->sectionClicked(c.column);
        QCoreApplication::processEvents();
        EXPECT_EQ(nomesListados(), c.names) << c.column;
        EXPECT_EQ(form->direcaoOrdem(), c.nextDirection) << c.column;
    }
}

TEST_F(Vendedores, TabKeysAndTheWholesaleCommission)
{
    open();
    // ATACADO was set to 'N' in SetUp.
    EXPECT_FALSE(form->fcCalcEdit2->isVisibleTo(form));
    EXPECT_FALSE(form->LabelAtacado->isVisibleTo(form));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendedor"));
    EXPECT_EQ(form->LabelTitulo->text(), QStringLiteral("Vendedores"));

    press(form->DBEdit2, Qt::Key_F7);
    // F12 while editing is refused and the window stays on the first tab; after Escape, F12 opens
    // the list and F9 in the grid comes back.
    press(form->DBEdit2, Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados do Vendedor!")});
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    press(form->DBEdit2, Qt::Key_Escape);
    press(form->DBEdit2, Qt::Key_F12);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    press(form->RxDBGrid2, Qt::Key_F9);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    form->Close();
    QCoreApplication::processEvents();

    // The config is read again and a new window is opened, so the wholesale commission's
    // visibility is decided when the window opens.
    exec(QStringLiteral("update config set ATACADO = 'S'"));
    DM()->QuConfig->Requery();
    open();
    EXPECT_TRUE(form->fcCalcEdit2->isVisibleTo(form));
    EXPECT_TRUE(form->LabelAtacado->isVisibleTo(form));
}

TEST_F(Vendedores, InactiveSalespersonLeavesTheDocumentsListWhenTheWindowCloses)
{
    auto ativos = [] {
        QStringList codes;
        TADOQuery* q = DM()->QuVendedorAtivo;
        for (q->First(); !q->Eof(); q->Next())
            codes << q->FieldByName(QStringLiteral("CODVEN"))->AsString();
        return codes.join(u',');
    };
    // "2,3,1,7" is name order (Ana Souza, Antonio Lima, Balcão, Bruno Alves); 8 is left out
    // because it is inactive.
    EXPECT_EQ(ativos(), QStringLiteral("2,3,1,7"));
    open();
    vaiPara(3);
    press(form->DBEdit2, Qt::Key_F7);
    form->DBCheckBox1->click();
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select inativo from vendedor where codven = 3")), QStringLiteral("S"));
    form->PageControl1->setCurrentIndex(1);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("B"));
    // After this click, even with "B" typed in the search, the active list is refreshed and the
    // main query is back to every salesperson by code.
    form->findChild<QPushButton*>(QStringLiteral("cxButton9"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ativos(), QStringLiteral("2,1,7"));
    EXPECT_EQ(DM()->QuVendedor->SQL.Text().simplified(), QStringLiteral("select * from vendedor order by vendedor.codven"));
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 5);
}

TEST_F(Vendedores, DeactivationGivesTheListsBackUnlessTheCityRegisterWasOpenedFromHere)
{
    open();
    // Activating a throwaway widget and then the form makes the form lose activation and get it
    // back.
    auto deactivateAndBack = [this] {
        QWidget other;
        other.resize(200, 100);
        activate(&other);
        activate(form);
    };
    form->PageControl1->setCurrentIndex(1);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("Br"));
    ASSERT_EQ(DM()->QuVendedor->RecordCount(), 1);
    // Salesperson 2 is made inactive only in the table, so neither list shows the change until it
    // is reloaded.
    exec(QStringLiteral("update vendedor set inativo = 'S' where codven = 2"));
    deactivateAndBack();
    EXPECT_EQ(DM()->QuVendedor->SQL.Text().simplified(), QStringLiteral("select * from vendedor order by vendedor.codven"));
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 5);
    EXPECT_FALSE(DM()->QuVendedorAtivo->Locate(QStringLiteral("CODVEN"), 2));

    // While the city register is used from this window both lists are left alone, also at closing.
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("Br"));
    form->PageControl1->setCurrentIndex(0);
    // Opening the city register from this window sets flagCidade to "S". While it is set,
    // reactivation and closing reload neither list.
    form->cxButton2->click();
    EXPECT_EQ(form->flagCidade(), QStringLiteral("S"));
    // Salesperson 2 is made active again, so 2 still missing from the active list after closing
    // shows that the list was not reloaded.
    exec(QStringLiteral("update vendedor set inativo = 'N' where codven = 2"));
    deactivateAndBack();
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 1);
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuVendedor->RecordCount(), 1);
    EXPECT_FALSE(DM()->QuVendedorAtivo->Locate(QStringLiteral("CODVEN"), 2));
}

TEST_F(Vendedores, MailingLabelShowsTheSalespersonAndCity)
{
    open();
    vaiPara(2);
    std::vector<print::RenderedDocument> shown;
    // The preview is captured instead of shown, and any search dialog fails the test because the
    // label must print without one.
    form->EtiquetaVendedor().preview = [&](print::RenderedDocument& doc, QWidget*) { shown.push_back(doc); };
    form->EtiquetaVendedor().searchDialog = [](QList<print::SearchField>&, QWidget*) {
        ADD_FAILURE() << "no search dialog for the label";
        return false;
    };
    form->findChild<QToolButton*>(QStringLiteral("cxDBNavigator1Button12"))->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u) << dialogs.messages().join(u'|').toStdString();
    const QStringList texts = shown[0].texts(print::BandKind::Detail);
    // The postal code prints masked: "01001000" becomes "01001-000".
    for (const QString& t : {QStringLiteral("Ana Souza"), QStringLiteral("Praça da Sé"), QStringLiteral("10"),
                             QStringLiteral("Sé"), QStringLiteral("01001-000"), QStringLiteral("São Paulo"),
                             QStringLiteral("SP"), QStringLiteral("Nome:")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(u'|').toStdString();
    // Only the current salesperson is printed.
    EXPECT_FALSE(texts.contains(QStringLiteral("Bruno Alves")));

    // A new salesperson without a code prints nothing.
    press(form->DBEdit2, Qt::Key_F5);
    // A new record has no code yet, so no preview is produced and the count stays at 1.
    form->findChild<QToolButton*>(QStringLiteral("cxDBNavigator1Button12"))->click();
    EXPECT_EQ(shown.size(), 1u);
    press(form->DBEdit2, Qt::Key_Escape);
}

TEST_F(Vendedores, ReportDesignAsksFirstAndIsForTheAdministratorOnly)
{
    open();
    // With No, the only dialog is the question.
    dialogs.answer(MsgResult::No);
    form->cxButton8->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Gostaria de personalizar este relatório agora ?")});

    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    form->cxButton8->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    // The second message depends on whether the logged-in user is code 1.
    if (codusu() == QLatin1String("1")) {
        EXPECT_TRUE(dialogs.messages().at(1).startsWith(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório")));
        // The seed templates are named where they are on this computer.
        EXPECT_TRUE(dialogs.messages().at(1).endsWith(
            QDir::toNativeSeparators(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao")))));
        EXPECT_FALSE(dialogs.messages().at(1).contains(QStringLiteral(".zip")));
    } else
        EXPECT_EQ(dialogs.messages().at(1), QStringLiteral("Somente o Administrador tem acesso a este recurso."));
}

TEST_F(Vendedores, PostalCodeAnswerFillsTheEmptyAddress)
{
    open();
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Nova"));
    // The answer handler is called directly. The IBGE code 2927408 maps to city 2 (Salvador), and
    // the state box shows its UF "BA".
    form->ZERuCEP1BuscaEfetuada(true, QStringLiteral("Avenida da França"), QStringLiteral("Comércio"), QStringLiteral("sala 2"),
                                QStringLiteral("2927408"));
    EXPECT_EQ(campo("ENDVEN"), QStringLiteral("Avenida da França"));
    EXPECT_EQ(campo("BAIVEN"), QStringLiteral("Comércio"));
    EXPECT_EQ(campo("COMVEN"), QStringLiteral("sala 2"));
    EXPECT_EQ(campo("CODCID"), QStringLiteral("2"));
    EXPECT_EQ(form->DBComboBox1->currentText(), QStringLiteral("BA"));

    // A lookup that found nothing only shows the message.
    form->ZERuCEP1BuscaEfetuada(false, {}, {}, {}, {});
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nenhum endereço encontrado.")});
    press(form->DBEdit2, Qt::Key_Escape);
}

/// Answers every postal code with one address and counts the questions.
class CepFixo : public HttpTransport {
public:
    // The recorded URLs are guarded by the lock so that a request being recorded does not race
    // with the test reading the list.
    static inline std::mutex lock;
    static inline QStringList urls;
    HttpResponse perform(const HttpRequest& request) override
    {
        {
            std::lock_guard<std::mutex> g(lock);
            urls << request.url;
        }
        HttpResponse r;
        r.ok = true;
        r.status = 200;
        // ibge 3550308 maps to city 1 (São Paulo).
        r.body = QStringLiteral("{\"logradouro\": \"Praça da Sé\", \"bairro\": \"Sé\", \"complemento\": \"\", "
                                "\"ibge\": \"3550308\"}")
                     .toUtf8();
        return r;
    }
};

TEST_F(Vendedores, LeavingThePostalCodeAsksOnlyWhenStreetAndDistrictAreEmpty)
{
    // The %1 in the configured address is replaced by the typed postal code, as the recorded URL
    // shows.
    TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCEP"),
                     QStringLiteral("https://127.0.0.1:1/ws/%1/json/"));
    // The previous transport factory is kept so it can be restored at the end.
    const auto antes = AddressLookup::transport;
    AddressLookup::transport = [] { return std::unique_ptr<HttpTransport>(new CepFixo); };
    CepFixo::urls.clear();
    open();

    vaiPara(2); // has a street: no question
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit7, QStringLiteral("01001000"));
    form->DBEdit4->setFocus();
    QCoreApplication::processEvents();
    // The lookup is already over right after the field is left, so no lookup was started.
    EXPECT_FALSE(form->ConsultandoCEP());
    press(form->DBEdit2, Qt::Key_Escape);

    vaiPara(7);
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit7, QStringLiteral("01001000"));
    form->DBEdit4->setFocus();
    // This waits up to ten seconds for the lookup started by leaving the field.
    QTRY_VERIFY_WITH_TIMEOUT(!form->ConsultandoCEP(), 10000);
    QCoreApplication::processEvents();
    // Exactly one request was made, with the code substituted into the address.
    EXPECT_EQ(CepFixo::urls, QStringList{QStringLiteral("https://127.0.0.1:1/ws/01001000/json/")});
    EXPECT_EQ(campo("ENDVEN"), QStringLiteral("Praça da Sé"));
    EXPECT_EQ(campo("CODCID"), QStringLiteral("1"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat(cepven, '|', endven, '|', codcid) from vendedor where codven = 7")),
              QStringLiteral("01001000|Praça da Sé|1"));
    AddressLookup::transport = antes;
}

TEST_F(Vendedores, MenuItemOpensOrFocusesTheWindowWithItsPermission)
{
    FormCatalog::instance().clear();
    registerVendedorForm();
    ASSERT_NE(FormCatalog::instance().find(QStringLiteral("Vendedores1")), nullptr);
    EXPECT_EQ(FormCatalog::instance().find(QStringLiteral("Vendedores1"))->formName, QStringLiteral("TFrmVendedor"));
    // The main window is shown and enabled so its menu item reacts to the click.
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
    principal->setEnabled(true);
    // Counts the open TFrmVendedor windows.
    auto abertos = [] {
        int n = 0;
        for (TForm* f : TForm::forms())
            n += qobject_cast<TFrmVendedor*>(f) ? 1 : 0;
        return n;
    };
    struct Case {
        QString permissao;
        int abertos;
        QStringList mensagens;
    };
    // 'N' opens nothing and shows the message. 'S' opens one window, and a second 'S' click still
    // leaves one, so the open window is reused.
    for (const Case& c : {Case{QStringLiteral("N"), 0, {QStringLiteral("Usuário sem permissão!")}},
                          Case{QStringLiteral("S"), 1, {}}, Case{QStringLiteral("S"), 1, {}}}) {
        usuario(QStringLiteral("VENDEDOR = '%1'").arg(c.permissao));
        dialogs.clear();
        guarded([&] { principal->MenuItem(QStringLiteral("Vendedores1"))->Click(); });
        QCoreApplication::processEvents();
        EXPECT_EQ(abertos(), c.abertos) << c.permissao.toStdString();
        EXPECT_EQ(dialogs.messages(), c.mensagens) << c.permissao.toStdString();
    }
    // Every form other than the main window is deleted first, then the main window itself.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
}

} // namespace
