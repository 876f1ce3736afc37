// The delivery manifest and its history offscreen: adding orders with their invoice's or their
// own values, the three tables kept together by ">>", "<<" and the grid's own delete, the new
// manifest asked first, the freight for every row, printing with the carrier, the history's
// search and reprint.

#include "PedidoFixture.h"

#include "app/FrmStatusNFe.h"
#include "platform/print/Report.h"
#include "platform/print/RenderedDocument.h"
#include "sales/orders/URomaneio.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Each test starts from emptied manifest, history, picking, invoice and carrier tables, with the
// counter at 7 and two saved orders: order 5 of customer 1 worth 25 with two product lines and no
// invoice, and order 6 of customer 3 worth 80 whose invoice 321 carries its own total, volumes,
// weights and freight, so a test can tell which source each manifest value came from.
struct Romaneio : PedidoComDialogos {
    void SetUp() override
    {
        PedidoComDialogos::SetUp();
        // Emptied first so the counts and group_concat checks see only the rows each test adds.
        for (const char* t : {"romaneio", "romaneiolog", "romaneioprod", "nfsaida", "transportadora"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The form shows this counter and stamps it on every row; the tests expect 7, and 9 after
        // two new manifests.
        exec("update config set NUMEROROMANEIO = 7");
        // Two carriers that the print test picks by name in the combo; the history search "RAP"
        // matches only code 1.
        exec("insert into transportadora (CODTRA, NOMTRA) values (1, 'RAPIDA CARGAS'), (2, 'LENTA FRETES')");
        produto(10, 100, 10);
        produto(11, 100, 5);
        // Order 5's payment text holds a comma, which the expected manifest row shows as a period;
        // its PESOL 2 and PESOB 2.5 are the weights it brings without an invoice.
        pedidoGravado(5, 1, 25, QStringLiteral("PESOB = 2.5, PESOL = 2, FORMAPAG = 'A VISTA, DINHEIRO'"));
        exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values (5, 10, 2, 10, 20), (5, 11, 1, 5, 5)");
        pedidoGravado(6, 3, 80);
        exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values (6, 10, 8, 10, 80)");
        // Invoice 321 of order 6: its 85, 3 volumes, 7.5 and 8 kg and freight 5 replace the
        // order's own 80 and zeros in the added row.
        exec("insert into nfsaida (NUMENFS, NUMEROPED, TOTNFS, QTDVOL, PESOLIQUIDO, PESOBRUTO, FRETNFS, TIPODOC) values (321, 6, 85, 3, 7.5, 8, 5, 'NFE')");
        // Each report is recorded as its name, a colon and its search fields as field=expression
        // joined by commas, then rendered, so the template still runs over the selected rows
        // without a printer or preview.
        TFrmRomaneio::ImprimeRelatorio = [this](print::Report& r, QWidget*) {
            QStringList criterios;
            for (const print::SearchField& s : r.searchFields)
                criterios << s.field + u'=' + s.searchExpression;
            impressos << r.name + u':' + criterios.join(u',');
            r.render(); // the template runs on the rows
        };
    }
    void TearDown() override
    {
        // Restores a hook that prints normally, so the recording lambda, which captures this
        // fixture, does not outlive it.
        TFrmRomaneio::ImprimeRelatorio = [](print::Report& r, QWidget* pai) { r.print(pai); };
        PedidoComDialogos::TearDown();
    }
    TFrmRomaneio* abreRomaneio()
    {
        // The menu item is triggered first and the open form is then fetched from the catalog; the
        // cast gives null for any other form, and every test asserts on that.
        FormCatalog::instance().openItem(QStringLiteral("PeddeVendaRomaneio1"));
        return dynamic_cast<TFrmRomaneio*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRomaneio")));
    }
    // Locate moves the query's current row to the order; tests assert on the result because the
    // buttons act on the current row.
    static bool seleciona(TADOQuery* q, int codped) { return q->Locate(QStringLiteral("CODPED"), codped); }
    TADOQuery* pedidosDe(TFrmRomaneio* f) { return f->findChild<TADOQuery*>(QStringLiteral("QuPedidoRomaneio")); }
    QStringList impressos;
};

TEST_F(Romaneio, AddedOrdersTakeTheirInvoicesValuesOrTheirOwnAndGoIntoTheHistoryOnce)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    // Edit2 shows the counter read from config.
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("7"));
    ASSERT_TRUE(seleciona(pedidosDe(f), 5));
    // cxButton1 adds the list's current order to the manifest, its history and its picking rows in
    // one step.
    f->cxButton1->click();
    ASSERT_TRUE(seleciona(pedidosDe(f), 6));
    f->cxButton1->click();
    // Columns are joined with '|' in each row, and linhas joins the rows with ';'.
    const QString colunas = QStringLiteral("concat_ws('|', NROMANEIO, CODPED, CODCLI, NUMERONF, EMISSAO, VALOR, VOLUME, PESOLIQUIDO, PESOBRUTO, FRETE, FORMAPAG)");
    // Order 5 has no invoice, so NUMERONF, VOLUME and FRETE are 0, VALOR is the order's 25 and the
    // weights are its 2 and 2.5; order 6 takes all of these from invoice 321, and its FORMAPAG
    // stays empty.
    const QString esperado = QStringLiteral("7|5|1|0|2024-03-10|25|0|2|2.5|0|A VISTA. DINHEIRO;7|6|3|321|2024-03-10|85|3|7.5|8|5|");
    EXPECT_EQ(linhas(QStringLiteral("select %1 from romaneio order by codped").arg(colunas)), esperado);
    EXPECT_EQ(linhas(QStringLiteral("select %1 from romaneiolog order by codped").arg(colunas)), esperado);
    // One picking row per product line of each order, with the quantities of pedidoprod: 2 and 1
    // for order 5, and 8 for order 6.
    EXPECT_EQ(linhas("select concat_ws('|', NROMANEIO, CODPED, CODPRO, QTDPRO) from romaneioprod order by codped, codpro"),
              QStringLiteral("7|5|10|2;7|5|11|1;7|6|10|8"));

