// Settings, formats, PDF names and the texts the layouts print from a document's fields.

#include "PrintFixtures.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/writer/Fixtures.h"

#include <gtest/gtest.h>

using zedmar::Currency;

namespace {
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
} // namespace

// The setters clamp their counts: 7 quantity decimals become 4, 12 unit-value decimals become 10,
// and a negative rate count becomes 0.
TEST(PrintSettings, DecimalsAreClampedAndValuesFormattedTheBrazilianWay)
{
    TZERuNFeDANFeRL c;
    c.CasasDecimais.SetqCom(7);
    c.CasasDecimais.SetvUnCom(12);
    c.CasasDecimais.SetAliquota(-1);
    EXPECT_EQ(c.CasasDecimais.qCom(), 4);
    EXPECT_EQ(c.CasasDecimais.vUnCom(), 10);
    EXPECT_EQ(c.CasasDecimais.Aliquota(), 0);

    TZERuNFeDANFeRL d; // defaults: two decimals
    // With the first argument false, a whole quantity prints with no decimals ("3"). True forces
    // the configured two ("3,00"). A fractional quantity gets them either way, with a dot per
    // thousand and a decimal comma.
    EXPECT_EQ(d.FormatQuantity(false, Currency(3)), "3");
    EXPECT_EQ(d.FormatQuantity(true, Currency(3)), "3,00");
    EXPECT_EQ(d.FormatQuantity(false, money("1234.5")), "1.234,50");
    EXPECT_EQ(TZERuDFeReport::FormatMoney(money("1234.5")), "1.234,50");
    EXPECT_EQ(TZERuDFeReport::FormatMoney(money("-0.1")), "-0,10");
    EXPECT_EQ(d.FormatUnitValue(4.89), "4,89");
    EXPECT_EQ(d.FormatRate(Currency(18)), "18,00");
    // In mask mode the mask's three decimals win over the two-decimal default, so 2.5 prints as
    // "2,500".
    d.CasasDecimais.Formato = TDetFormato::tdetMascara;
    d.CasasDecimais.MaskqCom = QStringLiteral(",0.000");
    EXPECT_EQ(d.FormatQuantity(false, money("2.5")), "2,500");
    // In integer mode with zero decimals the value is rounded, so 1234.6 gives "1235". Raising the
    // count to six still prints all six digits of 0.123456.
    d.CasasDecimais.Formato = TDetFormato::tdetInteger;
    d.CasasDecimais.SetvUnCom(0);
    EXPECT_EQ(d.FormatUnitValue(1234.6), "1235");
    d.CasasDecimais.SetvUnCom(6);
    EXPECT_EQ(d.FormatUnitValue(0.123456), "0,123456");
}

TEST(PrintSettings, PdfFolderAndDocumentNameFollowTheirWriteRules)
{
    TZERuNFeDANFeRL c;
    EXPECT_EQ(c.PathPDF(), ProgramFolder() + QStringLiteral("pdf/")); // the folder's own separator
    // A path that ends in a file name is split in two. The folder keeps its backslashes and
    // trailing separator, and the file name becomes the document name.
    c.SetPathPDF(QStringLiteral("c:\\Zedmar\\pdf\\nota fiscal.pdf"));
    EXPECT_EQ(c.PathPDF(), "c:\\Zedmar\\pdf\\");
    EXPECT_EQ(c.NomeDocumento(), "nota fiscal.pdf");
    // A name without an extension gets ".pdf". A blank name is ignored, so "danfe.pdf" survives
    // the next call.
    c.SetNomeDocumento(QStringLiteral("danfe"));
    EXPECT_EQ(c.NomeDocumento(), "danfe.pdf");
    c.SetNomeDocumento(QStringLiteral("   "));
    EXPECT_EQ(c.NomeDocumento(), "danfe.pdf");
    // A document name that carries a folder moves that folder into PathPDF. A folder set without a
    // trailing separator gets "/" appended.
    c.SetNomeDocumento(QStringLiteral("/tmp/saida/relatorio.pdf"));
    EXPECT_EQ(c.PathPDF(), "/tmp/saida/");
    EXPECT_EQ(c.NomeDocumento(), "relatorio.pdf");
    c.SetPathPDF(QStringLiteral("/tmp/outra"));
    EXPECT_EQ(c.PathPDF(), "/tmp/outra/");

    // With no document name set, PdfFileName joins the folder and the given name with one slash.
    // Once a name is set it replaces the given one, and a folder already ending in "/" gets no
    // second slash.
    TZERuNFeDANFeRL named;
    EXPECT_EQ(named.PdfFileName(QStringLiteral("/x"), QStringLiteral("123-nfe.pdf")), "/x/123-nfe.pdf");
    named.SetNomeDocumento(QStringLiteral("venda.pdf"));
    EXPECT_EQ(named.PdfFileName(QStringLiteral("/x/"), QStringLiteral("123-nfe.pdf")), "/x/venda.pdf");

    // A negative copy count falls back to 1.
    c.SetNumCopias(-2);
    EXPECT_EQ(c.NumCopias(), 1);
}

