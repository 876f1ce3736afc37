// The import's windows offscreen on the shell: "Importar" of the incoming invoice form with a
// signed supplier file, the review of imported products typed in its grid (margin and price,
// refused CFOP, pack prices, registration), and the Sintegra form's period and runs.

#include "NotaFornecedor.h"
#include "ComponentTestSupport.h"

#include "app/ShellFixture.h"
#include "fiscal/desk/entrada/UNFEntrada.h"
#include "fiscal/desk/importacao/UNFEntradaDetalhe.h"
#include "fiscal/desk/importacao/UNFEntradaDevolucao.h"
#include "fiscal/desk/importacao/DevolucaoCompra.h"
#include "fiscal/desk/sintegra/USintegra.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/desk/importacao/ImportacaoTela.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/HttpCompression.h"
#include "platform/print/PreviewDialog.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTimer>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

namespace {

// Drives the import windows offscreen on a 1366x768 shell and checks both the database rows and
// the texts the scripted dialogs recorded. SetUp seeds a known company, cities, CFOP codes, sales
// terms, groups, units and user rights, empties the invoice, product and partner tables, and fixes
// the clock at 10 March 2025 so that period defaults and archive folders are predictable. The grid
// helpers type into or click a cell the way a user would and then pump events, so the grid's
// handlers have run before a test reads the database. DownloadPeloBotao builds on this fixture and
// wires the incoming invoice form's NF-e component to the local service sefaz, whose event and
// distribution answers each test sets through its fields.
struct ImportacaoForm : test::ShellFixture {
    ImportacaoForm() : ShellFixture(QStringLiteral("importacao")) {}
    // Runs before the main window is built, so the 1366x768 testing screen size is already in
    // place when the window is created.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        // Fixed at 10 March 2025, 09:30: the Sintegra form then proposes February 2025, and
        // imported files land under the 03_2025 folder, as the tests below expect.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
        // These tables are emptied for every test so that counts and group_concat results see only
        // the rows the test inserts. The cidade, cof and fluxovenda rows below are instead removed
        // by key, because only the keys used here are replaced.
        for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "nfentradadetalhe", "pagar", "produto", "fornecedor", "cliente",
                              "grupo", "unidade", "nfsaida", "nfsaidaprod", "caixa"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Deletes by both city code and IBGE code, so the insert below cannot collide with a
        // leftover row that holds either one.
        exec(QStringLiteral("delete from cidade where codcid in (901, 902) or codibge in ('3509502', '3550308')"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid, codibge) values (901, 'Campinas', 'SP', '3509502'), "
                            "(902, 'São Paulo', 'SP', '3550308')"));
        // The company's CNPJ set here is the one the download test expects to find in the
        // confirmation event request.
        exec(QStringLiteral("update empresa set codcid = 901, csticms = '00', csosn = '101', resemp = 'MARIA', cnpemp = '33000167000101', "
                            "regimeemp = 'Regime Normal'"));
        exec(QStringLiteral("delete from cof where codcof between 9001 and 9010 or cofcof in (1102, 2102, 5102, 6102)"));
        // The two sales CFOPs are linked through cofentrada to the purchase ones. 9001 and 9002
        // become the configured inbound codes below, and the first test expects an imported note
        // to get codcof 9001.
        exec(QStringLiteral("insert into cof (codcof, cofcof, cofentrada, descof) values (9001, 1102, null, 'Compra'), "
                            "(9002, 2102, null, 'Compra fora do estado'), (9003, 5102, 1102, 'Venda'), (9004, 6102, 2102, 'Venda')"));
        // Every switch is turned off, so price, cost, GTIN and wholesale handling do not depend on
        // configuration left by an earlier run.
        exec(QStringLiteral("update config set cof1nfe = 9001, cof2nfe = 9002, configqtd = 'N', caixa = 'N', alterapreco = 'N', "
                            "alteracusto = 'N', mediaponderada = 'N', gtin = 'N', atacado = 'N'"));
        exec(QStringLiteral("delete from fluxovenda where codven in (1, 2)"));
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven) values (1, 'A VISTA', 0, 1), (2, 'A PRAZO', 30, 1)"));
        exec(QStringLiteral("insert into grupo (codgru, desgru, codsec) values (7, 'FERRAGENS', 3), (8, 'ELETRICOS', 3)"));
        exec(QStringLiteral("insert into unidade (coduni, desuni) values (1, 'UN'), (2, 'CX')"));
        // Grants user 1 the inbound invoice, billing and product rights before the session is set
        // to that user.
        exec(QStringLiteral("update usuario set NFENTRADA = 'S', NFENTRADA2 = 'S', NFENTRADA3 = 'S', NFENTRADA4 = 'S', FATURADO = 'S', "
                            "PRODUTO = 'S' where codusu = 1"));
        usuario(1);
        // The forms must be registered before FormCatalog::openForm can create them by class name
        // in the tests.
        registerNFEntradaForms();
        registerSintegraForm();
        // The schema folder is taken from the source tree named by ZEDMAR_SOURCE_ROOT. If the
        // variable is unset, only the relative /data/Schemas remains.
        importacao::ZERuNFe1().Configuracoes().Arquivos().SetPathSchemas(qEnvironmentVariable("ZEDMAR_SOURCE_ROOT")
                                                                          + QStringLiteral("/data/Schemas"));
    }
    void TearDown() override
    {
        // The shell is torn down while the clock is still fixed, and the clock is reset only
        // afterwards.
        ShellFixture::TearDown();
        Clock::reset();
    }

    // Types text into a cell as a user would: it focuses the grid, makes the cell current, opens
    // its editor, replaces the content and presses Return. The editor is taken from the focus
    // widget, or else from any QLineEdit child of the grid. ASSERT_NE returns only from this
    // helper, so the calling test carries on if no editor appears.
    static void digitaNaGrade(TDBGrid* grid, int linha, int coluna, const QString& texto)
    {
        const QModelIndex idx = grid->model()->index(linha, coluna);
        grid->setFocus();
        grid->setCurrentIndex(idx);
        grid->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // selectAll makes the typed keys replace the cell's previous value instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        // A second pass handles events that were posted while the first pass ran, before the
        // caller reads the database.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    /// A click on the check box of a cell, as the user gives it.
    static void clicaNaCaixa(TDBGrid* grid, int linha, int coluna)
    {
        const QModelIndex idx = grid->model()->index(linha, coluna);
        grid->scrollTo(idx);
        // scrollTo brings the cell into the viewport first, so the centre of its visual rect is a
        // point the grid's own mouse handling receives.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(idx).center());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Finds a column by its exact header caption, including accents and case, and returns -1 when
    // no caption matches.
    static int coluna(TDBGrid* grid, const QString& titulo)
    {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }
    // Pending events are processed first, so the grab shows the latest layout. A failed save is
    // only a non-fatal expectation.
    static void salva(QWidget* w, const char* nome)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(test::workDir() + QLatin1Char('/') + QLatin1String(nome)));
    }
};

} // namespace

