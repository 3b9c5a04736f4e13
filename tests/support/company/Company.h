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

// A record of alpha: the long texts of a card (its notes in String1) or an item.
struct AlphaText {
    std::int64_t id = 0;
    std::vector<std::string> strings{}; // String1 to String7; those not given are empty
};

struct Company {
    std::vector<Account> accounts{};
    std::vector<TaxCode> taxCodes{};
    std::vector<Currency> currencies{};
    std::vector<Card> cards{};
    std::vector<Address> addresses{};
    std::vector<AlphaText> alphaTexts{};

    int lastHistoryYear = 0;               // chacc has Activity fields for years 0 to this
    bool withExchangeField = true;         // files from before currencies lack it
    std::set<std::string> missingTables{}; // tables the file leaves out
    // Fields the file leaves out, as "table.field" ("cards.Currency"): an older
    // or smaller file. The records lose their values with them.
    std::set<std::string> missingFields{};
};

// The MYOB file of the company: its tables in the order below, less the missing
// ones and the missing fields.
myobw::FileSpec CompanyFile(const Company& company);

// The tables, each in its own file.
myobw::Table ChaccTable(const Company& company);
myobw::Table TxcodTable(const Company& company);
myobw::Table CurcyTable(const Company& company);
myobw::Table CardsTable(const Company& company);
myobw::Table AddrTable(const Company& company);
myobw::Table AlphaTable(const Company& company);

// One record each, also for tables whose records are generated (large files).
myobw::Record CardRecord(const Card& card);
myobw::Record AddressRecord(const Address& address);
myobw::Record AlphaRecord(const AlphaText& text);

// The account table's history fields: Pre_Activity, Activity<year><month> for
// years 0 to lastHistoryYear and months 0 to 12 (the thirteenth holds the
// year-end adjustments), Post_Activity.
std::vector<std::string> HistoryPeriodNames(int lastHistoryYear);

} // namespace kv::test
