#pragma once
// The desktop services of the running program: Qt's message box, beep and
// open dialog; the clock and the pause are the system's own.

#include "platform/Services.h"

namespace kv {

// Services for the running program; valid while the QApplication lives.
Services QtServices();

} // namespace kv
