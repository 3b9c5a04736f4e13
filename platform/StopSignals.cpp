/*
 * Collects into a set each stop signal whose present disposition is not ignore, reading it without
 * changing it.
 */
#include "platform/StopSignals.h"

namespace kv {

sigset_t StopSignalsNotIgnored() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int stop : kStopSignals) {
        struct sigaction now {};
        if (::sigaction(stop, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
            sigaddset(&stops, stop);
    }
    return stops;
}

} // namespace kv
