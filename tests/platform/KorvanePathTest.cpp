/*
 * Checks that POSIX and Korvane paths turn into each other: a leading slash is dropped, slashes
 * become colons, and a colon inside a name becomes a slash.
 */
#include "platform/KorvanePath.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(KorvanePath, ConvertsBothWaysKeepingColonsInNames) {
    struct Case {
        const char* posix;
        const char* korvane;
    } cases[] = {
        {"/home/me/Company.kvn", "home:me:Company.kvn"},
        {"/home/me/a:b.kvn", "home:me:a/b.kvn"},
        {"/tmp/Korvane Custom Plug-Ins/", "tmp:Korvane Custom Plug-Ins:"},
    };
    // Each case must convert both ways, so neither direction loses anything.
    for (const auto& c : cases) {
        EXPECT_EQ(PosixToKorvanePath(c.posix), c.korvane);
        EXPECT_EQ(KorvaneToPosixPath(c.korvane), c.posix);
    }
}

} // namespace
} // namespace kv
