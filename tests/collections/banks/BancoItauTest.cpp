/*
 * Tests the Itaú bank class through a fixture that registers one beneficiary: agency 0057, account
 * 12345, account digit 6. Each test builds titles with the title helper and checks one of two
 * things. Some tests check values computed by the bank: the nosso número DAC, the free field, the
 * barcode, the digitable line, and the document, payer and occurrence codes. Other tests check the
 * CNAB 400 and 240 text from remittance() and what the return readers put back into the boleto.
 * The field helper reads inclusive 1-based positions, so field(line, 27, 46) is 20 characters.
 * Titles created earlier in a test are written earlier in the remittance.
 */
#include "BankFixture.h"

#include "collections/banks/itau/BancoItau.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Every test here starts from this agency and account, and they show up in free fields, headers
// and printed forms. For example, "0057/12345-6" and "005700123456" both come from these three
// values.
struct Itau : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobItau);
        c.SetAgencia(QStringLiteral("0057"));
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
    }

    /// Title 1001 on carteira 109 with the fixture's payer.
    TZERuTitulo& title(const QString& carteira = QStringLiteral("109"), const QString& nossoNumero = QStringLiteral("12345678"),
                       const QString& document = QStringLiteral("1001"))
    {
        // Defaults give carteira 109, nosso número 12345678 and document 1001. Tests override only
        // the arguments a case needs.
        return payerTitle(carteira, nossoNumero, document);
    }
};

} // namespace

TEST_F(Itau, Identity)
{
    EXPECT_EQ(boleto.Banco().Numero(), 341);
    EXPECT_EQ(boleto.Banco().Digito(), 7);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("BANCO ITAU SA"));
    // These lengths set the padding seen later: nosso número "42" is printed as 00000042, agency
    // 0057 keeps 4 digits and the account 5.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 8);
    EXPECT_EQ(boleto.Banco().GetAgencyLength(), 4);
    EXPECT_EQ(boleto.Banco().GetAccountLength(), 5);
    EXPECT_EQ(boleto.Banco().GetCarteiraLength(), 3);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 40);
    EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 30);
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do BANCO ITAU SA"));
    // An interest code is accepted when it is a piece of "123590919305".
    TZERuTitulo& t = title();
    EXPECT_NO_THROW(t.StoreInterestCode(QStringLiteral("5")));
    // The bank needs no agency digit.
    EXPECT_NO_THROW(boleto.CheckBeneficiaryData());
}

TEST_F(Itau, DacFreeFieldAndPrintedNossoNumero)
{
    // Carteira, nosso número → DAC, free field (account digit 6), printed form.
    const struct {
        const char* carteira;
        const char* nossoNumero;
        const char* dac;
        const char* freeField;
        const char* printed;
    } cases[] = {
        {"110", "12345678", "8", "1101234567880057123456000", "110/12345678-8"},
        {"112", "12345678", "5", "1121234567850057123456000", "112/12345678-5"},
        {"109", "12345678", "0", "1091234567800057123456000", "109/12345678-0"},
        {"109", "42", "0", "1090000004200057123456000", "109/00000042-0"},
    };
    // Each free field follows one layout, traced for carteira 110. It is carteira 110, nosso
    // número 12345678, DAC 8, agency 0057, account 12345, digit 6, then "000", which is
    // 3+8+1+4+5+1+3 = 25 characters. The printed form is carteira/nosso número-DAC.
    for (const auto& c : cases) {
        TZERuTitulo& t = title(QLatin1String(c.carteira), QLatin1String(c.nossoNumero));
        EXPECT_EQ(bank().NossoNumeroCheckDigit(t), QLatin1String(c.dac)) << c.carteira;
        EXPECT_EQ(bank().BarcodeFreeField(t), QLatin1String(c.freeField)) << c.carteira;
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(t), QLatin1String(c.printed)) << c.carteira;
    }
    TZERuTitulo& t = title(QStringLiteral("110"));
    // For carteira 110 the DAC input is agency 0057, account 12345, carteira 110 and nosso número
    // 12345678, 20 digits in all.
    EXPECT_EQ(bank().NossoNumeroDigitInput(t), QStringLiteral("00571234511012345678"));
    // A carteira keyed as " 112" is carteira 112 once stored: the DAC covers carteira and nosso
    // número only.
    TZERuTitulo& keyed = title(QStringLiteral(" 112"));
    EXPECT_EQ(keyed.Carteira(), QStringLiteral("112"));
    EXPECT_EQ(bank().NossoNumeroDigitInput(keyed), QStringLiteral("11212345678"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0057/12345-6"));

    // The 44-character barcode ends with the 25-character free field of the carteira 110 title
    // checked above.
    const QString barcode = boleto.Banco().BuildBarcode(t);
    EXPECT_EQ(barcode, QStringLiteral("34196101600000150001101234567880057123456000"));
    // The digitable line is built from the barcode string just produced, so any change to the free
    // field changes both.
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t), QStringLiteral("34191.10121 34567.880058 71234.560002 6 10160000015000"));
}

