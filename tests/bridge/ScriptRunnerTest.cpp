/*
 * Tests for the script runner, which reads a small line-based language of send statements, turns
 * each statement into one EventRequest to Korvane with $n parameters put in, and answers the last
 * reply's text or an error text. FakeKorvane records each request and its wait, and its answer
 * function decides each reply. Scripts come either as text handed to RunScriptText or as files in
 * the resources folder. Each test that points that folder at a temporary folder sets it back to
 * nullopt before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bridge/ResourcesFolder.h"
#include "bridge/ScriptRunner.h"
#include "tests/support/FakeKorvane.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using test::FakeKorvane;
using test::TempFolder;

TEST(ScriptRunner, EachStatementSendsOneRequestWithTheParametersPutIn) {
    FakeKorvane korvane;
    // Comment lines and blank lines are skipped, and a statement may be indented. A statement is
    // "send", an event class and an event ID, then keyword, kind and value triples. $1 and $2 are
    // the first and second given parameters, and inside quotes \" stands for a quote.
    const std::string script =
        "-- a comment, then a blank line\n"
        "\n"
        "send KRVN Locl\n"
        "  send aevt crel docu file $1 BALD text $2 CPER text \"a \\\"b\\\"\"\n"
        "send KRVN Eval ---- text version SDlg bool TRUE\n";
    EXPECT_EQ(RunScriptText("t.scpt", script, {"/home/me/My Books.korvane", "30/06/2010"}, korvane),
              "");
    ASSERT_EQ(korvane.sent.size(), 3u);
    // A statement with no triples gives an empty parameter list, and the third field is "KRVN"
    // even when the event class is aevt.
    EXPECT_EQ(korvane.sent[0], (EventRequest{"KRVN", "Locl", "KRVN", {}}));
    EXPECT_EQ(korvane.sent[1],
              (EventRequest{"aevt",
                            "crel",
                            "KRVN",
                            {{"docu", {EventItem::File("/home/me/My Books.korvane")}},
                             {"BALD", {EventItem::Text("30/06/2010")}},
                             {"CPER", {EventItem::Text("a \"b\"")}}}}));
    // The unquoted word TRUE of kind bool becomes a Boolean item, and the bare word version counts
    // as text.
    EXPECT_EQ(korvane.sent[2].params.at(1), (EventParam{"SDlg", {EventItem::Boolean(true)}}));
    for (ReplyWait wait : korvane.waits)
        EXPECT_EQ(wait, ReplyWait::Unlimited);
}

TEST(ScriptRunner, AParameterIsPutInAsItIsNeverReadAsScript) {
    FakeKorvane korvane;
    // The parameter holds a quote, a parameter reference and a second statement. If it were pasted
    // into the script before parsing, it would end the quoted text and add a second request. One
    // request carrying the whole string shows it is put in after parsing.
    const std::string tricky = "x\" ---- text $2\nsend KRVN quit";
    RunScriptText("t.scpt", "send KRVN Eval ---- text $1", {tricky, "y"}, korvane);
    ASSERT_EQ(korvane.sent.size(), 1u);
    EXPECT_EQ(korvane.sent[0].params.at(0).items.at(0).text, tricky);
}

TEST(ScriptRunner, AnswersTheLastReplyOrTheFirstFailure) {
    FakeKorvane korvane;
    korvane.answer = [](const EventRequest& request) {
        if (request.eventID == "Fail")
            return EventReply{"", 1007, ""};
        return EventReply{"answer of " + request.eventID, 0, ""};
    };
    // On success the answer is the last reply's text, not the first reply's.
    EXPECT_EQ(RunScriptText("t.scpt", "send KRVN Frst\nsend KRVN Scnd", {}, korvane),
              "answer of Scnd");
    korvane.sent.clear();
    // A failing reply stops the script, so Scnd is never sent. With an empty message the text ends
    // at the error number.
    EXPECT_EQ(RunScriptText("t.scpt", "send KRVN Fail\nsend KRVN Scnd", {}, korvane),
              "Script t.scpt failed: Korvane error 1007");
    EXPECT_EQ(korvane.sent.size(), 1u);

    // A send that fails outright prints as -9999, followed by the reply's message after ": ".
    korvane.answer = [](const EventRequest&) {
        return EventReply{"", kEventSendFailed, "AppleEvent send failed"};
    };
    EXPECT_EQ(RunScriptText("t.scpt", "send KRVN Frst", {}, korvane),
              "Script t.scpt failed: Korvane error -9999: AppleEvent send failed");
}

TEST(ScriptRunner, AScriptThatCannotRunAnswersWhyAndSendsNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "sends no request"},
        {"-- only a comment\n", "sends no request"},
        {"tell KRVN", "line 1: unknown statement tell"},
        {"send KRVN", "line 1: a send statement needs"},
        {"send KRVN Eval ----", "line 1: a send statement needs"},
        {"send KRVN Evaluate", "line 1: not a four-character code: Evaluate"},
        {"send KRVN Eval ---- text $3", "line 1: parameter $3 was not given"},
        {"send KRVN Eval ---- text $0", "line 1: parameter $0 was not given"},
        {"send KRVN Eval ---- text $x", "line 1: bad parameter $x"},
        {"send KRVN Eval ---- number 4", "line 1: unknown kind number"},
        {"send KRVN Eval ---- file $1", "line 1: not an absolute path: relative"},
        {"send KRVN Eval ---- bool maybe", "line 1: not a Boolean: maybe"},
        {"send KRVN Frst\nsend KRVN Eval ---- text \"open", "line 2: a quoted text has no end"},
    };
    for (const auto& [script, reason] : cases) {
        FakeKorvane korvane;
        // Only the start of the answer is compared, so a reason such as "a send statement needs"
        // may go on.
        const std::string answer = RunScriptText("t.scpt", script, {"relative"}, korvane);
        EXPECT_TRUE(answer.starts_with("Script t.scpt cannot run: " + reason))
            << script << " -> " << answer;
        EXPECT_TRUE(korvane.sent.empty()) << script;
    }
}

TEST(ScriptRunner, AMissingOrUnreadableScriptIsAnErrorText) {
    TempFolder folder;
    // The temporary folder is empty, so neither runner finds its script and each answers a
    // non-empty error text.
    OverrideResourcesFolder(folder.Path());
    FakeKorvane korvane;
    EXPECT_NE(MakeKorvaneFile(korvane, {"/a", "b", "c"}), "");
    EXPECT_NE(GetKorvaneLocale(korvane, {}), "");
    // A folder with the script's name cannot be read as a script and also gives an error text.
    std::filesystem::create_directory(folder / "GetKorvaneLocale.scpt");
    EXPECT_NE(GetKorvaneLocale(korvane, {}), "");
    EXPECT_TRUE(korvane.sent.empty());
    OverrideResourcesFolder(std::nullopt);
}

TEST(ScriptRunner, RunnersFindTheirScriptsInTheResourcesFolderEveryTime) {
    TempFolder folder;
    OverrideResourcesFolder(folder.Path());
    FakeKorvane korvane;
    // Echoing the first parameter's text shows which $n the script file used.
    korvane.answer = [](const EventRequest& request) {
        return EventReply{request.params.empty() ? "" : request.params[0].items[0].text, 0, ""};
    };
    // Rewriting the file between calls changes the answer, so each call reads the script again.
    std::ofstream(folder / "MakeKorvaneFile1.scpt") << "send KRVN Make ---- text $3\n";
    EXPECT_EQ(MakeKorvaneFile(korvane, {"/a", "b", "c"}), "c");
    std::ofstream(folder / "MakeKorvaneFile1.scpt") << "send KRVN Make ---- text $2\n";
    EXPECT_EQ(MakeKorvaneFile(korvane, {"/a", "b", "c"}), "b");
    OverrideResourcesFolder(std::nullopt);
}

TEST(ScriptRunner, ShippedScriptsSendKorvaneRequests) {
    FakeKorvane korvane;
    korvane.answer = [](const EventRequest& request) {
        return EventReply{request.eventID == "Locl" ? "AU" : "", 0, ""};
    };
    EXPECT_EQ(GetKorvaneLocale(korvane, {}), "AU");
    EXPECT_EQ(MakeKorvaneFile(korvane, {"/tmp/My Books.korvane", "30/06/2010", "31/05/2012"}), "");
    // The locale script sends one request and the make script one. sent[1] is the make request,
    // whose three arguments become the document file and two texts.
    ASSERT_EQ(korvane.sent.size(), 2u);
    EXPECT_EQ(korvane.sent[1], (EventRequest{"aevt",
                                             "crel",
                                             "KRVN",
                                             {{"docu", {EventItem::File("/tmp/My Books.korvane")}},
                                              {"BALD", {EventItem::Text("30/06/2010")}},
                                              {"CPER", {EventItem::Text("31/05/2012")}}}}));
}

} // namespace
} // namespace kv