TEST_F(ImportacaoForm, ImportButtonImportsASignedFileAndShowsTheNewInvoiceOnItsItems)
{
    test::NotaFornecedor n;
    // Two duplicates of 50.00 give the 100.00 total and the two pagar rows checked below.
    n.dups = {{QStringLiteral("2025-04-10"), QStringLiteral("50.00")}, {QStringLiteral("2025-05-10"), QStringLiteral("50.00")}};
    const QString arquivo = test::workDir() + QStringLiteral("/fornecedor.xml");
    test::grava(arquivo, test::assinada(n.xml()));

    principal->MenuItem(QStringLiteral("PedidosdeCompra1"))->Click();
    auto* form = dynamic_cast<TFrmNFEntrada*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")));
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    // Replies are used in order: the file dialog gets the signed file, then Yes and No go to the
    // two questions in turn. The second question is the one about unregistered products, checked
    // as messages().value(1).
    dialogs.chooseFile(arquivo).answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxImportar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Foram encontrados produtos nesta Nota que não constam em seu cadastro de Produtos."
                                                          "\r\n\r\nGostaria de visualiza-los e/ou cadastra-los agora ?"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', numenfe, codcof, round(totnfe, 2)) from nfentrada")), QStringLiteral("123|9001|100.00"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pagar")), QStringLiteral("2"));
    // After the import, the form switches to TabSheet2, which holds the new invoice's items.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    // The imported file is archived under the fixed clock's month folder, 03_2025, named by the
    // access key followed by -nfe.xml.
    EXPECT_TRUE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\03_2025\\") + n.chave()
                                                   + QStringLiteral("-nfe.xml"))));
    salva(principal, "importacao-itens.png");

    // A second import of the same file must be refused, with nfentrada still holding a single row.
    dialogs.chooseFile(arquivo);
    form->cxImportar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação cancelada, esta nota já encontra-se cadastrada."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("1"));
    form->Close();
}

