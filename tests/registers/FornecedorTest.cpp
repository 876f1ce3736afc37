// The supplier register: saving with its rights and checks, the CNPJ duplicate test, the
// deletion guards, the history tab, the search with its remembered choice and its sort, the
// copy into the customers, the postal-code answer and the menu item.

#include "RegistersFixture.h"
#include "registers/UFornecedor.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AddressLookup.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// A CNPJ with valid check digits and one with a wrong last digit.
const QString kCnpjValido = QStringLiteral("11222333000181");
const QString kCnpjInvalido = QStringLiteral("11222333000182");

// Every test starts from an emptied history, supplier, customer and city set. Two cities are
// added, then four suppliers, of which 1 and 2 have no CNPJ, and one history entry for supplier 3.
// The user holds all three supplier rights and the credit limit is off.
class Fornecedores : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The current lookup transport is saved so TearDown can put it back after a test replaces
        // it.
        transporte = AddressLookup::transport;
        // The work folder is wiped and recreated, and ProgramHome is rooted there, so files such
        // as Filtro.ini resolve inside it and each test starts with no stored search choice.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/fornecedor");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        exec(QStringLiteral("delete from historicofor"));
        exec(QStringLiteral("delete from fornecedor"));
        exec(QStringLiteral("delete from cliente"));
        exec(QStringLiteral("delete from cidade"));
        exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID, CODIBGE) values (1, 'Curitiba', 'PR', '4106902'), "
                            "(2, 'Londrina', 'PR', '4113700')"));
        exec(QStringLiteral(
            "insert into fornecedor (CODFOR, RAZFOR, FANFOR, CNPFOR, CIDFOR, TELFOR, CELFOR, ENDFOR, EMAFOR) values "
            "(1, 'Fornecedor Padrao Ltda', 'Padrao', null, 1, null, null, null, null), "
            "(2, 'Segundo Padrao Ltda', 'Segundo', null, 1, null, null, null, null), "
            "(3, 'Madeireira Pinho Verde Ltda', 'Pinho Verde', '12345678000195', 1, '4133334444', '41999998888', "
            "'Rua das Araucarias', 'pinho@exemplo.com'), "
            "(4, 'Ferragens Verde Pinho SA', 'Ferragens 100%', '98765432000110', 2, '4333335555', '4399997777', "
            "'Avenida Parana', 'ferro@exemplo.com')"));
        exec(QStringLiteral("insert into historicofor (CODFOR, DATHIS, OBSHIS, VLRHIS) values "
                            "(3, '2024-01-10', 'Primeiro contato', 10)"));
        usuario(QStringLiteral("FORNECEDOR = 'S', FORNECEDOR2 = 'S', FORNECEDOR3 = 'S'"));
        exec(QStringLiteral("update config set LIMITECREDITOCONF = 'N', LIMITECREDITOCONFVALOR = 0"));
        // Each of the four queries gets its design SQL back and is reopened, because searches and
        // lookups rewrite their SQL and later checks compare that text.
        for (const char* query : {"QuConfig", "QuCidade", "QuCliente", "QuFornecedor"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
        // Reopening the history query makes it see the entry just inserted.
        DM()->QuHistoricoFor->Close();
        DM()->QuHistoricoFor->Open();
        // With AutoEdit off, typing into a bound field does not start an edit by itself, so the
        // tests use F7. The last deactivation test checks that closing the form turns it back on.
        DM()->DsFornecedor->setAutoEdit(false);
        form = new TFrmFornecedor(nullptr);
        activate(form);
    }

    void TearDown() override
    {
        // The form catalog is cleared and ProgramHome is un-rooted, and the transport saved in
        // SetUp is restored for the next test.
        RegisterTest::TearDown();
        FormCatalog::instance().clear();
        ProgramHome::setRoot(QString());
        AddressLookup::transport = transporte;
    }

    // Applies the given SET list to the user currently selected in QuUsuario, or to CODUSU 1 when
    // that query is closed or empty. The text is pasted into the UPDATE as it stands, so it must
    // be a valid SQL assignment list. The query is then reopened so the new rights are read, and
    // the same user is located again.
    static void usuario(const QString& assignments)
    {
        TADOQuery* q = DM()->QuUsuario;
        const QString codusu =
            q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODUSU"))->AsString() : QStringLiteral("1");
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = ") + codusu);
        q->Close();
        q->Open();
        q->Locate(QStringLiteral("CODUSU"), codusu.toInt());
    }

    static TADOQuery* q() { return DM()->QuFornecedor; }
    // Reads a field of the current supplier row as text.
    static QString campo(const char* name) { return q()->FieldByName(QLatin1String(name))->AsString(); }

    // Besides moving the cursor, this refreshes the form's status counter. A failed Locate ends
    // only this helper, because an ASSERT inside a void function returns from that function.
    void vaiPara(int codfor)
    {
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODFOR"), codfor));
        form->AtualizaStatus();
    }

    /// F5, the two names typed, F6.
    void novoFornecedor(const QString& razao, const QString& fantasia, const QString& cnpj = {})
    {
        press(form->DBEdit2, Qt::Key_F5);
        typeInto(form->DBEdit2, razao);
        typeInto(form->DBEdit3, fantasia);
        if (!cnpj.isEmpty())
            q()->FieldByName(QStringLiteral("CNPFOR"))->setAsString(cnpj);
        form->DBEdit2->setFocus();
        press(form->DBEdit2, Qt::Key_F6);
    }

    /// The search tab, the column's radio button, the approximate box and the text typed.
    QStringList busca(const char* radio, bool aproximada, const QString& texto)
    {
        // The tab is switched only when needed. Processing events lets the tab-change handling run
        // before the search is set up.
        if (form->PageControl1->currentWidget() != form->TabSheet2) {
            form->PageControl1->setCurrentWidget(form->TabSheet2);
            QCoreApplication::processEvents();
        }
        form->findChild<QRadioButton*>(QLatin1String(radio))->click();
        form->cxCheckBox1->setChecked(aproximada);
        typeInto(form->Edit2, texto);
        // The codes returned are those left in the list by the text just typed.
        return codigos();
    }

    // Walks the whole result from First to Eof and then returns to the first row, so callers
    // always find the cursor on row one.
    static QStringList codigos()
    {
        QStringList out;
        for (q()->First(); !q()->Eof(); q()->Next())
            out << campo("CODFOR");
        q()->First();
        return out;
    }

    TFrmFornecedor* form = nullptr;
    QString home;
    // Holds the lookup transport found in SetUp until TearDown restores it.
    std::function<std::unique_ptr<HttpTransport>()> transporte;
};

