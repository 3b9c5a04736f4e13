#include "convert/cards_items/ProductCodes.h"

#include <algorithm>

#include "platform/Text.h"

namespace kv::cards_items {

namespace {

// The codes of the pseudo products the conversion makes itself.
constexpr const char* kReservedCodes[] = {"StockAdj", "Misc"};
// Items without a number are numbered under this stem.
constexpr const char* kUnnumberedStem = "ITEM";
constexpr std::int64_t kLastTwoDigitRepeat = 99;

std::string WithRepeatSuffix(const std::string& stem, std::int64_t repeat) {
    if (repeat <= kLastTwoDigitRepeat)
        return stem + (repeat < 10 ? "0" : "") + DecimalText(repeat);
    const std::string digits = DecimalText(repeat);
    return FirstCharacters(stem, kMaxProductCodeLength - digits.size()) + digits;
}

} // namespace

ProductCodes::ProductCodes() {
    for (const char* code : kReservedCodes)
        issued_.Set(code, true);
}

std::string ProductCodes::BaseCode(std::string_view itemNumber) {
    std::string text(itemNumber);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    std::string base = FirstCharacters(Trim(UpperCase(text)), kMaxBaseCodeLength);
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
    const std::string stem = unnumbered ? kUnnumberedStem : baseCode;
    if (!unnumbered && !repeats_.HasKey(baseCode))
        repeats_.Set(baseCode, 0);
    std::int64_t& repeat = unnumbered ? unnumberedRepeats_ : repeats_.Value(baseCode);
    std::string code;
    do {
        ++repeat;
        code = repeat == 1 && !unnumbered ? stem : WithRepeatSuffix(stem, repeat);
    } while (issued_.HasKey(code));
    issued_.Set(code, true);
    highest_ = std::max(highest_, repeat);
    return code;
}

} // namespace kv::cards_items
