#pragma once
// Where the sample company's dates come from: one anchor, the day the sample is
// written, so that a newcomer converting it that day meets a current company.
//
// The financial year ends on 30 June of the year the sample is written in. The
// settings window offers this year by default, and the year to choose is the
// one the current financial year ends in, passed or not. Written in December,
// the year end lies behind (a year not yet rolled) and the run converts the
// months after it up to that day; written in February, the year end lies ahead
// (the year still running) and the run converts up to the month after it,
// moving later items onto that month's end. Either way "Jun" and the year the
// window shows place the history, bank items, documents and month-end
// adjustments in one span: the two history years and the months after them.
//
// Every date lies a whole number of years from the year end's year, so each
// keeps its month, its day and its distance from every other date: the items
// kept far off on purpose stay as far after the year end as they always were.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "MyobWriter.h"

namespace sample {

// A day of the calendar.
struct CalendarDay {
    int year = 0, month = 0, day = 0;
};

// A day of the sample: its year as the years after the year end's year
// (negative: before), then its month and day.
struct SampleDay {
    int yearsAfterYearEnd = 0, month = 0, day = 0;
};

class SampleCalendar {
  public:
    // Only the year of the day written decides: see above.
    explicit SampleCalendar(const CalendarDay& writtenOn) : yearEnd_(writtenOn.year) {}

    // The year the sample's financial year ends in, on 30 June.
    int YearEnd() const { return yearEnd_; }

    // Throws for a day its month does not have in that year (29 February in a
    // year without one): moved on to the next month, it would break the spacing
    // the sample keeps.
    CalendarDay DayOf(const SampleDay& day) const {
        const CalendarDay date{yearEnd_ + day.yearsAfterYearEnd, day.month, day.day};
        if (!Exists(date)) {
            std::string message = "the sample has a day that does not exist: ";
            message += std::to_string(date.day) + "/" + std::to_string(date.month) + "/" +
                       std::to_string(date.year);
            throw std::invalid_argument(message);
        }
        return date;
    }

    std::int64_t JulianDayOf(const SampleDay& day) const {
        const CalendarDay date = DayOf(day);
        return myobw::JulianDay(date.year, date.month, date.day);
    }

    // The first day of the two history years before the year end (LedgerTables.cpp).
    std::int64_t HistoryStart() const { return JulianDayOf({-2, 7, 1}); }

  private:
    static bool Exists(const CalendarDay& date) {
        // Out of these ranges the calendar types do not keep the value.
        if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
            return false;
        return std::chrono::year_month_day{std::chrono::year(date.year),
                                           std::chrono::month(static_cast<unsigned>(date.month)),
                                           std::chrono::day(static_cast<unsigned>(date.day))}
            .ok();
    }

    int yearEnd_;
};

} // namespace sample
