// The quote form offscreen on the shell: each workstation opens on its own newest quote, the
// other-workstation question, a new quote with its items and plan, the list's count, the
// conversion buttons and the copy, with pictures of the tabs.

#include "OrcamentoFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "sales/documents/TelaListaDocumentos.h"
#include "sales/quotes/UOrcamento.h"
#include "sales/quotes/UOrcamentoConfig.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

using test::Orcamento;

// Drives the quote form and its settings forms offscreen through the Orcamento fixture. Each test
// seeds rows with helpers such as orcamento and exec, opens the form with abre or abreComItemNovo,
// then acts through buttons, keys or form methods. Dialogs take their answers from a queue that
// dialogs.answer fills before the action that raises them, and dialogs.shown and last record what
// appeared. Results are read back through linhas, which joins columns with | and rows with ; and
// writes decimals with a comma. services->host is the workstation name the form sees, so it must
// be set before abre.
TEST_F(Orcamento, EachWorkstationOpensOnItsOwnNewestQuote)
{
    // Two quotes per workstation over two days, so the newest for CAIXA1 is 3 and the newest for
    // CAIXA2 is 4.
    orcamento(1, "CAIXA1", QDate(2026, 12, 1));
    orcamento(2, "CAIXA2", QDate(2026, 12, 1));
    orcamento(3, "CAIXA1", QDate(2026, 12, 2));
    orcamento(4, "CAIXA2", QDate(2026, 12, 2));
    struct Caso {
        const char* host;
        const char* atual;
        int linhas;
    };
    // The lower-case caixa1 still lands on quote 3, so the host match ignores case. A known host
    // lists only its own two quotes, while the unknown CAIXA9 lists all four and opens on the
    // newest overall, 4.
    for (const Caso c : {Caso{"caixa1", "3", 2}, Caso{"CAIXA2", "4", 2}, Caso{"CAIXA9", "4", 4}}) {
        services->host = QString::fromLatin1(c.host);
        TFrmOrcamento* f = abre();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DBEdit1->text(), QString::fromLatin1(c.atual)) << c.host;
        EXPECT_EQ(dm->QuOrcamento->RecordCount(), c.linhas) << c.host;
        // Closing the form lets the next case reopen it under the new host.
        fecha();
    }
}

TEST_F(Orcamento, OpeningAnotherWorkstationsQuoteOfTodayWithoutInstalmentsAsks)
{
    orcamento(1, "OUTRO", QDate(2026, 12, 14));    // today, no instalments: asks
    orcamento(2, "OUTRO", QDate(2026, 12, 13));    // yesterday: no question
    orcamento(3, "OUTRO", QDate(2026, 12, 14), 2); // with instalments: no question
    orcamento(4, "CAIXA1", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    struct Caso {
        int codigo;
        bool pergunta;
        MsgResult resposta;
        QWidget* aba;
    };
    // Quote 1 is asked about twice: answering No leaves the list tab current, and Yes moves to the
    // data tab. Quote 2 (an older day) and quote 3 (with instalments) open straight onto the data
    // tab.
    const Caso casos[] = {
        {1, true, MsgResult::No, f->TabSheet4},
        {1, true, MsgResult::Yes, f->TabSheet1},
        {2, false, MsgResult::None, f->TabSheet1},
        {3, false, MsgResult::None, f->TabSheet1},
    };
    for (const Caso& c : casos) {
        // Each case starts from the list tab, so the tab that is current after the click shows
        // what the selection did.
        f->PageControl1->setCurrentWidget(f->TabSheet4);
        QCoreApplication::processEvents();
        f->Lista->Abre(documentos::Recentes(documentos::Orcamentos(), 0));
        // The list is reloaded before each Locate because an earlier case may have moved the
        // dataset.
        ASSERT_TRUE(dm->QuOrcamento->Locate(QStringLiteral("CODORC"), c.codigo));
        // Counting the dialogs before the click lets the check below tell whether this click alone
        // asked.
        const int antes = int(dialogs.shown().size());
        if (c.pergunta)
            dialogs.answer(c.resposta);
        f->Lista->cxSelecionar->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->PageControl1->currentWidget(), c.aba) << c.codigo;
        EXPECT_EQ(int(dialogs.shown().size()) - antes, c.pergunta ? 1 : 0) << c.codigo;
        if (c.pergunta) {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("ATENÇÃO!\nOutro Terminal/Caixa pode estar operando neste orçamento.\n"
                                                          "Gostaria de acessa-lo mesmo assim ?"));
        }
    }
}

