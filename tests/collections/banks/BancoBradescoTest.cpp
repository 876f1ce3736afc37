/*
 * Tests the Bradesco implementation of the boleto component: its fixed identity values, the nosso
 * número check digit, barcode and digitable line, CNAB 400 and CNAB 240 remittances, and the
 * reading of return files. The fixture prepares one beneficiary on the shared TZERuBoleto, and
 * each test adds sample titles in carteira 09 through title() or titleOf(). Most tests then
 * generate a remittance and check fixed-width slices with zero-based mid(offset, length). Some
 * compare whole output against golden files in the test data. Return tests feed built or stored
 * bytes to the reader and check the titles and occurrence texts it produces.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"
#include "BradescoStandIn.h"

#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/banks/BankTable.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Fixture whose SetUp runs the base setup first and then fills the beneficiary, so every test
// starts with a Bradesco component holding agency 1234-5, account 12345-6 and code 4567890.
struct Bradesco : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        setUpBeneficiary(boleto);
    }
    // Static so that a second, independent TZERuBoleto can be given the same beneficiary, as the
    // concurrency test does.
    static void setUpBeneficiary(TZERuBoleto& b)
    {
        TZERuCedente& c = startBank(b, TZERuTipoCobranca::cobBradesco);
        c.SetAgencia(QStringLiteral("1234"));
        c.AgenciaDigito = QStringLiteral("5");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        c.CodigoCedente = QStringLiteral("4567890");
        // A fixed file date keeps the generated headers byte-for-byte comparable with the golden
        // files.
        b.DataArquivo = QDate(2025, 3, 5);
    }

    TZERuTitulo& title(int nossoNumero, const QString& document = QStringLiteral("1001"))
    {
        return titleOf(boleto, nossoNumero, document);
    }
    // Every sample title uses carteira 09, and the number is passed as text, so the bank pads it
    // to 11 digits; for example, 3 becomes 00000000003.
    static TZERuTitulo& titleOf(TZERuBoleto& b, int nossoNumero, const QString& document)
    {
        return addSampleTitle(b, QStringLiteral("09"), QString::number(nossoNumero), document, TitleSample());
    }

    /// Title 1001 with a fine of 2.5 %, protest after 5 days and a last payment date.
    TZERuTitulo& titleWithFineProtestAndLimit()
    {
        // The due date of the sample title is expected as 10/03/2025 in the files. The last
        // payment date of 09/04/2025 is therefore 30 days later, and the CNAB 240 segment P is
        // expected to carry that count.
        TZERuTitulo& t = title(1, QStringLiteral("1001"));
        t.FinePercent = 2.5;
        t.DiasDeProtesto = 5;
        t.StoreProtestDate(QDate(2025, 3, 15));
        t.LastPaymentDate() = QDate(2025, 4, 9);
        return t;
    }
};

} // namespace

TEST_F(Bradesco, Identity)
{
    EXPECT_EQ(boleto.Banco().Numero(), 237);
    EXPECT_EQ(boleto.Banco().Digito(), 2);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("BRADESCO"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 11);
    EXPECT_EQ(boleto.Banco().GetAgencyLength(), 4);
    EXPECT_EQ(boleto.Banco().GetAccountLength(), 7);
    EXPECT_EQ(boleto.Banco().GetCarteiraLength(), 2);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 84);
    EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 42);
    EXPECT_EQ(boleto.Banco().DensidadeGravacao(), QStringLiteral("06250"));
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do BRADESCO"));
    // The account "12345" comes back padded with zeros to the account length of 7 checked just
    // above.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("0012345"));
}

// The expected digits fit a modulus-11 sum over "09" followed by the 11-digit number, with weights
// 2 to 7 from the right. For number 2, the sum is 2×2 + 9×7 = 67 and the remainder is 1, so the
// digit is "P". For number 7, the sum is 77 and the remainder is 0, so the digit is "0".
TEST_F(Bradesco, NossoNumeroCheckDigitUsesWeightsTwoToSevenAndPForRemainderOne)
{
    const struct {
        int nossoNumero;
        const char* digit;
    } cases[] = {
        {1, "1"},
        {2, "P"},
        {3, "8"},
        {7, "0"},
    };
    for (const auto& c : cases) {
        TZERuTitulo& t = title(c.nossoNumero);
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.digit)) << c.nossoNumero;
    }
    // The printed form is carteira, a slash, the 11-digit number, a hyphen and its check digit.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(boleto.ListadeBoletos()[0]), QStringLiteral("09/00000000001-1"));
}

// By default the beneficiary issues the titles, so a title without a number stays empty. Once the
// bank issues them, empty and zero numbers are both written as 11 zeros with digit 0.
TEST_F(Bradesco, NossoNumeroForFilesDependsOnWhoIssues)
{
    QString nn, digit;
    TZERuTitulo& numbered = title(3);
    TZERuTitulo& empty = boleto.AddTitle();
    empty.StoreCarteira(QStringLiteral("09"));
    TZERuTitulo& zeros = title(0);

    bank().NossoNumeroForFile(nn, digit, empty);
    EXPECT_EQ(nn, QString());
    EXPECT_EQ(digit, QStringLiteral("0"));

    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    for (TZERuTitulo* t : {&empty, &zeros}) {
        bank().NossoNumeroForFile(nn, digit, *t);
        EXPECT_EQ(nn, QString(11, u'0'));
        EXPECT_EQ(digit, QStringLiteral("0"));
    }
    bank().NossoNumeroForFile(nn, digit, numbered);
    EXPECT_EQ(nn, QStringLiteral("00000000003"));
    // Digit 8 for number 3 agrees with the check-digit cases above.
    EXPECT_EQ(digit, QStringLiteral("8"));
}

// The barcode is bank 237, currency 9 and a check digit, then a due factor, the amount in cents
// over 10 digits, and the 25-digit free field.
TEST_F(Bradesco, BarcodeAndDigitableLine)
{
    const struct {
        const char* amount;
        const char* barcode;
        const char* line;
    } cases[] = {
        {"150.00", "23798101600000150001234090000000000100123450",
         "23791.23405 90000.000001 01001.234507 8 10160000015000"},
        // The modulus-11 digit comes out 0 and is written as 1.
        {"150.03", "23791101600000150031234090000000000100123450",
         "23791.23405 90000.000001 01001.234507 1 10160000015003"},
    };
    for (const auto& c : cases) {
        TZERuTitulo& t = title(1);
        t.StoreAmount(Currency::parse(QLatin1String(c.amount)));
        const QString barcode = boleto.Banco().BuildBarcode(t);
        EXPECT_EQ(barcode, QLatin1String(c.barcode));
        // The free field is agency 1234, carteira 09, nosso número 00000000001 and account
        // 0012345, followed by 0. It does not depend on the amount.
        EXPECT_EQ(bank().BarcodeFreeField(t), QStringLiteral("1234090000000000100123450"));
        // The lone digit in the fourth group of the line is always the barcode's fifth character:
        // 8 for 150.00 and 1 for 150.03.
        EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t), QLatin1String(c.line));
    }
    // An amount that does not fit the barcode is refused, not cut.
    TZERuTitulo& big = title(1);
    // Currency(n) counts whole units, so this is 10,000,000,000 cents. That is 11 digits, one more
    // than the barcode's amount field holds.
    big.StoreAmount(Currency(100000000));
    EXPECT_FALSE(messageOf([&] { boleto.Banco().BuildBarcode(big); }).isEmpty());
}

TEST_F(Bradesco, Cnab400RemittanceOfTwoTitles)
{
    TZERuTitulo& first = title(1, QStringLiteral("1001"));
    first.FinePercent = 2;
    first.Messages << QStringLiteral("Não receber após 30 dias");
    title(2, QStringLiteral("1002"));
    // The argument is the file sequence number, expected in the header at offset 110 as 0000015.
    const QStringList lines = remittance(15);

    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        // Each record ends with its own six-digit sequence, starting at 1 for the header.
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    const QString& h = lines[0];
    EXPECT_EQ(h.mid(76, 18), QStringLiteral("237BRADESCO       "));
    EXPECT_EQ(h.mid(107, 3), QStringLiteral(" MX"));
    EXPECT_EQ(h.mid(110, 7), QStringLiteral("0000015"));
    const QString& d = lines[1];
    // From left to right: zero, carteira 009, agency 01234, account 0012345 and account digit 6.
    EXPECT_EQ(d.mid(20, 17), QStringLiteral("00090123400123456"));
    // Fine flag 2, then 2 % written with two decimals as 0200. The second title, which has no
    // fine, gets zeros in this field.
    EXPECT_EQ(d.mid(65, 5), QStringLiteral("20200"));
    // The nosso número 00000000001 followed by its check digit 1.
    EXPECT_EQ(d.mid(70, 12), QStringLiteral("000000000011"));
    EXPECT_EQ(d.mid(108, 2), QStringLiteral("01"));
    // Due date as ddmmyy, followed by the amount 150.00 in cents over 13 digits.
    EXPECT_EQ(d.mid(120, 6), QStringLiteral("100325"));
    EXPECT_EQ(d.mid(126, 13), QStringLiteral("0000000015000"));
    EXPECT_EQ(d.mid(147, 2), QStringLiteral("01"));
    // Payer kind 01, then the 11-digit CPF padded to 14.
    EXPECT_EQ(d.mid(218, 16), QStringLiteral("0100052998224725"));
    EXPECT_EQ(d.mid(234, 40).trimmed(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(d.mid(326, 8), QStringLiteral("13010100"));
    // The first message is written in capitals, accents kept, into the detail record itself.
    EXPECT_EQ(d.mid(334, 60).trimmed(), QStringLiteral("NÃO RECEBER APÓS 30 DIAS"));
    EXPECT_EQ(lines[2].mid(65, 5), QStringLiteral("00000"));
    // The trailer is only the type 9 and its sequence; the 393 characters between them are blanks.
    EXPECT_EQ(lines[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));

    // The whole file as reviewed once, byte for byte.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    boleto.GenerateRemittanceToStream(15, buffer);
    QFile golden(testData(QStringLiteral("bradesco_cnab400.rem")));
    // A missing golden file reads as empty, which turns into a mismatch rather than a pass.
    const QByteArray expected = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    // Only on a mismatch is the output saved, in the directory named by ZEDMAR_TEST_WORK, before
    // the test is marked failed.
    if (buffer.data() != expected) {
        // Left beside the work files for review; the golden file is never rewritten here.
        QDir().mkpath(qEnvironmentVariable("ZEDMAR_TEST_WORK"));
        QFile actual(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/bradesco_cnab400.rem"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(buffer.data());
        ADD_FAILURE() << "remittance differs from the golden file; actual written to " << actual.fileName().toStdString();
    }
}

// Names are turned into capitals in the file. Accents survive unless RemoveAcentosArqRemessa is
// set, and then they are stripped.
TEST_F(Bradesco, Cnab400PayerNameInCapitalsAccentsIncluded)
{
    title(1).Sacado().Name = QStringLiteral("José da Conceição");
    EXPECT_EQ(remittance()[1].mid(234, 40).trimmed(), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    boleto.RemoveAcentosArqRemessa = true;
    EXPECT_EQ(remittance()[1].mid(234, 40).trimmed(), QStringLiteral("JOSE DA CONCEICAO"));
}

// Writes a CNAB 400 remittance, wraps its lines as a Bradesco return, and checks that a separately
// configured reader recovers the key fields of each title.
TEST_F(Bradesco, Cnab400RemittanceReadBackThroughTheReturnReader)
{
    title(1, QStringLiteral("1001"));
    TZERuTitulo& second = title(3, QStringLiteral("1002"));
    second.StoreAmount(Currency::parse(QStringLiteral("1234.56")));
    second.StoreDueDate(QDate(2025, 4, 30));
    const QStringList lines = remittance(1);

    TZERuBoleto reader;
    reader.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBradesco);
    reader.Cedente().SetCNPJCPF(QStringLiteral("11222333000181"));
    reader.Cedente().SetAgencia(QStringLiteral("1234"));
    reader.Cedente().SetConta(QStringLiteral("12345"));
    reader.Cedente().CodigoCedente = QStringLiteral("4567890");
    QByteArray bytes = test::BradescoReturnFor(lines);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.ReadReturn(&buffer);

    ASSERT_EQ(reader.ListadeBoletos().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TZERuTitulo& sent = boleto.ListadeBoletos()[i];
        const TZERuTitulo& got = reader.ListadeBoletos()[i];
        EXPECT_EQ(got.NossoNumero(), sent.NossoNumero());
        EXPECT_EQ(got.Carteira(), sent.Carteira());
        // Return fields arrive padded to their width, so they are trimmed before being compared
        // with the values that were sent.
        EXPECT_EQ(got.CompanyTitleId.trimmed(), sent.CompanyTitleId);
        EXPECT_EQ(got.DocumentNumber.trimmed(), sent.DocumentNumber);
        EXPECT_EQ(got.DueDate(), sent.DueDate());
        EXPECT_EQ(got.DocumentAmount(), sent.DocumentAmount());
        EXPECT_EQ(got.Occurrence.Kind, toeRetornoRegistroConfirmado);
        EXPECT_EQ(got.Occurrence.Description(), QStringLiteral("02-Entrada Confirmada"));
    }
}

// A second message goes into a type 2 record and a guarantor into a type 7 record. An NF-e key
// lengthens the detail line.
TEST_F(Bradesco, Cnab400MessageAndGuarantorRecords)
{
    TZERuTitulo& t = title(1);
    t.Messages << QStringLiteral("linha 1") << QStringLiteral("linha 2");
    t.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    t.Sacado().Guarantor().Street = QStringLiteral("Av Brasil");
    t.Sacado().Guarantor().Number = QStringLiteral("500");
    t.Sacado().Guarantor().District = QStringLiteral("Jardim");
    t.Sacado().Guarantor().PostalCode = QStringLiteral("13010");
    t.Sacado().Guarantor().City = QStringLiteral("Campinas");
    t.Sacado().Guarantor().State = QStringLiteral("SP");
    t.DiscountDate1() = QDate(1999, 12, 31);
    t.DiscountAmount1 = Currency(5);
    TZERuDadosNFe nfe;
    nfe.AccessKey = QString(44, u'3');
    t.NFeList().push_back(nfe);
    const QStringList lines = remittance();
    ASSERT_EQ(lines.size(), 5);
    // 400 characters plus the 44-character NF-e access key appended after the sequence.
    EXPECT_EQ(lines[1].size(), 444);
    // The discount dated 31/12/1999 is expected to be written as six zeros.
    EXPECT_EQ(lines[1].mid(173, 6), QStringLiteral("000000"));
    EXPECT_EQ(lines[1].mid(394, 6), QStringLiteral("000002"));
    EXPECT_EQ(lines[1].right(44), QString(44, u'3'));
    EXPECT_EQ(lines[2].size(), 400);
    // Type 2 holds the messages after the first one, so it starts with "LINHA 2".
    EXPECT_EQ(lines[2].left(11), QStringLiteral("2LINHA 2   "));
    EXPECT_EQ(lines[2].mid(81, 80), QString(80, u' '));
    // The tail repeats carteira, agency, account and digit (16 characters) and nosso número with
    // digit (12), then the sequence (6): 3 for this record.
    EXPECT_EQ(lines[2].mid(366, 34), QStringLiteral("0090123400123456000000000011000003"));
    EXPECT_EQ(lines[3].size(), 400);
    // The guarantor's street, number and district are joined into 45 characters, and the 5-digit
    // postal code is padded to 13010000.
    EXPECT_EQ(lines[3].left(1 + 45 + 8 + 20 + 2),
              QStringLiteral("7") + QStringLiteral("AV BRASIL 500 JARDIM").leftJustified(45)
                  + QStringLiteral("13010000") + QStringLiteral("CAMPINAS").leftJustified(20) + QStringLiteral("SP"));
    EXPECT_EQ(lines[3].mid(366, 34), QStringLiteral("0090123400123456000000000011000004"));
    EXPECT_EQ(lines[4].right(6), QStringLiteral("000005"));
}

// A title whose number is cleared reads back as 11 zeros. A bare title with no number still
// produces records of the full 400 columns.
TEST_F(Bradesco, TitleWithoutNossoNumeroKeepsTheRecordsColumns)
{
    TZERuTitulo& t = title(1);
    t.StoreNossoNumero(QString());
    EXPECT_EQ(t.NossoNumero(), QString(11, u'0'));
    TZERuTitulo& bare = boleto.AddTitle();
    bare.StoreCarteira(QStringLiteral("09"));
    bare.StoreAmount(Currency(10));
    bare.Messages << QStringLiteral("um") << QStringLiteral("dois");
    const QStringList lines = remittance();
    ASSERT_EQ(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 400);
    // The bare title's nosso número and digit are all zeros. Its amount of 10 is written as 1000
    // cents.
    EXPECT_EQ(lines[2].mid(70, 12), QStringLiteral("000000000000"));
    EXPECT_EQ(lines[2].mid(126, 13), QStringLiteral("0000000001000"));
    // The message record for the bare title ends with 12 zeros for its number, then sequence 4.
    EXPECT_EQ(lines[3].mid(382, 18), QStringLiteral("000000000000000004"));
}

TEST_F(Bradesco, FixedFineIsWrittenAsItsPercentage)
{
    TZERuTitulo& t = title(1);
    t.StoreAmount(Currency(250));
    t.FineIsValue = true;
    t.FinePercent = 5;
    // A fixed fine of 5 on an amount of 250 is 2 %, so the field matches the percentage case
    // above: 20200.
    EXPECT_EQ(remittance()[1].mid(65, 5), QStringLiteral("20200"));
}

// Each case must raise an error with a message instead of cutting the value to fit.
TEST_F(Bradesco, ValuesWiderThanTheirFieldAreRefusedAndNoFileIsWritten)
{
    title(1);
    title(2, QStringLiteral("NF-00012345")); // 11 characters in a field of 10
    EXPECT_EQ(messageOf([&] { remittance(); }),
              QStringLiteral("O campo \"Número do Documento\" aceita no máximo 10 caracteres no arquivo; "
                             "valor informado: \"NF-00012345\""));
    // The list is cleared so that only the next oversized value can be the cause of the error.
    boleto.ListadeBoletos().Clear();
    TZERuTitulo& t = title(1);
    t.CompanyTitleId = QString(26, u'X');
    EXPECT_FALSE(messageOf([&] { remittance(); }).isEmpty());
    t.CompanyTitleId.clear();
    // 10,000,000,000,000 cents is 14 digits, one more than the 13-digit amount field of the detail
    // record.
    t.StoreAmount(Currency::parse(QStringLiteral("100000000000.00")));
    EXPECT_FALSE(messageOf([&] { remittance(); }).isEmpty());
}

// The first title has a fine and so gets P, Q and R segments. The second has no fine and gets only
// P and Q. Together with the file and lot headers and trailers, that makes 9 lines of 240
// characters.
TEST_F(Bradesco, Cnab240SegmentsAndCounters)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    titleWithFineProtestAndLimit();
    TZERuTitulo& second = title(2, QStringLiteral("1002"));
    second.CompanyTitleId.clear();
    second.Sacado().PostalCode = QStringLiteral("12345678");

    const QStringList lines = remittance(3);
    ASSERT_EQ(lines.size(), 9);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    // Layout version 084 followed by the recording density 06250, matching the identity values.
    EXPECT_EQ(lines[0].mid(163, 8), QStringLiteral("08406250"));
    EXPECT_EQ(lines[1].mid(13, 3), QStringLiteral("042"));
    // Segment numbers run on within the lot across titles, each followed by the segment letter.
    const char* segments[] = {"00001P", "00002Q", "00003R", "00004P", "00005Q"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[2 + i].mid(8, 6), QLatin1String(segments[i])) << i;

    const QString& p = lines[2];
    EXPECT_EQ(p.left(3), QStringLiteral("237"));
    EXPECT_EQ(p.mid(15, 2), QStringLiteral("01"));
    // Agency 01234 and digit 5, then account 000000012345 over 12 digits and digit 6.
    EXPECT_EQ(p.mid(17, 19), QStringLiteral("0123450000000123456"));
    EXPECT_EQ(p.mid(37, 3), QStringLiteral("009"));
    EXPECT_EQ(p.mid(45, 12), QStringLiteral("000000000011"));
    EXPECT_EQ(p.mid(62, 15), QStringLiteral("1001           "));
    // Due date as ddmmyyyy, followed by the amount over 15 digits in cents.
    EXPECT_EQ(p.mid(77, 23), QStringLiteral("10032025000000000015000"));
    EXPECT_EQ(p.mid(195, 25), QStringLiteral("VENDA 1001").leftJustified(25));
    // Protest code 1 with 05 days, then code 1 with 030 days. The 30 is the span from the due date
    // to the last payment date.
    EXPECT_EQ(p.mid(220, 7), QStringLiteral("1051030"));
    EXPECT_EQ(p.mid(227, 2), QStringLiteral("09"));
    const QString& r = lines[4];
    // Fine code 2, the date one day after the due date, and 2.50 over 15 digits with two decimals.
    EXPECT_EQ(r.mid(65, 24), QStringLiteral("211032025000000000000250"));
    const QString& p2 = lines[5];
    // With the company id cleared, the document number takes its place in this field.
    EXPECT_EQ(p2.mid(195, 25), QStringLiteral("1002").leftJustified(25));
    EXPECT_EQ(p2.mid(220, 7), QStringLiteral("3002000"));
    const QString& q2 = lines[6];
    // Payer kind 1 and the CPF padded to 15 digits.
    EXPECT_EQ(q2.mid(17, 16), QStringLiteral("1000052998224725"));
    EXPECT_EQ(q2.mid(128, 8), QStringLiteral("12345678"));
    // The lot trailer counts the lot header, five segments and itself: 7.
    EXPECT_EQ(lines[7].mid(17, 6), QStringLiteral("000007"));
    // The file trailer counts every line of the file: 9.
    EXPECT_EQ(lines[8].mid(23, 6), QStringLiteral("000009"));

    // A second file from the same component starts again at 1.
    const QStringList again = remittance(4);
    // Counters are not carried over from the previous generation.
    EXPECT_EQ(again[2].mid(8, 6), QStringLiteral("00001P"));
    EXPECT_EQ(again[7].mid(17, 6), QStringLiteral("000007"));
}

// Adds interest, two discounts, a company payer with a formatted CNPJ, a guarantor, a write-off
// command and a one-cent amount. The whole file is then compared with the stored golden output.
TEST_F(Bradesco, Cnab240GoldenRemittance)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = titleWithFineProtestAndLimit();
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.DiscountKind2() = 1;
    first.DiscountDate2() = QDate(2025, 3, 9);
    first.DiscountAmount2() = Currency(3);
    TZERuTitulo& second = title(2, QStringLiteral("1002"));
    second.CompanyTitleId.clear();
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Sacado().Guarantor().Document = QStringLiteral("52998224725");
    second.Occurrence.Kind = toeRemessaBaixar;
    title(3, QStringLiteral("1003")).StoreAmount(Currency::parse(QStringLiteral("0.01")));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    boleto.GenerateRemittanceToStream(7, buffer);
    expectGolden(buffer.data(), QStringLiteral("bradesco_cnab240.rem"));
}

// The beneficiary city and postal code are set before reading, and each reading is described as
// text and compared with its golden description.
TEST_F(Bradesco, GoldenReturnReadings)
{
    // A CNAB 400 answer with settlements, a rejection with reasons, a fee, a PIX line and an
    // unknown code; a CNAB 240 answer with its T and U segments.
    boleto.Cedente().Cidade = QStringLiteral("Campinas");
    boleto.Cedente().CEP = QStringLiteral("13010-100");
    readReturn(readData(QStringLiteral("bradesco_retorno400.ret")));
    expectGolden(describe(boleto), QStringLiteral("bradesco_retorno400.txt"));
    readReturn(readData(QStringLiteral("bradesco_retorno240.ret")));
    expectGolden(describe(boleto), QStringLiteral("bradesco_retorno240.txt"));
}

namespace {

// Always uses file sequence 1, so repeated calls on an unchanged component should give identical
// bytes.
QByteArray remittanceOf(TZERuBoleto& b)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    b.GenerateRemittanceToStream(1, buffer);
    return buffer.data();
}

} // namespace

// The first component has 1 lot header, P, Q and R, then P and Q, and a lot trailer: 7 lot records
// and 9 file records. The second has three P/Q pairs: 8 and 10.
TEST_F(Bradesco, EachRemittanceKeepsItsOwnLotCountersOneAfterTheOtherAndAtOnce)
{
    // Two components on CNAB 240: two titles, one of them with a fine (segment R), and three.
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title(1).FinePercent = 2;
    title(2);
    TZERuBoleto other;
    setUpBeneficiary(other);
    other.LayoutRemessa = TZERuLayoutRemessa::c240;
    for (int n = 1; n <= 3; ++n)
        titleOf(other, n, QStringLiteral("200%1").arg(n));

    const QByteArray first = remittanceOf(boleto);
    const QByteArray second = remittanceOf(other);
    // The last element of the split is empty because the file ends with a line break. That makes
    // size-3 the lot trailer and size-2 the file trailer.
    auto counts = [](const QByteArray& file) {
        const QList<QByteArray> lines = file.split('\n');
        return lines[lines.size() - 3].mid(17, 6) + '/' + lines[lines.size() - 2].mid(23, 6);
    };
    EXPECT_EQ(counts(first), "000007/000009");  // 5 segments
    EXPECT_EQ(counts(second), "000008/000010"); // 6 segments
    // Generating again, in alternation with the other component, must not change either output.
    EXPECT_EQ(remittanceOf(boleto), first);
    EXPECT_EQ(remittanceOf(other), second);
    EXPECT_EQ(remittanceOf(boleto), first);

    // Each thread generates 200 times from its own component while the other runs. Any differing
    // output or exception is counted as wrong.
    std::atomic<int> wrong{0};
    auto many = [&wrong](TZERuBoleto& b, const QByteArray& expected) {
        for (int i = 0; i < 200; ++i) {
            try {
                if (remittanceOf(b) != expected)
                    ++wrong;
            } catch (...) {
                ++wrong;
            }
        }
    };
    std::thread a(many, std::ref(boleto), std::cref(first));
    std::thread b(many, std::ref(other), std::cref(second));
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

// A header whose bank field at offset 76 holds 341 instead of 237 is rejected with a message.
TEST_F(Bradesco, ReturnOfAnotherBankIsRefused)
{
    QString header(400, u' ');
    header.replace(0, 9, QStringLiteral("02RETORNO"));
    header.replace(76, 3, QStringLiteral("341"));
    EXPECT_EQ(messageOf([&] { readReturn((header + QStringLiteral("\r\n")).toLatin1()); }),
              QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
}

// The same code can mean different things per layout. In CNAB 240, 20 and 46 both read as a
// confirmed protest cancellation shown as 46, while CNAB 400 keeps 20 with its own text. Code 99
// gives an empty code and a generic text rather than a confirmed entry.
TEST_F(Bradesco, ReturnCodesAndTheirTexts)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    const ReturnCodeCase cases[] = {
        {c240, 20, toeRetornoRecebimentoInstrucaoSustarProtesto, "46", "46-Instrução para Cancelar Protesto Confirmada"},
        {c240, 46, toeRetornoRecebimentoInstrucaoSustarProtesto, "46", "46-Instrução para Cancelar Protesto Confirmada"},
        {c400, 20, toeRetornoRecebimentoInstrucaoSustarProtesto, "20", "20-Confirmação Recebimento Instrução Sustação de Protesto"},
        {c240, 15, toeRetornoBaixadoFrancoPagamento, "15", "15-Franco de Pagamento"},
        {c400, 15, toeRetornoLiquidadoEmCartorio, "15", "15-Liquidação em Cartório"},
        {c400, 2, toeRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
        {c400, 6, toeRetornoLiquidado, "06", "06-Liquidação Normal"},
        // An unknown code is told apart from a confirmed entry.
        {c400, 99, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
        {c240, 99, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
    };
    expectReturnCodes(boleto, cases);
}

// Each command has an expected code per layout. The reverse lookup turns 2 and 69 into their
// commands, and a code with no mapping, such as 50, is expected to come back as registration.
TEST_F(Bradesco, RemittanceCommands)
{
    const RemittanceCommandCase cases[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaBaixar, "02", "02"},
        {toeRemessaConcederDesconto, "07", "01"},
        {toeRemessaDispensarJuros, "13", "01"},
        {toeRemessaAlterarNomeEnderecoSacado, "31", "01"},
        {toeRemessaOutrasOcorrencias, "01", "31"},
        {toeRemessaAlterarValorTitulo, "01", "20"},
        {toeRemessaBaixaTituloNegativadoSemProtesto, "46", "01"},
    };
    expectRemittanceCommands(boleto, cases);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(2), toeRemessaBaixar);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(69), toeRemessaCancelarRateioCredito);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(50), toeRemessaRegistrar);
    // Command 31 in CNAB 400 turns the instruction field into 9999.
    TZERuTitulo& t = title(1);
    t.Occurrence.Kind = toeRemessaOutrasOcorrencias;
    EXPECT_EQ(bank().InstructionCodes400(t), QStringLiteral("9999"));
}

// The same reason code gives different texts depending on the occurrence kind: P3 is a PIX-key
// text for a confirmed entry but the generic text for a rejected change. Kinds without their own
// table fall back to "NN - Outros Motivos".
TEST_F(Bradesco, ReasonTexts)
{
    const struct {
        TZERuOccurrenceType kind;
        const char* reason;
        const char* text;
    } cases[] = {
        {toeRetornoBaixaRejeitada, "77", "70-Transferencia para desconto nao permitido para a carteira"},
        {toeRetornoRegistroConfirmado, "P3", "P3-Chave Pix Inválida"},
        {toeRetornoAlteracaoOutrosDadosRejeitada, "P3", "P3 - Outros Motivos"},
        {toeRetornoAbatimentoConcedido, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
        {toeRetornoAbatimentoConcedido, "01", "01 - Outros Motivos"},
        {toeRetornoBaixadoViaArquivo, "00", "00-Ocorrencia aceita"},
        {toeRetornoBaixadoViaArquivo, "10", "10=Baixa comandada pelo cliente"},
        {toeRetornoComandoRecusado, "99", "99 - Outros Motivos"},
        {toeRetornoRegistroRecusado, "07", "Agencia\\Conta\\Digito invalido"},
        {toeRetornoOcorrenciasDoSacado, "116", "116-Pagador aceita/reconhece o faturamento"},
        {toeRetornoLiquidado, "15", "15-Titulo pago com cheque"},
        {toeRemessaDebitarEmConta, "01", "01 - Outros Motivos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bank().ReasonTextByCode(c.kind, QLatin1String(c.reason)), QString::fromUtf8(c.text))
            << c.kind << " " << c.reason;
    // Lookup by a number rather than a code gives the same "code-text" form.
    EXPECT_EQ(bank().ReasonTextByNumber(toeRetornoRegistroConfirmado, 48), QStringLiteral("48-CEP invalido"));
}

// Builds a return with occurrence 02 for one title, then inserts a type 4 PIX line after the
// detail. The URL goes at offset 28 and the TXID at 105.
TEST_F(Bradesco, ReturnPixLineFillsTheTitlesQrData)
{
    boleto.Cedente().Cidade = QStringLiteral("Campinas");
    boleto.Cedente().CEP = QStringLiteral("13010100");
    title(1);
    const QStringList lines = remittance();
    QStringList answer = QString::fromLatin1(test::BradescoReturnFor(lines, QStringLiteral("02")))
                             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString pix(400, u' ');
    pix.replace(0, 1, QStringLiteral("4"));
    pix.replace(28, 30, QStringLiteral("qrpix.bradesco.com.br/qr/v2/ab"));
    pix.replace(105, 26, QStringLiteral("TXID00000000000000000000001"));
    // A copy of the PIX line with offsets 105 to 139 blanked, so it carries a URL but no TXID.
    QString noTxid = pix;
    noTxid.replace(105, 35, QString(35, u' '));
    answer.insert(2, pix);
    readReturn((answer.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.PixQRCode().Url, QStringLiteral("qrpix.bradesco.com.br/qr/v2/ab"));
    EXPECT_EQ(t.PixQRCode().TxId, QStringLiteral("TXID00000000000000000000001"));
    // The built EMV payload embeds the URL, which needs the beneficiary city to be set.
    EXPECT_TRUE(t.PixQRCode().Emv.contains(QStringLiteral("qrpix.bradesco.com.br/qr/v2/ab")));

    // Reading needs no city: the URL and TXID are kept and the code is asked for at printing.
    boleto.Cedente().Cidade.clear();
    readReturn((answer.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    TZERuTitulo& withoutCity = boleto.ListadeBoletos()[0];
    EXPECT_EQ(withoutCity.PixQRCode().Url, QStringLiteral("qrpix.bradesco.com.br/qr/v2/ab"));
    EXPECT_EQ(withoutCity.PixQRCode().TxId, QStringLiteral("TXID00000000000000000000001"));
    EXPECT_TRUE(withoutCity.PixQRCode().Emv.isEmpty());
    // Without a city, asking for the QR code at print time fails with this message instead of
    // producing an incomplete payload.
    EXPECT_EQ(messageOf([&] { withoutCity.GetPixQRCode(); }),
              QStringLiteral("Cidade do cedente não informada: o QR Code PIX do boleto exige a cidade do beneficiário"));
    boleto.Cedente().Cidade = QStringLiteral("Campinas");
    // Under the EMV QR layout, the city is tag 60 with length 08, followed by "Campinas".
    EXPECT_TRUE(withoutCity.GetPixQRCode().Emv.contains(QStringLiteral("6008Campinas")));

    answer[2] = noTxid;
    // A PIX line without a TXID leaves the title's payload empty.
    readReturn((answer.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // A PIX line without a title to belong to changes nothing.
    EXPECT_NO_THROW(bank().ReadReturnLineHook(nullptr, pix));
    EXPECT_TRUE(boleto.ListadeBoletos()[0].PixQRCode().Emv.isEmpty());
}

// Builds a minimal CNAB 240 return by hand: a file header, T and U segments for one title, and a
// file trailer.
TEST_F(Bradesco, Cnab240ReturnReadsNossoNumeroCarteiraAndReasons)
{
    // Columns are given one-based, as layout tables number them, and the text overwrites blanks
    // starting there.
    auto put = [](QString& line, int col, const QString& text) { line.replace(col - 1, text.size(), text); };
    QString h(240, u' ');
    put(h, 1, QStringLiteral("23700000"));
    // Inscription kind 2 and the beneficiary CNPJ. At column 143, 2 is followed by the file date
    // 05032025.
    put(h, 18, QStringLiteral("211222333000181"));
    put(h, 143, QStringLiteral("205032025"));
    QString t(240, u' ');
    // Bank 237, lot 0001, record type 3, sequence 00001, segment T and occurrence 03.
    put(t, 1, QStringLiteral("2370001300001T 03"));
    put(t, 39, QStringLiteral("09"));
    put(t, 46, QStringLiteral("00000000003"));
    put(t, 58, QStringLiteral("1"));
    put(t, 74, QStringLiteral("10032025000000000015000"));
    // The reason code 48 is placed at column 214 of segment T.
    put(t, 214, QStringLiteral("48"));
    QString u(240, u' ');
    put(u, 1, QStringLiteral("2370001300002U 03"));
    QString trailer(240, u' ');
    put(trailer, 1, QStringLiteral("23799999"));
    readReturn((QStringList{h, t, u, trailer}.join(QStringLiteral("\r\n"))).toLatin1());
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& title = boleto.ListadeBoletos()[0];
    EXPECT_EQ(title.NossoNumero(), QStringLiteral("00000000003"));
    EXPECT_EQ(title.Carteira(), QStringLiteral("09"));
    EXPECT_EQ(title.Occurrence.Kind, toeRetornoRegistroRecusado);
    EXPECT_EQ(title.Occurrence.Description(), QStringLiteral("03-Entrada Rejeitada"));
    EXPECT_EQ(title.ReasonCodes, QStringList{QStringLiteral("48")});
    // The reason is kept in two lists: the code alone, and the text without the "48-" prefix that
    // ReasonTextByNumber returns.
    EXPECT_EQ(title.ReasonTexts, QStringList{QStringLiteral("CEP invalido")});
}