TEST_F(ImportacaoForm, ReviewComputesPriceAndMarginRefusesALowCfopAndRegistersPackPrices)
{
    exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cnpfor) values (5, 'PARAFUSOS', '11222333000181')"));
    // Row 1 is 4 units at cost 10 with CFOP 5102. Row 2 is one box (coduni 2) at cost 60 with CFOP
    // 5405. Both belong to note 40 of supplier 5.
    exec(QStringLiteral("insert into nfentradadetalhe (coddet, codnfe, idepro, despro, desprooriginal, codfor, coduni, cuspro, custobruto, qtdpro, "
                        "cfop, cfopd, cfopf, csticms, csosn, origem, gtinean) values "
                        "(1, 40, 'PAR-1', 'PARAFUSO SEXTAVADO', 'PARAFUSO SEXTAVADO', 5, 1, 10, 10, 4, 5102, 5102, 6102, '00', 101, '0', 'SEM GTIN'), "
                        "(2, 40, 'ARR-12', 'ARRUELA CAIXA 12', 'ARRUELA CAIXA 12', 5, 2, 60, 60, 1, 5405, 5405, 6403, '60', 500, '0', '96385074')"));
    TFrmNFEntradaDetalhe revisao(principal);
    revisao.Carrega(40, 5, QStringLiteral("Nota Nº: 77 - PARAFUSOS BRASIL"));
    revisao.resize(1366, 700);
    revisao.show();
    QCoreApplication::processEvents();
    TDBGrid* g = revisao.dxDBGrid1;
    ScriptedDialogs dialogs;

    // No declines copying this margin to the other lines that have none.
    dialogs.answer(MsgResult::No);
    // A 30% margin on cost 10 gives a price of 13.
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("Marge(%)")), QStringLiteral("30"));
    EXPECT_EQ(scalar(QStringLiteral("select round(prepro, 2) from nfentradadetalhe where coddet = 1")), QStringLiteral("13"));
    EXPECT_EQ(dialogs.messages().value(0),
              QStringLiteral("Gostaria de selecionar esta mesma MARGEM DE LUCRO para todos os demais produtos sem margem ?"));
    // A price of 15 on cost 10 gives back a 50% margin, so price and margin are each derived from
    // the other.
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("Preço Venda")), QStringLiteral("15"));
    EXPECT_EQ(scalar(QStringLiteral("select round(lucpro, 2) from nfentradadetalhe where coddet = 1")), QStringLiteral("50"));

    // 1102 is refused with a message, and cfopd stays 5102. The 5405 typed next is accepted.
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("CFOP p/ Dentro/UF")), QStringLiteral("1102"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("É necessário informar um CFOP correto."));
    EXPECT_EQ(scalar(QStringLiteral("select cfopd from nfentradadetalhe where coddet = 1")), QStringLiteral("5102"));
    // This No answers the question that accepting 5405 raises. The test does not check which
    // question it is.
    dialogs.answer(MsgResult::No);
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("CFOP p/ Dentro/UF")), QStringLiteral("5405"));
    EXPECT_EQ(scalar(QStringLiteral("select cfopd from nfentradadetalhe where coddet = 1")), QStringLiteral("5405"));

    // The group of the first line for all lines without one, then the tick for all.
    g->setCurrentIndex(g->model()->index(0, 0));
    QCoreApplication::processEvents();
    dialogs.answer(MsgResult::Yes);
    revisao.cbGrupo->setCurrentIndex(revisao.cbGrupo->findData(7));
    // setCurrentIndex does not emit activated, which is Qt's signal for a user's choice, so the
    // signal is emitted by hand.
    emit revisao.cbGrupo->activated(revisao.cbGrupo->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(codgru, '/', codsec) order by coddet) from nfentradadetalhe")),
              QStringLiteral("7/3,7/3"));
    // A click on a line's box ticks it; "No" to ticking all leaves the other line as it was, and
    // the question is not asked again.
    const int x = coluna(g, QStringLiteral("X"));
    ASSERT_TRUE(g->IsCheckColumn(x));
    const QString marcas = QStringLiteral("select group_concat(ifnull(confirma, '-') order by coddet) from nfentradadetalhe");
    dialogs.answer(MsgResult::No);
    clicaNaCaixa(g, 1, x);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Gostaria de selecionar TODOS para o cadastro ?"));
    // In "-,S" the dash stands for a null confirma, so only the clicked second line is ticked.
    EXPECT_EQ(scalar(marcas), QStringLiteral("-,S"));
    EXPECT_TRUE(g->CellChecked(1, x));
    EXPECT_FALSE(g->CellChecked(0, x));
    // Counts the dialogs shown so far. The next click must add none, so the tick-all question is
    // asked only once.
    const qsizetype perguntas = dialogs.shown().size();
    clicaNaCaixa(g, 0, x);
    EXPECT_EQ(scalar(marcas), QStringLiteral("S,S"));
    EXPECT_EQ(dialogs.shown().size(), perguntas);
    exec(QStringLiteral("update nfentradadetalhe set qtdembalagem = 12, prepro = 90 where coddet = 2"));
    revisao.Carrega(40, 5, QStringLiteral("Nota Nº: 77 - PARAFUSOS BRASIL"));
    salva(&revisao, "importacao-revisao.png");

    // Yes to the confirmation registers every ticked line as a product, with CODIGO1 taken from
    // the supplier's code.
    dialogs.answer(MsgResult::Yes);
    revisao.cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(test::rows(*DM()->Connect, QStringLiteral("select IDEPRO, round(CUSPRO, 2), round(PREPRO, 2), cEAN, CODIGO1 from produto order by codpro")),
              (QStringList{QStringLiteral("PAR-1|10|15|SEM GTIN|PAR-1"), QStringLiteral("ARR-12|5|7,5|96385074|ARR-12")}));
}

