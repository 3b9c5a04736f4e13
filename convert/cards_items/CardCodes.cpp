#include "convert/cards_items/CardCodes.h"

#include <algorithm>

#include "platform/Text.h"

namespace kv::cards_items {

namespace {

constexpr std::size_t kPrefixCharacters = 3;
constexpr std::uint64_t kThreeDigitCounters = 1000;

// "000" to "999", then as many digits as it takes.
std::string CounterText(std::uint64_t counter) {
    return PadLeft(std::to_string(counter), 3, '0');
}

} // namespace

std::string CodePrefix(std::string_view name) {
    std::string prefix; // the first three characters other than "." and blanks
    std::size_t characters = 0;
    for (char c : name) {
        if (c == '.' || c == ' ')
            continue;
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == kPrefixCharacters)
            break;
        prefix += c;
    }
    prefix = UpperCase(prefix);
    std::replace(prefix.begin(), prefix.end(), '@', 'Z');
    prefix.append(kPrefixCharacters - CharacterCount(prefix), '0');
    return prefix;
}

CardCodes::CardCodes(std::size_t cards) {
    cardIDX_.Reserve(cards);
    issued_.Reserve(cards, [this](std::size_t position) -> std::string_view {
        return cardIDX_.ValueAt(position);
    });
}

CardCodes::Issued CardCodes::Issue(std::string_view recordID, std::string_view name) {
    const std::string prefix = CodePrefix(name);
    std::uint64_t* counter = &nextCounter_.ValueAt(nextCounter_.TryAdd(prefix, 0).first);
    auto codeAt = [this](std::size_t position) -> std::string_view {
        return cardIDX_.ValueAt(position);
    };
    Issued issued;
    std::uint64_t hash = 0;
    do { // ends: only so many codes are issued
        issued.beyondThreeDigits = *counter >= kThreeDigitCounters;
        issued.code = prefix + CounterText((*counter)++);
        hash = HashCaseBlind(issued.code);
    } while (issued_.Find(hash, issued.code, codeAt));
    // Record IDs of a record list are unique: every card adds one entry.
    cardIDX_.Set(recordID, issued.code);
    issued_.Add(hash, codeAt);
    return issued;
}

} // namespace kv::cards_items
