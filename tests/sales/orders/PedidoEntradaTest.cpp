// The order form's entry aids offscreen: the customer box's search modes and masks, what
// choosing a customer sets in the header, the code reader in the factory-code box, the item
// grid's title sort and the header tab's double clicks.

#include "PedidoFixture.h"

#include "platform/data/Field.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

namespace {

struct PedidoEntrada : PedidoComDialogos {
    /// The customer list other tests left open is read again with this test's rows.
    void releClientes()
    {
        // Only an open list is requeried; a closed one reads the current rows when it opens.
        if (dm->QuCliente->Active())
            dm->QuCliente->Requery();
    }
    // Walks the item dataset from first to last row, giving the product codes in the order the
    // grid currently shows them.
    QList<int> produtosDaGrade()
    {
        QList<int> codigos;
        TADOQuery* it = dm->QuPedidoProd;
        for (it->First(); !it->Eof(); it->Next())
            codigos << it->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
        return codigos;
    }
    void escolheCliente(TFrmPedido* f, int codcli)
    {
        TDBLookupComboBox* c = f->dxDBLookupEdit1;
        // RefreshList loads customers inserted since the box last filled. Emitting activated plays
        // the user's choice, which setCurrentIndex alone does not signal, and processEvents runs
        // what the form queued in response.
        c->RefreshList();
        const int i = c->findData(codcli);
        ASSERT_GE(i, 0) << codcli;
        c->setCurrentIndex(i);
        emit c->activated(i);
        QCoreApplication::processEvents();
    }
};

TEST_F(PedidoEntrada, SearchModesListTheirColumnBareAndLeavingBringsTheNameAndTheMasksBack)
{
    // Customer 3 gets an unmasked CPF, phone and company name, so each search mode has a value to
    // find.
    exec("update cliente set CPFCLI = '12345678901', TELCLI = '1133334444', RAZCLI = 'JOSE LIMITE LTDA' where codcli = 3");
    releClientes();
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    struct Caso {
        QRadioButton* modo;
        const char* coluna;
        const char* mostrado; ///< customer 3 as the box lists it
    };
    for (const Caso& k : {Caso{f->cxRadioCPF, "CPFCLI", "12345678901"}, Caso{f->cxRadioTel, "TELCLI", "1133334444"},
                          Caso{f->cxRadioRazao, "RAZCLI", "JOSE LIMITE LTDA"}}) {
        SCOPED_TRACE(k.coluna);
        k.modo->click();
        QCoreApplication::processEvents();
        // Each mode lists its own column, and the value is found in the bare form it has in the
        // table, without a mask.
        EXPECT_EQ(f->dxDBLookupEdit1->ListField(), QLatin1String(k.coluna));
        EXPECT_GE(f->dxDBLookupEdit1->findText(QLatin1String(k.mostrado)), 0);
        // Leaving the box for another editor puts it back on names, with the name mode checked.
        f->DBEdit5->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->dxDBLookupEdit1->ListField(), QStringLiteral("NOMCLI"));
        EXPECT_TRUE(f->cxRadioNome->isChecked());
    }
    // The field masks stay off while the form is active; only FormDeactivate puts them back.
    EXPECT_TRUE(dm->QuCliente->FieldByName(QStringLiteral("CPFCLI"))->EditMask().isEmpty()) << "until the form is left";
    f->FormDeactivate();
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("CPFCLI"))->EditMask(), QStringLiteral("999999999-99;0;"));
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("TELCLI"))->EditMask(), QStringLiteral("(99)9999-9999;0;"));
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("CNPCLI"))->EditMask(), QStringLiteral("99.999.999/9999-99;0;"));
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("CELCLI"))->EditMask(), QStringLiteral("(99)99999-9999;0;"));
    delete f;
}

