// Imports land whole or not at all: a row that breaks a rule of the document
// rejects the import and is named in the import error log by its line, its
// column and its text. The rows are the steps' own, read through the shipped maps.

#include "StandinFixture.h"

#include "platform/Text.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

// An import file of one step: the rows before the row under test, that row and
// the rows after it. The row under test is on line RowLine().
struct StepFile {
    // Name of the map the rows are read through; names starting with ":/" pick a built-in map, the
    // others name a map file such as "JnlXfer.impo".
    const char* map;
    std::string header; // empty: no header line
    // Rows imported ahead of the row under test, such as the journal line that the row under test
    // must balance against.
    std::vector<Cells> before;
    Cells row;
    // Rows imported after the row under test; for stock this is the adjustment row that balances
    // the item row's value.
    std::vector<Cells> after;
    // Table whose row count Expect takes before and after the import, to check that a rejected
    // import leaves no row behind.
    const char* table;

    std::size_t RowLine() const { return (header.empty() ? 1 : 2) + before.size(); }
};

// The row before posts 100.00 and the row under test posts -100.00 on the same date and
// description, so the file balances unless a case changes a cell.
const StepFile kJournal{"JnlXfer.impo",
                        kJournalHeader,
                        {JournalCells(kRowDate, "11110", "100.00")},
                        JournalCells(kRowDate, "41000", "-100.00"),
                        {},
                        "journal_line"};
// A new card code, marked with customer "2" and supplier "0", which FlagAndTypeCellsLieInTheirSets
// shows are accepted values.
const StepFile kCards{
    "cardXfer.impo", kCardHeader, {}, CardCells("CAT000", "Cat", "2", "0", "AUD"), {}, "card"};
// Supplier SUP000 must already be a card, or the row fails the reference rules.
const StepFile kItems{"itemXfer.impo", kItemHeader, {}, ItemCells("GEAR", "SUP000"), {}, "product"};
// Reference "100" holds an item row of 10 at 2.5, worth 25.00, and an adjustment of 25.00, so the
// stock journal balances as given.
const StepFile kStock{"stockXfer.impo",
                      kStockHeader,
                      {},
                      StockItemCells("100", "WIDGET", "10", "2.5"),
                      {StockAdjCells("100", "25.00")},
                      "stock_line"};
// A built-in map with no header line, so its log lines name only a column number, with no column
// name after it.
const StepFile kBuild{":/Build", "", {}, BuildCells("WIDGET", "2", "BOLT"), {}, "build_component"};
// Invoice 77 of type DI for card ACM000; InvoiceNumbersAreUniquePerTypeAndCard shows that this
// triple must not already be in the document.
const StepFile kInvoices{
    "InvoiceXfer.impo", kInvoiceHeader, {}, InvoiceCells("DI", "ACM000", "77"), {}, "invoice"};
// A cheque payment of -45.00 with contra account 11110, which the reference rules require to be a
// bank account.
const StepFile kBankItems{
    "UnPresXfer.impo", kBankItemHeader, {}, BankItemCells("CP", "11110", "-45.00"), {},
    "bank_item"};
// A sales order line for product WIDGET, posted to account 41000.
const StepFile kOrders{"OrderXfer.impo", kOrderHeader, {}, OrderCells("SO", "WIDGET", "41000"), {},
                       "order_line"};

// The row under test with one cell changed: accepted, or rejected with the
// first line of the import error log.
struct CellCase {
    // Short name of the rule, shown with the cell text in the scoped trace.
    const char* rule;
    // Held by reference; each StepFile passed here is a namespace-scope constant, so it outlives
    // the case.
    const StepFile& file;
    // One-based column, the same number the log line shows after "column".
    std::size_t column;
    const char* text;
    // Only the first log line is compared, so a case may give rise to further problems without
    // failing.
    const char* firstLogLine; // nullptr: accepted
};

class ImportRules : public BooksTest {
  protected:
    // Puts the row between the file's before and after rows, in that order, so it lands on the
    // line RowLine() gives.
    EventReply Import(const StepFile& file, const Cells& row) {
        std::vector<Cells> rows = file.before;
        rows.push_back(row);
        rows.insert(rows.end(), file.after.begin(), file.after.end());
        return ImportRows(file.header, rows, file.map);
    }
    // Runs one case: takes the table count, imports the row with one cell changed, then checks
    // either success or a rejection with the given first log line and an unchanged count.
    void Expect(const CellCase& c) {
        // With many cases in one test, the trace tells which rule and text a failure belongs to.
        SCOPED_TRACE(std::string(c.rule) + ": \"" + c.text + "\"");
        MakeBooks();
        const std::string before = Count(c.file.table);
        const EventReply reply = Import(c.file, With(c.file.row, c.column, c.text));
        if (c.firstLogLine == nullptr) {
            // On an unexpected rejection the whole error log is printed, to show which rule
            // refused the row.
            EXPECT_EQ(reply.error, 0) << ::testing::PrintToString(ErrorLog());
            return;
        }
        EXPECT_EQ(reply.error, kErrImportRejected);
        // Imports land whole or not at all, so even the before and after rows must be gone.
        EXPECT_EQ(Count(c.file.table), before) << "nothing of a rejected import stays";
        const std::vector<std::string> log = ErrorLog();
        // Asserted first so that front() is never taken on an empty log.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.firstLogLine);
    }
};

