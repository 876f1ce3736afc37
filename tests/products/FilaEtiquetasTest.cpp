// The label print list on the real database: the copies of each queue row (ties to the even
// number), the barcode the EAN designs choose, and the texts as the queue stores them.

#include "registers/RegistersFixture.h"

#include "products/labels/FilaEtiquetas.h"
#include "products/labels/UEtiqueta.h"

#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

TEST(FilaEtiquetas, CopiesRoundToTheNearestWholeNumberTiesToEven)
{
    const struct {
        double qtd;
        int copias;
    } casos[] = {{2.5, 2}, {3.5, 4}, {1, 1}, {2.6, 3}, {0.4, 0}, {0.5, 0}, {0, 0}, {-3, 0}, {12, 12}};
    for (const auto& c : casos)
        EXPECT_EQ(products::CopiasDaEtiqueta(c.qtd), c.copias) << c.qtd;
}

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
    EXPECT_EQ(products::TextoDaFila(QStringLiteral("3,5 MM \"INOX\"")), QStringLiteral("3.5 MM  INOX "));
}

class ListaImpressao : public RegisterTest {};

TEST_F(ListaImpressao, EachQueueRowGivesItsCopiesInOrderAndTheOldListIsReplaced)
{
    exec(QStringLiteral("delete from etiqueta"));
    exec(QStringLiteral("delete from etiqueta2"));
    exec(QStringLiteral("insert into etiqueta2 (CODPRO, IDEPRO) values (9, 'VELHA')"));
    exec(QStringLiteral("insert into etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO, EAN, CODIGO) values "
                        "(1, 1, '7891234567895', 'PARAFUSO 3.5 MM', 1.25, 2.5, '7891234567895', '10'), "
                        "(2, 2, 'AB-1', 'ARRUELA', 0.5, 3.5, '', '11'), "
                        "(3, 3, 'ZERO', 'NADA', 1, 0.4, '', '12')"));
    TADOQuery fila(nullptr, DM()->Connect);
    fila.SQL.Add(QStringLiteral("select * from etiqueta order by codeti"));
    fila.Open();
    EXPECT_EQ(products::GeraListaImpressao(fila), 6);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(IDEPRO order by CODETI separator ',') from etiqueta2")),
              QStringLiteral("7891234567895,7891234567895,AB-1,AB-1,AB-1,AB-1"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(DESPRO, '|', CODIGO, '|', round(PREPRO * 100)) from etiqueta2 "
                                    "order by CODETI limit 1")),
              QStringLiteral("PARAFUSO 3.5 MM|10|125"));
    // The queue stays as it was.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("3"));
}

} // namespace

namespace {

class JanelaEtiquetas : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        for (const char* table : {"produto", "etiqueta", "etiqueta2", "secao", "grupo"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("update config set ETIQUETACONF = 'N'"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'FERRAGENS')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'FIXACAO', 1)"));
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, QTDPRO, PREPRO, cEAN, CODSEC, CODGRU, "
                            "PARTILEIRA, INVISIVEL) values "
                            "(1, '7891234567895', '10', 'PARAFUSO 3,5 MM', 2.5, 1.256, '7891234567895', 1, 1, 'A1', 'N'), "
                            "(2, 'AB-1', '11', 'ARRUELA 100%', 0, 0.5, '', 1, 1, 'A2', 'N'), "
                            "(3, 'X', '12', 'OCULTO', 4, 1, '', 1, 1, '', 'S')"));
        for (const char* query : {"QuConfig", "QuSecao", "QuGrupoDetalhe"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
        form = new TFrmEtiqueta(nullptr);
        form->resize(1366, 768);
        activate(form);
    }

    TFrmEtiqueta* form = nullptr;
};

TEST_F(JanelaEtiquetas, ProductsAreQueuedOnceWithTheirStockAsCountAndPrintedByTheirCopies)
{
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    // Typed text is searched as itself: "%" matches only a description holding it.
    form->cxCheckBox2->setChecked(true);
    typeInto(form->Edit1, QStringLiteral("0%"));
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 2), QStringLiteral("ARRUELA 100%"));
    form->cxButton1->click();
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Este produto já está inserido.")});
    EXPECT_EQ(scalar(QStringLiteral("select concat(IDEPRO, '|', QTDPRO, '|', SECAO) from etiqueta")),
              QStringLiteral("AB-1|1|FERRAGENS"));

    // "Inserir Todos" replaces the queue with every listed product.
    typeInto(form->Edit1, QString());
    form->cxButton6->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(DESPRO, '|', QTDPRO, '|', round(PREPRO * 100)) "
                                    "order by CODETI separator ',') from etiqueta")),
              QStringLiteral("ARRUELA 100%|1|50,PARAFUSO 3.5 MM|2.5|126"));

    // Printing: the notice of the EAN designs, then the list, 2.5 giving 2 labels; the missing
    // template stops the print with the list filled.
    form->Modelos[3]->setChecked(true);
    dialogs.clear();
    form->cxSelecionar->click();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Atenção\r\nSerá impresso")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta2")), QStringLiteral("3"));

    form->cxButton3->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("0"));

    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/janelas");
    QDir().mkpath(pasta);
    form->QWidget::setWindowState(Qt::WindowNoState);
    form->resize(1366, 768);
    form->cxButton6->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Modelos[0]->isChecked());
    form->grab().save(pasta + QStringLiteral("/etiquetas.png"));
    for (QWidget* w : {static_cast<QWidget*>(form->cxSelecionar), static_cast<QWidget*>(form->cxButton5)}) {
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(r)) << w->objectName().toStdString();
    }
}

} // namespace