TEST_F(ImportacaoForm, SintegraFormProposesThePreviousMonthAndAStoppedRunLeavesNothingForTheNext)
{
    exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cnpfor, cidfor) values (1, 'PARAFUSOS', '11222333000181', 901)"));
    exec(QStringLiteral("insert into produto (codpro, despro, invisivel) values (10, 'PARAFUSO', 'N')"));
    // Note 123 is dated February and note 124 January. Note 124's only item points at product 999,
    // which is not in produto.
    exec(QStringLiteral("insert into nfentrada (codnfe, numenfe, serie, codfor, emisnfe) values (1, 123, 1, 1, '2025-02-10'), "
                        "(2, 124, 1, 1, '2025-01-10')"));
    exec(QStringLiteral("insert into nfentradaprod (codaut, codnfe, codpro, qtdpro, totpro, cfop) values (1, 1, 10, 1, 10, 1102), "
                        "(2, 2, 999, 1, 1, 1102)"));
    principal->MenuItem(QStringLiteral("GerarSintegra1"))->Click();
    auto* form = dynamic_cast<TFrmSintegra*>(FormCatalog::instance().openForm(QStringLiteral("TFrmSintegra")));
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    // With the clock at 10 March, the proposed period is the previous whole month, 1 to 28
    // February 2025.
    EXPECT_EQ(form->DateEdit1->date(), QDate(2025, 2, 1));
    EXPECT_EQ(form->DateEdit2->date(), QDate(2025, 2, 28));
    EXPECT_TRUE(form->marcado(QStringLiteral("50")) && form->marcado(QStringLiteral("54")));
    salva(principal, "sintegra.png");

    const QString arquivo = test::workDir() + QStringLiteral("/sintegra-form.txt");
    QFile::remove(arquivo);
    ScriptedDialogs dialogs;
    // Moving the start to January takes in note 124 and its missing product. The run then stops
    // with a message, writes no file and sets the button back to Gerar.
    form->DateEdit1->setDate(QDate(2025, 1, 1));
    dialogs.chooseFile(arquivo);
    form->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("Algum item da NOTA DE ENTRADA Nº: 124 foi excluído e esta em branco, favor verificar antes de prosseguir."));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(form->cxSelecionar->text(), QStringLiteral("&Gerar"));

    // With February alone, the run completes, and the file holds one record 50 and no January
    // date.
    form->DateEdit1->setDate(QDate(2025, 2, 1));
    dialogs.chooseFile(arquivo);
    form->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Geração concluída"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    // Records are counted as a CRLF followed by 50, which finds a record 50 at the start of any
    // line but the first.
    EXPECT_EQ(texto.count(QStringLiteral("\r\n50")), 1) << "only February's record 50";
    EXPECT_FALSE(texto.contains(QStringLiteral("20250110")));
    form->Close();
}

