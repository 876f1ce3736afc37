// The customer register: a new customer's defaults and checks, the duplicate tests, the
// rename confirmation and its log, the deletion guards, the search, the hand-over value, the
// photo and the attachments, the CNPJ lookup against a loopback service, and the post-sales
// finder.

#include "RegistersFixture.h"
#include "registers/UCliente.h"
#include "registers/UClienteConfig.h"
#include "registers/UClienteDetalhe.h"
#include "registers/UConsultaCNPJ.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpsServer.h"
#include "platform/print/Report.h"
#include "support/RecordingSystemServices.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// The fixed moment every test runs at. SetUp pins Clock to it, so new admission dates read
// 2025-06-10, log stamps read 10/06/25 10:30, and the post-sales ages are counted back from 10
// June.
const QDateTime kAgora(QDate(2025, 6, 10), QTime(10, 30));

// Fixture shared by every customer test. SetUp gives each test an empty work folder, a known set
// of cities and customers, full customer rights and neutral settings, and then an open customer
// window. TearDown undoes the global state it set: the form catalog, the program root and the
// clock.
class Clientes : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Pinned before the window is built, so that every date the form reads during setup is
        // already the fixed one.
        Clock::setFixed(kAgora);
        // Each test gets a fresh folder under the test work root. Removing it first means photos,
        // attachments and ini files left by an earlier test cannot change the result.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/cliente");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        // Files the form reaches through C:\Zedmar paths land under this folder. The photo tests
        // compare a stored C:\Zedmar\Fotos path against a file found under home.
        ProgramHome::setRoot(home);
        // The tables that refer to customers are emptied before cliente, and cidade goes last, so
        // no row is left pointing at a deleted customer or city.
        for (const char* tabela : {"logcliente", "clientefoto", "historicocli", "receber", "cheque", "mensalidade",
                                   "venda", "pedido", "orcamento", "os", "pedido2", "nfsaida", "saiestoque", "cliente",
                                   "cidade"})
            exec(QStringLiteral("delete from ") + QLatin1String(tabela));
        exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID, CODIBGE) values (1, 'Curitiba', 'PR', '4106902'), "
                            "(2, 'Londrina', 'PR', '4113700')"));
        // Customers 1 and 2 are the two the deletion test finds protected. 42 carries the CPF that
        // the duplicate test reuses. 43 lives in Londrina, city 2, which the city search and the
        // CNPJ tests rely on.
        exec(QStringLiteral(
            "insert into cliente (CODCLI, NOMCLI, TIPCLI, ADMCLI, CPFCLI, CNPCLI, CODCID) values "
            "(1, 'Consumidor', 'Física', '2020-01-01', null, null, 1), "
            "(2, 'Balcao', 'Física', '2020-01-01', null, null, 1), "
            "(42, 'Joao Silva', 'Física', '2024-03-01', '52998224725', null, 1), "
            "(43, 'Maria Souza', 'Física', '2024-03-01', null, null, 2)"));
        // Grants all four customer rights. Tests that check refusals take CLIENTE3 away again
        // through usuario.
        usuario(QStringLiteral("CLIENTE = 'S', CLIENTE2 = 'S', CLIENTE3 = 'S', LIMITECREDITO = 'S'"));
        // Turns off every setting that would add checks or defaults, so each test switches on only
        // the one it is about and reopens QuConfig to apply it.
        exec(QStringLiteral("update config set LIMITECREDITOCONF = 'N', LIMITECREDITOCONFVALOR = 0, CLIENTECADCOMPL = 'N', "
                            "CLIENTECADCPFCNPJ = 'N', CLIPESSOAIMPOSTO = 'N', ATACADO = 'N'"));
        // Opened before the form is created, so the window finds its lookups already active.
        abreConsultas();
        form = new TFrmCliente(nullptr);
        form->resize(1366, 768);
        activate(form);
    }

    void TearDown() override
    {
        RegisterTest::TearDown();
        FormCatalog::instance().clear();
        ProgramHome::setRoot(QString());
        Clock::reset();
    }

    // Puts each shared query back to its design SQL and opens it. This matters for QuCliente,
    // whose SQL a search can replace. QuHistoricoCli is only closed and reopened, which reloads
    // its rows without touching its SQL.
    static void abreConsultas()
    {
        for (const char* query : {"QuConfig", "QuCidade", "QuCliente", "QuVendedorAtivo"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
        DM()->QuHistoricoCli->Close();
        DM()->QuHistoricoCli->Open();
    }

    // Changes rights of the current user in the database and reloads QuUsuario, so the form sees
    // the new rights without being rebuilt.
    static void usuario(const QString& assignments)
    {
        TADOQuery* u = DM()->QuUsuario;
        // Uses the user the query is on. When the query is closed or empty, user 1 is taken.
        const QString codusu =
            u->Active() && !u->IsEmpty() ? u->FieldByName(QStringLiteral("CODUSU"))->AsString() : QStringLiteral("1");
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = ") + codusu);
        u->Close();
        u->Open();
        // Reopening moves the cursor to the first row, so Locate puts it back on the same user.
        u->Locate(QStringLiteral("CODUSU"), codusu.toInt());
    }

    static TADOQuery* q() { return DM()->QuCliente; }

    // Moves the shared customer query straight to a code, bypassing the form's navigation. The
    // form is then refreshed by hand, so its status and its person/company fields match the new
    // row. The ASSERT ends the calling test if the code is not found.
    void vaiPara(int codcli)
    {
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODCLI"), codcli));
        form->AtualizaStatus();
        form->AjustaTipoPessoa();
    }

    /// F5, the name typed, F6.
    void novoCliente(const QString& nome)
    {
        form->DBEdit2->setFocus();
        press(form, Qt::Key_F5);
        typeInto(form->DBEdit2, nome);
        press(form, Qt::Key_F6);
    }

    // Walks the whole customer query and returns the codes in its current order. It leaves the
    // cursor at Eof, so a test that needs a current row must move first.
    static QStringList codigos()
    {
        QStringList out;
        for (q()->First(); !q()->Eof(); q()->Next())
            out << q()->FieldByName(QStringLiteral("CODCLI"))->AsString();
        return out;
    }

    QString home;
    // Collects the URLs the form asks the system to open. The tests read them through opened.
    RecordingSystemServices sistema;
    TFrmCliente* form = nullptr;
};

// F5 inserts, F6 saves. Each default is checked on the saved row: the credit limit setting of 500
// becomes LIMITECREDITO 500, the country code is 55, the admission date is the fixed date, and
// NUMCLI is filled with 0.
TEST_F(Clientes, NewCustomerTakesTheSettingsDefaultsAndItsEmptyNumbersAreFilled)
{
    // All three switches must be on in the database. Reopening QuConfig is what makes the form see
    // them.
    exec(QStringLiteral("update config set LIMITECREDITOCONF = 'S', LIMITECREDITOCONFVALOR = 500, CLIPESSOAIMPOSTO = 'S'"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    novoCliente(QStringLiteral("Ana Lima"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', LIMITECREDITO, MOBILEENVIA, PERMISVENDA, NUMCLI, CODPAIS, "
                                    "ISENTODEIMP, TIPCLI, ADMCLI, MOBILEATUALIZA) from cliente where NOMCLI = 'Ana Lima'")),
              QStringLiteral("500|S|N|0|55|S|Física|2025-06-10|S"));
    // With CLIPESSOAIMPOSTO on, saving a person shows the tax notice and marks the customer
    // exempt, and the query still returns to browse.
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(
        QStringLiteral("Seu sistema está configurado para não permitir geração de impostos para pessoa física.")));
    EXPECT_EQ(q()->State(), dsBrowse);

    // A company is not a person: no tax box, no exemption.
    dialogs.clear();
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F5);
    // The check box is clicked after F5 and before the name is typed, so the new row is a company
    // when it is saved.
    form->cxDBCheckBox1->click();
    typeInto(form->DBEdit2, QStringLiteral("Lima Comercio"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', TIPCLI, ifnull(ISENTODEIMP, '-')) from cliente where NOMCLI = "
                                    "'Lima Comercio'")),
              QStringLiteral("Jurídica|-"));
    // dialogs.messages() is expected to stay empty here, so a company gets no tax notice;
    // ISENTODEIMP stays null, shown as '-'.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Name and CPF duplicates are tested only on insert. Each refusal leaves the row in insert mode
