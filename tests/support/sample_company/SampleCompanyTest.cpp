// The sample company read back through the reader: the tables and values the
// conversion steps and the inspector rely on come out as written.
#include "SampleCompany.h"

#include "platform/Date.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Keeps every text passed to Show instead of displaying it. A test can then require that nothing
// was shown.
class RecordedMessages : public kv::MessageBoxes {
  public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Log adds a trailing newline and Append does not. Any output at all leaves text non-empty, which
// the tests comparing it to "" catch.
class RecordedLog : public kv::RunLog {
  public:
    void Log(const std::string& line) override { text += line + "\n"; }
    void Append(const std::string& more) override { text += more; }
    std::string text;
};

class SampleCompanyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sample is written with 600 audit records, which
        // GeneratedAuditTrailIsListedInOrderAcrossBlocks counts. The string_view only points into
        // the member bytes and makes no copy of them.
        bytes = myobw::WriteBytes(sample::SampleCompany({.auditRecords = 600}));
        kv::Services services = kv::DefaultServices();
        // The message sink is swapped for the recorder, so any message the reader raises while
        // opening or reading ends up in messages.shown rather than being displayed.
        services.messages = &messages;
        file = kv::MYOBFile::OpenBuffer(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), services,
            log);
        // A fatal failure in SetUp stops the fixture, and the test body is then not run. So no
        // test body dereferences a null or unopened file.
        ASSERT_TRUE(file && file->IsOpen());
    }

    // Every record of a table as field name to value text, in record-list order.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& name) {
        // Each row is a map keyed by field name. If two fields shared a name, the later one's
        // value would overwrite the earlier.
        auto table = file->GetTable(name);
        std::vector<std::map<std::string, std::string>> rows;
        // Reads until ReadRecord returns false. Each successful read adds exactly one row, so row
        // indices follow the order in which records are read.
        while (table->ReadRecord(true, -1)) {
            auto& row = rows.emplace_back();
            for (const auto& field : table->Fields)
                row[field->FieldName] = field->FieldValue();
        }
        return rows;
    }

    myobw::Bytes bytes;
    RecordedMessages messages;
    RecordedLog log;
    std::shared_ptr<kv::MYOBFile> file;
};

TEST_F(SampleCompanyTest, OpensWithoutAMessageAndListsEveryTable) {
    // Each name is followed by a newline, the last one included, so the list ends in "\n".
    EXPECT_EQ(file->getTableNames(),
              "chacc\ntxcod\ncurcy\ncards\naddr\nctran\nmemo\ninv\ncurtg\niline\n"
              "alpha\nitems\nauto\ntypes\naudit\n");
    EXPECT_EQ(file->FileSize, static_cast<std::int64_t>(bytes.size()));
    // Every table is opened once and the result is discarded. The two checks below then show that
    // opening all of them raised no message and logged nothing.
    for (const std::string& name : file->TableNames())
        file->GetTable(name);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(log.text, "");
}

TEST_F(SampleCompanyTest, LedgerTablesReadBackAsTheStepsExpect) {
    auto accounts = Rows("chacc");
    ASSERT_EQ(accounts.size(), 47u);
    // Here Record_ID is one more than the row index: row 3 holds record 4.
    EXPECT_EQ(accounts[3]["Record_ID"], "4");
    EXPECT_EQ(accounts[3]["Name"], "Cheque Account");
    EXPECT_EQ(accounts[3]["Account_Number"], "1110");
    EXPECT_EQ(accounts[3]["subAcctType"], "1");
    EXPECT_EQ(accounts[3]["Aggregate"], "0");
    EXPECT_EQ(accounts[3]["TaxCode"], "2");
    // Money fields read back as text with two decimals.
    EXPECT_EQ(accounts[3]["Pre_Activity"], "600.00");
    EXPECT_EQ(accounts[3]["Activity00"], "606.25");
    EXPECT_EQ(accounts[8]["Currency_Exchange_Account"], "10");
    EXPECT_EQ(accounts[0]["Parent"], "0");
    EXPECT_EQ(accounts[1]["Aggregate"], "1");
    EXPECT_NE(accounts[0].find("Post_Activity"), accounts[0].end());
    // Dates read back as their Julian day number in decimal text.
    EXPECT_EQ(accounts[0]["Last_Modified"], std::to_string(myobw::JulianDay(2011, 6, 30)));

    auto taxCodes = Rows("txcod");
    ASSERT_EQ(taxCodes.size(), 7u);
    EXPECT_EQ(taxCodes[0]["Code"], "GST");
    EXPECT_EQ(taxCodes[0]["Rate"], "10.00");
    // A zero rate reads back as ".00", with no digit before the point.
    EXPECT_EQ(taxCodes[1]["Rate"], ".00");

    auto currencies = Rows("curcy");
    ASSERT_EQ(currencies.size(), 4u);
    EXPECT_EQ(currencies[1]["Code"] + "@" + currencies[1]["Exchange_Rate"] + "@" +
                  currencies[1]["Link_AR"] + "@" + currencies[1]["Link_AP"],
              "USD@.75@6@15");
    // The streamed text is what gtest prints if the check fails.
    EXPECT_EQ(currencies[2]["Symbol"], "?") << "a character beyond ISO 8859-1";
}

