// The shipped import maps read every cell of the files the conversion steps
// write, and the document keeps each of them.

#include "StandinFixture.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

class ResourceMaps : public BooksTest {
  protected:
    // Because ASSERT_EQ sits in a void helper, a failed import returns only from here and the
    // calling test carries on, with its later checks failing instead. The message gives the map
    // name and the import error log.
    void Import(const std::string& header, const std::vector<Cells>& rows, const std::string& map) {
        const EventReply reply = ImportRows(header, rows, map);
        ASSERT_EQ(reply.error, 0) << map << ": " << ::testing::PrintToString(ErrorLog());
    }
};

// The chart row's fifteen tab-separated cells come back from the account columns in the same
// order. The last cell, "0", lands in is_header.
TEST_F(ResourceMaps, TheChartKeepsAllFifteenColumns) {
    ASSERT_EQ(
        ImportFile(std::string(kChartHeader) +
                       "12000\tPetty Cash\tBK\tD1\tE\tC1\tPL\tG-1\tC2\tC3\tC4\t123-456\tBlue\t"
                       "Float\t0\n",
                   ":/Account")
            .error,
        0);
    EXPECT_EQ(FirstRow("SELECT code, name, type, dept_group, tax_code, cat, pl, accts_code, cat2, "
                       "cat3, cat4, bank_acct_num, colour, comments, is_header FROM account "
                       "WHERE code = '12000'"),
              (std::vector<std::string>{"12000", "Petty Cash", "BK", "D1", "E", "C1", "PL", "G-1",
                                        "C2", "C3", "C4", "123-456", "Blue", "Float", "0"}));
}

// Historic journal lines and month-end adjustments share JnlXfer.impo and go into one document.
// The expected rows show the two kinds getting different memos, user1 and description: "June" and
// an empty description for a historic line, the date text and the row's own description for an
// adjustment.
TEST_F(ResourceMaps, JnlXferReadsTheHistoricJournalAndTheAdjustmentsWithTheirDescription) {
    Import(kJournalHeader,
           {JournalCells(kRowDate, "11110", "1500.00"), JournalCells(kRowDate, "41000", "-1500")},
           "JnlXfer.impo");
    Import(kJournalHeader,
           {AdjustmentCells(kRowDate, "11200", "-12.50", "Adj for Tax on AR"),
            AdjustmentCells(kRowDate, "GSTREC", "12.50", "Adj for Tax on AR")},
           "JnlXfer.impo");
    const char* columns = "SELECT date, memo, account, amount_cents, user1, description "
                          "FROM journal_line WHERE account = ";
    EXPECT_EQ(FirstRow(std::string(columns) + "'11110'"),
              (std::vector<std::string>{"2011-06-30", "June from MYOB for month ending 30/06/2011",
                                        "11110", "150000", "June", ""}));
    // An adjustment amount of "-12.50" is stored as -1250 cents.
    EXPECT_EQ(FirstRow(std::string(columns) + "'11200'"),
              (std::vector<std::string>{"2011-06-30", "Adj on Outstanding Transactions", "11200",
                                        "-1250", "30/06/2011", "Adj for Tax on AR"}));
}

TEST_F(ResourceMaps, CardXferReadsBothAddressesTheNotesAndTheCurrency) {
    const Cells row = CardCells("CAT000", "Cat & Co", "2", "2", "AUD");
    Import(kCardHeader, {row}, "cardXfer.impo");
    // The column list is the four card columns, then street1 to salutation for each of the two
    // addresses, then notes and currency. This matches the row's cells in order, all but its empty
    // last one.
    std::string columns = "code, name, customer, supplier";
    for (const char* address : {"addr1_", "addr2_"})
        for (const char* part :
             {"street1", "street2", "street3", "city", "state", "postcode", "country", "phone1",
              "phone2", "phone3", "fax", "email", "www", "contact", "salutation"})
            columns += std::string(", ") + address + part;
    const std::vector<std::string> stored =
        FirstRow("SELECT " + columns + ", notes, currency FROM card WHERE code = 'CAT000'");
    EXPECT_EQ(stored, Cells(row.begin(), row.end() - 1)) << "every cell but the empty last one";
    // Index 4 is addr1_street1, the first address cell after code, name, customer and supplier.
    // Adding kCardAddressCells reaches addr2_street1.
    EXPECT_EQ(stored.at(4), "A1 CAT000 1");
    EXPECT_EQ(stored.at(4 + kCardAddressCells), "A2 CAT000 1");
}

