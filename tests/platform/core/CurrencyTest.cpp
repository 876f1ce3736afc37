/*
 * Tests Currency, a fixed-point amount with four decimals in a 64-bit raw value (raw INT64_MAX
 * reads 922337203685477.5807). The tests expect parsing with either decimal separator,
 * half-away-from-zero rounding, exact repeated sums, CurrencyOverflow instead of wraparound, and
 * QVariant conversion.
 */
#include "platform/core/Currency.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>

using zedmar::Currency;

TEST(Currency, ParsesAndWritesBothDecimalSeparators)
{
    struct Case {
        const char* in;
        const char* out2;
        const char* out4;
    };
    // "2.675" shows as 2.68 and "-2.005" as -2.01: half away from zero. "0.00005" is kept as
    // 0.0001 because only four decimals are held, and "-0,0001" at two decimals drops its sign.
    const Case cases[] = {
        {"1234.5", "1234.50", "1234.5000"},
        {"1234,5", "1234.50", "1234.5000"},
        {"1.234,56", "1234.56", "1234.5600"},
        {"-0,0001", "0.00", "-0.0001"},
        {"2.675", "2.68", "2.6750"},
        {"0.00005", "0.00", "0.0001"},
        {"-2.005", "-2.01", "-2.0050"},
    };
    for (const auto& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::tryParse(QString::fromLatin1(c.in), v)) << c.in;
        EXPECT_EQ(v.toString(2), QLatin1String(c.out2)) << c.in;
        EXPECT_EQ(v.toString(4), QLatin1String(c.out4)) << c.in;
    }
    Currency v;
    EXPECT_FALSE(Currency::tryParse("", v));
    EXPECT_FALSE(Currency::tryParse("1.2.3", v));
    EXPECT_FALSE(Currency::tryParse("12a", v));
}

TEST(Currency, ArithmeticRoundsHalfAwayFromZeroAtFourDecimals)
{
    EXPECT_EQ((Currency::parse("0.1") + Currency::parse("0.2")), Currency::parse("0.3"));
    EXPECT_EQ((Currency::parse("10.00") * Currency::parse("0.175")).toString(4), "1.7500");
    // 0.0005 × 0.5 = 0.00025, which rounds half away from zero to 0.0003.
    EXPECT_EQ((Currency::parse("0.0005") * Currency::parse("0.5")).toString(4), "0.0003");
    EXPECT_EQ((Currency(10) / Currency(3)).toString(4), "3.3333");
    // -20 / 3 = -6.66666…, which rounds to -6.6667.
    EXPECT_EQ((Currency(-20) / Currency(3)).toString(4), "-6.6667");
    EXPECT_EQ(Currency::fromDouble(2.675).toString(2), "2.68");
    EXPECT_EQ(Currency::parse("1.23456").truncated(2).toString(4), "1.2300");
    // Division by zero raises std::domain_error, not CurrencyOverflow.
    EXPECT_THROW(Currency(1) / Currency(), std::domain_error);
    EXPECT_LT(Currency(-1), Currency());
}

TEST(Currency, SumsStayExact)
{
    Currency sum;
    const Currency tenCents = Currency::parse("0.10");
    // A million additions of 0.10, where a binary double would drift, must land on exactly 100000.
    for (int i = 0; i < 1000000; ++i)
        sum += tenCents;
    EXPECT_EQ(sum.toString(2), "100000.00");
    EXPECT_EQ(sum, Currency(100000));
}

TEST(Currency, TextThatIsNoAmountOrTooLargeIsRefused)
{
    Currency v;
    EXPECT_TRUE(Currency::tryParse("922337203685477.5807", v));
    EXPECT_EQ(v.raw(), INT64_MAX);
    EXPECT_TRUE(Currency::tryParse("-922337203685477.5807", v));
    // The negative limit is -INT64_MAX, not INT64_MIN.
    EXPECT_EQ(v.raw(), -INT64_MAX);
    // The whole part fits; with its fraction (or its rounding) the amount does not.
    for (const char* text : {"922337203685477.9999", "922337203685477.58075", "922337203685478", "-922337203685477.9999",
                             "99999999999999999999999"}) {
        EXPECT_FALSE(Currency::tryParse(QString::fromLatin1(text), v)) << text;
        // parse throws where tryParse only returns false.
        EXPECT_THROW(Currency::parse(QString::fromLatin1(text)), zedmar::CurrencyOverflow) << text;
    }
    // Digits of other scripts are not an amount typed here.
    EXPECT_FALSE(Currency::tryParse(QString::fromUtf16(u"\u0663"), v));
    EXPECT_FALSE(Currency::tryParse(QString::fromUtf16(u"1\u0660,50"), v));
    // parse turns a non-ASCII digit into zero instead of throwing.
    EXPECT_EQ(Currency::parse(QString::fromUtf16(u"\u0663")), Currency());
}

TEST(Currency, ArithmeticThatOverflowsRaisesInsteadOfWrapping)
{
    const Currency big = Currency::parse("922337203685477");
    const Currency max = Currency::fromRaw(INT64_MAX);
    const Currency min = Currency::fromRaw(INT64_MIN);
    EXPECT_THROW(big + big, zedmar::CurrencyOverflow);
    EXPECT_THROW(-big - big, zedmar::CurrencyOverflow);
    // Negating INT64_MIN has no 64-bit result.
    EXPECT_THROW(-min, zedmar::CurrencyOverflow);
    EXPECT_THROW(big * Currency(2), zedmar::CurrencyOverflow);
    EXPECT_THROW(big * 2, zedmar::CurrencyOverflow);
    EXPECT_THROW(max / Currency::parse("0.5"), zedmar::CurrencyOverflow);
    // Rounding max to whole units gives 922337203685478, one past what fits.
    EXPECT_THROW(max.rounded(0), zedmar::CurrencyOverflow);
    EXPECT_THROW(Currency::fromDouble(std::nan("")), zedmar::CurrencyOverflow);
    EXPECT_THROW(Currency::fromDouble(1e300), zedmar::CurrencyOverflow);
    // INT64_MAX / 1000 whole units need ten thousand times that in raw units.
    EXPECT_THROW(Currency::fromInteger(INT64_MAX / 1000), zedmar::CurrencyOverflow);
    Currency sum = big;
    EXPECT_THROW(sum += big, zedmar::CurrencyOverflow);
    // A sum that overflows must leave the target unchanged.
    EXPECT_EQ(sum, big) << "a refused sum leaves the amount as it was";
    // At the edge, what fits is exact.
    EXPECT_EQ((max - Currency::fromRaw(1)) + Currency::fromRaw(1), max);
    EXPECT_EQ(-max, Currency::fromRaw(-INT64_MAX));
    EXPECT_EQ(Currency::fromInteger(922337203685477).toString(0), "922337203685477");
    // toShortString drops trailing zeros and takes the separator as an argument.
    EXPECT_EQ(Currency::fromRaw(12345).toShortString(u','), "1,2345");
    EXPECT_EQ(Currency::fromRaw(-5000).toShortString(), "-0.5");
    EXPECT_EQ(Currency(12).toShortString(), "12");
}

TEST(Currency, AQVariantOfMoneyReadsAsANumberAndAText)
{
    const QVariant v = QVariant::fromValue(Currency::parse("1500.5"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1500.5);
    EXPECT_EQ(v.toString(), "1500.5");
    // 1500.5 as an integer rounds half away from zero to 1501.
    EXPECT_EQ(v.toLongLong(), 1501);
    EXPECT_EQ(v.value<Currency>(), Currency::parse("1500.5"));
}
