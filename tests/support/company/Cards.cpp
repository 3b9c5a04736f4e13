/*
 * Builds the cards table: one record for each card of the company, in the order the cards are
 * listed.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

// The values follow the field list's order (id, identification, name, type, both addresses, notes,
// currency), then a 0 for Last_Modified, so a field added to the list needs its value at the same
// place.
Record CardRecord(const Card& card) {
    return Record{card.id,    card.identification, card.name,
                  card.type,  card.firstAddress,   card.secondAddress,
                  card.notes, card.currency,       std::int64_t{0}};
}

myobw::Table CardsTable(const Company& company) {
    myobw::Table table;
    table.name = "cards";
    table.fields = {Field::Id("Record_ID"), Field::FixedText("Card_Identification", 16),
                    Field::Text("Name", 52), Field::UInt16("Type"), Field::Ref("First_Address"),
                    Field::Ref("Second_Address"), Field::Ref("Notes"), Field::Ref("Currency"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Date("Last_Modified")};
    for (const Card& card : company.cards)
        table.records.push_back(CardRecord(card));
    return table;
}

} // namespace kv::test
