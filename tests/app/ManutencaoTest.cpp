// The maintenance windows on the test database: the stock reprocessing and the movement by
// period on the work table, and the data purge with its receivable rule, driven through their
// menu items on the server workstation as the administrator.

#include "platform/forms/FormCatalog.h"
#include "app/FrmAlteraBD.h"
#include "app/FrmEditorSQL.h"
#include "app/FrmAtualizador.h"
#include "app/FrmLogin.h"
#include "app/FrmManutencaoVenda.h"
#include "app/FrmPrincipal.h"
#include "app/FrmReprocessarEstoque.h"
#include "app/ImportaEmpresa.h"
#include "app/SincronizaFotos.h"
#include "app/Manutencao.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/TestCertificateAuthority.h"
#include "platform/net/TestHttpsServer.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// The tables each test starts with empty. SetUp copies each one into a temporary guarda_ table
// before emptying it, and TearDown puts the rows back. The reprocessarestoque work table is listed
// too, so rows left from an earlier run never reach trabalho().
const char* const kTabelas[] = {"produto", "nfentrada", "nfentradaprod", "entestoque", "entestoqueprod", "venda",
                                "vendaprod", "vendavenc", "pedido", "pedidoprod", "pedidovenc", "nfsaida",
                                "nfsaidaprod", "os", "osprod", "osvenc", "pedido2", "pedidoprod2",
                                "pedidovenc2", "saiestoque", "saiestoqueprod", "orcamento", "receber", "reprocessarestoque"};

/// The shell on the server workstation ("localhost"), the administrator logged in, the
/// documents' tables empty (kept and put back for the other tests of the program).
struct Manutencao : test::ShellFixture {
    Manutencao() : ShellFixture(QStringLiteral("manutencao")) {}

