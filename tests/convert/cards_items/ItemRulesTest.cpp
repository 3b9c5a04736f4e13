// The rules that make an item's accounts, colour mark, type letter and
// description flag.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/cards_items/ItemAccounts.h"
#include "convert/cards_items/ItemType.h"

namespace kv::cards_items {
namespace {

// Builds a TextDict by setting the pairs in the given order.
TextDict Dict(std::initializer_list<std::pair<const char*, const char*>> entries) {
    TextDict dict;
    for (const auto& [key, value] : entries)
        dict.Set(key, value);
    return dict;
}

// chacc record IDs: 1 stock, 2 prepayments, 3 bank, 4 trade creditors,
// 5 and 6 cost of sales, 7 an expense, 8 and 9 income, 10 other income.
const TextDict kAccountIDX = Dict({{"1", "11300"},
                                   {"2", "11400"},
                                   {"3", "11110"},
                                   {"4", "22100"},
                                   {"5", "55100"},
                                   {"6", "55200"},
                                   {"7", "66100"},
                                   {"8", "44100"},
                                   {"9", "44200"},
                                   {"10", "88100"}});
// The cost-of-sales and income lookups hold only record IDs of those kinds. Their first entries,
// 55100 and 44100, are the defaults the cases below fall back to.
const TextDict kCogs = Dict({{"5", "55100"}, {"6", "55200"}});
const TextDict kSales = Dict({{"8", "44100"}, {"9", "44200"}});
const TextDict kBanks = Dict({{"3", "0"}});
const TextDict kNone;
// The stock account an inventoried item falls back to when its own asset account is a bank or a
// liability account.
const std::string kStockAccount = "11300";

// The expected account numbers are empty where the item takes none. red tells whether the row gets
// the colour mark.
struct Case {
    const char* what;
    ItemFacts item;
    std::string cost, income, stock;
    bool red;
};

// Flags in the order bought, sold, inventoried.
ItemFacts Item(const char* bought, const char* sold, const char* inventoried, bool build,
               const char* expense, const char* income, const char* asset) {
    // The braces follow the parameter order: three flags, the build flag, then the expense, income
    // and asset record IDs.
    return {bought, sold, inventoried, build, expense, income, asset};
}

TEST(ItemAccountsTest, CostIncomeAndStockRulesWithTheirColourMark) {
    const ChartLookups chart{kAccountIDX, kCogs, kSales, kBanks, kStockAccount};
    // A bought item keeps a cost-of-sales account, but an expense account or none falls back to
    // 55100 and is marked. A build item that is not bought keeps any account, even the expense
    // 66100. An inventoried-only item takes both defaults unmarked, ignoring its own expense 7 and
    // income 10. A stock account on prepayments (11400) is kept, while a bank or liability stock
    // account gives 11300 and is marked.
    const Case cases[] = {
        {"bought with a cost-of-sales account", Item("1", "0", "0", false, "6", "0", "0"), "55200",
         "", "", false},
        {"bought with an expense account", Item("1", "0", "0", false, "7", "0", "0"), "55100", "",
         "", true},
        {"bought without an account", Item("1", "0", "0", false, "0", "0", "0"), "55100", "", "",
         true},
        {"bought build item: the bought rule", Item("1", "0", "0", true, "6", "0", "0"), "55200",
         "", "", false},
        {"build item takes any account", Item("0", "0", "0", true, "7", "0", "0"), "66100", "", "",
         false},
        {"build item without an account, before the inventoried rule",
         Item("0", "0", "1", true, "0", "0", "1"), "", "44100", "11300", false},
        {"inventoried only: both defaults, unmarked", Item("0", "0", "1", false, "7", "10", "1"),
         "55100", "44100", "11300", false},
        {"sold with an income account", Item("0", "1", "0", false, "0", "9", "0"), "", "44200", "",
         false},
        {"sold with an other-income account", Item("0", "1", "0", false, "0", "10", "0"), "",
         "44100", "", true},
        {"sold without an account", Item("0", "1", "0", false, "0", "0", "0"), "", "44100", "",
         true},
        {"stock on an asset account that holds no stock", Item("0", "0", "1", false, "0", "0", "2"),
         "55100", "44100", "11400", false},
        {"stock on a bank account", Item("0", "0", "1", false, "0", "0", "3"), "55100", "44100",
         "11300", true},
        {"stock on a liability", Item("0", "0", "1", false, "0", "0", "4"), "55100", "44100",
         "11300", true},
        {"not inventoried: no stock account", Item("1", "1", "0", false, "5", "8", "3"), "55100",
         "44100", "", false},
        {"neither bought, sold nor inventoried", Item("0", "0", "0", false, "5", "8", "1"), "", "",
         "", false},
        {"bought, sold and inventoried", Item("1", "1", "1", false, "5", "8", "1"), "55100",
         "44100", "11300", false},
    };
    for (const Case& c : cases) {
        const ItemAccounts accounts = WorkOutAccounts(c.item, chart);
        EXPECT_EQ(accounts.cost, c.cost) << c.what;
        EXPECT_EQ(accounts.income, c.income) << c.what;
        EXPECT_EQ(accounts.stock, c.stock) << c.what;
        EXPECT_EQ(accounts.red, c.red) << c.what;
        // missing stays empty whenever every account needed is found.
        EXPECT_TRUE(accounts.missing.empty()) << c.what;
    }
}

TEST(ItemAccountsTest, AnAccountNotFoundLeavesTheCellEmptyMarkedAndSaysWhy) {
    struct MissingCase {
        const char* what;
        ItemFacts item;
        bool emptyDefaults;
        std::string cost, income, stock;
        std::vector<std::string> missing;
    } cases[] = {
        {"build item's account not in the chart",
         Item("0", "0", "0", true, "77", "0", "0"),
         false,
         "",
         "",
         "",
         {"its cost account, the MYOB account with record ID 77, is not in the chart"}},
        {"inventoried without a stock account",
         Item("0", "0", "1", false, "0", "0", "0"),
         false,
         "55100",
         "44100",
         "",
         {"its stock account, the MYOB account with record ID 0, is not in the chart"}},
        {"no cost of sales or income account to default to",
         Item("1", "1", "0", false, "7", "10", "0"),
         true,
         "",
         "",
         "",
         {"the chart has no cost of sales account for its cost account",
          "the chart has no income account for its income account"}},
        {"inventoried defaults missing",
         Item("0", "0", "1", false, "0", "0", "1"),
         true,
         "",
         "",
         "11300",
         {"the chart has no cost of sales account for its cost account",
          "the chart has no income account for its income account"}},
        {"stock on a bank account with no stock account to default to",
         Item("0", "0", "1", false, "0", "0", "3"),
         true,
         "",
         "",
         "",
         {"the chart has no cost of sales account for its cost account",
          "the chart has no income account for its income account",
          "the chart has no stock account for its stock account"}},
    };
    const std::string noStockAccount;
    for (const auto& c : cases) {
        // emptyDefaults empties both default lookups and the stock default, so no fallback has
        // anything to give.
        const ChartLookups chart{kAccountIDX, c.emptyDefaults ? kNone : kCogs,
                                 c.emptyDefaults ? kNone : kSales, kBanks,
                                 c.emptyDefaults ? noStockAccount : kStockAccount};
        // An item inventoried without a stock account names record ID 0 in its reason. Reasons are
        // listed in cost, income, stock order, and a cell whose account cannot be found stays
        // empty.
        const ItemAccounts accounts = WorkOutAccounts(c.item, chart);
        EXPECT_EQ(accounts.cost, c.cost) << c.what;
        EXPECT_EQ(accounts.income, c.income) << c.what;
        EXPECT_EQ(accounts.stock, c.stock) << c.what;
        // Each case lacks some account, and any missing account marks the row.
        EXPECT_TRUE(accounts.red) << c.what;
        EXPECT_EQ(accounts.missing, c.missing) << c.what;
    }
}

// Inventoried wins over hourly (P), hourly gives T, bought alone gives P, and none gives R. An
// empty hourly flag with bought "1" gives T, and empty inventoried and bought flags with hourly
// "0" give P, so an empty flag does not act as "0".
TEST(ItemTypeTest, TypeLetter) {
    struct TypeCase {
        const char *inventoried, *hourly, *bought, *letter;
    } cases[] = {
        {"1", "1", "0", "P"}, // inventoried first
        {"0", "1", "1", "T"}, {"0", "0", "0", "R"},
        {"0", "0", "1", "P"}, {"0", "", "1", "T"}, // an older file without the hourly flag
        {"", "0", "", "P"},                        // nor the bought flag
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeLetter(c.inventoried, c.hourly, c.bought), c.letter)
            << c.inventoried << c.hourly << c.bought;
}

// Flags is read as a number and cut to a whole one: "7.9" acts as 7 and gives 1, and "" gives 0.
// The result is the remainder after division by 2, which keeps the sign, so "-3" gives "-1".
TEST(ItemTypeTest, DescriptionFlagIsTheLowestBitOfFlags) {
    struct FlagCase {
        const char *flags, *flag;
    } cases[] = {{"5", "1"}, {"4", "0"}, {"", "0"}, {"7.9", "1"}, {"-3", "-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionFlag(c.flags), c.flag) << c.flags;
}

} // namespace
} // namespace kv::cards_items