TEST_F(ImportRules, ANumberCellIsAPlainDecimal) {
    const CellCase cases[] = {
        {"thousands separator", kJournal, 4, "-1,000.00",
         "Line 3, column 4 (Amt): amount_cents \"-1,000.00\" is not a plain decimal number"},
        {"exponent", kJournal, 4, "-1e2",
         "Line 3, column 4 (Amt): amount_cents \"-1e2\" is not a plain decimal number"},
        {"a field the reader could not decode", kInvoices, 7, "*ERR 9/8*",
         "Line 2, column 7 (OutStanding): outstanding_cents \"*ERR 9/8*\" is not a plain decimal "
         "number"},
        {"blank before the digits", kInvoices, 9, " 10.00",
         "Line 2, column 9 (Tax): tax_cents \" 10.00\" is not a plain decimal number"},
        {"plus sign", kOrders, 7, "+6",
         "Line 2, column 7 (Qty): quantity \"+6\" is not a plain decimal number"},
        {"point without digits after it", kStock, 5, "10.",
         "Line 2, column 5 (Qty): quantity \"10.\" is not a plain decimal number"},
        {"question mark", kBankItems, 4, "?",
         "Line 2, column 4 (Amount): amount_cents \"?\" is not a plain decimal number"},
        {"too many digits", kInvoices, 7, "1234567890123456789",
         "Line 2, column 7 (OutStanding): outstanding_cents \"1234567890123456789\" is not a "
         "plain decimal number"},
        {"money as the reader writes it", kBankItems, 4, "-.50", nullptr},
        {"money as the reader writes it", kInvoices, 9, ".50", nullptr},
        {"an amount that rounds to the same cents", kJournal, 4, "-100.004", nullptr},
        {"an amount that rounds half away from zero", kJournal, 4, "-100.005",
         "Line 2: the journal lines of \"30/06/2011\" \"June from MYOB for month ending "
         "30/06/2011\" do not balance: out by -0.01"},
        {"an optional price stays a number", kItems, 7, "12,50",
         "Line 2, column 7 (SellPrice): sell_price_cents \"12,50\" is not a plain decimal number"},
        {"a level is a number", kItems, 11, "two",
         "Line 2, column 11 (MinLvl): min_level \"two\" is not a plain decimal number"},
    };
    // Each case starts from its own Expect call, so one rejection does not carry into the next
    // case.
    for (const CellCase& c : cases)
        Expect(c);
}

// A quantity or unit value is kept as a double, money as whole cents up to
// 10^13 units: a number the document would keep otherwise than written is refused.
TEST_F(ImportRules, ANumberIsOneTheDocumentKeepsAsWritten) {
    // Counting significant digits: "9007199254740993" has 16 and is refused, "123456789.012345"
    // has 15 and is accepted, and the trailing zeros of "6.00000000000000000" do not count. The
    // largest amount is 10000000000000.00 in either sign. Example for the line value: kStock's
    // quantity 10 times 1000000000000.01 is 10000000000000.1, beyond the largest amount although
    // each cell is within range.
    const CellCase cases[] = {
        {"a quantity past 2^53", kStock, 5, "9007199254740993",
         "Line 2, column 5 (Qty): quantity \"9007199254740993\" has more than 15 significant "
         "digits, more than the document keeps exactly"},
        {"a unit value finer than a double", kStock, 6, "0.12345678901234567",
         "Line 2, column 6 (UnitVal): unit_value \"0.12345678901234567\" has more than 15 "
         "significant digits, more than the document keeps exactly"},
        {"fifteen significant digits", kOrders, 7, "123456789.012345", nullptr},
        {"zeros after the last significant digit", kOrders, 7, "6.00000000000000000", nullptr},
        {"an amount past the largest", kInvoices, 7, "10000000000000.01",
         "Line 2, column 7 (OutStanding): outstanding_cents \"10000000000000.01\" is beyond the "
         "largest amount the document keeps, 10000000000000.00"},
        {"the largest amount", kInvoices, 7, "-10000000000000.00", nullptr},
        {"a line value past the largest amount", kStock, 6, "1000000000000.01",
         "Line 2, column 6 (UnitVal): the quantity times the unit value is beyond the largest "
         "amount the document keeps, 10000000000000.00"},
    };
    // Each case is checked through Expect.
    for (const CellCase& c : cases)
        Expect(c);
}

