/*
 * Checks the print module's value formatting by calling its free functions directly and comparing
 * the QString each returns. Number formats are applied to exact Currency values, date and time
 * patterns to a QDateTime, and digit masks to plain text, and formatValue renders plain QVariants.
 * Every expected string uses a comma for decimals and a dot between thousands.
 */
#include "platform/print/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;

TEST(DisplayFormat, NumbersPrintInTheBrazilianStyleWhateverTheLocale)
{
    struct Case {
        const char* format;
        const char* value;
        const char* expected;
    };
    // Values go through Currency::parse and not a double, so the last row's sixteen significant
    // digits reach the output intact. In a two-section format, -0.001 rounds to 0,00 and takes the
    // positive section.
    const Case cases[] = {
        {"#,0.00", "1234.5", "1.234,50"},
        {"$#,0.00;-$#,0.00", "1234.5", "R$ 1.234,50"},
        {"$#,0.00;-$#,0.00", "-1234.5", "-R$ 1.234,50"},
        {"#,0.000", "2.5", "2,500"},
        {"#,0", "1234567", "1.234.567"},
        {"#,0", "-1234567", "-1.234.567"},
        {"000000", "42", "000042"},
        {"0.00 %", "12.5", "12,50 %"},
        {"#0.00", "0.5", "0,50"},
        {"#,0.00", "0.005", "0,01"}, // half away from zero
        {"#,0.00", "-0.005", "-0,01"},
        {"0.##", "3.1", "3,1"},
        {"0.##", "3", "3"},
        {"#,0.00;(#,0.00);zero", "0", "zero"},
        {"#,0.00;(#,0.00)", "-5", "(5,00)"},
        {"#,0.000000", "1.5", "1,500000"},
        {"#,0.00;(#,0.00)", "-0.001", "0,00"},                        // rounds to zero: no brackets
        {"\"$\"0", "5", "$5"},                                        // a quoted "$" is just the character
        {"#,0.0000", "9876543210987.6543", "9.876.543.210.987,6543"}, // exact past double's digits
    };
    // The failure message carries the format and the value, so a failing row in the table can be
    // found.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(QString::fromUtf8(c.format), Currency::parse(QString::fromLatin1(c.value))), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(DisplayFormat, DatesAndTimes)
{
    // The time 9:07:03 makes padding visible: d gives 5 and dd gives 05, h gives 9 and hh gives
    // 09.
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 3));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy h:nn:ss", t), "05/03/2024 9:07:03");
    EXPECT_EQ(formatDateTime("dd/mm/yy", t), "05/03/24");
    EXPECT_EQ(formatDateTime("hh:mm", t), "09:07"); // m after h means minutes
    EXPECT_EQ(formatDateTime("d 'de' mmmm 'de' yyyy", t), QString::fromUtf8("5 de março de 2024"));
    EXPECT_EQ(formatValue(QDate(2024, 12, 31)), "31/12/2024");
    // An invalid QDate must print as an empty string, not as a zero date.
    EXPECT_EQ(formatValue(QDate()), "");
}

TEST(DisplayFormat, MasksFillTheirPlacesWithTheValuesDigits)
{
    EXPECT_EQ(applyMask("99.999.999/9999-99", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(applyMask("999999999-99", "12345678909"), "123456789-09");
    EXPECT_EQ(applyMask("999.999.999-99;0;_", "123.456.789-09"), "123.456.789-09");
    EXPECT_EQ(applyMask("99999-999", ""), "");
    // The output ends where the value's characters run out, so four digits fill only "(11) 33" and
    // the rest of the mask is dropped.
    EXPECT_EQ(applyMask("(99) 9999-9999", "1133"), "(11) 33");
    EXPECT_EQ(applyMask("99-99-", "1234"), "12-34"); // stops after the value's last character
}

TEST(DisplayFormat, PlainValues)
{
    // Default rendering: a double gets a comma and no grouping, an int and a string print as they
    // are, numeric text goes through a given number format, and a null QVariant gives "".
    EXPECT_EQ(formatValue(QVariant(1234.5)), "1234,5");
    EXPECT_EQ(formatValue(QVariant(7)), "7");
    EXPECT_EQ(formatValue(QVariant(QString("abc"))), "abc");
    EXPECT_EQ(formatValue(QVariant(QString("12.5")), "#,0.00"), "12,50"); // numeric text through a number format
    EXPECT_EQ(formatValue(QVariant()), "");
}
