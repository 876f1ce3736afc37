/*
 * Tests the TZERuBancoSantander collection code through the boleto that BankFixture provides.
 * SetUp selects the bank by collection type and fills in the beneficiary, and each call to title()
 * adds one more payer title to the boleto's list. Each test then does one of three things: reads
 * answers from boleto.Banco() or bank(), writes a remittance and checks fixed field positions or a
 * stored file, or feeds a built return file and checks the titles it yields. Many answers differ
 * between CNAB 240 and CNAB 400, so a test sets boleto.LayoutRemessa before each call whose result
 * depends on it. Refusals are checked by the message text that messageOf catches.
 */
#include "BankFixture.h"

#include "collections/banks/santander/BancoSantander.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

// The beneficiary values set here reappear verbatim in the expected strings below, so changing one
// means changing every string that carries it.
struct Santander : BankFixture {
    void SetUp() override
    {
        // The base SetUp runs first so the boleto exists before the beneficiary is filled in.
        BankFixture::SetUp();
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobSantander);
        c.SetAgencia(QStringLiteral("1234"));
        c.AgenciaDigito = QStringLiteral("5");
        c.SetConta(QStringLiteral("123456789"));
        c.ContaDigito = QStringLiteral("6");
        // CodigoCedente, not the account, is what the printed agency/account and the barcode free
        // field carry, as 1234567 in both.
        c.CodigoCedente = QStringLiteral("1234567");
        // The transmission code appears whole in the records: the CNAB 400 header writes it
        // zero-padded to twenty characters, and the detail writes it followed by five zeros.
        c.CodigoTransmissao = QStringLiteral("123400001234567");
        c.Modalidade = QStringLiteral("101");
    }

    // The downcast is unchecked. It holds only because SetUp chose cobSantander, so bank() returns
    // the TZERuBancoSantander object the bank-specific calls need.
    TZERuBancoSantander& santander() { return static_cast<TZERuBancoSantander&>(bank()); }

    // Every title gets carteira 101. With the default nosso número 1, it prints padded to the
    // twelve digits of TamanhoMaximoNossoNum as 000000000001.
    TZERuTitulo& title(const QString& nossoNumero = QStringLiteral("1"), const QString& document = QStringLiteral("1001"))
    {
        return payerTitle(QStringLiteral("101"), nossoNumero, document);
    }
};

} // namespace

// --- identity and numbers -----------------------------------------------------------------

TEST_F(Santander, Identity)
{
    EXPECT_EQ(boleto.Banco().Numero(), 33);
    EXPECT_EQ(boleto.Banco().Digito(), 7);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("BANCO SANTANDER"));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 12);
    // An account length of 11 is why the CNAB 400 return test reads the account 123456789 back as
    // 00123456789.
    EXPECT_EQ(boleto.Banco().GetAccountLength(), 11);
    EXPECT_EQ(boleto.Banco().GetCarteiraLength(), 3);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 40);
    EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 30);
    // The printed pair joins agency 1234, its digit 5 and CodigoCedente 1234567; the account
    // itself is not shown.
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(title()), QStringLiteral("1234-5/1234567"));
}

TEST_F(Santander, NossoNumeroDigitByLayout)
{
    // Modulus 11 with weights 2 to 9, worked by hand; 566612457800-2 is the bank's own example.
    // CNAB 400 weighs only the last seven digits, so a longer number has another digit there.
    const struct {
        const char* nossoNumero;
        const char* digit400;
        const char* digit240;
    } cases[] = {
        {"566612457800", "2", "2"},
        {"123456789012", "1", "3"},
        {"12345", "5", "5"},
        {"7", "8", "8"},
    };
    // Worked case for 123456789012. CNAB 400 weighs 6789012 with 2 to 8 from the right:
    // 4+3+0+45+48+49+48 = 197, remainder 10, digit 11-10 = 1. CNAB 240 goes on over 12345 with
    // weights 9, 2, 3, 4, 5, adding 75 to reach 272, remainder 8, digit 3. For 7 alone, 7×2 = 14,
    // remainder 3, digit 8. The same title yields both digits, so the layout is switched before
    // each call.
    for (const auto& c : cases) {
        TZERuTitulo& t = title(QLatin1String(c.nossoNumero));
        boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.digit400)) << c.nossoNumero;
        boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.digit240)) << c.nossoNumero;
    }
}

