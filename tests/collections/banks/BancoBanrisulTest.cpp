/*
 * Exercises the bank module behind TZERuTipoCobranca::cobBanrisul on a fixture set up for 5
 * October 2024. The beneficiary has agency 1102, account 35087905, a nine-digit beneficiary code
 * and a 13-digit convênio, and every title uses carteira "1" with a processing date of 1 October
 * 2024. The tests check the two nosso número check digits and the free field, which depends on who
 * prints the slip and on the file layout version (40 by default, 103 in some cases). They also
 * cover the printed agency and code, CNAB 400 and 240 records by position and by golden file,
 * return reading in both layouts with its beneficiary checks, and occurrence and reason tables
 * that differ between the two layouts. Several tests change the layout or the beneficiary partway
 * through, and later checks in the same test depend on that.
 */
#include "BankFixture.h"
#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

struct Banrisul : BankFixture {
    void SetUp() override
    {
        BankFixture::SetUp();
        startAt(QDate(2024, 10, 5));
        TZERuCedente& c = beneficiary(TZERuTipoCobranca::cobBanrisul);
        c.SetAgencia(QStringLiteral("1102"));
        c.SetConta(QStringLiteral("35087905"));
        c.ContaDigito = QStringLiteral("1");
        c.CodigoCedente = QStringLiteral("900015046");
        c.Convenio = QStringLiteral("1102900015046");
        c.Cidade = QStringLiteral("Porto Alegre");
        sample = TitleSample::october2024("Porto Alegre", "RS", "90010-100");
    }

    // Every title gets the same processing date, four days before the fixture's clock, so records
    // that carry it do not depend on when the title is made.
    TZERuTitulo& title(int nossoNumero = 1, const QString& document = QStringLiteral("1001"))
    {
        TZERuTitulo& t = payerTitle(QStringLiteral("1"), QString::number(nossoNumero), document);
        t.ProcessingDate = QDate(2024, 10, 1);
        return t;
    }
};

} // namespace