// However its amounts are added up, no account's balance and no journal's sum
// passes the largest amount: an import that would make one do so is refused whole.
TEST_F(ImportRules, NoTotalOfTheDocumentPassesTheLargestAmount) {
    // Every row gets kRowDate and the same memo in column 2, so the lines of one call form a
    // single journal, since journals are grouped by date and description.
    const auto journal = [](const char* memo,
                            std::vector<std::pair<const char*, const char*>> lines) {
        std::vector<Cells> rows;
        for (const auto& [account, amount] : lines)
            rows.push_back(With(JournalCells(kRowDate, account, amount), 2, memo));
        return rows;
    };
    // Puts 6000000000000 on account 11110 first, so that later postings to 11110 are added to an
    // amount already kept.
    const std::vector<Cells> kept =
        journal("First", {{"11110", "6000000000000"}, {"41000", "-6000000000000"}});
    const struct {
        const char* what;
        std::vector<Cells> rows;
        const char* log;
    } cases[] = {
        {"an account's postings with those already kept",
         journal("Second", {{"11110", "4000000000000.01"}, {"51000", "-4000000000000.01"}}),
         "the amounts posted to account \"11110\" together are beyond the largest amount the "
         "document keeps, 10000000000000.00"},
        {"the lines of one journal",
         journal("Third", {{"11200", "5000000000000"},
                           {"11300", "5000000000000"},
                           {"21200", ".01"},
                           {"51000", "-5000000000000"},
                           {"21200", "-5000000000000.01"}}),
         "the amounts of the journal lines of \"2011-06-30\" \"Third\" together are beyond the "
         "largest amount the document keeps, 10000000000000.00"},
    };
    // Asserted because both cases rely on this journal having been kept.
    ASSERT_EQ(ImportRows(kJournalHeader, kept, "JnlXfer.impo").error, 0)
        << ::testing::PrintToString(ErrorLog());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImportRows(kJournalHeader, c.rows, "JnlXfer.impo").error, kErrImportRejected);
        // Each rejection gives exactly one log line; this message shows the date as yyyy-mm-dd,
        // not in the form it was written.
        EXPECT_EQ(ErrorLog(), std::vector<std::string>{c.log});
        // Still only the two lines of the kept journal.
        EXPECT_EQ(Count("journal_line"), "2");
    }
    // 6000000000000 + 4000000000000 is exactly 10000000000000 on 11110, so the largest amount
    // itself is allowed.
    EXPECT_EQ(
        ImportRows(kJournalHeader,
                   journal("Fourth", {{"11110", "4000000000000"}, {"51000", "-4000000000000"}}),
                   "JnlXfer.impo")
            .error,
        0)
        << "up to the largest amount";
}

// Empty is accepted only in the product's prices, reorder quantity and minimum level and in the
// order discount; anywhere else an empty number cell fails as "not a plain decimal number". Order
// columns 13 and 14 show no name in the log, so the order header names fewer columns than the row
// has.
TEST_F(ImportRules, ANumberCellIsEmptyOnlyWhereTheColumnIsOptional) {
    const CellCase cases[] = {
        // An older MYOB file may lack a product's prices and levels.
        {"selling price", kItems, 7, "", nullptr},
        {"buying price", kItems, 8, "", nullptr},
        {"reorder quantity", kItems, 9, "", nullptr},
        {"minimum level", kItems, 11, "", nullptr},
        {"discount", kOrders, 11, "", nullptr},
        {"journal amount", kJournal, 4, "",
         "Line 3, column 4 (Amt): amount_cents \"\" is not a plain decimal number"},
        {"bank item amount", kBankItems, 4, "",
         "Line 2, column 4 (Amount): amount_cents \"\" is not a plain decimal number"},
        {"amount due", kInvoices, 7, "",
         "Line 2, column 7 (OutStanding): outstanding_cents \"\" is not a plain decimal number"},
        {"invoice tax", kInvoices, 9, "",
         "Line 2, column 9 (Tax): tax_cents \"\" is not a plain decimal number"},
        {"stock quantity", kStock, 5, "",
         "Line 2, column 5 (Qty): quantity \"\" is not a plain decimal number"},
        {"unit value", kStock, 6, "",
         "Line 2, column 6 (UnitVal): unit_value \"\" is not a plain decimal number"},
        {"build quantity", kBuild, 2, "",
         "Line 1, column 2: quantity \"\" is not a plain decimal number"},
        {"order quantity", kOrders, 7, "",
         "Line 2, column 7 (Qty): quantity \"\" is not a plain decimal number"},
        {"order price", kOrders, 10, "",
         "Line 2, column 10 (Price): price_cents \"\" is not a plain decimal number"},
        {"repeated quantity", kOrders, 13, "",
         "Line 2, column 13: repeat_quantity \"\" is not a plain decimal number"},
        {"repeated price", kOrders, 14, "",
         "Line 2, column 14: repeat_price_cents \"\" is not a plain decimal number"},
    };
    for (const CellCase& c : cases)
        Expect(c);
}

// Default dates are read only as dd/mm/yyyy with a four-digit year; a day the month lacks, such as
// 31/06/2011, fails with the same message as words or another form.
TEST_F(ImportRules, ADateCellIsADateInTheDocumentsShortForm) {
    const CellCase cases[] = {
        {"empty", kInvoices, 3, "",
         "Line 2, column 3 (Date): date \"\" is not a date in the form dd/mm/yyyy"},
        {"words", kBankItems, 2, "not a date",
         "Line 2, column 2 (Date): date \"not a date\" is not a date in the form dd/mm/yyyy"},
        {"a short year", kOrders, 3, "30/6/11",
         "Line 2, column 3 (Date): date \"30/6/11\" is not a date in the form dd/mm/yyyy"},
        {"no such day", kStock, 2, "31/06/2011",
         "Line 2, column 2 (Date): date \"31/06/2011\" is not a date in the form dd/mm/yyyy"},
        {"another form", kInvoices, 3, "2011-06-30",
         "Line 2, column 3 (Date): date \"2011-06-30\" is not a date in the form dd/mm/yyyy"},
        {"journal", kJournal, 1, "",
         "Line 3, column 1 (date): date \"\" is not a date in the form dd/mm/yyyy"},
        {"the short form", kOrders, 3, "01/07/2011", nullptr},
    };
    for (const CellCase& c : cases)
        Expect(c);
}

