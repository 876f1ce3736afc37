/*
 * Tests the Banco da Amazônia bank through a shared fixture that sets the date to 5 October 2024,
 * configures one beneficiary with fixed agency, account, convênio and code, and creates titles
 * through payerTitle. Each test works through the fixture's boleto object. The tests cover nosso
 * número lengths and check digits, barcode and digitable line, remittance naming and CNAB 240
 * content, the CNAB 400 refusal, return parsing for both layouts, and the code and text tables.
 * Several tests change Convenio partway through, because the length limit, the printed digit and
 * the return layout depend on how many characters it has. One remittance is compared byte for byte
 * against a golden file.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Amazonia : BankFixture {
    void SetUp() override
    {
        // The base SetUp runs before the date and the beneficiary are configured on top of it.
        BankFixture::SetUp();
        // This date becomes the 20241005 in the remittance file name checked in
        // RemittanceNamesOfOneDay.
        startAt(QDate(2024, 10, 5));
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobBancoDaAmazonia);
        c.SetAgencia(QStringLiteral("123"));
        c.AgenciaDigito = QStringLiteral("4");
        c.SetConta(QStringLiteral("1234"));
        c.ContaDigito = QStringLiteral("5");
        // A four-character convênio is the case in which the printed nosso número carries its
        // digit and the barcode's four convênio positions are filled exactly.
        c.Convenio = QStringLiteral("1234");
        // Appears zero-filled to ten digits, as 0000098765, in the remittance file name.
        c.CodigoCedente = QStringLiteral("98765");
        sample = TitleSample::october2024("Belém", "PA", "66010-000");
    }

    // The downcast relies on SetUp having chosen cobBancoDaAmazonia, so the fixture's bank is the
    // Amazônia implementation.
    TZERuBancoAmazonia& bank() { return static_cast<TZERuBancoAmazonia&>(BankFixture::bank()); }

    // Every title uses document number 1001. When no arguments are given, the title has nosso
    // número 123 and carteira 2.
    TZERuTitulo& title(const QString& nossoNumero = QStringLiteral("123"), const QString& carteira = QStringLiteral("2"))
    {
        return payerTitle(carteira, nossoNumero, QStringLiteral("1001"));
    }
};

} // namespace

TEST_F(Amazonia, IdentityAndNossoNumeroLengths)
{
    const TZERuBanco& b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 3);
    EXPECT_EQ(b.Digito(), 5);
    EXPECT_EQ(b.Nome(), QStringLiteral("Banco da Amazônia"));
    EXPECT_EQ(b.GetCarteiraLength(), 3);
    // Carteira 001 allows 20 digits whatever the convênio is. Carteira 002 allows 16 with a
    // four-character convênio and 10 with a six-character one.
    const struct {
        const char* carteira;
        const char* convenio;
        int length;
    } lengths[] = {
        {"001", "1234", 20},
        {"002", "1234", 16},
        {"002", "123456", 10},
        {"001", "1234567", 20},
    };
    for (const auto& l : lengths) {
        boleto.Cedente().Convenio = QLatin1String(l.convenio);
        EXPECT_EQ(bank().MaxNossoNumeroLength(QLatin1String(l.carteira), {}, {}), l.length) << l.carteira << l.convenio;
    }
    // With no convênio, the length query and title creation fail with the same message, so
    // creating a title consults the length limit.
    boleto.Cedente().Convenio.clear();
    const QString required = QStringLiteral("Banco da Amazonia requer que o número do convênio seja informado.");
    EXPECT_EQ(messageOf([&] { bank().MaxNossoNumeroLength(QStringLiteral("001"), {}, {}); }), required);
    EXPECT_EQ(messageOf([&] { title(); }), required);
    // Restored before title() is called, because title() would fail without it.
    boleto.Cedente().Convenio = QStringLiteral("1234");
    // Printed as agency-digit / account-digit, built from the values set in SetUp.
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(title()), QStringLiteral("123-4 / 1234-5"));
}

TEST_F(Amazonia, CheckDigitsWorkedByHand)
{
    // The first 11 characters weighted 7, 8, 9, 2, 3, ... 9; 11 minus the remainder, "X" for 1.
    const struct {
        const char* nossoNumero;
        const char* carteira;
        const char* digit;
        const char* printed;
    } cases[] = {
        // Carteira 001 keeps 20 digits: 12300000000 weighs 1x7 + 2x8 + 3x9 = 50, remainder 6.
        {"12300000000000000000", "001", "5", "12300000000000000000"},
        // 8 x 7 = 56, remainder 1.
        {"80000000000000000000", "001", "X", "80000000000000000000"},
        // The setter zero-fills: the eleven characters weighed are zeros.
        {"123", "001", "0", "00000000000000000123"},
        // Zero-filled to 16: the first 11 are zeros.
        {"123", "002", "0", "0000000000000123.0"},
        // 12345678901: 7+16+27+8+15+24+35+48+63+0+9 = 252, remainder 10.
        {"1234567890123456", "002", "1", "1234567890123456.1"},
    };
    // Each row adds a new title. Carteira 001 prints the 20 digits with no digit attached, even
    // though a digit is computed, while carteira 002 appends a dot and the digit.
    for (const auto& c : cases) {
        TZERuTitulo& t = title(QLatin1String(c.nossoNumero), QLatin1String(c.carteira));
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.digit)) << c.nossoNumero;
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.nossoNumero;
    }
    // Only a four-character convênio prints the digit.
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // With the six-character convênio, the default title is zero-filled to the 10-digit limit and
    // printed without a digit.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(title()), QStringLiteral("0000000123"));
}

TEST_F(Amazonia, Barcodes)
{
    // Both barcodes start the same way: bank 003, currency 9, the general check digit at position
    // 5, due factor 9865 and value 0000010000. The remaining 25 characters depend on the carteira.
    const struct {
        const char* carteira;
        const char* barcode;
        const char* line;
    } cases[] = {
        {"002", "00397986500000100001234123400000000000001238", "00391.23419 23400.000008 00000.012385 7 98650000010000"},
        {"001", "00394986500000100001234000012310102400000000", "00391.23401 00012.310108 24000.000000 4 98650000010000"},
    };
    for (const auto& c : cases) {
        TZERuTitulo& t = title(QStringLiteral("123"), QLatin1String(c.carteira));
        const QString barcode = boleto.Banco().BuildBarcode(t);
        EXPECT_EQ(barcode, QLatin1String(c.barcode)) << c.carteira;
        // The digitable line is built from the barcode just produced, so a barcode error shows up
        // in both expectations.
        EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t), QLatin1String(c.line)) << c.carteira;
    }
    // A convênio wider than the barcode's four positions is refused, not cut.
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // Only checks that some error message is raised, not its wording.
    EXPECT_FALSE(messageOf([&] { boleto.Banco().BuildBarcode(title()); }).isEmpty());
}

TEST_F(Amazonia, RemittanceNamesOfOneDay)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // The stem combines the fixture date, 20241005, with the code cedente 98765 zero-filled to ten
    // digits.
    const QString stem = dir.filePath(QStringLiteral("VAN_AMZ202410050000098765_CNAB240REM"));
    EXPECT_EQ(boleto.Banco().RemittanceFileName(), stem + QStringLiteral(".001"));
    // Two empty files are created with the first two sequence suffixes, so the next name skips
    // past them to .003.
    QFile(stem + QStringLiteral(".001")).open(QIODevice::WriteOnly);
    QFile(stem + QStringLiteral(".002")).open(QIODevice::WriteOnly);
    EXPECT_EQ(boleto.Banco().RemittanceFileName(), stem + QStringLiteral(".003"));
    // An explicit name replaces the generated one but is still placed inside DirArqRemessa.
    boleto.NomeArqRemessa = QStringLiteral("escolhido.rem");
    EXPECT_EQ(boleto.Banco().RemittanceFileName(), dir.filePath(QStringLiteral("escolhido.rem")));
}

TEST_F(Amazonia, Cnab240Remittance)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(QStringLiteral("123"));
    first.StoreProtestDate(QDate(2024, 10, 20));
    first.FinePercent = 2;
    first.InterestValue = Currency::parse(QStringLiteral("0.10"));
    first.InterestDate() = QDate(2024, 10, 11);
    first.DocumentKind = QStringLiteral("NP");
    TZERuTitulo& second = title(QStringLiteral("0"), QStringLiteral("11"));
    second.StoreProtestDate(QDate(2024, 10, 13));
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    // Two titles give 10 lines: a file header, a lot header, segments P, Q and R for each title, a
    // lot trailer and a file trailer.
    const QStringList lines = remittanceLines(boleto, 4);
    ASSERT_EQ(lines.size(), 10);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    const char* segments[] = {"00001P", "00002Q", "00003R", "00004P", "00005Q", "00006R"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[2 + i].mid(8, 6), QLatin1String(segments[i])) << i;
    // The trailers count the records written.
    EXPECT_EQ(lines[8].mid(17, 6), QStringLiteral("000008"));
    EXPECT_EQ(lines[9].mid(17, 18), QStringLiteral("000001000010      "));
    EXPECT_EQ(lines[0].mid(191, 20).trimmed(), QStringLiteral("REMESSA-PRODUCAO"));

    const QString& p = lines[2];
    // Nosso número 123 followed by its check digit 0, left-justified rather than zero-filled.
    EXPECT_EQ(p.mid(37, 20), QStringLiteral("1230").leftJustified(20));
    EXPECT_EQ(p.mid(60, 2), QStringLiteral("11"));
    EXPECT_EQ(p.mid(106, 2), QStringLiteral("12"));
    // Writing the remittance leaves the title's DocumentKind at "NP", even though the record holds
    // the layout code 12.
    EXPECT_EQ(first.DocumentKind, QStringLiteral("NP"));
    // This breaks down as interest code 1, interest date 11102024 and value 000000000000010, which
    // is 0.10 with two implied decimals.
    EXPECT_EQ(p.mid(117, 24), QStringLiteral("111102024000000000000010"));
    EXPECT_EQ(p.mid(220, 4), QStringLiteral("1102"));
    // In segment R, this breaks down as fine code 2, date 11102024 and 000000000000200, which is
    // the 2 percent fine written with two decimals.
    EXPECT_EQ(lines[4].mid(65, 24), QStringLiteral("211102024000000000000200"));
    const QString& q = lines[3];
    EXPECT_EQ(q.mid(33, 40), QStringLiteral("Jose da Conceicao").rightJustified(40));
    // The postal code from the sample, 66010-000, is written without its hyphen.
    EXPECT_EQ(q.mid(128, 8), QStringLiteral("66010000"));
    // Carteira 11 numbered by the bank: "0" and 19 blanks; protest 3 days after the due date.
    const QString& bankNumbered = lines[5];
    EXPECT_EQ(bankNumbered.mid(37, 20), QStringLiteral("0") + QString(19, u' '));
    EXPECT_EQ(bankNumbered.mid(57, 1), QStringLiteral("1"));
    EXPECT_EQ(bankNumbered.mid(60, 2), QStringLiteral("11"));
    EXPECT_EQ(bankNumbered.mid(220, 4), QStringLiteral("2032"));

    boleto.Homologacao = true;
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbCliEmite;
    // The golden comparison uses a homologation run with client-issued slips, so it covers header
    // and issue fields different from those checked above.
    expectGolden(remittanceBytes(boleto, 4), QStringLiteral("amazonia_cnab240.rem"));

    // A single title: counts of what was written, never negative.
    boleto.ListadeBoletos().Clear();
    title();
    // One title gives 7 lines, so the lot trailer counts 5 records (lot header, P, Q, R, trailer)
    // and the file trailer counts 7.
    const QStringList one = remittanceLines(boleto);
    EXPECT_EQ(one[5].mid(17, 6), QStringLiteral("000005"));
    EXPECT_EQ(one[6].mid(23, 6), QStringLiteral("000007"));

    // Slips the bank pre-prints have no issue code in the layout.
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoPreEmite;
    // Pre-printed issue is rejected when the remittance is built, after the successful run that
    // used the same titles.
    EXPECT_EQ(messageOf([&] { remittanceLines(boleto); }),
              QStringLiteral("O Banco da Amazônia não aceita na remessa títulos com emissão pré-impressa pelo banco"));
}

TEST_F(Amazonia, Cnab400RemittanceIsRefused)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
    title();
    EXPECT_EQ(messageOf([&] { boleto.GenerateRemittance(1); }), QStringLiteral("CNAB 400 não implementado."));
    // The refusal comes before any file is created, so the remittance directory stays empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Amazonia, Cnab400ReturnsByConvenioLength)
{
    // Positions given to lineWith are 1-based, matching the 63-73 ranges described in this test's
    // comments.
    const QString trailer = lineWith(400, {{1, QStringLiteral("9")}});
    // The header places the file number 0000015 at 101 and puts the seven-character convênio at
    // 150. It is left blank for the six-character case.
    auto header = [](const QString& convenio7) {
        return lineWith(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                              {27, QStringLiteral("01234 00012345123456")},
                              {47, QStringLiteral("LOJA EXEMPLO LTDA")},
                              {77, QStringLiteral("003")},
                              {95, QStringLiteral("111024")},
                              {101, QStringLiteral("0000015")},
                              {150, convenio7}});
    };
    // Each detail record holds a due date of 10/10/24 with a value of 100.00 at 147. At 176 it
    // holds a credit date of 12/10/24 with a fee of 0000150, read as 1.50. The received amount,
    // 0000000009850, is read as 98.50. The occurrence code sits at 109-110.
    auto detail = [](const QString& first, const QString& code, int reasonAt, const QString& reason) {
        return lineWith(400, {{1, first},
                              {63, QStringLiteral("12345600001")},
                              {71, QStringLiteral("1234567000")},
                              {reasonAt, reason},
                              {107, QStringLiteral("02") + code + QStringLiteral("111024")},
                              {117, QStringLiteral("1001")},
                              {147, QStringLiteral("1010240000000010000")},
                              {176, QStringLiteral("1210240000150")},
                              {254, QStringLiteral("0000000009850")}});
    };
    // Six characters: nosso número at 63-73, reasons at 81-82; a reason that is not a number
    // reads as 0 and the reading goes on.
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // Three details carry occurrence codes 06, 03 and 97. The second detail's reason, A1, is not
    // numeric.
    readReturnLines(boleto, {header(QString()), detail(QStringLiteral("1"), QStringLiteral("06"), 81, QStringLiteral("01")),
                             detail(QStringLiteral("1"), QStringLiteral("03"), 81, QStringLiteral("A1")),
                             detail(QStringLiteral("1"), QStringLiteral("97"), 81, QString()), trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    // The 71 field overwrites positions 71-73 of "12345600001", which turns its tail into "123".
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("12345600123")); // 63-73, the next field starting at 71
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    // The six-character form gives the settlement code without its leading zero. The
    // seven-character form below keeps "06".
    EXPECT_EQ(paid.SettlementCode(), QStringLiteral("6"));
    EXPECT_EQ(paid.SettlementText(), QStringLiteral("06-Liquidação Normal"));
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("01-Liquidação normal")});
    EXPECT_EQ(paid.CreditDate, QDate(2024, 10, 12));
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("1.50")));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("98.50")));
    const TZERuTitulo& refused = boleto.ListadeBoletos()[1];
    EXPECT_EQ(refused.ReasonCodes, QStringList{QStringLiteral("A1")});
    // A non-numeric reason keeps its code but has an empty text.
    EXPECT_EQ(refused.ReasonTexts, QStringList{QString()});
    const TZERuTitulo& sustained = boleto.ListadeBoletos()[2];
    // Return code 97 maps to occurrence kind 226. The Codes test checks the same mapping.
    EXPECT_EQ(int(sustained.Occurrence.Kind), 226);
    EXPECT_EQ(sustained.Occurrence.Description(), QStringLiteral("24-Sustar Protesto"));
    // The bank's own length is back, so a new title gets the same digit as before.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 16);

    // Seven characters: the other form, nosso número at 71-80, lines "7" too.
    boleto.Cedente().Convenio = QStringLiteral("1234567");
    readReturnLines(boleto, {header(QStringLiteral("1234567")),
                             detail(QStringLiteral("7"), QStringLiteral("06"), 87, QStringLiteral("XX")), trailer});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& seven = boleto.ListadeBoletos()[0];
    // The seven-character form takes positions 71-80 and zero-fills them to 20 digits.
    EXPECT_EQ(seven.NossoNumero(), QStringLiteral("00000000001234567000"));
    EXPECT_EQ(seven.SettlementCode(), QStringLiteral("06"));
    EXPECT_EQ(seven.ReasonTexts, QStringList{QString()});

    boleto.Cedente().SetConta(QStringLiteral("999"));
    // With the beneficiary's account changed, reading the same header fails. Only a non-empty
    // message is checked.
    EXPECT_FALSE(messageOf([&] { readReturnLines(boleto, {header(QString()), trailer}); }).isEmpty());

    // Taken from the file, the beneficiary is the header's: name, digits and convênio as written.
    boleto.Cedente().SetConta(QStringLiteral("1234"));
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // When the beneficiary is read from the return file, its name comes from position 47 and
    // CodigoCedente becomes 123456, replacing the 98765 set in SetUp.
    boleto.LeCedenteRetorno = true;
    readReturnLines(boleto, {header(QString()), trailer});
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA EXEMPLO LTDA"));
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("4"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("5"));
    EXPECT_EQ(boleto.Cedente().Convenio, QStringLiteral("123456"));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("123456"));
}

TEST_F(Amazonia, Cnab240Return)
{
    // At 143 comes a 2 and then the date 11102024, which becomes DataArquivo. At 158 comes the
    // file number 000015.
    const QString header = lineWith(240, {{1, QStringLiteral("00300000")},
                                          {18, QStringLiteral("211222333000181")},
                                          {33, QStringLiteral("00000000000000001234")},
                                          {53, QStringLiteral("001234000000000123455")},
                                          {73, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {143, QStringLiteral("211102024")},
                                          {158, QStringLiteral("000015")}});
    const QString lot = lineWith(240, {{1, QStringLiteral("00300011T01")}});
    // Segment T carries occurrence 06 at 16-17 and nosso número 123 at 38. It also holds due date
    // 10102024 with value 100.00, a fee of 1.50, and reason codes 00 and 01 at 214-215 and
    // 218-219.
    const QString t = lineWith(240, {{1, QStringLiteral("0030001300001T 06")},
                                     {38, QStringLiteral("123")},
                                     {58, QStringLiteral("21001")},
                                     {74, QStringLiteral("10102024000000000010000")},
                                     {106, QStringLiteral("VENDA 1001")},
                                     {199, QStringLiteral("000000000000150")},
                                     {214, QStringLiteral("00  01")}});
    // Segment U holds the received amount of 98.50. At 138 it holds the occurrence date 11102024,
    // followed by an all-zero credit date.
    const QString u = lineWith(240, {{1, QStringLiteral("0030001300002U 06")},
                                     {78, QStringLiteral("000000000009850")},
                                     {138, QStringLiteral("1110202400000000")}});
    const QString trailer = lineWith(240, {{1, QStringLiteral("00399999")}});
    // The U segment placed before any T creates no title, so the single title comes from the T
    // segment.
    readReturnLines(boleto, {header, lot, u, t, u, trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 11));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("00000000000000000123"));
    EXPECT_EQ(paid.Carteira(), QStringLiteral("002"));
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06 – Liquidação"));
    EXPECT_EQ(paid.ReasonCodes, (QStringList{QStringLiteral("00"), QStringLiteral("01")}));
    EXPECT_EQ(paid.ReasonTexts, (QStringList{QString(), QStringLiteral("01-Liquidação normal")}));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("98.50")));
    EXPECT_EQ(paid.OccurrenceDate, QDate(2024, 10, 11));
    // An all-zero credit date gives an invalid QDate instead of a date.
    EXPECT_EQ(paid.CreditDate, QDate());
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 16);

    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    boleto.Cedente().SetCNPJCPF(QStringLiteral("52998224725"));
    // The header's registration number, 211222333000181 at 18, no longer matches the beneficiary's
    // CPF, so the reading stops with this message.
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, lot, trailer}); }),
              QStringLiteral("CNPJ\\CPF do arquivo inválido"));
}

TEST_F(Amazonia, Codes)
{
    const struct {
        TZERuLayoutRemessa layout;
        int code;
        int kind;
        const char* text;
    } returns[] = {
        {TZERuLayoutRemessa::c400, 97, 226, "24-Sustar Protesto"},
        {TZERuLayoutRemessa::c400, 7, 209, "07-Liquidação por Conta"},
        {TZERuLayoutRemessa::c400, 1, 218, "Código de ocorrência desconhecido"},
        {TZERuLayoutRemessa::c240, 15, 117, "15 – Franco de Pagamento"},
        {TZERuLayoutRemessa::c240, 1, 218, "Código de ocorrência desconhecido"},
    };
    // The same numeric code can mean different things in the two layouts. Code 1 is unknown in
    // both and maps to kind 218 with a generic text.
    for (const auto& r : returns) {
        boleto.LayoutRemessa = r.layout;
        const TZERuOccurrenceType kind = bank().OccurrenceFromReturnCode(r.code);
        EXPECT_EQ(int(kind), r.kind) << r.code;
        EXPECT_EQ(bank().OccurrenceText(kind), QString::fromUtf8(r.text)) << r.code;
    }
    boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
    // The reverse mapping gives back 97 for the sustained-protest expenses kind read above.
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoDespesasSustacaoProtesto), QStringLiteral("97"));
    EXPECT_EQ(bank().ReasonTextByNumber(toeRetornoBaixado, 15), QStringLiteral("15-Protestado"));
    EXPECT_EQ(bank().ReasonTextByNumber(toeRetornoComandoRecusado, 67), QStringLiteral("66-Título/carne rejeitado"));
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // CNAB 240 has its own reason table. Reason 15 reads differently than in CNAB 400, and 16 has
    // no text.
    EXPECT_EQ(bank().ReasonTextByNumber(toeRetornoBaixado, 15), QStringLiteral("15-Título Excluído"));
    EXPECT_EQ(bank().ReasonTextByNumber(toeRetornoBaixado, 16), QString());

    const struct {
        TZERuOccurrenceType kind;
        const char* code;
    } movements[] = {
        {toeRemessaRegistrar, "01"},
        {toeRemessaBaixar, "02"},
        {toeRemessaDispensarJuros, "31"},
        {toeRemessaAlterarNomeEnderecoSacado, "12"},
        {toeRemessaCancelarInstrucaoProtesto, "10"},
    };
    // MovementCode is static and does not depend on the layout set on the boleto.
    for (const auto& m : movements)
        EXPECT_EQ(TZERuBancoAmazonia::MovementCode(m.kind), QLatin1String(m.code)) << int(m.kind);
}
