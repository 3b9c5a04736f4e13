// Cards made record by record on demand for the large file: each card with
// an address (every other one with a second), notes on every other card, and
// one prefix shared by over a thousand cards.
#include "Generated.h"
#include "SampleCompany.h"

#include <array>
#include <string>

namespace sample {
namespace {

// Name pieces are chosen by separate bit fields of one Mix value, so a card's name stays the same
// each time the card is generated.
const std::array<const char*, 8> kEndings = {"wick", "ton",  "ley",       "field",
                                             "more", "dale", "\xC3\xA9s", "stone"};
const std::array<const char*, 8> kTrades = {"Hardware", "Plumbing", "Audio",    "Catering",
                                            "Design",   "Motors",   "Florists", "Traders"};
// The empty form leaves the name without a suffix and without a trailing blank.
const std::array<const char*, 6> kForms = {"Pty. Ltd.", "& Co", "Ltd", "@ Home", "", "Group"};
const std::array<const char*, 6> kCities = {"Melbourne", "Sydney", "Brisbane",
                                            "Perth",     "Hobart", "Auckland"};
const std::array<const char*, 4> kNotes = {
    "Account on 30 days.\rCall before delivery", "Prefers email",
    "Gate code 1234\r\nNo Sunday deliveries", "Statements to head office"};

// Every 997th card is one of the Smiths: over 1,000 of one prefix in a million.
constexpr std::uint64_t kSmithEvery = 997;

// Multiples of 997, index 0 included, become Smiths. For example, i = 1994 gives "Smith & Sons No.
// 2". Any other index gets a capital from r % 26, two lower-case letters from (r >> 5) and (r >>
// 10), then an ending, a trade and a form from bit fields 15, 18 and 21.
std::string CardName(std::uint64_t i, std::uint64_t r) {
    if (i % kSmithEvery == 0)
        return "Smith & Sons No. " + std::to_string(i / kSmithEvery);
    std::string name(1, static_cast<char>('A' + r % 26));
    name += static_cast<char>('a' + (r >> 5) % 26);
    name += static_cast<char>('a' + (r >> 10) % 26);
    name += kEndings[(r >> 15) % kEndings.size()];
    name += " ";
    name += kTrades[(r >> 18) % kTrades.size()];
    const char* form = kForms[(r >> 21) % kForms.size()];
    if (*form)
        name += std::string(" ") + form;
    return name;
}

// The codes are the ones CardTables.cpp names: 14 of the 20 buckets (0 to 13) give 15, three give
// 16, and one each gives 14, 17 and 18. So 16 and 14 together make up the fifth.
std::int64_t CardType(std::uint64_t r) {
    switch ((r >> 24) % 20) { // most cards are customers, a fifth are suppliers
    case 14:
    case 15:
    case 16:
        return 16;
    case 17:
        return 14;
    case 18:
        return 17;
    case 19:
        return 18;
    default:
        return 15;
    }
}

} // namespace

// Does nothing for zero cards, and throws if any of the three tables is missing. Card i takes
// address IDs 2i+1 and 2i+2 after the listed ones, but names the second only for even i. It names
// note i only for odd i. So odd cards' second addresses and even cards' notes are generated but
// never referenced. Example with addrBase 7: card 3 has first address 14 and no second address.
// The lambdas capture only values, so they stay usable after this returns.
void AddGeneratedCards(myobw::FileSpec& spec, std::uint64_t cards) {
    if (cards == 0)
        return;
    myobw::Table& cardTable = TableNamed(spec, "cards");
    myobw::Table& addrTable = TableNamed(spec, "addr");
    myobw::Table& alphaTable = TableNamed(spec, "alpha");
    const std::int64_t cardBase = LastListedID(cardTable), addrBase = LastListedID(addrTable),
                       alphaBase = LastListedID(alphaTable);

    cardTable.generatedCount = cards;
    cardTable.generate = [=](std::uint64_t i, myobw::Record& out) {
        const std::uint64_t r = Mix(i);
        const auto index = static_cast<std::int64_t>(i);
        // Currency by i % 10: 0 gives 2, 1 gives 0, and all other digits give 1.
        out = kv::test::CardRecord({.id = cardBase + 1 + index,
                                    .name = CardName(i, r),
                                    .type = CardType(r),
                                    .firstAddress = addrBase + 1 + 2 * index,
                                    .secondAddress = i % 2 == 0 ? addrBase + 2 + 2 * index : 0,
                                    .notes = i % 2 == 1 ? alphaBase + 1 + index : 0,
                                    .currency = i % 10 == 0   ? 2
                                                : i % 10 == 1 ? 0
                                                              : 1,
                                    .identification = "G" + std::to_string(i)});
    };
    addrTable.generatedCount = 2 * cards;
    addrTable.generate = [=](std::uint64_t i, myobw::Record& out) {
        // Adding cards to the seed keeps address i's values apart from card i's. Address i belongs
        // to card i / 2, with location 1 for even i and 2 for odd i. For example, i = 5 gives card
        // cardBase + 3 at location 2.
        const std::uint64_t r = Mix(i + cards);
        const auto index = static_cast<std::int64_t>(i);
        out = kv::test::AddressRecord(
            {.id = addrBase + 1 + index,
             .card = cardBase + 1 + index / 2,
             .location = 1 + index % 2,
             .street = std::to_string(1 + r % 400) + " Station St\r\nSuite " +
                       std::to_string(1 + (r >> 9) % 30),
             .city = kCities[(r >> 14) % kCities.size()],
             .state = "VIC",
             .postcode = std::to_string(3000 + (r >> 17) % 999),
             .country = "Australia",
             .phone1 = "03 9" + std::to_string(100000 + (r >> 20) % 900000),
             .email = "accounts" + std::to_string(i) + "@example.com.au",
             .contact = "Alex Chen",
             .salutation = "Alex"});
    };
    // The texts lie between the table's first five fields and its last one.
    const int stringFields = static_cast<int>(alphaTable.fields.size()) - 6;
    alphaTable.generatedCount = cards;
    // Seeds with Mix(i) itself, so note i's text is picked from the same number card i is built
    // from.
    alphaTable.generate = [=](std::uint64_t i, myobw::Record& out) {
        out = kv::test::AlphaTableRecord({.id = alphaBase + 1 + static_cast<std::int64_t>(i),
                                          .strings = {kNotes[Mix(i) % kNotes.size()]}},
                                         stringFields);
    };
    // All three generated tables get 255 index entries per block.
    for (myobw::Table* table : {&cardTable, &addrTable, &alphaTable})
        table->index.entriesPerBlock = 255;
}

} // namespace sample
