// The item step on small companies against a Korvane simulated in memory:
// the rows it hands Korvane, in the order it imports them, and its log lines.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/convert/support/ImportRows.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// A chart with an account of each kind the item rules tell apart.
std::vector<Account> SmallChart() {
    // Ten accounts with IDs 1 to 10. Items refer to these IDs, and the rows expected below show
    // the Korvane numbers they turn into.
    return {
        {.id = 1, .number = 1000, .name = "Assets", .header = true, .parent = 0},
        {.id = 2, .number = 1110, .name = "Cheque Account", .subType = 1},
        {.id = 3, .number = 1300, .name = "Inventory", .subType = 5},
        {.id = 4, .number = 1400, .name = "Prepayments", .subType = 3},
        {.id = 5, .accountClass = 1, .number = 2100, .name = "Trade Creditors", .subType = 7},
        {.id = 6, .accountClass = 3, .number = 4100, .name = "Sales", .subType = 12},
        {.id = 7, .accountClass = 3, .number = 4200, .name = "Services", .subType = 12},
        {.id = 8, .accountClass = 4, .number = 5100, .name = "Purchases", .subType = 13},
        {.id = 9, .accountClass = 4, .number = 5200, .name = "Freight", .subType = 13},
        {.id = 10, .accountClass = 5, .number = 6100, .name = "Advertising", .subType = 14},
    };
}

// Items that take every path of the rules, components of two built items
// (record IDs 9 and 12) and texts of one alpha record.
Company SmallCompany() {
    Company company;
    // Two tax codes given as ID, code and rate.
    company.taxCodes = {{1, "GST", 10}, {2, "FRE", 0}};
    company.accounts = SmallChart();
    // Alpha record 1 holds eight strings. Only the first seven reach the item file, so "Seventh"
    // appears and "Eighth" does not.
    company.alphaRecords = {
        {.id = 1, .strings = {"Colour red", "Size L", "", "Note", "", "", "Seventh", "Eighth"}}};
    // Some notable rows come out as follows. " Widget " repeats WIDGET and becomes WIDGET02.
    // Vendor 60 has no SupplierIDX entry, so its supplier is empty. Alpha 99 names no record. ID 5
    // has no number and becomes ITEM01. "stockadj" comes out as STOCKADJ02. The items are listed
    // out of ID order.
    company.items = {
        {.id = 1,
         .number = "widget",
         .name = "Widget",
         .sold = true,
         .bought = true,
         .inventoried = true,
         .expenseAccount = 8,
         .incomeAccount = 6,
         .assetAccount = 3,
         .sellingUnit = "ea",
         .sellingPrice = 12.5,
         .buyingPrice = 7.25,
         .reorderQuantity = 10,
         .minimumLevel = 2,
         .unitsInStock = 10,
         .value = 25,
         .alpha = 1,
         .vendor = 50,
         .flags = 5},
        {.id = 2,
         .number = " Widget ",
         .name = "Widget two",
         .bought = true,
         .expenseAccount = 10,
         .vendor = 60},
        {.id = 3,
         .number = "consult",
         .name = "Consulting",
         .sold = true,
         .incomeAccount = 7,
         .hourly = true},
        {.id = 4,
         .number = "kit",
         .name = "Kit",
         .inventoried = true,
         .assetAccount = 2,
         .unitsInStock = 3,
         .value = 1},
        {.id = 9,
         .number = "gadget",
         .name = "Gadget",
         .bought = true,
         .expenseAccount = 9,
         .alpha = 99},
        {.id = 12, .number = "assembly", .name = "Assembly", .expenseAccount = 10},
        {.id = 5, .name = "No number"},
        {.id = 6,
         .number = "stockadj",
         .name = "Stock adjuster",
         .inventoried = true,
         .assetAccount = 4,
         .unitsInStock = 1.5,
         .value = 0.14},
    };
    // Components 5, 6 and 7 are dropped: item 0 is silent, while missing component 77 and missing
    // built item 99 are logged. Components of item 12 keep their listed order.
    company.buildComponents = {
        {.id = 1, .item = 12, .component = 1, .quantity = 2},
        {.id = 2, .item = 9, .component = 3, .quantity = 1},
        {.id = 3, .item = 12, .component = 6, .quantity = 0.5},
        {.id = 4, .item = 12, .component = 4, .quantity = 1},
        {.id = 5, .item = 0, .component = 1, .quantity = 1},  // names no built item
        {.id = 6, .item = 4, .component = 77, .quantity = 1}, // no such component
        {.id = 7, .item = 99, .component = 1, .quantity = 1}, // no such built item
    };
    return company;
}

