// The order list tab offscreen: typed, approximate and prefix searches with what the user
// typed bound, the salesperson restriction in every list, the title sort, the count and
// "Todos" with Filtro.ini, and leaving or selecting from the list.

#include "PedidoFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Adds salesperson 3 (CARLOS) and customers 11 to 17, whose names are built for word, prefix and
// special-character searches, then stores number orders plus one order per customer.
struct PedidoLista : PedidoComDialogos {
    void SetUp() override
    {
        PedidoComDialogos::SetUp();
        exec("insert into vendedor (CODVEN, NOMVEN, INATIVO) values (3, 'CARLOS', 'N')");
        // Customer 16's name holds %, double quotes and an apostrophe, which is doubled for SQL.
        // Customer 17, "LOJA 500", shows that "50%" matches no other "50".
        exec("insert into cliente (CODCLI, NOMCLI, PERMISVENDA, LIMITECREDITO, LIMITEDESC) values "
             "(11, 'ANA MARIA SILVA', 'N', 0, 0), (12, 'SILVA ANA PAULA', 'N', 0, 0), (13, 'ANA SOUZA', 'N', 0, 0), "
             "(14, 'JOAO SILVA', 'N', 0, 0), (15, 'MARIA ANA SILVA', 'N', 0, 0), (16, 'AGUA 50% \"BOA\" D''OESTE', 'N', 0, 0), "
             "(17, 'LOJA 500', 'N', 0, 0)");
        // Orders 12, 120, 1234 and 312 for the number searches; 21..27 one per customer.
        pedidoGravado(12, 1, 10);
        pedidoGravado(120, 1, 20, QStringLiteral("CODVEN = 3"));
        pedidoGravado(1234, 1, 30);
        pedidoGravado(312, 1, 40, QStringLiteral("CODVEN = 3"));
        // Customer c gets order 10 + c worth 5 × c; for example, customer 11 gives order 21 worth
        // 55. Orders of odd customers go to salesperson 3, so 21, 23, 25 and 27 are his, together
        // with 120 and 312.
        for (int c = 11; c <= 17; ++c)
            pedidoGravado(10 + c, c, 5 * c, c % 2 ? QStringLiteral("CODVEN = 3") : QString());
    }
    /// The orders the list holds, in its order.
    static QList<int> lista()
    {
        // Walks QuPedido from its first row and leaves it at the end, so tests must Locate a row
        // again before selecting it.
        QList<int> codigos;
        TADOQuery* p = DM()->QuPedido;
        for (p->First(); !p->Eof(); p->Next())
            codigos << p->FieldByName(QStringLiteral("CODPED"))->AsInteger();
        return codigos;
    }
    TFrmPedido* abreLista()
    {
        TFrmPedido* f = abre();
        if (f)
            f->PageControl1->setCurrentWidget(f->TabSheet4);
        return f;
    }
    static QList<int> ordenada(QList<int> v)
    {
        // Sorted copy, for comparing sets of orders regardless of the list's order.
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(PedidoLista, TypedSearchesFindByPrefixOrByEveryWordWithTheTextBound)
{
    struct Caso {
        const char* radio;
        bool aproximada;
        QString texto;
        QList<int> esperado;
    };
    // Approximate name searches need every word somewhere in the name: "ana silva" finds 21, 22
    // and 25, but not ANA SOUZA or JOAO SILVA. Exact searches match prefixes. As a prefix, "12"
    // gives 12, 120 and 1234, and approximate search adds 312. "car" finds CARLOS's orders.
    const QList<Caso> casos{
        {"cxRadioButton1", true, QStringLiteral("ana silva"), {21, 22, 25}},
        {"cxRadioButton1", true, QStringLiteral(" ana silva"), {25}}, // a leading blank: one piece
        {"cxRadioButton1", false, QStringLiteral("ana"), {21, 23}},
        {"cxRadioButton1", true, QStringLiteral("50%"), {26}},        // "%" matches itself
        {"cxRadioButton1", true, QStringLiteral("\"BOA\" D'OESTE"), {26}},
        {"cxRadioButton2", false, QStringLiteral("12"), {12, 120, 1234}},
        {"cxRadioButton2", true, QStringLiteral("12"), {12, 120, 312, 1234}},
        {"cxRadioButton4", false, QStringLiteral("car"), {120, 312, 21, 23, 25, 27}},
    };
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    for (const Caso& k : casos) {
        f->findChild<QRadioButton*>(QLatin1String(k.radio))->click();
        f->cxCheckBox1->setChecked(k.aproximada);
        digita(f->Edit1, k.texto);
        EXPECT_EQ(ordenada(lista()), ordenada(k.esperado)) << k.radio << " " << k.texto.toStdString();
        // Newest first.
        const QList<int> l = lista();
        // The list is expected in descending CODPED.
        EXPECT_EQ(l, [&] {
            QList<int> d = ordenada(l);
            std::reverse(d.begin(), d.end());
            return d;
        }()) << k.texto.toStdString();
    }
    delete f;
}

TEST_F(PedidoLista, SalespersonUserSeesOnlyHisOrdersInEveryList)
{
    direitos("CODVEN = 3");
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    // With CODVEN 3 in the user's rights, each way of filling the list keeps to these six orders
    // of salesperson 3.
    const QList<int> dele{120, 312, 21, 23, 25, 27};
    EXPECT_EQ(ordenada(lista()), ordenada(dele)) << "entering the tab";
    f->cxRadioButton1->click();
    f->cxCheckBox1->setChecked(true);
    digita(f->Edit1, QStringLiteral("a"));
    // "a" among his orders gives the four of customers 11, 13, 15 and 17. Orders 120 and 312
    // belong to CONSUMIDOR, which has no A.
    EXPECT_EQ(ordenada(lista()), ordenada({21, 23, 25, 27})) << "typing";
    digita(f->Edit1, QString());
    f->cxFiltro->click();
    EXPECT_EQ(ordenada(lista()), ordenada(dele)) << "Listar";
    f->CxFiltroTodos->click();
    EXPECT_EQ(ordenada(lista()), ordenada(dele)) << "Todos";
    for (int titulo : {0, 2, 7})
        emit f->RxDBGrid2->horizontalHeader()->sectionClicked(titulo);
    EXPECT_EQ(ordenada(lista()), ordenada(dele)) << "title sort";
    delete f;
}

TEST_F(PedidoLista, TitleClicksSortAscendingThenDescendingAndOtherTitlesOnlyFlip)
{
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    f->cxRadioButton1->click();
    digita(f->Edit1, QStringLiteral("ANA"));
    QHeaderView* h = f->RxDBGrid2->horizontalHeader();
    // "ANA" as a prefix gives orders 21 (worth 55) and 23 (worth 65), so an ascending sort by
    // value puts 21 first.
    emit h->sectionClicked(7); // "Valor": ascending first
    EXPECT_EQ(lista(), QList<int>({21, 23}));
    emit h->sectionClicked(7);
    EXPECT_EQ(lista(), QList<int>({23, 21}));
    emit h->sectionClicked(4); // "Telefone" does not sort: the list stays, the direction flips
    EXPECT_EQ(lista(), QList<int>({23, 21}));
    emit h->sectionClicked(7); // descending again, after the flip
    EXPECT_EQ(lista(), QList<int>({23, 21}));
    emit h->sectionClicked(2); // "Cliente": ascending
    EXPECT_EQ(lista(), QList<int>({21, 23}));
    delete f;
}

TEST_F(PedidoLista, CountAndTodosAreKeptInTheFilterFileAndListarUnticksTodos)
{
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    f->dxUltimos->setValue(3);
    f->cxFiltro->click();
    // With a count of 3, the list holds the three highest codes, 1234, 312 and 120.
    EXPECT_EQ(lista(), QList<int>({1234, 312, 120}));
    const TIniFile filtro(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    EXPECT_EQ(filtro.ReadString(QStringLiteral("FILTROS"), QStringLiteral("PEDIDO")), QStringLiteral("3"));
    f->CxFiltroTodos->click();
    EXPECT_EQ(lista().size(), 11);
    EXPECT_TRUE(TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini")).ReadBool(QStringLiteral("FILTROS"), QStringLiteral("PEDIDOCHECK"), false));
    f->cxFiltro->click();
    EXPECT_FALSE(f->CxFiltroTodos->isChecked());
    EXPECT_EQ(lista().size(), 3);
    // Enter in the count lists too.
    f->dxUltimos->setValue(2);
    f->dxUltimos->setFocus();
    QTest::keyClick(f->dxUltimos, Qt::Key_Return);
    EXPECT_EQ(lista().size(), 2);
    delete f;
    // A new form reads the count 2 back from the file and lists only two orders.
    TFrmPedido* g = abre();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->dxUltimos->value(), 2);
    EXPECT_EQ(dm->QuPedido->RecordCount(), 2);
    delete g;
}

TEST_F(PedidoLista, SearchColumnAndApproximateAreReadAtTheFirstEntryAfterClosing)
{
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    f->cxRadioButton3->click();
    f->cxCheckBox1->setChecked(true);
    // Closing stores the search column and the approximate flag in Filtro.ini. Radio button 3 is
    // expected to stand for pedido.vlrped.
    f->Close();
    QCoreApplication::processEvents();
    const TIniFile filtro(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    EXPECT_EQ(filtro.ReadString(QStringLiteral("PEDIDO"), QStringLiteral("FILTRO")), QStringLiteral("pedido.vlrped"));
    EXPECT_EQ(filtro.ReadString(QStringLiteral("PEDIDO"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    TFrmPedido* g = abreLista();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->cxRadioButton3->isChecked());
    EXPECT_TRUE(g->cxCheckBox1->isChecked());
    EXPECT_EQ(g->CampoConsulta(), QStringLiteral("pedido.vlrped"));
    delete g;
}

TEST_F(PedidoLista, SelectingOpensTheOrderAndLeavingBySalespersonKeepsOnlyIt)
{
    TFrmPedido* f = abreLista();
    ASSERT_NE(f, nullptr);
    f->cxRadioButton1->click();
    digita(f->Edit1, QStringLiteral("NINGUEM"));
    // A search that finds nothing leaves the form on the list tab with "Pedido não encontrado.".
    f->cxSelecionar->click();
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet4);
    ASSERT_FALSE(dialogs->messages().isEmpty());
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Pedido não encontrado."));

    digita(f->Edit1, QStringLiteral("ANA"));
    ASSERT_TRUE(dm->QuPedido->Locate(QStringLiteral("CODPED"), 21));
    // The list holds ANA's orders 21 and 23. Selecting opens 21 on the first tab.
    f->cxSelecionar->click();
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 21);
    EXPECT_EQ(lista(), QList<int>({23, 21})) << "the search stays for the next entry";

    // Back to the list: the search is kept; by salesperson, leaving keeps only the order.
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("ANA"));
    f->cxRadioButton4->click();
    digita(f->Edit1, QStringLiteral("CARLOS"));
    ASSERT_TRUE(dm->QuPedido->Locate(QStringLiteral("CODPED"), 312));
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // CARLOS matches six orders, but with 312 located, leaving the tab is expected to narrow the
    // list to that single order.
    EXPECT_EQ(lista(), QList<int>({312}));
    delete f;
}

} // namespace