TEST_F(Itau, DocumentAndPayerKindCodes)
{
    TZERuTitulo& t = title();
    const struct {
        const char* kind;
        const char* c240;
        const char* c400;
    } cases[] = {{"DM", "01", "01"}, {"dm", "01", "99"}, {" DM ", "99", "01"}, {"BDP", "18", "99"}, {"CTR", "06", "99"}, {"CT", "99", "06"}, {"PS", "99", "17"}, {"XX", "99", "99"}};
    for (const auto& c : cases) {
        t.DocumentKind = QLatin1String(c.kind);
        // The same title is asked twice with the layout switched between calls. The code therefore
        // depends on the boleto's current layout, not on anything stored in the title.
        boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
        EXPECT_EQ(bank().DocumentKindCode(t), QLatin1String(c.c240)) << c.kind;
        boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
        EXPECT_EQ(bank().DocumentKindCode(t), QLatin1String(c.c400)) << c.kind;
    }
    // The fixture's payer gives 1, and changing only PersonKind to pOutras gives 9.
    EXPECT_EQ(bank().PayerKindCode(t), QStringLiteral("1"));
    t.Sacado().PersonKind = TZERuPessoa::pOutras;
    EXPECT_EQ(bank().PayerKindCode(t), QStringLiteral("9"));
}

// --- CNAB 400 -----------------------------------------------------------------------------

TEST_F(Itau, Cnab400RecordsOfEachTitle)
{
    TZERuTitulo& withFine = title(QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("1001"));
    withFine.FinePercent = 2;
    withFine.Sacado().Email = QStringLiteral("maria@example.com");
    TZERuTitulo& direct = title(QStringLiteral("102"), QStringLiteral("2"), QStringLiteral("1002"));
    direct.Messages << QStringLiteral("Primeira linha") << QStringLiteral("Segunda linha");
    title(QStringLiteral("102"), QStringLiteral("3"), QStringLiteral("1003"));
    title(QStringLiteral("109"), QStringLiteral("4"), QStringLiteral("1004"));
    // Four titles: 109 with a fine and e-mail, 102 with two messages, 102 plain, and 109 plain.
    const QStringList lines = remittance();

    // Carteira 109 titles open with record 1 and carteira 102 titles with 61. The first title's
    // fine adds a 2 record and its e-mail a 5 record. The 102 title with messages adds a 62
    // record. Header 0 opens the file and trailer 9 closes it.
    const char* kinds[] = {"0", "1", "2", "5", "61", "62", "61", "1", "9"};
    ASSERT_EQ(lines.size(), int(std::size(kinds)));
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 400) << i;
        EXPECT_TRUE(lines[i].startsWith(QLatin1String(kinds[i]))) << i;
        // Every record ends with its 1-based sequence number in six digits, so the ninth, the
        // trailer, ends "000009".
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, u'0')) << i;
    }
    // Header positions 27-46 hold agency 0057, "00", account 12345 and digit 6, padded with blanks
    // to 20.
    EXPECT_EQ(field(lines[0], 27, 46), QStringLiteral("005700123456        "));
    EXPECT_EQ(field(lines[0], 77, 100), QStringLiteral("341BANCO ITAU SA  050325"));
    // Without a guarantor, the detail carries code 02 and the number 11222333000181 before the
    // agency and account.
    EXPECT_EQ(field(lines[1], 1, 37), QStringLiteral("10211222333000181005700123456    0000"));
    // Nosso número "1" is padded to 00000001, and carteira 109 sits at 84-86. The record ends with
    // "I01" at 108-110, where 01 matches the register command in RemittanceCommands.
    EXPECT_EQ(field(lines[1], 63, 110), QStringLiteral("000000010000000000000109") + QString(21, u' ') + QStringLiteral("I01"));
    EXPECT_EQ(field(lines[2], 1, 23), QStringLiteral("22000000000000000000200"));
    // The e-mail record holds the payer's address in upper case, padded with blanks.
    EXPECT_EQ(field(lines[3], 2, 20), QStringLiteral("MARIA@EXAMPLE.COM  "));
    EXPECT_EQ(field(lines[3], 124, 137), QString(14, u'0'));
    // The 61 record of the second title starts with carteira 102 and nosso número 00000002.
    EXPECT_EQ(field(lines[4], 15, 31), QStringLiteral("102000000029"
                                                      "0R$  "));
    // Message lines go into 69-character slots at 3-71 and 72-140 in upper case. Slots after the
    // last given line stay blank.
    EXPECT_EQ(field(lines[5], 3, 71).trimmed(), QStringLiteral("PRIMEIRA LINHA"));
    EXPECT_EQ(field(lines[5], 72, 140).trimmed(), QStringLiteral("SEGUNDA LINHA"));
    EXPECT_EQ(field(lines[5], 141, 394).trimmed(), QString());
}

