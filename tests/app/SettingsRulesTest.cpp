/*
 * Checks the settings rules the window relies on: which years the year list offers around today,
 * how a chosen year and month row become the stored end date, and when the cut-off field's text
 * reaches a run.
 */
#include <gtest/gtest.h>

#include "app/SettingsRules.h"

namespace kv {
namespace {

TEST(SettingsRulesTest, YearRowsRunFromTenBeforeToTwoAfterThisYear) {
    std::vector<std::string> rows = YearRows(Date(2024, 7, 9));
    // Thirteen rows: ten years before 2024, 2024 itself and two after, so 2014 is first, 2026 is
    // last and kCurrentYearRow indexes 2024.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows.front(), "2014");
    EXPECT_EQ(rows[kCurrentYearRow], "2024");
    EXPECT_EQ(rows.back(), "2026");
}

TEST(SettingsRulesTest, YearEndIsTheLastDayOfTheChosenMonthAtTheTimeOfThePress) {
    struct Case {
        std::string year;
        int monthRow;
        Date now;
        Date expected;
    };
    // monthRow is the month's number (6 is June, 12 is December). The time of day comes from the
    // press, so 10:30:05 carries over. February gives 29 in the leap year 2012 and 28 in 2013.
    const std::vector<Case> cases = {
        {"2011", 6, Date(2024, 3, 15, 10, 30, 5), Date(2011, 6, 30, 10, 30, 5)},
        {"2012", 2, Date(2024, 3, 15, 10, 30, 5), Date(2012, 2, 29, 10, 30, 5)},
        {"2013", 2, Date(2024, 3, 15), Date(2013, 2, 28)},
        {"2011", 12, Date(2024, 3, 15), Date(2011, 12, 31)},
        // The day of the press does not matter, not even the 29th of February.
        {"2011", 6, Date(2024, 2, 29), Date(2011, 6, 30)},
        {"2011", 4, Date(2024, 1, 31), Date(2011, 4, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year + " row " + std::to_string(c.monthRow));
        EXPECT_EQ(YearEndDate(c.year, c.monthRow, c.now), c.expected);
    }
}

TEST(SettingsRulesTest, ARunGetsTheCutOffTextOnlyWhenTheBoxIsOnAndTheFieldHoldsADate) {
    struct Case {
        bool on;
        std::string field;
        std::string expected;
    };
    // The "invalid date" marker gives empty text in either case. A ticked-off box gives empty text
    // whatever the field holds. A date typed in another form, such as "1/2/2020", passes through
    // as typed.
    const std::vector<Case> cases = {
        {true, "15 Mar 2024", "15 Mar 2024"}, {true, "", ""},
        {true, "invalid date", ""},           {true, "INVALID DATE", ""},
        {false, "15 Mar 2024", ""},           {true, "1/2/2020", "1/2/2020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(CutOffText(c.on, c.field), c.expected);
    }
}

} // namespace
} // namespace kv
