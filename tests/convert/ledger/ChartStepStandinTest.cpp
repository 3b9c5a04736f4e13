// The first two steps of a run against the Korvane stand-in, on the sample
// company: what reaches the Korvane document.

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"
#include "tests/convert/support/StandinStepTest.h"

namespace kv::test {
namespace {

// Opens the sample company as soon as the fixture is built. A subclass passes options that change
// how the korvane side behaves.
class ChartStepStandinTest : public StandinStepTest {
  protected:
    explicit ChartStepStandinTest(const StandinOptions& options = {}) : StandinStepTest(options) {
        OpenSample();
    }

    // The codes of the accounts that have a place in the chart (a parent).
    std::set<std::string> ChartAccountCodes() {
        // Walks every chacc record and keeps those with a non-zero Parent, mapping each record's
        // first field through AccountIDX. AccountIDX is filled only once the chart step has run.
        std::set<std::string> codes;
        auto chacc = app.TheMYOBFile->GetTable("chacc");
        auto parent = chacc->GetNamedFieldSet("Parent");
        while (chacc->ReadRecord(true, -1))
            if (parent->FieldValInt() != 0)
                codes.insert(app.AccountIDX.Value(chacc->Fields.front()->FieldValue()));
        return codes;
    }
};

TEST_F(ChartStepStandinTest, DocumentHoldsEveryAccountAndBalancedHistory) {
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_EQ(app.LogTxt, "");

    // The document is named after the sample company and sits in the test folder.
    EXPECT_EQ(DocumentPath(), folder.Path() / "Sample Company.korvane");
    KorvaneDocument document(DocumentPath());
    std::set<std::string> accounts;
    for (const auto& row : document.Query("SELECT code FROM account"))
        accounts.insert(row.at(0));
    const std::set<std::string> written = ChartAccountCodes();
    for (const std::string& code : written)
        EXPECT_TRUE(accounts.count(code)) << "account " << code << " is not in the document";
    // Besides the chart, only the accounts every new Korvane file has.
    EXPECT_EQ(accounts.size(), written.size() + 4);

    // Grouping by User1 and date gives one sum per imported period, and each sum must be within
    // half a cent of zero.
    const auto periods = document.Query(
        "SELECT user1, date, SUM(amount_cents), COUNT(*) FROM journal_line GROUP BY user1, date");
    EXPECT_GT(periods.size(), 20u);
    for (const auto& period : periods)
        EXPECT_LT(std::fabs(std::stod(period.at(2))), 0.005)
            << period.at(0) << " of " << period.at(1) << " does not balance";

    const auto dates = document.Query("SELECT key, value FROM document_info");
    std::map<std::string, std::string> facts;
    for (const auto& row : dates)
        facts[row.at(0)] = row.at(1);
    EXPECT_EQ(facts["balance_date"], "2009-06-30");
    EXPECT_EQ(facts["current_period"], "2024-03-15");
    EXPECT_EQ(app.GSTPaidAcct, "GSTPAID");
}

// The second run sets UseOpenKVFile on the document that already holds this history. The step
// returns false, and neither the journal lines nor the accounts grow.
TEST_F(ChartStepStandinTest, SecondConversionIntoTheSameOpenFileImportsNothing) {
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    const int journalLines = KorvaneDocument(DocumentPath()).Count("journal_line");
    const int accounts = KorvaneDocument(DocumentPath()).Count("account");
    ASSERT_GT(journalLines, 0);

    app.UseOpenKVFile = true;
    EXPECT_FALSE(RunLedgerSteps());
    EXPECT_EQ(app.LogTxt, "This Korvane file already holds the balances of this MYOB file: "
                          "nothing was imported\n");
    KorvaneDocument document(DocumentPath());
    EXPECT_EQ(document.Count("journal_line"), journalLines);
    EXPECT_EQ(document.Count("account"), accounts);
}

TEST_F(ChartStepStandinTest, FreshOpenFileConverts) {
    // The tax-code step makes the file; the chart step then takes it as the open one.
    ASSERT_TRUE(app.MakeTestFileForTaxCodes()) << app.LogTxt;
    app.UseOpenKVFile = true;
    ASSERT_TRUE(app.ProcessChartofAccounts(status)) << app.LogTxt;
    EXPECT_EQ(app.LogTxt, "");
    EXPECT_GT(KorvaneDocument(DocumentPath()).Count("journal_line"), 0);
}

// Every run of this fixture has korvane refuse imports made with the JnlXfer map.
class RefusedJournalTest : public ChartStepStandinTest {
  protected:
    RefusedJournalTest() : ChartStepStandinTest(RefusingImportsWith("JnlXfer")) {}
};

// The refused journal import is logged, yet the step returns true. The document gets no journal
// lines, and KVJnl.txt is still gone from the run folder.
TEST_F(RefusedJournalTest, RefusedJournalIsLoggedAndTheStepStillSucceeds) {
    ASSERT_TRUE(RunLedgerSteps()) << app.LogTxt;
    EXPECT_NE(app.LogTxt.find("Import Error in KVJnl, with map JnlXfer.impo"), std::string::npos)
        << app.LogTxt;
    KorvaneDocument document(DocumentPath());
    EXPECT_EQ(document.Query("SELECT COUNT(*) FROM journal_line").at(0).at(0), "0");
    EXPECT_FALSE(std::filesystem::exists(InRunFolder("KVJnl.txt")));
}

} // namespace
} // namespace kv::test