    void SetUp() override
    {
        // The base SetUp runs first because principal and dm, used below, come from it.
        ShellFixture::SetUp();
        principal->setEnabled(true);
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        // With localhost as the address, the maintenance menu items treat this workstation as the
        // data server. The terminal test below writes another address and gets the refusal.
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
        // Temporary tables belong to the connection that creates them, so the connection must be
        // open before the copies are made.
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        for (const char* tabela : kTabelas) {
            // Each table is copied into its guarda_ table before it is emptied. Reversing the two
            // statements would back up nothing.
            exec(QStringLiteral("create temporary table guarda_%1 as select * from %1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
        }
        exec("update config set DATABACKUP = curdate()");
        // User 1 gets the three flags that the windows under test are opened with.
        exec("update usuario set ALTERACAOPRECO = 'S', PRODUTO = 'S', PRODUTO2 = 'S' where CODUSU = 1");
        // A terminal session: the safety copy only shows its notice.
        usuario(1, QStringLiteral("T"));
        // After this call FormCatalog can find the maintenance forms by slot name, which is what
        // abre() asks it for.
        registerManutencaoForms();
    }
    void TearDown() override
    {
        // The kept rows live in temporary tables of this connection: put back before it closes.
        for (const char* tabela : kTabelas) {
            // The restore order is empty, refill from the copy, then drop the copy. Dropping
            // earlier would lose the kept rows.
            exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("insert into %1 select * from guarda_%1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("drop temporary table guarda_%1").arg(QLatin1String(tabela)));
        }
        // The base TearDown runs last, so the temporary copies are still reachable above.
        ShellFixture::TearDown();
    }

    /// Clicks a menu item as the user does: a refusal ends there.
    void clica(const char* item)
    {
        guarded([&] { principal->MenuItem(QLatin1String(item))->Click(); });
    }

    // Clicks the menu item, then looks up the form the click opened by its slot name. A refused
    // click leaves openForm returning null.
    template <typename Form>
    Form* abre(const char* item, const char* slot)
    {
        clica(item);
        auto* form = dynamic_cast<Form*>(FormCatalog::instance().openForm(QLatin1String(slot)));
        // EXPECT rather than ASSERT, so the failure is recorded and the null is still returned;
        // each caller then asserts on it.
        EXPECT_NE(form, nullptr);
        return form;
    }

    /// code|QTDNFE|QTDVENDA|QTDNFS|QTDREPROCESSA of the work table's rows, by product code.
    QStringList trabalho(const QString& colunas = QStringLiteral("CODPRO, QTDNFE, QTDVENDA, QTDNFS, QTDREPROCESSA"))
    {
        TADOQuery q(nullptr, dm->Connect);
        // The column list is pasted into the SQL text, so only lists written in these tests go
        // there.
        q.SQL.Add(QStringLiteral("select %1 from reprocessarestoque order by CODPRO").arg(colunas));
        q.Open();
        QStringList out;
        // Each row becomes its values joined by '|', with NULL shown as '-'. QString::number drops
        // trailing zeros, so CODPRO 2, QTDNFE 10, QTDVENDA 1.5, QTDNFS 2, QTDREPROCESSA 6.75 gives
        // "2|10|1.5|2|6.75", and 36.0 gives "36".
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            for (TField* f : q.FieldList())
                cols << (f->IsNull() ? QStringLiteral("-") : QString::number(f->AsFloat()));
            out << cols.join(u'|');
        }
        return out;
    }

    /// Products 1 (packages of 12), 2 and 3 (hidden), with purchases, a quick sale, invoices.
    void documentos()
    {
        // Stock starts at 5, 9 and 1. Product 1 comes in packages of 12, and product 3 is flagged
        // INVISIVEL 'S', so the lists leave it out.
        exec("insert into produto (CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO, QTDEMBALAGEM, INVISIVEL) values"
             " (1, '11', '7891', 'ARROZ', 5, 12, 'N'), (2, '22', '7892', 'FEIJAO', 9, 0, 'N'), (3, '33', '7893', 'OCULTO', 1, 0, 'S')");
        // The March 1 and April 1 dates let the period test put one purchase inside March and one
        // outside it.
        exec("insert into nfentrada (CODNFE, EMISNFE) values (1, '2024-03-01'), (2, '2024-04-01')");
        // Product 1 is bought as 2 + 1 = 3 packages, product 2 as 10 units, and hidden product 3
        // as 50 units.
        exec("insert into nfentradaprod (CODNFE, CODPRO, qtdpro) values (1, 1, 2), (2, 1, 1), (1, 2, 10), (1, 3, 50)");
        exec("insert into venda (CODVEN, DATVEN) values (1, '2024-03-31')");
        // The quick sale takes 4 of product 1 and a fractional 1.5 of product 2.
        exec("insert into vendaprod (CODVEN, CODPRO, QTDPRO) values (1, 1, 4), (1, 2, 1.5)");
        // Invoice 1 was handed over from the sale; invoice 2 stands alone; 3 is an entry.
        exec("insert into nfsaida (CODNFS, EMISNFS, TIPONFS, NUMEROPED) values"
             " (1, '2024-03-31', 'S', 1), (2, '2024-03-15', 'S', null), (3, '2024-03-15', 'E', null)");
        // Invoice 1 repeats the sale's 4 units of product 1. The entry-type invoice 3 adds 0.25 of
        // product 2 back in the verification figures.
        exec("insert into nfsaidaprod (CODNFS, CODPRO, qtdpro) values (1, 1, 4), (2, 2, 2), (3, 2, 0.25)");
    }
};

TEST_F(Manutencao, VerificationCountsPackagesInvoicesAndModulesAsTheBoxesSay)
{
    documentos();
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmReprocessarEstoque>("ReprocessarSaldodeEstoque1", "TFrmReprocessarEstoque");
    ASSERT_NE(form, nullptr);
    // The box captions carry row counts: one quick sale and three invoices, the entry-type one
    // included.
    EXPECT_EQ(form->cxVEN->text(), QStringLiteral("Venda Rápida (PDV) (1)"));
    EXPECT_EQ(form->cxNFS->text(), QStringLiteral("NF Eletrônica (3)"));

    struct Caso {
        const char* nome;
        std::function<void(TFrmReprocessarEstoque*)> marca;
        QStringList linhas; // CODPRO|P|V|N|QTDREPROCESSA
    };
    // The cases run in sequence on the same form, so each one's box changes build on the previous
    // case's. For product 2 in the first case the figure is 10 − 1.5 − 2 + 0.25 = 6.75.
    const Caso casos[] = {
        {"as opened: 3 packages of 12 are 36, the handed-over invoice is no exit",
         [](TFrmReprocessarEstoque*) {},
         {"1|36|4|0|32", "2|10|1.5|2|6.75"}},
        {"purchases as bought",
         [](TFrmReprocessarEstoque* f) { f->cxEmbalagem->setChecked(true); },
         {"1|3|4|0|-1", "2|10|1.5|2|6.75"}},
        {"even the invoice made from the sale",
         [](TFrmReprocessarEstoque* f) { f->cxNFSMesmo->setChecked(true); },
         {"1|3|4|4|-5", "2|10|1.5|2|6.75"}},
        {"quick sales and invoices cleared",
         [](TFrmReprocessarEstoque* f) {
             // With quick sales and invoices cleared, only purchases remain: 3 for product 1 and
             // 10 for product 2. The entry invoice's 0.25 goes too.
             f->cxVEN->setChecked(false);
             f->cxNFS->setChecked(false);
         },
         {"1|3|0|0|3", "2|10|0|0|10"}},
    };
    // Expected figures from the cases above: bought as packages, 36 − 4 = 32; as bought, 3 − 4 =
    // −1; with invoice 1 counted as well, 3 − 4 − 4 = −5.
    for (const Caso& caso : casos) {
        caso.marca(form);
        // The verification asks a question first, so the Yes answer is queued before the click.
        dialogs.answer(MsgResult::Yes);
        QTest::mouseClick(form->cxButton9, Qt::LeftButton);
        EXPECT_EQ(trabalho(), caso.linhas) << caso.nome;
    }
    // Verification only fills the work table; product stock is written by the other button.
    EXPECT_EQ(scalar("select QTDPRO from produto where CODPRO = 1"), QStringLiteral("5")) << "a verification changes no stock";
    // Two products are listed (hidden product 3 is not), and the first is current.
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Registro 1 de 2"));
    form->Close();
}

TEST_F(Manutencao, ReprocessingWritesOnlyTheListedRowsAsEdited)
{
    documentos();
    // ACUCAR has no movement at all. It is still listed after verification, which makes three
    // rows.
    exec("insert into produto (CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO, QTDEMBALAGEM, INVISIVEL) values"
         " (4, '44', '7894', 'ACUCAR', 7, 0, 'N')");
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmReprocessarEstoque>("ReprocessarSaldodeEstoque1", "TFrmReprocessarEstoque");
    ASSERT_NE(form, nullptr);

    // Nothing to write before a verification.
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    // Writing before any verification only shows this message.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário efetuar um verificação ao menos antes de prosseguir."));

    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton9, Qt::LeftButton);
    TADOQuery* q = dm->QuReprocessarEstoque;
    // The three rows are products 1, 2 and 4. Hidden product 3 is not among them.
    ASSERT_EQ(q->RecordCount(), 3);
    // ACUCAR is dropped from the list; FEIJAO's figure is corrected by hand (F7, type, F6).
    ASSERT_TRUE(q->Locate(QStringLiteral("CODPRO"), 4));
    // Deleting the row from the query removes ACUCAR from what will be written, so its stock of 7
    // stays.
    q->Delete();
    ASSERT_TRUE(q->Locate(QStringLiteral("CODPRO"), 2));
    QTest::keyClick(form, Qt::Key_F7);
    // 8.5 replaces FEIJAO's computed 6.75 in the list before the write.
    q->FieldByName(QStringLiteral("QTDREPROCESSA"))->setValue(8.5);
    QTest::keyClick(form, Qt::Key_F6);
    // A search that leaves ARROZ out of the list keeps it out of the reprocessing.
    form->rbDescricao->setChecked(true);
    // Searching by description for "FEIJ" narrows the list to one row. ARROZ's computed 32 is then
    // no longer written.
    QTest::keyClicks(form->Edit1, QStringLiteral("FEIJ"));
    EXPECT_EQ(q->RecordCount(), 1);

    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton2, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // The written row gets both the hand-entered 8.5 and MOBILEATUALIZA 'S'; concat of the two
    // gives "8.5S".
    EXPECT_EQ(scalar("select concat(QTDPRO, MOBILEATUALIZA) from produto where CODPRO = 2"), QStringLiteral("8.5S"));
    // ARROZ keeps its 5 because the search had left it out of the list.
    EXPECT_EQ(scalar("select QTDPRO from produto where CODPRO = 1"), QStringLiteral("5"));
    EXPECT_EQ(scalar("select QTDPRO from produto where CODPRO = 4"), QStringLiteral("7"));

    // A search typed with a quote is a value, not SQL.
    form->Edit1->clear();
    // If the quote were taken as SQL, this text would match every row. Zero rows shows it is
    // matched as a plain value.
    QTest::keyClicks(form->Edit1, QStringLiteral("' or 1=1 -- "));
    EXPECT_EQ(q->RecordCount(), 0);
    form->Close();
    // Closing the window must leave the shared product query back at its plain listing of visible
    // products.
    EXPECT_EQ(dm->QuProduto->SQL.Text().simplified(), QStringLiteral("select * from produto where produto.invisivel = 'N' order by despro"));
}

TEST_F(Manutencao, MovementByPeriodListsOnlyProductsThatMovedWithinBothDays)
{
    documentos();
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmEstoquePorPeriodoConf>("ConsultaEstoqueporPerodo1", "TFrmEstoquePorPeriodoConf");
    ASSERT_NE(form, nullptr);
    // The boxes count their tables; fewer than 15 rows start cleared.
    EXPECT_EQ(form->cxNFE->text(), QStringLiteral("NF de Entrada/Compra (2)"));
    EXPECT_EQ(form->cxVEN->text(), QStringLiteral("Venda Rápida \"PDV\" (1)"));
    // Two purchase invoices are fewer than 15 rows, so the box starts cleared. The loop below then
    // checks every box.
    EXPECT_FALSE(form->cxNFE->isChecked());
    // Every source is turned on so the cases compare all kinds of movement.
    for (QCheckBox* box : {form->cxNFE, form->cxENT, form->cxVEN, form->cxPED, form->cxNFS, form->cxOS, form->cxPED2, form->cxSAI})
        box->setChecked(true);

    struct Caso {
        QDate de, ate;
        QStringList linhas; // CODPRO|P|V|N|QTDREPROCESSA|TOTALENT|TOTALSAI
    };
    // Both days are inclusive. In March, the March 1 purchase of 2 packages gives 24 in for
    // product 1; minus the March 31 sale of 4 that is 20, with TOTALSAI 4. Product 2's TOTALSAI is
    // 1.5 + 2 = 3.5.
    const Caso casos[] = {
        // Both days belong to the period; ARROZ's April purchase is outside it.
        {QDate(2024, 3, 1), QDate(2024, 3, 31), {"1|24|4|0|20|24|4", "2|10|1.5|2|6.75|10|3.5"}},
        {QDate(2024, 4, 1), QDate(2024, 4, 1), {"1|12|0|0|12|12|0"}},
        {QDate(2024, 5, 1), QDate(2024, 5, 31), {}},
    };
    // For April 1 alone, the single package gives 12. May has no movement, so no rows are listed.
    for (const Caso& caso : casos) {
        form->DateEdit1->setDate(caso.de);
        form->DateEdit2->setDate(caso.ate);
        dialogs.answer(MsgResult::Yes);
        QTest::mouseClick(form->cxButton9, Qt::LeftButton);
        EXPECT_EQ(trabalho(QStringLiteral("CODPRO, QTDNFE, QTDVENDA, QTDNFS, QTDREPROCESSA, TOTALENT, TOTALSAI")), caso.linhas)
            << caso.de.toString().toStdString();
    }
    // An entry-type invoice alone keeps no row.
    exec("delete from nfentradaprod where CODPRO = 2");
    exec("delete from vendaprod where CODPRO = 2");
    exec("delete from nfsaidaprod where CODNFS = 2");
    form->DateEdit1->setDate(QDate(2024, 3, 15));
    form->DateEdit2->setDate(QDate(2024, 3, 15));
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton9, Qt::LeftButton);
    EXPECT_EQ(trabalho(QStringLiteral("CODPRO")), QStringList());
    form->Close();
}