    dialogs->clear();
    // Order 6 is still the list's current row, so this add is a duplicate: only the message
    // appears and the history keeps its two rows.
    f->cxButton1->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Este pedido já esta inserido."));
    EXPECT_EQ(linhas("select count(*) from romaneiolog"), QStringLiteral("2"));
    QCoreApplication::processEvents();
    // A screenshot of the main window; events are processed first so the form is painted.
    EXPECT_TRUE(principal->grab().save(test::workDir() + QStringLiteral("/romaneio.png")));
    delete f;
}

TEST_F(Romaneio, RemovingAnOrderTakesItsHistoryAndPickingRowsAlsoFromTheGrid)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    for (int codped : {5, 6}) {
        ASSERT_TRUE(seleciona(pedidosDe(f), codped));
        f->cxButton1->click();
    }
    // cxButton2 removes the manifest's current row, and the history and picking rows of that order
    // go with it.
    ASSERT_TRUE(seleciona(dm->QuRomaneio, 5));
    f->cxButton2->click();
    for (const char* t : {"romaneio", "romaneiolog", "romaneioprod"})
        EXPECT_EQ(linhas(QStringLiteral("select group_concat(distinct codped) from %1").arg(QLatin1String(t))), QStringLiteral("6")) << t;

    // The grid's own delete goes the same way.
    ASSERT_TRUE(seleciona(dm->QuRomaneio, 6));
    // A delete made straight on QuRomaneio, as the grid makes it, must clear the same three
    // tables; events are processed before the check.
    guarded([&] { dm->QuRomaneio->Delete(); });
    QCoreApplication::processEvents();
    for (const char* t : {"romaneio", "romaneiolog", "romaneioprod"})
        EXPECT_EQ(linhas(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0")) << t;
    EXPECT_TRUE(dm->QuRomaneio->IsEmpty());
    delete f;
}

TEST_F(Romaneio, NewManifestIsAskedFirstAndMovesTheCounterOn)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(seleciona(pedidosDe(f), 5));
    f->cxButton1->click();
    // No to the new-manifest question leaves the manifest row and the counter untouched.
    dialogs->answer(MsgResult::No);
    f->cxButton3->click();
    EXPECT_EQ(linhas("select count(*) from romaneio"), QStringLiteral("1"));
    EXPECT_EQ(linhas("select NUMEROROMANEIO from config"), QStringLiteral("7"));
    // With Yes the manifest is emptied while the history keeps its row, and the counter goes from
    // 7 to 8; the next click finds nothing to ask and moves it to 9 without using an answer.
    dialogs->answer(MsgResult::Yes);
    f->cxButton3->click();
    f->cxButton3->click(); // an empty manifest: nothing to ask
    EXPECT_EQ(linhas("select count(*) from romaneio"), QStringLiteral("0"));
    EXPECT_EQ(linhas("select count(*) from romaneiolog"), QStringLiteral("1"));
    EXPECT_EQ(linhas("select NUMEROROMANEIO from config"), QStringLiteral("9"));
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("9"));
    delete f;
}

