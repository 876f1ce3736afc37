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
        {"1.234", "1.234"},          // one separator is always the decimal one
        {"1.234.567", "1234.567"},
        {" 10 ", "10"},
        {"", ""},
        {",5", ".5"},
        {"abc,d", "abc.d"},          // no judgement on the rest
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDecimalPoint(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}