TEST_F(PedidoEntrada, ChosenCustomerGivesTheHeaderItsSalespersonAndWholesaleFlag)
{
    exec("update config set ATACADO = 'S'");
    exec("insert into vendedor (CODVEN, NOMVEN, INATIVO) values (2, 'ANA', 'N'), (4, 'RUI', 'N')");
    exec("insert into cliente (CODCLI, NOMCLI, PERMISVENDA, CODVEN, ATACADO) values (4, 'ATACADISTA', 'N', 4, 'S')");
    exec("update cliente set CODVEN = null, ATACADO = 'N' where codcli = 1");
    releClientes();
    struct Caso {
        const char* vendedorDoUsuario;
        int cliente;
        const char* copiado;
        QString cabecalho; ///< CODVEN|ATACADO after the choice
    };
    // Customer 4 has salesperson 4 and wholesale S; customer 1 has neither. A user with no
    // salesperson of their own gets the customer's (4|S) or none (0|N). A user tied to salesperson
    // 2 keeps 2 even for customer 4. In a copied order the salesperson still comes from the
    // customer, but the wholesale flag stays N.
    for (const Caso& k : {Caso{"NULL", 4, "N", QStringLiteral("4|S")}, Caso{"NULL", 1, "N", QStringLiteral("0|N")},
                          Caso{"'2'", 4, "N", QStringLiteral("2|S")}, Caso{"NULL", 4, "S", QStringLiteral("4|N")}}) {
        SCOPED_TRACE(k.cabecalho.toStdString());
        direitos(QStringLiteral("CODVEN = %1").arg(QLatin1String(k.vendedorDoUsuario)));
        // Sets the remembered salesperson to 0 before each case, so none carries over from an
        // earlier case.
        TFrmPedido::DefineEstado(QStringLiteral("UltimoVendedor"), QStringLiteral("0"));
        TFrmPedido* f = abre();
        ASSERT_NE(f, nullptr);
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        press(Qt::Key_F5);
        // ATACADO is forced to N before the choice, so a resulting S can only come from the
        // customer.
        dm->QuPedido->FieldByName(QStringLiteral("ATACADO"))->setAsString(QStringLiteral("N"));
        TFrmPedido::DefineEstado(QStringLiteral("PedidoCopiado"), QLatin1String(k.copiado));
        escolheCliente(f, k.cliente);
        EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODVEN"))->AsString() + u'|' + dm->QuPedido->FieldByName(QStringLiteral("ATACADO"))->AsString(),
                  k.cabecalho);
        TFrmPedido::DefineEstado(QStringLiteral("PedidoCopiado"), QStringLiteral("N"));
        if (k.cabecalho.startsWith(u'0')) {
            // Nobody remembered a salesperson: the save asks for one.
            press(Qt::Key_F6);
            EXPECT_EQ(dialogs->messages().last(), QStringLiteral("É necessário informar o Vendedor!"));
        }
        delete f;
    }
}