TEST_F(Manutencao, PurgeDeletesHeadersByDateAndKeepsSalesWithOpenReceivables)
{
    ScriptedDialogs dialogs;
    // Sale dates are Feb 10, Feb 20, Mar 5 and Feb 25. Sale 3 is the one after the first of March.
    exec("insert into venda (CODVEN, DATVEN) values (1, '2024-02-10'), (2, '2024-02-20'), (3, '2024-03-05'), (4, '2024-02-25')");
    exec("insert into vendaprod (CODVEN, CODPRO, QTDPRO) values (1, 1, 1), (2, 1, 1)");
    exec("insert into vendavenc (CODVEN, NUMVEN, DATVEN, VLRVEN) values (1, 1, '2024-03-10', 5), (2, 1, '2024-03-10', 5),"
         " (2, 2, '2024-04-10', 5), (3, 1, '2024-04-10', 5)");
    // Sale 1 settled, sale 2 with one instalment received and one open, sale 4 without instalments.
    exec("insert into receber (NUMREC, CODVEN, CONREC) values ('1/1', 1, 'S'), ('2/1', 2, 'S'), ('2/2', 2, 'N')");
    // Quote 1 is the day before the purge date and quote 2 is on that date.
    exec("insert into orcamento (CODORC, DATORC) values (1, '2024-03-14'), (2, '2024-03-15')");
    // Invoice 1 carries a sale number (NUMEROPED) and invoice 2 does not. Both get an open
    // receivable below.
    exec("insert into nfsaida (CODNFS, EMISNFS, TIPONFS, NUMEROPED) values (1, '2024-02-01', 'S', 7), (2, '2024-02-01', 'S', null)");
    exec("insert into receber (NUMREC, CODNFS, CONREC) values ('N1', 1, 'N'), ('N2', 2, 'N')");

    auto* form = abre<TFrmManutencaoVenda>("EliminarVendaseNFs1", "TFrmManutencaoVenda");
    ASSERT_NE(form, nullptr);
    // Fills the DateEdit<n> of the given section, queues the answer to the confirmation, and
    // clicks that section's delete button.
    auto exclui = [&](int secao, const QString& data, bool sim = true) {
        QLineEdit* edit = form->findChild<QLineEdit*>(QStringLiteral("DateEdit%1").arg(secao));
        edit->setText(data);
        dialogs.answer(sim ? MsgResult::Yes : MsgResult::No);
        QTest::mouseClick(form->BotaoExcluir(secao), Qt::LeftButton);
    };
    // Returns the sorted codes from any query that names its column c. For example, "select CODVEN
    // c from venda" gives "1,2,3,4".
    auto codigos = [&](const QString& sql) { return scalar(QStringLiteral("select group_concat(%1) from (%2) t").arg(QStringLiteral("c order by c"), sql)); };

    // A declined question deletes nothing; an empty date is refused.
    exclui(1, QStringLiteral("15/03/2024"), false);
    // Answering No leaves all four sales.
    EXPECT_EQ(codigos("select CODVEN c from venda"), QStringLiteral("1,2,3,4"));
    // An empty date stops before any deletion.
    exclui(1, QString());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar uma data."));

    // Quick sales: 15 March is moved to 1 March; the sale with an open receivable and the one
    // without instalments stay while the box is clear.
    exclui(1, QStringLiteral("15/03/2024"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // The cutoff for 15 March is 1 March. Of the sales before it, only sale 1, whose receivable is
    // settled, goes. Sale 2 has an open instalment and sale 4 has none, so both stay.
    EXPECT_EQ(codigos("select CODVEN c from venda"), QStringLiteral("2,3,4"));
    // The edit is emptied after a success. Its separators may remain, so they are stripped before
    // the check.
    EXPECT_TRUE(form->DateEdit1->text().remove(u'/').trimmed().isEmpty());
    // With the box ticked, sales 2 and 4 go as well, leaving only the March 5 sale.
    form->cxCheckBox1->setChecked(true);
    exclui(1, QStringLiteral("15/03/2024"));
    EXPECT_EQ(codigos("select CODVEN c from venda"), QStringLiteral("3"));
    // Only headers go: items, instalments and receivables stay.
    EXPECT_EQ(scalar("select count(*) from vendaprod"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select count(*) from receber where CODVEN is not null"), QStringLiteral("3"));

    // Quotes keep their day.
    exclui(4, QStringLiteral("15/03/2024"));
    // Quotes are cut strictly before the typed day: the quote of March 14 goes and the one of
    // March 15 stays.
    EXPECT_EQ(codigos("select CODORC c from orcamento"), QStringLiteral("2"));

    // The invoice handed over from a sale goes whatever its receivable; the other stays.
    exclui(2, QStringLiteral("15/03/2024"));
    // Invoice 1, handed over from a sale, goes despite its open receivable. Invoice 2 keeps its
    // row.
    EXPECT_EQ(codigos("select CODNFS c from nfsaida"), QStringLiteral("2"));
    form->Close();
}

TEST_F(Manutencao, CodeSwapGivesEachListedProductItsInternalCode)
{
    ScriptedDialogs dialogs;
    // One product already matches its code, one has a different value, and one has none.
    exec("insert into produto (CODPRO, IDEPRO, DESPRO, INVISIVEL) values (5, '5', 'IGUAL', 'N'), (6, '789', 'OUTRO', 'N'),"
         " (7, null, 'VAZIO', 'N')");
    auto* form = abre<TFrmManutencaoVenda>("EliminarVendaseNFs1", "TFrmManutencaoVenda");
    ASSERT_NE(form, nullptr);
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // Every product ends with IDEPRO equal to its CODPRO, whether it was equal, different or null
    // before.
    EXPECT_EQ(scalar("select group_concat(concat(CODPRO, '=', IDEPRO) order by CODPRO) from produto"), QStringLiteral("5=5,6=6,7=7"));
    form->Close();
}

TEST_F(Manutencao, WindowsAreRefusedOnATerminalAndTheReprocessingToOtherUsers)
{
    ScriptedDialogs dialogs;
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    // Any address other than localhost makes both maintenance items refuse with the server
    // message.
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("192.168.0.5"));
    for (const char* item : {"EliminarVendaseNFs1", "ReprocessarSaldodeEstoque1"})
        clica(item);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("Esta operação só pode ser feita no SERVIDOR de dados do sistema."),
                                               QStringLiteral("Esta operação só pode ser feita no SERVIDOR de dados do sistema.")}));
    reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
    // User 2 gets the same three flags as user 1, so those flags alone do not open the
    // reprocessing.
    exec("update usuario set ALTERACAOPRECO = 'S', PRODUTO = 'S', PRODUTO2 = 'S' where CODUSU = 2");
    usuario(2, QStringLiteral("T"));
    clica("ReprocessarSaldodeEstoque1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o Administrador tem acesso a este recurso."));
    // After the refusal no reprocessing window is open under its slot name.
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmReprocessarEstoque")), nullptr);
}

