/*
 * Exercises the bank module behind TZERuTipoCobranca::cobBanestes through a shared fixture. Each
 * test starts from a beneficiary set up on 5 October 2024 with agency 123 and account 1234567, and
 * builds titles through the fixture's title helper. The tests cover identity values, nosso número
 * check digits, the free field, barcode and digitable line, CNAB 400 and 240 remittance records,
 * return-file reading and the code tables. Remittance tests check fixed positions of the generated
 * lines first and then the whole file against a golden file. Several tests change the beneficiary
 * partway through, so later checks in the same test rely on that order.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// SetUp must call the base setup before anything else, because the clock and beneficiary it sets
// are what the later steps change. The street is assigned after TitleSample::october2024 builds
// the sample; the other order would let that call overwrite it.
struct Banestes : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        startAt(QDate(2024, 10, 5));
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobBanestes);
        c.SetAgencia(QStringLiteral("123"));
        c.SetConta(QStringLiteral("1234567"));
        c.ContaDigito = QStringLiteral("9");
        c.Cidade = QStringLiteral("Vitória");
        sample = TitleSample::october2024("Vitória", "ES", "29010-100");
        sample.street = QStringLiteral("Rua das Flores, ");
    }

    // The document number is "10" followed by the nosso número, so title(1) gets "101" and
    // title(12345) gets "1012345". Carteira defaults to "01".
    TZERuTitulo& title(int nossoNumero = 1, const QString& carteira = QStringLiteral("01"))
    {
        return payerTitle(carteira, QString::number(nossoNumero), QStringLiteral("10%1").arg(nossoNumero));
    }
};

} // namespace

TEST_F(Banestes, Identity)
{
    const TZERuBanco& b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 21);
    EXPECT_EQ(b.Digito(), 3);
    EXPECT_EQ(b.Nome(), QStringLiteral("Banestes"));
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), 8);
    EXPECT_EQ(b.GetCarteiraLength(), 2);
    // The seven-digit account comes back padded to eleven digits, and nosso número 1 comes back
    // padded to eight.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00001234567"));
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banestes"));
    TZERuTitulo& t = title();
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("123/00001234567"));
    // With the account digit cleared, neither digit check may raise a message, so an empty account
    // digit is accepted.
    boleto.Cedente().ContaDigito.clear();
    EXPECT_TRUE(messageOf([&] {
                    bank().CheckAccountDigit();
                    bank().CheckAgencyDigit();
                }).isEmpty());
}

TEST_F(Banestes, CheckDigitsWorkedByHand)
{
    // Weights 2 to 13 from the right, 11 minus the remainder (0 for remainders 0 and 1).
    // 00000001: 1 x 2 = 2, digit 9; 000000019: 9 x 2 + 1 x 3 = 21, remainder 10, digit 1.
    // 00012345: 5x2 + 4x3 + 3x4 + 2x5 + 1x6 = 50, remainder 6, digit 5; 000123455 sums 75,
    // remainder 9, digit 2.
    const struct {
        int nossoNumero;
        const char* printed;
    } cases[] = {
        {1, "00000001-91"},
        {12345, "00012345-52"},
    };
    // Each case builds a fresh title. The printed form is the eight-digit nosso número, a hyphen,
    // and then both check digits, the second worked over the nine digits that include the first.
    for (const auto& c : cases)
        EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(title(c.nossoNumero)), QLatin1String(c.printed)) << c.nossoNumero;
}

TEST_F(Banestes, FreeFieldBarcodeAndDigitableLine)
{
    // Key: nosso número, account (11), modality ("4" when empty), 021; then the two digits of
    // modulus 10 and 11 (weights 2 to 7).
    TZERuTitulo& t = title();
    // The 25 characters split as 00000001 (8), 00001234567 (11), the default modality 4 (1), 021
    // (3) and the check digits 68 (2).
    EXPECT_EQ(bank().BarcodeFreeField(t), QStringLiteral("0000000100001234567402168"));
    const QString barcode = boleto.Banco().BuildBarcode(t);
    // The bank number and the currency digit come first, then the general check digit, the due
    // factor and the ten-digit amount, and then the 25-character free field from the line above.
    EXPECT_EQ(barcode, QStringLiteral("02194986500000100000000000100001234567402168"));
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t),
              QStringLiteral("02190.00007 00100.001239 45674.021683 4 98650000010000"));
    // Nosso número 7: the first digit 9 leaves remainder 1, so it becomes 0 and the second is
    // worked over the changed key.
    EXPECT_EQ(bank().BarcodeFreeField(title(7)), QStringLiteral("0000000700001234567402106"));
    // The modality sits right after the 8 + 11 = 19 leading digits, so a "2" here replaces the
    // default "4" at index 19.
    boleto.Cedente().Modalidade = QStringLiteral("2");
    EXPECT_EQ(bank().BarcodeFreeField(t).mid(19, 1), QStringLiteral("2"));
    // A zero amount and no due date.
    t.StoreAmount(Currency());
    t.StoreDueDate(QDate());
    // Index 5 for 14 characters covers the four-digit due factor and the ten-digit amount. With no
    // amount and a null due date, both are written as zeros.
    EXPECT_EQ(boleto.Banco().BuildBarcode(t).mid(5, 14), QStringLiteral("00000000000000"));
}

TEST_F(Banestes, Cnab400Records)
{
    TZERuCedente& c = boleto.Cedente();
    // The beneficiary becomes a natural person with a CPF, so the detail records carry that
    // inscription. One title goes in carteira 01 with protest, fine and messages, and the other in
    // carteira 13 with an instruction.
    c.SetTipoInscricao(TZERuPessoa::pFisica);
    c.SetCNPJCPF(QStringLiteral("52998224725"));
    TZERuTitulo& protest = title(1, QStringLiteral("01"));
    protest.StoreProtestDate(QDate(2024, 10, 20));
    protest.FinePercent = 2;
    protest.Messages << QStringLiteral("Primeira") << QStringLiteral("Segunda") << QStringLiteral("Terceira");
    protest.DiscountDate1() = QDate(2023, 12, 20);
    TZERuTitulo& instructions = title(2, QStringLiteral("13"));
    instructions.Instruction1() = QStringLiteral("1");
    instructions.DiscountDate1() = QDate(1999, 12, 31);
    const QStringList lines = remittanceLines(boleto);
    // One header, one detail per title and one trailer give four lines.
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 400);
    // The ten-digit account followed by its digit 9.
    EXPECT_EQ(lines[0].mid(26, 11), QStringLiteral("00012345679"));
    EXPECT_EQ(lines[0].mid(76, 11), QStringLiteral("021BANESTES"));
    const QString& p = lines[1];
    EXPECT_EQ(p.left(28), QStringLiteral("101529982247250000001234567") + u'9');
    // The record opens with the nosso número and its two check digits, the same ten digits as
    // "00000001-91".
    EXPECT_EQ(p.mid(62, 20), QStringLiteral("00000001911000000200"));
    EXPECT_EQ(p.mid(107, 3), QStringLiteral("101"));
    EXPECT_EQ(p.mid(126, 23), QStringLiteral("00000000100000210050101"));
    EXPECT_EQ(p.mid(156, 4), QStringLiteral("P610"));
    // The 20 December 2023 discount date is written as ddMMyy. The 1999 date of the other title is
    // written as zeros.
    EXPECT_EQ(p.mid(173, 6), QStringLiteral("201223"));
    EXPECT_EQ(p.mid(274, 40).trimmed(), QStringLiteral("RUA DAS FLORES, 10"));
    // The CEP "29010-100" loses its hyphen and is written as eight digits.
    EXPECT_EQ(p.mid(326, 8), QStringLiteral("29010100"));
    // Only the first message reaches this field, and it is written in upper case.
    EXPECT_EQ(p.mid(351, 40).trimmed(), QStringLiteral("PRIMEIRA"));
    const QString& i = lines[2];
    EXPECT_EQ(i.mid(107, 1), QStringLiteral("1"));
    EXPECT_EQ(i.mid(156, 4), QStringLiteral("0100"));
    EXPECT_EQ(i.mid(173, 6), QStringLiteral("000000"));
    // The trailer holds only its record type and its sequence number 4, which is the record count
    // of the file.
    EXPECT_EQ(lines[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));
    expectGolden(remittanceBytes(boleto), QStringLiteral("banestes_cnab400.rem"));

    // A CEP of nine digits and a slip the bank pre-prints are refused.
    instructions.Sacado().PostalCode = QStringLiteral("290101001");
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
    instructions.Sacado().PostalCode = QStringLiteral("29010100");
    c.ResponEmissao = TZERuResponEmissao::tbBancoPreEmite;
    EXPECT_EQ(messageOf([&] { remittanceBytes(boleto); }),
              QStringLiteral("O Banestes não aceita na remessa CNAB 400 títulos com emissão pré-impressa pelo banco"));
}

TEST_F(Banestes, Cnab400Return)
{
    const QString header = lineWith(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                          {27, QStringLiteral("00001234567")},
                                          {47, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {77, QStringLiteral("021BANESTES")},
                                          {95, QStringLiteral("111024")}});
    // code is the occurrence, kind is the two-character document kind written before the amounts,
    // and reasons fill the reason field at 319.
    auto detail = [](const QString& code, const QString& reasons, const QString& kind) {
        return lineWith(400, {{1, QStringLiteral("10211222333000181")},
                              {38, QStringLiteral("VENDA 1001")},
                              {63, QStringLiteral("00000001")},
                              {83, QStringLiteral("AB")},
                              {108, QStringLiteral("1") + code + QStringLiteral("111024")},
                              {117, QStringLiteral("1001")},
                              {147, QStringLiteral("1010240000010000")},
                              {174, kind + QStringLiteral("0000000000150")},
                              {254, QStringLiteral("0000000010000")},
                              {319, reasons}});
    };
    const QString trailer = lineWith(400, {{1, QStringLiteral("9")}});
    // Three details: occurrence 03 with one reason, 10 with two reasons and a blank kind, and 06
    // with no reasons and kind 41.
    readReturnLines(boleto, {header, detail(QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("21")),
                             detail(QStringLiteral("10"), QStringLiteral("0401"), QStringLiteral("  ")),
                             detail(QStringLiteral("06"), QString(), QStringLiteral("41")), trailer});
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 11));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& refused = boleto.ListadeBoletos()[0];
    EXPECT_EQ(refused.Occurrence.Kind, toeRetornoRegistroRecusado);
    // Five two-character reason slots are always read. The blank slots come back as "00", and only
    // the non-zero "03" gets a text below.
    EXPECT_EQ(refused.ReasonCodes, (QStringList{QStringLiteral("03"), QStringLiteral("00"), QStringLiteral("00"),
                                                QStringLiteral("00"), QStringLiteral("00")}));
    EXPECT_EQ(refused.ReasonTexts, QStringList{QStringLiteral("CODIGO DE SEGMENTO INVALIDO")});
    EXPECT_EQ(refused.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(refused.Carteira(), QStringLiteral("01"));
    // Kind "21" reads as "DM", "41" as "DV" and blanks as "99".
    EXPECT_EQ(refused.DocumentKind, QStringLiteral("DM"));
    EXPECT_EQ(refused.DocumentAmount(), Currency(100));
    EXPECT_EQ(refused.ReceivedAmount, Currency::parse(QStringLiteral("98.50")));
    EXPECT_EQ(refused.SettlementCode(), QStringLiteral("AB"));
    // The credit date comes from the occurrence date "111024" in the detail.
    EXPECT_EQ(refused.CreditDate, QDate(2024, 10, 11));
    // Code 10 has no meaning of its own: never a confirmed entry; its reasons are the file's.
    const TZERuTitulo& other = boleto.ListadeBoletos()[1];
    EXPECT_EQ(other.Occurrence.Kind, toeRetornoOutrasOcorrencias);
    EXPECT_EQ(other.Occurrence.Description(), QStringLiteral("Código de ocorrência desconhecido"));
    EXPECT_EQ(other.ReasonTexts, (QStringList{QStringLiteral("CEDENTE NÃO CADASTRADO"),
                                              QStringLiteral("REMESSA EM DUPLICIDADE")}));
    EXPECT_EQ(other.DocumentKind, QStringLiteral("99"));
    EXPECT_EQ(boleto.ListadeBoletos()[2].DocumentKind, QStringLiteral("DV"));
    EXPECT_EQ(boleto.ListadeBoletos()[2].ReasonTexts, QStringList());

    // A file with only a header and a trailer leaves no titles, so each read replaces the list
    // rather than adding to it.
    readReturnLines(boleto, {header, trailer});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    // The account 7654321 no longer matches the header's 00001234567, so the read stops with a
    // message instead of loading titles.
    boleto.Cedente().SetConta(QStringLiteral("7654321"));
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, detail(QStringLiteral("06"), {}, {}), trailer}); }),
              QStringLiteral("Agencia\\Conta do arquivo inválido"));
}

TEST_F(Banestes, Cnab240GroupsAndCounts)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    // Three titles in carteiras 01, 03 and 02. The third has a small amount, a protest code and
    // two messages, so its R and S segments have content.
    title(1, QStringLiteral("01"));
    title(2, QStringLiteral("03")).StoreAmount(Currency(20));
    TZERuTitulo& third = title(3, QStringLiteral("02"));
    third.StoreAmount(Currency::parse(QStringLiteral("0.50")));
    third.ProtestCode() = 6;
    third.Messages << QStringLiteral("Linha um") << QStringLiteral("Linha dois");
    const QStringList lines = remittanceLines(boleto, 5);
    // Each title writes segments P, Q, R and S, giving 12 lines. With the file header, lot header,
    // lot trailer and file trailer that makes 16.
    ASSERT_EQ(lines.size(), 16);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    const char* kinds = "PQRSPQRSPQRS";
    // Segments are numbered 1 to 12 across all titles in the lot, not restarted per title.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[2 + i].mid(8, 6), QString::number(i + 1).rightJustified(5, u'0') + QChar(kinds[i])) << i;
    const QString& lot = lines[14];
    // The lot count of 14 is the 12 segments plus the lot header and lot trailer.
    EXPECT_EQ(lot.mid(17, 6), QStringLiteral("000014"));
    // Three one-title totals appear at 23, 75 and 101: 0.50, 20.00 and 100.00, each as 17 digits
    // in cents.
    EXPECT_EQ(lot.mid(23, 23), QStringLiteral("000001") + QStringLiteral("00000000000000050"));
    EXPECT_EQ(lot.mid(75, 23), QStringLiteral("000001") + QStringLiteral("00000000000002000"));
    EXPECT_EQ(lot.mid(101, 23), QStringLiteral("000001") + QStringLiteral("00000000000010000"));
    // The file trailer carries its real counts.
    EXPECT_EQ(lines[15].left(35), QStringLiteral("02199999") + QString(9, u' ') + QStringLiteral("000001000016000000"));

    // The nosso número with its check digits "91", right-aligned in ten digits.
    EXPECT_EQ(lines[2].mid(37, 10), QStringLiteral("0000000191"));
    // Carteira 01 writes "1" here, and the carteiras 03 and 02 titles write "0".
    EXPECT_EQ(lines[2].mid(57, 1), QStringLiteral("1"));
    EXPECT_EQ(lines[6].mid(57, 1), QStringLiteral("0"));
    const QString& p = lines[10];
    EXPECT_EQ(p.mid(57, 1), QStringLiteral("0"));
    EXPECT_EQ(p.mid(106, 2), QStringLiteral("02"));
    EXPECT_EQ(p.mid(220, 1), QStringLiteral("9"));
    EXPECT_EQ(p.mid(223, 4), QStringLiteral("2000"));
    // The CEP goes as its eight digits; the texts keep their letter case.
    EXPECT_EQ(lines[11].mid(128, 8), QStringLiteral("29010100"));
    EXPECT_EQ(lines[11].mid(33, 40).trimmed(), QStringLiteral("José da Conceição"));
    // lines[12] is the third title's R segment, with the two messages in 40-character columns
    // starting at 99. lines[13] is its S segment, where they start at 18.
    EXPECT_EQ(lines[12].mid(99, 80), QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    EXPECT_EQ(lines[13].mid(18, 200).trimmed(), QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois"));

    // Two files in a row count their own titles.
    EXPECT_EQ(remittanceLines(boleto, 6)[14].mid(17, 6), QStringLiteral("000014"));
}

TEST_F(Banestes, Cnab240DetailFields)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    t.StoreInterestCode(QStringLiteral("3"));
    t.InterestDate() = QDate(2024, 10, 11);
    t.DiscountKind1() = 7;
    t.DiscountDate1() = QDate(2024, 10, 8);
    t.LastPaymentDate() = QDate(2024, 10, 10);
    const QString p = remittanceLines(boleto)[2];
    // Interest code 3 is written with its date field zeroed, although an interest date was set.
    // Discount kind 7 below shows the same pattern.
    EXPECT_EQ(p.mid(117, 9), QStringLiteral("300000000"));
    EXPECT_EQ(p.mid(141, 9), QStringLiteral("700000000"));
    // With the payment limit on the due date the field reads "2000". Moving the limit to 9
    // November, 30 days later, makes it "1" and "030".
    EXPECT_EQ(p.mid(223, 4), QStringLiteral("2000"));
    t.LastPaymentDate() = QDate(2024, 11, 9);
    EXPECT_EQ(remittanceLines(boleto)[2].mid(223, 4), QStringLiteral("1030"));
    expectGolden(remittanceBytes(boleto, 3), QStringLiteral("banestes_cnab240.rem"));
    t.Sacado().PostalCode = QStringLiteral("290101001");
    // A nine-digit CEP is refused in this layout as well.
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
}

TEST_F(Banestes, Cnab240Return)
{
    const QString header = lineWith(240, {{1, QStringLiteral("02100000")},
                                          {18, QStringLiteral("211222333000181")},
                                          {59, QStringLiteral("000001234567")},
                                          {73, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {143, QStringLiteral("211102024")}});
    const QString lot = lineWith(240, {{1, QStringLiteral("02100011T01")}});
    // The segment T lines come from the shared support helper, with bank "021", the occurrence
    // code and the reason text.
    auto segmentT = [](const QString& code, const QString& reasons) { return sampleSegmentT("021", code, reasons); };
    const QString segmentU = lineWith(240, {{1, QStringLiteral("0210001300002U 06")},
                                            {78, QStringLiteral("000000000010000000000000009850")},
                                            {138, QStringLiteral("00000000")}});
    const QString trailer = lineWith(240, {{1, QStringLiteral("02199999")}});
    // Two titles come out of this lot: occurrence 06 with reasons "05" and "02" split by blanks,
    // and occurrence 02 with reason "00".
    readReturnLines(boleto, {header, lot, segmentU, segmentT(QStringLiteral("06"), QStringLiteral("05      02")),
                             segmentU, segmentT(QStringLiteral("02"), QStringLiteral("00")), trailer});
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 11));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(paid.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(paid.DocumentNumber.trimmed(), QStringLiteral("1001"));
    EXPECT_EQ(paid.Sacado().Document, QStringLiteral("52998224725"));
    // Only "05" is kept, so the blank run between the two reason codes ends the reading.
    EXPECT_EQ(paid.ReasonCodes, QStringList{QStringLiteral("05")});
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("COMPENSAÇÃO CONVENCIONAL")});
    EXPECT_EQ(paid.DocumentKind, QStringLiteral("DM"));
    EXPECT_EQ(paid.ReceivedAmount, Currency::parse(QStringLiteral("98.50")));
    // An occurrence date that is not a date reads as the file's.
    EXPECT_EQ(paid.OccurrenceDate, QDate(2024, 10, 11));
    const TZERuTitulo& entry = boleto.ListadeBoletos()[1];
    // Reason "00" has no table entry and reads as "00 - Outros Motivos".
    EXPECT_EQ(entry.ReasonCodes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(entry.ReasonTexts, QStringList{QStringLiteral("00 - Outros Motivos")});

    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    QString notReturn = lot;
    // Index 8 of the lot header is its operation letter "T". Changing it to "R" makes the file no
    // return, and the message names NomeArqRetorno.
    notReturn[8] = u'R';
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, notReturn, trailer}); }),
              QStringLiteral("r.ret não é um arquivo de retorno."));
    boleto.Cedente().SetConta(QStringLiteral("7654321"));
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, lot, trailer}); }),
              QStringLiteral("Conta do arquivo inválida."));
    // With LeCedenteRetorno set, an account that differs from the beneficiary's is copied from the
    // header instead of refused. Twelve characters from offset 58 become the account, which comes
    // back padded to eleven.
    boleto.LeCedenteRetorno = true;
    QString other = header;
    other.replace(58, 12, QStringLiteral("000000001234"));
    readReturnLines(boleto, {other, lot, trailer});
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00000001234"));
}

TEST_F(Banestes, Codes)
{
    const struct {
        TZERuOccurrenceType kind;
        int reason;
        const char* text;
    } reasons[] = {
        {toeRetornoRegistroRecusado, 87, "87 - Outros Motivos"},
        {toeRetornoLiquidado, 5, "COMPENSAÇÃO CONVENCIONAL"},
        {toeRetornoOutrasOcorrencias, 20, ""},
        {toeRetornoOutrasOcorrencias, 99, "OUTROS MOTIVOS"},
        {toeRetornoTarifaOcorrencias, 2, "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"},
        {toeRetornoProtestado, 1, ""},
    };
    for (const auto& r : reasons)
        EXPECT_EQ(bank().ReasonTextByNumber(r.kind, r.reason), QString::fromUtf8(r.text)) << r.reason;

    EXPECT_EQ(bank().OccurrenceFromReturnCode(98), toeRetornoProtestado);
    EXPECT_EQ(bank().OccurrenceText(toeRetornoProtestado), QStringLiteral("98-Instrução de Protesto Processada"));
    // Rejection maps back to return code "99", while toeRetornoOutrasOcorrencias has no return
    // code and yields an empty string.
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoRemessaRejeitada), QStringLiteral("99"));
    EXPECT_EQ(bank().OccurrenceToReturnCode(toeRetornoOutrasOcorrencias), QString());

    // Each row gives an occurrence kind and two codes, checked by expectRemittanceCommands.
    const RemittanceCommandCase commands[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaAlterarOutrosDados, "31", "01"},
        {toeRemessaConcederDesconto, "07", "12"},
        {toeRemessaAlterarJurosEMora, "12", "17"},
    };
    expectRemittanceCommands(boleto, commands);
}
