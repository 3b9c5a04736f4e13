// The adjustments step from totals set directly, with Korvane simulated in
// memory: which totals are booked, the two rows of each kind, and their order.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/DateText.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// With this map, the simulation adds each imported line's description to its journal descriptions.
constexpr const char* kMap = "JnlXfer.impo";
// The header has five cells, but each line has six: date, memo, account, amount, the date again,
// and a description.
const Row kHeader = {"date", "desc", "Acct", "Amt", "User1"};
constexpr const char* kMemo = "Adj on Outstanding Transactions";

Row Line(const std::string& date, const std::string& account, const std::string& amount,
         const std::string& description) {
    return {date, kMemo, account, amount, date, description};
}

class AdjustmentsJournalTest : public StepTest {
  protected:
    // The ledger steps make the Korvane file and find its tax control accounts.
    AdjustmentsJournalTest() {
        // Clearing the imports and the log after the ledger steps leaves only what the adjustments
        // step does.
        Open(Company{});
        EXPECT_TRUE(RunLedgerSteps()) << app.LogTxt;
        korvane->imports.clear();
        app.LogTxt.clear();
    }

    // Fails the test when no journal import was made.
    std::vector<Row> JournalRows() { return Rows(korvane->ImportWith(kMap).data); }
};

// Without any logged amount, there is no KVAdj.txt and no import, and nothing is logged.
TEST_F(AdjustmentsJournalTest, NoTotalsMakeNoFileAndNoImport) {
    app.AdjustmentsOutput();
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_EQ(app.LogTxt, "");
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVAdj.txt")));
}

// CR and unknown kinds book the total on the account and its negation on SETUP, so CR's -250
// becomes -250.00 and 250.00. DI books the negated total against GSTREC, and CI books the total
// against GSTPAID. Lowercase di is booked as DI. The rows follow account, then kind.
TEST_F(AdjustmentsJournalTest, EachKindIsBookedAgainstItsContraAccount) {
    app.AdjustmentLog(Date(2021, 3, 9), "11200", 12.50, "DI");
    app.AdjustmentLog(Date(2021, 3, 9), "22100", 7.25, "CI");
    app.AdjustmentLog(Date(2021, 3, 9), "11100", 250, "CR");
    app.AdjustmentLog(Date(2021, 3, 9), "11100", 30, "XX");
    app.AdjustmentLog(Date(2021, 3, 9), "11300", 1.10, "di");
    app.AdjustmentsOutput();

    ExpectRows(JournalRows(),
               {
                   kHeader,
                   Line("31/03/2021", "11100", "-250.00", "Adj for Unpresented Items"),
                   Line("31/03/2021", "SETUP", "250.00", "Adj for Unpresented Items"),
                   Line("31/03/2021", "11100", "30.00", "???"),
                   Line("31/03/2021", "SETUP", "-30.00", "???"),
                   Line("31/03/2021", "11200", "-12.50", "Adj for Tax on AR"),
                   Line("31/03/2021", "GSTREC", "12.50", "Adj for Tax on AR"),
                   Line("31/03/2021", "11300", "-1.10", "Adj for Tax on AR"),
                   Line("31/03/2021", "GSTREC", "1.10", "Adj for Tax on AR"),
                   Line("31/03/2021", "22100", "7.25", "Adj for Tax on AP"),
                   Line("31/03/2021", "GSTPAID", "-7.25", "Adj for Tax on AP"),
               });
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Unknown transaction type in Adjustments: XX"});
    // The step deletes its import file once it has been imported.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVAdj.txt")));
}

TEST_F(AdjustmentsJournalTest, TotalsOfHalfACentOrMoreAreBookedRoundedToCents) {
    struct Case {
        double total;
        const char* booked; // the amount on the account; nullptr: not booked
        const char* contra;
    };
    const Case cases[] = {
        {0, nullptr, nullptr},
        {0.004, nullptr, nullptr},
        {-0.0049, nullptr, nullptr},
        {0.1 + 0.2 - 0.3, nullptr, nullptr},
        {0.005, "0.01", "-0.01"},
        {-0.005, "-0.01", "0.01"},
        {0.05, "0.05", "-0.05"},
        {-0.05, "-0.05", "0.05"},
        {0.051, "0.05", "-0.05"},
        {0.5, "0.50", "-0.50"},
        {1246543.219, "1246543.22", "-1246543.22"},
    };
    std::vector<Row> expected = {kHeader};
    int month = 0;
    for (const Case& c : cases) {
        // Each case gets its own month of 2020, January to November, so each total has its own
        // key.
        const Date date(2020, ++month, 10);
        app.AdjustmentLog(date, "11110", c.total, "CP");
        if (!c.booked)
            continue;
        const std::string monthEnd = ShortDateText(MonthEnd(date));
        expected.push_back(Line(monthEnd, "11110", c.booked, "Adj for Unpresented Items"));
        expected.push_back(Line(monthEnd, "SETUP", c.contra, "Adj for Unpresented Items"));
    }
    app.AdjustmentsOutput();
    ExpectRows(JournalRows(), expected);
}

