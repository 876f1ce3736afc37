// The quick sale offscreen on the real database: the workstation rule and the sale number,
// stock moved by items, scale labels, discount floors, unknown codes and literal searches,
// batches and production components, deleting a sale and the re-split of a closed sale.

#include "app/ShellFixture.h"

#include "sales/quicksale/QuickSaleForms.h"
#include "sales/quicksale/UVenda.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <future>
#include <thread>

using namespace zedmar;

// Drives the quick sale window offscreen against a test database, through a fixture that empties
// the sale tables, turns every tested config flag off and grants user 1 the quick-sale rights. The
// fixture also replaces TFrmVenda's hooks and sets a fixed working date and time. Tests open the
// form from the menu and press keys on the focused field as a user would. ScriptedDialogs answers
// the message boxes, and stored rows are read back through linhas and scalar. Where the form
// blocks on a modal window, a timer polls for that window, reads it and closes it. PrintTo formats
// QString for gtest messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

struct Venda : test::ShellFixture {
    Venda() : ShellFixture(QStringLiteral("venda")) {}
    // The screen size is set before the main window exists, so the forms lay out the same way on
    // every machine.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        telaDeTrabalho(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        // Every table that a test counts or sums is emptied first, so results such as "0000" or
        // "119" depend only on the rows that test makes.
        for (const char* t : {"venda", "vendaprod", "vendavenc", "receber", "produto", "produtolote", "producao", "cliente"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Customer 1 must exist, because both the sales the form opens and the rows the tests
        // insert use CODCLI 1.
        exec("insert into cliente (CODCLI, NOMCLI) values (1, 'CONSUMIDOR')");
        // Each flag starts off, so a test turns on only the feature it checks.
        exec("update config set NAOMOVESTVEN = 'N', CONTROLELOTE = 'N', PRODUCAO = 'N', PRODUCAOMOVVEN = 'N', LISTAVEN = 'N', "
             "VENDACONFBUSCA = 'N', VENDACONFLEITOR = 'N', VENDAAPROX = 'N', ATACADO = 'N', GERATROCO = 'N', CONFIGQTD = 'S'");
        direitos("VENDARAPIDA = 'S', VENDARAPIDA2 = 'S', VENDARAPIDA3 = 'S', ALTERAPRECOVENDA = 'S', LIMDESCPROD = 'N', "
                 "LIMDESCPRODVALOR = 0, FATURADO = 'N', CODVEN = NULL");
        // The wait times are set to zero so that keys and closing run without pauses in the tests.
        TFrmVenda::TotalProdutos = [] { return 10; };
        TFrmVenda::EsperaStatusMs = 0;
        TFrmVenda::EsperaFechamentoMs = 0;
        registerQuickSaleForms();
        // QuConfig is reopened so the form sees the flags just written.
        recarregaConfig();
    }
    void TearDown() override
    {
        // The closing hook is restored because one test swaps it for a lambda that captures its
        // locals.
        TFrmVenda::Fechamento = fechamentoPadrao_;
        ShellFixture::TearDown();
        Clock::reset();
    }

    // Rewrites columns of user 1 and calls usuario(1) again, so a right changed in the middle of a
    // test takes effect for the next action.
    void direitos(const QString& sets)
    {
        exec(QStringLiteral("update usuario set %1 where CODUSU = 1").arg(sets));
        usuario(1);
    }
    // QuConfig must be closed and reopened after any config update, otherwise the form keeps the
    // old flags, as the NAOMOVESTVEN and VENDACONFLEITOR steps require.
    void recarregaConfig()
    {
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    // Inserts a visible product with a cost of 1 and negative stock not allowed. The extra text is
    // a SET fragment applied afterwards for columns that not every test needs.
    void produto(int cod, const QString& ide, const QString& des, double qtd, double preco, const QString& extra = {})
    {
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, CUSPRO, INVISIVEL, ESTNEGATIVO, QTMPRO) "
                            "values (%1, '%2', '%3', %4, %5, 1, 'N', 'N', 0)")
                 .arg(cod)
                 .arg(ide, des)
                 .arg(qtd)
                 .arg(preco));
        if (!extra.isEmpty())
            exec(QStringLiteral("update produto set %1 where CODPRO = %2").arg(extra).arg(cod));
    }

    TFrmVenda* abre()
    {
        // The form is kept in a QPointer, which becomes null when the form is deleted. press uses
        // it to find where keys should go.
        auto* f = abreDoMenu<TFrmVenda>(QStringLiteral("VendaRpida1"), QStringLiteral("TFrmVenda"));
        form_ = f;
        return f;
    }
    /// The key as the user presses it in the sale form: on the focused field, or on the bound
    /// code display when the focus is elsewhere.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !form_ || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->DbIDEPRO->isVisible() ? static_cast<QWidget*>(form_->DbIDEPRO) : form_->EditIDEPRO;
        QTest::keyClick(foco, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }
    static void digita(QWidget* w, const QString& text)
    {
        // Selecting all and pressing Delete empties the field first, so the typed text replaces
        // its value instead of adding to it.
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    /// F5, the code typed and Enter, the product double-clicked in the list, the quantity typed.
    void entraItem(TFrmVenda* f, const QString& codigo, const QString& qtd)
    {
        press(Qt::Key_F5);
        digita(f->EditIDEPRO, codigo);
        QTest::keyClick(f->EditIDEPRO, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Emitting the signal directly picks the first product listed, as a double-click on row 0
        // would.
        emit f->RxDBGridProduto->cellDoubleClicked(0, 0);
        QCoreApplication::processEvents();
        digita(f->dxDBSpinEdit1, qtd);
    }
    void item(TFrmVenda* f, const QString& codigo, const QString& qtd)
    {
        entraItem(f, codigo, qtd);
        // F6 saves the item that entraItem left in insert state.
        press(Qt::Key_F6);
    }
    // Columns of a row come back joined by "|" and rows by ";", as in "2|S|10/03/2026" or "4;3;0".
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }
    void ini(const QString& key, const QString& value)
    {
        // Writes to the [CONFIGURACOES] section of the workstation ini. The scale tests call
        // FormActivate after writing, so the form reads the new values.
        TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).WriteString(QStringLiteral("CONFIGURACOES"), key, value);
    }
    void screenshot(QWidget* w, const QString& name)
    {
        const QString dir = test::workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        w->grab().save(dir + u'/' + name);
    }

    ScriptedDialogs dialogs;
    QPointer<TFrmVenda> form_;
    // The default closing hook is captured when the fixture is built, before any test replaces it.
    std::function<bool(TFrmVenda&)> fechamentoPadrao_ = TFrmVenda::Fechamento;
};

