#pragma once
// How an MYOB account becomes a Korvane account: its code and its type.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::ledger {

// MYOB numbers its account classes from 0; Korvane codes start with class + 1.
int ClassDigit(std::string_view accountClass);

// The class digit followed by the account number written with at least four
// digits: class "0" and number "1110" give "11110".
std::string AccountCode(std::string_view accountClass, std::string_view accountNumber);

// Korvane's two-letter account type for an MYOB sub-account type; empty for a
// type Korvane has no letters for.
std::string AccountTypeCode(std::int64_t subAccountType);

// Income and everything after it (cost of sales, expenses...) closes to profit and loss.
inline bool IsProfitAndLoss(int classDigit) {
    return classDigit >= 4;
}
constexpr int kIncomeClass = 4;
constexpr int kCostOfSalesClass = 5;

} // namespace kv::ledger