TEST_F(Santander, BarcodeLineAndPrintedNossoNumero)
{
    const struct {
        TZERuLayoutRemessa layout;
        const char* nossoNumero;
        const char* printed;
        const char* barcode;
        const char* line;
    } cases[] = {
        {TZERuLayoutRemessa::c240, "123456789012", "123456789012 3", "03391101600000150009123456712345678901230101",
         "03399.12347 56712.345679 89012.301019 1 10160000015000"},
        {TZERuLayoutRemessa::c400, "123456789012", "123456789012 1", "03391101600000150009123456712345678901210101",
         "03399.12347 56712.345679 89012.101013 1 10160000015000"},
        {TZERuLayoutRemessa::c400, "1", "000000000001 9", "03395101600000150009123456700000000000190101",
         "03399.12347 56700.000005 00001.901016 5 10160000015000"},
    };
    // The CNAB 240 barcode reads 033, currency 9, general digit 1, factor 1016 and amount
    // 0000015000. A free field follows: 9, CodigoCedente 1234567, the twelve-digit nosso número,
    // its digit 3, a 0 and carteira 101. The digitable line regroups the same digits as 033 and 9
    // followed by the free field in three blocks, each with its own check digit, then the general
    // digit and the factor with the amount.
    for (const auto& c : cases) {
        boleto.LayoutRemessa = c.layout;
        TZERuTitulo& t = title(QLatin1String(c.nossoNumero));
        // The printed form adds a space and the digit of the layout in force, so 123456789012
        // prints with 3 under CNAB 240 and with 1 under CNAB 400. Nosso número 1 gets 9, since 1×2
        // = 2, remainder 2, 11-2 = 9.
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.nossoNumero;
        const QString barcode = boleto.Banco().BuildBarcode(t);
        EXPECT_EQ(barcode, QLatin1String(c.barcode)) << c.nossoNumero;
        EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t), QLatin1String(c.line)) << c.nossoNumero;
    }
    // Web-service version V1: no digit printed, the twelve digits alone in the barcode.
    boleto.Configuracoes().WebService.VersaoDF = QStringLiteral("V1");
    // title() adds a fresh title, so this one carries nothing over from the loop.
    TZERuTitulo& t = title(QStringLiteral("1"));
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QStringLiteral("000000000001"));
    EXPECT_EQ(boleto.Banco().BuildBarcode(t), QStringLiteral("03395101600000150009123456700000000000010101"));

    // Carteira 5 is stored as "005" and printed as the 101 it stands for.
    t.StoreCarteira(QStringLiteral("5"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("005"));
    EXPECT_EQ(boleto.Banco().CarteiraForPrint(t), QStringLiteral("101"));
}

