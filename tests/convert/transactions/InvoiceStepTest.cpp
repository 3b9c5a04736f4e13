// The invoice step on MYOB files written from company descriptions, against a
// Korvane simulated in memory: the rows of outstanding invoices, the indexes of
// closed invoices, quotes and orders, the adjustment totals and the log.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// Twelve TAB-separated column names. Every import the step makes starts with this line, even when
// no document follows.
constexpr const char* kHeader =
    "Type\tName\tDate\tOurref\tTheirRef\tCurrency\tOutStanding\tTaxCode\tTax\tDescription\tacct\t"
    "colour";

// Receivables 11200 and payables 22100, and accounts linked to US dollars;
// currency tags in US dollars (1), euros linked for sales only (2) and a
// currency the file does not list (3).
Company InvoiceCompany() {
    Company company;
    company.taxCodes = {{1, "GST", 10}, {2, "FRE", 0}};
    // Account 1 is a header that cannot be posted to. Accounts 1200 and 1210 are receivables
    // (subtype 2), and 2100 and 2110 are payables (subtype 7); the rows show them as 11200, 11210,
    // 22100 and 22110.
    company.accounts = {
        {.id = 1, .number = 0, .name = "Assets", .header = true, .parent = 0, .postable = false},
        {.id = 2, .number = 1200, .name = "Trade Debtors", .subType = 2},
        {.id = 3, .number = 1210, .name = "USD Debtors", .subType = 2},
        {.id = 4, .accountClass = 1, .number = 2100, .name = "Trade Creditors", .subType = 7},
        {.id = 5, .accountClass = 1, .number = 2110, .name = "USD Creditors", .subType = 7},
    };
    // Each currency gives record ID, code and rate, then the record IDs of its receivables and
    // payables linked accounts. The US dollar links to 1210 (3) and 2110 (5); the euro links to
    // 1210 only.
    company.currencies = {{1, "AUD", 1, 0, 0}, {2, "USD", 0.75, 3, 5}, {3, "EUR", 0.68, 3, 0}};
    // Each tag gives its record ID, a currency record ID and a rate. Tag 3 names currency 9, which
    // is not listed. Descriptions show the tag's rate, .74, not the currency's .75.
    company.currencyTags = {{1, 2, 0.74}, {2, 3, 0.66}, {3, 9, 1.5}};
    return company;
}

// Runs against an in-memory korvane that keeps each import, read back by the name of its map.
class InvoiceStepTest : public StepTest {
  protected:
    // Runs the ledger steps and then the invoice step on the company with
    // these documents; cards 1 and 2 have the card codes ACM000 and SUP000.
    void Convert(std::vector<Invoice> invoices, Company company = InvoiceCompany()) {
        company.invoices = std::move(invoices);
        // Reset so that each Convert, including each case of a loop, sees only its own run's
        // import and totals.
        korvane->imports.clear();
        app.AdjDatesIDX.reset();
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.LogTxt.clear();
        // Only cards 1 and 2 get codes. Any other card record ID, 0 included, has none.
        app.CardIDX.Clear();
        app.CardIDX.Set("1", "ACM000");
        app.CardIDX.Set("2", "SUP000");
        app.ProcessInvoices();
    }

    std::vector<Row> InvoiceRows() const {
        // Splits the imported text into rows, the header row first.
        return Rows(korvane->ImportWith("InvoiceXfer.impo").data);
    }

    // Every adjustment total as "key=amount".
    std::vector<std::string> Totals() const {
        std::vector<std::string> totals;
        // A null index, when the step made no adjustment or stopped before making one, gives an
        // empty list.
        if (app.AdjDatesIDX)
            for (const auto& [key, total] : *app.AdjDatesIDX)
                totals.push_back(key + "=" + FormatNumber(total, "-0.00"));
        return totals;
    }
};

