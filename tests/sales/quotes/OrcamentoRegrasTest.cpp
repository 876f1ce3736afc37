// The quote's rules alone: the item price and its floor, the header totals, the instalment
// plan and the amount check, the workstation question and what a conversion writes and weighs.

#include "sales/quotes/OrcamentoRegras.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::orcamento;

namespace {

// Builds a Currency from text so each case can write its amounts as "19.99".
Currency C(const char* t) { return Currency::parse(QString::fromLatin1(t)); }

} // namespace

TEST(OrcamentoRegras, ItemPriceIsWholesaleOnlyOnAWholesaleQuoteWithAPrice)
{
    // The wholesale price replaces the retail one only when the quote is wholesale and that price
    // is not zero.
    EXPECT_EQ(PrecoDoItem(true, C("19.99"), C("15.00")), C("15.00"));
    EXPECT_EQ(PrecoDoItem(true, C("19.99"), C("0")), C("19.99"));
    EXPECT_EQ(PrecoDoItem(false, C("19.99"), C("15.00")), C("19.99"));
}

TEST(OrcamentoRegras, DiscountFloorByQuoteKind)
{
    struct Caso {
        LimiteItem limite;
        bool atacado;
        const char* preco;
        std::optional<const char*> minimo; // the floor, when one applies
        bool aceito;
    };
    // With both flags on and 10 %, the retail floor sits 10 % below the price; the cases with a
    // flag off or a zero percentage have no floor at all.
    const LimiteItem dez{true, true, 10};
    const Caso casos[] = {
        {dez, false, "17.99", "17.99", true},  // 19.99 − 1.999 = 17.991 → 17.99
        {dez, false, "17.98", "17.99", false},
        {dez, true, "14.99", "15.00", false},  // wholesale: ATAPRO 15.00
        {dez, true, "15.00", "15.00", true},   // far below the retail floor, still accepted
        {{true, true, 0}, false, "1.00", std::nullopt, true},
        {{true, false, 10}, false, "1.00", std::nullopt, true},
        {{false, true, 10}, false, "1.00", std::nullopt, true},
    };
    for (const Caso& c : casos) {
        const std::optional<Currency> minimo = PrecoMinimo(c.limite, c.atacado, C("19.99"), C("15.00"));
        // The floor must be present or absent as the case says before its value and the price
        // comparison are checked.
        ASSERT_EQ(minimo.has_value(), c.minimo.has_value()) << c.preco;
        if (minimo) {
            EXPECT_EQ(*minimo, C(*c.minimo)) << c.preco;
            // A price is accepted when it is at or above the floor, so 17.99 passes and 17.98 does
            // not.
            EXPECT_EQ(C(c.preco) >= *minimo, c.aceito) << c.preco;
        }
    }
    // The amount is written with a dot for thousands and a comma for decimals.
    EXPECT_EQ(MensagemLimite(C("1234.5")), QStringLiteral("Limite de desconto atingido.\nValor mínimo permitido RS 1.234,50"));
}

TEST(OrcamentoRegras, HeaderTotalsFollowTheItemsAndThePercentage)
{
    // -2,5 % of 200,00 is an adjustment of -5,00, so the total is 195,00; the quantity passes
    // through unchanged.
    const Totais t = CalculaTotais(3.5, C("200.00"), -2.5);
    EXPECT_DOUBLE_EQ(t.quantidade, 3.5);
    EXPECT_EQ(t.bruto, C("200.00"));
    EXPECT_EQ(t.ajuste, C("-5.00"));
    EXPECT_EQ(t.total, C("195.00"));
    EXPECT_EQ(CalculaTotais(1, C("33.33"), 10).total, C("36.663")); // not rounded to cents
}

