// The main window's report submenus over the test run's MariaDB, offscreen: the items that print
// a template straight from the menu, the daily reports fixed to the program's clock, the file
// error of a missing template, the parents' permission check when a submenu opens, the pending
// accounts before the financial reports, the supplier lists' wholesale mode and the report forms
// that fall back to the "not available" window.

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/Permissoes.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"
#include "PrintedTexts.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zedmar;
using zedmar::print::RenderedDocument;
using zedmar::print::Report;
using zedmar::test::printed;

namespace {

// The report components whose preview and search dialog the fixture replaces in SetUp, so no real
// window opens.
const QStringList reportComponents = {
    "PedidoVendaDiaria", "VendaRapidaDiaria", "Produto", "ChequeBaixado", "Cheque", "ProdSecaoGrupo", "Clientes",
    "ProdutoPorCusto", "ChequePredatado", "Funcionarios", "ProdutoPorCustoRep", "ProdutoPorCustoVenda", "Fornecedores",
    "ProdutoPrecoSemEstoque", "ProdutoCustoSemEstoque", "ProdSecaoGrupoSemQtd", "ProdutoPeso", "ProdutoExcel"};

/// What reached the screen: the report component, the template it held and the pages.
struct Shown {
    QString component;
    // Read from the report when it previews, which shows which template the menu item loaded into
    // it.
    QString templateFile;
    RenderedDocument doc;
};

// Runs the main window shell with every report preview and criteria dialog captured and the two
// pending-account hooks recorded in call order.
struct ReportMenus : test::ShellFixture {
    ReportMenus() : ShellFixture(QStringLiteral("menus")) {}

    static void SetUpTestSuite()
    {
        // The seed goes through the shell's data module: three products, each sold in one order
        // dated 4, 5 and 6 March, so the pinned clock decides which one is "today's".
        TDM* dm = test::shellDataModule();
        // User 2 is rebuilt as a copy of user 1 through a temporary table, so it has every column
        // of that row before its code, login and name are changed; deleting it first lets the
        // suite run again on the same database.
        for (const char* sql : {
                 "DELETE FROM produto",
                 "DELETE FROM unidade",
                 "DELETE FROM pedido",
                 "DELETE FROM pedidoprod",
                 "DELETE FROM usuario WHERE CODUSU = 2",
                 "INSERT INTO unidade (CODUNI, DESUNI) VALUES (1, 'UN')",
                 "INSERT INTO produto (CODPRO, IDEPRO, DESPRO, CODUNI, QTDPRO, QTMPRO, QTDMPRO, CUSPRO, PREPRO, ATAPRO, INVISIVEL, PESOB, PESOL, QTDEMBALAGEM)"
                 " VALUES (1, 'P1', 'VENDIDO ONTEM', 1, 5, 1, 9, 2, 3, 2.5, 'N', 0, 0, 1),"
                 " (2, 'P2', 'VENDIDO HOJE', 1, 5, 1, 9, 2, 3, 2.5, 'N', 0, 0, 1),"
                 " (3, 'P3', 'VENDIDO AMANHA', 1, 5, 1, 9, 2, 3, 2.5, 'N', 0, 0, 1)",
                 "INSERT INTO pedido (CODPED, DATPED, DESPED) VALUES (200, '2024-03-04', 0), (201, '2024-03-05', 0), (202, '2024-03-06', 0)",
                 "INSERT INTO pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) VALUES (200, 1, 1, 3, 3), (201, 2, 2, 3, 6), (202, 3, 1, 3, 3)",
                 "CREATE TEMPORARY TABLE u2 AS SELECT * FROM usuario WHERE CODUSU = 1",
                 "UPDATE u2 SET CODUSU = 2, LOGUSU = 'ANA', NOMUSU = 'ANA'",
                 "INSERT INTO usuario SELECT * FROM u2",
                 "DROP TEMPORARY TABLE u2",
             })
            test::exec(*dm->Connect, QString::fromUtf8(sql));
    }

    // Opens the connection, installs the templates, fixes the clock at 10:00 on 5 March, grants
    // user 2 every report right the tests start from, reopens the configuration query and
    // registers the report menus.
    void beforeMainWindow() override
    {
        dm->Connect->Open();
        TDMRel::installSeedTemplates();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

        user(QStringLiteral("RELCADASTRAR = 'S', RELCOMPRA = 'S', RELVENDA = 'S', RELFINANCEIRO = 'S', RELESTOQUE = 'S',"
                            " CLIENTE = 'S', FORNECEDOR = 'S', FLUXODECAIXA = 'S'"));
        // Closing and reopening makes the query read the configuration row again.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        registerReportMenus();
    }

