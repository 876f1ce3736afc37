// The installation settings window on the test database: opened through its menu item, its
// flag boxes and number edits stored in the settings row, the CFOP side check, the options
// that rewrite customers, products and users, the questions that can be declined, the main
// menu items shown or hidden at close, the quantity mode with its report templates, and the
// background picture.

#include "platform/forms/FormCatalog.h"
#include "app/FrmConfig.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Each test starts from a known settings row, a fixed set of CFOP rows, no customers or products,
// and every user holding the production right. The columns in kGuardadas and each user's PRODUCAO
// are read before being overwritten and written back in TearDown, because other tests of the
// program share those rows.
struct Config : test::ShellFixture {
    Config() : ShellFixture(QStringLiteral("config")) {}

    // The order matters. The shell comes up first, the connection is opened, and the row is saved
    // before any update. Saving after the reset would put the reset values back.
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        // Other tests of the program share the settings row and the users: kept and put back.
        QStringList colunas;
        // coalesce turns nulls into empty strings so that concat_ws keeps one slot per column.
        // Without it, concat_ws would skip nulls and shift every later value onto the wrong column
        // when TearDown splits by index.
        for (const QString& c : kGuardadas)
            colunas << QStringLiteral("coalesce(%1, '')").arg(c);
        guardado_ = scalar(QStringLiteral("select concat_ws('|', %1) from config").arg(colunas.join(u',')));
        // One "CODUSU=PRODUCAO" pair per user, joined by '|'. TearDown splits this back into
        // pairs.
        direitos_ = scalar("select group_concat(concat(CODUSU, '=', coalesce(PRODUCAO, '')) separator '|') from usuario");
        // These five rows are the codes the CFOP tests look up. For example, 5102 has key 216 and
        // 2102 has key 100. The opening test expects COF1 = 216 and COF1NFE = 2 to be filled from
        // them.
        exec("delete from cof");
        exec("insert into cof (CODCOF, COFCOF, DESCOF) values (2, 1102, 'COMPRA DENTRO'), (100, 2102, 'COMPRA FORA'),"
             " (216, 5102, 'VENDA DENTRO'), (331, 6102, 'VENDA FORA'), (5, 5405, 'VENDA ST')");
        exec("delete from cliente");
        exec("delete from produto");
        exec("update usuario set PRODUCAO = 'S'");
        // NUMENFS = 10 is the value the invoice number test first reads in its edit. Every flag
        // starts at 'N' or null, so each box opens unchecked.
        exec("update config set COF1 = null, COF2 = null, COF1NFE = null, COF2NFE = null, COF3 = null, COF4 = null,"
             " NUMENFS = 10, CAIXA = 'N', CLIPESSOAIMPOSTO = 'N', ESTNEGATIVO = 'N', DEPCONFIG = 'N', ATACADO = 'N',"
             " CONFIGQTD = 'N', PRODUCAO = 'N', NAOMOVESTNFS = 'N', CONFESTNF = 'N', GERATROCO = 'N',"
             " LEITORALTERNATIVO = null, ENVIAOBSPED = null, CONTROLELOTE = 'N', ALTERACUSTO = 'N',"
             " LISTAPED = null, LISTAPED2 = null, LISTAORC = null, LISTAOS = null, LISTANFS = null, LISTAVEN = null");
        // The fixture's current user and the service session both begin as user 1. The production
        // test starts them again as user 2.
        usuario(1);
        Session::current().begin(dm->Connect, 1, QStringLiteral("T"));
        registerConfigForm();
        // The form's pause hook is swapped for a recorder. The tests then run without real
        // waiting, and they can assert each pause's length through `waits`, for example {7000,
        // 7000}. The original hook is put back in TearDown.
        savedWait_ = TFrmConfig::Espera;
        TFrmConfig::Espera = [this](int ms) { waits << ms; };
        // Whole-unit quantities are the starting mode, so the "#0" display format is what the
        // quantity tests expect before switching.
        dm->SetWholeUnitQuantities(true);
    }
    // The pause hook is restored first, then the settings row, then each user's right, and only
    // then the shell is torn down, so the connection is still open for the updates.
    void TearDown() override
    {
        TFrmConfig::Espera = savedWait_;
        const QStringList antes = guardado_.split(u'|');
        QStringList sets;
        // Builds "COL = nullif(:vN, '')" for each column. Because of nullif, a column saved as
        // empty string and one saved as null both come back as null.
        for (int i = 0; i < kGuardadas.size(); ++i)
            sets << QStringLiteral("%1 = nullif(:v%2, '')").arg(kGuardadas[i]).arg(i);
        TADOQuery restaura(nullptr, dm->Connect);
        restaura.SQL.Add(QStringLiteral("update config set ") + sets.join(u','));
        // The values are bound as parameters rather than pasted into the SQL. antes.value(i)
        // yields an empty string when fewer parts were saved, which nullif turns into null.
        for (int i = 0; i < kGuardadas.size(); ++i)
            restaura.ParamByName(QStringLiteral("v%1").arg(i)).setValue(antes.value(i));
        restaura.ExecSQL();
        // section(u'=', 1) is the saved right and section(u'=', 0, 0) is CODUSU. An empty right
        // goes back as null.
        for (const QString& par : direitos_.split(u'|'))
            exec(QStringLiteral("update usuario set PRODUCAO = nullif('%1', '') where CODUSU = %2")
                     .arg(par.section(u'=', 1), par.section(u'=', 0, 0)));
        ShellFixture::TearDown();
    }

    /// Opens the window as the user does, through the menu item.
    TFrmConfig* abre()
    {
        // QuConfig is reopened so the window reads the row as the test's own `exec` left it, for
        // example COF2 = 5 or DEPCONFIG = 'S'. Without this it would show the dataset's older
        // contents.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        // The window is opened through the main menu item, as a user would. openForm then returns
        // the window that click opened. The invoice number test expects it to return null once the
        // window is closed.
        principal->MenuItem(QStringLiteral("Lembrete1"))->Click();
        auto* form = dynamic_cast<TFrmConfig*>(FormCatalog::instance().openForm(QStringLiteral("TFrmConfig")));
        EXPECT_NE(form, nullptr);
        return form;
    }
    void fecha(TFrmConfig* form)
    {
        // processEvents lets the close and what it posts finish before the test reads the database
        // or the menu.
        form->findChild<QPushButton*>(QStringLiteral("BtnFechar"))->click();
        QApplication::processEvents();
    }
    TDBCheckBox* box(TFrmConfig* form, const char* coluna)
    {
        // Each flag box is named "DBCheckBox" followed by its column. So the column passed here
        // names both the widget and the stored field.
        auto* b = form->findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox") + QLatin1String(coluna));
        EXPECT_NE(b, nullptr) << coluna;
        return b;
    }
    // Reads one column of the settings row, which the fixture treats as the only row.
    QString cfg(const char* coluna) { return scalar(QStringLiteral("select %1 from config").arg(QLatin1String(coluna))); }

    // Every pause the form requested, in milliseconds and in order. Tests that check it clear it
    // between steps.
    QList<int> waits;