// with focus on the name, and Escape then discards it, so the customer count never moves.
TEST_F(Clientes, NewCustomerWithARepeatedNameOrDocumentIsRefusedBeforeWriting)
{
    const int antes = scalar(QStringLiteral("select count(*) from cliente")).toInt();
    novoCliente(QStringLiteral("Joao Silva"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nome já existente!")});
    EXPECT_EQ(q()->State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    press(form, Qt::Key_Escape);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")).toInt(), antes);

    dialogs.clear();
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Joao Silva Junior"));
    // This is the CPF of customer 42. The name differs, so only the CPF test can refuse it.
    typeInto(form->DBEdit19, QStringLiteral("52998224725"));
    // Focus goes back to the name field before F6, the same way novoCliente saves.
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CPF já existente!")});
    press(form, Qt::Key_Escape);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")).toInt(), antes);

    // An existing customer may take a name another one has: only new customers are tested.
    dialogs.clear();
    vaiPara(43);
    // Admission is moved to today and the query reopened before the edit. The save of the renamed
    // customer 43 is then expected to pass with no box at all.
    exec(QStringLiteral("update cliente set ADMCLI = '2025-06-10' where CODCLI = 43"));
    q()->Close();
    q()->Open();
    vaiPara(43);
    // F7 edits the current row. The new name equals 42's, and the test shows it is accepted.
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Joao Silva"));
    press(form, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select NOMCLI from cliente where CODCLI = 43")), QStringLiteral("Joao Silva"));

    // The workstation's switches turn both tests off for the next window.
    form->Close();
    QCoreApplication::processEvents();
    // The workstation switch lives in config.ini and is read when the window is built. That is why
    // the old window is closed and a new one is created before the check.
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDANOME"), QStringLiteral("S"));
    form = new TFrmCliente(nullptr);
    activate(form);
    dialogs.clear();
    novoCliente(QStringLiteral("Joao Silva"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The count of 3 is made up of customer 42, customer 43 renamed above, and the new one the
    // switch let through.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where NOMCLI = 'Joao Silva'")), QStringLiteral("3"));
}

// With CLIENTECADCOMPL on, the save names only the first missing item. Each case fills one more
// column than the case before, so every message in turn can be seen.
TEST_F(Clientes, CompleteRecordNamesTheFirstMissingPart)
{
    exec(QStringLiteral("update config set CLIENTECADCOMPL = 'S'"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    struct Caso {
        const char* preenche; // columns filled before the save
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "Necessário informar um CPF ou CNPJ."},
        {"CPFCLI", "Necessário informar um CEP."},
        {"CPFCLI CEPCLI", "Necessário informar um Endereço."},
        {"CPFCLI CEPCLI ENDCLI", "Necessário informar um Nº.\n\"Informar 0 \"zero\" se não existir\""},
        {"CPFCLI CEPCLI ENDCLI NUMCLI", "Necessário informar um Bairro."},
        {"CPFCLI CEPCLI ENDCLI NUMCLI BAICLI", "Necessário informar a Cidade."},
        {"CPFCLI CEPCLI ENDCLI NUMCLI BAICLI CODCID",
         "Necessário informar um Nº de Contato (Telefone/Celular/WhatsApp)."},
    };
    // Values used for whichever columns a case lists. The CPF here differs from customer 42's, so
    // the duplicate test stays quiet.
    const QHash<QString, QVariant> valores = {
        {QStringLiteral("CPFCLI"), QStringLiteral("11144477735")}, {QStringLiteral("CEPCLI"), QStringLiteral("80010000")}, {QStringLiteral("ENDCLI"), QStringLiteral("Rua XV")}, {QStringLiteral("NUMCLI"), 10}, {QStringLiteral("BAICLI"), QStringLiteral("Centro")}, {QStringLiteral("CODCID"), 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preenche);
        dialogs.clear();
        form->DBEdit2->setFocus();
        press(form, Qt::Key_F5);
        typeInto(form->DBEdit2, QStringLiteral("Completo"));
        // SkipEmptyParts makes the first case, with an empty list, fill nothing. The values go
        // straight into the query fields, not through the edits.
        for (const QString& coluna : QString::fromLatin1(c.preenche).split(u' ', Qt::SkipEmptyParts))
            q()->FieldByName(coluna)->setValue(valores.value(coluna));
        form->DBEdit2->setFocus();
        press(form, Qt::Key_F6);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(q()->State(), dsInsert);
        // Escape drops the refused insert, so the next case starts from browse. The count below
        // confirms that no case wrote a row.
        press(form, Qt::Key_Escape);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where NOMCLI = 'Completo'")), QStringLiteral("0"));

    // Without the document rule, an address and a contact number are enough.
    exec(QStringLiteral("update config set CLIENTECADCPFCNPJ = 'S'"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Completo"));
    for (const QString& coluna : {QStringLiteral("CEPCLI"), QStringLiteral("ENDCLI"), QStringLiteral("NUMCLI"),
                                  QStringLiteral("BAICLI"), QStringLiteral("CODCID")})
        q()->FieldByName(coluna)->setValue(valores.value(coluna));
    // One contact number is enough to complete the record. This one goes in the mobile column.
    q()->FieldByName(QStringLiteral("CELCLI"))->setAsString(QStringLiteral("41999998888"));
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where NOMCLI = 'Completo'")), QStringLiteral("1"));
}

// Saving an edit of a customer admitted before today asks first. Answering No drops the whole
// edit. Answering Yes saves it and writes two log lines, one with the old name and one with the
// new.
TEST_F(Clientes, RenamingAnOlderCustomerAsksAndLogsBothNames)
{
    // The comma in the name is there to show how the log writes names: in the log lines, 'Silva,
    // Joao' appears as 'Silva. Joao'.
    exec(QStringLiteral("update cliente set NOMCLI = 'Silva, Joao' where CODCLI = 42"));
    q()->Close();
    q()->Open();
    vaiPara(42);
    press(form, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Silva, Joao Pedro"));
    typeInto(form->DBEdit16, QStringLiteral("joao@exemplo.com"));
    // Queues the answer that the next confirmation box will return.
    dialogs.answer(MsgResult::No);
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Você está alterando dados de um cliente já cadastrado, tem certeza "
                                                  "que deseja sobrescrever estes dados ?"));
    // No drops every pending change, not only the name.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', NOMCLI, ifnull(EMACLI, '-')) from cliente where CODCLI = 42")),
              QStringLiteral("Silva, Joao|-"));
    EXPECT_EQ(q()->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logcliente")), QStringLiteral("0"));

    press(form, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Silva, Joao Pedro"));
    dialogs.answer(MsgResult::Yes);
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select NOMCLI from cliente where CODCLI = 42")), QStringLiteral("Silva, Joao Pedro"));
    // The rows are joined in CODLOG order, so the line with the old name must come before the line
    // with the new one.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(LOG order by CODLOG separator '#') from logcliente where "
                                    "CODCLI = 42")),
              QStringLiteral("ALTERADO D: | 10/06/25 10:30 | QAXO | Silva. Joao#"
                             "ALTERADO P: | 10/06/25 10:30 | QAXO | Silva. Joao Pedro"));
}

// Deletion is refused in a fixed order: first the protected customers 1 and 2, then a customer
// that a receivable still names, then a user without the right. A customer with none of these is
// asked about twice, then deleted and logged.
TEST_F(Clientes, DeletionGuardsComeBeforeTheBoxesAndAFreeCustomerIsLogged)
{
    // Customers 1 and 2 start every sale.
    vaiPara(1);
    form->DBEdit2->setFocus();
    // Both the F8 key and the navigator's delete button are refused, each with its own message,
    // which is why two messages are expected.
    press(form, Qt::Key_F8);
    navigator(form, TDBNavigator::nbDelete);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("Não é possível excluir o primeiro cliente cadastrado, pois este é o primeiro "
                                          "Cliente que aparecerá quando for iniciado uma Venda ou Conta"),
                           QStringLiteral("Não é possível excluir o primeiro cliente cadastrado apenas ALTERA-LO, pois "
                                          "este é o primeiro Cliente que aparecerá quando for iniciado uma Venda ou "
                                          "Conta")}));

    // A customer whom a receivable still names stays, with everything that refers to it.
    dialogs.clear();
    // A receivable row with only the customer code is enough to block the deletion. The history
    // row is there to show that the blocked deletion removes no history either.
    exec(QStringLiteral("insert into receber (CODCLI) values (43)"));
    exec(QStringLiteral("insert into historicocli (CODCLI, DATHIS) values (43, '2025-01-01')"));
    vaiPara(43);
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F8);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Contas a Receber/Recebidas")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where CODCLI = 43")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from historicocli where CODCLI = 43")), QStringLiteral("1"));

    // Cancel in the second box deletes nothing and logs nothing.
    dialogs.clear();
    vaiPara(42);
    // Answers are used in order: OK to the first box, Cancel to the second.
    dialogs.answer(MsgResult::OK).answer(MsgResult::Cancel);
    press(form, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where CODCLI = 42")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logcliente")), QStringLiteral("0"));

    // A user without CLIENTE3 "S" is refused.
    usuario(QStringLiteral("CLIENTE3 = ''"));
    dialogs.clear();
    // The cursor is still on customer 42. The refusal is the only message, so the rights check
    // happens before any box.
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});

    usuario(QStringLiteral("CLIENTE3 = 'S'"));
    vaiPara(42);
    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    press(form, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where CODCLI = 42")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select LOG from logcliente where CODCLI = 42")),
              QStringLiteral("EXCLUIDO  | 10/06/25 10:30 | QAXO | Joao Silva"));
}

