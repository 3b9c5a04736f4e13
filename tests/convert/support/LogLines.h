#pragma once
// The run log as lines, for the step tests.

#include <string>
#include <vector>

#include "platform/Text.h"

namespace kv::test {

// The lines of a run log, without the empty text after its last line end.
inline std::vector<std::string> LogLinesOf(const std::string& log) {
    std::vector<std::string> lines = Split(log, "\n");
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace kv::test