TEST_F(ResourceMaps, ItemXferReadsEveryAccountNumberAndText) {
    // NUT has cells 7, 8, 9 and 11 blanked and no supplier, to show how the map stores empty
    // cells.
    Import(kItemHeader,
           {ItemCells("GEAR", "SUP000"),
            With(With(With(With(ItemCells("NUT", ""), 7, ""), 8, ""), 9, ""), 11, "")},
           "itemXfer.impo");
    const char* columns =
        "SELECT code, name, cog_acct, sales_acct, stock_acct, sell_unit, sell_price_cents, "
        "buy_price_cents, reorder_qty, supplier, min_level, type, alpha1, alpha2, alpha3, alpha4, "
        "alpha5, alpha6, alpha7, use_description, colour FROM product WHERE code = ";
    // Prices come back in cents ("1250", "500"), and the two quantities come back with a decimal
    // part ("10.0", "2.0").
    EXPECT_EQ(
        FirstRow(std::string(columns) + "'GEAR'"),
        (std::vector<std::string>{"GEAR", "Item GEAR", "51000",  "41000", "11300", "ea", "1250",
                                  "500",  "10.0",      "SUP000", "2.0",   "P",     "T1", "T2",
                                  "T3",   "T4",        "T5",     "T6",    "T7",    "1",  "RED"}));
    // Blank numeric cells come back as "NULL", but the blank supplier is kept as empty text.
    EXPECT_EQ(FirstRow("SELECT sell_price_cents, buy_price_cents, reorder_qty, supplier, min_level "
                       "FROM product WHERE code = 'NUT'"),
              (std::vector<std::string>{"NULL", "NULL", "NULL", "", "NULL"}));
}

TEST_F(ResourceMaps, StockAdjXferPutsTheThirdCellIntoTheAccountOfItsRole) {
    const char* columns = "SELECT code, name, cog_acct, sales_acct, stock_acct FROM product WHERE "
                          "code = ";
    // The fixture's StockAdj has only a cost and a stock account, and Misc has only a cost and a
    // sales account.
    EXPECT_EQ(FirstRow(std::string(columns) + "'StockAdj'"),
              (std::vector<std::string>{"StockAdj", "StockAdj", "51000", "NULL", "11300"}));
    EXPECT_EQ(FirstRow(std::string(columns) + "'Misc'"),
              (std::vector<std::string>{"Misc", "Misc", "51000", "41000", "NULL"}));
    // A lookup of a NULL account answers the empty string.
    EXPECT_EQ(Eval("Lookup(`StockAdj`, `Product.SalesAcct`)").directObject, "");
    // The stored code is "Misc", yet `MISC` finds it, so the lookup does not depend on letter
    // case.
    EXPECT_EQ(Eval("Lookup(`MISC`, `Product.SalesAcct`)").directObject, "41000");

    // Without a bought item the StockAdj text has no cost account.
    ASSERT_EQ(MakeDocument(document_).error, 0);
    // This builds a fresh document holding only the chart, so no bought item exists.
    ASSERT_EQ(ImportFile(BooksChart(), ":/Account").error, 0);
    ASSERT_EQ(ImportText("StockAdj\t\t11300", "StockAdjXfer.impo").error, 0);
    // With no bought item, the empty second cell is stored as empty text in cog_acct, not as NULL.
    EXPECT_EQ(FirstRow(std::string(columns) + "'StockAdj'"),
              (std::vector<std::string>{"StockAdj", "StockAdj", "", "NULL", "11300"}));
}

