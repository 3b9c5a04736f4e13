#pragma once
// A status label that keeps every text a step shows.

#include <string>
#include <vector>

#include "app/StatusLabel.h"

namespace kv::test {

class RecordingStatus : public StatusLabel {
  public:
    void SetText(const std::string& text) override { texts.push_back(text); }
    void Repaint() override {}
    std::vector<std::string> texts;
};

} // namespace kv::test