    void SetUp() override
    {
        // The base SetUp runs first, since the hooks below are installed on the main window and
        // the report module it uses.
        ShellFixture::SetUp();
        principal->setEnabled(true);

        for (const QString& name : reportComponents) {
            Report& r = DMRel()->report(name);
            // Records the component name, the template file it held and a copy of the pages
            // instead of showing a preview.
            r.preview = [this, &r](RenderedDocument& doc, QWidget*) { shown.push_back({r.name, r.fileName(), doc}); };
            // Counts each criteria dialog that would have opened and accepts it, so any report
            // that asks for criteria still prints.
            r.searchDialog = [this](QList<print::SearchField>&, QWidget*) { ++criteriaDialogs; return true; };
        }
        // Each hook appends its kind, so the tests can check both that the pending accounts were
        // generated and in which order.
        TFrmPrincipal::ContasPagarPendentes = [this] { pendentes << QStringLiteral("pagar"); };
        TFrmPrincipal::ContasReceberPendentes = [this] { pendentes << QStringLiteral("receber"); };
    }

    void TearDown() override
    {
        // The hooks capture this fixture, so they are cleared before it is destroyed.
        TFrmPrincipal::ContasPagarPendentes = nullptr;
        TFrmPrincipal::ContasReceberPendentes = nullptr;
        ShellFixture::TearDown();
    }

    /// The logged-in user's row (code 2) with `assignments` applied.
    void user(const QString& assignments)
    {
        // The assignments go into the SQL text as written, so callers pass a column = value list
        // with SQL quoting.
        dm->Connect->Execute(QStringLiteral("UPDATE usuario SET %1 WHERE CODUSU = 2").arg(assignments));
        usuario(2);
    }

    /// A user's click on the item: errors end at the event boundary as in the running program.
    HandlerOutcome click(const QString& item)
    {
        // guarded turns an exception in the handler into an outcome, so a refused item returns
        // Aborted instead of failing the test.
        return guarded([&] { principal->MenuItem(item)->Click(); });
    }

    // The local file behind a template name, under the test's program root.
    QString relatorio(const QString& file) const { return ProgramHome::resolve(TDMRel::templatePath(file)); }

    std::vector<Shown> shown;
    // Stays at zero when the menu prints without asking for criteria.
    int criteriaDialogs = 0;
    QStringList pendentes;
};

} // namespace

TEST_F(ReportMenus, EachDirectPrintItemLoadsItsTemplateIntoItsReport)
{
    struct Row {
        const char* item;
        const char* component;
        // The item loads no template of its own, so only the component is checked.
        const char* templateFile; ///< empty: the template the component already holds
    };
    const Row rows[] = {
        {"Clientes2", "Clientes", "clientes.rtm"},
        {"Fornecedores3", "Fornecedores", "Fornecedores.rtm"},
        {"Funcionrios1", "Funcionarios", ""},
        // The price list under Cadastrar and the one under Estoque are the same print.
        {"ListadePreo1", "Produto", "Produtos.rtm"},
        {"Estoque2", "Produto", "Produtos.rtm"},
        {"ListadeProdutocomPeso1", "ProdutoPeso", "ProdutoPeso.rtm"},
        {"ListadePreoparaExcel1", "ProdutoExcel", "ProdutoExcel.rtm"},
        {"ListadePreoSeoGrupo1", "ProdSecaoGrupo", "ProdSecaoGrupo.rtm"},
        {"ListadePreoSeoGrupoSemQuantidade1", "ProdSecaoGrupoSemQtd", "ProdSecaoGrupoSemQtd.rtm"},
        {"ListadeCusto1", "ProdutoPorCusto", "ProdutoPorCusto.rtm"},
        {"ListadePreoCustoeVenda1", "ProdutoPorCustoVenda", "ProdutoPorCustoVenda.rtm"},
        {"ListadePreoCustoesemEstoque1", "ProdutoCustoSemEstoque", "ProdutoCustoSemEstoque.rtm"},
        {"ListadePreoVendaesemEstoque1", "ProdutoPrecoSemEstoque", "ProdutoPrecoSemEstoque.rtm"},
        {"ListadePreoparaReposio1", "ProdutoPorCustoRep", "ProdutoPorCustoRep.rtm"},
        {"ListadePreoparaReposio2", "ProdutoPorCustoRep", "ProdutoPorCustoRepAbaixoMin.rtm"},
        {"ListaPreodeAtacado1", "Produto", "ProdutosAtac.rtm"},
        {"ListadePrecoPAtacadoeVarejo1", "Produto", "ProdutosAtacVare.rtm"},
        {"ListadePreoPAtacadoesemEstoque1", "ProdutoPrecoSemEstoque", "ProdutoPrecoSemEstoqueAtac.rtm"},
        {"ListadePreoCustoePAtacado1", "ProdutoPorCustoVenda", "ProdutoPorCustoVendaAtac.rtm"},
        {"VendasRpidaDiria1", "VendaRapidaDiaria", "VendaRapidaDiaria.rtm"},
        {"VendasDirias1", "PedidoVendaDiaria", "PedidoVendaDiaria.rtm"},
    };
    QStringList items;
    for (const Row& row : rows) {
        items << QLatin1String(row.item);
        shown.clear();
        ScriptedDialogs dialogs;
        // On failure, the messages of any dialog that opened are appended to explain it.
        ASSERT_EQ(click(QLatin1String(row.item)), HandlerOutcome::Completed) << row.item << dialogs.messages().join('|').toStdString();
        ASSERT_EQ(shown.size(), 1u) << row.item;
        EXPECT_EQ(shown[0].component, QLatin1String(row.component)) << row.item;
        if (*row.templateFile) {
            EXPECT_EQ(shown[0].templateFile, TDMRel::templatePath(QLatin1String(row.templateFile))) << row.item;
        }
    }
    // Comparing the sorted lists makes the table cover every registered report item and nothing
    // more.
    QStringList registered = reportMenuItems();
    registered.sort();
    items.sort();
    EXPECT_EQ(registered.join(u' ').toStdString(), items.join(u' ').toStdString());
}

