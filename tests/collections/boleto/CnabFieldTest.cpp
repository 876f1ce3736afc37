/*
 * Tests the CNAB helpers that build and read fixed-width lines: padding, fitting that refuses
 * values wider than the field, rounding of amounts, folding text to upper-case ASCII, date formats
 * and number parsing. Each test calls the free functions directly. Only the date test touches
 * shared state: it fixes the program clock and resets it before it ends.
 */
#include "TestBank.h"

#include "collections/boleto/CnabField.h"
#include "platform/core/Clock.h"

using namespace zedmar;
using namespace zedmar::cnab;
using zedmar::test::messageOf;

TEST(CnabField, DescriptiveTextIsPaddedOrCutToTheField)
{
    // padRight pads with spaces or cuts on the right. padLeft pads with zeros unless another fill
    // character is given.
    EXPECT_EQ(padRight(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
    EXPECT_EQ(padRight(QStringLiteral("ABCDEFG"), 5), QStringLiteral("ABCDE"));
    EXPECT_EQ(padLeft(QStringLiteral("12"), 5), QStringLiteral("00012"));
    EXPECT_EQ(padLeft(QStringLiteral("MX"), 3, u' '), QStringLiteral(" MX"));
}

TEST(CnabField, NumbersAndIdentifiersWiderThanTheFieldAreRefusedNotCut)
{
    // fitDigits drops leading zeros that do not fit, so 0001234 in 4 positions gives 1234, but
    // 12345 raises. A text that is too wide raises with the field name and the value in its
    // message.
    EXPECT_EQ(fitLeft(QStringLiteral("123"), 5, QStringLiteral("Conta")), QStringLiteral("00123"));
    EXPECT_EQ(fitDigits(QStringLiteral("0001234"), 4, QStringLiteral("Agência")), QStringLiteral("1234"));
    EXPECT_EQ(messageOf([] { fitRight(QStringLiteral("NF-123456789"), 10, QStringLiteral("Número do Documento")); }),
              QStringLiteral("O campo \"Número do Documento\" aceita no máximo 10 caracteres no arquivo; "
                             "valor informado: \"NF-123456789\""));
    EXPECT_FALSE(messageOf([] { fitDigits(QStringLiteral("12345"), 4, QStringLiteral("Agência")); }).isEmpty());
    // 100 million reais do not fit the 10 digits of a barcode amount.
    EXPECT_EQ(messageOf([] { fitAmount(Currency(100000000), 10, QStringLiteral("Valor do Documento")); }),
              QStringLiteral("O valor 100000000,00 do campo \"Valor do Documento\" não cabe nas 10 posições do arquivo"));
    // 99999999.99 is 9999999999 cents, the widest amount 10 positions can hold. A negative number
    // is refused.
    EXPECT_EQ(fitAmount(Currency::parse(QStringLiteral("99999999.99")), 10, QStringLiteral("V")),
              QStringLiteral("9999999999"));
    EXPECT_FALSE(messageOf([] { fitNumber(-1, 3, QStringLiteral("N")); }).isEmpty());
}

TEST(CnabField, CentsRoundHalfToEven)
{
    // An exact half goes to the even cent: 100.5 cents gives 100 and 101.5 gives 102. Anything
    // above the half rounds up, so 100.51 gives 101.
    EXPECT_EQ(cents(Currency::parse(QStringLiteral("1.005"))), 100);
    EXPECT_EQ(cents(Currency::parse(QStringLiteral("1.015"))), 102);
    EXPECT_EQ(cents(Currency::parse(QStringLiteral("1.0051"))), 101);
    EXPECT_EQ(scaled(Currency::parse(QStringLiteral("0.33")), 0), 0);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
}

TEST(CnabField, AbntRoundingKeepsAnEvenLastDigitOnAnExactHalf)
{
    // The ABNT rounding follows the same rule on both Currency and double. For -2.675, the 7 goes
    // to the even 8.
    EXPECT_EQ(roundABNT(Currency::parse(QStringLiteral("10.125")), 2), Currency::parse(QStringLiteral("10.12")));
    EXPECT_EQ(roundABNT(Currency::parse(QStringLiteral("10.135")), 2), Currency::parse(QStringLiteral("10.14")));
    EXPECT_EQ(roundABNT(Currency::parse(QStringLiteral("10.1251")), 2), Currency::parse(QStringLiteral("10.13")));
    EXPECT_DOUBLE_EQ(roundABNT(10.125, 2), 10.12);
    EXPECT_DOUBLE_EQ(roundABNT(10.135, 2), 10.14);
    EXPECT_DOUBLE_EQ(roundABNT(10.1251, 2), 10.13);
    EXPECT_DOUBLE_EQ(roundABNT(-2.675, 2), -2.68);
}

TEST(CnabField, AccentFoldingAndUpperCase)
{
    // Tab and other control characters become spaces, except CR, LF and backspace. A character
    // with no ASCII form, such as the euro sign, becomes a space.
    EXPECT_EQ(foldAccents(QStringLiteral("JOÃO\tçÇ ñ ÿ ß")), QStringLiteral("JOAO cC n y B"));
    EXPECT_EQ(foldAccents(QStringLiteral("a\r\nb\bc\x01")), QStringLiteral("a\r\nb\bc "));
    EXPECT_EQ(foldAccents(QStringLiteral("€")), QStringLiteral(" "));
    // The banks refuse lower-case letters, accented ones too; no letter grows, so no field
    // moves (the capital of ß is two letters: it stays).
    const struct {
        const char* in;
        const char* upper;
        const char* folded;
    } cases[] = {
        {"José da Conceição", "JOSÉ DA CONCEIÇÃO", "JOSE DA CONCEICAO"},
        {"àéîõüýþ ÿ ñ", "ÀÉÎÕÜÝÞ Ÿ Ñ", "AEIOUYb Y N"},
        {"Weißbier 2 ÷ 3", "WEIßBIER 2 ÷ 3", "WEIBBIER 2 / 3"},
        {"šž œ", "ŠŽ Œ", "    "},
    };
    // Each case checks that upper-casing keeps the length, then checks the folding: þ folds to b,
    // ß to B and ÷ to /, while š, ž, œ and their capitals become spaces.
    for (const auto& c : cases) {
        const QString upper = upperCase(QString::fromUtf8(c.in));
        EXPECT_EQ(upper, QString::fromUtf8(c.upper)) << c.in;
        EXPECT_EQ(upper.size(), QString::fromUtf8(c.in).size()) << c.in;
        EXPECT_EQ(foldAccents(upper), QString::fromUtf8(c.folded)) << c.in;
        // Long texts are taken several characters at a time: every letter is still mapped,
        // wherever it falls in the text.
        for (int shift = 0; shift < 10; ++shift) {
            const QString lead = QStringLiteral("abcdefghij").left(shift);
            const QString in = lead + QString::fromUtf8(c.in).repeated(3) + QStringLiteral("xyz");
            const QString expected = lead.toUpper() + QString::fromUtf8(c.upper).repeated(3) + QStringLiteral("XYZ");
            EXPECT_EQ(upperCase(in), expected) << c.in << " shifted by " << shift;
        }
    }
}

TEST(CnabField, DatesOfTheLayouts)
{
    EXPECT_EQ(formatDate(QDate(2025, 3, 5), QStringLiteral("ddmmyy")), QStringLiteral("050325"));
    EXPECT_EQ(formatDate(QDate(2025, 3, 5), QStringLiteral("ddmmyyyy")), QStringLiteral("05032025"));
    EXPECT_EQ(formatDate(QDate(2025, 3, 5), QStringLiteral("yyyymmdd")), QStringLiteral("20250305"));
    // An empty date is day 0.
    EXPECT_EQ(formatDate(QDate(), QStringLiteral("ddmmyy")), QStringLiteral("301299"));
    EXPECT_EQ(parseDate(QStringLiteral("31/12/2024")), QDate(2024, 12, 31));
    // With the real clock, 25 reads as 2025 and 97 as 1997.
    EXPECT_EQ(parseDate(QStringLiteral("05/03/25")), QDate(2025, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("05/03/97")), QDate(1997, 3, 5));
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2025")).isValid());
    // Two-digit years follow the program's clock: the hundred years ending fifty years ahead.
    Clock::setFixed(QDateTime(QDate(2080, 6, 1), QTime(12, 0)));
    EXPECT_EQ(parseDate(QStringLiteral("05/03/30")), QDate(2030, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("05/03/29")), QDate(2129, 3, 5));
    Clock::reset();
    EXPECT_FALSE(parseDate(QStringLiteral("00/00/0000")).isValid());
    // Six digits are read as ddmmyy; all zeros is no date.
    EXPECT_EQ(parseDateDigits(QStringLiteral("050325")), QDate(2025, 3, 5));
    EXPECT_FALSE(parseDateDigits(QStringLiteral("000000")).isValid());
    // The result is the first date minus the second: 5 March less 1 March gives 4.
    EXPECT_EQ(wholeDaysBetween(QDate(2025, 3, 5), QDate(2025, 3, 1)), 4);
}

TEST(CnabField, NumbersReadFromFiles)
{
    // A leading space is accepted, but a trailing space or a letter is not. A value too large for
    // an int gives the default.
    EXPECT_EQ(toIntDef(QStringLiteral("012"), -1), 12);
    EXPECT_EQ(toIntDef(QStringLiteral(" 12"), -1), 12);
    EXPECT_EQ(toIntDef(QStringLiteral("12 "), -1), -1);
    EXPECT_EQ(toIntDef(QStringLiteral("P3"), -1), -1);
    EXPECT_EQ(toIntDef(QStringLiteral("99999999999"), -1), -1);
    // The last two digits are cents. cols takes 1-based, inclusive positions, so 2 to 4 of ABCDEF
    // is BCD.
    EXPECT_EQ(amountFromCents(QStringLiteral("0000000015050")), Currency::parse(QStringLiteral("150.50")));
    EXPECT_EQ(cols(QStringLiteral("ABCDEF"), 2, 4), QStringLiteral("BCD"));
}
