// The service order's arithmetic alone: totals, the closing's value check and its undo, the
// item checks and the instalment plan it shares with the sales order.

#include "sales/service-orders/OsRegras.h"
#include "sales/shared/RegrasDocumento.h"

#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Builds a Currency from a literal such as "33.33", so expected amounts come from a string and not
// from a double.
Currency c(const char* v) { return Currency::parse(QString::fromLatin1(v)); }

TEST(OsRegras, TotalsCarryThePercentageOverTheItemsAndTheUndoTakesItBack)
{
    // CalculaTotais applies the percentage to the items: 200 at -10 gives an adjustment of -20 and
    // a net of 180.
    const os::Totais t = os::CalculaTotais(c("200.00"), -10);
    EXPECT_EQ(t.bruto, c("200.00"));
    EXPECT_EQ(t.ajuste, c("-20.00"));
    EXPECT_EQ(t.liquido, c("180.00"));
    EXPECT_EQ(os::CalculaTotais(c("80.00"), 0).liquido, c("80.00"));

    struct Caso { const char* total; double percentual; const char* semAjuste; };
    // TotalSemAjuste divides the net by 1 + percentage / 100: 180 / 0.9 = 200, 110 / 1.1 = 100,
    // and 33.33 / 1.03 = 32.359, rounded to 32.36.
    for (const Caso& k : {Caso{"180.00", -10, "200.00"}, Caso{"110.00", 10, "100.00"}, Caso{"100.00", 0, "100.00"}, Caso{"33.33", 3, "32.36"}})
        EXPECT_EQ(os::TotalSemAjuste(c(k.total), k.percentual), c(k.semAjuste)) << k.total << " " << k.percentual;
}

TEST(OsRegras, TheEnteredValueMayFallShortOfTheTotalByOneRealAtMost)
{
    struct Caso { const char* total; double percentual; const char* informado; bool abaixo; };
    // A value is refused once it falls more than 1.00 below the net. For 100, 99.00 passes and
    // 98.90 fails. At -10 the net is 180, so 179.00 passes and 178.99 fails. At +10 it is 55, so
    // 53.99 fails. 150 over 100 passes.
    for (const Caso& k : {Caso{"100.00", 0, "99.50", false}, Caso{"100.00", 0, "99.00", false}, Caso{"100.00", 0, "98.90", true},
                          Caso{"100.00", 0, "150.00", false}, Caso{"200.00", -10, "179.00", false}, Caso{"200.00", -10, "178.99", true},
                          Caso{"50.00", 10, "55.00", false}, Caso{"50.00", 10, "53.99", true}})
        EXPECT_EQ(os::ValorAbaixoDoTotal(c(k.total), k.percentual, c(k.informado)), k.abaixo) << k.total << " " << k.percentual << " " << k.informado;
}

TEST(OsRegras, StockRefusesWhatItCannotGiveUnlessTheEditKeepsTheQuantity)
{
    struct Caso { bool negativo; double estoque; double quantidade; bool edicao; double anterior; bool recusa; };
    // Stock 3 refuses 4 and allows 3. Allowing negative stock lets 4 through. On an edit, keeping
    // 4 with stock 0 passes while raising it to 5 fails. The same 4 as a new item fails. A
    // fractional 0.5 from 0.5 passes.
    for (const Caso& k : {Caso{false, 3, 4, false, 0, true}, Caso{false, 3, 3, false, 0, false}, Caso{true, 3, 4, false, 0, false},
                          Caso{false, 0, 4, true, 4, false}, Caso{false, 0, 5, true, 4, true}, Caso{false, 0, 4, false, 4, true},
                          Caso{false, 0.5, 0.5, false, 0, false}})
        EXPECT_EQ(os::EstoqueRecusa(k.negativo, k.estoque, k.quantidade, k.edicao, k.anterior), k.recusa)
            << k.estoque << " " << k.quantidade << " " << k.edicao;

    // With a minimum of 5 and a quantity of 3, stock 8 leaves 5 and counts as reached, while 9
    // leaves 6 and does not.
    EXPECT_TRUE(os::MinimoAlcancado(5, 8, 3));
    EXPECT_FALSE(os::MinimoAlcancado(5, 9, 3));
    EXPECT_FALSE(os::MinimoAlcancado(0.9, 0, 3)); // a minimum below one counts as none
}