TEST_F(Banrisul, Identity)
{
    const TZERuBanco& b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 41);
    EXPECT_EQ(b.Digito(), 8);
    EXPECT_EQ(b.Nome(), QStringLiteral("Banrisul"));
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), 8);
    EXPECT_EQ(b.GetAccountLength(), 12);
    EXPECT_EQ(b.GetCarteiraLength(), 1);
    EXPECT_EQ(b.LayoutVersaoArquivo(), 40);
    EXPECT_EQ(b.LayoutVersaoLote(), 20);
    // The account is padded to GetAccountLength, which is 12.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000035087905"));
    TZERuTitulo& t = title();
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000001"));
    // Nine digits exceed TamanhoMaximoNossoNum, which is 8, and are refused with that limit in the
    // message.
    EXPECT_EQ(messageOf([&] { t.StoreNossoNumero(QStringLiteral("123456789")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 8"));
    // Interest code "2" is refused by this bank.
    EXPECT_FALSE(messageOf([&] { t.StoreInterestCode(QStringLiteral("2")); }).isEmpty());
    // An empty agency digit is allowed.
    boleto.Cedente().AgenciaDigito.clear();
    EXPECT_TRUE(messageOf([&] { bank().CheckAgencyDigit(); }).isEmpty());
}

TEST_F(Banrisul, CheckDigitsWorkedByHand)
{
    // 00009194 is the bank's own example (check digits 38). 00000001: modulus 10 over
    // 1 x 2 gives 8; modulus 11 over 000000018 with 2..7 is 8 x 2 + 1 x 3 = 19, remainder 8,
    // digit 3. 00000016: 6 x 2 -> 3, + 1 = 4, first digit 6; 000000166 sums 34, remainder 1,
    // so the first digit becomes 7 and 000000167 sums 36, remainder 3, digit 8.
    const struct {
        const char* digits;
        const char* check;
    } cases[] = {
        {"00009194", "38"},
        {"00000001", "83"},
        {"00000016", "78"},
        {"0", "00"},
    };
    // NossoNumeroDigits is called on the class without a title. A single "0" gives "00".
    for (const auto& c : cases)
        EXPECT_EQ(TZERuBanrisul::NossoNumeroDigits(QLatin1String(c.digits)), QLatin1String(c.check)) << c.digits;

    // The printed form joins the nosso número and its check digits with a dot rather than a
    // hyphen.
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(title(1)), QStringLiteral("00000001.83"));
    EXPECT_EQ(boleto.Banco().NossoNumeroForPrint(title(16)), QStringLiteral("00000016.78"));
}

TEST_F(Banrisul, FreeFieldBarcodeAndDigitableLine)
{
    // Free field: product 2 (the beneficiary prints), 1, agency 1102, code 9000150 (its two
    // check digits left out), nosso número, 40 and the check digits of those 23 digits.
    TZERuTitulo& t = title(1);
    // The 25 characters split as 2, 1, 1102, 9000150, 00000001, 40 and the check digits 88.
    EXPECT_EQ(bank().BarcodeFreeField(t), QStringLiteral("2111029000150000000014088"));
    const QString barcode = boleto.Banco().BuildBarcode(t);
    // The bank prefix "041" and currency "9" come first, then the general digit, the due factor
    // and amount, and then the free field.
    EXPECT_EQ(barcode, QStringLiteral("04191986500000100002111029000150000000014088"));
    EXPECT_EQ(boleto.Banco().BuildDigitableLine(barcode, t),
              QStringLiteral("04192.11107 29000.150002 00000.140889 1 98650000010000"));

    // Nosso número 22 gives remainder 1 over the free field: its first digit 4 becomes 5.
    EXPECT_EQ(bank().BarcodeFreeField(title(22)), QStringLiteral("2111029000150000000224058"));

    // When the bank prints the slip, the product digit changes from 2 to 1, so the field starts
    // "11" instead of "21".
    boleto.Cedente().ResponEmissao = TZERuResponEmissao::tbBancoEmite;
    EXPECT_TRUE(bank().BarcodeFreeField(t).startsWith(QStringLiteral("11")));

    // A 13-character code: its first 7 digits up to version 102, characters 5 to 13 above.
    boleto.Cedente().CodigoCedente = QStringLiteral("1102900015046");
    EXPECT_EQ(bank().BarcodeFreeField(t).mid(6, 7), QStringLiteral("1102900"));
    boleto.Banco().SetLayoutVersaoArquivo(103);
    EXPECT_EQ(bank().BarcodeFreeField(t).mid(6, 7), QStringLiteral("9000150"));
}

TEST_F(Banrisul, AgencyAndCodeAsPrinted)
{
    const TZERuTitulo& t = title();
    // In version 40 the nine-digit code is printed as six digits, one digit and two digits, after
    // the agency and a slash.
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("1102/900015.0.46"));
    boleto.Cedente().AgenciaDigito = QStringLiteral("5");
    // A non-empty agency digit is added to the agency with a hyphen.
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("1102-5/900015.0.46"));
    boleto.Banco().SetLayoutVersaoArquivo(103);
    // From version 103 the value is printed as 13 characters without separators. With the
    // nine-digit code it equals the agency followed by the code, and a 13-character code is
    // printed as given.
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("1102900015046"));
    boleto.Cedente().CodigoCedente = QStringLiteral("0011102900015");
    EXPECT_EQ(boleto.Banco().AgencyAccountForPrint(t), QStringLiteral("0011102900015"));
}

