/*
 * BaseCode turns an item number into a product code. It trims blanks and upper-cases letters,
 * two-byte ones included. It turns inner tabs, spaces and line breaks into underscores, '@' into
 * 'Z', a backslash into '/' and a backquote into an apostrophe, then keeps at most 31 characters.
 * One ProductCodes object remembers every code it has issued: Issue returns the base itself when
 * it is free, and otherwise appends a repeat number (two digits from 02, the plain number past
 * 99), skipping codes already taken. An empty base is issued as ITEM01, ITEM02 and so on, and
 * STOCKADJ and MISC are never issued bare.
 */
#include "convert/cards_items/ProductCodes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kv::cards_items {
namespace {

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(ProductCodesTest, BaseCodeOfAnItemNumber) {
    struct Case {
        std::string itemNumber, base;
    } cases[] = {
        {" wid 4@5\\2 ", "WID_4Z5/2"},
        {"abc-1", "ABC-1"},
        {"", ""},
        {"   ", ""},
        {"tab\there", "TAB_HERE"},
        {"line\r\nend", "LINE__END"},
        {"\tpadded\n", "PADDED"},
        {"back`quote", "BACK'QUOTE"},
        {"caf\xC3\xA9 cr\xC3\xA8me", "CAF\xC3\x89_CR\xC3\x88ME"},
        // 31 characters kept, cut after upper case and trim.
        {"  abcdefghijklmnopqrstuvwxyz0123456789  ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        // Characters, not bytes: 31 two-byte letters stay whole.
        {Repeated("\xC3\xA9", 33), Repeated("\xC3\x89", 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductCodes::BaseCode(c.itemNumber), c.base) << c.itemNumber;
}

// The codes issued for item numbers read in this order.
std::vector<std::string> CodesOf(const std::vector<std::string>& itemNumbers) {
    ProductCodes codes;
    std::vector<std::string> issued;
    for (const std::string& number : itemNumbers)
        issued.push_back(codes.Issue(ProductCodes::BaseCode(number)));
    return issued;
}

// In the third case X02 is already taken when the second X arrives, so that X gets X02. The final
// item number, itself "X02", then gets its suffix appended to X02: X0202. The empty item numbers
// take ITEM01 and ITEM02, so a later "item01" becomes ITEM0102.
TEST(ProductCodesTest, RepeatsAreNumberedAndNeverMeetAnIssuedCode) {
    struct Case {
        const char* what;
        std::vector<std::string> itemNumbers, codes;
    } cases[] = {
        {"letter case and blanks", {"abc-1", "ABC-1", " Abc-1 "}, {"ABC-1", "ABC-102", "ABC-103"}},
        {"a later base code equal to a suffixed one", {"X", "X02", "X"}, {"X", "X02", "X03"}},
        {"a suffixed code equal to an earlier base", {"X", "X", "X02"}, {"X", "X02", "X0202"}},
        {"the pseudo products' codes are reserved",
         {"stockadj", "Misc", "StockAdj"},
         {"STOCKADJ02", "MISC02", "STOCKADJ03"}},
        {"items without a number", {"", " ", "item01"}, {"ITEM01", "ITEM02", "ITEM0102"}},
        {"an item number taken before the empty ones", {"ITEM01", ""}, {"ITEM01", "ITEM02"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodesOf(c.itemNumbers), c.codes) << c.what;
}

// The first issue is bare, issues 2 to 99 get suffixes 02 to 99, and the hundredth gets 100.
TEST(ProductCodesTest, PastNinetyNineRepeatsTheSuffixIsTheRepeatNumber) {
    ProductCodes codes;
    std::vector<std::string> issued;
    for (int i = 0; i < 101; ++i)
        issued.push_back(codes.Issue("A"));
    EXPECT_EQ(issued[0], "A");
    EXPECT_EQ(issued[1], "A02");
    EXPECT_EQ(issued[98], "A99");
    EXPECT_EQ(issued[99], "A100");
    EXPECT_EQ(issued[100], "A101");
    EXPECT_EQ(codes.HighestRepeat(), 101);
}

// At the hundredth issue the three-digit suffix costs the 31-character base its last character.
// For two-byte letters, 60 bytes remain: 30 whole characters.
TEST(ProductCodesTest, ALongBaseCodeIsShortenedByCharactersForALongSuffix) {
    const std::string wide = Repeated("\xC3\x89", 31);
    struct Case {
        std::string base, hundredth;
    } cases[] = {{std::string(31, 'B'), std::string(30, 'B') + "100"},
                 {wide, wide.substr(0, 60) + "100"}};
    for (const auto& c : cases) {
        ProductCodes codes;
        std::string code;
        for (int i = 0; i < 100; ++i)
            code = codes.Issue(c.base);
        EXPECT_EQ(code, c.hundredth);
    }
}

// Z02 to Z150 come from item numbers, zero-padded below 10. Z itself is still free, so the second
// Z must skip every taken suffix up to 150.
TEST(ProductCodesTest, SearchEndsWhenManyCodesAreTaken) {
    ProductCodes codes;
    for (int i = 2; i <= 150; ++i)
        codes.Issue(
            ProductCodes::BaseCode("Z" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    EXPECT_EQ(codes.Issue("Z"), "Z");
    EXPECT_EQ(codes.Issue("Z"), "Z151") << "every suffix up to 150 is another item's code";
    EXPECT_EQ(codes.HighestRepeat(), 151);
}

} // namespace
} // namespace kv::cards_items