TEST_F(Romaneio, FreightTypedInOneRowGoesToEveryRowWhenAsked)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    for (int codped : {5, 6}) {
        ASSERT_TRUE(seleciona(pedidosDe(f), codped));
        f->cxButton1->click();
    }
    ASSERT_TRUE(seleciona(dm->QuRomaneio, 5));
    // This Yes answers the question raised when a freight is posted on one row: whether to apply
    // it to all rows.
    dialogs->answer(MsgResult::Yes);
    dm->QuRomaneio->Edit();
    dm->QuRomaneio->FieldByName(QStringLiteral("FRETE"))->setAsFloat(12.5);
    dm->QuRomaneio->Post();
    QCoreApplication::processEvents();
    // Both manifest rows now hold 12.5, shown with the decimal comma of the query output.
    EXPECT_EQ(linhas("select frete from romaneio order by codped"), QStringLiteral("12,5;12,5"));
    EXPECT_EQ(linhas("select frete from romaneiolog order by codped"), QStringLiteral("0;5")) << "the history keeps what was added";
    delete f;
}

TEST_F(Romaneio, PrintingNeedsAnOrderAndRecordsTheFirstCarrierOnly)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    // With no order in the manifest, printing stops at a message and no report is recorded.
    f->cxSelecionar->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("É necessário selecionar um pedido."));
    EXPECT_TRUE(impressos.isEmpty());

    for (int codped : {5, 6}) {
        ASSERT_TRUE(seleciona(pedidosDe(f), codped));
        f->cxButton1->click();
    }
    // The carrier is chosen by its visible name; the first print records carrier 1, and the second
    // print with carrier 2 leaves the history rows as they were.
    f->RxDBLookupCombo1->setCurrentIndex(f->RxDBLookupCombo1->findText(QStringLiteral("RAPIDA CARGAS")));
    f->cxSelecionar->click();
    f->RxDBLookupCombo1->setCurrentIndex(f->RxDBLookupCombo1->findText(QStringLiteral("LENTA FRETES")));
    f->cxSelecionar->click();
    EXPECT_EQ(linhas("select distinct codtra from romaneiolog"), QStringLiteral("1"));
    // The first report is filtered by the chosen carrier, the second by manifest number 7 on both
    // the picking and the manifest table; value() gives an empty string if that report was never
    // recorded.
    EXPECT_EQ(impressos.value(0), QStringLiteral("Romaneio:transportadora.CODTRA=1"));
    EXPECT_EQ(impressos.value(1), QStringLiteral("RomaneioProd:romaneioprod.NROMANEIO=7,romaneio.NROMANEIO=7"));
    delete f;
}

