#pragma once
// A step's own status texts in the settings window's label.

#include <string>

#include "app/StatusLabel.h"

namespace kv {

// Sets the text and repaints at once: the run blocks the event loop.
inline void ShowStatus(StatusLabel& status, const std::string& text) {
    status.SetText(text);
    status.Repaint();
}

} // namespace kv
