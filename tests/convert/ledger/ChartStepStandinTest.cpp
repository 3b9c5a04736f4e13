// The first two steps of a run against the Korvane stand-in, on the sample
// company: what reaches the Korvane document.

#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "LedgerFixture.h"
#include "SampleCompany.h"
#include "StandinProcess.h"
#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "reader/MYOBFile.h"

namespace kv::test {
namespace {

// The Korvane document, read with SQLite as any tool would.
class KorvaneDocument {
  public:
    explicit KorvaneDocument(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
    ~KorvaneDocument() { sqlite3_close(db_); }
    KorvaneDocument(const KorvaneDocument&) = delete;
    KorvaneDocument& operator=(const KorvaneDocument&) = delete;

    // The rows of a query as texts.
    std::vector<std::vector<std::string>> Query(const char* sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

class ChartStepStandinTest : public ::testing::Test {
  protected:
    explicit ChartStepStandinTest(const StandinOptions& options = {})
        : standin(options), app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        app.kv = std::make_shared<KorvaneApplication>(standin.Transport(), services);
        const std::filesystem::path myobFile = folder.Path() / "Sample Company.myo";
        myobw::WriteFile(sample::SampleCompany(), myobFile);
        app.TheMYOBFile = MYOBFile::OpenPath(myobFile.string(), app.services, app);
        app.MYOBEndDate = Date(2011, 6, 30);
    }

    bool RunChartStep() {
        return app.MakeTestFileForTaxCodes() && app.ProcessChartofAccounts(status);
    }

    // The codes of the accounts that have a place in the chart (a parent).
    std::set<std::string> ChartAccountCodes() {
        std::set<std::string> codes;
        auto chacc = app.TheMYOBFile->GetTable("chacc");
        auto parent = chacc->GetNamedFieldSet("Parent");
        while (chacc->ReadRecord(true, -1))
            if (parent->FieldValInt() != 0)
                codes.insert(app.AccountIDX.Value(chacc->Fields.front()->FieldValue()));
        return codes;
    }

    TempFolder folder;
    StandinProcess standin;
    FakeServices services;
    App app;
    RecordingStatus status;
};

TEST_F(ChartStepStandinTest, DocumentHoldsEveryAccountAndBalancedHistory) {
    ASSERT_TRUE(RunChartStep()) << app.LogTxt;
    EXPECT_EQ(app.LogTxt, "");

    KorvaneDocument document(folder.Path() / "Sample Company.korvane");
    std::set<std::string> accounts;
    for (const auto& row : document.Query("SELECT code FROM account"))
        accounts.insert(row.at(0));
    const std::set<std::string> written = ChartAccountCodes();
    for (const std::string& code : written)
        EXPECT_TRUE(accounts.count(code)) << "account " << code << " is not in the document";
    // Besides the chart, only the accounts every new Korvane file has.
    EXPECT_EQ(accounts.size(), written.size() + 4);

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
    EXPECT_EQ(facts["balance_date"], "30/06/2009");
    EXPECT_EQ(facts["current_period"], "15/03/2024");
    EXPECT_EQ(app.GSTPaidAcct, "GSTPAID");
}

class RefusedJournalTest : public ChartStepStandinTest {
  protected:
    RefusedJournalTest() : ChartStepStandinTest(Refusing("JnlXfer")) {}
    static StandinOptions Refusing(const std::string& map) {
        StandinOptions options;
        options.failingMaps = {map};
        return options;
    }
};

TEST_F(RefusedJournalTest, RefusedJournalIsLoggedAndTheStepStillSucceeds) {
    ASSERT_TRUE(RunChartStep()) << app.LogTxt;
    EXPECT_NE(app.LogTxt.find("Import Error in KVJnl, with map JnlXfer.impo"), std::string::npos)
        << app.LogTxt;
    KorvaneDocument document(folder.Path() / "Sample Company.korvane");
    EXPECT_EQ(document.Query("SELECT COUNT(*) FROM journal_line").at(0).at(0), "0");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "KVJnl.txt"));
}

} // namespace
} // namespace kv::test
