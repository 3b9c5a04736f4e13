#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

myobw::Table IlineTable(const Company& company) {
    myobw::Table table;
    table.name = "iline";
    table.fields = {Field::Id("Record_ID"), Field::Ref("Parent"), Field::Ref("Account"),
                    Field::Ref("Item"), Field::Money("Quantity"), Field::Money("Quantity_Received"),
                    Field::Money("Price"), Field::Money("Discount"), Field::Ref("Description"),
                    Field::Money("Amount"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Ref("Job")};
    for (const DocumentLine& line : company.documentLines)
        table.records.push_back(Record{line.id, line.parent, line.account, line.item, line.quantity,
                                       line.quantityReceived, line.price, line.discount,
                                       line.description, line.amount, std::int64_t{0}});
    return table;
}

} // namespace kv::test