TEST_F(SampleCompanyTest, DocumentsAndTheirCurrencyTagsReadBack) {
    auto documents = Rows("inv");
    ASSERT_EQ(documents.size(), 20u);
    EXPECT_EQ(documents[1]["Number"], "00000102");
    EXPECT_EQ(documents[1]["Type"], "22");
    EXPECT_EQ(documents[1]["Status"], "2");
    EXPECT_EQ(documents[1]["Original_Amount"], "200.00");
    EXPECT_EQ(documents[1]["Taxes"], "20.00");
    EXPECT_EQ(documents[1]["Paid"], "100.00");
    // The figures are consistent: 200.00 original plus 20.00 taxes, less 100.00 paid, gives the
    // 120.00 due.
    EXPECT_EQ(documents[1]["Total_Due"], "120.00");
    EXPECT_EQ(documents[2]["Currency_Tag"], "1");
    EXPECT_EQ(documents[2]["Date"], std::to_string(myobw::JulianDay(2011, 6, 2)));

    auto tags = Rows("curtg");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0]["Currency"], "2");
    // Unlike the other fields checked here, this name contains a space rather than an underscore.
    EXPECT_EQ(tags[0]["Exchange Rate"], ".74");
}

TEST_F(SampleCompanyTest, ItemTablesReadBackAsTheItemStepExpects) {
    auto items = Rows("items");
    ASSERT_EQ(items.size(), 1121u);
    EXPECT_EQ(items[0]["Item_Number"], "HW-100");
    EXPECT_EQ(items[0]["Units_in_Stock"], "40.00");
    EXPECT_EQ(items[0]["Asset_Account"], "7");
    EXPECT_EQ(items[0]["Vendor"], std::to_string(sample::kSupplierCard));
    // A tab inside a value is kept as it is.
    EXPECT_EQ(items[16]["Item_Number"], "tab\titem");
    auto builds = Rows("auto");
    ASSERT_EQ(builds.size(), 6u);
    EXPECT_EQ(builds[0]["Item"] + "/" + builds[0]["Component"] + "/" + builds[0]["Quantity"],
              "12/1/2.00");
    auto alpha = file->GetTable("alpha");
    // Positions 5 and 11 holding String1 and String7 are consistent with String1 to String7
    // filling positions 5 to 11 in turn.
    EXPECT_EQ(alpha->GetNthFieldName(5), "String1");
    EXPECT_EQ(alpha->GetNthFieldName(11), "String7");
    EXPECT_GT(alpha->NumFields, 11);
}

