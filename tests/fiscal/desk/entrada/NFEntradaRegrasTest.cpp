// The incoming invoice's arithmetic: pack quantities, costs with taxes, price and margin, the
// weighted average, the old cost and price band, the learned supplier pair and the instalments.

#include "fiscal/desk/entrada/NFEntradaRegras.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::nfentrada;

namespace {

Currency c(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }

// The cases show that a pack size of zero leaves the quantity as it is ("2" stays "2"), that a
// negative quantity keeps its sign (-2 × 12 = -24), and that 0.333 × 3 gives 0.999 without being
// rounded up to 1.
TEST(NFEntradaRegras, PackQuantitiesMultiplyTheStockMoveAndDivideTheUnitCost)
{
    struct Caso {
        const char* quantidade;
        const char* embalagem;
        const char* estoque;
    };
    const Caso casos[] = {{"2", "12", "24"}, {"2", "0", "2"}, {"1.5", "6", "9"}, {"-2", "12", "-24"}, {"0.333", "3", "0.999"}};
    for (const Caso& k : casos)
        EXPECT_EQ(quantidadeEmEstoque(c(k.quantidade), c(k.embalagem)), c(k.estoque)) << k.quantidade << " x " << k.embalagem;

    // 2 packs of 12 for 240.00 without taxes: the product's unit cost is 10.00.
    const auto custos = custosDaLinha(c("240"), c("2"), {}, {}, {}, {});
    // The cost result is tested as a bool and then dereferenced, so ASSERT stops the test before
    // an empty result can be read.
    ASSERT_TRUE(custos);
    // The pack cost is the line total over the quantity of packs: 240 / 2 = 120.
    EXPECT_EQ(custos->bruto, c("120"));
    // novoCusto divides the pack cost by the pack size: 120 / 12 = 10.00. A pack size of 0 keeps
    // the pack cost of 120.00, just as a zero pack leaves the stock quantity unchanged.
    EXPECT_EQ(novoCusto(custos->liquido, custos->bruto, false, c("12")), c("10.00"));
    EXPECT_EQ(novoCusto(custos->liquido, custos->bruto, false, c("0")), c("120.00"));
}

TEST(NFEntradaRegras, CostWithTaxesAddsFreightIpiAndStAndTakesTheDiscountPerUnit)
{
    struct Caso {
        const char *total, *qtd, *frete, *desconto, *ipi, *st;
        const char *bruto, *liquido;
    };
    // The first case traced: bruto = 100 / 4 = 25, and liquido = 25 + (8 freight + 2 IPI + 6 ST −
    // 4 discount) / 4 = 25 + 3 = 28. Both values are kept at four decimal places, so 100 / 3 =
    // 33.3333.
    const Caso casos[] = {
        {"100", "4", "8", "4", "2", "6", "25", "28"},
        {"100", "3", "0", "0", "0", "0", "33.3333", "33.3333"},
        {"10", "3", "1", "0", "0", "0", "3.3333", "3.6666"}, // 3.3333 + 0.33333 rounds down at four places
    };
    for (const Caso& k : casos) {
        const auto r = custosDaLinha(c(k.total), c(k.qtd), c(k.frete), c(k.desconto), c(k.ipi), c(k.st));
        ASSERT_TRUE(r) << k.total;
        EXPECT_EQ(r->bruto, c(k.bruto)) << k.total << "/" << k.qtd;
        EXPECT_EQ(r->liquido, c(k.liquido)) << k.total << "/" << k.qtd;
    }
    // A zero or negative quantity gives an empty result, not a division by zero or a negative unit
    // cost.
    EXPECT_FALSE(custosDaLinha(c("100"), c("0"), {}, {}, {}, {}));
    EXPECT_FALSE(custosDaLinha(c("100"), c("-1"), {}, {}, {}, {}));
}

TEST(NFEntradaRegras, PriceFromMarginAndMarginFromPriceRoundByAbnt)
{
    // precoPelaMargem computes cost × (1 + margin / 100) and rounds to cents: 10 × 1.5 = 15.00.
    EXPECT_EQ(precoPelaMargem(c("10"), c("50")), c("15.00"));
    EXPECT_EQ(precoPelaMargem(c("0.25"), c("50")), c("0.38")); // 0.375: a half goes to the even cent
    EXPECT_EQ(precoPelaMargem(c("0.05"), c("50")), c("0.08")); // 0.075 → 0.08
    EXPECT_EQ(precoPelaMargem(c("0.03"), c("50")), c("0.04")); // 0.045 → 0.04 (half to even)
    // novoPreco first takes the unit cost the way novoCusto does (120 / 12 = 10) and then adds the
    // 25% margin to reach 12.50. With a pack size of 0 the 10 is used directly.
    EXPECT_EQ(novoPreco(c("120"), c("25"), c("12")), c("12.50"));
    EXPECT_EQ(novoPreco(c("10"), c("25"), c("0")), c("12.50"));

    // The margin is (price / cost − 1) × 100: 15 / 10 gives 50, and 10 / 3 gives 233.333 at three
    // places. A price below cost gives a negative margin: 8 against 10 is −20.
    EXPECT_EQ(margemPeloPreco(c("15"), c("10")), c("50"));
    EXPECT_EQ(margemPeloPreco(c("10"), c("3")), c("233.333"));
    EXPECT_EQ(margemPeloPreco(c("8"), c("10")), c("-20"));
    // For a zero cost the result is empty rather than a number.
    EXPECT_FALSE(margemPeloPreco(c("10"), c("0"))) << "a zero cost has no margin, and no division by zero";
}

TEST(NFEntradaRegras, WeightedAverageCountsAStockBelowOneAsOne)
{
    struct Caso {
        const char *qtd, *custoLiq, *custoAtual, *estoque, *media;
    };
    // The traced rule is (qtd × custoLiq + custoAtual × s) / (qtd + s), where s is the stock,
    // raised to 1 when it is below one. It is rounded to cents: (2 × 10 + 7 × 8) / (2 + 8) = 7.60.
    const Caso casos[] = {
        {"3", "10", "8", "0", "9.50"},  // (3 × 10 + 8 × 1) / 4
        {"3", "10", "8", "-5", "9.50"}, // a negative stock also counts once
        {"3", "10", "8", "0.5", "9.50"},
        {"2", "10", "7", "8", "7.60"},  // (20 + 56) / 10
        {"1", "1", "0", "2", "0.33"},   // 1 / 3
    };
    for (const Caso& k : casos)
        EXPECT_EQ(mediaPonderada(c(k.qtd), c(k.custoLiq), c(k.custoAtual), c(k.estoque)), c(k.media)) << k.estoque;
}

TEST(NFEntradaRegras, OldCostAndPriceAreKeptOnlyWhenBothMoveBeyondTwentyCents)
{
    struct Caso {
        const char *custo, *custoAtual, *preco, *precoAtual;
        bool guarda;
    };
    // Both the cost and the price must move more than 0.20 from their current values, up or down.
    // A difference of exactly 0.20 (10.20 against 10) still counts as inside the band, while 9.79
    // and 14.79 are each 0.21 below and so are kept.
    const Caso casos[] = {
        {"10.15", "10", "20", "15", false}, // the cost stays inside the band
        {"12", "10", "15.10", "15", false}, // the price stays inside
        {"12", "10", "18", "15", true},
        {"10.20", "10", "18", "15", false}, // a bound is inside
        {"10.21", "10", "18", "15", true},
        {"9.79", "10", "14.79", "15", true}, // both fall
    };
    for (const Caso& k : casos)
        EXPECT_EQ(guardaCustoEPrecoAntigos(c(k.custo), c(k.custoAtual), c(k.preco), c(k.precoAtual)), k.guarda) << k.custo << " " << k.preco;
}

// The import keeps up to 119 characters of the supplier's description and 60 of its code on the
// line, but matches a product by the first 75 and 18: the pair a product learns must be the
// match's text, or the next import of the same item finds nothing.
TEST(NFEntradaRegras, LearnedPairIsWhatTheImportMatchComputesFromTheSameTexts)
{
    // The description holds commas, quotes, semicolons and a backslash, and is longer than 119
    // characters, so both the cut and the character replacement are exercised.
    const QString longa = QStringLiteral("PARAFUSO SEXTAVADO, ACO \"INOX\" 304; M8X40 ") + QString(80, u'X') + QStringLiteral(";FIM\\LOTE");
    ASSERT_GT(longa.size(), 119);
    const QString codigo = QStringLiteral("ABC-123,45;6789\\XYZ'0123456789-0123456789-0123456789");
    // What the line stores (long chain over 119 and 60 characters) ...
    const QString linhaDescricao = cadeiaLonga(longa, 119);
    const QString linhaCodigo = cadeiaLonga(codigo, 60);
    EXPECT_EQ(linhaDescricao.size(), 119);
    // ... and what the import compares with (75 and 18) are the learned pair.
    const ParFornecedor par = parAprendido(linhaDescricao, linhaCodigo);
    EXPECT_EQ(par.descricao, cadeiaLonga(longa, 75));
    EXPECT_EQ(par.codigo, cadeiaLonga(codigo, 18));
    EXPECT_EQ(par.descricao.size(), 75);
    // The expected code shows the conversion on the first 18 characters, "ABC-123,45;6789\XY": ','
    // becomes '.', ';' becomes a space and '\' becomes '/'.
    EXPECT_EQ(par.codigo, QStringLiteral("ABC-123.45 6789/XY"));
    EXPECT_FALSE(par.descricao.contains(u',') || par.descricao.contains(u'"') || par.descricao.contains(u';'));

    // Blanks around both texts are trimmed, and the accented letter is kept.
    const ParFornecedor curto = parAprendido(QStringLiteral("  Café 1kg  "), QStringLiteral(" 77 "));
    EXPECT_EQ(curto, (ParFornecedor{QStringLiteral("Café 1kg"), QStringLiteral("77")}));
}

TEST(NFEntradaRegras, APairGoesIntoTheFirstFreeSlotOnceAndNotBeyondTen)
{
    const ParFornecedor novo{QStringLiteral("CAFE"), QStringLiteral("1")};
    QList<ParFornecedor> pares(10);
    // The position is 1-based. In ten empty pairs the first free slot is 1. With slots 0 and 2
    // filled, free index 1 is returned as 2.
    EXPECT_EQ(posicaoDoPar(pares, novo), 1);
    pares[0] = {QStringLiteral("ACUCAR"), QStringLiteral("2")};
    pares[2] = {QStringLiteral("SAL"), QStringLiteral("3")};
    EXPECT_EQ(posicaoDoPar(pares, novo), 2);
    // A stored description that differs only by a trailing blank counts as the same pair, so no
    // slot is returned.
    pares[5] = {QStringLiteral("CAFE "), QStringLiteral("1")};
    EXPECT_EQ(posicaoDoPar(pares, novo), std::nullopt) << "already learned (the server ignores trailing blanks)";
    QList<ParFornecedor> cheios;
    for (int i = 0; i < 10; ++i)
        cheios.append({QStringLiteral("D%1").arg(i), QStringLiteral("C%1").arg(i)});
    EXPECT_EQ(posicaoDoPar(cheios, novo), std::nullopt) << "the eleventh description is not stored";
    // Same description from another code is a new pair.
    EXPECT_EQ(posicaoDoPar(pares, {QStringLiteral("CAFE"), QStringLiteral("9")}), 2);
}

TEST(NFEntradaRegras, InstalmentsTakeTheRemainderInTheLastAndStepByMonthOrPlanDays)
{
    // With only the first plan offset set, the instalments step by calendar month from the first
    // due date. Here emissao + 30 is 14 February, followed by 14 March and 14 April.
    PrazosPlano mensal;
    mensal.dias[0] = 30;
    const QDate emissao(2025, 1, 15);
    const auto tres = geraParcelas(c("100"), 3, emissao.addDays(30), mensal);
    ASSERT_EQ(tres.size(), 3);
    // 100 / 3 gives 33.33 for each instalment, and the last one takes the remainder: 100 − 66.66 =
    // 33.34.
    EXPECT_EQ(tres[0].valor, c("33.33"));
    EXPECT_EQ(tres[1].valor, c("33.33"));
    EXPECT_EQ(tres[2].valor, c("33.34"));
    EXPECT_EQ(tres[0].vencimento, QDate(2025, 2, 14));
    EXPECT_EQ(tres[1].vencimento, QDate(2025, 3, 14));
    EXPECT_EQ(tres[2].vencimento, QDate(2025, 4, 14));
    EXPECT_EQ(tres[2].numero, 3);

    PrazosPlano escalonado;
    escalonado.dias[0] = 30;
    escalonado.dias[1] = 60;
    escalonado.dias[2] = 90;
    // 100.01 / 4 gives 25.00 for the first three instalments, and the last takes 100.01 − 75.00 =
    // 25.01. The due dates here follow the plan's 30, 60 and 90 days from emissao.
    const auto quatro = geraParcelas(c("100.01"), 4, emissao.addDays(30), escalonado);
    ASSERT_EQ(quatro.size(), 4);
    EXPECT_EQ(quatro[0].vencimento, emissao.addDays(30));
    EXPECT_EQ(quatro[1].vencimento, emissao.addDays(60));
    EXPECT_EQ(quatro[2].vencimento, emissao.addDays(90));
    EXPECT_EQ(quatro[3].vencimento, emissao.addDays(90)) << "no fourth offset: the same day again";
    Currency soma;
    for (const Parcela& p : quatro)
        soma += p.valor;
    EXPECT_EQ(soma, c("100.01"));
    EXPECT_EQ(quatro[3].valor, c("25.01"));

    // Zero instalments give an empty list, and a single instalment carries the whole total.
    EXPECT_TRUE(geraParcelas(c("10"), 0, emissao, mensal).isEmpty());
    EXPECT_EQ(geraParcelas(c("10"), 1, emissao, mensal).at(0).valor, c("10"));
}

TEST(NFEntradaRegras, SeriesPercentageAndCfopRangeBySupplierState)
{
    // A series of zero or below is stored as 1.
    EXPECT_EQ(serieGravada(0), 1);
    EXPECT_EQ(serieGravada(-3), 1);
    EXPECT_EQ(serieGravada(2), 2);
    // The percentage is added to the total, and a negative percentage subtracts: 100 − 2.5% =
    // 97.50.
    EXPECT_EQ(totalComPercentual(c("100"), c("10")), c("110.00"));
    EXPECT_EQ(totalComPercentual(c("100"), c("-2.5")), c("97.50"));

    struct Caso {
        const char *uf, *ufEmpresa;
        int acima, abaixo;
        bool fora;
    };
    // A supplier from another state gets the 2000–3000 range and is flagged as out of state. The
    // company's own state, after trimming blanks, gets 1000–2000. An empty state gets 0–5000 and
    // counts as inside.
    const Caso casos[] = {{"SP", "MG", 2000, 3000, true}, {" MG ", "MG", 1000, 2000, false}, {"", "MG", 0, 5000, false}};
    for (const Caso& k : casos) {
        const FaixaCFOP f = faixaCFOP(QString::fromLatin1(k.uf), QString::fromLatin1(k.ufEmpresa));
        EXPECT_EQ(f.acimaDe, k.acima) << k.uf;
        EXPECT_EQ(f.abaixoDe, k.abaixo) << k.uf;
        EXPECT_EQ(f.foraDoEstado, k.fora) << k.uf;
    }
}

} // namespace
