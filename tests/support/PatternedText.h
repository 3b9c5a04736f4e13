#pragma once
// Large texts no two places of which read alike, so that a byte lost, doubled
// or sent out of place on the way shows, and their comparison that names the
// first byte apart instead of printing megabytes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace kv::test {

// Eight hexadecimal digits counting up: "00000000000000010000000200...".
inline std::string PatternedText(std::size_t size) {
    std::string text;
    text.reserve(size + 8);
    char block[9];
    for (unsigned long count = 0; text.size() < size; ++count) {
        std::snprintf(block, sizeof block, "%08lx", count);
        text.append(block, 8);
    }
    text.resize(size);
    return text;
}

inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, the first apart at byte " << at;
}

} // namespace kv::test
