#pragma once
#include <string>

namespace kv {

// The settings window's status label as the run writes to it.
class StatusLabel {
  public:
    virtual ~StatusLabel() = default;
    virtual void SetText(const std::string& text) = 0;
    // Repaints now: the run blocks the event loop.
    virtual void Repaint() = 0;
};

} // namespace kv
