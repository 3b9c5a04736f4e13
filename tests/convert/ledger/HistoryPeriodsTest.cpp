/*
 * Tests how a year end and a last history year become the named history periods and their
 * month-end dates, and the helpers that pick the last history year, the Korvane file date and the
 * last valid date. The fixture fixes a day-first, slash-separated date locale, so expected dates
 * are compared as plain "DD/MM/YYYY" text. DateOf finds a period's date text by name for the
 * table-driven cases.
 */
#include <gtest/gtest.h>

#include "convert/ledger/HistoryPeriods.h"
#include "platform/DateText.h"

namespace kv::ledger {
namespace {

class HistoryPeriodsTest : public ::testing::Test {
  protected:
    // Every expected date string below is written day first, so the locale must be set before any
    // date text is produced.
    void SetUp() override { SetDateLocale({DateOrder::DayMonthYear, '/'}); }

    // Returns the first period with this name; a missing name yields "no period <name>" so a
    // failed comparison shows which period was absent rather than an empty string.
    static std::string DateOf(const std::vector<HistoryPeriod>& periods, const std::string& name) {
        for (const HistoryPeriod& period : periods)
            if (period.name == name)
                return period.dateText;
        return "no period " + name;
    }
};

struct PeriodCase {
    Date yearEnd;
    int lastHistoryYear;
    const char* period;
    const char* date;
};

TEST_F(HistoryPeriodsTest, EachPeriodEndsOnTheLastDayOfItsMonth) {
    // Pre_Activity lands lastHistoryYear + 1 years before the year end (30/06/2011 with year 1
    // gives 30/06/2009; 31/12/2010 with year 0 gives 31/12/2009). Activity00 is the month after
    // that, and Activity011 and Activity012 both fall on the year-end month. For a 29/02/2012 year
    // end, two years back clamps to 28/02/2010.
    const PeriodCase cases[] = {
        {{2011, 6, 30}, 1, "Pre_Activity", "30/06/2009"},
        {{2011, 6, 30}, 1, "Activity00", "31/07/2009"},
        {{2011, 6, 30}, 1, "Activity07", "28/02/2010"},
        {{2011, 6, 30}, 1, "Activity011", "30/06/2010"},
        {{2011, 6, 30}, 1, "Activity012", "30/06/2010"},
        {{2011, 6, 30}, 1, "Activity10", "31/07/2010"},
        {{2011, 6, 30}, 1, "Activity111", "30/06/2011"},
        {{2011, 6, 30}, 1, "Activity112", "30/06/2011"},
        {{2011, 6, 30}, 1, "Post_Activity", "31/07/2011"},
        {{2010, 12, 31}, 0, "Pre_Activity", "31/12/2009"},
        {{2010, 12, 31}, 0, "Activity00", "31/01/2010"},
        {{2010, 12, 31}, 0, "Activity01", "28/02/2010"},
        {{2010, 12, 31}, 0, "Activity011", "31/12/2010"},
        {{2010, 12, 31}, 0, "Activity012", "31/12/2010"},
        {{2010, 12, 31}, 0, "Post_Activity", "31/01/2011"},
        {{2012, 2, 29}, 1, "Pre_Activity", "28/02/2010"},
        {{2012, 2, 29}, 1, "Activity111", "29/02/2012"},
        {{2012, 2, 29}, 1, "Post_Activity", "31/03/2012"},
    };
    // The period name and year end are streamed so a failing row can be told apart from the
    // others.
    for (const PeriodCase& c : cases)
        EXPECT_EQ(DateOf(HistoryPeriods(c.yearEnd, c.lastHistoryYear), c.period), c.date)
            << c.period << " for the year ending " << ShortDateText(c.yearEnd);
}

TEST_F(HistoryPeriodsTest, ThirteenPeriodsAYearBetweenOpeningAndLaterActivity) {
    const std::vector<HistoryPeriod> periods = HistoryPeriods(Date(2011, 6, 30), 1);
    // 28 is Pre_Activity, plus 13 periods (00 to 012) for each of years 0 and 1, plus
    // Post_Activity. That puts Activity012 at index 13 and Activity10 at 14, and year 0 alone
    // gives 1 + 13 + 1 = 15.
    ASSERT_EQ(periods.size(), 28u);
    EXPECT_EQ(periods.front().name, "Pre_Activity");
    EXPECT_EQ(periods[1].name, "Activity00");
    EXPECT_EQ(periods[13].name, "Activity012");
    EXPECT_EQ(periods[14].name, "Activity10");
    EXPECT_EQ(periods.back().name, "Post_Activity");
    EXPECT_EQ(HistoryPeriods(Date(2010, 12, 31), 0).size(), 15u);
}

TEST_F(HistoryPeriodsTest, DatesDoNotDependOnTheDayOfTheYearEnd) {
    const auto fromMonthEnd = HistoryPeriods(Date(2011, 6, 30), 1);
    // A year end on the 1st at 13:45 must give the same month-end dates as one on the 30th, so
    // only the year and month of the year end count.
    const auto fromFirst = HistoryPeriods(Date(2011, 6, 1, 13, 45), 1);
    ASSERT_EQ(fromMonthEnd.size(), fromFirst.size());
    for (std::size_t i = 0; i < fromFirst.size(); ++i)
        EXPECT_EQ(fromFirst[i].dateText, fromMonthEnd[i].dateText) << fromFirst[i].name;
}

TEST_F(HistoryPeriodsTest, LastHistoryYearIsTheHighestDigitAfterActivity) {
    // Names with no "Activity" prefix give 0. The prefix matches regardless of case ("activity05",
    // "ACTIVITY30"). "Activity" and "ActivityX1" have no digit after it and are skipped, and the
    // highest digit wins: 2 from "Activity212" loses to 3 from "ACTIVITY30".
    EXPECT_EQ(LastHistoryYear({"RecordID", "Name", "Pre_Activity"}), 0);
    EXPECT_EQ(LastHistoryYear({"Activity00", "Activity112", "activity05"}), 1);
    EXPECT_EQ(LastHistoryYear({"ACTIVITY30", "Activity", "ActivityX1", "Activity212"}), 3);
}

TEST_F(HistoryPeriodsTest, KorvaneFileDateIsTheYearEndMonthTwoYearsBack) {
    // The result is the last day of the year-end month two years earlier. 15/06/2011 still gives
    // 30/06/2009, and 29/02/2012 clamps to 28/02/2010.
    const std::pair<Date, const char*> cases[] = {
        {{2011, 6, 30}, "30/06/2009"},
        {{2010, 12, 31}, "31/12/2008"},
        {{2012, 2, 29}, "28/02/2010"},
        {{2011, 6, 15}, "30/06/2009"},
    };
    for (const auto& [yearEnd, date] : cases)
        EXPECT_EQ(ShortDateText(KorvaneFileDate(yearEnd)), date) << ShortDateText(yearEnd);
}

TEST_F(HistoryPeriodsTest, LastValidDateIsNowUnlessTheHistoryRunsLater) {
    const Date postActivity(2011, 7, 31);
    // The later of now and the Post_Activity date is kept. 30/07 23:59 is before 31/07, so
    // Post_Activity wins; 31/07 09:15 is after it, so now is kept.
    EXPECT_EQ(LastValidDate(Date(2011, 7, 30, 23, 59), postActivity), postActivity);
    EXPECT_EQ(LastValidDate(Date(2011, 7, 31, 9, 15), postActivity), Date(2011, 7, 31, 9, 15));
    EXPECT_EQ(LastValidDate(Date(2024, 3, 15, 10, 30), postActivity), Date(2024, 3, 15, 10, 30));
}

} // namespace
} // namespace kv::ledger
