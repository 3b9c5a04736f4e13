#pragma once
// The chart step's historic balances journal: one block of lines per history
// period with the period's activity on every postable account, brought back to
// zero on the account "PL" where the activity does not balance.

#include <string>
#include <vector>

#include "convert/ledger/HistoryPeriods.h"

namespace kv {
class App;
class ImportFile;
class MYOBField;
class MYOBTable;
} // namespace kv

namespace kv::ledger {

inline constexpr const char* kJournalFileName = "KVJnl";
inline constexpr const char* kJournalFileHeader = "date,desc,Acct,Amt,User1";

// The names of the table's fields, field 0 first.
std::vector<std::string> FieldNames(const MYOBTable& table);

// Writes the journal lines of every period; reads chacc once per period.
// Answers the date text of the last period that has an account line, or of the
// first period when none has.
std::string WriteHistoricJournal(App& app, MYOBTable& chacc, const MYOBField& postable,
                                 const std::vector<HistoryPeriod>& periods, ImportFile& journal);

} // namespace kv::ledger