TEST_F(ReportMenus, DailyOrdersFollowTheClockAndAnEditedTemplateCountsAtTheNextPrint)
{
    // Each moment moves the clock: 10:00 on 5 March picks order 201, five seconds past midnight on
    // 6 March already picks order 202, and 7 March has no orders.
    const struct {
        QDateTime now;
        QStringList products;
    } moments[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {"VENDIDO HOJE"}},
        {QDateTime(QDate(2024, 3, 6), QTime(0, 0, 5)), {"VENDIDO AMANHA"}},
        {QDateTime(QDate(2024, 3, 7), QTime(9, 0)), {}},
    };
    for (const auto& m : moments) {
        Clock::setFixed(m.now);
        shown.clear();
        ASSERT_EQ(click(QStringLiteral("VendasDirias1")), HandlerOutcome::Completed);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(printed(shown[0].doc, QStringLiteral("txtDespro")), m.products) << m.now.toString().toStdString();
    }
    // Neither daily report opened a criteria dialog at any moment.
    EXPECT_EQ(criteriaDialogs, 0);
    // The hidden date criterion holds the last clock date in day/month/year form.
    EXPECT_EQ(DMRel()->PedidoVendaDiaria.autoSearchField(QStringLiteral("datped")).searchExpression, QStringLiteral("07/03/2024"));
    ASSERT_EQ(click(QStringLiteral("VendasRpidaDiria1")), HandlerOutcome::Completed);
    // The quick-sales daily report reads the same fixed clock.
    EXPECT_EQ(DMRel()->VendaRapidaDiaria.autoSearchField(QStringLiteral("datven")).searchExpression, QStringLiteral("07/03/2024"));
    EXPECT_EQ(criteriaDialogs, 0);

    // The administrator points the template at a PDF file: the next click writes it.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    // The template on disk is rewritten to send its output to a PDF file; the click that follows
    // must follow the edit.
    Report edited;
    edited.loadFromFile(relatorio(QStringLiteral("PedidoVendaDiaria.rtm")));
    edited.output.device = print::OutputSettings::Device::Pdf;
    edited.output.fileName = QStringLiteral("c:\\Zedmar\\Exportado\\PedidoDiario.pdf");
    edited.saveToFile(relatorio(QStringLiteral("PedidoVendaDiaria.rtm")));
    shown.clear();
    ASSERT_EQ(click(QStringLiteral("VendasDirias1")), HandlerOutcome::Completed);
    // With PDF output nothing reaches the preview hook.
    EXPECT_TRUE(shown.empty());
    // The Windows-style path saved in the template resolves under the test's program root.
    const QString pdf = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\PedidoDiario.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // pdftotext with "-" writes the extracted text to standard output; the wait is capped at 30
    // seconds.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The clock was moved back to 5 March, so only that day's product may appear.
    EXPECT_TRUE(out.contains(QStringLiteral("VENDIDO HOJE"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("VENDIDO ONTEM")));
    EXPECT_FALSE(out.contains(QStringLiteral("VENDIDO AMANHA")));
}

