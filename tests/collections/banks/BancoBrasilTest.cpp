/*
 * Tests the Banco do Brasil bank class through the boleto fixture. They cover its identity data,
 * how the nosso número is stored, composed and check-digited for each convênio length and
 * carteira, and the barcode and digitable line. They also cover CNAB 400 and CNAB 240 remittances,
 * reading returns in both layouts, and the tables between occurrences, command codes and reason
 * texts. The Brasil fixture gives the beneficiary one agency, account, modalidade and convênio,
 * and each test adds titles before asking the bank or the remittance helpers for output. Record
 * positions go to field(line, first, last) as 1-based inclusive ranges, as the lengths of the
 * expected strings show.
 */
#include "BankFixture.h"

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/boleto/CnabField.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Brasil : BankFixture {
    // Runs the base setup first, then configures the plain collection type with the six-digit
    // convênio 123456. Most expected record fields depend on these values. For example,
    // "01234000123456123456" is agency 0123, digit 4, the account padded to eight, digit 6 and the
    // convênio.
    void SetUp() override
    {
        BankFixture::SetUp();
        setUp(TZERuTipoCobranca::cobBancoDoBrasil, QStringLiteral("123456"));
    }
    // Kept separate from SetUp so a test can switch collection type and convênio midway, as
    // ApiCollection does twice. Convenio and CodigoCedente get the same value, and modalidade 19
    // later shows up as "019" in CNAB 400 positions 86-88 and as "/19" in the printed carteira.
    void setUp(TZERuTipoCobranca type, const QString& convenio)
    {
        TZERuCedente& c = beneficiary(type);
        c.SetAgencia(QStringLiteral("0123"));
        c.AgenciaDigito = QStringLiteral("4");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        c.Convenio = convenio;
        c.CodigoCedente = convenio;
        c.Modalidade = QStringLiteral("19");
    }
    // The static_cast holds only while bank() is the Banco do Brasil class;
    // IdentityForItsThreeCollectionTypes checks with dynamic_cast that all three collection types
    // give that class. The cast is needed to reach ComposeNossoNumero, which the generic bank
    // interface used elsewhere does not offer.
    TZERuBancoBrasil& brasil() { return static_cast<TZERuBancoBrasil&>(bank()); }

    /// Title 1001 on carteira 18 with the fixture's payer.
    TZERuTitulo& title(const QString& nossoNumero = QStringLiteral("1"), const QString& document = QStringLiteral("1001"))
    {
        // Defaults to nosso número "1", so with convênio 123456 the composed number is 12345600001
        // and its digit 7, as the CNAB 400 detail expects.
        return payerTitle(QStringLiteral("18"), nossoNumero, document);
    }
};

} // namespace

// Each collection type must give the same identity: bank 001-9, a 4-digit agency, a 12-digit
// account and a 2-digit carteira.
TEST_F(Brasil, IdentityForItsThreeCollectionTypes)
{
    for (auto type : {TZERuTipoCobranca::cobBancoDoBrasil, TZERuTipoCobranca::cobBancoDoBrasilWS,
                      TZERuTipoCobranca::cobBancoDoBrasilAPI}) {
        // bank() is checked again after every switch, because the expectations are about the
        // object selected for that collection type.
        boleto.Banco().SetTipoCobranca(type);
        ASSERT_NE(dynamic_cast<TZERuBancoBrasil*>(&bank()), nullptr) << int(type);
        EXPECT_EQ(boleto.Banco().Numero(), 1);
        EXPECT_EQ(boleto.Banco().Digito(), 9);
        EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("Banco do Brasil"));
        EXPECT_EQ(boleto.Banco().GetAgencyLength(), 4);
        EXPECT_EQ(boleto.Banco().GetAccountLength(), 12);
        EXPECT_EQ(boleto.Banco().GetCarteiraLength(), 2);
        EXPECT_EQ(boleto.Banco().GetAcceptedInterestCodes(), QStringLiteral("123"));
        EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banco do Brasil"));
    }
    // With bank number 1 and an empty second argument, only the plain type comes back, never the
    // WS or API variant.
    EXPECT_EQ(boleto.TipoCobrancaByBankNumber(1, QString()), TZERuTipoCobranca::cobBancoDoBrasil);
    boleto.Cedente().SetConta(QStringLiteral("12345"));
    // The account width of 12 fills "12345" with seven leading zeros.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000012345"));
}

