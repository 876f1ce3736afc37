/*
 * Tests the Caixa Economica Federal bank class through the shared BankFixture. SetUp registers a
 * beneficiary under the Caixa collection type, and each test builds titles with the title helper
 * and checks what the bank produces. The checks cover the numbers (full nosso número, its digit,
 * barcode, digitable line), CNAB 400 and CNAB 240 remittance records, golden remittance files,
 * return-file parsing, and the code and text tables. Positions given to field() are inclusive, so
 * 27 to 46 spans twenty characters.
 */
#include "BankFixture.h"

#include "collections/banks/caixa/BancoCaixa.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Fixture whose bank is the Caixa class; every test starts from the beneficiary set up below.
struct Caixa : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        // Choosing the Caixa collection type here is what caixa() relies on when it casts bank().
        // The agency, account and code set here reappear in the header fields and in the
        // "1234/123456-0" print checked later.
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobCaixaEconomica);
        c.SetAgencia(QStringLiteral("1234"));
        c.AgenciaDigito = QStringLiteral("5");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        // Six digits, so with the default layout versions 50/30 BeneficiaryCode returns it
        // unchanged; tests that need seven digits set their own.
        c.CodigoCedente = QStringLiteral("123456");
    }

    // Unchecked cast, correct only while SetUp picks the Caixa collection type.
    TZERuCaixaEconomica& caixa() { return static_cast<TZERuCaixaEconomica&>(bank()); }

    /// Title 1001 with the fixture's payer; `bankIssues` as the beneficiary's choice would set it.
    TZERuTitulo& title(const QString& carteira, const QString& nossoNumero, bool bankIssues = false,
                       const QString& document = QStringLiteral("1001"))
    {
        TZERuTitulo& t = payerTitle(carteira, nossoNumero, document);
        // Set after creation because it decides the emission digit of the full nosso número: true
        // gives 1, false gives 4.
        t.BankIssues = bankIssues;
        return t;
    }
};

} // namespace

// --- identity and numbers -----------------------------------------------------------------

TEST_F(Caixa, Identity)
{
    EXPECT_EQ(boleto.Banco().Numero(), 104);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("Caixa Economica Federal"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 15);
    EXPECT_EQ(boleto.Banco().GetAgencyLength(), 5);
    EXPECT_EQ(boleto.Banco().GetCarteiraLength(), 2);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 50);
    EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 30);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite"));
    EXPECT_EQ(bank().OrientacoesBanco.size(), 1);
    EXPECT_TRUE(bank().OrientacoesBanco[0].startsWith(QStringLiteral("SAC CAIXA: 0800 726 0101")));
    // Clearing the agency digit must not make the beneficiary check fail, so this bank needs no
    // agency digit.
    boleto.Cedente().AgenciaDigito.clear();
    EXPECT_NO_THROW(boleto.CheckBeneficiaryData());
}

