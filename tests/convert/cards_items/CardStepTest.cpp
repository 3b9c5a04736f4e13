// The card step against a Korvane simulated in memory: the import file it
// hands over, byte for byte, the run indexes and the run log.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/convert/support/ImportRows.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

using Cells = std::vector<std::string>;

// Concatenates the cell lists in the given order, so a row can be built from its lead cells, two
// address blocks and trailing cells.
Cells Join(std::initializer_list<Cells> parts) {
    Cells cells;
    for (const Cells& part : parts)
        cells.insert(cells.end(), part.begin(), part.end());
    return cells;
}

// Both addresses use the same 15 headings, so this list is joined into the header twice.
const Cells kAddressHeadings = {
    "addr.String1",  "addr.String1.2", "addr.String1.3", "addr.City",         "addr.State",
    "addr.Postcode", "addr.Country",   "addr.Phone1",    "addr.Phone2",       "addr.Phone3",
    "addr.Fax",      "addr.Email",     "addr.WWW",       "addr.Contact_Name", "addr.Salutation"};
// An address the card lacks is written as 15 empty cells, so every row keeps its cells at the same
// positions.
const Cells kNoAddress(15, "");

// The header has 4 leading columns, two 15-column address blocks, then notes and currency: 36
// headings in all.
const std::string kHeader = Line(Join({{"Code", "Name", "custType", "Supptype"},
                                       kAddressHeadings,
                                       kAddressHeadings,
                                       {"alpha.String1", "Currency"}}));

// Two currencies and the one account the ledger steps need, and four cards:
// every kind, names with a TAB and a carriage return, both addresses, a street
// in three lines and one with a carriage return inside a line, notes, and
// references to an address, notes and a currency the file does not hold.
Company FixtureCompany() {
    Company company;
    company.taxCodes = {{.id = 1, .code = "GST", .rate = 10}};
    company.currencies = {{.id = 1, .code = "AUD"}, {.id = 2, .code = "USD", .exchangeRate = 0.75}};
    company.accounts = {{.id = 1, .number = 1110, .name = "Cheque Account", .subType = 1}};
    // Card types map to marks as the expected rows show: 15 is customer only ("2","0"), 16
    // supplier only, 14 both, and 17 neither. Card 4 points at address 99, notes 98 and currency
    // 9, none of which the company holds.
    company.cards = {
        {.id = 1,
         .name = "A.B. Smith & Co",
         .type = 15,
         .firstAddress = 1,
         .secondAddress = 2,
         .notes = 1,
         .currency = 1},
        {.id = 2, .name = "Absolute\tAudio", .type = 16, .firstAddress = 3, .currency = 2},
        {.id = 3, .name = "smith\rjones", .type = 14, .notes = 2},
        {.id = 4, .name = "Li", .type = 17, .firstAddress = 99, .notes = 98, .currency = 9},
    };
    // Address 1's street is split on \r\n over the three street cells. Address 3's lone \r stays
    // inside one cell as a comma, and its tab becomes a blank, giving "1 High St,Rear" and "West
    // Perth".
    company.addresses = {
        {.id = 1,
         .card = 1,
         .street = "Level 4\r\n22 Queen St\r\nRear entrance",
         .city = "Melbourne",
         .state = "VIC",
         .postcode = "3000",
         .country = "Australia",
         .phone1 = "03 9000 0001",
         .fax = "03 9000 0009",
         .email = "ann@absmith.example.com",
         .www = "absmith.example.com",
         .contact = "Ann Smith",
         .salutation = "Ann"},
        {.id = 2,
         .card = 1,
         .location = 2,
         .street = "PO Box 77",
         .city = "Melbourne",
         .state = "VIC",
         .postcode = "3001",
         .country = "Australia"},
        {.id = 3,
         .card = 2,
         .street = "1 High St\rRear",
         .city = "West\tPerth",
         .state = "WA",
         .postcode = "6000"},
    };
    // In notes a lone \r becomes ';' and \r\n a blank: "Gate code\r\n1234\rNo Sundays" gives "Gate
    // code 1234;No Sundays".
    company.alphaRecords = {{.id = 1, .strings = {"Account on 30 days.\rCall Ann"}},
                            {.id = 2, .strings = {"Gate code\r\n1234\rNo Sundays"}}};
    return company;
}