// The cases show widths that depend on the convênio. A four-digit convênio keeps seven digits and
// a five- or six-digit one keeps five, so each composed number is 11 long; the five-digit one gets
// a leading zero. A seven-digit convênio keeps ten digits, giving 17.
TEST_F(Brasil, NossoNumeroByConvenioAndCarteira)
{
    // Convênio, carteira, nosso número → stored, composed, digit (the remainder; 10 is "X"), printed.
    const struct {
        const char* convenio;
        const char* carteira;
        const char* nossoNumero;
        const char* stored;
        const char* composed;
        const char* digit;
        const char* printed;
    } cases[] = {
        {"1234", "18", "1", "0000001", "12340000001", "1", "12340000001-1"},
        {"1234", "18", "2", "0000002", "12340000002", "X", "12340000002-X"},
        {"12345", "18", "7", "00007", "01234500007", "6", "01234500007-6"},
        {"123456", "17", "9", "00009", "12345600009", "2", "12345600009-2"},
        // A convênio of six with a carteira of eleven positions: the number still fits five.
        {"123456", "11", "42", "00000000042", "12345600042", "4", "12345600042-4"},
        // Convênio of seven: convênio and ten digits, printed without digit.
        {"1234567", "17", "1", "0000000001", "12345670000000001", "3", "12345670000000001"},
        // Convênio of six, carteira 16 and a free number of seventeen digits.
        {"123456", "16", "12345678901234567", "12345678901234567", "12345678901234567", "5", "12345678901234567"},
    };
    for (const auto& c : cases) {
        // The convênio is set before the title is stored because StoreNossoNumero pads or refuses
        // by the convênio in force at that moment. Titles are added to the list in each pass and
        // are not removed.
        boleto.Cedente().Convenio = QLatin1String(c.convenio);
        TZERuTitulo& t = payerTitle(QLatin1String(c.carteira), QLatin1String(c.nossoNumero), QStringLiteral("1"));
        EXPECT_EQ(t.NossoNumero(), QLatin1String(c.stored)) << c.convenio << " " << c.nossoNumero;
        EXPECT_EQ(brasil().ComposeNossoNumero(t), QLatin1String(c.composed)) << c.convenio << " " << c.nossoNumero;
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.digit)) << c.convenio << " " << c.nossoNumero;
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.convenio << " " << c.nossoNumero;
    }
}

