// How the stand-in treats requests as such: damaged frames, events it does not
// handle, injected faults, its request log and quitting.

#include "StandinFixture.h"

#include <optional>

#include "RawClient.h"
#include "platform/EventFrame.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

class RequestHandling : public StandinTest {};

// Three kinds of damage: bytes that are not an encoded request, a good request with one byte too
// many, and four bare bytes read as a length far above the limit. Each must get an error reply
// rather than a dropped connection, and serving must go on afterwards.
TEST_F(RequestHandling, ADamagedFrameGetsAnErrorReplyAndServingGoesOn) {
    const std::string damaged[] = {
        Framed("KVRQgarbage"),
        Framed(EncodeRequest(Request(kEvaluate, {TextParam(kDirectObject, "version")})) + "x"),
        std::string("\xFF\xFF\xFF\xFF", 4), // a length far above the limit
    };
    for (const std::string& bytes : damaged) {
        // Each frame goes on its own new connection, so each damaged frame is answered on its own.
        kv::test::RawClient client(standin_->SocketPath());
        ASSERT_TRUE(client.Send(bytes));
        const std::optional<EventReply> reply = client.Reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->error, kErrBadParameters);
        EXPECT_EQ(reply->directObject, "");
    }
    EXPECT_EQ(Eval("version").error, 0);
    const auto log = standin_->RequestLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("> damaged: ");
    }));
}

// An unknown event code and a target other than KRVN both answer not handled. A known event whose
// parameter has the wrong shape answers bad parameters instead.
TEST_F(RequestHandling, EventsItDoesNotHandleAnswerNotHandled) {
    EXPECT_EQ(Send(Request(kReport, {TextParam(kDirectObject, "Profit & Loss"),
                                     TextParam(kReportFrom, "1"), TextParam(kReportTo, "12")}))
                  .error,
              kErrNotHandled);
    EXPECT_EQ(Send(Request({"KRVN", "Zzzz"})).error, kErrNotHandled);
    EventRequest elsewhere = Request(kEvaluate, {TextParam(kDirectObject, "version")});
    elsewhere.target = "MACS";
    EXPECT_EQ(Send(elsewhere).error, kErrNotHandled);
    // A parameter must be a list of exactly one item of the right kind.
    EXPECT_EQ(Send(Request(kEvaluate, {{kDirectObject, {}}})).error, kErrBadParameters);
    EXPECT_EQ(Send(Request(kEvaluate, {FileParam(kDirectObject, "/version")})).error,
              kErrBadParameters);
}

// Each request adds a "> " line, then a "< " line with the error and the quoted direct object; any
// note follows " ! ". The first pair is the start-up probe. The import's text comes out with its
// quote, backslash, tab and line ends escaped.
TEST_F(RequestHandling, TheRequestLogHoldsEveryRequestAndReply) {
    Eval("version");
    Eval("nonsense");
    Send(Request(kImport, {TextParam(kDirectObject, "say \"a\\b\"\tand\r\n")}));
    EXPECT_EQ(
        standin_->RequestLog(),
        (std::vector<std::string>{"> KRVN core/getd dteg=", "< 0 \"8.0.1\"", // the start-up probe
                                  "> KRVN Eval ----=text:\"version\"", "< 0 \"8.0.1\"",
                                  "> KRVN Eval ----=text:\"nonsense\"",
                                  "< 1003 \"\" ! unknown expression: nonsense",
                                  "> KRVN IMPO ----=text:\"say \\\"a\\\\b\\\"\\tand\\r\\n\"",
                                  "< 1002 \"\" ! no document is open"}));
}

// A note is escaped like the request but not quoted, so its double quotes stay bare while "\n"
// stays on one line. Only the last four lines are checked, the two failed requests.
TEST_F(RequestHandling, ANoteIsEscapedAsTheRequestIsSoNoTextForgesALine) {
    const std::string forged = "x\n< 0 \"forged\"\n> KRVN aevt/quit";
    EXPECT_EQ(Send(Request(kOpen, {FileParam(kDirectObject, forged)})).error, kErrFileNotFound);
    EXPECT_EQ(Eval("\x1b[2J\\").error, kErrBadExpression);
    const std::vector<std::string> log = standin_->RequestLog();
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{
                  "> KRVN aevt/odoc ----=file:\"x\\n< 0 \\\"forged\\\"\\n> KRVN aevt/quit\"",
                  "< 1004 \"\" ! not an absolute path: x\\n< 0 \"forged\"\\n> KRVN aevt/quit",
                  "> KRVN Eval ----=text:\"\\x1b[2J\\\\\"",
                  "< 1003 \"\" ! unknown expression: \\x1b[2J\\\\"}));
}

// Requests() keeps only "> " lines and leaves out the probe, so after "documentName" mark is 1.
// Requests(mark) starts at the Eval of "version", and counting from mark+1 skips it. "core/getd"
// counts 1, the kVersion request, not the probe.
TEST_F(RequestHandling, TheRequestsAfterStartUpShowWhatWasAskedAndWhatNot) {
    EXPECT_TRUE(standin_->Requests().empty()) << "the start-up probe is left out";
    Eval("documentName");
    const std::size_t mark = standin_->Requests().size();
    Eval("version");
    Send(Request(kVersion, {{kVersionSelector, {}}}));
    EXPECT_EQ(
        standin_->Requests(mark),
        (std::vector<std::string>{"> KRVN Eval ----=text:\"version\"", "> KRVN core/getd dteg="}));
    EXPECT_EQ(standin_->CountRequests("text:\"version\""), 1u);
    EXPECT_EQ(standin_->CountRequests("text:\"version\"", mark + 1), 0u);
    EXPECT_EQ(standin_->CountRequests("core/getd"), 1u);
    EXPECT_EQ(standin_->CountRequests("Lookup"), 0u);
}

TEST_F(RequestHandling, QuitEndsTheStandin) {
    EXPECT_EQ(Send(Request(kQuit)).error, 0);
    const EventReply after = Eval("version");
    EXPECT_EQ(after.error, kEventSendFailed);
    EXPECT_EQ(after.errorText, "AppleEvent send failed");
}

class InjectedFault : public StandinTest {
  protected:
    // The fifth settings member names the map "cardXfer", whose imports are refused as an injected
    // fault.
    InjectedFault() : StandinTest({{}, {}, {}, {}, {"cardXfer"}}) {}
};

TEST_F(InjectedFault, ImportsWithTheNamedMapAreRefused) {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    const std::string map = "record card\nheader no\ncells 2\ncode = 1\nname = 2\n";
    WriteMap("cardXfer.impo", map);
    // Both files hold the same map, so a refusal can come only from the map's name.
    WriteMap("otherXfer.impo", map);
    EXPECT_EQ(ImportFile("ACM000\tAcme\n", "cardXfer.impo").error, kErrImportRejected);
    EXPECT_EQ(ErrorLog(),
              (std::vector<std::string>{"Import with map cardXfer.impo refused (injected fault)"}));
    // The refused import left no card rows behind.
    EXPECT_TRUE(Column("SELECT code FROM card").empty());
    EXPECT_EQ(ImportFile("ACM000\tAcme\n", "otherXfer.impo").error, 0);
}

} // namespace
} // namespace kv::standin::test
