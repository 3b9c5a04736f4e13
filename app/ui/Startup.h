#pragma once
// Start-up of the converter, in order: the file types, the application object
// with its version data and menu bar, the menu handlers, the event loop; in it
// the open event (the MYOB file, the Korvane channel, the settings window) and
// then the late step that makes the hidden default table browser.

#include "platform/Services.h"

class QApplication;

namespace kv {

// The program's exit status when no conversion of the session finished
// cleanly: none finished, or those that did had failed imports.
inline constexpr int kNoCleanConversion = 1;

// The program's entry; answers the exit code.
int _Main(int argc, char** argv);

// Start-up and the event loop of the converter with the given desktop
// services; answers the exit code once the application quits: 0 when a
// conversion of the session finished cleanly (App::FinishedCleanly), whatever
// later runs did; kNoCleanConversion when none did (no file chosen, the window
// closed before a run or after runs that stopped or had failed imports); or the
// code the application quit with when not 0.
int RunConverter(QApplication& application, Services services);

} // namespace kv