// Typing in the search tab runs a name search capped at 70 rows. Clicking a grid header runs it
// again with no cap.
TEST_F(Clientes, TypingListsSeventyByNameAndTheTitleClickListsThemAll)
{
    QStringList linhas;
    for (int i = 1; i <= 80; ++i)
        linhas << QStringLiteral("(%1, 'Padaria %2', 'Física')").arg(100 + i).arg(81 - i, 2, 10, QLatin1Char('0'));
    exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, TIPCLI) values ") + linhas.join(u','));
    // Only 43 carries this CPF. That makes the punctuated search below match exactly one customer.
    exec(QStringLiteral("update cliente set CPFCLI = '12345678901' where CODCLI = 43"));
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    // This radio button is the name search that the typing below uses.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->click();
    typeInto(form->Edit2, QStringLiteral("Padaria"));
    QStringList lista = codigos();
    ASSERT_EQ(lista.size(), 70);
    EXPECT_EQ(lista.first(), QStringLiteral("180")); // "Padaria 01"
    EXPECT_EQ(lista.last(), QStringLiteral("111"));  // "Padaria 70"

    // The header signal is emitted directly, as a click would emit it.
    form->RxDBGrid2->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(codigos().size(), 80);

    // CPF: the typed punctuation is dropped.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton5"))->click();
    typeInto(form->Edit2, QStringLiteral("123.456"));
    // '123.456' searches as 123456, which appears in 43's CPF 12345678901 and in no other
    // customer's.
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("43")});

    // Search characters are plain text.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->click();
    typeInto(form->Edit2, QStringLiteral("%"));
    // A literal % matches no name, where a pattern would have matched all of them.
    EXPECT_TRUE(codigos().isEmpty());
}

