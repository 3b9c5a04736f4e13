// The pointer peeker's views as plain functions: number texts, the hex peek,
// the IDX chain and the FAFA scan.
#include <gtest/gtest.h>

#include "InspectorFixture.h"
#include "inspector/view/FafaScan.h"
#include "inspector/view/HexPeek.h"
#include "inspector/view/IdxChain.h"
#include "inspector/view/PeekTexts.h"

namespace kv::inspector {
namespace {

using test::OpenedFile;
using test::RawFile;

// Each case shows that only the low 32 bits are kept, in upper case and padded to eight digits:
// 0x123456789 drops its leading 1 and gives 23456789, and -64 shows as the low 32 bits of its
// two's complement, FFFFFFC0.
TEST(PeekTexts, EightDigitHexKeepsTheLastEightDigits) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "00000000"}, Case{255, "000000FF"}, Case{0x1A00, "00001A00"},
          Case{0xFFFFFFFF, "FFFFFFFF"}, Case{0x123456789, "23456789"}, Case{-64, "FFFFFFC0"}})
        EXPECT_EQ(EightDigitHex(c.value), c.text) << c.value;
}

// Unlike EightDigitHex, OffsetHex adds no padding and keeps all 64 bits. So 255 gives FF, while
// -64 gives the sixteen digits FFFFFFFFFFFFFFC0.
TEST(PeekTexts, OffsetHexOfANegativeOffsetIsItsTwosComplement) {
    EXPECT_EQ(OffsetHex(0), "0");
    EXPECT_EQ(OffsetHex(255), "FF");
    EXPECT_EQ(OffsetHex(-64), "FFFFFFFFFFFFFFC0");
}

// Only the low four bytes are reversed. In 0x7711223344 the fifth byte, 0x77, is dropped, so the
// result is 0x44332211.
TEST(PeekTexts, ByteSwapReversesTheLowFourBytes) {
    EXPECT_EQ(ByteSwapped32(1), 0x01000000u);
    EXPECT_EQ(ByteSwapped32(255), 0xFF000000u);
    EXPECT_EQ(ByteSwapped32(0x11223344), 0x44332211u);
    EXPECT_EQ(ByteSwapped32(0x7711223344), 0x44332211u);
}

// A title is the prefix, then ": ", then the decimal value, then " - #" and the OffsetHex of the
// value. CellNumber reads a decimal text and cuts it toward zero, so 12.9 gives 12 and -3.7 gives
// -3. It gives 0 for empty or non-numeric text. Its result holds 4294967295, so it is wider than a
// signed 32-bit number.
TEST(PeekTexts, TitlesAndCellNumbers) {
    EXPECT_EQ(HexPeekTitle("Previous ", -64), "Previous : -64 - #FFFFFFFFFFFFFFC0");
    EXPECT_EQ(HexPeekTitle("chacc [sIndexStart]", 255), "chacc [sIndexStart]: 255 - #FF");
    EXPECT_EQ(FollowTitle("1A00"), "From Ptr @ #1A00");
    EXPECT_EQ(CellNumber("4294967295"), 4294967295);
    EXPECT_EQ(CellNumber("12.9"), 12);
    EXPECT_EQ(CellNumber("-3.7"), -3);
    EXPECT_EQ(CellNumber(""), 0);
    EXPECT_EQ(CellNumber("ABCD"), 0);
}

// The start is the pointer clamped to between 0 and fileSize - 64. For example, 990 in 1000 gives
// 1000 - 64 = 936. In a 40-byte file that bound is -24, so the start falls back to 0, as it does
// for any negative pointer.
TEST(HexPeek, StartIsClampedIntoTheAnnouncedLengthAndNeverBelowZero) {
    struct Case {
        std::int64_t ptr, fileSize, start;
    };
    for (const Case& c :
         {Case{0, 1000, 0}, Case{-64, 1000, 0}, Case{100, 1000, 100}, Case{936, 1000, 936},
          Case{990, 1000, 936}, Case{5000, 1000, 936}, Case{10, 40, 0}, Case{-5, 40, 0}})
        EXPECT_EQ(HexPeekStart(c.ptr, c.fileSize), c.start) << c.ptr << " in " << c.fileSize;
}

TEST(HexPeek, RowsShowOffsetValueAndBytes) {
    // Rows are four bytes each, and 16 rows cover 64 bytes. So from start 64, row 2 is at 72
    // (0x48) and row 3 at 76. The columns are the hex offset, the little-endian 32-bit value in
    // hex and in decimal, and the bytes as text.
    myobw::Bytes bytes = RawFile(200);
    myobw::PutU32(bytes, 72, 0x44434241); // the bytes 41 42 43 44, "ABCD"
    bytes[76] = 0x01;
    bytes[77] = 0xE9;
    bytes[78] = 0x7F;
    bytes[79] = '~';
    OpenedFile opened(bytes);

    HexPeek peek = ReadHexPeek(*opened.file, 64);
    EXPECT_EQ(peek.start, 64);
    ASSERT_EQ(peek.rows.RowCount(), 16u);
    std::vector<std::string> abcd = {"48", "44434241", "1145258561", "ABCD"};
    for (int column = 0; column < kPeekColumns; ++column)
        EXPECT_EQ(peek.rows.Cell(2, column), abcd[static_cast<std::size_t>(column)]);
    // Row 3 holds 01 E9 7F 7E. The two control bytes 01 and 7F show as ".", and E9 shows as its
    // two-byte UTF-8 form.
    EXPECT_EQ(peek.rows.Cell(3, 3), ".\xC3\xA9.~"); // control bytes as ".", E9 as its letter
    // The last row starts at 64 + 15 × 4 = 124, which is 0x7C.
    EXPECT_EQ(peek.rows.Cell(15, 0), "7C");
}

