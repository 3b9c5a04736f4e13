/*
 * Formats the numbers shown in peek windows and turns list cell texts back into integers.
 */
#include "inspector/view/PeekTexts.h"

#include <cmath>

#include "platform/Text.h"

namespace kv::inspector {

std::string EightDigitHex(std::int64_t value) {
    // Padding, then keeping the last eight characters: "1A" becomes "0000001A", while "123456789"
    // loses its leading "1".
    std::string padded = "00000000" + OffsetHex(value);
    return padded.substr(padded.size() - 8);
}

std::string OffsetHex(std::int64_t value) {
    return HexText(static_cast<std::uint64_t>(value));
}

std::uint32_t ByteSwapped32(std::int64_t value) {
    auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
    // Example: 0x12345678 becomes 0x78563412.
    return ((low & 0x000000FFu) << 24) | ((low & 0x0000FF00u) << 8) | ((low & 0x00FF0000u) >> 8) |
           ((low & 0xFF000000u) >> 24);
}

std::int64_t CellNumber(std::string_view cell) {
    double number = std::trunc(NumberValue(cell));
    if (std::isnan(number))
        return 0;
    // Far beyond any file offset: kept inside the integer range.
    constexpr double kLimit = 9.0e18;
    // The negated tests also catch infinities, and pinning to ±9e18 keeps the cast below within
    // the int64 range, where an out-of-range double would be undefined.
    if (!(number > -kLimit))
        return static_cast<std::int64_t>(-kLimit);
    if (!(number < kLimit))
        return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(number);
}

std::string HexPeekTitle(std::string_view title, std::int64_t ptr) {
    return std::string(title) + ": " + DecimalText(ptr) + " - #" + OffsetHex(ptr);
}

std::string FollowTitle(std::string_view firstCell) {
    return "From Ptr @ #" + std::string(firstCell);
}

} // namespace kv::inspector