TEST_F(ReportMenus, AMissingTemplateShowsTheFileErrorAndPrintsNothing)
{
    ASSERT_TRUE(QFile::remove(relatorio(QStringLiteral("ProdSecaoGrupo.rtm"))));
    ScriptedDialogs dialogs;
    // trigger runs the item as a real click, so the error ends as a dialog rather than reaching
    // the test.
    principal->MenuItem(QStringLiteral("ListadePreoSeoGrupo1"))->trigger();
    // The message names the configured template path, and no criteria dialog or preview follows.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Arquivo não encontrado: c:\\Zedmar\\relatorios\\ProdSecaoGrupo.rtm")});
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Error);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(criteriaDialogs, 0);
}

TEST_F(ReportMenus, ASubmenuChecksItsParentsColumnWhenItOpens)
{
    const struct {
        const char* submenu;
        const char* column;
    } parents[] = {
        {"Relatrios5", "RELCADASTRAR"},
        {"RelCompra", "RELCOMPRA"},
        {"RelVenda", "RELVENDA"},
        {"RelFinanceiro", "RELFINANCEIRO"},
        {"RelEstoque", "RELESTOQUE"},
    };
    for (const auto& p : parents) {
        QMenu* menu = principal->Menu(QLatin1String(p.submenu));
        ASSERT_NE(menu, nullptr) << p.submenu;
        // 'N' then 'S' for each parent, so the refusal and the grant are both checked on the same
        // submenu.
        for (const char* value : {"N", "S"}) {
            user(QStringLiteral("%1 = '%2'").arg(QLatin1String(p.column), QLatin1String(value)));
            pendentes.clear();
            ScriptedDialogs dialogs;
            menu->popup(QPoint(10, 10));
            // Processing events lets the submenu's opening handler run its permission check before
            // the checks below.
            QApplication::processEvents();
            const bool refused = *value == 'N';
            EXPECT_EQ(dialogs.messages(), refused ? QStringList{QStringLiteral("Usuário sem permissão!")} : QStringList{})
                << p.submenu << value;
            EXPECT_EQ(menu->isVisible(), !refused) << p.submenu << value;
            if (!refused) // a picture of each submenu, to look at by eye
                menu->grab().save(home + QStringLiteral("/../%1.png").arg(QLatin1String(p.submenu)));
            menu->close();
            // The financial reports generate the missing payables, then receivables, each time
            // they open; a refusal generates nothing.
            const bool financeiro = QLatin1String(p.submenu) == QLatin1String("RelFinanceiro");
            // Only an opened financial submenu generates them, payables first.
            const QStringList expected = financeiro && !refused ? QStringList{"pagar", "receber"} : QStringList{};
            EXPECT_EQ(pendentes, expected) << p.submenu << value;
        }
    }
}

TEST_F(ReportMenus, CashMovementGeneratesThePendingAccountsBeforeTheCashFlowCheck)
{
    int opened = 0;
    // Registering a test form under the cash-flow item lets the click open a plain MDI child and
    // count how often it is created.
    FormCatalog::instance().add(QStringLiteral("FluxodeCaixa1"), QStringLiteral("TFrmFluxoDeCaixa"), [&](QWidget* owner) {
        ++opened;
        return new test::MdiChildForm(owner, QStringLiteral("FrmListaTeste"));
    });
    ASSERT_EQ(click(QStringLiteral("MovimentaesRecebidas1")), HandlerOutcome::Completed);
    EXPECT_EQ(pendentes, (QStringList{"pagar", "receber"}));
    EXPECT_EQ(opened, 1);

    user(QStringLiteral("FLUXODECAIXA = 'N'"));
    pendentes.clear();
    ScriptedDialogs dialogs;
    EXPECT_EQ(click(QStringLiteral("MovimentaesRecebidas1")), HandlerOutcome::Aborted);
    // The movement item generates the pending accounts before checking the cash-flow right, so
    // they are generated even when it refuses.
    EXPECT_EQ(pendentes, (QStringList{"pagar", "receber"}));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")});

    // The cash-flow item of the Financeiro menu checks its right before generating anything.
    pendentes.clear();
    // The Financeiro cash-flow item checks first, so a refusal generates nothing.
    EXPECT_EQ(click(QStringLiteral("FluxodeCaixa2")), HandlerOutcome::Aborted);
    EXPECT_TRUE(pendentes.isEmpty());
}

