#include "app/SettingsRules.h"

#include "platform/Text.h"

namespace kv {

std::vector<std::string> YearRows(const Date& today) {
    std::vector<std::string> rows;
    for (int year = today.Year() - kCurrentYearRow; year <= today.Year() + 2; ++year)
        rows.push_back(std::to_string(year));
    return rows;
}

const std::vector<std::string>& MonthRows() {
    static const std::vector<std::string> rows = {"--",  "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return rows;
}

Date YearEndDate(const std::string& yearText, int monthRow, const Date& now) {
    // Day 0 of the month after the chosen one is the chosen month's last day;
    // the date normalises each change at once.
    Date date = now;
    date.SetYear(static_cast<int>(NumberValue(yearText)));
    date.SetDay(1);
    date.SetMonth(monthRow + 1);
    date.SetDay(0);
    return date;
}

bool IsNoCutOffText(const std::string& fieldText) {
    return fieldText.empty() || EqualsCaseBlind(fieldText, "Invalid Date");
}

std::string CutOffText(bool ignoreUnpresented, const std::string& fieldText) {
    return ignoreUnpresented && !IsNoCutOffText(fieldText) ? fieldText : std::string();
}

} // namespace kv