// The refusals come in this order: the convênio is checked first, then the carteira, then the
// length.
TEST_F(Brasil, NossoNumeroRefusals)
{
    TZERuTitulo& t = boleto.AddTitle();
    // t already has carteira 18, so only the missing convênio can be refused here.
    boleto.Cedente().Convenio.clear();
    t.StoreCarteira(QStringLiteral("18"));
    EXPECT_EQ(messageOf([&] { t.StoreNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    boleto.Cedente().Convenio = QStringLiteral("1234");
    // A fresh title with no carteira; the convênio is now set, so the carteira rule is the one
    // that fires.
    TZERuTitulo& bare = boleto.AddTitle();
    EXPECT_EQ(messageOf([&] { bare.StoreNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    // With convênio 1234 the stored width is seven, the same width as in
    // NossoNumeroByConvenioAndCarteira, so eight digits are refused.
    EXPECT_EQ(messageOf([&] { t.StoreNossoNumero(QStringLiteral("12345678")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 7"));
}

TEST_F(Brasil, BarcodeAndDigitableLine)
{
    // Each barcode is 44 digits. For convênio 1234 it reads bank 001, currency 9, check digit 1,
    // factor 9591, value 0000010000 for 100.00, then a free field of 25. That field is convênio
    // 1234, number 0000001, agency 0123, account 00012345 and carteira 18.
    const struct {
        const char* convenio;
        const char* carteira;
        const char* nossoNumero;
        const char* barcode;
    } cases[] = {
        {"1234567", "17", "0000000001", "00199959100000100000000001234567000000000117"},
        {"1234", "18", "0000001", "00191959100000100001234000000101230001234518"},
        // Convênio of six with a free number: convênio, the seventeen digits and "21".
        {"123456", "16", "12345678901234567", "00196959100000100001234561234567890123456721"},
    };
    for (const auto& c : cases) {
        boleto.Cedente().Convenio = QLatin1String(c.convenio);
        TZERuTitulo& t = payerTitle(QLatin1String(c.carteira), QLatin1String(c.nossoNumero), QStringLiteral("1"));
        t.StoreDueDate(QDate(2024, 1, 10));
        t.StoreAmount(Currency(100));
        const QString barcode = boleto.Banco().BuildBarcode(t);
        EXPECT_EQ(barcode, QLatin1String(c.barcode)) << c.convenio;
        // 54 is the 47 digits of the line plus its dots and spaces, whatever the convênio.
        EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t).size(), 54);
    }
    // Index 1 is the second title added in the loop: convênio 1234, carteira 18. The digitable
    // line is built from the barcode string given here, so the convênio set on the beneficiary at
    // this point does not matter.
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(QStringLiteral("00191959100000100001234000000101230001234518"),
                                                boleto.ListadeBoletos()[1]),
              QStringLiteral("00191.23405 00000.101238 00012.345187 1 95910000010000"));
    // A due date of zero gives the factor 0000.
    TZERuTitulo& undated = title();
    undated.StoreDueDate(QDate());
    // mid(5, 4) reads barcode positions 6 to 9, where the factor sits.
    EXPECT_EQ(boleto.Banco().BuildBarcode(undated).mid(5, 4), QStringLiteral("0000"));
}

TEST_F(Brasil, ApiCollection)
{
    // The API type accepts a beneficiary without agency or account digits, while the plain type
    // refuses a missing agency digit further down.
    setUp(TZERuTipoCobranca::cobBancoDoBrasilAPI, QStringLiteral("1234567"));
    boleto.Cedente().AgenciaDigito.clear();
    boleto.Cedente().ContaDigito.clear();
    EXPECT_NO_THROW(boleto.CheckBeneficiaryData());
    TZERuTitulo& t = payerTitle(QStringLiteral("17"), QStringLiteral("1"), QStringLiteral("1"));
    // Under the API type a seven-digit convênio gets three leading zeros: 000 + 1234567 + ten
    // digits, 20 in all. It is printed unchanged, with no check digit.
    EXPECT_EQ(brasil().ComposeNossoNumero(t), QStringLiteral("00012345670000000001"));
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QStringLiteral("00012345670000000001"));
    // 25 digits: six zeros, convênio 1234567, number 0000000001 and carteira 17.
    EXPECT_EQ(bank().BarcodeFreeField(t), QStringLiteral("0000001234567000000000117"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0123/12345"));

    // t was created under the API type and keeps its values; only the beneficiary and bank type
    // change here.
    setUp(TZERuTipoCobranca::cobBancoDoBrasil, QStringLiteral("1234567"));
    boleto.Cedente().AgenciaDigito.clear();
    EXPECT_EQ(messageOf([&] { boleto.CheckBeneficiaryData(); }), QStringLiteral("Dígito da agência não informado"));
    boleto.Cedente().AgenciaDigito = QStringLiteral("4");
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0123-4/12345-6"));
    // Carteira and modalidade are printed joined by a slash.
    EXPECT_EQ(boleto.Banco().CarteiraForPrint(t), QStringLiteral("17/19"));
}

// --- CNAB 400 -----------------------------------------------------------------------------

TEST_F(Brasil, Cnab400RecordOneWithFineRecordAfterARegistration)
{
    // The first title gets a fine so that a type-5 record follows its detail. The second title is
    // a write-off, and its detail follows that record.
    TZERuTitulo& first = title(QStringLiteral("1"), QStringLiteral("1001"));
    first.FinePercent = 2;
    first.FineDate() = QDate(2025, 3, 11);
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.Occurrence.Kind = toeRemessaBaixar;
    const QStringList lines = remittance(7);

    // Every record is 400 long and ends in its own 1-based sequence, padded to six.
    ASSERT_EQ(lines.size(), 5); // header, "1" and "5", "1", trailer
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    const QString& h = lines[0];
    EXPECT_EQ(field(h, 27, 46), QStringLiteral("01234000123456123456"));
    EXPECT_EQ(field(h, 77, 94), QStringLiteral("001BANCO DO BRASIL"));
    // The number passed to remittance ends up as the last seven digits of header positions 95-107.
    EXPECT_EQ(field(h, 95, 107), QStringLiteral("0503250000007"));
    EXPECT_EQ(field(h, 108, 394).trimmed(), QString());

    const QString& d = lines[1];
    EXPECT_EQ(field(d, 1, 17), QStringLiteral("10211222333000181"));
    EXPECT_EQ(field(d, 18, 37), QStringLiteral("01234000123456123456"));
    EXPECT_EQ(field(d, 38, 62), QStringLiteral("VENDA 1001").leftJustified(25));
    EXPECT_EQ(field(d, 63, 74), QStringLiteral("123456000017")); // composed number and its digit
    EXPECT_EQ(field(d, 86, 88), QStringLiteral("019"));
    // Carteira 18 followed by command 01 for a new registration.
    EXPECT_EQ(field(d, 107, 110), QStringLiteral("1801"));
    // The last 13 digits hold the fixture amount 150.00 with two implied decimals.
    EXPECT_EQ(field(d, 121, 139), QStringLiteral("1003250000000015000"));
    EXPECT_EQ(field(d, 148, 150), QStringLiteral("01N"));
    EXPECT_EQ(field(d, 219, 234), QStringLiteral("0100052998224725"));
    EXPECT_EQ(field(d, 275, 314).trimmed(), QStringLiteral("RUA DAS FLORES, 10,"));
    EXPECT_EQ(field(d, 327, 334), QStringLiteral("13010100"));

    // The fine record holds type 5, then 99 and 2, a six-digit date, the 2 percent as 000000000200
    // and three blanks.
    EXPECT_EQ(field(lines[2], 1, 25), QStringLiteral("5992110325000000000200   "));
    // The second title's detail carries command 02, for a write-off.
    EXPECT_EQ(field(lines[3], 109, 110), QStringLiteral("02"));
    // The trailer holds only "9", blanks and sequence 5.
    EXPECT_EQ(lines[4], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000005"));
}

// A seven-digit convênio zeroes header positions 41-46 and moves the convênio to 130-136. The
// detail becomes type 7 with the convênio at 32-38 and the 17-digit composed number at 64-80, and
// a type-5 record still follows as the third line.
TEST_F(Brasil, Cnab400ConvenioOfSevenWritesRecordSeven)
{
    boleto.Cedente().Convenio = QStringLiteral("1234567");
    title(QStringLiteral("1"));
    const QStringList lines = remittance();
    EXPECT_EQ(field(lines[0], 41, 46), QStringLiteral("000000"));
    EXPECT_EQ(field(lines[0], 130, 136), QStringLiteral("1234567"));
    const QString& d = lines[1];
    EXPECT_EQ(field(d, 1, 1), QStringLiteral("7"));
    EXPECT_EQ(field(d, 32, 38), QStringLiteral("1234567"));
    EXPECT_EQ(field(d, 64, 80), QStringLiteral("12345670000000001"));
    EXPECT_EQ(field(d, 92, 101), QStringLiteral("0190000000"));
    EXPECT_EQ(lines[2].left(1), QStringLiteral("5"));
    EXPECT_EQ(lines[2].right(6), QStringLiteral("000003"));
}

TEST_F(Brasil, Cnab400NossoNumeroOfTheCarteirasTheBankNumbers)
{
    // Carteira 11 carries zeros and a blank digit whoever issues; carteira 17 only when the bank does.
    payerTitle(QStringLiteral("11"), QStringLiteral("5"), QStringLiteral("1"));
    // lines[1] is the carteira 11 detail and lines[3] the carteira 17 one; one record of another
    // kind lies between them.
    payerTitle(QStringLiteral("17"), QStringLiteral("5"), QStringLiteral("2"));
    QStringList lines = remittance();
    EXPECT_EQ(field(lines[1], 63, 74), QStringLiteral("00000000000 "));
    EXPECT_EQ(field(lines[1], 102, 108), QStringLiteral("     11"));
    // The beneficiary issues here, so carteira 17 carries the composed number 12345600005 with
    // digit X.
    EXPECT_EQ(field(lines[3], 63, 74), QStringLiteral("12345600005X"));
    // Switching to bank issuing with a discounted title zeroes carteira 17 too and writes 04DSC
    // before the carteira.
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    boleto.Cedente().CaracTitulo = TZERuCaracTitulo::tcDescontada;
    lines = remittance();
    EXPECT_EQ(field(lines[3], 63, 74), QStringLiteral("00000000000 "));
    EXPECT_EQ(field(lines[3], 102, 108), QStringLiteral("04DSC17"));
}

TEST_F(Brasil, Cnab400InstructionsAndProtestDays)
{
    // Due Monday 10 March 2025. Instructions, protest date and kind → positions 157-160 and 392-393.
    const struct {
        const char* i1;
        const char* i2;
        QDate protest;
        int dayKind;
        TZERuOccurrenceType kind;
        const char* codes;
        const char* days;
    } cases[] = {
        {"", "", QDate(2025, 3, 20), 0, toeRemessaRegistrar, "0006", "10"},
        // Eight business days after the due date (ten calendar days).
        {"", "", QDate(2025, 3, 20), 1, toeRemessaRegistrar, "0600", "10"},
        {"", "", QDate(2025, 3, 13), 0, toeRemessaRegistrar, "0300", "  "},
        {"07", "", QDate(2025, 3, 20), 0, toeRemessaRegistrar, "0706", "10"},
        // An instruction of days takes the place of the protest code.
        {"10", "", QDate(2025, 3, 20), 0, toeRemessaRegistrar, "1000", "  "},
        {"88", "06", QDate(2025, 3, 20), 0, toeRemessaRegistrar, "8800", "10"},
        {"00", "", QDate(), 0, toeRemessaRegistrar, "0000", "  "},
        {"", "", QDate(), 0, toeRemessaBaixar, "0000", "00"},
    };
    for (const auto& c : cases) {
        // The list is cleared each pass so that remittance()[1] is the detail of this case's only
        // title.
        boleto.ListadeBoletos().Clear();
        TZERuTitulo& t = title();
        t.Instruction1() = QLatin1String(c.i1);
        t.Instruction2() = QLatin1String(c.i2);
        t.ProtestDayKind = c.dayKind;
        t.StoreProtestDate(c.protest);
        t.Occurrence.Kind = c.kind;
        // The kind of protest day, the instructions and the occurrence are all set before
        // generation, since each case changes how the two pairs of codes and the days are chosen.
        const QString d = remittance()[1];
        EXPECT_EQ(field(d, 157, 160), QLatin1String(c.codes)) << c.i1 << " " << c.protest.toString().toStdString();
        EXPECT_EQ(field(d, 392, 393), QLatin1String(c.days)) << c.i1 << " " << c.protest.toString().toStdString();
    }
    boleto.ListadeBoletos().Clear();
    TZERuTitulo& same = title();
    same.Instruction1() = QStringLiteral("06");
    same.Instruction2() = QStringLiteral("06");
    // The generator refuses equal first and second instructions with this message.
    EXPECT_EQ(messageOf([&] { remittance(); }), QStringLiteral("A Instrução1 não pode ser igual a Instrução2."));
    // Protest days that do not fit their two positions are refused, not written "12".
    same.Instruction2().clear();
    // The date lies far enough after the due date to need three digits of days.
    same.StoreProtestDate(QDate(2025, 7, 8));
    EXPECT_FALSE(messageOf([&] { remittance(); }).isEmpty());
}

TEST_F(Brasil, Cnab400DiscountWriteOffAndPayerFields)
{
    TZERuTitulo& t = title();
    t.DiscountAmount1 = Currency(5);
    t.WriteOffDate() = QDate(2025, 4, 9);
    t.Sacado().PostalCode = QStringLiteral("1234-5");
    t.Sacado().Guarantor().Name = QStringLiteral("Avalista Comercial Sociedade Anônima");
    t.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    t.Sacado().Guarantor().Document = QStringLiteral("11222333000181");
    QStringList lines = remittance();
    // With no discount date, positions 174-179 take 777777.
    EXPECT_EQ(field(lines[1], 174, 179), QStringLiteral("777777")); // a discount without date
    EXPECT_EQ(field(lines[1], 82, 82), QStringLiteral("A"));
    // "1234-5" is written as its digits 12345, right-aligned with spaces in eight positions.
    EXPECT_EQ(field(lines[1], 327, 334), QStringLiteral("   12345"));
    // The guarantor name is cut to 21 upper-case characters, followed by " CNPJ" and the 14-digit
    // document, 40 in all.
    EXPECT_EQ(field(lines[1], 352, 391), QStringLiteral("AVALISTA COMERCIAL SO CNPJ11222333000181"));
    // The write-off date lies 30 days after the due date, and the record after the detail writes
    // that as 030.
    EXPECT_EQ(field(lines[2], 23, 25), QStringLiteral("030"));

    // Command 39 writes no instructions, the days to write off and "000" as discount date.
    t.Occurrence.Kind = toeRemessaAlterarPrazoLimiteDeRecebimento;
    t.Instruction1() = QStringLiteral("07");
    t.Messages << QStringLiteral("Não receber após 30 dias");
    lines = remittance();
    // Under command 39 only header, detail and trailer are written; no type-5 record follows.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(field(lines[1], 109, 110), QStringLiteral("39"));
    EXPECT_EQ(field(lines[1], 157, 160), QStringLiteral("0000"));
    EXPECT_EQ(field(lines[1], 174, 179), QStringLiteral("030000"));
    // The message, upper-cased, takes the place of the guarantor field.
    EXPECT_EQ(field(lines[1], 352, 391).trimmed(), QStringLiteral("NÃO RECEBER APÓS 30 DIAS"));
}

TEST_F(Brasil, Cnab400GoldenRemittance)
{
    // The two titles mix a fine, interest, a dated discount, protest, a message and a company
    // payer with a punctuated CNPJ and an accented name. Any byte difference from the stored file
    // fails the test.
    TZERuTitulo& first = title(QStringLiteral("1"), QStringLiteral("1001"));
    first.FinePercent = 2.5;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.StoreProtestDate(QDate(2025, 3, 20));
    first.Messages << QStringLiteral("Não receber após 30 dias");
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Occurrence.Kind = toeRemessaAlterarVencimento;
    expectGolden(remittanceBytes(7), QStringLiteral("brasil_cnab400.rem"));
}

// --- CNAB 240 -----------------------------------------------------------------------------

TEST_F(Brasil, Cnab240SegmentsCountersAndVersions)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title();
    // Seven records: file header, batch header, segments P, Q and R, batch trailer and file
    // trailer.
    QStringList lines = remittance(3);
    ASSERT_EQ(lines.size(), 7);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    const QString& h = lines[0];
    // The convênio is padded to nine digits, then come four more digits, carteira 18, 019 from
    // modalidade 19 and two blanks.
    EXPECT_EQ(field(h, 33, 52), QStringLiteral("000123456001418019  "));
    EXPECT_EQ(field(h, 73, 102).trimmed(), QStringLiteral("LOJA EXEMPLO LTDA"));
    // By default the file version is 030, the header has CSP000 at 223-228, and the batch version
    // is 020.
    EXPECT_EQ(field(h, 164, 166), QStringLiteral("030"));
    EXPECT_EQ(field(h, 223, 228), QStringLiteral("CSP000"));
    EXPECT_EQ(field(lines[1], 14, 16), QStringLiteral("020"));
    const char* segments[] = {"00001P", "00002Q", "00003R"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(field(lines[2 + i], 9, 14), QLatin1String(segments[i]));
    const QString& p = lines[2];
    EXPECT_EQ(field(p, 38, 62), QStringLiteral("123456000017        71122"));
    // The batch count of 5 covers the batch header, three segments and the batch trailer.
    EXPECT_EQ(field(lines[5], 18, 23), QStringLiteral("000005"));
    // One batch and seven records in the file.
    EXPECT_EQ(field(lines[6], 18, 35), QStringLiteral("000001000007      "));

    // Setting file version 87 writes 087, leaves 223-228 blank and changes the batch version to
    // 045.
    boleto.Banco().SetLayoutVersaoArquivo(87);
    lines = remittance(3);
    EXPECT_EQ(field(lines[0], 164, 166), QStringLiteral("087"));
    EXPECT_EQ(field(lines[0], 223, 228), QString(6, u' '));
    EXPECT_EQ(field(lines[1], 14, 16), QStringLiteral("045"));
}

TEST_F(Brasil, Cnab240NossoNumeroAndCarteiraCode)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    boleto.Cedente().CaracTitulo = TZERuCaracTitulo::tcDescontada;
    payerTitle(QStringLiteral("17"), QStringLiteral("0"), QStringLiteral("1"));
    payerTitle(QStringLiteral("17"), QStringLiteral("9"), QStringLiteral("2"));
    payerTitle(QStringLiteral("18"), QStringLiteral("9"), QStringLiteral("3"));
    // Each title has three segments, so the P segments are records 2, 5 and 8, and the batch
    // trailer counts 3 × 3 + 2 = 11.
    const QStringList lines = remittance();
    // With nosso número 0 on carteira 17 under bank issuing, the number field is all zeros and the
    // carteira code is 4.
    EXPECT_EQ(field(lines[2], 38, 58), QString(20, u'0') + u'4');
    // Nosso número 9 composes to 12345600009 with digit 2, left-aligned in 20 positions.
    EXPECT_EQ(field(lines[5], 38, 58), QStringLiteral("123456000092        4"));
    // Carteira 18 takes carteira code 7 at position 58 and 11 at 61-62.
    EXPECT_EQ(field(lines[8], 58, 58), QStringLiteral("7"));
    EXPECT_EQ(field(lines[8], 61, 62), QStringLiteral("11"));
    EXPECT_EQ(field(lines[8], 9, 14), QStringLiteral("00007P"));
    EXPECT_EQ(field(lines[11], 18, 23), QStringLiteral("000011"));
}

TEST_F(Brasil, RemittanceLeavesTheTitlesAsTheyWere)
{
    // Writing a file never rewrites the title: a CNAB 240 file and then a CNAB 400 one give each
    // layout its own document kind and interest code.
    TZERuTitulo& t = title();
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // The P segment shows kind 02, acceptance N, a date and interest code 3; these are values
    // chosen for the file only.
    EXPECT_EQ(field(remittance()[2], 107, 118), QStringLiteral("02N010320253"));
    EXPECT_EQ(t.DocumentKind, QStringLiteral("DM"));
    EXPECT_TRUE(t.InterestCode().isEmpty());
    boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
    // CNAB 400 writes 01 at 148-149 for the same untouched title.
    EXPECT_EQ(field(remittance()[1], 148, 149), QStringLiteral("01"));
}

TEST_F(Brasil, Cnab240FineMessageAndDiscountsInSegmentR)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    t.DiscountAmount1 = Currency(5);
    t.DiscountDate1() = QDate(2025, 3, 5);
    t.DiscountAmount2() = Currency(3);
    t.DiscountDate2() = QDate(2025, 3, 7);
    t.FinePercent = 2;
    t.Messages << QStringLiteral("Não receber após 30 dias");
    QStringList lines = remittance();
    const QString& r = lines[4];
    // Segment R starts with discount 2: code 1, an eight-digit date and 3.00 in 15 digits, 300
    // with two implied decimals.
    EXPECT_EQ(field(r, 18, 41), QStringLiteral("107032025000000000000300"));
    EXPECT_EQ(field(r, 66, 89), QStringLiteral("200000000000000000000200")); // no fine date: zeros
    EXPECT_EQ(field(r, 100, 139).trimmed(), QStringLiteral("Não receber após 30 dias"));
    // Discount 1 goes to segment P instead, with code 1, its date and 5.00.
    EXPECT_EQ(field(lines[2], 142, 165), QStringLiteral("105032025000000000000500"));
}

TEST_F(Brasil, Cnab240GoldenRemittance)
{
    // The first title adds an interest date, protest days and a write-off date; the second is a
    // write-off with a company guarantor.
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(QStringLiteral("1"), QStringLiteral("1001"));
    first.FinePercent = 2.5;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiasDeProtesto = 5;
    first.WriteOffDate() = QDate(2025, 4, 9);
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Guarantor().Document = QStringLiteral("11222333000181");
    second.Occurrence.Kind = toeRemessaBaixar;
    expectGolden(remittanceBytes(7), QStringLiteral("brasil_cnab240.rem"));
}

// --- returns ------------------------------------------------------------------------------

namespace {

// Builds a 400-character return header. The bank number goes at 77, the file number 12 ends
// positions 95-107, and the six-digit and seven-digit convênio fields sit at 41 and 150.
QString header400(const char* bank, const char* convenio6, const char* convenio7)
{
    return Line(400)
        .at(1, "02RETORNO01COBRANCA")
        .at(27, "01234000123456")
        .at(41, convenio6)
        .at(47, "LOJA EXEMPLO LTDA")
        .at(77, bank)
        .at(95, "0603250000012")
        .at(150, convenio7)
        .at(395, "000001");
}

} // namespace

TEST_F(Brasil, Cnab400ReturnOfConvenioUpToSix)
{
    // The first detail composes 12345600001 and carries reason 01. Occurrence 06 sits at 108-109
    // after carteira 18, a fee of 2.50 follows a date at 176, and the amount received is 150.00.
    const QStringList lines = {
        header400("001", "123456", ""),
        Line(400)
            .at(1, "10211222333000181")
            .at(38, "VENDA 1001")
            .at(63, "12345600001")
            .at(81, "01")
            .at(107, "1806060325")
            .at(117, "1001")
            .at(147, "1003250000000015000")
            .at(176, "0703250000250")
            .at(254, "0000000015000")
            .at(395, "000002"),
        Line(400).at(1, "1").at(63, "12345600002").at(107, "18110603250000001002").at(395, "000003"),
        Line(400).at(1, "9").at(395, "000004"),
    };
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 12);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& paid = read(0);
    // The convênio prefix is stripped, leaving the five digits a six-digit convênio uses.
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("00001"));
    EXPECT_EQ(paid.Carteira(), QStringLiteral("18"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação Normal"));
    EXPECT_EQ(paid.SettlementCode(), QStringLiteral("6"));
    EXPECT_EQ(paid.ReasonCodes, QStringList{QStringLiteral("01")});
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("01-Liquidação normal")});
    EXPECT_EQ(paid.ReceivedAmount, Currency(150));
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("2.50")));
    EXPECT_EQ(paid.CreditDate, QDate(2025, 3, 7));
    EXPECT_EQ(paid.DueDate(), QDate(2025, 3, 10));
    EXPECT_TRUE(read(1).ReasonCodes.isEmpty()); // occurrence 11 brings no reason

    // The bank class speaks for itself when the header is of another bank.
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    // Only the bank number in the header changes; reading through the bank class then fails, and
    // the message includes the return file name.
    QStringList other = lines;
    other[0] = header400("237", "123456", "");
    EXPECT_EQ(messageOf([&] { readReturnByBank(fileOf(other), TZERuLayoutRemessa::c400); }),
              QStringLiteral("retorno.retnão é um arquivo de retorno do Banco do Brasil"));
}

TEST_F(Brasil, Cnab400ReturnOfConvenioOfSevenTakesTheBeneficiaryFromTheFile)
{
    // With LeCedenteRetorno set and the convênio cleared, the header's convênio, name and account
    // fill the beneficiary.
    boleto.LeCedenteRetorno = true;
    boleto.Cedente().Convenio.clear();
    const QStringList lines = {
        header400("001", "000000", "1234567"),
        Line(400).at(1, "7").at(39, "VENDA 7").at(71, "0000000042").at(87, "05").at(107, "1703").at(395, "000002"),
        Line(400).at(1, "9").at(395, "000003"),
    };
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.Cedente().Convenio, QStringLiteral("1234567"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA EXEMPLO LTDA"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000012345"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(read(0).CompanyTitleId.trimmed(), QStringLiteral("VENDA 7"));
    EXPECT_EQ(read(0).NossoNumero(), QStringLiteral("0000000042"));
    EXPECT_EQ(read(0).Occurrence.Kind, toeRetornoComandoRecusado);
    EXPECT_EQ(read(0).ReasonTexts, QStringList{QStringLiteral("05-Espécie de título inválida para carteira")});
}

TEST_F(Brasil, Cnab240ReturnReadsSegmentsTAndU)
{
    // The header carries document type 2, the CNPJ and the convênio, and its file number 12 ends
    // the field at 143.
    const QStringList lines = {
        Line(240).at(1, "00100000").at(18, "211222333000181000123456").at(143, "206032025093000000012"),
        Line(240).at(1, "00100011R01"),
        // A U segment before any T belongs to no title.
        Line(240).at(1, "0010001300001U 06"),
        Line(240)
            .at(1, "0010001300002T 03")
            .at(38, "12345600001")
            .at(58, "7")
            .at(59, "1001")
            .at(74, "10032025000000000015000")
            .at(106, "VENDA 1001")
            .at(214, "A3  48"),
        Line(240)
            .at(1, "0010001300003U 03")
            .at(78, "000000000015000000000000014800")
            .at(138, "0603202507032025"),
        Line(240).at(1, "00100015"),
        Line(240).at(1, "00199999"),
    };
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 12);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = read(0);
    // From a T segment the number is kept as all 11 digits, with the convênio.
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000000001"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("07"));
    EXPECT_EQ(t.Occurrence.Kind, toeRetornoRegistroRecusado);
    EXPECT_EQ(t.Occurrence.Description(), QStringLiteral("03 – Entrada Rejeitada"));
    EXPECT_EQ(t.ReasonCodes, (QStringList{QStringLiteral("A3"), QStringLiteral("48")}));
    EXPECT_EQ(t.ReasonTexts, (QStringList{QStringLiteral("Rejeição da alteração dos dados do Sacador/avalista"),
                                          QStringLiteral("48-CEP invalido")}));
    EXPECT_EQ(t.PaidAmount, Currency(150));
    EXPECT_EQ(t.ReceivedAmount, Currency::parse(QStringLiteral("148.00")));
    EXPECT_EQ(t.OccurrenceDate, QDate(2025, 3, 6));
    EXPECT_EQ(t.CreditDate, QDate(2025, 3, 7));
}

// --- codes --------------------------------------------------------------------------------

TEST_F(Brasil, ReturnCodesAndTheirTexts)
{
    // The same numeric code can map to different occurrences and texts in each layout, and an
    // unknown code gives an empty code and a generic text.
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    const ReturnCodeCase cases[] = {
        {c400, 21, toeRetornoRecebimentoInstrucaoAlterarNomeSacado, "21", "21-Alteração do Nome do Sacado"},
        {c400, 23, toeRetornoEncaminhadoACartorio, "23", "23-Indicação de encaminhamento a cartório"},
        {c240, 23, toeRetornoEntradaEmCartorio, "23", "23 – Remessa a Cartório"},
        {c400, 2, toeRetornoRegistroConfirmado, "02", "02-Confirmação de Entrada de Título"},
        {c240, 2, toeRetornoRegistroConfirmado, "02", "02 – Entrada confirmada"},
        {c400, 85, toeRetornoInclusaoDeNegativacao, "85", "85 – Inclusão de Negativação"},
        // A code without a meaning of its own is told apart from a confirmed entry.
        {c400, 26, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
        {c240, 99, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
    };
    expectReturnCodes(boleto, cases);
    boleto.LayoutRemessa = c400;
    // OccurrenceText follows LayoutRemessa at call time, so the same occurrence has a text under
    // CNAB 400 and none under CNAB 240.
    EXPECT_EQ(bank().OccurrenceText(toeRetornoNomeSacadoAlterado), QStringLiteral("21-Alteração do Nome do Sacado"));
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoTituloPagoEmCheque), QStringLiteral("46"));
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(bank().OccurrenceText(toeRetornoNomeSacadoAlterado), QStringLiteral("Código de ocorrência desconhecido"));
}

TEST_F(Brasil, RemittanceCommands)
{
    // Each row gives an occurrence, its CNAB 240 command and its CNAB 400 command; 39 in the last
    // column matches the command written in Cnab400DiscountWriteOffAndPayerFields.
    const RemittanceCommandCase cases[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaBaixar, "02", "02"},
        {toeRemessaConcederDesconto, "07", "31"},
        {toeRemessaCancelarInstrucaoProtestoBaixa, "01", "10"},
        {toeRemessaDispensarJuros, "31", "11"},
        {toeRemessaAlterarPrazoLimiteDeRecebimento, "01", "39"},
        {toeRemessaProtestoFinsFalimentares, "01", "01"},
    };
    expectRemittanceCommands(boleto, cases);
    // The reverse mapping is not one-to-one: code 13 also maps back to a registration.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(13), toeRemessaRegistrar);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(7), toeRemessaAlterarControleParticipante);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(40), toeRemessaAlterarModalidade);
}

TEST_F(Brasil, ReasonTexts)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    // Each row gives a layout, an occurrence, a reason code and the expected text. An empty text
    // means that code has no text under that occurrence, and reason 3 reads differently under each
    // layout.
    const ReasonCase cases[] = {
        {c400, toeRetornoConfirmacaoPedidoExclNegativacao, 9, "09-Exclusão negativação recusada - motivos diversos"},
        {c400, toeRetornoConfirmacaoPedidoExclNegativacao, 15, ""},
        {c400, toeRetornoComandoRecusado, 99, "99-Outros motivos"},
        {c240, toeRetornoBaixaAutomatica, 50, ""},
        {c240, toeRetornoBaixaAutomatica, 90, "90-Baixa automática"},
        {c240, toeRetornoBaixaSolicitada, 50, "50 - Outros Motivos"},
        {c240, toeRetornoRegistroRecusado, 103, "Rejeição da alteração dos dados do Sacador/avalista"},
        {c240, toeRetornoRegistroRecusado, 29, "29-Valor do desconto maior ou igual ao valor do titulo "},
        {c240, toeRetornoLiquidadoEmCartorio, 3, "03 - Outros Motivos"},
        {c400, toeRetornoLiquidadoEmCartorio, 3, "03-Liquidação por saldo"},
    };
    expectReasonTexts(boleto, cases);
}