TEST_F(Orcamento, ListOpensWithAStoredCountOfAtMost400)
{
    // A stored count of 500 is above the limit, so the list opens showing 400 and the show-all box
    // stays off.
    TIniFile(QStringLiteral("Filtro.ini")).WriteString(QStringLiteral("FILTROS"), QStringLiteral("ORCAMENTO"), QStringLiteral("500"));
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Lista->dxUltimos->value(), 400);
    EXPECT_FALSE(f->Lista->CxFiltroTodos->isChecked());
}

TEST_F(Orcamento, NewQuoteWithItemsAndAPlanOfThree)
{
    // The host becomes the quote's nomepc column in the saved header.
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    screenshot(QStringLiteral("orcamento-vazio.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // F5 puts a new header into insert mode; F6 saves it and moves to the items tab.
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuOrcamento->State(), dsInsert);
    dm->QuOrcamento->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(7);
    press(Qt::Key_F6);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    // The header is saved with code 1, client 7, not confirmed, the workstation name, the open
    // status and the fixture's today.
    EXPECT_EQ(linhas("select codven, codcli, confped, nomepc, situacao, datorc from orcamento"),
              QStringLiteral("1|7|N|CAIXA1|1-Aberto|14/12/2026"));
    // Two items: the price comes from the product.
    for (int produto : {1, 2}) {
        // NovoItem is only called when no item is already pending, so no second insert is opened
        // over a pending one.
        if (!f->AlteracaoPendente())
            f->NovoItem();
        dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(produto);
        f->PreencheItemProduto();
        dm->QuOrcamentoProd->FieldByName(QStringLiteral("qtdpro"))->setAsFloat(2);
        f->GravaItem();
    }
    // Prices come from the products, 20 and 8.5: 2 × 20 + 2 × 8.5 = 57 for both the gross and net
    // totals, and 4 units in all.
    EXPECT_EQ(linhas("select qtdorc, vbrutoorc, vlrorc from orcamento"), QStringLiteral("4|57|57"));
    screenshot(QStringLiteral("orcamento-itens.png"));
    // A plan of three on 57.00: 19.00 each; the total then changes to 100.00 by an item.
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    // Entering the plan tab leaves an empty instalment in insert mode, ready for the count.
    ASSERT_EQ(dm->QuOrcamentoVenc->State(), dsInsert);
    f->dxSpinEdit2->setValue(3);
    // FinalizaOrcamento asks before writing the plan, so a Yes is queued first; 57 / 3 gives 19
    // per instalment.
    dialogs.answer(MsgResult::Yes);
    f->FinalizaOrcamento();
    EXPECT_EQ(linhas("select numven, vlrven from orcamentovenc order by numven"), QStringLiteral("1|19;2|19;3|19"));
    screenshot(QStringLiteral("orcamento-vencimentos.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    if (!f->AlteracaoPendente())
        f->NovoItem();
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(1);
    f->PreencheItemProduto();
    // The price typed over the product's: 21.5 × 2 = 43 raises the total to 100, and the plan is
    // split again as 33.33, 33.33 and 33.34, with the last instalment taking the leftover cent.
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("PREPRO"))->setAsFloat(21.5);
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("qtdpro"))->setAsFloat(2);
    f->GravaItem();
    EXPECT_EQ(linhas("select numven, vlrven from orcamentovenc order by numven"), QStringLiteral("1|33,33;2|33,33;3|33,34"));
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    screenshot(QStringLiteral("orcamento-consulta.png"));
}

TEST_F(Orcamento, ConversionAndCopyFromTheButtons)
{
    // Quote 5 carries two instalments, which become the order's receivables.
    orcamento(5, "CAIXA1", QDate(2026, 12, 14), 2);
    // An older sale with an overdue instalment and no receivable.
    exec("insert into venda (CODVEN, DATVEN, CODCLI, FECHADA, CODCAI) values (9, '2026-11-01', 7, 'S', 2)");
    exec("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN, CODBAN) values (9, 1, 2, '2026-12-01', 50, 1)");
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // Answers are used in order: Yes to the conversion question, then No to opening the new order.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No); // convert; do not open the order
    f->cxButton7->click();
    QCoreApplication::processEvents();
    // The order is billed with status F, and each of the quote's instalments becomes a receivable
    // numbered 1/1 and 1/2, not conferred, whose note names quote 5.
    EXPECT_EQ(linhas("select codped, fatped, situacao from pedido"), QStringLiteral("1|S|F"));
    EXPECT_EQ(linhas("select numrec, conrec, codpla from receber where codped = 1 and obsrec like 'Conferido Gerado do Orçamento: 5%' "
                     "order by numrec"),
              QStringLiteral("1/1|N|1;1/2|N|1"));
    // The catch-up after the conversion leaves the older sale's overdue instalment open.
    EXPECT_EQ(linhas("select numrec, conrec, recmen from receber where codven = 9"), QStringLiteral("9/1|N|-"));
    // The button's caption marks the quote as converted.
    EXPECT_EQ(f->cxButton7->text(), QStringLiteral("Transformado"));
    screenshot(QStringLiteral("orcamento-dados.png"));
    // Converting again asks first; declining writes nothing.
    dialogs.answer(MsgResult::No);
    f->cxButton7->click();
    // Only one order exists afterwards, so the No wrote nothing.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este Orçamento já foi transformado em Venda. Deseja transformar novamente ?"));
    EXPECT_EQ(linhas("select count(*) from pedido"), QStringLiteral("1"));

    dialogs.answer(MsgResult::Yes);
    // After a Yes, the copy is left in edit mode with no client, not confirmed, dated the
    // fixture's today, and it carries the original's two instalments.
    f->cxButton10->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuOrcamento->State(), dsEdit);
    EXPECT_TRUE(dm->QuOrcamento->FieldByName(QStringLiteral("CODCLI"))->IsNull());
    EXPECT_EQ(linhas("select confped, datorc from orcamento order by codorc"), QStringLiteral("S|14/12/2026;N|14/12/2026"));
    EXPECT_EQ(linhas("select count(*) from orcamentovenc where codorc <> 5"), QStringLiteral("2"));
    dm->QuOrcamento->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(1);
    // Saving the header with client 1 aborts, yet the stored copy already holds client 1, so the
    // write lands before the abort.
    EXPECT_THROW(f->GravaCabecalho(), EAbort);
    EXPECT_EQ(linhas("select codcli from orcamento where codorc <> 5"), QStringLiteral("1"));
}