TEST_F(Fornecedores, NewSupplierIsSavedWithTodayAndNumberZeroAfterTheRequiredNames)
{
    // F5 puts the focus on the company name. The first F6, with nothing typed, must complain about
    // that name. The second, with only the name typed, must complain about the trade name.
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    press(form->DBEdit2, Qt::Key_F6);
    typeInto(form->DBEdit2, QStringLiteral("Distribuidora Sul Ltda"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Informe a Razão Social do Fornecedor!"),
                                               QStringLiteral("Informe o Nome Fantasia do Fornecedor!")}));
    // The second refusal moves the focus to the trade-name field and keeps the row in insert.
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit3);
    EXPECT_EQ(q()->State(), dsInsert);

    typeInto(form->DBEdit3, QStringLiteral("Sul"));
    // Enter in the mobile number saves.
    typeInto(form->DBEdit12, QStringLiteral("41988887777"));
    press(form->DBEdit12, Qt::Key_Return);
    EXPECT_EQ(q()->State(), dsBrowse);
    // The saved row carries today's date in ADMFOR and 0 in NUMFOR, although neither was typed.
    EXPECT_EQ(scalar(QStringLiteral("select concat(ADMFOR, '|', NUMFOR, '|', CELFOR) from fornecedor where fanfor = 'Sul'")),
              Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|0|41988887777"));
}