TEST_F(SampleCompanyTest, EveryFieldEncodingDecodes) {
    auto rows = Rows("types");
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 covers each encoding once. Times show the hour without a leading zero ("1:30"), Bits
    // is 24 characters, an empty Blob reads as "", and Memo's "\xC3\xA9" is é in UTF-8.
    const std::map<std::string, std::string> expected = {
        {"Small", "7"},          {"SmallAlt", "65535"},
        {"Count", "4294967295"}, {"Entered", "2454102"},
        {"At", "1:30"},          {"Amount", "1234.50"},
        {"Status", "2345"},      {"Bits", "000000000000000000000001"},
        {"Days", "~1~2"},        {"Blob", ""},
        {"Code", "ABC"},         {"Memo", "Caf\xC3\xA9 au lait"},
        {"Nothing", ""},         {"Closing", "last"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(rows[0][name], value) << name;
    EXPECT_EQ(rows[1]["At"], "23:59");
    // A negative amount below one keeps the sign and drops the leading zero: "-.50".
    EXPECT_EQ(rows[1]["Amount"], "-.50");
    EXPECT_EQ(rows[1]["Status"], "001A");
    EXPECT_EQ(rows[1]["Bits"], "100000000000000000000001");
    // A filled Blob reads back as 20 space-separated hex bytes, with trailing zero bytes included.
    EXPECT_EQ(rows[1]["Blob"], "00 1A FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(rows[1]["Code"], "AB CD");
    EXPECT_EQ(rows[1]["Memo"], "Line one line two");
    EXPECT_EQ(rows[2]["Days"], "~8~365");
    EXPECT_EQ(rows[2]["Code"], "A");
    EXPECT_EQ(rows[2]["Memo"], "Tab\tinside");
}

TEST_F(SampleCompanyTest, AddressStreetFillsThreeColumns) {
    auto rows = Rows("addr");
    ASSERT_EQ(rows.size(), 7u);
    // The street always reads back as three parts joined by two tabs. Fewer parts are padded with
    // empty ones, as in row 2, and an entirely empty street gives "\t\t" in row 5.
    EXPECT_EQ(rows[0]["String1"], "Level 4\t22 Queen St\tRear entrance");
    EXPECT_EQ(rows[2]["String1"], "1 High St\tSuite 2\t");
    // A carriage return stays inside its part rather than starting a new part.
    EXPECT_EQ(rows[4]["String1"], "Private Bag 9\rWellington Mail Centre\t\t");
    EXPECT_EQ(rows[5]["String1"], "\t\t");
    EXPECT_EQ(rows[6]["String1"], "Level 4\t22 Queen St\tRear entrance Dock 3");
    EXPECT_EQ(rows[0]["City"], "Melbourne");
    EXPECT_EQ(rows[0]["Salutation"], "Ann");
}

// Generated cards follow the sample's own and refer to addresses and notes
// the file holds, which refer back to them.
TEST(SampleCompanyGeneratedCards, ReferToRecordsThatExist) {
    // Only four generated cards are asked for; the test requires exactly that many to be found.
    const myobw::Bytes bytes = myobw::WriteBytes(sample::SampleCompany({.generatedCards = 4}));
    RecordedLog log;
    auto file = kv::MYOBFile::OpenBuffer(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        kv::DefaultServices(), log);
    ASSERT_TRUE(file && file->IsOpen());
    auto cards = file->GetTable("cards");
    auto addr = file->GetTable("addr");
    auto alpha = file->GetTable("alpha");
    // Looks a field up by name and returns its value text. The caller reads the target record
    // first, with ReadRecord or gotoRecord.
    auto field = [](kv::MYOBTable& table, const char* name) {
        return table.GetNamedFieldSet(name)->FieldValue();
    };
    int generated = 0;
    while (cards->ReadRecord(true, -1)) {
        // Generated cards are told apart from the sample's own cards by an identification starting
        // with 'G'.
        if (field(*cards, "Card_Identification").front() != 'G')
            continue;
        ++generated;
        const std::string card = std::to_string(cards->RecordID);
        // The card's address number is used as a record id in addr. The record found must point
        // back to this card through Card_Record_ID.
        addr->gotoRecord(kv::IntegerValue(field(*cards, "First_Address")));
        EXPECT_EQ(field(*addr, "Card_Record_ID"), card);
        EXPECT_NE(field(*addr, "City"), "");
        // A Second_Address of zero is skipped. Only a present second address is followed, and it
        // must carry Location "2".
        if (const auto second = kv::IntegerValue(field(*cards, "Second_Address"))) {
            addr->gotoRecord(second);
            EXPECT_EQ(field(*addr, "Card_Record_ID"), card);
            EXPECT_EQ(field(*addr, "Location"), "2");
        }
        // As with the second address, a Notes value of zero means there is nothing to follow.
        if (const auto notes = kv::IntegerValue(field(*cards, "Notes"))) {
            alpha->gotoRecord(notes);
            EXPECT_NE(field(*alpha, "String1"), "");
        }
    }
    EXPECT_EQ(generated, 4);
    EXPECT_EQ(log.text, "");
}

// Written in another year, every date of the sample keeps its month and day
// and moves by the same whole years: the spacing of the dates, the far-off ones
// included, stays as it is.
TEST(SampleCompanyDates, MoveWithTheYearTheSampleIsWrittenIn) {
    const kv::test::Company reference = sample::SampleCompanyRecords();
    for (const sample::CalendarDay writtenOn :
         {sample::CalendarDay{2026, 12, 8}, sample::CalendarDay{2027, 2, 10}}) {
        // Every date is expected to move by this whole number of years, taken from the year the
        // sample is written in against the reference writing day.
        const int years = writtenOn.year - sample::kTestWritingDay.year;
        const kv::test::Company company = sample::SampleCompanyRecords({.writtenOn = writtenOn});
        // Compared by its parts: a day moved on into the next month shows.
        auto expectMoved = [&](std::int64_t day, std::int64_t referenceDay, const char* what) {
            const kv::Date moved = kv::Date::FromJulianDay(day);
            const kv::Date before = kv::Date::FromJulianDay(referenceDay);
            // Comparing year, month and day separately catches a date that slid into the next
            // month. Adding a fixed number of days could not express this, because leap days make
            // the offset vary.
            EXPECT_EQ(std::tuple(moved.Year(), moved.Month(), moved.Day()),
                      std::tuple(before.Year() + years, before.Month(), before.Day()))
                << what << " written in " << writtenOn.year;
        };
        for (std::size_t i = 0; i < reference.accounts.size(); ++i)
            expectMoved(company.accounts[i].lastModified, reference.accounts[i].lastModified,
                        "account");
        for (std::size_t i = 0; i < reference.bankItems.size(); ++i) {
            const kv::test::BankItem& item = company.bankItems[i];
            const kv::test::BankItem& before = reference.bankItems[i];
            expectMoved(item.date, before.date, "bank item");
            // A reconciliation value of zero is not a date, so it is checked only when the
            // reference item has one.
            if (before.reconciled != 0)
                expectMoved(item.reconciled, before.reconciled, "reconciliation");
            EXPECT_EQ(item.year, before.year + years);
            // The item's year moves with the dates, while its period stays the same.
            EXPECT_EQ(item.period, before.period);
        }
        for (std::size_t i = 0; i < reference.invoices.size(); ++i)
            expectMoved(company.invoices[i].date, reference.invoices[i].date, "document");
    }
}

// A sample day its month lacks in the year the sample is written in is
// refused, not moved on to the next month.
TEST(SampleCalendar, RefusesADayItsMonthDoesNotHave) {
    // Written on 2027-02-10, expected years are 2027 plus yearsAfterYearEnd. So {1, 2, 29} is
    // 2028-02-29, which exists, while {0, 2, 29} would be 2027-02-29, which does not.
    const sample::SampleCalendar calendar(sample::CalendarDay{2027, 2, 10}); // 2028 is a leap year
    const struct {
        sample::SampleDay day;
        bool exists;
    } cases[] = {
        {{1, 2, 29}, true},  {{0, 2, 29}, false}, {{0, 2, 28}, true}, {{0, 4, 31}, false},
        {{0, 12, 31}, true}, {{0, 13, 1}, false}, {{0, 1, 0}, false}, {{0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.day.yearsAfterYearEnd) + " " +
                                 std::to_string(c.day.month) + "/" + std::to_string(c.day.day);
        if (!c.exists) {
            // DayOf and JulianDayOf must both refuse a missing day. Neither may roll it forward
            // into the next month.
            EXPECT_THROW(calendar.DayOf(c.day), std::invalid_argument) << what;
            EXPECT_THROW(calendar.JulianDayOf(c.day), std::invalid_argument) << what;
            continue;
        }
        const sample::CalendarDay date = calendar.DayOf(c.day);
        EXPECT_EQ(std::tuple(date.year, date.month, date.day),
                  std::tuple(2027 + c.day.yearsAfterYearEnd, c.day.month, c.day.day))
            << what;
    }
}

TEST_F(SampleCompanyTest, GeneratedAuditTrailIsListedInOrderAcrossBlocks) {
    auto audit = file->GetTable("audit");
    std::int64_t expectedId = 0;
    // Ids must run from 1 upward with no gap or repeat. ASSERT stops the test at the first id out
    // of order.
    while (audit->ReadRecord(true, -1))
        ASSERT_EQ(audit->RecordID, ++expectedId);
    EXPECT_EQ(expectedId, 600);
    // Jumps straight to one record instead of walking to it. The Reference check shows the jump
    // reads the record's own values.
    audit->gotoRecord(321);
    EXPECT_EQ(audit->GetNamedFieldSet("Reference")->FieldValue(), "AT100320");
}

} // namespace
