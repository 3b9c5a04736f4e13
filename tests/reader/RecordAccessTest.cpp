// Table copies and record access: the index walk and its damages, the record
// list, reads in list order and by record ID, independent copies.

#include <numeric>

#include "ReaderFixture.h"

namespace kv::testing {
namespace {

using myobw::Table;

// The log line for an index walk that ends early. Tests compare it verbatim, including its
// newline.
const std::string kEndLine = "Unexpected end of file chacc\n";

// With two entries to a block, the default seven records take four index blocks, the last one
// holding a single entry.
class RecordAccessTest : public ReaderTest {
  protected:
    // chacc with records 1..count, two entries to an index block.
    Table Chacc(int count = 7) {
        Table table = NumberedTable("chacc", count);
        table.index.entriesPerBlock = 2;
        return table;
    }
    // Opens a file holding only this table and returns the IDs of one list pass.
    std::vector<std::int64_t> IDsOf(const Table& table) {
        auto copy = Open(table)->GetTable(table.name);
        return ReadAllIDs(*copy);
    }
    // Returns an inclusive run of IDs, so Range(1, 3) is {1, 2, 3}.
    static std::vector<std::int64_t> Range(int from, int to) {
        std::vector<std::int64_t> ids(static_cast<std::size_t>(to - from + 1));
        std::iota(ids.begin(), ids.end(), from);
        return ids;
    }
};

TEST_F(RecordAccessTest, ListHoldsEveryEntryOfEveryBlockInIndexOrder) {
    Table table = Chacc(7);
    // The blocks are placed in the file out of chain order.
    table.index.placement = {3, 1, 0, 2}; // blocks lie out of chain order in the file
    myobw::FileSpec spec;
    spec.tables = {table};
    myobw::Layout layout;
    auto copy = Open(spec, &layout)->GetTable("chacc");
    ASSERT_EQ(copy->RecordList->Count(), 7u);
    EXPECT_EQ(copy->RecordList->Key(0), "1");
    // The seventh list value is the seventh record's offset plus 26.
    EXPECT_EQ(copy->RecordList->ValueAt(6),
              static_cast<std::int64_t>(layout.tables[0].recordOffsets[6] + 26));
    // The list follows the chain, not the file order, so the IDs still come out as 1 to 7.
    EXPECT_EQ(ReadAllIDs(*copy), Range(1, 7));
    EXPECT_EQ(log.text, "");

    // The cursor stands where the walk ended: after the last entry of the last block.
    copy = Open(spec)->GetTable("chacc");
    EXPECT_EQ(copy->nextIDX, 0);
    // The last block holds one entry. As the step-by-step test below shows, each entry read adds
    // 8, so currIDX ends at the block start plus 18 plus 8.
    EXPECT_EQ(copy->currIDX, static_cast<std::int64_t>(layout.tables[0].blocks.back() + 18 + 8));
    EXPECT_EQ(copy->RecordsInBlock, 1);
    EXPECT_EQ(copy->RecordListPtr, -1);
    EXPECT_EQ(copy->RecordID, 0);
    // No record has been read (RecordID is 0), yet field 0 already shows 7.
    EXPECT_EQ(copy->Fields[0]->FieldValue(), "7") << "field 0 holds the last ID listed";
}

TEST_F(RecordAccessTest, ListReadsAnswerFalseAfterTheEndUntilRewound) {
    auto copy = Open(Chacc(3))->GetTable("chacc");
    auto name = copy->GetNamedFieldSet("Name");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    EXPECT_EQ(name->FieldValue(), "Name 1");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    EXPECT_EQ(copy->PrevRecID, 1);
    EXPECT_EQ(name->FieldValue(), "Name 2");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    // Reads past the end keep answering false.
    EXPECT_FALSE(copy->ReadRecord(true, -1));
    EXPECT_FALSE(copy->ReadRecord(true, -1));
    // After the three entries, the failed reads do not move RecordListPtr past 4.
    EXPECT_EQ(copy->RecordListPtr, 4);
    EXPECT_EQ(name->FieldValue(), "Name 3") << "a False read changes nothing";
    // rewind(false) restarts the list, and the next pass again yields 1 to 3.
    copy->rewind(false);
    EXPECT_EQ(ReadAllIDs(*copy), Range(1, 3));
}

TEST_F(RecordAccessTest, TableWithoutIndexHasAnEmptyList) {
    Table table = Chacc(3);
    table.index.noIndex = true;
    auto copy = Open(table)->GetTable("chacc");
    // With no index, IndexStart is 0, so there is nothing to walk and no records are listed.
    EXPECT_EQ(copy->IndexStart, 0);
    EXPECT_EQ(copy->RecordList->Count(), 0u);
    EXPECT_FALSE(copy->ReadRecord(true, -1));
}

TEST_F(RecordAccessTest, LaterRecordWithTheSameIDReplacesTheEarlierPosition) {
    Table table = Chacc(3);
    table.records[1].values[0] = std::int64_t{1}; // records: 1 "Name 1", 1 "Name 2", 3
    auto copy = Open(table)->GetTable("chacc");
    // Both records carry ID 1, and the list keeps one key per ID.
    EXPECT_EQ(ReadAllIDs(*copy), (std::vector<std::int64_t>{1, 3}));
    copy->gotoRecord(1);
    // The second record's position replaced the first, so ID 1 shows "Name 2".
    EXPECT_EQ(copy->Fields[1]->FieldValue(), "Name 2");
}

TEST_F(RecordAccessTest, DamagedEntriesEndTheWalk) {
    struct Case {
        const char* what;
        // Maps an entry's index across the whole index to the offset written for it. With two
        // entries to a block, entry 4 is the first entry of the third block.
        std::map<std::uint64_t, std::uint32_t> entryOffsets;
        std::vector<std::int64_t> ids;
        std::string log;
    };
    const Case cases[] = {
        {"65535 in the middle", {{3, 65535}}, Range(1, 3), kEndLine},
        {"0 inside a block", {{3, 0}}, Range(1, 3), kEndLine},
        {"0 first in the first block", {{0, 0}}, {}, kEndLine},
        {"0 first in a block entered from its predecessor", {{4, 0}}, Range(1, 4), ""},
        {"offset without a FAFA mark", {{2, 1}}, Range(1, 2), kEndLine},
        {"offset past the end of the file", {{2, 0x7FFFFFFF}}, Range(1, 2), kEndLine},
    };
    for (const Case& c : cases) {
        Table table = Chacc(7);
        table.index.entryOffsets = c.entryOffsets;
        // Cleared each round so that each case's log is compared on its own.
        log.text.clear();
        EXPECT_EQ(IDsOf(table), c.ids) << c.what;
        EXPECT_EQ(log.text, c.log) << c.what;
    }
}

// A file cut short can leave index blocks past its end; they read as zeros, so
// without the log line a cut table would pass for an empty one.
TEST_F(RecordAccessTest, IndexBlockPastTheEndOfTheFileEndsTheWalkWithTheLogLine) {
    struct Case {
        const char* what;
        bool firstBlock; // else the link of the first block to the second
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {{"index start", true, {}}, {"link to the next block", false, {1, 2}}};
    for (const Case& c : cases) {
        myobw::FileSpec spec;
        spec.tables.push_back(Chacc(7));
        myobw::Layout layout;
        myobw::Bytes bytes = myobw::WriteBytes(spec, &layout);
        const myobw::TableLayout& chacc = layout.tables.front();
        const std::uint64_t pointer =
            c.firstBlock ? chacc.idxHeader + 72 : chacc.blocks.front(); // IndexStart / link
        myobw::PutU32(bytes, pointer, static_cast<std::uint32_t>(bytes.size() + 64));
        log.text.clear();
        // A bad IndexStart lists nothing, while a bad link keeps the first block's two records.
        // Both cases write the log line.
        EXPECT_EQ(ReadAllIDs(*Open(bytes)->GetTable("chacc")), c.ids) << c.what;
        EXPECT_EQ(log.text, kEndLine) << c.what;
    }
}

TEST_F(RecordAccessTest, RecordWithoutItsMarkEndsTheWalkWithTheLogLine) {
    Table table = Chacc(5);
    // The fourth record is written without its mark, so the walk keeps records 1 to 3 and logs the
    // end.
    table.records[3].withoutMark = true;
    EXPECT_EQ(IDsOf(table), Range(1, 3));
    EXPECT_EQ(log.text, kEndLine);
}

TEST_F(RecordAccessTest, ChainComingBackToAWalkedBlockEnds) {
    // The chain leads back to the first block, a middle block or the last block itself, which is 3
    // of blocks 0 to 3.
    for (std::uint32_t back : {0u, 2u, 3u}) {
        Table table = Chacc(7);
        table.index.loopBackTo = back;
        log.text.clear();
        // Every record is still listed once, and coming back to a walked block stops the walk with
        // the log line.
        EXPECT_EQ(IDsOf(table), Range(1, 7)) << back;
        EXPECT_EQ(log.text, kEndLine) << back;
    }
}

TEST_F(RecordAccessTest, BlockWithAnEntryCountOfZeroYieldsNothing) {
    struct Case {
        // Maps a block index to the entry count written for that block.
        std::map<std::uint32_t, std::uint8_t> counts;
        std::vector<std::int64_t> ids;
    };
    // A count of zero skips only that block's records. A zero in block 0 drops IDs 1 and 2, zeros
    // in blocks 1 and 2 leave 1, 2 and 7, and a zero in the last block drops 7.
    const Case cases[] = {
        {{{0, 0}}, {3, 4, 5, 6, 7}},
        {{{1, 0}}, {1, 2, 5, 6, 7}},
        {{{1, 0}, {2, 0}}, {1, 2, 7}},
        {{{3, 0}}, Range(1, 6)},
    };
    for (const Case& c : cases) {
        Table table = Chacc(7);
        table.index.countOverrides = c.counts;
        log.text.clear();
        EXPECT_EQ(IDsOf(table), c.ids);
        // An empty block is not damage, so nothing is logged.
        EXPECT_EQ(log.text, "");
    }
}

TEST_F(RecordAccessTest, RecordByIDLeavesTheListPositionAlone) {
    auto copy = Open(Chacc(5))->GetTable("chacc");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    // A read by ID fills the fields with record 4 but does not advance the list.
    ASSERT_TRUE(copy->ReadRecord(true, 4));
    EXPECT_EQ(copy->RecordID, 4);
    EXPECT_EQ(copy->PrevRecID, 0) << "a read by ID keeps PrevRecID";
    EXPECT_EQ(copy->Fields[1]->FieldValue(), "Name 4");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    // The next list read continues from the list position, so it gives ID 2, not 5.
    EXPECT_EQ(copy->RecordID, 2);
}

TEST_F(RecordAccessTest, MissingRecordIDWarnsAndEmptiesEveryField) {
    auto copy = Open(Chacc(3))->GetTable("chacc");
    auto name = copy->GetNamedFieldSet("Name");
    auto spare = copy->GetNamedFieldSet("Spare");
    copy->gotoRecord(2);
    ASSERT_EQ(name->FieldValue(), "Name 2");
    ASSERT_EQ(spare->FieldValInt(), 20);

    const std::string warning =
        "Warning Only: Unexpected EOF for chacc: possible MYOB file corruption\n";
    // The warning is logged three times: by gotoRecord(99), by ReadRecord for ID 98, which also
    // answers false, and by gotoRecord(-5).
    copy->gotoRecord(99);
    EXPECT_FALSE(copy->ReadRecord(true, 98));
    copy->gotoRecord(-5); // names no record either: never the list's next one
    EXPECT_EQ(log.text, warning + warning + warning);
    EXPECT_EQ(copy->RecordID, 0);
    for (const auto& field : copy->Fields) {
        EXPECT_EQ(field->FieldValue(), "") << field->FieldName;
        EXPECT_EQ(field->FieldValInt(), 0) << field->FieldName;
    }
    // The failed reads by ID left the list untouched, so the next list read gives record 1.
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    EXPECT_EQ(name->FieldValue(), "Name 1");
}

TEST_F(RecordAccessTest, LastFieldIsDecodedLikeEveryOther) {
    auto copy = Open(Chacc(2))->GetTable("chacc");
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    // NumFields is the last index, so Fields[NumFields] is Spare, and record 1 shows 10.
    EXPECT_EQ(copy->Fields[copy->NumFields]->FieldValue(), "10");
    EXPECT_EQ(copy->Fields[copy->NumFields]->FieldValInt(), 10);
}

TEST_F(RecordAccessTest, CopiesHaveTheirOwnCursorsAndTheMastersOffsets) {
    auto file = Open(Chacc(4));
    auto a = file->GetTable("chacc");
    auto b = file->GetTable("chacc");
    ASSERT_NE(a, b);
    auto nameA = a->GetNamedFieldSet("Name");
    auto nameB = b->GetNamedFieldSet("Name");
    ASSERT_TRUE(a->ReadRecord(true, -1));
    ASSERT_TRUE(a->ReadRecord(true, -1));
    ASSERT_TRUE(b->ReadRecord(true, -1));
    // Moving b to record 4 leaves a's fields and list position alone.
    b->gotoRecord(4);
    EXPECT_EQ(nameA->FieldValue(), "Name 2");
    EXPECT_EQ(nameB->FieldValue(), "Name 4");
    ASSERT_TRUE(a->ReadRecord(true, -1));
    // a continues its own list from where its two earlier reads stopped.
    EXPECT_EQ(a->RecordID, 3);

    const MYOBTable& master = *file->MYOBTables.Value("chacc");
    for (const MYOBTable* copy : {a.get(), b.get()}) {
        EXPECT_EQ(copy->LastRecordPtr, master.LastRecordPtr);
        // A nonzero value shows the copies carry the master's real header value, not an unset
        // default.
        EXPECT_NE(copy->LastRecordPtr, 0);
        EXPECT_EQ(copy->IndexStart, master.IndexStart);
        EXPECT_EQ(copy->DefStartPos, master.DefStartPos);
        EXPECT_EQ(copy->DataStart, master.DataStart);
    }
}

TEST_F(RecordAccessTest, LaterCopiesShowTheSameWalkAndItsLogLines) {
    Table table = Chacc(6);
    // Entry 4 is damaged, so the walk stops after four records.
    table.index.entryOffsets = {{4, 65535}};
    auto file = Open(table);
    auto first = file->GetTable("chacc");
    auto second = file->GetTable("chacc");
    // Each GetTable walks the index again, so two copies write the line twice.
    EXPECT_EQ(log.text, kEndLine + kEndLine);
    EXPECT_EQ(ReadAllIDs(*second), ReadAllIDs(*first));
    // Compares five cursor members through member pointers, after both copies have read their
    // lists to the end.
    for (std::int64_t MYOBTable::*cursor :
         {&MYOBTable::nextIDX, &MYOBTable::currIDX, &MYOBTable::currRecPtr,
          &MYOBTable::RecordsInBlock, &MYOBTable::RecordsReadInBlock})
        EXPECT_EQ((*second).*cursor, (*first).*cursor);
}

TEST_F(RecordAccessTest, IndexWalkReadsRecordsAtTheirMarks) {
    myobw::FileSpec spec;
    spec.tables = {Chacc(3)};
    myobw::Layout layout;
    auto copy = Open(spec, &layout)->GetTable("chacc");
    // rewind(true) prepares a walk along the index: no record is current yet, so currRecPtr is -1.
    copy->rewind(true);
    EXPECT_EQ(copy->currRecPtr, -1);
    std::vector<std::int64_t> ids;
    while (copy->ReadRecord(false, 0)) {
        ids.push_back(copy->RecordID);
        // Each index step leaves currRecPtr on the record's own offset, without the 26 that the
        // list values add.
        EXPECT_EQ(copy->currRecPtr,
                  static_cast<std::int64_t>(layout.tables[0].recordOffsets[ids.size() - 1]));
        EXPECT_EQ(copy->Fields[1]->FieldValue(), "Name " + std::to_string(ids.back()));
    }
    EXPECT_EQ(ids, Range(1, 3));
    // After the last entry the walk has no next block, so currIDX is 0 and further steps answer
    // false.
    EXPECT_EQ(copy->currIDX, 0);
    EXPECT_FALSE(copy->ReadRecord(false, 0));
}

TEST_F(RecordAccessTest, IndexWalkCursorAfterEachStep) {
    myobw::FileSpec spec;
    spec.tables = {Chacc(5)}; // blocks of 2, 2 and 1 entries, one empty slot after each
    myobw::Layout layout;
    auto copy = Open(spec, &layout)->GetTable("chacc");
    const myobw::TableLayout& at = layout.tables[0];
    auto offset = [](std::uint64_t value) { return static_cast<std::int64_t>(value); };
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    ASSERT_TRUE(copy->ReadRecord(true, -1));

    // Rewinding after two list reads puts the cursor at the first entry of block 0, 18 bytes into
    // the block, with block 1 as the next block.
    copy->rewind(true);
    EXPECT_EQ(copy->nextIDX, offset(at.blocks[1]));
    EXPECT_EQ(copy->RecordsInBlock, 2);
    EXPECT_EQ(copy->currIDX, offset(at.blocks[0] + 18));
    EXPECT_EQ(copy->currRecPtr, -1);
    EXPECT_EQ(copy->PrevRecPtr, 0);
    EXPECT_EQ(copy->PrevRecID, 0);
    EXPECT_EQ(copy->RecordID, 0);
    EXPECT_EQ(copy->RecordsReadInBlock, 0);
    EXPECT_EQ(copy->RecordListPtr, 1) << "the list position is the list's own";

    for (std::size_t k = 0; k < 5; ++k) {
        // For example, k = 2 is block 1, entry 0. currIDX is blocks[1] + 18 + 8, PrevRecPtr is 0,
        // one record has been read in the block, and nextIDX is blocks[2].
        const std::size_t block = k / 2, entry = k % 2;
        ASSERT_TRUE(copy->ReadRecord(false, 0)) << k;
        EXPECT_EQ(copy->RecordID, static_cast<std::int64_t>(k + 1));
        EXPECT_EQ(copy->PrevRecID, static_cast<std::int64_t>(k));
        EXPECT_EQ(copy->currRecPtr, offset(at.recordOffsets[k])) << k;
        // Entering a block keeps the offset read past the last entry of the one before.
        EXPECT_EQ(copy->PrevRecPtr, entry == 0 && block > 0 ? 0 : offset(at.recordOffsets[k])) << k;
        EXPECT_EQ(copy->RecordsReadInBlock, static_cast<std::int64_t>(entry + 1)) << k;
        // Only the third block, holding record 5, has a single entry. Its nextIDX is 0 because it
        // is the last block.
        EXPECT_EQ(copy->RecordsInBlock, block < 2 ? 2 : 1) << k;
        EXPECT_EQ(copy->currIDX, offset(at.blocks[block] + 18 + 8 * (entry + 1))) << k;
        EXPECT_EQ(copy->nextIDX, block < 2 ? offset(at.blocks[block + 1]) : 0) << k;
    }
    EXPECT_FALSE(copy->ReadRecord(false, 0));
    EXPECT_EQ(copy->currIDX, 0);
    EXPECT_EQ(copy->RecordID, 5) << "the end of the walk reads nothing";
    EXPECT_EQ(log.text, "");
}

// Fields are decoded when first looked at; whatever the order and whichever
// records a caller skips, the values are those of a read of every field in turn.
TEST_F(RecordAccessTest, FieldsLookedAtInAnyOrderShowTheRecordLastRead) {
    using myobw::Field;
    Table table;
    table.name = "mixed";
    // Besides the helper-made fields, two fields are declared by raw numbers: Odd and Unknown.
    table.fields = {Field::Id(),         Field::Text("Lines"),     Field::UInt16("Count"),
                    {"Odd", 3, 33},      Field::Text("Short"),     Field::Empty("None"),
                    {"Unknown", 5, 7},   Field::Flags("Days", 46), Field::FixedText("Code", 5),
                    Field::Money("Sum"), Field::Time("At")};
    for (int i = 1; i <= 12; ++i)
        table.records.push_back(myobw::Record{
            std::int64_t{i}, std::string(static_cast<std::size_t>(i % 4), 'x') + "\r\ny",
            std::int64_t{i * 3}, myobw::Bytes{1, 2, static_cast<std::uint8_t>(i)},
            std::string(static_cast<std::size_t>(i % 3), 'c'), std::monostate{},
            myobw::Bytes{9, 9, 9, 9, static_cast<std::uint8_t>(i)}, myobw::Bytes{0xC0},
            std::string("ab"), i * 1.5, std::int64_t{i * 100}});
    auto file = Open(table);
    auto lazy = file->GetTable("mixed");
    auto inTurn = file->GetTable("mixed");
    // For each record reached through lazy, the file is positioned at lazy's record and inTurn
    // reads every field in order, which gives the values to compare against.
    for (int read = 1; lazy->ReadRecord(true, -1); ++read) {
        file->fPosition(lazy->currRecPtr);
        for (const auto& field : inTurn->Fields)
            field->Read();
        // One record in three goes unread through lazy, so the next compared record must not show
        // a value left over from it.
        if (read % 3 == 0)
            continue; // a record nobody looks at
        // The fields are compared from last to first, so each value is decoded out of order.
        for (std::size_t i = lazy->Fields.size(); i-- > 0;) {
            EXPECT_EQ(lazy->Fields[i]->FieldValue(), inTurn->Fields[i]->FieldValue()) << read;
            EXPECT_EQ(lazy->Fields[i]->FieldValInt(), inTurn->Fields[i]->FieldValInt()) << read;
        }
    }
    // inTurn last read record 12, whose At value of 1200 shows as "0:20".
    EXPECT_EQ(inTurn->Fields.back()->FieldValue(), "0:20");
    // The Unknown field's value shows its two declared numbers in the error text.
    EXPECT_EQ(inTurn->Fields[6]->FieldValue(), "*ERR 7/5*");
}

TEST_F(RecordAccessTest, ManyRecordsInAnyIDOrderAreFoundByID) {
    Table table = NumberedTable("chacc", 3000);
    // 3000 records at 255 entries to a block take 12 blocks.
    table.index.entriesPerBlock = 255;
    for (std::uint64_t i = 0; i < 3000; ++i)
        table.index.order.push_back((i * 7919) % 3000);
    auto copy = Open(table)->GetTable("chacc");
    ASSERT_EQ(copy->RecordList->Count(), 3000u);
    // Record index 7919 mod 3000 = 1919 comes second in the list, and its ID is 1920.
    EXPECT_EQ(copy->RecordList->Key(1), "1920"); // record 7919 mod 3000 comes second
    // Every 37th ID is looked up across the whole ID range. Spare being ten times the ID confirms
    // the right record was read.
    for (std::int64_t id = 1; id <= 3000; id += 37) {
        copy->gotoRecord(id);
        ASSERT_EQ(copy->RecordID, id);
        ASSERT_EQ(copy->Fields[3]->FieldValInt(), id * 10);
    }
    EXPECT_EQ(log.text, "");
}

TEST_F(RecordAccessTest, FieldHeldPastItsTableKeepsTheLastValue) {
    std::shared_ptr<MYOBField> name;
    {
        auto copy = Open(Chacc(3))->GetTable("chacc");
        // Keeps a shared pointer to a field, which outlives the copy that owns it.
        name = copy->Fields[1];
        copy->gotoRecord(3);
    }
    // The field still holds record 3's value after its table copy is gone.
    EXPECT_EQ(name->FieldValue(), "Name 3");
}

} // namespace
} // namespace kv::testing
