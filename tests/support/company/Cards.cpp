#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record CardRecord(const Card& card) {
    return Record{card.id, card.name, std::int64_t{0}};
}

myobw::Table CardsTable(const Company& company) {
    myobw::Table table;
    table.name = "cards";
    // The reader never decodes a table's last field: no step reads Last_Modified.
    table.fields = {Field::Id("Record_ID"), Field::Text("Name", 52), Field::Date("Last_Modified")};
    for (const Card& card : company.cards)
        table.records.push_back(CardRecord(card));
    return table;
}

} // namespace kv::test
