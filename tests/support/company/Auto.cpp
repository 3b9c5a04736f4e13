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
    for (const BuildComponent& build : company.buildComponents)
        table.records.push_back(BuildRecord(build));
    table.generatedCount = company.generatedBuildComponents;
    if (company.makeBuildComponent)
        table.generate = [make = company.makeBuildComponent](std::uint64_t i, Record& out) {
            out = BuildRecord(make(i));
        };
    return table;
}

} // namespace kv::test
