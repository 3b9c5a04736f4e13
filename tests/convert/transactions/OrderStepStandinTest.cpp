// The order step against the Korvane stand-in: the order lines and the MISC
// product that reach the Korvane document, and the account look-ups Korvane
// answers on the way.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleCompany.h"
#include "bridge/MapLoaders.h"
#include "platform/Text.h"
#include "tests/convert/support/StandinStepTest.h"
#include "tests/convert/transactions/OrderFixture.h"

namespace kv::test {
namespace {

using namespace orders;
using Rows = std::vector<std::vector<std::string>>;

// Rows come back in rowid order, the order the import inserted them; prices are whole cents, so
// 12.5 reads 1250, and in the expected rows the two repeat columns equal quantity and price_cents.
const char* const kOrderLineColumns =
    "SELECT type, card, date, our_ref, their_ref, description, quantity, product, account, "
    "price_cents, discount, line_desc, repeat_quantity, repeat_price_cents FROM order_line "
    "ORDER BY rowid";

class OrderStepStandinTest : public StandinStepTest {
  protected:
    explicit OrderStepStandinTest(const StandinOptions& options = {}) : StandinStepTest(options) {}

    // The texts become the alpha records that a line's description number points at, so
    // description 1 reads record 1.
    void OpenCompany(std::vector<InvoiceLine> lines, std::vector<AlphaRecord> texts = {}) {
        Company company = OrderCompany(std::move(lines));
        company.alphaRecords = std::move(texts);
        Open(CompanyFile(company), "Company.myo");
    }

    // The chart, then by hand what the card, item and invoice steps leave:
    // the two cards and the products in Korvane, the product codes and the
    // four documents.
    void PrepareOrders() {
        // The ledger steps must succeed first; on failure the log is shown and this helper returns
        // early.
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        // The card codes CUS001 and SUP001 match the second cell of the documents' cells, so the
        // order lines can name their cards.
        ImportCards({{"CUS001", "Card CUS001", "2", "0"}, {"SUP001", "Card SUP001", "0", "2"}});
        ImportProducts();
        // Both indexes are set by hand, so the order step reads exactly the fixture's five
        // products and four documents.
        app.ProdIDX = ProductCodes();
        app.OrdersIDX = OrderDocuments();
        app.LogTxt.clear();
    }

    // The products of the fixture with their accounts, from KVItems rows
    // written by hand.
    void ImportProducts() {
        // The header names 21 columns and ends in a comma; each row below is given 22 cells to
        // match.
        auto items = app.makeFile(
            "KVItems", "Code,Desc,CogAcct,SalesAcct,StockAcct,SellUnit,SellPrice,BuyPrice,"
                       "ReorderQty,Supplier,MinLvl,Type,alpha.String1,alpha.String2,alpha.String3,"
                       "alpha.String4,alpha.String5,alpha.String6,alpha.String7,useDescription,"
                       "Colour,");
        ASSERT_TRUE(items);
        for (const ProductAccounts& product : Products()) {
            std::vector<std::string> row = {product.code,      "Item " + product.code,
                                            product.cogAcct,   product.salesAcct,
                                            product.stockAcct, "ea"};
            // Padding to 11 cells leaves SellPrice through MinLvl empty, so the next cell, P,
            // falls under Type.
            row.resize(11);
            // Type P, seven empty alpha strings, useDescription 0 and two empty cells bring the
            // row to 22 cells.
            row.insert(row.end(), {"P", "", "", "", "", "", "", "", "0", "", ""});
            items->WriteRow(row);
        }
        // The file is closed before the import so Korvane reads it whole, and deleted after it so
        // only the order step's files are left in the run folder.
        items->Close();
        // A failed product import stops the helper with the log shown, since every later account
        // look-up depends on these products.
        ASSERT_TRUE(app.KorvaneImport(*items, itemXfer())) << app.LogTxt;
        app.deleteFile(*items);
    }