TEST_F(ImportacaoForm, ReturnDialogRefusesMoreThanBoughtAndWritesThePartReturnedWithTheChosenCfop)
{
    exec(QStringLiteral("insert into fornecedor (codfor, fanfor, razfor, cnpfor, cidfor) values (5, 'PARAFUSOS', 'PARAFUSOS LTDA', "
                        "'11222333000181', 901)"));
    exec(QStringLiteral("insert into produto (codpro, idepro, despro, coduni) values (10, '7891000315507', 'PARAFUSO', 1), (11, 'X11', 'PORCA', 1)"));
    // The note totals 150: 10 of product 10 and 5 of product 11, each at 10.
    exec(QStringLiteral("insert into nfentrada (codnfe, numenfe, codfor, chave, vlrnfe, totnfe) values (9, 123, 5, "
                        "'35250111222333000181550010000001231123456780', 150, 150)"));
    exec(QStringLiteral("insert into nfentradaprod (codaut, codnfe, codpro, qtdpro, cuspro, totpro, custoliq) values "
                        "(1, 9, 10, 10, 10, 100, 10), (2, 9, 11, 5, 10, 50, 10)"));
    exec(QStringLiteral("delete from cof where cofcof = 5202"));
    exec(QStringLiteral("insert into cof (cofcof, descof) values (5202, 'Devolução de compra')"));
    // With the last outbound number at 70, the return is written as note 71.
    exec(QStringLiteral("update config set numenfs = 70"));
    // Note 9 is prepared in the database before the dialog loads it.
    importacao::preparaDevolucao(*DM()->Connect, 9);
    TFrmNFEntradaDevolucao dialogo(principal);
    dialogo.Carrega(9);
    dialogo.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogo.Label1->text(), QStringLiteral("Nota Nº: 123 - PARAFUSOS"));
    TDBGrid* g = dialogo.dxDBGrid1;
    ScriptedDialogs dialogs;

    // 11 is more than the 10 bought, so it is refused and qtddevolucao stays 10. The 3 typed next
    // is accepted.
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("Qtd.")), QStringLiteral("11"));
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("A Quantidade informada é maior que a comprada."));
    EXPECT_EQ(scalar(QStringLiteral("select qtddevolucao from nfentradaprod where codaut = 1")), QStringLiteral("10"));
    digitaNaGrade(g, 0, coluna(g, QStringLiteral("Qtd.")), QStringLiteral("3"));
    // A click on the second line's box leaves it out ("No" to all keeps the first line in);
    // another click puts it back in the return.
    const int devolver = coluna(g, QStringLiteral("Devolver"));
    ASSERT_TRUE(g->IsCheckColumn(devolver));
    const QString marcas = QStringLiteral("select group_concat(concat(qtddevolucao, confirmadevolucao) order by codaut) from nfentradaprod");
    dialogs.answer(MsgResult::No);
    clicaNaCaixa(g, 1, devolver);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Gostaria de selecionar TODOS para devolução ?"));
    // In "3S,5N", the first line returns 3 and stays ticked, while the second keeps its 5 but is
    // left out.
    EXPECT_EQ(scalar(marcas), QStringLiteral("3S,5N"));
    EXPECT_TRUE(g->CellChecked(0, devolver));
    EXPECT_FALSE(g->CellChecked(1, devolver));
    // At the dialog's own size the shares show a 13-digit barcode and every caption whole.
    EXPECT_LE(dialogo.width(), 1366);
    // The barcode column must fit the 13-digit code plus 6 pixels. Every caption is measured in
    // the bold header font, with the same 6 pixels added.
    EXPECT_GE(g->columnWidth(coluna(g, QStringLiteral("Cód. Barras"))), g->fontMetrics().horizontalAdvance(QStringLiteral("7891000315507")) + 6);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        QFont negrito = g->horizontalHeader()->font();
        negrito.setBold(true);
        EXPECT_GE(g->columnWidth(c), QFontMetrics(negrito).horizontalAdvance(g->model()->headerData(c, Qt::Horizontal).toString()) + 6) << c;
    }
    // 10/10/45/7/7/8/6 in their proportions, filling the grid.
    EXPECT_NEAR(g->columnWidth(2), g->viewport()->width() * 0.45 / 0.93, 1.0) << "the description keeps its share";
    int larguras = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        larguras += g->columnWidth(c);
    // Rounding each of the seven shares can lose up to a pixel per column, hence the tolerance of
    // 7.
    EXPECT_NEAR(larguras, g->viewport()->width(), 7) << "no empty band at the right";
    salva(&dialogo, "devolucao.png");
    clicaNaCaixa(g, 1, devolver);
    EXPECT_EQ(scalar(marcas), QStringLiteral("3S,5S"));

    // The notice of the written return is a window of its own, closed by its button.
    QString titulo, texto;
    QSize tamanho;
    // The notice is modal, so the click below does not return while it is open. A 10 ms timer
    // polls until the FrmAvisoDevolucao window is active and visible, then records its title, size
    // and text, saves a picture and closes it with its OK button.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela || !janela->isVisible() || janela->objectName() != QLatin1String("FrmAvisoDevolucao"))
            return;
        espera.stop();
        titulo = janela->windowTitle();
        tamanho = janela->size();
        texto = janela->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        salva(janela, "devolucao-aviso.png");
        janela->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    espera.start();
    dialogs.answer(MsgResult::Yes);
    // Queued before the click, so it runs once the dialog's loop is under way and picks the first
    // option of the CFOP choice. The written items are expected to carry 5202.
    QTimer::singleShot(0, &dialogo, [&dialogo] { dialogo.DialogoCFOP->RadioButton1->click(); });
    dialogo.cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, QStringLiteral("Aviso"));
    EXPECT_EQ(tamanho, QSize(550, 190));
    EXPECT_EQ(texto, QStringLiteral("\nOperação efetuada com sucesso.\n\nAcesse o módulo de Nota Fiscal Eletrônica (NF-e / NFC-e) para Gerar e "
                                    "Transmitir."));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Confirma devolução ?")) << "no message box besides the notice";
    EXPECT_FALSE(dialogo.isVisible());
    // The return is worth 3×10 + 5×10 = 80.00 and is written as note 71 with tipodoc DEV.
    EXPECT_EQ(test::rows(*DM()->Connect, QStringLiteral("select concat_ws('|', numenfs, tipodoc, tiponfs, round(vlrnfs, 2)) from nfsaida")),
              QStringList{QStringLiteral("71|DEV|S|80.00")});
    EXPECT_EQ(test::rows(*DM()->Connect, QStringLiteral("select concat_ws('|', codpro, qtdpro, round(prepro, 2), round(totpro, 2), cfop) "
                                                        "from nfsaidaprod order by codpro")),
              (QStringList{QStringLiteral("10|3|10.00|30.00|5202"), QStringLiteral("11|5|10.00|50.00|5202")}));
}

namespace {

/// The complete document the distribution hands over: the signed supplier document with its
/// authorisation.
QString processada(const test::NotaFornecedor& n)
{
    QString assinado = test::assinada(n.xml());
    // The XML declaration is dropped so the signed document can sit inside nfeProc. The protocol
    // that follows repeats the same access key.
    if (assinado.startsWith(QLatin1String("<?xml")))
        assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2).trimmed();
    return QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + assinado
           + QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%1</chNFe>"
                            "<dhRecbto>2025-01-10T10:31:00-03:00</dhRecbto><nProt>135250000000003</nProt>"
                            "<digVal>vFL68WETQ+ZbeIu6dMoqAv9YwxA=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                            "</infProt></protNFe></nfeProc>")
                 .arg(n.chave());
}