// References must name something the document holds, matched without regard to letter case.
// Accounts must not be header accounts, a bank item's contra must be a bank account, and a bank
// item or order line needs its tax code or account. The log names the field before the reason. A
// product may have no supplier, and MISC is accepted as an order line's product.
TEST_F(ImportRules, ReferencesNameWhatTheDocumentHolds) {
    const CellCase cases[] = {
        {"journal line on an account the document lacks", kJournal, 3, "99999",
         "Line 3, column 3 (Acct): account: the document has no account \"99999\""},
        {"journal line on a header account", kJournal, 3, "10000",
         "Line 3, column 3 (Acct): account: \"10000\" is a header account"},
        {"stock line on a header account", kStock, 3, "10000",
         "Line 2, column 3 (Acct): account: \"10000\" is a header account"},
        {"bank item on an income account", kBankItems, 3, "41000",
         "Line 2, column 3 (Contra): account: \"41000\" is not a bank account"},
        {"bank item on a header account", kBankItems, 3, "10000",
         "Line 2, column 3 (Contra): account: \"10000\" is a header account"},
        {"bank item without a tax code", kBankItems, 8, "",
         "Line 2, column 8 (TC): tax_code: no tax code"},
        {"invoice of a card the document lacks", kInvoices, 2, "XYZ000",
         "Line 2, column 2 (Name): card: the document has no card \"XYZ000\""},
        {"invoice on a header account", kInvoices, 11, "10000",
         "Line 2, column 11 (acct): account: \"10000\" is a header account"},
        {"invoice with a tax code the document lacks", kInvoices, 8, "Q",
         "Line 2, column 8 (TaxCode): tax_code: the document has no tax code \"Q\""},
        {"order line of a product the document lacks", kOrders, 8, "GEAR",
         "Line 2, column 8 (ProdCode): product: the document has no product \"GEAR\""},
        {"order line without an account", kOrders, 9, "",
         "Line 2, column 9 (Acct): account: no account"},
        {"product whose supplier is no card", kItems, 10, "ZZZ000",
         "Line 2, column 10 (Supplier): supplier: the document has no card \"ZZZ000\""},
        {"product whose cost account is missing", kItems, 3, "59999",
         "Line 2, column 3 (CogAcct): cog_acct: the document has no account \"59999\""},
        {"stock line of a product the document lacks", kStock, 4, "GEAR",
         "Line 2, column 4 (Code): product: the document has no product \"GEAR\""},
        {"build component the document lacks", kBuild, 3, "GEAR",
         "Line 1, column 3: component: the document has no product \"GEAR\""},
        {"product without a supplier", kItems, 10, "", nullptr},
        {"codes match without regard to letter case", kInvoices, 2, "acm000", nullptr},
        {"tax codes too", kBankItems, 8, "e", nullptr},
        {"the MISC product of account lines", kOrders, 8, "MISC", nullptr},
    };
    for (const CellCase& c : cases)
        Expect(c);
}

// Each flag or type cell must be one of a small set, compared without regard to letter case ("t",
// "po" and "GREEN" are accepted). The log lists the set as the document writes it, and both colour
// sets include the empty text.
TEST_F(ImportRules, FlagAndTypeCellsLieInTheirSets) {
    const CellCase cases[] = {
        {"customer mark", kCards, 3, "1",
         "Line 2, column 3 (custType): customer \"1\" is not one of \"0\", \"2\""},
        {"supplier mark", kCards, 4, "X",
         "Line 2, column 4 (Supptype): supplier \"X\" is not one of \"0\", \"2\""},
        {"product type", kItems, 12, "Q",
         "Line 2, column 12 (Type): type \"Q\" is not one of \"P\", \"T\", \"R\""},
        {"use-description flag", kItems, 20, "-1",
         "Line 2, column 20 (useDescription): use_description \"-1\" is not one of \"0\", \"1\""},
        {"product colour", kItems, 21, "BLUE",
         "Line 2, column 21 (Colour): colour \"BLUE\" is not one of \"\", \"RED\""},
        {"invoice type", kInvoices, 1, "ZZ",
         "Line 2, column 1 (Type): type \"ZZ\" is not one of \"DI\", \"CI\""},
        {"invoice colour", kInvoices, 12, "Red",
         "Line 2, column 12 (colour): colour \"Red\" is not one of \"\", \"Green\""},
        {"bank item type", kBankItems, 1, "XX",
         "Line 2, column 1 (Type): type \"XX\" is not one of \"CR\", \"CP\""},
        {"bank item colour", kBankItems, 9, "red",
         "Line 2, column 9 (Colour): colour \"red\" is not one of \"\", \"green\""},
        {"order line type", kOrders, 1, "DI",
         "Line 2, column 1 (Type): type \"DI\" is not one of \"PO\", \"SO\", \"QU\""},
        {"letter case ignored", kItems, 12, "t", nullptr},
        {"an empty colour", kItems, 21, "", nullptr},
        {"an empty colour", kInvoices, 12, "", nullptr},
        {"letter case ignored", kBankItems, 9, "GREEN", nullptr},
        {"a deposit", kBankItems, 1, "CR", nullptr},
        {"a purchase order", kOrders, 1, "po", nullptr},
    };
    for (const CellCase& c : cases)
        Expect(c);
}