// Invoice 2 is in US dollars and posts to 11210, with half its tax, 7.50, still due. Invoice 3 is
// a purchase whose 0.04 tax is too small to carry, so it gets E and no total; dated 2025, it is
// written as 15/03/2024. Invoice 4's tag names an unlisted currency, so it stays on 11200, where
// its 1.00 joins invoice 1's 15.00 to make 16.00.
TEST_F(InvoiceStepTest, ImportFileHoldsOneRowPerOutstandingInvoice) {
    Convert({
        {.id = 1,
         .number = "00000101",
         .card = 1,
         .theirNumber = "PO-4411",
         .originalAmount = 100,
         .taxes = 15,
         .totalDue = 115},
        {.id = 2,
         .number = "00000102",
         .card = 1,
         .originalAmount = 100,
         .taxes = 15,
         .totalDue = 57.50,
         .currencyTag = 1},
        {.id = 3,
         .number = "B-2001",
         .card = 2,
         .type = 23,
         .status = 3,
         .date = myobw::JulianDay(2025, 1, 10),
         .theirNumber = "INV-889",
         .originalAmount = 100,
         .taxes = 0.04,
         .totalDue = 100.04},
        {.id = 4,
         .number = "00019390",
         .card = 2,
         .originalAmount = 10,
         .taxes = 1,
         .totalDue = 11,
         .currencyTag = 3},
    });
    // The whole import text, header included, with cells separated by TABs and each row ending in
    // a line end.
    EXPECT_EQ(korvane->ImportWith("InvoiceXfer.impo").data,
              std::string(kHeader) + "\n" +
                  "DI\tACM000\t15/06/2011\t00000101\tPO-4411\t\t115.00\tG\t15.00\t\t11200\t\n"
                  "DI\tACM000\t15/06/2011\t00000102\t\tUSD\t57.50\tG\t7.50\t"
                  "Invoice Amt: 115.00USD@.74\t11210\tGreen\n"
                  "CI\tSUP000\t15/03/2024\tB-2001\tINV-889\t\t-100.04\tE\t-0.04\t\t22100\t\n"
                  "DI\tSUP000\t15/06/2011\t00019390\t\t\t11.00\tG\t1.00\t"
                  "Invoice Amt: 11.00?@1.50 Unknown currency\t11200\tGreen\n");
    // The import file is removed once it has been imported.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_EQ(Totals(),
              (std::vector<std::string>{"30/06/2011@11200@DI=16.00", "30/06/2011@11210@DI=7.50"}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Invoice 00019390 (record_ID 4): the currency of its currency tag 3 "
                              "is not in the currency list: converted without a currency code"}));
}

