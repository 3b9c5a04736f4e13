#pragma once
// The one calendar date type: Gregorian date and time of day. Every setter
// normalises at once: day 0 is the last day of the month before, month 13 is
// January of the next year, a day past the month's end runs into the next month,
// and the time fields run into the days.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

class Date {
  public:
    // 1 January 2000, 00:00:00.
    Date();
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static Date FromJulianDay(std::int64_t julianDay);

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }
    // 1 = Sunday ... 7 = Saturday.
    int DayOfWeek() const;

    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);

    // Julian day number of the date (2454102 is 1 January 2007); the time is ignored.
    std::int64_t JulianDay() const;
    // Seconds since the Julian day epoch, for ordering.
    std::int64_t TotalSeconds() const;

    static int DaysInMonth(int year, int month);

    friend bool operator==(const Date& a, const Date& b) {
        return a.TotalSeconds() == b.TotalSeconds();
    }
    friend std::strong_ordering operator<=>(const Date& a, const Date& b) {
        return a.TotalSeconds() <=> b.TotalSeconds();
    }

  private:
    void Normalise(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                   std::int64_t minute, std::int64_t second);

    int year_ = 2000, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
};

// The last day of the month that lies monthsLater months after the month of
// date (negative: before); the time of day is left out.
Date MonthEnd(const Date& date, int monthsLater = 0);

} // namespace kv