TEST_F(Fornecedores, RepeatedCnpjIsRefusedBeforeItIsSavedAndSuppliersWithoutOneNeverRepeat)
{
    // This is the same CNPJ as supplier 3's. It is refused before any post: the table keeps one
    // row with it, the record stays in insert and the focus goes to the CNPJ field.
    novoFornecedor(QStringLiteral("Pinho Verde Filial"), QStringLiteral("Pinho Filial"), QStringLiteral("12345678000195"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CNPJ já existente!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where cnpfor = '12345678000195'")), QStringLiteral("1"));
    EXPECT_EQ(q()->State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit15);

    // Emptying the CNPJ saves quietly, and suppliers without a CNPJ never count as repeated.
    dialogs.clear();
    // Once the CNPJ is cleared, the same pending supplier saves without a message. A second
    // supplier with no CNPJ also saves, although suppliers 1 and 2 have none either.
    typeInto(form->DBEdit15, QString());
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(q()->State(), dsBrowse);
    novoFornecedor(QStringLiteral("Sem Documento"), QStringLiteral("Sem Doc"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where razfor in ('Pinho Verde Filial', 'Sem Documento')")),
              QStringLiteral("2"));
}

TEST_F(Fornecedores, RightsDecideWhoInsertsAltersAndDeletes)
{
    // Traced over the three cases: F5 is refused only when FORNECEDOR2 is 'N'. A null FORNECEDOR2
    // still allows altering. A null FORNECEDOR3 blocks deleting, as 'N' does.
    struct Case {
        QString alterar; // FORNECEDOR2
        QString excluir; // FORNECEDOR3
        bool f5;         // F5 starts a new supplier
        bool altera;     // an edited supplier is saved
        bool exclui;     // F8 reaches the confirmation
    };
    for (const Case& c : {Case{QStringLiteral("N"), QStringLiteral("S"), false, false, true},
                          Case{QString(), QString(), true, true, false},
                          Case{QStringLiteral("S"), QStringLiteral("N"), true, true, false}}) {
        const std::string label = (c.alterar + QLatin1Char('/') + c.excluir).toStdString();
        // An empty value is written as SQL null and any other value is quoted.
        usuario(QStringLiteral("FORNECEDOR2 = %1, FORNECEDOR3 = %2")
                    .arg(c.alterar.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + c.alterar + QLatin1Char('\''),
                         c.excluir.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + c.excluir + QLatin1Char('\'')));
        vaiPara(3);
        dialogs.clear();
        press(form->DBEdit2, Qt::Key_F5);
        EXPECT_EQ(q()->State() == dsInsert, c.f5) << label;
        EXPECT_EQ(dialogs.messages(), c.f5 ? QStringList{} : QStringList{QStringLiteral("Usuário sem permissão.")}) << label;
        // Escape leaves whatever state F5 reached before the alter check.
        press(form->DBEdit2, Qt::Key_Escape);

        vaiPara(3);
        dialogs.clear();
        press(form->DBEdit2, Qt::Key_F7);
        typeInto(form->DBEdit3, QStringLiteral("Pinho Verde Novo"));
        press(form->DBEdit3, Qt::Key_F6);
        EXPECT_EQ(scalar(QStringLiteral("select fanfor from fornecedor where codfor = 3")),
                  c.altera ? QStringLiteral("Pinho Verde Novo") : QStringLiteral("Pinho Verde"))
            << label;
        EXPECT_EQ(q()->State(), dsBrowse) << label; // a refused save drops the change
        // Supplier 3's trade name is put back and the query requeried, so each case starts from
        // the same row.
        exec(QStringLiteral("update fornecedor set fanfor = 'Pinho Verde' where codfor = 3"));
        q()->Requery();

        vaiPara(4);
        dialogs.clear();
        press(form->DBEdit2, Qt::Key_F8); // unanswered boxes are cancelled
        ASSERT_FALSE(dialogs.shown().isEmpty()) << label;
        EXPECT_EQ(dialogs.shown().first().text, c.exclui ? QStringLiteral("A exclusão excluirá seus relacionados(Contas a "
                                                                          "Pagar/Pagas e Mensalidades)    Confirma exclusão ?")
                                                         : QStringLiteral("Usuário sem permissão."))
            << label;
        // Supplier 4 survives every case: either the right is missing or the confirmation goes
        // unanswered.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where codfor = 4")), QStringLiteral("1")) << label;
    }

    // Without the right to alter, the navigator's "Novo" still starts a supplier that saves.
    usuario(QStringLiteral("FORNECEDOR2 = 'N'"));
    dialogs.clear();
    // The navigator's insert and post skip the alter right that blocks F5, so this save goes
    // through with no message.
    navigator(form, TDBNavigator::nbInsert);
    typeInto(form->DBEdit2, QStringLiteral("Novo Pelo Navegador Ltda"));
    typeInto(form->DBEdit3, QStringLiteral("Navegador"));
    navigator(form, TDBNavigator::nbPost);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where fanfor = 'Navegador'")), QStringLiteral("1"));
}

TEST_F(Fornecedores, FirstTwoSuppliersAreKeptBeforeAnyBoxAndOthersNeedTwoConfirmations)
{
    // The refusal shared by F8 and the grid's Delete key. The navigator shows the longer text that
    // follows.
    const QString tecla = QStringLiteral(
        "Não é possível excluir o primeiro fornecedor cadastrado, pois este é o primeiro Fornecedor que aparecerá quando "
        "for iniciado uma Compra");
    const QString navegador = QStringLiteral(
        "Não é possível excluir o primeiro fornecedor cadastrado apenas ALTERA-LO, pois este é o primeiro Fornecedor que "
        "aparecerá quando for iniciado uma Compra");
    // Suppliers 1 and 2 are tried from each of the three delete origins. Two OK answers are
    // queued, yet only the refusal is shown, because it comes before any confirmation box.
    for (int codigo : {1, 2}) {
        for (TFrmFornecedor::OrigemExclusao origem : {TFrmFornecedor::OrigemExclusao::Tecla,
                                                      TFrmFornecedor::OrigemExclusao::Navegador,
                                                      TFrmFornecedor::OrigemExclusao::Grade}) {
            vaiPara(codigo);
            dialogs.clear();
            dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
            if (origem == TFrmFornecedor::OrigemExclusao::Tecla) {
                press(form->DBEdit2, Qt::Key_F8);
            } else if (origem == TFrmFornecedor::OrigemExclusao::Navegador) {
                navigator(form, TDBNavigator::nbDelete);
            } else {
                // For the grid origin the search tab is shown and the supplier located again after
                // the tab change, so the grid's current row is the one being deleted. Then the
                // first tab is brought back.
                form->PageControl1->setCurrentWidget(form->TabSheet2);
                QCoreApplication::processEvents();
                vaiPara(codigo);
                form->RxDBGrid2->setFocus();
                press(form->RxDBGrid2, Qt::Key_Delete);
                form->PageControl1->setCurrentWidget(form->TabSheet1);
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(dialogs.messages(),
                      QStringList{origem == TFrmFornecedor::OrigemExclusao::Navegador ? navegador : tecla})
                << codigo << int(origem);
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where codfor = %1").arg(codigo)),
                      QStringLiteral("1"));
        }
    }

    // Cancel to the second box deletes nothing; OK to both deletes the supplier alone.
    vaiPara(3);
    dialogs.clear();
    // OK to the first box and Cancel to the second: both boxes are shown, the second captioned
    // "Atenção", and supplier 3 stays.
    dialogs.answer(MsgResult::OK).answer(MsgResult::Cancel);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(1).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where codfor = 3")), QStringLiteral("1"));

    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where codfor = 3")), QStringLiteral("0"));
    // The supplier's history entry is not removed with it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from historicofor where codfor = 3")), QStringLiteral("1"));
    // The counter is refreshed after the delete and counts the three suppliers left.
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 3"));

    // A supplier still being typed is only dropped: no saved row goes with it.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Ainda Nao Gravado"));
    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor")), QStringLiteral("3"));
    EXPECT_EQ(q()->State(), dsBrowse);
}

TEST_F(Fornecedores, CnpjWithWrongCheckDigitsKeepsTheFocus)
{
    vaiPara(3);
    press(form->DBEdit2, Qt::Key_F7);
    // Moving the focus away from an invalid CNPJ, and processing events so the exit handling runs,
    // shows the message and pulls the focus back to the CNPJ field.
    typeInto(form->DBEdit15, kCnpjInvalido);
    form->DBEdit3->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CNPJ Inválido")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit15);

    dialogs.clear();
    // A CNPJ with valid check digits leaves silently and is saved with F6.
    typeInto(form->DBEdit15, kCnpjValido);
    form->DBEdit3->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    press(form->DBEdit3, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select cnpfor from fornecedor where codfor = 3")), kCnpjValido);
}

TEST_F(Fornecedores, SearchByEachKindOfColumn)
{
    // Supplier 5 has six words in its company name and city 2. Supplier 6 has no city and must not
    // appear in a city search.
    exec(QStringLiteral("insert into fornecedor (CODFOR, RAZFOR, FANFOR, CIDFOR) values "
                        "(5, 'Uma Duas Tres Quatro Cinco Seis', 'Palavras', 2), (6, 'Sem Cidade Ltda', 'Sem Cidade', null)"));
    struct Case {
        const char* radio;
        bool aproximada;
        QString texto;
        QStringList esperado;
    };
    // With the first button the text is matched literally: '%' and '_' are plain characters, so
    // "Ferragens 1_0" finds nothing, and a text made of quotes finds nothing either.
    const QList<Case> cases = {
        {"cxRadioButton1", false, QStringLiteral("Pinho"), {QStringLiteral("3")}},
        {"cxRadioButton1", false, QStringLiteral("Ferragens 100%"), {QStringLiteral("4")}},
        {"cxRadioButton1", false, QStringLiteral("Ferragens 1_0"), {}},
        {"cxRadioButton1", false, QStringLiteral("x\" or \"1\"=\"1"), {}},
        // Both words anywhere, in any order.
        {"cxRadioButton2", true, QStringLiteral("Verde Pinho"), {QStringLiteral("3"), QStringLiteral("4")}},
        {"cxRadioButton2", true, QStringLiteral("Pinho Ltda"), {QStringLiteral("3")}},
        // A sixth word is ignored; a text that starts with a blank is one piece.
        {"cxRadioButton2", true, QStringLiteral("Uma Duas Tres Quatro Cinco Ausente"), {QStringLiteral("5")}},
        {"cxRadioButton2", true, QStringLiteral(" Verde Pinho"), {QStringLiteral("4")}},
        // The CNPJ is searched without its punctuation.
        {"cxRadioButton4", false, QStringLiteral("12.345"), {QStringLiteral("3")}},
        {"cxRadioButton4", true, QStringLiteral("5432/"), {QStringLiteral("4")}},
        // The city joins its table and sorts by the company name.
        {"cxRadioButton5", false, QStringLiteral("Curi"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")}},
        {"cxRadioButton5", false, QStringLiteral("X"), {}},
        {"cxRadioButton3", false, QStringLiteral("4"), {QStringLiteral("4")}},
        {"cxRadioButton8", false, QStringLiteral("4399"), {QStringLiteral("4")}},
    };
    for (const Case& c : cases) {
        QStringList got = busca(c.radio, c.aproximada, c.texto);
        QStringList expected = c.esperado;
        // Only the city search has a fixed order, by company name. The other results are sorted on
        // both sides before they are compared.
        if (QLatin1String(c.radio) != QLatin1String("cxRadioButton5")) {
            got.sort();
            expected.sort();
        }
        EXPECT_EQ(got, expected) << c.radio << " " << c.texto.toStdString();
    }
    // The list shows the city's name.
    busca("cxRadioButton5", false, QStringLiteral("Lond"));
    // Column 11 of the first grid row shows the city's name, not its code.
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 11), QStringLiteral("Londrina"));
}

TEST_F(Fornecedores, TitleClickSortsTheFilteredListBothWays)
{
    // "Padrao" holds no "e": the sort keeps the filter.
    busca("cxRadioButton1", true, QStringLiteral("e"));
    const QStringList filtrados = codigos();
    form->RxDBGrid2->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    form->RxDBGrid2->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));
    // A title outside the sorted ones changes nothing.
    form->RxDBGrid2->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));
    // The filter stays.
    busca("cxRadioButton1", false, QStringLiteral("Pinho"));
    // After a new search for "Pinho", sorting by title 2 still shows only supplier 3.
    form->RxDBGrid2->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("3")});
    EXPECT_EQ(filtrados.size(), 3);
}

