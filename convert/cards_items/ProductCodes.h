#pragma once
// Product codes: every MYOB item gets a code of its own in the Korvane file,
// made from its item number, repeats numbered in reading order.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/OrderedDict.h"

namespace kv::cards_items {

// Korvane's longest product code; a base code leaves room for two suffix digits.
inline constexpr std::size_t kMaxProductCodeLength = 33;
inline constexpr std::size_t kMaxBaseCodeLength = 31;

// Issues the product codes of one conversion: no two alike, compared without
// regard to letter case, and none that Korvane's own pseudo products use.
class ProductCodes {
  public:
    // items: about how many codes will be issued.
    explicit ProductCodes(std::size_t items = 0);

    // The base code of an item number, from the text its row carries (TAB, CR
    // and LF as blanks): upper case, trimmed, at most 31 characters, blanks as
    // "_", "@" as "Z", "\" as "/" and "`" as "'" (a backquote could not be
    // sent in a look-up of the code). Empty for an empty item number.
    static std::string BaseCode(std::string_view itemNumber);

    // The code of the next item with this base code: the base code itself the
    // first time, then with the repeat number as a two-digit suffix ("02" ...
    // "99"), past 99 the repeat number in full with the base code shortened to
    // keep 33 characters. A code already issued is passed over for the next
    // repeat number. An empty base code numbers from "ITEM01".
    std::string Issue(const std::string& baseCode);

    // The highest repeat number issued so far.
    std::int64_t HighestRepeat() const { return highest_; }

  private:
    // What is known of a text: whether it was issued as a code, and, as a base
    // code, the repeat number it last took.
    struct CodeText {
        bool issued = false;
        std::int64_t repeat = 0;
    };

    OrderedDict<CodeText> texts_;
    std::int64_t unnumberedRepeat_ = 0;
    std::int64_t highest_ = 0;
};

} // namespace kv::cards_items
