/*
 * Writes a synthetic MYOB-style company file in two passes. MakePlan computes the offset of every
 * part from the spec without writing anything. Emit then streams the bytes through a counting sink
 * that checks each part starts where the plan said, which lets pointers written early refer to
 * parts written later. The file is a 4-byte count, a preamble of FA FA marks, a directory, and per
 * table its name, headers, definitions area, framed records and index blocks. The plan's offsets
 * can be handed back to the caller as a Layout.
 */
#include "MyobWriter.h"

#include "ByteSink.h"
#include "FieldEncoding.h"

#include <algorithm>
#include <stdexcept>

namespace myobw {
namespace {

constexpr std::uint64_t kPointersBlockSkip = 34; // bytes between the third mark and the directory
constexpr std::uint64_t kDatHeaderSize = 32;
constexpr std::uint64_t kDefinitionsHeaderSize = 24;
constexpr std::uint64_t kIdxHeaderSize = 80;
constexpr std::uint64_t kRecordFrameSize = 26; // FAFA mark and 24 bytes before the data
constexpr std::uint64_t kBlockHeaderSize = 18;
constexpr std::uint64_t kEntrySize = 8;
constexpr std::uint64_t kAreaHeaderSize = 22; // definitions area bytes before the ".idx" text

std::string Latin1(const std::string& text) {
    return Utf8ToLatin1(text);
}

void AppendText(Bytes& out, const std::string& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Every stored offset is 32 bits, so an offset above 0xFFFFFFFF throws instead of wrapping.
std::uint32_t Pointer(std::uint64_t offset) {
    if (offset > 0xFFFFFFFFu)
        throw std::length_error("MYOB test file larger than 4 GB");
    return static_cast<std::uint32_t>(offset);
}

Bytes StandardPreamble(int marks) {
    // Twelve zero bytes, then the marks with one zero byte between them
    // (FA FA FA would hold two marks).
    Bytes preamble(12, 0);
    // With 3 marks this gives 12 zeros plus FA FA 00 FA FA 00 FA FA, 20 bytes in all.
    for (int i = 0; i < marks; ++i) {
        if (i > 0)
            preamble.push_back(0);
        preamble.push_back(0xFA);
        preamble.push_back(0xFA);
    }
    return preamble;
}

// Calls visit(i, record) for every record of the table in order.
template <class Visit> void ForEachRecord(const Table& table, Visit&& visit) {
    // Listed records get indexes 0 onward and generated records follow, so in both passes index i
    // matches recordOffsets[i].
    std::uint64_t i = 0;
    for (const Record& record : table.records)
        visit(i++, record);
    // One scratch record is reset and refilled for each generated record, so visit must not keep a
    // reference to it past its call.
    Record scratch;
    for (std::uint64_t g = 0; g < table.generatedCount; ++g) {
        scratch = Record();
        table.generate(g, scratch);
        visit(i++, scratch);
    }
}

// The definitions area of a table starting at defStart; notes its offsets.
Bytes DefinitionsArea(const Table& table, std::uint64_t defStart, TableLayout& at) {
    const Definitions& defs = table.definitions;
    Bytes area(kAreaHeaderSize, 0);
    std::string name = Latin1(table.name);
    if (defs.kind != Definitions::Kind::NoIdxText) {
        // idxText points at the ".idx" suffix just after the table name. For "inv" with defStart
        // 1000, it is 1000 + 22 + 3 = 1025.
        at.idxText = defStart + area.size() + name.size();
        AppendText(area, name + ".idx");
    }
    area.insert(area.end(), defs.gapBeforeDeclarations, 0);
    // declarationRun is the offset of the marker byte before the 4-byte length and type pairs. The
    // marker is 0xFF for NoDeclarationRun and 0x00 otherwise.
    at.declarationRun = defStart + area.size();
    area.push_back(defs.kind == Definitions::Kind::NoDeclarationRun ? 0xFF : 0x00);
    for (const Field& field : table.fields) {
        AppendU16(area, field.length);
        AppendU16(area, field.type);
    }
    // Extra declarations use the same 4-byte form but get no name and no value in records.
    for (auto [length, code] : defs.extraDeclarations) {
        AppendU16(area, length);
        AppendU16(area, code);
    }
    area.insert(area.end(), defs.gapBeforeReserved, 0);
    if (defs.kind != Definitions::Kind::NoReserved) {
        area.push_back(defs.reservedLeadingByte);
        // reserved points at the reserved text itself, one byte past its leading byte.
        at.reserved = defStart + area.size();
        AppendText(area, Latin1(defs.reservedText));
        area.push_back(0);
        for (const Field& field : table.fields) {
            area.push_back(defs.nameLeadingByte);
            AppendText(area, Latin1(field.name));
            area.push_back(0);
        }
        area.push_back(0); // a leading byte 0 ends the list
    }
    if (defs.upperEnd == Definitions::UpperEnd::BelowStart) {
        area.push_back(0xFA);
        area.push_back(0xFA);
    }
    at.defStart = defStart;
    at.defEnd = defStart + area.size();
    // The upper-end pointer is normally defEnd; AtStart writes defStart and BelowStart writes 0.
    std::uint64_t upperEnd = at.defEnd;
    if (defs.upperEnd == Definitions::UpperEnd::AtStart)
        upperEnd = defStart;
    else if (defs.upperEnd == Definitions::UpperEnd::BelowStart)
        upperEnd = 0;
    // This patches bytes 14 to 17 of the 22 zero header bytes reserved at the start of the area.
    PutU32(area, 14, Pointer(upperEnd));
    return area;
}

// Per-table results of the planning pass that Emit reuses: converted names, the prebuilt
// definitions area, the index block geometry and all offsets.
struct TablePlan {
    std::string storedName, datName, idxName; // ISO 8859-1 bytes
    Bytes definitions;
    std::uint64_t entries = 0;  // index entries
    std::uint32_t perBlock = 1; // entries per block
    std::uint64_t blockSize = 0;
    // chainAtSlot[s] is the chain position of the block stored at slot s, the inverse of
    // placement.
    std::vector<std::uint32_t> chainAtSlot; // chain position of the block in each file slot
    TableLayout at;
};

struct Plan {
    Bytes preamble;
    std::uint64_t length = 0;
    std::vector<TablePlan> tables;
    Layout layout;
};

void PlanIndex(const Table& table, TablePlan& plan, std::uint64_t& pos) {
    TableLayout& at = plan.at;
    if (table.index.noIndex)
        return;
    const IndexLayout& index = table.index;
    // Without an order list there is one entry per record, in record order. An order list sets the
    // entry count itself and may repeat, skip or reorder records.
    plan.entries = index.order.empty() ? table.RecordCount() : index.order.size();
    // The count byte holds 8 bits, so entries per block are clamped to between 1 and 255.
    plan.perBlock = std::clamp<std::uint32_t>(index.entriesPerBlock, 1, 255);
    // For example, 10 entries per block and 2 spare slots give 18 + 8 × 12 = 114 bytes.
    plan.blockSize = kBlockHeaderSize + kEntrySize * (plan.perBlock + index.spareSlots);
    const std::uint64_t blocks =
        std::max<std::uint64_t>(1, (plan.entries + plan.perBlock - 1) / plan.perBlock);
    // placement[k] is the file slot of the block at chain position k. By default the slots follow
    // chain order.
    std::vector<std::uint32_t> placement = index.placement;
    if (placement.empty())
        for (std::uint32_t k = 0; k < blocks; ++k)
            placement.push_back(k);
    // There must be one slot per block, each below the block count, as checked in the loop.
    if (placement.size() != blocks)
        throw std::invalid_argument("index placement must name every block of " + table.name);
    plan.chainAtSlot.assign(blocks, 0);
    for (std::uint32_t k = 0; k < blocks; ++k) {
        if (placement[k] >= blocks)
            throw std::invalid_argument("index placement out of range in " + table.name);
        plan.chainAtSlot[placement[k]] = k;
        // at.blocks is indexed by chain position and holds each block's file offset.
        at.blocks.push_back(pos + placement[k] * plan.blockSize);
    }
    // The chain starts at its first block, which is not the lowest offset when placement moves it.
    at.indexStart = at.blocks.front();
    pos += blocks * plan.blockSize;
}

TablePlan PlanTable(const Table& table, std::uint64_t& pos) {
    TablePlan plan;
    TableLayout& at = plan.at;
    at.name = table.name;
    plan.storedName = Latin1(table.storedName.value_or(table.name + ".dat"));
    plan.datName = Latin1(table.directoryDatName.value_or(table.name + ".dat"));
    plan.idxName = Latin1(table.directoryIdxName.value_or(table.name + ".idx"));
    at.storedName = pos;
    // The stored name takes one leading byte plus its text.
    pos += 1 + plan.storedName.size();
    at.datHeader = pos;
    pos += kDatHeaderSize;
    at.definitionsHeader = pos;
    pos += kDefinitionsHeaderSize;
    // The area is built once here and written verbatim by Emit, so its size is known while
    // planning.
    plan.definitions = DefinitionsArea(table, pos, at);
    pos += plan.definitions.size();
    at.idxHeader = pos;
    pos += kIdxHeaderSize;
    at.dataStart = pos;
    Bytes data;
    at.recordOffsets.reserve(table.RecordCount());
    // Each record is encoded here only to learn its size and encoded again in EmitTable. If
    // generate or the encoding gave a different size the second time, Expect would throw.
    ForEachRecord(table, [&](std::uint64_t, const Record& record) {
        data.clear();
        AppendRecordData(data, table.fields, record);
        at.recordOffsets.push_back(pos);
        pos += kRecordFrameSize + data.size();
    });
    // lastRecord is 0 for a table with no records.
    at.lastRecord = at.recordOffsets.empty() ? 0 : at.recordOffsets.back();
    PlanIndex(table, plan, pos);
    return plan;
}

Plan MakePlan(const FileSpec& spec) {
    Plan plan;
    plan.preamble = spec.preamble.value_or(StandardPreamble(spec.fafaMarks));
    std::uint64_t pos = 4 + plan.preamble.size();
    // thirdMarkEnd is the last preamble byte; with the 20-byte standard preamble it is 23.
    plan.layout.thirdMarkEnd = pos - 1;
    plan.layout.directory = pos + kPointersBlockSkip;
    pos = plan.layout.directory;
    for (const Table& table : spec.tables) {
        // Each table adds two entries, each a 4-byte pointer, a 2-byte length and a name; for
        // "inv" that is 13 + 13 = 26 bytes.
        pos += 4 + 2 + Latin1(table.directoryDatName.value_or(table.name + ".dat")).size();
        pos += 4 + 2 + Latin1(table.directoryIdxName.value_or(table.name + ".idx")).size();
    }
    // A zero word ends the directory unless the spec leaves it unterminated.
    if (!spec.directoryUnterminated)
        pos += 4;
    for (const Table& table : spec.tables)
        plan.tables.push_back(PlanTable(table, pos));
    plan.length = pos;
    plan.layout.fileLength = pos;
    return plan;
}

// Sink wrapper that counts, so each part can be checked against the plan.
class CountingSink : public ByteSink {
  public:
    explicit CountingSink(ByteSink& inner) : inner_(inner) {}
    void Put(const std::uint8_t* data, std::size_t count) override {
        inner_.Put(data, count);
        written_ += count;
    }
    using ByteSink::Put;
    // Throws as soon as the bytes written so far differ from the planned offset, which catches any
    // drift between the plan and the emitted bytes.
    void Expect(std::uint64_t offset) const {
        if (written_ != offset)
            throw std::logic_error("MYOB writer layout out of step");
    }

  private:
    ByteSink& inner_;
    std::uint64_t written_ = 0;
};

void EmitBlocks(const Table& table, const TablePlan& plan, CountingSink& out) {
    const TableLayout& at = plan.at;
    const IndexLayout& index = table.index;
    const auto blocks = static_cast<std::uint32_t>(at.blocks.size());
    // Blocks are written in slot order, while each block's next pointer follows chain order.
    for (std::uint32_t chain : plan.chainAtSlot) {
        out.Expect(at.blocks[chain]);
        std::uint32_t next = 0;
        // The last block in the chain points to 0, unless loopBackTo names a block for it to point
        // back to.
        if (chain + 1 < blocks)
            next = Pointer(at.blocks[chain + 1]);
        else if (index.loopBackTo)
            next = Pointer(at.blocks.at(*index.loopBackTo));
        const std::uint64_t first = std::uint64_t{chain} * plan.perBlock;
        // For 25 entries at 10 per block, chain position 2 holds entries 20 to 24. A block past
        // the last entry gets a count of 0.
        const std::uint64_t count =
            std::min<std::uint64_t>(plan.perBlock, plan.entries - std::min(first, plan.entries));
        auto countByte = static_cast<std::uint8_t>(count);
        // An override changes only the stored count byte, not how many entries are written.
        if (auto found = index.countOverrides.find(chain); found != index.countOverrides.end())
            countByte = found->second;
        // The header is the next pointer, 4 zeros, the count byte and 9 zeros, 18 bytes in all.
        out.PutU32(next);
        out.PutZeros(4);
        out.PutU8(countByte);
        out.PutZeros(9);
        for (std::uint64_t e = first; e < first + count; ++e) {
            std::uint32_t offset;
            if (auto found = index.entryOffsets.find(e); found != index.entryOffsets.end())
                offset = found->second;
            else
                offset = Pointer(at.recordOffsets.at(index.order.empty() ? e : index.order[e]));
            out.PutU32(offset);
            out.PutZeros(4);
        }
        // Unused and spare slots are zero-filled, so every block takes blockSize bytes.
        out.PutZeros(kEntrySize * (plan.perBlock - count + index.spareSlots));
    }
}

void EmitTable(const Table& table, const TablePlan& plan, CountingSink& out) {
    const TableLayout& at = plan.at;
    out.Expect(at.storedName);
    out.PutU8(0);
    out.PutText(plan.storedName);
    out.PutZeros(12);
    // The dat header is 12 zeros, the definitions header offset and the last record offset,
    // followed by 12 more zeros.
    out.PutU32(Pointer(at.definitionsHeader));
    out.PutU32(Pointer(at.lastRecord));
    out.PutZeros(kDatHeaderSize - 20);
    // The definitions header is 14 zeros, defStart and defEnd, followed by 2 zeros.
    out.PutZeros(14);
    out.PutU32(Pointer(at.defStart));
    out.PutU32(Pointer(at.defEnd));
    out.PutZeros(kDefinitionsHeaderSize - 22);
    out.Put(plan.definitions);
    out.Expect(at.idxHeader);
    // The idx header holds dataStart at byte 12 and indexStart at byte 72 among zeros, 80 bytes in
    // all.
    out.PutZeros(12);
    out.PutU32(Pointer(at.dataStart));
    out.PutZeros(72 - 16);
    out.PutU32(Pointer(at.indexStart));
    out.PutZeros(kIdxHeaderSize - 76);
    Bytes data;
    ForEachRecord(table, [&](std::uint64_t i, const Record& record) {
        out.Expect(at.recordOffsets[i]);
        // withoutMark writes two zeros in place of the FA FA record mark. The other 24 frame bytes
        // are always zero.
        const std::uint8_t mark = record.withoutMark ? 0x00 : 0xFA;
        out.PutU8(mark);
        out.PutU8(mark);
        out.PutZeros(kRecordFrameSize - 2);
        data.clear();
        AppendRecordData(data, table.fields, record);
        out.Put(data);
    });
    if (!table.index.noIndex)
        EmitBlocks(table, plan, out);
}

void Emit(const FileSpec& spec, const Plan& plan, ByteSink& sink) {
    CountingSink out(sink);
    // By default the leading word is the offset of the last byte, the length minus one.
    out.PutU32(spec.byteCount.value_or(Pointer(plan.length - 1)));
    out.Put(plan.preamble);
    out.PutZeros(kPointersBlockSkip);
    out.Expect(plan.layout.directory);
    for (const TablePlan& table : plan.tables) {
        out.PutU32(Pointer(table.at.datHeader));
        out.PutU16(static_cast<std::uint16_t>(table.datName.size()));
        out.PutText(table.datName);
        out.PutU32(Pointer(table.at.idxHeader));
        out.PutU16(static_cast<std::uint16_t>(table.idxName.size()));
        out.PutText(table.idxName);
    }
    if (!spec.directoryUnterminated)
        out.PutU32(0);
    for (std::size_t t = 0; t < spec.tables.size(); ++t)
        EmitTable(spec.tables[t], plan.tables[t], out);
    out.Expect(plan.length);
}

// Table layouts are moved out of the plan, so the plan must not be used afterwards. A null layout
// skips all of this.
void FillLayout(Plan& plan, Layout* layout) {
    if (!layout)
        return;
    for (TablePlan& table : plan.tables)
        plan.layout.tables.push_back(std::move(table.at));
    *layout = std::move(plan.layout);
}

} // namespace

Bytes WriteBytes(const FileSpec& spec, Layout* layout) {
    Plan plan = MakePlan(spec);
    Bytes bytes;
    bytes.reserve(plan.length);
    MemorySink sink(bytes);
    Emit(spec, plan, sink);
    // Truncation happens after emitting, so the returned layout still describes the full file.
    if (spec.truncateTo && *spec.truncateTo < bytes.size())
        bytes.resize(*spec.truncateTo);
    FillLayout(plan, layout);
    return bytes;
}

void WriteFile(const FileSpec& spec, const std::filesystem::path& path, Layout* layout) {
    Plan plan = MakePlan(spec);
    {
        // The inner scope closes the file before resize_file runs. If Emit throws, the destructor
        // closes the partly written file.
        FileSink sink(path);
        Emit(spec, plan, sink);
        sink.Close();
    }
    if (spec.truncateTo && *spec.truncateTo < plan.length)
        std::filesystem::resize_file(path, *spec.truncateTo);
    FillLayout(plan, layout);
}

// Returns the Julian Day Number of a Gregorian date, with month from 1 to 12; 2000-01-01 gives
// 2451545.
std::int64_t JulianDay(int year, int month, int day) {
    const std::int64_t a = (14 - month) / 12;
    const std::int64_t y = year + 4800 - a;
    const std::int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void PutU16(Bytes& bytes, std::uint64_t offset, std::uint16_t value) {
    // Writing the highest offset first makes at() throw before any byte changes when the value
    // would run past the end.
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(offset) = static_cast<std::uint8_t>(value);
}

void PutU32(Bytes& bytes, std::uint64_t offset, std::uint32_t value) {
    // The same check applies here: offset + 3 is written first, so nothing is changed on an
    // out-of-range write.
    bytes.at(offset + 3) = static_cast<std::uint8_t>(value >> 24);
    for (int i = 0; i < 3; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const Bytes& bytes, std::uint64_t offset) {
    std::uint32_t value = 0;
    // Reads four bytes little-endian, building the value down from byte 3.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes.at(offset + i);
    return value;
}

} // namespace myobw
