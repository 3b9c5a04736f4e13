#pragma once
// The hex peek: 64 bytes of the MYOB file from an offset, as 16 rows of four
// bytes (offset, 32-bit value in hexadecimal and decimal, the bytes themselves).

#include <cstdint>

#include "inspector/view/PeekRows.h"

namespace kv {
class MYOBFile;
}

namespace kv::inspector {

constexpr std::int64_t kHexPeekBytes = 64;

struct HexPeek {
    std::int64_t start = 0; // where the rows begin, after clamping
    TextRows rows;
};

// The offset shown for an offset asked for: all 64 bytes lie inside the length
// the file announces, and the peek never starts before offset 0.
std::int64_t HexPeekStart(std::int64_t ptr, std::int64_t fileSize);

HexPeek ReadHexPeek(const MYOBFile& file, std::int64_t ptr);

// Four raw bytes as the list shows them: printable characters as themselves
// (ISO 8859-1), control bytes as ".".
std::string ShownBytes(std::string_view raw);

} // namespace kv::inspector
