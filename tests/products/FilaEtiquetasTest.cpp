// The label print list on the real database: the copies of each queue row (ties to the even
// number), the barcode the EAN designs choose, and the texts as the queue stores them.

#include "registers/RegistersFixture.h"

#include "products/labels/FilaEtiquetas.h"
#include "products/labels/UEtiqueta.h"

#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/print/PagePainter.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"

#include "../platform/print/PrintTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Each case pairs a stored quantity with the copies expected. 2.5 goes down to 2 and 3.5 up to 4
// because halves go to the even neighbour. 0.4, 0.5, zero and negative quantities all give no
// label.
TEST(FilaEtiquetas, CopiesRoundToTheNearestWholeNumberTiesToEven)
{
    const struct {
        double qtd;
        int copias;
    } casos[] = {{2.5, 2}, {3.5, 4}, {1, 1}, {2.6, 3}, {0.4, 0}, {0.5, 0}, {0, 0}, {-3, 0}, {12, 12}};
    // Streaming the quantity makes a failure name its case, since the loop line alone does not
    // tell which row of the table broke.
    for (const auto& c : casos)
        EXPECT_EQ(products::CopiasDaEtiqueta(c.qtd), c.copias) << c.qtd;
}

// SimboloDaEtiqueta picks EAN-13 only for exactly thirteen digits with a matching check digit. A
// code differing only in its last digit falls back to Code 128, as do twelve or fourteen digits, a
// letter, an empty code and a code with a dash.
TEST(FilaEtiquetas, Ean13OnlyForThirteenDigitsWithTheirCheckDigit)
{
    using print::BarcodeType;
    const struct {
        const char* codigo;
        BarcodeType tipo;
    } casos[] = {{"7891234567895", BarcodeType::Ean13},   {"7891234567894", BarcodeType::Code128},
                 {"789123456789", BarcodeType::Code128},  {"78912345678950", BarcodeType::Code128},
                 {"789123456789A", BarcodeType::Code128}, {"", BarcodeType::Code128},
                 {"ABC-12", BarcodeType::Code128}};
    for (const auto& c : casos)
        EXPECT_EQ(products::SimboloDaEtiqueta(QLatin1String(c.codigo)), c.tipo) << c.codigo;
    // TextoDaFila turns the decimal comma into a point and each double quote into a space. The
    // text keeps its length: two spaces before INOX and one at the end.
    EXPECT_EQ(products::TextoDaFila(QStringLiteral("3,5 MM \"INOX\"")), QStringLiteral("3.5 MM  INOX "));
}

// Empty fixture, so the print-list test runs with RegisterTest's database setup and teardown.
class ListaImpressao : public RegisterTest {};

TEST_F(ListaImpressao, EachQueueRowGivesItsCopiesInOrderAndTheOldListIsReplaced)
{
    // Both tables are emptied first, then etiqueta2 gets a stale row, so the test can see that
    // GeraListaImpressao replaces the old list instead of appending to it.
    exec(QStringLiteral("delete from etiqueta"));
    exec(QStringLiteral("delete from etiqueta2"));
    exec(QStringLiteral("insert into etiqueta2 (CODPRO, IDEPRO) values (9, 'VELHA')"));
    // Three queue rows. A quantity of 2.5 gives 2 copies, 3.5 gives 4 and 0.4 gives none, so the
    // list should hold 6 rows and no row for ZERO.
    exec(QStringLiteral("insert into etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO, EAN, CODIGO) values "
                        "(1, 1, '7891234567895', 'PARAFUSO 3.5 MM', 1.25, 2.5, '7891234567895', '10'), "
                        "(2, 2, 'AB-1', 'ARRUELA', 0.5, 3.5, '', '11'), "
                        "(3, 3, 'ZERO', 'NADA', 1, 0.4, '', '12')"));
    // The caller opens the queue query in CODETI order and hands it over, so GeraListaImpressao
    // works on whatever rows and order the caller picked.
    TADOQuery fila(nullptr, DM()->Connect);
    fila.SQL.Add(QStringLiteral("select * from etiqueta order by codeti"));
    fila.Open();
    // The return value is the number of labels written: 2 + 4 + 0 = 6.
    EXPECT_EQ(products::GeraListaImpressao(fila), 6);
    // The CODETI order of the result shows that the copies come out grouped by queue row and in
    // queue order, and that the stale VELHA row is gone.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(IDEPRO order by CODETI separator ',') from etiqueta2")),
              QStringLiteral("7891234567895,7891234567895,AB-1,AB-1,AB-1,AB-1"));
    // Description, factory code and price carry over to each copy. The price is compared in cents
    // (1.25 × 100 = 125), so decimal formatting cannot affect the check.
    EXPECT_EQ(scalar(QStringLiteral("select concat(DESPRO, '|', CODIGO, '|', round(PREPRO * 100)) from etiqueta2 "
                                    "order by CODETI limit 1")),
              QStringLiteral("PARAFUSO 3.5 MM|10|125"));
    // The queue stays as it was.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("3"));
}

} // namespace