    // The Lookup expressions of the requests from the from-th on, in order.
    std::vector<std::string> Lookups(std::size_t from) const {
        // Takes from each request the text from Lookup(` through the next `), both ends included;
        // requests without it add nothing.
        std::vector<std::string> lookups;
        for (const std::string& request : standin.Requests(from)) {
            const std::size_t start = request.find("Lookup(`");
            // The length adds 2 for the closing `) itself, so for Lookup(`GEAR`,
            // `Product.COGAcct`) the whole expression is kept.
            if (start != std::string::npos)
                lookups.push_back(request.substr(start, request.find("`)", start) + 2 - start));
        }
        return lookups;
    }

    Rows MiscProducts() {
        return KorvaneDocument(DocumentPath())
            .Query("SELECT code, cog_acct, sales_acct FROM product WHERE code = 'MISC'");
    }
};

TEST_F(OrderStepStandinTest, EveryLineKorvaneCanBookReachesTheDocument) {
    // Kept: widget and gear on the purchase order, freight as MISC, the sales order's widget and
    // discount, the quote's service and the purchase quote's widget; logged and left out: NOACCT,
    // PARTS and item 77; silently left out: the quote line with neither account nor item, and the
    // invoice line.
    OpenCompany(
        {
            {.parent = kPurchaseOrder,
             .item = kWidget,
             .quantity = 10,
             .quantityReceived = 4,
             .price = 12.5,
             .description = 1},
            {.parent = kPurchaseOrder, .item = kGear, .quantity = 4, .price = 8},
            {.parent = kPurchaseOrder, .account = kFreight, .amount = 12.5},
            {.parent = kPurchaseOrder, .item = kNoAccounts, .quantity = 1, .price = 1},
            {.parent = kSalesOrder, .item = kWidget, .quantity = 6, .price = 19.95, .discount = 5},
            {.parent = kSalesOrder, .account = kDiscounts, .amount = -10, .description = 2},
            {.parent = kSalesOrder, .item = kParts, .quantity = 1, .price = 3},
            {.parent = kQuote, .item = kService, .quantity = 2.5, .price = 80},
            {.parent = kQuote, .description = 1},
            {.parent = kPurchaseQuote, .item = kWidget, .quantity = 3, .price = 12.5},
            {.parent = kInvoice, .item = kWidget, .quantity = 1, .price = 12.5},
            {.parent = kSalesOrder, .item = 77, .quantity = 1},
        },
        {{1, {"Blue widgets"}}, {2, {"Loyalty discount"}}});
    PrepareOrders();
    app.ProcessOrders();

    KorvaneDocument document(DocumentPath());
    // The purchase order's widget has 10 ordered and 4 received, so its outstanding 6 shows as
    // -6.0 against the stock account 11300; gear has no stock account and takes its cost account
    // 55100.
    EXPECT_EQ(document.Query(kOrderLineColumns),
              (Rows{
                  {"PO", "SUP001", "2011-03-15", "00000101", "THEIRS-7", "From MYOB", "-6.0",
                   "WIDGET", "11300", "1250", "0.0", "Blue widgets", "-6.0", "1250"},
                  {"PO", "SUP001", "2011-03-15", "00000101", "THEIRS-7", "From MYOB", "-4.0",
                   "GEAR", "55100", "800", "0.0", "", "-4.0", "800"},
                  {"PO", "SUP001", "2011-03-15", "00000101", "THEIRS-7", "From MYOB", "-1.0",
                   "MISC", "66100", "1250", "0.0", "", "-1.0", "1250"},
                  {"SO", "CUS001", "2011-03-16", "00000102", "", "From MYOB", "6.0", "WIDGET",
                   "44100", "1995", "5.0", "", "6.0", "1995"},
                  {"SO", "CUS001", "2011-03-16", "00000102", "", "From MYOB", "1.0", "MISC",
                   "44900", "-1000", "0.0", "Loyalty discount", "1.0", "-1000"},
                  {"QU", "CUS001", "2011-03-17", "00000103", "Q-5", "From MYOB", "2.5", "SERVICE",
                   "44100", "8000", "0.0", "", "2.5", "8000"},
                  {"PO", "SUP001", "2011-03-18", "00000104", "", "Quote From MYOB", "-3.0",
                   "WIDGET", "11300", "1250", "0.0", "", "-3.0", "1250"},
              }));
    // Each log line ends with its document's cells and a tab, in the order the lines were read.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Ignored Missing account in PO/SO " + kPurchaseOrderCells + "\t",
                              "Ignored Missing account in PO/SO " + kSalesOrderCells + "\t",
                              "Ignored unknown item record 77 in PO/SO " + kSalesOrderCells + "\t",
                          }));
    // One MISC product serves both account lines, with the cost and income accounts 55100 and
    // 44100.
    EXPECT_EQ(MiscProducts(), (Rows{{"Misc", "55100", "44100"}}));
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
}

