#pragma once
// The card step's import file KVCards: one row per MYOB card with its code,
// name, customer and supplier marks, both addresses, notes and currency.

#include <memory>
#include <vector>

#include "convert/RelatedFields.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::cards_items {

// The card table's fields the step reads, bound once.
struct CardFields {
    explicit CardFields(MYOBTable& cards);

    std::shared_ptr<MYOBField> name, firstAddress, secondAddress, notes, type, currency;
};

inline constexpr const char* kCardFileName = "KVCards";

// The address a card row carries: addr fields 5 to 17, the street (String1)
// in three lines.
const std::vector<ListedField>& AddressFields();
// The notes: alpha field 5.
const std::vector<ListedField>& NotesFields();

// What the cards leave for the later steps (named as the App properties they become).
struct CardIndexes {
    TextDict CardIDX;     // every card's record ID to its code
    TextDict SupplierIDX; // the same for the supplier cards
};

// Writes the header and one row per card of the cards table, in the order of
// its record list, each card's currency code from currencyIDX; answers the
// indexes. A card numbered past "999" of its prefix, and a card whose currency
// reference names a record currencyIDX lacks, get a run-log line; a card
// without a reference (or without the field) gets none.
CardIndexes WriteCards(RunLog& log, MYOBTable& cards, const CardFields& fields,
                       RelatedFields& addresses, RelatedFields& notes, const TextDict& currencyIDX,
                       ImportFile& file);

} // namespace kv::cards_items