TEST_F(Fornecedores, SearchChoiceIsRememberedAndAWindowThatNeverSearchedKeepsIt)
{
    // The ini path is resolved under the ProgramHome root set in SetUp, so it points into the test
    // folder.
    const QString ini = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    busca("cxRadioButton4", true, QStringLiteral("123"));
    // Closing a window that searched by CNPJ with the approximate box checked stores "cnpfor" and
    // "Sim". It also puts the supplier query back to the full list ordered by trade name.
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("FORNECEDOR"), QStringLiteral("FILTRO")), QStringLiteral("cnpfor"));
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("FORNECEDOR"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    EXPECT_EQ(DM()->QuFornecedor->SQL.Text().simplified(), QStringLiteral("select * from fornecedor order by fanfor"));

    // A window that only edits leaves the stored choice alone.
    form = new TFrmFornecedor(nullptr);
    activate(form);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton1"))->isChecked());
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("FORNECEDOR"), QStringLiteral("FILTRO")), QStringLiteral("cnpfor"));

    // The next window takes it on its first search; an unknown column keeps the default.
    form = new TFrmFornecedor(nullptr);
    activate(form);
    // Showing the search tab is what loads the stored button, box and column.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton4"))->isChecked());
    EXPECT_TRUE(form->cxCheckBox1->isChecked());
    EXPECT_EQ(form->searchColumn(), QStringLiteral("cnpfor"));
    form->Close();
    QCoreApplication::processEvents();

    // A stored column that is not a known one falls back to "fanfor". Lowercase "sim" leaves the
    // box unchecked, so only the exact stored text turns it on.
    TIniFile(ini).WriteString(QStringLiteral("FORNECEDOR"), QStringLiteral("FILTRO"), QStringLiteral("fanfor; drop table x"));
    TIniFile(ini).WriteString(QStringLiteral("FORNECEDOR"), QStringLiteral("APROXIMADA"), QStringLiteral("sim"));
    form = new TFrmFornecedor(nullptr);
    activate(form);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->searchColumn(), QStringLiteral("fanfor"));
    EXPECT_FALSE(form->cxCheckBox1->isChecked());
}