TEST_F(Itau, Cnab400PixRecordAfterEachTitle)
{
    // Setting a Pix key makes a type 3 record follow each title's detail.
    boleto.Cedente().PIX.Chave = QStringLiteral("pix@loja.com.br");
    TZERuTitulo& first = title(QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("1001"));
    first.PixQRCode().TxId = QStringLiteral("tx0001");
    TZERuTitulo& direct = title(QStringLiteral("102"), QStringLiteral("2"), QStringLiteral("1002"));
    // The second title takes its txid from RetornoWeb rather than from PixQRCode, and its record
    // still shows TX0002.
    direct.RetornoWeb().Emv = QStringLiteral("000201");
    direct.RetornoWeb().TxId = QStringLiteral("tx0002");
    const QStringList lines = remittance();
    // The six records are: header, detail, Pix, detail, Pix, trailer.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(field(lines[2], 1, 20), QStringLiteral("3PIX@LOJA.COM.BR    "));
    EXPECT_EQ(field(lines[2], 79, 90), QStringLiteral("TX0001      "));
    // Pix records count in the numbering, taking sequence numbers 3 and 5.
    EXPECT_EQ(lines[2].right(6), QStringLiteral("000003"));
    EXPECT_EQ(field(lines[4], 79, 84), QStringLiteral("TX0002"));
    EXPECT_EQ(lines[4].right(6), QStringLiteral("000005"));
}

TEST_F(Itau, Cnab400InscriptionAndInstructions)
{
    TZERuTitulo& t = title();
    t.Sacado().Guarantor().Document = QStringLiteral("529.982.247-25");
    // remittance() rebuilds the whole file on each call, so index 1 is always the detail of this
    // single title.
    QString d = remittance()[1];
    // An 11-digit guarantor CPF is written with code 03 and padded to 14 digits.
    EXPECT_EQ(field(d, 2, 17), QStringLiteral("0300052998224725"));
    t.Sacado().Guarantor().Document = QStringLiteral("123456789012");
    d = remittance()[1];
    // A 12-digit guarantor document is not written. The record keeps the beneficiary's
    // 11222333000181, now with code 09.
    EXPECT_EQ(field(d, 2, 17), QStringLiteral("0911222333000181"));
    // The document is cleared so the instruction cases below use the default inscription.
    t.Sacado().Guarantor().Document.clear();

    // A first instruction left empty takes the protest code; one given stays.
    const struct {
        const char* instruction1;
        int dayKind;
        const char* field157;
    } cases[] = {{"", 0, "8100"}, {"0", 0, "8100"}, {"", 1, "8200"}, {"05", 0, "0500"}};
    // The first instruction "0" counts as empty, like "". With ProtestDayKind 0 it becomes 81, and
    // with 1 it becomes 82. A given "05" is written as 05 at 157-158, with 00 in the second
    // instruction. Protest days 10 always go to 392-393.
    for (const auto& c : cases) {
        t.Instruction1() = QLatin1String(c.instruction1);
        t.ProtestDayKind = c.dayKind;
        t.StoreProtestDate(QDate(2025, 3, 20));
        t.DiasDeProtesto = 10;
        d = remittance()[1];
        EXPECT_EQ(field(d, 157, 160), QLatin1String(c.field157)) << c.instruction1;
        EXPECT_EQ(field(d, 392, 393), QStringLiteral("10")) << c.instruction1;
        EXPECT_EQ(t.Instruction1(), QLatin1String(c.instruction1)); // the title is left as it was
    }
    // 120 protest days do not fit their two positions: refused, not written "12".
    t.DiasDeProtesto = 120;
    EXPECT_EQ(messageOf([&] { remittance(); }),
              QStringLiteral("O campo \"Prazo\" aceita no máximo 2 caracteres no arquivo; valor informado: \"120\""));
}