namespace {

// Opens the label window on a known catalogue: two listed products, one hidden, one section, one
// group and freshly installed label designs. Print calls are captured into impressos.
class JanelaEtiquetas : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Products, both label tables, sections and groups are cleared, so rows left by earlier
        // tests cannot appear in the window's lists.
        for (const char* table : {"produto", "etiqueta", "etiqueta2", "secao", "grupo"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // The ETIQUETACONF flag is fixed at 'N', so the window's behaviour does not depend on the
        // value a previous test left.
        exec(QStringLiteral("update config set ETIQUETACONF = 'N'"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'FERRAGENS')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'FIXACAO', 1)"));
        // Product 1 has a valid 13-digit EAN, a decimal comma in its description and stock 2.5.
        // Product 2 has a percent sign and zero stock. Product 3 has INVISIVEL 'S' and is expected
        // to stay out of the grid.
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, QTDPRO, PREPRO, cEAN, CODSEC, CODGRU, "
                            "PARTILEIRA, INVISIVEL) values "
                            "(1, '7891234567895', '10', 'PARAFUSO 3,5 MM', 2.5, 1.256, '7891234567895', 1, 1, 'A1', 'N'), "
                            "(2, 'AB-1', '11', 'ARRUELA 100%', 0, 0.5, '', 1, 1, 'A2', 'N'), "
                            "(3, 'X', '12', 'OCULTO', 4, 1, '', 1, 1, '', 'S')"));
        // These queries are restored to their design SQL and reopened before the form is built, so
        // the form sees the config, section and group just written.
        for (const char* query : {"QuConfig", "QuSecao", "QuGrupoDetalhe"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
        // The shipped designs, never a copy an earlier run left in the test's home.
        for (const char* modelo : {"Etiqueta.rtm", "Etiqueta1.rtm", "Etiqueta2.rtm", "Etiqueta3.rtm", "Etiqueta4.rtm"})
            QFile::remove(ProgramHome::resolve(TDMRel::templatePath(QLatin1String(modelo))));
        TDMRel::installSeedTemplates();
        // The built-in designs show a preview: the tests keep what would be printed instead.
        impressos.clear();
        // Each report is rendered and stored under its name instead of being shown. TearDown sets
        // the hook back to null, so no later test writes into this fixture's vector after it is
        // gone.
        TFrmEtiqueta::Imprime = [this](print::Report& r) { impressos.push_back({r.name, r.render()}); };
        // The form has no parent and is sized to 1366x768, the screen size the layout checks use.
        form = new TFrmEtiqueta(nullptr);
        form->resize(1366, 768);
        activate(form);
    }

    void TearDown() override
    {
        TFrmEtiqueta::Imprime = nullptr;
        RegisterTest::TearDown();
    }

    // One captured print: the report name identifies the design, and the rendered document holds
    // the pages and band records the checks read.
    struct Impresso {
        QString modelo;
        print::RenderedDocument documento;
    };
    std::vector<Impresso> impressos;
    TFrmEtiqueta* form = nullptr;
};

TEST_F(JanelaEtiquetas, ProductsAreQueuedOnceWithTheirStockAsCountAndPrintedByTheirCopies)
{
    // Two rows, because product 3 is hidden.
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    // Typed text is searched as itself: "%" matches only a description holding it.
    form->cxCheckBox2->setChecked(true);
    typeInto(form->Edit1, QStringLiteral("0%"));
    // One row is left, and column 2 of that row confirms it is the description containing the
    // percent sign.
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 2), QStringLiteral("ARRUELA 100%"));
    // The same product is inserted twice. The second click is refused with exactly one message, so
    // the queue keeps a single row.
    form->cxButton1->click();
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Este produto já está inserido.")});
    // The queued row gets a count of 1 even though the product's stock is 0, and it takes its
    // section's description FERRAGENS.
    EXPECT_EQ(scalar(QStringLiteral("select concat(IDEPRO, '|', QTDPRO, '|', SECAO) from etiqueta")),
              QStringLiteral("AB-1|1|FERRAGENS"));

    // "Inserir Todos" replaces the queue with every listed product.
    typeInto(form->Edit1, QString());
    // With the filter cleared, ARRUELA is not duplicated. PARAFUSO takes its stock of 2.5 and has
    // its comma turned into a point. Its price of 1.256 is kept at full precision, so it shows as
    // 126 cents.
    form->cxButton6->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(DESPRO, '|', QTDPRO, '|', round(PREPRO * 100)) "
                                    "order by CODETI separator ',') from etiqueta")),
              QStringLiteral("ARRUELA 100%|1|50,PARAFUSO 3.5 MM|2.5|126"));

    // Printing: the notice of the EAN designs, then the list, 2.5 giving 2 labels; the missing
    // template stops the print with the list filled.
    form->Modelos[3]->setChecked(true);
    dialogs.clear();
    form->cxSelecionar->click();
    // ASSERT stops the test here, so first() below is never called on an empty list.
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Atenção\r\nSerá impresso")));
    // PARAFUSO's 2 copies plus ARRUELA's single copy make 3 rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta2")), QStringLiteral("3"));

    // cxButton3 empties the queue, leaving zero rows.
    form->cxButton3->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("0"));

    // The screenshot folder lives under ZEDMAR_TEST_WORK and is created first, because
    // QImage::save does not create missing directories.
    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/janelas");
    QDir().mkpath(pasta);
    // The window state is reset and the size set again, so the layout check runs at exactly
    // 1366x768 whatever state activate left.
    form->QWidget::setWindowState(Qt::WindowNoState);
    form->resize(1366, 768);
    form->cxButton6->click();
    // processEvents lets pending layout and state changes settle before the checks and the grab.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Modelos[0]->isChecked());
    form->grab().save(pasta + QStringLiteral("/etiquetas.png"));
    // Each button's rectangle is mapped into form coordinates and must lie wholly inside the form,
    // so neither is cut off at this size.
    for (QWidget* w : {static_cast<QWidget*>(form->cxSelecionar), static_cast<QWidget*>(form->cxButton5)}) {
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(r)) << w->objectName().toStdString();
    }
}