private:
    // The columns saved and restored. Save and restore both walk this list by index, so their
    // order must stay the same.
    const QStringList kGuardadas = {"COF1", "COF2", "COF1NFE", "COF2NFE", "COF3", "COF4", "NUMENFS", "CAIXA",
                                    "CLIPESSOAIMPOSTO", "ESTNEGATIVO", "DEPCONFIG", "ATACADO", "CONFIGQTD", "PRODUCAO",
                                    "NAOMOVESTNFS", "CONFESTNF", "GERATROCO", "LEITORALTERNATIVO", "ENVIAOBSPED",
                                    "CONTROLELOTE", "ALTERACUSTO", "LISTAPED", "LISTAPED2", "LISTAORC", "LISTAOS",
                                    "LISTANFS", "LISTAVEN"};
    QString guardado_;
    QString direitos_;
    std::function<void(int)> savedWait_;
};

TEST_F(Config, OpeningFillsOnlyTheNullCFOPKeysAndStoresThem)
{
    // Only COF2 is set beforehand. Opening must keep its 5 and fill the five null keys. The second
    // lookup then shows 5405, the code of key 5.
    exec("update config set COF2 = 5");
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuração"));
    EXPECT_EQ(scalar("select concat_ws(',', COF1, COF2, COF1NFE, COF2NFE, COF3, COF4) from config"),
              QStringLiteral("216,5,2,100,274,391"));
    EXPECT_EQ(form->LookupCFOP.value(QStringLiteral("COF1"))->currentText(), QStringLiteral("5102"));
    EXPECT_EQ(form->LookupCFOP.value(QStringLiteral("COF2"))->currentText(), QStringLiteral("5405"));
    // The stock check of the invoice is offered only while invoices do not move stock.
    EXPECT_TRUE(box(form, "CONFESTNF")->isHidden());
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("LblCONFESTNF"))->isHidden());
    EXPECT_TRUE(form->GrpNaoMovimentar->isHidden());
    form->BtnNaoMovimentar->click();
    EXPECT_FALSE(form->GrpNaoMovimentar->isHidden());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Each case gives the value stored when checked and when unchecked. LEITORALTERNATIVO stores Y and
