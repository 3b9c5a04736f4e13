// The item step against the Korvane stand-in: on the sample company every
// cell of its files lands in the Korvane document, every stock journal
// balances in cents, and Korvane is never asked for its version; on small
// companies the opening stock lands on the stock account of the first
// product with stock, whatever account its MYOB item names.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleCompany.h"
#include "platform/Text.h"
#include "tests/convert/support/ImportRows.h"
#include "tests/convert/support/RecordingTransport.h"
#include "tests/convert/support/StandinStepTest.h"
#include "tests/support/company/Company.h"

namespace kv::test {
namespace {

// How the document keeps a cell of an import file.
enum class Kept { Text, Cents, Number, Date };

// The document's value is the cell's, as the document keeps that kind.
bool Landed(const std::string& cell, const std::string& stored, Kept kept) {
    // The cell is the raw text of the import file and stored is the document's text for the same
    // column; which comparison applies depends on how the document keeps that column.
    switch (kept) {
    case Kept::Text:
        return cell == stored;
    case Kept::Cents:
        // An empty cell matches only an empty stored value. Otherwise the cell is scaled to cents
        // and rounded, so "12.50" must be stored as "1250"; llround absorbs float error such as
        // 3.33 * 100 landing just under 333.
        return cell.empty() ? stored.empty()
                            : std::llround(NumberValue(cell) * 100) == std::stoll(stored);
    case Kept::Number:
        // Both sides are parsed as numbers, so "10.00" in the file matches "10.0" in the document.
        return cell.empty() ? stored.empty() : NumberValue(cell) == NumberValue(stored);
    // Characters 6–9 of the cell give the year, 3–4 the month and 0–1 the day. A cell that is not
    // exactly ten characters long never counts as landed.
    case Kept::Date: // dd/mm/yyyy kept as yyyy-mm-dd
        return cell.size() == 10 &&
               stored == cell.substr(6, 4) + "-" + cell.substr(3, 2) + "-" + cell.substr(0, 2);
    }
    // Reached only when kept holds a value outside the four enumerators.
    return false;
}

// Each column of an import file: the document column it lands in and how.
struct Column {
    // Used verbatim in the SELECT list. A vector's order must follow the cells of a file row,
    // because ExpectLanded pairs cell c with column c.
    const char* name;
    Kept kept;
};

// Twenty-one columns. The item file's rows carry 22 cells, and the test drops the trailing empty
// one before comparing.
const std::vector<Column> kProductColumns = {{"code", Kept::Text},
                                             {"name", Kept::Text},
                                             {"cog_acct", Kept::Text},
                                             {"sales_acct", Kept::Text},
                                             {"stock_acct", Kept::Text},
                                             {"sell_unit", Kept::Text},
                                             {"sell_price_cents", Kept::Cents},
                                             {"buy_price_cents", Kept::Cents},
                                             {"reorder_qty", Kept::Number},
                                             {"supplier", Kept::Text},
                                             {"min_level", Kept::Number},
                                             {"type", Kept::Text},
                                             {"alpha1", Kept::Text},
                                             {"alpha2", Kept::Text},
                                             {"alpha3", Kept::Text},
                                             {"alpha4", Kept::Text},
                                             {"alpha5", Kept::Text},
                                             {"alpha6", Kept::Text},
                                             {"alpha7", Kept::Text},
                                             {"use_description", Kept::Text},
                                             {"colour", Kept::Text}};
// Seven columns, with memo last: the opening stock row in the stock journal fills memo, and the
// other rows leave it empty.
const std::vector<Column> kStockColumns = {{"ref", Kept::Text},        {"date", Kept::Date},
                                           {"account", Kept::Text},    {"product", Kept::Text},
                                           {"quantity", Kept::Number}, {"unit_value", Kept::Number},
                                           {"memo", Kept::Text}};
// The build file is imported without a header, so every one of its rows is data.
const std::vector<Column> kBuildColumns = {
    {"product", Kept::Text}, {"quantity", Kept::Number}, {"component", Kept::Text}};

// Joins the names with ", ", so {code, name} becomes "code, name" for the SELECT.
std::string ColumnList(const std::vector<Column>& columns) {
    std::string list;
    for (const Column& column : columns)
        list += (list.empty() ? "" : ", ") + std::string(column.name);
    return list;
}

// The item step against the stand-in, with every import it makes recorded.
class ItemsStandinBench : public StandinStepTest {
  protected:
    ItemsStandinBench() : transport(std::make_shared<RecordingTransport>(standin.Transport())) {
        Connect(transport);
    }

