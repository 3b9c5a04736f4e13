/*
 * Checks the ordered dictionary: keys keep the order they were first added in and their first
 * spelling, lookups ignore letter case, Latin-1 letters in UTF-8 included, and a missing key
 * raises an error naming it. Removal shifts later entries down, and every key stays found as the
 * index grows, is rebuilt, copied and moved.
 */
#include "platform/OrderedDict.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(OrderedDict, KeepsInsertionOrderAndFirstSpelling) {
    TextDict dict;
    dict.Set("Zulu", "1");
    dict.Set("alpha", "2");
    // The same key in another case replaces the value, but the key keeps the spelling "Zulu" and
    // its first place.
    dict.Set("ZULU", "3");
    ASSERT_EQ(dict.Count(), 2u);
    EXPECT_EQ(dict.Key(0), "Zulu");
    EXPECT_EQ(dict.ValueAt(0), "3");
    EXPECT_EQ(dict.Key(1), "alpha");
}

TEST(OrderedDict, TryAddKeepsAValueAlreadyThere) {
    TextDict dict;
    EXPECT_EQ(dict.TryAdd("Zulu", "1"), (std::pair<std::size_t, bool>{0, true}));
    EXPECT_EQ(dict.TryAdd("alpha", "2"), (std::pair<std::size_t, bool>{1, true}));
    // "ZULU" matches "Zulu", so nothing is added: the pair gives the existing place 0 and false,
    // and the value stays "1".
    EXPECT_EQ(dict.TryAdd("ZULU", "3"), (std::pair<std::size_t, bool>{0, false}));
    EXPECT_EQ(dict.ValueAt(0), "1");
    EXPECT_EQ(dict.Key(0), "Zulu");
    EXPECT_EQ(dict.Count(), 2u);
}

TEST(OrderedDict, LooksUpWithoutRegardToCaseIncludingLatin1Letters) {
    TextDict dict;
    dict.Set("Café", "x");
    EXPECT_TRUE(dict.HasKey("CAFÉ"));
    EXPECT_EQ(dict.Value("cafÉ"), "x");
    // The accent is part of the key, so "cafe" without it is a different key.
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
    // Lookup returns the given fallback instead of throwing.
    EXPECT_EQ(dict.Lookup("nope", "fallback"), "fallback");
}

TEST(OrderedDict, RemoveShiftsLaterPositions) {
    TextDict dict;
    for (const char* k : {"a", "b", "c"})
        dict.Set(k, k);
    // Removal matches in any case; "c" moves from place 2 to 1, so a later Set appends at place 2.
    EXPECT_TRUE(dict.Remove("B"));
    EXPECT_EQ(dict.Key(1), "c");
    EXPECT_EQ(dict.Value("c"), "c");
    dict.Set("d", "d");
    EXPECT_EQ(dict.Key(2), "d");
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0u);
    EXPECT_FALSE(dict.HasKey("a"));
    dict.Set("A", "again");
    EXPECT_EQ(dict.Value("a"), "again");
}

TEST(OrderedDict, EveryKeyIsFoundAsTheDictionaryGrows) {
    OrderedDict<int> dict;
    for (int i = 0; i < 20000; ++i)
        dict.Set("Key" + std::to_string(i), i);
    // Reserve comes after 20000 entries, and more keys starting with É follow, so the index must
    // find both the old and the new.
    dict.Reserve(50000);
    for (int i = 20000; i < 30000; ++i)
        dict.Set("\xC3\x89" + std::to_string(i), i); // É
    ASSERT_EQ(dict.Count(), 30000u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(dict.Value("kEY" + std::to_string(i)), i) << i;
    for (int i = 20000; i < 30000; ++i)
        ASSERT_EQ(dict.Value("\xC3\xA9" + std::to_string(i)), i) << i; // é
    EXPECT_FALSE(dict.HasKey("Key30000"));
    // Removing the first key shifts all 29999 others down one place.
    EXPECT_TRUE(dict.Remove("key0"));
    EXPECT_EQ(dict.Key(0), "Key1");
    EXPECT_EQ(dict.Value("KEY19999"), 19999) << "still found after the index is rebuilt";
    EXPECT_EQ(dict.Value("\xC3\xA9"
                         "29999"),
              29999);
}

// Many keys: the index grows and is rebuilt on removal, and every key is still
// found, in any letter case, at its place in the order.
TEST(OrderedDict, ManyKeysStayFoundThroughGrowthAndRemoval) {
    TextDict dict;
    // Reserving only 100 makes the index grow many times over the 20000 insertions.
    dict.Reserve(100);
    constexpr int kKeys = 20000;
    for (int i = 0; i < kKeys; ++i)
        dict.Set("Key" + std::to_string(i) + "é", std::to_string(i));
    ASSERT_EQ(dict.Count(), static_cast<std::size_t>(kKeys));
    for (int i = 0; i < kKeys; i += 7)
        ASSERT_EQ(dict.Value("KEY" + std::to_string(i) + "É"), std::to_string(i)) << i;
    EXPECT_FALSE(dict.HasKey("Key" + std::to_string(kKeys)));

    std::vector<int> kept;
    // Every 200th key is removed, 100 in all, leaving 19900 numbers in kept, in order.
    for (int i = 0; i < kKeys; ++i)
        if (i % 200 == 0)
            ASSERT_TRUE(dict.Remove("key" + std::to_string(i) + "é"));
        else
            kept.push_back(i);
    ASSERT_EQ(dict.Count(), kept.size());
    for (std::size_t position = 0; position < kept.size(); position += 13) {
        const std::string number = std::to_string(kept[position]);
        ASSERT_EQ(dict.Key(position), "Key" + number + "é");
        ASSERT_EQ(dict.Value(dict.Key(position)), number);
    }
    EXPECT_FALSE(dict.HasKey("Key0é"));
    dict.Set("Key0é", "again");
    // A removed key added again goes to the end, not back to its old place.
    EXPECT_EQ(dict.Key(dict.Count() - 1), "Key0é");
}

TEST(OrderedDict, CopiesFindTheirOwnEntries) {
    TextDict original;
    for (const char* key : {"a", "b", "c"})
        original.Set(key, key);
    TextDict copy = original;
    // Changes to the original after copying must not reach the copy.
    original.Set("a", "changed");
    original.Clear();
    EXPECT_EQ(copy.Value("A"), "a");
    EXPECT_EQ(copy.Count(), 3u);
    EXPECT_FALSE(original.HasKey("a"));
}

TEST(OrderedDict, AMovedFromDictionaryIsEmptyAndTakesNewKeys) {
    TextDict original;
    for (int i = 0; i < 100; ++i)
        original.Set("key" + std::to_string(i), "value");
    TextDict moved = std::move(original);
    EXPECT_EQ(moved.Count(), 100u);
    // Reused after the move, as a run reuses its indexes.
    original.Set("x", "y"); // NOLINT(bugprone-use-after-move)
    // Each dictionary is moved out and back, so a move-assigned dictionary must still answer
    // lookups.
    for (TextDict* dict : {&original, &moved}) {
        TextDict other = std::move(*dict);
        *dict = std::move(other);
    }
    EXPECT_EQ(original.Count(), 1u);
    EXPECT_EQ(original.Value("X"), "y");
    EXPECT_FALSE(original.HasKey("key1"));
    EXPECT_EQ(moved.Value("KEY99"), "value");
}

} // namespace
} // namespace kv