TEST_F(Orcamento, SettingsOfAFirstRunAndTheirDefaults)
{
    TFrmOrcamentoConfig* c = TFrmOrcamentoConfig::instance();
    // On a first run with no keys stored, every box starts off except CheckBox7.
    c->FormShow();
    EXPECT_FALSE(c->CheckBox5->isChecked());
    EXPECT_FALSE(c->CheckBox1->isChecked());
    EXPECT_TRUE(c->CheckBox7->isChecked()); // VOLTALISTAORC missing counts as on
    EXPECT_FALSE(c->CheckBox2->isChecked());
    // Saving writes all four keys, so a missing VOLTALISTAORC is stored as S.
    c->cxButton12Click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso.\nPara que as alterações surjam efeito, feche o módulo e abra-o novamente."));
    const TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    QStringList valores;
    for (const char* k : {"CUPOMORC", "NAOFECHAVENDAORC", "VOLTALISTAORC", "SEPARACAOORC"})
        valores << ini.ReadString(QStringLiteral("CONFIGURACOES"), QLatin1String(k));
    EXPECT_EQ(valores, (QStringList{"N", "N", "S", "N"}));

    // Margins: a file whose A4 top margin is missing shows the A4 defaults in all five fields.
    TIniFile imp(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    imp.EraseSection(QStringLiteral("CONFIGURACOES"));
    // Only the A4 bottom margin is stored, as 1,5. Because the A4 top is missing, every field
    // shows its default, including 0,25 for the A4 bottom.
    imp.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTOA4INF"), QStringLiteral("1,5"));
    // A zero wait keeps the save from pausing the test.
    TFrmOrcamentoConfigImp::EsperaGravandoMs = 0;
    TFrmOrcamentoConfigImp* m = TFrmOrcamentoConfigImp::instance();
    m->FormShow();
    QStringList campos;
    for (QLineEdit* e : {m->EdA4Sup, m->EdA4Inf, m->EdA4Esq, m->EdA4Dir, m->EdA4Bobina, m->EdCUPSup, m->EdCUPInf, m->EdCUPEsq,
                         m->EdCUPDir, m->EdCUPBobina})
        campos << e->text();
    EXPECT_EQ(campos, (QStringList{"0,25", "0,25", "0,25", "0,25", "8,26", "0,05", "0,25", "0,05", "0,05", "2,95"}));
    m->EdCUPDir->clear();
    // The cleared field is saved as an existing empty value rather than removed, and the untouched
    // A4 roll default 8,26 is written as well.
    m->cxButton12Click();
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigImp.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTOCUPDIR")),
              QString());
    EXPECT_TRUE(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigImp.ini")).ValueExists(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTOCUPDIR")));
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigImp.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTOA4BOB")),
              QStringLiteral("8,26"));
}

