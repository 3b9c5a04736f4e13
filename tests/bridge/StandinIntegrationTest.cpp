// The bridge against the Korvane stand-in on a private socket: the Korvane file
// made by the script, imports through the shipped maps, Korvane's import error
// log in the run log, and a Korvane that is not running.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "StandinProcess.h"
#include "app/App.h"
#include "app/RunStop.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/MapLoaders.h"
#include "platform/DateText.h"
#include "platform/KorvanePath.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::ReadAll;
using test::StandinOptions;
using test::StandinProcess;

// Fifteen column names. Each chart row below gives fifteen tab-separated fields in this order, the
// last being 0 for an account that is not a header.
constexpr const char* kChartHeader =
    "acctCode\tname\ttype\tdeptgroup\ttaxcode\tcat\tPL\tAcctsCode\t"
    "cat2\tcat3\tcat4\tbankacctnum\tcolour\tcomments\tisheader(0/1)";
constexpr const char* kJournalHeader = "date\tdesc\tAcct\tAmt\tUser1";

StandinOptions Korvane(const std::string& version, std::vector<std::string> failingMaps = {}) {
    StandinOptions options;
    options.version = version;
    options.locale = "NZ";
    options.failingMaps = std::move(failingMaps);
    return options;
}

// A MYOB file "Books.myo" in the stand-in's folder and the application wired to
// the stand-in; the Korvane file is made in SetUp as the run makes it.
class StandinIntegrationTest : public ::testing::Test {
  protected:
    // FailingMapTest passes its own options, and every other test runs against 7.3.
    explicit StandinIntegrationTest(const StandinOptions& options = Korvane("7.3"))
        : standin(options), app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        // The empty buffer only gives an MYOBFile object whose FileFolder can be set, and the
        // Korvane document's path is then taken from it.
        app.TheMYOBFile = MYOBFile::OpenBuffer("", app.services, app);
        app.TheMYOBFile->FileFolder = (Folder() / "Books.myo").string();
        // An empty buffer is no MYOB file: forget what the reader said about it.
        services.messages.clear();
        app.LogTxt.clear();
        app.kv = std::make_shared<KorvaneApplication>(standin.Transport(), services);
    }
    // SetUp runs after the constructor, so each test starts with the document made and open, as
    // the run's tax-code step leaves it. If making it fails, ASSERT_TRUE ends the test before its
    // body runs.
    void SetUp() override { ASSERT_TRUE(app.MakeKVFile(Date(2010, 6, 30), "31/05/2012")); }

    const fs::path& Folder() const { return standin.Folder(); }
    fs::path Plugins() const { return Folder() / "Korvane Custom Plug-Ins"; }
    // The import file as a step writes it: the header, then rows in tab form.
    std::unique_ptr<ImportFile> WriteImportFile(const std::string& name, const std::string& header,
                                                const std::vector<std::string>& rows) {
        // Close comes before the import so the whole file is on disk when Korvane reads it.
        auto file = app.makeFile(name, header);
        for (const std::string& row : rows)
            file->WriteLine(row);
        file->Close();
        return file;
    }
    // The chart holds only 1-1100 and 4-1000, which later imports refer to. 9-9999 is missing,
    // which is what makes Korvane reject lines below.
    bool ImportChart() {
        return app.KorvaneImport(
            *WriteImportFile("KVChoat", kChartHeader,
                             {"1-1100\tCheque Account\tBK\t\t*\t\t\t\t\t\t\t\t\t\t0",
                              "4-1000\tSales\tIN\t\tG\t\tPL\t\t\t\t\t\t\t\t0"}),
            AccountMap());
    }

    // Members are built in declaration order, and app's constructor takes services.AsServices().
    // Declaring services after app would hand app a services object that is not yet built.
    FakeServices services;
    StandinProcess standin;
    App app;
};

TEST_F(StandinIntegrationTest, ScriptMakesTheKorvaneFileBesideTheMYOBFileAndKeepsItOpen) {
    const fs::path document = Folder() / "Books.kvd7";
    EXPECT_TRUE(fs::is_regular_file(document));
    for (const char* name : {"Import Maps", "Scripts", "Reports", "Forms"})
        EXPECT_TRUE(fs::is_directory(Plugins() / name)) << name;
    // Making the document records a single pause of 2000 with the fake services.
    EXPECT_EQ(services.pauses, std::vector<int>{2000});
    EXPECT_EQ(app.kv->Evaluate("PlatformDocumentPath", true), document.string());
    EXPECT_EQ(app.kv->Export("taxrate#[taxcode],", "1", ""), "G,E,");
    EXPECT_EQ(app.LogTxt, "");

    // The tax-code step and the chart step make it twice at the same path.
    EXPECT_TRUE(app.MakeKVFile(Date(2024, 3, 15), "15/03/2024"));
    EXPECT_TRUE(fs::is_regular_file(document));
}

TEST_F(StandinIntegrationTest, LocaleComesFromTheScript) {
    app.GetKorvaneSettings();
    EXPECT_EQ(app.KVLocale, "N");
}