TEST_F(Itau, Cnab400GoldenRemittance)
{
    // Golden file: a Pix key and two titles with fines, interest, two discounts, a protest date, a
    // guarantor, accented names, a message and a write-off.
    boleto.Cedente().PIX.Chave = QStringLiteral("11222333000181");
    TZERuTitulo& first = title(QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("1001"));
    first.FinePercent = 2.5;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2025, 3, 8);
    first.DiscountAmount2() = Currency(3);
    first.DiscountDate2() = QDate(2025, 3, 9);
    first.StoreProtestDate(QDate(2025, 3, 20));
    first.Sacado().Email = QStringLiteral("maria@example.com");
    first.PixQRCode().TxId = QStringLiteral("TX0001");
    TZERuTitulo& second = title(QStringLiteral("102"), QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Sacado().Guarantor().Document = QStringLiteral("11222333000181");
    second.Messages << QStringLiteral("Não receber após 30 dias");
    second.Occurrence.Kind = toeRemessaBaixar;
    // The whole file is compared with the stored itau_cnab400.rem. Any change in position,
    // padding, case or the handling of accented names such as José da Conceição makes this test
    // fail.
    expectGolden(remittanceBytes(7), QStringLiteral("itau_cnab400.rem"));
}

// --- CNAB 240 -----------------------------------------------------------------------------

TEST_F(Itau, Cnab240SegmentsAndCounters)
{
    // The layout is switched before any title is written, so this remittance uses the CNAB 240
    // records.
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    title();
    QStringList lines = remittance();
    // The six records are: file header, lot header, segments P and Q, lot trailer and file
    // trailer.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(field(lines[0], 33, 72), QString(20, u' ') + QStringLiteral("00057 000000012345 6"));
    // Positions 164-166 of the file header carry 040, the LayoutVersaoArquivo value 40 checked in
    // Identity.
    EXPECT_EQ(field(lines[0], 164, 171), QStringLiteral("04000000"));
    EXPECT_EQ(field(lines[0], 226, 228), QStringLiteral("000"));
    // The lot header carries 030, the LayoutVersaoLote value 30.
    EXPECT_EQ(field(lines[1], 14, 16), QStringLiteral("030"));
    // Segments are numbered within the lot, so P is 00001 and Q is 00002.
    EXPECT_EQ(field(lines[2], 9, 14), QStringLiteral("00001P"));
    EXPECT_EQ(field(lines[3], 9, 14), QStringLiteral("00002Q"));
    // The lot trailer counts 4 records (lot header, P, Q and lot trailer) and 1 title, and holds
    // the amount 15000.
    EXPECT_EQ(field(lines[4], 18, 46), QStringLiteral("000004000001") + QStringLiteral("00000000000015000"));
    EXPECT_EQ(field(lines[5], 18, 29), QStringLiteral("000001000006"));

    // A fine adds segment R; a write-off with a fine does not.
    TZERuTitulo& fine = title(QStringLiteral("109"), QStringLiteral("2"), QStringLiteral("1002"));
    fine.FinePercent = 2;
    TZERuTitulo& writeOff = title(QStringLiteral("109"), QStringLiteral("3"), QStringLiteral("1003"));
    writeOff.FinePercent = 2;
    writeOff.Occurrence.Kind = toeRemessaBaixar;
    lines = remittance();
    // There are 11 records now: header, lot header, P/Q, P/Q/R for the fine, P/Q for the
    // write-off, then the two trailers.
    ASSERT_EQ(lines.size(), 11);
    // R is the fifth segment in the lot, and only the fine title gets one.
    EXPECT_EQ(field(lines[6], 9, 17), QStringLiteral("00005R 01"));
    // With FinePercent 2, position 66 holds 2 and the amount field ends with 200.
    EXPECT_EQ(field(lines[6], 66, 89), QStringLiteral("200000000000000000000200"));
    // The write-off title's P carries command 02 and has no R after it, even though it has a fine.
    EXPECT_EQ(field(lines[7], 9, 17), QStringLiteral("00006P 02"));
    EXPECT_EQ(field(lines[8], 9, 14), QStringLiteral("00007Q"));
    // The lot now counts 9 records (lot header, 7 segments and trailer) and 3 titles.
    EXPECT_EQ(field(lines[9], 18, 29), QStringLiteral("000009000003"));
    fine.FineIsValue = true;
    // FineIsValue changes position 66 from 2 to 1.
    EXPECT_EQ(field(remittance()[6], 66, 66), QStringLiteral("1"));
}

