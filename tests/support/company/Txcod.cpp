/*
 * Turns the company's tax codes into the "txcod" table, with one record per tax code in list
 * order. Each record's eight values line up with the fields by position. The Consolidated field is
 * always written as zero.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

myobw::Table TxcodTable(const Company& company) {
    myobw::Table table;
    table.name = "txcod";
    table.fields = {Field::Id("Record_ID"),         Field::FixedText("Code", 4),
                    Field::Text("Description", 31), Field::UInt16("Type"),
                    Field::Money("Rate"),           Field::Ref("Link_Collected"),
                    Field::Ref("Link_Paid"),        Field::UInt16("Consolidated")};
    // The zero at the end fills Consolidated, because TaxCode provides no value for it.
    for (const TaxCode& taxCode : company.taxCodes)
        table.records.push_back(Record{taxCode.id, taxCode.code, taxCode.description, taxCode.type,
                                       taxCode.rate, taxCode.linkCollected, taxCode.linkPaid,
                                       std::int64_t{0}});
    return table;
}

} // namespace kv::test