TEST_F(Orcamento, ItemBelowTheDiscountFloorIsCorrectedAndNotSaved)
{
    // User 1 is limited to a 10% discount; usuario(1) then acts as that user with the new limit.
    exec("update usuario set LIMDESCPROD = 'S', LIMDESCPRODVALOR = 10 where CODUSU = 1");
    usuario(1);
    exec("update produto set PREPRO = 19.99 where CODPRO = 1");
    // QuProduto is reopened so that the form reads the new price of 19.99.
    dm->QuProduto->Close();
    dm->QuProduto->Open();
    TFrmOrcamento* f = abreComItemNovo(1);
    ASSERT_TRUE(f);
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("qtdpro"))->setAsFloat(2);
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("PREPRO"))->setAsFloat(17.98);
    // 19.99 less 10% is 17.991, so the floor is 17.99 and 17.98 falls below it. The save aborts,
    // shows the floor, sets the price to 17.99 and writes no line, leaving only the quote's one
    // existing item.
    EXPECT_THROW(f->GravaItem(), EAbort);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Limite de desconto atingido.\nValor mínimo permitido RS 17,99"));
    EXPECT_EQ(dm->QuOrcamentoProd->FieldByName(QStringLiteral("PREPRO"))->AsString(), QStringLiteral("17,99"));
    EXPECT_EQ(linhas("select count(*) from orcamentoprod where codorc = 5"), QStringLiteral("1"));
    // The second save accepts the corrected price: 2 × 17.99 = 35.98, and the quote's total
    // becomes 40 + 35.98 = 75.98.
    f->GravaItem();
    EXPECT_EQ(linhas("select prepro, totpro from orcamentoprod where codorc = 5 order by codor"), QStringLiteral("20|40;17,99|35,98"));
    EXPECT_EQ(linhas("select vlrorc from orcamento where codorc = 5"), QStringLiteral("75,98"));
}

TEST_F(Orcamento, DeletingAQuoteTakesItsRowsAndListsEveryQuote)
{
    orcamento(1, "OUTRO", QDate(2026, 12, 1), 2);
    orcamento(2, "CAIXA1", QDate(2026, 12, 2), 2);
    orcamento(3, "OUTRO", QDate(2026, 12, 3));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("2"));
    // Cancel leaves all three quotes in place; OK then deletes quote 2 together with its items and
    // instalments.
    dialogs.answer(MsgResult::Cancel);
    f->ExcluiOrcamento();
    EXPECT_EQ(linhas("select count(*) from orcamento"), QStringLiteral("3"));
    dialogs.answer(MsgResult::OK);
    f->ExcluiOrcamento();
    EXPECT_EQ(linhas("select codorc from orcamento order by codorc"), QStringLiteral("1;3"));
    EXPECT_EQ(linhas("select distinct codorc from orcamentoprod order by codorc"), QStringLiteral("1;3"));
    EXPECT_EQ(linhas("select distinct codorc from orcamentovenc"), QStringLiteral("1"));
    // Every workstation's quotes, oldest first, the newest current.
    EXPECT_EQ(dm->QuOrcamento->RecordCount(), 2);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("3"));
}

TEST_F(Orcamento, TypedCodesTakeTheirProductAndTheReaderAddsALinePerScan)
{
    exec("update config set CODIGOBARRA = 'S'");
    // QuConfig is reopened so that the form sees barcode mode switched on.
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmOrcamento* f = abreComItemNovo();
    ASSERT_TRUE(f);
    QLineEdit* codigo = f->dxDBLookupEdit4->lineEdit();
    // Quote 5 already holds product 1 at 2 × 20. Each scan of the same code adds its own one-unit
    // line of product 2 at 8.5 instead of raising the quantity, and it leaves a fresh item in
    // insert mode for the next scan.
    for (int scan = 0; scan < 2; ++scan) {
        codigo->clear();
        QTest::keyClicks(codigo, QStringLiteral("fe01"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(linhas("select codpro, qtdpro, prepro from orcamentoprod where codorc = 5 order by codor"),
              QStringLiteral("1|2|20;2|1|8,5;2|1|8,5"));
    EXPECT_EQ(dm->QuOrcamentoProd->State(), dsInsert);
    // A code of no product: three beeps, the message, the line cleared.
    codigo->clear();
    QTest::keyClicks(codigo, QStringLiteral("XYZ9"));
    QTest::keyClick(codigo, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The first beep is at 1000 and the third lasts 180 ms. The failed code writes no line, so the
    // count stays at 3.
    ASSERT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(services->beeps.at(0).frequency, 1000);
    EXPECT_EQ(services->beeps.at(2).durationMs, 180);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\nCódigo: XYZ9"));
    EXPECT_TRUE(dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->IsNull());
    EXPECT_TRUE(codigo->text().isEmpty());
    EXPECT_EQ(linhas("select count(*) from orcamentoprod where codorc = 5"), QStringLiteral("3"));
}