TEST_F(Itau, Cnab240TitleFields)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    t.WriteOffDate() = QDate(2025, 3, 20);
    t.Sacado().PostalCode = QStringLiteral("13010-100");
    t.Sacado().Guarantor().Document = QStringLiteral("11.222.333/0001-81");
    t.Sacado().Guarantor().PersonKind = TZERuPessoa::pJuridica;
    const QStringList lines = remittance();
    // Position 72 of the header is the beneficiary's account digit 6.
    EXPECT_EQ(field(lines[0], 72, 72), QStringLiteral("6"));
    const QString& p = lines[2];
    // Segment P holds agency, account and digit as in the header, then carteira 109, nosso número
    // 12345678 and its DAC 0.
    EXPECT_EQ(field(p, 18, 49), QStringLiteral("00057 000000012345 610912345678") + u'0');
    // A write-off date different from the due date fills positions 224-226.
    EXPECT_EQ(field(p, 224, 226), QStringLiteral("110"));
    const QString& q = lines[3];
    // The CEP and the guarantor's CNPJ go as their digits, as in the CNAB 400 records.
    EXPECT_EQ(field(q, 129, 136), QStringLiteral("13010100"));
    EXPECT_EQ(field(q, 154, 169), QStringLiteral("2011222333000181"));
    t.WriteOffDate() = t.DueDate();
    // A write-off date equal to the due date gives 000.
    EXPECT_EQ(field(remittance()[2], 224, 226), QStringLiteral("000"));
    // The header's agency/account digit is "0" for a beneficiary without account digit.
    boleto.Cedente().ContaDigito.clear();
    EXPECT_EQ(bank().AgencyAccountDigitField(), QStringLiteral("0"));
}

TEST_F(Itau, Cnab240GoldenRemittance)
{
    // Golden CNAB 240 file: one title with a fine, interest, a third discount, protest and
    // write-off; one carteira 112 title changing its due date.
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("1001"));
    first.FinePercent = 2.5;
    first.FineDate() = QDate(2025, 3, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.15"));
    first.InterestDate() = QDate(2025, 3, 11);
    first.DiscountAmount3() = Currency(2);
    first.DiscountDate3() = QDate(2025, 3, 9);
    first.ProtestCode() = 1;
    first.StoreProtestDate(QDate(2025, 3, 15));
    first.WriteOffDate() = QDate(2025, 4, 9);
    TZERuTitulo& second = title(QStringLiteral("112"), QStringLiteral("2"), QStringLiteral("1002"));
    second.Sacado().Name = QStringLiteral("José da Conceição");
    second.Sacado().Guarantor().Name = QStringLiteral("Avalista SA");
    second.Sacado().Guarantor().Document = QStringLiteral("52998224725");
    second.Occurrence.Kind = toeRemessaAlterarVencimento;
    expectGolden(remittanceBytes(7), QStringLiteral("itau_cnab240.rem"));
}

// --- returns ------------------------------------------------------------------------------

