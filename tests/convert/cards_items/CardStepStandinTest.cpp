// The card step on the sample company against the Korvane stand-in: what
// reaches the Korvane document, and the indexes the later steps find cards by.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/convert/support/StandinStepTest.h"

namespace kv::test {
namespace {

using Texts = std::vector<std::string>;

// Each test opens the sample company through OpenSample, then runs the ledger steps and the card
// step on it and reads the resulting document.
class CardStepStandinTest : public StandinStepTest {
  protected:
    CardStepStandinTest() { OpenSample(); }

    // An ASSERT in a helper ends only the helper, so on a ledger failure the test body goes on and
    // fails on its own checks. Clearing the log leaves the card step's lines alone for the tests.
    void RunCardStep() {
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.LogTxt.clear();
        app.ProcessCardFile();
    }
};

TEST_F(CardStepStandinTest, EveryCardLandsWithItsCodeMarksNotesAndCurrency) {
    RunCardStep();
    // The whole log is compared, so any further line from the card step fails this test.
    EXPECT_EQ(app.LogTxt,
              "Card \"Overseas Client\" (record 15) refers to the currency record \"9\", which the "
              "MYOB file does not hold: converted without a currency\n"
              "Warning Only: Unexpected EOF for addr: possible MYOB file corruption\n");
    KorvaneDocument document(DocumentPath());
    // One row per card, each with its code, name, customer mark and supplier mark ("2" set, "0"
    // not), notes and currency. The codes follow CodePrefix numbering in row order: HAR000 comes
    // before HAR001, and the empty name gets 000001 because ". . ." already took 000000.
    const std::vector<Texts> expected = {
        {"ABS000", "A.B. Smith & Co", "2", "0", "Account on 30 days.;Call Ann before delivery",
         "AUD"},
        {"ABS001", "Absolute Audio", "0", "2", "", "USD"},
        {"ZHO000", "@home Furnishings", "2", "2",
         "Gate code 1234 Leave at reception;No Sunday deliveries", "NZD"},
        {"LI0000", "Li", "0", "0", "", ""},
        {"AB0000", "AB", "2", "0", "", "AUD"},
        {"AB0001", "AB0 Holdings", "0", "2", "", "AUD"},
        {"SMI000", "Smith Ltd", "2", "0", "", "AUD"},
        {"SMI001", "smith & sons", "0", "2", "", "AUD"},
        {"JRH000", "J. R. Hartley", "0", "0", "", ""},
        {"\xC3\x89LO000", "\xC3\x89lodie C\xC3\xB4t\xC3\xA9 Design", "2", "0", "", "EUR"},
        {"\xC3\x85NG000", "\xC3\x85ngstr\xC3\xB6m Labs", "0", "2", "", "EUR"},
        {"000000", ". . .", "2", "0", "", ""},
        {"000001", "", "2", "0", "", ""},
        {"K,T000", "K,T Couriers", "0", "2", "", "AUD"},
        {"OVE000", "Overseas Client", "2", "0", "", ""},
        {"MOV000", "Moved Away Pty Ltd", "2", "0", "", ""},
        {"HAR000", "Harbour View Caf\xC3\xA9", "2", "2", "Prefers email", ""},
        {"HAR001", "Harbour Stationers", "0", "2", "", "AUD"},
        {"BAY000", "Bayside Property Management", "0", "2", "", "AUD"},
        {"NOR000", "Northwind Holdings Pty Ltd", "2", "0", "", "AUD"},
    };
    // Ordering by rowid gives the rows in the order they were inserted.
    EXPECT_EQ(document.Query("SELECT code, name, customer, supplier, notes, currency FROM card "
                             "ORDER BY rowid"),
              expected);
}

TEST_F(CardStepStandinTest, BothAddressesLandInEveryColumn) {
    RunCardStep();
    KorvaneDocument document(DocumentPath());
    // Builds the 30 column names, addr1_ then addr2_ with the same 15 parts each, in the order the
    // expected lists give them.
    std::string columns;
    for (const char* address : {"addr1_", "addr2_"})
        for (const char* part :
             {"street1", "street2", "street3", "city", "state", "postcode", "country", "phone1",
              "phone2", "phone3", "fax", "email", "www", "contact", "salutation"})
            columns += std::string(columns.empty() ? "" : ", ") + address + part;
    // Returns the card's 30 address cells, or an empty list when no card has that code, so a
    // missing card fails the comparison instead of reaching front() on an empty result.
    auto addresses = [&](const std::string& code) {
        const auto rows =
            document.Query("SELECT " + columns + " FROM card WHERE code = '" + code + "'");
        return rows.empty() ? Texts() : rows.front();
    };
    // Fifteen empty cells stand for one address with nothing in it.
    const Texts none(15, "");
    EXPECT_EQ(addresses("ABS000"), (Texts{"Level 4",
                                          "22 Queen St",
                                          "Rear entrance",
                                          "Melbourne",
                                          "VIC",
                                          "3000",
                                          "Australia",
                                          "03 9000 0001",
                                          "03 9000 0002",
                                          "0400 000 003",
                                          "03 9000 0009",
                                          "accounts@absmith.example.com",
                                          "www.absmith.example.com",
                                          "Ann Smith",
                                          "Ann",
                                          "PO Box 77",
                                          "",
                                          "",
                                          "Melbourne",
                                          "VIC",
                                          "3001",
                                          "Australia",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "",
                                          ""}));
    // Built as the first address's 15 cells, with the second address's 15 cells appended after
    // them.
    Texts zho = {"Unit 3",
                 "5 Beach Rd",
                 "",
                 "Auckland",
                 "",
                 "1010",
                 "New Zealand",
                 "+64 9 000 0003",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "Rewi Parata",
                 ""};
    zho.insert(zho.end(), {"Private Bag 9,Wellington Mail Centre", "", "", "Wellington", "", "6140",
                           "New Zealand", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(addresses("ZHO000"), zho);
    Texts har = {"Level 4",
                 "22 Queen St",
                 "Rear entrance Dock 3",
                 "Auckland",
                 "",
                 "1010",
                 "New Zealand",
                 "",
                 "",
                 "",
                 "",
                 "ap@harbourview.example.co.nz",
                 "",
                 "",
                 ""};
    har.insert(har.end(), none.begin(), none.end());
    EXPECT_EQ(addresses("HAR000"), har);
    // An address record of empty texts and an address the file lacks both give all 30 cells empty,
    // so the document cannot tell the two apart.
    Texts empty = none;
    empty.insert(empty.end(), none.begin(), none.end());
    EXPECT_EQ(addresses("LI0000"), empty) << "an address record of empty texts";
    EXPECT_EQ(addresses("MOV000"), empty) << "an address the file does not hold";
}

// The invoice step finds every card by its code, the item step every supplier.
TEST_F(CardStepStandinTest, IndexesNameTheCardsOfTheDocument) {
    RunCardStep();
    KorvaneDocument document(DocumentPath());
    // All 20 cards of the sample are in the card index.
    ASSERT_EQ(app.CardIDX.Count(), 20u);
    // Each indexed code must name exactly one card row, which also shows that codes are unique in
    // the document.
    for (const auto& [recordID, code] : app.CardIDX)
        EXPECT_EQ(document.Query("SELECT code FROM card WHERE code = '" + code + "'").size(), 1u)
            << recordID;
    Texts suppliers;
    // The expected IDs run 2, 3, 6, 8, 11, so the index yields entries in numeric record order,
    // not text order, which would put "11" before "2".
    for (const auto& [recordID, code] : app.SupplierIDX) {
        suppliers.push_back(recordID);
        // Each supplier's code must match its card index entry, and its row must carry the
        // supplier mark "2".
        EXPECT_EQ(app.CardIDX.Value(recordID), code);
        EXPECT_EQ(document.Query("SELECT supplier FROM card WHERE code = '" + code + "'"),
                  std::vector<Texts>{{"2"}});
    }
    EXPECT_EQ(suppliers, (Texts{"2", "3", "6", "8", "11", "14", "17", "18", "19"}));
}

} // namespace
} // namespace kv::test
