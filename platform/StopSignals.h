#pragma once
// SIGTERM, SIGINT and SIGHUP ask a program to stop. One ignored when the
// process started (as nohup or a shell's background job leaves them) stays
// ignored: whoever started it asked that this signal not stop it.

#include <signal.h>

namespace kv {

inline constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The stop signals not ignored at the time of the call: ask it before any
// handler for them is set.
sigset_t StopSignalsNotIgnored();

} // namespace kv
