// The sales order offscreen on the real database: opening and its list, the header save with
// its numbering and checks, the edit lock, deleting an order with what hangs on it, items
// moving stock, the payment entry and the finishing with receivables and balances.

#include "PedidoFixture.h"

#include "sales/shared/RespondeJanelasTroco.h"

namespace {

// ---------------------------------------------------------------- opening

TEST_F(Pedido, ListCountComesFromTheFilterFileCappedAt400)
{
    // Uses the MariaDB sequence table to store 401 orders numbered 1 to 401, so the list has more
    // rows than any cap.
    exec("insert into pedido (CODPED, DATPED, CODVEN, CODCLI, SITUACAO) select seq, '2024-03-01', 1, 1, 'A' from seq_1_to_401");
    struct Caso {
        QString guardado;
        int esperado;
    };
    // Each pair is the count stored in the filter file and the rows expected. 401 is capped to
    // 400. 400 and 37 are taken as they are. An empty or non-numeric value falls back to 100.
    for (const Caso& k : {Caso{QStringLiteral("401"), 400}, Caso{QStringLiteral("400"), 400}, Caso{QStringLiteral("37"), 37}, Caso{QString(), 100},
                          Caso{QStringLiteral("abc"), 100}}) {
        // Rewritten before every opening, since the form reads the count only when it opens.
        TIniFile filtro(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
        filtro.WriteString(QStringLiteral("FILTROS"), QStringLiteral("PEDIDO"), k.guardado);
        TFrmPedido* f = abre();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(dm->QuPedido->RecordCount(), k.esperado) << k.guardado.toStdString();
        // Whatever the count, the first row is order 401, so the list starts from the highest
        // number.
        EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 401);
        delete f;
    }
}

TEST_F(Pedido, SettingsShowFreightReaderAndDeliveryControls)
{
    struct Caso {
        QString frete, leitor, entregue;
        bool veFrete, veLeitor, veEntrega;
    };
    // With empty settings the freight box shows and the reader and delivery controls stay hidden.
    // "N", "S", "S" flips all three. "S", "N", "N" behaves like the empty case.
    const Caso casos[] = {{{}, {}, {}, true, false, false}, {"N", "S", "S", false, true, true}, {"S", "N", "N", true, false, false}};
    for (const Caso& k : casos) {
        TIniFile conf(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")));
        conf.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOFRETE"), k.frete);
        conf.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOLEITOR"), k.leitor);
        conf.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOENTREGUE"), k.entregue);
        TFrmPedido* f = abre();
        EXPECT_EQ(!f->FCPedidoFrete->isHidden(), k.veFrete) << k.frete.toStdString();
        EXPECT_EQ(!f->Edit2->isHidden(), k.veLeitor);
        EXPECT_EQ(!f->CXEntregue->isHidden(), k.veEntrega);
        // Grid column 3 is hidden together with the delivery box.
        EXPECT_EQ(f->RxDBGrid55->isColumnHidden(3), !k.veEntrega);
        delete f;
    }
}

// ---------------------------------------------------------------- header

TEST_F(Pedido, NewOrderTakesTheNextNumberAtItsSaveAndShowsTheItems)
{
    // Order 7 already exists, so a new order proposes 8.
    pedidoGravado(7, 1, 0);
    TFrmPedido* f = abre();
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuPedido->State(), dsInsert);
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 8);
    // Another workstation saves order 8 meanwhile: this one is numbered 9 at its save.
    pedidoGravado(8, 1, 0);
    // The number is taken again at the save. With order 8 stored by the other workstation, this
    // one becomes 9, and orders 7, 8 and 9 make the count of 3.
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("select count(*) from pedido"), "3");
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 9);
    EXPECT_EQ(scalar("select concat(codcli, '/', codven, '/', situacao, '/', datped) from pedido where codped = 9"), "1/1/A/2024-03-10");
    // The customer's last purchase is written in dd/MM/yyyy text, unlike the ISO date of the
    // order.
    EXPECT_EQ(scalar("select ultcompra from cliente where codcli = 1"), "10/03/2024");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    // After the header save the items tab is shown with a new item already in insert.
    EXPECT_EQ(dm->QuPedidoProd->State(), dsInsert);
}