TEST_F(Banrisul, Cnab400DetailFields)
{
    // Three titles: one with protest, fine, interest and a message, one with only a first
    // instruction, and one with a payment limit and a small amount. These cover the three ways the
    // instruction field is chosen.
    TZERuTitulo& protest = title(1, QStringLiteral("1001"));
    protest.StoreProtestDate(QDate(2024, 10, 15));
    protest.FinePercent = 2;
    protest.InterestValue = Currency::parse(QStringLiteral("0.10"));
    protest.Messages << QStringLiteral("Não receber após 30 dias");
    TZERuTitulo& plain = title(2, QStringLiteral("1002"));
    plain.Instruction1() = QStringLiteral("15");
    plain.StoreAmount(Currency(20));
    TZERuTitulo& limit = title(3, QStringLiteral("1003"));
    limit.LastPaymentDate() = QDate(2024, 11, 9);
    limit.StoreAmount(Currency::parse(QStringLiteral("0.50")));
    const QStringList lines = remittanceLines(boleto);
    // One header, three details and one trailer.
    ASSERT_EQ(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 400);
    EXPECT_EQ(lines[0].left(9), QStringLiteral("01REMESSA"));
    // The header carries the 13-digit convênio at offset 26, and its date "051024" is the
    // fixture's clock date.
    EXPECT_EQ(lines[0].mid(26, 13), QStringLiteral("1102900015046"));
    EXPECT_EQ(lines[0].mid(76, 11), QStringLiteral("041BANRISUL"));
    EXPECT_EQ(lines[0].mid(94, 6), QStringLiteral("051024"));

    const QString& p = lines[1];
    EXPECT_EQ(p.mid(17, 13), QStringLiteral("1102900015046"));
    // The nosso número with its check digits 83, in ten positions.
    EXPECT_EQ(p.mid(62, 10), QStringLiteral("0000000183"));
    // The message is upper-cased and keeps its accents.
    EXPECT_EQ(p.mid(72, 32).trimmed(), QStringLiteral("NÃO RECEBER APÓS 30 DIAS"));
    EXPECT_EQ(p.mid(107, 3), QStringLiteral("101"));
    EXPECT_EQ(p.mid(147, 3), QStringLiteral("08N"));
    EXPECT_EQ(p.mid(156, 4), QStringLiteral("0918"));
    // An interest of 0.10 is written in cents as 13 digits, that is 10.
    EXPECT_EQ(p.mid(160, 13), QStringLiteral("0000000000010"));
    // A 2% fine is written with one decimal as "020".
    EXPECT_EQ(p.mid(321, 3), QStringLiteral("020"));
    EXPECT_EQ(p.mid(326, 8), QStringLiteral("90010100"));
    // A protest on 15 October against a 10 October due date is 5 days, written as "05".
    EXPECT_EQ(p.mid(369, 2), QStringLiteral("05"));
    // Each detail ends with its record sequence, and the first detail is record 2.
    EXPECT_EQ(p.right(6), QStringLiteral("000002"));

    // Neither protest nor limit: "23" whatever the first instruction was; no interest writes
    // code "0" and blanks; no fine leaves its field blank.
    const QString& q = lines[2];
    EXPECT_EQ(q.mid(156, 4), QStringLiteral("23  "));
    EXPECT_EQ(q.mid(160, 13), QStringLiteral("0") + QString(12, u' '));
    EXPECT_EQ(q.mid(321, 3), QStringLiteral("   "));
    EXPECT_EQ(q.mid(369, 2), QStringLiteral("  "));
    // A payment limit 30 days after the due date: "15" and its days.
    EXPECT_EQ(lines[3].mid(156, 2), QStringLiteral("15"));
    EXPECT_EQ(lines[3].mid(369, 2), QStringLiteral("30"));
    // The titles keep their own instructions for the next file.
    EXPECT_EQ(plain.Instruction1(), QStringLiteral("15"));

    // 10.00 + 20.00 + 0.50 would be 3050 with the first title at 10.00.
    protest.StoreAmount(Currency(10));
    const QStringList again = remittanceLines(boleto);
    // The trailer totals the amounts in cents over 13 digits and carries sequence 5, the number of
    // lines.
    EXPECT_EQ(again[4].mid(27, 13), QStringLiteral("0000000003050"));
    EXPECT_EQ(again[4].right(6), QStringLiteral("000005"));

    // A protest more than 99 days after the due date does not fit its two positions.
    protest.StoreProtestDate(QDate(2025, 3, 1));
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
}

TEST_F(Banrisul, Cnab400GoldenRemittance)
{
    TZERuTitulo& first = title(1, QStringLiteral("1001"));
    // The golden file also covers a company title id, a discount with its date, a legal-person
    // payer whose CNPJ is given with punctuation, and a write-off occurrence on the second title.
    first.CompanyTitleId = QStringLiteral("VENDA 1001");
    first.StoreProtestDate(QDate(2024, 10, 15));
    first.FinePercent = 2;
    first.InterestValue = Currency::parse(QStringLiteral("0.10"));
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2024, 10, 8);
    TZERuTitulo& second = title(16, QStringLiteral("1002"));
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Occurrence.Kind = toeRemessaBaixar;
    expectGolden(remittanceBytes(boleto, 7), QStringLiteral("banrisul_cnab400.rem"));
}