TEST(OrcamentoRegras, DueDatesOfPlans)
{
    struct Caso {
        Prazos prazos;
        int n;
        QList<QDate> datas;
    };
    // 2027: February of 28 days; the first due date is the issue date (10 January) + PRAVEN 30.
    const QDate primeiro(2027, 2, 9);
    // With only the first term set, the dates go a month apart; with several, instalment i falls
    // the difference between its term and the first term after the first due date, 30 days for 60
    // against 30, and instalments past the last term set repeat its date.
    const Caso casos[] = {
        {{30, 0, 0, 0, 0, 0, 0}, 3, {QDate(2027, 2, 9), QDate(2027, 3, 9), QDate(2027, 4, 9)}},
        {{30, 60, 90, 0, 0, 0, 0}, 4, {QDate(2027, 2, 9), QDate(2027, 3, 11), QDate(2027, 4, 10), QDate(2027, 4, 10)}},
        {{10, 20, 30, 40, 50, 60, 70}, 9,
         {QDate(2027, 2, 9), QDate(2027, 2, 19), QDate(2027, 3, 1), QDate(2027, 3, 11), QDate(2027, 3, 21), QDate(2027, 3, 31),
          QDate(2027, 4, 10), QDate(2027, 4, 10), QDate(2027, 4, 10)}},
    };
    for (const Caso& c : casos) {
        // The total of 90,00 only builds the instalments; this test checks their numbers and
        // dates.
        const QList<Parcela> p = GeraParcelas(C("90.00"), c.n, primeiro, c.prazos);
        ASSERT_EQ(p.size(), c.datas.size());
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p.at(i).numero, i + 1);
            EXPECT_EQ(p.at(i).vencimento, c.datas.at(i)) << "instalment " << i + 1;
        }
    }
    // 31 January moves by the days of its month: 3 March in a year of a 28-day February.
    EXPECT_EQ(GeraParcelas(C("2"), 2, QDate(2027, 1, 31), {0, 0, 0, 0, 0, 0, 0}).at(1).vencimento, QDate(2027, 3, 3));
}

TEST(OrcamentoRegras, TheLastInstalmentTakesTheRemainder)
{
    struct Caso {
        const char* total;
        int n;
        QList<const char*> valores;
    };
    // The last instalment takes the remainder: 100,00 over 3 gives two of 33,33 and one of 33,34,
    // 0,05 over 2 gives 0,02 and 0,03, and a zero total still gives its instalments.
    const Caso casos[] = {
        {"100.00", 3, {"33.33", "33.33", "33.34"}},
        {"10.00", 4, {"2.50", "2.50", "2.50", "2.50"}},
        {"0.05", 2, {"0.02", "0.03"}},
        {"0.00", 2, {"0.00", "0.00"}},
    };
    for (const Caso& c : casos) {
        const QList<Parcela> p = GeraParcelas(C(c.total), c.n, QDate(2027, 1, 10), {30, 0, 0, 0, 0, 0, 0});
        // GeraParcelas and Respalha must give the same values, and the generated instalments must
        // add up to the total.
        const QList<Currency> r = Respalha(C(c.total), c.n);
        ASSERT_EQ(p.size(), c.valores.size());
        ASSERT_EQ(r.size(), c.valores.size());
        Currency soma;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p.at(i).valor, C(c.valores.at(i))) << c.total;
            EXPECT_EQ(r.at(i), C(c.valores.at(i))) << c.total;
            soma += p.at(i).valor;
        }
        EXPECT_EQ(soma, C(c.total));
    }
}

TEST(OrcamentoRegras, AmountEnteredMayBeUpToOneBelowAndNeverAbove)
{
    struct Caso {
        const char* informado;
        Conferencia esperado;
    };
    // Items 100.00 with 10 %: 110.00 expected.
    const Caso casos[] = {
        {"110.00", Conferencia::Confere}, {"109.01", Conferencia::Confere}, {"109.00", Conferencia::Confere},
        {"108.99", Conferencia::Abaixo},  {"110.01", Conferencia::Acima},
    };
    // An amount matches from one below the expected total up to it: 109,00 matches, 108,99 is
    // below and 110,01 above.
    for (const Caso& c : casos)
        EXPECT_EQ(ConfereValor(C("100.00"), 10, C(c.informado)), c.esperado) << c.informado;
    EXPECT_EQ(MensagemConferencia(Conferencia::Abaixo), QStringLiteral("O VALOR TOTAL informado está abaixo do valor."));
    EXPECT_EQ(MensagemConferencia(Conferencia::Acima), QStringLiteral("O VALOR TOTAL informado está acima do valor."));
}

