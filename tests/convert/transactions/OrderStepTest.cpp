// The order step against a Korvane simulated in memory: which lines become
// rows, with what quantity, product, account and price, and what the step
// does without its tables, its indexes or its import file.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/convert/support/StepTest.h"
#include "tests/convert/transactions/OrderFixture.h"

namespace kv::test {
namespace {

using namespace orders;

// The header of every OrderXfer import, sent even when no line converts; its 12 names cover the
// first 12 of the 14 cells a data row has.
const Row kHeader = {"Type", "Name",     "Date", "Ourref", "TheirRef", "Description",
                     "Qty",  "ProdCode", "Acct", "Price",  "Disc",     "LineDesc"};

class OrderStepTest : public StepTest {
  protected:
    // Every fixture product goes into the simulated Korvane with its stock, cost and income
    // accounts, in that order, so the step's look-ups find them.
    OrderStepTest() {
        for (const ProductAccounts& product : Products())
            korvane->products.push_back(
                {product.code, product.stockAcct, product.cogAcct, product.salesAcct});
    }

    // Runs the ledger steps on the company, puts the indexes of the card,
    // item and invoice steps in place, and runs the order step with an empty log.
    void RunOrders(const Company& company) {
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.ProdIDX = ProductCodes();
        app.OrdersIDX = OrderDocuments();
        app.LogTxt.clear();
        // Imports made by the ledger steps are cleared, so imports[0] is the order step's first.
        korvane->imports.clear();
        app.ProcessOrders();
    }