TEST(ConsultaGlobal, AScriptRunsEachStatementEndedBySemicolonWithinItsFirst20000Characters)
{
    struct Caso {
        QString script;
        QStringList comandos;
    };
    // 19995 spaces plus "do 1;" is exactly 20000 characters, so the first statement fits and "do
    // 2;" lies past the limit.
    const QString longo = QString(19995, u' ') + QStringLiteral("do 1; do 2;");
    // Statements keep their leading spaces. A semicolon inside quotes still ends a statement, and
    // trailing text without a semicolon is dropped.
    const Caso casos[] = {
        {QStringLiteral("do 1; do 2;do 3"), {QStringLiteral("do 1;"), QStringLiteral(" do 2;")}},
        {QStringLiteral("select 'a;b';"), {QStringLiteral("select 'a;"), QStringLiteral("b';")}},
        {QStringLiteral("sem fim"), {}},
        {longo, {QString(19995, u' ') + QStringLiteral("do 1;")}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(TFrmConsultaGlobal::Comandos(caso.script), caso.comandos) << caso.script.right(20).toStdString();
}

TEST_F(Manutencao, ConsoleAndEditorRunTheirStatementsAndBothNeedTheConsultaGlobalRight)
{
    ScriptedDialogs dialogs;
    auto* console = abre<TFrmConsultaGlobal>("ConsultaGlobal1", "TFrmConsultaGlobal");
    ASSERT_NE(console, nullptr);
    const QString primeiro = test::workDir() + QStringLiteral("/primeiro.sql");
    const QString segundo = test::workDir() + QStringLiteral("/segundo.sql");
    // The first file holds one statement. The second has a statement split across lines and a last
    // statement without a semicolon.
    for (const auto& [nome, texto] : {std::pair{primeiro, QByteArray("do 0;\n")},
                                      std::pair{segundo, QByteArray("insert into produto (CODPRO, DESPRO)\nvalues (81, 'A');\n"
                                                                    "insert into produto (CODPRO, DESPRO) values (82, 'B');\n"
                                                                    "insert into produto (CODPRO, DESPRO) values (83, 'C')\n")}}) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // Leaving the file edit loads the file; a second file replaces the first one's text.
    for (const QString& nome : {primeiro, segundo}) {
        console->FilenameEdit1->setText(nome);
        QFocusEvent sai(QEvent::FocusOut);
        QCoreApplication::sendEvent(console->FilenameEdit1, &sai);
    }
    // The memo holds the second file, not the two files joined.
    EXPECT_TRUE(console->Memo1->toPlainText().startsWith(QStringLiteral("insert into produto (CODPRO, DESPRO)\nvalues (81")));
    // The last statement has no semicolon, so only 81 and 82 are inserted.
    QTest::mouseClick(console->cxExecutar, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Execução Completa!"));
    // SetUp emptied produto, so these are its only rows.
    EXPECT_EQ(scalar("select group_concat(CODPRO order by CODPRO) from produto"), QStringLiteral("81,82"));
    EXPECT_TRUE(console->Memo1->toPlainText().isEmpty());

    // A failing statement stops the script with the database's text; the ones before it stay.
    console->Memo1->setPlainText(QStringLiteral("delete from produto where CODPRO = 81; insert into tabela_que_nao_existe values (1); delete from produto;"));
    // The first delete runs and removes 81. The failing insert stops the script, so the final
    // delete never runs and 82 remains.
    QTest::mouseClick(console->cxExecutar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("tabela_que_nao_existe"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(scalar("select group_concat(CODPRO) from produto"), QStringLiteral("82"));

    auto* editor = abre<TFrmEditorSQL>("EditorSQL1", "TFrmEditorSQL");
    ASSERT_NE(editor, nullptr);
    // The double-quoted literal and its colon reach the database as text.
    editor->Memo1->setPlainText(QStringLiteral("update produto set DESPRO = \"HORA 10:30\" where CODPRO = 82"));
    QTest::keyClick(editor, Qt::Key_F6);
    EXPECT_EQ(scalar("select DESPRO from produto where CODPRO = 82"), QStringLiteral("HORA 10:30"));
    EXPECT_EQ(editor->cxButton3->text(), QStringLiteral("Executar {F6}"));
    // F8 clears the editor's text.
    QTest::keyClick(editor, Qt::Key_F8);
    EXPECT_TRUE(editor->Memo1->toPlainText().isEmpty());
    editor->Close();
    console->Close();

    // Without the CONSULTAGLOBAL right, user 2 is refused both the editor and the console with the
    // same message.
    exec("update usuario set CONSULTAGLOBAL = 'N' where CODUSU = 2");
    usuario(2, QStringLiteral("T"));
    dialogs.clear();
    for (const char* item : {"EditorSQL1", "ConsultaGlobal1"})
        clica(item);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("Usuário sem permissão!"), QStringLiteral("Usuário sem permissão!")}));
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmEditorSQL")), nullptr);
}

TEST_F(Manutencao, InstallingTheBackupWritesItsSettingsAndTheSessionStartEntry)
{
    ScriptedDialogs dialogs;
    auto* form = abre<TFrmAlteraBD>("Backup2", "TFrmAlteraBD");
    ASSERT_NE(form, nullptr);
    // Opening the window already creates the backup folder under the program's home.
    EXPECT_TRUE(QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Backup"))).isDir());
    // The time shown by default is 17:30.
    EXPECT_EQ(form->dxTimeEdit1->time(), QTime(17, 30));
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxSelecionar, Qt::LeftButton);

    // The file is written with CRLF line endings and compared byte for byte, ending in a blank
    // line.
    QByteArray esperado = "[Config]\r\nInternalTrigger=1\r\nPackedLevel=6\r\nPromptAtBegin=0\r\nRecordLog=1\r\nDaysLimit=1095\r\n"
                          "TargetCopies=c:\\Zedmar\\backup\r\n";
    for (const char* dia : {"Segunda", "Terca", "Quarta", "Quinta", "Sexta"})
        esperado += QByteArray("[") + dia + "]\r\nActive=1\r\nHour=17\r\nMinute=30\r\nSecond=0\r\n";
    // Monday to Friday use the chosen 17:30, Saturday is written at 12:30, and Sunday is written
    // inactive.
    esperado += "[Sabado]\r\nActive=1\r\nHour=12\r\nMinute=30\r\nSecond=0\r\n"
                "[Domingo]\r\nActive=0\r\nHour=17\r\nMinute=30\r\nSecond=0\r\n"
                "[SourceDirs]\r\n0=>c:\\Zedmar\\data5\\*.*\r\n\r\n";
    QFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\backup.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), esperado);
    TIniFile config(QStringLiteral("c:\\Zedmar\\config.ini"));
    // BACKUPHORA keeps only the hour of the 17:30 choice.
    EXPECT_EQ(config.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("BACKUP")), QStringLiteral("c:\\Zedmar\\backup"));
    EXPECT_EQ(config.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("BACKUPHORA")), QStringLiteral("17"));
    ASSERT_TRUE(services->autostart.contains(QStringLiteral("HN_Backup_Zedmar")));
    // The session-start entry runs the backup program named by TFrmAlteraBD::ProgramaBackup().
    EXPECT_EQ(services->autostart.value(QStringLiteral("HN_Backup_Zedmar")).program, TFrmAlteraBD::ProgramaBackup());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso.\r\nO backup será feito automaticamente às 17:30 de segunda a sexta."));
    // A successful install closes the window, so no form is open under its slot.
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmAlteraBD")), nullptr) << "the window closes";

    form = abre<TFrmAlteraBD>("Backup2", "TFrmAlteraBD");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->dxTimeEdit1->time(), QTime(17, 30));
    dialogs.answer(MsgResult::Yes);
    // Removing the backup takes away the session-start entry and clears BACKUP.
    QTest::mouseClick(form->cxButton1, Qt::LeftButton);
    EXPECT_FALSE(services->autostart.contains(QStringLiteral("HN_Backup_Zedmar")));
    // The default "x" is not returned, so the key is still present with an empty value.
    EXPECT_EQ(config.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("BACKUP"), QStringLiteral("x")), QString());
    EXPECT_EQ(services->endedPrograms.size(), 2);

    // A folder whose databases are not all there cannot be restored.
    const QString copia = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Data5_01012024-10-00\\x"));
    // A dummy file name "x" is resolved for writing only to get its folder; the folder's path is
    // what is used.
    const QString pasta = QFileInfo(copia).path();
    for (const char* nome : {"mysql", "performance_schema"})
        QDir().mkpath(pasta + u'/' + QLatin1String(nome));
    form->PageControl1->setCurrentIndex(1);
    form->AbrePastaRestauracao(pasta);
    form->VerificaPastaDados();
    // With only mysql and performance_schema present, the folder is refused for restoring.
    EXPECT_FALSE(form->cxButton2->isEnabled());
    QDir().mkpath(pasta + QStringLiteral("/zedmar"));
    QDir().mkpath(pasta + QStringLiteral("/sys"));
    form->VerificaPastaDados();
    // Once zedmar and sys are also there, the restore button is enabled.
    EXPECT_TRUE(form->cxButton2->isEnabled());
    form->Close();
}