// A currency is empty or exactly three letters in either case; a code followed by a rate, or a
// code containing a digit, is refused.
TEST_F(ImportRules, ACurrencyCellIsEmptyOrAThreeLetterCode) {
    const CellCase cases[] = {
        {"two letters", kCards, 36, "AU",
         "Line 2, column 36 (Currency): currency \"AU\" is not a three-letter currency code"},
        {"code and rate", kCards, 36, "USD@0.75",
         "Line 2, column 36 (Currency): currency \"USD@0.75\" is not a three-letter currency "
         "code"},
        {"unknown currency", kInvoices, 6, "?",
         "Line 2, column 6 (Currency): currency \"?\" is not a three-letter currency code"},
        {"digits", kInvoices, 6, "US1",
         "Line 2, column 6 (Currency): currency \"US1\" is not a three-letter currency code"},
        {"small letters", kCards, 36, "nzd", nullptr},
        {"none", kCards, 36, "", nullptr},
        {"none", kInvoices, 6, "", nullptr},
    };
    for (const CellCase& c : cases)
        Expect(c);
}

// A non-empty cell beyond those the map reads is refused, while the stock item row's column 7 is
// read, so its description is accepted.
TEST_F(ImportRules, EveryCellOfARowIsReadByAField) {
    const CellCase cases[] = {
        {"text after the item row's last tab", kItems, 22, "x",
         "Line 2, column 22: no field reads this cell, yet it holds \"x\""},
        {"text after the card row's last tab", kCards, 37, "Extra",
         "Line 2, column 37: no field reads this cell, yet it holds \"Extra\""},
        {"a description in an item row of the stock journal", kStock, 7, "Widgets", nullptr},
    };
    for (const CellCase& c : cases)
        Expect(c);
    EXPECT_EQ(ImportText("Other\t51000\t41000", "StockAdjXfer.impo").error, kErrImportRejected);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{
                  "Line 1, column 3: no field reads this cell, yet it holds \"41000\""}));
}

// The row must have the number of cells its map reads. A TAB inside a cell adds a cell (22 against
// 21 read), a card row missing its last TAB has 36 cells against 37, and an order row cut to the
// header's twelve cells falls short of the 14 read.
TEST_F(ImportRules, ARowHasTheCellsItsMapReads) {
    struct Case {
        const char* rule;
        const StepFile& file;
        Cells row;
        const char* cellsRead;
    };
    const Case cases[] = {
        {"a TAB inside a cell", kItems, With(kItems.row, 2, "Big\tWidget"), "22"},
        {"a card row without its last TAB", kCards, Cells(kCards.row.begin(), kCards.row.end() - 1),
         "37"},
        {"a journal row of seven cells",
         kJournal,
         {"30/06/2011", "J", "41000", "-100", "x", "y", "z"},
         "5 to 6"},
        {"an order row of the header's twelve cells", kOrders,
         Cells(kOrders.row.begin(), kOrders.row.begin() + 12), "14"},
    };
    // The expected message is built from the row itself: the line number, the cell count and the
    // row's text with TABs shown as "\t".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string before = Count(c.file.table);
        EXPECT_EQ(Import(c.file, c.row).error, kErrImportRejected);
        EXPECT_EQ(Count(c.file.table), before);
        // Line's text without its final character is what the log quotes and what Split counts.
        std::string shown = Line(c.row);
        shown.pop_back();
        EXPECT_EQ(ErrorLog().front(),
                  "Line " + std::to_string(c.file.RowLine()) + ": the row has " +
                      std::to_string(Split(shown, "\t").size()) + " cells where the map reads " +
                      c.cellsRead + ": \"" + ReplaceAll(shown, "\t", "\\t") + "\"");
    }
    // A row of thousands of cells is counted whole, and shown only in part.
    const Cells wide(3000, "x");
    EXPECT_EQ(Import(kJournal, wide).error, kErrImportRejected);
    EXPECT_EQ(ErrorLog().front(), "Line 3: the row has 3000 cells where the map reads 5 to 6: \"" +
                                      ReplaceAll(Line(wide).substr(0, 1000), "\t", "\\t") +
                                      "\"...");
    // A line end inside a cell splits the row in two.
    EXPECT_EQ(ImportRows(kInvoiceHeader,
                         {With(InvoiceCells("DI", "ACM000", "78"), 10, "Two\nlines")},
                         "InvoiceXfer.impo")
                  .error,
              kErrImportRejected);
    // The line end splits the row in two, and the import is rejected with two problems.
    EXPECT_EQ(ErrorLog().size(), 2u);
}

// A code equal to one already in the document or earlier in the same file, letter case ignored, is
// refused on the row that repeats it; a product row with an empty code is refused as having none.
// The card and product counts at the end show that none of these imports left anything.
TEST_F(ImportRules, CodesAreUniqueWithoutRegardToLetterCase) {
    const auto rejected = [&](const EventReply& reply, const std::string& line) {
        EXPECT_EQ(reply.error, kErrImportRejected);
        EXPECT_EQ(ErrorLog(), (std::vector<std::string>{line}));
    };
    rejected(
        ImportRows(kCardHeader, {CardCells("acm000", "Acme again", "2", "0")}, "cardXfer.impo"),
        "Line 2, column 1 (Code): duplicate card code \"acm000\"");
    rejected(
        ImportRows(kCardHeader,
                   {CardCells("DOG000", "Dog", "2", "0"), CardCells("dog000", "Dog", "2", "0")},
                   "cardXfer.impo"),
        "Line 3, column 1 (Code): duplicate card code \"dog000\"");
    rejected(ImportRows(kItemHeader, {ItemCells("Widget", "")}, "itemXfer.impo"),
             "Line 2, column 1 (Code): duplicate product code \"Widget\"");
    rejected(ImportText("MISC\t51000\t41000", "StockAdjXfer.impo"),
             "Line 1, column 1: duplicate product code \"MISC\"");
    rejected(
        ImportFile(std::string(kChartHeader) + ChartRow("11110", "Cheque", "BK", "*"), ":/Account"),
        "Line 2, column 1 (acctCode): duplicate account code \"11110\"");
    rejected(ImportRows(kItemHeader, {ItemCells("", "")}, "itemXfer.impo"),
             "Line 2, column 1 (Code): a product without a code");
    EXPECT_EQ(Count("card"), "2");
    EXPECT_EQ(Count("product"), "4");
}