TEST_F(Fornecedores, CopyIntoTheCustomers)
{
    const QString pergunta = QStringLiteral("Deseja cadastrar este Fornecedor como Cliente ?");
    // With the credit limit on, the customer gets the configured 1500 as its limit.
    exec(QStringLiteral("update config set LIMITECREDITOCONF = 'S', LIMITECREDITOCONFVALOR = 1500"));
    DM()->QuConfig->Requery();
    exec(QStringLiteral("update fornecedor set IEFOR = '1234567890', CEPFOR = '80010000', NUMFOR = 12, "
                        "COMFOR = 'Sala 2', BAIFOR = 'Centro' where codfor = 3"));
    q()->Requery();
    struct Case {
        int codfor;
        QString celular;
        QString whatsapp;
    };
    // Supplier 3's eleven-digit mobile is also copied into FAXCLI. Supplier 4's ten-digit one
    // leaves FAXCLI empty.
    for (const Case& c : {Case{3, QStringLiteral("41999998888"), QStringLiteral("41999998888")},
                          Case{4, QStringLiteral("4399997777"), QString()}}) {
        exec(QStringLiteral("update fornecedor set celfor = '%1' where codfor = %2").arg(c.celular).arg(c.codfor));
        q()->Requery();
        vaiPara(c.codfor);
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        form->cxButton1->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.messages(), (QStringList{pergunta, QStringLiteral("Operação Efetuada com Sucesso.")})) << c.codfor;
        EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("Confirmação"));
        // The new customer is found by the supplier's CNPJ. It takes the trade name as its name,
        // the company name, the city and the mobile. It also gets the fixed values 'Jurídica',
        // 'N', country 55, 'S' and 'S', the limit and today's date.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', NOMCLI, RAZCLI, TIPCLI, PERMISVENDA, CODCID, CELCLI, "
                                        "ifnull(FAXCLI, ''), CODPAIS, MOBILEENVIA, MOBILEATUALIZA, round(LIMITECREDITO), "
                                        "ADMCLI) from cliente where cnpcli = '%1'")
                             .arg(campo("CNPFOR"))),
                  QStringList({campo("FANFOR"), campo("RAZFOR"), QStringLiteral("Jurídica"), QStringLiteral("N"),
                               campo("CIDFOR"), c.celular, c.whatsapp, QStringLiteral("55"), QStringLiteral("S"),
                               QStringLiteral("S"), QStringLiteral("1500"), Clock::today().toString(Qt::ISODate)})
                      .join(u'|'))
            << c.codfor;
    }
    // The address, state registration, phone and e-mail of supplier 3 are carried over as well.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', IEFOR, CEPCLI, ENDCLI, NUMCLI, COMCLI, BAICLI, TELCLI, EMACLI) "
                                    "from cliente where cnpcli = '12345678000195'")),
              QStringLiteral("1234567890|80010000|Rua das Araucarias|12|Sala 2|Centro|4133334444|pinho@exemplo.com"));

    // A second copy names the customer already there; No asks nothing more.
    vaiPara(3);
    dialogs.clear();
    // The first click, answered Yes, finds the customer by its CNPJ and names it instead of
    // copying. The second, answered No, shows only the question. Two customers remain and the
    // customer query's SQL is back to the full list.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxButton1->click();
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{pergunta, QStringLiteral("Este fornecedor já encontra-se cadastrado.\nCliente: Pinho Verde"),
                           pergunta}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), QStringLiteral("2"));
    EXPECT_EQ(DM()->QuCliente->SQL.Text().simplified(), QStringLiteral("select * from cliente order by cliente.nomcli"));

    // A supplier without a CNPJ is not taken for a customer without one.
    exec(QStringLiteral("insert into cliente (NOMCLI, CNPCLI) values ('Consumidor', '')"));
    vaiPara(1);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{pergunta, QStringLiteral("Operação Efetuada com Sucesso.")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where nomcli = 'Padrao'")), QStringLiteral("1"));
}

