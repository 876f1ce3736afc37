/*
 * Tests the formatting helpers, which write Brazilian style: comma decimals, dot thousands, "R$"
 * and Portuguese day and month names. FormatFloat is checked with doubles and with Currency
 * amounts, and each edit mask is checked both ways between typed, stored and shown text.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

using namespace zedmar;

TEST(FormatTest, FormatFloatPatterns)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // A value that rounds to zero loses its sign ("-0.001" gives "0,00"). Sections split by ';'
    // hold the positive, negative and zero patterns. "#" omits a leading zero, and quoted text is
    // copied as is.
    const Case cases[] = {
        {"#0.00", 12.5, "12,50"},
        {"#0.00", 0, "0,00"},
        {"#0.00", 2.675, "2,68"},
        {"#0.00", -1234.567, "-1234,57"},
        {"#0.00", -0.001, "0,00"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1.234,50"},
        {"#,##0.00;(#,##0.00)", -0.001, "0,00"},
        {"#0.000", 3.14159, "3,142"},
        {"#0.00%", 12.5, "12,50%"},
        {"#0", 2.5, "3"},
        {"0000", 42, "0042"},
        {"#.##", 0.5, ",5"},
        {"#0.##", 3, "3"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"#,##0.00;-#,##0.00;Zero", 0, "Zero"},
        {"\"Total: \"#0.00", 5, "Total: 5,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format << " " << c.value;
}

TEST(FormatTest, FixedPointAmountsRoundOnTheirOwnDigits)
{
    struct Case {
        const char* format;
        const char* value;
        const char* expected;
    };
    // Amounts round on their decimal digits: 1234567.895 gives ",90", and -0.005 gives "-0,01"
    // half away from zero. -0.0049 gives "0,00", with no sign and no parentheses.
    const Case cases[] = {
        {"#,##0.00", "1234567.895", "1.234.567,90"},
        {"#,##0.00", "-0.005", "-0,01"},
        {"#,##0.00", "-0.0049", "0,00"},
        {"#,##0.00;(#,##0.00)", "-0.0049", "0,00"},
        {"#,##0.00;(#,##0.00)", "-5", "(5,00)"},
        {"#,##0.00;-#,##0.00;Zero", "0", "Zero"},
        {"#0.000000", "1.5", "1,500000"},
        {"#0.##", "3.1", "3,1"},
        {"0000", "42", "0042"},
        {"#,##0.0000", "9876543210987.6543", "9.876.543.210.987,6543"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), Currency::parse(QString::fromLatin1(c.value))), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(FormatTest, RegionalNumbersAndDates)
{
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
    // 0.1 + 0.2 is written as 0,3, without the binary noise of the double.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FloatToStr(100), QStringLiteral("100"));
    EXPECT_EQ(CurrToStrF(1234.5), QStringLiteral("R$ 1.234,50"));
    // The minus sign goes before the "R$".
    EXPECT_EQ(CurrToStrF(-0.1), QStringLiteral("-R$ 0,10"));
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1.234,56"), v));
    EXPECT_DOUBLE_EQ(v, 1234.56);
    // A dot with no comma is read as the decimal point.
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("12.5"), v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("abc"), v));

    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), t), QStringLiteral("07/03/2024"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yy"), t), QStringLiteral("07/03/24"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), t), QStringLiteral("09:05"));
    // After "hh", "mm" means minutes, as "nn" does; elsewhere "mm" is the month.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), t), QStringLiteral("09:05:03"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), t), QStringLiteral("2024-03-07"));
    // Day and month names are Portuguese, and quoted text such as 'de' is copied literally.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d 'de' mmmm"), t), QStringLiteral("quinta-feira, 7 de março"));
    // At midnight only the date is written.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), QStringLiteral("07/03/2024"));
    EXPECT_EQ(StrToDateDef(QStringLiteral("07/03/2024")), QDate(2024, 3, 7));
    EXPECT_EQ(StrToDateDef(QStringLiteral("2024-03-07")), QDate(2024, 3, 7));
    // An impossible date gives an invalid QDate instead of a shifted one.
    EXPECT_FALSE(StrToDateDef(QStringLiteral("31/02/2024")).isValid());
}

TEST(FormatTest, EditMasksStoreDigitsOnly)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* stored;
        const char* shown;
    };
    // With ";0;" in the mask only the digits are stored; with ";1;_" the mask's literals are
    // stored too. Digits typed without the literals are stored the same and shown formatted.
    const Case cases[] = {
        {"(99)9999-9999;0;", "(11)3456-7890", "1134567890", "(11)3456-7890"},
        {"(99)99999-9999;0;", "(11)98765-4321", "11987654321", "(11)98765-4321"},
        {"99999-999;0;", "01310-100", "01310100", "01310-100"},
        {"99.999.999/9999-99;0;", "12.345.678/0001-95", "12345678000195", "12.345.678/0001-95"},
        {"999999999-99;0;", "123456789-09", "12345678909", "123456789-09"},
        {"99999-999;0;", "01310100", "01310100", "01310-100"},
        {"99999-999;1;_", "01310-100", "01310-100", "01310-100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaskStoredText(QString::fromUtf8(c.mask), QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.mask;
        EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.mask), QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.mask;
    }
}