// Address 1 as written: its street over three cells, and empty Phone2 and Phone3 because the
// record sets neither.
const Cells kFirstAddressOfCard1 = {"Level 4",
                                    "22 Queen St",
                                    "Rear entrance",
                                    "Melbourne",
                                    "VIC",
                                    "3000",
                                    "Australia",
                                    "03 9000 0001",
                                    "",
                                    "",
                                    "03 9000 0009",
                                    "ann@absmith.example.com",
                                    "absmith.example.com",
                                    "Ann Smith",
                                    "Ann"};
const Cells kSecondAddressOfCard1 = {
    "PO Box 77", "", "", "Melbourne", "VIC", "3001", "Australia", "", "", "", "", "", "", "", ""};
const Cells kAddressOfCard2 = {
    "1 High St,Rear", "", "", "West Perth", "WA", "6000", "", "", "", "", "", "", "", "", ""};

// Each test builds its own company and opens it through Open, and the step hands its import to the
// simulated Korvane held in korvane.
class CardStepTest : public StepTest {
  protected:
    // The ledger steps, then the card step; the run log holds the card step's lines only.
    void RunCardStep(const Company& company) {
        Open(company);
        // An ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.LogTxt.clear();
        app.ProcessCardFile();
    }
    // The card step on the first card alone, from a file without these tables and fields.
    void RunFirstCardWithout(const std::set<std::string>& tables,
                             const std::set<std::string>& fields) {
        // Only card 1 is kept, so one row and one log line decide each case.
        Company company = FixtureCompany();
        company.cards.resize(1);
        company.missingTables = tables;
        company.missingFields = fields;
        // Imports from earlier loop rounds are dropped, so the checks see only this run's import.
        korvane->imports.clear();
        RunCardStep(company);
    }
    // Looks up the import handed over under the name cardXfer.impo and returns its text.
    const std::string& Imported() { return korvane->ImportWith("cardXfer.impo").data; }
};

TEST_F(CardStepTest, ImportFileHoldsEveryCardWithBothAddressesNotesAndCurrency) {
    RunCardStep(FixtureCompany());
    // The same rules as for addresses hold for names: card 2's tab becomes a blank and card 3's \r
    // a comma. "smith,jones" still takes the prefix SMI, because its first three characters come
    // before the comma.
    EXPECT_EQ(Imported(),
              kHeader +
                  Line(Join({{"ABS000", "A.B. Smith & Co", "2", "0"},
                             kFirstAddressOfCard1,
                             kSecondAddressOfCard1,
                             {"Account on 30 days.;Call Ann", "AUD", ""}})) +
                  Line(Join({{"ABS001", "Absolute Audio", "0", "2"},
                             kAddressOfCard2,
                             kNoAddress,
                             {"", "USD", ""}})) +
                  Line(Join({{"SMI000", "smith,jones", "2", "2"},
                             kNoAddress,
                             kNoAddress,
                             {"Gate code 1234;No Sundays", "", ""}})) +
                  Line(Join({{"LI0000", "Li", "0", "0"}, kNoAddress, kNoAddress, {"", "", ""}})));
    // Card 4's missing address 99 and notes 98 give only empty cells and no line of their own.
    // Only its missing currency 9 is logged.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "Warning Only: Unexpected EOF for addr: possible MYOB file corruption",
                  "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption",
                  "Card \"Li\" (record 4) refers to the currency record \"9\", which the MYOB file "
                  "does not hold: converted without a currency"}));
    // The working file KVCards.txt is not left behind in the run folder once the import is handed
    // over.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVCards.txt")));
}

