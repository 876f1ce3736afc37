// The import's and the review's arithmetic and proposals, without a database.

#include "TextoTeste.h"
#include "fiscal/desk/importacao/ImportacaoRegras.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::importacao;

namespace {

// Parses a dot-separated decimal text into Currency, so each case writes its amounts as short
// literals and compares them exactly.
Currency c(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }

} // namespace

TEST(ImportacaoRegras, StagedQuantityRoundsHalfToEvenUnlessFractionsAreKept)
{
    struct Caso {
        const char* qCom;
        bool fracao;
        const char* esperado;
    };
    // Without fractions, 2.5 goes to 2 and 3.5 to 4 (half to even), while 2.6 goes to 3. The 0.4
    // that rounds to 0, and a zero quantity in either mode, are both expected as 1. Kept fractions
    // pass 2.5 and 0.4 through unchanged.
    for (const Caso& k : {Caso{"0.4", false, "1"}, Caso{"2.5", false, "2"}, Caso{"3.5", false, "4"}, Caso{"2.6", false, "3"},
                          Caso{"0", false, "1"}, Caso{"0", true, "1"}, Caso{"2.5", true, "2.5"}, Caso{"0.4", true, "0.4"}})
        EXPECT_EQ(quantidadeImportada(c(k.qCom), k.fracao), c(k.esperado)) << k.qCom << (k.fracao ? " S" : " N");
}

TEST(ImportacaoRegras, UnitCostTakesTheTaxesPerUnitAndAZeroQuantityCostsTheUnitPrice)
{
    // 4 units at 10.00, discount 2.00, IPI 4.00, freight 1.00, ICMS-ST 3.00, other 0.50.
    const CustosImportados k = custosImportados(10.0, c("4"), c("2"), c("4"), c("1"), c("3"), c("0.5"));
    // Each tax and expense is divided by the quantity: 2/4 = 0.5, 4/4 = 1, 1/4 = 0.25, 3/4 = 0.75.
    EXPECT_EQ(k.desconto, c("0.5"));
    EXPECT_EQ(k.ipi, c("1"));
    EXPECT_EQ(*k.frete, c("0.25"));
    EXPECT_EQ(k.icmsst, c("0.75"));
    EXPECT_EQ(*k.outras, c("0.12")); // 0.125 half to even; other expenses stay out of the cost
    EXPECT_EQ(k.custoBruto, c("10"));
    // The cost is the unit price less the unit discount plus IPI, freight and ICMS-ST: 10 − 0.5 +
    // 1 + 0.25 + 0.75 = 11.5. custoBruto stays the plain unit price.
    EXPECT_EQ(k.custo, c("11.5"));

    // With a zero quantity nothing is divided: freight and other expenses stay absent and the
    // other taxes are zero. A zero unit price is expected as 0.01 in both cost fields.
    const CustosImportados zero = custosImportados(0.0, c("0"), c("1"), c("1"), c("1"), c("1"), c("1"));
    EXPECT_EQ(zero.custo, c("0.01"));
    EXPECT_EQ(zero.custoBruto, c("0.01"));
    EXPECT_FALSE(zero.frete.has_value());
    EXPECT_FALSE(zero.outras.has_value());
    EXPECT_TRUE(zero.ipi.isZero() && zero.icmsst.isZero() && zero.desconto.isZero());
    EXPECT_EQ(custosImportados(7.5, c("0"), {}, {}, {}, {}, {}).custo, c("7.5"));
}

TEST(ImportacaoRegras, TaxProposalFollowsTheSupplierCfop)
{
    struct Caso {
        const char* cfop;
        qint64 nfs, nfc;
        const char *cst, *csosn;
        int dentro, fora, csosnEsperado;
        const char* cstEsperado;
    };
    // Inside the state, 5405 is expected only when nfs is below nfc (10 against 200). 200 against
    // 10, and an equal 5 against 5, give 5403. Supplier codes 5405 and 6403 both lead to 6403
    // outside the state, CSOSN 500 and CST 60.
    for (const Caso& k : {Caso{"5405", 10, 200, "00", "101", 5405, 6403, 500, "60"},
                          Caso{"5405", 200, 10, "00", "101", 5403, 6403, 500, "60"},
                          Caso{"6403", 5, 5, "00", "101", 5403, 6403, 500, "60"},
                          Caso{"5102", 0, 0, "41 - Não tributada", "101", 5102, 6102, 101, "41"},
                          Caso{"6102", 0, 0, "00", "900", 5102, 6102, 102, "00"},
                          Caso{"5102", 0, 0, "90", "abc", 5102, 6102, 102, "41"}}) {
        const PropostaFiscal p = propostaFiscal(QString::fromLatin1(k.cfop), k.nfs, k.nfc, QString::fromUtf8(k.cst), QString::fromLatin1(k.csosn));
        EXPECT_EQ(p.cfopDentro, k.dentro) << k.cfop << " " << k.nfs;
        EXPECT_EQ(p.cfopFora, k.fora) << k.cfop;
        EXPECT_EQ(p.csosn, k.csosnEsperado) << k.cfop << " " << k.csosn;
        // A CSOSN of 900 or a non-numeric one is expected to become 102. A described CST keeps its
        // leading code, and CST 90 is proposed as 41.
        EXPECT_EQ(p.cstIcms, QString::fromLatin1(k.cstEsperado)) << k.cfop << " " << k.cst;
    }
    // A supplier CFOP outside the mapped ones, such as 5101, proposes nothing: both CFOPs and the
    // CSOSN are zero and the CST is empty.
    const PropostaFiscal outra = propostaFiscal(QStringLiteral("5101"), 0, 0, QStringLiteral("00"), QStringLiteral("101"));
    EXPECT_FALSE(outra.cfopDentro || outra.cfopFora || outra.csosn);
    EXPECT_TRUE(outra.cstIcms.isEmpty());
}

