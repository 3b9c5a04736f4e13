#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record CurrencyTagRecord(const CurrencyTag& tag) {
    return Record{tag.id, tag.currency, tag.exchangeRate, std::int64_t{0}};
}

myobw::Table CurtgTable(const Company& company) {
    myobw::Table table;
    table.name = "curtg";
    // "Exchange Rate" is MYOB's own name, blank included.
    table.fields = {Field::Id("Record_ID"), Field::Ref("Currency"), Field::Money("Exchange Rate"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Date("Rate_Date")};
    for (const CurrencyTag& tag : company.currencyTags)
        table.records.push_back(CurrencyTagRecord(tag));
    return table;
}

} // namespace kv::test