TEST(PrintSettings, ReceiptItemLineModesExcludeEachOther)
{
    TZERuNFeDANFCeFortes c;
    // Turning on two-line mode switches one-line mode off. Switching one-line mode off again
    // leaves two-line mode as it was.
    c.SetImprimeEmUmaLinha(true);
    c.SetImprimeEmDuasLinhas(true);
    EXPECT_FALSE(c.ImprimeEmUmaLinha());
    EXPECT_TRUE(c.ImprimeEmDuasLinhas());
    c.SetImprimeEmUmaLinha(false);
    EXPECT_TRUE(c.ImprimeEmDuasLinhas());

    TZERuNFeDANFeRL a4;
    // A custom tax percentage is dropped unless the percentage mode is ptPersonalizado. Moving to
    // another mode resets it to 0.
    a4.SetTributosPercentualPersonalizado(5);
    EXPECT_EQ(a4.TributosPercentualPersonalizado(), 0);
    a4.SetTributosPercentual(TfisPercentualTributos::ptPersonalizado);
    a4.SetTributosPercentualPersonalizado(5);
    EXPECT_EQ(a4.TributosPercentualPersonalizado(), 5);
    a4.SetTributosPercentual(TfisPercentualTributos::ptValorNF);
    EXPECT_EQ(a4.TributosPercentualPersonalizado(), 0);
}

