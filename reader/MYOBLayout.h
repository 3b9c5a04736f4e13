#pragma once
// Where things lie in an MYOB data file: the offsets and sizes the reader uses.
// All multi-byte values are little-endian; a pointer is an unsigned 32-bit offset.

#include <cstdint>

namespace kv::layout {

// --- file header and table directory -------------------------------------------------
inline constexpr std::int64_t kByteCountOffset = 0; // internal byte-count: length - 1
inline constexpr std::int64_t kMarkSearchStart = 4; // first byte of the FAFA mark window
inline constexpr int kMarksBeforeDirectory = 3;
inline constexpr std::int64_t kDirectoryAfterMark = 34; // directory: 34 bytes after the 3rd mark
inline constexpr std::int64_t kDirectoryGap = 2;        // skipped after each directory pointer
inline constexpr std::uint8_t kMarkByte = 0xFA;
inline constexpr std::uint8_t kEndOfNamesByte = 0xFE;
inline constexpr int kTableNameMaxBytes = 260;
// Bytes that the table-name and "Reserved" searches drop wherever they stand,
// the blanks that trimming a text removes.
inline bool IsBlank(std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f' ||
           byte == '\v';
}

// --- dat, definitions and idx headers -------------------------------------------------
inline constexpr std::int64_t kDatDefinitionsPtr = 12;
inline constexpr std::int64_t kDatLastRecordPtr = 16;
inline constexpr std::int64_t kDefsStartPos = 14;
inline constexpr std::int64_t kDefsEndPos = 18;
inline constexpr std::int64_t kIdxDataStart = 12;
inline constexpr std::int64_t kIdxIndexStart = 72;

// --- field definitions ----------------------------------------------------------------
inline constexpr std::int64_t kNamesSearchEndPtr = 14; // at DefStartPos: end of the name search
inline constexpr std::int64_t kFirstLeadingByteAfterR = 9;
inline constexpr std::int64_t kIdxSearchWindows = 4000;
inline constexpr std::uint32_t kDeclarationsPattern = 0x3B000400; // bytes 00 04 00 3B
inline constexpr int kScanStarts = 1001;

// --- index blocks and records -----------------------------------------------------------
inline constexpr std::int64_t kBlockCountOffset = 8;
inline constexpr std::int64_t kBlockEntriesOffset = 18;
inline constexpr std::int64_t kIndexEntrySize = 8;
inline constexpr std::int64_t kRecordDataOffset = 26; // record's first field after its FAFA mark
inline constexpr std::int64_t kBadRecordOffset = 0xFFFF;

// --- field type codes -----------------------------------------------------------------
enum FieldCode : std::int64_t {
    kWord = 33,
    kWordAlt = 41,
    kLong = 51,
    kRecordIDCode = 59,
    kLongAlt = 75,
    kTime = 83,
    kMoney = 103,
    kFlags = 128,
    kFixedText = 144,
    kNulText = 146,
    kEmpty = 170,
};
inline constexpr std::int64_t kFlagsHexLength = 4;
inline constexpr std::int64_t kFlagsBitsMaxLength = 12;
inline constexpr std::int64_t kDaySetLength = 46;
inline constexpr int kDaySetDays = 365;

} // namespace kv::layout