TEST_F(Venda, WorkstationRuleAndSaleNumber)
{
    // Sale 41 belongs to another workstation and is the only sale so far.
    exec("insert into venda (CODVEN, DATVEN, FECHADA, CODCLI, NOMEPC) values (41, '2026-03-09', 'S', 1, 'OUTRO-CAIXA')");
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // This workstation has no sale yet: the newest of all is shown.
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("41"));
    press(Qt::Key_F1);
    // The first F1 leaves the totals unbound. The second F1 makes no extra sale, as the query
    // below finds only sale 42 above 41.
    EXPECT_TRUE(f->TotaisSoltos());
    press(Qt::Key_F1);
    EXPECT_EQ(linhas("select CODVEN, DATVEN, FECHADA, CODCLI, NOMEPC, PARCELA, CODFLU, CODVENDEDOR from venda where codven > 41"),
              QStringLiteral("42|10/03/2026|N|1|estacao-teste|1|1|1"));
    f->Close();
    QCoreApplication::processEvents();
    // Another sale of another workstation later: this one still starts on its own.
    exec("insert into venda (CODVEN, DATVEN, FECHADA, CODCLI, NOMEPC) values (43, '2026-03-10', 'N', 1, 'OUTRO-CAIXA')");
    // Sale 42 was stored with NOMEPC "estacao-teste", so after the host is set in upper case it is
    // still found as this workstation's sale.
    services->host = QStringLiteral("ESTACAO-TESTE"); // compared without case
    f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("42"));
    // The newest sale is not this workstation's: F1 takes a new number.
    press(Qt::Key_F1);
    // 44 is one above the highest number, 43, which belongs to the other workstation.
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("44"));
}