TEST_F(Pedido, HeaderChecksRefuseBeforeAnythingIsStoredAlsoOnF10)
{
    struct Caso {
        int cliente;
        int tecla;
        QString mensagem;
    };
    // Customer 2 is refused with the same text on F6 and on F10.
    const Caso casos[] = {{2, Qt::Key_F6, QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado.")},
                          {2, Qt::Key_F10, QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado.")}};
    for (const Caso& k : casos) {
        ScriptedDialogs dialogs;
        TFrmPedido* f = abre();
        press(Qt::Key_F5);
        dm->QuPedido->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(k.cliente);
        press(k.tecla);
        EXPECT_EQ(dialogs.last().text, k.mensagem);
        EXPECT_EQ(scalar("select count(*) from pedido"), "0");
        // A refusal also leaves insert state, so no half-typed header stays open.
        EXPECT_NE(dm->QuPedido->State(), dsInsert);
        delete f;
    }
}

TEST_F(Pedido, CustomerNoticeRefusedCancelsTheNewOrder)
{
    // Turns on the notice flag with a note. The note is shown in front of the confirmation
    // question, and the scripted No answers it.
    exec("update cliente set OBSCLIAVISO = 'S', OBSCLI = 'Paga só em dinheiro' where codcli = 1");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::No);
    TFrmPedido* f = abre();
    press(Qt::Key_F5);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Paga só em dinheiro\r\n\r\nGostaria de prosseguir com a venda mesmo assim ?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(scalar("select count(*) from pedido"), "0");
    Q_UNUSED(f);
}

TEST_F(Pedido, FinishedOrderIsLockedUnlessTheUserMayChangeInvoicedOrders)
{
    // An invoiced order: F7 is refused and the table stays in browse.
    pedidoGravado(5, 1, 10, QStringLiteral("FATPED = 'S'"));
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    press(Qt::Key_F7);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este Pedido de Venda já foi finalizado, não sendo possível a alteração."));
    EXPECT_EQ(dm->QuPedido->State(), dsBrowse);
    delete f;
    // With the right to change invoiced orders the same key opens the edit.
    direitos(QStringLiteral("FATURADO = 'S'"));
    f = abre();
    press(Qt::Key_F7);
    EXPECT_EQ(dm->QuPedido->State(), dsEdit);
}

TEST_F(Pedido, CopyPassAppliesToThatCopyOnly)
{
    pedidoGravado(5, 1, 10);
    pedidoGravado(6, 1, 10);
    direitos(QStringLiteral("PEDIDODEVENDA2 = 'N'"));
    // The pass names order 5, but the list opens on order 6. Order 6 is still refused at its save
    // because the user lacks the change right.
    TFrmPedido::DefineEstado(QStringLiteral("LiberaAlteracaoCopia"), QStringLiteral("5"));
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    ASSERT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 6);
    press(Qt::Key_F7);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para alteração."));
    Q_UNUSED(f);
}

TEST_F(Pedido, DeletingAnOrderTakesItsRowsAndGivesTheStockBack)
{
    // Product 10 holds 4 units before the order with 6 of it is deleted.
    produto(10, 4, 5);
    pedidoGravado(5, 1, 30, QStringLiteral("SITUACAO = 'F'"));
    exec("insert into pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 10, 6, 5, 30)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, 1, 2, '2024-04-09', 30, 1)");
    exec("insert into receber (NUMREC, CONREC, CODPED, CODCLI, VLRREC, VLRMEN) values ('5/1', 'N', 5, 1, 30, 30)");
    // One slip not yet sent and one already sent. Only the sent slip, number 2, must remain.
    exec("insert into boleto (CODBOL, MODTIP, MODCOD, ENVIADO) values (1, 'PED', '5', 'N'), (2, 'PED', '5', 'S')");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::OK);
    TFrmPedido* f = abre();
    press(Qt::Key_F8);
    EXPECT_EQ(scalar("select count(*) from pedido"), "0");
    EXPECT_EQ(scalar("select count(*) from pedidoprod"), "0");
    EXPECT_EQ(scalar("select count(*) from pedidovenc"), "0");
    EXPECT_EQ(scalar("select count(*) from receber where codped = 5"), "0");
    EXPECT_EQ(linhas("select codbol from boleto order by codbol"), "2");
    // 4 + 6 = 10 units come back, and the product is flagged "S" for the mobile update.
    EXPECT_EQ(scalar("select concat(qtdpro, mobileatualiza) from produto where codpro = 10"), "10S");
    Q_UNUSED(f);
}

TEST_F(Pedido, DeletingAnOrderWithAReceivedInstalmentIsRefusedWholly)
{
    produto(10, 4, 5);
    pedidoGravado(5, 1, 30, QStringLiteral("SITUACAO = 'F'"));
    exec("insert into pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 10, 6, 5, 30)");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, 1, 1, '2024-03-10', 30, 1)");
    exec("insert into receber (NUMREC, CONREC, CODPED, CODCLI, VLRREC, VLRMEN, RECMEN) values ('5/1', 'S', 5, 1, 30, 30, '2024-03-10')");
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::OK);
    TFrmPedido* f = abre();
    press(Qt::Key_F8);
    // A receivable marked received stops the whole delete. Items, receivables and the stock of 4
    // all stay as they were.
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Este pedido possui parcelas já recebidas.")));
    EXPECT_EQ(scalar("select count(*) from pedidoprod"), "1");
    EXPECT_EQ(scalar("select count(*) from receber"), "1");
    EXPECT_EQ(scalar("select qtdpro from produto where codpro = 10"), "4");
    Q_UNUSED(f);
}

// ---------------------------------------------------------------- items and stock