TEST(ImportacaoRegras, AddressNumberIsTakenOnlyWhenItIsDigits)
{
    // Only a trimmed, all-digit text is taken; "S/N", a mix such as "12A" and a null text all give
    // 0.
    EXPECT_EQ(numeroDoEndereco(QStringLiteral("S/N")), 0);
    EXPECT_EQ(numeroDoEndereco(QStringLiteral(" 1578 ")), 1578);
    EXPECT_EQ(numeroDoEndereco(QStringLiteral("12A")), 0);
    EXPECT_EQ(numeroDoEndereco(QString()), 0);
}

TEST(ImportacaoRegras, ReviewPriceAndMarginAndPackPrices)
{
    // The review price adds the margin percentage to the cost (10 + 30 % = 13). The margin is
    // (price − cost) / cost × 100, so 15 over 10 gives 50 and 10 over 3 gives 233.333…, kept at
    // two decimals.
    EXPECT_EQ(precoDaRevisao(c("10"), c("30")), c("13"));
    EXPECT_EQ(margemDaRevisao(c("15"), c("10")), c("50"));
    EXPECT_EQ(margemDaRevisao(c("10"), c("3")), c("233.33"));
    EXPECT_FALSE(margemDaRevisao(c("15"), c("0")).has_value()) << "a zero cost has no margin";
    // The pack price is divided by the units in the pack (90 / 12 = 7.5). A zero count returns the
    // pack price unchanged.
    EXPECT_EQ(porUnidadeDaEmbalagem(c("60"), c("12")), c("5"));
    EXPECT_EQ(porUnidadeDaEmbalagem(c("90"), c("12")), c("7.5"));
    EXPECT_EQ(porUnidadeDaEmbalagem(c("90"), c("0")), c("90"));
}

TEST(ImportacaoRegras, ReviewedCodesAreCheckedByTheirLowerBound)
{
    struct Caso {
        CodigoRevisado qual;
        const char* valor;
        bool aceito;
    };
    // Each code has values on either side of its bound. 5102 is accepted as the in-state CFOP but
    // refused as the out-of-state one, and an empty CFOP is refused.
    for (const Caso& k : {Caso{CodigoRevisado::CfopDentro, "1102", false}, Caso{CodigoRevisado::CfopDentro, "5102", true},
                          Caso{CodigoRevisado::CfopDentro, "6102", true}, Caso{CodigoRevisado::CfopDentro, "", false},
                          Caso{CodigoRevisado::CfopFora, "5102", false}, Caso{CodigoRevisado::CfopFora, "6102", true},
                          Caso{CodigoRevisado::Csosn, "99", false}, Caso{CodigoRevisado::Csosn, "102", true},
                          Caso{CodigoRevisado::CstIcms, "6", false}, Caso{CodigoRevisado::CstIcms, "60", true}})
        EXPECT_EQ(codigoAceito(k.qual, QString::fromLatin1(k.valor)), k.aceito) << k.valor;
    EXPECT_EQ(recusaDoCodigo(CodigoRevisado::CfopFora), QStringLiteral("É necessário informar um CFOP correto."));
    EXPECT_EQ(recusaDoCodigo(CodigoRevisado::CstIcms), QStringLiteral("É necessário informar um CST ICMS correto."));
}

TEST(ImportacaoRegras, RegisteredGtinKeepsEveryGoodBarcodeAndTheProductCodeFollowsTheSetting)
{
    struct Caso {
        const char* gtin;
        const char* cEAN;
    };
    // Only a barcode with a right check digit is kept. 7891000315508 differs from the valid one
    // only in its last digit and becomes "SEM GTIN", as do the literal and an empty text.
    for (const Caso& k : {Caso{"96385074", "96385074"},           // GTIN-8
                          Caso{"7891000315507", "7891000315507"}, // GTIN-13
                          Caso{"7891000315508", "SEM GTIN"},      // wrong digit
                          Caso{"SEM GTIN", "SEM GTIN"},
                          Caso{"", "SEM GTIN"}})
        EXPECT_EQ(gtinDoProduto(QString::fromLatin1(k.gtin)), QString::fromLatin1(k.cEAN)) << k.gtin;

    // With the setting off the 13-digit GTIN becomes the product code; with it on, cProd does. An
    // 8-digit GTIN falls back to cProd even with the setting off.
    EXPECT_EQ(codigoDoProduto(QStringLiteral("7891000315507"), QStringLiteral("PAR-001"), false), QStringLiteral("7891000315507"));
    EXPECT_EQ(codigoDoProduto(QStringLiteral("7891000315507"), QStringLiteral("PAR-001"), true), QStringLiteral("PAR-001"));
    EXPECT_EQ(codigoDoProduto(QStringLiteral("96385074"), QStringLiteral("PAR-001"), false), QStringLiteral("PAR-001"));
    EXPECT_EQ(textoDoCst(QStringLiteral("60")), QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária;"));
    // A CST with no known description yields a null text rather than the bare code.
    EXPECT_EQ(textoDoCst(QStringLiteral("99")), QString());
    EXPECT_EQ(textoDaOrigem(QStringLiteral("3")),
              QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  40%;"));
}
