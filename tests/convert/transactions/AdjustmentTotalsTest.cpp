/*
 * Checks how adjustment amounts are keyed and summed. AdjustmentKey builds the
 * month-end@account@kind key. AdjustmentLog adds an amount into the app's AdjDatesIDX, which
 * exists only after the first amount. PendingAdjustments holds amounts until AddTo moves them into
 * the app. The fixture fixes day/month/year dates, since the keys hold date text.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "convert/transactions/AdjustmentTotals.h"
#include "platform/DateText.h"
#include "tests/convert/support/AdjustmentTotal.h"
#include "tests/support/FakeServices.h"

namespace kv::test {
namespace {

using transactions::AdjustmentKey;
using transactions::PendingAdjustments;

class AdjustmentTotalsTest : public ::testing::Test {
  protected:
    AdjustmentTotalsTest() : app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
    }

    FakeServices services;
    App app;
};

struct KeyCase {
    Date date;
    std::string account, type, key;
};

// The date moves to its month's last day: 29 February in 2024 and 28 February in 2023, with the
// time of day ignored. CP and CR, in either letter case, both become C; the other kinds stay as
// given.
TEST_F(AdjustmentTotalsTest, KeyNamesTheMonthEndTheAccountAndTheKind) {
    const KeyCase cases[] = {
        {Date(2021, 1, 1), "11200", "CP", "31/01/2021@11200@C"},
        {Date(2021, 1, 31, 23, 59, 59), "11200", "CP", "31/01/2021@11200@C"},
        {Date(2024, 2, 15), "11200", "CR", "29/02/2024@11200@C"},
        {Date(2023, 2, 15), "11200", "cr", "28/02/2023@11200@C"},
        {Date(2021, 12, 3), "11200", "CP", "31/12/2021@11200@C"},
        {Date(2021, 4, 15), "12100", "DI", "30/04/2021@12100@DI"},
        {Date(2021, 4, 15), "SETUP", "CI", "30/04/2021@SETUP@CI"},
        {Date(2021, 4, 15), "", "XX", "30/04/2021@@XX"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(AdjustmentKey(c.date, c.account, c.type), c.key)
            << ShortDateText(c.date) << " " << c.type;
}

// CR counts as negative: 100 CP on 2 March and 100 CR on 30 March total 0, while 40 cr on 1 April
// gives -40 under April. DI 15 plus 2.50 gives 17.5, and CI keeps its own key at -15, which makes
// four keys.
TEST_F(AdjustmentTotalsTest, DepositsCountAgainstPaymentsAndEveryOtherTypeAsPassed) {
    EXPECT_FALSE(app.AdjDatesIDX); // none before the first amount
    app.AdjustmentLog(Date(2021, 3, 2), "11110", 100.00, "CP");
    app.AdjustmentLog(Date(2021, 3, 30), "11110", 100.00, "CR");
    app.AdjustmentLog(Date(2021, 4, 1), "11110", 40.00, "cr");
    app.AdjustmentLog(Date(2021, 3, 9), "12100", 15.00, "DI");
    app.AdjustmentLog(Date(2021, 3, 9), "12100", -15.00, "CI");
    app.AdjustmentLog(Date(2021, 3, 9), "12100", 2.50, "DI");

    EXPECT_EQ(AdjustmentTotal(app, "31/03/2021@11110@C"), 0.0);
    EXPECT_EQ(AdjustmentTotal(app, "30/04/2021@11110@C"), -40.0);
    EXPECT_EQ(AdjustmentTotal(app, "31/03/2021@12100@DI"), 17.5);
    EXPECT_EQ(AdjustmentTotal(app, "31/03/2021@12100@CI"), -15.0);
    EXPECT_EQ(app.AdjDatesIDX->Count(), 4u);
}

TEST_F(AdjustmentTotalsTest, TotalsAreTheUnroundedSumsInTheOrderAdded) {
    // The test compares exactly against the same sum taken in the same order. 0.1+0.2-0.3 is not
    // exactly 0 in doubles, so this shows that totals are not rounded.
    for (double amount : {0.1, 0.2, -0.3})
        app.AdjustmentLog(Date(2021, 5, 5), "11110", amount, "CP");
    EXPECT_EQ(AdjustmentTotal(app, "31/05/2021@11110@C"), 0.1 + 0.2 - 0.3);
}

TEST_F(AdjustmentTotalsTest, PendingAmountsReachTheTotalsOnlyWhenAdded) {
    PendingAdjustments pending;
    pending.Add(Date(2021, 6, 1), "11110", 20.00, "CP");
    pending.Add(Date(2021, 6, 2), "11110", 5.00, "CR");
    EXPECT_EQ(pending.Count(), 2u);
    EXPECT_FALSE(app.AdjDatesIDX);

    // The 20 CP minus the 5 CR gives 15 under June.
    pending.AddTo(app);
    EXPECT_EQ(AdjustmentTotal(app, "30/06/2021@11110@C"), 15.0);
}

} // namespace
} // namespace kv::test
