#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record AlphaTableRecord(const AlphaRecord& alpha, int stringFields) {
    Record record{alpha.id, std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, std::int64_t{0}};
    for (int i = 0; i < stringFields; ++i) {
        const auto index = static_cast<std::size_t>(i);
        record.values.emplace_back(index < alpha.strings.size() ? alpha.strings[index]
                                                                : std::string());
    }
    record.values.emplace_back(std::int64_t{0});
    return record;
}

myobw::Table AlphaTable(const Company& company) {
    myobw::Table table;
    table.name = "alpha";
    // Fields 5 on: a card's notes are String1, an item's texts String1 to String7.
    table.fields = {Field::Id("Record_ID"), Field::UInt16("Owner_Type"), Field::Ref("Owner_ID"),
                    Field::Date("Created"), Field::Date("Changed")};
    for (int i = 1; i <= company.alphaStringFields; ++i)
        table.fields.push_back(Field::Text("String" + std::to_string(i)));
    // The reader never decodes a table's last field: no step reads this one.
    table.fields.push_back(Field::Date("Last_Modified"));
    for (const AlphaRecord& alpha : company.alphaRecords)
        table.records.push_back(AlphaTableRecord(alpha, company.alphaStringFields));
    return table;
}

} // namespace kv::test
