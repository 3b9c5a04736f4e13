#pragma once
// One description of each MYOB table, for every test and the sample company
// program: a company is a few vectors of rows, one row struct per table, and
// CompanyFile writes it with the test-side MYOB writer. Each table's field
// list lives in its own file (Chacc.cpp, ...), so a table is described once.
//
// Rows default every field, so a test names only what it cares about:
//   company.accounts = {{.id = 3, .number = 1110, .name = "Cheque Account", .subType = 1}};
// A step that reads a new table adds its row struct here, a vector to Company,
// one .cpp with the table, and a line in CompanyFile.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MyobWriter.h"

namespace kv::test {

// A record of chacc, the chart of accounts.
struct Account {
    std::int64_t id = 0;
    std::int64_t accountClass = 0; // MYOB's class: 0 asset ... 7 other expense
    std::int64_t number = 0;
    std::string name{};
    std::int64_t subType = 2; // 1 bank, 2 receivables, 5 stock, 7 payables, ...
    bool header = false;
    std::int64_t parent = 1; // 0: a top-level account that gets no chart row
    bool postable = true;
    std::int64_t taxCode = 0; // txcod record ID; 0: none
    std::int64_t gifiCode = 0;
    std::int64_t exchangeAccount = 0; // chacc record ID of its exchange account
    std::int64_t currency = 0;        // curcy record ID
    std::int64_t flags = 0;
    std::string description{};
    std::int64_t lastModified = 0;            // Julian day
    std::map<std::string, double> activity{}; // history period name to amount
};

// A record of txcod, the tax codes.
struct TaxCode {
    std::int64_t id = 0;
    std::string code{};
    double rate = 0;
    std::string description{};
    std::int64_t type = 0;
    std::int64_t linkCollected = 0; // chacc record IDs
    std::int64_t linkPaid = 0;
};

// A record of curcy, the currencies.
struct Currency {
    std::int64_t id = 0;
    std::string code{};
    double exchangeRate = 1;
    std::int64_t linkAR = 0; // chacc record IDs; 0: none
    std::int64_t linkAP = 0;
    std::string name{};
    std::string symbol{};
    std::int64_t decimalPlaces = 2;
};

// A record of alpha: the free texts of a card or an item.
struct AlphaRecord {
    std::int64_t id = 0;
    std::vector<std::string> strings{}; // String1, String2, ... in order; the rest empty
};

// A record of items.
struct Item {
    std::int64_t id = 0;
    std::string number{}; // Item_Number
    std::string name{};
    bool sold = false;
    bool bought = false;
    bool inventoried = false;
    std::int64_t expenseAccount = 0; // chacc record IDs; 0: none
    std::int64_t incomeAccount = 0;
    std::int64_t assetAccount = 0;
    std::string sellingUnit{};
    double sellingPrice = 0;
    double buyingPrice = 0;
    double reorderQuantity = 0;
    double minimumLevel = 0;
    double unitsInStock = 0;
    double value = 0; // of the units in stock
    bool hourly = false;
    std::int64_t alpha = 0;  // alpha record ID of its texts; 0: none
    std::int64_t vendor = 0; // cards record ID of its supplier; 0: none
    std::int64_t flags = 0;  // bit 0: the description is used on documents
};

// A record of auto: one component of a built item.
struct BuildComponent {
    std::int64_t id = 0;
    std::int64_t item = 0; // items record IDs: the built item and its component
    std::int64_t component = 0;
    double quantity = 1;
};

struct Company {
    std::vector<Account> accounts{};
    std::vector<TaxCode> taxCodes{};
    std::vector<Currency> currencies{};
    std::vector<AlphaRecord> alphaRecords{};
    std::vector<Item> items{};
    std::vector<BuildComponent> buildComponents{};
    // Further items and build components made on demand after the listed ones
    // (large files): called for i = 0 .. count - 1.
    std::uint64_t generatedItems = 0;
    std::function<Item(std::uint64_t i)> makeItem{};
    std::uint64_t generatedBuildComponents = 0;
    std::function<BuildComponent(std::uint64_t i)> makeBuildComponent{};

    int lastHistoryYear = 0;       // chacc has Activity fields for years 0 to this
    bool withExchangeField = true; // files from before currencies lack it
    int alphaStringFields = 8;     // alpha's String1 .. String<n>; older files have fewer
    std::string itemSupplierField = "Vendor"; // older files call it Supplier
    std::set<std::string> missingTables{};    // tables the file leaves out
};

// The MYOB file of the company: its tables in the order below, less the missing ones.
myobw::FileSpec CompanyFile(const Company& company);

// Fills a table's records: one per listed row, then count more made on demand
// by make (large files), each turned into a record by record.
template <class Row>
void AddRecords(myobw::Table& table, const std::vector<Row>& rows, std::uint64_t count,
                const std::function<Row(std::uint64_t)>& make,
                myobw::Record (*record)(const Row&)) {
    for (const Row& row : rows)
        table.records.push_back(record(row));
    table.generatedCount = count;
    if (make)
        table.generate = [make, record](std::uint64_t i, myobw::Record& out) {
            out = record(make(i));
        };
}

// The tables, each in its own file.
myobw::Table ChaccTable(const Company& company);
myobw::Table TxcodTable(const Company& company);
myobw::Table CurcyTable(const Company& company);
myobw::Table AlphaTable(const Company& company);
myobw::Table ItemsTable(const Company& company);
myobw::Table AutoTable(const Company& company);

// The account table's history fields: Pre_Activity, Activity<year><month> for
// years 0 to lastHistoryYear and months 0 to 12 (the thirteenth holds the
// year-end adjustments), Post_Activity.
std::vector<std::string> HistoryPeriodNames(int lastHistoryYear);

} // namespace kv::test
