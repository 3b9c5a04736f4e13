#include "StandinProcess.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/KorvaneRequests.h"
#include "tests/support/ExecList.h"
#include "tests/support/SpawnAsFromATerminal.h"

extern char** environ;

namespace kv::test {
namespace {

using namespace std::chrono_literals;

// Comma-joins the codes: {"GST","FRE"} gives "GST,FRE", and an empty vector gives "", which makes
// the constructor leave the option out.
std::string Joined(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += (text.empty() ? "" : ",") + code;
    return text;
}

// mkdtemp replaces the XXXXXX in place and creates the folder, so the returned path already
// exists.
std::filesystem::path MakePrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvstandin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder for the stand-in");
    return pattern;
}

EventRequest VersionRequest() {
    return {korvane::kVersion.eventClass,
            korvane::kVersion.eventID,
            korvane::kKorvaneSignature,
            {{korvane::kVersionSelector, {}}}};
}

// Waits up to limit for the child to end: how it ended (an exit status, or
// 128 and the signal that ended it; -1 when it cannot be told), or nothing.
std::optional<int> WaitForExitStatus(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the child still runs, so the loop can watch
        // the deadline.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // For example, a child already reaped by an earlier wait gives -1 here.
        if (done < 0)
            return -1;
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

// Waits up to limit for the child to end; true when it has.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    // A -1 (status unknown) also counts as ended.
    return WaitForExitStatus(pid, limit).has_value();
}

} // namespace

StandinProcess::StandinProcess(const StandinOptions& options) : folder_(MakePrivateFolder()) {
    const std::string program = options.program.empty() ? KV_STANDIN_PATH : options.program;
    std::vector<std::string> arguments = {
        program, "--socket", SocketPath(), "--request-log",
        options.requestLog.empty() ? (folder_ / "requests.log").string() : options.requestLog};
    const auto add = [&](const char* option, const std::string& value) {
        if (!value.empty()) {
            arguments.push_back(option);
            arguments.push_back(value);
        }
    };
    add("--version", options.version);
    add("--locale", options.locale);
    add("--tax-codes", Joined(options.taxCodes));
    add("--control-accounts", Joined(options.controlAccounts));
    // Each map gets its own --fail-import pair.
    for (const std::string& map : options.failingMaps)
        add("--fail-import", map);
    add("--date-format", ShortDatePattern(options.dateLocale));
    // Durations are passed in milliseconds, and zero leaves the option out.
    if (options.busyTimeout.count() > 0)
        add("--busy-timeout", std::to_string(options.busyTimeout.count()));
    if (options.idleLimit.count() > 0)
        add("--idle-limit", std::to_string(options.idleLimit.count()));

    std::vector<char*> argv = ExecList(arguments);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    // The child closes descriptors 0, 1 and 2 before the program starts.
    if (options.withoutStandardDescriptors)
        for (const int descriptor : {0, 1, 2})
            ::posix_spawn_file_actions_addclose(&files, descriptor);
    // The temporary sets the signal mask and defaults and is destroyed only after the spawn has
    // returned.
    const int spawned = SpawnAsFromATerminal(options.hangUpIgnored)
                            .Spawn(pid_, program.c_str(), &files, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&files);
    // A throwing constructor runs no destructor, so the folder must be removed here.
    if (spawned != 0) {
        std::filesystem::remove_all(folder_);
        throw std::runtime_error("cannot start " + program);
    }

    SocketTransport probe(SocketPath(), 1000ms);
    // Only a stand-in that never answers is given up on.
    const auto deadline = std::chrono::steady_clock::now() + 2min;
    while (probe.Send(VersionRequest(), ReplyWait::Limited).error != 0) {
        // A 0 ms wait checks once whether the child has already ended, for example on a bad
        // option, so start-up fails at once rather than after two minutes.
        if (WaitForExit(pid_, 0ms) || std::chrono::steady_clock::now() >= deadline) {
            Stop();
            std::filesystem::remove_all(folder_);
            throw std::runtime_error("the Korvane stand-in did not start");
        }
        std::this_thread::sleep_for(10ms);
    }
    // The probe's log lines are counted here so that Requests starts after them.
    startLines_ = RequestLog().size();
}

