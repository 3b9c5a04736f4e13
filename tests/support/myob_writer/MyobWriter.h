#pragma once
// Writes MYOB data files for tests, fuzz seeds and benchmarks from a short
// description: tables, their fields (name, length, type code), their records and
// how the records spread over index blocks. The bytes follow the layout the
// reader reads; the damage switches write the broken forms the reader must
// survive. Nothing here depends on the reader.
//
// Layout written (all values little-endian, pointers unsigned 32-bit):
//   0   internal byte-count (file length - 1)
//   4   preamble holding three FAFA marks; 34 bytes after the third mark
//       the table directory starts (dat ptr, 2 bytes, "name.dat", idx ptr,
//       2 bytes, "name.idx"; ends with a 0 dat pointer)
//   then per table: 0, "name.dat", dat header, definitions header, the
//   definitions area (".idx", the length/type declarations, the
//   "Reserved" entry and the field names), idx header, the records
//   (FAFA mark, 24 bytes, field data) and the index blocks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace myobw {

using Bytes = std::vector<std::uint8_t>;

// Field type codes of the format.
namespace type {
constexpr std::uint16_t kUInt16 = 33;     // 2 bytes
constexpr std::uint16_t kUInt16Alt = 41;  // 2 bytes
constexpr std::uint16_t kUInt32 = 51;     // 4 bytes
constexpr std::uint16_t kRecordId = 59;   // 4 bytes; field 0 of every table
constexpr std::uint16_t kUInt32Alt = 75;  // 4 bytes (dates as Julian days, references)
constexpr std::uint16_t kTime = 83;       // 4 bytes, seconds
constexpr std::uint16_t kMoney = 103;     // 8 bytes, IEEE double
constexpr std::uint16_t kFlags = 128;     // any length
constexpr std::uint16_t kFixedText = 144; // declared length, NUL padded
constexpr std::uint16_t kText = 146;      // NUL-ended, declared length unused
constexpr std::uint16_t kEmpty = 170;     // no bytes
} // namespace type

// One field declaration. The record data of a field takes `length` bytes,
// except a NUL-ended text (its text and the NUL) and type 170 (nothing); a
// fixed-width code declared with another length, or an unknown code, still
// takes its declared length.
struct Field {
    std::string name; // UTF-8; written as ISO 8859-1
    std::uint16_t length = 4;
    std::uint16_t type = type::kRecordId;

    static Field Id(std::string name = "RecordID") { return {std::move(name), 4, type::kRecordId}; }
    static Field UInt16(std::string name) { return {std::move(name), 2, type::kUInt16}; }
    static Field UInt32(std::string name) { return {std::move(name), 4, type::kUInt32}; }
    static Field Ref(std::string name) { return {std::move(name), 4, type::kUInt32Alt}; }
    static Field Date(std::string name) { return {std::move(name), 4, type::kUInt32Alt}; }
    static Field Time(std::string name) { return {std::move(name), 4, type::kTime}; }
    static Field Money(std::string name) { return {std::move(name), 8, type::kMoney}; }
    static Field Flags(std::string name, std::uint16_t length) {
        return {std::move(name), length, type::kFlags};
    }
    static Field FixedText(std::string name, std::uint16_t length) {
        return {std::move(name), length, type::kFixedText};
    }
    static Field Text(std::string name, std::uint16_t length = 255) {
        return {std::move(name), length, type::kText};
    }
    static Field Empty(std::string name) { return {std::move(name), 0, type::kEmpty}; }
};

// A field value. Missing values (monostate, or fewer values than fields) write
// zero bytes / an empty text.
//  - integer: little-endian in the field's width (dates: Julian day numbers);
//  - double: an IEEE double for a money field of length 8, else truncated;
//  - text: UTF-8, written as ISO 8859-1 (NUL-ended or NUL-padded by type);
//  - Bytes: written as they stand (NUL added for a NUL-ended text; padded
//    or cut to the declared length otherwise).
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

struct Record {
    std::vector<Value> values; // one per field, field 0 the record ID
    bool withoutMark = false;  // damage: the record offset holds no FAFA mark

    Record() = default;
    Record(std::initializer_list<Value> v) : values(v) {}
    explicit Record(std::vector<Value> v) : values(std::move(v)) {}
};

// How the table's field definitions are written, with the damage switches.
struct Definitions {
    enum class Kind {
        Complete,         // ".idx", declarations, "Reserved", names
        NoReserved,       // damage: no name block at all (no fields)
        NoIdxText,        // damage: names but no ".idx" before them
        NoDeclarationRun, // damage: ".idx" but no 00 04 00 3B run after it
    };
    Kind kind = Kind::Complete;
    // Text of the name entry the reader looks for (e.g. "RESERVED",
    // "Reserved1" to hide it) and the byte before it.
    std::string reservedText = "Reserved";
    std::uint8_t reservedLeadingByte = 0x01;
    // Leading byte written before every field name (0 would end the list).
    std::uint8_t nameLeadingByte = 0x01;
    // Bytes (zeros) between ".idx" and the byte 0 that starts the
    // declarations run, and between the run's end and the "Reserved" entry.
    std::uint32_t gapBeforeDeclarations = 0;
    std::uint32_t gapBeforeReserved = 4;
    // Declaration pairs written after the fields' own pairs.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> extraDeclarations;
    // Pointer stored at DefStartPos + 14 (upper end of the name search).
    enum class UpperEnd {
        AfterNames, // just after the name list (normal)
        AtStart,    // equal to DefStartPos: nothing is searched
        BelowStart, // 0; a FAFA mark follows the name list, so the search
                    // runs up to just after it
    };
    UpperEnd upperEnd = UpperEnd::AfterNames;
};