TEST_F(Manutencao, Screenshots)
{
    documentos();
    ScriptedDialogs dialogs;
    // The offscreen screen is smaller than the workstation's: the window is sized by hand.
    principal->QWidget::setWindowState(Qt::WindowNoState);
    // The window is given a fixed 1366×768 so the screenshots have the same size on any screen.
    principal->setGeometry(0, 0, 1366, 768);
    auto* reprocessa = abre<TFrmReprocessarEstoque>("ReprocessarSaldodeEstoque1", "TFrmReprocessarEstoque");
    ASSERT_NE(reprocessa, nullptr);
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(reprocessa->cxButton9, Qt::LeftButton);
    QCoreApplication::processEvents();
    principal->grab().save(test::workDir() + QStringLiteral("/reprocessar-estoque.png"));
    reprocessa->Close();
    auto* periodo = abre<TFrmEstoquePorPeriodoConf>("ConsultaEstoqueporPerodo1", "TFrmEstoquePorPeriodoConf");
    ASSERT_NE(periodo, nullptr);
    QCoreApplication::processEvents();
    principal->grab().save(test::workDir() + QStringLiteral("/estoque-periodo.png"));
    periodo->Close();
    auto* purga = abre<TFrmManutencaoVenda>("EliminarVendaseNFs1", "TFrmManutencaoVenda");
    ASSERT_NE(purga, nullptr);
    QCoreApplication::processEvents();
    principal->grab().save(test::workDir() + QStringLiteral("/manutencao-vendas.png"));
    purga->Close();
    struct Janela {
        const char* item;
        const char* slot;
        const char* arquivo;
    };
    // The updater asks a loopback port where nothing listens.
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    // Both updater addresses point at an unused loopback port, so the updater window opens without
    // reaching any server.
    const QString ninguem = QStringLiteral("https://127.0.0.1:%1").arg(test::unusedLoopbackPort());
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOATUALIZACAO"), ninguem);
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOATUALIZACAO2"), ninguem);
    for (const Janela& j : {Janela{"Backup2", "TFrmAlteraBD", "backup.png"}, Janela{"EditorSQL1", "TFrmEditorSQL", "editor-sql.png"},
                            Janela{"ConsultaGlobal1", "TFrmConsultaGlobal", "consulta-global.png"},
                            Janela{"ProcurarAtualizaes1", "TFrmAtualizador", "atualizador.png"}}) {
        // Opened as plain TForm, since only the pointer and Close are needed here.
        auto* form = abre<TForm>(j.item, j.slot);
        ASSERT_NE(form, nullptr);
        QCoreApplication::processEvents();
        principal->grab().save(test::workDir() + u'/' + QLatin1String(j.arquivo));
        form->Close();
    }
}