QString respostaEvento(const QString& pedido, int cStat, const QString& xMotivo)
{
    // The access key is taken from the request, so the answer matches whatever key was sent. The
    // lot status stays 128, while the event's cStat and reason come from the caller.
    const QString chave = QRegularExpression(QStringLiteral("<chNFe>([0-9]+)</chNFe>")).match(pedido).captured(1);
    return QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote><tpAmb>2</tpAmb>"
                          "<verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>"
                          "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao>"
                          "<cStat>%1</cStat><xMotivo>%2</xMotivo><chNFe>%3</chNFe><tpEvento>210200</tpEvento><xEvento>Confirmacao da "
                          "Operacao</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2025-03-10T09:30:05-03:00</dhRegEvento>"
                          "<nProt>891250000000001</nProt></infEvento></retEvento></retEnvEvento>")
        .arg(cStat)
        .arg(xMotivo, chave);
}

QString respostaDistribuicao(int cStat, const QString& documento)
{
    // An empty document leaves out loteDistDFeInt, which gives a status with no document.
    // Otherwise the document is gzipped, base64-encoded and carried in a single docZip.
    QString lote;
    if (!documento.isEmpty())
        lote = QStringLiteral("<loteDistDFeInt><docZip NSU=\"000000000000004\" schema=\"procNFe_v4.00.xsd\">")
               + QString::fromLatin1(gzipCompress(documento.toUtf8()).toBase64()) + QStringLiteral("</docZip></loteDistDFeInt>");
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>1.5.11</verAplic>"
                          "<cStat>%1</cStat><xMotivo>Resposta</xMotivo><dhResp>2025-03-10T09:31:00-03:00</dhResp>"
                          "<ultNSU>000000000000004</ultNSU><maxNSU>000000000000004</maxNSU>%2</retDistDFeInt>")
        .arg(cStat)
        .arg(lote);
}

/// The incoming invoice form's own component against the stand-in tax authority.
struct DownloadPeloBotao : ImportacaoForm {
    void SetUp() override
    {
        ImportacaoForm::SetUp();
        // The form is opened from its menu item before the component is configured, and TearDown
        // closes it.
        principal->MenuItem(QStringLiteral("PedidosdeCompra1"))->Click();
        form = dynamic_cast<TFrmNFEntrada*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")));
        ASSERT_TRUE(form);
        QCoreApplication::processEvents();
        TZERuNFe& nfe = importacao::ZERuNFe1();
        // configureComponent points the component at the scratch folder work. The schema path is
        // set again afterwards.
        test::configureComponent(nfe, work);
        nfe.Configuracoes().Arquivos().SetPathSchemas(qEnvironmentVariable("ZEDMAR_SOURCE_ROOT") + QStringLiteral("/data/Schemas"));
        // The web service table is built from sefaz's address, so every request goes to this
        // test's local service.
        nfe.Configuracoes().WebServices().SetParams(test::standInServiceTable(sefaz.url(QString())));
        // The component outlives the test: it reads this test's stand-in's addresses again.
        nfe.LoadServiceParams(false);
        // Both handlers read the fixture's fields when each request arrives, so a test can change
        // the answer between clicks.
        sefaz.on(QStringLiteral("nfeRecepcaoEvento"), [this](const test::TaxAuthorityRequest& r) {
            return test::standInAnswer(QStringLiteral("NFeRecepcaoEvento4"), respostaEvento(r.message, eventoCStat, eventoMotivo));
        });
        sefaz.on(QStringLiteral("nfeDistDFeInteresse"), [this](const test::TaxAuthorityRequest&) {
            return test::standInAnswer(QStringLiteral("NFeDistribuicaoDFe"), respostaDistribuicao(distribuicaoCStat, documento));
        });
        // The wait before the download is recorded instead of being performed, so tests check the
        // requested milliseconds without sleeping.
        importacao::EsperaDownload() = [this](int ms) { esperas << ms; };
        // The Downloads folder is cleared so that file-existence checks see only this test's
        // download.
        QDir(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\Downloads"))).removeRecursively();
    }
    void TearDown() override
    {
        if (form)
            form->Close();
        // Set back to a no-op, because the installed lambda captures this fixture, which is about
        // to be destroyed.
        importacao::EsperaDownload() = [](int) {};
        ImportacaoForm::TearDown();
    }

    TFrmNFEntrada* form = nullptr;
    QString work = test::scratchFolder();
    test::TaxAuthorityStandIn sefaz{test::sefazAuthority(), test::schemaFolder(), test::trustingTheA1()};
    // By default the event is registered with 135 and the distribution answers 138. An empty
    // documento sends no document.
    int eventoCStat = 135;
    QString eventoMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    int distribuicaoCStat = 138;
    QString documento;
    QList<int> esperas;
};

} // namespace

