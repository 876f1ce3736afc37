/*
 * Tests the TZERuBancoSicredi collection code on a boleto prepared by the fixture. SetUp fixes the
 * clock, selects the bank by collection type, fills in the beneficiary and a payer sample, and
 * title() adds one payer title with carteira 1 per call. Nosso número depends on the title's
 * document date, and file names and header dates depend on the fixed clock, so the expected
 * strings are tied to both. Tests call bank-specific methods through bank(), write remittances
 * with remittanceLines or remittanceBytes, and compare fixed offsets or a stored file. Returns are
 * read with readReturnLines, and refusals are compared by the message text that messageOf catches.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Sicredi : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        // The fixed day feeds the CNAB 400 header date and the remittance file name. Nosso número
        // takes its year from the title's DocumentDate instead, as the changed DocumentDate below
        // shows.
        startAt(QDate(2024, 10, 5));
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobSicred);
        c.SetAgencia(QStringLiteral("0101"));
        // The two-character agency digit is the posto that appears as 02 in the printed
        // agency/account and in the barcode free field.
        c.AgenciaDigito = QStringLiteral("02");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        c.CodigoCedente = QStringLiteral("12345");
        // Modality 1 is the first character of the barcode free field.
        c.Modalidade = QStringLiteral("1");
        c.Cidade = QStringLiteral("Porto Alegre");
        sample = TitleSample::october2024("Porto Alegre", "RS", "90010-100");
    }

    /// The worked example: document date in 2024, nosso número 00123.
    TZERuTitulo& title(int nossoNumero = 123, const QString& document = QStringLiteral("1001"))
    {
        // The nosso número is passed as a number, so 7 becomes "7" and is zero-padded only when
        // printed or written.
        return payerTitle(QStringLiteral("1"), QString::number(nossoNumero), document);
    }
};

} // namespace

TEST_F(Sicredi, Identity)
{
    const TZERuBanco& b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 748);
    EXPECT_EQ(b.Digito(), 10);
    EXPECT_EQ(b.Nome(), QStringLiteral("Sicredi"));
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), 5);
    EXPECT_EQ(b.GetAccountLength(), 5);
    EXPECT_EQ(b.GetCarteiraLength(), 1);
    EXPECT_EQ(b.LayoutVersaoArquivo(), 81);
    EXPECT_EQ(b.LayoutVersaoLote(), 40);
    EXPECT_EQ(boleto.Banco().LocalPagamento(),
              QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do Sicredi"));
    TZERuTitulo& t = title();
    // The limit of five digits makes a six-digit nosso número throw, and the message quotes the
    // limit.
    EXPECT_EQ(messageOf([&] { t.StoreNossoNumero(QStringLiteral("123456")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 5"));
    // The interest code takes a letter here: B is accepted and the digit 5 is refused.
    EXPECT_TRUE(messageOf([&] { t.StoreInterestCode(QStringLiteral("B")); }).isEmpty());
    EXPECT_FALSE(messageOf([&] { t.StoreInterestCode(QStringLiteral("5")); }).isEmpty());
}

TEST_F(Sicredi, NossoNumeroOfYearByteSequenceAndDigit)
{
    // Check digits by hand: 0101 02 12345 24 2 00123 weighted 2..9 from the right sums 156,
    // remainder 2, digit 9. The other numbers give the remainders named beside them.
    const struct {
        int nossoNumero;
        const char* printed;
    } cases[] = {
        {123, "24/200123-9"}, // remainder 2
        {7, "24/200007-0"},   // remainder 0
        {2, "24/200002-0"},   // remainder 1
        {8, "24/200008-9"},   // remainder 2
        {1, "24/200001-1"},   // remainder 10
    };
    for (const auto& c : cases) {
        TZERuTitulo& t = title(c.nossoNumero);
        // The printed form is a two-digit year, a slash, byte 2, the five-digit sequence, a dash
        // and the digit. Remainders 0 and 1 give digit 0, and any other remainder r gives 11 minus
        // r, so 2 gives 9 and 10 gives 1.
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.nossoNumero;
    }
    TZERuTitulo& t = title();
    // The free field is modality 1, then 1, nosso número 242001239 with its digit, agency 0101,
    // posto 02, code 12345, and then 105.
    EXPECT_EQ(bank().BarcodeFreeField(t), QStringLiteral("1124200123901010212345105"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0101.02.12345"));
    t.DocumentDate = QDate(2025, 1, 2);
    // The year follows DocumentDate, not the clock.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t).left(3), QStringLiteral("25/"));

    // The modality starts the free field; a posto of one digit is written with two.
    boleto.Cedente().Modalidade = QStringLiteral(" 3 ");
    // The modality is trimmed, so " 3 " starts the field with 3.
    EXPECT_TRUE(bank().BarcodeFreeField(t).startsWith(QStringLiteral("31")));
    boleto.Cedente().Modalidade.clear();
    boleto.Cedente().AgenciaDigito = QStringLiteral("2");
    // An empty modality still writes 1, the same as the fixture's value.
    EXPECT_TRUE(bank().BarcodeFreeField(t).startsWith(QStringLiteral("11")));
    // Posto 2 is padded to 02 at offset 15, right after the four-digit agency, and the printed
    // form below keeps 02 too.
    EXPECT_EQ(bank().BarcodeFreeField(t).mid(15, 2), QStringLiteral("02"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0101.02.12345"));
}

TEST_F(Sicredi, BarcodeAndDigitableLine)
{
    const struct {
        const char* amount;
        const char* barcode;
    } cases[] = {
        {"100.00", "74899986500000100001124200123901010212345105"},
        // Remainders 0 and 1 of the barcode's modulus 11 both write the digit 1.
        {"101.89", "74891986500000101891124200123901010212345105"},
        {"101.77", "74891986500000101771124200123901010212345105"},
    };
    // The barcode is 748, currency 9, the general digit, factor 9865, the ten-digit amount and
    // then the free field checked above. Only the amount differs between rows, so only the amount
    // and the general digit move.
    for (const auto& c : cases) {
        TZERuTitulo& t = title();
        t.StoreAmount(Currency::parse(QLatin1String(c.amount)));
        EXPECT_EQ(boleto.Banco().BuildBarcode(t), QLatin1String(c.barcode)) << c.amount;
    }
    TZERuTitulo& t = title();
    // The first block 74891.12420 is 748, 9, the free field's first five digits 11242 and their
    // own digit 0. The general digit 9, then the factor and the amount, come last.
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(boleto.Banco().BuildBarcode(t), t),
              QStringLiteral("74891.12420 00123.901019 02123.451052 9 98650000010000"));
}

TEST_F(Sicredi, TitleTheBankNumbersHasNoBarcodeUntilItIsNumbered)
{
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    // A bank-issued title with nosso número 0 has nothing to print. It refuses both the barcode
    // and the digitable line with the same message until a number is stored.
    TZERuTitulo& t = title(0);
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QString());
    const QString refused = QStringLiteral("Título sem nosso número: o código de barras e a linha digitável do "
                                           "Sicredi só podem ser gerados depois que o banco numerar o título");
    EXPECT_EQ(messageOf([&] { boleto.Banco().BuildBarcode(t); }), refused);
    EXPECT_EQ(messageOf([&] { boleto.Banco().BuildDigitableLine(QString(), t); }), refused);
    // Numbered by the bank, it prints and gets its code.
    t.StoreNossoNumero(QStringLiteral("123"));
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QStringLiteral("24/200123-9"));
    EXPECT_EQ(boleto.Banco().BuildBarcode(t).size(), 44);
    // A beneficiary who numbers its own titles prints number 00000 as it is.
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbCliEmite;
    t.StoreNossoNumero(QStringLiteral("0"));
    // A client-issued title keeps 00000 and prints it after the year and byte.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t).left(9), QStringLiteral("24/200000"));
}

TEST_F(Sicredi, CodeMappingsOfTheLayouts)
{
    const struct {
        int kind;
        const char* c400;
        const char* c240;
    } discounts[] = {
        {0, "A", "0"},
        {1, "A", "1"},
        {2, "B", "2"},
        {5, "B", "5"},
        {6, "B", "6"},
        {7, "A", "7"},
        {9, "A", "0"},
    };
    // CNAB 400 turns discount kinds into the letters A or B. CNAB 240 writes the kinds shown here
    // as their own digit, except 9, which becomes 0.
    for (const auto& d : discounts) {
        boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
        EXPECT_EQ(bank().DiscountKindCode(d.kind), QLatin1String(d.c400)) << d.kind;
        boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
        EXPECT_EQ(bank().DiscountKindCode(d.kind), QLatin1String(d.c240)) << d.kind;
    }
    TZERuTitulo& t = title();
    t.DiscountAmount1 = Currency(5);
    t.DiscountDate1() = QDate(2024, 10, 8);
    t.DiscountKind1() = 1;
    // DiscountDateText gives the first discount's date in the format asked for.
    EXPECT_EQ(bank().DiscountDateText(t, QStringLiteral("ddmmyyyy")), QStringLiteral("08102024"));
    t.DiscountKind1() = 3;
    // Kind 3 writes zeros although a date is set.
    EXPECT_EQ(bank().DiscountDateText(t, QStringLiteral("ddmmyyyy")), QStringLiteral("00000000"));
    t.DiscountKind1() = 1;
    t.DiscountDate1() = QDate();
    // With no date, it writes as many zeros as the format string has characters: six for ddmmyy.
    EXPECT_EQ(bank().DiscountDateText(t, QStringLiteral("ddmmyy")), QStringLiteral("000000"));

    // Instruction kind 2 has the code C and a text, while 7 has neither and writes a space with an
    // empty text.
    EXPECT_EQ(bank().InstructionKindCode(2), QStringLiteral("C"));
    EXPECT_EQ(bank().InstructionKindText(2), QStringLiteral("Desconto por dia de antecipação "));
    EXPECT_EQ(bank().InstructionKindCode(7), QStringLiteral(" "));
    EXPECT_EQ(bank().InstructionKindText(7), QString());
}

TEST_F(Sicredi, RemittanceNamesOfOneDay)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    const QStringList extensions = {QStringLiteral(".crm"), QStringLiteral(".rm2"), QStringLiteral(".rm3"),
                                    QStringLiteral(".rm4"), QStringLiteral(".rm5"), QStringLiteral(".rm6"),
                                    QStringLiteral(".rm7"), QStringLiteral(".rm8"), QStringLiteral(".rm9"),
                                    QStringLiteral(".rm0")};
    // Each call returns the next free name in DirArqRemessa. The name is code 12345, a month
    // character and the two-digit day, with .crm for the day's first file, then .rm2 to .rm9 and
    // .rm0.
    for (const QString& extension : extensions) {
        const QString path = boleto.Banco().RemittanceFileName();
        EXPECT_EQ(path, dir.filePath(QStringLiteral("12345O05") + extension));
        // Creating the file is what moves the next call on to the next extension.
        QFile(path).open(QIODevice::WriteOnly);
    }
    // With all ten names of the day taken, the call throws.
    EXPECT_EQ(messageOf([&] { boleto.Banco().RemittanceFileName(); }),
              QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 9), QTime(8, 0)));
    // Under a clock in the third month on day 9, the month is written 3 and the day 09, while the
    // fixture's month is written O.
    EXPECT_EQ(QFileInfo(boleto.Banco().RemittanceFileName()).fileName(), QStringLiteral("12345309.crm"));
    boleto.NomeArqRemessa = QStringLiteral("12345O05.crm");
    // A name already set in NomeArqRemessa is used as given, inside DirArqRemessa, even though
    // that file exists.
    EXPECT_EQ(boleto.Banco().RemittanceFileName(), dir.filePath(QStringLiteral("12345O05.crm")));
}

TEST_F(Sicredi, Cnab400RecordsAreNumberedWithoutGaps)
{
    // Record 8 belongs to a beneficiary with a PIX key, so the key is taken away before the
    // second title to give it record 1 alone.
    boleto.Cedente().PIX.Chave = QStringLiteral("pix@loja.com.br");
    TZERuTitulo& first = title(123, QStringLiteral("1001"));
    first.Messages << QStringLiteral("Não receber após 30 dias");
    TZERuTitulo& second = title(124, QStringLiteral("1002"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The record writers are called directly, in header, detail, trailer order, on one
    // TZERuRemessa. Flush must succeed before the buffer holds the lines.
    TZERuRemessa file(buffer, 7, Clock::now(), false);
    bank().WriteHeader400(file);
    bank().WriteDetail400(first, file);
    boleto.Cedente().PIX.Chave.clear();
    bank().WriteDetail400(second, file);
    bank().WriteTrailer400(file);
    ASSERT_TRUE(file.Flush());
    // Records end in CRLF, and SkipEmptyParts drops the empty piece after the last one.
    const QStringList lines = QString::fromLatin1(buffer.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // After the header come 1 and 2 for the first title and its message, 8 for its PIX record, 1
    // for the second title and 9 for the trailer. The sequence numbers run from 000001 to 000006
    // with no gap.
    const char* kinds = "12819";
    EXPECT_EQ(lines[0].left(1), QStringLiteral("0"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
        if (i > 0) {
            EXPECT_EQ(lines[i][0], QChar(kinds[i - 1])) << i;
        }
    }
    // The PIX record starts with 8 and nosso número 242001239.
    EXPECT_EQ(lines[3].left(18), QStringLiteral("8242001239") + QString(7, u' ') + u'H');
}

TEST_F(Sicredi, Cnab400DetailFields)
{
    TZERuTitulo& t = title();
    t.CompanyTitleId = QStringLiteral("VENDA 1001");
    t.StoreProtestDate(QDate(2024, 10, 15));
    t.FinePercent = 2;
    // Header, one detail and the trailer, for file number 7.
    const QStringList lines = remittanceLines(boleto, 7);
    ASSERT_EQ(lines.size(), 3);
    const QString& h = lines[0];
    // Code 12345 followed by the beneficiary's CNPJ digits.
    EXPECT_EQ(h.mid(26, 19), QStringLiteral("1234511222333000181"));
    // The bank number, the name padded to fifteen characters and the clock's day as yyyymmdd.
    EXPECT_EQ(h.mid(76, 26), QStringLiteral("748SICREDI        20241005"));
    // File number 7 padded to seven digits.
    EXPECT_EQ(h.mid(110, 7), QStringLiteral("0000007"));
    // Version 2.00 and sequence 000001 close the header.
    EXPECT_EQ(h.mid(390, 10), QStringLiteral("2.00000001"));
    const QString& d = lines[1];
    EXPECT_EQ(d.left(20), QStringLiteral("1AAA") + QString(12, u' ') + QStringLiteral("AAA "));
    // Nosso número with its digit, without the printed slash and dash.
    EXPECT_EQ(d.mid(47, 9), QStringLiteral("242001239"));
    EXPECT_EQ(d.mid(62, 12), QStringLiteral("20241005 N B"));
    // The 2 percent fine is written as 0200.
    EXPECT_EQ(d.mid(92, 4), QStringLiteral("0200"));
    // Command 01, then CompanyTitleId.
    EXPECT_EQ(d.mid(108, 12), QStringLiteral("01VENDA 1001"));
    // A for kind DM, N for acceptance, and at the end the protest pair: instruction 06 with 05
    // days.
    EXPECT_EQ(d.mid(148, 12), QStringLiteral("AN0110240605"));
    EXPECT_EQ(d.mid(218, 16), QStringLiteral("1000052998224725"));
    // The payer's name is upper-cased and stripped of accents.
    EXPECT_EQ(d.mid(234, 40).trimmed(), QStringLiteral("JOSE DA CONCEICAO"));
    // Street, number, district, city and state are joined by commas in one field.
    EXPECT_EQ(d.mid(274, 40).trimmed(), QStringLiteral("RUA DAS FLORES,10,CENTRO,PORTO ALEGRE,RS"));
    // The CEP is written as its digits without the dash.
    EXPECT_EQ(d.mid(326, 8), QStringLiteral("90010100"));
    // The trailer is 9, 1, bank 748, code 12345, blanks and sequence 000003.
    EXPECT_EQ(lines[2], QStringLiteral("9174812345") + QString(384, u' ') + QStringLiteral("000003"));

    // The protest pair: fewer than three days writes none; more than 99 days does not fit.
    const struct {
        QDate protest;
        const char* pair;
    } protests[] = {
        {QDate(2024, 10, 12), "0000"},
        {QDate(2024, 10, 13), "0603"},
        {QDate(2024, 10, 15), "0605"},
    };
    // The protest dates lie two, three and five days after one base date: two days writes 0000,
    // three writes 0603 and five writes 0605.
    for (const auto& p : protests) {
        t.StoreProtestDate(p.protest);
        EXPECT_EQ(remittanceLines(boleto)[1].mid(156, 4), QLatin1String(p.pair));
    }
    // 150 days past that base overflows the two-digit field, and the message quotes 150.
    t.StoreProtestDate(QDate(2025, 3, 9));
    EXPECT_EQ(messageOf([&] { remittanceLines(boleto); }),
              QStringLiteral("O campo \"Dias de Protesto\" aceita no máximo 2 caracteres no arquivo; valor informado: \"150\""));
}

TEST_F(Sicredi, Cnab400DocumentKindIsWrittenAsItsLetterAndTheTitleKeepsItsKind)
{
    const struct {
        const char* kind;
        char letter;
    } kinds[] = {
        {"DM", 'A'},
        {"DMI", 'A'},
        {"NP", 'C'},
        {"DSI", 'J'},
        {"OS", 'K'},
        {"XX", 'A'},
    };
    for (const auto& k : kinds) {
        // Clearing leaves exactly one title, so its detail is always lines[1].
        boleto.ListadeBoletos().Clear();
        TZERuTitulo& t = title();
        t.DocumentKind = QLatin1String(k.kind);
        // DM and DMI give A, NP gives C, DSI gives J and OS gives K, and an unknown XX falls back
        // to A.
        EXPECT_EQ(remittanceLines(boleto)[1][148], QChar(k.letter)) << k.kind;
        // A second file of the same title writes the same letter.
        EXPECT_EQ(remittanceLines(boleto)[1][148], QChar(k.letter)) << k.kind;
        // Writing the letter leaves the title's own DocumentKind unchanged.
        EXPECT_EQ(t.DocumentKind, QLatin1String(k.kind));
    }
}

TEST_F(Sicredi, Cnab400ModalityThreeUsesTheShortAddressAndItsOptionalRecords)
{
    boleto.Cedente().Modalidade = QStringLiteral("3");
    TZERuTitulo& t = title();
    t.NormalPrint = false;
    t.InstalmentNumber = 2;
    t.InstalmentCount = 12;
    t.Messages << QStringLiteral("um") << QStringLiteral("dois") << QStringLiteral("três") << QStringLiteral("quatro")
               << QStringLiteral("cinco");
    t.InformationLines() = {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"), QStringLiteral("l4"),
                            QStringLiteral("l5"), QStringLiteral("l6")};
    TZERuSacadoAvalista& g = t.Sacado().Guarantor();
    g.Name = QStringLiteral("Avalista SA");
    g.Document = QStringLiteral("11.222.333/0001-81");
    g.Street = QStringLiteral("Av Brasil");
    g.PostalCode = QStringLiteral("90010-200");
    g.State = QStringLiteral("RS");
    t.DiscountAmount2() = Currency(3);
    const QStringList noCity = remittanceLines(boleto);
    // Without the guarantor's city and the second discount's date: records 1, 2, 5E and 5E.
    ASSERT_EQ(noCity.size(), 6);
    g.City = QStringLiteral("Canoas");
    t.DiscountDate2() = QDate(2024, 10, 9);
    const QStringList lines = remittanceLines(boleto);
    // The guarantor's city adds record 6, and the second discount's date adds a record for that
    // discount, making eight lines.
    ASSERT_EQ(lines.size(), 8);
    const QString& d = lines[1];
    EXPECT_EQ(d.left(4), QStringLiteral("1C B"));
    // The instalment, 02 of 12, ends this span.
    EXPECT_EQ(d.mid(56, 22), QStringLiteral(" B") + QString(13, u' ') + QStringLiteral("N  0212"));
    EXPECT_EQ(d.mid(149, 1), QStringLiteral(" "));
    // Under modality 3 the protest pair is blank.
    EXPECT_EQ(d.mid(156, 4), QStringLiteral("    "));
    // Modality 3 writes the short address without the city, and puts city and state in their own
    // fields at 334, the city padded to twenty-five characters.
    EXPECT_EQ(d.mid(274, 40).trimmed(), QStringLiteral("RUA DAS FLORES,10,CENTRO"));
    EXPECT_EQ(d.mid(334, 27), QStringLiteral("PORTO ALEGRE             RS"));
    EXPECT_EQ(lines[2].left(1), QStringLiteral("2"));
    // The fourth message sits at offset 261 of record 2, upper-cased.
    EXPECT_EQ(lines[2].mid(261, 80).trimmed(), QStringLiteral("QUATRO"));
    // The 5E records carry code 12345, nosso número with its digit and numbered information lines,
    // such as 01 for L1, upper-cased.
    EXPECT_EQ(lines[3].left(19), QStringLiteral("5E123450242001239 C"));
    EXPECT_EQ(lines[3].mid(19, 4), QStringLiteral("01L1"));
    EXPECT_EQ(lines[4].mid(18, 5), QStringLiteral("A05L5"));
    // After the six information lines, the next slot, 07, is written with blank text.
    EXPECT_EQ(lines[4].mid(183, 2), QStringLiteral("07"));
    EXPECT_EQ(lines[4].mid(185, 80), QString(80, u' '));
    EXPECT_EQ(lines[5].left(31), QStringLiteral("6      2420012391001      00000"));
    // The guarantor record ends with its CEP digits and its state.
    EXPECT_EQ(lines[5].mid(151, 10), QStringLiteral("90010200RS"));
    // The second discount's date as ddmmyy, and 3.00 as thirteen digits.
    EXPECT_EQ(lines[6].mid(54, 19), QStringLiteral("0910240000000000300"));
    // A title being written off sends no message record.
    t.Occurrence.Kind = toeRemessaBaixar;
    EXPECT_EQ(remittanceLines(boleto).size(), 7);
}

TEST_F(Sicredi, Cnab400GoldenRemittance)
{
    boleto.Cedente().PIX.Chave = QStringLiteral("11222333000181");
    TZERuTitulo& first = title(123, QStringLiteral("1001"));
    first.CompanyTitleId = QStringLiteral("VENDA 1001");
    first.Messages << QStringLiteral("Não receber após 30 dias");
    first.StoreProtestDate(QDate(2024, 10, 15));
    first.InterestValue = Currency::parse(QStringLiteral("0.10"));
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2024, 10, 8);
    first.PixQRCode().TxId = QStringLiteral("TX0001");
    TZERuTitulo& second = title(124, QStringLiteral("1002"));
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Occurrence.Kind = toeRemessaOutrasOcorrencias;
    second.Occurrence.InstructionKind = 1;
    // This file adds a PIX CNPJ key with a TxId, protest, interest, a discount and a message. The
    // second title is a legal-person payer under the other-occurrences command with instruction
    // kind 1.
    expectGolden(remittanceBytes(boleto, 7), QStringLiteral("sicredi_cnab400.rem"));
}

TEST_F(Sicredi, Cnab400Return)
{
    // Positions count from 1: code 12345 at 27, CNPJ at 32, bank 748 at 77, the file date at 95
    // and file number 15 at 111.
    const QString header = lineWith(400, {{1, QStringLiteral("02RETORNO01COBRANCA       12345")},
                                          {32, QStringLiteral("11222333000181")},
                                          {77, QStringLiteral("748SICREDI")},
                                          {95, QStringLiteral("20241006")},
                                          {111, QStringLiteral("0000015")}});
    // Each detail holds its carteira at 14, the occurrence code at 109 followed by a date, reasons
    // at 319 and the credit date at 329.
    auto detail = [](const QString& carteira, const QString& code, const QString& reasons) {
        return lineWith(400, {{1, QStringLiteral("1")},
                              {14, carteira},
                              {48, QStringLiteral("242001239")},
                              {109, code + QStringLiteral("061024")},
                              {117, QStringLiteral("1001")},
                              {147, QStringLiteral("101024")},
                              {153, QStringLiteral("0000000010000")},
                              {175, QStringLiteral("C0000000000150")},
                              {254, QStringLiteral("0000000010000")},
                              {295, QStringLiteral("X")},
                              {319, reasons},
                              {329, QStringLiteral("20241007")}});
    };
    const QString pix = lineWith(400, {{1, QStringLiteral("8")},
                                       {21, QStringLiteral("TX0001")},
                                       {57, QStringLiteral("qr.sicredi.com.br/v2/ab")},
                                       {135, QStringLiteral("00020101021226")}});
    const QString trailer = lineWith(400, {{1, QStringLiteral("9")}});
    // The first PIX line comes before any title and is dropped, while the second follows the paid
    // title and joins it. The short line of another kind is skipped.
    readReturnLines(boleto, {header, pix, detail(QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("00")),
                             pix, QStringLiteral("0 a line of another kind"),
                             detail(QStringLiteral("1"), QStringLiteral("19"), QString()),
                             detail(QStringLiteral("3"), QStringLiteral("03"), QStringLiteral("A1B7")), trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 6));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("12345"));
    EXPECT_EQ(boleto.Cedente().CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("242001239"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação"));
    EXPECT_EQ(paid.ReasonCodes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("00-Ocorrência aceita, liquidação normal")});
    EXPECT_EQ(paid.DueDate(), QDate(2024, 10, 10));
    EXPECT_EQ(paid.DocumentKind, QStringLiteral("NP"));
    // The thirteen digits after the C at 175 give the fee, 1.50.
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("1.50")));
    EXPECT_EQ(paid.ReceivedAmount, Currency(100));
    EXPECT_EQ(paid.CreditDate, QDate(2024, 10, 7));
    // CompanyTitleId keeps the field's padding, so it is compared trimmed.
    EXPECT_EQ(paid.CompanyTitleId.trimmed(), QStringLiteral("1001"));
    // The PIX line after a title belongs to it; the one before any title is left alone.
    EXPECT_EQ(paid.PixQRCode().TxId, QStringLiteral("TX0001"));
    EXPECT_EQ(paid.PixQRCode().Url, QStringLiteral("qr.sicredi.com.br/v2/ab"));
    const TZERuTitulo& protest = boleto.ListadeBoletos()[1];
    // With its reason field blank, this occurrence-19 line takes the X at 295 as its reason.
    EXPECT_EQ(protest.ReasonCodes, QStringList{QStringLiteral("X")});
    EXPECT_EQ(protest.ReasonTexts, QStringList{QStringLiteral("D - Desprezado")});
    const TZERuTitulo& other = boleto.ListadeBoletos()[2];
    EXPECT_EQ(other.NossoNumero(), QStringLiteral("242001239"));
    // This carteira-3, occurrence-03 line reads no due date and gives kind DM.
    EXPECT_EQ(other.DueDate(), QDate());
    EXPECT_EQ(other.DocumentKind, QStringLiteral("DM"));
    // Of the A1B7 written at 319, only A1 comes back as a reason.
    EXPECT_EQ(other.ReasonCodes, QStringList{QStringLiteral("A1")});
    EXPECT_EQ(other.ReasonTexts, QStringList{QStringLiteral("A1-Praça do sacado não cadastrada")});
    // The bank's own length is back once the file is read.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 5);

    // A code that differs from the header's is refused, and TamanhoMaximoNossoNum is back to 5
    // after the throw as well.
    boleto.Cedente().CodigoCedente = QStringLiteral("54321");
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, trailer}); }),
              QStringLiteral("Agencia\\Conta do arquivo inválido"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 5);
}

TEST_F(Sicredi, Cnab240SegmentsAndCounters)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(123, QStringLiteral("1001"));
    first.CompanyTitleId = QStringLiteral("Venda 1001");
    first.StoreProtestDate(QDate(2024, 10, 11));
    title(124, QStringLiteral("1002"));
    // Each of the two titles writes P, Q and R; with headers and trailers that makes ten lines of
    // 240.
    const QStringList lines = remittanceLines(boleto, 3);
    ASSERT_EQ(lines.size(), 10);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    const char* segments[] = {"00001P", "00002Q", "00003R", "00004P", "00005Q", "00006R"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[2 + i].mid(8, 6), QLatin1String(segments[i])) << i;
    EXPECT_EQ(lines[8].mid(17, 6), QStringLiteral("000008"));
    EXPECT_EQ(lines[9].mid(23, 6), QStringLiteral("000010"));
    const QString& h = lines[0];
    // Agency 00101, a space, account 000000012345 with digit 6, and a space.
    EXPECT_EQ(h.mid(52, 20), QStringLiteral("00101 0000000123456 "));
    EXPECT_EQ(h.mid(102, 30).trimmed(), QStringLiteral("SICREDI"));
    // The clock's date and time, file number 000003, layout version 081 as LayoutVersaoArquivo
    // reports, and then 01600.
    EXPECT_EQ(h.mid(143, 28), QStringLiteral("0510202409150000000308101600"));
    const QString& p = lines[2];
    // Nosso número with its digit, zero-padded to twenty.
    EXPECT_EQ(p.mid(37, 20), QStringLiteral("24200123900000000000"));
    EXPECT_EQ(p.mid(57, 5), QStringLiteral("11122"));
    // Document kind 99, then acceptance N.
    EXPECT_EQ(p.mid(106, 3), QStringLiteral("99N"));
    // CompanyTitleId is upper-cased.
    EXPECT_EQ(p.mid(195, 25).trimmed(), QStringLiteral("VENDA 1001"));
    // Protest code 1 with 01 day for a protest one day past the base date. The second title, which
    // has no protest, writes 300.
    EXPECT_EQ(p.mid(220, 3), QStringLiteral("101"));
    EXPECT_EQ(lines[5].mid(220, 3), QStringLiteral("300"));
    const QString& q = lines[3];
    EXPECT_EQ(q.mid(33, 40).trimmed(), QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(q.mid(73, 40).trimmed(), QStringLiteral("RUA DAS FLORES, 10"));
    EXPECT_EQ(q.mid(128, 8), QStringLiteral("90010100"));

    // With a PIX key every title gets its segment Y and the texts keep their letter case.
    boleto.Cedente().PIX.Chave = QStringLiteral("pix@loja.com.br");
    const QStringList pix = remittanceLines(boleto, 3);
    // Each title gets a Y after its R, so two more lines make twelve.
    ASSERT_EQ(pix.size(), 12);
    const char* withY[] = {"00001P", "00002Q", "00003R", "00004Y", "00005P", "00006Q", "00007R", "00008Y"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pix[2 + i].mid(8, 6), QLatin1String(withY[i])) << i;
    EXPECT_EQ(pix[5].mid(15, 4), QStringLiteral("0104"));
    EXPECT_EQ(pix[5].mid(81, 15), QStringLiteral("pix@loja.com.br"));
    // With a key, the payer's name keeps its letter case but still loses its accents.
    EXPECT_EQ(pix[3].mid(33, 40).trimmed(), QStringLiteral("Jose da Conceicao"));
    // The lot trailer now counts 10 and the file trailer 12.
    EXPECT_EQ(pix[10].mid(17, 6), QStringLiteral("000010"));
    EXPECT_EQ(pix[11].mid(23, 6), QStringLiteral("000012"));
}

TEST_F(Sicredi, Cnab240FieldsTheLayoutLeftOpenKeepTheirWidth)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    // Acceptance 2 leaves the acceptance position blank.
    t.Acceptance = 2;
    t.Sacado().State = QStringLiteral("R");
    t.Sacado().PostalCode = QStringLiteral("12345");
    const QStringList lines = remittanceLines(boleto);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    EXPECT_EQ(lines[2].mid(35, 1), QStringLiteral("6"));
    EXPECT_EQ(lines[2].mid(108, 1), QStringLiteral(" "));
    // A five-digit CEP is right-justified with zeros to eight characters, and a one-letter state
    // is right-justified with a space.
    EXPECT_EQ(lines[3].mid(128, 8), QStringLiteral("00012345"));
    EXPECT_EQ(lines[3].mid(151, 2), QStringLiteral(" R"));

    // What cannot fit is refused: a two-character account digit, a nine-digit CEP, a slip the
    // bank pre-prints (no code for it), a protest of more than 99 days.
    boleto.Cedente().ContaDigito = QStringLiteral("12");
    EXPECT_FALSE(messageOf([&] { remittanceLines(boleto); }).isEmpty());
    boleto.Cedente().ContaDigito = QStringLiteral("1");
    t.Sacado().PostalCode = QStringLiteral("123456789");
    EXPECT_FALSE(messageOf([&] { remittanceLines(boleto); }).isEmpty());
    t.Sacado().PostalCode.clear();
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoPreEmite;
    EXPECT_EQ(messageOf([&] { remittanceLines(boleto); }),
              QStringLiteral("O Sicredi não aceita na remessa CNAB 240 títulos com emissão pré-impressa pelo banco"));
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbCliEmite;
    t.StoreProtestDate(QDate(2025, 2, 1));
    EXPECT_FALSE(messageOf([&] { remittanceLines(boleto); }).isEmpty());
}

TEST_F(Sicredi, Cnab240ProtestAndNegativacaoCodes)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    const struct {
        QDate protest;
        QDate negativacao;
        TZERuOccurrenceType kind;
        const char* field;
    } cases[] = {
        {QDate(2024, 10, 11), QDate(), toeRemessaRegistrar, "101"},
        {QDate(), QDate(2024, 10, 12), toeRemessaRegistrar, "300"},
        {QDate(), QDate(2024, 10, 15), toeRemessaRegistrar, "805"},
        {QDate(2024, 10, 17), QDate(), toeRemessaExcluirNegativacaoSerasa, "907"},
    };
    // A protest one day out writes 101. A negativação two days out gives 300, the same as the
    // title without an instruction above, and five days gives 805. A protest seven days out under
    // the exclude-negativação command writes 907.
    for (const auto& c : cases) {
        t.StoreProtestDate(c.protest);
        t.NegativacaoDate() = c.negativacao;
        t.Occurrence.Kind = c.kind;
        const QStringList lines = remittanceLines(boleto);
        EXPECT_EQ(lines[2].mid(220, 3), QLatin1String(c.field)) << c.field;
    }
}

TEST_F(Sicredi, Cnab240GoldenRemittance)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(123, QStringLiteral("1001"));
    first.CompanyTitleId = QStringLiteral("VENDA 1001");
    first.StoreProtestDate(QDate(2024, 10, 20));
    first.InterestValue = Currency::parse(QStringLiteral("0.10"));
    first.InterestDate() = QDate(2024, 10, 11);
    first.FinePercent = 2;
    first.DiscountKind1() = 1;
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2024, 10, 8);
    first.DiscountKind2() = 1;
    first.DiscountAmount2() = Currency(3);
    first.DiscountDate2() = QDate(2024, 10, 9);
    TZERuTitulo& second = title(124, QStringLiteral("1002"));
    second.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Guarantor().Document = QStringLiteral("11.222.333/0001-81");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Occurrence.Kind = toeRemessaBaixar;
    // This file adds interest with its date, a fine, two discounts and a protest. The second title
    // is a write-off whose guarantor is a legal person.
    expectGolden(remittanceBytes(boleto, 3), QStringLiteral("sicredi_cnab240.rem"));
}

TEST_F(Sicredi, Cnab240Return)
{
    boleto.Cedente().Cidade = QStringLiteral("Porto Alegre");
    // The header holds bank 748, a 2 at 18 before the CNPJ, code 12345 at 33, agency 0101 at 54,
    // the file date after a 2 at 143 and file number 21 at 158.
    const QString header = lineWith(240, {{1, QStringLiteral("74800000") + QString(9, u' ') + u'2'},
                                          {19, QStringLiteral("11222333000181")},
                                          {33, QStringLiteral("12345")},
                                          {54, QStringLiteral("0101")},
                                          {58, QStringLiteral("2000000012345")},
                                          {73, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {143, QStringLiteral("206102024")},
                                          {158, QStringLiteral("000021")}});
    // The date at 200 of the lot header becomes DataCreditoLanc.
    const QString lot = lineWith(240, {{1, QStringLiteral("74800011R")}, {200, QStringLiteral("07102024")}});
    // Segment T holds the occurrence code at 16, nosso número at 38, the due date and amount at
    // 74, the payer's kind, document and name from 133, a fee at 199 and reasons at 214.
    auto segmentT = [](const QString& code, const QString& reasons) {
        return lineWith(240, {{1, QStringLiteral("7480001300001T ")},
                              {16, code},
                              {38, QStringLiteral("242001239")},
                              {58, QStringLiteral("11001")},
                              {74, QStringLiteral("10102024000000000010000")},
                              {106, QStringLiteral("VENDA 1001")},
                              {133, QStringLiteral("1")},
                              {138, QStringLiteral("52998224725JOSE DA CONCEICAO")},
                              {199, QStringLiteral("000000000000150")},
                              {214, reasons}});
    };
    // Segment U gives the paid 100.00 and the received 98.50 from 78. Its date at 138 becomes the
    // title's CreditDate, separate from the lot's date.
    const QString segmentU = lineWith(240, {{1, QStringLiteral("7480001300002U 06")},
                                            {78, QStringLiteral("000000000010000000000000009850")},
                                            {138, QStringLiteral("06102024")}});
    const QString segmentY = lineWith(240, {{1, QStringLiteral("7480001300003Y 01")},
                                            {82, QStringLiteral("qr.sicredi.com.br/v2/ab")},
                                            {159, QStringLiteral("TX0001")}});
    const QString trailer = lineWith(240, {{1, QStringLiteral("74899999")}});
    readReturnLines(boleto, {header, lot, segmentT(QStringLiteral("06"), QStringLiteral("61")), segmentU, segmentY,
                             segmentT(QStringLiteral("03"), QStringLiteral("00")), segmentU,
                             segmentT(QStringLiteral("91"), QString()), segmentU, lot, trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 21);
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 6));
    EXPECT_EQ(boleto.DataCreditoLanc, QDate(2024, 10, 7));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    // Without LerNossoNumeroCompleto the nosso número comes back as 024200123; the flag below
    // keeps it whole.
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("024200123"));
    EXPECT_EQ(paid.Sacado().Name, QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(paid.Sacado().Document, QStringLiteral("52998224725"));
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação"));
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("61 - Liquidação PIX ")});
    EXPECT_EQ(paid.PaidAmount, Currency(100));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("98.50")));
    EXPECT_EQ(paid.CreditDate, QDate(2024, 10, 6));
    EXPECT_EQ(paid.PixQRCode().TxId, QStringLiteral("TX0001"));
    const TZERuTitulo& rejected = boleto.ListadeBoletos()[1];
    EXPECT_EQ(rejected.ReasonCodes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(rejected.ReasonTexts, QStringList{QStringLiteral("00 - Outros motivos")});
    // The Y line follows only the first T, so the second title gets no TxId.
    EXPECT_TRUE(rejected.PixQRCode().TxId.isEmpty());
    const TZERuTitulo& intention = boleto.ListadeBoletos()[2];
    // CNAB 240 occurrence 91 is read as payment intention.
    EXPECT_EQ(intention.Occurrence.Kind, toeRetornoIntencaoDePagamento);
    EXPECT_EQ(intention.Occurrence.Description(), QStringLiteral("07-Intenção de pagamento"));
    // The limit is back to 5 after the read, as after the CNAB 400 read.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 5);

    boleto.LerNossoNumeroCompleto = true;
    readReturnLines(boleto, {header, lot, segmentT(QStringLiteral("06"), QString()), segmentU, lot, trailer});
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("242001239"));

    QString otherBank = header;
    // replace counts from 0, so offset 53 is position 54, where the agency was written.
    otherBank.replace(53, 4, QStringLiteral("0999"));
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {otherBank, lot, trailer}); }),
              QStringLiteral("Agencia: 0999 \\ Conta: 12345 do arquivo não correspondem aos dados do Cedente!"));
}

TEST_F(Sicredi, OccurrenceCodesByLayout)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    const char* unknown = "Código de ocorrência desconhecido";
    // The rows follow the same column order as the CNAB 400 return test. Code 7 means different
    // occurrences in the two layouts. CNAB 240 code 91 takes the description 07 of its occurrence,
    // and code 10 maps to an occurrence that has no description.
    const ReturnCodeCase cases[] = {
        {c400, 7, toeRetornoIntencaoDePagamento, "07", "07-Intenção de pagamento"},
        {c240, 7, toeRetornoRecebimentoInstrucaoConcederDesconto, "07",
         "07-Confirmação do Recebimento da Instrução de desconto"},
        {c240, 91, toeRetornoIntencaoDePagamento, "91", "07-Intenção de pagamento"},
        {c400, 32, toeRetornoInstrucaoRejeitada, "32", "32-Instrução Rejeitada"},
        {c240, 26, toeRetornoInstrucaoRejeitada, "26", "26-Instrução Rejeitada"},
        {c400, 27, toeRetornoBaixaRejeitada, "27", "27-Baixa Rejeitada"},
        {c240, 36, toeRetornoBaixaRejeitada, "36", "36-Baixa Rejeitada"},
        {c400, 34, toeRetornoRetiradoDeCartorio, "34", "34-Retirado de Cartório e Manutenção em Carteira"},
        {c240, 24, toeRetornoRetiradoDeCartorio, "24", "24-Retirada de Cartório e Manutenção em Carteira"},
        {c400, 9, toeRetornoBaixadoViaArquivo, "09", "09-Baixa"},
        {c240, 85, toeRetornoOcorrenciaInformacionalPorOutrosMotivos, "85",
         "85-Ocorrência Informacional por Outros Motivos"},
        // A code without a description of its own is not described as a confirmed entry.
        {c240, 10, toeRetornoBaixadoInstAgencia, "10", unknown},
        {c400, 0, toeRetornoOutrasOcorrencias, "", unknown},
        {c400, 99, toeRetornoOutrasOcorrencias, "", unknown},
        {c240, 99, toeRetornoOutrasOcorrencias, "", unknown},
        {c400, 8, toeRetornoOutrasOcorrencias, "", unknown},
        {c240, 15, toeRetornoOutrasOcorrencias, "", unknown},
    };
    expectReturnCodes(boleto, cases);
    boleto.LayoutRemessa = c400;
    // A remittance occurrence has no return description, so it gets the unknown text.
    EXPECT_EQ(bank().OccurrenceText(toeRemessaRegistrar), QString::fromUtf8(unknown));
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoBaixado), QStringLiteral("09"));
    // 18 maps to cancelling the protest/write-off instruction, 31 to other occurrences, and 45, 75
    // and 76 to registration.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(18), toeRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(31), toeRemessaOutrasOcorrencias);
    for (int code : {45, 75, 76})
        EXPECT_EQ(bank().OccurrenceFromRemittanceCode(code), toeRemessaRegistrar) << code;
}

TEST_F(Sicredi, RemittanceCommandsByLayout)
{
    // RemittanceCommand belongs to the bank class itself. The unchecked cast holds because SetUp
    // chose cobSicred.
    auto* sicredi = static_cast<TZERuBancoSicredi*>(&bank());
    // Each row gives the occurrence, the CNAB 240 command and the CNAB 400 command. Both discount
    // occurrences come out as 01 under CNAB 400.
    const RemittanceCommandCase cases[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaBaixar, "02", "02"},
        {toeRemessaConcederDesconto, "07", "01"},
        {toeRemessaCancelarInstrucaoProtestoBaixa, "10", "18"},
        {toeRemessaCancelarInstrucaoProtesto, "11", "19"},
        {toeRemessaOutrasOcorrencias, "31", "31"},
        {toeRemessaExcluirNegativacaoSerasaEBaixar, "76", "76"},
        {toeRemessaNaoConcederDesconto, "17", "01"},
    };
    expectRemittanceCommands(boleto, cases,
                             [&](TZERuOccurrenceType kind) { return sicredi->RemittanceCommand(kind); });
}

TEST_F(Sicredi, ReasonTexts)
{
    struct Case {
        TZERuLayoutRemessa layout;
        TZERuOccurrenceType kind;
        const char* reason;
        const char* text;
    };
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    const Case cases[] = {
        {c240, toeRetornoRegistroRecusado, "07", "07 - Agência/Conta/DV inválido"},
        {c240, toeRetornoRegistroRecusado, "7", "07 - Agência/Conta/DV inválido"},
        {c240, toeRetornoRegistroRecusado, "00", "00 - Outros motivos"},
        {c240, toeRetornoRegistroRecusado, "A9", ""},
        {c240, toeRetornoRegistroRecusado, "P1", "P1 -  Confirmado COM QrCode"},
        {c240, toeRetornoLiquidado, "61", "61 - Liquidação PIX "},
        {c240, toeRetornoBaixado, "14", "14 - Protestado"},
        {c240, toeRetornoBaixado, "05", "05 - Compensação convencional"},
        {c240, toeRetornoLiquidado, "14", "14 - Outros motivos"},
        {c240, toeRetornoDebitoTarifas, "S5", "S5 - Tarifa de Exclusão Negativação"},
        {c240, toeRetornoVencimentoAlterado, "5", "05 - Outros motivos"},
        {c400, toeRetornoLiquidado, "00", "00-Ocorrência aceita, liquidação normal"},
        {c400, toeRetornoLiquidado, "C6", "C6-Título já Liquidado"},
        {c400, toeRetornoLiquidadoAposBaixaOuNaoRegistro, "C6", "C6-Título já liquidado"},
        {c400, toeRetornoInstrucaoRejeitada, "A3",
         "A3-Cooperativa/agência depositária divergente: atualiza o cadastro de praças da Coop./agência "
         "beneficiária"},
        {c400, toeRetornoRegistroRecusado, "A3",
         "A3-Agência depositária divergente: atualiza o cadastro de praças da agência cedente"},
        {c400, toeRetornoRegistroRecusado, "a1", "a1 - Outros Motivos"},
        {c400, toeRetornoOutrasOcorrencias, "05", "05 - Motivos não identificados"},
        {c400, toeRetornoConfirmacaoDeRecebimentoDePedidoDeNegativacao, "05", "05 - Motivos não identificados"},
        {c400, toeRetornoEntradaDeNegativacaoRejeitada, "S2", "S2 - Motivos não identificados"},
        {c400, toeRetornoEntradaDeNegativacaoRejeitada, "S1", "S1 – Rejeitado pela empresa de negativação parceira."},
        {c400, toeRetornoBaixadoInstAgencia, "14", "14-Titulo protestado"},
        {c400, toeRetornoRecebimentoInstrucaoProtestar, "A", "A-Aceito"},
        {c400, toeRetornoEntradaRejeitaCEPIrregular, "5", "05 - Outros Motivos"},
        {c400, toeRetornoEntradaRejeitaCEPIrregular, "481", "48 - Outros Motivos"},
    };
    // A one-character code is padded to two (5 becomes 05) and a longer one is cut to two (481
    // becomes 48) before lookup. Lookup is case-sensitive, so a1 misses. The same code reads
    // differently by occurrence, as 14 does under write-off and settlement. Unknown codes fall
    // back to an occurrence-specific text, except that A9 under a CNAB 240 rejection returns an
    // empty string.
    for (const Case& c : cases) {
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(bank().ReasonTextByCode(c.kind, QString::fromUtf8(c.reason)), QString::fromUtf8(c.text))
            << c.kind << " " << c.reason;
    }
}