TEST_F(Banrisul, Cnab400Return)
{
    const QString header = lineWith(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                          {27, QStringLiteral("1102900015046")},
                                          {47, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {77, QStringLiteral("041BANRISUL")},
                                          {95, QStringLiteral("061024")},
                                          {386, QStringLiteral("000000015")}});
    auto detail = [](const QString& code, const QString& reasons) {
        return lineWith(400, {{1, QStringLiteral("1")},
                              {38, QStringLiteral("VENDA 1001")},
                              {63, QStringLiteral("0000000183")},
                              {109, code + QStringLiteral("061024")},
                              {117, QStringLiteral("1001")},
                              {147, QStringLiteral("101024")},
                              {153, QStringLiteral("0000000010000")},
                              {176, QStringLiteral("0000000000150")},
                              {254, QStringLiteral("0000000010000")},
                              {296, QStringLiteral("071024")},
                              {383, reasons}});
    };
    const QString trailer = lineWith(400, {{1, QStringLiteral("9")}});
    // Three details: 06 with reason "04", 03 with reasons "48", a blank slot and "XY", and 09 with
    // no reasons.
    readReturnLines(boleto, {header, detail(QStringLiteral("06"), QStringLiteral("04")),
                             detail(QStringLiteral("03"), QStringLiteral("48  XY")),
                             detail(QStringLiteral("09"), QString()), trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 6));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA EXEMPLO LTDA"));
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("1102"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    // In CNAB 400 the nosso número is read as all ten digits, check digits included. The CNAB 240
    // read below gives eight.
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("0000000183"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06-Liquidação Normal"));
    EXPECT_TRUE(paid.ReasonCodes.isEmpty()); // reasons only for codes 03, 16 and 18
    EXPECT_EQ(paid.DueDate(), QDate(2024, 10, 10));
    EXPECT_EQ(paid.CreditDate, QDate(2024, 10, 7));
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("1.50")));
    EXPECT_EQ(paid.ReceivedAmount, Currency(100));
    EXPECT_EQ(paid.CompanyTitleId.trimmed(), QStringLiteral("VENDA 1001"));
    const TZERuTitulo& refused = boleto.ListadeBoletos()[1];
    EXPECT_EQ(refused.Occurrence.Kind, toeRetornoRegistroRecusado);
    // The blank slot between "48" and "XY" is dropped. "XY" has no text and falls back to "00 -
    // Outros Motivos".
    EXPECT_EQ(refused.ReasonCodes, (QStringList{QStringLiteral("48"), QStringLiteral("XY")}));
    EXPECT_EQ(refused.ReasonTexts, (QStringList{QStringLiteral("48-CEP inválido ou alteração de CEP não permitida"),
                                                QStringLiteral("00 - Outros Motivos")}));
    // Code 09 has no kind of its own: it is never shown as a confirmed entry.
    const TZERuTitulo& returned = boleto.ListadeBoletos()[2];
    EXPECT_EQ(returned.Occurrence.Kind, toeRetornoOutrasOcorrencias);
    EXPECT_EQ(returned.Occurrence.Description(), QStringLiteral("Código de ocorrência desconhecido"));
    // The bank's own length is back once the file is read.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 8);

    // A three-digit agency followed by a nine-digit account.
    const QString shortAgency = lineWith(400, {{1, QStringLiteral("02RETORNO")},
                                               {27, QStringLiteral("123900015046")},
                                               {77, QStringLiteral("041BANRISUL")}});
    boleto.LeCedenteRetorno = true;
    // The header's twelve characters split into a three-digit agency and a nine-digit code. The
    // agency comes back padded to four digits and the account to twelve.
    readReturnLines(boleto, {shortAgency, trailer});
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("0123"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000900015046"));

    // The read above replaced the agency with 0123, so the original header's 1102 no longer
    // matches and the read is refused.
    boleto.LeCedenteRetorno = false;
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, trailer}); }),
              QStringLiteral("Agência\\Conta do arquivo inválido"));
    boleto.NomeArqRetorno = QStringLiteral("outro.ret");
    QString other = header;
    // Offset 76 holds the bank number "041"; changing it to "237" makes the file belong to another
    // bank.
    other.replace(76, 3, QStringLiteral("237"));
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {other, trailer}); }),
              QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    // The maximum length is restored even when the read stops with a message.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 8);
}

