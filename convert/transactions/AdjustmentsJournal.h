#pragma once
// The adjustments step's import file: the month-end journals that balance the
// bank items and the tax still due on invoices. Each total of a month end,
// account and kind becomes two rows that cancel: one on its account, one on
// the contra account of its kind.

#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class RunLog;
} // namespace kv

namespace kv::transactions {

inline constexpr const char* kAdjustmentsFileName = "KVAdj";
inline constexpr const char* kAdjustmentsFileHeader = "date,desc,Acct,Amt,User1";

// One total with its key taken apart.
struct AdjustmentTotal {
    std::string monthEndText, account, kind;
    double total = 0;
};

// Every total, by month end, then account, then kind, whatever the form of the
// short date.
std::vector<AdjustmentTotal> TotalsInDateOrder(const OrderedDict<double>& totals);

// The tax control accounts that take the contra rows of invoice tax.
struct TaxControlAccounts {
    std::string paid, received;
};

// Writes the two rows of every total worth a cent once rounded; a kind the
// journal does not know is logged and booked against "SETUP".
void WriteAdjustmentsJournal(RunLog& log, const OrderedDict<double>& totals,
                             const TaxControlAccounts& taxAccounts, ImportFile& file);

} // namespace kv::transactions