// Each case converts one document on its own, then checks its row, its single adjustment key (or
// none) and the log.
TEST_F(InvoiceStepTest, EachOutstandingInvoiceGetsItsAmountsCurrencyAccountAndTaxCode) {
    struct Case {
        const char* invoice;
        Invoice document;
        Row row;
        const char* total; // nullptr: no adjustment
        std::vector<std::string> log;
    };
    const Invoice sale{
        .id = 7, .number = "77", .card = 1, .originalAmount = 100, .taxes = 15, .totalDue = 115};
    // Copies the base sale and applies one change, so each case states only what differs.
    auto with = [&](auto change) {
        Invoice document = sale;
        change(document);
        return document;
    };
    const Case cases[] = {
        {"fully outstanding sale",
         sale,
         {"DI", "ACM000", "15/06/2011", "77", "", "", "115.00", "G", "15.00", "", "11200", ""},
         "30/06/2011@11200@DI=15.00",
         {}},
        {"status 3 as 2",
         with([](Invoice& d) { d.status = 3; }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "115.00", "G", "15.00", "", "11200", ""},
         "30/06/2011@11200@DI=15.00",
         {}},
        {"partly paid sale",
         with([](Invoice& d) { d.totalDue = 57.50; }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "57.50", "G", "7.50", "Invoice Amt: 115.00",
          "11200", ""},
         "30/06/2011@11200@DI=7.50",
         {}},
        {"purchase",
         with([](Invoice& d) { d.type = 23; }),
         {"CI", "ACM000", "15/06/2011", "77", "", "", "-115.00", "G", "-15.00", "", "22100", ""},
         "30/06/2011@22100@CI=-15.00",
         {}},
        {"partly paid purchase",
         with([](Invoice& d) {
             d.type = 23;
             d.totalDue = 57.50;
         }),
         {"CI", "ACM000", "15/06/2011", "77", "", "", "-57.50", "G", "-7.50",
          "Invoice Amt: -115.00", "22100", ""},
         "30/06/2011@22100@CI=-7.50",
         {}},
        {"tax too small for the standard tax code",
         with([](Invoice& d) {
             // The tax of 0.04 is under five cents, so it gets code E and no adjustment key,
             // although the tax cell still shows it.
             d.originalAmount = 0.40;
             d.taxes = 0.04;
             d.totalDue = 0.44;
         }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "0.44", "E", "0.04", "", "11200", ""},
         nullptr,
         {}},
        {"the smallest standard tax",
         with([](Invoice& d) {
             // Five cents is the smallest tax carried under G.
             d.originalAmount = 0.50;
             d.taxes = 0.05;
             d.totalDue = 0.55;
         }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "0.55", "G", "0.05", "", "11200", ""},
         "30/06/2011@11200@DI=0.05",
         {}},
        {"gross amount nothing",
         with([](Invoice& d) {
             // The gross is -1 + 1 = 0, so none of the tax is due. The tax of 1 is still carried,
             // giving a key at 0.00. Because the due amount of 5 differs from the gross of 0, the
             // description shows the gross.
             d.originalAmount = -1;
             d.taxes = 1;
             d.totalDue = 5;
         }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "5.00", "G", "0.00", "Invoice Amt: 0.00",
          "11200", ""},
         "30/06/2011@11200@DI=0.00",
         {}},
        {"currency linked to an account of the sale's side",
         with([](Invoice& d) { d.currencyTag = 1; }),
         {"DI", "ACM000", "15/06/2011", "77", "", "USD", "115.00", "G", "15.00",
          "Invoice Amt: 115.00USD@.74", "11210", "Green"},
         "30/06/2011@11210@DI=15.00",
         {}},
        {"currency linked to an account of the purchase's side",
         with([](Invoice& d) {
             // On the purchase side, the US dollar's payables link, record 5, gives 22110.
             d.type = 23;
             d.currencyTag = 1;
         }),
         {"CI", "ACM000", "15/06/2011", "77", "", "USD", "-115.00", "G", "-15.00",
          "Invoice Amt: -115.00USD@.74", "22110", "Green"},
         "30/06/2011@22110@CI=-15.00",
         {}},
        {"currency without a linked account on the purchase's side",
         with([](Invoice& d) {
             // The euro has no payables link, so the purchase stays on 22100.
             d.type = 23;
             d.currencyTag = 2;
         }),
         {"CI", "ACM000", "15/06/2011", "77", "", "EUR", "-115.00", "G", "-15.00",
          "Invoice Amt: -115.00EUR@.66", "22100", "Green"},
         "30/06/2011@22100@CI=-15.00",
         {}},
        {"dated after the last date converted",
         with([](Invoice& d) { d.date = myobw::JulianDay(2025, 1, 10); }),
         {"DI", "ACM000", "15/03/2024", "77", "", "", "115.00", "G", "15.00", "", "11200", ""},
         "31/03/2024@11200@DI=15.00",
         {}},
        {"number 00019390 like any other",
         with([](Invoice& d) { d.number = "00019390"; }),
         {"DI", "ACM000", "15/06/2011", "00019390", "", "", "115.00", "G", "15.00", "", "11200",
          ""},
         "30/06/2011@11200@DI=15.00",
         {}},
        {"unknown type converted as a sale",
         with([](Invoice& d) { d.type = 99; }),
         {"DI", "ACM000", "15/06/2011", "77", "", "", "115.00", "G", "15.00", "", "11200", ""},
         "30/06/2011@11200@DI=15.00",
         {"Unknown Invoice Type (99) at record_ID 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoice);
        Convert({c.document});
        ExpectRows(InvoiceRows(), {Split(kHeader, "\t"), c.row});
        EXPECT_EQ(Totals(),
                  c.total ? std::vector<std::string>{c.total} : std::vector<std::string>{});
        EXPECT_EQ(LogLines(), c.log);
    }
}

// Statuses of 4 and above go to InvIDX, and statuses 0 and 1 go to OrdersIDX; none is written, so
// the import holds the header alone. Totals: closed sale 10 owes 15 x 57.50 / 115 = 7.50, and
// closed US dollar purchase 11 owes all of -15.00, on 22110. Record 12's tax of 0.04 is not
// carried.
TEST_F(InvoiceStepTest, ClosedInvoicesQuotesAndOrdersAreIndexedNotWritten) {
    Convert({
        {.id = 10,
         .number = "90",
         .card = 1,
         .status = 4,
         .theirNumber = "R-1",
         .originalAmount = 100,
         .taxes = 15,
         .totalDue = 57.50},
        {.id = 11,
         .number = "91",
         .card = 2,
         .type = 23,
         .status = 5,
         .originalAmount = 100,
         .taxes = 15,
         .totalDue = 115,
         .currencyTag = 1},
        {.id = 12,
         .number = "92",
         .card = 1,
         .type = 99,
         .status = 4,
         .originalAmount = 10,
         .taxes = 0.04},
        {.id = 20, .number = "120", .card = 2, .status = 0, .theirNumber = "Q-9"},
        {.id = 21, .number = "121", .card = 1, .status = 1, .date = myobw::JulianDay(2025, 2, 1)},
        {.id = 22, .number = "B-10", .card = 2, .type = 23, .status = 0},
        {.id = 23, .number = "B-11", .card = 2, .type = 23, .status = 1, .taxes = 15},
        {.id = 24, .number = "122", .card = 1, .type = 99, .status = 0},
    });
    ExpectRows(InvoiceRows(), {Split(kHeader, "\t")});

    std::vector<std::string> closed, orders;
    for (const auto& [recordID, prefix] : app.InvIDX)
        closed.push_back(recordID + ": " + prefix);
    for (const auto& [recordID, prefix] : app.OrdersIDX)
        orders.push_back(recordID + ": " + prefix);
    // Closed sales are CR and closed purchases CP. Type 99 is treated as a sale and logged.
    EXPECT_EQ(closed, (std::vector<std::string>{
                          "10: CR\tACM000\t15/06/2011\t90\tR-1\tFrom MYOB",
                          "11: CP\tSUP000\t15/06/2011\t91\t\tFrom MYOB",
                          "12: CR\tACM000\t15/06/2011\t92\t\tFrom MYOB",
                      }));
    // Sales quotes are QU and sales orders SO. Purchases are PO either way, with "Quote From MYOB"
    // for status 0. The unknown-type quote 24 becomes QU, and no log line names it.
    EXPECT_EQ(orders, (std::vector<std::string>{
                          "20: QU\tSUP000\t15/06/2011\t120\tQ-9\tFrom MYOB",
                          "21: SO\tACM000\t15/03/2024\t121\t\tFrom MYOB",
                          "22: PO\tSUP000\t15/06/2011\tB-10\t\tQuote From MYOB",
                          "23: PO\tSUP000\t15/06/2011\tB-11\t\tFrom MYOB",
                          "24: QU\tACM000\t15/06/2011\t122\t\tFrom MYOB",
                      }));
    // Closed invoices that carry tax count towards the totals; quotes and orders never.
    EXPECT_EQ(Totals(),
              (std::vector<std::string>{"30/06/2011@11200@DI=7.50", "30/06/2011@22110@CI=-15.00"}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Unknown Invoice Type (99) at record_ID 12"}));
}

// Erasing subtype 2 leaves no receivables account. The sales, and the euro invoice whose
// receivables link named the erased 1210, post to SETUP, while the purchase keeps 22100. The
// missing account is logged once for all three invoices, and SETUP's total is 3 x 15 = 45.00.
TEST_F(InvoiceStepTest, MissingControlAccountIsLoggedOnceAndInvoicesUseSetup) {
    Company company = InvoiceCompany();
    std::erase_if(company.accounts, [](const Account& account) { return account.subType == 2; });
    Convert(
        {
            {.id = 1,
             .number = "1",
             .card = 1,
             .originalAmount = 100,
             .taxes = 15,
             .totalDue = 115},
            {.id = 2,
             .number = "2",
             .card = 2,
             .originalAmount = 100,
             .taxes = 15,
             .totalDue = 115},
            {.id = 3,
             .number = "3",
             .card = 1,
             .type = 23,
             .originalAmount = 100,
             .taxes = 15,
             .totalDue = 115},
            {.id = 4,
             .number = "4",
             .card = 1,
             .originalAmount = 100,
             .taxes = 15,
             .totalDue = 115,
             .currencyTag = 2},
        },
        company);
    const std::vector<Row> rows = InvoiceRows();
    // The header plus four rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].at(10), "SETUP");
    EXPECT_EQ(rows[2].at(10), "SETUP");
    EXPECT_EQ(rows[3].at(10), "22100");
    EXPECT_EQ(rows[4].at(10), "SETUP") << "the euro's receivables link names no account left";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Missing AR or AP control account: using SETUP",
                              "Invoice 4 (record_ID 4): the linked account (record_ID 3) of "
                              "currency EUR is not in the chart: converted on account SETUP"}));
    EXPECT_EQ(Totals(), (std::vector<std::string>{"30/06/2011@SETUP@DI=45.00",
                                                  "30/06/2011@22100@CI=-15.00"}));

    // Without a payables account and without purchases: still the one line.
    company = InvoiceCompany();
    // With payables gone and only a sale, the line is still logged, so it follows the chart rather
    // than the documents converted.
    std::erase_if(company.accounts, [](const Account& account) { return account.subType == 7; });
    Convert(
        {{.id = 1, .number = "1", .card = 1, .originalAmount = 100, .taxes = 15, .totalDue = 115}},
        company);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Missing AR or AP control account: using SETUP"}));
    // The sale still posts to the receivables account, which was kept.
    EXPECT_EQ(InvoiceRows().at(1).at(10), "11200");
}

// Card 5 is not in CardIDX, and card 0 has no code. Every document on them is left out whatever
// its status, and is logged as Invoice, Order (status 1) or Quote (status 0).
TEST_F(InvoiceStepTest, DocumentOfACardWithoutCardCodeIsLeftOut) {
    Convert({
        {.id = 1, .number = "1", .card = 5, .originalAmount = 100, .taxes = 15, .totalDue = 115},
        {.id = 2,
         .number = "2",
         .card = 5,
         .status = 4,
         .originalAmount = 100,
         .taxes = 15,
         .totalDue = 57.50},
        {.id = 3, .number = "3", .card = 5, .status = 1},
        {.id = 4, .number = "4", .card = 0, .status = 0},
        {.id = 5, .number = "5", .card = 1, .originalAmount = 10, .taxes = 1, .totalDue = 11},
    });
    ExpectRows(InvoiceRows(), {Split(kHeader, "\t"),
                               {"DI", "ACM000", "15/06/2011", "5", "", "", "11.00", "G", "1.00", "",
                                "11200", ""}});
    EXPECT_TRUE(app.InvIDX.Empty());
    EXPECT_TRUE(app.OrdersIDX.Empty());
    EXPECT_EQ(Totals(), (std::vector<std::string>{"30/06/2011@11200@DI=1.00"}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Invoice 1 (record_ID 1) left out: its card (record_ID 5) has no "
                              "card code",
                              "Invoice 2 (record_ID 2) left out: its card (record_ID 5) has no "
                              "card code",
                              "Order 3 (record_ID 3) left out: its card (record_ID 5) has no "
                              "card code",
                              "Quote 4 (record_ID 4) left out: its card (record_ID 0) has no "
                              "card code"}));
}