TEST_F(Banrisul, Cnab240SegmentsAndCounters)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(1, QStringLiteral("1001"));
    first.FinePercent = 2;
    first.FineDate() = QDate(2024, 10, 11);
    first.StoreProtestDate(QDate(2024, 10, 20));
    // The first title has a fine and a protest, so it writes segments P, Q and R. The second has
    // neither and writes only P and Q, giving five segments and nine lines.
    title(16, QStringLiteral("1002")).StoreAmount(Currency::parse(QStringLiteral("0.50")));
    const QStringList lines = remittanceLines(boleto, 3);
    ASSERT_EQ(lines.size(), 9);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    const char* segments[] = {"00001P", "00002Q", "00003R", "00004P", "00005Q"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[2 + i].mid(8, 6), QLatin1String(segments[i])) << i;
    EXPECT_EQ(lines[7].left(8), QStringLiteral("04100015"));
    // The lot holds 7 records and 2 titles, totalling 100.50 in cents: 100.00 plus 0.50.
    EXPECT_EQ(lines[7].mid(17, 29), QStringLiteral("000007000002") + QStringLiteral("00000000000010050"));
    // The file trailer counts 1 lot and 9 records.
    EXPECT_EQ(lines[8].left(35), QStringLiteral("04199999") + QString(9, u' ') + QStringLiteral("000001000009000000"));

    const QString& h = lines[0];
    EXPECT_EQ(h.mid(17, 15), QStringLiteral("211222333000181"));
    EXPECT_EQ(h.mid(52, 20), QStringLiteral("01102 0000350879051 "));
    // The file header date is the fixture's clock date, 05102024.
    EXPECT_EQ(h.mid(143, 23), QStringLiteral("05102024091500000003040"));
    // The lot header writes operation R, service 01 and the lot layout version 20 from
    // LayoutVersaoLote.
    EXPECT_EQ(lines[1].mid(8, 8), QStringLiteral("R0100020"));
    // In version 40 the beneficiary name is right-aligned in its 30 positions and keeps its letter
    // case.
    EXPECT_EQ(lines[1].mid(73, 30), QStringLiteral("Loja Exemplo Ltda").rightJustified(30));

    const QString& p = lines[2];
    EXPECT_EQ(p.left(17), QStringLiteral("0410001300001P 01"));
    EXPECT_EQ(p.mid(37, 10), QStringLiteral("0000000183"));
    EXPECT_EQ(p.mid(57, 5), QStringLiteral("11020"));
    EXPECT_EQ(p.mid(220, 10), QStringLiteral("110    090"));
    const QString& r = lines[4];
    // The R segment holds the fine date 11102024 and the 2% fine written with two decimals as 200.
    EXPECT_EQ(r.mid(65, 24), QStringLiteral("211102024000000000000200"));
    const QString& q = lines[3];
    // Inscription type 1 for a natural person, followed by the CPF padded to 15 digits.
    EXPECT_EQ(q.mid(17, 16), QStringLiteral("1000052998224725"));
    EXPECT_EQ(q.mid(128, 8), QStringLiteral("90010100"));
    EXPECT_EQ(q.mid(151, 2), QStringLiteral("RS"));
    // The second title has no protest, so its protest field is "000".
    EXPECT_EQ(lines[5].mid(220, 3), QStringLiteral("000"));

    // Two files in a row count their own records.
    EXPECT_EQ(remittanceLines(boleto, 4)[8].mid(23, 6), QStringLiteral("000009"));
}