// X instead of S and N.
TEST_F(Config, FlagBoxesStoreTheirCheckedAndUncheckedValues)
{
    struct Caso {
        const char* coluna;
        const char* marcado;
        const char* desmarcado;
    };
    const Caso casos[] = {{"ENVIAOBSPED", "S", "N"}, {"LEITORALTERNATIVO", "Y", "X"}, {"GERATROCO", "S", "N"}, {"CONTROLELOTE", "S", "N"}, {"ALTERACUSTO", "S", "N"}};
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    for (const Caso& c : casos)
        EXPECT_FALSE(box(form, c.coluna)->isChecked()) << c.coluna; // null and "N" show unchecked
    for (const Caso& c : casos)
        box(form, c.coluna)->click();
    fecha(form);
    for (const Caso& c : casos)
        EXPECT_EQ(cfg(c.coluna), QLatin1String(c.marcado)) << c.coluna;

    // The second round reopens the window to check that the stored values read back as checked.
    // Clicking each box then must store the unchecked value.
    form = abre();
    for (const Caso& c : casos) {
        EXPECT_TRUE(box(form, c.coluna)->isChecked()) << c.coluna;
        box(form, c.coluna)->click();
    }
    fecha(form);
    for (const Caso& c : casos)
        EXPECT_EQ(cfg(c.coluna), QLatin1String(c.desmarcado)) << c.coluna;
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Config, TypedInvoiceNumberIsSavedWhenTheWindowCloses)
{
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    TDBEdit* edit = form->DBEditNUMENFS;
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    // selectAll makes the typed "1234" replace the "10" shown instead of being appended to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1234"));
    fecha(form);
    EXPECT_EQ(cfg("NUMENFS"), QStringLiteral("1234"));
    EXPECT_FALSE(FormCatalog::instance().openForm(QStringLiteral("TFrmConfig")));
}

