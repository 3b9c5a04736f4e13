// The compact record list answers like an insertion-ordered dictionary of
// record-ID texts, whatever the IDs look like.

#include <gtest/gtest.h>

#include "reader/RecordIndex.h"

namespace kv {
namespace {

// Keys are id*3 for ids 1 to 10000, with values id*100. Position 9999 holds id 10000 and so the
// value 1000000. Key "300" is id 100 and so 10000. "7" is no multiple of 3, so Value throws.
TEST(RecordIndex, RisingIDsAreFoundAndKeepTheirOrder) {
    RecordIndex list;
    for (std::uint32_t id = 1; id <= 10000; ++id)
        list.SetID(id * 3, id * 100);
    ASSERT_EQ(list.Count(), 10000u);
    EXPECT_EQ(list.Key(0), "3");
    EXPECT_EQ(list.ValueAt(9999), 1000000);
    EXPECT_EQ(list.Value("300"), 10000);
    EXPECT_FALSE(list.HasKey("301"));
    EXPECT_FALSE(list.HasKey("0300")) << "only the plain decimal text is a key";
    EXPECT_FALSE(list.HasKey(" 300"));
    EXPECT_EQ(list.FindID(30000), 1000000);
    EXPECT_FALSE(list.FindID(-1));
    EXPECT_FALSE(list.FindID(std::int64_t{1} << 40));
    EXPECT_THROW(list.Value("7"), MissingKeyError);
    EXPECT_THROW(list.Key(10000), std::out_of_range);
    // The bound works out to 2*10000*8+1024 = 161024 bytes.
    EXPECT_LE(list.MemoryBytes(), 2 * 10000u * 8 + 1024) << "8 bytes a record, chunks doubling";
}

// "5" keeps position 0 and ends with 3. "9" stays at position 1 and ends with 5. "2" is appended
// at 2, so there are three entries.
TEST(RecordIndex, RepeatedKeyKeepsItsPlaceAndTakesTheNewValue) {
    RecordIndex list;
    list.Set("5", 1);
    list.Set("9", 2);
    list.Set("5", 3); // out of order from here: the list keeps a hash of positions
    list.Set("2", 4);
    list.Set("9", 5);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Key(0), "5");
    EXPECT_EQ(list.ValueAt(0), 3);
    EXPECT_EQ(list.Key(2), "2");
    EXPECT_EQ(list.Value("9"), 5);
    EXPECT_EQ(list.Value("2"), 4);
}

// 7919 shares no factor with 50000, so i*7919 mod 50000 reaches each ID from 0 to 49999 exactly
// once, in scrambled order. The largest product, about 3.96e8, fits in 32 bits.
TEST(RecordIndex, IDsInAnyOrderAreFound) {
    RecordIndex list;
    for (std::uint32_t i = 0; i < 50000; ++i)
        list.SetID((i * 7919u) % 50000u, i);
    ASSERT_EQ(list.Count(), 50000u);
    for (std::uint32_t i = 0; i < 50000; i += 97)
        EXPECT_EQ(list.FindID((i * 7919u) % 50000u), i);
}

// "0012" is not plain decimal text, so it stays a key apart from "12". "abc" and "ABC" are one
// key, so the five entries are 7, 12, *ERR 59/2*, 0012 and abc.
TEST(RecordIndex, OtherKeyTextsFallBackToTheDictionaryWithoutLosingEntries) {
    RecordIndex list;
    list.SetID(7, 70);
    list.Set("12", 120);
    list.Set("*ERR 59/2*", 5);
    list.Set("0012", 6);
    list.Set("abc", 1);
    list.Set("ABC", 2);
    ASSERT_EQ(list.Count(), 5u);
    EXPECT_EQ(list.Key(1), "12");
    EXPECT_EQ(list.FindID(7), 70);
    EXPECT_EQ(list.Value("0012"), 6);
    EXPECT_EQ(list.Value("abc"), 2) << "letter case is ignored";
    EXPECT_TRUE(list.HasKey("*err 59/2*"));
}

} // namespace
} // namespace kv