TEST_F(Banrisul, Cnab240ProtestWriteOffAndNewerLayout)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& t = title();
    t.LastPaymentDate() = QDate(2024, 11, 9);
    // With a payment limit 30 days after the due date, the write-off part of the field is code 1
    // with 030 days.
    EXPECT_EQ(remittanceLines(boleto)[2].mid(220, 7), QStringLiteral("0001030"));
    t.Instruction2() = QStringLiteral("2");
    // Instruction2 "2" replaces the write-off code with 2. Code "5" is refused with the message
    // below.
    EXPECT_EQ(remittanceLines(boleto)[2].mid(220, 7), QStringLiteral("0002030"));
    t.Instruction2() = QStringLiteral("5");
    EXPECT_EQ(messageOf([&] { remittanceBytes(boleto); }),
              QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
    // The instruction is cleared so the refusal does not reach the version 103 checks.
    t.Instruction2().clear();

    boleto.Banco().SetLayoutVersaoArquivo(103);
    t.ProtestCode() = 3;
    t.CaracTitulo = TZERuCaracTitulo::tcDescontada;
    const QStringList newer = remittanceLines(boleto);
    // In version 103 the lot header leaves positions 11–12 and 199–206 blank, and the name is no
    // longer right-aligned.
    EXPECT_EQ(newer[1].mid(11, 2), QStringLiteral("  "));
    EXPECT_EQ(newer[1].mid(73, 30).trimmed(), QStringLiteral("Loja Exemplo Ltda"));
    EXPECT_EQ(newer[1].mid(199, 8), QString(8, u' '));
    const QString& p = newer[2];
    EXPECT_EQ(p.mid(57, 5), QStringLiteral("41122"));
    EXPECT_EQ(p.mid(220, 3), QStringLiteral("300"));
    EXPECT_EQ(p.right(11), QStringLiteral("00006030151"));
}

TEST_F(Banrisul, Cnab240FieldsTheLayoutLeftOpenKeepTheirWidth)
{
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuCedente& c = boleto.Cedente();
    c.SetTipoInscricao(TZERuPessoa::pFisica);
    c.SetCNPJCPF(QStringLiteral("52998224725"));
    TZERuTitulo& t = title();
    // A seven-digit CEP is padded on the left to eight digits, and a one-letter UF is padded on
    // the right with a blank.
    t.Sacado().PostalCode = QStringLiteral("1310-100");
    t.Sacado().State = QStringLiteral("S");
    const QStringList lines = remittanceLines(boleto);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 240);
    EXPECT_EQ(lines[0].mid(17, 15), QStringLiteral("100052998224725"));
    // Positions the layout leaves open are written as blanks, so every line still has 240
    // characters.
    EXPECT_EQ(lines[0].mid(57, 1), QStringLiteral(" "));
    EXPECT_EQ(lines[1].mid(58, 1), QStringLiteral(" "));
    EXPECT_EQ(lines[3].mid(128, 8), QStringLiteral("01310100"));
    EXPECT_EQ(lines[3].mid(151, 2), QStringLiteral("S "));

    // What cannot fit is refused: a nine-digit CEP, a three-letter UF, a two-character digit.
    t.Sacado().PostalCode = QStringLiteral("900101001");
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
    t.Sacado().PostalCode = QStringLiteral("90010-100");
    t.Sacado().State = QStringLiteral("RSX");
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
    t.Sacado().State = QStringLiteral("RS");
    // An account digit of two characters cannot fit its single position and is refused.
    c.ContaDigito = QStringLiteral("10");
    EXPECT_FALSE(messageOf([&] { remittanceBytes(boleto); }).isEmpty());
}

TEST_F(Banrisul, Cnab240GoldenRemittance)
{
    // Besides the fields above, the golden file covers interest with its date and a discount on
    // the first title, and a legal-person payer with a write-off on the second.
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    TZERuTitulo& first = title(1, QStringLiteral("1001"));
    first.CompanyTitleId = QStringLiteral("VENDA 1001");
    first.FinePercent = 2;
    first.FineDate() = QDate(2024, 10, 11);
    first.StoreProtestDate(QDate(2024, 10, 20));
    first.InterestDate() = QDate(2024, 10, 11);
    first.InterestValue = Currency::parse(QStringLiteral("0.10"));
    first.DiscountAmount1 = Currency(5);
    first.DiscountDate1() = QDate(2024, 10, 8);
    TZERuTitulo& second = title(16, QStringLiteral("1002"));
    second.Sacado().PersonKind = TZERuPessoa::pJuridica;
    second.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    second.Occurrence.Kind = toeRemessaBaixar;
    expectGolden(remittanceBytes(boleto, 7), QStringLiteral("banrisul_cnab240.rem"));
}

