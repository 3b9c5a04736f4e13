// The set an import checks codes and references against compares as the
// document's text columns do: A to Z without regard to case, nothing else.

#include <gtest/gtest.h>

#include <string>

#include "korvane_standin/CodeSet.h"

namespace kv::standin {
namespace {

TEST(CodeSet, FindsATextInAnyCaseOfAToZOnly) {
    CodeSet codes;
    for (const char* code : {"Widget", "caf\xC3\xA9", "", "AB"})
        codes.Insert(code);
    struct Case {
        const char* text;
        bool found;
    } cases[] = {
        {"WIDGET", true},
        {"widget", true},
        {"Widget ", false},
        {"CAF\xC3\xA9", true},
        {"caf\xC3\x89", false}, // É is not é, as SQLite compares
        {"", true},
        {"A", false},
        {"ABC", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(codes.Contains(test.text), test.found) << test.text;
}

TEST(CodeSet, KeepsEveryTextAsItGrows) {
    CodeSet codes;
    EXPECT_FALSE(codes.Contains("C1"));
    for (int i = 0; i < 100'000; ++i)
        codes.Insert("C" + std::to_string(i));
    codes.Insert("c7"); // already there
    for (int i = 0; i < 100'000; ++i) {
        ASSERT_TRUE(codes.Contains("c" + std::to_string(i))) << i;
        ASSERT_FALSE(codes.Contains("C" + std::to_string(i) + "x")) << i;
    }
}

} // namespace
} // namespace kv::standin
