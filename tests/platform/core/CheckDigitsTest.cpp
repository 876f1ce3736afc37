#include "platform/core/CheckDigits.h"

#include <QString>
#include <gtest/gtest.h>

using namespace zedmar;

TEST(CheckDigitsTest, Modulo11DigitCyclesTheWeightsFromTheRight)
{
    struct Case {
        const char* digits;
        int low, high, expected;
    };
    const Case cases[] = {
        {"123456789", 2, 11, 0},   // CPF 123.456.789-09, first digit
        {"1234567890", 2, 11, 9},  // and second
        {"112223330001", 2, 9, 8}, // CNPJ 11.222.333/0001-81, weights wrap after 9
        {"1122233300018", 2, 9, 1},
        {"0", 2, 9, 0}, // remainder 0
        {"5", 2, 9, 1}, // 5*2 = 10: remainder 10 gives 1
        {"6", 2, 9, 0}, // 6*2 = 12: remainder 1 gives 0
        {"", 2, 9, 0},
        {"12a4", 2, 9, -1},
        {"1.2", 2, 9, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modulo11Digit(QString::fromLatin1(c.digits), c.low, c.high), c.expected) << c.digits;
}

TEST(CheckDigitsTest, CpfNeedsElevenPlainDigitsThatAreNotAllTheSame)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"12345678909", true},
        {"52998224725", true},
        {"00000000191", true},
        {"12345678908", false}, // last digit wrong
        {"12345678919", false}, // first check digit wrong
        {"11111111111", false}, // digits check out but every digit repeats
        {"00000000000", false},
        {"1234567890", false},     // ten digits
        {"123456789090", false},   // twelve
        {"123.456.789-09", false}, // formatting is the caller's business
        {" 12345678909", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidCpf(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(CheckDigitsTest, CnpjNeedsFourteenPlainDigitsThatAreNotAllTheSame)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"11222333000181", true},
        {"11444777000161", true},
        {"00000000000191", true},
        {"11222333000182", false},
        {"11222333000191", false},
        {"99999999999999", false},
        {"1122233300018", false},
        {"112223330001810", false},
        {"11.222.333/0001-81", false},
        {"12345678909", false}, // a valid CPF is not a CNPJ
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidCnpj(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(CheckDigitsTest, NonAsciiDigitsAreRefused)
{
    // Arabic-Indic digits are digits to Unicode but never part of a document number.
    QString cpf = QStringLiteral("12345678909");
    cpf[0] = QChar(0x0661);
    EXPECT_FALSE(isValidCpf(cpf));
}

TEST(CheckDigitsTest, DigitsOnlyDropsFormattingAndNonAsciiDigits)
{
    EXPECT_EQ(digitsOnly(u"11.222.333/0001-81"), QStringLiteral("11222333000181"));
    EXPECT_EQ(digitsOnly(u" 123.456.789-09 "), QStringLiteral("12345678909"));
    EXPECT_EQ(digitsOnly(u"\u0661\u06622"), QStringLiteral("2"));
    EXPECT_TRUE(digitsOnly(u"abc").isEmpty());
}
