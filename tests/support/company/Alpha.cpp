#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

namespace {
constexpr std::size_t kStrings = 7; // String1 to String7
}

Record AlphaRecord(const AlphaText& text) {
    Record record{text.id, std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, myobw::Bytes{0, 0}};
    for (std::size_t i = 0; i < kStrings; ++i)
        record.values.emplace_back(i < text.strings.size() ? text.strings[i] : std::string());
    record.values.emplace_back(std::int64_t{0});
    return record;
}

myobw::Table AlphaTable(const Company& company) {
    myobw::Table table;
    table.name = "alpha";
    table.fields = {Field::Id("Record_ID"), Field::Ref("Owner_Record_ID"),
                    Field::UInt16("Owner_Type"), Field::UInt16("Line_Count"),
                    Field::Flags("Alpha_Flags", 2)};
    // Fields 5 to 11: a card's notes are String1, an item's texts String1 to String7.
    for (std::size_t i = 1; i <= kStrings; ++i)
        table.fields.push_back(Field::Text("String" + std::to_string(i)));
    // The reader never decodes a table's last field: no step reads this one.
    table.fields.push_back(Field::Date("Last_Modified"));
    for (const AlphaText& text : company.alphaTexts)
        table.records.push_back(AlphaRecord(text));
    return table;
}

} // namespace kv::test
