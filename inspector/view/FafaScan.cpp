/*
 * Finds every offset where two 0xFA bytes stand side by side and serves them as list rows whose
 * texts are made only when asked for. Scan limits the bytes to the announced length before
 * ScanBytes walks them, and Cell and Distance derive each row's texts from the stored offsets
 * alone.
 */
#include "inspector/view/FafaScan.h"

#include <algorithm>
#include <cstring>

#include "inspector/view/PeekTexts.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv::inspector {

namespace {
constexpr unsigned char kMarkByte = 0xFA;
constexpr std::int64_t kMarkLength = 2;
} // namespace

FafaMarks FafaMarks::Scan(const MYOBFile& file) {
    std::string_view bytes = file.Bytes().Tail(0);
    // The announced length may exceed the bytes held or be negative, so clamping to [0, size]
    // keeps substr inside the buffer.
    auto end = std::clamp<std::int64_t>(file.FileSize, 0, static_cast<std::int64_t>(bytes.size()));
    return ScanBytes(bytes.substr(0, static_cast<std::size_t>(end)));
}

FafaMarks FafaMarks::ScanBytes(std::string_view bytes) {
    FafaMarks marks;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    // Jump from one 0xFA to the next: a mark begins at each one followed by another.
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, kMarkByte, end - at))) != nullptr; ++at)
        if (at + 1 < end && static_cast<unsigned char>(at[1]) == kMarkByte)
            marks.offsets_.push_back(static_cast<std::uint32_t>(at - begin));
    return marks;
}

std::int64_t FafaMarks::Distance(std::size_t row) const {
    // Example: three 0xFA bytes at 10, 11 and 12 give marks at 10 and 11, with distances 10+2-0 =
    // 12 and 11+2-(10+2) = 1.
    std::int64_t previousEnd = row == 0 ? 0 : std::int64_t{offsets_.at(row - 1)} + kMarkLength;
    return Offset(row) + kMarkLength - previousEnd;
}

std::string FafaMarks::Cell(std::size_t row, int column) const {
    switch (column) {
    case 0:
        return DecimalText(static_cast<std::int64_t>(row) + 1);
    case 1:
        return EightDigitHex(Offset(row));
    case 2:
        return DecimalText(Offset(row));
    case 3:
        return DecimalText(Distance(row));
    default:
        return "";
    }
}

std::string FafaLabel(std::size_t count) {
    return DecimalText(static_cast<std::int64_t>(count)) + " fafa blocks";
}

} // namespace kv::inspector
