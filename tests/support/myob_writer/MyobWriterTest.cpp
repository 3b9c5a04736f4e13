// The writer's own checks of the subtle parts of the layout: where the reader
// finds the directory, the definitions and the index chain. The reader's tests
// check the rest by reading what the writer wrote.
#include "MyobWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace myobw {
namespace {

// Copies count bytes starting at offset; the caller keeps offset + count within the buffer,
// because the iterators are not checked.
std::string TextAt(const Bytes& bytes, std::uint64_t offset, std::size_t count) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

Table Accounts(int records) {
    Table table;
    table.name = "chacc";
    table.fields = {Field::Id(), Field::Text("Name"), Field::Money("Balance")};
    for (int i = 1; i <= records; ++i)
        table.records.push_back(Record{i, "Account " + std::to_string(i), i * 1.5});
    return table;
}

// Record offsets in the order the index chain lists them, following links.
std::vector<std::uint32_t> ChainEntries(const Bytes& bytes, std::uint64_t indexStart,
                                        std::size_t maxBlocks = 100) {
    // Walks the chain from IndexStart. The link is the u32 at the block's offset 0, the entry
    // count is the byte at +8, and entries are 8-byte slots from +18 whose first 4 bytes are the
    // record offset. maxBlocks stops a looping chain.
    std::vector<std::uint32_t> entries;
    for (std::uint64_t block = indexStart; block != 0 && maxBlocks-- > 0;
         block = GetU32(bytes, block)) {
        for (unsigned e = 0; e < bytes.at(block + 8); ++e)
            entries.push_back(GetU32(bytes, block + 18 + 8 * e));
    }
    return entries;
}

// Checks that the byte-count is the file length minus 1, and that the directory lies 34 bytes past
// the byte after the third FAFA mark.
TEST(MyobWriter, HeaderCountsTheFileAndThePointersBlockFollowsTheThirdMark) {
    FileSpec spec;
    spec.tables.push_back(Accounts(2));
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    EXPECT_EQ(GetU32(bytes, 0), bytes.size() - 1);
    EXPECT_EQ(layout.fileLength, bytes.size());
    int marks = 0;
    std::uint64_t third = 0;
    // Scans pairs whose second byte is at offset 6 or later, stopping at the third mark; third
    // ends as the offset of that mark's second byte.
    for (std::uint64_t i = 6; i < bytes.size() && marks < 3; ++i)
        if (bytes[i - 1] == 0xFA && bytes[i] == 0xFA) {
            ++marks;
            third = i;
        }
    EXPECT_EQ(marks, 3);
    EXPECT_EQ(third, layout.thirdMarkEnd);
    EXPECT_EQ(layout.directory, third + 1 + 34);
}

// Traces one directory entry: dat pointer (4 bytes), 2 bytes, "chacc.dat" (9) at +6, idx pointer
// at +15, 2 bytes, "chacc.idx" at +21, then the terminating 0 pointer at +30.
TEST(MyobWriter, DirectoryEntryPointsAtTheHeadersAndNamesTheTable) {
    FileSpec spec;
    spec.tables.push_back(Accounts(1));
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    const TableLayout& chacc = layout.tables.at(0);
    std::uint64_t at = layout.directory;
    EXPECT_EQ(GetU32(bytes, at), chacc.datHeader);
    EXPECT_EQ(TextAt(bytes, at + 6, 9), "chacc.dat");
    EXPECT_EQ(GetU32(bytes, at + 15), chacc.idxHeader);
    EXPECT_EQ(TextAt(bytes, at + 21, 9), "chacc.idx");
    EXPECT_EQ(GetU32(bytes, at + 30), 0u) << "a 0 dat pointer ends the directory";
    // The table name sits right before the dat header, after a byte 0.
    EXPECT_EQ(bytes.at(chacc.datHeader - 10), 0);
    EXPECT_EQ(TextAt(bytes, chacc.datHeader - 9, 9), "chacc.dat");
    EXPECT_EQ(GetU32(bytes, chacc.datHeader + 12), chacc.definitionsHeader);
    EXPECT_EQ(GetU32(bytes, chacc.datHeader + 16), chacc.lastRecord);
    EXPECT_EQ(GetU32(bytes, chacc.definitionsHeader + 14), chacc.defStart);
    EXPECT_EQ(GetU32(bytes, chacc.definitionsHeader + 18), chacc.defEnd);
    EXPECT_EQ(GetU32(bytes, chacc.idxHeader + 12), chacc.dataStart);
    EXPECT_EQ(GetU32(bytes, chacc.idxHeader + 72), chacc.indexStart);
}

// Checks the definitions area around the "Reserved" entry, the ".idx" text and the declaration run
// that follows it.
TEST(MyobWriter, DefinitionsAreaHoldsWhatTheNameAndDeclarationSearchesLookFor) {
    FileSpec spec;
    spec.tables.push_back(Accounts(1));
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    const TableLayout& chacc = layout.tables.at(0);
    EXPECT_EQ(GetU32(bytes, chacc.defStart + 14), chacc.defEnd) << "upper end of the name search";
    // The "Reserved" entry is 8 letters plus a NUL; the field names follow it, each after its own
    // leading byte.
    EXPECT_EQ(TextAt(bytes, chacc.reserved, 9), std::string("Reserved\0", 9));
    // First name at R + 10 after its leading byte at R + 9; a 0 leading byte ends the list.
    EXPECT_EQ(TextAt(bytes, chacc.reserved + 10, 9), std::string("RecordID\0", 9));
    // The name list ends with a 0 byte just before DefEndPos.
    EXPECT_EQ(bytes.at(chacc.defEnd - 1), 0);
    EXPECT_EQ(TextAt(bytes, chacc.idxText, 4), ".idx");
    // Bounds the distance from ".idx" to the R of "Reserved", and from the end of ".idx" to the
    // byte 0 that starts the run.
    EXPECT_LT(chacc.reserved - chacc.idxText, 4000u);
    EXPECT_EQ(TextAt(bytes, chacc.declarationRun, 4), std::string("\0\4\0\x3B", 4));
    EXPECT_LE(chacc.declarationRun - (chacc.idxText + 4), 1000u);
    // Pairs in field order: (4, 59), (255, 146), (8, 103).
    const std::uint64_t pairs = chacc.declarationRun + 1;
    // Each pair reads as one u32 with the length in the low half and the type code in the high
    // half. For example, (4, 59) is stored as 04 00 3B 00.
    EXPECT_EQ(GetU32(bytes, pairs), 4u | (59u << 16));
    EXPECT_EQ(GetU32(bytes, pairs + 4), 255u | (146u << 16));
    EXPECT_EQ(GetU32(bytes, pairs + 8), 8u | (103u << 16));
}

// Each UpperEnd setting must match exactly one outcome: the pointer equals DefEndPos, the pointer
// equals DefStartPos, or a FAFA mark ends the area.
TEST(MyobWriter, UpperEndSwitchesSetThePointerAtDefStartPlus14) {
    struct Case {
        Definitions::UpperEnd upperEnd;
        bool pointsAtEnd, pointsAtStart, markBeforeEnd;
    };
    for (Case c : {Case{Definitions::UpperEnd::AfterNames, true, false, false},
                   Case{Definitions::UpperEnd::AtStart, false, true, false},
                   Case{Definitions::UpperEnd::BelowStart, false, false, true}}) {
        FileSpec spec;
        spec.tables.push_back(Accounts(1));
        spec.tables[0].definitions.upperEnd = c.upperEnd;
        Layout layout;
        Bytes bytes = WriteBytes(spec, &layout);
        const TableLayout& at = layout.tables[0];
        const std::uint32_t pointer = GetU32(bytes, at.defStart + 14);
        EXPECT_EQ(pointer == at.defEnd, c.pointsAtEnd);
        EXPECT_EQ(pointer == at.defStart, c.pointsAtStart);
        EXPECT_EQ(bytes[at.defEnd - 2] == 0xFA && bytes[at.defEnd - 1] == 0xFA, c.markBeforeEnd);
    }
}

// Writes three tables, one per damage kind, named ta, tb and tc from the table count at push time.
// Each is then checked only inside its own defStart..defEnd area.
TEST(MyobWriter, DefinitionDamagesLeaveOutTheRightPiece) {
    FileSpec spec;
    for (auto kind : {Definitions::Kind::NoReserved, Definitions::Kind::NoIdxText,
                      Definitions::Kind::NoDeclarationRun}) {
        Table table = Accounts(1);
        table.name = "t" + std::string(1, static_cast<char>('a' + spec.tables.size()));
        table.definitions.kind = kind;
        spec.tables.push_back(table);
    }
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    auto contains = [&](const TableLayout& at, const std::string& text) {
        std::string area = TextAt(bytes, at.defStart, at.defEnd - at.defStart);
        return area.find(text) != std::string::npos;
    };
    EXPECT_FALSE(contains(layout.tables[0], "Reserved"));
    EXPECT_TRUE(contains(layout.tables[1], "Reserved"));
    EXPECT_FALSE(contains(layout.tables[1], ".idx"));
    EXPECT_TRUE(contains(layout.tables[2], ".idx"));
    EXPECT_FALSE(contains(layout.tables[2], std::string("\0\4\0\x3B", 4)));
}

// Seven records at three per block give three blocks holding 3, 3 and 1 entries. Placement {2, 0,
// 1} puts chain block 0 last in the block area, so it lies after chain block 1.
TEST(MyobWriter, RecordsSpreadOverChainedBlocksInIndexOrder) {
    FileSpec spec;
    spec.tables.push_back(Accounts(7));
    spec.tables[0].index.entriesPerBlock = 3;
    spec.tables[0].index.placement = {2, 0, 1}; // chain order differs from file order
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    const TableLayout& at = layout.tables[0];
    ASSERT_EQ(at.blocks.size(), 3u);
    EXPECT_GT(at.blocks[0], at.blocks[1]);
    EXPECT_EQ(at.indexStart, at.blocks[0]);
    // With no order given, the chain lists the records in record order.
    std::vector<std::uint32_t> expected(at.recordOffsets.begin(), at.recordOffsets.end());
    EXPECT_EQ(ChainEntries(bytes, at.indexStart), expected);
    EXPECT_EQ(GetU32(bytes, at.blocks[2]), 0u) << "the last block links nowhere";
    for (std::uint64_t offset : at.recordOffsets) {
        EXPECT_EQ(bytes.at(offset), 0xFA);
        EXPECT_EQ(bytes.at(offset + 1), 0xFA);
    }
    // Record data starts 26 bytes past the mark (2 mark bytes + 24). Record 4 is the fifth record,
    // so its ID is 5.
    EXPECT_EQ(GetU32(bytes, at.recordOffsets[4] + 26), 5u) << "field 0 at the data position";
    EXPECT_EQ(at.lastRecord, at.recordOffsets.back());
}

// Six records at two per block give three blocks. The reversed order puts record 5 first, so chain
// block 1 starts at entry 2 (record 3), and entry 4, the first entry of block 2, is replaced by
// 0xFFFF.
TEST(MyobWriter, IndexDamagesAreWrittenWhereAsked) {
    FileSpec spec;
    Table table = Accounts(6);
    table.index.entriesPerBlock = 2;
    table.index.loopBackTo = 1;
    table.index.countOverrides[1] = 0;
    table.index.entryOffsets[4] = 0xFFFF;
    table.index.order = {5, 4, 3, 2, 1, 0};
    table.records[2].withoutMark = true;
    spec.tables.push_back(table);
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    const TableLayout& at = layout.tables[0];
    EXPECT_EQ(GetU32(bytes, at.blocks[2]), at.blocks[1]) << "loops back";
    EXPECT_EQ(bytes.at(at.blocks[1] + 8), 0) << "count byte overridden";
    EXPECT_EQ(GetU32(bytes, at.blocks[1] + 18), at.recordOffsets[3]) << "entries still written";
    EXPECT_EQ(GetU32(bytes, at.blocks[2] + 18), 0xFFFFu);
    EXPECT_EQ(GetU32(bytes, at.blocks[0] + 18), at.recordOffsets[5]);
    // Record 2 was written withoutMark, so its offset holds 0 instead of 0xFA.
    EXPECT_EQ(bytes.at(at.recordOffsets[2]), 0);
}

// An empty table still gets one block with a count of 0 and a LastRecordPtr of 0. A table with
// noIndex gets IndexStart 0 in its idx header at +72.
TEST(MyobWriter, EmptyTableHasOneBlockWithNoEntryAndNoIndexHasNone) {
    FileSpec spec;
    spec.tables.push_back(Accounts(0));
    spec.tables.push_back(Accounts(2));
    spec.tables[1].name = "noidx";
    spec.tables[1].index.noIndex = true;
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    ASSERT_EQ(layout.tables[0].blocks.size(), 1u);
    EXPECT_EQ(bytes.at(layout.tables[0].indexStart + 8), 0);
    EXPECT_EQ(layout.tables[0].lastRecord, 0u);
    EXPECT_EQ(layout.tables[1].indexStart, 0u);
    EXPECT_EQ(GetU32(bytes, layout.tables[1].idxHeader + 72), 0u);
}

// Each case writes an ID field plus the field under test. Its bytes run from after the mark, the
// 24 bytes and the 4-byte ID up to the first block, which directly follows the only record.
TEST(MyobWriter, FieldValuesTakeTheBytesTheirTypeAndLengthDeclare) {
    struct Case {
        Field field;
        Value value;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {Field::UInt16("a"), std::int64_t{0x1234}, {0x34, 0x12}},
        {Field::UInt32("b"), std::int64_t{0x01020304}, {4, 3, 2, 1}},
        {Field::Time("c"), std::int64_t{5400}, {0x18, 0x15, 0, 0}},
        {Field::Money("d"), 0.5, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {Field::Money("e"), std::int64_t{2}, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {Field::Flags("f", 3), Bytes{0, 0, 1}, {0, 0, 1}},
        {Field::Flags("g", 4), std::int64_t{26}, {26, 0, 0, 0}},
        {Field::FixedText("h", 5), std::string("AB"), {'A', 'B', 0, 0, 0}},
        {Field::FixedText("i", 2), std::string("ABC"), {'A', 'B'}},
        {Field::Text("j"), std::string("Caf\xC3\xA9"), {'C', 'a', 'f', 0xE9, 0}},
        {Field::Text("k"), std::string("\xE2\x82\xAC"), {'?', 0}},
        {Field::Text("l"), Bytes{1, 2}, {1, 2, 0}},
        {Field::Text("m"), Value{}, {0}},
        {Field::Empty("n"), std::int64_t{7}, {}},
        {Field{"wrong width", 4, type::kUInt16}, std::int64_t{1}, {1, 0, 0, 0}},
        {Field{"unknown code", 3, 999}, Bytes{9, 9, 9, 9}, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        FileSpec spec;
        Table table;
        table.name = "t";
        table.fields = {Field::Id(), c.field};
        table.records.push_back(Record{std::int64_t{1}, c.value});
        spec.tables.push_back(table);
        Layout layout;
        Bytes bytes = WriteBytes(spec, &layout);
        // 26 skips the mark and the 24 bytes; 4 skips the RecordID field.
        const std::uint64_t data = layout.tables[0].recordOffsets[0] + 26 + 4;
        const std::uint64_t end = layout.tables[0].blocks[0];
        EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end)),
                  c.expected)
            << c.field.name;
    }
}

// A set byteCount replaces the real count, only two FAFA marks are written, and truncation to 100
// bytes leaves fileLength still reporting the full pre-cut length.
TEST(MyobWriter, FileDamagesChangeTheHeaderAndLength) {
    FileSpec spec;
    spec.tables.push_back(Accounts(3));
    spec.byteCount = 12345;
    spec.fafaMarks = 2;
    spec.truncateTo = 100;
    Layout layout;
    Bytes bytes = WriteBytes(spec, &layout);
    EXPECT_EQ(bytes.size(), 100u);
    EXPECT_GT(layout.fileLength, 100u);
    EXPECT_EQ(GetU32(bytes, 0), 12345u);
    int marks = 0;
    // Counts pairs from offset 4, where the preamble starts, up to the cut.
    for (std::size_t i = 5; i < bytes.size(); ++i)
        marks += bytes[i - 1] == 0xFA && bytes[i] == 0xFA;
    EXPECT_EQ(marks, 2);
}

// 2 listed records plus 300 generated ones make 302, and at 255 per block that gives 2 blocks (255
// + 47). Generated IDs start at 3, continuing after the listed ones.
TEST(MyobWriter, FileOnDiskHoldsTheSameBytesAndGeneratedRecordsFollowListedOnes) {
    FileSpec spec;
    Table table = Accounts(2);
    table.generatedCount = 300;
    table.generate = [](std::uint64_t i, Record& out) {
        out.values = {static_cast<std::int64_t>(i + 3), "Generated", 1.0};
    };
    table.index.entriesPerBlock = 255;
    spec.tables.push_back(table);
    spec.truncateTo = 5000;
    kv::test::TempFolder folder;
    const auto path = folder / "myob_writer_test.myo";
    Layout layout;
    WriteFile(spec, path, &layout);
    const std::string onDisk = kv::test::ReadAll(path);
    // The streamed file, truncation included, must equal the in-memory bytes of the same spec.
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), WriteBytes(spec));
    EXPECT_EQ(layout.tables[0].recordOffsets.size(), 302u);
    EXPECT_EQ(layout.tables[0].blocks.size(), 2u);
}

// Consecutive days differ by 1, and 2007 to 2008 spans 365 days; 29 February 2000 checks a leap
// day.
TEST(MyobWriter, JulianDayOfKnownDates) {
    EXPECT_EQ(JulianDay(2007, 1, 1), 2454102);
    EXPECT_EQ(JulianDay(2006, 12, 31), 2454101);
    EXPECT_EQ(JulianDay(2008, 1, 1), 2454467);
    EXPECT_EQ(JulianDay(2000, 2, 29), 2451604);
}

} // namespace
} // namespace myobw
