// The sales order's arithmetic: ABNT rounding of the amounts, the payment entry's value, the
// instalment plan, the stock reservation, the discount limits and the total check.

#include "sales/orders/PedidoRegras.h"

#include "platform/core/RoundABNT.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::pedido;

namespace {

// Builds a Currency from Latin-1 text with a decimal point, so "113.00" stands for one hundred and
// thirteen reals; every amount in these tables goes through it.
Currency c(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }

TEST(PedidoRegras, AbntRoundingKeepsHalvesEvenUnlessDigitsFollowAndMirrorsNegatives)
{
    struct Caso {
        double valor;
        double esperado;
    };
    // Pairs of input and expected result to two places. 0.125 stays 0.12 because the kept digit 2
    // is even, 0.135 goes up to 0.14 because 3 is odd, and 0.1251 goes up to 0.13 because digits
    // follow the 5. The negative rows must give the same magnitudes with the sign kept.
    const Caso casos[] = {{0.125, 0.12}, {0.135, 0.14}, {0.1251, 0.13}, {-0.125, -0.12}, {-0.135, -0.14}, {-0.1251, -0.13}, {0.124, 0.12}, {0.126, 0.13}};
    for (const Caso& k : casos)
        EXPECT_DOUBLE_EQ(round2(k.valor), k.esperado) << k.valor;
}

TEST(PedidoRegras, PaymentEntryValueIsTheItemsWithThePercentageToTheCentPlusFreight)
{
    struct Caso {
        const char* bruto;
        double pct;
        const char* frete;
        const char* esperado;
    };
    // 1.00 with 12.5 % is 1.125, which rounds down to 1.12, while 13.5 % gives 1.135, which rounds
    // up to 1.14. 100.00 plus 3 % is 103.00, plus 10.00 freight gives 113.00. 200.00 less 10 % is
    // 180.00, plus 15.00 gives 195.00.
    const Caso casos[] = {
        {"1.00", 12.5, "0", "1.12"},
        {"1.00", 13.5, "0", "1.14"},
        {"100.00", 3, "10.00", "113.00"},
        {"200.00", -10, "15.00", "195.00"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ValorDaParcela(c(k.bruto), k.pct, c(k.frete)), c(k.esperado)) << k.bruto << " " << k.pct;
}

TEST(PedidoRegras, HeaderTotalsBindGrossIncreaseAndFreight)
{
    // The adjustment is 200.00 × -10 % = -20.00, and the net is 200.00 - 20.00 + 15.00 = 195.00.
    const Totais t = CalculaTotais(c("200.00"), -10, c("15.00"));
    EXPECT_EQ(t.bruto, c("200.00"));
    EXPECT_EQ(t.ajuste, c("-20.00"));
    EXPECT_EQ(t.liquido, c("195.00"));
}

TEST(PedidoRegras, PlanDaysGiveTheDueDatesAndTheLastInstalmentTakesTheRemainder)
{
    // Seven day slots; the zeros leave slots four to seven unused.
    const Prazos trintaSessentaNoventa{30, 60, 90, 0, 0, 0, 0};
    const QDate emissao(2024, 3, 10);
    // The first due date is passed in already moved 30 days past the 10 March emission. The three
    // dates lie 30, 60 and 90 days after the emission. 100.00 / 3 gives 33.33 twice, and the last
    // instalment takes 100.00 - 66.66 = 33.34, so the plan adds up to the total.
    const auto parcelas = ExpandeParcelas(c("100.00"), 3, emissao.addDays(30), trintaSessentaNoventa);
    ASSERT_EQ(parcelas.size(), 3);
    EXPECT_EQ(parcelas[0].vencimento, QDate(2024, 4, 9));
    EXPECT_EQ(parcelas[1].vencimento, QDate(2024, 5, 9));
    EXPECT_EQ(parcelas[2].vencimento, QDate(2024, 6, 8));
    EXPECT_EQ(parcelas[0].valor, c("33.33"));
    EXPECT_EQ(parcelas[1].valor, c("33.33"));
    EXPECT_EQ(parcelas[2].valor, c("33.34"));
    EXPECT_EQ(parcelas[2].numero, 3);
}

TEST(PedidoRegras, NextDueDateTable)
{
    struct Caso {
        QDate atual;
        int k;
        Prazos prazos;
        QDate esperado;
        const char* nome;
    };
    // The monthly rows roll over past the end of February. 30 February 2023 and 31 February 2024
    // both land on 2 March. In the fifth row the next date is 15 January plus (45 - 30) = 30
    // January. An empty slot at position k, or a k past the seventh slot, returns the current date
    // unchanged.
    const Caso casos[] = {
        {QDate(2023, 1, 30), 1, {30, 0, 0, 0, 0, 0, 0}, QDate(2023, 3, 2), "monthly from 30 January"},
        {QDate(2024, 1, 31), 1, {0, 0, 0, 0, 0, 0, 0}, QDate(2024, 3, 2), "monthly 31 January"},
        {QDate(2024, 3, 2), 2, {0, 0, 0, 0, 0, 0, 0}, QDate(2024, 4, 2), "monthly March"},
        {QDate(2024, 1, 15), 2, {30, 45, 0, 0, 0, 0, 0}, QDate(2024, 1, 15), "day 3 empty: same date"},
        {QDate(2024, 1, 15), 1, {30, 45, 0, 0, 0, 0, 0}, QDate(2024, 1, 30), "day 2 after day 1"},
        {QDate(2024, 6, 1), 7, {10, 20, 30, 40, 50, 60, 70}, QDate(2024, 6, 1), "past the seventh: same date"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ProximoVencimento(k.atual, k.k, k.prazos), k.esperado) << k.nome;
}

TEST(PedidoRegras, OutsideAppDaysAreCutByPosition)
{
    // Entries are split at semicolons, with padding spaces around the numbers allowed. Reading
    // stops at the first entry that is not a number, so "x1" drops itself and the 90 after it. A
    // null string gives an empty list.
    EXPECT_EQ(DiasDoAplicativo(QStringLiteral("30 ;60 ;90 ")), (QList<int>{30, 60, 90}));
    EXPECT_EQ(DiasDoAplicativo(QStringLiteral("  7;14 ;21 ;28 ")), (QList<int>{7, 14, 21, 28}));
    EXPECT_EQ(DiasDoAplicativo(QStringLiteral("30 ;x1 ;90")), (QList<int>{30}));
    EXPECT_TRUE(DiasDoAplicativo(QString()).isEmpty());
}

TEST(PedidoRegras, ReservationWeighsRepeatedItemsAgainstTheStockSeenFirst)
{
    ReservaEstoque r;
    const QString p = QStringLiteral("5");
    // 6 of a stock of 10 fits on the first look.
    ASSERT_TRUE(r.Cabe(p, 6, 10, 0));
    r.Registra(p, 6, 10);
    // The product list still says 10, but 6 of them were taken by the first item.
    EXPECT_FALSE(r.Cabe(p, 6, 10, 0));
    EXPECT_TRUE(r.Cabe(p, 4, 10, 0));
    // A price change of an item whose product has nothing left is still refused.
    ReservaEstoque vazio;
    // Even with 3 as the last argument, a listed stock of 0 refuses 3 units. The same call with a
    // listed stock of 3 fits.
    EXPECT_FALSE(vazio.Cabe(p, 3, 0, 3));
    EXPECT_TRUE(vazio.Cabe(p, 3, 3, 3));
}

TEST(PedidoRegras, ReservationHasRoomForEveryProduct)
{
    ReservaEstoque r;
    // 800 distinct products, one unit each, all on a stock of 1.
    for (int i = 1; i <= 800; ++i)
        r.Registra(QString::number(i), 1, 1);
    EXPECT_EQ(r.Entradas(), 800);
    // The 801st product has its own entry and is weighed like the first.
    EXPECT_TRUE(r.Cabe(QStringLiteral("801"), 2, 2, 0));
    r.Registra(QStringLiteral("801"), 2, 2);
    EXPECT_FALSE(r.Cabe(QStringLiteral("801"), 1, 2, 0));
    // Product 700 is weighed against the stock of 1 seen when it was registered, less the unit
    // taken. The 5 passed now does not count, so one more unit is refused.
    EXPECT_FALSE(r.Cabe(QStringLiteral("700"), 1, 5, 0));
}

TEST(PedidoRegras, DiscountLimitOfTheCustomerWinsOverTheUsers)
{
    struct Caso {
        double cliente;
        bool usuarioLimitado;
        double usuario;
        double digitado;
        double esperado;
    };
    // Each row is customer limit, whether the user is limited, user limit, typed percentage and
    // expected result. With a customer limit of 5, -8 is cut to -5. Without a customer limit, the
    // user's 10 caps -30 at -10, and an unlimited user keeps -30. A positive 12 is an increase and
    // passes. A limited user with limit 0 also leaves -50 alone.
    const Caso casos[] = {{5, true, 10, -8, -5}, {0, true, 10, -30, -10}, {0, false, 10, -30, -30}, {5, true, 10, 12, 12}, {0, true, 0, -50, -50}};
    for (const Caso& k : casos)
        EXPECT_DOUBLE_EQ(AplicaLimite(k.digitado, LimiteDesconto(k.cliente, k.usuarioLimitado, k.usuario)), k.esperado)
            << k.cliente << " " << k.usuario << " " << k.digitado;
}

TEST(PedidoRegras, PercentageFromAnAmount)
{
    // -20.00 of 200.00 is -10 %. 1.00 of 3.00 gives 33.333, three decimals. A zero base gives no
    // value at all, not a division by zero.
    EXPECT_DOUBLE_EQ(*PercentualDoValor(c("-20.00"), c("200.00")), -10);
    EXPECT_DOUBLE_EQ(*PercentualDoValor(c("1.00"), c("3.00")), 33.333);
    EXPECT_FALSE(PercentualDoValor(c("5.00"), Currency()).has_value());
}

TEST(PedidoRegras, EnteredTotalIsCheckedWithATolerance)
{
    struct Caso {
        const char* informado;
        ConferenciaTotal esperado;
    };
    // Order value: 100.00 + 3 % + freight 10.00 = 113.00.
    const Caso casos[] = {{"113.00", ConferenciaTotal::Confere},
                          {"112.01", ConferenciaTotal::Confere},
                          {"111.99", ConferenciaTotal::Abaixo},
                          {"113.99", ConferenciaTotal::Confere},
                          {"114.01", ConferenciaTotal::Acima}};
    for (const Caso& k : casos)
        EXPECT_EQ(ConfereTotal(c("100.00"), 3, c("10.00"), c(k.informado)), k.esperado) << k.informado;
}

TEST(PedidoRegras, CreditLimitText)
{
    // Open instalments of 800.00 plus the 300.00 sale exceed the 1,000.00 limit by 100. The
    // amounts are shown with Brazilian separators, and the excess is shown without cents.
    EXPECT_EQ(TextoLimiteCredito(c("1000.00"), c("800.00"), c("300.00")),
              QStringLiteral("Limite de crédito atingido.\r\n\r\nLimite de crédito: 1.000,00\r\nTotal de parcelas em aberto: 800,00\r\n"
                             "Total da venda: 300,00\r\n\r\nTotal do valor excedido: R$ 100"));
}

} // namespace