TEST_F(Venda, TwoTerminalsOpeningASaleAtOnceGetTwoNumbers)
{
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    std::promise<qint64> tomou;
    std::future<qint64> numero = tomou.get_future();
    const QString conexao = test::TestDatabase::instance().connectionString();
    // The other terminal takes the next key and inserts its sale inside its own transaction. It
    // reports the key through the promise and holds the transaction for 400 ms before committing,
    // so NovaVenda runs while that insert is still uncommitted.
    std::thread outro([&] {
        TADOConnection conn;
        conn.setConnectionString(conexao);
        conn.Open();
        TransactionGuard guard(conn);
        const qint64 k = data::nextKey(conn, QStringLiteral("venda"), QStringLiteral("CODVEN"));
        conn.Execute(QStringLiteral("insert into venda (CODVEN, FECHADA, CODCLI, NOMEPC) values (:k, 'N', 1, 'OUTRO-CAIXA')"), {{QStringLiteral("k"), k}});
        tomou.set_value(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        guard.commit();
    });
    // Blocking on the future ensures the other insert exists before NovaVenda starts.
    const qint64 primeiro = numero.get();
    f->NovaVenda(); // waits for the other terminal's insert, then takes the next number
    outro.join();
    EXPECT_EQ(f->DBEdit1->text().toLongLong(), primeiro + 1);
    // Two rows show that both sales were stored and that neither number overwrote the other.
    EXPECT_EQ(scalar("select count(*) from venda"), QStringLiteral("2"));
}

TEST_F(Venda, ItemsMoveStockOnceAndAreCheckedAgainstIt)
{
    produto(1, QStringLiteral("AR01"), QStringLiteral("ARROZ 5KG"), 5, 20);
    produto(2, QStringLiteral("FE01"), QStringLiteral("FEIJAO 1KG"), 100, 8.5);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    item(f, QStringLiteral("AR01"), QStringLiteral("3"));
    // Selling 3 of 5 leaves 2 in stock, flags the product for the mobile update and stamps the
    // sale date.
    EXPECT_EQ(linhas("select QTDPRO, MOBILEATUALIZA, ULTIMAVENDA from produto where codpro = 1"), QStringLiteral("2|S|10/03/2026"));
    EXPECT_EQ(f->EditNItens->text(), QStringLiteral("1"));
    // The second item of 3 is weighed against the 5 seen at the first one.
    item(f, QStringLiteral("AR01"), QStringLiteral("3"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ESTOQUE NÃO DISPONÍVEL."));
    // The refused item stays in insert state so it can be corrected, and CancelaItem discards it.
    EXPECT_EQ(dm->QuVendaProd->State(), dsInsert);
    f->CancelaItem();
    item(f, QStringLiteral("FE01"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select QTDPRO from produto where codpro = 2"), QStringLiteral("98"));
    // Totals stay unbound on a new sale and are stored once the sale is left.
    EXPECT_EQ(f->EditTotalGeral->text(), QStringLiteral("77,00"));
    EXPECT_EQ(scalar("select VLRVEN from venda"), QStringLiteral("0"));
    f->FormDeactivate();
    EXPECT_EQ(linhas("select VBRUTOVEN, VLRVEN, QTDVEN from venda"), QStringLiteral("77|77|5"));
    f->FormActivate();
    screenshot(principal, QStringLiteral("venda.png"));

    // An edit moves the product by the difference; deleting the item gives its quantity back.
    dm->QuVendaProd->Locate(QStringLiteral("CODPRO"), 2);
    press(Qt::Key_F7);
    digita(f->dxDBSpinEdit1, QStringLiteral("5"));
    press(Qt::Key_F6);
    // Going from 2 to 5 takes the difference of 3, so the stock goes from 98 to 95 rather than
    // being taken twice.
    EXPECT_EQ(scalar("select QTDPRO from produto where codpro = 2"), QStringLiteral("95"));
    dm->QuVendaProd->Locate(QStringLiteral("CODPRO"), 2);
    f->RxDBGrid55->setFocus();
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F8);
    // Deleting the 5 returns them to the stock, leaving only the rice: 3 × 20 = 60 with a quantity
    // of 3.
    EXPECT_EQ(scalar("select QTDPRO from produto where codpro = 2"), QStringLiteral("100"));
    EXPECT_EQ(scalar("select count(*) from vendaprod"), QStringLiteral("1"));
    EXPECT_EQ(linhas("select VBRUTOVEN, VLRVEN, QTDVEN from venda"), QStringLiteral("60|60|3"));

    // With NAOMOVESTVEN the stock never moves and is never checked.
    exec("update config set NAOMOVESTVEN = 'S'");
    recarregaConfig();
    // 7 of a product with only 2 in stock is accepted, and the stock is left at 2.
    item(f, QStringLiteral("AR01"), QStringLiteral("7"));
    EXPECT_EQ(scalar("select QTDPRO from produto where codpro = 1"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select count(*) from vendaprod"), QStringLiteral("2"));
}

TEST_F(Venda, ScaleLabels)
{
    // Product 000123 carries the code inside the label and costs 9.90. Products 2 and 3 use the
    // full 12 and 14 character texts as their own codes.
    produto(1, QStringLiteral("000123"), QStringLiteral("QUEIJO MUSSARELA KG"), 50, 9.9);
    produto(2, QStringLiteral("200012301250"), QStringLiteral("ETIQUETA CURTA"), 50, 3);
    produto(3, QStringLiteral("20001230125094"), QStringLiteral("ETIQUETA LONGA"), 50, 3);
    ini(QStringLiteral("ATIVABALANCA"), QStringLiteral("S"));
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    struct Caso {
        const char* modo;
        const char* codigo;
        const char* esperado; // QTDPRO|TOTPRO of the saved item
    } casos[] = {
        {"QTD", "2000123012509", "1,25|12,375"},
        {"PRECO", "2000123012509", "1,263|12,5"},
    };
    for (const Caso& c : casos) {
        ini(QStringLiteral("CONFIGBALANCA"), QLatin1String(c.modo));
        // FormActivate is called so the form reads the scale mode just written to the ini.
        f->FormActivate();
        press(Qt::Key_F5);
        digita(f->EditIDEPRO, QLatin1String(c.codigo));
        QTest::keyClick(f->EditIDEPRO, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A scale label saves its item on Enter with no F6, taking the quantity and total from the
        // label.
        EXPECT_EQ(linhas("select QTDPRO, TOTPRO from vendaprod order by codaut desc limit 1"), QLatin1String(c.esperado)) << c.modo;
        // The next item is already started.
        EXPECT_EQ(dm->QuVendaProd->State(), dsInsert);
        f->CancelaItem();
    }
    // Codes of 12 or 14 characters starting with "2" are ordinary codes, the scale on or not.
    exec("update config set VENDACONFLEITOR = 'S'");
    recarregaConfig();
    for (const char* codigo : {"200012301250", "20001230125094"}) {
        SCOPED_TRACE(codigo);
        press(Qt::Key_F5);
        digita(f->EditIDEPRO, QLatin1String(codigo));
        QTest::keyClick(f->EditIDEPRO, Qt::Key_Return);
        QCoreApplication::processEvents();
        // With the scanner confirmation on, these codes are looked up as ordinary products and
        // sold at quantity 1 for their price of 3.
        EXPECT_EQ(linhas("select IDENPRO, QTDPRO, TOTPRO from vendaprod order by codaut desc limit 1"), QLatin1String(codigo) + QStringLiteral("|1|3"));
    }
}

TEST_F(Venda, DiscountFloorUnknownCodesAndLiteralSearches)
{
    produto(1, QStringLiteral("CX20"), QStringLiteral("CAIXA 20"), 50, 20);
    produto(2, QStringLiteral("T1"), QStringLiteral("TUBO 1/2\\\"\\\\%X"), 50, 5);
    produto(3, QStringLiteral("T2"), QStringLiteral("TUBO 1/2\\\"\\\\ZX"), 50, 5);
    produto(4, QStringLiteral("T3"), QStringLiteral("TUBO 1/2\\\"ZZ"), 50, 5);
    // A 10% limit on a price of 20 gives a floor of 18.
    direitos("LIMDESCPROD = 'S', LIMDESCPRODVALOR = 10");
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    entraItem(f, QStringLiteral("CX20"), QStringLiteral("2"));
    digita(f->fcCalcEdit1, QStringLiteral("17,99"));
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS 18,00"));
    EXPECT_EQ(dm->QuVendaProd->State(), dsInsert);
    // After the refusal the price is reset to the floor, so a second F6 saves the item at 18 × 2 =
    // 36.
    EXPECT_EQ(dm->QuVendaProd->FieldByName(QStringLiteral("PREPRO"))->AsString(), QStringLiteral("18"));
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select PREPRO, TOTPRO from vendaprod"), QStringLiteral("18|36"));

    press(Qt::Key_F5);
    digita(f->EditIDEPRO, QStringLiteral("NAOEXISTE"));
    services->beeps.clear();
    QTest::keyClick(f->EditIDEPRO, Qt::Key_Return);
    QCoreApplication::processEvents();
    // An unknown code gives three beeps of rising pitch, then a message, and the code field is
    // cleared for the next try.
    ASSERT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(services->beeps.at(0).frequency, 1000);
    EXPECT_EQ(services->beeps.at(0).durationMs, 120);
    EXPECT_EQ(services->beeps.at(1).frequency, 1200);
    EXPECT_EQ(services->beeps.at(1).durationMs, 60);
    EXPECT_EQ(services->beeps.at(2).frequency, 1500);
    EXPECT_EQ(services->beeps.at(2).durationMs, 180);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\r\nCódigo: NAOEXISTE"));
    EXPECT_TRUE(f->EditIDEPRO->text().isEmpty());

    // A quote, a backslash and a percent sign typed are searched as themselves.
    digita(f->EditDESPRO, QStringLiteral("TUBO 1/2\"\\%"));
    // BuscaPendente runs the pending search at once. Only product 2 matches, which shows that the
    // typed quote, backslash and percent were matched as plain characters rather than as
    // wildcards.
    f->BuscaPendente();
    EXPECT_EQ(dm->QuProduto->RecordCount(), 1);
    EXPECT_EQ(dm->QuProduto->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 2);
}

TEST_F(Venda, TypingRunsOneSearchForKeysAlreadyWaiting)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("FEIJAO PRETO"), 5, 9);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    f->EditDESPRO->setFocus();
    const int antes = f->BuscasExecutadas();
    // All four keys are queued before events are processed, so the form runs one search for the
    // whole text rather than one per key.
    QTest::keyClicks(f->EditDESPRO, QStringLiteral("FEIJ"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f->BuscasExecutadas() - antes, 1);
    EXPECT_EQ(dm->QuProduto->RecordCount(), 1);
}

TEST_F(Venda, BatchesAndComponentsMoveByTheChange)
{
    exec("update config set CONTROLELOTE = 'S', PRODUCAO = 'S', PRODUCAOMOVVEN = 'S'");
    produto(1, QStringLiteral("VAC1"), QStringLiteral("VACINA"), 10, 30);
    produto(9, QStringLiteral("SER1"), QStringLiteral("SERINGA"), 100, 1);
    // One vaccine uses two syringes as a production component, so selling the vaccine also takes
    // syringes.
    exec("insert into producao (CODPRO, CODPRODUCAO, QTDPRO) values (1, 9, 2)");
    exec("insert into produtolote (CODLOT, CODPRO, NUMLOT, VALLOT, QTDLOT, CUSLOT, PMC) values "
         "(1, 1, 'L-ANTIGO', '2026-06-01', 4, 10, 40), (2, 1, 'L-NOVO', '2027-01-01', 5, 12, 45), (3, 1, 'L-VAZIO', '2028-01-01', 0, 1, 1)");
    recarregaConfig();
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    QString primeiro, titulo;
    // Once the picker shows, it is read and closed with "Fechar", which keeps the first batch.
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        TFrmVendaTelaLote* p = TFrmVendaTelaLote::instance();
        if (!p->isVisible())
            return;
        vigia.stop();
        primeiro = p->RxDBGrid2->CellText(0, 1);
        titulo = p->LblTitulo->text();
        screenshot(p, QStringLiteral("lote.png"));
        p->cxButton6->click();
    });
    vigia.start();
    entraItem(f, QStringLiteral("VAC1"), QStringLiteral("9"));
    vigia.stop();
    EXPECT_EQ(primeiro, QStringLiteral("L-NOVO"));
    EXPECT_EQ(titulo, QStringLiteral("Selecione o Lote | VACINA"));
    press(Qt::Key_F6);
    // Asking 9 from a batch holding 5 is refused, and the quantity is cut to 5.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("A Quantidade escolhida para venda, ultrapassa a Quantidade máxima disponível neste Lote ( 5 ).\r\n"
                                                  "Grave seu item com a quantidade disponível e então acrescente o mesmo produto novamente "
                                                  "informando a quantidade restante em um novo lote."));
    EXPECT_EQ(dm->QuVendaProd->FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), 5);
    digita(f->dxDBSpinEdit1, QStringLiteral("2"));
    press(Qt::Key_F6);
    // The item keeps the batch's cost, PMC and the quantity the batch had when it was chosen.
    EXPECT_EQ(linhas("select CODLOT, NUMLOT, CUSTOPRO, PMCLOT, QTDLOT from vendaprod"), QStringLiteral("2|L-NOVO|12|45|5"));
    EXPECT_EQ(linhas("select QTDLOT from produtolote order by codlot"), QStringLiteral("4;3;0"));
    // 2 vaccines leave 10 − 2 = 8 vaccines and 100 − 2 × 2 = 96 syringes.
    EXPECT_EQ(linhas("select QTDPRO from produto order by codpro"), QStringLiteral("8;96"));
    // 2 → 3 takes one more from the batch, the component and the product.
    press(Qt::Key_F7);
    digita(f->dxDBSpinEdit1, QStringLiteral("3"));
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select QTDLOT from produtolote order by codlot"), QStringLiteral("4;2;0"));
    // Only the change of 1 is moved: 1 from the batch, 1 vaccine and 2 syringes.
    EXPECT_EQ(linhas("select QTDPRO from produto order by codpro"), QStringLiteral("7;94"));

    // Deleting the sale asks twice; No to the second changes nothing.
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::No);
    f->cxButton1->click();
    EXPECT_EQ(scalar("select count(*) from vendaprod"), QStringLiteral("1"));
    // An unsettled instalment and receivable are added so that the deletion has to remove them as
    // well.
    exec("insert into vendavenc (CODVEN, NUMVEN, VLRVEN) select codven, 1, 90 from venda");
    exec("insert into receber (NUMREC, CONREC, CODVEN, VLRREC) select concat(codven, '/1'), 'N', codven, 90 from venda");
    direitos("VENDARAPIDA2 = 'N'");
    f->cxButton1->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para exclusão."));
    direitos("VENDARAPIDA2 = 'S'");
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    f->cxButton1->click();
    // The deletion returns everything the item took from the batch and the products, then removes
    // the item, instalment, receivable and sale.
    EXPECT_EQ(linhas("select QTDLOT from produtolote order by codlot"), QStringLiteral("4;5;0"));
    EXPECT_EQ(linhas("select QTDPRO from produto order by codpro"), QStringLiteral("10;100"));
    EXPECT_EQ(scalar("select count(*) from vendaprod") + scalar("select count(*) from vendavenc") + scalar("select count(*) from receber")
                  + scalar("select count(*) from venda"),
              QStringLiteral("0000"));
}

