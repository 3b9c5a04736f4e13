/*
 * Turns the company's currencies into the "curcy" table, with one record per currency in list
 * order. Each record's eight values are placed at the positions of the eight fields, and Code is
 * declared as a fixed-width field of 4.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

myobw::Table CurcyTable(const Company& company) {
    myobw::Table table;
    table.name = "curcy";
    table.fields = {Field::Id("Record_ID"),        Field::FixedText("Code", 4),
                    Field::Text("Name", 31),       Field::Text("Symbol", 4),
                    Field::Money("Exchange_Rate"), Field::Ref("Link_AR"),
                    Field::Ref("Link_AP"),         Field::UInt16("Decimal_Places")};
    // Every value is taken directly from the currency. A value's position, not its name, decides
    // which field it fills.
    for (const Currency& currency : company.currencies)
        table.records.push_back(Record{currency.id, currency.code, currency.name, currency.symbol,
                                       currency.exchangeRate, currency.linkAR, currency.linkAP,
                                       currency.decimalPlaces});
    return table;
}

} // namespace kv::test