// Each case picks a code for one key and leaves the box. A code from the wrong side (1xxx/2xxx on
// an outgoing key, 5xxx on an incoming one) shows the message, and the key falls back to its
// default. For example, COF1 picked as 1102 ends as 216. The last two cases are on the right side,
// give no message and store the picked code's key.
TEST_F(Config, ACFOPOfTheWrongSideIsReplacedByTheDefaultKey)
{
    struct Caso {
        const char* coluna;
        const char* codigo;
        const char* mensagem;
        const char* chave;
    };
    const Caso casos[] = {
        {"COF1", "1102", "CFOP inválido para saída de mercadoria, é necessário informar um CFOP correto.", "216"},
        {"COF2", "2102", "CFOP inválido para saída de mercadoria, é necessário informar um CFOP correto.", "331"},
        {"COF1NFE", "5102", "CFOP inválido para entrada de mercadoria, é necessário informar um CFOP correto.", "2"},
        {"COF2NFE", "5405", "CFOP inválido para entrada de mercadoria, é necessário informar um CFOP correto.", "100"},
        {"COF1", "5405", "", "5"},
        {"COF1NFE", "2102", "", "100"},
    };
    for (const Caso& c : casos) {
        ScriptedDialogs dialogs;
        TFrmConfig* form = abre();
        // The main window is made active so that the focus changes below are delivered as focus
        // events. The check runs on leaving the box.
        QApplication::setActiveWindow(principal);
        TDBLookupComboBox* lookup = form->LookupCFOP.value(QLatin1String(c.coluna));
        lookup->setFocus();
        const int index = lookup->findText(QLatin1String(c.codigo));
        ASSERT_GE(index, 0);
        lookup->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user picks. So it is
        // emitted here to act as the user's choice.
        emit lookup->activated(index);
        form->DBEditNUMENFS->setFocus(); // leaving the box runs the check
        QApplication::processEvents();
        EXPECT_EQ(dialogs.messages().join(u'|'), QString::fromUtf8(c.mensagem)) << c.coluna << " " << c.codigo;
        fecha(form);
        EXPECT_EQ(cfg(c.coluna), QLatin1String(c.chave)) << c.coluna << " " << c.codigo;
    }
}

// One person, one company and one customer without a type, the last two already exempt.
TEST_F(Config, PersonsWithoutTaxRewritesTheCustomers)
{
    exec("insert into cliente (CODCLI, NOMCLI, TIPCLI, ISENTODEIMP) values (1, 'ANA', 'Física', null),"
         " (2, 'ACME', 'Jurídica', 'S'), (3, 'SEM TIPO', null, 'S')");
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    box(form, "CLIPESSOAIMPOSTO")->click();
    // The person becomes exempt (null to S), the company is taxed (S to N), and the customer
    // without a type keeps its S. The flag is stored at once: the settings dataset is already back
    // in browse before the window closes.
    EXPECT_EQ(scalar("select group_concat(coalesce(ISENTODEIMP, '-') order by CODCLI) from cliente"), QStringLiteral("S,N,S"));
    EXPECT_EQ(waits, (QList<int>{7000, 7000}));
    EXPECT_EQ(cfg("CLIPESSOAIMPOSTO"), QStringLiteral("S"));
    EXPECT_EQ(dm->QuConfig->State(), dsBrowse);

    // Unchecking frees nobody: companies and persons alike are taxed again.
    waits.clear();
    box(form, "CLIPESSOAIMPOSTO")->click();
    EXPECT_EQ(scalar("select group_concat(coalesce(ISENTODEIMP, '-') order by CODCLI) from cliente"), QStringLiteral("N,N,N"));
    EXPECT_EQ(waits, (QList<int>{7000}));
    EXPECT_EQ(cfg("CLIPESSOAIMPOSTO"), QStringLiteral("N"));
}

// Product 2's null is included so the test shows every product is rewritten, not only those
// holding 'N'.
TEST_F(Config, NegativeStockAppliedToEveryProductAndTheStockLists)
{
    exec("insert into produto (CODPRO, DESPRO, ESTNEGATIVO, INVISIVEL) values (1, 'A', 'N', 'N'), (2, 'B', null, 'N')");
    ScriptedDialogs dialogs;
    // The first Yes confirms negative stock. The second answers the question about listing only
    // available stock, which sets all six LISTA columns to 'S'.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    TFrmConfig* form = abre();
    box(form, "ESTNEGATIVO")->click();
    EXPECT_EQ(scalar("select group_concat(ESTNEGATIVO order by CODPRO) from produto"), QStringLiteral("S,S"));
    EXPECT_EQ(cfg("ESTNEGATIVO"), QStringLiteral("S"));
    EXPECT_EQ(scalar("select concat(LISTAPED, LISTAPED2, LISTAORC, LISTAOS, LISTANFS, LISTAVEN) from config"),
              QStringLiteral("SSSSSS"));
    // Three dialogs in order: the confirmation, the success message, then the lists question. Only
    // one 2000 ms pause is requested.
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_TRUE(dialogs.shown()[2].text.startsWith(QStringLiteral("Gostaria de listar somente os produtos com ESTOQUE DISPONÍVEL")));
    EXPECT_EQ(waits, (QList<int>{2000}));
}