TEST_F(Venda, DeletingASaleWithASettledReceivableIsRefused)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("ARROZ"), 10, 10);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    item(f, QStringLiteral("A1"), QStringLiteral("1"));
    exec("update venda set FECHADA = 'S'");
    // The receivable is marked received, so the deletion must be refused even though both
    // confirmations are answered Yes.
    exec("insert into receber (NUMREC, CONREC, CODVEN, VLRREC, RECMEN) select concat(codven, '/1'), 'S', codven, 10, '2026-03-10' from venda");
    direitos("FATURADO = 'S'");
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    f->cxButton1->click();
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Esta venda possui parcelas já recebidas.")));
    // "1" + "1" + "9" means the sale, its item and the stock of 9 are all untouched.
    EXPECT_EQ(scalar("select count(*) from venda") + scalar("select count(*) from vendaprod") + scalar("select QTDPRO from produto"),
              QStringLiteral("119"));
}

TEST_F(Venda, ChangingAClosedSaleSplitsItsInstalmentsAgain)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("ARROZ"), 100, 60);
    produto(2, QStringLiteral("B1"), QStringLiteral("BOLACHA"), 100, 40);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    item(f, QStringLiteral("A1"), QStringLiteral("1"));
    f->FormDeactivate();
    // The closed sale of 60 is given three instalments of 20, with matching receivables.
    exec("update venda set FECHADA = 'S', PARCELA = 3");
    for (int i = 1; i <= 3; ++i) {
        exec(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, VLRVEN) select codven, %1, 20 from venda").arg(i));
        exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODVEN, VLRREC, VLRMEN) select concat(codven, '/%1'), 'N', codven, 20, 20 from venda").arg(i));
    }
    direitos("FATURADO = 'S'");
    f->FormActivate();
    item(f, QStringLiteral("B1"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select VLRVEN from venda"), QStringLiteral("100"));
    // Adding 40 brings the total to 100, which is split again as 33.33, 33.33 and the remainder
    // 33.34. The receivables get the same values.
    EXPECT_EQ(linhas("select VLRVEN from vendavenc order by numven"), QStringLiteral("33,33;33,33;33,34"));
    EXPECT_EQ(linhas("select VLRREC, VLRMEN from receber order by numrec"), QStringLiteral("33,33|33,33;33,33|33,33;33,34|33,34"));

    // A settled receivable stops the change before anything is written.
    exec("update receber set CONREC = 'S', RECMEN = '2026-03-10' where numrec like '%/1'");
    entraItem(f, QStringLiteral("B1"), QStringLiteral("1"));
    press(Qt::Key_F6);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Esta venda possui parcelas já recebidas.")));
    EXPECT_EQ(scalar("select count(*) from vendaprod"), QStringLiteral("2"));
    // The third rice-cake item is never stored and the stock stays at 99, so the check runs before
    // any write.
    EXPECT_EQ(scalar("select QTDPRO from produto where codpro = 2"), QStringLiteral("99"));
    EXPECT_EQ(linhas("select VLRVEN from vendavenc order by numven"), QStringLiteral("33,33;33,33;33,34"));
}

TEST_F(Venda, ClosingCallsTheClosingDialogAfterFixingItemTotals)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("ARROZ"), 100, 3.333);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    // Nothing sold yet: F2 refuses.
    press(Qt::Key_F2);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Venda sem qualquer valor informado."));
    // 3 × 3.333 = 9.999. The item total is then forced to 5 to see whether closing recomputes it.
    item(f, QStringLiteral("A1"), QStringLiteral("3"));
    exec("update vendaprod set TOTPRO = 5");
    QString visto;
    // The closing hook records the item total and the sale value at the moment it is called, then
    // marks the sale closed.
    TFrmVenda::Fechamento = [&](TFrmVenda&) {
        visto = scalar("select concat(TOTPRO, '/', (select VLRVEN from venda)) from vendaprod");
        exec("update venda set FECHADA = 'S'");
        return true;
    };
    // The finished sale shows the after-save chooser; closed without a choice, nothing follows.
    QString escolha;
    // The after-save chooser is modal and blocks F2, so a timer closes it without a choice.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        if (QWidget* janela = QApplication::activeModalWidget(); janela && janela->isVisible()) {
            espera.stop();
            escolha = janela->objectName();
            janela->close();
        }
    });
    espera.start();
    press(Qt::Key_F2);
    EXPECT_EQ(escolha, QStringLiteral("FrmFinalizaVendas"));
    // Before the hook ran, the item total had been put back to 10, which is 9.999 at the cent, and
    // the sale value matched it.
    EXPECT_EQ(visto, QStringLiteral("10/10"));
    EXPECT_EQ(f->cxButton7->text(), QStringLiteral("Fechada"));
    press(Qt::Key_F5);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta venda já encontra-se fechada."));
}

