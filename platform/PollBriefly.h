#pragma once
// A request and its reply pass between two processes, and when each side
// sleeps while it waits, every round trip costs two wake-ups. On a machine
// whose idle processors sleep (a virtual machine above all) waking a process
// on another processor costs some 70 us, ten times the rest of the round trip.
// Looking again for a short while, handing the processor to whoever else may
// run in between, catches an answer that comes quickly without sleeping; only
// then does the caller sleep in poll.

#include <chrono>
#include <cstddef>
#include <poll.h>

namespace kv {

// How long a side keeps looking: longer than the other side takes to answer
// a quick request, short enough that a slow one costs next to nothing.
constexpr std::chrono::microseconds kLookAgainFor{50};

// poll without sleeping, again and again for up to the limit: the number of
// descriptors ready (0 when none was in that time), or -1 when poll failed.
int PollBriefly(pollfd* descriptors, std::size_t count,
                std::chrono::microseconds limit = kLookAgainFor);

} // namespace kv
