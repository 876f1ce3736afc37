/*
 * Tests withDecimalPoint, which makes the last separator the decimal point, drops the others and
 * trims. It also tests plainDecimal, which returns a plain signed decimal or an empty text for
 * refused input.
 */
#include "platform/core/DecimalText.h"

#include <gtest/gtest.h>

using namespace zedmar;

TEST(DecimalTextTest, TheLastSeparatorIsTheDecimalPoint)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1.234,56", "1234.56"},
        {"1,234.56", "1234.56"},
        {"12,5", "12.5"},
        {"1.234", "1.234"}, // one separator is always the decimal one
        {"1.234.567", "1234.567"},
        {" 10 ", "10"},
        {"", ""},
        {",5", ".5"},
        {"abc,d", "abc.d"}, // no judgement on the rest
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDecimalPoint(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

TEST(DecimalTextTest, ANumberFieldTakesOnlyPlainNumbers)
{
    struct Case {
        const char16_t* text;
        const char* expected; // "" = refused
    };
    // "12," gives "12" but "12." is refused, and mixed order such as "1,234.5" is refused. A
    // leading plus is dropped.
    const Case cases[] = {
        {u"1.234,56", "1234.56"},
        {u"-12,5", "-12.5"},
        {u" +7 ", "7"},
        {u"12.5", "12.5"},
        {u"1.234", "1.234"},
        {u"12,", "12"},
        {u",5", ".5"},
        {u"R$ 12,50", ""},
        {u"1e2", ""},
        {u"nan", ""},
        {u"inf", ""},
        {u"S/N", ""},
        {u"\u0663", ""}, // another script's digit three
        {u"1.2.3", ""},
        {u"1,2,3", ""},
        {u"1,234.5", ""},
        {u".1,5", ""},
        {u"12.", ""},
        {u"-", ""},
        {u"", ""},
        {u"12 34", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainDecimal(QString::fromUtf16(c.text)), QString::fromLatin1(c.expected)) << QString::fromUtf16(c.text).toStdString();
}