TEST_F(Caixa, NossoNumeroModalityAndDigit)
{
    // Carteira, bank issues, nosso número → full nosso número, digit, printed. The digits were
    // worked by hand with the bank's rule (weights 2 to 9 from the right, 11 minus the
    // remainder, above 9 gives 0).
    const struct {
        const char* carteira;
        bool bankIssues;
        const char* nossoNumero;
        const char* full;
        const char* printed;
    } cases[] = {
        {"RG", true, "1", "11000000000000001", "11000000000000001-9"},
        {"RG", false, "12345", "14000000000012345", "14000000000012345-0"},
        {"SR", true, "1", "21000000000000001", "21000000000000001-7"},
        {"SR", false, "8", "24000000000000008", "24000000000000008-0"}, // remainder 10
        {"SR", false, "2", "24000000000000002", "24000000000000002-0"}, // remainder 0
    };
    // First case: carteira RG gives 1 and bank issues gives 1, then the nosso número is padded to
    // fifteen digits. For the digit, weights from the right give 1×2 + 1×9 + 1×2 = 13; 13 mod 11 =
    // 2 and 11 − 2 = 9.
    for (const auto& c : cases) {
        TZERuTitulo& t = title(QLatin1String(c.carteira), QLatin1String(c.nossoNumero), c.bankIssues);
        EXPECT_EQ(caixa().FullNossoNumero(t), QLatin1String(c.full)) << c.full;
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.full;
    }
    // Empty input yields digit 0 instead of failing.
    EXPECT_EQ(TZERuCaixaEconomica::RemainderDigit(QString()), QStringLiteral("0"));

    // Carteira is matched case-sensitively, so lower-case "rg" is refused when the number is
    // printed.
    TZERuTitulo& lower = title(QStringLiteral("rg"), QStringLiteral("1"));
    EXPECT_EQ(messageOf([&] { boleto.Banco().NossoNumeroForPrint(lower); }),
              QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    // 12 is not a modality this class maps to a carteira, so the lookup throws.
    EXPECT_EQ(messageOf([&] { TZERuCaixaEconomica::CarteiraFromModality(12); }),
              QStringLiteral("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
    // Sixteen digits is one over the limit checked in Identity, and creating the title already
    // throws.
    EXPECT_EQ(messageOf([&] { title(QStringLiteral("RG"), QStringLiteral("1234567890123456")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 15"));
}

TEST_F(Caixa, BeneficiaryCodeByLayoutVersion)
{
    const struct {
        const char* code;
        int fileVersion;
        int lotVersion;
        const char* expected;
    } cases[] = {
        {"1234567", 50, 30, "123456"},
        {"1234567", 7, 30, "1234567"},
        {"1234567", 107, 67, "1234567"},
        {"1234567", 107, 30, "123456"},
        {"123", 50, 30, "000123"},
    };
    // Cases: file version 7 or lot version 67 keeps a seven-digit code whole; 50/30 and 107/30
    // keep its first six digits; a short code is padded with zeros on the left to six.
    for (const auto& c : cases) {
        boleto.Cedente().CodigoCedente = QLatin1String(c.code);
        bank().LayoutVersaoArquivo = c.fileVersion;
        // Both versions are written on the bank object in every case, so no case inherits the
        // previous one's versions.
        bank().LayoutVersaoLote = c.lotVersion;
        EXPECT_EQ(caixa().BeneficiaryCode(), QLatin1String(c.expected)) << c.code << " " << c.fileVersion;
    }
}

TEST_F(Caixa, BarcodeAndDigitableLine)
{
    // Worked by hand: the free field is the code block, nosso número 3-5, carteira digit,
    // nosso número 6-8, emission digit, nosso número 9-17 and their remainder digit.
    const struct {
        const char* code;
        int fileVersion;
        const char* carteira;
        bool bankIssues;
        const char* nossoNumero;
        const char* barcode;
        const char* line;
    } cases[] = {
        {"123456", 50, "RG", true, "1", "10497101600000150001234560000100010000000011",
         "10491.23456 60000.100010 00000.000117 7 10160000015000"},
        {"123456", 50, "SR", false, "12345", "10499101600000150001234560000200040000123453",
         "10491.23456 60000.200042 00001.234533 9 10160000015000"},
        // A seven-digit code fills its block without a digit.
        {"1234567", 7, "RG", false, "42", "10493101600000150001234567000100040000000421",
         "10491.23456 67000.100049 00000.004218 3 10160000015000"},
    };
    // Free field of the first case, 25 characters: code block 1234560 (the code plus the digit 0
    // that the agency print also shows), NN 3-5 "000", carteira digit 1, NN 6-8 "000", emission
    // digit 1, NN 9-17 "000000001", and remainder digit 1.
    for (const auto& c : cases) {
        boleto.Cedente().CodigoCedente = QLatin1String(c.code);
        // Version 7 lets the seven-digit code through whole, as in BeneficiaryCodeByLayoutVersion.
        // The version stays on the bank after the loop.
        bank().LayoutVersaoArquivo = c.fileVersion;
        TZERuTitulo& t = title(QLatin1String(c.carteira), QLatin1String(c.nossoNumero), c.bankIssues);
        const QString barcode = boleto.Banco().BuildBarcode(t);
        EXPECT_EQ(barcode, QLatin1String(c.barcode)) << c.code;
        EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t), QLatin1String(c.line)) << c.code;
    }
    // The agency's last four digits, the code as entered and its digit.
    boleto.Cedente().CodigoCedente = QStringLiteral("123456");
    // A five-digit agency prints only its last four digits.
    boleto.Cedente().SetAgencia(QStringLiteral("91234"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(title(QStringLiteral("RG"), QStringLiteral("1"))),
              QStringLiteral("1234/123456-0"));
}

// --- CNAB 400 -----------------------------------------------------------------------------

TEST_F(Caixa, Cnab400RecordsAndMessages)
{
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567"); // cut to six with these versions
    // A bank-issued RG title, whose detail carries modality 11 and zeros instead of its nosso
    // número.
    title(QStringLiteral("RG"), QStringLiteral("1"), true, QStringLiteral("1001"));
    TZERuTitulo& withMessages = title(QStringLiteral("SR"), QStringLiteral("2"), false, QStringLiteral("1002"));
    // Eight lines is more than the six that one record "2" holds, which shows what happens to the
    // seventh and eighth.
    for (int i = 1; i <= 8; ++i)
        withMessages.Messages << QStringLiteral("Linha %1").arg(i);
    TZERuTitulo& discount = title(QStringLiteral("SR"), QStringLiteral("3"), false, QStringLiteral("1003"));
    discount.DiscountAmount1 = Currency(5);
    discount.DocumentKind = QStringLiteral("dm");
    boleto.DataArquivo = QDate(2020, 1, 1); // the header carries today's date, not this one
    // remittance(12) sets the file number, which reappears in the header at 390.
    const QStringList lines = remittance(12);

    // Header, then one detail per title, with the record "2" placed right after the detail of the
    // title that has messages, then the trailer.
    const char* kinds[] = {"0", "1", "1", "2", "1", "9"};
    ASSERT_EQ(lines.size(), int(std::size(kinds)));
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_TRUE(lines[i].startsWith(QLatin1String(kinds[i]))) << i;
        // Each record ends with its sequence number, starting at 1 and written in six digits.
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    // Agency 1234 followed by the code cut to six digits.
    EXPECT_EQ(field(lines[0], 27, 46), QStringLiteral("1234123456") + QString(10, u' '));
    EXPECT_EQ(field(lines[0], 77, 103), QStringLiteral("104C ECON FEDERAL 050325   "));
    EXPECT_EQ(field(lines[0], 390, 394), QStringLiteral("00012"));
    // A registered title the bank issues is sent without nosso número.
    EXPECT_EQ(field(lines[1], 18, 31), QStringLiteral("12341234562000"));
    EXPECT_EQ(field(lines[1], 57, 73), QStringLiteral("11") + QString(15, u'0'));
    EXPECT_EQ(field(lines[1], 148, 160), QStringLiteral("01N0103250200"));
    EXPECT_EQ(field(lines[1], 392, 394), QStringLiteral("991"));
    // A nosso número given by the beneficiary is sent in full with its modality.
    EXPECT_EQ(field(lines[2], 57, 73), QStringLiteral("24000000000000002"));
    // Record "2" holds the first six lines.
    EXPECT_EQ(field(lines[3], 143, 182).trimmed(), QStringLiteral("LINHA 1"));
    EXPECT_EQ(field(lines[3], 343, 382).trimmed(), QStringLiteral("LINHA 6"));
    // Nothing follows the sixth line, so the seventh and eighth are not written.
    EXPECT_EQ(field(lines[3], 383, 394).trimmed(), QString());
    // A discount without a date of its own; "dm" is not a kind of this layout.
    EXPECT_EQ(field(lines[4], 84, 84), QStringLiteral("1"));
    EXPECT_EQ(field(lines[4], 148, 149), QStringLiteral("00"));
    // With no discount date, the date field holds a fixed filler; the amount 5.00 follows in
    // thirteen digits.
    EXPECT_EQ(field(lines[4], 174, 192), QStringLiteral("777777") + QStringLiteral("0000000000500"));
}

TEST_F(Caixa, Cnab400ProtestFineAndRefusals)
{
    TZERuTitulo& t = title(QStringLiteral("SR"), QStringLiteral("1"));
    t.FinePercent = 2;
    t.InterestValue = Currency::parse(QStringLiteral("0.05"));
    t.InterestDate() = QDate(2025, 3, 11);
    // The term written is the number of days from the due date to this date, which is why
    // addDays(120) below produces "120".
    t.StoreProtestDate(QDate(2025, 3, 20));
    // Index 1 is the only detail, right after the header.
    QString d = remittance()[1];
    EXPECT_EQ(field(d, 157, 160), QStringLiteral("0100"));
    EXPECT_EQ(field(d, 392, 393), QStringLiteral("10"));
    // 2 % of 150.00, from the interest date when the fine has no date of its own.
    EXPECT_EQ(field(d, 352, 367), QStringLiteral("110325") + QStringLiteral("0000000300"));
    EXPECT_EQ(t.Instruction1(), QString()); // the title is left as it was

    // A term of 120 needs three characters, so the whole remittance is refused rather than
    // truncated.
    t.StoreProtestDate(t.DueDate().addDays(120));
    EXPECT_EQ(messageOf([&] { remittance(); }),
              QStringLiteral("O campo \"Prazo de Protesto/Devolução\" aceita no máximo 2 caracteres no arquivo; "
                             "valor informado: \"120\""));
    // Clearing the protest date leaves the bad carteira as the only fault.
    t.StoreProtestDate(QDate());
    t.StoreCarteira(QStringLiteral("XX"));
    EXPECT_EQ(messageOf([&] { remittance(); }), QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
}

TEST_F(Caixa, Cnab400GoldenRemittance)
{
    // Fine, interest, a discount of kind 2 with its own date and a message together, so the golden
    // file covers every optional block of this layout.
    TZERuTitulo& first = title(QStringLiteral("SR"), QStringLiteral("12345"), false, QStringLiteral("1001"));
    first.FinePercent = 2;
    first.FineDate() = QDate(2025, 3, 12);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.DiscountKind1() = 2;
    first.Messages << QStringLiteral("Não receber após 30 dias");
    TZERuTitulo& second = title(QStringLiteral("RG"), QStringLiteral("7"), true, QStringLiteral("1002"));
    // Accented payer name, so the golden bytes pin how non-ASCII text is written.
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.WriteOffDate() = QDate(2025, 4, 9);
    // A due-date change, which CodesByLayout shows is written as 05 in the CNAB 400 detail.
    second.Occurrence.Kind = toeRemessaAlterarVencimento;
    // Compares the bytes of remittance number 7 with the stored file.
    expectGolden(remittanceBytes(7), QStringLiteral("caixa_cnab400.rem"));
}

TEST_F(Caixa, Cnab400Return)
{
    // Header: code at 27, date at 95, file number at 390. Details: nosso número at 57, occurrence
    // and its date at 109, due date and amount at 147, fee at 176, amount received at 254, credit
    // date at 294, and the reason at 80 on the refused line.
    const QStringList lines = {
        Line(400).at(1, "02RETORNO01COBRANCA").at(27, "1234123456").at(47, "LOJA EXEMPLO LTDA").at(77, "104C ECON FEDERAL").at(95, "060325").at(390, "00031").at(395, "000001"),
        Line(400).at(1, "1").at(32, "VENDA 1001").at(57, "24000000000012345").at(109, "21060325").at(117, "1001").at(147, "1003250000000015000").at(176, "0000000000250").at(254, "0000000014750").at(294, "070325"),
        Line(400).at(1, "2"),
        Line(400).at(1, "7").at(57, "00000000000000077").at(80, "26").at(109, "99").at(111, "000000"),
        Line(400).at(1, "9"),
    };
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 31);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    // The "2" line adds no title while the "7" line adds one, hence two.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& paid = read(0);
    EXPECT_EQ(paid.Carteira(), QStringLiteral("SR"));
    // The seventeen digits in the file lose their two modality digits, leaving fifteen.
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("000000000012345"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("21-Liquidação"));
    EXPECT_EQ(paid.OccurrenceDate, QDate(2025, 3, 6));
    EXPECT_EQ(paid.DueDate(), QDate(2025, 3, 10));
    EXPECT_EQ(paid.DocumentAmount(), Currency(150));
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("2.50")));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("147.50")));
    EXPECT_EQ(paid.CreditDate, QDate(2025, 3, 7));
    const TZERuTitulo& rejected = read(1);
    EXPECT_TRUE(rejected.Carteira().isEmpty()); // modality 00
    // A date of zeros reads as invalid, not as an error.
    EXPECT_FALSE(rejected.OccurrenceDate.isValid());
    EXPECT_EQ(rejected.Occurrence.Kind, toeRetornoRegistroRecusado);
    EXPECT_EQ(rejected.ReasonCodes, QStringList{QStringLiteral("26")});
    EXPECT_EQ(rejected.ReasonTexts, QStringList{QStringLiteral("Data de vencimento inválida")});

    // Another beneficiary's code; another bank, past the component's own check.
    QStringList other = lines;
    // Same agency but another account, so the reader compares the header with the beneficiary and
    // throws.
    other[0] = Line(400).at(1, "02RETORNO01COBRANCA").at(27, "1234654321").at(77, "104");
    EXPECT_EQ(messageOf([&] { readReturn(fileOf(other)); }),
              QStringLiteral("Agencia: 1234 \\ Conta: 654321 do arquivo não correspondem aos dados do Cedente!"));
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    // Bank 237 in the header, read through the bank-selecting path; the file name set above
    // appears in the message.
    other[0] = Line(400).at(1, "02RETORNO01").at(77, "237");
    EXPECT_EQ(messageOf([&] { readReturnByBank(fileOf(other), TZERuLayoutRemessa::c400); }),
              QStringLiteral("retorno.ret não é um arquivo de retorno do Caixa Economica Federal"));
}

// --- CNAB 240 -----------------------------------------------------------------------------

TEST_F(Caixa, Cnab240SegmentsAndCounters)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title(QStringLiteral("RG"), QStringLiteral("1"), false, QStringLiteral("1001"));
    TZERuTitulo& second = title(QStringLiteral("SR"), QStringLiteral("2"), false, QStringLiteral("1002"));
    QStringList lines = remittance();
    // File header, lot header, three segments per title, lot trailer and file trailer.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(field(lines[0], 192, 211), QStringLiteral("REMESSA-PRODUCAO    "));
    // Lot trailer: 8 records in the lot (its header, six segments and itself), 2 titles, and a
    // total of 300.00.
    EXPECT_EQ(field(lines[8], 18, 46), QStringLiteral("000008000002") + QStringLiteral("00000000000030000"));
    // File trailer: one lot and ten records.
    EXPECT_EQ(field(lines[9], 18, 35), QStringLiteral("000001000010      "));

    // One message line adds segment S, counted.
    second.Messages << QStringLiteral("Pagável em qualquer banco");
    // Homologacao switches the header marker from PRODUCAO to TESTE.
    boleto.Homologacao = true;
    lines = remittance();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(field(lines[0], 192, 211), QStringLiteral("REMESSA-TESTE       "));
    // Segment S is the seventh record of the lot and follows the second title's other segments.
    // The message keeps its case and accents here.
    EXPECT_EQ(field(lines[8], 9, 20), QStringLiteral("00007S 01200"));
    EXPECT_EQ(field(lines[8], 21, 45), QStringLiteral("Pagável em qualquer banco"));
    // The S segment adds one to the lot count and one to the file count.
    EXPECT_EQ(field(lines[9], 18, 23), QStringLiteral("000009"));
    EXPECT_EQ(field(lines[10], 24, 29), QStringLiteral("000011"));

    // A remittance stopped by a refused title leaves no count behind for the next one.
    title(QStringLiteral("XX"), QStringLiteral("3"));
    EXPECT_FALSE(messageOf([&] { remittance(); }).isEmpty());
    boleto.ListadeBoletos().Clear();
    title(QStringLiteral("RG"), QStringLiteral("4"));
    lines = remittance();
    ASSERT_EQ(lines.size(), 7);
    // Five records and one title: nothing counted during the failed run remains.
    EXPECT_EQ(field(lines[5], 18, 29), QStringLiteral("000005000001"));
}

TEST_F(Caixa, Cnab240TitleFields)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // An empty nosso número, which is sent as the modality followed by zeros.
    TZERuTitulo& t = title(QStringLiteral("SR"), QString());
    // A 2 % fine with no date of its own, written below with the day after the due date and 2.00
    // in fifteen digits.
    t.FinePercent = 2;
    t.StoreProtestDate(QDate(2025, 3, 20));
    t.DiasDeProtesto = 10;
    t.WriteOffDate() = QDate(2025, 4, 9);
    t.Messages << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("Terceira") << QStringLiteral("Quarta");
    const QStringList lines = remittance();
    // Header, lot header, three title segments, the message segment and two trailers.
    ASSERT_EQ(lines.size(), 8);
    const QString& p = lines[2];
    // No nosso número: the modality and fifteen zeros.
    EXPECT_EQ(field(p, 18, 62), QStringLiteral("0123451234560") + QString(10, u'0') + QStringLiteral("24")
                                    + QString(15, u'0') + QStringLiteral("11220"));
    // Protest and write-off instructions, including the ten days set on DiasDeProtesto.
    EXPECT_EQ(field(p, 221, 229), QStringLiteral("110103009"));
    EXPECT_EQ(field(lines[3], 129, 136), QStringLiteral("13010100"));
    EXPECT_EQ(field(lines[3], 210, 212), QStringLiteral("   "));
    // A fine without a date of its own runs from the day after the due date.
    EXPECT_EQ(field(lines[4], 66, 89), QStringLiteral("211032025") + QStringLiteral("000000000000200"));
    // From the third message line on, blocks of 40.
    EXPECT_EQ(field(lines[5], 18, 18), QStringLiteral("3"));
    // The third and fourth lines fill 40-character blocks padded with spaces. Unlike CNAB 400,
    // they are not upper-cased.
    EXPECT_EQ(field(lines[5], 19, 98), QStringLiteral("Terceira").leftJustified(40) + QStringLiteral("Quarta").leftJustified(40));

    // A three-digit protest term is refused in this layout too.
    t.DiasDeProtesto = 120;
    EXPECT_FALSE(messageOf([&] { remittance(); }).isEmpty());
}