TEST_F(DownloadPeloBotao, APunctuatedKeyIsConfirmedDownloadedInALargeFontAndImported)
{
    test::NotaFornecedor n;
    documento = processada(n);
    // A duplicate-event rejection (573) must still let the download and import go ahead.
    eventoCStat = 573;
    eventoMotivo = QStringLiteral("Rejeicao: Duplicidade de evento");
    const QString k = n.chave();
    // Splits the key as 4, 14, 14 and the rest, joined with '.', '-' and a space. The form must
    // strip these to send the bare key checked below.
    const QString pontuada = QStringLiteral("%1.%2-%3 %4").arg(k.left(4), k.mid(4, 14), k.mid(18, 14), k.mid(32));
    ScriptedDialogs dialogs;
    int alturaNaCaixa = 0;
    // The font is read while the key's box is on screen and compared afterwards with the
    // application font.
    dialogs.whileShowing([&alturaNaCaixa](const ScriptedDialogs::Shown&) { alturaNaCaixa = QApplication::font("QInputDialog").pixelSize(); });
    // Replies in order: the punctuated key, then Yes, Yes and No to the questions that follow, one
    // of which offers to import the download.
    dialogs.type(pontuada).answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxButton11->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(dialogs.shown().value(0).caption, QStringLiteral("Chave de Acesso"));
    EXPECT_EQ(alturaNaCaixa, 24);
    EXPECT_NE(QApplication::font("QInputDialog").pixelSize(), 24) << "only the key's box is large";
    // Exactly one wait of 8000 ms comes before the download.
    EXPECT_EQ(esperas, QList<int>{8000});
    // The first request is the confirmation event, which carries the key and the company's CNPJ.
    ASSERT_EQ(sefaz.received().size(), 2);
    EXPECT_TRUE(sefaz.received().first().message.contains(QStringLiteral("<chNFe>") + k));
    EXPECT_TRUE(sefaz.received().first().message.contains(QStringLiteral("<CNPJ>33000167000101</CNPJ>")));
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("Download concluído com sucesso.\r\nGostaria de Importar esta Nota/XML agora ?")));
    EXPECT_TRUE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\Downloads\\") + k + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', numenfe, chave) from nfentrada")), QStringLiteral("123|") + k);

    // The same key again: the kept file is offered for copying, and the services are not asked.
    const QString copia = test::workDir() + QStringLiteral("/copia-baixada.xml");
    QFile::remove(copia);
    dialogs.clear();
    dialogs.type(k).chooseFile(copia);
    form->cxButton11->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sefaz.received().size(), 2);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso.\r\nSua nota foi salva em \"") + copia + QStringLiteral("\""));
    EXPECT_TRUE(QFile::exists(copia));
}

TEST_F(DownloadPeloBotao, TheKeysBoxIsDrawnLargeAndItsCancelEndsQuietly)
{
    // Real widget dialogs replace the scripted ones, so the true QInputDialog's title and font can
    // be read. The previous service is reinstalled afterwards.
    DialogService& antes = DialogService::instance();
    WidgetDialogs reais;
    DialogService::install(&reais);
    int altura = 0;
    QString legenda;
    // Runs once the modal box is up: it reads the title and the editor's pixel size, fills in a
    // spaced key for the picture, then rejects, after which no request may follow.
    QTimer::singleShot(0, [&altura, &legenda] {
        auto* caixa = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        legenda = caixa->windowTitle();
        altura = caixa->findChild<QLineEdit*>()->fontInfo().pixelSize();
        caixa->setTextValue(QStringLiteral("3525 0111 2223 3300 0181 5500 1000 0001 2311 2345 6780"));
        caixa->adjustSize();
        QCoreApplication::processEvents();
        caixa->grab().save(test::workDir() + QStringLiteral("/chave-acesso.png"));
        caixa->reject();
    });
    form->cxButton11->click();
    QCoreApplication::processEvents();
    DialogService::install(&antes);
    EXPECT_EQ(legenda, QStringLiteral("Chave de Acesso"));
    EXPECT_EQ(altura, 24);
    EXPECT_TRUE(sefaz.received().isEmpty());
}

TEST_F(DownloadPeloBotao, AWrongKeyOrAnotherCompanysNoteEndsWithItsMessageAndNoFile)
{
    test::NotaFornecedor n;
    const QString k = n.chave();
    struct Caso {
        QString digitada;
        int evento;
        QString mensagem;
        int pedidos;
    };
    // Adds one to the last digit, modulo 10, so the key's check digit no longer matches and the
    // key is refused before any request.
    const QString errada = k.left(43) + QString::number((k.right(1).toInt() + 1) % 10);
    for (const Caso& c :
         {Caso{errada, 135, QStringLiteral("Chave de acesso inválida!\r\nVerifique se a mesma foi digitada corretamente."), 0},
          Caso{k, 136,
               QStringLiteral("cStat/Cód.Erro: 136\r\nMotivo: Evento registrado, mas nao vinculado a NF-e\r\nEsta nota não é destinada a sua "
                              "empresa, é possível importar somente notas destinadas a sua EMPRESA/CNPJ."),
               1}}) {
        eventoCStat = c.evento;
        eventoMotivo = QStringLiteral("Evento registrado, mas nao vinculado a NF-e");
        // Requests are counted per case, from the total before the click.
        const int antes = int(sefaz.received().size());
        ScriptedDialogs dialogs;
        dialogs.type(c.digitada);
        form->cxButton11->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.messages().value(0), c.mensagem);
        EXPECT_EQ(int(sefaz.received().size()) - antes, c.pedidos);
    }
    EXPECT_FALSE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\Downloads\\") + k + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("0"));
}

