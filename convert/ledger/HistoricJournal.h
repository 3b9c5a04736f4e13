#pragma once
// The chart step's historic balances journal: one block of lines per history
// period with the period's activity on every postable account, brought back to
// zero on the account "PL" where the activity does not balance.

#include <string>
#include <vector>

#include "convert/ledger/HistoryPeriods.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
} // namespace kv

namespace kv::ledger {

inline constexpr const char* kJournalFileName = "KVJnl";
inline constexpr const char* kJournalFileHeader = "date,desc,Acct,Amt,User1";

// What the written journal tells the rest of the step.
struct JournalSummary {
    // The description of the first period that has a line, which names the
    // MYOB file's history in the Korvane file; empty when no period has one.
    std::string firstDescription;
    // The date text of the last period that has an account line, or of the
    // first period when none has.
    std::string lastPeriodDateText;
};

// Writes the journal lines of every period, each account under its code in
// accountIDX; reads chacc once per period.
JournalSummary WriteHistoricJournal(MYOBTable& chacc, const MYOBField& postable,
                                    const TextDict& accountIDX,
                                    const std::vector<HistoryPeriod>& periods, ImportFile& journal);

} // namespace kv::ledger
