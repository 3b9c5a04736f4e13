#pragma once
// SIGTERM, SIGINT and SIGHUP ask the stand-in to stop rather than end it at
// once: the request at hand is finished and answered, or, when it runs past
// a grace, made to fail and roll back, and answered so; then the stand-in
// writes out the replies under way, removes its socket and ends.
//
// Finishing is what a request gets first: nearly every request takes
// milliseconds, and an answer that says what happened beats a connection cut
// off. An import can take many seconds, though, and whoever sends the signal
// (a session that ends, a service manager) waits only so long before it kills
// the process; an import is all or nothing, so rolling it back loses nothing
// that asking again cannot bring back.

#include <chrono>

namespace kv::standin {

// How long the request at hand may go on after a stop signal. Past it, its
// statements fail (SQLITE_INTERRUPT) and a wait for another program's lock
// gives up, so the request ends soon after, rolled back.
constexpr std::chrono::seconds kStopGrace{2};

// Catches the three signals from now on, but leaves one ignored when the
// process started (as nohup or a shell's background job leaves them). Returns
// a descriptor that turns readable once a stop signal came. Call it once.
int CatchStopSignals();
// Whether a stop signal came.
bool StopRequested();
// Whether a stop signal came longer than the grace ago.
bool PastStopGrace();

} // namespace kv::standin
