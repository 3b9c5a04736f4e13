#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

myobw::Table AlphaTable(const Company& company) {
    myobw::Table table;
    table.name = "alpha";
    table.fields = {Field::Id("Record_ID"), Field::Text("String1", 255),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Ref("Owner")};
    for (const AlphaText& alpha : company.alphaTexts)
        table.records.push_back(Record{alpha.id, alpha.text, std::int64_t{0}});
    return table;
}

} // namespace kv::test
