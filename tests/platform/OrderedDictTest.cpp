#include "platform/OrderedDict.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(OrderedDict, KeepsInsertionOrderAndFirstSpelling) {
    TextDict dict;
    dict.Set("Zulu", "1");
    dict.Set("alpha", "2");
    dict.Set("ZULU", "3");
    ASSERT_EQ(dict.Count(), 2u);
    EXPECT_EQ(dict.Key(0), "Zulu");
    EXPECT_EQ(dict.ValueAt(0), "3");
    EXPECT_EQ(dict.Key(1), "alpha");
}

TEST(OrderedDict, LooksUpWithoutRegardToCaseIncludingLatin1Letters) {
    TextDict dict;
    dict.Set("Café", "x");
    EXPECT_TRUE(dict.HasKey("CAFÉ"));
    EXPECT_EQ(dict.Value("cafÉ"), "x");
    EXPECT_FALSE(dict.HasKey("cafe"));
}

TEST(OrderedDict, MissingKeyRaisesTypedErrorNamingTheKey) {
    TextDict dict;
    try {
        (void)dict.Value("nope");
        FAIL();
    } catch (const MissingKeyError& e) {
        EXPECT_EQ(e.Key(), "nope");
    }
    EXPECT_EQ(dict.Lookup("nope", "fallback"), "fallback");
}

TEST(OrderedDict, RemoveShiftsLaterPositions) {
    TextDict dict;
    for (const char* k : {"a", "b", "c"})
        dict.Set(k, k);
    EXPECT_TRUE(dict.Remove("B"));
    EXPECT_EQ(dict.Key(1), "c");
    EXPECT_EQ(dict.Value("c"), "c");
    dict.Set("d", "d");
    EXPECT_EQ(dict.Key(2), "d");
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0u);
}

} // namespace
} // namespace kv