TEST_F(Itau, Cnab400Return)
{
    // Line(n) starts as n blanks, and each at(pos, text) writes text from the 1-based position
    // pos.
    const QString header = Line(400)
                               .at(1, "02RETORNO01COBRANCA")
                               .at(27, "005700123456")
                               .at(47, "LOJA EXEMPLO LTDA")
                               .at(77, "341BANCO ITAU SA")
                               .at(95, "060325")
                               .at(109, "00012070325")
                               .at(395, "000001");
    const QStringList lines = {
        header,
        Line(400)
            .at(1, "10211222333000181005700123456")
            .at(38, "VENDA 1001")
            .at(63, "12345678")
            .at(83, "109")
            .at(109, "06060325")
            .at(117, "1001")
            .at(147, "1003250000000015000")
            .at(166, "341005701")
            .at(176, "0000000000250")
            .at(254, "0000000015000")
            .at(296, "070325")
            .at(325, "MARIA DA SILVA")
            .at(378, "0014")
            .at(393, "BL")
            .at(395, "000002"),
        Line(400).at(1, "3").at(2, "00020101021226PIXDOTITULO"),
        Line(400).at(1, "1").at(63, "00000002").at(83, "109").at(109, "25").at(302, "1313").at(395, "000004"),
        Line(400).at(1, "9").at(395, "000005"),
    };
    // The return header is read first, and the detail, Pix and trailer records follow.
    readReturn(fileOf(lines));
    // The file number comes from 109-113 ("00012"), the file date from 95-100, and the credit date
    // from 114-119.
    EXPECT_EQ(boleto.NumeroArquivo, 12);
    EXPECT_EQ(boleto.DataArquivo, QDate(2025, 3, 6));
    EXPECT_EQ(boleto.DataCreditoLanc, QDate(2025, 3, 7));
    // The agency digit is set to "0" after reading.
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("0"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& paid = read(0);
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("12345678"));
    EXPECT_EQ(paid.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação Normal"));
    // Reason code 14 is read from 378-379; the "00" before it in "0014" adds no code.
    EXPECT_EQ(paid.ReasonCodes, QStringList{QStringLiteral("14")});
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("14 - Outros Motivos")});
    EXPECT_EQ(paid.SettlementText(), QStringLiteral("ITAÚ BANKLINE"));
    EXPECT_EQ(paid.Settlement.Bank, 341);
    // "0000000000250" at 176 reads as 2.50, with two implied decimals.
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("2.50")));
    EXPECT_EQ(paid.CreditDate, QDate(2025, 3, 7));
    EXPECT_EQ(paid.Sacado().Name.trimmed(), QStringLiteral("MARIA DA SILVA"));
    // The type 3 record that follows a detail gives that title its Pix EMV.
    EXPECT_EQ(paid.PixQRCode().Emv, QStringLiteral("00020101021226PIXDOTITULO"));
    const TZERuTitulo& claim = read(1);
    EXPECT_EQ(claim.Occurrence.Kind, toeRetornoAlegacaoDoSacado);
    // The second detail has occurrence 25 at 109, and its four-digit reason 1313 is kept whole.
    EXPECT_EQ(claim.ReasonCodes, QStringList{QStringLiteral("1313")});
    EXPECT_EQ(claim.ReasonTexts, QStringList{QStringLiteral("SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA")});

    // A header of another bank: the component refuses it first; the bank class names the file.
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    QStringList other = lines;
    other[0] = Line(400).at(1, "02RETORNO01").at(77, "237");
    // readReturn rejects a header with bank 237 with its own message before any bank-specific
    // check.
    EXPECT_EQ(messageOf([&] { readReturn(fileOf(other)); }), QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    // Called directly, the bank reader puts NomeArqRetorno at the start of its message, joined
    // with no separator.
    EXPECT_EQ(messageOf([&] { readReturnByBank(fileOf(other), TZERuLayoutRemessa::c400); }),
              QStringLiteral("retorno.retnão é um arquivo de retorno do BANCO ITAU SA"));
}

TEST_F(Itau, Cnab240ReturnReadsItsColumns)
{
    // The records are: file header, lot header, segments T and U of one title, and the trailer.
    // Only T carries the carteira, nosso número, document and occurrence 07.
    const QStringList lines = {
        Line(240).at(1, "34100000").at(18, "211222333000181").at(143, "2060320250930000000120"),
        Line(240).at(1, "34100011R01"),
        Line(240).at(1, "3410001300001T 07").at(38, "10912345678").at(58, "0").at(59, "1001").at(74, "10032025000000000015000").at(214, "14"),
        Line(240).at(1, "3410001300002U 07"),
        Line(240).at(1, "34199999"),
    };
    readReturn(fileOf(lines));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = read(0);
    EXPECT_EQ(t.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("12345678"));
    // The document number keeps its trailing blanks from the ten positions it is read from.
    EXPECT_EQ(t.DocumentNumber, QStringLiteral("1001      "));
    // Code 07 has a meaning only in CNAB 400.
    EXPECT_EQ(t.Occurrence.Kind, toeRetornoOutrasOcorrencias);
    EXPECT_EQ(t.Occurrence.Description(), QStringLiteral("Código de ocorrência desconhecido"));
}