    // The rows of the import made with OrderXfer.impo, header first.
    std::vector<Row> OrderRows() { return Rows(korvane->ImportWith("OrderXfer.impo").data); }
};

// One line of one document, what the step makes of it: the cells Qty,
// ProdCode, Acct and Price of its row, or no row and the log line.
struct LineCase {
    // Also the parameterized test's name suffix, so it must be a valid test name.
    const char* name;
    InvoiceLine line;
    Row cells;           // empty: no row
    const char* logLine; // before the document's cells; nullptr: nothing logged
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const LineCase& lineCase, std::ostream* out) {
    *out << lineCase.name;
}

// Each case holds the line, the four cells its row should hold and the start of its log line.
// Purchase lines count the outstanding quantity backwards, 10 - 4 = 6 giving -6.00; a fully
// received line gives 0.00, not -0.00; prices have no leading zero, 0.5 giving .50; an account
// line is always one MISC at its amount whatever its quantity and price, even when it also names
// an item.
const LineCase kLineCases[] = {
    // Item lines: the outstanding quantity, against stock on a purchase.
    {"PurchaseOrderItemLine",
     {.parent = kPurchaseOrder,
      .item = kWidget,
      .quantity = 10,
      .quantityReceived = 4,
      .price = 12.5},
     {"-6.00", "WIDGET", "11300", "12.50"},
     nullptr},
    {"PurchaseQuoteItemLine",
     {.parent = kPurchaseQuote,
      .item = kWidget,
      .quantity = 10,
      .quantityReceived = 4,
      .price = 12.5},
     {"-6.00", "WIDGET", "11300", "12.50"},
     nullptr},
    {"SalesOrderItemLine",
     {.parent = kSalesOrder, .item = kWidget, .quantity = 10, .quantityReceived = 4, .price = 12.5},
     {"6.00", "WIDGET", "44100", "12.50"},
     nullptr},
    {"QuoteItemLine",
     {.parent = kQuote, .item = kWidget, .quantity = 10, .quantityReceived = 4, .price = 12.5},
     {"6.00", "WIDGET", "44100", "12.50"},
     nullptr},
    {"FractionalQuantity",
     {.parent = kSalesOrder, .item = kWidget, .quantity = 2.5, .price = 0.5},
     {"2.50", "WIDGET", "44100", ".50"},
     nullptr},
    {"FullyReceivedPurchaseLineHasNoSignedZero",
     {.parent = kPurchaseOrder, .item = kWidget, .quantity = 3, .quantityReceived = 3, .price = 1},
     {"0.00", "WIDGET", "11300", "1.00"},
     nullptr},
    {"NegativePriceStaysAsMYOBHasIt",
     {.parent = kSalesOrder, .item = kWidget, .quantity = 1, .price = -4.75},
     {"1.00", "WIDGET", "44100", "-4.75"},
     nullptr},
    // The account Korvane keeps for the product.
    {"PurchaseOfProductWithoutStockAccountTakesItsCostAccount",
     {.parent = kPurchaseOrder, .item = kGear, .quantity = 4, .price = 8},
     {"-4.00", "GEAR", "55100", "8.00"},
     nullptr},
    {"SaleOfProductWithoutStockAccountTakesItsIncomeAccount",
     {.parent = kSalesOrder, .item = kGear, .quantity = 4, .price = 8},
     {"4.00", "GEAR", "44100", "8.00"},
     nullptr},
    {"PurchaseOfProductWithOnlyAnIncomeAccountIsLeftOut",
     {.parent = kPurchaseOrder, .item = kService, .quantity = 1, .price = 80},
     {},
     "Ignored Missing account in PO/SO "},
    {"SaleOfProductWithoutIncomeAccountIsLeftOut",
     {.parent = kSalesOrder, .item = kParts, .quantity = 1, .price = 3},
     {},
     "Ignored Missing account in PO/SO "},
    {"ProductWithoutAccountsIsLeftOut",
     {.parent = kPurchaseOrder, .item = kNoAccounts, .quantity = 1, .price = 3},
     {},
     "Ignored Missing account in PO/SO "},
    // Account lines: one of the amount, against stock on a purchase.
    {"PurchaseOrderAccountLine",
     {.parent = kPurchaseOrder, .account = kFreight, .quantity = 7, .price = 2, .amount = 12.5},
     {"-1.00", "MISC", "66100", "12.50"},
     nullptr},
    {"PurchaseOrderCreditLineKeepsItsSign",
     {.parent = kPurchaseOrder, .account = kFreight, .amount = -12.5},
     {"-1.00", "MISC", "66100", "-12.50"},
     nullptr},
    {"SalesOrderDiscountLineKeepsItsSign",
     {.parent = kSalesOrder, .account = kDiscounts, .amount = -10},
     {"1.00", "MISC", "44900", "-10.00"},
     nullptr},
    {"QuoteAccountLine",
     {.parent = kQuote, .account = kSales, .amount = 99.95},
     {"1.00", "MISC", "44100", "99.95"},
     nullptr},
    {"AccountAndItemMakeAnAccountLine",
     {.parent = kSalesOrder, .account = kSales, .item = kWidget, .quantity = 5, .amount = 20},
     {"1.00", "MISC", "44100", "20.00"},
     nullptr},
    // Lines the step passes over.
    {"LineWithNeitherAccountNorItem", {.parent = kSalesOrder, .quantity = 1}, {}, nullptr},
    {"LineOfAnInvoice",
     {.parent = kInvoice, .item = kWidget, .quantity = 1, .price = 3},
     {},
     nullptr},
    {"UnknownAccount",
     {.parent = kSalesOrder, .account = 99, .amount = 5},
     {},
     "Ignored unknown account record 99 in PO/SO "},
    {"UnknownItem",
     {.parent = kPurchaseOrder, .item = 77, .quantity = 1},
     {},
     "Ignored unknown item record 77 in PO/SO "},
};

class OrderLineCaseTest : public OrderStepTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(OrderLineCaseTest, QuantityProductAccountAndPrice) {
    const LineCase& lineCase = GetParam();
    // Each case is the only line of its company, so it gets record ID 1.
    RunOrders(OrderCompany({lineCase.line}));

    const std::vector<Row> rows = OrderRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), kHeader);
    // A case with no cells expects the header and nothing else.
    if (lineCase.cells.empty()) {
        EXPECT_EQ(rows.size(), 1u);
    } else {
        ASSERT_EQ(rows.size(), 2u);
        const Row& row = rows[1];
        ASSERT_EQ(row.size(), 14u);
        // Cells 6 to 9 of the row are Qty, ProdCode, Acct and Price.
        EXPECT_EQ(Row(row.begin() + 6, row.begin() + 10), lineCase.cells);
        EXPECT_EQ(row[12], row[6]) << "the quantity again";
        EXPECT_EQ(row[13], row[9]) << "the price again";
    }

