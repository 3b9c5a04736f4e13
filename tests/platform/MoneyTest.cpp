/*
 * Checks that RoundToCents rounds half cents away from zero, rounding only once, and returns the
 * double nearest the rounded cents.
 */
#include "platform/Money.h"

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace kv {
namespace {

// The rounded amount as the import files write it.
TEST(RoundToCents, HalfCentsGoAwayFromZeroOnce) {
    struct Case {
        double amount;
        const char* cents;
    } cases[] = {
        {0.105, "0.11"},    {-0.105, "-0.11"},  {2.675, "2.68"},
        {-2.675, "-2.68"},  {1.005, "1.01"},    {0.005, "0.01"},
        {7.4995, "7.50"},   {1.004999, "1.00"}, {15 * 57.49 / 115, "7.50"},
        {-1.0049, "-1.00"}, {0.0, "0.00"},      {1234567.895, "1234567.90"},
    };
    // 1.004999 must give 1.00: rounding first to three places would make it 1.005 and then 1.01,
    // which rounding once rules out.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(RoundToCents(c.amount), "-0.00"), c.cents) << c.amount;
}

TEST(RoundToCents, ResultIsTheNearestDoubleOfTheCents) {
    EXPECT_EQ(RoundToCents(2.675), 2.68);
    EXPECT_EQ(RoundToCents(-0.105), -0.11);
    EXPECT_EQ(RoundToCents(10.0), 10.0);
}

} // namespace
} // namespace kv