    // The rows of the one import made with the map, header left out when it has one.
    std::vector<Row> Imported(const std::string& mapName, bool header) {
        // Exactly one import per map is expected. A count mismatch is reported, but the test
        // carries on, and no import yields no rows.
        const auto imports = transport->ImportsWith(mapName);
        EXPECT_EQ(imports.size(), 1u) << mapName;
        if (imports.empty())
            return {};
        std::vector<Row> rows = Rows(imports.front().data);
        // The header is dropped only when asked for and only when there is a row to drop.
        if (header && !rows.empty())
            rows.erase(rows.begin());
        return rows;
    }

    // Every row of the file landed, in order, each cell in its column.
    void ExpectLanded(const std::vector<Row>& rows, const std::string& table,
                      const std::vector<Column>& columns) {
        // ORDER BY rowid returns the table in insertion order, so document row r lines up with
        // file row r.
        const auto stored =
            KorvaneDocument(DocumentPath())
                .Query("SELECT " + ColumnList(columns) + " FROM " + table + " ORDER BY rowid");
        // ASSERT stops here on a count mismatch, since the loop below indexes stored by the file's
        // row number.
        ASSERT_EQ(stored.size(), rows.size()) << table;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // Cells missing from a short row read as empty, so the document must hold an empty
                // value there too.
                const std::string cell = c < rows[r].size() ? rows[r][c] : "";
                EXPECT_TRUE(Landed(cell, stored[r][c], columns[c].kept))
                    << table << " row " << r << " " << columns[c].name << ": file \"" << cell
                    << "\", document \"" << stored[r][c] << "\"";
            }
    }

    // Read after the step has run to pull out each import's data by map name.
    std::shared_ptr<RecordingTransport> transport;
};

class ItemsStepStandinTest : public ItemsStandinBench {
  protected:
    // Every test in this fixture starts from the sample company.
    ItemsStepStandinTest() { OpenSample(); }