TEST_F(ImportacaoForm, ImprimirShowsTheDanfeOfTheStoredFileOrOfItsCopyAndAsksForAFileForATypedInvoice)
{
    test::NotaFornecedor n;
    const QString arquivo = test::workDir() + QStringLiteral("/danfe-fornecedor.xml");
    test::grava(arquivo, test::assinada(n.xml()));
    principal->MenuItem(QStringLiteral("PedidosdeCompra1"))->Click();
    auto* form = dynamic_cast<TFrmNFEntrada*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")));
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    ScriptedDialogs dialogs;
    dialogs.chooseFile(arquivo).answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxImportar->click();
    QCoreApplication::processEvents();
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    QCoreApplication::processEvents();
    // On this form the navigator's refresh button carries the Imprimir tooltip and opens the print
    // preview.
    EXPECT_EQ(form->cxDBNavigator1->button(TDBNavigator::nbRefresh)->toolTip(), QStringLiteral("Imprimir"));
    salva(principal, "entrada-dados.png");
    EXPECT_EQ(form->dxDBLookupEdit1->currentText(), QStringLiteral("PARAFUSOS BRASIL INDUSTRIA LTDA")) << "the supplier the import registered";

    struct Previa {
        QString titulo;
        int paginas = 0;
    };
    // Each print opens a modal preview, which a timer queued before the click inspects. Jumping to
    // page 99 lands on the last page, so the count is the current index plus one. The timer then
    // returns to page 0, optionally saves a full-size picture, and rejects.
    auto imprime = [&](const char* imagem) {
        Previa p;
        QTimer::singleShot(0, [&p, imagem] {
            auto* previa = qobject_cast<print::PreviewDialog*>(QApplication::activeModalWidget());
            if (!previa)
                return;
            p.titulo = previa->windowTitle();
            previa->showPage(99);
            p.paginas = previa->currentPage() + 1;
            previa->showPage(0);
            if (imagem) {
                previa->resize(1366, 768);
                previa->setZoom(1.0);
                QCoreApplication::processEvents();
                previa->grab().save(test::workDir() + QLatin1Char('/') + QLatin1String(imagem));
            }
            previa->reject();
        });
        form->cxDBNavigator1->button(TDBNavigator::nbRefresh)->click();
        QCoreApplication::processEvents();
        return p;
    };
    const Previa doArquivo = imprime("danfe-entrada.png");
    EXPECT_EQ(doArquivo.titulo, QStringLiteral("DANFe"));
    EXPECT_EQ(doArquivo.paginas, 1);

    // The stored file gone: the copy kept in the row prints.
    ASSERT_TRUE(QFile::remove(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\03_2025\\") + n.chave() + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(imprime(nullptr).titulo, QStringLiteral("DANFe"));

    // An invoice typed by hand asks for the file; Cancel ends quietly, a file that is no NF-e is refused.
    exec(QStringLiteral("update nfentrada set chave = null, arqxml = null"));
    dialogs.clear();
    dialogs.cancelInput();
    EXPECT_TRUE(imprime(nullptr).titulo.isEmpty());
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Selecione a NFE"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const QString outro = test::workDir() + QStringLiteral("/nao-e-nfe.xml");
    test::grava(outro, QStringLiteral("<pedido><numero>1</numero></pedido>"));
    dialogs.chooseFile(outro);
    EXPECT_TRUE(imprime(nullptr).titulo.isEmpty());
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Arquivo invalido.\r\nO arquivo esta fora do padrão NF-e/NFC-e."));
    dialogs.chooseFile(arquivo);
    EXPECT_EQ(imprime(nullptr).titulo, QStringLiteral("DANFe"));
    form->Close();
}

TEST_F(ImportacaoForm, ReturnDialogsHelpButtonOpensItsVideo)
{
    TFrmNFEntradaDevolucao dialogo(principal);
    EXPECT_EQ(dialogo.cxAjuda->toolTip(), QStringLiteral("Ajuda"));
    dialogo.cxAjuda->click();
    // services records the URLs it is asked to open instead of opening them.
    ASSERT_FALSE(services->opened.isEmpty());
    EXPECT_TRUE(services->opened.last().toString().endsWith(QStringLiteral("/devolucao-de-compra")));
}