TEST_F(ResourceMaps, StockXferKeepsEveryLineAndItsValueInCents) {
    // 1.5 units at 0.09 are worth 0.135: 0.14 in cents, as the StockAdj line books.
    Import(kStockHeader,
           {StockItemCells("100", "WIDGET", "1.5", "0.09"), StockAdjCells("100", "0.14")},
           "stockXfer.impo");
    const char* columns = "SELECT ref, date, account, product, quantity, unit_value, memo, "
                          "value_cents FROM stock_line WHERE product = ";
    EXPECT_EQ(FirstRow(std::string(columns) + "'WIDGET'"),
              (std::vector<std::string>{"100", "2011-06-30", "11300", "WIDGET", "1.5", "0.09", "",
                                        "14"}));
    // The StockAdj line carries quantity -1.0 and -14 cents, the exact opposite of WIDGET's 14.
    // Together the pair leaves account 11300 unchanged.
    EXPECT_EQ(FirstRow(std::string(columns) + "'StockAdj'"),
              (std::vector<std::string>{"100", "2011-06-30", "11300", "StockAdj", "-1.0", "0.14",
                                        "Opening stock of 0.14", "-14"}));
}

TEST_F(ResourceMaps, TheBuildMapKeepsEachComponent) {
    // An empty header means the build rows are read from the first line. The quantity "2" is
    // stored as 2.0.
    Import("", {BuildCells("WIDGET", "2", "BOLT"), BuildCells("WIDGET", "0.5", "Misc")}, ":/Build");
    // ORDER BY rowid keeps the components in the order they were imported.
    EXPECT_EQ(Column("SELECT product || ':' || quantity || ':' || component FROM build_component "
                     "ORDER BY rowid"),
              (std::vector<std::string>{"WIDGET:2.0:BOLT", "WIDGET:0.5:Misc"}));
}

TEST_F(ResourceMaps, InvoiceXferReadsAllTwelveCells) {
    // Given "77", InvoiceCells yields our_ref "77" and their_ref "T-77". The expected row shows
    // amounts stored in cents: 11000 outstanding and 1000 tax.
    Import(kInvoiceHeader, {InvoiceCells("CI", "SUP000", "77")}, "InvoiceXfer.impo");
    EXPECT_EQ(
        FirstRow("SELECT type, card, date, our_ref, their_ref, currency, outstanding_cents, "
                 "tax_code, tax_cents, description, account, colour FROM invoice"),
        (std::vector<std::string>{"CI", "SUP000", "2011-06-30", "77", "T-77", "USD", "11000", "G",
                                  "1000", "Invoice Amt: 120.00USD@0.75", "11200", "Green"}));
}

TEST_F(ResourceMaps, UnPresXferReadsAllNineCells) {
    // "-45.00" is stored as -4500 cents. The stored row holds all nine cells.
    Import(kBankItemHeader, {BankItemCells("CP", "11110", "-45.00")}, "UnPresXfer.impo");
    EXPECT_EQ(
        FirstRow("SELECT type, date, account, amount_cents, our_ref, to_from, memo, tax_code, "
                 "colour FROM bank_item"),
        (std::vector<std::string>{"CP", "2011-06-30", "11110", "-4500", "1001", "Acme", "Cheque",
                                  "E", "green"}));
}

TEST_F(ResourceMaps, OrderXferReadsAllFourteenCells) {
    Import(kOrderHeader, {OrderCells("SO", "WIDGET", "41000")}, "OrderXfer.impo");
    EXPECT_EQ(FirstRow("SELECT type, card, date, our_ref, their_ref, description, quantity, "
                       "product, account, price_cents, discount, line_desc, repeat_quantity, "
                       "repeat_price_cents FROM order_line"),
              (std::vector<std::string>{"SO", "ACM000", "2011-06-30", "55", "PO-9", "From MYOB",
                                        "6.0", "WIDGET", "41000", "1250", "5.0", "Blue widgets",
                                        "6.0", "1250"}));
}

