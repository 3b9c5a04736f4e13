// The request log never holds serving up and never ends the stand-in: on a
// pipe whose reader stopped reading, its lines are dropped and counted and a
// stop signal still ends it; on one whose reader has gone, its writes fail
// quietly. A log that cannot be opened stops the stand-in at start, saying
// why. Started with descriptors 0-2 closed, a log at /dev/stdout goes nowhere.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "StandinFixture.h"
#include "StandinProcess.h"
#include "platform/Descriptor.h"
#include "tests/support/ExecList.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace kv::standin::test {
namespace {

using namespace std::chrono_literals;
using kv::test::StandinOptions;
using kv::test::StandinProcess;

EventRequest VersionEval() {
    return Request(korvane::kEvaluate, {TextParam(korvane::kDirectObject, "version")});
}

// Far above what a request takes: only whether it is answered is checked.
constexpr auto kReplyLimit = 20s;

// A pipe the stand-in logs to: it opens the write end as /dev/fd/N; the test
// keeps the read end.
class LogPipe {
  public:
    LogPipe() {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        reader_ = Descriptor(ends[0]);
        writer_ = Descriptor(ends[1]);
        ::fcntl(writer_.Get(), F_SETFD, 0); // the stand-in inherits the write end only
        ::fcntl(writer_.Get(), F_SETFL, O_NONBLOCK);
        ::fcntl(reader_.Get(), F_SETFL, O_NONBLOCK);
    }
    StandinOptions Options() const {
        StandinOptions options;
        options.requestLog = "/dev/fd/" + std::to_string(writer_.Get());
        return options;
    }
    // Fills the pipe until it takes not one byte more.
    void Fill() {
        const std::string block(4096, 'x');
        for (const std::size_t size : {block.size(), std::size_t{1}})
            while (::write(writer_.Get(), block.data(), size) > 0) {
            }
    }
    // Everything the pipe holds.
    std::string Drain() {
        std::string read;
        char buffer[4096];
        for (ssize_t got; (got = ::read(reader_.Get(), buffer, sizeof buffer)) > 0;)
            read.append(buffer, static_cast<std::size_t>(got));
        return read;
    }
    void CloseReader() { reader_.Close(); }

  private:
    Descriptor reader_;
    Descriptor writer_;
};

TEST(RequestLog, OnAPipeNobodyReadsServingGoesOnAndAStopSignalEndsIt) {
    LogPipe log;
    StandinProcess standin(log.Options());
    const auto transport = standin.Transport(kReplyLimit);
    log.Fill();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    log.Drain();
    EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    const std::string lines = log.Drain();
    EXPECT_NE(lines.find("6 log lines were dropped\n> KRVN "), std::string::npos) << lines;
    EXPECT_NE(lines.find("\n< 0 \"8.0.1\"\n"), std::string::npos) << lines;

    log.Fill();
    EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    standin.Signal(SIGTERM);
    EXPECT_EQ(standin.WaitForEnd(60s), std::optional<int>(0));
}

TEST(RequestLog, OnAPipeWhoseReaderHasGoneServingGoesOn) {
    LogPipe log;
    StandinProcess standin(log.Options());
    log.CloseReader();
    const auto transport = standin.Transport(kReplyLimit);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    EXPECT_EQ(standin.WaitForEnd(0ms), std::nullopt) << "it ended";
}

// Runs the stand-in until it ends by itself (a minute at most): its exit
// status, and what it wrote to its standard error.
std::pair<int, std::string> RunToEnd(std::vector<std::string> arguments,
                                     const std::filesystem::path& errors) {
    std::vector<char*> argv = kv::test::ExecList(arguments);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return {-1, "not started"};
    int status = 0;
    for (int i = 0; i < 6000 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return {-1, "still running after a minute"};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kv::test::ReadAll(errors)};
}

TEST(RequestLog, OneInAMissingFolderStopsTheStandinSayingWhy) {
    kv::test::TempFolder folder;
    const std::string log = (folder / "Missing" / "requests.log").string();
    const auto [status, errors] = RunToEnd(
        {KV_STANDIN_PATH, "--socket", (folder / "KRVN.sock").string(), "--request-log", log},
        folder / "errors.txt");
    EXPECT_GT(status, 0);
    EXPECT_NE(errors.find("cannot open the request log " + log + ": No such file or directory"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "KRVN.sock"));
}

TEST(StandardDescriptors, ClosedAtStartALogAtStandardOutputGoesNowhere) {
    StandinOptions options;
    options.requestLog = "/dev/stdout";
    options.withoutStandardDescriptors = true;
    StandinProcess standin(options);
    const auto transport = standin.Transport(kReplyLimit);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    EXPECT_EQ(standin.WaitForEnd(0ms), std::nullopt) << "it ended";
}

} // namespace
} // namespace kv::standin::test
