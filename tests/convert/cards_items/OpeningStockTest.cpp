// Opening stock: unit values and row values in cents, and the journals of
// up to 501 item rows, each balanced by its StockAdj line.

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/cards_items/OpeningStock.h"
#include "convert/cards_items/StockValues.h"
#include "platform/SafeFiles.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "tests/convert/support/ImportRows.h"
#include "tests/support/TempFolder.h"

namespace kv::cards_items {
namespace {

using test::Row;

// Each case divides value by quantity and expects whole cents, with halves rounding up on the
// decimal figures. 0.29 / 2 = 0.145 gives 15, and 1.15 / 2 = 0.575 gives 58, although both
// quotients fall just below the half in binary. A negative value gives 0, and 1e300 saturates at
// the largest int64 instead of overflowing.
TEST(StockValuesTest, UnitValueInCents) {
    struct Case {
        double value, quantity;
        std::int64_t cents;
    } cases[] = {{25, 10, 250},  {1, 3, 33},   {0, 7, 0},
                 {10, 4, 250},   {-5, 2, 0},   {10, 3, 333},
                 {0.14, 1.5, 9}, {2, 3, 67},   {1e300, 1, std::numeric_limits<std::int64_t>::max()},
                 {0.29, 2, 15},  {1.15, 2, 58}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitValueCents(c.value, c.quantity), c.cents) << c.value << " / " << c.quantity;
}

// LineValueCents multiplies a quantity by a unit price in cents and rounds to whole cents: 2.5 × 1
// = 2.5 gives 3, 0.33 × 3 = 0.99 gives 1, and 0.01 × 49 = 0.49 gives 0. 1e20 × 100 saturates at
// the int64 maximum, and 1e-30 × 100 rounds to 0.
TEST(StockValuesTest, RowValueIsExactOnTheWrittenDigits) {
    struct Case {
        double quantity;
        std::int64_t unitCents, cents;
    } cases[] = {
        {1.5, 9, 14}, // 0.135: half a cent rounds up, though 1.5 * 0.09 is below it in binary
        {3, 333, 999},   {10, 250, 2500},
        {2.5, 1, 3},     {0.33, 3, 1},
        {0.01, 49, 0},   {1500000, 12345, 18517500000},
        {7, 0, 0},       {1e20, 100, std::numeric_limits<std::int64_t>::max()},
        {1e-30, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineValueCents(c.quantity, c.unitCents), c.cents)
            << c.quantity << " at " << c.unitCents;
}

// Keeps what Log and Append receive, each call as its own entry, so a test can check that skipping
// rows logged nothing or exactly one message.
class RecordingLog : public RunLog {
  public:
    void Log(const std::string& line) override { lines.push_back(line); }
    void Append(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// An item as the journals get it; its stock account is the one its product row carries.
struct StockRow {
    // The brace lists in the tests fill these fields in declaration order, so a sixth value sets
    // inventoried and a seventh sets the stock account. An asset account of "0" counts as none.
    std::string code, recordID, assetAccount = "1", unitsInStock, value;
    std::int64_t inventoried = 1;
    std::string stockAccount = "11300";
};

class OpeningStockTest : public ::testing::Test {
  protected:
    // The rows the journals write for the items (App::makeFile writes the header).
    std::vector<Row> Journals(const std::vector<StockRow>& items) {
        // Removing the file first lets one test call Journals several times and read back only the
        // rows of the latest call.
        const std::filesystem::path path = folder / "KVStock.txt";
        std::filesystem::remove(path);
        // The file is created relative to the current directory, under kStockFileName, with
        // owner-only read and write permission.
        ImportFile file(kStockFileName, path.string(), CreateNewFile(AT_FDCWD, path, 0600));
        OpeningStock stock("30/06/2011", file);
        // Each item becomes one Add call with its asset account turned from text into a number;
        // the tests below show which items get no row.
        for (const StockRow& item : items)
            stock.Add(log, {item.code, item.recordID, item.stockAccount, item.inventoried,
                            IntegerValue(item.assetAccount), item.unitsInStock, item.value});
        // Finish runs after the last Add and before Close, so the last journal is ended before the
        // file is read back.
        stock.Finish();
        file.Close();
        // Account() is read only after Finish. It stays empty when no item was kept.
        account = stock.Account();
        return test::Rows(test::ReadAll(path));
    }

    // count items with 1 unit worth 1.00 each.
    static std::vector<StockRow> Units(int count) {
        // Each row is worth 100 cents, so a full journal of 501 items totals 501.00.
        std::vector<StockRow> items;
        for (int i = 1; i <= count; ++i)
            items.push_back({"P" + std::to_string(i), std::to_string(i), "1", "1.00", "1.00"});
        return items;
    }

    test::TempFolder folder;
    RecordingLog log;
    std::string account;
};

// The columns of an item row are journal reference, date, stock account, product code, quantity,
// unit value without trailing zeros, and an empty memo.
Row ItemRow(const char* ref, const char* account, const std::string& code, const char* quantity,
            const char* unitValue) {
    return {ref, "30/06/2011", account, code, quantity, unitValue, ""};
}

// The StockAdj line has quantity -1 and the journal's total, written with two decimals, as its
// value. Its memo repeats that total with thousands separators.
Row StockAdjRow(const char* ref, const char* account, const char* total, const char* memoTotal) {
    return {ref,
            "30/06/2011",
            account,
            "StockAdj",
            "-1",
            total,
            std::string("Opening stock of ") + memoTotal};
}

TEST_F(OpeningStockTest, RowsOfTheFirstItemsAccountAndAStockAdjLineOfTheirCents) {
    const std::vector<Row> rows = Journals({
        {"SKIP1", "1", "1", "5.00", "5.00", 0},         // not inventoried
        {"SKIP2", "2", "0", "5.00", "5.00"},            // no asset account
        {"SKIP3", "3", "1", ".00", "5.00"},             // no stock on hand
        {"SKIP4", "4", "1", "-2.00", "5.00"},           // less than none
        {"WIDGET", "5", "1", "10.00", "25.00"},         // 2.5
        {"BOLT", "6", "2", "3.00", "1.00", 1, "11400"}, // 0.33: its own account is not used
        {"GEAR", "7", "1", "7.00", ".00"},              // 0
        {"NEG", "8", "1", "2.00", "-5.00"},             // a negative value is 0
        {"HALF", "9", "1", "1.50", ".14"},              // 0.09, worth 0.14
        {"BULK", "10", "1", "1500000.00", "1500000.00"},
    });
    EXPECT_EQ(account, "11300");
    test::ExpectRows(rows, {
                               ItemRow("100", "11300", "WIDGET", "10", "2.5"),
                               ItemRow("100", "11300", "BOLT", "3", "0.33"),
                               ItemRow("100", "11300", "GEAR", "7", "0"),
                               ItemRow("100", "11300", "NEG", "2", "0"),
                               ItemRow("100", "11300", "HALF", "1.5", "0.09"),
                               ItemRow("100", "11300", "BULK", "1500000", "1"),
                               StockAdjRow("100", "11300", "1500026.13", "1,500,026.13"),
                           });
    EXPECT_TRUE(log.lines.empty());
}

// A journal holds at most 501 item rows followed by its StockAdj line, and each next journal's
// reference is one higher. 502 items give 501 rows, a StockAdj at 501, one row at 502 and a
// StockAdj at 503: 504 rows in all.
TEST_F(OpeningStockTest, JournalsOfUpTo501ItemRows) {
    struct Case {
        int items;
        std::vector<std::pair<std::size_t, Row>> stockAdjLines; // position in the file, line
        std::size_t rows;
    } cases[] = {
        {501, {{501, StockAdjRow("100", "11300", "501.00", "501.00")}}, 502},
        {502,
         {{501, StockAdjRow("100", "11300", "501.00", "501.00")},
          {503, StockAdjRow("101", "11300", "1.00", "1.00")}},
         504},
        {1003,
         {{501, StockAdjRow("100", "11300", "501.00", "501.00")},
          {1003, StockAdjRow("101", "11300", "501.00", "501.00")},
          {1005, StockAdjRow("102", "11300", "1.00", "1.00")}},
         1006},
    };
    for (const auto& c : cases) {
        const std::vector<Row> rows = Journals(Units(c.items));
        ASSERT_EQ(rows.size(), c.rows) << c.items;
        // stockAdj counts the StockAdj lines passed so far, so 100 + stockAdj is the reference of
        // the journal that the current item row belongs to.
        std::size_t stockAdj = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (stockAdj < c.stockAdjLines.size() && i == c.stockAdjLines[stockAdj].first) {
                EXPECT_EQ(rows[i], c.stockAdjLines[stockAdj].second) << c.items << " row " << i;
                ++stockAdj;
                continue;
            }
            EXPECT_EQ(rows[i][0], std::to_string(100 + stockAdj)) << c.items << " row " << i;
            EXPECT_EQ(rows[i][3].front(), 'P') << c.items << " row " << i;
        }
        EXPECT_EQ(stockAdj, c.stockAdjLines.size()) << c.items;
    }
}

// GEAR is worth 0, so its journal totals 0 and no StockAdj line follows its row.
TEST_F(OpeningStockTest, ALastJournalWorthNothingGetsNoStockAdjLine) {
    const std::vector<Row> rows = Journals({{"GEAR", "1", "1", "7.00", ".00"}});
    test::ExpectRows(rows, {ItemRow("100", "11300", "GEAR", "7", "0")});
}

TEST_F(OpeningStockTest, NoItemWithStockLeavesTheHeaderAlone) {
    const std::vector<Row> rows = Journals({{"SVC", "1", "0", "5.00", "5.00"}});
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(account, "");
}

// LOST comes first but has an empty stock account, so it is logged and skipped. KEPT then sets the
// account to 11400. ALSO is kept even though its own account is empty, giving 4.00 + 1.00 = 5.00.
TEST_F(OpeningStockTest, AFirstItemWithoutAStockAccountIsLeftOut) {
    const std::vector<Row> rows = Journals({{"LOST", "7", "99", "2.00", "2.00", 1, ""},
                                            {"KEPT", "8", "2", "1.00", "4.00", 1, "11400"},
                                            {"ALSO", "9", "99", "1.00", "1.00", 1, ""}});
    test::ExpectRows(rows, {ItemRow("100", "11400", "KEPT", "1", "4"),
                            ItemRow("100", "11400", "ALSO", "1", "1"),
                            StockAdjRow("100", "11400", "5.00", "5.00")});
    EXPECT_EQ(log.lines, std::vector<std::string>{"Item LOST (record ID 7): opening stock not "
                                                  "converted: it has no stock account"});
}

// The product data is tab-separated code, cost account and stock account. An empty cost account
// leaves an empty field between the two tabs.
TEST(StockAdjProductTest, CodeCostAccountAndStockAccount) {
    EXPECT_EQ(StockAdjProduct("55100", "11300").Data(), "StockAdj\t55100\t11300");
    EXPECT_EQ(StockAdjProduct("", "11300").Data(), "StockAdj\t\t11300");
}

} // namespace
} // namespace kv::cards_items
