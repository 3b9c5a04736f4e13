#pragma once
// Card codes: a card's code is the prefix made from its name and a counter per
// prefix, unique among the run's codes with letter case ignored, so that no
// two MYOB cards become one Korvane card.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CaseBlindIndex.h"
#include "platform/OrderedDict.h"

namespace kv::cards_items {

// The prefix of a card's code, three characters: the name as its row carries
// it, without "." and blanks, in capitals; its first three characters with "@"
// as "Z", filled up with "0". "A.B. Smith & Co" gives "ABS", "Li" "LI0".
std::string CodePrefix(std::string_view name);

// The codes of one run's cards, in the order the cards are read.
class CardCodes {
  public:
    // cards: the number of cards expected, so the indexes never grow.
    explicit CardCodes(std::size_t cards);

    struct Issued {
        std::string code;
        bool beyondThreeDigits = false; // the prefix's "000" to "999" were all taken
    };
    // The card's code: its prefix, then the prefix's next counter ("000" to
    // "999", then "1000" on), past every code already issued; kept in the card
    // index under the card's record ID. name: as the card's row carries it.
    Issued Issue(std::string_view recordID, std::string_view name);

    // Card record ID to card code, for every card issued a code.
    TextDict TakeIndex() { return std::move(cardIDX_); }

  private:
    TextDict cardIDX_;
    OrderedDict<std::uint64_t> nextCounter_; // prefix to the counter it tries next
    CaseBlindIndex issued_;                  // the codes of cardIDX_, by code
};

} // namespace kv::cards_items