TEST_F(Config, DecliningNegativeStockKeepsTheOtherPendingChangesAndStillAsksForTheLists)
{
    exec("insert into produto (CODPRO, DESPRO, ESTNEGATIVO, INVISIVEL) values (1, 'A', 'N', 'N')");
    ScriptedDialogs dialogs;
    // The first No declines negative stock, so the box reverts and no product changes. The second
    // No sets the lists to 'N'. There is no success message, hence two dialogs.
    dialogs.answer(MsgResult::No).answer(MsgResult::No);
    TFrmConfig* form = abre();
    box(form, "GERATROCO")->click(); // pending, not yet posted
    box(form, "ESTNEGATIVO")->click();
    EXPECT_FALSE(box(form, "ESTNEGATIVO")->isChecked());
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(scalar("select ESTNEGATIVO from produto"), QStringLiteral("N"));
    // Read before the window closes. The GERATROCO edit made before the question is already stored
    // (S), although the stock change itself was declined.
    EXPECT_EQ(scalar("select concat(ESTNEGATIVO, GERATROCO, LISTAPED, LISTAPED2, LISTAORC, LISTAOS, LISTANFS, LISTAVEN)"
                     " from config"),
              QStringLiteral("NSNNNNNN"));
    fecha(form);
}

TEST_F(Config, MenuItemsFollowTheDepotAndWholesaleOptionsAtClose)
{
    const QStringList atacado = {"ListaPreodeAtacado1", "ListadePrecoPAtacadoeVarejo1", "ListadePreoPAtacadoesemEstoque1",
                                 "ListadePreoPAtacadoporFornecedor1", "ListadePreoCustoePAtacado1", "N21"};
    struct Caso {
        const char* deposito;
        const char* atacado;
    };
    // Before each round, the menu items are set to the opposite of what the stored options ask
    // for. Closing the window must then set them: depot items follow DEPCONFIG and the six
    // wholesale items follow ATACADO. Estoque1 is hidden every round, so only the depot 'S' rounds
    // show it being turned on.
    for (const Caso c : {Caso{"S", "S"}, Caso{"N", "N"}, Caso{"S", "N"}}) {
        exec(QStringLiteral("update config set DEPCONFIG = '%1', ATACADO = '%2'").arg(QLatin1String(c.deposito), QLatin1String(c.atacado)));
        principal->setComponentVisible(QStringLiteral("Estoque1"), false);
        principal->setComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), c.deposito[0] != 'S');
        for (const QString& item : atacado)
            principal->setComponentVisible(item, c.atacado[0] != 'S');
        ScriptedDialogs dialogs;
        fecha(abre());
        const bool deposito = c.deposito[0] == 'S';
        EXPECT_EQ(principal->isComponentVisible(QStringLiteral("Estoque1")), deposito) << c.deposito;
        EXPECT_EQ(principal->isComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1")), deposito) << c.deposito;
        for (const QString& item : atacado)
            EXPECT_EQ(principal->isComponentVisible(item), c.atacado[0] == 'S') << qPrintable(item);
    }
}

TEST_F(Config, WholesaleFillsMissingWholesalePricesAndShowsTheListsAtClose)
{
    // A null wholesale price becomes 0.00, while an existing 7.5 is kept. One 3000 ms pause is
    // requested.
    exec("insert into produto (CODPRO, DESPRO, ATAPRO, INVISIVEL) values (1, 'A', null, 'N'), (2, 'B', 7.5, 'N')");
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    box(form, "ATACADO")->click();
    EXPECT_EQ(scalar("select group_concat(ATAPRO order by CODPRO) from produto"), QStringLiteral("0.00,7.50"));
    EXPECT_EQ(cfg("ATACADO"), QStringLiteral("S"));
    EXPECT_EQ(waits, (QList<int>{3000}));
    // Hidden by hand after the option is set, to show that closing the window puts the wholesale
    // lists back.
    principal->setComponentVisible(QStringLiteral("ListaPreodeAtacado1"), false);
    fecha(form);
    EXPECT_TRUE(principal->isComponentVisible(QStringLiteral("ListaPreodeAtacado1")));
    EXPECT_TRUE(principal->isComponentVisible(QStringLiteral("N21")));
}