// Closing the window writes the chosen search field and the approximate switch to Filtro.ini.
// Column widths live in ConfigGrid.ini. A new window reads both back.
TEST_F(Clientes, TheWorkstationKeepsTheSearchChoiceBetweenWindows)
{
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    // Chooses the search by city name, which Filtro.ini is expected to store as cidade.nomcid.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton6"))->click();
    form->cxCheckBox1->setChecked(true);
    form->Close();
    QCoreApplication::processEvents();
    TIniFile ini(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CLIENTE"), QStringLiteral("FILTRO")), QStringLiteral("cidade.nomcid"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CLIENTE"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    // Column widths are kept per workstation, the state's excepted.
    TIniFile grade(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini"));
    // The width is written between the two windows, so the check below shows the new window reads
    // widths from the file.
    grade.WriteString(QStringLiteral("GRIDCONSULTACLI"), QStringLiteral("NOME"), QStringLiteral("333"));
    // After the close, the code column has a width entry and the state column has none.
    EXPECT_FALSE(grade.ReadString(QStringLiteral("GRIDCONSULTACLI"), QStringLiteral("CODIGO")).isEmpty());
    EXPECT_TRUE(grade.ReadString(QStringLiteral("GRIDCONSULTACLI"), QStringLiteral("UF")).isEmpty());

    form = new TFrmCliente(nullptr);
    activate(form);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton6"))->isChecked());
    EXPECT_EQ(form->RxDBGrid2->columnWidth(1), 333);
    // 'ondri' is part of 'Londrina', so the approximate city search finds only 43, the one
    // customer in Londrina.
    typeInto(form->Edit2, QStringLiteral("ondri"));
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("43")});
}

// After the window closes, the register hands over the customer it was on, and the customer query
// is back to its default SQL.
TEST_F(Clientes, ClosingHandsTheCurrentCustomerOverAfterTheWindowIsGone)
{
    vaiPara(42);
    form->Close();
    QCoreApplication::processEvents();
    // The close must have removed the window, so no open form may still be a TFrmCliente.
    for (TForm* f : TForm::forms())
        EXPECT_EQ(qobject_cast<TFrmCliente*>(f), nullptr);
    EXPECT_EQ(TFrmCliente::ClienteAoFechar(), QStringLiteral("42"));
    EXPECT_EQ(q()->SQL.Text().simplified(), QStringLiteral("select * from cliente order by cliente.nomcli"));

    // Showing a register again empties it.
    form = new TFrmCliente(nullptr);
    activate(form);
    EXPECT_TRUE(TFrmCliente::ClienteAoFechar().isEmpty());
}

// While an insert is pending, F12 and F11 stay on the first tab and ask for F6. After Escape, F12
// works.
TEST_F(Clientes, KeysToOtherTabsWaitForThePendingSave)
{
    form->DBEdit2->setFocus();
    press(form, Qt::Key_F5);
    for (int key : {Qt::Key_F12, Qt::Key_F11}) {
        dialogs.clear();
        press(form, key);
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados do Cliente!")});
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    }
    // The mobile number becomes the WhatsApp number while that is not a full one.
    typeInto(form->DBEdit15, QStringLiteral("41999998888"));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FAXCLI"))->AsString(), QStringLiteral("41999998888"));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODPAIS"))->AsInteger(), 55);
    // Once FAXCLI holds a full number, a new mobile number leaves it as it is.
    q()->FieldByName(QStringLiteral("FAXCLI"))->setAsString(QStringLiteral("41988887777"));
    typeInto(form->DBEdit15, QStringLiteral("41911112222"));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FAXCLI"))->AsString(), QStringLiteral("41988887777"));
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F12);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
}

// ---- photo and attachments