TEST_F(Banrisul, Cnab240Return)
{
    const QString header = lineWith(240, {{1, QStringLiteral("04100000")},
                                          {18, QStringLiteral("211222333000181")},
                                          {73, QStringLiteral("LOJA EXEMPLO LTDA")},
                                          {143, QStringLiteral("206102024")},
                                          {158, QStringLiteral("000015")}});
    const QString lot = lineWith(240, {{1, QStringLiteral("04100011R01")},
                                       {19, QStringLiteral("011222333000181")},
                                       {34, QStringLiteral("1102900015046")},
                                       {54, QStringLiteral("01102 0000350879051")},
                                       {200, QStringLiteral("07102024")}});
    auto segmentT = [](const QString& code, const QString& reasons) { return sampleSegmentT("041", code, reasons); };
    const QString segmentU = lineWith(240, {{1, QStringLiteral("0410001300002U 06")},
                                            {78, QStringLiteral("000000000010000000000000010000")},
                                            {138, QStringLiteral("0610202407102024")}});
    const QString lotTrailer = lineWith(240, {{1, QStringLiteral("04100015")}});
    const QString trailer = lineWith(240, {{1, QStringLiteral("04199999")}});
    // Three titles, each a segment T followed by its segment U: occurrence 06 with reason "04",
    // occurrence "AB", and occurrence 07.
    readReturnLines(boleto, {header, lot, segmentT(QStringLiteral("06"), QStringLiteral("04")), segmentU,
                             segmentT(QStringLiteral("AB"), QString()), segmentU,
                             segmentT(QStringLiteral("07"), QString()), segmentU, lotTrailer, trailer});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo, QDate(2024, 10, 6));
    // The credit date of the entries comes from the lot header, "07102024" at 200, and the
    // convênio from its position 34.
    EXPECT_EQ(boleto.DataCreditoLanc, QDate(2024, 10, 7));
    EXPECT_EQ(boleto.Cedente().Convenio, QStringLiteral("1102900015046"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TZERuTitulo& paid = boleto.ListadeBoletos()[0];
    EXPECT_EQ(paid.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(paid.DocumentNumber, QStringLiteral("1001"));
    EXPECT_EQ(paid.Sacado().Document, QStringLiteral("52998224725"));
    // The payer name is read exactly as the segment gives it, in upper case without accents.
    EXPECT_EQ(paid.Sacado().Name, QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(paid.Occurrence.Kind, toeRetornoLiquidado);
    EXPECT_EQ(paid.Occurrence.Description(), QStringLiteral("06–Liquidação"));
    EXPECT_EQ(paid.ReasonCodes, QStringList{QStringLiteral("04")});
    EXPECT_EQ(paid.ReasonTexts, QStringList{QStringLiteral("Compensação Eletrônica")});
    EXPECT_EQ(paid.DueDate(), QDate(2024, 10, 10));
    EXPECT_EQ(paid.DocumentAmount(), Currency(100));
    EXPECT_EQ(paid.CollectionFee, Currency::parse(QStringLiteral("1.50")));
    EXPECT_EQ(paid.PaidAmount, Currency(100));
    EXPECT_EQ(paid.OccurrenceDate, QDate(2024, 10, 6));
    EXPECT_EQ(paid.CreditDate, QDate(2024, 10, 7));
    const TZERuTitulo& transit = boleto.ListadeBoletos()[1];
    // The letter code "AB" has no numeric return code; it is read as kind 313.
    EXPECT_EQ(int(transit.Occurrence.Kind), 313);
    EXPECT_EQ(transit.Occurrence.Description(), QStringLiteral("AB – Cobrança a Creditar (em trânsito)*"));
    // A partial payment has no text of its own in this layout: never "entry confirmed".
    const TZERuTitulo& partial = boleto.ListadeBoletos()[2];
    EXPECT_EQ(partial.Occurrence.Kind, toeRetornoLiquidadoParcialmente);
    EXPECT_EQ(partial.Occurrence.Description(), QStringLiteral("Código de ocorrência desconhecido"));

    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    // Another beneficiary's file.
    boleto.Cedente().SetCNPJCPF(QStringLiteral("52998224725"));
    EXPECT_EQ(messageOf([&] { readReturnLines(boleto, {header, lot, lotTrailer, trailer}); }),
              QStringLiteral("Não foi possível realizar a leitura do arquivo de retorno \"r.ret\" do(a) BANRISUL"));
}

TEST_F(Banrisul, OccurrenceCodesByLayout)
{
    const struct {
        TZERuLayoutRemessa layout;
        int code;
        int kind;
        const char* back;
        const char* text;
    } cases[] = {
        {TZERuLayoutRemessa::c240, 2, 246, "02", "02–Entrada Confirmada"},
        {TZERuLayoutRemessa::c240, 17, 206, "17", "17–Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {TZERuLayoutRemessa::c240, 999, 313, "999", "AB – Cobrança a Creditar (em trânsito)*"},
        {TZERuLayoutRemessa::c240, 8, 218, "", "Código de ocorrência desconhecido"},
        {TZERuLayoutRemessa::c400, 2, 246, "02", "02–Confirmação de entrada"},
        {TZERuLayoutRemessa::c400, 7, 208, "07", "07-Liquidação Parcial"},
        {TZERuLayoutRemessa::c400, 47, 220, "47", "47-Confirmação de Entrada-Pagador DDA"},
        {TZERuLayoutRemessa::c400, 11, 218, "", "Código de ocorrência desconhecido"},
    };
    for (const auto& c : cases) {
        // The layout is switched before each lookup because the tables depend on it.
        boleto.LayoutRemessa = c.layout;
        const TZERuOccurrenceType kind = bank().OccurrenceFromReturnCode(c.code);
        EXPECT_EQ(int(kind), c.kind) << c.code;
        EXPECT_EQ(bank().OccurrenceToReturnCode(kind), QLatin1String(c.back)) << c.code;
        EXPECT_EQ(bank().OccurrenceText(kind), QString::fromUtf8(c.text)) << c.code;
    }

    // The cast is needed because RemittanceCommand is called through TZERuBanrisul rather than
    // through bank().
    auto* banrisul = static_cast<TZERuBanrisul*>(&bank());
    const RemittanceCommandCase commands[] = {
        {toeRemessaRegistrar, "01", "01"},
        {toeRemessaBaixar, "02", "02"},
        {toeRemessaSustarProtesto, "01", "10"},
        {toeRemessaOutrasOcorrencias, "31", "01"},
        {toeRemessaAlterarNumeroDiasProtesto, "01", "16"},
    };
    expectRemittanceCommands(boleto, commands,
                             [&](TZERuOccurrenceType kind) { return banrisul->RemittanceCommand(kind); });
    // Remittance code 16 maps to changing the protest days, and 31 to registering.
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(16), toeRemessaAlterarNumeroDiasProtesto);
    EXPECT_EQ(bank().OccurrenceFromRemittanceCode(31), toeRemessaRegistrar);
}

TEST_F(Banrisul, ReasonTexts)
{
    const struct {
        TZERuOccurrenceType kind;
        const char* reason;
        const char* text;
    } cases[] = {
        {toeRetornoBaixado, "AA", "Baixa por pagamento"},
        {toeRetornoBaixado, "00", "00 - Outros Motivos"},
        {toeRetornoBaixado, "12", "Decurso prazo - cliente"},
        {toeRetornoRegistroRecusado, "XY", "00 - Outros Motivos"},
        {toeRetornoInstrucaoRejeitada, "8", "08-Nosso Número inválido"},
        {toeRetornoDebitoTarifas, "AA", "Tarifa de formulário Pré-Impresso"},
        {toeRetornoRegistroConfirmado, "A4", "Sacado DDA"},
        {toeRetornoTituloEmSer, "97", "Título em cartório"},
        {toeRetornoLiquidado, "55", "55 - Outros Motivos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bank().ReasonTextByCode(c.kind, QLatin1String(c.reason)), QString::fromUtf8(c.text)) << c.reason;
}