TEST_F(Config, CashControlExplainsOnceAndOffersToOpenTheCash)
{
    bool abriuCaixa = false;
    // The factory records that the cash opening window was asked for, so the test can see the
    // offer was taken up.
    FormCatalog::instance().add(QStringLiteral("AbreCaixa1"), QStringLiteral("TFrmCaixaAbre"), [&](QWidget* owner) {
        abriuCaixa = true;
        return new test::MdiChildForm(owner, QStringLiteral("FrmCaixaAbre"));
    });
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes) // open the cash now
        .answer(MsgResult::Yes);   // the administrator's choice between opening and maintenance
    TFrmConfig* form = abre();
    box(form, "CAIXA")->click();
    EXPECT_EQ(cfg("CAIXA"), QStringLiteral("S"));
    // Only the first two dialogs are checked: the explanation of cash control and the question
    // about opening the cash now. The second scripted Yes is consumed later in the opening path.
    ASSERT_GE(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Marcando está opção o sistema solicitará")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("dia.\r\nEstando marcada")));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Gostaria de Abrir o Caixa agora ?"));
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Aviso"));
    EXPECT_TRUE(abriuCaixa);

    // Explained once per window: unchecking stores the flag without a word.
    dialogs.clear();
    box(form, "CAIXA")->click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    fecha(form);
    EXPECT_EQ(cfg("CAIXA"), QStringLiteral("N"));
}

TEST_F(Config, DepotLookupShownAndOpenedWhenTheUserAccepts)
{
    bool abriuDeposito = false;
    FormCatalog::instance().add(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), QStringLiteral("TFrmDepositoConsulta"),
                                [&](QWidget* owner) {
                                    abriuDeposito = true;
                                    return new test::MdiChildForm(owner, QStringLiteral("FrmDepositoConsulta"));
                                });
    // Both depot items start hidden. Checking the option must show them right away, not only at
    // close, and open the depot lookup on Yes.
    principal->setComponentVisible(QStringLiteral("Estoque1"), false);
    principal->setComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), false);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    TFrmConfig* form = abre();
    box(form, "DEPCONFIG")->click();
    EXPECT_EQ(cfg("DEPCONFIG"), QStringLiteral("S"));
    EXPECT_TRUE(principal->isComponentVisible(QStringLiteral("Estoque1")));
    EXPECT_TRUE(principal->isComponentVisible(QStringLiteral("ConsultaEstoqueAlmoxarifado1")));
    EXPECT_TRUE(abriuDeposito);
    // Two dialogs: the depot explanation ending with the support note, then the confirmation that
    // the Yes answers.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("\r\n\r\nEm caso de duvida entre em contato com o suporte.")));
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Confirmação"));
}

TEST_F(Config, ProductionGrantsTheAdministratorTheRightOrTellsOtherUsers)
{
    struct Caso {
        int usuario;
        const char* direitoDepois;
        int mensagens;
    };
    // User 1 checking the option gets the production right on user 1's row. User 2 leaves that row
    // at 'N' and gets one message instead. In both cases the user dataset stays on the session
    // user.
    for (const Caso c : {Caso{1, "S", 0}, Caso{2, "N", 1}}) {
        exec("update usuario set PRODUCAO = 'N'");
        exec("update config set PRODUCAO = 'N'");
        usuario(c.usuario);
        Session::current().begin(dm->Connect, c.usuario, QStringLiteral("T"));
        ScriptedDialogs dialogs;
        TFrmConfig* form = abre();
        box(form, "PRODUCAO")->click();
        EXPECT_EQ(scalar("select PRODUCAO from usuario where CODUSU = 1"), QLatin1String(c.direitoDepois)) << c.usuario;
        EXPECT_EQ(dialogs.messages().size(), c.mensagens) << c.usuario;
        if (c.mensagens) {
            EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("Para ativar a aba Produção")));
        }
        EXPECT_EQ(dm->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsInteger(), c.usuario);
        fecha(form);
        EXPECT_EQ(cfg("PRODUCAO"), QStringLiteral("S")) << c.usuario; // the option itself is stored as usual
    }
}