StandinProcess::~StandinProcess() {
    Stop();
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(folder_, ignored);
}

std::string StandinProcess::SocketPath() const {
    return (folder_ / "KRVN.sock").string();
}

std::shared_ptr<SocketTransport>
StandinProcess::Transport(std::chrono::milliseconds replyLimit) const {
    return std::make_shared<SocketTransport>(SocketPath(), replyLimit);
}

std::vector<std::string> StandinProcess::RequestLog() const {
    std::vector<std::string> lines;
    // A missing log file gives an empty vector.
    std::ifstream in(folder_ / "requests.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> StandinProcess::Requests(std::size_t from) const {
    const std::vector<std::string> log = RequestLog();
    std::vector<std::string> requests;
    // Only lines starting "> " are requests; the other log lines are skipped.
    for (std::size_t i = startLines_; i < log.size(); ++i)
        if (log[i].starts_with("> "))
            requests.push_back(log[i]);
    // For example, with three requests, from = 1 gives the last two and from = 3 gives none.
    if (from >= requests.size())
        return {};
    return {requests.begin() + static_cast<std::ptrdiff_t>(from), requests.end()};
}

std::size_t StandinProcess::CountRequests(std::string_view text, std::size_t from) const {
    std::size_t count = 0;
    for (const std::string& request : Requests(from))
        if (request.find(text) != std::string::npos)
            ++count;
    return count;
}

void StandinProcess::Stop() {
    if (pid_ < 0)
        return;
    SocketTransport(SocketPath(), 2000ms)
        .Send({korvane::kQuit.eventClass, korvane::kQuit.eventID, korvane::kKorvaneSignature, {}},
              ReplyWait::Limited);
    // The kill is used only when the quit did not end it within five seconds.
    if (!WaitForExit(pid_, 5000ms)) {
        ::kill(pid_, SIGKILL);
        WaitForExit(pid_, 5000ms);
    }
    pid_ = -1;
    std::error_code ignored;
    std::filesystem::remove(SocketPath(), ignored);
}

void StandinProcess::LimitMemory(std::size_t bytes) {
    // Both the soft and the hard limit are set, so the limit cannot be raised again without
    // privileges.
    const rlimit limit{bytes, bytes};
    if (::prlimit(pid_, RLIMIT_AS, &limit, nullptr) != 0)
        throw std::runtime_error("cannot limit the stand-in's memory");
}

void StandinProcess::LimitFileSize(std::uintmax_t bytes) {
    rlimit limit{};
    // The soft limit only, so that it can be lifted again without privileges.
    if (::prlimit(pid_, RLIMIT_FSIZE, nullptr, &limit) != 0)
        throw std::runtime_error("cannot read the stand-in's file size limit");
    // The soft limit cannot exceed the hard one. RLIM_INFINITY under an unlimited hard limit lifts
    // the limit.
    limit.rlim_cur = std::min<rlim_t>(bytes, limit.rlim_max);
    if (::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) != 0)
        throw std::runtime_error("cannot limit the stand-in's file size");
}

void StandinProcess::LimitDescriptors(std::size_t count) {
    // Soft and hard limit alike, as in LimitMemory.
    const rlimit limit{count, count};
    if (::prlimit(pid_, RLIMIT_NOFILE, &limit, nullptr) != 0)
        throw std::runtime_error("cannot limit the stand-in's descriptors");
}

void StandinProcess::Suspend() {
    // The check keeps kill from receiving -1, which would signal every process the tests may
    // signal.
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

void StandinProcess::Resume() {
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

void StandinProcess::Signal(int signal) {
    if (pid_ > 0)
        ::kill(pid_, signal);
}

std::optional<int> StandinProcess::WaitForEnd(std::chrono::milliseconds limit) {
    if (pid_ < 0)
        return std::nullopt;
    const std::optional<int> status = WaitForExitStatus(pid_, limit);
    // The child is reaped, so a later Stop does nothing.
    if (status)
        pid_ = -1;
    return status;
}

} // namespace kv::test