TEST(HexPeek, AnOffsetAtTheEndShowsTheLast64Bytes) {
    myobw::Bytes bytes = RawFile(200);
    myobw::PutU32(bytes, 196, 0xDDCCBBAA);
    OpenedFile opened(bytes);

    // Offset 190 is past 200 - 64 = 136, so the start clamps to 136. Row 15 is then 136 + 60 =
    // 196, which is 0xC4 and holds the value written there.
    HexPeek peek = ReadHexPeek(*opened.file, 190);
    EXPECT_EQ(peek.start, 136);
    EXPECT_EQ(peek.rows.Cell(15, 0), "C4");
    EXPECT_EQ(peek.rows.Cell(15, 1), "DDCCBBAA");
    EXPECT_EQ(peek.rows.Cell(0, 2), "0");
}

TEST(HexPeek, AFileShorterThan64BytesStartsAtZero) {
    OpenedFile opened(RawFile(40));
    // 40 bytes is less than 64, so the start is 0. Row 0 reads the byte-count at offset 0, which
    // is 39, the length less 1. Row 15 is at offset 60, past the 40-byte end.
    HexPeek peek = ReadHexPeek(*opened.file, 20);
    EXPECT_EQ(peek.start, 0);
    EXPECT_EQ(peek.rows.Cell(0, 2), "39");        // the byte-count
    EXPECT_EQ(peek.rows.Cell(15, 1), "00000000"); // past the end reads nothing
}

// Table writes a file from the spec, records in layout_ where each block went, opens the file and
// returns the named table. Layout and File are only valid after a call to Table, and each later
// call replaces the file they refer to.
class IdxChainTest : public ::testing::Test {
  protected:
    std::shared_ptr<MYOBTable> Table(myobw::FileSpec spec, const std::string& name) {
        opened_ = std::make_unique<OpenedFile>(myobw::WriteBytes(spec, &layout_));
        return opened_->file->GetTable(name);
    }
    const myobw::TableLayout& Layout(std::size_t table) const { return layout_.tables.at(table); }
    const MYOBFile& File() const { return *opened_->file; }

  private:
    myobw::Layout layout_;
    std::unique_ptr<OpenedFile> opened_;
};

// Each row gives a block's offset, then the offset of the next block in eight-digit hex and in
// decimal. The last block points to 0, which ends the chain.
TEST_F(IdxChainTest, ListsEveryBlockWithTheOffsetOfTheNext) {
    auto table = Table(test::SampleSpec(), "chacc");
    IdxList list = ReadIdxChain(File(), *table);
    const std::vector<std::uint64_t>& blocks = Layout(0).blocks;
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.rows.Cell(0, 0), OffsetHex(static_cast<std::int64_t>(blocks[0])));
    EXPECT_EQ(list.rows.Cell(0, 1), EightDigitHex(static_cast<std::int64_t>(blocks[1])));
    EXPECT_EQ(list.rows.Cell(0, 2), std::to_string(blocks[1]));
    EXPECT_EQ(list.rows.Cell(1, 0), OffsetHex(static_cast<std::int64_t>(blocks[1])));
    EXPECT_EQ(list.rows.Cell(1, 1), "00000000");
    EXPECT_EQ(list.rows.Cell(1, 2), "0");
    EXPECT_EQ(IdxLabel(table->TableName, list.count), "chacc: 2 index blocks");
}

TEST_F(IdxChainTest, OneBlockGivesOneRowEndingInZero) {
    auto table = Table(test::SampleSpec(), "single");
    IdxList list = ReadIdxChain(File(), *table);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.rows.Cell(0, 1), "00000000");
    EXPECT_EQ(list.rows.Cell(0, 2), "0");
    // The label says "blocks" even for a count of 1.
    EXPECT_EQ(IdxLabel("single", 1), "single: 1 index blocks");
}

TEST_F(IdxChainTest, ATableWithoutIndexHasNoBlocks) {
    myobw::FileSpec spec = test::SampleSpec();
    spec.tables[0].index.noIndex = true;
    auto table = Table(spec, "chacc");
    EXPECT_EQ(ReadIdxChain(File(), *table).count, 0u);
}