TEST_F(StandinIntegrationTest, ChartAndBalancedJournalImportSilently) {
    EXPECT_TRUE(ImportChart());
    EXPECT_TRUE(app.KorvaneImport(
        *WriteImportFile(
            "KVJnl", kJournalHeader,
            {"30/06/2011\tJune from MYOB for month ending 30/06/2011\t1-1100\t250.00\tJune",
             "30/06/2011\tJune from MYOB for month ending 30/06/2011\tPL\t-250\tJune"}),
        JnlXfer()));
    EXPECT_EQ(app.LogTxt, "");
    EXPECT_EQ(app.kv->Lookup("1-1100", "account.code"), "1-1100");
    // The memo lookup ignores case and answers the stored spelling. The July memo was never
    // imported, so its lookup answers empty.
    EXPECT_EQ(app.kv->Lookup("june FROM MYOB for month ending 30/06/2011", "journal.memo"),
              "June from MYOB for month ending 30/06/2011");
    EXPECT_EQ(app.kv->Lookup("July from MYOB for month ending 31/07/2011", "journal.memo"), "");
    EXPECT_EQ(ReadAll(Plugins() / "Import Maps" / "JnlXfer.impo"), JnlXfer().text);
    // Guards against the comparison above passing because both texts are empty.
    EXPECT_FALSE(JnlXfer().text.empty());
}

TEST_F(StandinIntegrationTest, OneLineTextImportAnswersWhetherKorvaneTookIt) {
    ASSERT_TRUE(ImportChart());
    EXPECT_TRUE(app.KorvaneImport(OneLineText{{"StockAdj", "1-1100", "4-1000"}}, StockAdjXfer()));
    EXPECT_EQ(app.LogTxt, "");
    // The fields are joined by tabs into one line, and a line naming the missing account 9-9999 is
    // refused, so the import answers false.
    EXPECT_FALSE(app.KorvaneImport(OneLineText{{"Misc", "9-9999", "4-1000"}}, StockAdjXfer()));
    EXPECT_TRUE(app.LogTxt.starts_with(
        "Import Error in Misc\t9-9999\t4-1000, with map StockAdjXfer.impo: 1006  Line 1, column "
        "2: cog_acct: the document has no account \"9-9999\"\n"))
        << app.LogTxt;
}

TEST_F(StandinIntegrationTest, RejectedImportLogsTheErrorAndKorvanesProblemLines) {
    ImportChart();
    EXPECT_FALSE(app.KorvaneImport(*WriteImportFile("KVJnl", kJournalHeader,
                                                    {"30/06/2011\tJune\t1-1100\t250.00\tJune",
                                                     "30/06/2011\tJune\t9-9999\t-250\tJune",
                                                     "31/07/2011\tJuly\t4-1000\t10\tJuly"}),
                                   JnlXfer()));
    // After the error line and a blank line, the log goes on with Korvane's problem lines, which
    // name the account and the unbalanced journal.
    const std::vector<std::string> lines = Split(app.LogTxt, "\n");
    ASSERT_GE(lines.size(), 4u) << app.LogTxt;
    EXPECT_EQ(lines[0], "Import Error in KVJnl, with map JnlXfer.impo: 1006  Line 3, column 3 "
                        "(Acct): account: the document has no account \"9-9999\"");
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(app.LogTxt.find("9-9999"), std::string::npos) << app.LogTxt;
    EXPECT_NE(app.LogTxt.find("balance"), std::string::npos) << app.LogTxt;
    EXPECT_FALSE(fs::exists(Plugins() / "Scripts" / "Scripted Import Error Log.txt"));
}

TEST_F(StandinIntegrationTest, PluginsFolderIsMadeAgainWhenKorvaneReportsNone) {
    // With the folder gone, makeCustomPlugins makes it again and answers its path in Korvane's
    // form, without a message to the user.
    fs::remove_all(Plugins());
    EXPECT_EQ(app.kv->makeCustomPlugins(), PosixToKorvanePath(Plugins().string()));
    EXPECT_TRUE(fs::is_directory(Plugins() / "Import Maps"));
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(StandinIntegrationTest, KorvaneThatQuitFailsEveryRequestAsSendFailed) {
    standin.Stop();
    EXPECT_FALSE(app.MakeKVFile(Date(2024, 3, 15), "15/03/2024"));
    EXPECT_EQ(app.LogTxt, "Error creating Korvane File `" + (Folder() / "Books.korvane").string() +
                              "`: Script MakeKorvaneFile1.scpt failed: Korvane error -9999: "
                              "AppleEvent send failed\n");
    // Korvane cannot say which document it has open: nothing is imported.
    try {
        // ImportChart throws RunStop instead of answering false. The open-document check fails
        // first, so the document counts as unknown and the message names the one the run expected.
        ImportChart();
        ADD_FAILURE() << "the import went ahead";
    } catch (const RunStop& stop) {
        EXPECT_EQ(std::string(stop.what()),
                  "Run stopped before importing KVChoat: Korvane's open document is unknown "
                  "(error -9999 AppleEvent send failed), not `" +
                      (Folder() / "Books.kvd7").string() +
                      "`, the document this run imports into; another conversion may have "
                      "opened it. Nothing more is imported.");
    }
}

class FailingMapTest : public StandinIntegrationTest {
  protected:
    FailingMapTest() : StandinIntegrationTest(Korvane("8.1", {"cardXfer"})) {}
};

TEST_F(FailingMapTest, InjectedImportFailureReachesTheRunLog) {
    EXPECT_TRUE(fs::is_regular_file(Folder() / "Books.korvane"));
    EXPECT_FALSE(
        app.KorvaneImport(*WriteImportFile("KVCards", "code,name", {"ACME01\tAcme"}), cardXfer()));
    // The refusal text appears twice: after the error number on the first line, and again after
    // the blank line as Korvane's error log.
    EXPECT_EQ(app.LogTxt, "Import Error in KVCards, with map cardXfer.impo: 1006  Import with map "
                          "cardXfer.impo refused (injected fault)\n"
                          "\nImport with map cardXfer.impo refused (injected fault)\n");
}

} // namespace
} // namespace kv
