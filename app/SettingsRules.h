#pragma once
// The rules of the "Conversion Settings" window that need no window: the rows
// of its popups, the year-end date and the cut-off text a run receives.

#include <string>
#include <vector>

#include "platform/Date.h"

namespace kv {

// Years from ten before today's year to two after it; today's year is row 10.
std::vector<std::string> YearRows(const Date& today);
constexpr int kCurrentYearRow = 10;

// "--" then "Jan" to "Dec": row 0 chooses no month.
const std::vector<std::string>& MonthRows();

// The last day of the chosen month (row 1 = "Jan") of the year that yearText
// starts with, carrying the time of day of now.
Date YearEndDate(const std::string& yearText, int monthRow, const Date& now);

// True for the texts the cut-off field holds when it has no date: empty, or
// "Invalid Date" in any letter case.
bool IsNoCutOffText(const std::string& fieldText);

// The cut-off date text a run receives: the field's text when the box is on
// and the text is a date the field accepted, otherwise empty (no cut-off).
std::string CutOffText(bool ignoreUnpresented, const std::string& fieldText);

} // namespace kv