TEST_F(Pedido, RepeatedItemsAreWeighedAgainstTheStockSeenAtTheFirst)
{
    // Stock 10 at price 5.
    produto(10, 10, 5);
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    novoPedido(f);
    item(f, 10, QStringLiteral("6"));
    // 10 - 6 leaves 4, and the product is flagged for the mobile update.
    EXPECT_EQ(scalar("select concat(qtdpro, mobileatualiza) from produto where codpro = 10"), QStringLiteral("4S"));
    // The second item of 6 is weighed against the 10 seen at the first item less the 6 taken, so
    // it is refused. The order stays at one item, 6 × 5 = 30, quantity 6.
    item(f, 10, QStringLiteral("6"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Estoque não disponível."));
    EXPECT_EQ(scalar("select count(*) from pedidoprod"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select qtdpro from produto where codpro = 10"), QStringLiteral("4"));
    EXPECT_EQ(scalar("select concat(vbrutoped, '/', vlrped, '/', qtdped) from pedido"), QStringLiteral("30/30/6"));
}

TEST_F(Pedido, EditingAnItemMovesStockAndRecipeByTheChangeWhateverKeyStartedIt)
{
    // Runs the same edit once from F7 and once from F3. Each pass clears the tables so the stock
    // starts fresh.
    for (int tecla : {int(Qt::Key_F7), int(Qt::Key_F3)}) {
        SCOPED_TRACE(tecla == Qt::Key_F7 ? "F7" : "F3");
        for (const char* t : {"pedido", "pedidoprod", "produto", "producao"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update config set PRODUCAO = 'S', PRODUCAOMOVPED = 'S'");
        produto(10, 20, 5);
        produto(11, 50, 1);
        exec("update produto set MOBILEATUALIZA = 'N'");
        // Each unit of product 10 uses 2 units of product 11, and the config switches make order
        // items move that recipe.
        exec("insert into producao (CODPRO, CODPRODUCAO, QTDPRO) values (10, 11, 2)");
        ScriptedDialogs dialogs;
        TFrmPedido* f = abre();
        novoPedido(f);
        item(f, 10, QStringLiteral("5"));
        // 5 units take 20 → 15 of product 10 and 5 × 2 = 10, so 50 → 40, of product 11.
        EXPECT_EQ(linhas("select concat(codpro, ':', qtdpro) from produto order by codpro"), QStringLiteral("10:15;11:40"));
        press(tecla);
        // F3 also opens a modal window over the order. It must be closed before the item can be
        // edited.
        if (tecla == Qt::Key_F3)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TForm*>(w); form && form != f && form->isShownModal())
                    form->Close();
        ASSERT_EQ(dm->QuPedidoProd->State(), dsEdit);
        digita(f->dxDBSpinEdit1, QStringLiteral("3"));
        press(Qt::Key_F6);
        // Going from 5 to 3 returns the difference of 2 (15 → 17) and 4 recipe units (40 → 44),
        // and flags both products.
        EXPECT_EQ(linhas("select concat(codpro, ':', qtdpro, mobileatualiza) from produto order by codpro"), QStringLiteral("10:17S;11:44S"));
        EXPECT_EQ(scalar("select qtdpro from pedidoprod"), QStringLiteral("3"));
        delete f;
    }
}

TEST_F(Pedido, ChangingItemsOfAnOrderWithAReceivedInstalmentIsRefusedBeforeAnythingIsWritten)
{
    TFrmPedido* f = pedidoComItem(1, 30);
    exec("update pedido set SITUACAO = 'F'");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, 1, 1, '2024-03-10', 30, 1)");
    exec("insert into receber (NUMREC, CONREC, CODPED, CODCLI, VLRREC, VLRMEN, RECMEN) values ('5/1', 'S', 5, 1, 30, 30, '2024-03-10')");
    // The instalments were inserted behind the form's back, so its query is read again.
    dm->QuPedidoVenc->Requery();
    ScriptedDialogs dialogs;
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    press(Qt::Key_F7);
    digita(f->dxDBSpinEdit1, QStringLiteral("2"));
    press(Qt::Key_F6);
    // The refusal comes before any write: quantity 1, stock 100 and the 30/30 receivable are
    // unchanged.
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Este pedido possui parcelas já recebidas.")));
    EXPECT_EQ(scalar("select qtdpro from pedidoprod"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select qtdpro from produto where codpro = 10"), QStringLiteral("100"));
    EXPECT_EQ(linhas("select concat(vlrmen, '/', vlrrec) from receber"), QStringLiteral("30/30"));
}

TEST_F(Pedido, ItemChangesSpreadTheTotalOverTheInstalmentsWithTheRemainderOnTheLast)
{
    TFrmPedido* f = pedidoComItem(1, 90);
    exec("update pedido set SITUACAO = 'F'");
    // Three instalments of 30 make the 90.00 of the order, each with a receivable still open.
    for (int n = 1; n <= 3; ++n) {
        exec(QStringLiteral("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, %1, 2, '2024-04-09', 30, 1)").arg(n));
        exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODPED, CODCLI, VLRREC, VLRMEN) values ('5/%1', 'N', 5, 1, 30, 30)").arg(n));
    }
    produto(20, 10, 10);
    dm->QuPedidoVenc->Requery();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // Adding 1 × 10.00 makes 100.00, spread as 33.33, 33.33 and 33.34 over both the instalments
    // and their receivables.
    item(f, 20, QStringLiteral("1"));
    EXPECT_EQ(linhas("select concat(vlrven) from pedidovenc order by numven"), QStringLiteral("33.33;33.33;33.34"));
    EXPECT_EQ(linhas("select concat(vlrrec, '/', vlrmen) from receber order by numrec"), QStringLiteral("33.33/33.33;33.33/33.33;33.34/33.34"));
}

// ---------------------------------------------------------------- finishing

TEST_F(Pedido, GeneratedInstalmentsFollowThePlanAndAddUpToTheTotal)
{
    TFrmPedido* f = pedidoComItem(1, 100);
    ScriptedDialogs dialogs;
    // The scripted Yes answers the " Gerar Parcelas ? " question at the save.
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F11);
    ASSERT_EQ(dm->QuPedidoVenc->State(), dsInsert);
    // Picking the 30/60/90 plan fills the first date, 30 days after 10 March, and the count of 3.
    escolhePlano(f, QStringLiteral("30/60/90"));
    EXPECT_EQ(f->DBDateEdit1->date(), QDate(2024, 4, 9));
    EXPECT_EQ(f->dxSpinEdit2->value(), 3);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral(" Gerar Parcelas ? "));
    EXPECT_EQ(linhas("select concat(numven, ' ', datven, ' ', vlrven) from pedidovenc order by numven"),
              QStringLiteral("1 2024-04-09 33.33;2 2024-05-09 33.33;3 2024-06-08 33.34"));
    // Receivables are numbered order/instalment and carry the plan's name. The order becomes "F",
    // with the plan as its payment form.
    EXPECT_EQ(linhas("select concat(numrec, ' ', conrec, ' ', vlrrec, ' ', tiprec) from receber order by numrec"),
              QStringLiteral("5/1 N 33.33 30/60/90;5/2 N 33.33 30/60/90;5/3 N 33.34 30/60/90"));
    EXPECT_EQ(scalar("select concat(situacao, '/', formapag, '/', vlrped) from pedido"), QStringLiteral("F/30/60/90/100"));
    EXPECT_EQ(dialogosVencimento, 1);
}

TEST_F(Pedido, DeletingInstalmentsTakesTheirReceivablesSoFinishingAgainDoesNotDuplicate)
{
    TFrmPedido* f = pedidoComItem(1, 100);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F11);
    escolhePlano(f, QStringLiteral("30/60/90"));
    press(Qt::Key_F6);
    ASSERT_EQ(scalar("select count(*) from receber"), QStringLiteral("3"));
    // A slip never marked as sent (null) and one already sent. The delete must take the first and
    // keep the second.
    exec("insert into boleto (CODBOL, MODTIP, MODCOD, ENVIADO) values (1, 'PED', '5', null), (2, 'PED', '5', 'S')");
    dialogs.answer(MsgResult::OK);
    // Deleting the instalments also deletes their receivables and puts the order back to "A" with
    // no payment form.
    press(Qt::Key_F8);
    EXPECT_EQ(scalar("select count(*) from pedidovenc"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from receber"), QStringLiteral("0"));
    EXPECT_EQ(linhas("select codbol from boleto"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select concat(situacao, '/', formapag, '/', vlrped) from pedido"), QStringLiteral("A//100"));
    dialogs.answer(MsgResult::Yes);
    // Finishing again yields 3 receivables, not 6, since the old ones are gone.
    press(Qt::Key_F5);
    escolhePlano(f, QStringLiteral("30/60/90"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("select count(*) from receber"), QStringLiteral("3"));
}

TEST_F(Pedido, CreditLimitRefusesAnOrderDueLaterAndPaidOnTheOrderDateItIsReceivedIntoItsBank)
{
    // Customer 3 already has 800 open.
    exec("insert into receber (NUMREC, CONREC, CODCLI, VLRREC, VLRMEN) values ('99/1', 'N', 3, 800, 800)");
    TFrmPedido* f = pedidoComItem(3, 300);
    ScriptedDialogs dialogs;
    press(Qt::Key_F11);
    escolhePlano(f, QStringLiteral("30/60/90"));
    // One instalment due later for the whole 300 triggers the credit check, and the refusal stores
    // nothing.
    f->dxSpinEdit2->setValue(1);
    press(Qt::Key_F6);
    ASSERT_EQ(limites.size(), 1);
    EXPECT_TRUE(limites.first().startsWith(QStringLiteral("Limite de crédito atingido.")));
    EXPECT_EQ(scalar("select count(*) from pedidovenc"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from receber where codped = 5"), QStringLiteral("0"));

    // The deposit plan selects bank 3 and pays on the order date. That is received at once, so the
    // credit check is not run again and the count stays at 1.
    escolhePlano(f, QStringLiteral("DEPOSITO"));
    EXPECT_EQ(dm->QuPedidoVenc->FieldByName(QStringLiteral("CODBAN"))->AsInteger(), 3);
    press(Qt::Key_F6);
    EXPECT_EQ(limites.size(), 1);
    // Received on the order date into bank 3, whose balance ends at 400. No cash register is used,
    // so CODCAI stays 0.
    EXPECT_EQ(scalar("select concat(conrec, ' ', recmen, ' ', vlrrec, ' ', codban) from receber where codped = 5"), QStringLiteral("S 2024-03-10 300 3"));
    EXPECT_EQ(scalar("select salban from banco where codban = 3"), QStringLiteral("400"));
    EXPECT_EQ(scalar("select codcai from pedido"), QStringLiteral("0"));
}

TEST_F(Pedido, EnteredTotalMayDifferFromTheOrderByLessThanOneReal)
{
    struct Caso {
        QString total;
        QString mensagem;
        QString parcelas;
    };
    // Each row is the typed total, the expected message and the instalment count. 99,01 is within
    // one real of 100 and saves one instalment. 98,99 is refused, and the instalment value stays
    // 100.
    const Caso casos[] = {{QStringLiteral("99,01"), QString(), QStringLiteral("1")},
                          {QStringLiteral("98,99"), QStringLiteral("O VALOR TOTAL informado está abaixo do valor da venda."), QStringLiteral("0")}};
    for (const Caso& k : casos) {
        // The order is rebuilt from nothing for each case.
        for (const char* t : {"pedido", "pedidoprod", "pedidovenc", "receber", "produto"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        ScriptedDialogs dialogs;
        TFrmPedido* f = pedidoComItem(1, 100);
        press(Qt::Key_F11);
        valorTotal(f, k.total);
        press(Qt::Key_F6);
        EXPECT_EQ(scalar("select count(*) from pedidovenc"), k.parcelas) << k.total.toStdString();
        if (!k.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs.last().text, k.mensagem);
            EXPECT_EQ(dm->QuPedidoVenc->FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 100);
        }
        delete f;
    }
}

TEST_F(Pedido, RefusedPixTakesTheGeneratedInstalmentsAndTheirReceivables)
{
    exec("update cobrancapix set ATIVO = 'S'");
    // The flow for plan 4 becomes two instalments with no days between them.
    exec("update fluxovenda set NUMVEN = 2, PRAVEN = 0 where CODVEN = 4");
    respostaPix = QStringLiteral("N");
    TFrmPedido* f = pedidoComItem(1, 100);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F11);
    escolhePlano(f, QStringLiteral("PIX"));
    press(Qt::Key_F6);
    // The PIX charge asks for one instalment, 100 / 2 = 50.
    EXPECT_EQ(pix, (QList<double>{50}));
    // After the refusal, the instalments and receivables just written are removed and the order
    // goes back to "A".
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("PIX cancelado !!! O Pedido não foi finalizado.")));
    EXPECT_EQ(scalar("select count(*) from pedidovenc"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from receber"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select situacao from pedido"), QStringLiteral("A"));
}

TEST_F(Pedido, DiscountBoxesHoldTheLimitAndKeepEachOtherInStep)
{
    // The user may give at most 10 % off.
    direitos(QStringLiteral("LIMDESCTOTVEN = 'S', LIMDESCTOTVENVALOR = 10"));
    TFrmPedido* f = pedidoComItem(3, 200);
    exec("update pedido set FRETE = 15");
    dm->QuPedido->Refresh();
    press(Qt::Key_F11);
    ASSERT_EQ(dm->QuPedidoVenc->State(), dsInsert);
    digita(f->dxSpinEdit1, QStringLiteral("-8"));
    // Customer 3's limit of 5 cuts the typed -8 to -5, and the amount box shows 200 × -5 % = -10.
    EXPECT_DOUBLE_EQ(f->dxSpinEdit1->value(), -5);
    EXPECT_DOUBLE_EQ(f->dxSpinEdit3->value(), -10);
    exec("update cliente set LIMITEDESC = 0 where codcli = 3");
    digita(f->dxSpinEdit3, QStringLiteral("-20"));
    // The amount box recomputes only when editing finishes, so the signal is emitted by hand.
    emit f->dxSpinEdit3->editingFinished();
    // With the customer limit now 0, -20 on 200 is -10 %, inside the user's 10. The instalment is
    // 200 - 20 + 15 freight = 195.
    EXPECT_DOUBLE_EQ(f->dxSpinEdit1->value(), -10);
    EXPECT_EQ(dm->QuPedidoVenc->FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 195);
}


// ---------------------------------------------------------------- output

TEST_F(Pedido, PrintGateStopsPrintsOfAnOrderWithoutPlanButTheMailPdfIsWritten)
{
    // Requires the instalments to be saved before printing.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PERMIMPFECHAR"), QStringLiteral("S"));
    TFrmPedido* f = pedidoComItem(1, 30);
    ScriptedDialogs dialogs;
    for (int tecla : {int(Qt::Key_F1), int(Qt::Key_F2)}) {
        press(tecla);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário fechar o Pedido \"Gravar o Vencimento\" antes de imprimir"));
    }
    EXPECT_EQ(previas, 0);
    // The mail path still writes the PDF even though both print keys were refused.
    roda([&] { f->EnviaPorEmail(); });
    const QString pdf = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\Pedido_5.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString() << dialogs.messages().join(u'|').toStdString();
    QProcess texto;
    // pdftotext pulls the text out so the test can look for the order's title, product and
    // customer.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("Pedido de Venda"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("PRODUTO 10"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("CONSUMIDOR"))) << lido.toStdString();
}

TEST_F(Pedido, ChangeHelpBeforeThePrintOfACashOrderInOneInstalment)
{
    // Turns on the change help. A single instalment on the order date counts as a cash order.
    exec("update config set GERATROCO = 'S'");
    TFrmPedido* f = pedidoComItem(1, 30);
    exec("update pedido set SITUACAO = 'F'");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, 1, 1, '2024-03-10', 30, 1)");
    dm->QuPedidoVenc->Requery();
    valorRecebido = QStringLiteral("50.5");
    ScriptedDialogs dialogs;
    press(Qt::Key_F1);
    ASSERT_EQ(trocos.size(), 1) << dialogs.messages().join(u'|').toStdString();
    // 50,50 received against 30,00 leaves 20,50. The text also spells the amount in words before
    // the preview opens.
    EXPECT_TRUE(trocos.first().startsWith(QStringLiteral("Recebido: R$ 50,50\t\r\n      Total: R$ 30,00\t\r\n\r\n     Troco: R$ 20,50\r\n\r\n")))
        << trocos.first().toStdString();
    EXPECT_TRUE(trocos.first().contains(QStringLiteral("Vinte Reais"))) << trocos.first().toStdString();
    EXPECT_EQ(previas, 1) << dialogs.messages().join(u'|').toStdString();
    Q_UNUSED(f);
}


TEST_F(Pedido, ChangeHelpAsksTheAmountInItsWindowAndShowsTheChange)
{
    exec("update config set GERATROCO = 'S'");
    pedidoComItem(1, 37.5);
    exec("update pedido set SITUACAO = 'F'");
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (5, 1, 1, '2024-03-10', 37.5, 1)");
    dm->QuPedidoVenc->Requery();
    janelasDoTroco();
    ScriptedDialogs dialogs;
    // Answers the amount window with 50 and records what each window showed.
    test::RespondeJanelasTroco janelas({QStringLiteral("50")}, test::workDir() + QStringLiteral("/troco"));
    press(Qt::Key_F1);
    ASSERT_EQ(janelas.vistas.size(), 2) << dialogs.messages().join(u'|').toStdString();
    const auto& valor = janelas.vistas[0];
    EXPECT_EQ(valor.nome, QStringLiteral("FormValor"));
    EXPECT_EQ(valor.titulo, QStringLiteral("Auxilio ao Troco"));
    EXPECT_EQ(valor.tamanho, QSize(510, 281));
    EXPECT_EQ(valor.total, QStringLiteral("<< 37,50 >>"));
    EXPECT_TRUE(valor.totalNegrito && valor.totalSublinhado && valor.totalVerde);
    EXPECT_EQ(janelas.vistas[1].titulo, QStringLiteral("Troco"));
    // 50,00 - 37,50 = 12,50, paid as one 10 note, one 2 note and one 50-cent coin.
    EXPECT_EQ(janelas.vistas[1].texto, QStringLiteral("\nRecebido: R$ 50,00\t\n      Total: R$ 37,50\t\n\n     Troco: R$ 12,50\n\n"
                                                      "1 Cédula de Dez Reais\n1 Cédula de Dois Reais\n1 Moeda de Cinquenta Centavos\n"));
    EXPECT_EQ(previas, 1) << "the print follows the change";
}

// ---------------------------------------------------------------- windows the form opens

/// Closes the windows the order opened over itself (the product picker).
static void fechaOutras(TFrmPedido* f)
{
    // Closes every modal TForm other than the order, then processes events so the closes take
    // effect before the test goes on.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm*>(w); form && form != f && form->isShownModal())
            form->Close();
    QCoreApplication::processEvents();
}

TEST_F(Pedido, ProductChosenInThePickerFillsTheItemAtTheNextActivationOnce)
{
    produto(10, 100, 7.5);
    produto(20, 100, 12.5);
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    novoPedido(f);
    ASSERT_EQ(dm->QuPedidoProd->State(), dsInsert);
    press(Qt::Key_F3);
    fechaOutras(f);
    products::ProdutoEscolhido escolhido;
    escolhido.CodPro = QStringLiteral("20");
    // Puts product 20 into the plain picker's results. The order picks it up at its next
    // activation.
    products::PickerResults::of(products::Picker::Plain).choose(escolhido);
    f->FormActivate();
    TADOQuery* it = dm->QuPedidoProd;
    EXPECT_EQ(it->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 20);
    EXPECT_EQ(it->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 12.5);
    // Price and total are 12.5 for the default quantity of 1.
    EXPECT_EQ(it->FieldByName(QStringLiteral("TOTPRO"))->AsFloat(), 12.5);

    // The choice is spent: a product picked afterwards in the lookup stays at the next activation.
    escolheProduto(f, 10);
    f->FormActivate();
    EXPECT_EQ(it->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 10);
    digita(f->dxDBSpinEdit1, QStringLiteral("2"));
    press(Qt::Key_F6);
    // A choice already consumed does not overwrite product 10 picked later. 2 × 7.50 gives 15.00.
    EXPECT_EQ(linhas("select concat(codpro, ':', qtdpro, ':', round(totpro, 2)) from pedidoprod"), QStringLiteral("10:2:15.00"));
}

TEST_F(Pedido, CustomerCurrentWhenTheRegisterClosesGoesIntoThePendingHeader)
{
    registerRegisterForms();
    pedidoGravado(5, 1, 0);
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    press(Qt::Key_F7);
    ASSERT_TRUE(f->AlteracaoPendente());
    // Opens the customer register from the pending header.
    f->cxButton2->click();
    QCoreApplication::processEvents();
    TForm* cadastro = FormCatalog::instance().openForm(QStringLiteral("TFrmCliente"));
    ASSERT_NE(cadastro, nullptr);
    // The customer register's current row when it closes is the one that counts.
    ASSERT_TRUE(dm->QuCliente->Locate(QStringLiteral("CODCLI"), 3));
    cadastro->Close();
    QCoreApplication::processEvents();
    f->FormActivate();
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 3);
    press(Qt::Key_F6);
    EXPECT_EQ(scalar("select codcli from pedido where codped = 5"), QStringLiteral("3"));

    // Called once: the next activation leaves the header's customer alone.
    press(Qt::Key_F7);
    dm->QuPedido->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(1);
    // The handover is spent, so customer 1 typed by hand survives the activation.
    f->FormActivate();
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 1);
    press(Qt::Key_Escape);
}

// ---------------------------------------------------------------- tab pictures and photo

TEST_F(Pedido, TabPicturesFollowWhatIsTypedAndWhatIsStored)
{
    TFrmPedido* f = pedidoComItem(1, 100);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    // Joins the picture numbers of the first three tabs into one string for comparison.
    auto imagens = [f] {
        return QStringLiteral("%1 %2 %3").arg(f->ImagemAba(f->TabSheet1)).arg(f->ImagemAba(f->TabSheet2)).arg(f->ImagemAba(f->TabSheet3));
    };
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    EXPECT_EQ(imagens(), QStringLiteral("4 1 2")) << "saved order without instalments";
    press(Qt::Key_F7);
    EXPECT_EQ(imagens(), QStringLiteral("4 1 2")) << "an order with an item counts as saved while its header changes";
    press(Qt::Key_Escape);
    press(Qt::Key_F11);
    escolhePlano(f, QStringLiteral("30/60/90"));
    EXPECT_EQ(imagens(), QStringLiteral("4 1 2")) << "instalments being typed";
    press(Qt::Key_F6);
    EXPECT_EQ(imagens(), QStringLiteral("4 5 6")) << "finished";
    // The pictures stay at 4 5 6, and the instalments tab keeps a visible icon.
    press(Qt::Key_F9);
    EXPECT_EQ(imagens(), QStringLiteral("4 5 6"));
    EXPECT_FALSE(f->PageControl1->tabIcon(f->PageControl1->indexOf(f->TabSheet3)).isNull());
    // A new order resets the header tab's picture to 0.
    press(Qt::Key_F5);
    EXPECT_EQ(imagens(), QStringLiteral("0 1 2")) << "new order being typed";
    press(Qt::Key_Escape);
}

namespace {
// An 8 by 8 JPEG of one colour, used both as stored photo bytes and as expected file content.
QByteArray imagemJpeg(Qt::GlobalColor cor)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}
QRgb centro(QLabel* l)
{
    const QPixmap px = l->pixmap();
    // Reads the centre pixel and returns 0 when no pixmap is set.
    return px.isNull() ? 0 : px.toImage().pixel(px.width() / 2, px.height() / 2);
}
// These thresholds allow for JPEG colour drift. They only separate the green photo from the red
// placeholder.
bool verde(QRgb c) { return qGreen(c) > 150 && qRed(c) < 100; }
bool vermelho(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100; }
void grava(const QString& sistema, const QByteArray& bytes)
{
    // An ASSERT in a void helper returns from the helper only. The caller carries on.
    QFile f(ProgramHome::resolveForWrite(sistema));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray le(const QString& sistema)
{
    QFile f(ProgramHome::resolve(sistema));
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(Pedido, ProductPhotoComesFromThePhotoFolderAndTheStoredCopyOncePerVersion)
{
    // A red BMP in the program folder serves as the placeholder, and the red checks below detect
    // it.
    grava(QStringLiteral("c:\\Zedmar\\photo.bmp"), [] {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        return bytes;
    }());
    // Clears files left by earlier runs, so the fetch and the tag file are seen anew.
    for (const char* nome : {"c:\\Zedmar\\Fotos\\10.jpg", "c:\\Zedmar\\fotos\\10_202401010800.txt", "c:\\Zedmar\\fora\\foto.jpg"})
        QFile::remove(ProgramHome::resolve(QLatin1String(nome)));
    exec("delete from produtofoto");
    TFrmPedido* f = pedidoComItem(1, 100);
    // The column points elsewhere: only its extension counts, the file lands in the photo folder.
    exec("update produto set FOTPRO = 'c:\\\\Zedmar\\\\fora\\\\foto.jpg', ATUALIZAFOTOREDE = '10_202401010800' where codpro = 10");
    dm->Connect->Execute(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (10, :f)"), {{QStringLiteral("f"), imagemJpeg(Qt::green)}});
    ScriptedDialogs dialogs;
    press(Qt::Key_F10);
    // The stored green copy is written under the product code with the column's extension. Nothing
    // is written where the column points.
    EXPECT_EQ(le(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg")), imagemJpeg(Qt::green));
    EXPECT_FALSE(QFileInfo::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\fora\\foto.jpg"))));
    // The tag file records the version this workstation now holds.
    EXPECT_EQ(TIniFile(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\fotos\\10_202401010800.txt"))).ReadString(QStringLiteral("FOTO"), QStringLiteral("CODIGO")),
              QStringLiteral("10_202401010800"));
    EXPECT_TRUE(verde(centro(f->Image1)));

    // This workstation holds that version: the stored copy is not read again.
    dm->Connect->Execute(QStringLiteral("update produtofoto set FOTO = :f where codpro = 10"), {{QStringLiteral("f"), imagemJpeg(Qt::blue)}});
    press(Qt::Key_F9);
    press(Qt::Key_F10);
    EXPECT_EQ(le(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg")), imagemJpeg(Qt::green));

    // Size limit: 1,099,999 bytes still shows, 1,100,000 shows the placeholder.
    for (const auto& [tamanho, foto] : {std::pair{1099999, true}, std::pair{1100000, false}}) {
        SCOPED_TRACE(tamanho);
        QByteArray bytes = imagemJpeg(Qt::green);
        // Pads the JPEG with zero bytes to exactly the tested size. 1,099,999 bytes still show
        // green, and 1,100,000 bytes show the red placeholder.
        bytes.append(QByteArray(tamanho - bytes.size(), '\0'));
        grava(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg"), bytes);
        press(Qt::Key_F9);
        press(Qt::Key_F10);
        EXPECT_EQ(verde(centro(f->Image1)), foto);
        EXPECT_EQ(vermelho(centro(f->Image1)), !foto);
    }

    // Without a tag the photo is brought again and the product receives its first tag.
    exec("update produto set ATUALIZAFOTOREDE = '' where codpro = 10");
    press(Qt::Key_F9);
    press(Qt::Key_F10);
    // With the tag cleared the blue copy is fetched, and the product gets a new tag built from its
    // code.
    EXPECT_EQ(le(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg")), imagemJpeg(Qt::blue));
    EXPECT_EQ(scalar("select ATUALIZAFOTOREDE from produto where codpro = 10"), QStringLiteral("10_202403100930"));

    // A column of three characters never fetches: no file, the placeholder.
    QFile::remove(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg")));
    exec("update produto set FOTPRO = '.jp', ATUALIZAFOTOREDE = '' where codpro = 10");
    press(Qt::Key_F9);
    press(Qt::Key_F10);
    EXPECT_FALSE(QFileInfo::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Fotos\\10.jpg"))));
    EXPECT_TRUE(vermelho(centro(f->Image1)));
}

TEST_F(Pedido, FirstItemEditOfAnOrderStartsFromTheRowsAnotherWorkstationStored)
{
    produto(10, 99, 5);
    pedidoGravado(77, 1, 5, QStringLiteral("QTDPED = 1"));
    exec("insert into pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO) values (77, 10, 1, 5, 5)");
    ScriptedDialogs dialogs;
    TFrmPedido* f = abre();
    roda([&] { dm->QuPedido->Locate(QStringLiteral("CODPED"), 77); });
    // The order is shown while its rows are still the old ones.
    press(Qt::Key_F10);
    // Meanwhile another workstation raised the item to 4 and took the stock, and stored a newer
    // order that comes first in the list.
    exec("update pedidoprod set qtdpro = 4, totpro = 20 where codped = 77");
    pedidoGravado(78, 1, 0);
    // The other workstation took 3 more units: 99 → 96.
    exec("update produto set qtdpro = 96 where codpro = 10");
    press(Qt::Key_F7);
    ASSERT_EQ(dm->QuPedidoProd->State(), dsEdit);
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 77);
    EXPECT_EQ(dm->QuPedidoProd->FieldByName(QStringLiteral("qtdpro"))->AsFloat(), 4);
    digita(f->dxDBSpinEdit1, QStringLiteral("3"));
    press(Qt::Key_F6);
    // The edit starts from the stored 4, not the 1 on screen. Going to 3 returns 1 unit, 96 → 97.
    EXPECT_EQ(scalar("select concat(p.qtdpro, '/', i.qtdpro) from produto p, pedidoprod i where p.codpro = 10 and i.codped = 77"), QStringLiteral("97/3"));
}

TEST_F(Pedido, PicturesOfTheFourTabs)
{
    produto(20, 50, 12.5);
    exec("update produto set DESPRO = 'PARAFUSO SEXTAVADO 3/8 ZINCADO' where codpro = 20");
    TFrmPedido* f = pedidoComItem(1, 100);
    exec("insert into pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 20, 4, 12.5, 50)");
    exec("update pedido set VBRUTOPED = 150, VLRPED = 150, QTDPED = 5, CONTPED = 'Sr. Antônio'");
    dm->QuPedido->Refresh();
    dm->QuPedidoProd->Requery();
    dm->QuProduto->Requery();
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F11);
    escolhePlano(f, QStringLiteral("30/60/90"));
    press(Qt::Key_F6);
    // Saves a picture of each tab into the work folder.
    const QString pasta = test::workDir();
    const struct {
        QWidget* aba;
        const char* nome;
    } abas[] = {{f->TabSheet1, "pedido-dados.png"}, {f->TabSheet2, "pedido-itens.png"}, {f->TabSheet3, "pedido-vencimentos.png"}, {f->TabSheet4, "pedido-consultar.png"}};
    for (const auto& a : abas) {
        f->PageControl1->setCurrentWidget(a.aba);
        QCoreApplication::processEvents();
        EXPECT_TRUE(principal->grab().save(pasta + QLatin1Char('/') + QLatin1String(a.nome)));
    }
}


TEST_F(Pedido, PrintMarginsKeepTheDecimalCommaWhateverTheLocale)
{
    const QLocale antes;
    // The C locale writes decimals with a point, so the saved margins show whether the comma
    // survives.
    QLocale::setDefault(QLocale::c());
    // Skips the wait shown while saving, so the modal closes at once.
    TFrmPedidoConfigImp::EsperaGravandoMs = 0;
    TFrmPedidoConfigImp* imp = TFrmPedidoConfigImp::instance();
    QTimer::singleShot(0, imp, [imp] {
        // A fresh workstation: both default sets are filled in.
        EXPECT_EQ(imp->EdA4Sup->text(), QStringLiteral("0,25"));
        EXPECT_EQ(imp->EdCUPBobina->text(), QStringLiteral("2,95"));
        EXPECT_EQ(imp->EdAltMeiaFolha->text(), QStringLiteral("5,6979"));
        // Typed with a point, the margin is stored as "0,5".
        imp->EdA4Esq->setText(QStringLiteral("0.5"));
        imp->cxButton12->click();
    });
    // Runs the checks queued above once the modal loop starts.
    imp->ShowModal();
    TIniFile ini(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOA4ESQ")), QStringLiteral("0,5"));
    // The roll height default is stored with a comma too.
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOCUPBOBALT")), QStringLiteral("11,6944"));
    // The prints read them back under the same foreign locale.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOFORMATO"), QStringLiteral("A4"));
    TFrmPedido* f = pedidoComItem(1, 30);
    ScriptedDialogs dialogs;
    press(Qt::Key_F1);
    press(Qt::Key_F2);
    // Both print keys reach a preview under the same locale, which shows the stored margins read
    // back.
    EXPECT_EQ(previas, 2) << dialogs.messages().join(u'|').toStdString();
    // Restores the locale, so the tests after this one are not affected.
    QLocale::setDefault(antes);
    Q_UNUSED(f);
}


TEST_F(Pedido, EditReportRemovesTheLogoAndKeepsTemplatesToTheAdministrator)
{
    TIniFile conf(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini")));
    conf.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDO"), QStringLiteral("c:\\Zedmar\\logo.jpg"));
    TFrmPedido* f = abre();
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::Yes);
        // A Yes clears the logo path and confirms the removal.
        f->component<QPushButton>(QStringLiteral("cxButton8"))->click();
        EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Gostaria de remover a Logo Marca ?"), QStringLiteral("Operação efetuada com sucesso.")}));
        EXPECT_TRUE(TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDO")).isEmpty());
    }
    // Switches to user 2, who is refused before either queued answer is used.
    usuario(2);
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::No).answer(MsgResult::Yes);
        f->component<QPushButton>(QStringLiteral("cxButton8"))->click();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o Administrador tem acesso a este recurso."));
    }
}


TEST_F(Pedido, OrderSettingsAreWrittenAndTakenAtTheNextOpening)
{
    // Both switches start at "N"; the check box click below must turn LISTAPED to "S".
    exec("update config set IMPORDEMALFPED = 'N', LISTAPED = 'N'");
    // Closed so the settings form reads the config row again.
    dm->QuConfig->Close();
    TFrmPedidoConfig* c = TFrmPedidoConfig::instance();
    ScriptedDialogs dialogs;
    QTimer::singleShot(0, c, [c] {
        // A fresh workstation: preview, freight and the return to the last item are on; the roll.
        EXPECT_TRUE(c->CheckBox3->isChecked());
        EXPECT_TRUE(c->CheckBox6->isChecked());
        EXPECT_TRUE(c->CheckBox7->isChecked());
        EXPECT_FALSE(c->CBImpFechar->isChecked());
        EXPECT_TRUE(c->RadioButton2->isChecked());
        // Turns freight off, ticks CheckBox5 and picks the A4 format.
        c->CheckBox6->setChecked(false);
        c->CheckBox5->setChecked(true);
        c->RadioButton1->setChecked(true);
        c->DBCheckBox1->click();
        c->cxButton12->click();
    });
    c->ShowModal();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Operação efetuada com sucesso.\r\nPara que as alterações tenham efeito, FECHE o Pedido de Venda e abra-o novamente."));
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOFRETE")), QStringLiteral("N"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOFORMATO")), QStringLiteral("A4"));
    // The list switch is stored in the database, while freight and format go to config.ini.
    EXPECT_EQ(scalar("select LISTAPED from config"), QStringLiteral("S"));
    TFrmPedido* f = abre();
    // The next opening applies the new settings: freight hidden and the delivery box shown.
    EXPECT_TRUE(f->FCPedidoFrete->isHidden());
    EXPECT_FALSE(f->CXEntregue->isHidden());
}

} // namespace