// ---------------------------------------------------------------- updater

/// A fresh signing key: its public half (PEM) becomes the update key, the private half signs.
struct ChaveTeste {
    // Owned by this object and freed in the destructor.
    EVP_PKEY* chave = nullptr;
    ChaveTeste()
    {
        // Ed25519 key generation. Its signatures are always 64 bytes long.
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &chave);
        EVP_PKEY_CTX_free(ctx);
    }
    ~ChaveTeste() { EVP_PKEY_free(chave); }
    QByteArray publica() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        // The public half is written as PEM into a memory BIO.
        PEM_write_bio_PUBKEY(bio, chave);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // The bytes are copied out before BIO_free releases the memory they point into.
        QByteArray pem(data, int(n));
        BIO_free(bio);
        return pem;
    }
    QByteArray assina(const QByteArray& dados) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 signs the message directly, so the digest argument is null.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, chave);
        // The signature buffer is sized for Ed25519's 64 bytes.
        size_t tamanho = 64;
        QByteArray assinatura(64, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()));
        EVP_MD_CTX_free(ctx);
        // Returned as Base64, the form the server serves as the .sig file.
        return assinatura.toBase64();
    }
};

// Runs the updater against a local HTTPS server and a fresh signing key, and records waits instead
// of sleeping.
struct Atualizador : Manutencao {
    void SetUp() override
    {
        Manutencao::SetUp();
        TestHttpsServer::Options options;
        options.requireClientCertificate = false;
        // Only the version file, the installer and its signature are served; any other path gets
        // 404. The handler reads the members at request time, so tests can swap them between
        // clicks.
        server = std::make_unique<TestHttpsServer>(
            ca,
            [this](const TestHttpRequest& r) {
                TestHttpResponse resposta;
                if (r.path == "/zedmar/versao.ini")
                    resposta.body = versao;
                else if (r.path == "/zedmar/update205.exe")
                    resposta.body = instalador;
                else if (r.path == "/zedmar/update205.exe.sig")
                    resposta.body = assinatura;
                else
                    resposta.status = 404;
                return resposta;
            },
            options);
        TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
        // The first address does not answer: the second one serves.
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOATUALIZACAO"),
                        QStringLiteral("https://127.0.0.1:%1").arg(test::unusedLoopbackPort()));
        // The first address's port has nothing listening. The second is this server, so downloads
        // only succeed by falling back to it.
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOATUALIZACAO2"), server->baseUrl());
        const QByteArray pem = ca.caCertificatePem();
        // The updater's static hooks are saved here and restored in TearDown, so later tests see
        // the original transport, key and wait.
        savedTransport = TFrmAtualizador::Transporte;
        savedKey = TFrmAtualizador::ChaveAtualizacao;
        savedWait = TFrmAtualizador::Espera;
        // The transport trusts the test certificate authority, which lets curl accept the local
        // server's certificate.
        TFrmAtualizador::Transporte = [pem] {
            auto t = std::make_unique<CurlHttpTransport>();
            t->setDefaultCaData(pem);
            return std::unique_ptr<HttpTransport>(std::move(t));
        };
        TFrmAtualizador::ChaveAtualizacao = chave.publica();
        // Each wait's length in milliseconds is recorded instead of being slept.
        TFrmAtualizador::Espera = [this](int ms) { esperas << ms; };
        instalador = QByteArray("#!/bin/sh\nexit 0\n");
        // The installer is signed with the same key whose public half is installed as the update
        // key.
        assinatura = chave.assina(instalador);
    }
    void TearDown() override
    {
        // The hooks are restored before the base TearDown, and the server is stopped only after
        // it.
        TFrmAtualizador::Transporte = savedTransport;
        TFrmAtualizador::ChaveAtualizacao = savedKey;
        TFrmAtualizador::Espera = savedWait;
        Manutencao::TearDown();
        server.reset();
    }

    TestCertificateAuthority ca;
    std::unique_ptr<TestHttpsServer> server;
    ChaveTeste chave;
    // The first three characters, 328, give the available version 2.05.328.5.
    QByteArray versao = "328\r\n";
    QByteArray instalador;
    QByteArray assinatura;
    QList<int> esperas;
    std::function<std::unique_ptr<HttpTransport>()> savedTransport;
    QByteArray savedKey;
    std::function<void(int)> savedWait;
};