// --- codes --------------------------------------------------------------------------------

TEST_F(Itau, ReturnCodesAndTheirTexts)
{
    const auto c240 = TZERuLayoutRemessa::c240;
    const auto c400 = TZERuLayoutRemessa::c400;
    // Each case gives a layout, a numeric code, the expected occurrence kind, its two-digit text
    // and its description. Code 7 maps only in CNAB 400 and code 94 only in CNAB 240; otherwise
    // both fall to OutrasOcorrencias with an empty code.
    const ReturnCodeCase cases[] = {
        {c400, 6, toeRetornoLiquidado, "06", "06-Liquidação Normal"},
        {c240, 6, toeRetornoLiquidado, "06", "06-Liquidação Normal"},
        {c400, 7, toeRetornoLiquidadoParcialmente, "07", "07-Liquidação Parcial – Cobrança Inteligente"},
        {c240, 7, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
        {c240, 94, toeRetornoConfirmaRecebimentoInstrucaoNaoNegativar, "94", "94-Confirma Recebimento de Instrução de não Negativar"},
        {c400, 94, toeRetornoOutrasOcorrencias, "", "Código de ocorrência desconhecido"},
        {c400, 2, toeRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
        {c400, 83, toeRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa, "83",
         "83-Confirmação de Exclusão de Entrada em Negativação Expressa Por Liquidação – Tarifa"},
    };
    expectReturnCodes(boleto, cases);
}

TEST_F(Itau, RemittanceCommands)
{
    // Each case gives an occurrence kind and the two command codes expected for it. Protestar and
    // NaoProtestar share 01 in one column but differ in the other.
    const RemittanceCommandCase cases[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaBaixar, "02", "02"},
        {toeRemessaProtestar, "01", "09"},
        {toeRemessaCancelarInstrucaoProtesto, "10", "01"},
        {toeRemessaNaoProtestar, "01", "10"},
        {toeRemessaBoletoHibrido, "01", "71"},
        {toeRemessaSustarProtesto, "18", "18"},
    };
    expectRemittanceCommands(boleto, cases);
    // The two directions are not inverses.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(10), toeRemessaCancelarInstrucaoProtesto);
    // Code 18 goes back to CancelarInstrucaoProtestoBaixa, not to SustarProtesto, which writes 18.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(18), toeRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(49), toeRemessaAlterarOutrosDados);
    // Code 50 gives toeRemessaRegistrar.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(50), toeRemessaRegistrar);
}

TEST_F(Itau, ReasonTexts)
{
    const struct {
        TZERuOccurrenceType kind;
        int reason;
        const char* text;
    } cases[] = {
        {toeRetornoAlegacaoDoSacado, 1500, "15 - Outros Motivos"},
        {toeRetornoAlegacaoDoSacado, 7, "07 - Outros Motivos"},
        {toeRetornoInstrucaoRejeitada, 26, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
        {toeRetornoInstrucaoRejeitada, 23, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
        {toeRetornoEntradaRejeitadaCarne, 14, "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {toeRetornoRegistroRecusado, 14, "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
        {toeRetornoChequeDevolvido, 35,
         "CHEQUE FRAUDADO, EMITIDO SEM PRÉVIO CONTROLE OU RESPONSABILIDADE DO ESTABELECIMENTO BANCÁRIO (\"CHEQUE "
         "UNIVERSAL\"), OU AINDA COM ADULTERAÇÃO DA PRAÇA SACADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
        {toeRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3988, "VEDADA INTIMACAO POR EDITAL PARA PROTESTO FALIMENTAR"},
    };
    // For AlegacaoDoSacado, reason 1500 is reduced to its first two digits and 7 is padded to
    // "07", each followed by " - Outros Motivos". Reason 3988 keeps its specific text whole, and
    // reason 14 reads the same under two kinds.
    for (const auto& c : cases)
        EXPECT_EQ(boleto.Banco().ReasonTextByNumber(c.kind, c.reason), QString::fromUtf8(c.text)) << c.kind << " " << c.reason;
}
