#include "platform/core/Currency.h"

#include <gtest/gtest.h>

using zedmar::Currency;

TEST(Currency, ParsesAndWritesBothDecimalSeparators)
{
    struct Case { const char* in; const char* out2; const char* out4; };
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
    EXPECT_EQ((Currency::parse("0.0005") * Currency::parse("0.5")).toString(4), "0.0003");
    EXPECT_EQ((Currency(10) / Currency(3)).toString(4), "3.3333");
    EXPECT_EQ((Currency(-20) / Currency(3)).toString(4), "-6.6667");
    EXPECT_EQ(Currency::fromDouble(2.675).toString(2), "2.68");
    EXPECT_EQ(Currency::parse("1.23456").truncated(2).toString(4), "1.2300");
    EXPECT_THROW(Currency(1) / Currency(), std::domain_error);
    EXPECT_LT(Currency(-1), Currency());
}