// Only the triple of type, card and our_ref must be unique: the same number 77 is accepted for
// another card and for another type.
TEST_F(ImportRules, InvoiceNumbersAreUniquePerTypeAndCard) {
    ASSERT_EQ(ImportRows(kInvoiceHeader,
                         {InvoiceCells("DI", "ACM000", "77"), InvoiceCells("DI", "SUP000", "77"),
                          InvoiceCells("CI", "ACM000", "77")},
                         "InvoiceXfer.impo")
                  .error,
              0);
    // "di", "acm000" and "77" match the first row already kept, once letter case is ignored.
    EXPECT_EQ(
        ImportRows(kInvoiceHeader, {InvoiceCells("di", "acm000", "77")}, "InvoiceXfer.impo").error,
        kErrImportRejected);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{"Line 2, column 4 (Ourref): another invoice has type "
                                        "\"di\", card \"acm000\" and our_ref \"77\""}));
    EXPECT_EQ(ImportRows(kInvoiceHeader,
                         {InvoiceCells("CI", "SUP000", "A1"), InvoiceCells("CI", "SUP000", "a1")},
                         "InvoiceXfer.impo")
                  .error,
              kErrImportRejected);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{"Line 3, column 4 (Ourref): another invoice has type "
                                        "\"CI\", card \"SUP000\" and our_ref \"a1\""}));
    // Only the three rows of the first import were kept.
    EXPECT_EQ(Count("invoice"), "3");
}

// Every cell with a NUL is reported, each on its own line, with the NUL shown as "\0".
TEST_F(ImportRules, NoCellHoldsANulByte) {
    using namespace std::string_literals;
    // The document compares texts only up to a NUL byte: these two invoice
    // numbers would be one there, though the rules read two.
    EXPECT_EQ(ImportRows(kInvoiceHeader,
                         {With(kInvoices.row, 4, "77\0a"s), With(kInvoices.row, 4, "77\0b"s)},
                         kInvoices.map)
                  .error,
              kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{
                              "Line 2, column 4 (Ourref): our_ref \"77\\0a\" holds a NUL byte",
                              "Line 3, column 4 (Ourref): our_ref \"77\\0b\" holds a NUL byte"}));
    EXPECT_EQ(ImportRows(kJournalHeader,
                         {JournalCells(kRowDate, "11110", "100.00"),
                          With(JournalCells(kRowDate, "41000", "-100.00"), 2, "June\0"s)},
                         kJournal.map)
                  .error,
              kErrImportRejected);
    // Only the first log line is checked here.
    EXPECT_EQ(ErrorLog().at(0), "Line 3, column 2 (desc): memo \"June\\0\" holds a NUL byte");
    // Both imports were rejected whole, so neither table gains a row, including the journal's
    // valid first line.
    EXPECT_EQ(Count("invoice"), "0");
    EXPECT_EQ(Count("journal_line"), "0");
}

// A build component must be another product, in a quantity above zero, and each product and
// component pair may be given only once, letter case ignored. CAFÉ and café differ only in an
// accented letter, so they are two products and one may be a component of the other.
TEST_F(ImportRules, ABuildComponentIsAnotherProductInAPositiveQuantityOnce) {
    // Codes differing only in an accented letter's case are two products.
    ASSERT_EQ(ImportRows(kItemHeader, {ItemCells("CAF\xC3\x89", ""), ItemCells("caf\xC3\xA9", "")},
                         "itemXfer.impo")
                  .error,
              0);
    // Kept first, so the cases below clash with the WIDGET and BOLT pair already in the document.
    ASSERT_EQ(ImportRows("",
                         {BuildCells("WIDGET", "2", "BOLT"), BuildCells("WIDGET", "0.5", "Misc")},
                         ":/Build")
                  .error,
              0);
    const struct {
        Cells row;
        const char* line; // nullptr: accepted
    } cases[] = {
        {BuildCells("WIDGET", "-3", "WIDGET"),
         "Line 1, column 2: quantity \"-3\" is not above zero"},
        {BuildCells("WIDGET", "1", "widget"), "Line 1, column 3: component \"widget\" is the "
                                              "product itself"},
        {BuildCells("BOLT", "0", "WIDGET"), "Line 1, column 2: quantity \"0\" is not above zero"},
        {BuildCells("widget", "4", "bolt"), "Line 1, column 3: another build component has product "
                                            "\"widget\" and component \"bolt\""},
        {BuildCells("CAF\xC3\x89", "1", "caf\xC3\xA9"), nullptr},
    };
    for (const auto& c : cases) {
        // An accepted case has no log line, so the trace shows the row's text instead.
        SCOPED_TRACE(c.line == nullptr ? Line(c.row) : c.line);
        const EventReply reply = ImportRows("", {c.row}, ":/Build");
        if (c.line == nullptr) {
            EXPECT_EQ(reply.error, 0) << ::testing::PrintToString(ErrorLog());
            continue;
        }
        EXPECT_EQ(reply.error, kErrImportRejected);
        EXPECT_EQ(ErrorLog(), (std::vector<std::string>{c.line}));
    }
    // The same pair twice in one file.
    EXPECT_EQ(ImportRows("", {BuildCells("BOLT", "1", "Misc"), BuildCells("BOLT", "2", "MISC")},
                         ":/Build")
                  .error,
              kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{
                              "Line 2, column 3: another build component has product \"BOLT\" and "
                              "component \"MISC\""}));
    // The two rows kept first plus the accepted CAFÉ row.
    EXPECT_EQ(Count("build_component"), "3");
}

