#include "platform/core/RoundABNT.h"

#include <gtest/gtest.h>

using namespace zedmar;

// The rule's steps: above half up, below half down, an exact half to the even neighbour,
// and a half followed by more than the tolerance up.
TEST(RoundABNT, FollowsTheStepsOfTheRule)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.12},        // half, 2 is even: stays
        {0.135, 2, 0.14},        // half, 3 is odd: up
        {0.1251, 2, 0.13},       // above half
        {0.125005, 2, 0.13},     // half followed by more than the tolerance
        {0.1250000001, 2, 0.12}, // what follows is within the tolerance (and noise)
        {0.124999, 2, 0.12},     // below half
        {2.675, 2, 2.68},        // held as 2.67499999...: read as written
        {1.005, 2, 1.0},         // held as 1.00499999...: half, 0 is even
        {0.145, 2, 0.14},
        {-0.135, 2, -0.14}, // the sign is kept apart
        {-0.125, 2, -0.12},
        {12.3445, 3, 12.344},
        {12.3455, 3, 12.346},
        {1234567.891, 2, 1234567.89},
        {33.333333, 2, 33.33}, // 100.00 in three instalments
        {0.5, 0, 0.0},
        {1.5, 0, 2.0},
        {2.5001, 0, 3.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(abntRound(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    EXPECT_DOUBLE_EQ(round2(0.125005), 0.13);
    EXPECT_DOUBLE_EQ(round3(0.0125), 0.012);
}

TEST(RoundABNT, FixedPointAmountsRoundOnTheirOwnDigits)
{
    struct Case {
        const char* value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"0.125", 2, "0.1200"},
        {"0.135", 2, "0.1400"},
        {"0.1251", 2, "0.1300"},
        {"-0.135", 2, "-0.1400"},
        {"2.675", 2, "2.6800"},
        {"10.0005", 3, "10.0000"},
        {"10.0015", 3, "10.0020"},
        {"7.5", 0, "8.0000"},
        {"6.5", 0, "6.0000"},
        {"6.5001", 0, "7.0000"},
        {"1.2345", 4, "1.2345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(abntRound(Currency::parse(QString::fromLatin1(c.value)), c.decimals).toString(4), QLatin1String(c.expected)) << c.value;
    EXPECT_EQ(round2(Currency::parse("33.3333")).toString(2), "33.33");
}
