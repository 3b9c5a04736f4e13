// The stand-in's time options take whole milliseconds up to ten minutes; an
// idle limit of 0 would close every connection at once, so it needs at least 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvane_standin/StandinSettings.h"

namespace kv::standin {
namespace {

using namespace std::chrono_literals;

TEST(StandinSettings, TimeOptionsTakeWholeMillisecondsUpToTenMinutes) {
    // Bounds in milliseconds: 600000 is ten minutes and accepted, 600001 refused; the twenty-digit
    // value is too large for a 64-bit integer, and fractions, units, signs and empty text are
    // refused.
    struct Case {
        const char* option;
        const char* value;
        bool accepted;
    } cases[] = {
        {"--busy-timeout", "0", true},       {"--busy-timeout", "600000", true},
        {"--busy-timeout", "600001", false}, {"--busy-timeout", "-1", false},
        {"--busy-timeout", "1.5", false},    {"--busy-timeout", "", false},
        {"--idle-limit", "1", true},         {"--idle-limit", "0", false},
        {"--idle-limit", "600000", true},    {"--idle-limit", "99999999999999999999", false},
        {"--idle-limit", "10s", false},
    };
    for (const Case& test : cases) {
        std::string problem;
        // The socket option is always given, so only the time option decides acceptance.
        const auto settings =
            ParseSettings({"--socket", "/tmp/x.sock", test.option, test.value}, problem);
        EXPECT_EQ(settings.has_value(), test.accepted) << test.option << " " << test.value;
        // A refusal must explain itself in problem and an acceptance leave it empty.
        EXPECT_EQ(problem.empty(), test.accepted) << problem;
    }
}

// Both options in one call must land in separate fields, 250 ms and 1500 ms.
TEST(StandinSettings, TimeOptionsSetTheirOwnSetting) {
    std::string problem;
    const auto settings = ParseSettings(
        {"--socket", "/tmp/x.sock", "--busy-timeout", "250", "--idle-limit", "1500"}, problem);
    ASSERT_TRUE(settings) << problem;
    EXPECT_EQ(settings->busyTimeout, 250ms);
    EXPECT_EQ(settings->idleLimit, 1500ms);
}

} // namespace
} // namespace kv::standin
