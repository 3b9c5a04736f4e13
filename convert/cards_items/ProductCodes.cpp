/*
 * Issues product codes. texts_ keeps every text seen so far: base codes with the last repeat
 * number each took, and codes already issued. The reserved pseudo product codes are marked as
 * issued from the start, so Issue passes over them just as it passes over any code already handed
 * out.
 */
#include "convert/cards_items/ProductCodes.h"

#include <algorithm>
#include <iterator>

#include "app/ImportFile.h"
#include "platform/Text.h"

namespace kv::cards_items {

namespace {

// The codes of the pseudo products the conversion makes itself.
constexpr const char* kReservedCodes[] = {"StockAdj", "Misc"};
// Items without a number are numbered under this stem.
const std::string kUnnumberedStem = "ITEM";
constexpr std::int64_t kLastTwoDigitRepeat = 99;

std::string WithRepeatSuffix(const std::string& stem, std::int64_t repeat) {
    if (repeat <= kLastTwoDigitRepeat)
        return stem + (repeat < 10 ? "0" : "") + DecimalText(repeat);
    const std::string digits = DecimalText(repeat);
    // Past 99 the stem is cut to leave room for the digits; repeat 100 keeps 30 characters, so the
    // code is at most 33.
    return std::string(FirstCharacters(stem, kMaxProductCodeLength - digits.size())) + digits;
}

} // namespace

ProductCodes::ProductCodes(std::size_t items) {
    texts_.Reserve(items + std::size(kReservedCodes));
    for (const char* code : kReservedCodes)
        texts_.Set(code, {.issued = true});
}

std::string ProductCodes::BaseCode(std::string_view itemNumber) {
    const std::string text = ImportCell(std::string(itemNumber));
    std::string base(FirstCharacters(Trim(UpperCase(text)), kMaxBaseCodeLength));
    for (char& c : base) {
        if (c == ' ')
            c = '_';
        else if (c == '@')
            c = 'Z';
        else if (c == '\\')
            c = '/';
        else if (c == '`')
            c = '\'';
    }
    return base;
}

std::string ProductCodes::Issue(const std::string& baseCode) {
    const bool unnumbered = baseCode.empty();
    const std::string& stem = unnumbered ? kUnnumberedStem : baseCode;
    // The index of the base code's entry, which is added with repeat 0 the first time it is seen.
    const std::size_t base = unnumbered ? 0 : texts_.TryAdd(baseCode, {}).first;
    std::int64_t repeat = unnumbered ? unnumberedRepeat_ : texts_.ValueAt(base).repeat;
    std::string code;
    for (;;) {
        ++repeat;
        // The first repeat of a numbered base code is the base code itself; unnumbered items start
        // straight at ITEM01.
        const bool bare = repeat == 1 && !unnumbered;
        code = bare ? stem : WithRepeatSuffix(stem, repeat);
        // A suffixed code becomes an entry of its own. Two items "A" get A and A02, and a later
        // item numbered "A02" then gets A0202.
        CodeText& text = texts_.ValueAt(bare ? base : texts_.TryAdd(code, {}).first);
        if (!text.issued) {
            text.issued = true;
            break;
        }
    }
    (unnumbered ? unnumberedRepeat_ : texts_.ValueAt(base).repeat) = repeat;
    highest_ = std::max(highest_, repeat);
    return code;
}

} // namespace kv::cards_items
