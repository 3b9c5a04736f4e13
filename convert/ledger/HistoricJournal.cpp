/*
 * Writes the historic balances journal by reading the account table once per period. Each postable
 * account with non-zero activity in that period's field becomes one line under its Korvane code.
 * Any remainder left by the period's lines is booked to "PL" with the opposite sign, so that
 * Korvane receives a balanced journal. The summary records the first description written and the
 * date of the last period that had an account line.
 */
#include "convert/ledger/HistoricJournal.h"

#include <cmath>

#include "app/ImportFile.h"
#include "convert/StepTables.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::ledger {

namespace {
// Activity that sums to less than half a cent is rounding, not an imbalance.
constexpr double kBalanceTolerance = 0.005;

// Every line of a period carries it; it names the period and its month end.
std::string JournalDescription(const HistoryPeriod& period) {
    return period.name + " from MYOB for month ending " + period.dateText;
}

} // namespace

JournalSummary WriteHistoricJournal(MYOBTable& chacc, const MYOBField& postable,
                                    const TextDict& accountIDX,
                                    const std::vector<HistoryPeriod>& periods,
                                    ImportFile& journal) {
    // Starts lastPeriodDateText at the first period's date so it is never empty. HistoryPeriods
    // always returns at least Pre_Activity and Post_Activity, so front() has an element.
    JournalSummary summary{"", periods.front().dateText};
    for (const HistoryPeriod& period : periods) {
        // Each period needs a full pass over the table, and the previous pass left the table at
        // its end.
        chacc.rewind(false);
        auto activity = chacc.GetNamedFieldSet(period.name);
        const std::string description = JournalDescription(period);
        double total = 0;
        while (chacc.ReadRecord(true, -1)) {
            if (NumberValue(postable.FieldValue()) != 1)
                continue;
            const std::string& amount = activity->FieldValue();
            const double value = NumberValue(amount);
            if (value == 0)
                continue;
            total += value;
            // The amount text is written as MYOB holds it; only the parsed value is added to the
            // total.
            journal.WriteRow({period.dateText, description, accountIDX.Value(RecordIdText(chacc)),
                              amount, period.name});
            if (summary.firstDescription.empty())
                summary.firstDescription = description;
            summary.lastPeriodDateText = period.dateText;
        }
        // Example: lines of 100.00 and -99.99 total 0.01, which is above 0.005, so a "PL" line for
        // -0.01 is written.
        if (std::fabs(total) > kBalanceTolerance)
            journal.WriteRow(
                {period.dateText, description, "PL", FormatNumber(-total, "-#.##"), period.name});
    }
    return summary;
}

} // namespace kv::ledger
