#pragma once
// While one lives, the process may open one more descriptor and no more: the
// open after it fails (EMFILE), whoever runs the test. Keep it around the one
// call under test.

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>

namespace kv::test {

class OneMoreDescriptor {
  public:
    OneMoreDescriptor() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        // A new descriptor takes the lowest free number: the first takes the
        // lowest, the second the next, which the limit forbids.
        rlimit one = before_;
        one.rlim_cur = FreeFrom(FreeFrom(0) + 1);
        ::setrlimit(RLIMIT_NOFILE, &one);
    }
    ~OneMoreDescriptor() { ::setrlimit(RLIMIT_NOFILE, &before_); }
    OneMoreDescriptor(const OneMoreDescriptor&) = delete;
    OneMoreDescriptor& operator=(const OneMoreDescriptor&) = delete;

  private:
    static int FreeFrom(int number) {
        while (::fcntl(number, F_GETFD) != -1 || errno != EBADF)
            ++number;
        return number;
    }

    rlimit before_{};
};

} // namespace kv::test
