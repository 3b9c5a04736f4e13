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

// At most 18 digits; nothing when the text is not such a number.
std::optional<Decimal> ParseDecimal(std::string_view text);
// The number in whole cents; nothing when that does not fit 64 bits.
std::optional<std::int64_t> Cents(const Decimal& number);
// a x b in whole cents, worked out exactly before the one rounding.
std::optional<std::int64_t> CentsOfProduct(const Decimal& a, const Decimal& b);
// Cents as "-0.50", "1234.00".
std::string CentsText(std::int64_t cents);

} // namespace kv::standin