TEST_F(Fornecedores, HistoryEntriesBelongToTheCurrentSupplier)
{
    vaiPara(4);
    press(form->DBEdit2, Qt::Key_F7);
    // F11 during an edit is refused and the tab does not change. F12 is refused too, with its own
    // message. Escape then cancels the edit.
    press(form->DBEdit2, Qt::Key_F11);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados do fornecedor!")});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    press(form->DBEdit2, Qt::Key_F12);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("É necessário Gravar{F6} os dados do Fornecedor!"));
    press(form->DBEdit2, Qt::Key_Escape);

    dialogs.clear();
    press(form->DBEdit2, Qt::Key_F11);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet3);
    // The history group's title shows the code padded to six digits and the trade name.
    EXPECT_EQ(form->GroupBox12->title(), QStringLiteral("Código: 000004 | Fornecedor: Ferragens 100%"));
    // F5 in the history grid focuses the memo. Enter there moves to the value field. The value is
    // typed with a decimal comma and stored as 25.5, with today's date and supplier 4.
    press(form->dxDBGrid1, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form->DBMemo3);
    QTest::keyClicks(form->DBMemo3, QStringLiteral("Pediu catalogo"));
    press(form->DBMemo3, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->fcCalcEdit1);
    typeInto(form->fcCalcEdit1, QStringLiteral("25,50"));
    press(form->fcCalcEdit1, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat(codfor, '|', dathis, '|', obshis, '|', vlrhis) from historicofor "
                                    "where codfor = 4")),
              QStringLiteral("4|%1|Pediu catalogo|25.5").arg(Clock::today().toString(Qt::ISODate)));
    // The history query holds only the current supplier's entry, although supplier 3 has one too.
    EXPECT_EQ(DM()->QuHistoricoFor->RecordCount(), 1);

    // Without the right to alter the entry is dropped; deleting asks first.
    usuario(QStringLiteral("FORNECEDOR2 = 'N'"));
    // With the alter right withdrawn, F6 in the grid cancels this pending change with a message,
    // and the stored text is unchanged.
    DM()->QuHistoricoFor->Edit();
    DM()->QuHistoricoFor->FieldByName(QStringLiteral("OBSHIS"))->setAsString(QStringLiteral("Mudado"));
    press(form->dxDBGrid1, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(DM()->QuHistoricoFor->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select obshis from historicofor where codfor = 4")), QStringLiteral("Pediu catalogo"));

    dialogs.clear();
    dialogs.answer(MsgResult::OK);
    // F8 asks first. The OK then removes only supplier 4's entry, and supplier 3's stays.
    press(form->dxDBGrid1, Qt::Key_F8);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("Confirma exclusão ?"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from historicofor where codfor = 4")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from historicofor where codfor = 3")), QStringLiteral("1"));
}

