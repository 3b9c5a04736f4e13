// Field definitions: the names after "Reserved", the length and type
// declarations after ".idx", their failures, and fields looked up by name.

#include "ReaderFixture.h"

namespace kv::testing {
namespace {

using myobw::Definitions;
using myobw::Field;
using myobw::Table;

// An empty subclass of ReaderTest, so these tests run under their own suite name while sharing the
// fixture's recorded messages, recorded log and Open helpers.
class FieldDefinitionsTest : public ReaderTest {};

// Collects every entry of the table's Fields vector in index order, so a test can compare the
// whole name list in one assertion.
std::vector<std::string> FieldNames(const MYOBTable& table) {
    std::vector<std::string> names;
    for (const auto& field : table.Fields)
        names.push_back(field->FieldName);
    return names;
}

TEST_F(FieldDefinitionsTest, NamesLengthsAndCodesLoadOnceIntoTheMaster) {
    auto file = Open(NumberedTable("chacc", 2));
    auto first = file->GetTable("chacc");
    // NumberedTable declares four fields, and all four names come back in the order they were
    // written.
    EXPECT_EQ(FieldNames(*first),
              (std::vector<std::string>{"RecordID", "Name", "Amount", "Spare"}));
    // NumFields holds the highest field index, not the count: four fields give 3. GetNthFieldName
    // takes the same 0-based index, so 3 names Spare and 4 throws std::out_of_range.
    EXPECT_EQ(first->NumFields, 3);
    EXPECT_EQ(first->Fields[2]->FieldType, 103);
    EXPECT_EQ(first->Fields[2]->FieldLength, 8);
    EXPECT_EQ(first->Fields[1]->FieldType, 146);
    EXPECT_EQ(first->GetNthFieldName(3), "Spare");
    EXPECT_THROW(first->GetNthFieldName(4), std::out_of_range);

    // A second GetTable must not parse the definitions into the master again.
    auto second = file->GetTable("chacc");
    // The master still holds four fields after two GetTable calls, so the names were appended only
    // on the first load.
    EXPECT_EQ(file->MYOBTables.Value("chacc")->Fields.size(), 4u) << "no field added twice";
    EXPECT_EQ(second->NumFields, 3);
    // Each copy gets field objects of its own, so reading a record in one copy cannot change the
    // field values seen through another copy.
    EXPECT_NE(second->Fields[0], first->Fields[0]) << "each copy has its own field objects";
}

// Both spellings of the marker are tried, each with 'x' as the byte before it. NumFields of 3
// shows that all four names were read every time.
TEST_F(FieldDefinitionsTest, ReservedIsFoundWhateverItsCaseOrTheByteBeforeIt) {
    for (const char* reserved : {"Reserved", "RESERVED"}) {
        Table table = NumberedTable("chacc", 1);
        table.definitions.reservedText = reserved;
        table.definitions.reservedLeadingByte = 'x';
        auto copy = Open(table)->GetTable("chacc");
        EXPECT_EQ(copy->NumFields, 3) << reserved;
    }
}

// The name block is missed in three cases: the marker is followed by an extra character, the
// search's upper end lies at the start, or no marker is written. In each case NumFields stays -1,
// the record list is empty and both kinds of read answer false.
TEST_F(FieldDefinitionsTest, NameBlockNotFoundIsShownAtEveryGetTable) {
    const std::string message = "Unable to identify field name definitions block in the file "
                                "chacc - perhaps this is not a MYOB file";
    Table hidden = NumberedTable("chacc", 2);
    hidden.definitions.reservedText = "Reserved1";
    Table atStart = NumberedTable("chacc", 2);
    atStart.definitions.upperEnd = Definitions::UpperEnd::AtStart;
    Table none = NumberedTable("chacc", 2);
    none.definitions.kind = Definitions::Kind::NoReserved;
    for (const Table* table : {&hidden, &atStart, &none}) {
        // Cleared each round so that only this table's messages are compared.
        messages.shown.clear();
        auto file = Open(*table);
        auto copy = file->GetTable("chacc");
        EXPECT_EQ(copy->NumFields, -1);
        EXPECT_EQ(copy->RecordList->Count(), 0u) << "no fields: no record list";
        EXPECT_FALSE(copy->ReadRecord(true, -1));
        EXPECT_FALSE(copy->ReadRecord(false, 0));
        // A later GetTable searches for the missing block again, so the same message is shown a
        // second time.
        file->GetTable("chacc");
        EXPECT_EQ(messages.shown, (std::vector<std::string>{message, message}));
    }
}

TEST_F(FieldDefinitionsTest, UpperEndPastTheFileSearchesFromTheRealEnd) {
    myobw::FileSpec spec;
    spec.tables = {NumberedTable("chacc", 2)};
    myobw::Layout layout;
    myobw::Bytes bytes = myobw::WriteBytes(spec, &layout);
    // Writes 0xFFFFFF00 at defStart + 14, the upper end named in the test, which is far past the
    // end of this small file. The search is still bounded by the real file: all fields load and
    // records 1 and 2 are read.
    myobw::PutU32(bytes, layout.tables[0].defStart + 14, 0xFFFFFF00);
    auto copy = Open(bytes)->GetTable("chacc");
    EXPECT_EQ(copy->NumFields, 3);
    EXPECT_EQ(ReadAllIDs(*copy), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(FieldDefinitionsTest, NameListEndsAtALeadingZeroOrAtFaFaOrFeFe) {
    Table leadingZero = NumberedTable("chacc", 1);
    // A zero in place of the byte before a name ends the list after RecordID. Only one declaration
    // is then used, and RecordID keeps its own type.
    leadingZero.definitions.nameLeadingByte = 0;
    auto copy = Open(leadingZero)->GetTable("chacc");
    EXPECT_EQ(FieldNames(*copy), std::vector<std::string>{"RecordID"});
    EXPECT_EQ(copy->Fields[0]->FieldType, 59) << "one name, one declaration";

    for (const char* mark : {"\xC3\xBE\xC3\xBE", "\xC3\xBA\xC3\xBA"}) { // bytes FE FE, FA FA
        Table cut = NumberedTable("chacc", 1);
        // Putting a mark inside "Amount" cuts the list while "Am" is being built. That partial
        // name is dropped, so only RecordID and Name remain.
        cut.fields[2].name = std::string("Am") + mark + "ount";
        auto cutCopy = Open(cut)->GetTable("chacc");
        EXPECT_EQ(FieldNames(*cutCopy), (std::vector<std::string>{"RecordID", "Name"}))
            << "the name being built is lost";
    }
}

TEST_F(FieldDefinitionsTest, UpperEndBelowTheStartSearchesUpToTheFirstMark) {
    Table table = NumberedTable("chacc", 2);
    // An upper end below the start still finds all the fields, and no message is shown.
    table.definitions.upperEnd = Definitions::UpperEnd::BelowStart;
    auto copy = Open(table)->GetTable("chacc");
    EXPECT_EQ(copy->NumFields, 3);
    EXPECT_TRUE(messages.shown.empty());
}

// When the names are found but the declarations are not, the fields keep length and type 0 and no
// records are listed. The message is shown once only, unlike a missing name block, which is
// reported at every GetTable.
TEST_F(FieldDefinitionsTest, NamesWithoutDeclarationsGiveAnEmptyRecordList) {
    struct Case {
        Definitions::Kind kind;
        std::uint32_t gapBeforeReserved; // keeps the directory's "chacc.idx" out of reach
        std::string message;
    };
    // The first case has no ".idx" text within reach, and a gap of 4000 puts the directory's copy
    // past the 3999-byte reach tested below. The second case has the text but no run of
    // declarations, and each case has its own message.
    const Case cases[] = {
        {Definitions::Kind::NoIdxText, 4000,
         "Unable to identify field length and type declarations in the file chacc - perhaps "
         "this is not a MYOB file"},
        {Definitions::Kind::NoDeclarationRun, 4,
         "Unable to determine length and type definitions in the file chacc - perhaps this "
         "MYOB file is damaged"},
    };
    for (const Case& c : cases) {
        Table table = NumberedTable("chacc", 3);
        table.definitions.kind = c.kind;
        table.definitions.gapBeforeReserved = c.gapBeforeReserved;
        messages.shown.clear();
        auto file = Open(table);
        auto copy = file->GetTable("chacc");
        // Names alone still set NumFields to 3, since four names were found.
        EXPECT_EQ(copy->NumFields, 3);
        EXPECT_EQ(copy->Fields[1]->FieldLength, 0);
        EXPECT_EQ(copy->Fields[1]->FieldType, 0);
        EXPECT_EQ(copy->RecordList->Count(), 0u);
        EXPECT_FALSE(copy->ReadRecord(true, -1));
        // The second GetTable adds no message, so a table that has names is not searched again.
        file->GetTable("chacc");
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message})
            << "names only: the table is not searched again";
    }
}

TEST_F(FieldDefinitionsTest, IdxTextIsSearchedUpTo3999BytesBeforeTheR) {
    Table table = NumberedTable("chacc", 1);
    myobw::FileSpec spec;
    spec.tables = {table};
    myobw::Layout layout;
    myobw::WriteBytes(spec, &layout);
    // Measures how far before "Reserved" the writer put the ".idx" text in the default layout.
    auto distance = layout.tables[0].reserved - layout.tables[0].idxText;
    // Widens the gap so that the distance becomes exactly 3999. For example, a measured distance
    // of 120 grows the gap by 3879.
    spec.tables[0].definitions.gapBeforeReserved += static_cast<std::uint32_t>(3999 - distance);
    // At exactly 3999 bytes the declarations are found: Amount keeps type 103, and no message is
    // shown.
    EXPECT_EQ(Open(spec)->GetTable("chacc")->Fields[2]->FieldType, 103);
    EXPECT_TRUE(messages.shown.empty());

    // One byte more puts the text 4000 bytes away, which is out of reach. The type falls to 0, and
    // the single message is the only one, because messages were not cleared in between.
    spec.tables[0].definitions.gapBeforeReserved += 1;
    EXPECT_EQ(Open(spec)->GetTable("chacc")->Fields[2]->FieldType, 0);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(FieldDefinitionsTest, OnlyAsManyDeclarationsAsNamesAreRead) {
    Table table = NumberedTable("chacc", 1);
    // Two declarations beyond the four names are written after the real ones.
    table.definitions.extraDeclarations = {{2, 33}, {2, 33}};
    auto copy = Open(table)->GetTable("chacc");
    EXPECT_EQ(copy->NumFields, 3);
    ASSERT_TRUE(copy->ReadRecord(true, -1));
    // Spare still decodes record 1's value of 10, so the extra declarations were neither counted
    // as fields nor used by them.
    EXPECT_EQ(copy->Fields[3]->FieldValue(), "10");
}

TEST_F(FieldDefinitionsTest, EmptyAndLatin1NamesAreKept) {
    Table table;
    table.name = "chacc";
    // An empty name and a name with an accented letter are stored as written.
    table.fields = {Field::Id(), Field::UInt32(""), Field::UInt32("Caf\xC3\xA9")};
    table.records = {myobw::Record{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}};
    auto copy = Open(table)->GetTable("chacc");
    EXPECT_EQ(FieldNames(*copy), (std::vector<std::string>{"RecordID", "", "Caf\xC3\xA9"}));
    // Lookup ignores case even for the accented letter: the upper-case request finds the
    // lower-case name.
    EXPECT_EQ(copy->GetNamedFieldSet("CAF\xC3\x89")->FieldName, "Caf\xC3\xA9");
}

TEST_F(FieldDefinitionsTest, NamedFieldSetTakesTheFirstAlternativeThatExists) {
    Table table;
    table.name = "items";
    table.fields = {Field::Id(), Field::UInt32("supplier"), Field::UInt32("Vendor"),
                    Field::UInt32("Vendor"), Field::UInt32("Last")};
    auto copy = Open(table)->GetTable("items");
    // Alternatives split at ';' are tried from left to right. "Vendor" is tried first and exists
    // at indexes 2 and 3, so index 2 wins even though "supplier" at index 1 lies earlier in the
    // table.
    EXPECT_EQ(copy->GetNamedFieldSet("Vendor;Supplier"), copy->Fields[2])
        << "an earlier alternative wins; of two equal names the lower index";
    // "Dealer" does not exist, so the next alternative is tried, and SUPPLIER matches "supplier"
    // without regard to case.
    EXPECT_EQ(copy->GetNamedFieldSet("Dealer;SUPPLIER"), copy->Fields[1]);
    EXPECT_EQ(copy->GetNamedFieldSet("last"), copy->Fields[4]);
    // A lookup that finds a field logs nothing.
    EXPECT_EQ(log.text, "");
}

TEST_F(FieldDefinitionsTest, MissingNameLogsEveryTimeAndGivesAnEmptyStandAloneField) {
    auto copy = Open(NumberedTable("chacc", 2))->GetTable("chacc");
    std::shared_ptr<MYOBField> missing;
    // Each failed lookup writes its warning again; nothing is remembered between calls.
    for (int i = 0; i < 3; ++i)
        missing = copy->GetNamedFieldSet("Check_Deposit;Cheque_Deposit");
    const std::string line = "Warning Only: Old MYOB file is missing field in table chacc: "
                             "Check_Deposit;Cheque_Deposit\n";
    EXPECT_EQ(log.text, line + line + line);
    // The stand-alone field takes the first alternative as its name.
    EXPECT_EQ(missing->FieldName, "Check_Deposit");
    EXPECT_EQ(copy->NumFields, 3) << "not added to the table";
    // The field belongs to no table, so record reads never fill it: it stays empty and zero for
    // every record.
    while (copy->ReadRecord(true, -1)) {
        EXPECT_EQ(missing->FieldValue(), "");
        EXPECT_EQ(missing->FieldValInt(), 0);
    }
}

TEST_F(FieldDefinitionsTest, AddressStringOneHasThreeColumnsInEveryCopy) {
    Table addr;
    addr.name = "addr";
    // In table "addr", the field named String1 is the one given MultiLine 3.
    addr.fields = {Field::Id(), Field::Text("String1"), Field::Text("String2")};
    addr.records = {myobw::Record{std::int64_t{1}, "1 High St\r\nSuite 2", "a\r\nb"}};
    Table other = addr;
    other.name = "addrx";
    myobw::FileSpec spec;
    spec.tables = {addr, other};
    auto file = Open(spec);
    // The setting is made again in every copy, not only in the first one.
    for (int round = 0; round < 2; ++round) {
        auto copy = file->GetTable("addr");
        EXPECT_EQ(copy->Fields[1]->MultiLine, 3);
        EXPECT_EQ(copy->Fields[2]->MultiLine, 0);
        ASSERT_TRUE(copy->ReadRecord(true, -1));
        // With MultiLine 3, each CR LF becomes a tab and a tab is added at the end. With 0, a CR
        // LF becomes a single space, so "a\r\nb" reads "a b".
        EXPECT_EQ(copy->Fields[1]->FieldValue(), "1 High St\tSuite 2\t");
        EXPECT_EQ(copy->Fields[2]->FieldValue(), "a b");
    }
    // The same field in the table "addrx" is not given the setting.
    EXPECT_EQ(file->GetTable("addrx")->Fields[1]->MultiLine, 0);

    Table noString1 = addr;
    noString1.fields[1].name = "Street";
    // Loading "addr" looks String1 up by name, so renaming it produces the usual missing-field
    // warning.
    Open(noString1)->GetTable("addr");
    EXPECT_EQ(log.text, "Warning Only: Old MYOB file is missing field in table addr: String1\n");
}

} // namespace
} // namespace kv::testing
