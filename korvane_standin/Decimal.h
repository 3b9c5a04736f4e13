#pragma once
// Numbers as the import files write them, read exactly: an optional minus,
// digits, then optionally a point and digits (".50" and "-.50" as the reader
// writes money; "5." is no number). No blank, plus sign, exponent or thousands separator. Money is
// kept as whole cents, rounded half away from zero, so journals balance exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::standin {

struct Decimal {
    std::int64_t digits = 0; // every digit of the number, the point left out, with its sign
    int scale = 0;           // how many of those digits follow the point
};

// The largest amount the document keeps, in cents: 10^13 whole units, as far
// as an MYOB file's own money fields reach. Amounts and totals within it are
// far from the 64 bits of a cents column, and exact as a double too (below 2^53).
constexpr std::int64_t kMostCents = 1'000'000'000'000'000;
// A quantity or unit value is kept as a double, which gives back every decimal
// number of at most this many significant digits as it was written.
constexpr int kMostExactDigits = 15;

// At most 18 digits; nothing when the text is not such a number.
std::optional<Decimal> ParseDecimal(std::string_view text);
// Its digits from the first to the last that is not zero: 0 for zero.
int SignificantDigits(const Decimal& number);
// The number in whole cents; nothing when that passes kMostCents.
std::optional<std::int64_t> Cents(const Decimal& number);
// a x b in whole cents, worked out exactly before the one rounding; nothing
// when that passes kMostCents.
std::optional<std::int64_t> CentsOfProduct(const Decimal& a, const Decimal& b);
// Cents as "-0.50", "1234.00".
std::string CentsText(std::int64_t cents);
// Why an amount is refused: "beyond the largest amount the document keeps, 10000000000000.00".
std::string BeyondMostCents();

} // namespace kv::standin