// How the records are listed in the index blocks, with the damage switches.
// Positions are "chain positions": 0 is the block at IndexStart, 1 the block
// its link points to, and so on.
struct IndexLayout {
    bool noIndex = false;               // IndexStart 0, no blocks written
    std::uint32_t entriesPerBlock = 32; // 1..255
    // Unused 8-byte slots written after each block's entries (zeros).
    std::uint32_t spareSlots = 1;
    // Record positions (into the table's records) in index order; empty: all
    // records in record order. A position may repeat.
    std::vector<std::uint64_t> order;
    // Raw record offsets written instead of the real one at these index
    // entry positions (0-based over the whole index), e.g. 0 or 65535; at
    // position k * entriesPerBlock it is the first entry of chain block k.
    std::map<std::uint64_t, std::uint32_t> entryOffsets;
    // Where each block lies in the file: chain position k is written as the
    // placement[k]-th block of the table's block area; empty: chain order.
    std::vector<std::uint32_t> placement;
    // Entry-count byte written instead of the real count, by chain position.
    std::map<std::uint32_t, std::uint8_t> countOverrides;
    // The last block links back to this chain position instead of ending.
    std::optional<std::uint32_t> loopBackTo;
};

struct Table {
    std::string name; // directory name without ".dat"
    std::vector<Field> fields;
    std::vector<Record> records;
    // Further records made on demand (large files): called for i =
    // 0..generatedCount-1, possibly more than once per i with the same result.
    std::uint64_t generatedCount = 0;
    std::function<void(std::uint64_t i, Record& out)> generate;

    Definitions definitions;
    IndexLayout index;

    // Directory entry texts, written as they stand; defaults name + ".dat"
    // and name + ".idx".
    std::optional<std::string> directoryDatName;
    std::optional<std::string> directoryIdxName;
    // The name stored just before the dat header (after a byte 0); default
    // name + ".dat". An empty text leaves the byte 0 right before the header.
    std::optional<std::string> storedName;

    std::uint64_t RecordCount() const { return records.size() + generatedCount; }
};

struct FileSpec {
    std::vector<Table> tables;
    // Internal byte-count written instead of file length - 1.
    std::optional<std::uint32_t> byteCount;
    // Number of FAFA marks in the preamble (damage: fewer than 3).
    int fafaMarks = 3;
    // Bytes written from offset 4 up to and including the third FAFA mark,
    // instead of the standard preamble (fafaMarks is then ignored).
    std::optional<Bytes> preamble;
    // Damage: no 0 dat pointer after the last directory entry.
    bool directoryUnterminated = false;
    // Damage: the file is cut to this length after everything is written
    // (the byte-count still tells the full length unless byteCount is set).
    std::optional<std::uint64_t> truncateTo;
};

// Where the writer put things, for tests that check or patch offsets.
struct TableLayout {
    std::string name;
    std::uint64_t storedName = 0; // the byte 0 before the stored name
    std::uint64_t datHeader = 0;
    std::uint64_t definitionsHeader = 0;
    std::uint64_t defStart = 0;       // DefStartPos
    std::uint64_t defEnd = 0;         // DefEndPos (end of the definitions area)
    std::uint64_t idxText = 0;        // the "." of ".idx" (0 when not written)
    std::uint64_t declarationRun = 0; // the byte 0 before the first pair
    std::uint64_t reserved = 0;       // the letter R (0 when not written)
    std::uint64_t idxHeader = 0;
    std::uint64_t dataStart = 0;              // first record (DataStart)
    std::uint64_t lastRecord = 0;             // LastRecordPtr (0 when no record)
    std::uint64_t indexStart = 0;             // IndexStart (0 when no index)
    std::vector<std::uint64_t> blocks;        // block offsets by chain position
    std::vector<std::uint64_t> recordOffsets; // FAFA mark offset per record
};

struct Layout {
    std::uint64_t fileLength = 0;   // before any truncation
    std::uint64_t thirdMarkEnd = 0; // offset of the second byte of the third mark
    std::uint64_t directory = 0;
    std::vector<TableLayout> tables;
};

// The whole file as bytes.
Bytes WriteBytes(const FileSpec& spec, Layout* layout = nullptr);
// The same, streamed to a file (large files never sit in memory whole).
void WriteFile(const FileSpec& spec, const std::filesystem::path& path, Layout* layout = nullptr);

// Julian day number of a Gregorian date (1 January 2007 is 2454102).
std::int64_t JulianDay(int year, int month, int day);

// Helpers for tests that patch written bytes.
void PutU16(Bytes& bytes, std::uint64_t offset, std::uint16_t value);
void PutU32(Bytes& bytes, std::uint64_t offset, std::uint32_t value);
std::uint32_t GetU32(const Bytes& bytes, std::uint64_t offset);

} // namespace myobw
