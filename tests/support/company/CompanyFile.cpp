#include "tests/support/company/Company.h"

namespace kv::test {

myobw::FileSpec CompanyFile(const Company& company) {
    std::vector<myobw::Table> tables = {
        ChaccTable(company), TxcodTable(company), CurcyTable(company), CardsTable(company),
        CtranTable(company), MemoTable(company),  InvTable(company),   CurtgTable(company),
        IlineTable(company), AlphaTable(company), ItemsTable(company), AutoTable(company)};
    myobw::FileSpec spec;
    for (myobw::Table& table : tables)
        if (!company.missingTables.count(table.name))
            spec.tables.push_back(std::move(table));
    return spec;
}

} // namespace kv::test