TEST_F(Fornecedores, NavigationDropsAPendingEditAndTheCounterFollows)
{
    navigator(form, TDBNavigator::nbFirst);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 4"));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit3, QStringLiteral("Perdido"));
    // Moving to the next record drops the typed trade name without saving it, and the counter
    // follows the cursor.
    navigator(form, TDBNavigator::nbNext);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 2 de 4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from fornecedor where fanfor = 'Perdido'")), QStringLiteral("0"));
    EXPECT_EQ(q()->State(), dsBrowse);
}

TEST_F(Fornecedores, PostalCodeAnswerFillsTheAddressAndAsksNothingWhenNotNeeded)
{
    int pedidos = 0;
    // The replacement transport only counts requests and returns no transport. Supplier 3 already
    // has a street, and the new record leaves an empty postal code, so neither may cause a
    // request.
    AddressLookup::transport = [&pedidos] {
        ++pedidos;
        return std::unique_ptr<HttpTransport>();
    };
    vaiPara(3); // has a street
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit9, QStringLiteral("80010000"));
    form->DBEdit2->setFocus();
    press(form->DBEdit2, Qt::Key_Escape);
    press(form->DBEdit2, Qt::Key_F5);
    form->DBEdit9->setFocus();
    form->DBEdit2->setFocus(); // an empty postal code
    QCoreApplication::processEvents();
    EXPECT_EQ(pedidos, 0);

    AddressLookup::Address endereco{QStringLiteral("Rua XV de Novembro"), QStringLiteral("Centro"),
                                    QStringLiteral("até 500"), QStringLiteral("4113700")};
    // The answer handler is called directly. A found address fills street, district and
    // complement, and its IBGE code 4113700 selects city 2. The city query's SQL is back to the
    // full list afterwards.
    form->ZERuCEP1BuscaEfetuada(AddressLookup::Answer::Found, endereco);
    EXPECT_EQ(campo("ENDFOR") + u'|' + campo("BAIFOR") + u'|' + campo("COMFOR") + u'|' + campo("CIDFOR"),
              QStringLiteral("Rua XV de Novembro|Centro|até 500|2"));
    EXPECT_EQ(DM()->QuCidade->SQL.Text().simplified(), QStringLiteral("select * from cidade order by nomcid"));
    // Not-found shows its message. A failure shows none, so exactly one message is expected.
    form->ZERuCEP1BuscaEfetuada(AddressLookup::Answer::NotFound, {});
    form->ZERuCEP1BuscaEfetuada(AddressLookup::Answer::Failure, {});
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nenhum endereço encontrado.")});
}

