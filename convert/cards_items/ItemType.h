#pragma once
// How Korvane tells kinds of product apart, from an item's MYOB flags.

#include <string>
#include <string_view>

namespace kv::cards_items {

// "P" for an inventoried item, "T" for an hourly rate, "R" for an item that is
// not bought, "P" otherwise; the flags are MYOB's texts ("1" or "0").
std::string_view TypeLetter(std::string_view inventoried, std::string_view hourlyRate,
                            std::string_view bought);

// Whether documents show the item's description instead of its name: the
// lowest bit of the Flags value, "0" or "1".
std::string DescriptionFlag(std::string_view flags);

} // namespace kv::cards_items
