// Number cells are read exactly and money is rounded once, half away from zero, to cents.

#include <gtest/gtest.h>

#include "korvane_standin/Decimal.h"

namespace kv::standin {
namespace {

// Each accepted text gives an integer of all its digits and a scale, the count of digits after the
// point, kept even when they are zeros: "-12.50" is -1250 at scale 2.
TEST(Decimal, OnlyAPlainDecimalIsANumber) {
    const struct {
        const char* text;
        std::int64_t digits;
        int scale;
    } numbers[] = {
        {"0", 0, 0},
        {"12", 12, 0},
        {"-12.50", -1250, 2},
        {".50", 50, 2},
        {"-.5", -5, 1},
        {"0.135", 135, 3},
        {"25.990000000000002", 25990000000000002, 15},
        {"123456789012345678", 123456789012345678, 0},
    };
    for (const auto& n : numbers) {
        const auto number = ParseDecimal(n.text);
        ASSERT_TRUE(number) << n.text;
        EXPECT_EQ(number->digits, n.digits) << n.text;
        EXPECT_EQ(number->scale, n.scale) << n.text;
    }
    // Refused: a sign or point with no digits, a trailing point, a plus, spaces, commas,
    // exponents, hex, and a nineteenth digit where eighteen are read.
    for (const char* text : {"", "-", ".", "-.", "5.", "+5", " 5", "5 ", "1,000.00", "1e3", "1.2.3",
                             "--1", "*ERR 9/8*", "?", "1234567890123456789", "0x10"})
        EXPECT_FALSE(ParseDecimal(text)) << text;
}

TEST(Decimal, MoneyIsRoundedHalfAwayFromZeroToCents) {
    const struct {
        const char* text;
        std::int64_t cents;
    } cases[] = {
        {"100", 10000}, {"-.50", -50},  {"0.125", 13},    {"-0.125", -13},
        {"0.124", 12},  {"1.005", 101}, {"-1.005", -101}, {"25.990000000000002", 2599},
    };
    // "0.125" is 12.5 cents, so 13, and "-0.125" goes to -13; "1.005" reaches 101 only because it
    // is read exactly, not as a double just below it.
    for (const auto& c : cases)
        EXPECT_EQ(Cents(*ParseDecimal(c.text)), c.cents) << c.text;
    // 123456789012345678 times 100 is past the largest 64-bit value.
    EXPECT_FALSE(Cents(*ParseDecimal("123456789012345678"))) << "beyond 64 bits in cents";
}

TEST(Decimal, ALineValueIsTheExactProductRoundedOnce) {
    const struct {
        const char* quantity;
        const char* unitValue;
        std::int64_t cents;
    } cases[] = {
        {"1.5", "0.09", 14}, // 0.135: a float product would give 0.13499999...
        {"3", "0.33", 99},     {"10", "2.5", 2500},   {"-1", "25.99", -2599},
        {"-1.5", "0.09", -14}, {"0.001", "0.001", 0}, {"7", "0", 0},
    };
    // Digits multiply and scales add: 1.5 × 0.09 is 135 at scale 3, 0.135, rounded once to 14.
    for (const auto& c : cases)
        EXPECT_EQ(CentsOfProduct(*ParseDecimal(c.quantity), *ParseDecimal(c.unitValue)), c.cents)
            << c.quantity << " x " << c.unitValue;
    // 10^11 squared is 10^22, past 64 bits.
    EXPECT_FALSE(CentsOfProduct(*ParseDecimal("100000000000"), *ParseDecimal("100000000000")));
}

TEST(Decimal, CentsAreWrittenWithTwoDecimals) {
    EXPECT_EQ(CentsText(0), "0.00");
    // The minus stays though the whole part is zero.
    EXPECT_EQ(CentsText(-1), "-0.01");
    EXPECT_EQ(CentsText(250000), "2500.00");
    EXPECT_EQ(CentsText(-123456), "-1234.56");
}

} // namespace
} // namespace kv::standin