class ClientesFoto : public Clientes {
protected:
    // Writes a file under home/origem of exactly tamanho bytes: a 4×4 red BMP followed by zero
    // bytes. The image part decodes, and the padding sets the size that is stored in the database
    // and compared.
    QString arquivo(const QString& nome, qint64 tamanho)
    {
        const QString caminho = home + QStringLiteral("/origem/") + nome;
        QDir().mkpath(home + QStringLiteral("/origem"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QImage imagem(4, 4, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QByteArray bytes;
        {
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            imagem.save(&b, "BMP");
        }
        bytes.append(QByteArray(int(tamanho - bytes.size()), '\0'));
        f.write(bytes);
        return caminho;
    }
    // Opens the tab that holds the photo, so the form reacts as it would when a user shows it.
    void adicionais()
    {
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        QCoreApplication::processEvents();
    }
};

// A photo of 999999 bytes is copied, stored in clientefoto and shown, with FOTCONFCLI N. One of
// 1000001 bytes is copied but not stored. It gets FOTCONFCLI S and is handed to the system to
// open.
TEST_F(ClientesFoto, ASmallPhotoIsStoredAndALargeOneOnlyMarked)
{
    vaiPara(42);
    adicionais();
    dialogs.chooseFile(arquivo(QStringLiteral("pequena.bmp"), 999999));
    // InsereFoto takes the path that chooseFile queued as the file dialog's answer.
    form->InsereFoto();
    // The field names the copy under the customer's code, keeping the chosen file's extension.
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FOTOCLI"))->AsString(), QStringLiteral("C:\\Zedmar\\Fotos\\Clientes\\42.bmp"));
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FOTCONFCLI"))->AsString(), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select length(FOTO) from clientefoto where CODCLI = 42")), QStringLiteral("999999"));
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_TRUE(sistema.opened.isEmpty());
    // F9 is expected to save the pending edit, so the stored FOTOCLI matches the field.
    press(form, Qt::Key_F9);
    EXPECT_EQ(scalar(QStringLiteral("select FOTOCLI from cliente where CODCLI = 42")),
              QStringLiteral("C:\\Zedmar\\Fotos\\Clientes\\42.bmp"));

    vaiPara(43);
    adicionais();
    dialogs.chooseFile(arquivo(QStringLiteral("grande.bmp"), 1000001));
    form->InsereFoto();
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FOTCONFCLI"))->AsString(), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from clientefoto where CODCLI = 43")), QStringLiteral("0"));
    ASSERT_EQ(sistema.opened.size(), 1);
    // The stored C:\Zedmar\Fotos path resolves under home, as SetUp arranged.
    EXPECT_EQ(sistema.opened.first().toLocalFile(), home + QStringLiteral("/Fotos/Clientes/43.bmp"));
}

