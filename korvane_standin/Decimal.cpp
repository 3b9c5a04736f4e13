/*
 * Reads import numbers exactly as signed digits plus a scale, and turns them into whole cents with
 * a single half-away-from-zero rounding. ParseDecimal keeps at most 18 digits so Decimal fits in
 * 64 bits. Cents and CentsOfProduct both pass through RoundToCents; the product is formed in 128
 * bits first. CentsText formats the result.
 */
#include "korvane_standin/Decimal.h"

namespace kv::standin {
namespace {

__extension__ typedef __int128 Wide; // holds the product of two 18-digit numbers

constexpr int kMaxDigits = 18;

Wide PowerOfTen(int exponent) {
    Wide power = 1;
    // Scales reach at most 36 (two 18-digit numbers), and 10^36 still fits in 128 bits.
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// value / 10^scale, rounded half away from zero to cents.
std::optional<std::int64_t> RoundToCents(Wide value, int scale) {
    Wide cents;
    if (scale <= 2) {
        cents = value * PowerOfTen(2 - scale);
    } else {
        const Wide divisor = PowerOfTen(scale - 2);
        const Wide magnitude = value < 0 ? -value : value;
        // Rounds the magnitude so negatives round away from zero too: 12345 at scale 3 gives
        // (12345 + 5) / 10 = 1235 cents, and -12345 gives -1235.
        const Wide rounded = (magnitude + divisor / 2) / divisor;
        cents = value < 0 ? -rounded : rounded;
    }
    if (cents > kMostCents || cents < -kMostCents)
        return std::nullopt;
    return static_cast<std::int64_t>(cents);
}

} // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    Decimal number;
    int digitCount = 0;
    bool point = false;
    for (char c : text) {
        // A second point falls through to the digit test and is refused.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // The limit keeps digits below 10^18, inside int64_t.
        if (c < '0' || c > '9' || ++digitCount > kMaxDigits)
            return std::nullopt;
        number.digits = number.digits * 10 + (c - '0');
        if (point)
            ++number.scale;
    }
    // Refuses "", "-", "." and "5.".
    if (digitCount == 0 || (point && number.scale == 0))
        return std::nullopt;
    if (negative)
        number.digits = -number.digits;
    return number;
}

int SignificantDigits(const Decimal& number) {
    std::int64_t digits = number.digits < 0 ? -number.digits : number.digits;
    while (digits != 0 && digits % 10 == 0)
        digits /= 10;
    int count = 0;
    for (; digits != 0; digits /= 10)
        ++count;
    return count;
}

std::optional<std::int64_t> Cents(const Decimal& number) {
    return RoundToCents(number.digits, number.scale);
}

std::optional<std::int64_t> CentsOfProduct(const Decimal& a, const Decimal& b) {
    return RoundToCents(static_cast<Wide>(a.digits) * b.digits, a.scale + b.scale);
}

std::string CentsText(std::int64_t cents) {
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t fraction = magnitude % 100;
    return std::string(cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

std::string BeyondMostCents() {
    return "beyond the largest amount the document keeps, " + CentsText(kMostCents);
}

} // namespace kv::standin