// With loopBackTo = 0, the second block points back to the first. The reader stops before listing
// the first block a second time, so the count stays 2, and row 1's next column shows block 0's
// offset.
TEST_F(IdxChainTest, AChainThatComesBackEndsAtTheFirstBlockListedTwice) {
    myobw::FileSpec spec = test::SampleSpec();
    spec.tables[0].index.loopBackTo = 0;
    auto table = Table(spec, "chacc");
    IdxList list = ReadIdxChain(File(), *table);
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.rows.Cell(1, 1), EightDigitHex(static_cast<std::int64_t>(Layout(0).blocks[0])));
}

// Builds a zero-filled string and sets the bytes at the given offsets. Each offset must be below
// length.
std::string Bytes(std::size_t length, std::initializer_list<std::pair<std::size_t, int>> set) {
    std::string bytes(length, '\0');
    for (auto [offset, value] : set)
        bytes[offset] = static_cast<char>(value);
    return bytes;
}

TEST(FafaScan, OverlappingMarksAndDistances) {
    // Three FA bytes give two overlapping pairs, at 10 and 11. A distance is this pair's end minus
    // the previous pair's end, where an end is offset + 2 and the first "previous end" is 0. Row 0
    // gets 12 - 0 = 12, and row 1 gets 13 - 12 = 1. The columns of row 0 are its one-based number,
    // the offset in hex and in decimal, and the distance.
    FafaMarks marks = FafaMarks::ScanBytes(Bytes(20, {{10, 0xFA}, {11, 0xFA}, {12, 0xFA}}));
    ASSERT_EQ(marks.RowCount(), 2u);
    EXPECT_EQ(marks.Offset(0), 10);
    EXPECT_EQ(marks.Distance(0), 12);
    EXPECT_EQ(marks.Offset(1), 11);
    EXPECT_EQ(marks.Distance(1), 1);
    std::vector<std::string> first = {"1", "0000000A", "10", "12"};
    for (int column = 0; column < kPeekColumns; ++column)
        EXPECT_EQ(marks.Cell(0, column), first[static_cast<std::size_t>(column)]);
    EXPECT_EQ(FafaLabel(marks.RowCount()), "2 fafa blocks");
}

TEST(FafaScan, MarksAtTheStartOfTheFile) {
    FafaMarks atZero = FafaMarks::ScanBytes(Bytes(8, {{0, 0xFA}, {1, 0xFA}}));
    ASSERT_EQ(atZero.RowCount(), 1u);
    EXPECT_EQ(atZero.Cell(0, 1), "00000000");
    EXPECT_EQ(atZero.Cell(0, 2), "0");
    EXPECT_EQ(atZero.Distance(0), 2);

    // A lone FA followed by 0x41 makes no pair, so nothing is listed.
    EXPECT_EQ(FafaMarks::ScanBytes(Bytes(8, {{0, 0xFA}, {1, 0x41}})).RowCount(), 0u);
    FafaMarks at100 = FafaMarks::ScanBytes(Bytes(200, {{100, 0xFA}, {101, 0xFA}}));
    ASSERT_EQ(at100.RowCount(), 1u);
    // A pair at 100 ends at 102 with no earlier pair, so its distance is 102.
    EXPECT_EQ(at100.Distance(0), 102);
}

TEST(FafaScan, StopsAtTheRealEndOrTheAnnouncedLengthWhicheverComesFirst) {
    struct Case {
        const char* what;
        std::uint32_t announced; // the byte-count: the length less 1
        std::vector<std::int64_t> offsets;
    };
    // The scan covers the smaller of the real length and the byte-count + 1, and a pair counts
    // only if both of its bytes fall inside. With 39 announced, the first 40 bytes hold only the
    // pair at 20. With 51 announced, the first 52 bytes also hold 50–51. With 100000 announced,
    // the real 64-byte end lets in the pair at 62–63.
    for (const Case& c : {Case{"announces far more than it holds", 100000, {20, 50, 62}},
                          Case{"announces 40 of its 64 bytes", 39, {20}},
                          Case{"announces 52 of its 64 bytes", 51, {20, 50}}}) {
        myobw::Bytes bytes = RawFile(64, c.announced);
        for (std::size_t mark : {20, 50, 62})
            bytes[mark] = bytes[mark + 1] = 0xFA;
        OpenedFile opened(bytes);
        FafaMarks marks = FafaMarks::Scan(*opened.file);
        std::vector<std::int64_t> offsets;
        for (std::size_t row = 0; row < marks.RowCount(); ++row)
            offsets.push_back(marks.Offset(row));
        EXPECT_EQ(offsets, c.offsets) << c.what;
    }
}

TEST(FafaScan, TheSampleFileHoldsTheThreeMarksOfItsPointersBlock) {
    myobw::Layout layout;
    OpenedFile opened(myobw::WriteBytes(test::SampleSpec(), &layout));
    FafaMarks marks = FafaMarks::Scan(*opened.file);
    // Only the first three marks are checked. Offset(2) + 1 is the second FA byte of the third
    // pair, and it is the byte that thirdMarkEnd records.
    ASSERT_GE(marks.RowCount(), 3u);
    EXPECT_EQ(marks.Offset(2) + 1, static_cast<std::int64_t>(layout.thirdMarkEnd));
}

} // namespace
} // namespace kv::inspector