// Journal lines are grouped by date and description and each group must balance in cents; the log
// names the group's first line and how far out it is. Examples: 100.00 - 95 leaves 5.00 on
// 30/06/2011 while 31/07/2011 balances; 0.005 rounds half away from zero to 0.01 twice, so 0.01 +
// 0.01 - 0.01 = 0.01.
TEST_F(ImportRules, JournalsBalanceInCentsPerDateAndDescription) {
    const auto withMemo = [](Cells row, const char* memo) { return With(std::move(row), 2, memo); };
    const struct {
        const char* what;
        std::vector<Cells> rows;
        std::vector<std::string> log;
    } cases[] = {
        {"each date its own journal",
         {JournalCells("30/06/2011", "11110", "100.00"), JournalCells("30/06/2011", "41000", "-95"),
          JournalCells("31/07/2011", "11110", "10"), JournalCells("31/07/2011", "41000", "-10")},
         {"Line 2: the journal lines of \"30/06/2011\" \"June from MYOB for month ending "
          "30/06/2011\" do not balance: out by 5.00"}},
        // Each line is kept in cents: amounts that balance as written may not.
        {"lines rounded to cents",
         {JournalCells(kRowDate, "11110", "0.005"), JournalCells(kRowDate, "11200", "0.005"),
          JournalCells(kRowDate, "41000", "-0.01")},
         {"Line 2: the journal lines of \"30/06/2011\" \"June from MYOB for month ending "
          "30/06/2011\" do not balance: out by 0.01"}},
        // The document folds only A to Z: descriptions differing in an accented
        // letter's case are two journals.
        {"accented letters keep their case",
         {withMemo(JournalCells(kRowDate, "11110", "100.00"), "CAF\xC3\x89"),
          withMemo(JournalCells(kRowDate, "41000", "-100.00"), "caf\xC3\xA9")},
         {"Line 2: the journal lines of \"30/06/2011\" \"CAF\xC3\x89\" do not balance: out by "
          "100.00",
          "Line 3: the journal lines of \"30/06/2011\" \"caf\xC3\xA9\" do not balance: out by "
          "-100.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImportRows(kJournalHeader, c.rows, "JnlXfer.impo").error, kErrImportRejected);
        EXPECT_EQ(ErrorLog(), c.log);
    }
    // Every case was rejected, so no journal line was kept.
    EXPECT_EQ(Count("journal_line"), "0");
}

// Reference 100 holds an item row worth 10 × 2.5 = 25.00 against an adjustment of 25.50, so it is
// out by -0.50, while reference 101 balances at 1 × 1 against 1; only the unbalanced reference is
// named.
TEST_F(ImportRules, StockJournalsBalanceInCentsPerReference) {
    EXPECT_EQ(
        ImportRows(kStockHeader,
                   {StockItemCells("100", "WIDGET", "10", "2.5"), StockAdjCells("100", "25.50"),
                    StockItemCells("101", "BOLT", "1", "1"), StockAdjCells("101", "1")},
                   "stockXfer.impo")
            .error,
        kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Line 2: the stock journal lines of \"100\" do "
                                                    "not balance: out by -0.50"}));
    EXPECT_EQ(Count("stock_line"), "0");
}

// Two unknown accounts give two log lines; the next rejected import replaces the log wholly, not
// adding to it.
TEST_F(ImportRules, TheErrorLogHasOneLinePerProblemAndIsReplacedByTheNextFailure) {
    EXPECT_EQ(
        ImportRows(kJournalHeader,
                   {JournalCells(kRowDate, "88888", "1"), JournalCells(kRowDate, "77777", "-1")},
                   "JnlXfer.impo")
            .error,
        kErrImportRejected);
    EXPECT_EQ(ErrorLog().size(), 2u);
    EXPECT_EQ(
        ImportRows(kCardHeader, {CardCells("ACM000", "Acme", "2", "0")}, "cardXfer.impo").error,
        kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{
                              "Line 2, column 1 (Code): duplicate card code \"ACM000\""}));
}

TEST_F(ImportRules, TheErrorLogListsTheFirstThousandProblemsAndCountsTheRest) {
    // 1003 rows of one cell each, every one with too few cells.
    const std::vector<Cells> rows(1003, Cells{"x"});
    EXPECT_EQ(ImportRows(kJournalHeader, rows, "JnlXfer.impo").error, kErrImportRejected);
    const std::vector<std::string> log = ErrorLog();
    ASSERT_EQ(log.size(), 1001u);
    EXPECT_EQ(log[999], "Line 1001: the row has 1 cells where the map reads 5 to 6: \"x\"");
    // The problems beyond the first thousand are only counted: 1003 - 1000 = 3.
    EXPECT_EQ(log[1000], "... and 3 more problems");
}