TEST(OsRegras, DiscountFloorIsThePriceLessTheUsersLimit)
{
    // The floor is the price less the user's percentage: 50 - 10% = 45, and 19.99 x 0.85 =
    // 16.9915, kept as 16.99.
    EXPECT_EQ(os::PisoDesconto(c("50.00"), 10), c("45.00"));
    EXPECT_EQ(os::PisoDesconto(c("19.99"), 15), c("16.99"));
    // The message uses CRLF, "RS", a thousands dot and a decimal comma, as 1.234,50 shows.
    EXPECT_EQ(os::TextoPisoDesconto(c("45.00")), QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS 45,00"));
    EXPECT_EQ(os::TextoPisoDesconto(c("1234.5")), QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS 1.234,50"));
}

TEST(OsRegras, InstalmentsFallDueByThePlanAndTheLastTakesTheRemainder)
{
    struct Caso {
        vendas::Prazos prazos;
        QDate primeiro;
        int n;
        QList<QDate> datas;
    };
    const QList<Caso> casos{
        // monthly: each due date moves by the days of its own month
        {{30, 0, 0, 0, 0, 0, 0}, QDate(2024, 3, 1), 4, {QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 5, 1), QDate(2024, 6, 1)}},
        // plan days: the steps between them, then the date stays
        {{30, 60, 90, 0, 0, 0, 0}, QDate(2024, 2, 9), 5,
         {QDate(2024, 2, 9), QDate(2024, 3, 10), QDate(2024, 4, 9), QDate(2024, 4, 9), QDate(2024, 4, 9)}},
    };
    for (const Caso& k : casos) {
        // Every case yields n instalments numbered from 1. Plan days 30, 60 and 90 from 2024-02-09
        // step 30 days to 2024-03-10, then 30 more to 2024-04-09, and later instalments keep that
        // date.
        const auto parcelas = vendas::ExpandeParcelas(c("100.00"), k.n, k.primeiro, k.prazos);
        ASSERT_EQ(parcelas.size(), k.n);
        for (int i = 0; i < k.n; ++i) {
            EXPECT_EQ(parcelas.at(i).numero, i + 1);
            EXPECT_EQ(parcelas.at(i).vencimento, k.datas.at(i)) << i;
        }
    }
    // 100 over 3 instalments gives 33.33 twice, and the last takes the remaining cent.
    const auto tres = vendas::ExpandeParcelas(c("100.00"), 3, QDate(2024, 1, 1), {});
    EXPECT_EQ(tres.at(0).valor, c("33.33"));
    EXPECT_EQ(tres.at(1).valor, c("33.33"));
    EXPECT_EQ(tres.at(2).valor, c("33.34"));
    EXPECT_EQ(os::NumeroReceber(57, 2), QStringLiteral("57/2"));
}

TEST(OsRegras, ACustomerLimitReplacesTheUsersEvenWhenLarger)
{
    // A customer limit of 5 replaces the user's 20, so -15 becomes -5. A customer limit of 30
    // allows -15. A customer limit of 0 falls back to the user's 20. With the flag off, -25 is not
    // cut. A positive +10 is an addition and stays.
    EXPECT_EQ(vendas::AplicaLimite(-15, vendas::LimiteDesconto(5, true, 20)), -5);
    EXPECT_EQ(vendas::AplicaLimite(-15, vendas::LimiteDesconto(30, true, 20)), -15);
    EXPECT_EQ(vendas::AplicaLimite(-25, vendas::LimiteDesconto(0, true, 20)), -20);
    EXPECT_EQ(vendas::AplicaLimite(-25, vendas::LimiteDesconto(0, false, 20)), -25);
    EXPECT_EQ(vendas::AplicaLimite(10, vendas::LimiteDesconto(5, false, 0)), 10);
}

} // namespace