// Twelve leading cells, then seven texts padded with empty strings, then flag, colour and a
// trailing empty cell, for 22 cells in all.
Row ItemRow(Row cells, std::vector<std::string> texts, std::string flag, std::string colour) {
    texts.resize(7);
    cells.insert(cells.end(), texts.begin(), texts.end());
    cells.insert(cells.end(), {flag, colour, ""});
    return cells;
}

// Twenty-two header names, ending in an empty one to match the trailing empty cell of every row.
const Row kItemsHeader = {"Code",          "Desc",
                          "CogAcct",       "SalesAcct",
                          "StockAcct",     "SellUnit",
                          "SellPrice",     "BuyPrice",
                          "ReorderQty",    "Supplier",
                          "MinLvl",        "Type",
                          "alpha.String1", "alpha.String2",
                          "alpha.String3", "alpha.String4",
                          "alpha.String5", "alpha.String6",
                          "alpha.String7", "useDescription",
                          "Colour",        ""};

class ItemsStepTest : public StepTest {
  protected:
    // The ledger steps, then the item step with a clean log.
    void Convert(const Company& company) {
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        // Stands in for the card step, mapping MYOB card 50 to supplier code SUPP01.
        app.SupplierIDX.Set("50", "SUPP01");
        // Cleared so that LogLines returns only the item step's lines.
        app.LogTxt.clear();
        app.ProcessItemsFile();
    }

    // Leaves out the imports the ledger steps made, keeping only the item step's maps in the order
    // it imported them.
    std::vector<std::string> ItemImports() const {
        std::vector<std::string> maps;
        for (const auto& import : korvane->imports)
            if (import.mapName != ":/Account" && import.mapName != "JnlXfer.impo")
                maps.push_back(import.mapName);
        return maps;
    }
};

