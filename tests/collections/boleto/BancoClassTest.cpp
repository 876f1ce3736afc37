/*
 * Tests the base bank class that a fresh component carries before any collection type is set,
 * along with the check-digit calculator. Each test gets a new BaseBank fixture, so titles, layout
 * and settings made in one test never reach the next. Within a test the steps build on one
 * another: each changes a field of one title or the component's layout, then reads the bank's code
 * again. Only the beneficiary test registers and selects the test bank.
 */
#include "TestBank.h"

#include "collections/boleto/CalcDigito.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

// bank() goes through the component on each call, so it always reaches whatever class the
// component's bank holds at that moment.
struct BaseBank : ::testing::Test {
    TZERuBoleto boleto;
    TZERuBancoClass& bank() { return boleto.Banco().BancoClass(); }
};

} // namespace

TEST_F(BaseBank, DueDateFactorRestartsAt1000On22February2025)
{
    // The factor counts days from 1000 on 3 July 2000 up to 9999 on 21 February 2025, then starts
    // again at 1000. 10 March 2025 is 16 days after the restart, hence 1016. A null date and any
    // date before 3 July 2000 give 0000.
    const struct {
        QDate date;
        const char* factor;
    } cases[] = {
        {QDate(), "0000"},
        {QDate(2000, 7, 3), "1000"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},
        {QDate(2025, 3, 10), "1016"},
        {QDate(1997, 10, 7), "0000"},
        {QDate(1990, 1, 1), "0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bank().DueDateFactor(c.date), QLatin1String(c.factor)) << c.date.toString().toStdString();
}

TEST_F(BaseBank, CalculatorWeightsAndFormulas)
{
    // Modulus 11 with weights 2 to 7 from the right. The final 1 weighs 2, and the 9, twelfth from
    // the right, weighs 7, so the sum is 2 + 63 = 65. 65 mod 11 = 10, and 11 - 10 = 1.
    TZERuCalcDigito calc;
    calc.Document = QStringLiteral("0900000000001");
    calc.MultiplierEnd = 7;
    calc.Calculate();
    EXPECT_EQ(calc.DigitSum, 65);
    EXPECT_EQ(calc.Remainder, 10);
    EXPECT_EQ(calc.FinalDigit, 1);

    // Modulus 10 with weights 2, 1, 2 ... from the right and digit sums of products.
    calc.Reset();
    calc.FormulaKind = TZERuCalcDigito::Modulo10;
    calc.MultiplierStart = 1;
    calc.MultiplierEnd = 2;
    calc.CurrentMultiplier = 2;
    // From the right: 0·2, 4·1, 3·2, 2·1, 1·2, 9·1, 7·2 (14 counts as 1+4 = 5), 3·1 and 2·2 sum to
    // 35, and 10 - 35 mod 10 = 5.
    calc.Document = QStringLiteral("237912340");
    calc.Calculate();
    EXPECT_EQ(calc.FinalDigit, 5);

    // A non-digit counts as 0; the second modulus-11 form gives 0 above 9.
    calc.Reset();
    calc.FormulaKind = TZERuCalcDigito::Modulo11Second;
    // X counts 0 at weight 2, and 1 weighs 3, so the sum is 3 and 11 - 3 = 8.
    calc.Document = QStringLiteral("1X");
    calc.Calculate();
    EXPECT_EQ(calc.DigitSum, 3);
    EXPECT_EQ(calc.FinalDigit, 8);
}

TEST_F(BaseBank, BarcodeCheckDigitZeroIsWrittenAsOne)
{
    // The two barcodes differ in a single digit. The first yields 1, the case the test's name
    // describes, and the second yields 8.
    EXPECT_EQ(bank().BarcodeCheckDigit(QStringLiteral("2379101600000150031234090000000000100123450")),
              QStringLiteral("1"));
    EXPECT_EQ(bank().BarcodeCheckDigit(QStringLiteral("2379101600000150001234090000000000100123450")),
              QStringLiteral("8"));
}

TEST_F(BaseBank, DigitableLineOfABarcode)
{
    // Barcode fields: bank 237, currency 9, check digit 8, factor 1016, amount 0000015000, then
    // the 25-digit free field. The line spreads the free field over three groups, each with its
    // own check digit (2379 + 1 + 2340 + 5 gives 23791.23405). It ends with the barcode check
    // digit and then the factor plus amount.
    const QString line = bank().BuildDigitableLine(
        QStringLiteral("23798101600000150001234090000000000100123450"), boleto.AddTitle());
    EXPECT_EQ(line, QStringLiteral("23791.23405 90000.000001 01001.234507 8 10160000015000"));
    EXPECT_EQ(line.size(), 54);
}

TEST_F(BaseBank, CodesOfTheCommonForm)
{
    TZERuTitulo& t = boleto.AddTitle();
    // Kind codes depend on the layout, and lower-case dm still matches. In CNAB 240 an unknown
    // kind gives 99; in CNAB 400 it is written as typed.
    t.DocumentKind = QStringLiteral("dm");
    EXPECT_EQ(bank().DocumentKindCode(t), QStringLiteral("01"));
    boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
    EXPECT_EQ(bank().DocumentKindCode(t), QStringLiteral("02"));
    t.DocumentKind = QStringLiteral("CPR");
    EXPECT_EQ(bank().DocumentKindCode(t), QStringLiteral("25"));
    t.DocumentKind = QStringLiteral("XYZ");
    EXPECT_EQ(bank().DocumentKindCode(t), QStringLiteral("99"));
    boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
    EXPECT_EQ(bank().DocumentKindCode(t), QStringLiteral("XYZ"));

    // The base class sends each of these remittance kinds as 01.
    for (TZERuOccurrenceType k : {toeRemessaRegistrar, toeRemessaBaixar, toeRemessaBaixaPorPagtoDiretoCedente,
                                  toeRemessaExcluirNegativacaoSerasaEBaixar, toeRemessaBoletoHibrido})
        EXPECT_EQ(bank().OccurrenceToRemittanceCode(k), QStringLiteral("01"));

    // Protest codes 0 to 6 map by position in this array; code 6, like 0, gives 0.
    const char* protest[] = {"0", "1", "2", "3", "7", "8", "0"};
    for (int code = 0; code <= 6; ++code) {
        t.ProtestCode() = code;
        EXPECT_EQ(bank().ProtestOptionCode(t), QLatin1String(protest[code]));
    }

    // With no interest value the code is 3. A value makes it 1, and InterestKind 3 makes it 2. The
    // interest date reads as zeros until it is set.
    EXPECT_EQ(bank().InterestCode(t), QStringLiteral("3"));
    t.InterestValue = Currency(1);
    EXPECT_EQ(bank().InterestCode(t), QStringLiteral("1"));
    t.InterestKind = 3;
    EXPECT_EQ(bank().InterestCode(t), QStringLiteral("2"));
    EXPECT_EQ(bank().InterestDateText(t, QStringLiteral("ddmmyyyy")), QStringLiteral("00000000"));
    t.InterestDate() = QDate(2025, 4, 2);
    EXPECT_EQ(bank().InterestDateText(t, QStringLiteral("ddmmyyyy")), QStringLiteral("02042025"));

    // The fine date stays zeros while no fine percent is set. With 2 percent it is the day after
    // the due date, so a 1 April due date gives 020425.
    t.StoreDueDate(QDate(2025, 4, 1));
    EXPECT_EQ(bank().FineDateText(t, QStringLiteral("ddmmyy")), QStringLiteral("000000"));
    t.FinePercent = 2;
    EXPECT_EQ(bank().FineCode(t), QStringLiteral("2"));
    EXPECT_EQ(bank().FineDateText(t, QStringLiteral("ddmmyy")), QStringLiteral("020425"));
    EXPECT_EQ(bank().DiscountKindCode(9), QStringLiteral("0"));
    EXPECT_EQ(bank().DiscountKindCode(7), QStringLiteral("7"));
    EXPECT_EQ(bank().AcceptanceLetter(t), QStringLiteral("N"));
    EXPECT_EQ(bank().AcceptanceYesNo(t), QStringLiteral("N"));
    EXPECT_EQ(bank().ReservedProductionField().size(), 69);
}

TEST_F(BaseBank, InterestAndFineAmounts)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreAmount(Currency::parse(QStringLiteral("200.00")));
    t.InterestValue = Currency::parse(QStringLiteral("1.5"));
    // With the default kind the value is a percent: 1.5% of 200.00 is 3.0. Kind 1 takes the value
    // as the amount itself. The fine is 2% of 200.00.
    EXPECT_DOUBLE_EQ(bank().InterestAmount(t), 3.0);
    t.InterestKind = 1;
    EXPECT_DOUBLE_EQ(bank().InterestAmount(t), 1.5);
    t.FinePercent = 2;
    EXPECT_DOUBLE_EQ(bank().FineAmount(t), 2.0);
}

TEST_F(BaseBank, BeneficiaryChecksRunInTheirOrder)
{
    // Missing data is reported one field at a time, in this order: name, account, account digit,
    // agency, agency digit. Filling each field exposes the next message.
    registerTestBank();
    boleto.Banco().SetTipoCobranca(TestBankType);
    expectMessage([&] { boleto.CheckBeneficiaryData(); }, QStringLiteral("Nome do cedente não informado"));
    boleto.Cedente().Nome = QStringLiteral("X");
    expectMessage([&] { boleto.CheckBeneficiaryData(); }, QStringLiteral("Conta não informada"));
    boleto.Cedente().SetConta(QStringLiteral("1"));
    expectMessage([&] { boleto.CheckBeneficiaryData(); }, QStringLiteral("Dígito da conta não informado"));
    boleto.Cedente().ContaDigito = QStringLiteral("1");
    expectMessage([&] { boleto.CheckBeneficiaryData(); }, QStringLiteral("Agência não informada"));
    boleto.Cedente().SetAgencia(QStringLiteral("1"));
    expectMessage([&] { boleto.CheckBeneficiaryData(); }, QStringLiteral("Dígito da agência não informado"));
    boleto.Cedente().AgenciaDigito = QStringLiteral("1");
    EXPECT_NO_THROW(boleto.CheckBeneficiaryData());
}

TEST_F(BaseBank, InstructionFieldOfCnab400)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreDueDate(QDate(2025, 3, 10));
    t.Instruction1() = QStringLiteral("5");
    t.Instruction2() = QStringLiteral("12");
    // Each instruction is written as two digits. A write-off date 15 days after the due date gives
    // 1215. With instruction 1 cleared, a protest date 5 days after the due date gives 0605, even
    // though the write-off date is still set. A three-digit instruction raises.
    EXPECT_EQ(bank().InstructionCodes400(t), QStringLiteral("0512"));
    t.WriteOffDate() = QDate(2025, 3, 25);
    EXPECT_EQ(bank().InstructionCodes400(t), QStringLiteral("1215"));
    t.Instruction1().clear();
    t.StoreProtestDate(QDate(2025, 3, 15));
    EXPECT_EQ(bank().InstructionCodes400(t), QStringLiteral("0605"));
    t.Instruction1() = QStringLiteral("123");
    EXPECT_FALSE(messageOf([&] { bank().InstructionCodes400(t); }).isEmpty());
}
