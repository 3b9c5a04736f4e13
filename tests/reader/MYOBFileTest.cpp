// Opening the file: byte-count, file pointers block, table directory, table
// names, the positioned reads and their bounds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "ReaderFixture.h"
#include "reader/ReaderErrors.h"
#include "tests/support/TempFolder.h"

namespace kv::testing {
namespace {

using myobw::Bytes;
using myobw::FileSpec;

// The message for a file whose pointers block is not found. It is shared by the failure tests and
// the dialog test.
const char* const kNoPointersBlock =
    "Unable to identify file pointers block in the file - perhaps this is not a MYOB file, or "
    "maybe you'd like to email the file in to us for analysis";

// Two tables in directory order: chacc with three records and cards with two.
FileSpec TwoTables() {
    FileSpec spec;
    spec.tables.push_back(NumberedTable("chacc", 3));
    spec.tables.push_back(NumberedTable("cards", 2));
    return spec;
}

// An empty subclass of ReaderTest, giving these file-level tests their own suite name.
class MYOBFileTest : public ReaderTest {};

TEST_F(MYOBFileTest, DirectoryGivesOneMasterTablePerEntryWithItsHeaderValues) {
    myobw::Layout layout;
    auto file = Open(TwoTables(), &layout);
    ASSERT_TRUE(file->IsOpen());
    EXPECT_TRUE(messages.shown.empty());
    // getTableNames puts a newline after every name, the last one included; TableNames keeps the
    // directory order.
    EXPECT_EQ(file->getTableNames(), "chacc\ncards\n");
    EXPECT_EQ(file->TableNames(), (std::vector<std::string>{"chacc", "cards"}));
    EXPECT_EQ(file->FileSize, static_cast<std::int64_t>(layout.fileLength));
    EXPECT_EQ(file->RealFileLength(), static_cast<std::int64_t>(layout.fileLength));
    for (const myobw::TableLayout& expected : layout.tables) {
        const MYOBTable& master = *file->MYOBTables.Value(expected.name);
        EXPECT_EQ(master.TableName, expected.name);
        EXPECT_EQ(master.IndexStart, static_cast<std::int64_t>(expected.indexStart));
        EXPECT_EQ(master.LastRecordPtr, static_cast<std::int64_t>(expected.lastRecord));
        EXPECT_EQ(master.DefStartPos, static_cast<std::int64_t>(expected.defStart));
        EXPECT_EQ(master.DefEndPos, static_cast<std::int64_t>(expected.defEnd));
        EXPECT_EQ(master.DataStart, static_cast<std::int64_t>(expected.dataStart));
        // Opening reads only the directory and the table headers. Fields, the list position and
        // the record list stay unset until the first GetTable.
        EXPECT_EQ(master.NumFields, -1) << "fields are loaded on first GetTable";
        EXPECT_EQ(master.RecordListPtr, -1);
        EXPECT_EQ(master.RecordList, nullptr);
    }
}

TEST_F(MYOBFileTest, WrongByteCountWarnsAndOpensWithTheHeadersSize) {
    FileSpec spec = TwoTables();
    // 99 does not match the written length.
    spec.byteCount = 99;
    auto file = Open(spec);
    EXPECT_TRUE(file->IsOpen());
    // The mismatch produces a warning but does not stop the open.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{
                                  "File length does not match internal byte-count, but we may be "
                                  "able to continue..."}));
    // FileSize comes from the stored count of 99 as 100, not from the real length.
    EXPECT_EQ(file->FileSize, 100);
    EXPECT_EQ(file->TableNames().size(), 2u);
}

