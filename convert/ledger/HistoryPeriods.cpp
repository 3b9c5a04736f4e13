/*
 * Builds the period list from the year end and the number of history years. Every date is a month
 * end counted forward from one opening date. The helpers date the Korvane file and the
 * conversion's last day.
 */
#include "convert/ledger/HistoryPeriods.h"

#include <algorithm>

#include "platform/DateText.h"
#include "platform/Text.h"

namespace kv::ledger {

namespace {
constexpr std::string_view kActivityPrefix = "Activity";
constexpr int kPeriodsPerYear = 13;
} // namespace

int LastHistoryYear(const std::vector<std::string>& fieldNames) {
    int last = 0;
    for (const std::string& name : fieldNames) {
        // A name must have a character after the prefix. Only one digit is read, so "Activity12"
        // counts as year 1.
        if (name.size() <= kActivityPrefix.size() || !StartsWithCaseBlind(name, kActivityPrefix))
            continue;
        char digit = name[kActivityPrefix.size()];
        if (digit >= '0' && digit <= '9')
            last = std::max(last, digit - '0');
    }
    return last;
}

std::vector<HistoryPeriod> HistoryPeriods(const Date& yearEnd, int lastHistoryYear) {
    std::vector<HistoryPeriod> periods;
    // Reserves thirteen periods per year plus Pre_Activity and Post_Activity.
    periods.reserve(static_cast<std::size_t>(kPeriodsPerYear * (lastHistoryYear + 1) + 2));
    auto add = [&](std::string name, const Date& date) {
        periods.push_back({std::move(name), date, ShortDateText(date)});
    };

    // With lastHistoryYear 1, the opening is the month end 24 months before yearEnd.
    const Date opening = MonthEnd(yearEnd, -12 * (lastHistoryYear + 1));
    add("Pre_Activity", opening);
    for (int year = 0; year <= lastHistoryYear; ++year)
        for (int month = 0; month < kPeriodsPerYear; ++month) {
            // The thirteenth period holds the year-end adjustments of the last month.
            int monthsLater = 12 * year + std::min(month, 11) + 1;
            add(std::string(kActivityPrefix) + DecimalText(year) + DecimalText(month),
                MonthEnd(opening, monthsLater));
        }
    add("Post_Activity", MonthEnd(yearEnd, 1));
    return periods;
}

Date KorvaneFileDate(const Date& yearEnd) {
    return MonthEnd(yearEnd, -24);
}

Date LastValidDate(const Date& now, const Date& postActivity) {
    return now < postActivity ? postActivity : now;
}

} // namespace kv::ledger