// Several workstations fill the label table at once: each window lists, prints and empties its
// own batch (and the rows written without a workstation), never another's.
TEST_F(JanelaEtiquetas, EachWorkstationListsPrintsAndEmptiesOnlyItsOwnBatch)
{
    // The local host name is the value the window is expected to stamp in ESTACAO when it queues a
    // product.
    const QString aqui = SystemServices::instance().hostName();
    // One row belongs to another workstation and one has a null ESTACAO. Only the null row should
    // count as this window's.
    exec(QStringLiteral("insert into etiqueta (CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO, ESTACAO) values "
                        "(2, 'OUTRA', 'DA OUTRA ESTACAO', 1, 3, 'CAIXA-2-DE-OUTRA'), (2, 'SEM', 'SEM ESTACAO', 1, 1, null)"));
    // The row inserted from this window must carry this host's name.
    form->cxButton1->click();
    EXPECT_EQ(scalar(QStringLiteral("select ESTACAO from etiqueta where IDEPRO = 'AB-1'")), aqui);
    // The queue grid shows this window's row and the row with no workstation, but not OUTRA.
    EXPECT_EQ(form->dxDBGrid1->model()->rowCount(), 2);

    form->cxSelecionar->click();
    // Only AB-1 and SEM reach the print list, each with quantity 1 and so one copy.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(IDEPRO order by IDEPRO) from etiqueta2")), QStringLiteral("AB-1,SEM"));

    // Emptying deletes this window's row and the row with no workstation. OUTRA survives, and the
    // grid is refreshed to zero rows.
    form->cxButton3->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(IDEPRO) from etiqueta")), QStringLiteral("OUTRA"));
    EXPECT_EQ(form->dxDBGrid1->model()->rowCount(), 0);
}

} // namespace