// When the copy cannot be written, the form shows the message, leaves the old FOTOCLI and stores
// no bytes.
TEST_F(ClientesFoto, AFailedCopyStopsAndKeepsThePhotoPath)
{
    exec(QStringLiteral("update cliente set FOTOCLI = 'C:\\\\Zedmar\\\\Fotos\\\\Clientes\\\\42.jpg' where CODCLI = 42"));
    q()->Close();
    q()->Open();
    vaiPara(42);
    adicionais();
    // A folder where the copy should go: the copy cannot be written.
    QDir().mkpath(home + QStringLiteral("/Fotos/Clientes/42.bmp"));
    dialogs.chooseFile(arquivo(QStringLiteral("nova.bmp"), 2000));
    // guarded runs the call so that an error it raises cannot end the test before the checks.
    guarded([&] { form->InsereFoto(); });
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Não foi possível copiar a foto para a pasta de fotos dos clientes.")});
    EXPECT_EQ(q()->FieldByName(QStringLiteral("FOTOCLI"))->AsString(), QStringLiteral("C:\\Zedmar\\Fotos\\Clientes\\42.jpg"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from clientefoto")), QStringLiteral("0"));
}

// When stored photo bytes are shown, they are written only to Fotos/Clientes under the customer's
// code, whatever FOTOCLI points at. Customer 42's path outside that folder gives 42.jpg in the
// folder. Customer 43's .exe path gives no file at all.
TEST_F(ClientesFoto, StoredBytesAreWrittenOnlyToThePhotoFolderUnderTheCode)
{
    QDir().mkpath(home + QStringLiteral("/Fotos/Clientes"));
    // The stored bytes are not a real image, so only the writing of the file is under test here.
    exec(QStringLiteral("insert into clientefoto (CODCLI, FOTO) values (42, 'BM-fake'), (43, 'BM-fake')"));
    exec(QStringLiteral("update cliente set FOTOCLI = 'C:\\\\Zedmar\\\\config.jpg' where CODCLI = 42"));
    exec(QStringLiteral("update cliente set FOTOCLI = 'C:\\\\Zedmar\\\\Zedmar.exe' where CODCLI = 43"));
    q()->Close();
    q()->Open();
    vaiPara(42);
    adicionais();
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Fotos/Clientes/42.jpg")));
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/config.jpg")));
    // F9 then Escape leave the edit that showing the tab may have started, before the cursor moves
    // to 43.
    press(form, Qt::Key_F9);
    press(form, Qt::Key_Escape);
    vaiPara(43);
    adicionais();
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/Zedmar.exe")));
    // After both customers, the photo folder holds only 42.jpg.
    EXPECT_EQ(QDir(home + QStringLiteral("/Fotos/Clientes")).entryList(QDir::Files), QStringList{QStringLiteral("42.jpg")});
}

// An attachment is copied to Anexos/<code>/<name>, and the button shows the count. The same name
// attached to another customer makes a separate copy. Once the source file is gone, clicking opens
// the copy instead.
TEST_F(ClientesFoto, AttachmentsOfEqualNamesKeepOneCopyPerCustomer)
{
    const QString a = arquivo(QStringLiteral("contrato.pdf"), 200);
    vaiPara(42);
    dialogs.chooseFile(a);
    form->cxButton10->click();
    EXPECT_EQ(form->cxButton10->text(), QStringLiteral("Anexado (1)"));
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Appending 5 bytes after the first attachment is what tells the copies apart: 200 bytes for
    // 42 and 205 for 43.
    f.write("outro");
    f.close();
    vaiPara(43);
    dialogs.chooseFile(a);
    form->cxButton10->click();
    // The saved column holds the lower-case c:\Zedmar path of the copy.
    EXPECT_EQ(scalar(QStringLiteral("select ANEXO1BK from cliente where CODCLI = 42")),
              QStringLiteral("c:\\Zedmar\\Anexos\\42\\contrato.pdf"));
    EXPECT_EQ(QFileInfo(home + QStringLiteral("/Anexos/42/contrato.pdf")).size(), 200);
    EXPECT_EQ(QFileInfo(home + QStringLiteral("/Anexos/43/contrato.pdf")).size(), 205);

    // The original moved away: the copy opens, as a document.
    QFile::remove(a);
    vaiPara(42);
    // With the source file removed, a click on the filled button opens the copy through the
    // system, so sistema.opened gets exactly one URL.
    form->cxButton10->click();
    ASSERT_EQ(sistema.opened.size(), 1);
    EXPECT_EQ(sistema.opened.first().toLocalFile(), home + QStringLiteral("/Anexos/42/contrato.pdf"));

    // No file chosen: the message, nothing changes.
    dialogs.clear();
    dialogs.chooseFile(QString());
    // A second attachment button, answered with an empty file choice, only shows the message, and
    // ANEXO2 stays null.
    form->cxButton13->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário selecionar um arquivo antes de prosseguir.")});
    EXPECT_EQ(scalar(QStringLiteral("select ifnull(ANEXO2, '-') from cliente where CODCLI = 42")), QStringLiteral("-"));
}

// ---- CNPJ lookup

TestHttpsServer::Options semCertificadoCliente()
{
    TestHttpsServer::Options options;
    options.requireClientCertificate = false;
    return options;
}

class ClientesCNPJ : public Clientes {
protected:
    void SetUp() override
    {
        Clientes::SetUp();
        // The handler answers by path: one full active company, one closed company, and an error
        // for any other path.
        server = std::make_unique<TestHttpsServer>(
            ca,
            [](const TestHttpRequest& r) {
                if (r.path == "/v1/cnpj/11222333000181")
                    return TestHttpResponse::json(
                        200, QStringLiteral("{\"status\": \"OK\", \"nome\": \"PINHO VERDE MADEIRAS LTDA\", \"fantasia\": "
                                            "\"********\", \"abertura\": \"01/02/2003\", \"logradouro\": \"RUA DAS "
                                            "ARAUCARIAS\", \"numero\": \"S/N\", \"complemento\": \"SALA 2\", \"bairro\": "
                                            "\"CENTRO\", \"municipio\": \"Londrina\", \"uf\": \"PR\", \"cep\": "
                                            "\"99999-999\", \"situacao\": \"ATIVA\", \"email\": \"pinho@exemplo.com\", "
                                            "\"telefone\": \"(43) 3333-4444\", \"atividade_principal\": [{\"code\": "
                                            "\"16.10-2-01\", \"text\": \"Serrarias\"}], \"atividades_secundarias\": "
                                            "[{\"code\": \"46.71-1-00\", \"text\": \"Comercio de madeira\"}]}")
                                 .toUtf8());
                if (r.path == "/v1/cnpj/11444777000161")
                    return TestHttpResponse::json(200, "{\"status\": \"OK\", \"nome\": \"FECHADA SA\", \"fantasia\": "
                                                       "\"Fechada\", \"situacao\": \"BAIXADA\", \"numero\": \"12\"}");
                return TestHttpResponse::json(200, "{\"status\": \"ERROR\", \"message\": \"CNPJ rejeitado\"}");
            },
            semCertificadoCliente());
        // The lookup appends the digits to this base, so the paths above hold the CNPJ without
        // punctuation.
        TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCNPJ"),
                         server->baseUrl() + QStringLiteral("/v1/cnpj/"));
        // Saved so that TearDown can restore it. The factory is global and would otherwise outlive
        // the test.
        transporte = ConsultaCNPJws::transport;
        const QByteArray pem = ca.caCertificatePem();
        // Each lookup builds its own curl transport with the test CA set as its default trust.
        ConsultaCNPJws::transport = [pem] {
            auto t = std::make_unique<CurlHttpTransport>();
            t->setDefaultCaData(pem);
            return std::unique_ptr<HttpTransport>(std::move(t));
        };
    }
    void TearDown() override
    {
        ConsultaCNPJws::transport = transporte;
        Clientes::TearDown();
        server.reset();
    }
    // Shows the lookup dialog, types the CNPJ and runs its select action, as a user would.
    void consulta(const QString& cnpj)
    {
        TFrmConsultaCNPJ* d = TFrmConsultaCNPJ::instance();
        d->FormShow();
        d->EditCNPJ->setText(cnpj);
        guarded([d] { d->cxSelecionarClick(); });
    }

    TestCertificateAuthority ca;
    std::unique_ptr<TestHttpsServer> server;
    std::function<std::unique_ptr<HttpTransport>()> transporte;
};

// An unknown CNPJ whose lookup succeeds is registered once the question is answered Yes. A number
// that fails its own check, or a lookup the service refuses, writes nothing.
TEST_F(ClientesCNPJ, ANewCompanyIsRegisteredWithTheServiceData)
{
    dialogs.answer(MsgResult::Yes);
    consulta(QStringLiteral("11.222.333/0001-81"));
    // The service data are cleaned as they are stored. 'S/N' becomes NUMCLI 0, '99999-999' becomes
    // 99999999, '(43) 3333-4444' becomes 4333334444, and 'Londrina' becomes city code 2.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', NOMCLI, RAZCLI, NUMCLI, CEPCLI, TELCLI, CODCID, TIPCLI, "
                                    "PERMISVENDA, ADMCLI, ENDCLI) from cliente where CNPCLI = '11222333000181'")),
              QStringLiteral("PINHO VERDE MADEIRAS LTDA|PINHO VERDE MADEIRAS LTDA|0|99999999|4333334444|2|Jurídica|N|"
                             "2025-06-10|RUA DAS ARAUCARIAS"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    // The customer query now lists only the new company.
    EXPECT_EQ(codigos().size(), 1);
    // The one secondary activity in the answer gives one line in the list.
    EXPECT_EQ(TFrmConsultaCNPJ::instance()->ListCNAE2->count(), 1);

    // The service's refusal is shown and nothing is written.
    dialogs.clear();
    const QString antes = scalar(QStringLiteral("select count(*) from cliente"));
    // This gives 11.222.333/0001-00, whose check digits fail, so the dialog shows 'CNPJ Inválido'.
    consulta(QStringLiteral("11.222.333/0001-81").replace(QStringLiteral("81"), QStringLiteral("00")));
    // This number is expected to reach the service. Its path is not one the handler knows, so the
    // error answer's message is shown.
    consulta(QStringLiteral("04.252.011/0001-10"));
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("CNPJ Inválido"), QStringLiteral("CNPJ rejeitado")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), antes);
}

