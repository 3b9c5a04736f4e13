#pragma once
// What the chart step asks the open Korvane file.

#include <string>

namespace kv {
class KorvaneApplication;
class RunLog;
} // namespace kv

namespace kv::ledger {

// Whether the file has an account with this code.
bool KorvaneHasAccount(KorvaneApplication& korvane, const std::string& accountCode);

// Whether the file holds a journal line with this description: the historic
// balances of a MYOB file, once imported, are named by it.
bool KorvaneHoldsJournal(KorvaneApplication& korvane, const std::string& description);

// "GST", "TAX" or "VAT": the first whose paid account the file has; "GST"
// after a log line naming the locale when it has none.
std::string TaxControlPrefix(KorvaneApplication& korvane, RunLog& log, const std::string& locale);

} // namespace kv::ledger
