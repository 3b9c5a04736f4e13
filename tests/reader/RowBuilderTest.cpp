// The row builder: heading cells, value cells of a related record, empty cells.

#include "ReaderFixture.h"

namespace kv::testing {
namespace {

using myobw::Field;

// Builds a one-record addr table with RecordID 5. String1 holds a CRLF and City holds a tab, so
// the tests can see how line breaks and tabs inside values are split or kept.
class RowBuilderTest : public ReaderTest {
  protected:
    void SetUp() override {
        myobw::Table addr;
        addr.name = "addr";
        addr.fields = {Field::Id(), Field::Text("String1"), Field::Text("City"),
                       Field::FixedText("State", 4), Field::UInt16("Last")};
        addr.records = {myobw::Record{std::int64_t{5}, "1 High St\r\nSuite 2", "Perth\tWA", "NSW",
                                      std::int64_t{9}}};
        file = Open(addr);
        table = file->GetTable("addr");
    }
    std::shared_ptr<MYOBFile> file;
    std::shared_ptr<MYOBTable> table;
};

TEST_F(RowBuilderTest, HeadingsNameTableAndFieldWithAColumnPerLine) {
    // City is set to one column here, while String1 still yields three heading cells, suffixed .2
    // and .3.
    table->Fields[2]->MultiLine = 1;
    EXPECT_EQ(table->AppendFields(99, {2, 1, 0}, true),
              "addr.City\taddr.String1\taddr.String1.2\taddr.String1.3\taddr.RecordID\t");
    EXPECT_EQ(log.text, "") << "headings read no record";
}

TEST_F(RowBuilderTest, FoundRecordGivesItsValuesIncludingTheLastField) {
    // String1 splits at its CRLF into "1 High St", "Suite 2" and an empty third cell. City's inner
    // tab then reads as an extra separator, and City appears twice because index 2 is asked for
    // twice.
    EXPECT_EQ(table->AppendFields(5, {1, 2, 4, 2}, false),
              "1 High St\tSuite 2\t\tPerth\tWA\t9\tPerth\tWA\t");
}

TEST_F(RowBuilderTest, NoRecordGivesEmptyCells) {
    // The empty row is String1's three cells plus City's one, giving four tabs.
    EXPECT_EQ(table->AppendFields(0, {1, 2}, false), "\t\t\t\t");
    EXPECT_EQ(log.text, "") << "record 0 is not looked up";
    // ID 6 is not in the table, so the lookup fails and only a warning is logged. The cells still
    // come out empty and the same in number.
    EXPECT_EQ(table->AppendFields(6, {1, 2}, false), "\t\t\t\t");
    EXPECT_EQ(log.text, "Warning Only: Unexpected EOF for addr: possible MYOB file corruption\n");
}

TEST_F(RowBuilderTest, NoChosenFieldGivesTheEmptyTextButStillMovesToTheRecord) {
    // Even with nothing to print, the table is positioned on record 5, as RecordID shows.
    EXPECT_EQ(table->AppendFields(5, {}, false), "");
    EXPECT_EQ(table->RecordID, 5);
    EXPECT_EQ(table->AppendFields(5, {}, true), "");
}

using Cells = std::vector<std::string>;

TEST_F(RowBuilderTest, CellsGiveAMultiLineFieldOneCellPerPartInEveryMode) {
    EXPECT_EQ(table->AppendFieldCells(0, {2, 1}, true),
              (Cells{"addr.City", "addr.String1", "addr.String1.2", "addr.String1.3"}));
    // The cell form keeps "Perth\tWA" as one cell, while String1 still fills three.
    EXPECT_EQ(table->AppendFieldCells(5, {2, 1}, false),
              (Cells{"Perth\tWA", "1 High St", "Suite 2", ""}))
        << "a tab inside a one-column value stays for the row writer to clean";
    EXPECT_EQ(table->AppendFieldCells(0, {2, 1}, false), (Cells{"", "", "", ""}));
}

TEST_F(RowBuilderTest, MultiLineCellsLineUpWithTheHeadingsWhateverTheValueHolds) {
    // A fixed text holds no tab-separated parts: its value fills the first cell.
    table->Fields[3]->MultiLine = 2;
    table->Fields[2]->MultiLine = 1; // the reader then joins "Perth" and "WA" with a blank
    EXPECT_EQ(table->AppendFieldCells(5, {3, 2}, false), (Cells{"NSW", "", "Perth WA"}));
    EXPECT_EQ(table->AppendFieldCells(0, {3, 2}, true),
              (Cells{"addr.State", "addr.State.2", "addr.City"}));
    EXPECT_EQ(table->AppendFields(5, {3, 2}, false), "NSW\t\tPerth WA\t");
}

} // namespace
} // namespace kv::testing