// For an existing customer whose company the service reports as BAIXADA, the status field turns
// red, no message is shown, and the stored name stays.
TEST_F(ClientesCNPJ, AClosedCompanyIsShownInRedAndNotUpdated)
{
    exec(QStringLiteral("update cliente set CNPCLI = '11444777000161', TIPCLI = 'Jurídica' where CODCLI = 43"));
    consulta(QStringLiteral("11444777000161"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(TFrmConsultaCNPJ::instance()->EditSituacao->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(scalar(QStringLiteral("select NOMCLI from cliente where CODCLI = 43")), QStringLiteral("Maria Souza"));
}

// ---- post-sales

TEST_F(Clientes, PostSalesFinderByLastPurchaseAndLastContact)
{
    // Purchase and contact dates are counted back from the fixed day. data(70) is 70 days before
    // 10 June 2025.
    const QDate hoje = kAgora.date();
    auto data = [&hoje](int dias) { return hoje.addDays(-dias).toString(Qt::ISODate); };
    exec(QStringLiteral("update cliente set ULTCOMPRA = '%1' where CODCLI = 42").arg(data(70)));
    exec(QStringLiteral("update cliente set ULTCOMPRA = '%1' where CODCLI = 43").arg(data(800)));
    exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, ULTCOMPRA) values (44, 'Contatado', '%1'), "
                        "(45, 'Esquecido', '%2')")
             .arg(data(20), data(20)));
    // The history row with a null customer is there to show it does not count as a contact for
    // anyone.
    exec(QStringLiteral("insert into historicocli (CODCLI, DATHIS) values (44, '%1'), (45, '%2'), (null, '%1')")
             .arg(data(10), data(90)));
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    QCoreApplication::processEvents();
    auto lista = [](TADOQuery* q) {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("codcli"))->AsString();
        return out;
    };
    // The 'did not buy' finder lists only 42, last purchase 70 days ago. 43, at 800 days, and 44
    // and 45, at 20 days, are left out.
    form->cxNaoCompraram->setChecked(true);
    form->cxButton24->click();
    EXPECT_EQ(lista(DM()->QuPosVendas), QStringList{QStringLiteral("42")});
    // In this mode the grid's third column is hidden.
    EXPECT_TRUE(form->RxDBGrid1->isColumnHidden(2));
    std::vector<print::RenderedDocument> impressos;
    // The preview hook takes the rendered report instead of showing it, so its texts can be
    // checked.
    form->PosVendas().preview = [&](print::RenderedDocument& doc, QWidget*) { impressos.push_back(doc); };
    form->cxButton21->click();
    ASSERT_EQ(impressos.size(), 1u) << dialogs.messages().join(u'|').toStdString();
    // Header, detail and summary texts are joined into one string, so each expected text can be
    // looked for wherever it appears.
    const QString texto = impressos[0].texts(print::BandKind::PageHeader).join(u'|') + u'|' + impressos[0].texts(print::BandKind::Detail).join(u'|') + u'|' + impressos[0].texts(print::BandKind::Summary).join(u'|');
    for (const QString& t : {QStringLiteral("Não compram a 2 meses."), QStringLiteral("Joao Silva"),
                             QStringLiteral("Registros: 1")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " in " << texto.toStdString();

    form->cxNaoContatados->setChecked(true);
    form->cxButton24->click();
    // The 'not contacted' finder lists 45, last contact 90 days ago, before 42, which has none. 44
    // was contacted 10 days ago and is left out.
    EXPECT_EQ(lista(DM()->QuPosVendasSemContato), (QStringList{QStringLiteral("45"), QStringLiteral("42")}));
    EXPECT_TRUE(form->RxDBGrid3->isVisibleTo(form));

    // The Delete key in a result list deletes no customer.
    const QString antes = scalar(QStringLiteral("select count(*) from cliente"));
    form->RxDBGrid3->setFocus();
    // Delete is pressed with focus on the result grid, and the customer count must not change.
    press(form, Qt::Key_Delete);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), antes);

    // Acting on a found customer makes it the register's only one and shows its contacts.
    DM()->QuPosVendasSemContato->First();
    form->cxButton23->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet4);
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("45")});

    // One date missing: the message, the list stays.
    dialogs.clear();
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    // Only the second date is set, which is enough to bring up the message.
    form->DateEdit2->setDate(hoje);
    form->cxButton25->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário informar uma data.")});
}

// A new contact entry takes the customer's phone when there is no mobile, and gets today's date
// when saved. Deleting it needs CLIENTE3, and without that right the entry stays.
TEST_F(Clientes, ContactEntriesTakeTheMobileOrThePhoneAndFollowTheRights)
{
    exec(QStringLiteral("update cliente set TELCLI = '4133334444' where CODCLI = 43"));
    q()->Close();
    q()->Open();
    vaiPara(43);
    // F11 opens the contacts tab. The ASSERT stops the test if it did not.
    press(form, Qt::Key_F11);
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet4);
    press(form, Qt::Key_F5);
    EXPECT_EQ(DM()->QuHistoricoCli->FieldByName(QStringLiteral("CELHIS"))->AsString(), QStringLiteral("4133334444"));
    DM()->QuHistoricoCli->FieldByName(QStringLiteral("OBSHIS"))->setAsString(QStringLiteral("Ligar em julho"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', DATHIS, OBSHIS) from historicocli where CODCLI = 43")),
              QStringLiteral("2025-06-10|Ligar em julho"));

    usuario(QStringLiteral("CLIENTE3 = ''"));
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Usuário sem permissão."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from historicocli where CODCLI = 43")), QStringLiteral("1"));
}

