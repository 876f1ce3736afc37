// The quick sale's rules without a window: scale labels, the stock memo, the discount floor,
// the item panel's searches and the split of a total over instalments.

#include "sales/quicksale/VendaRegras.h"

#include "platform/data/Parameters.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::venda;

// Checks the quick sale's rules as plain functions, with no window involved. Most tests run a
// table of cases through a single call and compare exact results. MemoriaEstoque is driven through
// a sequence of Confere, Ocupados and Limpa calls, because each answer depends on the quantities
// recorded by earlier committed checks. PrintTo lets gtest print QString values in failure
// messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A label must be exactly 13 characters long and start with "2". Codes of 12 or 14 characters with
// the same start are rejected, and so is an empty string. CodigoDaEtiqueta returns the six
// characters that follow the leading "2".
TEST(EtiquetaBalanca, OnlyThirteenCharactersStartingWithTwoAreLabels)
{
    struct Caso {
        const char* codigo;
        bool etiqueta;
    } casos[] = {{"2000123012509", true}, {"200012301250", false}, {"20001230125099", false}, {"7891000123456", false}, {"", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(EhEtiquetaBalanca(QLatin1String(c.codigo)), c.etiqueta) << c.codigo;
    EXPECT_EQ(CodigoDaEtiqueta(QStringLiteral("2000123012509")), QStringLiteral("000123"));
}

// The same label gives a quantity of 1.25 in weight mode and a total of 12.50 in price mode, so
// the mode flag decides what the label's digits stand for.
TEST(EtiquetaBalanca, WeightAndPriceModes)
{
    // Weight: 1.250 kg at 9.90 → 12.375 money, kept at four decimals.
    const ItemDaEtiqueta peso = LeEtiqueta(QStringLiteral("2000123012509"), false, Currency::parse(QStringLiteral("9,90")));
    EXPECT_DOUBLE_EQ(peso.quantidade, 1.25);
    EXPECT_EQ(peso.total, Currency::parse(QStringLiteral("12,375")));
    // Price: the label carries 12.50; at 9.90 a unit the quantity is 1.263 (12.5 / 9.9 = 1.26262…).
    const ItemDaEtiqueta preco = LeEtiqueta(QStringLiteral("2000123012509"), true, Currency::parse(QStringLiteral("9,90")));
    EXPECT_EQ(preco.total, Currency::parse(QStringLiteral("12,50")));
    EXPECT_DOUBLE_EQ(preco.quantidade, 1.263);
    // No price: no quantity instead of a division by zero.
    EXPECT_DOUBLE_EQ(LeEtiqueta(QStringLiteral("2000123012509"), true, Currency()).quantidade, 0);
}

// Confere takes the product code, the quantity asked, the current stock and the quantity the item
// already holds. An optional flag says whether an accepted quantity is recorded. Traced: 3 of 5 is
// recorded, so a further 3 gives 3 + 3 > 5 (FaltaNaMemoria) while 2 gives exactly 5 and passes.
TEST(MemoriaEstoque, RepeatedItemsAreWeighedAgainstTheStockSeenFirst)
{
    MemoriaEstoque m;
    using R = MemoriaEstoque::Resultado;
    // Checking alone takes nothing: a save refused by a later check leaves the memo as it was.
    EXPECT_EQ(m.Confere(QStringLiteral("7"), 4, 5, 0, false), R::Disponivel);
    EXPECT_EQ(m.Ocupados(), 0);
    EXPECT_EQ(m.Confere(QStringLiteral("7"), 3, 5, 0), R::Disponivel);
    // The product list still says 5; the memo knows 3 were taken.
    EXPECT_EQ(m.Confere(QStringLiteral("7"), 3, 5, 0), R::FaltaNaMemoria);
    EXPECT_EQ(m.Confere(QStringLiteral("7"), 2, 5, 0), R::Disponivel);
    // FaltaNoEstoque means the quantity is above the stock passed in, before the memo is
    // consulted. Product "8" asks 6 against 5, so it fails here.
    EXPECT_EQ(m.Confere(QStringLiteral("8"), 6, 5, 0), R::FaltaNoEstoque);
    // A refused product leaves no slot behind: the corrected quantity is weighed afresh.
    EXPECT_EQ(m.Ocupados(), 1);
    EXPECT_EQ(m.Confere(QStringLiteral("8"), 5, 5, 0), R::Disponivel);
    // An edit keeping its quantity passes the first test but not a stock below it.
    m.Limpa();
    EXPECT_EQ(m.Confere(QStringLiteral("9"), 2, 1, 2), R::FaltaNoEstoque);
    EXPECT_EQ(m.Confere(QStringLiteral("9"), 2, 2, 2), R::Disponivel);
}

// Every slot is filled with a distinct code. A new code then gets no slot and takes no one else's,
// yet it is still compared with its own stock: 2 against 1 fails and 1 against 1 passes.
TEST(MemoriaEstoque, AFullMemoStillChecksTheCurrentStock)
{
    MemoriaEstoque m;
    for (int i = 1; i <= MemoriaEstoque::Slots; ++i)
        ASSERT_EQ(m.Confere(QString::number(i), 1, 10, 0), MemoriaEstoque::Resultado::Disponivel);
    EXPECT_EQ(m.Confere(QStringLiteral("701"), 2, 1, 0), MemoriaEstoque::Resultado::FaltaNoEstoque);
    EXPECT_EQ(m.Confere(QStringLiteral("701"), 1, 1, 0), MemoriaEstoque::Resultado::Disponivel);
    EXPECT_EQ(m.Ocupados(), MemoriaEstoque::Slots);
}

// 20 less 10% is 18. 9.99 less 7.5% is 9.99 × 0.925 = 9.24075, which is held at the cent as 9.24.
TEST(PrecoMinimo, LimitInPerCentToTheCent)
{
    EXPECT_EQ(PrecoMinimo(Currency(20), 10), Currency(18));
    EXPECT_EQ(PrecoMinimo(Currency::parse(QStringLiteral("9,99")), 7.5), Currency::parse(QStringLiteral("9,24"))); // 9.24075
}

// Each case holds the search type, the typed text, the approximate flag, the bound values
// expected, the column searched and whether "limit 100" appears. For a typed code or description,
// the first word is a prefix pattern and later words are contains patterns. The approximate flag,
// or a trailing space, turns the first word into a contains pattern too. A leading space keeps the
// whole text as a single prefix. The scanner code keeps prefixes even when the search is
// approximate. A description yields at most five patterns. Both list searches use contains
// patterns and have no limit.
TEST(BuscaProduto, WordsAndPatterns)
{
    struct Caso {
        TipoBusca tipo;
        const char* texto;
        bool aproximada;
        QStringList valores;
        const char* coluna;
        bool limite;
    } casos[] = {
        {TipoBusca::CodigoDigitando, "789", false, {QStringLiteral("789%")}, "idepro", true},
        {TipoBusca::CodigoDigitando, "789", true, {QStringLiteral("%789%")}, "idepro", true},
        {TipoBusca::CodigoDigitando, "789 ", false, {QStringLiteral("%789%")}, "idepro", true},
        {TipoBusca::CodigoDigitando, "AB CD", false, {QStringLiteral("AB%"), QStringLiteral("%CD%")}, "idepro", true},
        {TipoBusca::CodigoLeitor, "AB CD", true, {QStringLiteral("AB%"), QStringLiteral("CD%")}, "idepro", true},
        {TipoBusca::Descricao, "ARROZ TIPO", false, {QStringLiteral("ARROZ%"), QStringLiteral("%TIPO%")}, "despro", true},
        {TipoBusca::Descricao, "ARROZ TIPO", true, {QStringLiteral("%ARROZ%"), QStringLiteral("%TIPO%")}, "despro", true},
        {TipoBusca::Descricao, " ARROZ TIPO", false, {QStringLiteral(" ARROZ TIPO%")}, "despro", true},
        {TipoBusca::Descricao, "A B C D E F", false,
         {QStringLiteral("A%"), QStringLiteral("%B%"), QStringLiteral("%C%"), QStringLiteral("%D%"), QStringLiteral("%E%")}, "despro", true},
        {TipoBusca::ListaDescricao, "FEIJAO", false, {QStringLiteral("%FEIJAO%")}, "despro", false},
        {TipoBusca::ListaCodigo, "12", false, {QStringLiteral("%12%")}, "idepro", false},
        // Typed wildcards and quotes are searched as themselves.
        {TipoBusca::Descricao, "50% \"X\\", false, {QStringLiteral("50\\%%"), QStringLiteral("%\"X\\\\%")}, "despro", true},
    };
    for (const Caso& c : casos) {
        // The last argument is the in-stock filter, left off here and tested separately at the
        // end.
        const Busca b = MontaBusca(c.tipo, QString::fromUtf8(c.texto), c.aproximada, false);
        QStringList valores;
        for (const QVariant& v : b.valores)
            valores << v.toString();
        EXPECT_EQ(valores, c.valores) << c.texto;
        // The first pattern is always bound as :b1 on the column that belongs to the search type.
        EXPECT_TRUE(b.sql.contains(QStringLiteral("where %1 like :b1").arg(QLatin1String(c.coluna)))) << b.sql.toStdString();
        EXPECT_EQ(b.sql.contains(QStringLiteral("limit 100")), c.limite) << b.sql.toStdString();
        // The typed text reaches the database only as bound values, never as part of the statement
        // text.
        EXPECT_FALSE(b.sql.contains(QString::fromUtf8(c.texto).trimmed())) << "typed text reached the statement: " << b.sql.toStdString();
    }
    EXPECT_TRUE(MontaBusca(TipoBusca::Descricao, QStringLiteral("X"), false, true).sql.contains(QStringLiteral("and qtdpro > 0")));
    EXPECT_FALSE(MontaBusca(TipoBusca::Descricao, QStringLiteral("X"), false, false).sql.contains(QStringLiteral("qtdpro")));
}

// 100 / 3 gives 33.33 for each of the first two instalments. The last one takes 100 − 66.66 =
// 33.34, so the instalments add up to the total exactly.
TEST(DivideParcelas, TheLastInstalmentTakesTheRemainder)
{
    const QList<Currency> tres = DivideParcelas(Currency(100), 3);
    ASSERT_EQ(tres.size(), 3);
    EXPECT_EQ(tres.at(0), Currency::parse(QStringLiteral("33,33")));
    EXPECT_EQ(tres.at(1), Currency::parse(QStringLiteral("33,33")));
    EXPECT_EQ(tres.at(2), Currency::parse(QStringLiteral("33,34")));
    EXPECT_EQ(DivideParcelas(Currency::parse(QStringLiteral("10,01")), 1), QList<Currency>{Currency::parse(QStringLiteral("10,01"))});
    // Zero instalments yields an empty list rather than a division by zero.
    EXPECT_TRUE(DivideParcelas(Currency(10), 0).isEmpty());
}
