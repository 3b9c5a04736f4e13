/*
 * Keeps a date and time in range by passing every field through Julian day numbers. Seconds,
 * minutes, hours and months that overflow carry into the next larger field, and days past a
 * month's end roll into the next month. The result is clamped to Julian days 0 to 5373484.
 */
#include "platform/Date.h"

namespace kv {

namespace {

// Rounds toward minus infinity: FloorDiv(-1, 12) is -1, where -1 / 12 is 0. Without this, negative
// fields would not carry downward.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Proleptic Gregorian calendar to Julian day number and back (Fliegel and Van Flandern).
std::int64_t ToJulianDay(std::int64_t y, std::int64_t m, std::int64_t d) {
    // a is 1 for January and February and 0 otherwise, so years count from March and a leap day
    // falls last.
    std::int64_t a = FloorDiv(14 - m, 12);
    std::int64_t yy = y + 4800 - a;
    std::int64_t mm = m + 12 * a - 3;
    return d + FloorDiv(153 * mm + 2, 5) + 365 * yy + FloorDiv(yy, 4) - FloorDiv(yy, 100) +
           FloorDiv(yy, 400) - 32045;
}

void FromJulian(std::int64_t jd, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
    std::int64_t a = jd + 32044;
    std::int64_t b = FloorDiv(4 * a + 3, 146097);
    std::int64_t c = a - FloorDiv(146097 * b, 4);
    std::int64_t dd = FloorDiv(4 * c + 3, 1461);
    std::int64_t e = c - FloorDiv(1461 * dd, 4);
    std::int64_t mm = FloorDiv(5 * e + 2, 153);
    d = e - FloorDiv(153 * mm + 2, 5) + 1;
    m = mm + 3 - 12 * FloorDiv(mm, 10);
    y = 100 * b + dd - 4800 + FloorDiv(mm, 10);
}

// Keeps dates within a range every caller can print; damaged input cannot overflow.
constexpr std::int64_t kMinJulianDay = 0;       // 24 November 4714 BC
constexpr std::int64_t kMaxJulianDay = 5373484; // 31 December 9999

} // namespace

Date::Date() = default;

Date::Date(int year, int month, int day, int hour, int minute, int second) {
    Normalise(year, month, day, hour, minute, second);
}

Date Date::FromJulianDay(std::int64_t julianDay) {
    Date date;
    // The day is given as an offset from 1 January 2000, so Normalise clamps it like any other
    // date. For example, 2451546 becomes 2 January 2000.
    date.Normalise(2000, 1, 1 + (julianDay - ToJulianDay(2000, 1, 1)), 0, 0, 0);
    return date;
}

void Date::Normalise(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                     std::int64_t minute, std::int64_t second) {
    // Second 75 gives one more minute and 15 seconds. Second -1 gives one minute fewer and 59
    // seconds.
    minute += FloorDiv(second, 60);
    second -= 60 * FloorDiv(second, 60);
    hour += FloorDiv(minute, 60);
    minute -= 60 * FloorDiv(minute, 60);
    day += FloorDiv(hour, 24);
    hour -= 24 * FloorDiv(hour, 24);
    year += FloorDiv(month - 1, 12);
    month -= 12 * FloorDiv(month - 1, 12);
    // Clamping the year keeps ToJulianDay's products small before the day range is applied.
    if (year > 100000)
        year = 100000;
    if (year < -100000)
        year = -100000;
    // Days are counted from the 1st of the month, so day 0 is the previous month's last day and 32
    // January is 1 February.
    std::int64_t jd = ToJulianDay(year, month, 1) + day - 1;
    if (jd < kMinJulianDay)
        jd = kMinJulianDay;
    if (jd > kMaxJulianDay)
        jd = kMaxJulianDay;
    std::int64_t y, m, d;
    FromJulian(jd, y, m, d);
    year_ = static_cast<int>(y);
    month_ = static_cast<int>(m);
    day_ = static_cast<int>(d);
    hour_ = static_cast<int>(hour);
    minute_ = static_cast<int>(minute);
    second_ = static_cast<int>(second);
}

void Date::SetYear(int year) {
    Normalise(year, month_, day_, hour_, minute_, second_);
}
void Date::SetMonth(int month) {
    Normalise(year_, month, day_, hour_, minute_, second_);
}
void Date::SetDay(int day) {
    Normalise(year_, month_, day, hour_, minute_, second_);
}
void Date::SetHour(int hour) {
    Normalise(year_, month_, day_, hour, minute_, second_);
}
void Date::SetMinute(int minute) {
    Normalise(year_, month_, day_, hour_, minute, second_);
}
void Date::SetSecond(int second) {
    Normalise(year_, month_, day_, hour_, minute_, second);
}

std::int64_t Date::JulianDay() const {
    return ToJulianDay(year_, month_, day_);
}

std::int64_t Date::TotalSeconds() const {
    // Counts seconds from midnight starting Julian day 0.
    return JulianDay() * 86400 + hour_ * 3600 + minute_ * 60 + second_;
}

int Date::DayOfWeek() const {
    // Gives 1 for Sunday through 7 for Saturday. For 1 January 2000, day 2451545: (2451546 % 7) +
    // 1 = 7, Saturday.
    return static_cast<int>((JulianDay() + 1) % 7) + 1;
}

int Date::DaysInMonth(int year, int month) {
    // Month 13 counts as January of the next year, so December gives 31.
    return static_cast<int>(ToJulianDay(year, month + 1, 1) - ToJulianDay(year, month, 1));
}

// From 15 January 2024, with monthsLater 1, this builds Date(2024, 3, 0), which is 29 February
// 2024.
Date MonthEnd(const Date& date, int monthsLater) {
    // Day 0 of the month after is the last day of the month wanted.
    return Date(date.Year(), date.Month() + monthsLater + 1, 0);
}

} // namespace kv