// The indexes are filled as an earlier run would leave them. With no documents they are emptied,
// the header alone is imported and no adjustment index is made.
TEST_F(InvoiceStepTest, WithoutDocumentsTheHeaderAloneIsImportedAndTheIndexesAreEmptied) {
    app.OrdersIDX.Set("99", "SO\tOLD000\t01/01/2010\t1\t\tFrom MYOB");
    app.InvIDX.Set("98", "CR\tOLD000\t01/01/2010\t2\t\tFrom MYOB");
    Convert({});
    ExpectRows(InvoiceRows(), {Split(kHeader, "\t")});
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVInvoices.txt")));
    EXPECT_TRUE(app.OrdersIDX.Empty());
    EXPECT_TRUE(app.InvIDX.Empty());
    EXPECT_FALSE(app.AdjDatesIDX);
    EXPECT_EQ(app.LogTxt, "");
}

// With no inv table nothing is imported, not even the header, and one log line says why.
TEST_F(InvoiceStepTest, MissingTablesAreLogged) {
    Company company = InvoiceCompany();
    company.missingTables = {"inv"};
    app.OrdersIDX.Set("99", "SO\tOLD000\t01/01/2010\t1\t\tFrom MYOB");
    Convert({}, company);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "The MYOB file has no inv table: no invoice, quote or order is "
                              "converted"}));
    EXPECT_FALSE(korvane->Imported("InvoiceXfer.impo"));
    EXPECT_TRUE(app.OrdersIDX.Empty()) << "an earlier run's orders never reach this run";
}

