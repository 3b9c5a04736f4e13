/*
 * Turns the company's bank items into the "ctran" table, with one record per item in list order.
 * Records carry no names, so each record's values line up with the field list by position. Most
 * field names are fixed, but the UInt16 field that holds the item's kind takes its name from the
 * company's depositFieldName.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

// There are fourteen values for the fourteen fields, in field order. The two zeros fill Flags and
// Last_Modified, which a bank item does not supply.
Record BankItemRecord(const BankItem& item) {
    return Record{item.id,         item.reference, item.account, item.card,       item.memo,
                  item.date,       item.amount,    item.kind,    item.reconciled, item.currency,
                  std::int64_t{0}, item.period,    item.year,    std::int64_t{0}};
}

myobw::Table CtranTable(const Company& company) {
    myobw::Table table;
    table.name = "ctran";
    table.fields = {Field::Id("Record_ID"), Field::Text("ID_Number", 9), Field::Ref("Account"),
                    Field::Ref("Card"), Field::Ref("Memo"), Field::Date("Transaction_Date"),
                    Field::Money("Amount"), Field::UInt16(company.depositFieldName),
                    Field::Date("Reconciliation_Date"), Field::Ref("Currency_Tag"),
                    Field::Flags("Flags", 4), Field::UInt16("Period"), Field::UInt16("Year"),
                    // The reader never decodes a table's last field: no step reads it.
                    Field::Date("Last_Modified")};
    // Records keep the order of company.bankItems.
    for (const BankItem& item : company.bankItems)
        table.records.push_back(BankItemRecord(item));
    return table;
}

} // namespace kv::test
