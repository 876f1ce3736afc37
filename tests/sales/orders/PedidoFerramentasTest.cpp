// The order form's tools offscreen: returning items by reading their code (stock, totals with
// the freight, instalments and receivables, the refusal while one is received).

#include "PedidoFixture.h"

#include "sales/orders/PedidoBanco.h"

#include "data/DMDep.h"
#include "data/Schema.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Fixture for the form's tools, built on the scripted-dialog fixture. Each test starts with
// PEDIDOLEITOR set to "S" in config.ini, and TearDown writes "N" back, since the file stays on
// disk and would otherwise carry the setting into later tests.
struct PedidoFerramentas : PedidoComDialogos {
    void SetUp() override
    {
        PedidoComDialogos::SetUp();
        // Written after the base SetUp and before any test opens the form, so the value is already
        // in place when the form starts.
        TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOLEITOR"), QStringLiteral("S"));
    }
    void TearDown() override
    {
        TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOLEITOR"), QStringLiteral("N"));
        // The base TearDown runs last, the reverse of SetUp's order.
        PedidoComDialogos::TearDown();
    }
    /// Order 5 with one item of product 10 ("P10", stock 100) of `quantidade` × `preco` and the
    /// freight `frete`; on the items tab.
    TFrmPedido* pedidoComQuantidade(double quantidade, double preco, double frete)
    {
        produto(10, 100, preco);
        // The stored order agrees with its item. For example, 3 × 10 gives 30 of goods in
        // VBRUTOPED and 35 in VLRPED with a freight of 5, while the item row inserted next holds
        // the same 3, 10 and 30.
        const double total = quantidade * preco;
        pedidoGravado(5, 1, total + frete, QStringLiteral("QTDPED = %1, VBRUTOPED = %2, FRETE = %3").arg(quantidade).arg(total).arg(frete));
        exec(QStringLiteral("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values (5, 10, %1, %2, %3)").arg(quantidade).arg(preco).arg(total));
        // abre can give null; every test asserts on the result before touching the form.
        TFrmPedido* f = abre();
        if (f)
            f->PageControl1->setCurrentWidget(f->TabSheet2);
        return f;
    }
    // Types a code into Edit2 and presses Return. processEvents then lets queued work run, so the
    // database can be checked right after the call.
    void le(TFrmPedido* f, const QString& codigo)
    {
        f->Edit2->setFocus();
        f->Edit2->setText(codigo);
        QTest::keyClick(f->Edit2, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(PedidoFerramentas, ReturnedItemGivesItsActualQuantityBackAndTheTotalKeepsTheFreight)
{
    struct Caso {
        double quantidade;
        QString item;    ///< the item left ("" when deleted)
        QString estoque; ///< product 10's stock after
        QString total;   ///< VLRPED after: goods + freight 5
    };
    // Each case reads P10 once from an item of quantity × 10 with freight 5. From 3, the item
    // keeps 2|20, stock goes from 100 to 101, and VLRPED is 20 + 5 = 25. From 1, the item is
    // deleted and only the freight 5 remains. From 0.5, the item is also deleted, but stock rises
    // by just 0.5 to 100,5.
    for (const Caso& k : {Caso{3, QStringLiteral("2|20"), QStringLiteral("101"), QStringLiteral("25")},
                          Caso{1, QString(), QStringLiteral("101"), QStringLiteral("5")},
                          Caso{0.5, QString(), QStringLiteral("100,5"), QStringLiteral("5")}}) {
        SCOPED_TRACE(k.quantidade);
        // Each pass clears these tables because pedidoComQuantidade always inserts order 5 and
        // product 10, which would collide with the previous pass's rows.
        exec("delete from pedido");
        exec("delete from pedidoprod");
        exec("delete from produto");
        TFrmPedido* f = pedidoComQuantidade(k.quantidade, 10, 5);
        ASSERT_NE(f, nullptr);
        le(f, QStringLiteral("P10"));
        // When the item was deleted, no row is left and the expected result is the empty string.
        EXPECT_EQ(linhas("select concat_ws('|', qtdpro, totpro) from pedidoprod"), k.item);
        EXPECT_EQ(linhas("select qtdpro from produto where codpro = 10"), k.estoque);
        EXPECT_EQ(linhas("select vlrped from pedido"), k.total);
        // After each read, the code box is expected to be empty again for the next code.
        EXPECT_TRUE(f->Edit2->text().isEmpty());
        delete f;
    }
}

TEST_F(PedidoFerramentas, ReturnSpreadsTheNewTotalOverTheInstalmentsUnlessOneIsReceived)
{
    // 3 × 33.34 = 100.02 of goods, plus the freight 33.34, gives 133.36. The two instalments
    // inserted below, 66.69 + 66.67, match that total.
    TFrmPedido* f = pedidoComQuantidade(3, 33.34, 33.34);
    ASSERT_NE(f, nullptr);
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values "
         "(5, 1, 2, 1, '2024-04-09', 66.69), (5, 2, 2, 1, '2024-05-09', 66.67)");
    exec("insert into receber (NUMREC, CONREC, CODPED, CODCLI, VLRREC, VLRMEN) values ('5/1', 'N', 5, 1, 66.69, 66.69), "
         "('5/2', 'N', 5, 1, 66.67, 66.67)");
    // Requery so the form's instalment dataset sees the rows inserted behind its back by exec.
    dm->QuPedidoVenc->Requery();
    le(f, QStringLiteral("P10"));
    // After one unit is returned, the goods are 2 × 33.34 = 66.68. With the freight 33.34 the
    // order is worth 100.02, and both instalments and both receivables are expected to take 100.02
    // / 2 = 50.01 each.
    EXPECT_EQ(linhas("select vlrped from pedido"), QStringLiteral("100,02"));
    EXPECT_EQ(linhas("select vlrven from pedidovenc order by numven"), QStringLiteral("50,01;50,01"));
    // concat yields text, so these values keep the dot, while the numeric columns above come back
    // with a comma.
    EXPECT_EQ(linhas("select concat(vlrrec, '/', vlrmen) from receber order by numrec"), QStringLiteral("50.01/50.01;50.01/50.01"));

    // With instalment 5/1 received, the next return must be refused with kParcelaRecebida. The
    // item still holds 2 and the stock 101, so nothing was written before the refusal.
    exec("update receber set CONREC = 'S', RECMEN = '2024-03-10' where NUMREC = '5/1'");
    le(f, QStringLiteral("P10"));
    EXPECT_EQ(dialogs->messages().last(), pedido::kParcelaRecebida);
    EXPECT_EQ(linhas("select qtdpro from pedidoprod"), QStringLiteral("2"));
    EXPECT_EQ(linhas("select qtdpro from produto where codpro = 10"), QStringLiteral("101"));

    // A code that is not among the order's items.
    le(f, QStringLiteral("XYZ"));
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Código não encontrado."));
    delete f;
}

// ---------------------------------------------------------------- copy and service order

TEST_F(PedidoFerramentas, CopyLowersTheStockAgainAndAProductWithoutStockStopsItBeforeAnything)
{
    // One item of 1.5 × 10 with freight 5 makes the order worth 20. MostraStatus becomes a no-op
    // so the copy's status calls do nothing during the test.
    TFrmPedido* f = pedidoComQuantidade(1.5, 10, 5);
    ASSERT_NE(f, nullptr);
    TFrmPedido::MostraStatus = [](const QString&, const QString&) {};
    // Stock 1 is below the item's 1.5, so the copy must stop with the stock message before writing
    // anything: one order and stock 1 remain.
    exec("update produto set QTDPRO = 1 where codpro = 10");
    // Queues Yes for the first question the copy asks.
    dialogs->answer(MsgResult::Yes);
    f->cxButton19->click();
    EXPECT_TRUE(dialogs->messages().last().startsWith(QStringLiteral("Quantidade em estoque não disponível.\r\nPRODUTO 10\r\nEstoque atual: 1\r\n")))
        << dialogs->messages().last().toStdString();
    EXPECT_EQ(linhas("select count(*) from pedido"), QStringLiteral("1"));
    EXPECT_EQ(linhas("select qtdpro from produto"), QStringLiteral("1"));

    exec("update produto set QTDPRO = 100 where codpro = 10");
    // clear drops the first attempt's messages, so last() below refers to this run.
    dialogs->clear();
    dialogs->answer(MsgResult::Yes);
    f->cxButton19->click();
    // The copy becomes order 6, with no customer but the same total 20 and freight 5.00. Its item
    // carries qtdestoque 98.5, the stock after lowering 100 by 1.5. Order 5's item leaves
    // qtdestoque null, which concat_ws omits.
    EXPECT_EQ(linhas("select concat_ws('|', CODPED, coalesce(CODCLI, 'sem'), CONFNFE, SITUACAO, VLRPED, FRETE) from pedido order by codped"),
              QStringLiteral("5|1|N|A|20|5.00;6|sem|N|A|20|5.00"));
    EXPECT_EQ(linhas("select concat_ws('|', codped, qtdpro, prepro, totpro, qtdestoque) from pedidoprod order by codped"),
              QStringLiteral("5|1.5|10|15;6|1.5|10|15|98.5"));
    EXPECT_EQ(linhas("select qtdpro from produto"), QStringLiteral("98,5"));
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Selecione um Cliente."));
    // The form is left on the new order 6, whose customer is null.
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 6);
    EXPECT_TRUE(dm->QuPedido->FieldByName(QStringLiteral("CODCLI"))->IsNull());
    delete f;
}

TEST_F(PedidoFerramentas, WholesaleCopyTakesTodaysPricesAndItsTotalKeepsTheFreight)
{
    // ATACADO is switched on and QuConfig reopened, so the form opened next reads the new
    // configuration.
    exec("update config set ATACADO = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmPedido* f = pedidoComQuantidade(2, 12, 5);
    ASSERT_NE(f, nullptr);
    TFrmPedido::MostraStatus = [](const QString&, const QString&) {};
    // Prices change after the order was stored. The copy is expected to take today's PREPRO 15,
    // not the stored 12 nor ATAPRO 13: 2 × 15 = 30 of goods and 30 + 5 = 35 with the freight, with
    // ATACADO "N" on the new order.
    exec("update produto set PREPRO = 15, ATAPRO = 13 where codpro = 10");
    // Yes and then No answer the copy's first two questions in turn.
    dialogs->answer(MsgResult::Yes).answer(MsgResult::No);
    f->cxButton19->click();
    EXPECT_EQ(linhas("select concat_ws('|', prepro, totpro) from pedidoprod where codped = 6"), QStringLiteral("15|30"));
    EXPECT_EQ(linhas("select concat_ws('|', VBRUTOPED, VLRPED, ATACADO) from pedido where codped = 6"), QStringLiteral("30|35|N"));
    delete f;
}

TEST_F(PedidoFerramentas, ServiceOrderTakesTheOrderWithItsObservationCleanedAndMovesNoStock)
{
    // Two units at 10 and no freight, so the service order is worth 20.
    TFrmPedido* f = pedidoComQuantidade(2, 10, 0);
    ASSERT_NE(f, nullptr);
    TFrmPedido::MostraStatus = [](const QString&, const QString&) {};
    exec("delete from os");
    exec("delete from osprod");
    // In DEFEITO, after the "Gerado do Pedido: 5" prefix, the observation is expected without its
    // comma and parentheses.
    exec("update pedido set OBSPED = 'Urgente, cliente (retirar)' where codped = 5");
    exec("update produto set CUSPRO = 4, LUCPRO = 30 where codpro = 10");
    // Refresh so the open order carries the updated OBSPED that the service order takes.
    dm->QuPedido->Refresh();
    dialogs->answer(MsgResult::Yes);
    f->cxButton18->click();
    EXPECT_EQ(linhas("select concat_ws('|', CODCLI, CODFUN, VLROS, BAIXAOS, DEFEITO) from os"),
              QStringLiteral("1|1|20|N|Gerado do Pedido: 5  Urgente cliente retirar"));
    // MARGEMPRO and CUSTOPRO come from the product's LUCPRO 30 and CUSPRO 4. CUSTOTOTAL is 2 × 4 =
    // 8.00.
    EXPECT_EQ(linhas("select concat_ws('|', CODPRO, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) from osprod"),
              QStringLiteral("10|2|10|20|30|4|8.00"));
    // Stock stays at 100, because the service order moves no stock.
    EXPECT_EQ(linhas("select qtdpro from produto"), QStringLiteral("100"));
    delete f;
}

// ---------------------------------------------------------------- debt view and labels

TEST_F(PedidoFerramentas, DebtViewShowsWhatIsLeftOfTheCreditLimit)
{
    struct Caso {
        int cliente;
        const char* receber; ///< open amounts of the customer
        QString texto;
    };
    // Customer 3 has a limit of 1000. The open receivables count (1000 + 250 = 1250), the received
    // 400 does not, and the available limit is 1000 − 1250 = −250. Customer 1 has no limit, so
    // only the debt line shows, or "Não há Saldo Devedor." once everything is received.
    const QList<Caso> casos{
        {3, "(3, 'N', 1000), (3, 'N', 250), (3, 'S', 400)",
         QStringLiteral("Limite de crédito: R$ 1.000,00\r\n\r\nTotal do Saldo Devedor: R$ 1.250,00\r\n\r\nLimite Disponível: R$ -250,00\t")},
        {1, "(1, 'N', 50)", QStringLiteral("Total do Saldo Devedor: R$ 50,00")},
        {1, "(1, 'S', 50)", QStringLiteral("Não há Saldo Devedor.")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        exec("delete from pedido");
        exec("delete from receber");
        // The case's value list is pasted into the insert as SQL text.
        exec(QStringLiteral("insert into receber (CODCLI, CONREC, VLRREC) values %1").arg(QLatin1String(k.receber)));
        pedidoGravado(5, k.cliente, 10);
        TFrmPedido* f = abre();
        ASSERT_NE(f, nullptr);
        // Cleared after opening so last() is the message produced by the button.
        dialogs->clear();
        f->cxLimitCre->click();
        ASSERT_FALSE(dialogs->messages().isEmpty());
        EXPECT_EQ(dialogs->messages().last(), k.texto);
        delete f;
    }
}

TEST_F(PedidoFerramentas, LabelsReplaceTheQueueWithTheOrderItems)
{
    TFrmPedido* f = pedidoComQuantidade(2, 10.5, 0);
    ASSERT_NE(f, nullptr);
    // An unrelated row is queued first so the test shows the queue is replaced, not appended to.
    exec("delete from etiqueta");
    exec("insert into etiqueta (CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) values (99, 'X', 'OUTRA', 1, 1)");
    // The description has double quotes and a comma. On the label, each double quote is expected
    // to become a blank and the comma a dot.
    exec("update produto set DESPRO = 'CAFE \"ESPECIAL\", 500G' where codpro = 10");
    dialogs->answer(MsgResult::Yes);
    f->cxButton13->click();
    // Only product 10's label remains, with code P10, price 10.5 and the item's quantity 2.
    EXPECT_EQ(linhas("select concat_ws('|', CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) from etiqueta"), QStringLiteral("10|P10|CAFE  ESPECIAL . 500G|10.5|2"));
    delete f;
}

// ---------------------------------------------------------------- depot, delivery marks, WhatsApp, hint

TEST_F(PedidoFerramentas, DepotButtonCopiesTheOpenProductsDepotStockWithItsCodeAsAValue)
{
    // A second database stands for the depot. The block below gives it the schema and its
    // products, and its connection exists only inside the block.
    const QString deposito = test::TestDatabase::instance().createExtraDatabase(QStringLiteral("depositopedido"));
    {
        TADOConnection setup;
        setup.setConnectionString(test::TestDatabase::instance().connectionString(deposito));
        setup.Open();
        SchemaUpdater(setup).update();
        setup.Execute(QStringLiteral("delete from produto"));
        // Two depot rows share IDEPRO P10, with stocks 9 and 42.5. The third row's IDEPRO, full of
        // quotes, is also given to local product 11 further down.
        setup.Execute(QStringLiteral("insert into produto (IDEPRO, DESPRO, QTDPRO, CODIGO, INVISIVEL) values ('P10', 'A', 9, 'B', 'N'), "
                                     "('P10', 'A', 42.5, 'A', 'N'), ('x\" or \"1\"=\"1', 'C', 7, 'A', 'N')"));
    }
    // The depot data module is installed for the test. The scope guard removes it and restores the
    // standard TextoConexao even when an assertion returns early.
    TDMDep dep;
    SetDMDep(&dep);
    const auto fim = qScopeGuard([] {
        SetDMDep(nullptr);
        TDMDep::TextoConexao = [](const QString& server) { return TADOConnection::StandardConnectionString(server); };
    });
    // Every server name maps to the test depot database.
    TDMDep::TextoConexao = [&](const QString&) { return test::TestDatabase::instance().connectionString(deposito); };
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    // The button reads the depot address from this registry value; later the test shows that an
    // empty value stops the read.
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    // The depot option is switched on and QuConfig reopened so the form sees it.
    exec("update config set DEPCONFIG = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmPedido* f = pedidoComQuantidade(1, 10, 0);
    ASSERT_NE(f, nullptr);
    // Product 11 shares the quoted IDEPRO of the third depot row. It must keep QTDDEP 0, since
    // only the open product is updated.
    produto(11, 5, 1, QStringLiteral("IDEPRO = 'x\" or \"1\"=\"1', QTDDEP = 0"));
    exec("update produto set QTDDEP = 0");
    EXPECT_EQ(f->DBEdit3->toolTip(), QStringLiteral("Qtd Atual | Estoque do Depósito"));

    f->cxButton21->click();
    // The depot's first row by its own order gives the open product's stock; no other changes.
    EXPECT_EQ(linhas("select concat_ws('|', codpro, qtddep) from produto order by codpro"), QStringLiteral("10|42.5;11|0"));
    // The field on screen shows the new depot stock with the locale's decimal comma.
    EXPECT_EQ(f->DBEdit3->text(), QStringLiteral("42,5"));
    EXPECT_TRUE(dep.ConnectDep->Connected());

    // Without an address, or with the depot switched off, nothing is read.
    exec("update produto set QTDDEP = 0");
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QString());
    f->cxButton21->click();
    exec("update config set DEPCONFIG = 'N'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    f->cxButton21->click();
    EXPECT_EQ(linhas("select sum(qtddep) from produto"), QStringLiteral("0"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
    delete f;
}

// Adds PEDIDOENTREGUE = "S" on top of the tools fixture and writes "N" back before the tools
// fixture's own TearDown.
struct PedidoEntrega : PedidoFerramentas {
    void SetUp() override
    {
        PedidoFerramentas::SetUp();
        TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOENTREGUE"), QStringLiteral("S"));
    }
    void TearDown() override
    {
        TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOENTREGUE"), QStringLiteral("N"));
        PedidoFerramentas::TearDown();
    }
};

TEST_F(PedidoEntrega, OrderIsMarkedDeliveredWhenItsLastItemIsAndKeepsTheMark)
{
    produto(10, 100, 10);
    pedidoGravado(5, 1, 30, QStringLiteral("QTDPED = 3"));
    // Three items of one unit each: the first two marked "X", the third blank.
    exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO, ENTREGUE) values (5, 10, 1, 10, 10, 'X'), (5, 10, 1, 10, 10, 'X'), "
         "(5, 10, 1, 10, 10, '')");
    // Requery only when the product dataset is already open, so it sees product 10 inserted by
    // exec.
    if (dm->QuProduto->Active())
        dm->QuProduto->Requery();
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // nullif and coalesce show both blank and null marks as "-".
    auto marcas = [&] { return linhas("select coalesce(nullif(ENTREGUE, ''), '-') from pedidoprod order by codaut"); };
    auto entregue = [&] { return linhas("select coalesce(nullif(ENTREGUE, ''), '-') from pedido"); };
    // Leaves the items tab and comes back. The order's mark is checked after each such round trip.
    auto sai = [&] {
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        QCoreApplication::processEvents();
        f->PageControl1->setCurrentWidget(f->TabSheet2);
    };
    // Locate moves the grid's dataset to that row; a double click on column 7 then switches that
    // item's mark, on or off.
    auto duploClique = [&](int codaut) {
        ASSERT_TRUE(dm->QuPedidoProd->Locate(QStringLiteral("CODAUT"), codaut));
        emit f->RxDBGrid55->cellDoubleClicked(0, 7);
        QCoreApplication::processEvents();
    };
    // The three rows came from one insert, and the test takes their CODAUT values as consecutive,
    // so primeiro + 2 is the blank third item.
    const int primeiro = test::scalar(*dm->Connect, QStringLiteral("select min(codaut) from pedidoprod")).toInt();
    sai();
    EXPECT_EQ(entregue(), QStringLiteral("-")) << "two of three items delivered";

    // Marking the last item makes every item "X". Leaving then marks the order and turns
    // LblEntregue red.
    duploClique(primeiro + 2);
    EXPECT_EQ(marcas(), QStringLiteral("X;X;X"));
    sai();
    EXPECT_EQ(entregue(), QStringLiteral("X"));
    EXPECT_EQ(f->LblEntregue->styleSheet(), QStringLiteral("color: rgb(255, 0, 0);"));

    // Unmarking the first item does not take the order's mark away.
    duploClique(primeiro);
    EXPECT_EQ(marcas(), QStringLiteral("-;X;X"));
    sai();
    EXPECT_EQ(entregue(), QStringLiteral("X")) << "the order's mark stays";
    QCoreApplication::processEvents();
    // A picture of the main window is saved into the work directory.
    EXPECT_TRUE(principal->grab().save(test::workDir() + QStringLiteral("/pedido-entrega.png")));
    delete f;
}

TEST_F(PedidoFerramentas, WhatsAppOpensItsWindowWithTheFlagSetOrSaysItIsMissing)
{
    TFrmPedido* f = pedidoComQuantidade(1, 10, 0);
    ASSERT_NE(f, nullptr);
    QStringList flags;
    // The hook records the WhatsApp flag at the moment the window would open. The scope guard
    // clears the hook when the test ends.
    TFrmPedido::JanelaWhatsApp = [&] { flags << TFrmPedido::PegaWhatsApp(); };
    const auto fim = qScopeGuard([] { TFrmPedido::JanelaWhatsApp = nullptr; });
    // The flag starts at "N" and the final action is "Whats". ExecutaAcaoFinal is expected to open
    // the window once with the flag already at "S", and to leave cxWhats hidden.
    TFrmPedido::DefineWhatsApp(QStringLiteral("N"));
    TFrmPedido::EscolheAcaoFinal = [] { TFrmPedido::DefineAcaoFinal(QStringLiteral("Whats")); };
    f->ExecutaAcaoFinal();
    EXPECT_EQ(flags, QStringList{QStringLiteral("S")});
    EXPECT_FALSE(f->cxWhats->isVisible());

    // With no window hook, the button is expected to report that WhatsApp sending is unavailable.
    TFrmPedido::JanelaWhatsApp = nullptr;
    f->cxWhats->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("O envio de mensagens pelo WhatsApp não está disponível nesta versão."));
    delete f;
}

TEST_F(PedidoFerramentas, ReportButtonBlinksUntilTheMouseFindsItThreeTimes)
{
    struct Caso {
        const char* alerta;
        bool pisca;
        const char* depois; ///< config.ALERTA after the mouse went over the button
    };
    // Three cases. ALERTA null blinks and becomes "0" after the mouse enters. "2" blinks and
    // becomes "3". "3" does not blink and stays "3".
    for (const Caso& k : {Caso{"null", true, "0"}, Caso{"2", true, "3"}, Caso{"3", false, "3"}}) {
        SCOPED_TRACE(k.alerta);
        // The case text is pasted as SQL, so "null" sets the column to NULL.
        exec(QStringLiteral("update config set ALERTA = %1").arg(QLatin1String(k.alerta)));
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        TFrmPedido* f = abre();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Timer1->isActive(), k.pisca);
        if (k.pisca) {
            // Waiting 800 ms lets at least one timer tick hide the button.
            QTest::qWait(800);
            EXPECT_TRUE(f->cxButton8->isHidden()) << "one tick hides it";
        }
        // An Enter event stands for the mouse reaching the button. The timer must stop, the button
        // must show, and ALERTA must hold the case's new value.
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(f->cxButton8, &entra);
        EXPECT_FALSE(f->Timer1->isActive());
        EXPECT_FALSE(f->cxButton8->isHidden());
        EXPECT_EQ(linhas("select alerta from config"), QLatin1String(k.depois));
        delete f;
    }
}

} // namespace
