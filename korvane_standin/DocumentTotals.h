#pragma once
// The totals readers of the document work out from the rows an import stored:
// an account's balance (the account_balance view) and the sum of a journal's
// lines. Each must stay within the largest amount the document keeps
// (kMostCents) however its amounts are added up, so the amounts above zero
// that make it are bounded together, and those below zero: no order of
// adding them passes the bound.

#include <optional>
#include <string>

#include "korvane_standin/RecordKinds.h"
#include "korvane_standin/Sqlite.h"

namespace kv::standin {

// Why a total that records of the kind go into passes the bound, naming the
// account or the journal; nothing when none does.
std::optional<std::string> TotalBeyondMostCents(Database& document, const RecordKind& kind);

} // namespace kv::standin
