#include "korvane_standin/StopSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "platform/StopSignals.h"

namespace kv::standin {
namespace {

using Clock = std::chrono::steady_clock;

// When the first stop signal came, in nanoseconds of the steady clock
// (CLOCK_MONOTONIC); 0 while none came. Set from the signal handler.
std::atomic<std::int64_t> stopAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
int wakeWriter = -1;

void OnStopSignal(int) {
    const int savedErrno = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t none = 0;
    stopAt.compare_exchange_strong(
        none, std::max<std::int64_t>(1, now.tv_sec * 1'000'000'000LL + now.tv_nsec));
    // Non-blocking: a pipe too full to take the byte is readable already.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWriter, &byte, 1);
    errno = savedErrno;
}

} // namespace

int CatchStopSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
    wakeWriter = ends[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const sigset_t stops = kv::StopSignalsNotIgnored();
    for (const int signal : kv::kStopSignals)
        if (sigismember(&stops, signal) == 1)
            ::sigaction(signal, &action, nullptr);
    return ends[0];
}

bool StopRequested() {
    return stopAt.load(std::memory_order_relaxed) != 0;
}

bool PastStopGrace() {
    const std::int64_t at = stopAt.load(std::memory_order_relaxed);
    if (at == 0)
        return false;
    const Clock::time_point since{std::chrono::nanoseconds(at)};
    return Clock::now() - since >= kStopGrace;
}

} // namespace kv::standin