TEST_F(CardStepTest, IndexesHoldEveryCardAndTheSuppliersUnderTheirCodes) {
    RunCardStep(FixtureCompany());
    struct Entry {
        const char* recordID;
        const char* code;
        bool supplier;
    } entries[] = {{"1", "ABS000", false},
                   {"2", "ABS001", true},
                   {"3", "SMI000", true},
                   {"4", "LI0000", false}};
    // Only the two cards with the supplier mark, 2 and 3, enter the supplier index.
    ASSERT_EQ(app.CardIDX.Count(), 4u);
    ASSERT_EQ(app.SupplierIDX.Count(), 2u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(app.CardIDX.Lookup(entry.recordID), entry.code) << entry.recordID;
        // Lookup gives an empty text for a key it does not hold, so non-suppliers are checked
        // against "".
        EXPECT_EQ(app.SupplierIDX.Lookup(entry.recordID), entry.supplier ? entry.code : "")
            << entry.recordID;
    }
}

TEST_F(CardStepTest, ASecondRunNumbersAfreshAndForgetsTheCardsOfTheFirst) {
    RunCardStep(FixtureCompany());
    // Entries planted between runs must be gone after the second run, and numbering starts again
    // from 000, so the second run reproduces the first run's codes.
    app.CardIDX.Set("77", "OLD000");
    app.SupplierIDX.Set("77", "OLD000");
    app.ProcessCardFile();
    EXPECT_EQ(app.CardIDX.Count(), 4u);
    EXPECT_EQ(app.CardIDX.Value("1"), "ABS000");
    EXPECT_FALSE(app.SupplierIDX.HasKey("77"));
    // The latest import must equal the one Imported finds, so a rerun hands over the same file.
    EXPECT_EQ(korvane->imports.back().data, Imported());
}

TEST_F(CardStepTest, EmptyCardTableImportsTheHeaderAlone) {
    Company company = FixtureCompany();
    company.cards.clear();
    // With an empty card table the header is still written and imported, and nothing is logged.
    RunCardStep(company);
    EXPECT_EQ(Imported(), kHeader);
    EXPECT_EQ(app.CardIDX.Count(), 0u);
    EXPECT_EQ(app.SupplierIDX.Count(), 0u);
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(CardStepTest, WithoutACardTableNothingIsImportedAndTheIndexesAreEmpty) {
    Company company = FixtureCompany();
    company.missingTables = {"cards"};
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    // The entries are planted before the step, which must still clear them although it converts
    // nothing.
    app.CardIDX.Set("1", "OLD000");
    app.SupplierIDX.Set("1", "OLD000");
    app.LogTxt.clear();
    app.ProcessCardFile();
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"The MYOB file has no cards table: no card is converted"});
    // Unlike an empty card table, which still imports a header, a missing table gives no import at
    // all.
    EXPECT_FALSE(korvane->Imported("cardXfer.impo"));
    EXPECT_EQ(app.CardIDX.Count(), 0u);
    EXPECT_EQ(app.SupplierIDX.Count(), 0u);
}