TEST_F(PedidoEntrada, ReaderSavesOneUnitPerCodeAndReportsAnUnknownCodeUnlessTheListWasMoved)
{
    // Barcode reading is switched on and the settings query reopened so the form sees it.
    exec("update config set CODIGOBARRA = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    produto(10, 100, 10);
    produto(11, 100, 4);
    pedidoGravado(5, 1, 0);
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    ASSERT_EQ(dm->QuPedidoProd->State(), dsInsert);
    auto le = [&](const QString& codigo) {
        f->dxDBLookupEdit4->setFocus();
        QTest::keyClicks(f->dxDBLookupEdit4, codigo);
        QTest::keyClick(f->dxDBLookupEdit4, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // "p10" and "P10" both find product 10, so the code is matched without regard to letter case.
    le(QStringLiteral("p10"));
    le(QStringLiteral("P10"));
    le(QStringLiteral("P11"));
    // Each reading saves a row of one unit at the product's price, and each unit leaves stock: 100
    // − 2 = 98 for product 10 and 100 − 1 = 99 for product 11.
    EXPECT_EQ(linhas("select concat_ws('|', codpro, qtdpro, totpro) from pedidoprod order by codaut"), QStringLiteral("10|1|10;10|1|10;11|1|4"));
    EXPECT_EQ(linhas("select concat_ws('|', qtdpro) from produto order by codpro"), QStringLiteral("98;99"));
    EXPECT_EQ(dm->QuPedidoProd->State(), dsInsert) << "the next row waits for the next reading";
    EXPECT_TRUE(dialogs->messages().isEmpty());

    services->beeps.clear();
    le(QStringLiteral("ZZ9"));
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Produto não encontrado.\r\nCódigo: ZZ9"));
    QStringList beeps;
    for (const auto& b : services->beeps)
        beeps << QStringLiteral("%1/%2").arg(b.frequency).arg(b.durationMs);
    // An unknown code shows its text and sounds three beeps of rising pitch: 1000 Hz for 120 ms,
    // 1200 Hz for 60 ms and 1500 Hz for 180 ms.
    EXPECT_EQ(beeps, (QStringList{QStringLiteral("1000/120"), QStringLiteral("1200/60"), QStringLiteral("1500/180")}));
    // The unknown code saves nothing and leaves the waiting row without a product.
    EXPECT_EQ(linhas("select count(*) from pedidoprod"), QStringLiteral("3"));
    EXPECT_TRUE(dm->QuPedidoProd->FieldByName(QStringLiteral("CODPRO"))->IsNull());

    // A product picked from the list with the mouse: the typed text is not reported.
    dialogs->clear();
    QTest::mouseClick(f->dxDBLookupEdit4->lineEdit(), Qt::LeftButton);
    dm->QuProduto->Requery();
    f->dxDBLookupEdit4->RefreshList();
    const int indice = f->dxDBLookupEdit4->findData(11);
    ASSERT_GE(indice, 0);
    f->dxDBLookupEdit4->setCurrentIndex(indice);
    emit f->dxDBLookupEdit4->activated(indice);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuPedidoProd->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 11);
    QTest::keyClicks(f->dxDBLookupEdit4, QStringLiteral("Q"));
    QTest::keyClick(f->dxDBLookupEdit4, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // The row picked with the mouse, product 11, was saved despite the typed "Q", giving a second
    // 11.
    EXPECT_EQ(linhas("select group_concat(codpro order by codaut) from pedidoprod"), QStringLiteral("10,10,11,11"));
    delete f;
}

TEST_F(PedidoEntrada, QuantityTypedSetsTheItemTotal)
{
    produto(10, 100, 2.5);
    pedidoGravado(5, 1, 0);
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    escolheProduto(f, 10);
    digita(f->dxDBSpinEdit1, QStringLiteral("4"));
    // 2.5 × 4 = 10.
    EXPECT_EQ(dm->QuPedidoProd->FieldByName(QStringLiteral("TOTPRO"))->AsFloat(), 10.0);
    delete f;
}

TEST_F(PedidoEntrada, ItemGridSortsByItsSortableTitlesFlippingTheDirection)
{
    for (int c : {10, 11, 12})
        produto(c, 100, 1);
    pedidoGravado(5, 1, 45);
    exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values (5, 10, 3, 5, 15), (5, 11, 1, 20, 20), (5, 12, 2, 5.5, 11)");
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // Before any click the items show as 12, 11, 10, the reverse of their insertion.
    EXPECT_EQ(produtosDaGrade(), (QList<int>{12, 11, 10}));
    struct Clique {
        int coluna;
        QList<int> ordem;
    };
    // The direction flips on every click of a sortable title, not per column. After Preço
    // ascending and then descending, Descrição is ascending and Qtd. descending, and the click on
    // column 3 does not count. Prices 5, 20 and 5.5 give 10, 12, 11 ascending; quantities 3, 1 and
    // 2 give 10, 12, 11 descending.
    for (const Clique& k : {Clique{3, {12, 11, 10}},  // "Qtd. Entregue" does not sort
                            Clique{5, {10, 12, 11}},  // "Preço" ascending
                            Clique{5, {11, 12, 10}},  // then descending
                            Clique{1, {10, 11, 12}},  // "Descrição" ascending
                            Clique{2, {10, 12, 11}},  // "Qtd." descending
                            Clique{0, {10, 11, 12}}}) { // "Cód. Fábrica" ascending
        SCOPED_TRACE(k.coluna);
        emit f->RxDBGrid55->horizontalHeader()->sectionClicked(k.coluna);
        QCoreApplication::processEvents();
        EXPECT_EQ(produtosDaGrade(), k.ordem);
    }
    EXPECT_EQ(f->RxDBGrid55->CellText(0, 1), QStringLiteral("PRODUTO 10"));
    delete f;
}

TEST_F(PedidoEntrada, HeaderGridsDoubleClickedOpenTheirTabsUnlessTheHeaderIsBeingTyped)
{
    produto(10, 100, 10);
    pedidoGravado(5, 1, 10);
    exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values (5, 10, 1, 10, 10)");
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // F7 puts the header into edit, so the double click that follows must be ignored while the
    // header is being typed.
    press(Qt::Key_F7);
    ASSERT_EQ(dm->QuPedido->State(), dsEdit);
    emit f->RxDBGrid3->cellDoubleClicked(0, 0);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    press(Qt::Key_Escape);
    emit f->RxDBGrid3->cellDoubleClicked(0, 0);
    // Once Escape has left edit mode, the first grid opens the second tab and the other grid the
    // third.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    emit f->RxDBGrid4->cellDoubleClicked(0, 0);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet3);
    delete f;
}

} // namespace