TEST_F(Venda, ItemTitlesSortTheSaleItemsBothWays)
{
    produto(1, QStringLiteral("B1"), QStringLiteral("ARROZ"), 100, 3);
    produto(2, QStringLiteral("A1"), QStringLiteral("FEIJAO"), 100, 5);
    // An item of another sale, which must not appear in this sale's grid.
    exec("insert into venda (CODVEN, DATVEN, FECHADA, CODCLI, NOMEPC) values (7, '2026-03-01', 'N', 1, 'OUTRO')");
    exec("insert into vendaprod (CODVEN, CODPRO, IDENPRO, DESPRO, QTDPRO, PREPRO, TOTPRO) values (7, 1, 'B1', 'ARROZ', 9, 3, 27)");
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    item(f, QStringLiteral("B1"), QStringLiteral("2"));
    item(f, QStringLiteral("A1"), QStringLiteral("1"));
    auto codigos = [&] {
        QStringList out;
        for (int r = 0; r < f->RxDBGrid55->model()->rowCount(); ++r)
            out << f->RxDBGrid55->CellText(r, 0);
        return out.join(u',');
    };
    struct Caso {
        int coluna;
        const char* esperado;
    } casos[] = {{0, "A1,B1"}, {0, "B1,A1"}, {2, "A1,B1"}, {2, "B1,A1"}, {1, "B1,A1"}};
    for (const Caso& c : casos) {
        f->RxDBGrid55->horizontalHeader()->sectionClicked(c.coluna);
        QCoreApplication::processEvents();
        EXPECT_EQ(codigos(), QLatin1String(c.esperado)) << c.coluna;
    }
}

