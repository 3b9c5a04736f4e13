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

// A record of inv, the sales and purchase documents: quotes, orders and invoices.
struct Invoice {
    std::int64_t id = 0;
    std::string number{};
    std::int64_t card = 0;   // cards record ID
    std::int64_t type = 22;  // 22 sale, 23 purchase
    std::int64_t status = 2; // 0 quote, 1 order, 2 and 3 outstanding, 4 and above closed
    std::int64_t date = myobw::JulianDay(2011, 6, 15);
    std::string theirNumber{};
    double originalAmount = 0; // without tax
    double taxes = 0;
    double paid = 0;
    double totalDue = 0;
    std::int64_t currencyTag = 0; // curtg record ID; 0: none
};

// A record of curtg: the currency and exchange rate of one document.
struct CurrencyTag {
    std::int64_t id = 0;
    std::int64_t currency = 0; // curcy record ID
    double exchangeRate = 1;
};

// A record of cards: a customer, supplier or other contact.
struct Card {
    std::int64_t id = 0;
    std::string name{};
    std::int64_t type = 15;        // 15 customer, 16 supplier, 14 both; any other: neither
    std::int64_t firstAddress = 0; // addr record IDs; 0: none
    std::int64_t secondAddress = 0;
    std::int64_t notes = 0;       // alpha record ID; 0: none
    std::int64_t currency = 0;    // curcy record ID; 0: none
    std::string identification{}; // the card ID the user gives the card
};

// A record of addr, one address of a card.
struct Address {
    std::int64_t id = 0;
    std::int64_t card = 0;     // cards record ID
    std::int64_t location = 1; // 1 for a card's first address, 2 for its second ...
    std::string street{};      // up to three lines, each ended by "\r\n" but the last
    std::string city{}, state{}, postcode{}, country{};
    std::string phone1{}, phone2{}, phone3{}, fax{}, email{}, www{};
    std::string contact{}, salutation{};
};

// A record of ctran, the cash transactions: a bank item.
struct BankItem {
    std::int64_t id = 0;
    std::int64_t account = 0; // chacc record ID
    std::string reference{};  // ID_Number
    std::int64_t card = 0;    // cards record ID; 0: none
    std::int64_t memo = 0;    // memo record ID; 0: none
    std::int64_t date = 0;    // Julian day
    double amount = 0;
    std::int64_t kind = 1;       // Check_Deposit: 0 not a bank item, 2 deposit, else payment
    std::int64_t reconciled = 0; // Julian day of the reconciliation; 0: not reconciled
    std::int64_t currency = 0;   // Currency_Tag: curcy record ID of a foreign item; 0: local
    std::int64_t period = 0;
    std::int64_t year = 0;
};

// A record of memo: a bank item's memo text and payee text.
struct Memo {
    std::int64_t id = 0;
    std::string text{};  // String1
    std::string payee{}; // String2
};

// A record of iline, one line of a sale or purchase (invoice, order or quote):
// booked to an account, or for an item, or neither.
struct InvoiceLine {
    std::int64_t id = 0;
    std::int64_t parent = 0;  // inv record ID of the line's document
    std::int64_t account = 0; // chacc record ID; 0: none
    std::int64_t item = 0;    // items record ID; 0: none
    double quantity = 0;
    double quantityReceived = 0;
    double price = 0;
    double discount = 0;
    double amount = 0;
    std::int64_t description = 0; // alpha record ID of the line's text; 0: none
    std::int64_t taxCode = 0;     // txcod record ID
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
    std::vector<Card> cards{};
    std::vector<Address> addresses{};
    std::vector<BankItem> bankItems{};
    std::vector<Memo> memos{};
    std::vector<Invoice> invoices{};
    std::vector<CurrencyTag> currencyTags{};
    std::vector<InvoiceLine> invoiceLines{};
    std::vector<AlphaRecord> alphaRecords{};
    std::vector<Item> items{};
    std::vector<BuildComponent> buildComponents{};
    // Further items and build components made on demand after the listed ones
    // (large files): called for i = 0 .. count - 1.
    std::uint64_t generatedItems = 0;
    std::function<Item(std::uint64_t i)> makeItem{};
    std::uint64_t generatedBuildComponents = 0;
    std::function<BuildComponent(std::uint64_t i)> makeBuildComponent{};

    int lastHistoryYear = 0;                        // chacc has Activity fields for years 0 to this
    bool withExchangeField = true;                  // files from before currencies lack it
    std::string depositFieldName = "Check_Deposit"; // older files: "Cheque_Deposit"
    int alphaStringFields = 8; // alpha's String1 .. String<n>; older files have fewer
    std::string itemSupplierField = "Vendor"; // older files call it Supplier
    std::set<std::string> missingTables{};    // tables the file leaves out
    // Fields the file leaves out, as "table.field" ("cards.Currency"): an older
    // or smaller file. The records lose their values with them.
    std::set<std::string> missingFields{};
};

// The MYOB file of the company: its tables in the order below, less the missing
// ones and the missing fields.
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
myobw::Table CardsTable(const Company& company);
myobw::Table AddrTable(const Company& company);
myobw::Table CtranTable(const Company& company);
myobw::Table MemoTable(const Company& company);
myobw::Table InvTable(const Company& company);
myobw::Table CurtgTable(const Company& company);
myobw::Table IlineTable(const Company& company);
myobw::Table AlphaTable(const Company& company);
myobw::Table ItemsTable(const Company& company);
myobw::Table AutoTable(const Company& company);

// One record each, also for tables whose records are generated (large files).
myobw::Record CardRecord(const Card& card);
myobw::Record AddressRecord(const Address& address);
myobw::Record AlphaTableRecord(const AlphaRecord& alpha, int stringFields);
myobw::Record BankItemRecord(const BankItem& item);
myobw::Record MemoRecord(const Memo& memo);
myobw::Record InvoiceRecord(const Invoice& invoice);
myobw::Record CurrencyTagRecord(const CurrencyTag& tag);
// lineNumber: the line's Line_Number.
myobw::Record InvoiceLineRecord(const InvoiceLine& line, std::int64_t lineNumber);

// The account table's history fields: Pre_Activity, Activity<year><month> for
// years 0 to lastHistoryYear and months 0 to 12 (the thirteenth holds the
// year-end adjustments), Post_Activity.
std::vector<std::string> HistoryPeriodNames(int lastHistoryYear);

} // namespace kv::test
