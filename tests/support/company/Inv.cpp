/*
 * Turns the company's invoices into the "inv" table, with one record per invoice in list order.
 * InvoiceRecord lays out an invoice's values in the same order as the field list. The trailing
 * empty string fills the Comment field, which no invoice supplies.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

// There are thirteen values for the thirteen fields. If a value were dropped here, every later
// value would shift into the wrong field.
Record InvoiceRecord(const Invoice& invoice) {
    return Record{invoice.id,     invoice.number, invoice.card,        invoice.type,
                  invoice.status, invoice.date,   invoice.theirNumber, invoice.originalAmount,
                  invoice.taxes,  invoice.paid,   invoice.totalDue,    invoice.currencyTag,
                  std::string()};
}

myobw::Table InvTable(const Company& company) {
    myobw::Table table;
    table.name = "inv";
    table.fields = {Field::Id("Record_ID"), Field::Text("Number", 9), Field::Ref("Card"),
                    Field::UInt16("Type"), Field::UInt16("Status"), Field::Date("Date"),
                    Field::Text("Number_Theirs", 21), Field::Money("Original_Amount"),
                    Field::Money("Taxes"), Field::Money("Paid"), Field::Money("Total_Due"),
                    Field::Ref("Currency_Tag"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Text("Comment", 255)};
    // Records keep the order of company.invoices.
    for (const Invoice& invoice : company.invoices)
        table.records.push_back(InvoiceRecord(invoice));
    return table;
}

} // namespace kv::test
