#include "convert/ledger/HistoricJournal.h"

#include <cmath>

#include "app/App.h"
#include "app/ImportFile.h"
#include "convert/ledger/LedgerTables.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::ledger {

namespace {
// Activity that sums to less than half a cent is rounding, not an imbalance.
constexpr double kBalanceTolerance = 0.005;
} // namespace

std::vector<std::string> FieldNames(const MYOBTable& table) {
    std::vector<std::string> names;
    for (std::int64_t i = 0; i <= table.NumFields; ++i)
        names.push_back(table.GetNthFieldName(i));
    return names;
}

std::string WriteHistoricJournal(App& app, MYOBTable& chacc, const MYOBField& postable,
                                 const std::vector<HistoryPeriod>& periods, ImportFile& journal) {
    std::string lastPeriodWithLines = periods.front().dateText;
    for (const HistoryPeriod& period : periods) {
        chacc.rewind(false);
        auto activity = chacc.GetNamedFieldSet(period.name);
        const std::string description =
            period.name + " from MYOB for month ending " + period.dateText;
        double total = 0;
        while (chacc.ReadRecord(true, -1)) {
            if (NumberValue(postable.FieldValue()) != 1)
                continue;
            const std::string& amount = activity->FieldValue();
            const double value = NumberValue(amount);
            if (value == 0)
                continue;
            total += value;
            journal.WriteRow({period.dateText, description,
                              app.AccountIDX.Value(RecordIdText(chacc)), amount, period.name});
            lastPeriodWithLines = period.dateText;
        }
        if (std::fabs(total) > kBalanceTolerance)
            journal.WriteRow(
                {period.dateText, description, "PL", FormatNumber(-total, "-#.##"), period.name});
    }
    return lastPeriodWithLines;
}

} // namespace kv::ledger
