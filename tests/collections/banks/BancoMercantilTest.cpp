/*
 * Tests the Mercantil bank class. The fixture fixes the clock to 5 January 2024 and sets
 * beneficiary agency 1234-5, account 12345-6 and code 123456789. It also uses a title sample due
 * 10 January 2024. The tests trace one worked title through the nosso número check digit, its
 * 15-character composed form, the barcode and the digitable line. They then compare the CNAB 400
 * records field by field and against a golden file, check that CNAB 240 is refused before any file
 * is written, and check the code mappings both ways and the shared return reader.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Mercantil : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        // The clock is fixed before anything is written, so the header's date field reads 050124
        // in Cnab400Records.
        startAt(QDate(2024, 1, 5));
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobBancoMercantil);
        c.SetAgencia(QStringLiteral("1234"));
        c.AgenciaDigito = QStringLiteral("5");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        c.CodigoCedente = QStringLiteral("123456789");
        sample = TitleSample::october2024("Belo Horizonte", "MG", "30110-000");
        sample.documentDate = QDate(2024, 1, 2);
        sample.due = QDate(2024, 1, 10);
        // The street keeps its trailing blank, yet the detail record shows a single blank before
        // the house number.
        sample.street = QStringLiteral("Rua das Flores ");
    }

    // The base class returns the generic bank; the cast reaches Mercantil-only methods such as
    // ComposeNossoNumero.
    TZERuBancoMercantil& bank() { return static_cast<TZERuBancoMercantil&>(BankFixture::bank()); }

    /// The worked example: carteira 01, nosso número 000123, due 10 January 2024, 100.00.
    TZERuTitulo& title(int nossoNumero = 123, const QString& document = QStringLiteral("1001"))
    {
        // The carteira is always 01. A nosso número of 123 is stored padded to six digits as
        // 000123.
        return payerTitle(QStringLiteral("01"), QString::number(nossoNumero), document);
    }
};

} // namespace

TEST_F(Mercantil, Identity)
{
    const TZERuBanco& b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 389);
    EXPECT_EQ(b.Digito(), 1);
    EXPECT_EQ(b.Nome(), QStringLiteral("Banco Mercantil"));
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), 6);
    EXPECT_EQ(b.GetCarteiraLength(), 2);
    TZERuTitulo& t = title();
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("000123"));
    // Seven digits are refused with the maximum-length message rather than being cut to six.
    EXPECT_EQ(messageOf([&] { t.StoreNossoNumero(QStringLiteral("1234567")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 6"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("1234-5/123456789"));
}

TEST_F(Mercantil, NossoNumeroAndBarcode)
{
    // By hand: 1234 22 01 000123 weighted 2..9 from the right sums 238 ... remainder 7, digit 4.
    TZERuTitulo& t = title();
    EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QStringLiteral("4"));
    // The composed form is agency 1234, modality 22, carteira 01, nosso número 000123 and check
    // digit 4, 15 characters in all.
    EXPECT_EQ(bank().ComposeNossoNumero(t), QStringLiteral("123422010001234"));
    // The printed form drops the four-digit agency and keeps the other 11 characters.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QStringLiteral("22010001234"));
    const QString barcode = boleto.Banco().BuildBarcode(t);
    // The barcode ends with agency 1234, 22010001234, code 123456789 and a final 2.
    EXPECT_EQ(barcode, QStringLiteral("38993959100000100001234220100012341234567892"));
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t),
              QStringLiteral("38991.23420 20100.012341 12345.678929 3 95910000010000"));
    // A discount ends the code with 0 (and changes its check digit).
    t.DiscountAmount1 = Currency(5);
    EXPECT_EQ(boleto.Banco().BuildBarcode(t), QStringLiteral("38997959100000100001234220100012341234567890"));
    // A two-character modality takes the place of 22.
    boleto.Cedente().Modalidade = QStringLiteral("35");
    EXPECT_EQ(bank().ComposeNossoNumero(t).mid(4, 2), QStringLiteral("35"));
}

TEST_F(Mercantil, Cnab400Records)
{
    TZERuTitulo& first = title(123, QStringLiteral("1001"));
    first.CompanyTitleId = QStringLiteral("77");
    first.Instruction1() = QStringLiteral("6");
    first.FinePercent = 2;
    TZERuTitulo& second = title(124, QStringLiteral("1002"));
    second.Occurrence.Kind = toeRemessaBaixar;
    // File number 7 appears at the end of the header as 00007.
    const QStringList lines = remittanceLines(boleto, 7);
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    const QString& h = lines[0];
    EXPECT_EQ(h.left(45), QStringLiteral("01REMESSA01COBRANCA       1234011222333000181"));
    EXPECT_EQ(h.mid(76, 24), QStringLiteral("389BANCO MERCANTIL050124"));
    EXPECT_EQ(h.mid(381, 13), QStringLiteral("01600   00007"));

    const QString& d = lines[1];
    // FinePercent 2 is written as 0000000000200, with two implied decimals, followed by 110124,
    // the day after the due date.
    EXPECT_EQ(d.mid(1, 22), QStringLiteral("0920000000000200110124"));
    EXPECT_EQ(d.mid(28, 9), QStringLiteral("123456789"));
    // The company title id 77 is right-aligned in 25 zero-filled positions.
    EXPECT_EQ(d.mid(37, 25), QString(23, u'0') + QStringLiteral("77"));
    EXPECT_EQ(d.mid(62, 15), QStringLiteral("123422010001234"));
    EXPECT_EQ(d.mid(107, 3), QStringLiteral("101"));
    EXPECT_EQ(d.mid(149, 1), QStringLiteral("N"));
    EXPECT_EQ(d.mid(156, 4), QStringLiteral("6000"));
    EXPECT_EQ(d.mid(274, 40).trimmed(), QStringLiteral("RUA DAS FLORES 10"));
    // The postal code 30110-000 goes as its eight digits.
    EXPECT_EQ(d.mid(326, 8), QStringLiteral("30110000"));
    EXPECT_EQ(d.mid(393, 1), QStringLiteral("1"));
    // Without a fine: "000", thirteen zeros and still the day after the due date.
    EXPECT_EQ(lines[2].mid(1, 22), QStringLiteral("000") + QString(13, u'0') + QStringLiteral("110124"));
    // The write-off title carries command 02.
    EXPECT_EQ(lines[2].mid(108, 2), QStringLiteral("02"));
    // The trailer is 9, then blanks, then sequence number 000004.
    EXPECT_EQ(lines[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));
    expectGolden(remittanceBytes(boleto, 7), QStringLiteral("mercantil_cnab400.rem"));

    // Identifiers wider than their fields are refused, never cut.
    first.DocumentNumber = QStringLiteral("12345678901");
    // An 11-character document number is refused rather than cut.
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
}

TEST_F(Mercantil, Cnab240IsRefusedWithoutWritingAFile)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    boleto.NomeArqRemessa = QStringLiteral("remessa.rem");
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title();
    EXPECT_EQ(messageOf([&] { boleto.GenerateRemittance(1); }),
              QStringLiteral("O Banco Mercantil não aceita remessa no layout CNAB 240: gere a remessa no layout CNAB 400."));
    // The refusal happens before any output, so the temporary directory stays empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Mercantil, Codes)
{
    const struct {
        int code;
        int kind;
        const char* text;
    } returns[] = {
        {2, 246, "02-Entrada confirmada"},
        {6, 205, "06-Liquidado"},
        {19, 223, "19-Alteração de instrução protesto"},
        {85, 124, "85-Baixa de título protestado"},
        {7, 302, "Código de ocorrência desconhecido"},
    };
    for (const auto& r : returns) {
        const TZERuOccurrenceType kind = bank().OccurrenceFromReturnCode(r.code);
        // Kinds are compared as integers, so the expected values are the enum's raw numbers.
        EXPECT_EQ(int(kind), r.kind) << r.code;
        EXPECT_EQ(bank().OccurrenceText(kind), QString::fromUtf8(r.text)) << r.code;
    }
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoBaixaAutomatica), QStringLiteral("09"));
    // Partial settlement has no Mercantil return code and gives an empty string.
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoLiquidadoParcialmente), QString());

    const struct {
        TZERuOccurrenceType kind;
        const char* command;
    } commands[] = {
        {toeRemessaRegistrar, "01"},
        {toeRemessaBaixar, "02"},
        {toeRemessaAlterarNumeroControle, "08"},
        {toeRemessaOutrasOcorrencias, "31"},
        {toeRemessaNaoProtestar, "01"},
    };
    // NaoProtestar falls back to 01, and OutrasOcorrencias gives 31.
    for (const auto& c : commands)
        EXPECT_EQ(bank().RemittanceCommand(c.kind), QLatin1String(c.command)) << int(c.kind);
    const struct {
        int code;
        TZERuOccurrenceType kind;
    } fromRemittance[] = {
        {7, toeRemessaAlterarUsoEmpresa},
        {34, toeRemessaBaixaPorPagtoDiretoCedente},
        {90, toeRemessaOutrasAlteracoes},
        {8, toeRemessaRegistrar},
    };
    for (const auto& c : fromRemittance)
        EXPECT_EQ(bank().OccurrenceFromRemittanceCode(c.code), c.kind) << c.code;
}

TEST_F(Mercantil, Cnab400ReturnWithTheCommonReader)
{
    const QString header = lineWith(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                          {77, QStringLiteral("389BANCO MERCANTIL")},
                                          {95, QStringLiteral("110124")}});
    const QString detail = lineWith(400, {{1, QStringLiteral("102011222333000181")},
                                          {22, QStringLiteral("01")},
                                          {71, QStringLiteral("000123")},
                                          {109, QStringLiteral("06120124")},
                                          {117, QStringLiteral("1001")},
                                          {147, QStringLiteral("100124")},
                                          {153, QStringLiteral("0000000010000")},
                                          {254, QStringLiteral("0000000010000")}});
    boleto.LeCedenteRetorno = true;
    // The three lines go through the shared reader with LeCedenteRetorno set.
    readReturnLines(boleto, {header, detail, lineWith(400, {{1, QStringLiteral("9")}})});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("000123"));
    EXPECT_EQ(t.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(t.Occurrence.Description(), QStringLiteral("06-Liquidado"));
    // The amount "0000000010000" at 254 reads as 100.00.
    EXPECT_EQ(t.ReceivedAmount, Currency(100));
}
