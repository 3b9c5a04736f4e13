#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record InvoiceLineRecord(const InvoiceLine& line, std::int64_t lineNumber) {
    return Record{
        line.id,          line.parent,           lineNumber,     line.item,     line.account,
        line.quantity,    line.quantityReceived, line.price,     line.discount, line.amount,
        line.description, line.taxCode,          std::int64_t{0}};
}

myobw::Table IlineTable(const Company& company) {
    myobw::Table table;
    table.name = "iline";
    // Not in the order a step binds them: steps find fields by name.
    table.fields = {Field::Id("Record_ID"), Field::Ref("Parent"), Field::UInt16("Line_Number"),
                    Field::Ref("Item"), Field::Ref("Account"), Field::Money("Quantity"),
                    Field::Money("Quantity_Received"), Field::Money("Price"),
                    Field::Money("Discount"), Field::Money("Amount"), Field::Ref("Description"),
                    Field::Ref("TaxCode"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Date("Last_Modified")};
    std::int64_t lineNumber = 0;
    for (const InvoiceLine& line : company.invoiceLines)
        table.records.push_back(InvoiceLineRecord(line, ++lineNumber));
    return table;
}

} // namespace kv::test