TEST_F(Caixa, Cnab240GoldenRemittance)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // Bank-issued emission for the beneficiary as well as for both titles.
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    TZERuTitulo& first = title(QStringLiteral("RG"), QStringLiteral("1"), true, QStringLiteral("1001"));
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.Sacado().Email = QStringLiteral("maria@example.com");
    TZERuTitulo& second = title(QStringLiteral("SR"), QStringLiteral("2"), true, QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    // A legal-person guarantor with a formatted CNPJ, so the golden file pins how the document is
    // written.
    second.Sacado().Guarantor().Document = QStringLiteral("11.222.333/0001-81");
    second.Messages << QStringLiteral("Primeira linha") << QStringLiteral("Segunda linha");
    // A write-off command in place of the default occurrence.
    second.Occurrence.Kind = toeRemessaBaixar;
    expectGolden(remittanceBytes(7), QStringLiteral("caixa_cnab240.rem"));
}

TEST_F(Caixa, Cnab240Return)
{
    // File header: document at 18, agency at 53, code with digit at 59, file number at 158. Lot
    // header: file date at 192, credit date at 200. T segments: nosso número at 40 and reason at
    // 214. U segments: amounts at 78 and dates at 138.
    const QStringList lines = {
        Line(240).at(1, "10400000").at(18, "211222333000181").at(53, "01234").at(59, "1234560").at(143, "2").at(158, "000044").at(164, "047"),
        Line(240).at(1, "10400011T01").at(18, "2011222333000181").at(192, "06032025").at(200, "07032025"),
        Line(240).at(1, "10400013").at(14, "U"), // before any T: nothing to complete
        Line(240).at(1, "1040001300001T 06").at(40, "14000000000000042").at(59, "1001").at(74, "10032025").at(82, "000000000015000").at(97, "000").at(106, "VENDA 1001").at(133, "1").at(149, "MARIA DA SILVA").at(214, "0301"),
        Line(240).at(1, "1040001300002U 06").at(78, "000000000015000000000000014750").at(138, "0603202507032025"),
        Line(240).at(1, "1040001300003T 03").at(40, "24000000000000043").at(214, "77"),
        Line(240).at(1, "1040001300004W 03").at(29, "08"),
        Line(240).at(1, "10499999"),
    };
    // The file carries the code and its digit, which the beneficiary's code holds as entered.
    boleto.Cedente().CodigoCedente = QStringLiteral("1234560");
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // A U segment before any T is skipped. Each T starts a title, and the U or W that follows
    // completes it.
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 44);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    // DataCreditoLanc comes from the lot header, not from a title.
    EXPECT_EQ(boleto.DataCreditoLanc, QDate(2025, 3, 7));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& paid = read(0);
    EXPECT_EQ(paid.Carteira(), QStringLiteral("RG"));
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("000000000000042"));
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação"));
    EXPECT_EQ(paid.DueDate(), QDate(2025, 3, 10));
    EXPECT_EQ(paid.Settlement.Bank, 104);
    EXPECT_EQ(paid.Settlement.PaymentForm, QStringLiteral("Dinheiro"));
    // The channel text is the same as reason 03's text in CodesByLayout.
    EXPECT_EQ(paid.SettlementText(), QStringLiteral("Agências CAIXA"));
    EXPECT_EQ(paid.CompanyTitleId, QStringLiteral("VENDA 1001"));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("147.50")));
    EXPECT_EQ(paid.OccurrenceDate, QDate(2025, 3, 6));
    EXPECT_EQ(paid.CreditDate, QDate(2025, 3, 7));
    const TZERuTitulo& rejected = read(1);
    // 77 comes from the T segment and 08 from the W segment after it, in that order.
    EXPECT_EQ(rejected.ReasonCodes, (QStringList{QStringLiteral("77"), QStringLiteral("08")}));
    EXPECT_EQ(rejected.ReasonTexts,
              (QStringList{QStringLiteral("77-Código da Remessa inválido"), QStringLiteral("08-Nosso Número Inválido")}));
}

