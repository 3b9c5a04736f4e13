#pragma once
// Date texts that follow the system locale: the short date ("31/12/2012" in a
// day-first locale, "12/31/2012" in a month-first one), the abbreviated date
// ("31 Dec 2012" or "Dec 31, 2012") and the parser that reads both back.
// Tests fix the locale with SetDateLocale.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace kv {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct DateLocale {
    DateOrder order = DateOrder::DayMonthYear;
    char separator = '/';
};

// The locale read from the system (LC_TIME) on first use.
DateLocale SystemDateLocale();
// Replaces the locale of every date text from now on (tests, settings).
void SetDateLocale(const DateLocale& locale);
const DateLocale& CurrentDateLocale();

std::string ShortDateText(const Date& date);
// The short date in the given locale rather than the current one.
std::string ShortDateText(const Date& date, const DateLocale& locale);
// The form of the short date, as a person reads it: "dd/mm/yyyy", "mm/dd/yyyy"...
std::string ShortDatePattern(const DateLocale& locale);
std::string AbbreviatedDateText(const Date& date);
// Reads a short, abbreviated or ISO (yyyy-mm-dd) date; no value when the text
// is not a date. A two-digit year means 19xx from 50 and 20xx below.
std::optional<Date> ParseDate(std::string_view text);

} // namespace kv