// Three ways a currency can lack a code. A tag naming an unlisted currency keeps the tag's rate,
// "?@1.50". A tag without a record gives "?@", with an EOF warning before each invoice's line. A
// missing curtg table gives "?@" and a single line for the run.
TEST_F(InvoiceStepTest, AnInvoiceWhoseCurrencyHasNoCodeIsLoggedForWhatIsMissing) {
    struct Case {
        const char* missing;
        std::int64_t currencyTag;
        bool tagTable;
        const char* currencyText; // in the description
        std::vector<std::string> log;
    };
    const std::string eof = "Warning Only: Unexpected EOF for curtg: possible MYOB file corruption";
    const Case cases[] = {
        {"the currency",
         3,
         true,
         "?@1.50",
         {"Invoice 77 (record_ID 7): the currency of its currency tag 3 is not in the currency "
          "list: converted without a currency code",
          "Invoice B-78 (record_ID 8): the currency of its currency tag 3 is not in the currency "
          "list: converted without a currency code"}},
        {"the tag record",
         8,
         true,
         "?@",
         {eof,
          "Invoice 77 (record_ID 7): its currency tag 8 is not in the MYOB file: converted "
          "without a currency code",
          eof,
          "Invoice B-78 (record_ID 8): its currency tag 8 is not in the MYOB file: converted "
          "without a currency code"}},
        {"the tag table",
         1,
         false,
         "?@",
         {"The MYOB file has no curtg table: invoices in a foreign currency are converted "
          "without their currency"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Company company = InvoiceCompany();
        if (!c.tagTable)
            company.missingTables = {"curtg"};
        const Invoice sale{.id = 7,
                           .number = "77",
                           .card = 1,
                           .originalAmount = 100,
                           .taxes = 15,
                           .totalDue = 115,
                           .currencyTag = c.currencyTag};
        // The purchase copies the sale, so the same tag is checked on both sides.
        Invoice purchase = sale;
        purchase.id = 8;
        purchase.number = "B-78";
        purchase.card = 2;
        purchase.type = 23;
        Convert({sale, purchase}, company);
        const std::string text = c.currencyText;
        // Both rows are Green and stay on the trade accounts, and each description ends in "
        // Unknown currency".
        ExpectRows(InvoiceRows(),
                   {Split(kHeader, "\t"),
                    {"DI", "ACM000", "15/06/2011", "77", "", "", "115.00", "G", "15.00",
                     "Invoice Amt: 115.00" + text + " Unknown currency", "11200", "Green"},
                    {"CI", "SUP000", "15/06/2011", "B-78", "", "", "-115.00", "G", "-15.00",
                     "Invoice Amt: -115.00" + text + " Unknown currency", "22100", "Green"}});
        // Without a currency the tax still due stays on the trade accounts.
        EXPECT_EQ(Totals(), (std::vector<std::string>{"30/06/2011@11200@DI=15.00",
                                                      "30/06/2011@22100@CI=-15.00"}));
        EXPECT_EQ(LogLines(), c.log);
    }
}

// A directory in place of KVInvoices.txt stops the file from being created. The step shows one
// message and stops, leaving no import, no order in OrdersIDX even though order 2 is given, and no
// adjustment index.
TEST_F(InvoiceStepTest, ImportFileThatCannotBeMadeEndsTheStep) {
    Open(InvoiceCompany()); // the run's folder lies beside the MYOB file
    // The company is opened first so the run folder exists; Convert then opens it again.
    std::filesystem::create_directory(InRunFolder("KVInvoices.txt"));
    Convert(
        {{.id = 1, .number = "1", .card = 1, .originalAmount = 100, .taxes = 15, .totalDue = 115},
         {.id = 2, .number = "2", .card = 1, .status = 1}});
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVInvoices.txt"});
    EXPECT_FALSE(korvane->Imported("InvoiceXfer.impo"));
    EXPECT_TRUE(app.OrdersIDX.Empty());
    EXPECT_FALSE(app.AdjDatesIDX);
}

} // namespace
} // namespace kv::test
