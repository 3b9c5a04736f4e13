#include "platform/PollBriefly.h"

#include <sched.h>

namespace kv {

int PollBriefly(pollfd* descriptors, std::size_t count, std::chrono::microseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int ready = ::poll(descriptors, count, 0);
        if (ready != 0 || std::chrono::steady_clock::now() >= end)
            return ready;
        // On a shared processor the other side may be the one waiting to run.
        ::sched_yield();
    }
}

} // namespace kv
