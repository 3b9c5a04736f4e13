#pragma once
// The periods of account history that MYOB keeps on every account: the
// opening balance (Pre_Activity), thirteen periods per financial year
// (Activity<year><month>, the thirteenth being the year-end adjustments) and
// the activity after the last year end (Post_Activity), each dated at the end
// of its month.

#include <string>
#include <vector>

#include "platform/Date.h"

namespace kv::ledger {

struct HistoryPeriod {
    std::string name; // the account table's field that holds the period's activity
    Date date;        // last day of the period's month
    std::string dateText;
};

// The number of the last history year: the highest digit that follows
// "Activity" in the account table's field names, 0 when there is none.
int LastHistoryYear(const std::vector<std::string>& fieldNames);

// Every period, oldest first, for the financial year ending in yearEnd's month
// and the lastHistoryYear years before it.
std::vector<HistoryPeriod> HistoryPeriods(const Date& yearEnd, int lastHistoryYear);

// The date the new Korvane file starts from: the last day of the year end's
// month two years earlier.
Date KorvaneFileDate(const Date& yearEnd);

// The last date the conversion covers: now, or the end of the month after the
// history when now lies before it.
Date LastValidDate(const Date& now, const Date& postActivity);

} // namespace kv::ledger
