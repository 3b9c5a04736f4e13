/*
 * Checks the text helpers in platform/Text.h with tables of cases; each loop labels a failed
 * expectation with its input, so the failing case shows in the output.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv {
namespace {

// A number is read as far as it goes: "12abc" gives 12, "1e" gives 1 because the exponent has no
// digits, "1,234" stops at the comma, and text with no number gives 0.
TEST(NumberValue, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{".50", 0.5}, {"-.50", -0.5},   {"12abc", 12}, {"abc", 0},
                 {"", 0},      {"  7.25", 7.25}, {"-", 0},      {"1e3", 1000},
                 {"1e", 1},    {"+3", 3},        {"1,234", 1},  {"0.0", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << c.text;
}

// Fractions are cut toward zero, so "-7.9" gives -7, and "1e30" is expected to stop at INT64_MAX.
TEST(IntegerValue, TruncatesTheLeadingNumber) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {{"17", 17},
                 {"  -42x", -42},
                 {"+3", 3},
                 {"-7.9", -7},
                 {"12.9", 12},
                 {"1e3", 1000},
                 {"1e", 1},
                 {"1e30", INT64_MAX},
                 {"999999999999999", 999999999999999},
                 {"0012", 12},
                 {"", 0},
                 {"-", 0},
                 {".9", 0},
                 {"abc", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IntegerValue(c.text), c.value) << c.text;
}

// '#' drops a leading zero, '0' pads without cutting (12345 stays whole under "0000"), ".##" drops
// trailing zeros, and a result that rounds to zero loses its sign. Grouping follows the carry:
// 999.995 becomes "1,000.00".
TEST(FormatNumber, Patterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {0.5, "-#.00", ".50"},
        {-0.5, "-#.00", "-.50"},
        {0, "-#.00", ".00"},
        {1234.5, "-#.00", "1234.50"},
        {-12.3, "-#.00", "-12.30"},
        {0.25, "-#.##", ".25"},
        {-1234.5, "-#.##", "-1234.5"},
        {100, "-#.##", "100"},
        {1110, "0000", "1110"},
        {10, "0000", "0010"},
        {12345, "0000", "12345"},
        {7, "00", "07"},
        {-0.001, "-#.00", ".00"},
        {-3, "-0.00", "-3.00"},
        {0.5, "-0.00", "0.50"},
        {0.5, "-#,##0.00", "0.50"},
        {999.994, "-#,##0.00", "999.99"},
        {999.995, "-#,##0.00", "1,000.00"},
        {-1234567.891, "-#,##0.00", "-1,234,567.89"},
        {123456, "-#,##0.00", "123,456.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// Negative zero prints as "0", and 0.1 + 0.2 keeps the digits that tell it apart from 0.3.
TEST(NumberText, PlainDecimalsNeverExponents) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"},
                 {0.33, "0.33"},
                 {1500000, "1500000"},
                 {-1, "-1"},
                 {0, "0"},
                 {-0.0, "0"},
                 {1e21, "1000000000000000000000"},
                 {0.0001, "0.0001"},
                 {25.99, "25.99"},
                 {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    // The smallest positive double written out is "0." and 324 decimals, 326 characters in all.
    EXPECT_EQ(NumberText(5e-324).size(), 326u) << "the smallest number still fits";
}

// A multi-byte UTF-8 character is kept or dropped whole; the second check requires the prefix to
// hold min(characters in text, count) characters.
TEST(Text, FirstCharactersCountsUtf8Characters) {
    struct Case {
        const char* text;
        std::size_t count;
        const char* first;
    } cases[] = {{"abc", 2, "ab"},
                 {"abc", 9, "abc"},
                 {"abc", 0, ""},
                 {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
                 {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
                 {"ÉCOLE", 3, "ÉCO"},
                 {"ÀÉÎÕ", 3, "ÀÉÎ"},
                 {"", 3, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FirstCharacters(c.text, c.count), c.first) << c.text << " " << c.count;
        EXPECT_EQ(CharacterCount(c.first), std::min(CharacterCount(c.text), c.count)) << c.text;
    }
}

TEST(Text, DigitTexts) {
    EXPECT_EQ(HexText(26), "1A");
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(BinaryText(5), "101");
    EXPECT_EQ(PadLeft(BinaryText(5), 8, '0'), "00000101");
}

TEST(Text, CaseBlindCompareAndSearch) {
    EXPECT_TRUE(EqualsCaseBlind("Chacc.DAT", "chacc.dat"));
    EXPECT_EQ(FindCaseBlind("xxRESERVEDxx", "reserved"), 2u);
    EXPECT_TRUE(EndsWithCaseBlind("chacc.DAT", ".dat"));
    // Only the first match, ".DAT", is replaced; the later ".dat" stays.
    EXPECT_EQ(ReplaceFirstCaseBlind("a.DAT.dat", ".dat", ""), "a.dat");
}

// Folding maps one character to one inside Latin-1, so pairs that change length or leave Latin-1
// stay unequal. EqualsCaseBlind must also agree with comparing FoldCase results, and texts it
// finds equal must hash alike.
TEST(Text, CaseBlindEqualityAndHashFoldLatin1CapitalsOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Café", "CAFÉ", true},
        {"ÀÉÎÕÜÞ", "àéîõüþ", true},
        {"×", "÷", false},  // the multiplication sign is no capital of the division sign
        {"ß", "SS", false}, // no letter changes its length
        {"ÿ", "Ÿ", false},  // Ÿ lies outside Latin-1
        {"Ab1@", "aB1@", true},
        {"\xC3"
         "A",
         "\xC3"
         "a",
         false}, // a Latin-1 lead byte: the byte after it is not ASCII
        {"abc", "abd", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsCaseBlind(c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(EqualsCaseBlind(c.a, c.b), FoldCase(c.a) == FoldCase(c.b)) << c.a << " " << c.b;
        if (c.equal) {
            EXPECT_EQ(HashCaseBlind(c.a), HashCaseBlind(c.b)) << c.a << " " << c.b;
        }
    }
    EXPECT_NE(HashCaseBlind("SMI000"), HashCaseBlind("SMI001"));
}

TEST(Text, Latin1BecomesUtf8) {
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "café");
    // The length-2 string keeps its zero byte, and bytes below 0x80 pass through unchanged.
    EXPECT_EQ(Latin1ToUtf8(std::string("\x00\x7F", 2)), std::string("\x00\x7F", 2));
}

// Fields count from 1: field 3 of "a@b@@d" is the empty one between two separators, and "" has no
// fields at all.
TEST(Text, Fields) {
    EXPECT_EQ(NthField("a@b@@d", "@", 2), "b");
    EXPECT_EQ(NthField("a@b@@d", "@", 3), "");
    EXPECT_EQ(NthField("a@b", "@", 9), "");
    EXPECT_EQ(CountFields("a@b@@d", "@"), 4u);
    EXPECT_EQ(CountFields("", "@"), 0u);
}

} // namespace
} // namespace kv
