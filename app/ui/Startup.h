#pragma once
// Start-up of the converter, in order: the file types, the application object
// with its version data and menu bar, the menu handlers, the event loop; in it
// the open event (the MYOB file, the Korvane channel, the settings window) and
// then the late step that makes the hidden default table browser.

#include "platform/Services.h"

class QApplication;

namespace kv {

// The program's entry; answers the exit code.
int _Main(int argc, char** argv);

// Start-up and the event loop of the converter with the given desktop
// services; answers the exit code once the application quits.
int RunConverter(QApplication& application, Services services);

} // namespace kv
