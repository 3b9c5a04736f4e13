#pragma once
// An item's cost, income and stock accounts in Korvane, and whether any of
// them had to be defaulted (the row's colour mark).

#include <string>
#include <string_view>
#include <vector>

#include "platform/OrderedDict.h"

namespace kv::cards_items {

// What the account rules read of one item: the MYOB texts of its flags ("1"
// or "0") and of its accounts (chacc record IDs, "0" for none).
struct ItemFacts {
    std::string_view bought, sold, inventoried;
    bool isBuildItem = false; // a built item of the build components
    std::string_view expenseAccount, incomeAccount, assetAccount;
};

// The chart step's indexes the rules look in.
struct ChartLookups {
    const TextDict& accountIDX;
    const TextDict& cogsAccts;  // the first is the default cost account
    const TextDict& salesAccts; // the first is the default income account
    const TextDict& bankIDX;
    const std::string& stockAccountCode; // the default stock account
};

struct ItemAccounts {
    std::string cost, income, stock;
    // An account was defaulted, or one that was needed could not be found.
    bool red = false;
    // Each account that could not be found, said for a run-log line; its cell is empty.
    std::vector<std::string> missing;
};

inline constexpr const char* kRedMark = "RED";

ItemAccounts WorkOutAccounts(const ItemFacts& item, const ChartLookups& chart);

} // namespace kv::cards_items