// A total too small to book still makes a file holding only the header and imports it.
TEST_F(AdjustmentsJournalTest, NothingWorthBookingStillImportsTheHeader) {
    app.AdjustmentLog(Date(2021, 3, 9), "11100", 0.004, "CP");
    app.AdjustmentsOutput();
    ExpectRows(JournalRows(), {kHeader});
}

TEST_F(AdjustmentsJournalTest, RowsFollowTheDatesThenTheAccountThenTheKindInEveryDateForm) {
    struct Case {
        DateLocale locale;
        std::vector<std::string> dates; // of the row pairs, in order
    };
    // Rows are ordered by month end, not by date text. In month/day/year form, 12/31/2020 still
    // comes first, even though as text it sorts after 01/31/2021.
    const Case cases[] = {
        {{DateOrder::DayMonthYear, '/'},
         {"31/12/2020", "31/01/2021", "28/02/2021", "28/02/2021", "28/02/2021", "31/01/2022"}},
        {{DateOrder::MonthDayYear, '/'},
         {"12/31/2020", "01/31/2021", "02/28/2021", "02/28/2021", "02/28/2021", "01/31/2022"}},
        {{DateOrder::YearMonthDay, '-'},
         {"2020-12-31", "2021-01-31", "2021-02-28", "2021-02-28", "2021-02-28", "2022-01-31"}},
    };
    for (const Case& c : cases) {
        SetDateLocale(c.locale);
        // Resetting the totals and the imports lets each date form start from nothing.
        app.AdjDatesIDX.reset();
        korvane->imports.clear();
        app.AdjustmentLog(Date(2022, 1, 3), "11110", 1, "CP");
        // Within February 2021, the pairs come out as 11110 C, then 11120 C, then 11120 DI:
        // account first, then kind.
        app.AdjustmentLog(Date(2021, 2, 3), "11120", 1, "DI");
        app.AdjustmentLog(Date(2021, 2, 3), "11120", 1, "CP");
        app.AdjustmentLog(Date(2021, 2, 3), "11110", 1, "CP");
        app.AdjustmentLog(Date(2021, 1, 3), "11110", 1, "CP");
        app.AdjustmentLog(Date(2020, 12, 3), "11110", 1, "CP");
        app.AdjustmentsOutput();

        std::vector<std::string> dates, accounts;
        const std::vector<Row> rows = JournalRows();
        // Stepping by two from 1 skips the header and reads only the first row of each pair,
        // leaving out the contra rows.
        for (std::size_t i = 1; i < rows.size(); i += 2) {
            dates.push_back(rows[i].at(0));
            accounts.push_back(rows[i].at(2) + "@" + rows[i].at(5));
        }
        EXPECT_EQ(dates, c.dates) << ShortDatePattern(c.locale);
        EXPECT_EQ(accounts, (std::vector<std::string>{
                                "11110@Adj for Unpresented Items",
                                "11110@Adj for Unpresented Items",
                                "11110@Adj for Unpresented Items",
                                "11120@Adj for Unpresented Items",
                                "11120@Adj for Tax on AR",
                                "11110@Adj for Unpresented Items",
                            }))
            << ShortDatePattern(c.locale);
    }
}

TEST_F(AdjustmentsJournalTest, FileThatCannotBeMadeEndsTheStepWithoutAnImport) {
    app.AdjustmentLog(Date(2021, 3, 9), "11100", 10, "CP");
    // A folder in the file's place makes creating KVAdj.txt fail. The step then shows one message
    // and imports nothing.
    std::filesystem::create_directory(InRunFolder("KVAdj.txt"));
    app.AdjustmentsOutput();
    EXPECT_EQ(services.messages, (std::vector<std::string>{"Could not create file: KVAdj.txt"}));
    EXPECT_TRUE(korvane->imports.empty());
}

} // namespace
} // namespace kv::test
