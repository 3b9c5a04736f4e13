// How the stand-in ends: a stop signal lets the request at hand be answered,
// removes the socket and ends the process, a signal ignored at start stays
// ignored, and a socket path another file has taken is left to it.

#include "ServingUnderFaults.h"

namespace kv::standin::test {
namespace {

// The stand-in's own life: stopped by a signal, or quitting after another
// took its socket's path. It answers the request at hand, leaves the document
// whole, removes its own socket and no other file, and exits 0.

class StandinLife : public BooksTest {
  public:
    // A request waits for another program's lock far longer than any stop may take.
    StandinLife() : BooksTest(WithLimits(60s, 60s)) {}

    kv::test::StandinProcess& Process() { return *standin_; }
    std::filesystem::path SocketPath() const { return standin_->SocketPath(); }
    using StandinTest::Column;
    using StandinTest::Count;
    const std::filesystem::path& Document() const { return document_; }

    // The request on a client of its own, its reply taken on another thread.
    std::future<EventReply> SendAside(const EventRequest& request) {
        auto client = standin_->Transport(kHangGuard);
        return std::async(std::launch::async,
                          [client, request] { return client->Send(request, ReplyWait::Limited); });
    }
    std::string LastReply() const {
        const std::vector<std::string> log = standin_->RequestLog();
        return log.empty() ? "" : log.back();
    }
    void ExpectEndedCleanly() {
        EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())))
            << "its socket was left behind";
        EXPECT_EQ(Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
};

// What the stand-in is busy with when the signal comes, and what it answers.
struct StopCase {
    const char* name;
    int signal;
    // Brings the state about; what it answers is kept until the signal came.
    std::function<std::shared_ptr<void>(StandinLife&)> arrange;
    // Sent (when not empty) and logged before the signal.
    std::optional<EventRequest> request;
    // Done right after the signal.
    std::function<void(std::shared_ptr<void>&)> afterSignal;
    std::int64_t error;
    std::string why;     // in the reply's request-log line
    std::string imports; // build components in the document afterwards
};

void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class StoppedBySignal : public StandinLife, public ::testing::WithParamInterface<StopCase> {};

std::shared_ptr<void> Nothing(StandinLife&) {
    return nullptr;
}

std::shared_ptr<void> LockTheDocument(StandinLife& test) {
    auto other = std::make_shared<OtherProgram>(test.Document());
    other->Run("BEGIN EXCLUSIVE");
    return other;
}

// Every build component inserted runs a query that never ends.
std::shared_ptr<void> EndlessInsert(StandinLife& test) {
    OtherProgram(test.Document())
        .Run("CREATE TRIGGER endless BEFORE INSERT ON build_component BEGIN SELECT count(*) FROM "
             "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n); "
             "END");
    return nullptr;
}

void LetGo(std::shared_ptr<void>& held) {
    held.reset();
}

void KeepIt(std::shared_ptr<void>&) {}

const StopCase kStops[] = {
    {"IdleOnSigterm", SIGTERM, Nothing, std::nullopt, KeepIt, 0, "", "0"},
    {"ImportWaitingForALockLetGoOnSigint", SIGINT, LockTheDocument, kBuildImport, LetGo, 0, "",
     "1"},
    {"ImportWaitingForALockKeptOnSighup", SIGHUP, LockTheDocument, kBuildImport, KeepIt,
     kErrDocumentFailed, "another program keeps it locked", "0"},
    {"EndlessImportOnSigterm", SIGTERM, EndlessInsert, kBuildImport, KeepIt, kErrDocumentFailed,
     "the stand-in was stopped before the request was done", "0"},
};

TEST_P(StoppedBySignal, AnswersTheRequestAtHandRemovesItsSocketAndExitsZero) {
    const StopCase& stop = GetParam();
    std::shared_ptr<void> held = stop.arrange(*this);
    kv::test::RawClient idle(SocketPath().string());
    const std::size_t mark = Process().Requests().size();
    std::future<EventReply> reply;
    if (stop.request) {
        reply = SendAside(*stop.request);
        AwaitRequest(Process(), mark);
    }
    Process().Signal(stop.signal);
    stop.afterSignal(held);
    if (stop.request) {
        const EventReply answered = reply.get();
        EXPECT_EQ(answered.error, stop.error);
        EXPECT_EQ(LastReply().find(" ! ") != std::string::npos, !stop.why.empty()) << LastReply();
        EXPECT_NE(LastReply().find(stop.why), std::string::npos) << LastReply();
    }
    EXPECT_TRUE(idle.ClosedWithin(kHangGuard));
    held.reset();
    ExpectEndedCleanly();
    EXPECT_EQ(Count("build_component"), stop.imports);
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedBySignal, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// A stand-in that would keep a connection that takes nothing for ten minutes,
// far longer than the test waits for its end.
class StoppedBeforeAReplyIsTaken : public BooksTest {
  public:
    StoppedBeforeAReplyIsTaken() : BooksTest(WithLimits(60s, 10min)) {}
};

// After a stop signal a reply its peer does not take keeps the stand-in no
// longer than the grace, not until the peer would be found idle.
TEST_F(StoppedBeforeAReplyIsTaken, EndsSoonAfterTheSignal) {
    OtherProgram(document_).Run("UPDATE product SET sales_acct = ?1 WHERE code = 'WIDGET'",
                                kv::test::PatternedText(std::size_t{16} << 20));
    kv::test::RawClient reader(standin_->SocketPath());
    const std::size_t mark = standin_->RequestLog().size();
    ASSERT_TRUE(reader.Send(kSalesAccountFrame));
    // The reply is under way once it is logged: far more than the socket holds.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (
        std::chrono::steady_clock::now() < deadline &&
        (standin_->RequestLog().size() <= mark || !standin_->RequestLog().back().starts_with("< ")))
        std::this_thread::sleep_for(1ms);
    standin_->Signal(SIGTERM);
    EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
}

// Started as nohup starts it, the stand-in keeps SIGHUP ignored: it serves on
// after one, and a SIGTERM still stops it.
class StartedByNohup : public BooksTest {
  public:
    StartedByNohup() : BooksTest(HangUpIgnored()) {}

