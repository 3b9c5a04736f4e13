#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

myobw::Table AlphaTable(const Company& company) {
    myobw::Table table;
    table.name = "alpha";
    table.fields = {Field::Id("Record_ID"), Field::Ref("Owner_ID"), Field::UInt16("Owner_Type"),
                    Field::UInt16("Strings_Used"), Field::UInt16("Flags")};
    constexpr std::size_t kStrings = 7;
    for (std::size_t i = 1; i <= kStrings; ++i)
        table.fields.push_back(Field::Text("String" + std::to_string(i)));
    // The reader never decodes a table's last field: no step reads this one.
    table.fields.push_back(Field::Date("Last_Modified"));

    for (const AlphaText& text : company.alphaTexts) {
        Record record{text.id, std::int64_t{0}, std::int64_t{0},
                      static_cast<std::int64_t>(text.strings.size()), std::int64_t{0}};
        for (std::size_t i = 0; i < kStrings; ++i)
            record.values.emplace_back(i < text.strings.size() ? text.strings[i] : std::string());
        record.values.emplace_back(std::int64_t{0});
        table.records.push_back(std::move(record));
    }
    return table;
}

} // namespace kv::test
