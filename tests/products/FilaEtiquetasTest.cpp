// The label print list on the real database: the copies of each queue row (ties to the even
// number), the barcode the EAN designs choose, and the texts as the queue stores them.

#include "registers/RegistersFixture.h"

#include "products/labels/FilaEtiquetas.h"

#include "platform/data/ADOQuery.h"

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