TEST_F(Venda, OnlyPrivilegedUsersRedateASale)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("ARROZ"), 100, 3);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    item(f, QStringLiteral("A1"), QStringLiteral("1"));
    f->DBEdit3->setFocus();
    // The date field stays read-only without the FATURADO right.
    EXPECT_TRUE(f->DBEdit3->ReadOnly());
    f->DbIDEPRO->setFocus();
    direitos("FATURADO = 'S'");
    // With the right, the date can be typed, and it is saved once the focus leaves the field.
    digita(f->DBEdit3, QStringLiteral("01032026"));
    f->DbIDEPRO->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar("select DATVEN from venda"), QStringLiteral("01/03/2026"));
    EXPECT_TRUE(f->DBEdit3->ReadOnly());

    // The photo menu on an item without a photo file.
    f->RxDBGrid55->findChild<QAction*>(QStringLiteral("MostrarFoto1"))->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Foto não encontrada."));
}

TEST_F(Venda, TheMainWindowDeletesAnOpenSaleBeforeTheTaxWindow)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("ARROZ"), 100, 3);
    TFrmVenda* f = abre();
    press(Qt::Key_F1);
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuVendaProd->State(), dsInsert);
    // Deleting the form while an item is in insert state cancels that item, and the form is no
    // longer listed as open.
    delete f;
    EXPECT_FALSE(FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")));
    EXPECT_EQ(dm->QuVendaProd->State(), dsBrowse);
    // The product query is put back to its design statement, split on CRLF for the comparison.
    EXPECT_EQ(dm->QuProduto->SQL.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), dm->DesignSQL(QStringLiteral("QuProduto")));
}

} // namespace
