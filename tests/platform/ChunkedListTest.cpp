#include "platform/ChunkedList.h"

#include <string>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Past the doubling chunks into whole large pages and back: every element
// stays where it was put, and removals move the later ones up.
TEST(ChunkedList, KeepsEveryElementInPlaceAcrossChunksOfEverySize) {
    ChunkedList<std::uint64_t, 4> list;
    constexpr std::uint64_t kCount = 700000; // beyond the first full chunk of 262,144
    const std::uint64_t* first = &list.emplace_back(0);
    for (std::uint64_t i = 1; i < kCount; ++i)
        list.emplace_back(i * 3);
    EXPECT_EQ(&list[0], first) << "an element moved as the list grew";
    ASSERT_EQ(list.size(), kCount);
    for (std::uint64_t i = 0; i < kCount; i += 997)
        ASSERT_EQ(list[i], i * 3) << i;
    std::uint64_t position = 0;
    for (std::uint64_t element : list)
        ASSERT_EQ(element, 3 * position++);
    EXPECT_EQ(position, kCount);

    list.erase(1);
    EXPECT_EQ(list[1], 6u);
    EXPECT_EQ(list[list.size() - 1], (kCount - 1) * 3);
    EXPECT_THROW(list.at(list.size()), std::out_of_range);
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(ChunkedList, CopiesAndMovesOwnTheirElements) {
    ChunkedList<std::string> list;
    for (int i = 0; i < 100; ++i)
        list.emplace_back("a text too long for the string itself " + std::to_string(i));
    ChunkedList<std::string> copy = list;
    list[5] = "changed";
    EXPECT_EQ(copy[5], "a text too long for the string itself 5");
    ChunkedList<std::string> moved = std::move(copy);
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(moved[99], "a text too long for the string itself 99");
    moved.pop_back();
    EXPECT_EQ(moved.size(), 99u);
    copy = moved;
    EXPECT_EQ(copy.size(), 99u);
}

} // namespace
} // namespace kv
