#include "SystemCallFaults.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>

namespace kv::test {
namespace {

thread_local bool takesPart = false;
// Set once an accept took a connection while an allocation was to fail after it.
thread_local bool failNextAllocation = false;

// Calls of one kind that are to fail, and how; asked from one thread, taken in another.
class Failures {
  public:
    void Set(int count, int error) {
        error_ = error;
        left_ = count;
    }
    // True, errno set, when this call is to fail.
    bool Take() {
        if (!takesPart)
            return false;
        for (int left = left_.load(); left > 0;)
            if (left_.compare_exchange_weak(left, left - 1)) {
                errno = error_.load();
                return true;
            }
        return false;
    }

  private:
    std::atomic<int> left_{0};
    std::atomic<int> error_{0};
};

Failures polls;
Failures accepts;
std::atomic<bool> allocationAfterAccept{false};

// The definition the program would have used but for this file's.
template <typename Function> Function* Replaced(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void TakePart() {
    takesPart = true;
}

void FailPolls(int count, int error) {
    polls.Set(count, error);
}

void FailAccepts(int count, int error) {
    accepts.Set(count, error);
}

void FailAllocationAfterNextAccept() {
    allocationAfterAccept = true;
}

void FailNothing() {
    polls.Set(0, 0);
    accepts.Set(0, 0);
    allocationAfterAccept = false;
}

} // namespace kv::test

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout) {
    static auto* const real = kv::test::Replaced<int(pollfd*, nfds_t, int)>("poll");
    return kv::test::polls.Take() ? -1 : real(descriptors, count, timeout);
}

extern "C" int accept4(int socket, sockaddr* address, socklen_t* length, int flags) {
    static auto* const real = kv::test::Replaced<int(int, sockaddr*, socklen_t*, int)>("accept4");
    if (kv::test::accepts.Take())
        return -1;
    const int peer = real(socket, address, length, flags);
    if (peer >= 0 && kv::test::takesPart && kv::test::allocationAfterAccept.exchange(false))
        kv::test::failNextAllocation = true;
    return peer;
}

void* operator new(std::size_t size) {
    // The next definition (the library's, or the sanitizer's) allocates, so
    // that the usual operator delete frees what it gave.
    static auto* const real = kv::test::Replaced<void*(std::size_t)>("_Znwm");
    if (kv::test::failNextAllocation) {
        kv::test::failNextAllocation = false;
        throw std::bad_alloc();
    }
    return real(size);
}
