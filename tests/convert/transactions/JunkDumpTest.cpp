// The diagnostic dump of the cash transactions' periods, which no run calls.

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// Dates all fall in 2010 while year and period are given apart, so the dump's cells show they come
// from the year and period fields, not from the date.
BankItem InPeriod(std::int64_t id, std::int64_t year, std::int64_t period, int month, int day) {
    return {.id = id, .date = myobw::JulianDay(2010, month, day), .period = period, .year = year};
}

class JunkDumpTest : public StepTest {};

TEST_F(JunkDumpTest, OneLinePerYearAndPeriodWithTheDateReadLast) {
    Company company;
    // Items 1 and 3 share 2011 period 1 and make one line, placed where item 1 stood, with
    // 20/07/2010, the date of item 3, which is read after it; item 4's year 0 and period 7 give
    // 0007.
    company.bankItems = {InPeriod(1, 2011, 1, 7, 5), InPeriod(2, 2011, 12, 6, 30),
                         InPeriod(3, 2011, 1, 7, 20), InPeriod(4, 0, 7, 1, 2)};
    Open(company);
    app.Junk();
    EXPECT_EQ(ReadAll(InRunFolder("junk.txt")), "201101\t20/07/2010\n"
                                                "201112\t30/06/2010\n"
                                                "0007\t02/01/2010\n");
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(JunkDumpTest, NoTransactionsGiveAnEmptyFile) {
    Open(Company{});
    app.Junk();
    EXPECT_EQ(ReadAll(InRunFolder("junk.txt")), "");
}

TEST_F(JunkDumpTest, NoCashTransactionTableGivesOneLineAndNoFile) {
    Company company;
    // A missing ctran table is logged and no junk.txt is made, not even an empty one.
    company.missingTables = {"ctran"};
    Open(company);
    app.Junk();
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"The MYOB file has no ctran table: no junk.txt is written"});
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("junk.txt")));
}

} // namespace
} // namespace kv::test
