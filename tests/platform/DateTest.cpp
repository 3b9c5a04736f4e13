/*
 * Checks four things. Dates convert to and from Julian day numbers. Each setter, and the
 * constructor too, folds an out-of-range field into a valid date at once. Dates order by date,
 * then by time. Date text follows the process-wide date locale both ways: writing uses the
 * locale's order and separator, and parsing accepts several forms while refusing impossible dates,
 * junk and numbers too large.
 */
#include "platform/Date.h"
#include "platform/DateText.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// 2454102 is the Julian day number of 1 January 2007, and going back from it must give the same
// year, month and day.
TEST(Date, JulianDayRoundTrip) {
    EXPECT_EQ(Date(2007, 1, 1).JulianDay(), 2454102);
    Date d = Date::FromJulianDay(2454102);
    EXPECT_EQ(d.Year(), 2007);
    EXPECT_EQ(d.Month(), 1);
    EXPECT_EQ(d.Day(), 1);
    EXPECT_EQ(Date::FromJulianDay(2451604).Day(), 29); // 29 Feb 2000
}

// Each case pushes one field past its range and expects the whole date to roll over. Day 0 of
// March 2012 is 29 February, since 2012 is a leap year. Month 2 on 31 January gives 31 February,
// two days past the 29th, so 2 March. 29 February moved to 2010 becomes 1 March. Hour 24 rolls 1
// January into 2 January.
TEST(Date, SettersNormaliseAtOnce) {
    struct Case {
        int year, month, day;
        void (*change)(Date&);
        int ey, em, ed;
    } cases[] = {
        {2012, 3, 15, [](Date& d) { d.SetDay(0); }, 2012, 2, 29},
        {2012, 12, 31, [](Date& d) { d.SetMonth(13); }, 2013, 1, 31},
        {2012, 1, 31, [](Date& d) { d.SetMonth(2); }, 2012, 3, 2},
        {2012, 1, 10, [](Date& d) { d.SetMonth(0); }, 2011, 12, 10},
        {2012, 2, 29, [](Date& d) { d.SetYear(2010); }, 2010, 3, 1},
        {2012, 1, 31, [](Date& d) { d.SetDay(32); }, 2012, 2, 1},
        {2012, 1, 1, [](Date& d) { d.SetHour(24); }, 2012, 1, 2},
    };
    for (const auto& c : cases) {
        Date d(c.year, c.month, c.day);
        c.change(d);
        EXPECT_EQ(d.Year(), c.ey);
        EXPECT_EQ(d.Month(), c.em);
        EXPECT_EQ(d.Day(), c.ed);
    }
}

TEST(Date, ComparesByDateAndTime) {
    EXPECT_LT(Date(2012, 1, 1, 10), Date(2012, 1, 1, 11));
    EXPECT_GT(Date(2013, 1, 1), Date(2012, 12, 31, 23, 59, 59));
    // The constructor folds day 32 of December 2011 into 1 January 2012, so the two dates compare
    // equal.
    EXPECT_EQ(Date(2012, 1, 1), Date(2011, 12, 32));
}

// The locale is process-wide, so the test puts day-month-year back at the end for the tests that
// run after it.
TEST(DateText, FollowsTheFixedLocale) {
    SetDateLocale({DateOrder::DayMonthYear, '/'});
    EXPECT_EQ(ShortDateText(Date(2012, 2, 9)), "09/02/2012");
    EXPECT_EQ(AbbreviatedDateText(Date(2012, 2, 9)), "9 Feb 2012");
    SetDateLocale({DateOrder::MonthDayYear, '/'});
    EXPECT_EQ(ShortDateText(Date(2012, 2, 9)), "02/09/2012");
    EXPECT_EQ(AbbreviatedDateText(Date(2012, 2, 9)), "Feb 9, 2012");
    SetDateLocale({DateOrder::DayMonthYear, '/'});
}

TEST(DateText, ShortDatePatternNamesTheOrderAndSeparator) {
    EXPECT_EQ(ShortDatePattern({DateOrder::DayMonthYear, '/'}), "dd/mm/yyyy");
    EXPECT_EQ(ShortDatePattern({DateOrder::MonthDayYear, '-'}), "mm-dd-yyyy");
    EXPECT_EQ(ShortDatePattern({DateOrder::YearMonthDay, '.'}), "yyyy.mm.dd");
}

// "9/2/12" shows that unpadded fields and a two-digit year, read as 2012, are accepted.
// "31/02/2012" shows that parsing, unlike the setters, refuses a day past the month's end instead
// of rolling it over.
TEST(DateText, ParsesWhatItWritesAndRefusesTheRest) {
    SetDateLocale({DateOrder::DayMonthYear, '/'});
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"09/02/2012", true, 2012, 2, 9},  {"9 Feb 2012", true, 2012, 2, 9},
        {"Feb 9, 2012", true, 2012, 2, 9}, {"2012-02-09", true, 2012, 2, 9},
        {"9/2/12", true, 2012, 2, 9},      {"31/02/2012", false, 0, 0, 0},
        {"hello", false, 0, 0, 0},         {"", false, 0, 0, 0},
        {"1/2/3/4", false, 0, 0, 0},       {"99999999999/1/1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto parsed = ParseDate(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed->Year(), c.y) << c.text;
            EXPECT_EQ(parsed->Month(), c.m) << c.text;
            EXPECT_EQ(parsed->Day(), c.d) << c.text;
        }
    }
}

} // namespace
} // namespace kv
