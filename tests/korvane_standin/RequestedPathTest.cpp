// A path or name a request brings is refused whole when no file can have it,
// never cut short where the system would stop reading it.

#include "korvane_standin/RequestedPath.h"

#include <gtest/gtest.h>

namespace kv::standin::test {
namespace {

using namespace std::string_literals;

struct PathCase {
    std::string text;
    const char* why; // nullptr: a file can have it
};

TEST(RequestedPath, ATextNoFileCanHaveIsRefusedWithWhy) {
    const std::string longestName(255, 'n');
    const PathCase cases[] = {
        {"/D/Books.korvane", nullptr},
        {"relative/Books.korvane", nullptr}, // a path, though not one the stand-in takes
        {"/D/" + longestName, nullptr},
        {"/D/Books.korvane\0.bak"s, "it holds a NUL byte"},
        {"", "it is empty"},
        {"/D/" + longestName + "n", "a part of it is longer than the 255 bytes of a name"},
        {"/" + std::string(4095, 'd'), "it is longer than the 4095 bytes of a path"},
        {"/D/", "it names a folder, not a file"},
        {"/D/..", "it names a folder, not a file"},
        {"/D/.", "it names a folder, not a file"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WhyNoFilePath(c.text).value_or("none"), c.why != nullptr ? c.why : "none");
    }
}

TEST(RequestedPath, ANameInAFolderIsOnePart) {
    EXPECT_EQ(WhyNoFileName("cardXfer.impo"), std::nullopt);
    EXPECT_EQ(WhyNoFileName("../Books.korvane").value_or("none"), "it holds a \"/\"");
    EXPECT_EQ(WhyNoFileName("card\0.impo"s).value_or("none"), "it holds a NUL byte");
    EXPECT_EQ(WhyNoFileName("..").value_or("none"), "it names a folder, not a file");
}

} // namespace
} // namespace kv::standin::test