// A whole conversion in the steps' order: after the month-end adjustments every
// account holds the balance it had before the bank items came in.
TEST_F(ResourceMaps, TheAdjustmentsJournalRestoresEveryBalanceAfterTheBankItems) {
    // The three lines sum to zero: 150000 - 100000 - 50000 cents.
    Import(kJournalHeader,
           {JournalCells(kRowDate, "11110", "1500.00"), JournalCells(kRowDate, "41000", "-1000.00"),
            JournalCells(kRowDate, "PL", "-500")},
           "JnlXfer.impo");
    // The item line and its StockAdj line both post to 11300 and offset each other (10 × 2.50 =
    // 25.00 against -25.00). That is why 11300 does not appear in the balances checked next.
    Import(kStockHeader,
           {StockItemCells("100", "WIDGET", "10", "2.5"), StockAdjCells("100", "25.00")},
           "stockXfer.impo");
    Import("", {BuildCells("WIDGET", "2", "BOLT")}, ":/Build");
    // Only accounts with a non-zero balance are listed, so an account that returns to zero drops
    // out of the result.
    const std::string balances = "SELECT account || '=' || balance_cents FROM account_balance "
                                 "WHERE balance_cents <> 0 ORDER BY account";
    const std::vector<std::string> before = Column(balances);
    EXPECT_EQ(before, (std::vector<std::string>{"11110=150000", "41000=-100000", "PL=-50000"}));

    // A payment takes its amount off the bank account, a deposit adds it.
    Import(kBankItemHeader,
           {BankItemCells("CP", "11110", "45.00"), BankItemCells("CR", "11110", "20.00"),
            BankItemCells("cp", "11110", "-.50")},
           "UnPresXfer.impo");
    // CP 45.00 posts -4500, CR 20.00 posts +2000, and lowercase "cp" with -.50 posts +50, each
    // against SETUP. So 150000 - 4500 + 2000 + 50 = 147550 for 11110, and SETUP holds 4500 - 2000
    // - 50 = 2450.
    EXPECT_EQ(Column(balances), (std::vector<std::string>{"11110=147550", "41000=-100000",
                                                          "PL=-50000", "SETUP=2450"}));
    Import(kInvoiceHeader, {InvoiceCells("DI", "ACM000", "00001234")}, "InvoiceXfer.impo");
    // Nothing checks the balances between here and the adjustments, so the invoice and order
    // imports only need to leave them where the bank items put them.
    Import(kOrderHeader, {OrderCells("SO", "WIDGET", "41000"), OrderCells("PO", "MISC", "51000")},
           "OrderXfer.impo");
    // The unpresented total of the month: the payments less the deposits.
    Import(kJournalHeader,
           {AdjustmentCells(kRowDate, "11110", "24.50", "Adj for Unpresented Items"),
            AdjustmentCells(kRowDate, "SETUP", "-24.50", "Adj for Unpresented Items")},
           "JnlXfer.impo");
    // The +24.50 on 11110 brings it from 147550 back to 150000. The -24.50 on SETUP zeroes it, so
    // SETUP leaves the list and it equals the one taken before.
    EXPECT_EQ(Column(balances), before);
    // Each bank item posts one pair to 11110 and SETUP. The pairs are ordered by line and then
    // account, and each pair sums to zero.
    EXPECT_EQ(Column("SELECT account || '=' || amount_cents FROM posting WHERE source = "
                     "'bank_item' ORDER BY line, account"),
              (std::vector<std::string>{"11110=-4500", "SETUP=4500", "11110=2000", "SETUP=-2000",
                                        "11110=50", "SETUP=-50"}));
}

} // namespace
} // namespace kv::standin::test
