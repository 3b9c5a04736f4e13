#pragma once
// A reason that ends the conversion run at once, from wherever in a step it is
// found: the run's guard writes the line into the run log and the short text
// into the status label, so the user sees what stopped the run and what to do.

#include <stdexcept>
#include <string>

namespace kv {

class RunStop : public std::runtime_error {
  public:
    RunStop(const std::string& logLine, std::string statusText)
        : std::runtime_error(logLine), statusText_(std::move(statusText)) {}
    const std::string& StatusText() const { return statusText_; }

  private:
    std::string statusText_;
};

} // namespace kv