TEST_F(Romaneio, InsertAllShowsItsStatusAndKeepsItsListWhereActivationOtherwiseListsTheNewest)
{
    TFrmRomaneio* f = abreRomaneio();
    ASSERT_NE(f, nullptr);
    // Walks the list from First to Eof collecting CODPED, which leaves the cursor past the last
    // row.
    auto listados = [&] {
        QList<int> codigos;
        TADOQuery* q = pedidosDe(f);
        for (q->First(); !q->Eof(); q->Next())
            codigos << q->FieldByName(QStringLiteral("CODPED"))->AsInteger();
        return codigos;
    };
    // Typing a name filters the list at once; only order 6 matches.
    f->Edit1->setText(QStringLiteral("JOSE"));
    EXPECT_EQ(listados(), QList<int>{6});
    // Activation drops the search and lists the orders newest first.
    f->FormActivate();
    EXPECT_EQ(listados(), (QList<int>{6, 5})) << "coming back lists the newest orders";

    ASSERT_TRUE(seleciona(pedidosDe(f), 5));
    f->cxButton1->click();
    // Order 6 goes in, order 5 is there already: the run stops at it with the status hidden.
    QStringList status;
    // The first answer, Yes, confirms inserting every listed order; the second handler then
    // records, each time a later dialog shows, the title, status and visibility of every status
    // window of the form.
    dialogs->answer(MsgResult::Yes).whileShowing([](const ScriptedDialogs::Shown&) {});
    dialogs->whileShowing([&](const ScriptedDialogs::Shown&) {
        for (TFrmStatusNFe* w : f->findChildren<TFrmStatusNFe*>())
            status << w->LblTitulo->text() + u'|' + w->LblStatus->text() + u'|' + (w->isVisible() ? u'S' : u'N');
    });
    // cxButton9 runs the insertion over the listed orders.
    f->cxButton9->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Este pedido já esta inserido."));
    // Exactly one status window existed when the duplicate message showed, and it was hidden at
    // that moment.
    EXPECT_EQ(status, QStringList{QStringLiteral("Inserindo Pedidos|Aguarde...|N")});
    EXPECT_TRUE(f->findChildren<TFrmStatusNFe*>().isEmpty());
    EXPECT_EQ(linhas("select group_concat(codped order by codped) from romaneio"), QStringLiteral("5,6"));
    EXPECT_EQ(dm->QuRomaneio->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 5) << "the manifest shows its last row";

    // After "insert all" a search stays through the window's activation.
    f->Edit1->clear();
    // Typed again after the insert-all run, the search now survives FormActivate, unlike the
    // activation checked earlier.
    f->Edit1->setText(QStringLiteral("JOSE"));
    f->FormActivate();
    EXPECT_EQ(listados(), QList<int>{6});
    delete f;
}

TEST_F(Romaneio, HistoryFindsByCarrierAndReprintsWithoutCarrierAsZero)
{
    // Manifest 3 has carrier 1; manifest 4 has no carrier, which the reprint sends as 0.
    exec("insert into romaneiolog (NROMANEIO, CODPED, CODCLI, CODTRA) values (3, 5, 1, 1), (4, 6, 3, null)");
    TFrmRomaneioLog* h = TFrmRomaneioLog::instance();
    // The second radio button searches the history by carrier name, so "RAP" finds only manifest
    // 3.
    h->cxRadioButton2->setChecked(true);
    h->Edit1->setText(QStringLiteral("RAP"));
    QList<int> numeros;
    for (dm->QuRomaneioLog->First(); !dm->QuRomaneioLog->Eof(); dm->QuRomaneioLog->Next())
        numeros << dm->QuRomaneioLog->FieldByName(QStringLiteral("NROMANEIO"))->AsInteger();
    EXPECT_EQ(numeros, QList<int>{3});

    // The first radio button searches by manifest number; printing then reprints manifest 4 from
    // the history and its picking rows.
    h->cxRadioButton1->setChecked(true);
    h->Edit1->setText(QStringLiteral("4"));
    h->cxSelecionar->click();
    EXPECT_EQ(impressos.value(0), QStringLiteral("RomaneioLog:transportadora.CODTRA=0,romaneiolog.NROMANEIO=4"));
    EXPECT_EQ(impressos.value(1), QStringLiteral("RomaneioProd:romaneioprod.NROMANEIO=4,romaneio.NROMANEIO=4"));
    delete h;
}

} // namespace