TEST_F(OrderStepStandinTest, EachItemLineAsksKorvaneForItsAccountAndAccountLinesAskNothing) {
    OpenCompany({
        {.parent = kPurchaseOrder, .item = kWidget, .quantity = 1},
        {.parent = kPurchaseOrder, .item = kGear, .quantity = 1},
        {.parent = kPurchaseOrder, .item = kNoAccounts, .quantity = 1},
        {.parent = kPurchaseOrder, .account = kFreight, .amount = 1},
        {.parent = kSalesOrder, .item = kWidget, .quantity = 1},
        {.parent = kQuote, .item = kGear, .quantity = 1},
        {.parent = kPurchaseQuote, .item = kGear, .quantity = 1},
        {.parent = kSalesOrder, .item = kWidget, .quantity = 1},
    });
    PrepareOrders();
    // Requests made while preparing are counted out, so only the order step's look-ups are
    // compared.
    const std::size_t mark = standin.Requests().size();
    app.ProcessOrders();

    // A purchase asks for the stock account and, only when that is empty, the cost account; a sale
    // asks only for the income account. The second WIDGET sale asks again, so answers are not kept
    // between lines, and NOACCT's two empty answers drop its line, leaving seven rows.
    EXPECT_EQ(Lookups(mark), (std::vector<std::string>{
                                 "Lookup(`WIDGET`, `Product.StockAcct`)",
                                 "Lookup(`GEAR`, `Product.StockAcct`)",
                                 "Lookup(`GEAR`, `Product.COGAcct`)",
                                 "Lookup(`NOACCT`, `Product.StockAcct`)",
                                 "Lookup(`NOACCT`, `Product.COGAcct`)",
                                 "Lookup(`WIDGET`, `Product.SalesAcct`)",
                                 "Lookup(`GEAR`, `Product.SalesAcct`)",
                                 "Lookup(`GEAR`, `Product.StockAcct`)",
                                 "Lookup(`GEAR`, `Product.COGAcct`)",
                                 "Lookup(`WIDGET`, `Product.SalesAcct`)",
                             }));
    EXPECT_EQ(KorvaneDocument(DocumentPath()).Count("order_line"), 7);
}

TEST_F(OrderStepStandinTest, OnlyItemLinesLeaveTheDocumentWithoutAMiscProduct) {
    // The account line belongs to the invoice, not to an open document, so no account line reaches
    // the document and no MISC product is made.
    OpenCompany({
        {.parent = kSalesOrder, .item = kWidget, .quantity = 2, .price = 5},
        {.parent = kInvoice, .account = kSales, .amount = 5},
    });
    PrepareOrders();
    app.ProcessOrders();

    EXPECT_EQ(KorvaneDocument(DocumentPath()).Count("order_line"), 1);
    EXPECT_TRUE(MiscProducts().empty());
    EXPECT_EQ(app.LogTxt, "");
}

class RefusedOrdersTest : public OrderStepStandinTest {
  protected:
    RefusedOrdersTest() : OrderStepStandinTest(RefusingImportsWith("OrderXfer")) {}
};

TEST_F(RefusedOrdersTest, RefusedImportIsLoggedAndTheFileDeletedAllTheSame) {
    OpenCompany({{.parent = kSalesOrder, .item = kWidget, .quantity = 2, .price = 5}});
    PrepareOrders();
    app.ProcessOrders();

    // The failure is logged naming the file KVOrders and the map OrderXfer.impo, and no order line
    // is stored.
    EXPECT_NE(app.LogTxt.find("Import Error in KVOrders, with map OrderXfer.impo"),
              std::string::npos)
        << app.LogTxt;
    EXPECT_EQ(KorvaneDocument(DocumentPath()).Count("order_line"), 0);
    // The import file is deleted whether or not the import succeeded.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVOrders.txt")));
}

