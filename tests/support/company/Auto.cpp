#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

namespace {

Record BuildRecord(const BuildComponent& build) {
    return Record{build.id, build.item, build.component, build.quantity, std::int64_t{0}};
}

} // namespace

myobw::Table AutoTable(const Company& company) {
    myobw::Table table;
    table.name = "auto";
    table.fields = {Field::Id("Record_ID"), Field::Ref("Item"), Field::Ref("Component"),
                    Field::Money("Quantity"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Date("Last_Modified")};
    AddRecords(table, company.buildComponents, company.generatedBuildComponents,
               company.makeBuildComponent, BuildRecord);
    return table;
}

} // namespace kv::test
