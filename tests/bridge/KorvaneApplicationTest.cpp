/*
 * Checks KorvaneApplication against a fake Korvane that records each request it is sent, with its
 * reply wait, and answers through a replaceable callback. A parameterised table fixes, for each
 * public call, the exact event sent: its class, id, target and ordered keyword parameters. The
 * fixture tests then cover how replies and refusals set Error and ErrorString, how output paths
 * are checked or created before sending, and how Lookup guards and converts its text. Each test
 * makes its own fake, so recorded requests never carry over between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "bridge/KorvaneApplication.h"
#include "tests/support/FakeKorvane.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using test::FakeKorvane;
using test::FakeServices;
using test::TempFolder;

// Builds a parameter that holds one text item under the keyword, which is the form most table rows
// expect.
EventParam Text(const char* keyword, std::string text) {
    return {keyword, {EventItem::Text(std::move(text))}};
}

// Like Text, but with a file item, for rows where the bridge passes a path rather than plain text.
EventParam File(const char* keyword, std::string path) {
    return {keyword, {EventItem::File(std::move(path))}};
}

// Gives an absolute path inside the system temp folder, which exists, so the bridge's path checks
// pass and the request is actually sent.
std::string InTemp(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// One table row: name labels the test, call drives the application, expected is the single request
// it must send, and wait is the reply wait that request must use.
struct RequestCase {
    const char* name;
    std::function<void(KorvaneApplication&)> call;
    EventRequest expected;
    ReplyWait wait;
};

// Lets gtest print a row by its name in failure output instead of dumping its bytes.
void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

// Each row must send exactly one request. The size check is fatal, so sent[0] and waits[0] are
// never read from an empty list.
TEST_P(RequestTable, SendsOneRequestOfTheTableToKorvane) {
    const RequestCase& c = GetParam();
    auto korvane = std::make_shared<FakeKorvane>();
    FakeServices services;
    KorvaneApplication app(korvane, services);
    c.call(app);
    ASSERT_EQ(korvane->sent.size(), 1u);
    EXPECT_EQ(korvane->sent[0], c.expected);
    EXPECT_EQ(korvane->waits[0], c.wait);
}

// In this table only the two imports wait Unlimited. Export with an empty file name adds no INFL.
// Report modes 0, 1, 2 and 3 give no ODst, OPrt, OPrv and OFil; mode 9 sends OPrt as mode 1 does,
// and the mode 3 row with the dialog flag set also adds SDlg. Lookup puts both arguments in
// backquotes inside one Eval expression. The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTable,
    ::testing::Values(
        RequestCase{"Evaluate",
                    [](auto& k) { k.Evaluate("version", true); },
                    {"KRVN", "Eval", "KRVN", {Text("----", "version")}},
                    ReplyWait::Limited},
        RequestCase{"ImportText",
                    [](auto& k) { k.ImportText("StockAdj\t1-1300\t5-1000", "StockAdjXfer.impo"); },
                    {"KRVN",
                     "IMPO",
                     "KRVN",
                     {Text("----", "StockAdj\t1-1300\t5-1000"), Text("UMAP", "StockAdjXfer.impo")}},
                    ReplyWait::Unlimited},
        RequestCase{"ImportFile",
                    [](auto& k) { k.ImportFile(InTemp("KVJnl.txt"), "JnlXfer.impo"); },
                    {"KRVN",
                     "IMPO",
                     "KRVN",
                     {File("----", InTemp("KVJnl.txt")), Text("UMAP", "JnlXfer.impo")}},
                    ReplyWait::Unlimited},
        RequestCase{
            "ExportWithoutFile",
            [](auto& k) { k.Export("taxrate#[taxcode],", "1", ""); },
            {"KRVN", "EXPO", "KRVN", {Text("----", "taxrate#[taxcode],"), Text("USRC", "1")}},
            ReplyWait::Limited},
        RequestCase{"ReportModeZeroNoDestination",
                    [](auto& k) { k.doReport("Trial Balance", "1", "12", 0, "", false); },
                    {"KRVN",
                     "DRep",
                     "KRVN",
                     {Text("----", "Trial Balance"), Text("FPer", "1"), Text("TPer", "12")}},
                    ReplyWait::Limited},
        RequestCase{
            "ReportModeOnePrinter",
            [](auto& k) { k.doReport("R", "1", "2", 1, "", false); },
            {"KRVN",
             "DRep",
             "KRVN",
             {Text("----", "R"), Text("FPer", "1"), Text("TPer", "2"), Text("ODst", "OPrt")}},
            ReplyWait::Limited},
        RequestCase{
            "ReportModeTwoPreview",
            [](auto& k) { k.doReport("R", "1", "2", 2, "", false); },
            {"KRVN",
             "DRep",
             "KRVN",
             {Text("----", "R"), Text("FPer", "1"), Text("TPer", "2"), Text("ODst", "OPrv")}},
            ReplyWait::Limited},
        RequestCase{"ReportModeThreeFileWithDialog",
                    [](auto& k) { k.doReport("R", "1", "2", 3, "", true); },
                    {"KRVN",
                     "DRep",
                     "KRVN",
                     {Text("----", "R"),
                      Text("FPer", "1"),
                      Text("TPer", "2"),
                      Text("ODst", "OFil"),
                      {"SDlg", {EventItem::Boolean(true)}}}},
                    ReplyWait::Limited},
        RequestCase{
            "ReportOtherModePrinter",
            [](auto& k) { k.doReport("R", "1", "2", 9, "", false); },
            {"KRVN",
             "DRep",
             "KRVN",
             {Text("----", "R"), Text("FPer", "1"), Text("TPer", "2"), Text("ODst", "OPrt")}},
            ReplyWait::Limited},
        RequestCase{"Open",
                    [](auto& k) { k.Open(InTemp("Books.kvd7")); },
                    {"aevt", "odoc", "KRVN", {File("----", InTemp("Books.kvd7"))}},
                    ReplyWait::Limited},
        RequestCase{"Quit",
                    [](auto& k) { k.Quit(); },
                    {"aevt", "quit", "KRVN", {}},
                    ReplyWait::Limited},
        RequestCase{"VersionSendsAnEmptyList",
                    [](auto& k) { k.KVVersion(); },
                    {"core", "getd", "KRVN", {{"dteg", {}}}},
                    ReplyWait::Limited},
        RequestCase{"MakeNew",
                    [](auto& k) { k.MakeNew(InTemp("New.korvane"), "30/06/2010", "31/05/2012"); },
                    {"aevt",
                     "crel",
                     "KRVN",
                     {File("docu", InTemp("New.korvane")), Text("BALD", "30/06/2010"),
                      Text("CPER", "31/05/2012")}},
                    ReplyWait::Limited},
        RequestCase{"Lookup",
                    [](auto& k) { k.Lookup("1-1100", "account.code"); },
                    {"KRVN", "Eval", "KRVN", {Text("----", "Lookup(`1-1100`, `account.code`)")}},
                    ReplyWait::Limited}),
    [](const auto& info) { return std::string(info.param.name); });

// Shared setup for the single-behaviour tests. app holds the same fake, so a test can set answer
// before a call and read sent after it.
class BridgeTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeKorvane> korvane = std::make_shared<FakeKorvane>();
    FakeServices services;
    KorvaneApplication app{korvane, services};
};

// A send failure is recorded even when Evaluate is told not to record errors. The next request
// that succeeds resets both fields to 0 and empty text.
TEST_F(BridgeTest, KorvaneNotRunningIsSendFailedAndTheNextRequestClearsIt) {
    korvane->answer = [](const EventRequest&) {
        return EventReply{"", kEventSendFailed, "AppleEvent send failed"};
    };
    EXPECT_EQ(app.Evaluate("version", false), "");
    EXPECT_EQ(app.Error, -9999);
    EXPECT_EQ(app.ErrorString, "AppleEvent send failed");

    korvane->answer = nullptr;
    app.Evaluate("version", true);
    EXPECT_EQ(app.Error, 0);
    EXPECT_EQ(app.ErrorString, "");
}

// A nonzero Korvane error number is kept as it is. The reply's direct object is still returned,
// and the empty error text stays empty.
TEST_F(BridgeTest, KorvaneErrorKeepsItsNumberAndTheDirectObject) {
    korvane->answer = [](const EventRequest&) { return EventReply{"partly", 42, ""}; };
    EXPECT_EQ(app.ImportText("a\tb", "m.impo"), "partly");
    EXPECT_EQ(app.Error, 42);
    EXPECT_EQ(app.ErrorString, "");
}

// A timeout returns empty text and drops the reply's direct object. Evaluate records it only when
// its flag is true, and the false call ends with Error 0. Export records it without any flag.
TEST_F(BridgeTest, AutomationErrorIsRecordedOnlyWhenEvaluateAsksForIt) {
    korvane->answer = [](const EventRequest&) {
        return EventReply{"late", kEventTimedOut, "AppleEvent timed out"};
    };
    EXPECT_EQ(app.Evaluate("version", true), "");
    EXPECT_EQ(app.Error, kEventTimedOut);
    EXPECT_EQ(app.ErrorString, "AppleEvent timed out");

    EXPECT_EQ(app.Evaluate("version", false), "");
    EXPECT_EQ(app.Error, 0);
    EXPECT_EQ(app.ErrorString, "");

    EXPECT_EQ(app.Export("x", "1", ""), "");
    EXPECT_EQ(app.Error, kEventTimedOut);
}

// An existing output file goes out as the third parameter, INFL, and its content is left alone. A
// missing file is created empty first, and then the request is sent.
TEST_F(BridgeTest, ExportOutputFileIsCheckedBeforeSending) {
    TempFolder folder;
    const std::string existing = (folder / "existing.txt").string();
    std::ofstream(existing) << "kept";
    app.Export("x", "1", existing);
    ASSERT_EQ(korvane->sent.size(), 1u);
    EXPECT_EQ(korvane->sent[0].params.at(2), File("INFL", existing));
    EXPECT_EQ(test::ReadAll(existing), "kept");

    const std::string missing = (folder / "new.txt").string();
    app.Export("x", "1", missing);
    EXPECT_TRUE(std::filesystem::is_regular_file(missing));
    EXPECT_EQ(std::filesystem::file_size(missing), 0u);
    EXPECT_EQ(korvane->sent.size(), 2u);
}

// Relative paths and paths into missing folders give -9997 with "Bad filename or path". A
// 300-character name, which cannot be created, gives -9998 with the "Couldn't create" text. Export
// and doReport in mode 3 apply the same check, and no case sends anything.
TEST_F(BridgeTest, UnusableOutputPathsSendNothing) {
    TempFolder folder;
    struct Case {
        std::string path;
        std::int64_t error;
        std::string text;
    };
    const std::string tooLong = (folder / std::string(300, 'x')).string();
    const std::vector<Case> cases = {
        {"relative/out.txt", -9997, "Bad filename or path"},
        {(folder / "no-such-folder" / "out.txt").string(), -9997, "Bad filename or path"},
        {tooLong, -9998, "ERROR: Couldn't create " + tooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app.Export("x", "1", c.path), "") << c.path;
        EXPECT_EQ(app.Error, c.error) << c.path;
        EXPECT_EQ(app.ErrorString, c.text) << c.path;
        EXPECT_EQ(app.doReport("R", "1", "2", 3, c.path, false), "") << c.path;
        EXPECT_EQ(app.Error, c.error) << c.path;
    }
    EXPECT_TRUE(korvane->sent.empty());
}

// MakeNew with a bare relative name answers "Bad file" and resets Error to 0 instead of setting
// it. Open into a missing folder and ImportFile with a relative path both give -9997. None of them
// sends a request.
TEST_F(BridgeTest, PathsThatCannotBeResolvedSendNothing) {
    app.Error = 5;
    EXPECT_EQ(app.MakeNew("nowhere.kvd", "a", "b"), "Bad file");
    EXPECT_EQ(app.Error, 0);
    app.Open("/no/such/folder/Books.kvd");
    EXPECT_EQ(app.Error, -9997);
    app.ImportFile("KVJnl.txt", "JnlXfer.impo");
    EXPECT_EQ(app.Error, -9997);
    EXPECT_TRUE(korvane->sent.empty());
}

// A backquote in either argument is refused, because the arguments sit inside backquotes in the
// Eval expression. The refusal sets kLookupArgumentRefused with some text and sends nothing.
TEST_F(BridgeTest, LookupRefusesABackquoteAndSendsNothing) {
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"AB`), Evil(`x", "Product.StockAcct"}, {"WIDGET", "Product`"}, {"`", "`"}}) {
        EXPECT_EQ(app.Lookup(a, b), "") << a << " " << b;
        EXPECT_EQ(app.Error, kLookupArgumentRefused);
        EXPECT_NE(app.ErrorString, "");
    }
    EXPECT_TRUE(korvane->sent.empty());
    // The next request clears the refusal.
    app.Lookup("WIDGET", "Product.SalesAcct");
    EXPECT_EQ(app.Error, 0);
}

// A reply byte that is not valid UTF-8 comes back as a two-byte UTF-8 sequence. A reply that is
// already UTF-8 is returned unchanged, so it is not converted twice.
TEST_F(BridgeTest, LookupAnswersUtf8) {
    korvane->answer = [](const EventRequest&) { return EventReply{"Caf\xE9", 0, ""}; };
    EXPECT_EQ(app.Lookup("A", "b"), "Caf\xC3\xA9");
    korvane->answer = [](const EventRequest&) { return EventReply{"Caf\xC3\xA9", 0, ""}; };
    EXPECT_EQ(app.Lookup("A", "b"), "Caf\xC3\xA9");
}

// MakeKVFileWin does nothing here: it returns empty text, sends no request, and leaves Error and
// ErrorString as they were. PlugInVersion is checked as a fixed string.
TEST_F(BridgeTest, MakeKVFileWinSendsNothingAndLeavesTheError) {
    app.Error = 7;
    app.ErrorString = "before";
    EXPECT_EQ(app.MakeKVFileWin("x", Date(2012, 6, 30), Date(2012, 7, 1)), "");
    EXPECT_EQ(app.Error, 7);
    EXPECT_EQ(app.ErrorString, "before");
    EXPECT_TRUE(korvane->sent.empty());
    EXPECT_EQ(app.PlugInVersion, "1.2, 13 Feb 2008");
}

} // namespace
} // namespace kv