TEST_F(Config, InvoicesWithoutStockMoveOfferTheStockCheck)
{
    ScriptedDialogs dialogs;
    TFrmConfig* form = abre();
    // The button reveals the group that holds the no-stock-move options, which the opening test
    // shows start hidden.
    form->BtnNaoMovimentar->click();
    // Checking "do not move stock" shows the invoice stock check already checked. Unchecking hides
    // it again, and the third click checks it once more, so both are stored as S.
    box(form, "NAOMOVESTNFS")->click();
    EXPECT_FALSE(box(form, "CONFESTNF")->isHidden());
    EXPECT_TRUE(box(form, "CONFESTNF")->isChecked());
    box(form, "NAOMOVESTNFS")->click();
    EXPECT_TRUE(box(form, "CONFESTNF")->isHidden());
    box(form, "NAOMOVESTNFS")->click();
    fecha(form);
    EXPECT_EQ(scalar("select concat(NAOMOVESTNFS, CONFESTNF) from config"), QStringLiteral("SS"));
}

/// Report template folders of the program home for the quantity mode.
struct ConfigModelos : Config {
    // The path is written the way the program names it. ProgramHome maps it into the test's home
    // folder.
    void escreve(const QString& sistema, const QByteArray& conteudo)
    {
        QFile f(ProgramHome::resolveForWrite(sistema));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QByteArray le(const QString& local)
    {
        // A missing file reads as "<ausente>", so an expectation on its content also shows when
        // the file is absent.
        QFile f(local);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
};

// With no fractional template set present, only the display formats change to three decimals. The
// user's own template stays, nothing lands in the backup folder, and the success message is the
// last dialog.
TEST_F(ConfigModelos, FractionalQuantitiesWithoutASeedSetChangeOnlyTheFormats)
{
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios\\Produto.rtm"), "meu modelo");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    TFrmConfig* form = abre();
    box(form, "CONFIGQTD")->click();
    EXPECT_EQ(cfg("CONFIGQTD"), QStringLiteral("S"));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0.000"));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuVendaProdQTDPRO"))->DisplayFormat(), QStringLiteral("#0.000"));
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Produto.rtm")), QByteArray("meu modelo"));
    EXPECT_TRUE(QDir(home + QStringLiteral("/Relatorios_BK")).isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    fecha(form);
}

TEST_F(ConfigModelos, SwitchingTheModeSwapsTheTemplatesAndKeepsEveryPreviousSet)
{
    // The fixed clock decides the backup folder's name. A second switch within the same minute
    // gets the "_2" suffix instead of overwriting the first backup.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios\\Produto.rtm"), "meu modelo");
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Fracionado\\Produto.rtm"), "fracionado");
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Padrao\\Produto.rtm"), "padrao");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    TFrmConfig* form = abre();
    box(form, "CONFIGQTD")->click(); // on: the fractional set
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Produto.rtm")), QByteArray("fracionado"));
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios_BK/05_03_24_14_07/Relatorios/Produto.rtm")), QByteArray("meu modelo"));
    // Each switch requests three 3000 ms pauses.
    EXPECT_EQ(waits, (QList<int>{3000, 3000, 3000}));

    box(form, "CONFIGQTD")->click(); // off again within the same minute: the whole-unit set
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Produto.rtm")), QByteArray("padrao"));
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios_BK/05_03_24_14_07/Relatorios/Produto.rtm")), QByteArray("meu modelo"));
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios_BK/05_03_24_14_07_2/Relatorios/Produto.rtm")), QByteArray("fracionado"));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0"));
    // The working folders used while copying are gone afterwards. Only the reports, the backups
    // and the template sets remain under "Relatorios*".
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Fracionado")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Padrao")));
    EXPECT_EQ(QDir(home).entryList({QStringLiteral("Relatorios*")}, QDir::Dirs),
              (QStringList{QStringLiteral("Relatorios"), QStringLiteral("Relatorios_BK"), QStringLiteral("Relatorios_Padrao")}));
    EXPECT_EQ(cfg("CONFIGQTD"), QStringLiteral("N"));
    fecha(form);
}