TEST_F(Fornecedores, DeactivationKeepsTheFilteredListOnlyAfterTheCityRegisterWasOpenedFromHere)
{
    // A plain widget is activated to take activation away from the form.
    QWidget other;
    busca("cxRadioButton1", false, QStringLiteral("Pinho"));
    activate(&other);
    // Without the city button, losing activation puts the full, sorted supplier list back.
    EXPECT_EQ(q()->SQL.Text().simplified(), QStringLiteral("select * from fornecedor order by fanfor"));

    activate(form);
    busca("cxRadioButton1", false, QStringLiteral("Pinho"));
    // After the city register is opened from here, FlagCidade is 'S' and losing activation keeps
    // the one filtered row.
    form->cxButton2Click();
    EXPECT_EQ(form->FlagCidade(), QStringLiteral("S"));
    activate(&other);
    EXPECT_EQ(q()->RecordCount(), 1);

    // Closing leaves the shared data source typing straight into edit.
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(DM()->DsFornecedor->AutoEdit());
}

TEST_F(Fornecedores, MenuItemOpensTheWindowOnlyWithTheSupplierRight)
{
    // The fixture's window is closed and only the supplier form is registered in the catalog
    // before the main window is built.
    form->Close();
    QCoreApplication::processEvents();
    FormCatalog::instance().clear();
    registerFornecedorForm();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
    principal->setEnabled(true);
    // Counts the supplier windows currently open.
    auto abertas = [] {
        int n = 0;
        for (TForm* f : TForm::forms())
            if (qobject_cast<TFrmFornecedor*>(f))
                ++n;
        return n;
    };
    usuario(QStringLiteral("FORNECEDOR = 'N'"));
    dialogs.clear();
    // Without the right the menu item opens no window and shows the refusal.
    guarded([&] { principal->MenuItem(QStringLiteral("Fornecedores1"))->Click(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(abertas(), 0);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")});

    usuario(QStringLiteral("FORNECEDOR = 'S'"));
    // Two clicks with the right leave one supplier window open, and the catalog hands it back.
    guarded([&] { principal->MenuItem(QStringLiteral("Fornecedores1"))->Click(); });
    guarded([&] { principal->MenuItem(QStringLiteral("Fornecedores1"))->Click(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(abertas(), 1);
    EXPECT_NE(FormCatalog::instance().openForm(QStringLiteral("TFrmFornecedor")), nullptr);
    // Every window but the main one is deleted first, then the main window itself.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
}

} // namespace