// --- codes --------------------------------------------------------------------------------

TEST_F(Caixa, CodesByLayout)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    // Occurrence numbers depend on the layout: settlement is 06 in CNAB 240 and 21 in CNAB 400.
    // Code 17 maps to a kind only in CNAB 240, and neither layout has text for it.
    const ReturnCodeCase returns[] = {
        {c240, 6, toeRetornoLiquidado, "06", "06-Liquidação"},
        {c400, 21, toeRetornoLiquidado, "21", "21-Liquidação"},
        {c240, 2, toeRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
        {c400, 1, toeRetornoRegistroConfirmado, "01", "01-Entrada Confirmada"},
        // Settled after write-off: a code with no way back and no text of its own.
        {c240, 17, toeRetornoLiquidadoAposBaixaOuNaoRegistro, "", "Código de ocorrência desconhecido"},
        {c400, 17, toeTipoOcorrenciaNenhum, "", "Código de ocorrência desconhecido"},
    };
    expectReturnCodes(boleto, returns);

    // Reason text depends on the occurrence as well as the layout. Reason 03 names a channel for a
    // settled title but gives nothing for a title in force, and an unknown pairing yields empty
    // text.
    const ReasonCase reasons[] = {
        {c240, toeRetornoRegistroRecusado, 77, "77-Código da Remessa inválido"},
        {c240, toeRetornoDebitoTarifas, 5, "05-Tarifa de Outras Instruções"},
        {c240, toeRetornoDebitoTarifas, 50, "50 - Outros Motivos"},
        {c240, toeRetornoLiquidado, 3, "03-Agências CAIXA"},
        {c240, toeRetornoTituloEmSer, 3, ""},
        {c400, toeRetornoLiquidado, 7, "07-Correspondente CAIXAqui"},
        {c400, toeRetornoRegistroRecusado, 72, ""},
        {c400, toeRetornoTarifaDeManutencaoDeTitulosVencidos, 10, "10-Alt de dados c/ emissão / emissão de bloqueto"},
    };
    expectReasonTexts(boleto, reasons);
    // The text depends on the layout, so the layout is set before this lookup.
    boleto.LayoutRemessa = c240;
    EXPECT_TRUE(bank().ReasonTextByNumber(toeRetornoRegistroRecusado, 60).contains(QStringLiteral("\r\n\"Cedente não cadastrado\"")));

    // Commands: the segments' and the CNAB 400 detail's differ; 48 reads back as a kind written "01".
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaAlterarVencimento), QStringLiteral("06"));
    EXPECT_EQ(TZERuCaixaEconomica::RemittanceCode400(toeRemessaAlterarVencimento), QStringLiteral("05"));
    EXPECT_EQ(TZERuCaixaEconomica::RemittanceCode400(toeRemessaAlterarValorTitulo), QStringLiteral("13"));
    // 48 reads as a change of minimum value, but that kind is written as 01, so the code does not
    // round-trip.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(48), toeRemessaAlterarValorMinimo);
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaAlterarValorMinimo), QStringLiteral("01"));
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(31), toeRemessaAlterarNomeEnderecoSacado);
    EXPECT_EQ(TZERuCaixaEconomica::SettlementChannelName(14), QStringLiteral("Protestado"));
    // Channel 15 has no name and yields an empty string.
    EXPECT_EQ(TZERuCaixaEconomica::SettlementChannelName(15), QString());
}