TEST_F(ConfigModelos, AFailedTemplateCopyKeepsTheReportsInUseAndSaysSo)
{
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios\\Produto.rtm"), "meu modelo");
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Fracionado\\Produto.rtm"), "fracionado");
    // A file sits where the fractional working folder must be created, so copying the set fails.
    // The reports in use must stay as they were.
    escreve(QStringLiteral("c:\\Zedmar\\Fracionado"), "um arquivo no lugar da pasta de trabalho");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    TFrmConfig* form = abre();
    box(form, "CONFIGQTD")->click();
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Produto.rtm")), QByteArray("meu modelo"));
    EXPECT_NE(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível substituir os modelos de relatório")));
    EXPECT_EQ(cfg("CONFIGQTD"), QStringLiteral("S")); // the mode itself is stored; the next login copies the set
    fecha(form);
}

TEST_F(ConfigModelos, DecliningTheQuantityModeLeavesFormatsTemplatesAndOtherChanges)
{
    escreve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Fracionado\\Produto.rtm"), "fracionado");
    ScriptedDialogs dialogs;
    // No declines the mode. The box reverts, formats stay "#0", no template is copied, and the
    // GERATROCO edit made before survives and is stored with the close.
    dialogs.answer(MsgResult::No);
    TFrmConfig* form = abre();
    box(form, "GERATROCO")->click();
    box(form, "CONFIGQTD")->click();
    EXPECT_FALSE(box(form, "CONFIGQTD")->isChecked());
    EXPECT_TRUE(box(form, "GERATROCO")->isChecked());
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0"));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Relatorios/Produto.rtm")));
    fecha(form);
    EXPECT_EQ(scalar("select concat(CONFIGQTD, GERATROCO) from config"), QStringLiteral("NS"));
}

TEST_F(Config, BackgroundPictureUpToTheSizeLimitBecomesTheWallpaper)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    struct Caso {
        qint64 tamanho;
        bool aceito;
    };
    // 1100000 bytes is accepted and one byte more is refused. Each round first removes the
    // wallpaper so a refused round cannot see the file copied in another round. QFileInfo reports
    // size 0 for the missing file.
    for (const Caso c : {Caso{1100001, false}, Caso{1100000, true}}) {
        QFile::remove(home + QStringLiteral("/PapelDeParede.jpg"));
        const QString arquivo = home + QStringLiteral("/foto%1.jpg").arg(c.tamanho);
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(jpeg);
            // Zero bytes are appended after the JPEG data so the file reaches the exact size while
            // still opening as a picture.
            f.write(QByteArray(int(c.tamanho - jpeg.size()), '\0')); // after the picture's end
        }
        ScriptedDialogs dialogs;
        dialogs.chooseFile(arquivo);
        TFrmConfig* form = abre();
        form->BtnPlanoDeFundo->click();
        EXPECT_EQ(dialogs.shown().first().caption, QStringLiteral("Localizar - Papel de Parede"));
        EXPECT_EQ(QFileInfo(home + QStringLiteral("/PapelDeParede.jpg")).size(), c.aceito ? c.tamanho : 0) << c.tamanho;
        EXPECT_EQ(dialogs.messages().size(), c.aceito ? 0 : 1) << c.tamanho;
        if (!c.aceito) {
            EXPECT_EQ(dialogs.messages()[0],
                      QStringLiteral("Esta imagem é muito grande para ser usada como Plano de Fundo, tente uma menor."));
        }
        fecha(form);
    }
}

} // namespace