    // The log names the document by its cells.
    std::vector<std::string> expectedLog;
    // A log line is the case's prefix, the document's cells from OrdersIDX and a tab, such as
    // Ignored unknown item record 77 in PO/SO followed by the purchase order's cells.
    if (lineCase.logLine)
        expectedLog.push_back(lineCase.logLine +
                              app.OrdersIDX.Value(std::to_string(lineCase.line.parent)) + "\t");
    EXPECT_EQ(LogLines(), expectedLog);
    const bool miscLine = !lineCase.cells.empty() && lineCase.cells[1] == "MISC";
    // The Misc product is imported through StockAdjXfer exactly when the converted row is a MISC
    // line, and never for a dropped line.
    EXPECT_EQ(korvane->Imported("StockAdjXfer.impo"), miscLine);
}

// Cases are named by their name field, such as
// Lines/OrderLineCaseTest.QuantityProductAccountAndPrice/UnknownItem.
INSTANTIATE_TEST_SUITE_P(Lines, OrderLineCaseTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderStepTest, ImportFileRowsByteForByteWithTheMiscProductFirst) {
    // The invoice line is left out, the discount line becomes MISC, and the quote's service line
    // shows its discount 5 as 5.00 while the other lines show .00.
    Company company = OrderCompany({
        {.parent = kPurchaseOrder,
         .item = kWidget,
         .quantity = 10,
         .quantityReceived = 4,
         .price = 12.5,
         .description = 1},
        {.parent = kInvoice, .item = kWidget, .quantity = 2, .price = 12.5},
        {.parent = kSalesOrder, .account = kDiscounts, .amount = -10, .description = 2},
        {.parent = kQuote, .item = kService, .quantity = 2.5, .price = 80, .discount = 5},
    });
    // Only the first string of a text record becomes the line description.
    company.alphaRecords = {{1, {"Blue widgets"}}, {2, {"Loyalty discount", "second string"}}};
    RunOrders(company);

    ASSERT_EQ(korvane->imports.size(), 2u);
    // The Misc product is imported before the order lines that name it.
    EXPECT_EQ(korvane->imports[0].mapName, "StockAdjXfer.impo");
    EXPECT_EQ(korvane->imports[0].data, "Misc\t55100\t44100");
    EXPECT_EQ(korvane->imports[1].mapName, "OrderXfer.impo");
    EXPECT_EQ(korvane->imports[1].data,
              "Type\tName\tDate\tOurref\tTheirRef\tDescription\tQty\tProdCode\tAcct\tPrice\tDisc\t"
              "LineDesc\n"
              "PO\tSUP001\t15/03/2011\t00000101\tTHEIRS-7\tFrom MYOB\t-6.00\tWIDGET\t11300\t12.50\t"
              ".00\tBlue widgets\t-6.00\t12.50\n"
              "SO\tCUS001\t16/03/2011\t00000102\t\tFrom MYOB\t1.00\tMISC\t44900\t-10.00\t.00\t"
              "Loyalty discount\t1.00\t-10.00\n"
              "QU\tCUS001\t17/03/2011\t00000103\tQ-5\tFrom MYOB\t2.50\tSERVICE\t44100\t80.00\t"
              "5.00\t\t2.50\t80.00\n");
    EXPECT_EQ(app.LogTxt, "");
    // The import file is deleted after a successful import.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
}

// Record 9 does not exist: its line gets an empty description rather than First, read just before,
// and description 0 reads no record at all.
TEST_F(OrderStepTest, DescriptionOfAMissingTextRecordIsEmptyNotThePreviousOne) {
    Company company = OrderCompany({
        {.parent = kSalesOrder, .item = kWidget, .quantity = 1, .description = 1},
        {.parent = kSalesOrder, .item = kWidget, .quantity = 2, .description = 9},
        {.parent = kSalesOrder, .item = kWidget, .quantity = 3, .description = 0},
        {.parent = kSalesOrder, .item = kWidget, .quantity = 4, .description = 2},
    });
    company.alphaRecords = {{1, {"First"}}, {2, {"Second"}}};
    RunOrders(company);

    std::vector<std::string> descriptions;
    for (const Row& row : OrderRows())
        descriptions.push_back(row.at(11));
    // The header's LineDesc comes first, then one description per line in order.
    EXPECT_EQ(descriptions, (std::vector<std::string>{"LineDesc", "First", "", "", "Second"}));
    // The reader's warning for the missing record; a line without a
    // description does not look for one.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Warning Only: Unexpected EOF for alpha: possible MYOB file "
                              "corruption"}));
}