namespace {

// Every built-in design prints one label per print-list row, across then down; the barcodes
// read back as the codes queued, EAN-13 only where the code is a valid one.
TEST_F(JanelaEtiquetas, EveryDesignPrintsItsLabelsAndTheBarcodesReadBack)
{
    // Reading the barcodes back needs the zbarimg program. Without it the test is skipped instead
    // of failed.
    if (!printtest::haveTool(QStringLiteral("zbarimg")))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: the printed barcodes cannot be read back";
    // A single company row makes "LOJA TESTE" the company text, which the check for design 0
    // expects.
    exec(QStringLiteral("delete from empresa"));
    exec(QStringLiteral("insert into empresa (NOMEMP) values ('LOJA TESTE')"));
    // The Code 39 designs print the code at its own narrow bar, so their codes are the short
    // factory codes those sheets are for; the EAN designs get 13, 12 and 14 digits.
    const struct {
        int modelo;
        QStringList codigos;
        QStringList lidos; ///< zbarimg's "SYMBOLOGY:data" lines
    } casos[] = {
        {0, {"7891234567895", "AB-12", "X9"}, {}},
        {1, {"AB-12", "PF35", "7788"}, {"CODE-39:AB-12", "CODE-39:PF35", "CODE-39:7788"}},
        {2, {"AB-12", "PF35", "7788"}, {"CODE-39:AB-12", "CODE-39:PF35", "CODE-39:7788"}},
        {3, {"7891234567895", "789123456789", "78912345678950"}, {"EAN-13:7891234567895", "CODE-128:789123456789", "CODE-128:78912345678950"}},
        {4, {"7891234567895", "789123456789", "78912345678950"}, {"EAN-13:7891234567895", "CODE-128:789123456789", "CODE-128:78912345678950"}},
    };
    const QString pasta = printtest::workDir(QStringLiteral("etiquetas"));
    for (const auto& c : casos) {
        // Every failure inside this iteration is tagged with the design number.
        SCOPED_TRACE(c.modelo);
        exec(QStringLiteral("delete from etiqueta"));
        const char* descricoes[] = {"PARAFUSO 3.5 MM", "ARRUELA", "PORCA"};
        // Three queue rows of quantity 1 per design. %1 fills both CODETI and CODPRO, %2 the code
        // and %3 the description.
        for (int i = 0; i < 3; ++i)
            exec(QStringLiteral("insert into etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) values (%1, %1, '%2', '%3', 1.25, 1)")
                     .arg(i + 1)
                     .arg(c.codigos[i], QLatin1String(descricoes[i])));
        // The window's queue view is reloaded, because the rows were written directly to the
        // table.
        form->PesquisaFila();
        form->Modelos[c.modelo]->setChecked(true);
        impressos.clear();
        form->cxSelecionar->click();
        // ASSERT, because front() below needs exactly one captured report.
        ASSERT_EQ(impressos.size(), 1u);
        const print::RenderedDocument& doc = impressos.front().documento;
        // Design 0's report is named plain "Etiqueta". Each other design has its number appended,
        // for example "Etiqueta3".
        EXPECT_EQ(impressos.front().modelo, QStringLiteral("Etiqueta%1").arg(c.modelo == 0 ? QString() : QString::number(c.modelo)));
        // One label a print-list row; the roll of two a row needs a second page for the third.
        EXPECT_EQ(doc.pageCount(), c.modelo == 3 ? 2 : 1);
        // Each label is one Detail band, so three rows give 3.
        const auto etiquetas = std::count_if(doc.records.begin(), doc.records.end(),
                                             [](const print::BandRecord& b) { return b.kind == print::BandKind::Detail; });
        EXPECT_EQ(etiquetas, 3);
        // The detail texts are joined with '|', so a description split across fields is still
        // found.
        const QStringList textos = doc.texts(print::BandKind::Detail);
        for (const char* descricao : {"PARAFUSO 3.5 MM", "ARRUELA", "PORCA"})
            EXPECT_TRUE(textos.join(u'|').contains(QLatin1String(descricao))) << textos.join(u'|').toStdString();
        if (c.modelo == 0) {
            EXPECT_TRUE(textos.contains(QStringLiteral("LOJA TESTE"))) << textos.join(u'|').toStdString();
            continue;
        }
        QStringList lidos;
        // Each page is saved as modelo<design+1>-<page>.png. zbarimg reads each image, and its
        // non-empty output lines from all pages are gathered.
        for (std::size_t pagina = 0; pagina < doc.pages.size(); ++pagina) {
            const QString imagem = pasta + QStringLiteral("/modelo%1-%2.png").arg(c.modelo + 1).arg(pagina + 1);
            ASSERT_TRUE(print::PagePainter::toImage(doc.pages[pagina], 600).save(imagem));
            lidos << printtest::run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), imagem}).split(u'\n', Qt::SkipEmptyParts);
        }
        // Both lists are sorted, so the comparison ignores the order of symbols within a page and
        // across pages.
        lidos.sort();
        QStringList esperados = c.lidos;
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
    }
}

} // namespace