TEST_F(Santander, CodesOfTheRecords)
{
    TZERuTitulo& t = title();
    const struct {
        const char* kind;
        const char* c240; // empty: refused
        const char* c400;
    } kinds[] = {{"DM", "02", "01"}, {" NP ", "12", "02"}, {"97", "97", "97"}, {"BDP", "", "08"}, {"XX", "", "XX"}};
    // Kinds padded with spaces match like plain ones, and a numeric kind such as 97 passes through
    // in both layouts. CNAB 400 also echoes an unknown kind such as XX, while CNAB 240 throws for
    // any kind it has no code for, BDP included.
    for (const auto& k : kinds) {
        t.DocumentKind = QLatin1String(k.kind);
        boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
        if (*k.c240)
            EXPECT_EQ(bank().DocumentKindCode(t), QLatin1String(k.c240)) << k.kind;
        else
            EXPECT_EQ(messageOf([&] { bank().DocumentKindCode(t); }),
                      QStringLiteral("Espécie de documento informada incorretamente!"));
        boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
        EXPECT_EQ(bank().DocumentKindCode(t), QLatin1String(k.c400)) << k.kind;
    }

    const struct {
        const char* carteira;
        TZERuResponEmissao issuer;
        const char* code;
    } carteiras[] = {
        {"101", TZERuResponEmissao::tbCliEmite, "5"},
        {"5", TZERuResponEmissao::tbCliEmite, "5"},
        {"101", TZERuResponEmissao::tbBancoEmite, "1"},
        {"201", TZERuResponEmissao::tbBancoEmite, "6"},
        {"4", TZERuResponEmissao::tbCliEmite, "4"},
        {"301", TZERuResponEmissao::tbCliEmite, "3"},
    };
    // CarteiraCode400 depends on the carteira and on who issues together. Carteira 101, or its
    // stored form 5, gives 5 when the client issues and 1 when the bank does. Carteira 201 issued
    // by the bank gives 6, while 4 and 301 give 4 and 3.
    for (const auto& c : carteiras) {
        t.StoreCarteira(QLatin1String(c.carteira));
        boleto.Cedente().ResponEmissao = c.issuer;
        EXPECT_EQ(santander().CarteiraCode400(t), QLatin1String(c.code)) << c.carteira;
    }

    // CNAB 240 instructions: protest code, days and write-off code.
    t.StoreProtestDate(QDate(2025, 3, 20));
    t.DiasDeProtesto = 10;
    t.Instruction1() = QStringLiteral("4");
    // Instruction1 4 still yields protest code 1 with the ten days. With no Instruction2 the
    // write-off code is 2, giving 1, 10, 2.
    EXPECT_EQ(santander().Instructions240(t), QStringLiteral("1102"));
    t.Instruction1() = QStringLiteral("9");
    t.Instruction2() = QStringLiteral("1");
    EXPECT_EQ(santander().Instructions240(t), QStringLiteral("9101"));
    t.DiasDeProtesto = 0;
    // With zero days the protest code drops to 0 even though Instruction1 is 9, and the days read
    // 00. The trailing 1 is the write-off code taken from Instruction2.
    EXPECT_EQ(santander().Instructions240(t), QStringLiteral("0001"));
    // A write-off code of 5 has no place in the block and is refused with its own message.
    t.Instruction2() = QStringLiteral("5");
    EXPECT_EQ(messageOf([&] { santander().Instructions240(t); }),
              QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
    // 120 days needs three digits where the block holds two, so the call throws even with no
    // Instruction2.
    t.DiasDeProtesto = 120;
    t.Instruction2().clear();
    EXPECT_FALSE(messageOf([&] { santander().Instructions240(t); }).isEmpty());
}

// --- CNAB 400 -----------------------------------------------------------------------------

TEST_F(Santander, Cnab400RecordsAndTrailer)
{
    TZERuTitulo& first = title(QStringLiteral("1"), QStringLiteral("1001"));
    first.Messages << QStringLiteral("Não receber após o vencimento");
    first.StoreProtestDate(QDate(2025, 3, 20));
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.StoreAmount(Currency::parse(QStringLiteral("49.90")));
    second.Instruction1() = QStringLiteral("02");
    second.StoreProtestDate(QDate(2025, 3, 15));
    // Two titles: the first carries a message and a protest date, and the second has its own
    // amount, Instruction1 02 and an earlier protest date.
    const QStringList lines = remittance(9);

    // Header 0, then a detail 1 and a message record 2 for each title, then the trailer 9.
    const char* kinds[] = {"0", "1", "2", "1", "2", "9"};
    ASSERT_EQ(lines.size(), int(std::size(kinds)));
    // Each record is 400 characters wide and ends with its own six-digit sequence number, starting
    // at 000001.
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_TRUE(lines[i].startsWith(QLatin1String(kinds[i]))) << i;
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    // No remittance number in the header.
    EXPECT_EQ(field(lines[0], 392, 394), QStringLiteral("000"));
    EXPECT_EQ(field(lines[0], 27, 46), QStringLiteral("00000123400001234567"));
    EXPECT_EQ(field(lines[1], 18, 37), QStringLiteral("12340000123456700000"));
    // Nosso número 1 written as seven digits followed by its CNAB 400 digit 9.
    EXPECT_EQ(field(lines[1], 63, 70), QStringLiteral("00000019"));
    // Carteira code 5, which CarteiraCode400 gives for carteira 101 issued by the client, followed
    // by 01.
    EXPECT_EQ(field(lines[1], 108, 110), QStringLiteral("501"));
    // Protest in calendar days takes the first instruction left empty, or the second.
    EXPECT_EQ(field(lines[1], 157, 160), QStringLiteral("0600"));
    // The day count here is 10. For the second title it is 05, and that title's protest date lies
    // five days earlier, so both counts run from the same base date.
    EXPECT_EQ(field(lines[1], 382, 394), QStringLiteral(" I96      10 "));
    EXPECT_EQ(field(lines[3], 157, 160), QStringLiteral("0206"));
    EXPECT_EQ(field(lines[3], 392, 393), QStringLiteral("05"));
    EXPECT_EQ(second.Instruction1(), QStringLiteral("02")); // the title is left as it was
    // The message record carries its labels also without messages.
    EXPECT_EQ(field(lines[2], 48, 99).trimmed(), QStringLiteral("01NAO RECEBER APOS O VENCIMENTO"));
    EXPECT_EQ(field(lines[4], 48, 49), QStringLiteral("01"));
    EXPECT_EQ(field(lines[4], 50, 99).trimmed(), QString());
    EXPECT_EQ(field(lines[4], 383, 385), QStringLiteral("I96"));
    // Records in the file and the total of the titles.
    EXPECT_EQ(field(lines[5], 2, 20), QStringLiteral("000006") + QStringLiteral("0000000019990"));
    EXPECT_EQ(field(lines[5], 21, 394), QString(374, u'0'));
}

TEST_F(Santander, Cnab400GoldenRemittance)
{
    TZERuTitulo& first = title(QStringLiteral("566612457800"), QStringLiteral("1001"));
    first.FinePercent = 2;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.AbatementDate() = QDate(2025, 3, 9);
    first.Messages << QStringLiteral("Primeira linha") << QStringLiteral("Segunda linha") << QStringLiteral("Terceira");
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Occurrence.Kind = toeRemessaBaixar;
    // The titles cover fine, interest, discount, abatement, three messages, a legal-person payer
    // with an accented name and a guarantor, and a write-off command. Every byte is compared with
    // the stored file, so any change in these records shows up here.
    expectGolden(remittanceBytes(7), QStringLiteral("santander_cnab400.rem"));
}

TEST_F(Santander, Cnab400Return)
{
    // Positions count from 1, as in the CNAB layouts. The header holds bank 033 at 77, the file
    // date at 95 (read as DataArquivo), code 123456789 at 109 (read as CodigoCedente) and file
    // number 007 at 392. The first detail holds nosso número 0000001 at 63, and carteira code 5
    // with occurrence 25 at 108.
    const QStringList lines = {
        Line(400).at(1, "02RETORNO01COBRANCA").at(47, "LOJA EXEMPLO LTDA").at(77, "033SANTANDER").at(95, "060325").at(109, "123456789").at(392, "007"),
        Line(400).at(1, "10211222333000181123412345678").at(38, "VENDA 1001").at(63, "0000001").at(108, "525060325").at(117, "1001").at(135, "02001   003").at(147, "1003250000000015000").at(174, "01").at(202, "0000000000010").at(267, "0000000000005").at(294, "N").at(296, "070325").at(302, "MARIA DA SILVA").at(384, "96"),
        Line(400).at(1, "2"),
        Line(400).at(1, "1").at(63, "0000002").at(108, "119").at(147, "100325"),
        Line(400).at(1, "9"),
    };
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 7);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("123456789"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00123456789"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("6"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& protest = read(0);
    // Carteira code 5 is read back as the stored carteira 005, the same form StoreCarteira gives.
    EXPECT_EQ(protest.Carteira(), QStringLiteral("005"));
    // The seven digits at 63 are widened to the twelve of TamanhoMaximoNossoNum.
    EXPECT_EQ(protest.NossoNumero(), QStringLiteral("000000000001"));
    EXPECT_EQ(protest.Occurrence.Kind, toeRetornoRecebimentoInstrucaoProtestar);
    EXPECT_EQ(protest.Occurrence.Description(), QStringLiteral("25-Protestar Título"));
    EXPECT_EQ(protest.ReasonCodes, (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
    EXPECT_EQ(protest.ReasonTexts, (QStringList{QStringLiteral("001-NOSSO NUMERO NAO NUMERICO"),
                                                QStringLiteral("003-DATA VENCIMENTO NAO NUMERICA")}));
    EXPECT_EQ(protest.DocumentKind, QStringLiteral("DM"));
    EXPECT_EQ(protest.InterestValue, Currency::parse(QStringLiteral("0.15")));
    EXPECT_EQ(protest.Acceptance, 1);
    EXPECT_EQ(protest.CreditDate, QDate(2025, 3, 7));
    // Code 19 means the same as 25 in this layout.
    EXPECT_EQ(read(1).Occurrence.Kind, toeRetornoRecebimentoInstrucaoProtestar);

    QStringList other = lines;
    // A header naming bank 341 at 77 is refused, and the message names the file from
    // NomeArqRetorno.
    other[0] = Line(400).at(1, "02RETORNO01").at(77, "341");
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    EXPECT_EQ(messageOf([&] { readReturnByBank(fileOf(other), TZERuLayoutRemessa::c400); }),
              QStringLiteral("retorno.ret não é um arquivo de retorno do BANCO SANTANDER"));
}

// --- CNAB 240 -----------------------------------------------------------------------------

TEST_F(Santander, Cnab240SegmentsAndCounters)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    boleto.Cedente().PIX.TipoChavePIX = TZERuPIXTipoChave::tchCNPJ;
    boleto.Cedente().PIX.Chave = QStringLiteral("11222333000181");
    for (int i = 1; i <= 2; ++i) {
        TZERuTitulo& t = title(QString::number(i), QStringLiteral("100") + QString::number(i));
        t.FinePercent = 2;
        t.PixQRCode().TxId = QStringLiteral("TX000") + QString::number(i);
    }
    // Each title has a fine and the beneficiary has a PIX key, so each writes P, Q, R, Y and S.
    // With the file header, lot header, lot trailer and file trailer, that makes 14 lines.
    QStringList lines = remittance();
    ASSERT_EQ(lines.size(), 14);
    const char* segments = "PQRYSPQRYS";
    // Positions 9 to 17 hold the five-digit sequence within the lot, the segment letter, a space
    // and command 01.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(field(lines[2 + i], 9, 17), QString::number(i + 1).rightJustified(5, u'0') + QLatin1Char(segments[i])
                                                  + QStringLiteral(" 01"));
    // The lot trailer counts 12 records: ten segments plus the lot's own header and trailer.
    EXPECT_EQ(field(lines[12], 18, 23), QStringLiteral("000012"));
    // The file trailer holds one lot and 14 records.
    EXPECT_EQ(field(lines[13], 18, 29), QStringLiteral("000001000014"));
    // In the first Y segment, 03 sits at 18. From 81 come a one-character key type and the
    // fourteen-digit CNPJ key.
    EXPECT_EQ(field(lines[5], 18, 19) + field(lines[5], 81, 95), QStringLiteral("03211222333000181"));
    // The TxId is left-justified and padded with spaces.
    EXPECT_EQ(field(lines[5], 159, 165), QStringLiteral("TX0001 "));

    // Another command writes segment P only.
    boleto.ListadeBoletos().Clear();
    // A write-off command writes segment P only, with command 02, so the lot trailer counts 3.
    title(QStringLiteral("3")).Occurrence.Kind = toeRemessaBaixar;
    lines = remittance();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(field(lines[2], 9, 17), QStringLiteral("00001P 02"));
    EXPECT_EQ(field(lines[3], 18, 23), QStringLiteral("000003"));
}

TEST_F(Santander, Cnab240TitleFields)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title(QStringLiteral("566612457800"));
    t.WriteOffDate() = QDate(2025, 4, 9);
    t.Sacado().Guarantor().Document = QStringLiteral("11.222.333/0001-81");
    t.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    const QStringList lines = remittance();
    ASSERT_EQ(lines.size(), 7); // P, Q, S: no fine, no PIX key
    const QString& p = lines[2];
    // Agency 1234 and digit 5 come first, then account 123456789 with digit 6 written twice and
    // two spaces. Then comes the nosso número with its CNAB 240 digit 2, 5666124578002.
    EXPECT_EQ(field(p, 18, 60), QStringLiteral("12345") + QStringLiteral("1234567896") + QStringLiteral("1234567896")
                                    + QStringLiteral("  ") + QStringLiteral("5666124578002") + QStringLiteral("121"));
    // DM takes its CNAB 240 code 02, then acceptance N.
    EXPECT_EQ(field(p, 107, 109), QStringLiteral("02N"));
    // The first four characters are the Instructions240 block: protest code 0, days 00 and
    // write-off code 2.
    EXPECT_EQ(field(p, 221, 229), QStringLiteral("0002"
                                                 "0"
                                                 "30"
                                                 "00"));
    const QString& q = lines[3];
    EXPECT_EQ(field(q, 129, 136), QStringLiteral("13010100"));
    // The legal-person guarantor is written as 2 followed by its CNPJ without punctuation.
    EXPECT_EQ(field(q, 154, 169), QStringLiteral("2011222333000181"));
    EXPECT_EQ(field(lines[4], 14, 18), QStringLiteral("S 012"));

    // Errors from the code lookups propagate out of the whole remittance, with the same messages
    // as the direct calls.
    t.DocumentKind = QStringLiteral("XX");
    EXPECT_EQ(messageOf([&] { remittance(); }), QStringLiteral("Espécie de documento informada incorretamente!"));
    t.DocumentKind = QStringLiteral("DM");
    t.Instruction2() = QStringLiteral("5");
    EXPECT_EQ(messageOf([&] { remittance(); }), QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
}

TEST_F(Santander, Cnab240GoldenRemittance)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    boleto.Cedente().PIX.TipoChavePIX = TZERuPIXTipoChave::tchEmail;
    boleto.Cedente().PIX.Chave = QStringLiteral("pix@loja.com.br");
    TZERuTitulo& first = title(QStringLiteral("566612457800"), QStringLiteral("1001"));
    first.FinePercent = 2.5;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.DiscountKind2() = 1;
    first.DiscountAmount2() = Currency(3);
    first.DiscountDate2() = QDate(2025, 3, 9);
    first.StoreProtestDate(QDate(2025, 3, 20));
    first.DiasDeProtesto = 10;
    first.Messages << QStringLiteral("Linha 1") << QStringLiteral("Linha 2") << QStringLiteral("Linha 3");
    first.PixQRCode().TxId = QStringLiteral("TX0001");
    TZERuTitulo& second = title(QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Occurrence.Kind = toeRemessaAlterarVencimento;
    // This file adds a PIX e-mail key, a 2.5 percent fine, interest, two discounts, protest with
    // ten days, three messages and a TxId. The second title carries a change-of-due-date command.
    expectGolden(remittanceBytes(7), QStringLiteral("santander_cnab240.rem"));
}

TEST_F(Santander, Cnab240Return)
{
    // The header holds bank 033 at 1, code 123456789 at 53, a 2 before the file date at 143, and
    // file number 21 at 158. Segment T with 03 at 16 is a rejection; it holds carteira code 5 at
    // 54, the due date at 70, the payer document at 133 and reason pairs from 209. Segment U holds
    // two dates at 138, and the second becomes CreditDate.
    const QStringList lines = {
        Line(240).at(1, "03300000").at(17, "2011222333000181").at(33, "12345123456789").at(47, "6").at(53, "123456789").at(73, "LOJA EXEMPLO LTDA").at(143, "206032025").at(158, "000021"),
        Line(240).at(1, "03300011R01"),
        Line(240).at(1, "0330001300001T 03").at(41, "000000000001").at(54, "5").at(55, "1001").at(70, "10032025").at(78, "000000000015000").at(128, "1").at(133, "52998224725").at(144, "MARIA DA SILVA").at(209, "010015  00"),
        Line(240).at(1, "0330001300002U 03").at(138, "0603202507032025"),
        Line(240).at(1, "0330001300003Y 0303").at(82, "qrpix.santander.com.br/qr/v2/ab"),
        Line(240).at(1, "0330001300004T 06").at(41, "000000000002").at(54, "1"),
        Line(240).at(1, "0330001300005Y 0603").at(82, "qrpix.santander.com.br/qr/v2/cd").at(159, "TXID0002"),
        Line(240).at(1, "03399999"),
    };
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    readReturn(fileOf(lines));
    EXPECT_EQ(boleto.NumeroArquivo, 21);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("123456789"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    // The Y line after the rejected title has no identifier, and the paid title's Y line carries
    // both.
    const TZERuTitulo& rejected = read(0);
    EXPECT_EQ(rejected.Occurrence.Kind, toeRetornoRegistroRecusado);
    EXPECT_EQ(rejected.Carteira(), QStringLiteral("005"));
    EXPECT_EQ(rejected.DueDate(), QDate(2025, 3, 10));
    EXPECT_EQ(rejected.Sacado().Document, QStringLiteral("52998224725"));
    EXPECT_EQ(rejected.ReasonCodes, (QStringList{QStringLiteral("01"), QStringLiteral("15")}));
    EXPECT_EQ(rejected.ReasonTexts, (QStringList{QStringLiteral("Codigo do banco invalido"),
                                                 QStringLiteral("Caracteristicas da cobranca incompativeis")}));
    EXPECT_EQ(rejected.CreditDate, QDate(2025, 3, 7));
    // A PIX line without identifier leaves the title's code alone; one with both is kept even
    // though the beneficiary has no city (the copy-and-paste text waits for the printing).
    EXPECT_TRUE(rejected.PixQRCode().Url.isEmpty());
    const TZERuTitulo& paid = read(1);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação"));
    EXPECT_EQ(paid.PixQRCode().Url, QStringLiteral("qrpix.santander.com.br/qr/v2/cd"));
    EXPECT_EQ(paid.PixQRCode().TxId, QStringLiteral("TXID0002"));

    QStringList other = lines;
    // QString::replace counts from 0, so this overwrites the bank number in positions 1 to 3.
    other[0].replace(0, 3, QStringLiteral("341"));
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    // The CNAB 240 reader words its refusal differently from the CNAB 400 one, with a CRLF before
    // the bank name.
    EXPECT_EQ(messageOf([&] { readReturnByBank(fileOf(other), TZERuLayoutRemessa::c240); }),
              QStringLiteral("retorno.retnão é um arquivo de retorno do banco\r\nBANCO SANTANDER"));
}

// --- codes --------------------------------------------------------------------------------

TEST_F(Santander, CodesByLayout)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    // Each row gives the layout, the code read, the expected occurrence, the code that occurrence
    // maps back to, and its description. In CNAB 400, 19 maps to the protest instruction and back
    // to 25. The DDA code is 51 in CNAB 240 and 35 in CNAB 400, and 35 read under CNAB 240 still
    // maps back to 51.
    const ReturnCodeCase returns[] = {
        {c400, 19, toeRetornoRecebimentoInstrucaoProtestar, "25", "25-Protestar Título"},
        {c400, 25, toeRetornoRecebimentoInstrucaoProtestar, "25", "25-Protestar Título"},
        {c240, 19, toeRetornoRecebimentoInstrucaoProtestar, "19", "19-Recebimento da Instrução Protesto"},
        {c240, 24, toeRetornoRetiradoDeCartorio, "24", "24-Retirada de Cartório/Manutenção em Carteira"},
        {c400, 22, toeRetornoRetiradoDeCartorio, "22", "22-Tít. Retirado de Cartório"},
        {c240, 2, toeRetornoRegistroConfirmado, "02", "02-Entrada Tít.Confirmada"},
        {c240, 51, toeRetornoTituloDDAReconhecidoPagador, "51", "51-Título DDA Reconhecido Pelo Sacado"},
        {c240, 35, toeRetornoTituloDDAReconhecidoPagador, "51", "51-Título DDA Reconhecido Pelo Sacado"},
        {c400, 51, toeRetornoTituloDDAReconhecidoPagador, "35", "35-Título DDA Reconhecido Pelo Sacado"},
        // An unknown code: no code back and no other code's text.
        {c400, 99, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
        {c240, 91, toeRetornoConfirmacaoDeAlteracaoDoValorMinimoPercentual, "91", "Código de ocorrência desconhecido"},
    };
    expectReturnCodes(boleto, returns);

    // Each row gives the layout, the occurrence, the reason code and the expected text. CNAB 240
    // code 70 under a rejection has no text and returns an empty string, while other unlisted
    // codes fall back to an Outros Motivos text. CNAB 400 reasons run to three digits.
    const ReasonCase reasons[] = {
        {c240, toeRetornoRegistroRecusado, 7, "Agencia/Conta/DV invalido"},
        {c240, toeRetornoRegistroRecusado, 70, ""},
        {c240, toeRetornoLiquidadoPorConta, 9, "09-Pagamento Parcial"},
        {c240, toeRemessaAlterarNumeroControle, 7, "07 - Outros Motivos"},
        {c400, toeRetornoRegistroRecusado, 500, "500 - Outros Motivos"},
        {c400, toeRetornoLiquidado, 261, "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
    };
    expectReasonTexts(boleto, reasons);

    // Commands: CNAB 400 has none for discounts given or cancelled.
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaConcederDesconto), QStringLiteral("10"));
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaAlterarOutrosDados), QStringLiteral("31"));
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaConcederDesconto), QStringLiteral("01"));
    EXPECT_EQ(bank().OccurrenceToRemittanceCode(toeRemessaNaoProtestar), QStringLiteral("98"));
    // Code 7 reads back as the participant-control change, and 50 as registration.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(7), toeRemessaAlterarControleParticipante);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(50), toeRemessaRegistrar);
    // DocumentKindFromCode is static and returns an empty string for a code without a kind, such
    // as 4.
    EXPECT_EQ(TZERuBancoSantander::DocumentKindFromCode(19), QStringLiteral("BCC"));
    EXPECT_EQ(TZERuBancoSantander::DocumentKindFromCode(4), QString());
}
