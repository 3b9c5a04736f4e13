#pragma once
// What a stand-in document must hold after any import it accepted, read back
// with SQL: every reference names a record the document has (and no required
// one is empty), no line posts to a header account and no bank item to an
// account that is not a bank account, every date is a real day, every journal
// balances as the document groups it (per date and memo, stock journals per
// ref) and all postings together add up to zero.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane_standin/Sqlite.h"

namespace kv::fuzz {

// The first rule the document breaks, described; nothing when it holds.
std::optional<std::string> DocumentViolation(kv::standin::Database& document);

// How many records each kind's table holds, in the order of RecordKinds().
std::vector<std::int64_t> RecordCounts(kv::standin::Database& document);

} // namespace kv::fuzz