// The history window shows the customer's sales items in its sales grid and hides another grid.
// The two item rows of sale 900 give a list of 2 records.
TEST_F(Clientes, PurchaseHistoryListsOnlyTheKindsTheCustomerBought)
{
    // SetUp empties venda but not vendaprod, so the items are cleared here before the insert and
    // again at the end.
    exec(QStringLiteral("delete from vendaprod"));
    exec(QStringLiteral("insert into venda (CODVEN, CODCLI, DATVEN) values (900, 42, '2025-06-01')"));
    exec(QStringLiteral("insert into vendaprod (CODVEN, CODPRO, QTDPRO, PREPRO, TOTPRO) values (900, 1, 2, 5, 10), "
                        "(900, 1, 1, 5, 5)"));
    vaiPara(42);
    form->cxButton12->click();
    // The button publishes the chosen customer and a title built from name and phone before the
    // history window opens.
    EXPECT_EQ(TFrmCliente::ClienteSelecionado(), QStringLiteral("42"));
    EXPECT_TRUE(TFrmCliente::TituloHistorico().startsWith(QStringLiteral("Nome: Joao Silva  |  Fone: ")));
    TFrmClienteDetalhe* h = TFrmClienteDetalhe::instance();
    EXPECT_EQ(h->Lista(2)->RecordCount(), 2);
    EXPECT_TRUE(h->RxDBGrid4->isVisibleTo(h));
    EXPECT_FALSE(h->RxDBGrid1->isVisibleTo(h));
    EXPECT_EQ(form->FlagHistorico(), QStringLiteral("S"));
    // Closes the history window before the sales rows are removed.
    h->hide();
    exec(QStringLiteral("delete from vendaprod"));
    exec(QStringLiteral("delete from venda"));
}

// The mailing label prints the customer's address and the company's. The company row is changed
// for the test and written back at the end.
TEST_F(Clientes, ShippingLabelShowsTheCompanyAndTheCustomer)
{
    exec(QStringLiteral("update cliente set ENDCLI = 'Rua das Flores', NUMCLI = 15, CEPCLI = '80010000' where CODCLI = 42"));
    // The company's name and city are kept for the restore. A null city is kept as the word null,
    // so the update writes SQL null back.
    const QString nome = scalar(QStringLiteral("select NOMEMP from empresa limit 1"));
    const QString cidade = scalar(QStringLiteral("select ifnull(CODCID, 'null') from empresa limit 1"));
    exec(QStringLiteral("update empresa set NOMEMP = 'Loja Modelo', CODCID = 2"));
    q()->Close();
    q()->Open();
    vaiPara(42);
    std::vector<print::RenderedDocument> shown;
    form->EtiquetaCorreio().preview = [&](print::RenderedDocument& doc, QWidget*) { shown.push_back(doc); };
    // The label must print without asking for search fields, so any call to the search dialog
    // fails the test.
    form->EtiquetaCorreio().searchDialog = [](QList<print::SearchField>&, QWidget*) {
        ADD_FAILURE() << "no search dialog for the label";
        return false;
    };
    form->findChild<QToolButton*>(QStringLiteral("cxDBNavigator1Button12"))->click();
    ASSERT_EQ(shown.size(), 1u) << dialogs.messages().join(u'|').toStdString();
    const QStringList texts = shown[0].texts(print::BandKind::Detail);
    // The CEP is printed formatted: 80010000 becomes 80010-000. Curitiba is the customer's city
    // and Londrina the company's.
    for (const QString& t : {QStringLiteral("Destinatário"), QStringLiteral("Joao Silva"), QStringLiteral("Rua das Flores"),
                             QStringLiteral("80010-000"), QStringLiteral("Curitiba"), QStringLiteral("Loja Modelo"),
                             QStringLiteral("Londrina")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(u'|').toStdString();
    // Only the current customer is printed.
    EXPECT_FALSE(texts.contains(QStringLiteral("Maria Souza")));
    exec(QStringLiteral("update empresa set NOMEMP = '%1', CODCID = %2").arg(nome, cidade));
}

// The settings dialog reads the workstation switches from config.ini and the settings row from
// QuConfig. Its save button writes both and leaves QuConfig in browse.
TEST_F(Clientes, SettingsDialogWritesTheWorkstationSwitchesAndTheSettingsRow)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDANOME"), QStringLiteral("S"));
    TFrmClienteConfig* c = TFrmClienteConfig::instance();
    c->FormShow();
    EXPECT_TRUE(c->CheckBox1->isChecked());
    EXPECT_FALSE(c->CheckBox4->isChecked());
    c->CheckBox1->setChecked(false);
    c->CheckBox4->setChecked(true);
    // Toggles the settings row's CLIENTECADCPFCNPJ from N, as SetUp left it, to S.
    c->DBCheckBox2->click();
    c->cxButton12Click();
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDACPF")), QStringLiteral("S"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDANOME")), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select CLIENTECADCPFCNPJ from config")), QStringLiteral("S"));
    EXPECT_EQ(DM()->QuConfig->State(), dsBrowse);
}

// Saves a picture of each tab to the screens folder under the test work root. Escape after each
// tab leaves any edit that showing it may have started.
TEST_F(Clientes, ScreenshotsOfEveryTab)
{
    vaiPara(42);
    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/screens");
    QDir().mkpath(pasta);
    form->resize(1366, 768);
    for (QWidget* tab : {form->TabSheet1, form->TabSheet3, form->TabSheet4, form->TabSheet5, form->TabSheet2}) {
        form->PageControl1->setCurrentWidget(tab);
        QCoreApplication::processEvents();
        // grab renders the window at the fixed 1366×768 size, and the file takes its name from the
        // tab's objectName.
        EXPECT_TRUE(form->grab().save(pasta + QStringLiteral("/cliente-") + tab->objectName() + QStringLiteral(".png")));
        press(form, Qt::Key_Escape);
    }
}

} // namespace
