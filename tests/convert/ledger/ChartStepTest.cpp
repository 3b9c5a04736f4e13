/*
 * Runs the tax-code and chart steps against the korvane object and a company built in memory, then
 * checks what the steps hand on. That covers the rows imported with the :/Account and JnlXfer.impo
 * maps, the indexes and control accounts left on app, the log and status texts, and the files left
 * in the run folder. SmallCompany covers headers, an exchange account, unknown tax codes and a
 * postable account without a parent; most tests open it, run the ledger steps and read the results
 * back. Failures come from korvane switches (makeFileError, chartImportTakesEffect),
 * missingTables, or a directory sitting where a run file must be created. The later tests set
 * UseOpenKVFile, so the steps work on a document that is already open and first look its journal
 * up.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/MYOBFilePath.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

// A chart with every kind of account the step treats apart, and one history
// year (year end 30 June 2011) with activity in several periods.
Company SmallCompany() {
    Company company;
    // GST is rated 10 and FRE 0. The chart rows show GST accounts as G, and FRE and untaxed
    // accounts as E.
    company.taxCodes = {{1, "GST", 10}, {2, "FRE", 0}};
    // USD's fields reach CurrencyIDX joined with '@' as USD@.75@4@6.
    company.currencies = {{1, "AUD", 1, 0, 0}, {2, "USD", 0.75, 4, 6}};
    // Codes follow AccountCode: accounts without a class get digit 1, so account 1 becomes 10000
    // and Suspense 69999. Headers and non-postable accounts book no history even with activity, as
    // Bank Accounts' 999 shows.
    company.accounts = {
        {.id = 1, .number = 0, .name = "Assets", .header = true, .parent = 0, .postable = false},
        {.id = 2,
         .number = 1100,
         .name = "Bank Accounts",
         .subType = 1,
         .header = true,
         .postable = false,
         .taxCode = 1,
         .activity = {{"Activity00", 999}}},
        {.id = 3,
         .number = 1110,
         .name = "Cheque Account",
         .subType = 1,
         .taxCode = 1,
         .activity = {{"Pre_Activity", 1000}, {"Activity00", 500}, {"Post_Activity", -50}}},
        {.id = 4,
         .number = 1200,
         .name = "Trade Debtors",
         .subType = 2,
         .activity = {{"Activity01", 0.1}}},
        {.id = 5,
         .number = 1300,
         .name = "Inventory",
         .subType = 5,
         .taxCode = 1,
         .activity = {{"Activity01", 0.2}}},
        {.id = 6,
         .accountClass = 1,
         .number = 2200,
         .name = "Trade Creditors",
         .subType = 7,
         .activity = {{"Pre_Activity", -1000}, {"Activity01", -0.3}}},
        {.id = 7,
         .accountClass = 3,
         .number = 4000,
         .name = "Income",
         .subType = 15,
         .header = true,
         .postable = false},
        {.id = 8,
         .accountClass = 3,
         .number = 4100,
         .name = "Sales",
         .subType = 15,
         .taxCode = 1,
         .gifiCode = 8000,
         .activity = {{"Activity00", -500.5}, {"Activity05", -20}}},
        {.id = 9,
         .accountClass = 4,
         .number = 5100,
         .name = "Purchases",
         .subType = 13,
         .taxCode = 1,
         .activity = {{"Activity05", 20}}},
        {.id = 10,
         .accountClass = 5,
         .number = 6100,
         .name = "Bank Fees",
         .subType = 14,
         .taxCode = 2,
         .activity = {{"Activity011", 100}}},
        {.id = 11,
         .number = 1120,
         .name = "USD Account",
         .subType = 6,
         .taxCode = 88,
         .exchangeAccount = 12,
         .activity = {{"Post_Activity", 50}}},
        {.id = 12,
         .number = 1121,
         .name = "USD Exchange",
         .subType = 1,
         .activity = {{"Post_Activity", 25}}},
        {.id = 13,
         .accountClass = 5,
         .number = 6200,
         .name = "Odd Expenses",
         .subType = 17,
         .taxCode = 77},
        // Postable but outside the chart (no parent): it books history all the same.
        {.id = 14,
         .accountClass = 5,
         .number = 9999,
         .name = "Suspense",
         .subType = 14,
         .parent = 0,
         .activity = {{"Activity011", 5}}},
    };
    return company;
}

// Fills the 15 columns of the chart header with code, name, type, tax code, PL flag, GIFI code and
// header flag, leaving the others empty.
Row ChartRow(std::string code, std::string name, std::string type, std::string tax, std::string pl,
             std::string gifi, std::string header) {
    return {code, name, type, "", tax, "", pl, gifi, "", "", "", "", "", "", header};
}

// The description names the period and its month end, and User1 carries the period, so the lines
// of one month can be grouped.
Row JournalRow(std::string period, std::string date, std::string account, std::string amount) {
    return {date, period + " from MYOB for month ending " + date, account, amount, period};
}

class ChartStepTest : public StepTest {};

// Assets and Suspense have no parent, and USD Exchange is the exchange account of USD Account, so
// 11 of the 14 accounts get a row. Bank accounts (BK) get tax code * whatever their own code is.
// Classes 3 and up are marked PL, and subtype 17 gets no type.
TEST_F(ChartStepTest, ChartFileHoldsEveryAccountWithAParentExceptExchangeAccounts) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    ExpectRows(Rows(korvane->ImportWith(":/Account").data),
               {
                   {"acctCode", "name", "type", "deptgroup", "taxcode", "cat", "PL", "AcctsCode",
                    "cat2", "cat3", "cat4", "bankacctnum", "colour", "comments", "isheader(0/1)"},
                   ChartRow("11100", "Bank Accounts", "BK", "*", "", "", "1"),
                   ChartRow("11110", "Cheque Account", "BK", "*", "", "", "0"),
                   ChartRow("11200", "Trade Debtors", "CA", "E", "", "", "0"),
                   ChartRow("11300", "Inventory", "CA", "G", "", "", "0"),
                   ChartRow("22200", "Trade Creditors", "CL", "E", "", "", "0"),
                   ChartRow("44000", "Income", "IN", "E", "PL", "", "1"),
                   ChartRow("44100", "Sales", "IN", "G", "PL", "8000", "0"),
                   ChartRow("55100", "Purchases", "CS", "G", "PL", "", "0"),
                   ChartRow("66100", "Bank Fees", "EX", "E", "PL", "", "0"),
                   ChartRow("11120", "USD Account", "BK", "*", "", "", "0"),
                   ChartRow("66200", "Odd Expenses", "", "E", "PL", "", "0"),
               });
}

// Pre_Activity is the opening balance at 30/06/2010, ActivityNN counts months from July
// (Activity05 ends 31/12/2010, Activity011 ends 30/06/2011), and Post_Activity is the month after
// the year end.
TEST_F(ChartStepTest, JournalBooksEachPeriodOfPostableAccountsAndBalancesItOnPL) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(korvane->imports.back().mapName, "JnlXfer.impo");
    // When a period does not net to zero, a PL line takes the opposite amount, written without
    // fixed decimals. 500.00 - 500.50 leaves -0.50, so PL gets .5, and 100 + 5 gives -105.
    // Activity05 nets to 0 and gets no PL line.
    ExpectRows(Rows(korvane->ImportWith("JnlXfer.impo").data),
               {
                   {"date", "desc", "Acct", "Amt", "User1"},
                   JournalRow("Pre_Activity", "30/06/2010", "11110", "1000.00"),
                   JournalRow("Pre_Activity", "30/06/2010", "22200", "-1000.00"),
                   JournalRow("Activity00", "31/07/2010", "11110", "500.00"),
                   JournalRow("Activity00", "31/07/2010", "44100", "-500.50"),
                   JournalRow("Activity00", "31/07/2010", "PL", ".5"),
                   // 0.1 + 0.2 - 0.3 is not exactly 0 in binary: no balancing line.
                   JournalRow("Activity01", "31/08/2010", "11200", ".10"),
                   JournalRow("Activity01", "31/08/2010", "11300", ".20"),
                   JournalRow("Activity01", "31/08/2010", "22200", "-.30"),
                   JournalRow("Activity05", "31/12/2010", "44100", "-20.00"),
                   JournalRow("Activity05", "31/12/2010", "55100", "20.00"),
                   JournalRow("Activity011", "30/06/2011", "66100", "100.00"),
                   JournalRow("Activity011", "30/06/2011", "69999", "5.00"),
                   JournalRow("Activity011", "30/06/2011", "PL", "-105"),
                   // The exchange account books under its owner's code.
                   JournalRow("Post_Activity", "31/07/2011", "11110", "-50.00"),
                   JournalRow("Post_Activity", "31/07/2011", "11120", "50.00"),
                   JournalRow("Post_Activity", "31/07/2011", "11120", "25.00"),
                   JournalRow("Post_Activity", "31/07/2011", "PL", "-25"),
               });
    // After successful imports, neither run file is left in the run folder; a failed chart import
    // keeps both.
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVChoat.txt")));
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVJnl.txt")));
}

// AccountIDX holds all 14 accounts, headers and parentless ones included, with exchange account 12
// mapped to its owner's code 11120. BankIDX leaves the exchange account out. SalesAccts and
// COGSAccts hold only the detail accounts of subtypes 15 and 13.
TEST_F(ChartStepTest, RunIndexesAndControlAccountsForTheLaterSteps) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;

    ASSERT_EQ(app.AccountIDX.Count(), 14u);
    EXPECT_EQ(app.AccountIDX.Value("1"), "10000");
    EXPECT_EQ(app.AccountIDX.Value("12"), "11120");
    EXPECT_EQ(app.AccountIDX.Value("14"), "69999");
    std::vector<std::string> banks;
    for (const auto& entry : app.BankIDX)
        banks.push_back(entry.first);
    EXPECT_EQ(banks, (std::vector<std::string>{"2", "3", "11"}));
    ASSERT_EQ(app.SalesAccts.Count(), 1u);
    EXPECT_EQ(app.SalesAccts.Value("8"), "44100");
    ASSERT_EQ(app.COGSAccts.Count(), 1u);
    EXPECT_EQ(app.COGSAccts.Value("9"), "55100");
    EXPECT_EQ(app.ARAccountCode, "11200");
    EXPECT_EQ(app.APAccountCode, "22200");
    EXPECT_EQ(app.StockAccountCode, "11300");
    EXPECT_EQ(app.GSTPaidAcct, "GSTPAID");
    EXPECT_EQ(app.GSTRecAcct, "GSTREC");
    EXPECT_EQ(app.CurrencyIDX.Value("2"), "USD@.75@4@6");
    // CurrPerEndDateStr is the month end of the last period with activity, here Post_Activity's.
    // LastValidDate stays at the clock because the clock is later.
    EXPECT_EQ(app.CurrPerEndDateStr, "31/07/2011");
    EXPECT_EQ(app.LastValidDate, services.now);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Processing: Chart of Accounts",
                                                      "Processing: Historic Balances"}));
}

// Invoices and their tax adjustments post to the control accounts, which a
// header account cannot take.
TEST_F(ChartStepTest, ControlAccountsAreTheFirstDetailAccountsOfTheirType) {
    struct Case {
        const char* chart;
        std::vector<Account> accounts;
        const char* receivables;
        const char* payables;
        const char* stock;
    };
    // The first detail account of each type wins wherever its header stands, so the first case
    // gives 11110 rather than 11120. With only headers, receivables and payables fall back to the
    // first header (11100, not 11150), while the stock account stays empty.
    const Case cases[] = {
        {"headers read before their details",
         {{.id = 1, .number = 1100, .name = "Receivables", .subType = 2, .header = true},
          {.id = 2, .number = 1110, .name = "Trade Debtors", .subType = 2},
          {.id = 3, .number = 1120, .name = "Other Debtors", .subType = 2},
          {.id = 4, .number = 1300, .name = "Stock", .subType = 5, .header = true},
          {.id = 5, .number = 1310, .name = "Inventory", .subType = 5},
          {.id = 6,
           .accountClass = 1,
           .number = 2000,
           .name = "Payables",
           .subType = 7,
           .header = true},
          {.id = 7, .accountClass = 1, .number = 2100, .name = "Trade Creditors", .subType = 7}},
         "11110",
         "22100",
         "11310"},
        {"headers read after their details",
         {{.id = 1, .number = 1110, .name = "Trade Debtors", .subType = 2},
          {.id = 2, .number = 1100, .name = "Receivables", .subType = 2, .header = true},
          {.id = 3, .accountClass = 1, .number = 2100, .name = "Trade Creditors", .subType = 7},
          {.id = 4,
           .accountClass = 1,
           .number = 2000,
           .name = "Payables",
           .subType = 7,
           .header = true}},
         "11110",
         "22100",
         ""},
        {"only headers of the control types",
         {{.id = 1, .number = 1100, .name = "Receivables", .subType = 2, .header = true},
          {.id = 2, .number = 1150, .name = "More Receivables", .subType = 2, .header = true},
          {.id = 3,
           .accountClass = 1,
           .number = 2000,
           .name = "Payables",
           .subType = 7,
           .header = true},
          {.id = 4, .number = 1300, .name = "Stock", .subType = 5, .header = true}},
         "11100",
         "22000",
         ""},
        {"no control accounts",
         {{.id = 1, .number = 1110, .name = "Cheque Account", .subType = 1}},
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        // One fixture runs all four charts, so the trace names the chart in every failure.
        SCOPED_TRACE(c.chart);
        Company company;
        company.accounts = c.accounts;
        Open(company);
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        EXPECT_EQ(app.ARAccountCode, c.receivables);
        EXPECT_EQ(app.APAccountCode, c.payables);
        EXPECT_EQ(app.StockAccountCode, c.stock);
    }
}

// With no postable account only the journal header is imported, and the period end stays at the
// opening date. The import check still looks up 66200, Odd Expenses, the last account in the chart
// rows.
TEST_F(ChartStepTest, WithoutPostableAccountsTheJournalIsEmptyAndTheLastRowChecksTheImport) {
    Company company = SmallCompany();
    for (Account& account : company.accounts)
        account.postable = false;
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(Rows(korvane->ImportWith("JnlXfer.impo").data).size(), 1u);
    EXPECT_EQ(app.CurrPerEndDateStr, "30/06/2010");
    ASSERT_FALSE(korvane->lookups.empty());
    EXPECT_EQ(korvane->lookups.front(), "66200");
}

// Clearing the accounts leaves the currencies, so CurrencyIDX keeps its 2 entries while the
// account indexes are empty.
TEST_F(ChartStepTest, EmptyChartGivesHeaderOnlyFilesAndEmptyIndexes) {
    Company company = SmallCompany();
    company.accounts.clear();
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(Rows(korvane->ImportWith(":/Account").data).size(), 1u);
    EXPECT_EQ(Rows(korvane->ImportWith("JnlXfer.impo").data).size(), 1u);
    EXPECT_TRUE(app.AccountIDX.Empty());
    EXPECT_TRUE(app.BankIDX.Empty());
    EXPECT_TRUE(app.SalesAccts.Empty());
    EXPECT_TRUE(app.COGSAccts.Empty());
    EXPECT_EQ(app.CurrencyIDX.Count(), 2u);
}

TEST_F(ChartStepTest, KorvaneFileStartsTwoYearsBeforeTheYearEndAndRunsToTheLastValidDate) {
    Open(SmallCompany());
    // The clock reads before the end of Post_Activity's month. The chart step's file still runs to
    // 31/07/2011, and LastValidDate moves up to that month end. The balance date is the year end
    // 30/06/2011 less two years.
    services.now = Date(2011, 7, 10, 9, 0); // before the month after the history
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    ASSERT_EQ(korvane->madeFiles.size(), 2u);
    EXPECT_EQ(korvane->madeFiles[1].balanceDate, "30/06/2009");
    EXPECT_EQ(korvane->madeFiles[1].currentPeriod, "31/07/2011");
    EXPECT_EQ(app.LastValidDate, Date(2011, 7, 31));
}

// The tax-code and chart steps make the Korvane file each; a run begun a
// second before midnight dates both with the day it began.
TEST_F(ChartStepTest, ARunPassingMidnightMakesTheKorvaneFileBothTimesOnTheDayItBegan) {
    Open(SmallCompany());
    services.now = Date(2011, 8, 31, 23, 59, 59);
    // Each reading of the clock advances it one second, so a later reading falls on the next day.
    // Both files must still take 31/08/2011.
    services.secondsPerReading = 1;
    // Keeps only the first two steps of the run, the ones that make the file.
    app.runSteps.resize(2);
    app.ProcessAll(status);
    ASSERT_EQ(korvane->madeFiles.size(), 2u) << app.LogTxt;
    EXPECT_EQ(korvane->madeFiles[0].currentPeriod, "31/08/2011");
    EXPECT_EQ(korvane->madeFiles[1].currentPeriod, "31/08/2011");
    EXPECT_EQ(app.LastValidDate, Date(2011, 8, 31, 23, 59, 59));
}

// Two years before 29/02/2012 there is no 29th, so the balance date is the last day of February,
// 28/02/2010.
TEST_F(ChartStepTest, LeapDayYearEndGivesTheLastDayOfFebruaryTwoYearsBack) {
    Open(SmallCompany(), Date(2012, 2, 29));
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(korvane->madeFiles.back().balanceDate, "28/02/2010");
}

TEST_F(ChartStepTest, ImportIsCheckedByTheLastPostableAccountInTheChart) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    // Suspense (69999) is postable and last, but has no chart row.
    ASSERT_FALSE(korvane->lookups.empty());
    EXPECT_EQ(korvane->lookups.front(), "66200");
}

// The bank account with an unknown tax code gets "*" and no warning.
TEST_F(ChartStepTest, UnknownTaxCodeIsExemptWithOneWarningNamingTheAccount) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps());
    // Only Odd Expenses' tax code 77 produces the warning.
    ASSERT_EQ(LogLines().size(), 1u) << app.LogTxt;
    EXPECT_NE(LogLines()[0].find("66200"), std::string::npos) << app.LogTxt;
}

TEST_F(ChartStepTest, FileWithoutExchangeAccountsEntersNoEmptyKey) {
    Company company = SmallCompany();
    // Without the exchange field, account 12 keeps its own code 11121, and no account is filed
    // under an empty key.
    company.withExchangeField = false;
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_FALSE(app.AccountIDX.HasKey(""));
    EXPECT_EQ(app.AccountIDX.Count(), 14u);
    EXPECT_EQ(app.AccountIDX.Value("12"), "11121");
    // The header and every account with a parent, the former exchange account too.
    EXPECT_EQ(Rows(korvane->ImportWith(":/Account").data).size(), 13u);
}

TEST_F(ChartStepTest, TaxControlAccountsFollowTheKorvaneFile) {
    struct Case {
        std::vector<std::string> accounts;
        const char* paid;
        const char* received;
        bool logged;
    };
    // GSTPAID is taken over VATPAID, a lower-case name is upper-cased, and the received account
    // swaps PAID for REC. A file with neither gets GSTPAID and GSTREC and a log line naming the
    // locale.
    const Case cases[] = {
        {{"GSTPAID", "VATPAID"}, "GSTPAID", "GSTREC", false},
        {{"TAXPAID"}, "TAXPAID", "TAXREC", false},
        {{"vatpaid"}, "VATPAID", "VATREC", false},
        {{}, "GSTPAID", "GSTREC", true},
    };
    for (const Case& c : cases) {
        // One fixture runs every case, so the log and the made files are reset first.
        app.LogTxt.clear();
        korvane->accounts = c.accounts;
        korvane->madeFiles.clear();
        Open(SmallCompany());
        ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
        EXPECT_EQ(app.GSTPaidAcct, c.paid);
        EXPECT_EQ(app.GSTRecAcct, c.received);
        EXPECT_EQ(app.LogTxt.find("Unknown tax control accounts for locale A\n") !=
                      std::string::npos,
                  c.logged)
            << app.LogTxt;
    }
}

TEST_F(ChartStepTest, SecondRunRebuildsTheIndexesAndTheControlAccounts) {
    Open(SmallCompany());
    // These stale entries are set before the run and must be gone afterwards, so the step rebuilds
    // the indexes and control accounts rather than adding to them.
    app.AccountIDX.Set("500", "19999");
    app.SalesAccts.Set("500", "49999");
    app.ARAccountCode = "19999";
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_FALSE(app.AccountIDX.HasKey("500"));
    EXPECT_FALSE(app.SalesAccts.HasKey("500"));
    EXPECT_EQ(app.ARAccountCode, "11200");
    EXPECT_EQ(app.APAccountCode, "22200");
}

// A chart without control accounts clears the codes the previous run found instead of keeping
// them.
TEST_F(ChartStepTest, SecondRunOnAChartWithoutControlAccountsLeavesThemEmpty) {
    Open(SmallCompany());
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    ASSERT_EQ(app.StockAccountCode, "11300");

    Company company;
    company.accounts = {{.id = 1, .number = 1110, .name = "Cheque Account", .subType = 1}};
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(app.ARAccountCode, "");
    EXPECT_EQ(app.APAccountCode, "");
    EXPECT_EQ(app.StockAccountCode, "");
}

// With no activity at all, only the journal header is imported, and the period end is the opening
// date, one year before the year end.
TEST_F(ChartStepTest, NoPostableActivityLeavesTheJournalHeaderAndTheOpeningDate) {
    Company company = SmallCompany();
    for (Account& account : company.accounts)
        account.activity.clear();
    Open(company);
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(Rows(korvane->ImportWith("JnlXfer.impo").data).size(), 1u);
    EXPECT_EQ(app.CurrPerEndDateStr, "30/06/2010");
}

TEST_F(ChartStepTest, FailedChartImportStopsTheRunAndLeavesBothFiles) {
    Open(SmallCompany());
    // The chart import has no effect, so the step returns false before the journal import and
    // before the tax control accounts are set. Both run files stay in the folder.
    korvane->chartImportTakesEffect = false;
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    EXPECT_FALSE(app.ProcessChartofAccounts(status));
    EXPECT_NE(app.LogTxt.find("Chart of accounts import appears to have failed\n"),
              std::string::npos)
        << app.LogTxt;
    EXPECT_FALSE(korvane->Imported("JnlXfer.impo"));
    EXPECT_EQ(app.GSTPaidAcct, "");
    EXPECT_TRUE(std::filesystem::exists(InRunFolder("KVChoat.txt")));
    EXPECT_TRUE(std::filesystem::exists(InRunFolder("KVJnl.txt")));
}

TEST_F(ChartStepTest, NoKorvaneFileStopsTheRunAndLeavesBothFilesComplete) {
    Open(SmallCompany());
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    // The korvane make-file error stops the step before any import. By then both run files are
    // already complete: 11 chart rows and 17 journal lines, each plus a header, as in the tests
    // above. The period end and LastValidDate are already set.
    korvane->makeFileError = 1007;
    EXPECT_FALSE(app.ProcessChartofAccounts(status));
    EXPECT_TRUE(korvane->imports.empty());
    EXPECT_EQ(Rows(ReadAll(InRunFolder("KVChoat.txt"))).size(), 12u);
    EXPECT_EQ(Rows(ReadAll(InRunFolder("KVJnl.txt"))).size(), 18u);
    EXPECT_EQ(app.CurrPerEndDateStr, "31/07/2011");
    EXPECT_TRUE(app.LastValidDate.has_value());
}

TEST_F(ChartStepTest, MissingChartTableStopsTheRunWithOneLineNamingIt) {
    Company company = SmallCompany();
    // A missing chacc table ends the step with one log line naming it, before the chart file is
    // created.
    company.missingTables = {"chacc"};
    Open(company);
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    EXPECT_FALSE(app.ProcessChartofAccounts(status));
    ASSERT_EQ(LogLines().size(), 1u) << app.LogTxt;
    EXPECT_NE(LogLines()[0].find("chacc"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVChoat.txt")));
}

TEST_F(ChartStepTest, ChartFileThatCannotBeMadeStopsBeforeAnyIndexIsTouched) {
    Open(SmallCompany());
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    // A directory at the chart file's path makes creating the file fail. The stale AccountIDX
    // entry survives, so the indexes are not cleared before the file exists.
    std::filesystem::create_directory(InRunFolder("KVChoat.txt"));
    app.AccountIDX.Set("500", "19999");
    EXPECT_FALSE(app.ProcessChartofAccounts(status));
    EXPECT_EQ(services.messages, (std::vector<std::string>{"Could not create file: KVChoat.txt"}));
    EXPECT_TRUE(app.AccountIDX.HasKey("500"));
}

TEST_F(ChartStepTest, JournalFileThatCannotBeMadeEndsTheStepWithFalse) {
    Open(SmallCompany());
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    // The journal file fails the same way: the step stops after the tax-code step's file was made
    // and before any import.
    std::filesystem::create_directory(InRunFolder("KVJnl.txt"));
    EXPECT_FALSE(app.ProcessChartofAccounts(status));
    EXPECT_EQ(services.messages, (std::vector<std::string>{"Could not create file: KVJnl.txt"}));
    EXPECT_EQ(korvane->madeFiles.size(), 1u); // only the tax-code step's
    EXPECT_TRUE(korvane->imports.empty());
}

// --- a Korvane file already open ----------------------------------------------

// The first journal line SmallCompany writes: its opening balances.
constexpr const char* kFirstDescription = "Pre_Activity from MYOB for month ending 30/06/2010";

// The open file's journal is searched for the first line this run would write. A match, even in
// another letter case, means this history is already there, so nothing is written or imported.
// Another year's opening line does not match. In this mode no file is made anew.
TEST_F(ChartStepTest, OpenKorvaneFileHoldingThisHistoryGetsNothingImported) {
    struct Case {
        const char* what;
        std::vector<std::string> journal; // the descriptions the open file holds
        bool converts;
    };
    const Case cases[] = {
        {"a fresh file", {}, true},
        {"another company's history", {"Pre_Activity from MYOB for month ending 30/06/2008"}, true},
        {"this company's history",
         {"Activity00 from MYOB for month ending 31/07/2010",
          "pre_activity FROM MYOB for month ending 30/06/2010"},
         false},
    };
    // The open file has its plug-ins folder, where the journal's map goes.
    std::filesystem::create_directories(FileBeside("Korvane Custom Plug-Ins") / "Import Maps");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(SmallCompany());
        app.LogTxt.clear();
        app.UseOpenKVFile = true;
        korvane->imports.clear();
        korvane->journalLookups.clear();
        // journalDescriptions is what korvane reports the open file's journal holds.
        korvane->journalDescriptions = c.journal;
        EXPECT_EQ(RunLedgerSteps(), c.converts) << app.LogTxt;
        EXPECT_EQ(korvane->journalLookups, std::vector<std::string>{kFirstDescription});
        EXPECT_TRUE(korvane->madeFiles.empty());
        if (c.converts) {
            EXPECT_TRUE(korvane->Imported("JnlXfer.impo"));
            continue;
        }
        EXPECT_EQ(LogLines().back(), "This Korvane file already holds the balances of this MYOB "
                                     "file: nothing was imported");
        EXPECT_TRUE(korvane->imports.empty());
        EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVChoat.txt")));
        EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVJnl.txt")));
    }
}

// A newly made file is not searched even when its journal would match. An open file is not
// searched when there is no journal line to look for.
TEST_F(ChartStepTest, KorvaneIsNotAskedForTheHistoryOfANewFileOrOfAnEmptyJournal) {
    Open(SmallCompany());
    korvane->journalDescriptions = {kFirstDescription};
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_TRUE(korvane->journalLookups.empty());

    Company company = SmallCompany();
    for (Account& account : company.accounts)
        account.activity.clear();
    Open(company);
    app.UseOpenKVFile = true;
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_TRUE(korvane->journalLookups.empty());
}

// --- without a MYOB file ---------------------------------------------------------

TEST_F(ChartStepTest, RunWithoutAMYOBFileStopsAtTheStepBoundaryWithoutBuildingAPath) {
    // With only an end date set and no MYOB file open, ProcessAll logs where the run stopped,
    // while calling the chart step directly throws NoMYOBFileError. Neither makes a file or
    // imports anything.
    app.MYOBEndDate = Date(2011, 6, 30);
    app.ProcessAll(status);
    EXPECT_EQ(app.LogTxt, "Run stopped in MakeTestFileForTaxCodes: no MYOB file is open\n");
    EXPECT_THROW(app.ProcessChartofAccounts(status), NoMYOBFileError);
    EXPECT_TRUE(korvane->madeFiles.empty());
    EXPECT_TRUE(korvane->imports.empty());
}

} // namespace
} // namespace kv::test
