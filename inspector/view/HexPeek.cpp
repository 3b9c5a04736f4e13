/*
 * Builds the 64-byte hex peek. The asked offset is first clamped so that the whole window fits the
 * announced length. Each of the 16 four-byte rows then gets its offset, its 32-bit value in
 * hexadecimal and decimal, and its bytes as readable text.
 */
#include "inspector/view/HexPeek.h"

#include <algorithm>

#include "inspector/view/PeekTexts.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv::inspector {

namespace {
constexpr int kRows = 16;
constexpr int kRowBytes = 4;

bool IsControl(unsigned char byte) {
    return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
}
} // namespace

std::int64_t HexPeekStart(std::int64_t ptr, std::int64_t fileSize) {
    // Example with fileSize 100: ptr 90 becomes min(90, 36) = 36. A file shorter than 64 bytes
    // makes start negative, which the outer max turns into 0.
    std::int64_t start = std::min(std::max<std::int64_t>(0, ptr), fileSize - kHexPeekBytes);
    return std::max<std::int64_t>(0, start);
}

std::string ShownBytes(std::string_view raw) {
    std::string shown;
    for (unsigned char byte : raw) {
        if (IsControl(byte))
            shown += '.';
        else
            AppendLatin1AsUtf8(shown, std::string_view(reinterpret_cast<const char*>(&byte), 1));
    }
    return shown;
}

HexPeek ReadHexPeek(const MYOBFile& file, std::int64_t ptr) {
    HexPeek peek;
    peek.start = HexPeekStart(ptr, file.FileSize);
    const ByteSource& bytes = file.Bytes();
    std::string raw;
    for (int i = 0; i < kRows; ++i) {
        std::int64_t offset = peek.start + kRowBytes * i;
        std::uint32_t value = bytes.U32(offset);
        bytes.CopyTo(offset, kRowBytes, raw);
        peek.rows.Add(
            {OffsetHex(offset), EightDigitHex(value), DecimalText(value), ShownBytes(raw)});
    }
    return peek;
}

} // namespace kv::inspector
