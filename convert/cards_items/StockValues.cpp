/*
 * Works out opening stock money in whole cents. UnitValueCents rounds value over quantity to
 * cents. LineValueCents multiplies the quantity's exact decimal digits by the unit cents in
 * 128-bit arithmetic, then rounds half away from zero. Results are clamped to the int64 range, so
 * a line value never wraps.
 */
#include "convert/cards_items/StockValues.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Money.h"

namespace kv::cards_items {

namespace {

__extension__ typedef __int128 Wide; // a 17-digit quantity times 64-bit cents fits

constexpr std::int64_t kMostCents = std::numeric_limits<std::int64_t>::max();
constexpr int kWideDigits = 38;

Wide PowerOfTen(int exponent) {
    Wide power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

std::int64_t Saturated(Wide cents) {
    if (cents > kMostCents)
        return kMostCents;
    if (cents < -kMostCents)
        return -kMostCents;
    return static_cast<std::int64_t>(cents);
}

// The shortest decimal digits of a finite number and the power of ten they
// stand at: 1.5 gives 15 and -1.
struct DecimalDigits {
    Wide digits = 0;
    int exponent = 0;
};

// Scientific to_chars writes the shortest digits that read back to the same double. For 2.5 it
// writes "2.5e+00", giving digits 25, one fraction digit and exponent 0 - 1 = -1.
DecimalDigits DigitsOf(double number) {
    char text[64];
    const char* end =
        std::to_chars(text, text + sizeof text, number, std::chars_format::scientific).ptr;
    DecimalDigits result;
    const char* c = text;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            inFraction = true;
            continue;
        }
        result.digits = result.digits * 10 + (*c - '0');
        fractionDigits += inFraction ? 1 : 0;
    }
    int exponent = 0;
    if (c != end)
        std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), end, exponent);
    result.exponent = exponent - fractionDigits;
    if (negative)
        result.digits = -result.digits;
    return result;
}

} // namespace

std::int64_t UnitValueCents(double value, double quantity) {
    // Rounded as every amount worked out from money is: 0.29 over 2 units is
    // 0.145 and takes 15 cents, though the division lands just below it.
    const double cents = std::round(RoundToCents(value / quantity) * 100);
    // A zero, negative or not-a-number unit value gives 0 cents.
    if (!(cents > 0))
        return 0;
    return cents >= static_cast<double>(kMostCents) ? kMostCents : static_cast<std::int64_t>(cents);
}

std::int64_t LineValueCents(double quantity, std::int64_t unitCents) {
    // An infinite or not-a-number quantity, a zero quantity or a zero unit price gives 0 cents.
    if (!std::isfinite(quantity) || quantity == 0 || unitCents == 0)
        return 0;
    const DecimalDigits q = DigitsOf(quantity);
    Wide cents = q.digits * unitCents;
    if (q.exponent >= 0) {
        // Each product is checked before it is multiplied again, so a large exponent stops once it
        // is past the int64 range and Wide does not overflow.
        for (int i = 0; i < q.exponent; ++i) {
            if (cents > kMostCents || cents < -kMostCents)
                return Saturated(cents);
            cents *= 10;
        }
        return Saturated(cents);
    }
    // Past 38 places the divisor would not fit Wide. Such a quantity, even times the largest unit
    // price, comes to less than half a cent.
    if (-q.exponent > kWideDigits)
        return 0;
    const Wide divisor = PowerOfTen(-q.exponent);
    const Wide magnitude = cents < 0 ? -cents : cents;
    // For quantity 2.5 at 15 cents, 25 times 15 is 375, and (375 + 5) / 10 gives 38 cents.
    const Wide rounded = (magnitude + divisor / 2) / divisor;
    return Saturated(cents < 0 ? -rounded : rounded);
}

} // namespace kv::cards_items