TEST_F(OrderStepTest, WithoutTheTextTableLinesHaveNoDescription) {
    Company company = OrderCompany(
        {{.parent = kSalesOrder, .item = kWidget, .quantity = 1, .price = 2, .description = 1}});
    company.alphaRecords = {{1, {"First"}}};
    // Without the alpha table lines still convert, with empty descriptions, and the step says so
    // once.
    company.missingTables = {"alpha"};
    RunOrders(company);

    ExpectRows(OrderRows(), {kHeader,
                             {"SO", "CUS001", "16/03/2011", "00000102", "", "From MYOB", "1.00",
                              "WIDGET", "44100", "2.00", ".00", "", "1.00", "2.00"}});
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "The MYOB file has no alpha table: quote and order lines are "
                              "converted without their descriptions"}));
}

TEST_F(OrderStepTest, WithoutTheLineTableNothingIsImported) {
    Company company = OrderCompany({{.parent = kSalesOrder, .account = kSales, .amount = 1}});
    // Without iline the step stops before making KVOrders.txt and logs one line.
    company.missingTables = {"iline"};
    RunOrders(company);

    // Nothing is imported, not even the header.
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "The MYOB file has no iline table: no quote or order line is "
                              "converted"}));
}

// OrdersIDX is not set, so there are no open documents; the step then touches neither missing
// table, logs nothing, asks Korvane for no product account and imports nothing.
TEST_F(OrderStepTest, WithoutQuotesOrOrdersNoTableIsReadAndNothingHappens) {
    Company company = OrderCompany({{.parent = kSalesOrder, .account = kSales, .amount = 1}});
    company.missingTables = {"iline", "alpha"};
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    app.ProdIDX = ProductCodes();
    app.LogTxt.clear();
    korvane->imports.clear();

    app.ProcessOrders();
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_TRUE(korvane->productLookups.empty());
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(OrderStepTest, DocumentsWithoutLinesStillImportTheHeaderAlone) {
    // The documents exist but the only line belongs to the invoice: the header alone is imported,
    // and with no account line no Misc product is.
    RunOrders(OrderCompany({{.parent = kInvoice, .account = kSales, .amount = 1}}));
    ASSERT_EQ(korvane->imports.size(), 1u);
    EXPECT_EQ(korvane->imports[0].mapName, "OrderXfer.impo");
    EXPECT_EQ(korvane->imports[0].data,
              "Type\tName\tDate\tOurref\tTheirRef\tDescription\tQty\tProdCode\tAcct\tPrice\tDisc\t"
              "LineDesc\n");
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(OrderStepTest, ImportFileThatCannotBeMadeEndsTheStep) {
    const Company company = OrderCompany({{.parent = kSalesOrder, .account = kSales, .amount = 1}});
    // Opened once first so InRunFolder points beside the MYOB file, where a folder named
    // KVOrders.txt then blocks creating the file.
    Open(company); // the run's folder lies beside the MYOB file
    std::filesystem::create_directory(InRunFolder("KVOrders.txt"));
    RunOrders(company);
    // The step shows the bare file name in its message but logs the full path with the system's
    // reason, and imports nothing.
    EXPECT_EQ(services.messages, (std::vector<std::string>{"Could not create file: KVOrders.txt"}));
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_EQ(app.LogTxt, "Could not create file: " + InRunFolder("KVOrders.txt").string() +
                              ": File exists; it was not imported\n");
}

// With Sales, Purchases and Discounts gone the Misc product gets empty default accounts, yet the
// freight line still converts.
TEST_F(OrderStepTest, MiscProductWithoutDefaultAccountsWhenTheChartHasNone) {
    Company company = OrderCompany({{.parent = kSalesOrder, .account = kFreight, .amount = 3}});
    std::erase_if(company.accounts, [](const Account& account) {
        return account.id == kSales || account.id == kPurchases || account.id == kDiscounts;
    });
    RunOrders(company);
    // The code Misc followed by two empty account cells.
    EXPECT_EQ(korvane->ImportWith("StockAdjXfer.impo").data, "Misc\t\t");
    EXPECT_EQ(OrderRows().size(), 2u);
}

} // namespace
} // namespace kv::test