TEST(OrcamentoRegras, OtherWorkstationQuestion)
{
    const QDate hoje(2026, 12, 14);
    struct Caso {
        const char* pc;
        QDate emissao;
        bool parcelas;
        bool pergunta;
    };
    const Caso casos[] = {
        {"CAIXA2", hoje, false, true},
        {"caixa1 ", hoje, false, false}, // the same workstation, whatever the case
        {"CAIXA2", hoje.addDays(-1), false, false},
        {"CAIXA2", hoje, true, false},
    };
    // The question is asked only for another workstation, on a quote issued that same day and
    // still without instalments; the name comparison ignores case and trailing spaces.
    for (const Caso& c : casos)
        EXPECT_EQ(PerguntaOutroTerminal(QString::fromLatin1(c.pc), QStringLiteral("CAIXA1"), c.emissao, hoje, c.parcelas), c.pergunta)
            << c.pc;
}

TEST(OrcamentoRegras, ConversionObservations)
{
    const QString obs = QStringLiteral("Entregar (urgente), rua 5/B - \"fundos\". Ok");
    // In the order's text parentheses, commas, slashes, hyphens and periods are dropped and double
    // quotes become spaces; a closed order puts two spaces after the number, an open one a single
    // space.
    EXPECT_EQ(ObservacaoPedido(42, obs, true), QStringLiteral("Gerado do Orçamento: 42  Entregar urgente rua 5B   fundos  Ok"));
    EXPECT_EQ(ObservacaoPedido(42, obs, false), QStringLiteral("Gerado do Orçamento: 42 Entregar urgente rua 5B   fundos  Ok"));
    // The sale's text keeps parentheses, slashes and hyphens, turns commas into periods and double
    // quotes into spaces.
    EXPECT_EQ(ObservacaoVenda(obs), QStringLiteral("Entregar (urgente). rua 5/B -  fundos . Ok"));
}

TEST(OrcamentoRegras, StockIsWeighedPerProduct)
{
    // Three lines of a product with stock for two: none alone is short, together they are.
    const QList<ItemEstoque> tres = {
        {1, QStringLiteral("ARROZ"), 2, 1, false},
        {2, QStringLiteral("FEIJAO"), 10, 1, false},
        {1, QStringLiteral("ARROZ"), 2, 1, false},
        {1, QStringLiteral("ARROZ"), 2, 1, false},
    };
    // Three lines of ARROZ add to 3 against a stock of 2.
    const std::optional<Falta> f = FaltaEstoque(tres);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->descricao, QStringLiteral("ARROZ"));
    EXPECT_DOUBLE_EQ(f->quantidade, 3);
    // The message shows the stock of 2, the quantity of 3 and the shortfall 3 − 2 = 1.
    EXPECT_EQ(MensagemFalta(*f), QStringLiteral("Quantidade em estoque não disponível.\r\nARROZ\r\nEstoque atual: 2\r\n"
                                                "Qtd.  Vendida: 3\r\n            Faltam: 1"));
    // The first three lines hold two of ARROZ, which the stock covers.
    EXPECT_FALSE(FaltaEstoque(tres.mid(0, 3)));
    QList<ItemEstoque> negativo = tres;
    for (ItemEstoque& i : negativo)
        i.negativoPermitido = true;
    // With negative stock allowed on every line no shortfall is reported.
    EXPECT_FALSE(FaltaEstoque(negativo));
    // Thousandths: 0.3336 three times counts as 1.002 against 1.000.
    EXPECT_TRUE(FaltaEstoque({{3, QStringLiteral("X"), 1, 0.3336, false}, {3, QStringLiteral("X"), 1, 0.3336, false},
                              {3, QStringLiteral("X"), 1, 0.3336, false}}));
}