TEST_F(ItemsStepTest, ProductsStockJournalAndBuildComponentsAsKorvaneGetsThem) {
    Convert(SmallCompany());
    const std::string& date = app.CurrPerEndDateStr;
    ASSERT_FALSE(date.empty());

    // Products come first, then StockAdj, then the stock journal, then build components.
    EXPECT_EQ(ItemImports(), (std::vector<std::string>{"itemXfer.impo", "StockAdjXfer.impo",
                                                       "stockXfer.impo", ":/Build"}));
    // Zero amounts are written as ".00", with no leading zero.
    const std::string none = ".00";
    EXPECT_EQ(
        korvane->ImportWith("itemXfer.impo").data,
        FileText({
            kItemsHeader,
            ItemRow({"WIDGET", "Widget", "55100", "44100", "11300", "ea", "12.50", "7.25", "10.00",
                     "SUPP01", "2.00", "P"},
                    {"Colour red", "Size L", "", "Note", "", "", "Seventh"}, "1", ""),
            ItemRow(
                {"WIDGET02", "Widget two", "55100", "", "", "", none, none, none, "", none, "P"},
                {}, "0", "RED"),
            ItemRow({"CONSULT", "Consulting", "", "44200", "", "", none, none, none, "", none, "T"},
                    {}, "0", ""),
            ItemRow({"KIT", "Kit", "", "44100", "11300", "", none, none, none, "", none, "P"}, {},
                    "0", "RED"),
            ItemRow({"GADGET", "Gadget", "55200", "", "", "", none, none, none, "", none, "P"}, {},
                    "0", ""),
            ItemRow({"ASSEMBLY", "Assembly", "66100", "", "", "", none, none, none, "", none, "R"},
                    {}, "0", ""),
            ItemRow({"ITEM01", "No number", "", "", "", "", none, none, none, "", none, "R"}, {},
                    "0", ""),
            ItemRow({"STOCKADJ02", "Stock adjuster", "55100", "44100", "11400", "", none, none,
                     none, "", none, "P"},
                    {}, "0", ""),
        }));
    // The StockAdj product line gives its code, cost account and stock account, here WIDGET's
    // 11300.
    EXPECT_EQ(korvane->ImportWith("StockAdjXfer.impo").data, "StockAdj\t55100\t11300");
    // The header has six names while each row has seven cells, the seventh being the memo. Unit
    // values: 25 / 10 = 2.5, 1 / 3 → 0.33 and 0.14 / 1.5 → 0.09. StockAdj's 26.13 is 25 + 3 × 0.33
    // + 1.5 × 0.09 (0.135, rounded to 0.14). KIT and STOCKADJ02 name other asset accounts, yet
    // every line carries WIDGET's 11300.
    EXPECT_EQ(korvane->ImportWith("stockXfer.impo").data,
              FileText({
                  {"ref", "Date", "Acct", "Code", "Qty", "UnitVal"},
                  {"100", date, "11300", "WIDGET", "10", "2.5", ""},
                  {"100", date, "11300", "KIT", "3", "0.33", ""},
                  {"100", date, "11300", "STOCKADJ02", "1.5", "0.09", ""},
                  {"100", date, "11300", "StockAdj", "-1", "26.13", "Opening stock of 26.13"},
              }));
    // Quantities have two decimals, and 0.5 is written ".50".
    EXPECT_EQ(korvane->ImportWith(":/Build").data, FileText({
                                                       {"ASSEMBLY", "2.00", "WIDGET"},
                                                       {"ASSEMBLY", ".50", "STOCKADJ02"},
                                                       {"ASSEMBLY", "1.00", "KIT"},
                                                       {"GADGET", "1.00", "CONSULT"},
                                                   }));
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption",
                  "Item with record ID 5 has no item number: converted as ITEM01",
                  "Build component of KIT left out: the component with record ID 77 is not in "
                  "the MYOB items",
                  "Build component left out: the built item with record ID 99 is not in the MYOB "
                  "items"}));

    // ProdIDX maps each MYOB record ID to its Korvane code, in the order the items were listed.
    const std::vector<std::pair<std::string, std::string>> codes = {
        {"1", "WIDGET"}, {"2", "WIDGET02"},  {"3", "CONSULT"}, {"4", "KIT"},
        {"9", "GADGET"}, {"12", "ASSEMBLY"}, {"5", "ITEM01"},  {"6", "STOCKADJ02"}};
    ASSERT_EQ(app.ProdIDX.Count(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(app.ProdIDX.Key(i), codes[i].first);
        EXPECT_EQ(app.ProdIDX.ValueAt(i), codes[i].second);
    }
    // The step's working files are removed once the imports are done.
    for (const char* file : {"KVItems.txt", "KVStock.txt", "KVAuto.txt"})
        EXPECT_FALSE(std::filesystem::exists(InRunFolder(file))) << file;
}