TEST_F(MYOBFileTest, MarkSearchSkipsTheFirstPairAndCountsOverlappingMarks) {
    struct Case {
        Bytes preamble;
        bool opens;
    };
    const Case cases[] = {
        // FA FA at offsets 4 and 5 is never tested; the three marks after it count.
        {{0xFA, 0xFA, 0, 0xFA, 0xFA, 0, 0xFA, 0xFA, 0, 0xFA, 0xFA}, true},
        // FA FA FA holds two marks.
        {{0, 0, 0xFA, 0xFA, 0xFA, 0, 0xFA, 0xFA}, true},
    };
    // Both preambles add FA FA pairs before the real marks, and both files still open with both
    // tables and no message.
    for (const Case& c : cases) {
        FileSpec spec = TwoTables();
        spec.preamble = c.preamble;
        messages.shown.clear();
        auto file = Open(spec);
        EXPECT_EQ(file->IsOpen(), c.opens);
        EXPECT_EQ(file->TableNames(), (std::vector<std::string>{"chacc", "cards"}));
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(MYOBFileTest, TooFewMarksOrNoTableFailsWithThePointersBlockMessage) {
    FileSpec twoMarks;
    twoMarks.fafaMarks = 2;
    // With no tables the directory ends at once, which counts as a missing pointers block.
    FileSpec noTables; // the directory ends at once
    FileSpec badFirstName = TwoTables();
    badFirstName.tables[0].directoryDatName = "ch4cc.dat"; // a digit ends the directory
    // Each of the three inputs leaves the file closed with no tables and shows the pointers-block
    // message exactly once.
    for (const FileSpec* spec : {&twoMarks, &noTables, &badFirstName}) {
        messages.shown.clear();
        auto file = Open(*spec);
        EXPECT_FALSE(file->IsOpen());
        EXPECT_TRUE(file->MYOBTables.Empty());
        EXPECT_EQ(file->getTableNames(), "");
        EXPECT_EQ(messages.shown, (std::vector<std::string>{kNoPointersBlock}));
    }
}

TEST_F(MYOBFileTest, DatNameWithABlankEndsTheDirectoryAtThatEntry) {
    FileSpec spec = TwoTables();
    // A blank inside the second entry's dat name ends the directory there. The first table is kept
    // and the file still opens.
    spec.tables[1].directoryDatName = "ca rds.dat";
    auto file = Open(spec);
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(file->TableNames(), (std::vector<std::string>{"chacc"}));
}

TEST_F(MYOBFileTest, IdxNameOfExactlyIdxTakesAFollowingDx) {
    FileSpec spec = TwoTables();
    // The idx name is exactly "idx" followed by "dx". The reader consumes the two extra bytes, so
    // the next entry is read correctly.
    spec.tables[0].directoryIdxName = "idxdx";
    auto file = Open(spec);
    EXPECT_EQ(file->TableNames(), (std::vector<std::string>{"chacc", "cards"}));

    // Any other idx name leaves the two bytes: "dx" is then read as the next
    // entry's dat pointer, which ends the directory at a name that is no name.
    spec.tables[0].directoryIdxName = "chacc.idxdx";
    auto other = Open(spec);
    EXPECT_EQ(other->TableNames(), (std::vector<std::string>{"chacc"}));
}

TEST_F(MYOBFileTest, TableNameDropsBlanksAndTheFirstDatAndMayBeEmpty) {
    FileSpec spec = TwoTables();
    // Blanks are dropped and ".DAT" is removed whatever its case, which gives "chacc". An empty
    // stored name gives an empty table name, and getTableNames still ends it with a newline.
    spec.tables[0].storedName = " ch acc.DAT";
    spec.tables[1].storedName = "";
    auto file = Open(spec);
    EXPECT_EQ(file->TableNames(), (std::vector<std::string>{"chacc", ""}));
    EXPECT_EQ(file->getTableNames(), "chacc\n\n");
}

TEST_F(MYOBFileTest, TableNameIsReadAsLatin1) {
    FileSpec spec = TwoTables();
    spec.tables[0].storedName = "caf\xC3\xA9.dat"; // the writer stores the e acute as one byte
    auto file = Open(spec);
    // The single stored byte comes back as the same two-byte UTF-8 text that was written.
    EXPECT_EQ(file->TableNames().front(), "caf\xC3\xA9");
}

TEST_F(MYOBFileTest, LaterEntryWithTheSameNameReplacesTheEarlier) {
    FileSpec spec = TwoTables();
    // Two directory entries both name chacc.
    spec.tables[1].name = "chacc";
    myobw::Layout layout;
    auto file = Open(spec, &layout);
    ASSERT_EQ(file->TableNames(), (std::vector<std::string>{"chacc"}));
    // Only one table remains, and it carries the second entry's IndexStart, so the later entry
    // replaced the earlier one.
    EXPECT_EQ(file->MYOBTables.Value("chacc")->IndexStart,
              static_cast<std::int64_t>(layout.tables[1].indexStart));
}

TEST_F(MYOBFileTest, MissingTableRaisesTheTypedError) {
    auto file = Open(TwoTables());
    try {
        file->GetTable("nosuch");
        // Reached only if GetTable returns instead of throwing.
        FAIL() << "expected MissingTableError";
    } catch (const MissingTableError& error) {
        EXPECT_EQ(error.TableName(), "nosuch");
    }
    EXPECT_NE(file->GetTable("CHACC"), nullptr) << "table names match without regard to case";
}

TEST_F(MYOBFileTest, ScanForFindsAPatternWithin1000BytesOnly) {
    Bytes bytes(4000, 0x11);
    // Writes the 32-bit pattern at a given offset in a buffer of 0x11 filler bytes.
    auto put = [&](std::size_t at) { myobw::PutU32(bytes, at, 0x3B000400); };
    put(100);         // at the start position
    put(1100 + 1000); // 1,000 bytes after the start position 1100
    put(2200 + 1001); // 1,001 bytes after the start position 2200
    auto file = Open(bytes);
    file->fPosition(100);
    // A pattern at the start position itself is found, and the position is left on it.
    EXPECT_TRUE(file->fScanFor(0x3B000400));
    EXPECT_EQ(file->GetPosition(), 100);
    file->fPosition(1100);
    // From 1100, the pattern at 2100 is exactly 1000 bytes on: it is found and the position moves
    // to it.
    EXPECT_TRUE(file->fScanFor(0x3B000400));
    EXPECT_EQ(file->GetPosition(), 2100);
    file->fPosition(2200);
    // From 2200, the pattern at 3201 is 1001 bytes on, out of reach: the scan fails and the
    // position stays at 2200.
    EXPECT_FALSE(file->fScanFor(0x3B000400));
    EXPECT_EQ(file->GetPosition(), 2200);
}

TEST_F(MYOBFileTest, ReadsOutsideTheFileGiveZeroBytes) {
    Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    auto file = Open(bytes);
    file->fPosition(4);
    // From offset 4 only the bytes 05 06 exist, and the two missing bytes read as zero, giving
    // 0x0605 little-endian. The position still advances by four, to 8.
    EXPECT_EQ(file->ReadPtr(), 0x0605);
    EXPECT_EQ(file->GetPosition(), 8);
    EXPECT_EQ(file->ReadByte(), 0);
    file->fPosition(-2);
    // From -2 the two bytes before the file read as zero, so 01 02 land in the high half:
    // 0x02010000.
    EXPECT_EQ(file->ReadPtr(), 0x02010000);
    // With a 6-byte file this sets the position to the int64 maximum minus 1, so adding a read
    // length would pass the maximum. Both reads still give 0.
    file->fPosition(std::numeric_limits<std::int64_t>::max() - file->RealFileLength() + 5);
    EXPECT_EQ(file->ReadPtr(), 0);
    EXPECT_EQ(file->ReadUInt16(), 0);
    file->fPosition(5);
    // From 5, one real byte, 06, is followed by two zero bytes in the returned string.
    EXPECT_EQ(std::get<std::string>(file->fRead(3, 0)), std::string("\x06\0\0", 3));
    file->fPosition(0);
    EXPECT_EQ(std::get<std::int64_t>(file->fRead(0, 6)), 0x0201);
    // The second read continues after the two bytes taken by the first, so it yields the third
    // byte, 3.
    EXPECT_EQ(std::get<std::int64_t>(file->fRead(0, 9)), 3);
}

TEST_F(MYOBFileTest, IsAtoZTakesLettersOnly) {
    EXPECT_TRUE(MYOBFile::isAtoZ("a"));
    EXPECT_TRUE(MYOBFile::isAtoZ("Z"));
    // Only ASCII letters pass. Digits, '.', a blank, an accented letter, '[' just after 'Z' and
    // '`' just before 'a' are all refused.
    for (const char* text : {"0", ".", " ", "\xC3\xA9", "[", "`"})
        EXPECT_FALSE(MYOBFile::isAtoZ(text)) << text;
}

TEST_F(MYOBFileTest, OpensAPathReadOnlyOrNothingWithoutAMessage) {
    kv::test::TempFolder folder;
    auto path = folder / "reader-open-test.myo";
    myobw::WriteFile(TwoTables(), path);
    // The file is made read-only, and it still opens.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    auto file = MYOBFile::OpenPath(path.string(), services, log);
    EXPECT_TRUE(file->IsOpen());
    // FileFolder holds the full path and FileName holds only its last part.
    EXPECT_EQ(file->FileFolder, path.string());
    EXPECT_EQ(file->FileName, "reader-open-test.myo");
    EXPECT_EQ(file->TableNames().size(), 2u);
    std::filesystem::remove(path);

    // Once the file is removed, OpenPath returns a closed file with an empty folder and shows no
    // message.
    auto missing = MYOBFile::OpenPath(path.string(), services, log);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_EQ(missing->FileFolder, "");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MYOBFileTest, DialogRouteAsksForTheFileAndEmptiesTheFolderWhenNothingOpened) {
    kv::test::TempFolder folder;
    auto path = folder / "reader-dialog-test.myo";
    myobw::WriteFile(TwoTables(), path);
    dialog.path = path.string();
    // The constructor that takes only the services and the log asks the open dialog for a file.
    MYOBFile chosen(services, log);
    EXPECT_EQ(dialog.askedTitle, "Select MYOB file");
    ASSERT_EQ(dialog.askedFilter.size(), 1u);
    EXPECT_EQ(dialog.askedFilter[0].name, "File/MYOB");
    EXPECT_EQ(dialog.askedFilter[0].extensions, (std::vector<std::string>{".myo"}));
    EXPECT_EQ(chosen.FileFolder, path.string());
    EXPECT_EQ(chosen.FileName, "reader-dialog-test.myo");
    std::filesystem::remove(path);

    // An empty optional acts as a cancelled dialog.
    dialog.path.reset();
    MYOBFile cancelled(services, log);
    EXPECT_EQ(cancelled.FileFolder, "");
    EXPECT_FALSE(cancelled.IsOpen());

    Bytes notMyob(64, 0);
    auto junk = folder / "reader-dialog-junk.myo";
    // Sixty-four zero bytes have no pointers block.
    std::ofstream(junk, std::ios::binary).write(reinterpret_cast<const char*>(notMyob.data()), 64);
    dialog.path = junk.string();
    MYOBFile unreadable(services, log);
    EXPECT_EQ(unreadable.FileFolder, "") << "no pointers block: opening failed";
    EXPECT_EQ(messages.shown.back(), kNoPointersBlock);
}

// Every cut of a valid file opens or fails cleanly, and every table, record
// and field of what opened can be read: no read leaves the file.
TEST_F(MYOBFileTest, EveryCutOfAFileReadsSafely) {
    FileSpec spec = TwoTables();
    // Two entries to a block give several index blocks, so many of the cut lengths fall inside the
    // chain.
    spec.tables[0].index.entriesPerBlock = 2;
    Bytes whole = myobw::WriteBytes(spec);
    // Every length from 0 up to the whole file is tried, including the empty file.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        auto file = Open(cut);
        for (const std::string& name : file->TableNames()) {
            auto table = file->GetTable(name);
            while (table->ReadRecord(true, -1))
                for (const auto& field : table->Fields)
                    (void)field->FieldValue();
        }
    }
    // There are no value checks here: the test passes when every cut opens and every read finishes
    // without an exception escaping.
    SUCCEED();
}

} // namespace
} // namespace kv::testing