TEST_F(Atualizador, EqualVersionsAskFirstAndOnlyASignedInstallerRuns)
{
    ScriptedDialogs dialogs;
    principal->setWindowTitle(QStringLiteral("Zdmr - Controle de Estoque v2.05.328.5"));
    auto* form = abre<TFrmAtualizador>("ProcurarAtualizaes1", "TFrmAtualizador");
    ASSERT_NE(form, nullptr);
    // The current version is read from the end of the main window's title.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("2.05.328.5"));
    // The available version is built from the server's version file.
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("2.05.328.5"));

    // Equal versions: the question; No downloads nothing.
    dialogs.answer(MsgResult::No);
    // With equal versions the updater asks first, and answering No downloads nothing.
    QTest::mouseClick(form->bDownload, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Seu sistema já encontra-se na ultima versão, gostaria de atualiza-lo novamente mesmo assim ?"));
    EXPECT_TRUE(services->started.isEmpty());

    // An installer whose signature is not the release key's is thrown away.
    assinatura = ChaveTeste().assina(instalador);
    // The installer is now signed by a key other than the installed one.
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->bDownload, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("A atualização baixada não tem uma assinatura válida e foi descartada."));
    EXPECT_TRUE(services->started.isEmpty());
    // The discarded installer is not left under the program's home.
    EXPECT_FALSE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Update205.exe"))));

    // Signed: it runs, and the main window is closed (with the updater open, the program ends).
    assinatura = chave.assina(instalador);
    // The installer is signed with the installed key again.
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->bDownload, Qt::LeftButton);
    ASSERT_EQ(services->started.size(), 1);
    EXPECT_EQ(services->started.first().program, ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Update205.exe")));
    // A single 4000 ms wait happens before the main window is closed.
    EXPECT_EQ(esperas, QList<int>({4000}));
    // Closing the main window with the updater open ends the program once.
    EXPECT_EQ(terminations, 1);
    form->Close();
}

TEST(AtualizadorVersao, TheAvailableVersionTakesTheFirstThreeCharactersOfTheFile)
{
    // Only the first three characters are used, whatever follows them: "3291" gives 329.
    EXPECT_EQ(TFrmAtualizador::VersaoDisponivel("328\r\noutra"), QStringLiteral("2.05.328.5"));
    EXPECT_EQ(TFrmAtualizador::VersaoDisponivel("3291"), QStringLiteral("2.05.329.5"));
    // An empty file leaves nothing between "2.05." and ".5".
    EXPECT_EQ(TFrmAtualizador::VersaoDisponivel(""), QStringLiteral("2.05..5"));
    ChaveTeste chave;
    const QByteArray salva = TFrmAtualizador::ChaveAtualizacao;
    TFrmAtualizador::ChaveAtualizacao = chave.publica();
    // The signature must match both the key and these exact bytes. Text that is not a valid
    // signature is rejected as well.
    EXPECT_TRUE(TFrmAtualizador::AssinaturaValida("abc", chave.assina("abc")));
    EXPECT_FALSE(TFrmAtualizador::AssinaturaValida("abd", chave.assina("abc")));
    EXPECT_FALSE(TFrmAtualizador::AssinaturaValida("abc", "nada"));
    TFrmAtualizador::ChaveAtualizacao = salva;
}

// ---------------------------------------------------------------- second company, photos

const char* const kImportadas[] = {"cidade", "ncm", "cest", "secao", "grupo", "unidade", "cliente", "fornecedor", "vendedor",
                                   "empresa", "produtofoto", "clientefoto"};

/// The first company is a database of its own on the test server; this one is the second.
struct Importacao : Manutencao {
    void SetUp() override
    {
        Manutencao::SetUp();
        // Copies of the extra tables the import replaces, restored in TearDown like kTabelas.
        for (const char* tabela : kImportadas)
            exec(QStringLiteral("create temporary table guarda_%1 as select * from %1").arg(QLatin1String(tabela)));
        test::TestDatabase& db = test::TestDatabase::instance();
        // A separate database stands for the first company. It gets the full schema and a city,
        // product and sale that only it has.
        primeira = db.createExtraDatabase(QStringLiteral("empresa1"));
        TADOConnection c;
        c.setConnectionString(db.connectionString(primeira));
        c.Open();
        SchemaUpdater(c).update();
        c.Execute(QStringLiteral("delete from cidade"));
        c.Execute(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID) values (9900, 'ORIGEM', 'BA')"));
        c.Execute(QStringLiteral("insert into produto (CODPRO, DESPRO, INVISIVEL) values (50, 'DA EMPRESA 1', 'N')"));
        c.Execute(QStringLiteral("insert into venda (CODVEN, DATVEN) values (70, '2024-05-02')"));
        // Nonzero ICMS presets and a CFOP in the source let the test see which ones the import
        // zeroes and which it keeps.
        c.Execute(QStringLiteral("update ncm set AC = 17, TOOSTRED = 4, ICMSREX = 2, ACCFOP = 5102"));
        // Origem and Destino are static hooks. They are saved here and restored in TearDown.
        savedOrigem = ImportaEmpresa::Origem;
        savedDestino = ImportaEmpresa::Destino;
        const QString host = db.host();
        const int port = db.port();
        const QString origem = primeira;
        const QString destino = db.name();
        // The lambdas capture copies, since the locals end with SetUp.
        ImportaEmpresa::Origem = [=] { return ServidorEmpresa{host, port, origem}; };
        ImportaEmpresa::Destino = [=] { return ServidorEmpresa{host, port, destino}; };
        // A city only in the destination shows whether the import replaces the destination's rows.
        exec("insert into cidade (CODCID, NOMCID, UFCID) values (9901, 'DESTINO', 'SP')");
    }
    void TearDown() override
    {
        ImportaEmpresa::Origem = savedOrigem;
        ImportaEmpresa::Destino = savedDestino;
        for (const char* tabela : kImportadas) {
            exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("insert into %1 select * from guarda_%1").arg(QLatin1String(tabela)));
            exec(QStringLiteral("drop temporary table guarda_%1").arg(QLatin1String(tabela)));
        }
        // The extra database is dropped before the base TearDown closes the connection.
        test::TestDatabase::instance().executeAdmin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(primeira));
        Manutencao::TearDown();
    }

    QString primeira;
    std::function<ServidorEmpresa()> savedOrigem, savedDestino;
};