// A with asset account 0 and C with 88 get an empty stock account, and B with expense 88 gets an
// empty cost account. Each such row is coloured RED.
TEST_F(ItemsStepTest, AccountsNotFoundAreLoggedAndLeftEmptyInARedRow) {
    Company company;
    company.accounts = SmallChart();
    company.items = {
        {.id = 1, .number = "A", .inventoried = true, .assetAccount = 0},
        {.id = 2, .number = "B", .expenseAccount = 88},
        {.id = 3, .number = "C", .inventoried = true, .assetAccount = 88, .unitsInStock = 1},
    };
    company.buildComponents = {{.id = 1, .item = 2, .component = 1}};
    Convert(company);
    const auto rows = Rows(korvane->ImportWith("itemXfer.impo").data);
    ASSERT_EQ(rows.size(), 4u);
    // Index 20 is the Colour column. A keeps the default cost and sales accounts even though its
    // stock account is empty.
    EXPECT_EQ((Row{rows[1][0], rows[1][2], rows[1][3], rows[1][4], rows[1][20]}),
              (Row{"A", "55100", "44100", "", "RED"}));
    EXPECT_EQ((Row{rows[2][0], rows[2][2], rows[2][20]}), (Row{"B", "", "RED"}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Item A (record ID 1): its stock account, the MYOB account with "
                              "record ID 0, is not in the chart: left empty",
                              "Item B (record ID 2): its cost account, the MYOB account with "
                              "record ID 88, is not in the chart: left empty",
                              "Item C (record ID 3): its stock account, the MYOB account with "
                              "record ID 88, is not in the chart: left empty",
                              "Item C (record ID 3): opening stock not converted: it has no "
                              "stock account"}));
    EXPECT_EQ((Row{rows[3][0], rows[3][4], rows[3][20]}), (Row{"C", "", "RED"}));
    // With C lacking a stock account and no other stock in the file, neither the journal nor the
    // StockAdj product is imported.
    EXPECT_FALSE(korvane->Imported("stockXfer.impo")) << "no item got a stock row";
    EXPECT_FALSE(korvane->Imported("StockAdjXfer.impo"));
    // A build component still converts when its built item's row is coloured red.
    EXPECT_EQ(korvane->ImportWith(":/Build").data, "B\t1.00\tA\n");
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVStock.txt")));
}

TEST_F(ItemsStepTest, MoreThanNinetyNineRepeatsAreLoggedOnce) {
    Company company;
    company.accounts = SmallChart();
    // 101 items alternate "a" and " A ", and all of them reduce to the code A.
    for (int i = 1; i <= 101; ++i)
        company.items.push_back({.id = i, .number = i % 2 ? "a" : " A "});
    Convert(company);
    const auto rows = Rows(korvane->ImportWith("itemXfer.impo").data);
    ASSERT_EQ(rows.size(), 102u);
    // Row 0 is the header, so rows[i] is item i. The first keeps A, and later repeats are numbered
    // on past 99 (A99, A100, A101).
    EXPECT_EQ(rows[1][0], "A");
    EXPECT_EQ(rows[99][0], "A99");
    EXPECT_EQ(rows[100][0], "A100");
    EXPECT_EQ(rows[101][0], "A101");
    // Logged once, with the count of items, however far the numbering runs past 99.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Product file has too many duplicates: 101"});
    EXPECT_FALSE(korvane->Imported(":/Build")) << "no build components";
}

TEST_F(ItemsStepTest, MissingTablesAreLoggedAndTheRestConverts) {
    Company company;
    company.accounts = SmallChart();
    company.items = {{.id = 1, .number = "A", .alpha = 1}};
    company.missingTables = {"alpha", "auto"};
    Convert(company);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "The MYOB file has no alpha table: items are converted without their texts",
                  "The MYOB file has no auto table: no build component is converted"}));
    const auto rows = Rows(korvane->ImportWith("itemXfer.impo").data);
    ASSERT_EQ(rows.size(), 2u);
    // Columns 12 to 18 hold the seven texts. With no alpha table, both the header and the row
    // leave them empty, yet the row still has 22 cells.
    EXPECT_EQ(Row(rows[0].begin() + 12, rows[0].begin() + 19), Row(7, ""));
    EXPECT_EQ(Row(rows[1].begin() + 12, rows[1].begin() + 19), Row(7, ""));
    EXPECT_EQ(rows[1].size(), 22u);
    EXPECT_FALSE(korvane->Imported(":/Build"));
}