    // The sample's vendors as the card step would leave them: two supplier
    // cards in the document and in the supplier index, and a customer card.
    void ImportSampleCards() {
        // The ImportCards call puts the cards in the document. The SupplierIDX entries map the
        // sample's MYOB card IDs to those codes, so items whose vendor is one of these cards get
        // SUP001 or SUP002 as supplier.
        ImportCards({{"SUP001", "Hardware Wholesale", "0", "2"},
                     {"SUP002", "Saw Mill Supplies", "0", "2"},
                     {"CUS003", "Walk-in Customer", "2", "0"}});
        app.SupplierIDX.Set(std::to_string(sample::kSupplierCard), "SUP001");
        app.SupplierIDX.Set(std::to_string(sample::kSecondSupplierCard), "SUP002");
    }
};

TEST_F(ItemsStepStandinTest, EveryProductJournalAndComponentLandsInTheDocument) {
    // The ledger steps run first so that the chart the item rows name is already in the document.
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    ImportSampleCards();
    // Cleared so that the log compared below holds only the item step's lines.
    app.LogTxt.clear();
    // Requests before this mark belong to earlier steps; the counts below look only at requests
    // from the mark on.
    const std::size_t mark = standin.Requests().size();

    app.ProcessItemsFile();

    EXPECT_EQ(app.LogTxt, "Warning Only: Unexpected EOF for alpha: possible MYOB file corruption\n"
                          "Item with record ID 11 has no item number: converted as ITEM01\n"
                          "Item with record ID 13 has no item number: converted as ITEM02\n"
                          "Product file has too many duplicates: 101\n");
    // Neither a version text request nor a core/getd request is made while items convert.
    EXPECT_EQ(standin.CountRequests("text:\"version\"", mark), 0u);
    EXPECT_EQ(standin.CountRequests("core/getd", mark), 0u);

    // Every column of every file, as the step wrote it.
    std::vector<Row> products = Imported("itemXfer.impo", true);
    // Each product row has 22 cells with an empty last one. Popping it leaves 21 cells, which pair
    // with kProductColumns.
    for (Row& row : products) {
        ASSERT_EQ(row.size(), 22u) << row.at(0);
        EXPECT_EQ(row.back(), "") << row.at(0);
        row.pop_back();
    }
    // The StockAdj product reaches the document through its own import, after the item file, so it
    // is appended here to match the table's last row. Its columns past stock_acct are read as
    // empty.
    products.push_back({"StockAdj", "StockAdj", "55100", "", "11300"});
    ExpectLanded(products, "product", kProductColumns);
    // 1121 products from the item file, plus StockAdj.
    EXPECT_EQ(products.size(), 1121u + 1);
    const std::vector<Row> journals = Imported("stockXfer.impo", true);
    ExpectLanded(journals, "stock_line", kStockColumns);
    ExpectLanded(Imported(":/Build", false), "build_component", kBuildColumns);

    KorvaneDocument document(DocumentPath());
    // Each journal balances exactly in cents, and none holds more than 501 item rows.
    const auto totals = document.Query(
        "SELECT ref, SUM(value_cents), SUM(product <> 'StockAdj'), SUM(product = 'StockAdj') "
        "FROM stock_line GROUP BY ref ORDER BY ref");
    EXPECT_EQ(totals,
              (std::vector<Row>{
                  {"100", "0", "501", "1"}, {"101", "0", "501", "1"}, {"102", "0", "105", "1"}}));
    // 3 × 3.33 gives exactly 999 cents. 1.5 × 0.09 gives 13.5 cents, and the document holds 14.
    EXPECT_EQ(document.Query("SELECT quantity, unit_value, value_cents FROM stock_line "
                             "WHERE product IN ('HW_200', 'STOCKADJ02') ORDER BY rowid"),
              (std::vector<Row>{{"3.0", "3.33", "999"}, {"1.5", "0.09", "14"}}));
    // Every line of every journal carries 11300, whatever stock accounts the products themselves
    // name.
    EXPECT_EQ(document.Query("SELECT DISTINCT account FROM stock_line"),
              (std::vector<Row>{{"11300"}}));

    // A product of each path of the rules.
    const auto product = [&](const std::string& code) {
        const auto rows = document.Query(
            "SELECT cog_acct, sales_acct, stock_acct, supplier, type, colour, alpha1, alpha7, "
            "use_description FROM product WHERE code = '" +
            ReplaceAll(code, "'", "''") + "'");
        return rows.empty() ? Row{"missing"} : rows.front();
    };
    // Cells follow the SELECT order in the lambda: cog, sales and stock accounts, supplier, type,
    // colour, alpha1, alpha7 and use_description.
    const std::map<std::string, Row> expected = {
        {"HW-100",
         {"55100", "44100", "11300", "SUP001", "P", "", "Steel head", "Best seller", "1"}},
        {"HW-10002", {"55200", "44200", "11400", "SUP001", "P", "", "Claw head", "", "0"}},
        {"HW_200", {"55100", "44100", "11300", "SUP002", "P", "RED", "", "", "0"}},
        {"X", {"", "44100", "", "", "R", "", "", "", "0"}},
        {"X02", {"", "44100", "", "", "R", "", "", "", "0"}},
        {"X03", {"55100", "", "", "", "P", "", "", "", "0"}},
        {"INSTALLATION", {"", "44200", "", "", "T", "", "", "", "0"}},
        {"FREIGHT", {"", "", "", "", "R", "", "", "", "0"}},
        {"KIT-9", {"", "44100", "11300", "", "P", "", "", "", "0"}},
        {"STOCKADJ02", {"55100", "44100", "11300", "", "P", "RED", "", "", "0"}},
        {"ITEM01", {"", "", "", "", "R", "", "", "", "0"}},
        {"ITEM02", {"", "", "", "", "R", "", "", "", "0"}},
        {"ASM-12", {"66300", "", "", "", "R", "", "", "", "0"}},
        {"MISC02", {"", "44300", "", "", "R", "", "", "", "0"}},
        {"CAF\xC3\x89_CR\xC3\x88ME", {"55100", "", "", "", "P", "", "", "", "0"}},
        {"WID_4Z5/2", {"", "44100", "", "", "R", "", "", "", "0"}},
        {"TAB_ITEM", {"55100", "", "", "", "P", "", "", "", "0"}},
        {"BACK'TICK", {"", "44100", "", "", "R", "", "", "", "0"}},
        {"GIFT", {"55100", "44300", "", "", "P", "", "", "", "0"}},
        {"CARD-STOCK", {"55100", "44100", "11300", "", "P", "RED", "", "", "0"}},
        {"BOLT101", {"55100", "44100", "11300", "", "P", "", "", "", "0"}},
        {"PART-4",
         {"55100", "44100", "11300", "SUP001", "P", "", "Part of the catalogue", "Page 7", "0"}},
    };
    for (const auto& [code, columns] : expected)
        EXPECT_EQ(product(code), columns) << code;
    // The product coded TAB_ITEM must be stored with exactly this name.
    EXPECT_EQ(document.Query("SELECT name FROM product WHERE code = 'TAB_ITEM'"),
              (std::vector<Row>{{"Name with a tab"}}));

    // Build components are kept in the order the file listed them, several components per built
    // product.
    EXPECT_EQ(
        document.Query("SELECT product, quantity, component FROM build_component ORDER BY rowid"),
        (std::vector<Row>{{"ASM-12", "2.0", "HW-100"},
                          {"ASM-12", "1.0", "HW_200"},
                          {"ASM-12", "0.5", "INSTALLATION"},
                          {"KIT-9", "1.0", "HW-100"},
                          {"KIT-9", "4.0", "HW-10002"}}));
    // The step's working files are gone from the company's folder once it ends.
    for (const char* file : {"KVItems.txt", "KVStock.txt", "KVAuto.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / file)) << file;
}

// The chart of the opening stock cases: the default stock account 11300, a
// second stock account, a bank, another asset and a liability.
enum ChartAccount : std::int64_t {
    // Numbering starts at 2 because ID 1 is the Assets header in StockCompany; the enumerators
    // after it take 3 to 8.
    kInventory = 2,
    kSpareParts,
    kCheque,
    kPrepayments,
    kCreditors,
    kSales,
    kPurchases
};

// The first item with stock on an account of some kind, and the account its
// product and every opening stock line then carry.
struct FirstStockedItemCase {
    // Becomes the suffix of the parameterised test's name.
    const char* name;
    // The MYOB account ID given to FIRST as its asset account.
    std::int64_t assetAccount;
    // The Korvane account expected on every journal line, on FIRST's product and on StockAdj.
    const char* stockAccount;
    const char* colour; // the product's: its stock account was defaulted
};

// A detail stock account (1310) carries through as 11310. A bank account or a liability is
// replaced by 11300, and FIRST's row is then coloured RED.
const FirstStockedItemCase kFirstStockedItemCases[] = {
    {"DetailStockAccount", kSpareParts, "11310", ""},
    {"BankAccount", kCheque, "11300", "RED"},
    {"LiabilityAccount", kCreditors, "11300", "RED"},
};

class OpeningStockAccountTest : public ItemsStandinBench,
                                public ::testing::WithParamInterface<FirstStockedItemCase> {
  protected:
    // FIRST on the case's account, then SECOND on an asset account of its own.
    static Company StockCompany(std::int64_t firstAssetAccount) {
        // The chart holds one header and seven detail accounts whose classes and subtypes vary by
        // kind.
        Company company;
        company.accounts = {
            {.id = 1, .number = 1000, .name = "Assets", .header = true, .parent = 0},
            {.id = kInventory, .number = 1300, .name = "Inventory", .subType = 5},
            {.id = kSpareParts, .number = 1310, .name = "Spare Parts", .subType = 5},
            {.id = kCheque, .number = 1110, .name = "Cheque Account", .subType = 1},
            {.id = kPrepayments, .number = 1400, .name = "Prepayments", .subType = 3},
            {.id = kCreditors,
             .accountClass = 1,
             .number = 2100,
             .name = "Trade Creditors",
             .subType = 7},
            {.id = kSales, .accountClass = 3, .number = 4100, .name = "Sales", .subType = 12},
            {.id = kPurchases,
             .accountClass = 4,
             .number = 5100,
             .name = "Purchases",
             .subType = 13},
        };
        // FIRST: 2 units worth 10 give a unit value of 5. SECOND: 3 units worth 1 give 0.33.
        // StockAdj then takes −1 at 10 + 3 × 0.33 = 10.99, so the journal sums to zero.
        company.items = {{.id = 1,
                          .number = "first",
                          .bought = true,
                          .inventoried = true,
                          .expenseAccount = kPurchases,
                          .assetAccount = firstAssetAccount,
                          .unitsInStock = 2,
                          .value = 10},
                         {.id = 2,
                          .number = "second",
                          .inventoried = true,
                          .assetAccount = kPrepayments,
                          .unitsInStock = 3,
                          .value = 1}};
        return company;
    }
};

TEST_P(OpeningStockAccountTest, JournalsLandOnTheFirstStockedProductsStockAccount) {
    const FirstStockedItemCase& c = GetParam();
    // Opens this case's two-item company instead of the sample.
    Open(StockCompany(c.assetAccount));
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    app.LogTxt.clear();

    app.ProcessItemsFile();

    // None of the cases logs anything: a bank or liability account is replaced silently.
    EXPECT_EQ(app.LogTxt, "");
    // The current period's end date is the date on each journal line.
    const std::string& date = app.CurrPerEndDateStr;
    ASSERT_FALSE(date.empty());
    const std::vector<Row> journal = Imported("stockXfer.impo", true);
    EXPECT_EQ(journal, (std::vector<Row>{
                           {"100", date, c.stockAccount, "FIRST", "2", "5", ""},
                           {"100", date, c.stockAccount, "SECOND", "3", "0.33", ""},
                           {"100", date, c.stockAccount, "StockAdj", "-1", "10.99",
                            "Opening stock of 10.99"},
                       }));
    ExpectLanded(journal, "stock_line", kStockColumns);
    // StockAdj's product line lists its code, the cost account 55100 and the stock account the
    // journal lines use.
    const auto stockAdjText = transport->ImportsWith("StockAdjXfer.impo");
    ASSERT_EQ(stockAdjText.size(), 1u);
    EXPECT_EQ(stockAdjText.front().data, std::string("StockAdj\t55100\t") + c.stockAccount);

    KorvaneDocument document(DocumentPath());
    EXPECT_EQ(document.Query("SELECT ref, SUM(value_cents) FROM stock_line GROUP BY ref"),
              (std::vector<Row>{{"100", "0"}}));
    // SECOND's product keeps its own stock account, 11400, while its journal line uses FIRST's.
    EXPECT_EQ(document.Query("SELECT code, stock_acct, colour FROM product ORDER BY rowid"),
              (std::vector<Row>{{"FIRST", c.stockAccount, c.colour},
                                {"SECOND", "11400", ""},
                                {"StockAdj", c.stockAccount, ""}}));
}

// The name generator makes each case's name part of the test name.
INSTANTIATE_TEST_SUITE_P(FirstStockedItems, OpeningStockAccountTest,
                         ::testing::ValuesIn(kFirstStockedItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::test