TEST_F(Importacao, TheSecondCompanyBecomesACopyAndSimplesNacionalZeroesTheIcmsPresets)
{
    ScriptedDialogs dialogs;
    // The Simples Nacional regime is what triggers the zeroing of the ICMS presets after the copy.
    exec("update empresa set REGIMEEMP = 'Simples Nacional'");
    dialogs.answer(MsgResult::Yes);
    clica("ImportarPedidosdoServidor11");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso.")) << dialogs.last().text.toStdString();
    EXPECT_EQ(scalar("select group_concat(NOMCID) from cidade"), QStringLiteral("ORIGEM"));
    EXPECT_EQ(scalar("select group_concat(DESPRO) from produto"), QStringLiteral("DA EMPRESA 1"));
    EXPECT_EQ(scalar("select group_concat(CODVEN) from venda"), QStringLiteral("70"));
    // AC, TOOSTRED and ICMSREX are all zero after the import.
    EXPECT_EQ(scalar("select count(*) from ncm where AC <> 0 or TOOSTRED <> 0 or ICMSREX <> 0"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from ncm where ACCFOP <> 5102"), QStringLiteral("0")) << "the CFOP family stays";
    // The city query shows the imported data, one row.
    EXPECT_EQ(dm->QuCidade->RecordCount(), 1);
}

TEST_F(Importacao, AFailedDumpLeavesTheSecondCompanyUntouched)
{
    ScriptedDialogs dialogs;
    const QString host = test::TestDatabase::instance().host();
    const int port = test::TestDatabase::instance().port();
    ImportaEmpresa::Origem = [=] { return ServidorEmpresa{host, port, QStringLiteral("banco_que_nao_existe")}; };
    dialogs.answer(MsgResult::Yes);
    clica("ImportarPedidosdoServidor11");
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível exportar os dados da Empresa (1); nada foi alterado.")))
        << dialogs.last().text.toStdString();
    // The export failed, so the destination's own city is still there.
    EXPECT_EQ(scalar("select count(*) from cidade where NOMCID = 'DESTINO'"), QStringLiteral("1"));
    // Declined: nothing runs at all.
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    clica("ImportarPedidosdoServidor11");
    // Only the confirmation question is shown after No.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

TEST_F(Importacao, PhotosGoOnlyIntoThePhotoFoldersUnderTheirCodes)
{
    // 700×525 pixels. A 35-pixel-wide thumbnail keeps the ratio: 525 × 35 / 700 = 26.25, which
    // becomes 26.
    QImage imagem(700, 525, QImage::Format_RGB888);
    imagem.fill(Qt::darkGreen);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "JPEG");
    }
    // Bytes that no image reader can decode, so no thumbnail can be made from them.
    const QByteArray png = QByteArray("\x89PNG fake", 9);
    // Product 1: a JPEG missing here; product 2: a PNG missing here; product 3: a path outside
    // the photo folder, whose bytes go under its code all the same.
    exec("insert into produto (CODPRO, DESPRO, INVISIVEL, FOTPRO) values (1, 'A', 'N', 'C:\\\\Zedmar\\\\Fotos\\\\1.jpg'),"
         " (2, 'B', 'N', 'C:\\\\Zedmar\\\\Fotos\\\\2.png'), (3, 'C', 'N', '/tmp/../etc/zedmar-foto.jpeg')");
    TADOConnection& c = *dm->Connect;
    // Each product's photo is stored as a bound parameter, so the binary bytes reach the column
    // unchanged.
    for (int codigo : {1, 2, 3})
        c.Execute(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (:c, :f)"),
                  {{QStringLiteral("c"), codigo}, {QStringLiteral("f"), codigo == 2 ? png : jpeg}});
    // Customers: 10 has a file here of 999,999 bytes, 11 one of 1,000,000, 12 a stored photo only.
    exec("insert into cliente (CODCLI, NOMCLI, FOTOCLI) values (10, 'X', 'C:\\\\Zedmar\\\\Fotos\\\\Clientes\\\\10.jpg'),"
         " (11, 'Y', 'C:\\\\Zedmar\\\\Fotos\\\\Clientes\\\\11.jpg'), (12, 'Z', 'D:\\\\outro\\\\12.jpg')");
    const QString clientes = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Fotos\\Clientes\\x"));
    const QDir pastaClientes = QFileInfo(clientes).dir();
    for (const auto& [codigo, tamanho] : {std::pair{10, 999999}, std::pair{11, 1000000}}) {
        QFile f(pastaClientes.filePath(QStringLiteral("%1.jpg").arg(codigo)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two files sit one byte under and exactly at 1,000,000 bytes.
        f.write(QByteArray(tamanho, 'x'));
    }
    // Customer 12 has only a stored photo, and its register points elsewhere.
    c.Execute(QStringLiteral("insert into clientefoto (CODCLI, FOTO) values (12, :f)"), {{QStringLiteral("f"), jpeg}});

    // The sync runs directly, without a window.
    const ResultadoFotos r = SincronizaFotos::Sincroniza();
    // Product 1 written back and thumbnailed (twice), 2 written back only, 3 both under its code.
    EXPECT_EQ(r.produtos, 5);
    EXPECT_EQ(r.clientes, 1);
    const QString fotos = QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Fotos\\1.jpg"))).path();
    for (const char* nome : {"1.jpg", "2.png", "3.jpeg", "Image64/1.jpg", "Image64/3.jpeg", "Clientes/12.jpg"})
        EXPECT_TRUE(QFile::exists(fotos + u'/' + QLatin1String(nome))) << nome;
    // The PNG-labelled bytes are written back, but no thumbnail is made of them.
    EXPECT_FALSE(QFile::exists(fotos + QStringLiteral("/Image64/2.png")));
    // Product 3's path leaving the photo folder is not followed; its bytes go to 3.jpeg in the
    // folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/zedmar-foto.jpeg")));
    // Both the thumbnail file and its Base64 copy in IMGBASE64 are 35×26.
    EXPECT_EQ(QImage(fotos + QStringLiteral("/Image64/1.jpg")).size(), QSize(35, 26));
    const QString miniatura = scalar("select IMGBASE64 from produtofoto where CODPRO = 1");
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(miniatura.toLatin1())).size(), QSize(35, 26));
    EXPECT_EQ(scalar("select concat(MOBILEATUFOTO, MOBILEATUALIZA) from produto where CODPRO = 1"), QStringLiteral("SS"));
    // The 999,999-byte file is stored in full.
    EXPECT_EQ(scalar("select length(FOTO) from clientefoto where CODCLI = 10"), QStringLiteral("999999"));
    // The 1,000,000-byte file is not stored.
    EXPECT_EQ(scalar("select count(*) from clientefoto where CODCLI = 11"), QStringLiteral("0"));
    EXPECT_EQ(dm->QuProduto->SQL.Text().simplified(), QStringLiteral("select * from produto where produto.invisivel = 'N' order by produto.despro"));
}

TEST(FotosExtensao, TheExtensionIsTheRegistersOwnOrNone)
{
    // The extension is the text from the last dot, case kept, and only when no separator follows
    // that dot. That is why "x/../../a" and "a.j/g" give none.
    const std::pair<const char*, const char*> casos[] = {{"C:\\Zedmar\\Fotos\\1.jpg", ".jpg"}, {"x.jpeg", ".jpeg"}, {"x.JPG", ".JPG"}, {"x/../../a", ""}, {"semponto", ""}, {"a.j/g", ""}};
    for (const auto& [path, ext] : casos)
        EXPECT_EQ(SincronizaFotos::Extensao(QLatin1String(path)), QLatin1String(ext)) << path;
    // 100 bytes make 136 Base64 characters. At 76 characters per MIME line that is two lines,
    // joined by one CRLF.
    EXPECT_EQ(SincronizaFotos::Base64Mime(QByteArray(100, 'a')).count("\r\n"), 1);
}

} // namespace