TEST_F(ItemsStepTest, WithoutAnItemsTableNothingIsImportedAndNoCodeOutlivesAnEarlierRun) {
    Company company;
    company.accounts = SmallChart();
    company.missingTables = {"items"};
    // A code left over from an earlier run, which the step must clear.
    app.ProdIDX.Set("1", "OLD");
    Convert(company);
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"The MYOB file has no items table: no item is converted"});
    EXPECT_TRUE(ItemImports().empty());
    EXPECT_TRUE(app.ProdIDX.Empty());
}

TEST_F(ItemsStepTest, AnOlderFileWithFewAlphaFieldsAndASupplierField) {
    Company company;
    company.accounts = SmallChart();
    // An alpha table with only three string fields. The log counts nine fields in the table.
    company.alphaStringFields = 3;
    company.itemSupplierField = "Supplier";
    company.alphaRecords = {{.id = 1, .strings = {"one", "two", "three"}}};
    company.items = {{.id = 1, .number = "A", .alpha = 1, .vendor = 50}};
    Convert(company);
    EXPECT_EQ(LogLines(), std::vector<std::string>{
                              "The MYOB alpha table has only 9 fields: items are converted "
                              "without the texts of the missing ones"});
    const auto rows = Rows(korvane->ImportWith("itemXfer.impo").data);
    ASSERT_EQ(rows.size(), 2u);
    // Texts are taken by position: the older table's field 8 gives the fourth.
    EXPECT_EQ(Row(rows[0].begin() + 12, rows[0].begin() + 19),
              (Row{"alpha.String1", "alpha.String2", "alpha.String3", "alpha.Last_Modified", "", "",
                   ""}));
    EXPECT_EQ(Row(rows[1].begin() + 12, rows[1].begin() + 19),
              (Row{"one", "two", "three", "0", "", "", ""}));
    // The supplier still comes from the vendor card through SupplierIDX.
    EXPECT_EQ(rows[1][9], "SUPP01");
}

TEST_F(ItemsStepTest, AnImportFileThatCannotBeMadeEndsTheStep) {
    // A directory with the file's name blocks that file from being created. Each pass first opens
    // the company so that InRunFolder points to the run's folder.
    for (const char* blocked : {"KVItems.txt", "KVStock.txt"}) {
        Open(SmallCompany()); // the run's folder lies beside the MYOB file
        std::filesystem::create_directory(InRunFolder(blocked));
        Convert(SmallCompany());
        // The failure is reported as a message, and nothing is imported.
        EXPECT_EQ(services.messages.back(), std::string("Could not create file: ") + blocked);
        EXPECT_TRUE(ItemImports().empty()) << blocked;
        EXPECT_FALSE(std::filesystem::is_regular_file(InRunFolder("KVItems.txt"))) << blocked;
        // The blocking directory is removed so the next pass starts clean.
        std::filesystem::remove(InRunFolder(blocked));
    }
}

// Runs the item step a second time on the same state, with the first run's imports cleared.
TEST_F(ItemsStepTest, ASecondRunNumbersRepeatsAfresh) {
    Convert(SmallCompany());
    korvane->imports.clear();
    app.ProcessItemsFile();
    const auto rows = Rows(korvane->ImportWith("itemXfer.impo").data);
    ASSERT_EQ(rows.size(), 9u);
    // The repeat is numbered 02 again, not 03, so numbering restarts with each run.
    EXPECT_EQ(rows[2][0], "WIDGET02");
    // ProdIDX keeps one entry per item, eight, rather than adding the second run's entries to the
    // first's.
    EXPECT_EQ(app.ProdIDX.Count(), 8u);
    EXPECT_EQ(app.ProdIDX.Value("2"), "WIDGET02");
}

} // namespace
} // namespace kv::test
