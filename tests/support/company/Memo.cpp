#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record MemoRecord(const Memo& memo) {
    return Record{memo.id, memo.text, memo.payee, std::int64_t{0}};
}

myobw::Table MemoTable(const Company& company) {
    myobw::Table table;
    table.name = "memo";
    // The reader never decodes a table's last field: no step reads Last_Modified.
    table.fields = {Field::Id("Record_ID"), Field::Text("String1"), Field::Text("String2"),
                    Field::Date("Last_Modified")};
    for (const Memo& memo : company.memos)
        table.records.push_back(MemoRecord(memo));
    return table;
}

} // namespace kv::test
