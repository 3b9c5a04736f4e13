#pragma once
// The unpresented step's import file: one row for each bank item that MYOB has
// not reconciled yet, a deposit "CR" or a payment "CP" on its bank account,
// with its payee and memo text. Each row's amount is kept aside for the
// month-end adjustments that balance it.

#include <memory>
#include <optional>
#include <string>

#include "convert/transactions/AdjustmentTotals.h"
#include "platform/Date.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

inline constexpr const char* kUnpresentedFileName = "KVUnpresented";
inline constexpr const char* kUnpresentedFileHeader =
    "Type,Date,Contra,Amount,OurRef,ToFrom,Desc,TC,Colour";

// The tables a bank item reads; memo and cards are null when the MYOB file
// has none, and their texts are then empty.
struct BankItemTables {
    MYOBTable& ctran;
    MYOBTable* memo;
    MYOBTable* cards;
};

// The fields the step reads, bound once, in the order their warnings are
// logged when an older file lacks them. Flags is not read, but its absence is
// reported all the same. The card and memo fields are null without their table.
struct BankItemFields {
    explicit BankItemFields(const BankItemTables& tables);

    std::shared_ptr<MYOBField> account, reconciled, amount, date, flags, reference, memo, card,
        cardName, currency, deposit, memoText, memoPayee;
};

// What the run gives the step.
struct BankItemSettings {
    const TextDict& accountIDX;
    Date lastValidDate;         // a later item is dated on it
    std::optional<Date> cutOff; // items of earlier days are left out
    std::string taxCode;
};

// The cut-off of a run: none for an empty text; otherwise the date the text
// reads, logged, or none after a warning that names the text.
std::optional<Date> UnpresentedCutOff(RunLog& log, const std::string& unpresDate);

// Writes one row per unreconciled bank item and answers the amounts of the
// rows written, for the month-end totals once Korvane has taken them. An item
// whose account is not in the chart is logged and left out.
PendingAdjustments WriteUnpresentedItems(RunLog& log, const BankItemTables& tables,
                                         const BankItemFields& fields,
                                         const BankItemSettings& settings, ImportFile& file);

} // namespace kv::transactions
