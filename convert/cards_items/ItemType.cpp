/*
 * Turns an item's MYOB flag texts into Korvane's product type letter and into the flag that picks
 * its description.
 */
#include "convert/cards_items/ItemType.h"

#include "platform/Text.h"

namespace kv::cards_items {

std::string_view TypeLetter(std::string_view inventoried, std::string_view hourlyRate,
                            std::string_view bought) {
    if (EqualsCaseBlind(inventoried, "1"))
        return "P";
    if (!EqualsCaseBlind(hourlyRate, "0"))
        return "T";
    if (EqualsCaseBlind(bought, "0"))
        return "R";
    return "P";
}

std::string DescriptionFlag(std::string_view flags) {
    // The lowest bit of the Flags number: a Flags text of "5" gives "1", and "4" gives "0".
    return DecimalText(IntegerValue(flags) % 2);
}

} // namespace kv::cards_items
