#pragma once
// Starts the Korvane stand-in for a test: its own socket and request log in a
// private temporary folder, the options the test asks for; waits until it
// answers, and stops it (and removes the folder) when the object goes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/DateText.h"
#include "platform/SocketTransport.h"

namespace kv::test {

struct StandinOptions {
    std::string version;                      // the "version" answer; empty: the stand-in's own
    std::string locale;                       // the locale answer; empty: the stand-in's own
    std::vector<std::string> taxCodes;        // of new documents; empty: the stand-in's own
    std::vector<std::string> controlAccounts; // of new documents; empty: the stand-in's own
    std::vector<std::string> failingMaps;     // imports with these maps are refused
    // The document's short date form; the tests fix this locale with SetDateLocale.
    DateLocale dateLocale{DateOrder::DayMonthYear, '/'};
    // How long a request waits for a document another program keeps locked; 0: the stand-in's own.
    std::chrono::milliseconds busyTimeout{0};
    // How long a connection may bring no request before the stand-in closes
    // it; zero: the stand-in's own limit.
    std::chrono::milliseconds idleLimit{0};
    std::string program{}; // the stand-in to run; empty: the one built with the tests
    // Where it logs requests; empty: a file in its private folder, which
    // RequestLog reads.
    std::string requestLog{};
    // Started with descriptors 0, 1 and 2 closed.
    bool withoutStandardDescriptors = false;
    bool hangUpIgnored = false; // started as nohup starts a program: SIGHUP ignored
};

class StandinProcess {
  public:
    explicit StandinProcess(const StandinOptions& options = {});
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    // The private folder (a good place for test documents) and the socket in it.
    const std::filesystem::path& Folder() const { return folder_; }
    std::string SocketPath() const;
    // A transport to this stand-in.
    std::shared_ptr<SocketTransport>
    Transport(std::chrono::milliseconds replyLimit = SocketTransport::kDefaultReplyLimit) const;
    // Every request and reply so far, one line each (format: korvane_standin/RequestLog.h).
    std::vector<std::string> RequestLog() const;
    // The requests received after the start-up probe, one log line each, from
    // the from-th on: a test takes Requests().size() as a mark before what it watches.
    std::vector<std::string> Requests(std::size_t from = 0) const;
    // How many of those requests hold the text: "text:\"version\"" counts the
    // evaluations of "version", "core/getd" the version events.
    std::size_t CountRequests(std::string_view text, std::size_t from = 0) const;
    // Stops the stand-in now, as a Korvane that quit; requests then fail with -9999.
    void Stop();
    // Limits the stand-in's address space from now on, so a large allocation fails.
    void LimitMemory(std::size_t bytes);
    // Limits the size of every file the stand-in writes from now on, so a write
    // past it fails as on a full disk; RLIM_INFINITY lifts the limit.
    void LimitFileSize(std::uintmax_t bytes);
    // Limits the stand-in's open descriptors from now on.
    void LimitDescriptors(std::size_t count);
    // Holds the stand-in still and lets it go on: connections made meanwhile
    // wait in its queue of pending connections.
    void Suspend();
    void Resume();
    // Sends the stand-in a signal.
    void Signal(int signal);
    // Waits up to the limit for the stand-in to end: its exit status, or 128
    // and the signal's number when a signal ended it; nothing while it runs.
    std::optional<int> WaitForEnd(std::chrono::milliseconds limit);

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::size_t startLines_ = 0; // request log lines of the start-up probe
};

} // namespace kv::test