TEST(PrintEntryPoints, WhatAComponentDoesNotOfferRaisesWithTheMethodAndClassName)
{
    TZERuNFeDANFCeFortes receipt;
    TZERuNFeDANFeRL a4;
    TNFe nfe;
    // Each case pairs a component, reached through the common base, with a call it doesn't
    // implement and the exact message it must raise. The lambdas capture nfe by reference.
    const struct {
        TZERuDFeDANFeReport* component;
        std::function<void(TZERuDFeDANFeReport&)> call;
        const char* message;
    } cases[] = {
        {&receipt, [&](TZERuDFeDANFeReport& c) { c.ImprimirINUTILIZACAO(&nfe); },
         "ImprimirINUTILIZACAO não implementado em: TZERuNFeDANFCeFortes"},
        {&receipt, [&](TZERuDFeDANFeReport& c) { c.ImprimirINUTILIZACAOPDF(nullptr, &nfe); },
         "ImprimirINUTILIZACAOPDF não implementado em: TZERuNFeDANFCeFortes"},
        {&a4, [&](TZERuDFeDANFeReport& c) { c.ImprimirDANFEResumido(&nfe); },
         "ImprimirDANFEResumido não implementado em: TZERuNFeDANFeRL"},
        {&a4, [&](TZERuDFeDANFeReport& c) { c.ImprimirDANFEResumidoPDF(&nfe); },
         "ImprimirDANFEResumidoPDF não implementado em: TZERuNFeDANFeRL"},
    };
    for (const auto& c : cases) {
        try {
            c.call(*c.component);
            // Reached only when the call returns normally, which is recorded as a failure naming
            // the expected message.
            ADD_FAILURE() << c.message;
        } catch (const EZERuNFeException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // The raising calls leave the receipt's cancelled mark unset.
    EXPECT_FALSE(receipt.CancelledMark);
}

TEST(PrintTexts, ReferencedDocumentsAreGroupedByKindWithTheirKeysInBrackets)
{
    TZERuNFeDANFeRL c;
    TNFe nfe;
    FillBasic(nfe);
    const QDateTime d = FiscalDateTime(2024, 4, 2, 9, 0, 0);
    const QString k1 = BuildAccessKey(35, d, QStringLiteral("11222333000181"), 1, 900, 1, 22334455, 55);
    const QString k2 = BuildAccessKey(35, d, QStringLiteral("11222333000181"), 1, 901, 1, 22334456, 55);
    const QString cte = BuildAccessKey(35, d, QStringLiteral("11444777000161"), 1, 55, 1, 10203040, 57);
    const QString nfce = BuildAccessKey(35, d, QStringLiteral("11222333000181"), 1, 12, 1, 10203041, 65);
    nfe.ide.NFref.Add().refNFe = k1;
    nfe.ide.NFref.Add().refNFe = k2;
    nfe.ide.NFref.Add().refCTe = cte;
    // Keys of one kind are joined with ", " inside their group, and groups follow each other after
    // ", ". The whole text ends with CRLF. Each key appears through FormatAccessKey, which puts
    // spaces into it.
    EXPECT_EQ(c.ReferencedDocumentsText(nfe), "NFe Ref.:(" + FormatAccessKey(k1) + "), (" + FormatAccessKey(k2)
                                                  + "), CTe Ref.:(" + FormatAccessKey(cte) + ")\r\n");
    EXPECT_TRUE(FormatAccessKey(k1).contains(u' '));
    // This key is stored through refNFe yet is labelled "NFCe Ref.", so the label follows the key
    // itself and not the field holding it.
    nfe.ide.NFref.Add().refNFe = nfce;
    EXPECT_TRUE(c.ReferencedDocumentsText(nfe).contains("NFCe Ref.:(" + FormatAccessKey(nfce) + ")"));
    // Without the line-break switch the text ends with " - " instead of CRLF. With the display
    // switch off it is empty.
    c.QuebraLinhaEmDetalhamentos = false;
    EXPECT_TRUE(c.ReferencedDocumentsText(nfe).endsWith(" - "));
    c.ExibeDadosDocReferenciados = false;
    EXPECT_EQ(c.ReferencedDocumentsText(nfe), "");
}

TEST(PrintTexts, ItemTextsFollowTheirSwitches)
{
    TZERuNFeDANFeRL c;
    TNFe nfe;
    FillBasic(nfe);
    TProd& p = nfe.det[0].prod;
    p.xPed = QStringLiteral("123");
    p.nItemPed = QStringLiteral("4");
    // The order reference stays empty until ImprimeXPedNItemPed is set. After that it reads
    // "N.Pedido = ... N.Item = ..." following a CRLF.
    EXPECT_EQ(c.ItemOrderRefText(nfe, 0), "");
    c.ImprimeXPedNItemPed = true;
    EXPECT_EQ(c.ItemOrderRefText(nfe, 0), "\r\nN.Pedido = 123  N.Item = 4");
    EXPECT_EQ(c.ItemOrderRefText(nfe, 5), "");

    // An EAN of "SEM GTIN" is not printed; the product code shows instead, trimmed of spaces. A
    // real barcode replaces the product code.
    p.cEAN = QStringLiteral("SEM GTIN");
    c.ImprimeCodigoEan = true;
    EXPECT_EQ(c.ItemCodeText(p.cEAN, QStringLiteral(" P0001 ")), "P0001");
    EXPECT_EQ(c.ItemCodeText(QStringLiteral("7891000100103"), QStringLiteral("P0001")), "7891000100103");

    c.ImprimeDescPorPercentual = true;
    // DiscountValue returns the first value, 10, in both modes when the second argument is 50. In
    // percent mode it returns 0 when that argument is 0.
    EXPECT_EQ(c.DiscountValue(Currency(10), 50, Currency(2)), Currency(10));
    EXPECT_EQ(c.DiscountValue(Currency(10), 0, Currency(2)), Currency(0));
    c.ImprimeDescPorPercentual = false;
    EXPECT_EQ(c.DiscountValue(Currency(10), 50, Currency(2)), Currency(10));

    // Under Simples Nacional the CSOSN is printed, except that CST 61 prints as itself. Under the
    // normal regime the CST prints.
    EXPECT_EQ(c.IcmsCstText(TTaxRegime::crtSimplesNacional, TIcmsCsosn::csosn500, TIcmsCst::cst60), "500");
    EXPECT_EQ(c.IcmsCstText(TTaxRegime::crtSimplesNacional, TIcmsCsosn::csosn500, TIcmsCst::cst61), "61");
    EXPECT_EQ(c.IcmsCstText(TTaxRegime::crtRegimeNormal, TIcmsCsosn::csosn500, TIcmsCst::cst60), "60");
    // An 11-digit number is formatted as a CPF and a 14-digit one as a CNPJ, each preceded by a
    // space.
    EXPECT_EQ(c.DocumentIdText(QStringLiteral("11222333000181")), " CNPJ: 11.222.333/0001-81");
    EXPECT_EQ(c.DocumentIdText(QStringLiteral("12345678909")), " CPF: 123.456.789-09");

    // Each semicolon-separated part goes on its own line, after a CRLF.
    nfe.det[0].infAdProd = QStringLiteral("LOTE 5;VAL 12/2025");
    EXPECT_EQ(c.ItemAdditionalInfoText(nfe, 0), "\r\nLOTE 5\r\nVAL 12/2025");
    nfe.det[0].prod.veicProd.xCor = QStringLiteral("AZUL"); // no chassis: no vehicle lines
    EXPECT_EQ(c.VehicleDetailText(nfe, 0), "");
    // Under version 4.00 the medicine text shows the ANVISA code and the PMC with "R$" and two
    // decimals, but not the lot number.
    nfe.infNFe.versao = 4.0;
    TmedCollectionItem& med = nfe.det[0].prod.med.Add();
    med.cProdANVISA = QStringLiteral("1234567890123");
    med.nLote = QStringLiteral("L1");
    med.vPMC = money("12.5");
    EXPECT_EQ(c.MedicineDetailText(nfe, 0), "\r\nC.P. ANVISA 1234567890123\r\nPMC: R$12,50\r\n");
}

TEST(PrintTexts, AdditionalDataJoinsEveryPartAndTurnsSemicolonsIntoLineBreaks)
{
    TZERuNFeDANFeRL c;
    // This setting makes payments print inside the additional data.
    c.ExibeCampoDePagamento = TfisInformacoesDePagamento::eipAdicionais;
    TNFe nfe;
    FillBasic(nfe);
    // DPEC emission makes ContingencyText produce its fixed notice. Start time and reason are
    // blank here, which leaves two spaces after each label.
    nfe.ide.tpEmis = TfisTipoEmissao::teDPEC;
    nfe.dest.ISUF = QStringLiteral("123456789");
    nfe.infAdic.infAdFisco = QStringLiteral("FISCO");
    nfe.infAdic.infCpl = QStringLiteral("pedido 55; entregar pela manhã");
    TobsContCollectionItem& a = nfe.infAdic.obsCont.Add();
    a.xCampo = QStringLiteral("A");
    a.xTexto = QStringLiteral("x");
    TobsContCollectionItem& b = nfe.infAdic.obsCont.Add();
    b.xCampo = QStringLiteral("B");
    b.xTexto = QStringLiteral("y");
    // Each observation is written as "field: text;", and the list ends with an extra space.
    EXPECT_EQ(c.ContributorObsText(nfe), "A: x;B: y; ");
    EXPECT_EQ(c.ContingencyText(nfe), "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
                                      "BRASIL;DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;");
    // Every semicolon becomes CRLF. The text starts with the SUFRAMA registration, the payments
    // and the fiscal note, and the contributor observations run into the complementary info.
    // Traced: "B: y; " followed by "pedido 55; entregar" becomes "B: y\r\n pedido 55\r\n
    // entregar".
    const QString text = c.AdditionalDataText(nfe);
    EXPECT_FALSE(text.contains(u';'));
    EXPECT_TRUE(text.startsWith("INSCRIÇÃO SUFRAMA: 123456789\r\nPagamento(s): (Dinheiro R$100,00)\r\nFISCO\r\n"));
    EXPECT_TRUE(text.contains("A: x\r\nB: y\r\n pedido 55\r\n entregar pela manhã"));

    TZERuNFeDANFCeFortes receipt;
    TpagCollectionItem card;
    card.tPag = TPaymentForm::fpCartaoCredito;
    card.tBand = TCardBrand::bcMasterCard;
    card.cAut = QStringLiteral("998877");
    // By default the description holds the payment form and the card brand, each followed by a
    // space. DescricaoPagamentos chooses which parts appear: icaTipo keeps only the form, and
    // icaAutorizacao keeps only "- Aut: " with the authorization code.
    EXPECT_EQ(receipt.PaymentDescription(card), PaymentFormToText(card.tPag) + " " + CardBrandToText(card.tBand) + " ");
    receipt.DescricaoPagamentos = {TDescricaoPagamento::icaTipo};
    EXPECT_EQ(receipt.PaymentDescription(card), PaymentFormToText(card.tPag) + " ");
    receipt.DescricaoPagamentos = {TDescricaoPagamento::icaAutorizacao};
    EXPECT_EQ(receipt.PaymentDescription(card), "- Aut: 998877");
}
