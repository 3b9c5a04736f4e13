#pragma once
// The number texts the inspector windows show: offsets as hexadecimal and
// decimal, and the byte-reversed reading of a 32-bit value.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::inspector {

// The last eight hexadecimal digits of value, with leading zeros; a negative
// value counts as its 64-bit two's complement.
std::string EightDigitHex(std::int64_t value);

// Upper-case hexadecimal of the 64-bit integer, no leading zeros.
std::string OffsetHex(std::int64_t value);

// The low 32 bits of value with their four bytes in reverse order.
std::uint32_t ByteSwapped32(std::int64_t value);

// The number a list cell holds, cut toward zero ("" gives 0).
std::int64_t CellNumber(std::string_view cell);

// Title of a hex peek: the caller's title, then the offset asked for in
// decimal and hexadecimal.
std::string HexPeekTitle(std::string_view title, std::int64_t ptr);

// Title of a peeker that follows a list row: "From Ptr @ #" and the row's first cell.
std::string FollowTitle(std::string_view firstCell);

} // namespace kv::inspector
