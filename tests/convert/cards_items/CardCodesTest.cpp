/*
 * Checks how card codes are built from card names. CodePrefix turns a name into a three-character
 * prefix. CardCodes then appends a per-prefix counter in the order cards are issued, and records
 * each card's record ID against its code in an index taken out afterwards. Characters are counted,
 * not bytes. Prefixes are capitalized, so spellings that differ only in case share one counter.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/cards_items/CardCodes.h"
#include "platform/Text.h"

namespace kv::cards_items {
namespace {

// Dots and blanks are dropped and the first three remaining characters are capitalized. '@'
// becomes Z ("a@b" gives AZB), and a short result is padded with '0' to three: "Li" gives LI0,
// while "" and ". . ." give 000. Other punctuation, such as the apostrophe and the comma, stays in
// the prefix. The last case has two characters, so it is padded with a single 0.
TEST(CodePrefix, FromTheNameWithoutDotsAndBlanksInCapitals) {
    struct Case {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"A.B. Smith & Co", "ABS"},
        {"Absolute Audio", "ABS"},
        {"@home", "ZHO"},
        {"a@b", "AZB"},
        {"Li", "LI0"},
        {"AB", "AB0"},
        {"AB0 Holdings", "AB0"},
        {"", "000"},
        {". . .", "000"},
        {"J. R. Hartley", "JRH"},
        {"3M Australia", "3MA"},
        {"O'Brien", "O'B"},
        {"K,T Couriers", "K,T"},
        {"\xC3\xA9lodie", "\xC3\x89LO"},          // é counts as one character, É in capitals
        {"\xC3\x85ngstr\xC3\xB6m", "\xC3\x85NG"}, // Å
        {"\xC3\xBFvonne", "\xC3\xBFVO"},          // ÿ has no capital in Latin-1
        {"Mu\xC3\x9F", "MU\xC3\x9F"},             // nor has ß
        {"\xC3\xA0\xC3\xA9", "\xC3\x80\xC3\x89"
                             "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePrefix(c.name), c.prefix) << c.name;
}

// Names in reading order and the codes they get.
TEST(CardCodes, NumberEachPrefixInReadingOrder) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> codes;
    } cases[] = {
        {{"A.B. Smith & Co", "Absolute Audio", "@home", "Li"},
         {"ABS000", "ABS001", "ZHO000", "LI0000"}},
        {{"Smith Ltd", "smith & sons", "SMITH"}, {"SMI000", "SMI001", "SMI002"}},
        // A short prefix filled with "0" and a prefix ending in "0" share their codes.
        {{"AB", "AB0 Holdings", "ab", "A.B.0"}, {"AB0000", "AB0001", "AB0002", "AB0003"}},
        {{"", ". . .", ""}, {"000000", "000001", "000002"}},
        {{"\xC3\xA9lodie", "\xC3\x89LODIE", "Elodie"},
         {"\xC3\x89LO000", "\xC3\x89LO001", "ELO000"}},
    };
    for (const auto& c : cases) {
        CardCodes codes(c.names.size());
        std::vector<std::string> issued;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // Record IDs are issued as "1", "2" and so on, so the index can be checked below by
            // position against the issue order.
            const CardCodes::Issued code = codes.Issue(std::to_string(i + 1), c.names[i]);
            // No prefix gets a thousand names here, so no counter passes 999.
            EXPECT_FALSE(code.beyondThreeDigits);
            issued.push_back(code.code);
        }
        EXPECT_EQ(issued, c.codes);
        // TakeIndex hands over the record-ID-to-code dictionary, and its keys come back in the
        // order Issue was called.
        const TextDict index = codes.TakeIndex();
        ASSERT_EQ(index.Count(), c.codes.size());
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(index.Key(i), std::to_string(i + 1));
            EXPECT_EQ(index.ValueAt(i), c.codes[i]);
        }
    }
}

TEST(CardCodes, PastNineHundredNinetyNineMoreDigitsAndEveryCodeUnique) {
    // 2100 rounds give 2100 Smiths under SMI and 2100 Absolute Audio cards under ABS, so both
    // counters run from 000 up to 2099.
    constexpr int kCards = 2100;
    CardCodes codes(0); // no room reserved: the indexes grow as cards come
    std::set<std::string> folded;
    std::vector<CardCodes::Issued> issued;
    for (int i = 0; i < kCards; ++i) {
        // Smiths in three spellings, with Absolute Audio between them.
        const char* name = i % 3 == 0 ? "Smith Ltd" : i % 3 == 1 ? "smith & sons" : "S.M.I.";
        issued.push_back(codes.Issue(std::to_string(2 * i + 1), name));
        // Codes are folded to one case before they are counted, so two codes that differ only in
        // case would show up as a clash.
        folded.insert(FoldCase(issued.back().code));
        issued.push_back(codes.Issue(std::to_string(2 * i + 2), "Absolute Audio"));
        folded.insert(FoldCase(issued.back().code));
    }
    EXPECT_EQ(folded.size(), issued.size()) << "two cards share a code";
    // Smiths sit at even positions of issued and Absolute Audio at odd ones. Position 1998 is
    // round 999, the 1000th Smith, giving SMI999. Position 2000 is round 1000, giving SMI1000 with
    // four digits and the beyond flag set. Position 4198 is round 2099, giving SMI2099.
    struct Case {
        std::size_t card;
        const char* code;
        bool beyond;
    } cases[] = {{0, "SMI000", false},    {1, "ABS000", false},    {1998, "SMI999", false},
                 {2000, "SMI1000", true}, {2001, "ABS1000", true}, {4198, "SMI2099", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(issued[c.card].code, c.code) << c.card;
        EXPECT_EQ(issued[c.card].beyondThreeDigits, c.beyond) << c.card;
    }
}

} // namespace
} // namespace kv::cards_items