// The sample company after the run's steps before the order step.
class SampleOrdersTest : public OrderStepStandinTest {
  protected:
    // Opens the sample company for every test of this fixture; each test runs the steps itself.
    SampleOrdersTest() { OpenSample(); }

    // The steps as the run calls them.
    void RunStepsBeforeOrders() {
        // Steps run in the run's order: the item step fills ProdIDX and the invoice step
        // OrdersIDX, both of which the order step reads, and the log is cleared after them.
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        app.ProcessCardFile();
        app.ProcessItemsFile();
        app.ProcessUnpresented();
        app.ProcessInvoices();
        app.LogTxt.clear();
    }

    // What a row of the document's order lines holds: its document's type,
    // card, numbers and description, then the product, account, quantity,
    // price, discount and line description.
    std::vector<std::string> Expected(std::int64_t document, const std::string& product,
                                      const std::string& account, const std::string& quantity,
                                      const std::string& priceCents, const std::string& discount,
                                      const std::string& lineDescription) {
        // Splits the document's joined cells from OrdersIDX and skips the third, the date, because
        // the sample query does not select it; at throws if the document has fewer than six cells.
        const std::vector<std::string> cells =
            Split(app.OrdersIDX.Value(std::to_string(document)), "\t");
        return {cells.at(0), cells.at(1), cells.at(3), cells.at(4), cells.at(5),    product,
                account,     quantity,    priceCents,  discount,    lineDescription};
    }
    std::string Product(std::int64_t item) { return app.ProdIDX.Value(std::to_string(item)); }
};

TEST_F(SampleOrdersTest, EveryLineOfTheSamplesQuotesAndOrdersReachesTheDocument) {
    RunStepsBeforeOrders();
    app.ProcessOrders();

    KorvaneDocument document(DocumentPath());
    // Sales lines carry positive quantities and purchase lines negative ones, account lines become
    // MISC with quantity 1, and the sales order's line logged below as missing an account does not
    // appear.
    EXPECT_EQ(
        document.Query("SELECT type, card, our_ref, their_ref, description, product, account, "
                       "quantity, price_cents, discount, line_desc FROM order_line ORDER BY rowid"),
        (Rows{
            Expected(sample::kSalesOrder, Product(sample::kStockedItem), "44100", "3.0", "4995",
                     "5.0", "Widgets, blue"),
            Expected(sample::kSalesOrder, "MISC", "44300", "1.0", "1500", "0.0", "Freight"),
            Expected(sample::kSalesOrder, "MISC", "44100", "1.0", "-2000", "0.0",
                     "Loyalty discount"),
            Expected(sample::kSalesQuote, Product(sample::kSoldItem), "44100", "3.0", "8000", "0.0",
                     ""),
            Expected(sample::kPurchaseOrder, Product(sample::kStockedItem), "11300", "-15.0",
                     "2250", "0.0", "Restock"),
            Expected(sample::kPurchaseOrder, Product(sample::kBoughtItem), "55100", "-4.0", "800",
                     "0.0", ""),
            Expected(sample::kPurchaseOrder, "MISC", "55200", "-1.0", "3500", "0.0", ""),
            Expected(sample::kPurchaseQuote, Product(sample::kStockedItem), "11300", "-12.0", "320",
                     "0.0", ""),
            Expected(sample::kPurchaseQuote, Product(sample::kOtherBoughtItem), "55100", "-2.0",
                     "600", "0.0", ""),
        }));
    // The reader's alpha warning comes first, then the one line dropped from the sales order.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption",
                  "Ignored Missing account in PO/SO " +
                      app.OrdersIDX.Value(std::to_string(sample::kSalesOrder)) + "\t",
              }));
    EXPECT_EQ(MiscProducts(), (Rows{{"Misc", "55100", "44100"}}));
}

} // namespace
} // namespace kv::test
