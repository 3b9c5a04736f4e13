/*
 * Builds the file spec for a test company. Every per-table builder runs and turns the company's
 * data into one table. A table the company names in missingTables is left out whole. In each table
 * that stays, every field named in missingFields is cut out together with the value at that
 * position in each record. The tables that remain go to the writer in the fixed order listed
 * below.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

namespace {

// Leaves out the fields the company names as missing, with their values.
void DropMissingFields(myobw::Table& table, const std::set<std::string>& missingFields) {
    // The loop walks backward so that erasing a field does not shift the indexes still to be
    // visited, and the post-decrement test stops after index 0 without wrapping. Missing fields
    // are keyed as "table.field", for example "ctran.Period".
    for (std::size_t field = table.fields.size(); field-- > 0;) {
        if (!missingFields.count(table.name + "." + table.fields[field].name))
            continue;
        table.fields.erase(table.fields.begin() + static_cast<std::ptrdiff_t>(field));
        // A record with fewer values than the erased position keeps its values unchanged.
        for (myobw::Record& record : table.records)
            if (field < record.values.size())
                record.values.erase(record.values.begin() + static_cast<std::ptrdiff_t>(field));
    }
}

} // namespace

myobw::FileSpec CompanyFile(const Company& company) {
    // All thirteen builders run here, including those for tables that are dropped below.
    std::vector<myobw::Table> tables = {
        ChaccTable(company), TxcodTable(company), CurcyTable(company), CardsTable(company),
        AddrTable(company),  CtranTable(company), MemoTable(company),  InvTable(company),
        CurtgTable(company), IlineTable(company), AlphaTable(company), ItemsTable(company),
        AutoTable(company)};
    myobw::FileSpec spec;
    for (myobw::Table& table : tables)
        if (!company.missingTables.count(table.name)) {
            DropMissingFields(table, company.missingFields);
            // The table is moved out, which is fine because the local vector is not read again.
            spec.tables.push_back(std::move(table));
        }
    return spec;
}

} // namespace kv::test