// A carriage return and other control characters in a quoted cell are written as escapes, and a
// long cell is cut to its first 1000 characters followed by "...", so each problem stays one short
// line.
TEST_F(ImportRules, AProblemIsOneLineThatQuotesOnlyTheStartOfALongCell) {
    const std::string longAccount(40000, '9');
    EXPECT_EQ(
        ImportRows(kJournalHeader,
                   {JournalCells(kRowDate, "88\r88", "1"), JournalCells(kRowDate, "77\x1b", "-1"),
                    JournalCells(kRowDate, longAccount, "0")},
                   "JnlXfer.impo")
            .error,
        kErrImportRejected);
    const std::vector<std::string> log = ErrorLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("\"88\\r88\""), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("\"77\\x1b\""), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("\"" + longAccount.substr(0, 1000) + "\"..."), std::string::npos);
    EXPECT_LT(log[2].size(), 1200u);
    // A map's name comes from the request as it is.
    EXPECT_EQ(ImportFile("x\n", "No\nSuch\\Map.impo").error, kErrBadMap);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Import map No\\nSuch\\\\Map.impo not found"}));
}

// A map that is missing, that names a path upward, that names no built-in map, or that does not
// parse fails with kErrBadMap; a parse failure names the map's own line. A missing data file gives
// kErrFileNotFound, and a text request with no map name gives kErrBadParameters.
TEST_F(ImportRules, AMapOrFileThatCannotBeUsedFailsTheImport) {
    EXPECT_EQ(ImportFile("x\n", "Missing.impo").error, kErrBadMap);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Import map Missing.impo not found"}));
    EXPECT_EQ(ImportFile("x\n", "../../Books.korvane").error, kErrBadMap);
    EXPECT_EQ(ImportFile("x\n", ":/Nothing").error, kErrBadMap);
    WriteMap("Broken.impo", "record journal\nheader no\ncells 4\nbalance = 3\n");
    EXPECT_EQ(ImportFile("x\n", "Broken.impo").error, kErrBadMap);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{
                  "Import map Broken.impo: map line 4: a journal has no field balance"}));
    EXPECT_EQ(Send(Request(kImport, {FileParam(kDirectObject, (books_ / "none.txt").string()),
                                     TextParam(kMapName, "cardXfer.impo")}))
                  .error,
              kErrFileNotFound);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{"no file at " + (books_ / "none.txt").string()}));
    EXPECT_EQ(Send(Request(kImport, {TextParam(kDirectObject, "X\tY")})).error, kErrBadParameters);
}

// A column named in the map must be in the header exactly once, with names matched without regard
// to letter case, so "name" and "NAME" both match "Name". Header lines and rows may end in CR LF.
TEST_F(ImportRules, AColumnNamedByTheMapIsInTheHeaderOnce) {
    WriteMap("Named.impo", "record card\nheader yes\ncells 2\ncode = \"Code\"\nname = \"Name\"\n");
    EXPECT_EQ(ImportFile("Code\tTitle\nCAT000\tCat\n", "Named.impo").error, kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Line 1: the header has no column \"Name\""}));
    EXPECT_EQ(ImportFile("Code\tname\tNAME\nCAT000\tCat\n", "Named.impo").error,
              kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{
                              "Line 1: the header has the column \"Name\" more than once; the map "
                              "must name such columns by position"}));
    EXPECT_EQ(ImportFile("code\tNAME\r\nCAT000\tCat\r\n", "Named.impo").error, 0);
    EXPECT_EQ(Column("SELECT name FROM card WHERE code = 'CAT000'"),
              (std::vector<std::string>{"Cat"}));
}

// Runs the document with dates read month first, with "-" between the parts.
class MonthFirstDates : public BooksTest {
  protected:
    MonthFirstDates() : BooksTest(MonthFirst()) {}
    static kv::test::StandinOptions MonthFirst() {
        kv::test::StandinOptions options;
        // Month, day, year in that order, separated by '-'.
        options.dateLocale = {DateOrder::MonthDayYear, '-'};
        return options;
    }
};

TEST_F(MonthFirstDates, DateCellsFollowTheDateFormatTheStandinWasStartedWith) {
    EXPECT_EQ(ImportRows(kBankItemHeader,
                         {With(BankItemCells("CP", "11110", "1"), 2, "06-30-2011")},
                         "UnPresXfer.impo")
                  .error,
              0);
    EXPECT_EQ(Column("SELECT date FROM bank_item"), (std::vector<std::string>{"2011-06-30"}));
    EXPECT_EQ(
        ImportRows(kBankItemHeader, {BankItemCells("CP", "11110", "1")}, "UnPresXfer.impo").error,
        kErrImportRejected);
    EXPECT_EQ(ErrorLog(), (std::vector<std::string>{"Line 2, column 2 (Date): date \"30/06/2011\" "
                                                    "is not a date in the form mm-dd-yyyy"}));
}

// Ordered by key, so balance_date comes before current_period.
TEST_F(MonthFirstDates, TheNewDocumentsDatesAreReadInThatFormToo) {
    // Made with 06-30-2009 and 07-31-2011.
    EXPECT_EQ(Column("SELECT value FROM document_info WHERE key IN ('balance_date', "
                     "'current_period') ORDER BY key"),
              (std::vector<std::string>{"2009-06-30", "2011-07-31"}));
}

class WithoutDocument : public StandinTest {};

TEST_F(WithoutDocument, ImportNeedsAnOpenDocument) {
    // Even with a built-in map, an import needs an open document.
    EXPECT_EQ(ImportText("A\tB", ":/Build").error, kErrNoDocument);
}

} // namespace
} // namespace kv::standin::test