TEST_F(ReportMenus, SupplierPriceListsShareOneFormAndSwitchTheWholesaleMode)
{
    int created = 0;
    // Both items open the same form class, each registered with a factory that counts creations.
    for (const char* item : {"ListadePreoporFornecedor1", "ListadePreoPAtacadoporFornecedor1"})
        FormCatalog::instance().add(QLatin1String(item), QStringLiteral("TFrmListaPorFornecedor"), [&](QWidget* owner) {
            ++created;
            return new test::MdiChildForm(owner, QStringLiteral("FrmListaTeste"));
        });
    // No wholesale mode before either item is clicked.
    EXPECT_EQ(principal->ListaAtacado(), QString());
    const struct {
        const char* item;
        const char* modo;
    } steps[] = {{"ListadePreoporFornecedor1", ""}, {"ListadePreoPAtacadoporFornecedor1", "S"}, {"ListadePreoporFornecedor1", ""}};
    for (const auto& s : steps) {
        ASSERT_EQ(click(QLatin1String(s.item)), HandlerOutcome::Completed);
        EXPECT_EQ(principal->ListaAtacado(), QLatin1String(s.modo)) << s.item;
    }
    // Only one form is created across three clicks, so later clicks reuse the open one.
    EXPECT_EQ(created, 1);

    // Without the supplier right neither item opens nor changes the mode.
    principal->MenuItem(QStringLiteral("ListadePreoPAtacadoporFornecedor1"))->Click();
    ASSERT_EQ(principal->ListaAtacado(), QStringLiteral("S"));
    user(QStringLiteral("FORNECEDOR = 'N'"));
    ScriptedDialogs dialogs;
    EXPECT_EQ(click(QStringLiteral("ListadePreoporFornecedor1")), HandlerOutcome::Aborted);
    // The refused click leaves "S", so the right is checked before the mode changes.
    EXPECT_EQ(principal->ListaAtacado(), QStringLiteral("S"));
}

TEST_F(ReportMenus, ReportFormsWithoutTheirFormSayNotAvailableAndTheRightsStillApply)
{
    // No form is registered for this item, so the click opens a window in the MDI area with the
    // fallback label, titled after the item.
    ASSERT_EQ(click(QStringLiteral("EntradasporPerodo1")), HandlerOutcome::Completed);
    auto* label = principal->Area->findChild<QLabel*>(QStringLiteral("LblNaoDisponivel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Recurso não disponível nesta versão."));
    EXPECT_EQ(label->parentWidget()->windowTitle(), QStringLiteral("Entradas por Período"));

    // Customer reports check the customer right, the direct print included.
    user(QStringLiteral("CLIENTE = 'N'"));
    // The direct print item refuses the same way as the one that opens a form, and nothing is
    // previewed.
    for (const char* item : {"Clientes2", "ClientesporCidade1"}) {
        ScriptedDialogs dialogs;
        EXPECT_EQ(click(QLatin1String(item)), HandlerOutcome::Aborted) << item;
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")}) << item;
    }
    EXPECT_TRUE(shown.empty());

    // The login's rules reach the report items: the customer flag, a report flag, the
    // installation's wholesale setting.
    user(QStringLiteral("PEDDIARIO = 'N', VENDIARIO = NULL"));
    dm->Connect->Execute(QStringLiteral("UPDATE config SET ATACADO = 'N'"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    // Menu visibility is worked out again from the current user row and the reread configuration.
    AplicaPermissoesMenu(principal);
    // With ATACADO 'N' the wholesale items and N21 are hidden; Clientes2 is still hidden because
    // CLIENTE is 'N'.
    for (const char* hidden : {"Clientes2", "VendasDirias1", "ListaPreodeAtacado1", "ListadePreoPAtacadoporFornecedor1", "N21"})
        EXPECT_FALSE(principal->isComponentVisible(QLatin1String(hidden))) << hidden;
    for (const char* visible : {"VendasRpidaDiria1", "ListadePreo1", "Estoque2", "RelFinanceiro", "FluxodeCaixa1"})
        EXPECT_TRUE(principal->isComponentVisible(QLatin1String(visible))) << visible;
    dm->Connect->Execute(QStringLiteral("UPDATE config SET ATACADO = 'S'"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    AplicaPermissoesMenu(principal);
    // Turning ATACADO back to 'S' shows the wholesale items again.
    for (const char* shownItem : {"ListaPreodeAtacado1", "N21"})
        EXPECT_TRUE(principal->isComponentVisible(QLatin1String(shownItem))) << shownItem;
    // beforeMainWindow does not set PEDDIARIO, so it is put back to NULL here for the tests that
    // follow on the same database.
    user(QStringLiteral("PEDDIARIO = NULL"));
}