  private:
    static kv::test::StandinOptions HangUpIgnored() {
        kv::test::StandinOptions options;
        options.hangUpIgnored = true;
        return options;
    }
};

TEST_F(StartedByNohup, KeepsSighupIgnored) {
    standin_->Signal(SIGHUP);
    const EventReply reply =
        standin_->Transport(kHangGuard)
            ->Send(Request(kEvaluate, {TextParam(kDirectObject, "version")}), ReplyWait::Limited);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(standin_->WaitForEnd(0ms), std::nullopt) << "SIGHUP stopped it";
    standin_->Signal(SIGTERM);
    EXPECT_EQ(standin_->WaitForEnd(kHangGuard), std::optional<int>(0));
}

// Someone removed the stand-in's socket file and put another in its place;
// a client that kept its connection asks the stand-in to quit.
struct TakenPathCase {
    const char* name;
    // Puts the other file at the path; what it answers keeps it there.
    std::function<std::shared_ptr<void>(const std::string& path)> takeThePath;
};

void PrintTo(const TakenPathCase& taken, std::ostream* out) {
    *out << taken.name;
}

class QuitAfterThePathWasTaken : public StandinLife,
                                 public ::testing::WithParamInterface<TakenPathCase> {};

const TakenPathCase kTakenPaths[] = {
    {"ByAnotherListener",
     [](const std::string& path) { return std::make_shared<ListeningSocket>(path); }},
    {"ByAFile",
     [](const std::string& path) {
         std::ofstream(path) << "someone's file";
         return nullptr;
     }},
};

TEST_P(QuitAfterThePathWasTaken, LeavesTheOtherFileThere) {
    const auto client = Process().Transport(kHangGuard);
    ASSERT_EQ(
        client->Send(Request(kEvaluate, {TextParam(kDirectObject, "version")}), ReplyWait::Limited)
            .error,
        0);
    std::filesystem::remove(SocketPath());
    const std::shared_ptr<void> other = GetParam().takeThePath(SocketPath());
    struct stat taken {};
    ASSERT_EQ(::lstat(SocketPath().c_str(), &taken), 0);

    EXPECT_EQ(client->Send(Request(kQuit), ReplyWait::Limited).error, 0);
    EXPECT_EQ(Process().WaitForEnd(kHangGuard), std::optional<int>(0));
    struct stat after {};
    ASSERT_EQ(::lstat(SocketPath().c_str(), &after), 0) << "the other file was removed";
    EXPECT_EQ(after.st_ino, taken.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuitAfterThePathWasTaken, ::testing::ValuesIn(kTakenPaths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::standin::test