// Without an address or notes table, or with fewer fields than the row takes,
// every card is still written with all its columns: the missing cells empty.
TEST_F(CardStepTest, MissingAddressOrNotesTablesAndFieldsLeaveTheirCellsEmpty) {
    // In the short addr case the first address keeps its first 9 cells (the three street lines
    // through Phone2). The last 6 are empty: Phone3, the table's last field, plus the five columns
    // the log names. The second address is unchanged, since it filled none of those cells.
    struct Case {
        const char* what;
        std::set<std::string> missingTables;
        std::set<std::string> missingFields;
        std::string logLine;
        Cells firstAddress, secondAddress;
        std::string notes;
    } cases[] = {
        {"no addr table",
         {"addr"},
         {},
         "The MYOB file has no addr table: the cards are converted without addresses",
         kNoAddress,
         kNoAddress,
         "Account on 30 days.;Call Ann"},
        {"no alpha table",
         {"alpha"},
         {},
         "The MYOB file has no alpha table: the cards are converted without notes",
         kFirstAddressOfCard1,
         kSecondAddressOfCard1,
         ""},
        // Phone3 is then the table's last field, which the reader never decodes.
        {"a short addr table",
         {},
         {"addr.Fax", "addr.Email", "addr.WWW", "addr.Contact_Name", "addr.Salutation",
          "addr.Last_Modified"},
         "The MYOB addr table has only 13 fields: the address columns Fax, Email, WWW, "
         "Contact_Name and Salutation are read by position past its last field and are left "
         "empty",
         Join(
             {Cells(kFirstAddressOfCard1.begin(), kFirstAddressOfCard1.begin() + 9), Cells(6, "")}),
         kSecondAddressOfCard1,
         "Account on 30 days.;Call Ann"},
        {"a short alpha table",
         {},
         {"alpha.String1", "alpha.String2", "alpha.String3", "alpha.String4", "alpha.String5",
          "alpha.String6", "alpha.String7", "alpha.String8", "alpha.Last_Modified"},
         "The MYOB alpha table has only 5 fields: the notes column String1 is read by position "
         "past its last field and is left empty",
         kFirstAddressOfCard1,
         kSecondAddressOfCard1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFirstCardWithout(c.missingTables, c.missingFields);
        // Whatever is missing, the row keeps all its cells, and the AUD currency of card 1 is
        // unaffected.
        EXPECT_EQ(Imported(), kHeader + Line(Join({{"ABS000", "A.B. Smith & Co", "2", "0"},
                                                   c.firstAddress,
                                                   c.secondAddress,
                                                   {c.notes, "AUD", ""}})));
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logLine});
        EXPECT_EQ(app.CardIDX.Count(), 1u);
    }
}

// A table without a field in the middle (older files lack WWW, and the last
// field) has the later fields one place earlier: the line names the fields the
// table has and the columns read past them, not a field the file holds.
TEST_F(CardStepTest, AddrTableWithoutAFieldInTheMiddleIsNamedByItsFieldCount) {
    // Removing WWW and Last_Modified leaves 17 fields, so only Salutation lies past the end.
    // Removing Phone2 as well leaves 16, which pushes Contact_Name past the end too.
    struct Case {
        std::set<std::string> missingFields;
        std::string logLine;
    } cases[] = {
        {{"addr.WWW", "addr.Last_Modified"},
         "The MYOB addr table has only 17 fields: the address column Salutation is read by "
         "position past its last field and is left empty"},
        {{"addr.Phone2", "addr.WWW", "addr.Last_Modified"},
         "The MYOB addr table has only 16 fields: the address columns Contact_Name and "
         "Salutation are read by position past its last field and are left empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        RunFirstCardWithout({}, c.missingFields);
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logLine});
    }
}

// An older file without the Currency field: every card moves as a card without
// a currency does, and the reader's one line is all the log says of it.
TEST_F(CardStepTest, CardWithoutACurrencyFieldIsWrittenWithoutACurrency) {
    Company company = FixtureCompany();
    company.missingFields = {"cards.Currency"};
    RunCardStep(company);
    const std::vector<Row> rows = Rows(Imported());
    // One header line and four card rows.
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t card = 1; card < rows.size(); ++card)
        EXPECT_EQ(rows[card].at(35), "") << rows[card].at(0);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "Warning Only: Old MYOB file is missing field in table cards: Currency",
                  "Warning Only: Unexpected EOF for addr: possible MYOB file corruption",
                  "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption"}));
}

TEST_F(CardStepTest, ImportFileThatCannotBeMadeEndsTheStep) {
    Open(FixtureCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    // A directory at the working file's path makes creating the file fail.
    std::filesystem::create_directory(InRunFolder("KVCards.txt"));
    app.ProcessCardFile();
    // The failure is reported as a message to the user, and neither an import nor any index entry
    // follows it.
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVCards.txt"});
    EXPECT_FALSE(korvane->Imported("cardXfer.impo"));
    EXPECT_EQ(app.CardIDX.Count(), 0u);
}

} // namespace
} // namespace kv::test
